#include "platform/core/log.h"

#include <cstdio>

namespace ct {

std::string_view LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "?";
}

Logger::Logger() {
    AddSink([this](const LogLine& line) {
        if (!consoleEcho_ || line.level < consoleLevel_) return;
        std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(LevelName(line.level).size()),
                     LevelName(line.level).data(), line.text.c_str());
    });
}

void Logger::Write(LogLevel level, std::string text) {
    // Lines may come from worker threads too (a service's answer); one at a time.
    std::lock_guard lock(mutex_);
    const LogLine line{level, std::move(text)};
    lines_.push_back(line);
    // A sink may log in turn, or add and remove sinks: call a copy of the list.
    auto sinks = sinks_;
    for (auto& [id, sink] : sinks) sink(line);
    // Keep memory bounded in long sessions: the oldest half goes once the log grows large.
    constexpr size_t kKeep = 200'000;
    if (lines_.size() > kKeep) lines_.erase(lines_.begin(), lines_.begin() + kKeep / 2);
}

int Logger::AddSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sinks_.emplace_back(nextSink_, std::move(sink));
    return nextSink_++;
}

void Logger::RemoveSink(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(sinks_, [id](auto& s) { return s.first == id; });
}

int Logger::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& line : lines_)
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace ct
