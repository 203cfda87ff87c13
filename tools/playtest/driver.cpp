/*
 * Plays a script of commands against a headless game, one line at a time, and ends with 0, or with
 * 1 at the first command that fails. A line is split into words and looked up in the command
 * table; the commands then act on the game through its saved values, its scenes and its reflected
 * types and members. What they read back comes from Evaluate as text, which Compare judges.
 * Virtual time advances a fixed step per frame, plus whatever a restart adds, so waiting is
 * counted in frames. The game's log lines come in through a sink and are kept for the report of a
 * failure.
 */
#include "tools/playtest/driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/net/web_request.h"
#include "platform/render/render_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "platform/storage/prefs.h"

namespace ct {

namespace {
// Seconds of virtual time per frame. The game gets the same step however long the frame really
// takes.
constexpr double kFrame = 1.0 / 60;
using Result = PlaytestDriver::Result;
using Args = PlaytestDriver::Args;

// A Result holding a text is a failure and an empty one is success, hence the pattern `if (Result
// r = ...) return r;`.
Result Fail(std::string what) { return Result(std::move(what)); }

/// "Type.member" into its two parts.
bool SplitMember(const std::string& s, std::string& type, std::string& member) {
    // The last dot divides, so a type name may hold dots itself: "a.B.c" gives "a.B" and "c".
    auto dot = s.rfind('.');
    // Neither part may be empty. On false, `type` and `member` keep their old values.
    if (dot == std::string::npos || dot == 0 || dot + 1 == s.size()) return false;
    type = s.substr(0, dot);
    member = s.substr(dot + 1);
    return true;
}

// Scripts name a type and not an object, so they reach whichever active component the world finds.
// Null means there is none, and callers must turn that into a failure.
Component* FirstActive(const TypeInfo& type) {
    return Application::Current().world().FindObjectOfType(type, false);
}

/// A field's value as the game prints it; kinds that have no plain text form print as scene data.
std::string FieldText(const FieldInfo& f, void* self) {
    // A leading "<" is the sign of a kind without a plain text form, so a value whose own text
    // begins with "<" takes the longer way too.
    std::string text = AnyToText(f.get(self));
    if (!text.starts_with("<")) return text;
    WriteContext ctx;
    Json j = f.write(self, ctx);
    // dump() would put quotes round a string, and a comparison with the bare word in a script
    // would then not match.
    return j.is_string() ? j.get<std::string>() : j.dump();
}

// With `false` the parser hands back a discarded value instead of throwing, and such text is taken
// as a string: 5 becomes a number, true a boolean, hello the string "hello". SplitLine has already
// removed the script's quotes, so "5" arrives as a number as well.
Json ParseValue(const std::string& text) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) return Json(text);
    return j;
}
}  // namespace

// Splits at blanks outside quotes: `expect A.b == "two words" # note` gives the four words expect,
// A.b, == and two words. There is no escape for a quote inside quotes. On false, `words` holds
// only what was complete before the open quote.
bool SplitLine(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : line) {
        if (quoted) {
            if (c == '"')
                quoted = false;
            else
                word += c;
        } else if (c == '"') {
            // Marking the word as begun lets "" count as an empty argument. A quote in the middle
            // of a word carries it on: a"b c" is the one word `ab c`.
            quoted = inWord = true;
        } else if (c == '#' && !inWord) {
            // Only a # at the start of a word opens a comment; a#b stays a word.
            break;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            // A moved-from string has no promised content, so the clear() after this is needed
            // even when the word was just handed over.
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) return false;
    if (inWord) words.push_back(std::move(word));
    return true;
}

// The caller's options are overridden here: the run is headless whatever they say, and a seed left
// unset becomes 1, so that runs without one start alike.
PlaytestDriver::PlaytestDriver(LaunchOptions options, bool echo) : options_(std::move(options)), echo_(echo) {
    options_.headless = true;
    if (!options_.seed) options_.seed = 1;
}

// Called by the log sink for each line. The mutex guards the tail, the file and frameLine_, which
// PrintLogTail and Frame use as well.
void PlaytestDriver::KeepLogLine(const LogLine& line) {
    constexpr size_t kTail = 60;
    std::string text = fmt::format("{:9.3f} [{}] {}", virtualTime_, LevelName(line.level), line.text);
    std::lock_guard lock(logMutex_);
    // The first line logged within a timed frame is kept as a hint at what that frame was doing.
    // Untimed frames never set inFrame_.
    if (inFrame_ && frameLine_.empty()) frameLine_ = line.text;
    if (logFile_.is_open()) logFile_ << text << '\n';
    logTail_.push_back(std::move(text));
    // The tail forgets its oldest line beyond 60; the file, when open, gets them all.
    if (logTail_.size() > kTail) logTail_.pop_front();
}

