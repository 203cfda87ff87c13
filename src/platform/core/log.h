#pragma once
// The log: levelled lines to any number of sinks. Text from outside is never a format string: the
// formatting overloads take a compile-time format, and the plain overloads take text as it stands.
#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ct {

enum class LogLevel { Debug, Info, Warning, Error, Exception };

std::string_view LevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

/// Where log lines go. Owned by the running Application, so a restarted game starts with a clean log.
class Logger {
public:
    using Sink = std::function<void(const LogLine&)>;

    Logger();
    void Write(LogLevel level, std::string text);
    int AddSink(Sink sink);
    void RemoveSink(int id);
    void SetConsoleLevel(LogLevel level) { consoleLevel_ = level; }
    /// Whether lines are printed to the standard error at all (they are by default).
    void SetConsoleEcho(bool on) { consoleEcho_ = on; }
    /// Number of lines written so far that contain `text`.
    int Count(std::string_view text) const;
    /// The lines so far; main thread only.
    const std::vector<LogLine>& Lines() const { return lines_; }

private:
    std::vector<std::pair<int, Sink>> sinks_;
    std::vector<LogLine> lines_;
    LogLevel consoleLevel_ = LogLevel::Info;
    bool consoleEcho_ = true;
    mutable std::recursive_mutex mutex_;
    int nextSink_ = 1;
};

Logger& CurrentLogger();

/// Writes lines of one level: with plain text as it stands, or with a compile-time format.
template <LogLevel L>
struct LogWriter {
    void operator()(std::string_view text) const { CurrentLogger().Write(L, std::string(text)); }
    template <class A, class... As>
    void operator()(fmt::format_string<A, As...> f, A&& a, As&&... as) const {
        CurrentLogger().Write(L, fmt::format(f, std::forward<A>(a), std::forward<As>(as)...));
    }
};

/// Static facade over the running Application's logger: Log::Info("..."), Log::Error("{} failed", name).
struct Log {
    static void Write(LogLevel level, std::string text) { CurrentLogger().Write(level, std::move(text)); }
    static constexpr LogWriter<LogLevel::Debug> Debug{};
    static constexpr LogWriter<LogLevel::Info> Info{};
    static constexpr LogWriter<LogLevel::Warning> Warning{};
    static constexpr LogWriter<LogLevel::Error> Error{};
    static constexpr LogWriter<LogLevel::Exception> Exception{};
};

}  // namespace ct
