#pragma once
// The analytics service the game reports to. A provider may be a live service or the local one that
// the program uses; every operation may be called from any thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ct {

/// Whether the service's own dependencies are in place; the numbers are the service's.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdaterequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};
const char* DependencyStatusName(DependencyStatus status);

class AnalyticsProvider {
public:
    virtual ~AnalyticsProvider() = default;
    /// Checks (and mends) the service's dependencies; `answer` runs on a worker thread.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> answer) = 0;
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void SetUserId(const std::string& id) = 0;
    virtual void SetMinimumSessionDuration(double seconds) = 0;
    virtual void SetSessionTimeout(double seconds) = 0;
    /// An event by name, with one named integer parameter when `parameter` is not empty.
    virtual void LogEvent(const std::string& name, const std::string& parameter = {}, int64_t value = 0) = 0;
};

/// Keeps what it is told in memory (tests, and a game without a data folder). The dependency check
/// answers `status` from a worker thread of its own.
class MemoryAnalytics : public AnalyticsProvider {
public:
    struct Event {
        std::string name, parameter;
        int64_t value;
        bool operator==(const Event&) const = default;
    };
    explicit MemoryAnalytics(DependencyStatus status = DependencyStatus::Available) : status_(status) {}
    ~MemoryAnalytics() override;
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> answer) override;
    void SetCollectionEnabled(bool enabled) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void SetUserId(const std::string& id) override;
    void SetMinimumSessionDuration(double seconds) override;
    void SetSessionTimeout(double seconds) override;
    void LogEvent(const std::string& name, const std::string& parameter, int64_t value) override;

    /// Waits for the dependency check's answer to have run.
    void WaitForCheck();
    std::vector<Event> events() const;
    bool collectionEnabled() const;
    std::string userId() const;

private:
    DependencyStatus status_;
    mutable std::mutex mutex_;
    std::vector<Event> events_;
    bool collection_ = false;
    std::string userId_, properties_;
    double minimumSession_ = 0, sessionTimeout_ = 0;
    std::thread worker_;
};

/// The provider of the running game.
struct Analytics {
    std::unique_ptr<AnalyticsProvider> provider = std::make_unique<MemoryAnalytics>();
    static AnalyticsProvider& Provider();
    static void SetProvider(std::unique_ptr<AnalyticsProvider> provider);
};

}  // namespace ct

namespace ct {
/// Names the analytics service itself defines, by kind ("Event", "Parameter", "UserProperty").
struct PredefinedAnalyticsName {
    const char* kind;
    const char* constant;
    const char* value;
};
const std::vector<PredefinedAnalyticsName>& PredefinedAnalyticsNames();
}  // namespace ct
