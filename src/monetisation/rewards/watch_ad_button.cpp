/*
 * Polls whether a rewarded video is ready, draws the button for either answer, and turns finished
 * videos into rewards or level skips. The button compares the latest answer with the one last
 * drawn and touches its two objects only when they differ. A tap passes the button to the hub as
 * receiver, and the hub's later callback fires OnReward. The skip control subscribes to its
 * buttons at start and checks again that skipping is allowed before it passes a reward on.
 */
#include "monetisation/rewards/watch_ad_button.h"

#include "career/ui/info_windows_ctrl.h"
#include "foundation/data/data_hub.h"
#include "monetisation/analytics_event.h"
#include "monetisation/rewards/watch_ad_to_unlock_item.h"
#include "monetisation/sdk_manager.h"
#include "platform/core/log.h"
#include "platform/core/text.h"

namespace ct {

namespace {
// A missing hub counts as no video, so the button falls back to its no-video look.
bool VideoReady() {
    SDKManager* hub = SDKManager::Instance();
    return hub && hub->IsRewardAdReady();
}
}  // namespace

// ---- WatchAdButtonWithTwoStates -------------------------------------------------------------------

void WatchAdButtonWithTwoStates::ToggleActive(GameObject* target, bool flag) {
    if (target && target->activeSelf() != flag) target->SetActive(flag);
}

void WatchAdButtonWithTwoStates::CheckAdState(bool ignorePreState) {
    adStateFlag = VideoReady();
    // The frame check passes false, so a steady answer costs only the poll. When a video runs out,
    // false against a drawn true redraws once, and SetAdState makes the two flags equal again.
    // Passing true redraws regardless.
    if (ignorePreState || adStateFlag != preAdStateFalg) SetAdState();
}

void WatchAdButtonWithTwoStates::SetAdState() {
    // Draws adStateFlag as it stands without asking the hub, so after creation the look may be out
    // of date until the first frame's check.
    ToggleActive(availableObject.get(), adStateFlag);
    ToggleActive(noAvailableObject.get(), !adStateFlag);
    preAdStateFalg = adStateFlag;
}

void WatchAdButtonWithTwoStates::OnClickWatchVideo() {
    if (onClickWatchVideoAnalyticsAction) onClickWatchVideoAnalyticsAction();
    AnalyticsEvent::LogEventCount(analyticsKeyWord, "tap times {0}");
    // Goes by the last check, the same answer the player sees on the button, and not by a new
    // query.
    if (adStateFlag) {
        if (SDKManager* hub = SDKManager::Instance()) hub->WatchRewardAd(this);
    } else {
        onNoAvailable.Invoke();
    }
}

void WatchAdButtonWithTwoStates::OnRewardAdCompleted() {
    AnalyticsEvent::LogEventCount(analyticsKeyWord, "success times {0}");
    // Readiness is asked again before the listeners run, since the video just played may have been
    // the only one loaded.
    CheckAdState(false);
    OnReward.Invoke();
}

void WatchAdButtonWithTwoStates::ShowOnAdNoAvailableMessage() {
    InfoWindowsCtrl::AddInfo(&gameObject(), WatchAdToUnlockItem::noAdsAvailable, "", true, "");
}

void WatchAdButtonWithTwoStates::Describe(Type<WatchAdButtonWithTwoStates>& type) {
    type.Field("analyticsKeyWord", &WatchAdButtonWithTwoStates::analyticsKeyWord)
        .Field("sendAnalyticsEvnet", &WatchAdButtonWithTwoStates::sendAnalyticsEvnet)
        .Field("adStateFlag", &WatchAdButtonWithTwoStates::adStateFlag)
        .Field("preAdStateFalg", &WatchAdButtonWithTwoStates::preAdStateFalg)
        .Field("availableObject", &WatchAdButtonWithTwoStates::availableObject)
        .Field("noAvailableObject", &WatchAdButtonWithTwoStates::noAvailableObject)
        .Field("onNoAvailable", &WatchAdButtonWithTwoStates::onNoAvailable)
        .Field("OnReward", &WatchAdButtonWithTwoStates::OnReward)
        .Method("OnClickWatchVideo", &WatchAdButtonWithTwoStates::OnClickWatchVideo)
        .Method("CheckAdState", &WatchAdButtonWithTwoStates::CheckAdState)
        .Method("CheckVidwoAdPreloadState", &WatchAdButtonWithTwoStates::CheckVidwoAdPreloadState)
        .Method("SetAdState", &WatchAdButtonWithTwoStates::SetAdState)
        .Method("ShowOnAdNoAvailableMessage", &WatchAdButtonWithTwoStates::ShowOnAdNoAvailableMessage);
}

CT_COMPONENT(WatchAdButtonWithTwoStates, SDKComponent);

// ---- WatchAdToSkipLevelControl --------------------------------------------------------------------

void WatchAdToSkipLevelControl::GetSkipButtons() {
    // Cleared first, so that a second call does not list each button twice.
    skipButtons.clear();
    for (auto* button : gameObject().GetComponentsInChildren<WatchAdButtonWithTwoStates>(true))
        skipButtons.emplace_back(button);
}

void WatchAdToSkipLevelControl::OnStart() {
    // Buttons assigned beforehand are kept; the search runs only for an empty list.
    if (skipButtons.empty()) GetSkipButtons();
    if (CanShowSkipButton()) {
        for (auto& ref : skipButtons)
            if (WatchAdButtonWithTwoStates* button = ref.get()) {
                // The listeners hold a Ref and test it, because a button's event can outlive this
                // control.
                Ref<WatchAdToSkipLevelControl> self = this;
                button->onNoAvailable.AddListener([self] {
                    if (self) self->OnAdNoAvailable();
                });
                button->OnReward.AddListener([self] {
                    if (self) self->OnSkilLevel();
                });
            }
    } else {
        // Buttons hidden here get no listeners, and nothing in this class shows them again.
        for (auto& ref : skipButtons)
            if (WatchAdButtonWithTwoStates* button = ref.get()) button->gameObject().SetActive(false);
    }
}

bool WatchAdToSkipLevelControl::CanShowSkipButton() {
    Main& hub = Main::Sington();
    const int n = hub.GetUserData()->nowlevel;
    const auto next = hub.GetNowLevelData(n + 1);
    bool result = false;
    // The refusals are tried in order and the first one decides. Level 4 with a next level of Time
    // 30, not unlocked, on an enabled component gives true; level 3 is refused whatever follows.
    if (n < 4) {
        Log::Info("In Tutorial Level unlocked");
    } else if (next->Time <= 0) {
        Log::Info(" Last Level");
    } else if (next->isunlcok) {
        Log::Info("Next Level unlocked");
    } else if (!enabled()) {
        Log::Info("Has Skip Level");
    } else {
        result = true;
    }
    if (n < 4 || next->Time > 0) Log::Info(next->Key());
    Log::Info("Can Show Skip Button : " + ToText(n) + " --> " + ToText(result));
    return result;
}

void WatchAdToSkipLevelControl::OnAdNoAvailable() {
    InfoWindowsCtrl::AddInfo(&gameObject(), WatchAdToUnlockItem::noAdsAvailable, "", true, "");
}

void WatchAdToSkipLevelControl::OnSkilLevel() {
    // Asked again because the answer may have changed since OnStart, for instance when the next
    // level was unlocked in the meantime.
    if (CanShowSkipButton()) OnReward.Invoke();
}

void WatchAdToSkipLevelControl::Describe(Type<WatchAdToSkipLevelControl>& type) {
    type.Field("skipButtons", &WatchAdToSkipLevelControl::skipButtons)
        .Field("OnReward", &WatchAdToSkipLevelControl::OnReward)
        .Method("CanShowSkipButton", &WatchAdToSkipLevelControl::CanShowSkipButton)
        .Method("OnAdNoAvailable", &WatchAdToSkipLevelControl::OnAdNoAvailable)
        .Method("OnSkilLevel", &WatchAdToSkipLevelControl::OnSkilLevel)
        .Method("GetSkipButtons", &WatchAdToSkipLevelControl::GetSkipButtons);
}

CT_COMPONENT(WatchAdToSkipLevelControl);

}  // namespace ct
