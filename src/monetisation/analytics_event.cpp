/*
 * Turns words into event names, counts repeats in Prefs and passes the result to the analytics
 * provider. The item and unlock helpers join their words with InfoBuilder and go through
 * LogEventName to LogEventHit, which cleans the name and then either sends it with LogToAnalytics
 * or parks it in HeldEvents until the start-up wait is over. AnalyticsSington is created on first
 * need; its OnStart asks for the dependency check and applies the service settings when the answer
 * is good. Held events and the reference to the starter live in the Application, while the start
 * state is shared with the answer's worker thread.
 */
#include "monetisation/analytics_event.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/scene/scene.h"
#include "platform/storage/prefs.h"

namespace ct {

namespace {
constexpr const char* kEventStartHeader = "Event_";
// Only these ASCII letters may open a name; a digit, an underscore or an accented letter gets the
// "Event_" header in front.
constexpr std::string_view kEventStartLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

std::string Seconds() { return ToText(static_cast<float>(Time::RealSinceStartup())); }

/// Events raised too early, sent once their time has come (on real time, so also while paused).
/// They are held here rather than as tweens so that clearing the tweens at a scene change loses none.
struct HeldEvents {
    struct Held {
        double due;
        std::string name, parameter;
        int64_t value;
    };
    std::vector<Held> held;
    int phase = 0;
    // Registers the sending callback with the first held event and not again while phase is
    // nonzero. The callback captures this, so the struct must stay at the same address for as long
    // as the phase can run.
    void Add(Held h) {
        if (!phase)
            phase = Application::Current().AddPhase(Phase::Tweens, [this] {
                const double now = Time::RealSinceStartup();
                // The list is moved out first because events that are not yet due are pushed back
                // into held during the loop. A moved-from vector has unspecified contents, so
                // clear() makes it empty for certain. Events that stay keep their order.
                auto due = std::move(held);
                held.clear();
                for (auto& h : due) {
                    if (h.due <= now)
                        AnalyticsEvent::LogToAnalytics(h.name, h.parameter, h.value);
                    else
                        held.push_back(std::move(h));
                }
            });
        held.push_back(std::move(h));
    }
};

struct AnalyticsState {
    Ref<AnalyticsSington> sington;
};
AnalyticsState& State() { return Application::Current().Get<AnalyticsState>(); }
}  // namespace

// Empty words are skipped together with their space, so {"Vehicle", "", "Show"} gives "Vehicle
// Show". The space depends on the word's position and not on what follows: {"Vehicle", ""} gives
// "Vehicle" with a space at the end, which the Trim in LogEventHit takes off.
std::string AnalyticsEvent::InfoBuilder(const Words& words) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i].empty()) continue;
        out += words[i];
        if (i + 1 < words.size()) out += ' ';
    }
    return out;
}

void AnalyticsEvent::LogEventHit(std::string eventName, const std::string& parameterName,
                                 int64_t parameterValue) {
    // Trimming has to come before the replacement, or outer spaces would become underscores and
    // stay in the name. A name of spaces alone ends up empty and is refused below.
    eventName = ReplaceAll(Trim(eventName), " ", "_");
    if (eventName.empty()) {
        Log::Error("Error Empty Event Name. " + Seconds());
        return;
    }
    // Reading the first character relies on the empty check above. As an example, "3 stars" is
    // "3_stars" by now and leaves as "Event_3_stars".
    if (kEventStartLetters.find(eventName[0]) == std::string_view::npos) {
        Log::Error("Event Name Start with letter, change from " + eventName + " to " + kEventStartHeader +
                   eventName + " --> " + Seconds());
        eventName = kEventStartHeader + eventName;
    }
    const double t = Time::RealSinceStartup();
    if (t >= 10) {
        LogToAnalytics(eventName, parameterName, parameterValue);
        return;
    }
    // Creating the starter now, not at the first send, gives its OnStart the waiting time to get
    // the service going.
    AnalyticsSington::Sington();
    // The due time comes to 11 whenever the event was raised: at t = 4, d is 7 and t + d is 11; at
    // t = 9.5, d is 1.5 and the sum is again 11.
    const double d = 10 - t + 1;
    Log::Error(" delay " + ToText(static_cast<float>(d)) +
               "s action bacause too early whill cause crash -> " + Seconds());
    Application::Current().Get<HeldEvents>().Add({t + d, eventName, parameterName, parameterValue});
}

