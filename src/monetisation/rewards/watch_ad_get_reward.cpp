/*
 * Pays out a set number of videos, then blocks itself for a wait that is kept in the preferences,
 * and animates the scale of its buttons. Three saved values under the keyWord prefix carry the
 * state: whether watching is allowed, how many videos this cycle has had, and when the wait ends.
 * OnStart restores from them, OnFrame counts down and lifts the block, and a completed video
 * writes them before OnReward fires. After each change FreshButtonState picks the button to show
 * from nowAdState and wait.
 */
#include "monetisation/rewards/watch_ad_get_reward.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "monetisation/analytics_event.h"
#include "monetisation/sdk_manager.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/scene/transform.h"
#include "platform/storage/prefs.h"

namespace ct {

namespace {
/// Local date and time in seconds, counting on across days and years.
double Now() { return static_cast<double>(Calendar::Now().ToSeconds()); }

std::string Stamp(double t) {
    char buf[32];
    // Written as whole seconds without an exponent, so 1600.0 is saved as "1600" and ParseDouble
    // can read it back.
    std::snprintf(buf, sizeof buf, "%.0f", t);
    return buf;
}

bool Ready() {
    SDKManager* hub = SDKManager::Instance();
    return hub && hub->IsRewardAdReady();
}
}  // namespace

std::string WatchAdGetReward::CountdownText(float remaining) {
    // For 125.7 the minutes are 2 and the rest 5.7 is cut to 5, giving "02:05"; 6000 gives
    // "100:00". The caller clamps negative values to 0 first.
    const int minutes = static_cast<int>(remaining / 60);
    const int seconds = static_cast<int>(remaining - minutes * 60.f);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
    return buf;
}

void WatchAdGetReward::ToggleButton(Button* button, bool flag) {
    if (button && button->gameObject().activeSelf() != flag) button->gameObject().SetActive(flag);
}

double WatchAdGetReward::SavedEnd(double now) const {
    // A cool-down never ends further ahead than one whole wait: a later stamp, or one that does not
    // read, is damaged and reads as absent, which ends the cool-down now.
    double t = 0;
    // With now at 1000 and a wait of 600, a stamp of 1400 is kept, while 1700 yields 1000. The
    // same limit ends the wait at the next start if the clock was set back after the stamp was
    // saved.
    if (!ParseDouble(Prefs::GetString(Key("LastReTime")), t) || !std::isfinite(t) || t > now + waitTime)
        return now;
    return t;
}

void WatchAdGetReward::OnStart() {
    if (autoAddWatchAdButtonEffect) {
        if (Button* b = watchAdButton.get()) b->gameObject().AddComponent<WatchAdGetRewardButtonEffect>();
        // The cool-down and no-video buttons react to a press but do not pulse.
        for (Button* b : {waitAdButton.get(), noAdButton.get()})
            if (b) b->gameObject().AddComponent<WatchAdGetRewardButtonEffect>().IsAnimate = false;
    }
    if (Button* b = watchAdButton.get()) {
        Ref<WatchAdGetReward> self = this;
        b->onClick.AddListener([self] {
            if (self) self->OnWatchVideo();
        });
    }
    nowAdState = Ready();
    // The default of 1 lets a widget with nothing saved be watched at once.
    if (Prefs::GetInt(Key("CanWatch"), 1) == 1) {
        wait = false;
    } else {
        // The end may have passed while the game was closed. The wait is set all the same, and the
        // first frame finds nothing remaining and lifts it.
        lastTime = SavedEnd(Now());
        wait = true;
    }
    FreshButtonState();
}

void WatchAdGetReward::FreshButtonState() {
    // Exactly one of the three conditions holds: a running wait outranks readiness, and without a
    // wait readiness chooses between the other two.
    ToggleButton(watchAdButton.get(), nowAdState && !wait);
    ToggleButton(noAdButton.get(), !nowAdState && !wait);
    ToggleButton(waitAdButton.get(), wait);
}

void WatchAdGetReward::OnFrame() {
    nowAdState = Ready();
    if (wait) {
        // Subtracted as doubles before narrowing: a float holds whole seconds exactly only up to
        // 16,777,216, about 194 days, which a calendar count far exceeds.
        const float remaining = static_cast<float>(lastTime - Now());
        if (Text* t = text.get()) t->text = CountdownText(std::max(0.f, remaining));
        if (remaining <= 0) {
            wait = false;
            // CanWatchTimes was already reset when the wait began, so the new cycle starts with
            // its full budget.
            Prefs::SetInt(Key("CanWatch"), 1);
        }
    }
    FreshButtonState();
    // Counted in unscaled time, so the guard also runs out while game time stands still.
    if (keepTime > 0) keepTime -= Time::UnscaledDelta();
}

void WatchAdGetReward::OnWatchVideo() {
    if (!analyticsKeyWord.empty()) AnalyticsEvent::LogEventCount(analyticsKeyWord + " tap times {0}");
    if (SDKManager* hub = SDKManager::Instance()) hub->WatchRewardAd(this);
}

void WatchAdGetReward::OnRewardAdCompleted() {
    if (!analyticsKeyWord.empty()) AnalyticsEvent::LogEventCount(analyticsKeyWord + " success times {0}");
    Log::Info(gameObject().name() + "OnRewardAdCompleted");
    if (keepTime > 0) return;  // a second report within the guard is not a second reward
    keepTime = 0.5f;
    const double now = Now();
    // The stamp is saved after every accepted video, but it holds the button back only once
    // CanWatch is 0.
    Prefs::SetString(Key("LastReTime"), Stamp(now + waitTime));
    const int times = Prefs::GetInt(Key("CanWatchTimes"), 0) + 1;
    // With watchTimes 3 the first two videos store 1 and 2 and leave the button open; the third
    // reaches 3, closes it and resets the count.
    if (times < watchTimes) {
        Prefs::SetInt(Key("CanWatchTimes"), times);
        wait = false;
    } else {
        Prefs::SetInt(Key("CanWatch"), 0);
        Prefs::SetInt(Key("CanWatchTimes"), 0);
        wait = true;
    }
    nowAdState = Ready();
    lastTime = SavedEnd(now);
    FreshButtonState();
    // Fired last, so a listener that leaves the scene cannot lose the saved wait.
    OnReward.Invoke();
}

void WatchAdGetReward::Describe(Type<WatchAdGetReward>& type) {
    type.Field("analyticsKeyWord", &WatchAdGetReward::analyticsKeyWord)
        .Field("keyWord", &WatchAdGetReward::keyWord)
        .Field("watchAdButton", &WatchAdGetReward::watchAdButton)
        .Field("waitAdButton", &WatchAdGetReward::waitAdButton)
        .Field("noAdButton", &WatchAdGetReward::noAdButton)
        .Field("text", &WatchAdGetReward::text)
        .Field("watchTimes", &WatchAdGetReward::watchTimes)
        .Field("waitTime", &WatchAdGetReward::waitTime)
        .Field("nowAdState", &WatchAdGetReward::nowAdState)
        .Field("wait", &WatchAdGetReward::wait)
        .Field("lastTime", &WatchAdGetReward::lastTime)
        .Field("keepTime", &WatchAdGetReward::keepTime)
        .Field("OnReward", &WatchAdGetReward::OnReward)
        .Field("autoAddWatchAdButtonEffect", &WatchAdGetReward::autoAddWatchAdButtonEffect)
        .Method("OnWatchVideo", &WatchAdGetReward::OnWatchVideo)
        .Method("FreshButtonState", &WatchAdGetReward::FreshButtonState);
}

CT_COMPONENT(WatchAdGetReward, SDKComponent);

// ---- WatchAdGetRewardButtonEffect -----------------------------------------------------------------

void WatchAdGetRewardButtonEffect::Step(float dt) {
    // A press scales the current pulse value: 1.05 with clickvalue 0.1 gives 1.155 while held and
    // 1.05 after release.
    const float s = nowValue + nowValue * clickvalue * static_cast<float>(clickDir);
    const vec3 target(s), scale = transform().localScale();
    const vec3 delta = target - scale;
    const float distance = glm::length(delta);
    // Moves at most dt along the straight line to the target, and lands on it when it is that
    // close. The zero test keeps a scale already on target from dividing by zero.
    transform().SetLocalScale(distance <= dt || distance <= 0 ? target : scale + delta * (dt / distance));
    if (IsAnimate) {
        nowValue += dt * static_cast<float>(nowDir) * 0.2f;
        // The direction is set, not flipped, so a value slightly past a bound cannot turn back and
        // forth. At 0.2 per second, 1 to 1.1 takes about half a second.
        if (nowValue > animteValue + 1) nowDir = -1;
        if (nowValue < 1) nowDir = 1;
    }
}

void WatchAdGetRewardButtonEffect::OnFrame() { Step(Time::Delta()); }

void WatchAdGetRewardButtonEffect::Describe(Type<WatchAdGetRewardButtonEffect>& type) {
    type.Field("clickEffect", &WatchAdGetRewardButtonEffect::clickEffect)
        .Field("IsAnimate", &WatchAdGetRewardButtonEffect::IsAnimate)
        .Field("animteValue", &WatchAdGetRewardButtonEffect::animteValue)
        .Field("clickvalue", &WatchAdGetRewardButtonEffect::clickvalue)
        .Field("nowValue", &WatchAdGetRewardButtonEffect::nowValue)
        .Field("nowDir", &WatchAdGetRewardButtonEffect::nowDir)
        .Field("clickDir", &WatchAdGetRewardButtonEffect::clickDir);
}

CT_COMPONENT(WatchAdGetRewardButtonEffect);

}  // namespace ct
