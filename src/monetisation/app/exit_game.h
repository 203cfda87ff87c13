#pragma once
// Leaving the game: the back key opens the exit dialog (after an interstitial), whose buttons quit,
// close it or open the more-games page. Also the two social-link buttons.
#include <string>

#include "monetisation/sdk_manager.h"
#include "platform/canvas/events/event_system.h"

namespace ct {

/// Watches the back key and opens one exit dialog at a time.
class CheckExitGame : public Component {
public:
    bool showAdaBeforeDialog = true;   ///< an interstitial is asked for before the dialog opens
    std::string exitGamePrefab;        ///< the exit dialog's template
    Ref<GameObject> exitGameInstance;  ///< the open dialog

    static void Describe(Type<CheckExitGame>& type);

private:
    void OnFrame() override;
};

/// The exit dialog; its buttons are bound to Yes, No and ShowMoreGame in scene data.
class ExitGame : public Component {
public:
    std::string menuAnalyticsName = "exit page";
    bool moreGamesPublisherPageFlag = false;
    MoreGameDialogType dialogType = MoreGameDialogType::SplashMoreGameList;

    void Yes();
    void No();
    void ShowMoreGame();
    static void QuitGame();

    static void Describe(Type<ExitGame>& type);

private:
    void OnStart() override;
    void CountTap(const char* button) const;
};

/// Opens the publisher's social page when released.
class FaceBookButton : public Component, public IPointerUpHandler {
public:
    void OnPointerUp(PointerEventData&) override { OpenFacebook(); }
    static void OpenFacebook();
    static void Describe(Type<FaceBookButton>& type);
};

class TwitterButton : public Component, public IPointerUpHandler {
public:
    void OnPointerUp(PointerEventData&) override { OpenTwitter(); }
    static void OpenTwitter();
    static void Describe(Type<TwitterButton>& type);
};

}  // namespace ct