void PlaytestDriver::PrintLogTail() {
    std::lock_guard lock(logMutex_);
    if (logTail_.empty()) return;
    std::fprintf(stderr, "---- the game's last %zu log lines (virtual seconds) ----\n", logTail_.size());
    for (auto& line : logTail_) std::fprintf(stderr, "%s\n", line.c_str());
    if (logFile_.is_open()) {
        // Flushed so that the file is complete by the time its path is printed.
        logFile_.flush();
        std::fprintf(stderr, "---- the whole log: %s/playtest.log ----\n", options_.dataDir.c_str());
    }
}

// The game's clock and log sink hold `this`, so the game is closed here, while the members they
// use still exist.
PlaytestDriver::~PlaytestDriver() { StopGame(); }

// Starts the application but loads no scene, which is StartGame's part. With a game already open
// it does nothing and succeeds.
Result PlaytestDriver::OpenGame() {
    if (app_) return std::nullopt;
    std::string error;
    app_ = StartApplication(options_, error);
    if (!app_) return Fail(error);
    // The game's real clock reads virtual time too, so the seconds that a restart adds show up in
    // it.
    app_->SetRealClock([this] { return virtualTime_; });
    if (timeFrames_) RenderSystem::Get().drawWithoutDisplay = true;
    app_->prefs().RecordKeys();
    if (!echo_) app_->log.SetConsoleEcho(false);
    // The file stays open across restarts, hence the check, and is opened for appending, so
    // earlier content remains.
    if (!options_.dataDir.empty() && !logFile_.is_open())
        logFile_.open(std::filesystem::path(options_.dataDir) / "playtest.log", std::ios::app);
    // Each application has its own log, so the sink is added anew at every opening. Counting here
    // lets Run fail a command during which the game caught and logged an exception by itself.
    app_->log.AddSink([this](const LogLine& line) {
        if (line.level == LogLevel::Exception) ++caughtExceptions;
        KeepLogLine(line);
    });
    return std::nullopt;
}

// The frame after the load gives the game one step before the first command acts on it.
Result PlaytestDriver::StartGame() {
    if (Result r = OpenGame()) return r;
    playing_ = true;
    SceneManager::LoadScene(0);
    Frame();
    return std::nullopt;
}

// Joins the keys of closed games with those of the open one, both the recorded ones and those that
// have a stored value.
std::set<std::string> PlaytestDriver::KeysSeen() const {
    std::set<std::string> keys = keysOfEarlierGames_;
    if (app_) {
        keys.insert(app_->prefs().recordedKeys().begin(), app_->prefs().recordedKeys().end());
        for (auto& [key, value] : app_->prefs().values()) keys.insert(key);
    }
    return keys;
}

Result PlaytestDriver::StopGame() {
    playing_ = false;
    // Must come before the reset, since KeysSeen reads the open game's saved values. With no game
    // open it simply returns the set as it was.
    keysOfEarlierGames_ = KeysSeen();
    app_.reset();  // releases the save, so a new game can open it
    return std::nullopt;
}