void AnalyticsEvent::LogEventName(const Words& words) { LogEventHit(InfoBuilder(words), "", 0); }
void AnalyticsEvent::LogEventName(const std::string& name) { LogEventHit(name, "", 0); }

void AnalyticsEvent::LogToAnalytics(const std::string& eventName, const std::string& parameterName,
                                    int64_t parameterValue) {
    AnalyticsSington::Sington();
    if (parameterName.empty())
        Analytics::Provider().LogEvent(eventName);
    else
        Analytics::Provider().LogEvent(eventName, parameterName, parameterValue);
}

void AnalyticsEvent::LogEventCount(const std::string& itemKey, const std::string& eventType) {
    if (itemKey.empty()) return;
    LogEventCount(itemKey + "_" + eventType);
}

// The counter is saved under the name as passed in, with "{0}" still in it, so every call with
// that text shares one counter. On the third call "exit page display times {0}" becomes "exit page
// display times 3"; a name without the mark, such as "Bonus", becomes "Bonus 3". Each count is
// therefore an event name of its own.
void AnalyticsEvent::LogEventCount(const std::string& name) {
    if (name.empty()) return;
    const int count = AddAndGetCountValue(name);
    std::string sent =
        Contains(name, "{0}") ? ReplaceAll(name, "{0}", ToText(count)) : name + " " + ToText(count);
    LogEventName(sent);
}

int AnalyticsEvent::AddAndGetCountValue(const std::string& key) {
    // Counters only grow from 0: a negative saved count is damaged and reads as none.
    int count = std::max(0, Prefs::GetInt(key, 0));
    // At the largest int the count stays put, since one more would overflow, which is undefined
    // for signed numbers.
    if (count < std::numeric_limits<int>::max()) ++count;
    Prefs::SetInt(key, count);
    return count;
}

std::string AnalyticsEvent::GetFullAnalyticsKeyName(const std::string& menuName, const std::string& itemKey) {
    return menuName + " " + itemKey;
}

void AnalyticsEvent::CheckLogEvent(bool enabled, const std::function<void()>& action) {
    if (action && enabled) action();
}

// A null component counts as switched off, so callers may pass an optional one unchecked.
void AnalyticsEvent::CheckLogEvent(const AnalyticsEvent* component, const std::function<void()>& action) {
    if (component && action && component->sendAnalyticsEvnet) action();
}

void AnalyticsEvent::LogAnalyticsEvent(const std::string& text) {
    if (sendAnalyticsEvnet) LogEventName(text);
}

void AnalyticsEvent::LogSampleAnalytics() {
    for (auto& n : PredefinedAnalyticsNames())
        Log::Error(std::string("Analytics.") + n.constant + "\xEF\xBC\x9A" + n.value);  // a full-width colon
}

void AnalyticsEvent::LogItemShowEvent(const std::string& itemType, const std::string& keyword) {
    LogEventName(Words{itemType, keyword, _show});
}
void AnalyticsEvent::LogItemShowMenuEvent(const std::string& itemType, const std::string& keyword) {
    LogEventName(Words{itemType, keyword, _showMenu});
}
void AnalyticsEvent::LogItemClickEvent(const std::string& itemType, const std::string& keyword,
                                       const std::string& buttonType) {
    LogEventName(Words{itemType, keyword, buttonType, _clicked});
}
void AnalyticsEvent::LogItemSuccessEvent(const std::string& itemType, const std::string& keyword,
                                         const std::string& buttonType) {
    LogEventName(Words{itemType, keyword, buttonType, _success});
}
void AnalyticsEvent::LogUnlockItemShowMenuEvent(const std::string& itemType, const std::string& keyword) {
    LogEventName(Words{_unlock, itemType, keyword, _showMenu});
}
void AnalyticsEvent::LogUnlockItemClickEvent(const std::string& itemType, const std::string& unlockType) {
    LogEventName(Words{_unlock, itemType, unlockType, _clicked});
}
void AnalyticsEvent::LogUnlockItemClickEvent(const std::string& itemType, const std::string& keyword,
                                             const std::string& unlockType) {
    LogEventName(Words{_unlock, itemType, keyword, unlockType, _clicked});
}
void AnalyticsEvent::LogUnlockItemSuccessEvent(const std::string& itemType, const std::string& unlockType) {
    LogEventName(Words{_unlock, itemType, unlockType, _success});
}
void AnalyticsEvent::LogUnlockItemSuccessEvent(const std::string& itemType, const std::string& keyword,
                                               const std::string& unlockType) {
    LogEventName(Words{_unlock, itemType, keyword, unlockType, _success});
}
void AnalyticsEvent::LogUnlockGameModeShowMenu(const std::string& keyword, const std::string& unlockType) {
    LogEventName(Words{std::string(_gameMode) + keyword, unlockType, _showMenu});
}
void AnalyticsEvent::LogUnlockGameModeClick(const std::string& keyword, const std::string& unlockType) {
    LogEventName(Words{_unlock, _gameMode, keyword, unlockType, _clicked});
}
void AnalyticsEvent::LogUnlockGameModeSuccess(const std::string& keyword, const std::string& unlockType) {
    LogEventName(Words{_unlock, _gameMode, keyword, unlockType, _success});
}

