/*
 * Opens a single popup offering an item and reports the player's choice by sending a named message
 * to the object that asked. AddInfo replaces an open popup, fills the copy and records it in a
 * slot kept with the application. Buying answers at once, while the video path waits for the hub
 * to call OnRewardAdCompleted; both then go through Close, which frees the slot.
 */
#include "monetisation/rewards/watch_ad_to_unlock_item.h"

#include "career/ui/info_windows_ctrl.h"
#include "monetisation/sdk_manager.h"
#include "platform/canvas/rect_transform.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/scene/prefab.h"

namespace ct {

namespace {
struct PopupState {
    Ref<WatchAdToUnlockItem> open;
};
PopupState& State() { return Application::Current().Get<PopupState>(); }

bool VideoReady() {
    SDKManager* hub = SDKManager::Instance();
    return hub && hub->IsRewardAdReady();
}
}  // namespace

WatchAdToUnlockItem* WatchAdToUnlockItem::sington() { return State().open.get(); }

WatchAdToUnlockItem* WatchAdToUnlockItem::AddInfo(GameObject* target, const std::string& info,
                                                  const std::string& itemtext, const std::string& buyFunction,
                                                  const std::string& watchadFunction) {
    auto& state = State();
    // The old popup goes before the new one is attempted, so a failed opening leaves none open and
    // returns null.
    if (WatchAdToUnlockItem* open = state.open.get()) Object::Destroy(&open->gameObject());
    state.open = {};
    GameObject* window = GameObject::Find("FWindow");
    if (!window) {
        Log::Error("WatchAdToUnlockItem: the scene has no object FWindow to open the popup in");
        return nullptr;
    }
    GameObject* copy = Instantiate("WatchAdToUnlockItem", &window->transform());
    auto* popup = copy ? copy->GetComponent<WatchAdToUnlockItem>() : nullptr;
    if (!popup) {
        Log::Error("The template WatchAdToUnlockItem has no WatchAdToUnlockItem");
        // A copy without the component could not be closed through this class, so it is removed
        // again.
        if (copy) Object::Destroy(copy);
        return nullptr;
    }
    state.open = popup;
    copy->transform().SetLocalScale(vec3(1));
    if (auto* rect = dynamic_cast<RectTransform*>(&copy->transform())) rect->SetAnchoredPosition(vec2(0));
    if (Text* t = popup->info.get()) t->text = info;
    if (Text* t = popup->itembuyText.get()) t->text = itemtext;
    // Without a target the reference stays empty, and both answers merely close the popup.
    popup->messTarget = target ? Ref<GameObject>(*target) : Ref<GameObject>();
    popup->buyFunction = buyFunction;
    popup->watchadFunction = watchadFunction;
    return popup;
}

void WatchAdToUnlockItem::OnFrame() {
    if (Image* i = buttonimage.get()) {
        const SpritePtr& wanted = VideoReady() ? havead : noad;
        // A picture that is not set leaves the current one in place, and the sprite is assigned
        // only on a change.
        if (wanted && i->sprite != wanted) i->sprite = wanted;
    }
}

void WatchAdToUnlockItem::OnBuy() {
    // The target may have been destroyed while the popup was open; the popup still closes.
    if (GameObject* target = messTarget.get()) target->SendMessage(buyFunction);
    Close();
}

void WatchAdToUnlockItem::OnWatchAd() {
    // An empty method name means there is nothing to report to, so no video starts and the popup
    // stays open.
    if (watchadFunction.empty()) return;
    if (VideoReady()) {
        // The popup stays open during the video, because it is the receiver that passes the reward
        // on.
        if (SDKManager* hub = SDKManager::Instance()) hub->WatchRewardAd(this);
    } else {
        InfoWindowsCtrl::AddInfo(&gameObject(), noAdsAvailable, "", true, "");
    }
}

void WatchAdToUnlockItem::OnRewardAdCompleted() {
    if (GameObject* target = messTarget.get()) target->SendMessage(watchadFunction);
    Close();
}

void WatchAdToUnlockItem::Close() {
    // Clears the slot only if it still holds this popup, so that closing a replaced one does not
    // lose track of its successor.
    if (State().open.get() == this) State().open = {};
    Object::Destroy(&gameObject());
}

void WatchAdToUnlockItem::Describe(Type<WatchAdToUnlockItem>& type) {
    type.Field("info", &WatchAdToUnlockItem::info)
        .Field("itembuyText", &WatchAdToUnlockItem::itembuyText)
        .Field("body", &WatchAdToUnlockItem::body)
        .Field("messTarget", &WatchAdToUnlockItem::messTarget)
        .Field("buyFunction", &WatchAdToUnlockItem::buyFunction)
        .Field("watchadFunction", &WatchAdToUnlockItem::watchadFunction)
        .Field("buttonimage", &WatchAdToUnlockItem::buttonimage)
        .Field("noad", &WatchAdToUnlockItem::noad)
        .Field("havead", &WatchAdToUnlockItem::havead)
        .Method("OnBuy", &WatchAdToUnlockItem::OnBuy)
        .Method("OnWatchAd", &WatchAdToUnlockItem::OnWatchAd)
        .Method("Close", &WatchAdToUnlockItem::Close);
}

CT_COMPONENT(WatchAdToUnlockItem, SDKComponent);

}  // namespace ct