void PlaytestDriver::Frame() {
    // A reply from a server comes in real time: while one is awaited the virtual clock keeps pace.
    if (Web::InFlight()) std::this_thread::sleep_for(std::chrono::duration<double>(kFrame));
    // The clock moves first, so the game sees the new time during its frame.
    virtualTime_ += kFrame;
    if (!timeFrames_) {
        app_->Frame(static_cast<float>(kFrame));
        return;
    }
    using Clock = std::chrono::steady_clock;
    {
        // Held only for the reset: the game logs during its frame, and KeepLogLine takes this same
        // mutex, so holding it across app_->Frame would deadlock.
        std::lock_guard lock(logMutex_);
        frameLine_.clear();
        inFrame_ = true;
    }
    const Clock::time_point start = Clock::now();
    app_->Frame(static_cast<float>(kFrame));
    const Clock::time_point drawn = Clock::now();
    // Waits for the device, so that the frame's time includes the drawing it still had queued.
    if (RenderDevice* device = RenderSystem::Get().device()) device->Finish();
    const Clock::time_point end = Clock::now();
    FrameTime t;
    t.ms = std::chrono::duration<double, std::milli>(end - start).count();
    t.at = virtualTime_;
    frameMs_.push_back(t.ms);
    constexpr size_t kKept = 12;
    // Details are kept for the twelve longest frames only. The list runs from longest to shortest,
    // so back() is the one to beat, and the size test in front keeps back() off an empty list.
    if (longest_.size() < kKept || t.ms > longest_.back().ms) {
        for (double part : app_->lastFrameParts()) t.parts.push_back(part * 1000);
        // ReportFrameTimes names the parts by position, so this wait has to stay last, like
        // "finish" in its table.
        t.parts.push_back(std::chrono::duration<double, std::milli>(end - drawn).count());
        {
            std::lock_guard lock(logMutex_);
            t.firstLine = frameLine_;
        }
        // Finds the first shorter frame, which keeps the order and puts equals behind: 30 goes
        // into 40, 30, 20 after the 30 already there.
        auto at = std::upper_bound(longest_.begin(), longest_.end(), t.ms,
                                   [](double ms, const FrameTime& f) { return ms > f.ms; });
        longest_.insert(at, std::move(t));
        if (longest_.size() > kKept) longest_.pop_back();
    }
    std::lock_guard lock(logMutex_);
    inFrame_ = false;
}

void PlaytestDriver::ReportFrameTimes() {
    if (!timeFrames_ || frameMs_.empty()) return;
    std::vector<double> sorted = frameMs_;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) {
        // With 250 frames, 0.5 picks index 125 and 0.99 picks 247 (247.5 cut down). The min keeps
        // the index inside the list for a q close to 1.
        return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))];
    };
    std::printf("frame times: %zu frames, median %.1f ms, 99%% %.1f ms, over 50 ms %td\n", sorted.size(),
                at(0.5), at(0.99), sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), 50.0));
    // In the order in which Frame fills FrameTime::parts; a change to one needs the same change to
    // the other.
    static const char* kParts[] = {"input",     "physics", "hooks", "trees", "tweens",
                                   "animation", "draw",    "end",   "save",  "finish"};
    for (const FrameTime& f : longest_) {
        std::string parts;
        // Parts under 1 ms are left out, so those printed can add up to less than the frame.
        for (size_t i = 0; i < f.parts.size() && i < std::size(kParts); ++i)
            if (f.parts[i] >= 1) parts += fmt::format(" {} {:.0f}", kParts[i], f.parts[i]);
        std::printf("  %7.1f ms at %8.3f s:%s%s%s\n", f.ms, f.at, parts.c_str(),
                    f.firstLine.empty() ? "" : " | ", f.firstLine.substr(0, 100).c_str());
    }
}

void PlaytestDriver::RunFor(double seconds) {
    // Rounded to whole frames: 0.5 s is 30 frames, 0.01 s (0.6 of a frame) is one, and less than
    // half a frame is none. A game that asks to quit ends the wait early.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n && !app_->quitRequested(); ++i)
        Frame();
}

GameObject* PlaytestDriver::FindObject(const std::string& path) {
    return app_->world().FindByPath(path, true);
}

// `empty` stands in when the expression gives no text, as a key not saved yet does: with "0" the
// count starts from 0. `what` completes the message of the failure.
Result PlaytestDriver::EvaluateNumber(const std::string& expr, const std::string& empty, const char* what,
                                      double& value) {
    std::string text;
    if (auto f = Evaluate(expr, text)) return f;
    if (text.empty()) text = empty;
    if (!ParseDouble(text, value)) return Fail(expr + " is " + what + ": \"" + text + "\"");
    return std::nullopt;
}

