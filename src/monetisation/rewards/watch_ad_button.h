#pragma once
// Buttons through which the player chooses to watch a rewarded video. Each asks the ads hub whether a
// video is ready, plays one with itself as the reward receiver and hears back only when the video
// was watched to the end; the reward is whatever scene data binds to its events.
#include <functional>
#include <string>
#include <vector>

#include "monetisation/sdk_component.h"
#include "platform/scene/event.h"

namespace ct {

/// A button with one look while a video is ready and another while none is.
class WatchAdButtonWithTwoStates : public SDKComponent {
public:
    using WatchAdButton = Event<>;

    std::string analyticsKeyWord;     ///< counting name of taps and rewards; empty counts nothing
    bool sendAnalyticsEvnet = true;   ///< not read
    bool adStateFlag = false;         ///< a video was ready at the last check
    bool preAdStateFalg = true;       ///< the readiness last shown by the two objects
    Ref<GameObject> availableObject;  ///< shown while a video is ready
    Ref<GameObject> noAvailableObject;
    std::function<void()> onClickWatchVideoAnalyticsAction;  ///< run on every tap, when set
    WatchAdButton onNoAvailable;                             ///< a tap found no video
    WatchAdButton OnReward;                                  ///< a video was watched to the end

    void OnClickWatchVideo();
    void CheckAdState(bool ignorePreState);
    void CheckVidwoAdPreloadState() { CheckAdState(false); }
    void SetAdState();
    /// The one-button "no video" tip, for binding to `onNoAvailable`.
    void ShowOnAdNoAvailableMessage();
    void OnRewardAdCompleted() override;

    /// Changes an object's active state only when it is there and its state differs.
    static void ToggleActive(GameObject* target, bool flag);
    static void ToggleActive(Component* target, bool flag) {
        ToggleActive(target ? &target->gameObject() : nullptr, flag);
    }

    static void Describe(Type<WatchAdButtonWithTwoStates>& type);

private:
    void OnCreate() override { SetAdState(); }
    void OnEnable() override { SetAdState(); }
    void OnFrame() override { CheckAdState(false); }
};

/// Offers its skip-level buttons only while skipping the player's current level is allowed.
class WatchAdToSkipLevelControl : public Component {
public:
    using WatchAdButtonEvent = Event<>;

    std::vector<Ref<WatchAdButtonWithTwoStates>> skipButtons;  ///< empty: every one under the object
    WatchAdButtonEvent OnReward;                               ///< a skip was earned

    bool CanShowSkipButton();
    void OnAdNoAvailable();
    void OnSkilLevel();
    void GetSkipButtons();

    static void Describe(Type<WatchAdToSkipLevelControl>& type);

private:
    void OnStart() override;
    void OnReset() override { GetSkipButtons(); }
};

}  // namespace ct
