#pragma once
// The playtest driver: the whole game on a virtual clock of 60 frames a second, with no window,
// worked by a script of one command a line.
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/launch.h"

namespace ct {

class GameObject;

class PlaytestDriver {
public:
    /// The game's log is kept, not printed: a failure prints its last lines after the failure
    /// itself, and with a data folder the whole log goes to playtest.log there. `echo` prints it
    /// as it comes instead.
    explicit PlaytestDriver(LaunchOptions options, bool echo = false);
    ~PlaytestDriver();

    /// Runs a whole script; the exit code. Failures are printed with their line number.
    int Run(const std::string& script, const std::string& name);

    /// A failure: what was seen. Empty when the command did its job.
    using Result = std::optional<std::string>;
    using Args = std::vector<std::string>;
    struct Command {
        size_t minArgs, maxArgs;
        std::string usage;
        std::function<Result(PlaytestDriver&, const Args&)> run;
    };
    /// Parts of the game that bring commands of their own add them here.
    static std::map<std::string, Command>& Commands();

    // What the commands use.
    Application& app() { return *app_; }
    bool started() const { return app_ != nullptr; }
    /// Opens the save and makes the game, without starting a scene.
    Result OpenGame();
    /// Opens the game if needed and starts the scene at build index 0.
    Result StartGame();
    Result StopGame();
    void Frame();
    /// Runs frames for that many seconds of unscaled time.
    void RunFor(double seconds);
    /// Evaluates an expression to its text.
    Result Evaluate(const std::string& expr, std::string& out);
    /// Evaluates an expression to a number, an empty text standing for `empty`; `what` says, in a
    /// failure, what the text was expected to be.
    Result EvaluateNumber(const std::string& expr, const std::string& empty, const char* what, double& value);
    /// An object by name or "Parent/Child" path, active or not.
    GameObject* FindObject(const std::string& path);
    static bool Compare(const std::string& actual, const std::string& op, const std::string& expected,
                        bool& ok);

    const LaunchOptions& options() const { return options_; }
    /// Draws every frame as the game does with a window, times each in real time (the drawing finished)
    /// and reports the longest at the end of the run. What the game sees stays the same.
    void TimeFrames(bool on) { timeFrames_ = on; }
    /// Every saved-value key the game has read or written in this run, over restarts too.
    std::set<std::string> KeysSeen() const;
    double virtualTime() const { return virtualTime_; }
    int caughtExceptions = 0;
    /// Numbers kept by `keep NAME EXPR [EMPTY]`: the expression, its value then, and the value an
    /// empty reading stands for (a saved value not written yet); `since:NAME` reads the expression
    /// again and gives how much it has changed.
    struct Kept {
        std::string expr, empty;
        double value = 0;
    };
    std::map<std::string, Kept> kept;

private:
    LaunchOptions options_;
    std::unique_ptr<Application> app_;
    std::set<std::string> keysOfEarlierGames_;
    double virtualTime_ = 0;
    bool playing_ = false;
    bool echo_ = false;
    std::mutex logMutex_;  // the game logs from worker threads too
    std::deque<std::string> logTail_;
    std::ofstream logFile_;
    /// A frame of a timing run: real milliseconds, the virtual second it ended at, what its parts took
    /// (FramePart, then the wait for the drawing to finish) and the first line it logged.
    struct FrameTime {
        double ms = 0, at = 0;
        std::vector<double> parts;
        std::string firstLine;
    };
    bool timeFrames_ = false;
    std::vector<double> frameMs_;
    std::vector<FrameTime> longest_;  // the longest frames, longest first
    std::string frameLine_;           // the first line logged in the running frame
    bool inFrame_ = false;
    void ReportFrameTimes();
    void KeepLogLine(const LogLine& line);
    void PrintLogTail();
};

/// Splits a script line into words; double quotes hold blanks. False on an unclosed quote.
bool SplitLine(const std::string& line, std::vector<std::string>& words);

}  // namespace ct
