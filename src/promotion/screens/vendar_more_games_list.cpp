/*
 * Runs the "more games" screen from the first readiness check to the closing callback.
 * InitWithCheckTimeout may open a timed wait, ShowAndCheck stores the callbacks and lets the list
 * proceed, and OnFrame then shows it or closes it as failed. Readiness comes from the promotion
 * manager: its game list must be loaded and, if required, the configured media must be ready.
 * CloseGameList picks the success or the fail callback by _readyToShow, then hides or destroys the
 * object. The instance, the cached readiness and the initial wait are kept per application, so
 * they outlive a single list object.
 */
#include "promotion/screens/vendar_more_games_list.h"

#include <algorithm>
#include <exception>

#include "foundation/time/time_manager.h"
#include "platform/core/application.h"
#include "platform/core/time.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene.h"
#include "platform/tween/tweens.h"
#include "promotion/items/vendar_detail_fill_item.h"
#include "promotion/manager/vendar_system_managers.h"
#include "promotion/screens/vendar_canvas_orientation.h"
#include "promotion/server/vendar_debug.h"

namespace ct {

namespace {
// Shared by successive list objects: one created after another was destroyed finds the countdown
// where it stood and the readiness already cached.
struct ListState {
    Ref<VendarMoreGamesList> instance;
    bool cachePreReadyToShow = false;
    float minWaitForInit = 2.0f;
};
ListState& S() { return Application::Current().Get<ListState>(); }
float RealNow() { return static_cast<float>(Time::RealSinceStartup()); }
}  // namespace

bool& VendarMoreGamesList::cachePreReadyToShow() { return S().cachePreReadyToShow; }
float& VendarMoreGamesList::minWaitForInit() { return S().minWaitForInit; }

VendarMoreGamesList* VendarMoreGamesList::Existing() { return S().instance.get(); }

// Creates the list from its template on first use. The result is null when the template is
// missing, cannot be instantiated or lacks the component; nothing is stored then, so the next call
// tries again.
VendarMoreGamesList* VendarMoreGamesList::Instance() {
    if (auto* list = S().instance.get()) return list;
    if (!TemplateExists(GetTargetName())) return nullptr;
    GameObject* go = Instantiate(GetTargetName());
    if (!go) return nullptr;
    auto* list = go->GetComponent<VendarMoreGamesList>();
    if (!list) {
        Object::Destroy(go);
        return nullptr;
    }
    // Must be stored before RenameInstance, which reads the list from the shared state.
    S().instance = list;
    SceneManager::DontDestroyOnLoad(*go);
    RenameInstance();
    return list;
}

void VendarMoreGamesList::RenameInstance() {
    if (auto* list = S().instance.get()) list->gameObject().SetName(GetTargetName());
}

void VendarMoreGamesList::OnStart() {
    const std::string& product = Application::Current().options().productName;
    for (auto& t : gameTitles)
        if (t) t->text = product;
}

void VendarMoreGamesList::OnDestroy() {
    // A list that is not the registered one leaves the registration alone when it goes.
    if (S().instance.get() == this) S().instance = nullptr;
}

// Readiness -----------------------------------------------------------------------------------------

bool VendarMoreGamesList::readyToShow() {
    // Asking has a side effect: while the list is not ready, each call takes a frame's time off
    // the shared wait. No check is made from here until that wait is over, whereas OnFrame and
    // InitWithCheckTimeout check regardless of it.
    if (!_readyToShow && !CheckWaitTime()) CheckGameListReadyToShow();
    return _readyToShow;
}

void VendarMoreGamesList::SetReadyToShow(bool flag) {
    _readyToShow = flag;
    // Only success is cached; a false flag leaves the cache as it was.
    if (flag) cachePreReadyToShow() = true;
}

bool VendarMoreGamesList::InShowingVendarMoregameList() const {
    return gameObject().activeSelf() && pageActive();
}

bool VendarMoreGamesList::CheckGameListReadyToShow() {
    bool result;
    VendarSystemManagers* m = VendarSystemManagers::Instance();
    // Without a loaded game list the cached success is dropped, so the media are examined again
    // later. While the list stays loaded, one success is enough and the media are not checked a
    // second time.
    if (!m || !m->hasLoadVendarGameList()) {
        cachePreReadyToShow() = false;
        result = false;
    } else if (cachePreReadyToShow()) {
        result = true;
    } else {
        result = CheckGameResouceReadyCondition();
    }
    SetReadyToShow(result);
    return result;
}

bool VendarMoreGamesList::CheckGameResouceReadyCondition() {
    if (!requireResourceReady) return true;
    VendarSystemManagers* m = VendarSystemManagers::Instance();
    if (!m) return false;
    const int n = m->vendarGamesCount();
    // Comparing with LandscapeLeft covers both landscapes, since screenOrientation returns no
    // other landscape value.
    const auto& configs = VendarCanvasOrientation::screenOrientation() == ScreenOrientation::LandscapeLeft
                              ? landscapeResourceReadyConfig
                              : portraitResourceReadyConfig;
    for (const auto& c : configs) {
        if (c.gameCount < 1 || c.resourceTypes.empty()) continue;
        // All usable entries must pass, and if there are none the answer is true. The count is
        // capped by the games at hand: an entry asking for 6 with 4 games loaded is checked for 4.
        if (!m->IsVendarResourceReady(std::min(c.gameCount, n), c.resourceTypes)) return false;
    }
    return true;
}

// True while the wait lasts, with zero still counting as waiting. From 2 with frames of 0.5 s,
// five calls return true and leave -0.5, and the sixth returns false.
bool VendarMoreGamesList::CheckWaitTime() {
    float& wait = minWaitForInit();
    if (wait >= 0) {
        wait -= Time::UnscaledDelta();
        return true;
    }
    return false;
}

// Waits and showing ---------------------------------------------------------------------------------

void VendarMoreGamesList::InitWithCheckTimeout(float seconds) {
    inCheckShowTimeoutCondition = seconds > 0;
    currentMaxTimeout = seconds;
    startCheckTime = RealNow();
    CheckGameListReadyToShow();
    // Holds OnFrame back from showing or closing the list until ShowAndCheck is called, even if
    // the timeout ends first.
    waitForOtherAction = true;
    VendarDetailFillItem::SetActive(rootItem, false);
    // The object stays active with its contents hidden so that OnFrame can watch the timeout; with
    // zero or negative seconds there is no wait and the object is switched off.
    VendarDetailFillItem::SetActive(&gameObject(), inCheckShowTimeoutCondition);
}

void VendarMoreGamesList::OnFrame() {
    CheckWaitTime();
    if (!_readyToShow) CheckGameListReadyToShow();
    if (inCheckShowTimeoutCondition) {
        currentCheckTime = RealNow();
        // Measured in real time: a wait of 5 begun at second 10 ends on the first frame after
        // second 15, or earlier once the list is ready.
        if (_readyToShow || currentCheckTime > startCheckTime + currentMaxTimeout)
            inCheckShowTimeoutCondition = false;
        else
            return;
    }
    if (waitForOtherAction) return;
    // The wait is over without success, so this close uses the fail callback.
    if (!_readyToShow) {
        CloseGameList();
        return;
    }
    if (!pageActive()) DisplayGameList();
}

void VendarMoreGamesList::ShowAndCheck(Callback success, Callback fail, bool forceTimeOut) {
    // Stored before anything else because CloseGameList, possibly called at the end of this
    // method, takes them from the fields. Callbacks from an earlier call are replaced without
    // being run.
    _showSuccessCallback = std::move(success);
    _showFailCallback = std::move(fail);
    const bool r = readyToShow();
    waitForOtherAction = false;
    if (r || forceTimeOut) inCheckShowTimeoutCondition = false;
    if (r) {
        // Only the object is activated here; the next OnFrame finds the page inactive and opens it
        // through DisplayGameList.
        VendarDetailFillItem::SetActive(&gameObject(), true);
        return;
    }
    VendarDetailFillItem::SetActive(rootItem, false);
    // If a timed wait is still open, the hidden list stays active and OnFrame decides later;
    // otherwise it is closed as failed at once.
    VendarDetailFillItem::SetActive(&gameObject(), inCheckShowTimeoutCondition);
    if (!inCheckShowTimeoutCondition) CloseGameList();
}

void VendarMoreGamesList::DisplayGameList() {
    // Set without any check, so a list shown this way closes as a success.
    _readyToShow = true;
    VendarDetailFillItem::SetActive(rootItem, true);
    VendarDetailFillItem::SetActive(&gameObject(), true);
}

void VendarMoreGamesList::CloseGameList() {
    // Read before the callback runs, so that the log text and the delay below follow the same
    // outcome even if the callback changes the field.
    const bool ready = _readyToShow;
    Callback callback = ready ? _showSuccessCallback : _showFailCallback;
    inCheckShowTimeoutCondition = false;
    // Cleared before the call, so a callback that closes the list again is not run twice.
    _showSuccessCallback = nullptr;
    _showFailCallback = nullptr;
    if (callback) {
        try {
            callback();
        } catch (const std::exception& e) {
            VendarDebug::LogError(std::string(" Close Game List") + (ready ? " Success" : " Fail ") +
                                  " Callback Exception : " + e.what());
        }
    }
    // Keeps OnFrame from reopening or closing the list again while a delayed hide is pending.
    waitForOtherAction = true;
    if (timeFreezer) timeFreezer->UnFreezeTime();
    if (ready && hideItemDelay > 0) {
        // The list may be destroyed before the delay ends; the reference lets the delayed call
        // notice that.
        Ref<VendarMoreGamesList> self(*this);
        Tweens::DelayedCall(hideItemDelay, [self] {
            if (self) self->HideItems();
        });
    } else {
        HideItems();
    }
}

void VendarMoreGamesList::HideItems() {
    // The delay serves one successful close only; later closes of this object hide at once.
    if (_readyToShow) hideItemDelay = 0;
    VendarDetailFillItem::SetActive(rootItem, false);
    // A failed close keeps the object for another attempt even when destroyToClose is set. After a
    // destroy, OnDestroy clears the registration and Instance builds a new list.
    if (destroyToClose && _readyToShow)
        Object::Destroy(&gameObject());
    else
        VendarDetailFillItem::SetActive(&gameObject(), false);
}

// Description ---------------------------------------------------------------------------------------

void VendarMoreGamesList::ResourceReadyConfig::Describe(Type<ResourceReadyConfig>& type) {
    type.Field("gameCount", &ResourceReadyConfig::gameCount)
        .Field("resourceTypes", &ResourceReadyConfig::resourceTypes);
}

// InitWithCheckTimeout is wrapped in a lambda because it is offered without an argument, which a
// pointer to the method taking seconds could not do.
void VendarMoreGamesList::Describe(Type<VendarMoreGamesList>& type) {
    type.Field("gameTitles", &VendarMoreGamesList::gameTitles)
        .Field("destroyToClose", &VendarMoreGamesList::destroyToClose)
        .Field("timeFreezer", &VendarMoreGamesList::timeFreezer)
        .Field("hideItemDelay", &VendarMoreGamesList::hideItemDelay)
        .Field("rootItem", &VendarMoreGamesList::rootItem)
        .Field("defaultMaxTimeout", &VendarMoreGamesList::defaultMaxTimeout)
        .Field("requireResourceReady", &VendarMoreGamesList::requireResourceReady)
        .Field("landscapeResourceReadyConfig", &VendarMoreGamesList::landscapeResourceReadyConfig)
        .Field("portraitResourceReadyConfig", &VendarMoreGamesList::portraitResourceReadyConfig)
        .Field("_readyToShow", &VendarMoreGamesList::_readyToShow)
        .Method("CloseGameList", &VendarMoreGamesList::CloseGameList)
        .Method("InitWithCheckTimeout", [](VendarMoreGamesList& l) { l.InitWithCheckTimeout(); });
}

CT_COMPONENT(VendarMoreGamesList);

}  // namespace ct
