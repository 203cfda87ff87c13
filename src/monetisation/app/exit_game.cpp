/*
 * Turns the back key into an exit dialog and handles that dialog's buttons. CheckExitGame polls
 * the key each frame and goes through a row of early returns before it asks for an interstitial
 * and creates the dialog from its template. ExitGame then counts its own display and each tap
 * through AnalyticsEvent before it acts. The social buttons pass their request on to the hub and
 * do nothing more than log if there is none.
 */
#include "monetisation/app/exit_game.h"

#include "foundation/scene/scene_loading.h"
#include "monetisation/analytics_event.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/scene/prefab.h"
#include "promotion/promotion_services.h"

namespace ct {

// ---- CheckExitGame --------------------------------------------------------------------------------

void CheckExitGame::OnFrame() {
    if (exitGamePrefab.empty())
        Log::Error(gameObject().name() + ": CheckExitGame has no exit-dialog template (exitGamePrefab)");
    if (!Input::backPressed()) return;
    // Scenes with "Loading" anywhere in their name ignore the key; the match is case-sensitive.
    if (SceneLoading::GetCurrentSceneName().find("Loading") != std::string::npos) return;
    // This and the promotion check come before the interstitial, so pressing back over an open
    // dialog or more-games page brings up no ad.
    if (exitGameInstance) return;
    PromotionServices& promotion = PromotionServices::Current();
    if (promotion.InShowingVendarMoregames() || promotion.InShowingVendarMoregameList()) return;
    if (showAdaBeforeDialog) SDKManager::ShowInterstitialAdByCheckAllAdTypes(false, "", true);
    if (exitGamePrefab.empty()) return;
    if (GameObject* dialog = Instantiate(exitGamePrefab)) {
        dialog->SetName("ExitGame");
        // Remembered for the check above, which keeps a second press from opening another dialog.
        exitGameInstance = *dialog;
    }
}

void CheckExitGame::Describe(Type<CheckExitGame>& type) {
    type.Field("showAdaBeforeDialog", &CheckExitGame::showAdaBeforeDialog)
        .Field("exitGamePrefab", &CheckExitGame::exitGamePrefab)
        .Field("exitGameInstance", &CheckExitGame::exitGameInstance);
}

CT_COMPONENT(CheckExitGame);

// ---- ExitGame -------------------------------------------------------------------------------------

void ExitGame::OnStart() { AnalyticsEvent::LogEventCount(menuAnalyticsName + " display times {0}"); }

// Each button has its own saved counter, because the button's word is part of the key. With the
// default menu name, the second tap on "exit" is sent as "exit_page_exit_tap_times_2".
void ExitGame::CountTap(const char* button) const {
    AnalyticsEvent::LogEventCount(menuAnalyticsName + " " + button + " tap times {0}");
}

void ExitGame::Yes() {
    // Counted before quitting, so that the saved counter includes this tap.
    CountTap("exit");
    QuitGame();
}

// Static and without a count, so code that has no dialog can quit the game too.
void ExitGame::QuitGame() {
    Log::Info("ExitGame: the player quits the game");
    Application::Current().Quit();
}

void ExitGame::No() {
    CountTap("close");
    Object::Destroy(&gameObject());
}

void ExitGame::ShowMoreGame() {
    CountTap("moregames");
    if (SDKManager* hub = SDKManager::Instance())
        hub->OpenMoreGames(moreGamesPublisherPageFlag, dialogType, "");
    // The dialog closes whether or not there was a hub to open the page.
    Object::Destroy(&gameObject());
}

void ExitGame::Describe(Type<ExitGame>& type) {
    type.Field("menuAnalyticsName", &ExitGame::menuAnalyticsName)
        .Field("moreGamesPublisherPageFlag", &ExitGame::moreGamesPublisherPageFlag)
        .Field("dialogType", &ExitGame::dialogType)
        .Method("Yes", &ExitGame::Yes)
        .Method("No", &ExitGame::No)
        .Method("ShowMoreGame", &ExitGame::ShowMoreGame);
}

CT_COMPONENT(ExitGame);

// ---- Social links ---------------------------------------------------------------------------------

void FaceBookButton::OpenFacebook() {
    Log::Info("FaceBookButton: the publisher's social page");
    if (SDKManager* hub = SDKManager::Instance()) hub->OpenFacebook();
}
void FaceBookButton::Describe(Type<FaceBookButton>&) {}
CT_COMPONENT(FaceBookButton);

void TwitterButton::OpenTwitter() {
    Log::Info("TwitterButton: the publisher's news page");
    if (SDKManager* hub = SDKManager::Instance()) hub->OpenTwitter();
}
void TwitterButton::Describe(Type<TwitterButton>&) {}
CT_COMPONENT(TwitterButton);

}  // namespace ct
