#include "backend/analytics/file_analytics.h"

#include <chrono>
#include <nlohmann/json.hpp>

namespace ct {

namespace {
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

FileAnalytics::FileAnalytics(std::filesystem::path file, uintmax_t maxBytes)
    : file_(std::move(file)), maxBytes_(maxBytes) {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    size_ = std::filesystem::exists(file_, ec) ? std::filesystem::file_size(file_, ec) : 0;
    out_.open(file_, std::ios::app | std::ios::binary);
}

FileAnalytics::~FileAnalytics() {
    if (worker_.joinable()) worker_.join();
}

void FileAnalytics::Write(nlohmann::json entry) {
    entry["time"] = NowMs();
    // Names come from the game's data; text that is not UTF-8 is written with replacement characters.
    const std::string line = entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::lock_guard lock(mutex_);
    if (size_ + line.size() + 1 > maxBytes_ && size_ > 0) {
        out_.close();
        std::error_code ec;
        std::filesystem::rename(file_, std::filesystem::path(file_.string() + ".1"), ec);
        out_.open(file_, std::ios::trunc | std::ios::binary);
        size_ = 0;
    }
    if (!out_) return;  // a disk that cannot be written loses analytics, nothing else
    out_ << line << '\n';
    out_.flush();
    size_ += line.size() + 1;
}

void FileAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> answer) {
    if (worker_.joinable()) worker_.join();
    // The local service has nothing to fetch: it answers at once, from a thread of its own as a
    // live service would.
    worker_ = std::thread([answer = std::move(answer)] { answer(DependencyStatus::Available); });
}

void FileAnalytics::SetCollectionEnabled(bool enabled) { Write({{"collection", enabled}}); }
void FileAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    Write({{"userProperty", name}, {"value", value}});
}
void FileAnalytics::SetUserId(const std::string& id) { Write({{"userId", id}}); }
void FileAnalytics::SetMinimumSessionDuration(double seconds) { Write({{"minimumSessionSeconds", seconds}}); }
void FileAnalytics::SetSessionTimeout(double seconds) { Write({{"sessionTimeoutSeconds", seconds}}); }
void FileAnalytics::LogEvent(const std::string& name, const std::string& parameter, int64_t value) {
    nlohmann::json j{{"event", name}};
    if (!parameter.empty()) {
        j["parameter"] = parameter;
        j["value"] = value;
    }
    Write(std::move(j));
}

}  // namespace ct