// Reads three forms: the word scene, KIND:ARGUMENT and Type.member. The first colon divides, so an
// argument may hold more of them. A kind that matches nothing falls through to be read as
// Type.member.
Result PlaytestDriver::Evaluate(const std::string& expr, std::string& out) {
    auto colon = expr.find(':');
    std::string kind = colon == std::string::npos ? expr : expr.substr(0, colon);
    std::string arg = colon == std::string::npos ? "" : expr.substr(colon + 1);
    if (expr == "scene") {
        out = SceneManager::GetActiveScene().name();
        return std::nullopt;
    }
    if (colon != std::string::npos) {
        if (kind == "pref") {
            auto v = app_->prefs().GetValue(arg);
            out.clear();
            // A key without a value gives empty text and no failure, so a script can wait for it
            // to be saved.
            if (v) std::visit([&](auto& x) { out = ToText(x); }, *v);
            return std::nullopt;
        }
        if (kind == "log") {
            out = ToText(app_->log.Count(arg));
            return std::nullopt;
        }
        if (kind == "since") {
            auto k = kept.find(arg);
            if (k == kept.end()) return Fail("nothing kept as \"" + arg + "\"");
            double value;
            if (auto f = EvaluateNumber(k->second.expr, k->second.empty, "no longer a number", value))
                return f;
            out = ToText(value - k->second.value);
            return std::nullopt;
        }
        if (kind == "active") {
            GameObject* go = FindObject(arg);
            // A missing object counts as not active instead of failing, so a script can also check
            // that something is absent.
            out = ToText(go && go->activeInHierarchy());
            return std::nullopt;
        }
        if (kind == "shown") {
            // Active and not scaled away: a panel hidden by a scale tween stays active.
            GameObject* go = FindObject(arg);
            const vec3 scale = go ? go->transform().lossyScale() : vec3(0);
            // The smaller of width and height decides: a scale of (1, 0.05) is hidden. A mirrored
            // (-1, 1) is shown, thanks to abs, and depth plays no part.
            out = ToText(go && go->activeInHierarchy() &&
                         std::min({std::abs(scale.x), std::abs(scale.y)}) > 0.1f);
            return std::nullopt;
        }
        if (kind == "text") {
            GameObject* go = FindObject(arg);
            if (!go) return Fail("no object \"" + arg + "\"");
            for (auto& c : go->components())
                if (const FieldInfo* f = c->type().FindField("text")) {
                    // The first component with such a field wins. Cast gives the pointer that the
                    // field's accessors expect for the component's concrete type.
                    out = FieldText(*f, c->type().Cast(c.get()));
                    return std::nullopt;
                }
            return Fail("\"" + arg + "\" shows no text");
        }
    }
    std::string type, member;
    if (!SplitMember(expr, type, member)) return Fail("cannot read \"" + expr + "\"");
    const TypeInfo* info = TypeInfo::Find(type);
    if (!info) return Fail("no type \"" + type + "\"");
    Component* c = FirstActive(*info);
    if (!c) return Fail("no active " + type);
    if (const FieldInfo* f = info->FindField(member)) {
        out = FieldText(*f, info->Cast(c));
        return std::nullopt;
    }
    // Fields are tried first, so one hides a method of the same name. Only methods without
    // parameters can be read, and reading one runs it, which under `until` means once for every
    // check.
    if (const MethodInfo* m = info->FindMethod(member); m && m->params.empty()) {
        out = AnyToText(m->invoke(info->Cast(c), {}));
        return std::nullopt;
    }
    return Fail(type + " has no field \"" + member + "\"");
}

// The return value says only whether the operator is known; the verdict goes into `ok`, which an
// unknown operator leaves untouched.
bool PlaytestDriver::Compare(const std::string& a, const std::string& op, const std::string& b, bool& ok) {
    if (op == "contains") {
        ok = a.find(b) != std::string::npos;
        return true;
    }
    double x, y;
    // Numeric only if both sides are numbers: 10 against 9 is greater, while 10 against 9a
    // compares as text and is less, because "1" sorts before "9".
    bool numbers = ParseDouble(a, x) && ParseDouble(b, y);
    int order = numbers ? (x < y ? -1 : x > y ? 1 : 0) : a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
    if (op == "==")
        ok = order == 0;
    else if (op == "!=")
        ok = order != 0;
    else if (op == "<")
        ok = order < 0;
    else if (op == "<=")
        ok = order <= 0;
    else if (op == ">")
        ok = order > 0;
    else if (op == ">=")
        ok = order >= 0;
    else
        return false;
    return true;
}

