#pragma once
// A reward button with a budget of rewarded videos per cycle: once the budget is watched, a saved
// cool-down with a countdown follows, and it survives restarts of the game. Also the pulse and press
// effect it puts on its buttons.
#include <string>

#include "monetisation/sdk_component.h"
#include "platform/canvas/events/event_system.h"
#include "platform/canvas/text.h"
#include "platform/canvas/widgets/selectable.h"
#include "platform/scene/event.h"

namespace ct {

class WatchAdGetReward : public SDKComponent {
public:
    using WatchAdEvent = Event<>;

    std::string analyticsKeyWord;  ///< counting name; empty counts nothing
    std::string keyWord;           ///< prefix of the saved keys, shared by widgets of one name
    Ref<Button> watchAdButton, waitAdButton, noAdButton;  ///< the watch, cool-down and no-video states
    Ref<Text> text;                                       ///< the cool-down countdown, "MM:SS"
    int watchTimes = 3;                                   ///< videos per cycle before a cool-down
    float waitTime = 600;                                 ///< seconds of cool-down
    bool nowAdState = false;                              ///< a video is ready
    bool wait = false;                                    ///< a cool-down is running
    double lastTime = 0;  ///< end of the cool-down, seconds on the calendar clock
    float keepTime = 0;   ///< real seconds left of the guard after an accepted reward
    WatchAdEvent OnReward;
    bool autoAddWatchAdButtonEffect = true;

    void OnWatchVideo();
    void FreshButtonState();
    void OnRewardAdCompleted() override;
    static void ToggleButton(Button* button, bool flag);
    /// The countdown: whole minutes and seconds, each at least two digits.
    static std::string CountdownText(float remaining);

    static void Describe(Type<WatchAdGetReward>& type);

private:
    void OnStart() override;
    void OnFrame() override;
    std::string Key(const char* suffix) const { return keyWord + suffix; }
    /// The saved end of the cool-down; `now` while it is absent or does not read as a number.
    double SavedEnd(double now) const;
};

/// Pulses its object between scale 1 and 1 + `animteValue`, and enlarges it while pressed. Runs on
/// game time, so it stands still while the game is paused.
class WatchAdGetRewardButtonEffect : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool clickEffect = true;
    bool IsAnimate = true;
    float animteValue = 0.1f;  ///< pulse amplitude
    float clickvalue = 0.1f;   ///< extra relative scale while pressed
    float nowValue = 1;
    int nowDir = 1;
    int clickDir = 0;

    void OnPointerDown(PointerEventData&) override {
        if (clickEffect) clickDir = 1;
    }
    void OnPointerUp(PointerEventData&) override {
        if (clickEffect) clickDir = 0;
    }
    /// One frame of `dt` game seconds.
    void Step(float dt);

    static void Describe(Type<WatchAdGetRewardButtonEffect>& type);

private:
    void OnFrame() override;
};

}  // namespace ct
