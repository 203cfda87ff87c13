/*
 * Decides when to ask the player for a rating and runs the dialogs that ask. Completed level ids
 * are saved in one list, and a second list holds a copy taken at the last request; the difference
 * in their sizes, a limit on showings and the hub's switch decide whether a request is due. A
 * request appears either straight after a level or on the next scene load, and closing it runs the
 * caller's callback once. The star panel below ends its request through the same handler.
 */
#include "monetisation/engagement/rateme_level_handler.h"

#include <algorithm>
#include <set>

#include "monetisation/analytics_event.h"
#include "monetisation/engagement/rate_page_hub.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene.h"
#include "platform/storage/prefs.h"
#include "ui/message_box.h"

namespace ct {

namespace {
constexpr const char* kNowLevel = "Rateme_nowLevel";
constexpr const char* kPreLevel = "Rateme_preLevel";
constexpr const char* kShown = "Rateme_nowShowRateme";
/// The game's name as the store shows it.
constexpr const char* kProductName = "Crosstown";

struct RatemeState {
    Ref<RatemeLevelHandler> instance;
};
RatemeState& State() { return Application::Current().Get<RatemeState>(); }

std::string GameTime() { return ToText(static_cast<float>(Time::Now())); }

void CloseBox() {
    if (MessageBox* box = MessageBox::Instance()) box->CloseMessageBox();
}
}  // namespace

// ---- Saved state -----------------------------------------------------------------------------------

std::vector<std::string> RatemeLevelHandler::ReadIds(const std::string& key) {
    std::vector<std::string> ids = Split(Prefs::GetString(key), ',');
    // One leading empty entry is dropped, so ",3,7" reads as 3 and 7. Any other empty entry or a
    // repeat, as in "3,,7" or "3,3", discards the whole list.
    if (!ids.empty() && ids.front().empty()) ids.erase(ids.begin());
    std::set<std::string> seen;
    for (auto& id : ids)
        if (id.empty() || !seen.insert(id).second) {
            Log::Error("The saved level list " + key + " is damaged; it reads as empty");
            return {};
        }
    return ids;
}

// Ids must be non-empty, distinct and without commas to come back unchanged through ReadIds.
std::string RatemeLevelHandler::JoinIds(const std::vector<std::string>& ids) {
    std::string out;
    for (auto& id : ids) out += (out.empty() ? "" : ",") + id;
    return out;
}

int RatemeLevelHandler::ShownCount() { return std::max(0, Prefs::GetInt(kShown, 0)); }

int RatemeLevelHandler::PlayedLevelCount() { return static_cast<int>(ReadIds(kNowLevel).size()); }

void RatemeLevelHandler::ResetPrefs() {
    Prefs::DeleteKey(kNowLevel);
    Prefs::DeleteKey(kPreLevel);
    Prefs::DeleteKey(kShown);
}

// Makes the levels completed so far the new baseline, so the interval is counted from this moment.
void RatemeLevelHandler::UpdatePreLevel() { Prefs::SetString(kPreLevel, Prefs::GetString(kNowLevel)); }

void RatemeLevelHandler::AddShowRateMe() { Prefs::SetInt(kShown, ShownCount() + 1); }

// ---- The singleton ---------------------------------------------------------------------------------

RatemeLevelHandler* RatemeLevelHandler::GetInstance() {
    auto& state = State();
    // The new object's OnCreate is what fills state.instance; this method only checks that the
    // template carries the component and returns what was registered.
    if (!state.instance) {
        GameObject* go = Instantiate("RatemeLevelHandler");
        if (!go) return nullptr;
        go->SetName("RatemeLevelHandler");
        if (!go->GetComponent<RatemeLevelHandler>()) {
            Log::Error("The template RatemeLevelHandler has no RatemeLevelHandler");
            Object::Destroy(go);
            return nullptr;
        }
    }
    return state.instance.get();
}

// Never creates the handler, so the result can be null.
RatemeLevelHandler* RatemeLevelHandler::UnSafeInstance() { return State().instance.get(); }

void RatemeLevelHandler::OnCreate() {
    auto& state = State();
    // A second handler removes itself before it registers a listener or touches the saved
    // counters.
    if (state.instance && state.instance.get() != this) {
        Object::Destroy(&gameObject());
        return;
    }
    state.instance = this;
    SceneManager::DontDestroyOnLoad(gameObject());
    Ref<RatemeLevelHandler> self(*this);
    sceneListener_ = SceneManager::OnSceneLoaded([self](Scene&, LoadMode) {
        if (self) self->OnSceneLoaded();
    });
    // Both resets must come before CheckLevelTrigger, which reads the saved values. Taking the
    // current list as baseline means levels from earlier runs no longer count towards the
    // interval.
    if (countLevelOnlyCurrentPlay) UpdatePreLevel();
    if (countLimitOnlyCurrentPlay) {
        Prefs::SetInt(kShown, 0);
        Log::Info("Rest Reteme Count Limit : " + ToText(Prefs::GetInt(kShown, 0)));
    }
    CheckLevelTrigger();
}

void RatemeLevelHandler::OnDestroy() {
    if (sceneListener_) SceneManager::RemoveListener(sceneListener_);
}

// ---- The request -----------------------------------------------------------------------------------

void RatemeLevelHandler::CheckLevelTrigger() {
    nowLevelIds = ReadIds(kNowLevel);
    preLevelIds = ReadIds(kPreLevel);
    const int shown = ShownCount();
    const bool disabled = RatePageHub::IsRatemeDisabled();
    Log::Info("now Ids (" + JoinIds(nowLevelIds) + " ) --> Old ids ( " + JoinIds(preLevelIds) +
              " ) + current Limit : " + ToText(shown) + " --> Limit In :" + ToText(showRatemeCountLimit));
    Log::Info("Is Diable : " + ToText(disabled));
    // With 4 ids in the baseline and an interval of 3, the seventh distinct level makes a request
    // due. A limit of 2 allows it while 0 or 1 have been shown. A negative interval counts as 0,
    // which leaves only the limit and the switch to hold requests back.
    canShowDialgoNow = nowLevelIds.size() >= preLevelIds.size() + std::max(0, showRatemeLevelInterval) &&
                       shown < showRatemeCountLimit && !disabled;
}

void RatemeLevelHandler::CompleteLevelWithoutDialog(const std::string& levelId) {
    // Cleared even for a level already listed, so a scene change counts only if it happens after
    // this completion.
    sceneChangeFlagWhileDelay = false;
    // Replaying a level neither grows the list nor recalculates canShowDialgoNow, which keeps its
    // earlier value.
    if (std::find(nowLevelIds.begin(), nowLevelIds.end(), levelId) != nowLevelIds.end()) {
        Log::Info(" Already have target ID : " + levelId);
        return;
    }
    nowLevelIds.push_back(levelId);
    Prefs::SetString(kNowLevel, JoinIds(nowLevelIds));
    CheckLevelTrigger();
}

void RatemeLevelHandler::CompleteLevel(const std::string& levelId, CallBack callBack) {
    CompleteLevelWithoutDialog(levelId);
    // There is one callback slot, so a callback still waiting here is replaced without being run.
    onCloseCallBack = std::move(callBack);
    // In the other mode the callback runs at once, and a due request waits for OnSceneLoaded.
    if (onlyShowDiaglogAfterGameCompleteMenu)
        ShowRatemeDialogWithCheck();
    else
        OnRatemeDialogClose();
}

void RatemeLevelHandler::ShowRatemeDialogWithCheck(CallBack) {
    Log::Info("ShowRateMeDialogWithCheck : " + ToText(sceneChangeFlagWhileDelay) +
              " canShowDialgoNow : " + ToText(canShowDialgoNow) + " --> " + GameTime());
    // A scene loaded since the level was completed suppresses the dialog, but the callback still
    // runs, so the caller is not left waiting.
    if (!sceneChangeFlagWhileDelay && canShowDialgoNow)
        ShowRatemeDialog();
    else
        OnRatemeDialogClose();
}

void RatemeLevelHandler::OnSceneLoaded() {
    sceneChangeFlagWhileDelay = true;
    if (!onlyShowDiaglogAfterGameCompleteMenu && canShowDialgoNow) {
        canShowDialgoNow = false;
        ShowRatemeDialog();
    }
}

// Runs before the box opens, so a showing counts whatever the answer. With 7 levels done and an
// interval of 3, the next request needs 10. The trigger is recalculated last because it reads both
// saved values.
void RatemeLevelHandler::OnShowRateMe() {
    UpdatePreLevel();
    AddShowRateMe();
    CheckLevelTrigger();
}

void RatemeLevelHandler::ShowRatemeDialog() {
    OnShowRateMe();
    Ref<RatemeLevelHandler> self(*this);
    auto close = [self] {
        if (self) self->OnRatemeDialogClose();
    };
    // With two steps, Yes leaves the callback pending while the rate panel takes over, and
    // StarHandler::Close runs it later. No ends the request here.
    if (hasTwoLevel) {
        MessageBox::ShowYesNoDialog(
            std::string("Are you enjoying ") + kProductName + " ?", "Yes",
            [] { MessageBox::ShowRatepanel(kProductName); }, "No",
            [close] {
                close();
                CloseBox();
            });
    } else {
        // The single question closes its box on either answer.
        MessageBox::ShowYesNoDialog(
            "Would you like to rate us?", "Yes",
            [close] {
                close();
                RatePageHub::ShowGameRatePage();
                CloseBox();
            },
            "No",
            [close] {
                close();
                CloseBox();
            });
    }
}

void RatemeLevelHandler::OnRatemeDialogClose() {
    Log::Info("OnRatemeDialogClose : " + GameTime());
    if (onCloseCallBack) {
        // The slot is emptied before the call, so a second close does nothing, and a callback that
        // completes another level can store a new one without losing it.
        CallBack call = std::move(onCloseCallBack);
        onCloseCallBack = {};
        call();
    }
}

// CompleteLevel is registered through a wrapper that supplies an empty callback, leaving the level
// id as its only argument.
void RatemeLevelHandler::Describe(Type<RatemeLevelHandler>& type) {
    type.Field("showRatemeLevelInterval", &RatemeLevelHandler::showRatemeLevelInterval)
        .Field("countLevelOnlyCurrentPlay", &RatemeLevelHandler::countLevelOnlyCurrentPlay)
        .Field("showRatemeCountLimit", &RatemeLevelHandler::showRatemeCountLimit)
        .Field("countLimitOnlyCurrentPlay", &RatemeLevelHandler::countLimitOnlyCurrentPlay)
        .Field("preLevelIds", &RatemeLevelHandler::preLevelIds)
        .Field("nowLevelIds", &RatemeLevelHandler::nowLevelIds)
        .Field("hasTwoLevel", &RatemeLevelHandler::hasTwoLevel)
        .Field("onlyShowDiaglogAfterGameCompleteMenu",
               &RatemeLevelHandler::onlyShowDiaglogAfterGameCompleteMenu)
        .Field("canShowDialgoNow", &RatemeLevelHandler::canShowDialgoNow)
        .Field("sceneChangeFlagWhileDelay", &RatemeLevelHandler::sceneChangeFlagWhileDelay)
        .Method("CompleteLevelWithoutDialog", &RatemeLevelHandler::CompleteLevelWithoutDialog)
        .Method("CompleteLevel",
                [](RatemeLevelHandler& self, const std::string& id) { self.CompleteLevel(id, {}); })
        .Method("ShowRatemeDialog", &RatemeLevelHandler::ShowRatemeDialog)
        .Method("OnRatemeDialogClose", &RatemeLevelHandler::OnRatemeDialogClose)
        .Method("CheckLevelTrigger", &RatemeLevelHandler::CheckLevelTrigger)
        .Method("ResetPrefs", &RatemeLevelHandler::ResetPrefs)
        .Method("PlayedLevelCount", &RatemeLevelHandler::PlayedLevelCount);
}

// ---- The star panel --------------------------------------------------------------------------------

void StarButton::OnPointerEnter(PointerEventData&) {
    if (Handler) Handler->HoverStar(ID);
}
void StarButton::OnPointerExit(PointerEventData&) {
    if (Handler) Handler->HoverExitStar(ID);
}

void StarButton::Describe(Type<StarButton>& type) {
    type.Field("ID", &StarButton::ID).Field("Handler", &StarButton::Handler);
}

void StarHandler::OnEnable() { AnalyticsEvent::LogEventCount(menuAnalyticsName + " display times {0}"); }

// Numbers the stars from 0 in child order and adds a StarButton where a child has none, so the
// order under StarRoot decides which stars a hover fills.
void StarHandler::OnStart() {
    GameObject* root = StarRoot.get();
    if (!root) return;
    Ref<StarHandler> self(*this);
    int i = 0;
    for (Transform* child : root->transform().children()) {
        auto& star = child->gameObject().GetOrAddComponent<StarButton>();
        star.ID = i++;
        star.Handler = self;
    }
}

void StarHandler::ShowStars(int lastIndex, const SpritePtr& sprite) {
    GameObject* root = StarRoot.get();
    if (!root || !sprite) return;
    int i = 0;
    for (Transform* child : root->transform().children()) {
        // lastIndex is inclusive: star 2 repaints children 0, 1 and 2. A child without an Image
        // still uses up its position.
        if (i++ > lastIndex) break;
        if (auto* image = child->gameObject().GetComponent<Image>()) image->sprite = sprite;
    }
}

void StarHandler::HoverStar(int id) { ShowStars(id, SelectedSprite); }
// Leaving a star clears it and those before it. Moving from star 4 to star 2 therefore clears 0 to
// 4, and the following enter fills 0 to 2.
void StarHandler::HoverExitStar(int id) { ShowStars(id, UnselectedSprite); }

void StarHandler::Tap(const std::string& button) {
    AnalyticsEvent::LogEventCount(menuAnalyticsName + " " + button + " tap times {0}");
}

// Every button of the panel ends here, which releases the callback that the first question left
// pending.
void StarHandler::Close() {
    if (RatemeLevelHandler* handler = RatemeLevelHandler::Instance()) handler->OnRatemeDialogClose();
    CloseBox();
}

void StarHandler::StarClicked() {
    Tap("ok");
    RatePageHub::ShowGameRatePage();
    Close();
}

// The saved switch takes effect when CheckLevelTrigger next reads it.
void StarHandler::NeverClicked() {
    Tap("never");
    RatePageHub::SetRatemeDisabled(true);
    Close();
}

// Leaves the switch alone, so the player can be asked again once enough further levels are done
// and the limit allows it.
void StarHandler::MaybeClicked() {
    Tap("maybelater");
    Close();
}

void StarHandler::Describe(Type<StarHandler>& type) {
    type.Field("menuAnalyticsName", &StarHandler::menuAnalyticsName)
        .Field("StarRoot", &StarHandler::StarRoot)
        .Field("SelectedSprite", &StarHandler::SelectedSprite)
        .Field("UnselectedSprite", &StarHandler::UnselectedSprite)
        .Method("StarClicked", &StarHandler::StarClicked)
        .Method("NeverClicked", &StarHandler::NeverClicked)
        .Method("MaybeClicked", &StarHandler::MaybeClicked)
        .Method("HoverStar", &StarHandler::HoverStar)
        .Method("HoverExitStar", &StarHandler::HoverExitStar);
}

// Opens the store page directly, without counting a showing or running a callback.
void RatemeButton::OnPointerUp(PointerEventData&) { RatePageHub::ShowGameRatePage(); }

CT_COMPONENT(RatemeLevelHandler);
CT_COMPONENT(StarButton);
CT_COMPONENT(StarHandler);
CT_COMPONENT(RatemeButton);

}  // namespace ct
