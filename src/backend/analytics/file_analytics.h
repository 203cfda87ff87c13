#pragma once
// The local analytics service: every event goes as one JSON line into a file in the data folder.
// The file is kept to a bounded size: when it would pass the limit it becomes "<name>.1" (replacing
// the one before) and a new file starts.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/analytics/analytics.h"

namespace ct {

class FileAnalytics : public AnalyticsProvider {
public:
    explicit FileAnalytics(std::filesystem::path file, uintmax_t maxBytes = 1 << 20);
    ~FileAnalytics() override;
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> answer) override;
    void SetCollectionEnabled(bool enabled) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void SetUserId(const std::string& id) override;
    void SetMinimumSessionDuration(double seconds) override;
    void SetSessionTimeout(double seconds) override;
    void LogEvent(const std::string& name, const std::string& parameter, int64_t value) override;

private:
    void Write(nlohmann::json entry);
    std::filesystem::path file_;
    uintmax_t maxBytes_;
    std::mutex mutex_;
    std::ofstream out_;
    uintmax_t size_ = 0;
    std::thread worker_;
};

}  // namespace ct