void AnalyticsEvent::Describe(Type<AnalyticsEvent>& type) {
    type.Field("analyticsKeyWord", &AnalyticsEvent::analyticsKeyWord)
        .Field("sendAnalyticsEvnet", &AnalyticsEvent::sendAnalyticsEvnet)
        .Method("LogAnalyticsEvent", &AnalyticsEvent::LogAnalyticsEvent)
        .Method("LogSampleAnalytics", &AnalyticsEvent::LogSampleAnalytics);
}

// ---- The starter ----------------------------------------------------------------------------------

AnalyticsSington& AnalyticsSington::Sington() {
    auto& state = State();
    // The object is made once and marked to outlive scene loads; later calls return the component
    // recorded in the state.
    if (!state.sington) {
        GameObject& go = GameObject::Create("AnalyticsSington");
        SceneManager::DontDestroyOnLoad(go);
        state.sington = &go.AddComponent<AnalyticsSington>();
    }
    return *state.sington;
}

bool AnalyticsSington::hasInitialize() { return false; }

std::string AnalyticsSington::UserId() {
    const char* id = std::getenv("CROSSTOWN_ANALYTICS_USER_ID");
    // A variable that is set but empty counts as unset and gives the fixed fallback.
    return id && *id ? id : "crosstown-player";
}

void AnalyticsSington::OnStart() {
    // The answer comes on a worker thread: it touches only the shared start state, the service and
    // the log, all of which may be used from any thread.
    std::shared_ptr<StartState> state = state_;
    AnalyticsProvider* provider = &Analytics::Provider();  // looked up here, on the main thread
    // The callback holds its own shared_ptr to the start state and does not capture this, so it
    // can still write its answer if the component has been destroyed in the meantime.
    provider->CheckAndFixDependencies([state, provider](DependencyStatus status) {
        state->dependencyStatus = status;
        if (status == DependencyStatus::Available)
            Initialize(*state, *provider);
        else
            Log::Error(std::string("Could not resolve all analytics dependencies: ") +
                       DependencyStatusName(status));
    });
}

// A starter that was not made by Sington() records itself here if none is known, so that later
// calls to Sington() find it and do not create a second one.
void AnalyticsSington::OnFrame() {
    auto& s = State();
    if (!s.sington) s.sington = this;
}

// Applies the settings at once, without waiting for the dependency check; it writes the same start
// state as the check's answer does.
void AnalyticsSington::InitializeAnalytics() { Initialize(*state_, Analytics::Provider()); }

void AnalyticsSington::Initialize(StartState& state, AnalyticsProvider& provider) {
    Log::Info("Enabling data collection.");
    provider.SetCollectionEnabled(true);
    Log::Info("Set user properties.");
    provider.SetUserProperty("sign_up_method", "Google");
    provider.SetUserId(UserId());
    provider.SetMinimumSessionDuration(10);
    provider.SetSessionTimeout(30 * 60);
    // Set last, so a thread that reads true knows the settings calls above have already been made.
    state.analyticsInitialized = true;
}

void AnalyticsSington::Describe(Type<AnalyticsSington>& type) {
    type.Method("InitializeAnalytics", &AnalyticsSington::InitializeAnalytics);
}

CT_COMPONENT(AnalyticsEvent);
CT_COMPONENT(AnalyticsSington);

}  // namespace ct