// Built on first use and returned by reference, so entries can be added. Run checks the number of
// arguments before a command sees them, which is why the functions index `a` freely; code that
// calls `run` directly must pass the right number itself.
std::map<std::string, PlaytestDriver::Command>& PlaytestDriver::Commands() {
    static std::map<std::string, Command> commands = {
        {"pref",
         {3, 3, "pref KEY int|float|string VALUE",
          [](PlaytestDriver& d, const Args& a) -> Result {
              auto& prefs = d.app().prefs();
              if (a[1] == "int") {
                  long long v;
                  if (!ParseInt(a[2], v)) return Fail("\"" + a[2] + "\" is not an integer");
                  prefs.SetInt(a[0], static_cast<int>(v));
              } else if (a[1] == "float") {
                  double v;
                  if (!ParseDouble(a[2], v)) return Fail("\"" + a[2] + "\" is not a number");
                  prefs.SetFloat(a[0], static_cast<float>(v));
              } else if (a[1] == "string") {
                  prefs.SetString(a[0], a[2]);
              } else {
                  return Fail("the kind is int, float or string");
              }
              return std::nullopt;
          }}},
        {"load",
         {1, 1, "load SCENE",
          [](PlaytestDriver& d, const Args& a) -> Result {
              if (!SceneManager::LoadSceneNow(a[0]))
                  return Fail("scene \"" + a[0] + "\" could not be loaded");
              // One frame passes in the new scene before the next command.
              d.Frame();
              return std::nullopt;
          }}},
        {"wait",
         {1, 1, "wait SECONDS",
          [](PlaytestDriver& d, const Args& a) -> Result {
              double s;
              if (!ParseDouble(a[0], s) || s < 0) return Fail("\"" + a[0] + "\" is not a number of seconds");
              d.RunFor(s);
              return std::nullopt;
          }}},
        {"call",
         {1, 2, "call Type.Method [ARG]",
          [](PlaytestDriver& d, const Args& a) -> Result {
              (void)d;
              std::string type, method;
              if (!SplitMember(a[0], type, method)) return Fail("expected Type.Method");
              const TypeInfo* info = TypeInfo::Find(type);
              if (!info) return Fail("no type \"" + type + "\"");
              const MethodInfo* m = info->FindMethod(method);
              if (!m) return Fail(type + " has no operation \"" + method + "\"");
              void* self = nullptr;
              Component* c = nullptr;
              // A static method needs no object: `self` stays null and no active component is
              // asked for.
              if (!m->isStatic) {
                  c = FirstActive(*info);
                  if (!c) return Fail("no active " + type);
                  self = info->Cast(c);
              }
              std::any arg;
              if (a.size() > 1) arg = ParseValue(a[1]);
              try {
                  // Without ARG the span has length zero, so the method sees no argument at all
                  // and not one empty value.
                  auto result = m->invoke(self, std::span<const std::any>(&arg, a.size() > 1 ? 1 : 0));
                  // A method written as a routine only returns it. Starting it on the component
                  // lets it run on over the frames that follow, while `call` itself returns at
                  // once.
                  if (auto* r = std::any_cast<std::shared_ptr<Routine>>(&result); r && c)
                      c->StartRoutine(std::move(**r));
              } catch (const std::exception& e) {
                  return Fail(a[0] + " failed: " + e.what());
              }
              return std::nullopt;
          }}},
        {"set",
         {2, 2, "set Type.field VALUE",
          [](PlaytestDriver&, const Args& a) -> Result {
              std::string type, field;
              if (!SplitMember(a[0], type, field)) return Fail("expected Type.field");
              const TypeInfo* info = TypeInfo::Find(type);
              if (!info) return Fail("no type \"" + type + "\"");
              const FieldInfo* f = info->FindField(field);
              if (!f) return Fail(type + " has no field \"" + field + "\"");
              Component* c = FirstActive(*info);
              if (!c) return Fail("no active " + type);
              ReadContext ctx;
              f->read(info->Cast(c), ParseValue(a[1]), ctx);
              // Reading reports its problems in the context, and the first of them becomes the
              // failure.
              if (!ctx.errors.empty()) return Fail(ctx.errors[0].message);
              return std::nullopt;
          }}},
        {"keep",
         {2, 3, "keep NAME EXPR [EMPTY]",
          [](PlaytestDriver& d, const Args& a) -> Result {
              const std::string empty = a.size() > 2 ? a[2] : "";
              double value;
              if (auto f = d.EvaluateNumber(a[1], empty, "not a number", value)) return f;
              // The expression is stored beside its value so that `since` can evaluate it again.
              // Keeping under a name already used replaces the earlier entry.
              d.kept[a[0]] = {a[1], empty, value};
              return std::nullopt;
          }}},
        {"print",
         {1, 1, "print EXPR",
          [](PlaytestDriver& d, const Args& a) -> Result {
              std::string v;
              if (auto f = d.Evaluate(a[0], v)) return f;
              std::printf("%s = %s\n", a[0].c_str(), v.c_str());
              return std::nullopt;
          }}},
        {"expect",
         {3, 3, "expect EXPR OP VALUE",
          [](PlaytestDriver& d, const Args& a) -> Result {
              std::string v;
              // Judged once, as things stand, with no frame run; `until` is the command that
              // waits.
              if (auto f = d.Evaluate(a[0], v)) return f;
              bool ok;
              if (!Compare(v, a[1], a[2], ok)) return Fail("unknown comparison \"" + a[1] + "\"");
              if (!ok) return Fail("expected " + a[0] + " " + a[1] + " " + a[2] + ", saw \"" + v + "\"");
              return std::nullopt;
          }}},
        {"until",
         {3, 4, "until EXPR OP VALUE [SECONDS]",
          [](PlaytestDriver& d, const Args& a) -> Result {
              double limit = 30;
              if (a.size() > 3 && !ParseDouble(a[3], limit))
                  return Fail("\"" + a[3] + "\" is not a number of seconds");
              std::string v;
              for (double waited = 0;; waited += kFrame) {
                  // A failed evaluation is waited out like a false condition, since the object or
                  // type may only become active later. Its text is reported if time runs out.
                  Result r = d.Evaluate(a[0], v);
                  bool ok = false;
                  if (!r && !Compare(v, a[1], a[2], ok)) return Fail("unknown comparison \"" + a[1] + "\"");
                  if (!r && ok) return std::nullopt;
                  // Comes after the check, so a limit of 0 still tests the condition once without
                  // running a frame.
                  if (waited >= limit || d.app().quitRequested()) {
                      if (r) return Fail("gave up after " + ToText(static_cast<float>(limit)) + " s: " + *r);
                      return Fail("gave up after " + ToText(static_cast<float>(limit)) + " s waiting for " +
                                  a[0] + " " + a[1] + " " + a[2] + "; saw \"" + v + "\"");
                  }
                  d.Frame();
              }
          }}},
        {"restart",
         {0, 1, "restart [SECONDS]",
          [](PlaytestDriver& d, const Args& a) -> Result {
              double closed = 0;
              if (a.size() > 0 && (!ParseDouble(a[0], closed) || closed < 0))
                  return Fail("\"" + a[0] + "\" is not a number of seconds");
              // The old game has to go first, because it holds the save. Values stored by `keep`
              // are not cleared, so `since` can measure across a restart.
              d.StopGame();
              d.virtualTime_ += closed;  // the clocks and the calendar go on while the game is closed
              return d.StartGame();
          }}},
    };
    return commands;
}

int PlaytestDriver::Run(const std::string& script, const std::string& name) {
    std::istringstream in(script);
    std::string line;
    int number = 0;
    bool leading = true;
    // Captures by reference, so it reports the line being run at the time of the call.
    auto fail = [&](const std::string& what) {
        const std::string where = fmt::format("{}:{}: {}\n    {}\n", name, number, what, line);
        std::fprintf(stderr, "%s", where.c_str());
        PrintLogTail();
        std::fprintf(stderr, "%s", where.c_str());  // again, below the log
        ReportFrameTimes();
        return 1;
    };
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> words;
        if (!SplitLine(line, words)) return fail("a quote is not closed");
        if (words.empty()) continue;
        auto it = Commands().find(words[0]);
        if (it == Commands().end()) return fail("unknown command \"" + words[0] + "\"");
        Args args(words.begin() + 1, words.end());
        const Command& cmd = it->second;
        if (args.size() < cmd.minArgs || args.size() > cmd.maxArgs) return fail("usage: " + cmd.usage);
        // Saved values written before any other command are in place before the first scene starts.
        const bool early = leading && words[0] == "pref";
        if (Result r = early ? OpenGame() : playing_ ? std::nullopt : StartGame()) return fail(*r);
        leading = false;
        // Compared after the command, so exceptions from earlier commands are not blamed on this
        // one.
        const int before = caughtExceptions;
        if (Result r = cmd.run(*this, args)) return fail(*r);
        if (caughtExceptions > before) {
            const auto& lines = app_->log.Lines();
            std::string last;
            // Searched from the newest line back, so the message shows the latest exception.
            for (auto i = lines.rbegin(); i != lines.rend(); ++i)
                if (i->level == LogLevel::Exception) {
                    last = i->text;
                    break;
                }
            return fail("an exception was caught: " + last);
        }
    }
    // A script without commands still starts the game, so that a failure to start is reported.
    if (!playing_)
        if (Result r = StartGame()) return fail(*r);
    ReportFrameTimes();
    return 0;
}

}  // namespace ct
