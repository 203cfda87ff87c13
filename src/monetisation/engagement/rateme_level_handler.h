#pragma once
// The rate-me request: after enough newly completed levels the game asks whether the player enjoys
// it and invites him to rate it in the store, through the shared message box. The handler is one per
// run, kept across scenes; the completed levels, the baseline of the last request and the number of
// requests shown are saved.
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas/events/event_system.h"
#include "platform/canvas/graphic.h"
#include "platform/scene/game_object.h"

namespace ct {

class RatemeLevelHandler : public Component {
public:
    using CallBack = std::function<void()>;

    int showRatemeLevelInterval = 3;  ///< new completed levels needed since the last request
    bool countLevelOnlyCurrentPlay = false;
    int showRatemeCountLimit = 2;  ///< requests at most (per run, with countLimitOnlyCurrentPlay)
    bool countLimitOnlyCurrentPlay = true;
    std::vector<std::string> preLevelIds;  ///< completed ids at the last request
    std::vector<std::string> nowLevelIds;  ///< every completed id, once each
    bool hasTwoLevel = true;               ///< a question, then the star panel
    bool onlyShowDiaglogAfterGameCompleteMenu = true;
    bool canShowDialgoNow = false;
    bool sceneChangeFlagWhileDelay = false;  ///< a scene was loaded since the last reported level
    CallBack onCloseCallBack;

    /// The handler, made from the template "RatemeLevelHandler" on first use.
    static RatemeLevelHandler* GetInstance();
    static RatemeLevelHandler* Instance() { return GetInstance(); }
    /// The handler or none, making nothing.
    static RatemeLevelHandler* UnSafeInstance();

    void CompleteLevelWithoutDialog(const std::string& levelId);
    void CompleteLevel(const std::string& levelId, CallBack callBack);
    /// Shows the request when it may show, else ends it at once (the stored callback is called).
    void ShowRatemeDialogWithCheck(CallBack callBack = {});
    void ShowRatemeDialog();
    void OnRatemeDialogClose();
    void OnShowRateMe();
    void CheckLevelTrigger();
    void UpdatePreLevel();
    void AddShowRateMe();
    /// Ids saved as completed.
    static int PlayedLevelCount();
    void ResetPrefs();

    /// A saved id list: "" is none; a list with an empty or repeated id reads as none.
    static std::vector<std::string> ReadIds(const std::string& key);
    static std::string JoinIds(const std::vector<std::string>& ids);
    /// Requests shown so far; a negative count reads as none.
    static int ShownCount();

    static void Describe(Type<RatemeLevelHandler>& type);

private:
    void OnCreate() override;
    void OnDestroy() override;
    void OnSceneLoaded();
    int sceneListener_ = 0;
};

class StarHandler;

/// One star of the rating panel: lights the stars up to itself while the pointer is over it. Its
/// button's click is bound to the panel's StarClicked.
class StarButton : public Component, public IPointerEnterHandler, public IPointerExitHandler {
public:
    int ID = 0;  ///< child index under the panel's star root
    Ref<StarHandler> Handler;

    void OnPointerEnter(PointerEventData&) override;
    void OnPointerExit(PointerEventData&) override;

    static void Describe(Type<StarButton>& type);
};

/// The star face of the message box: any star opens the store's rating page.
class StarHandler : public Component {
public:
    std::string menuAnalyticsName = "rating";
    Ref<GameObject> StarRoot;  ///< its children are the stars
    SpritePtr SelectedSprite;
    SpritePtr UnselectedSprite;

    void StarClicked();
    void NeverClicked();
    void MaybeClicked();
    void HoverStar(int id);
    void HoverExitStar(int id);

    static void Describe(Type<StarHandler>& type);

private:
    void OnEnable() override;
    void OnStart() override;
    void Tap(const std::string& button);
    void ShowStars(int lastIndex, const SpritePtr& sprite);
    void Close();
};

/// A plain button that opens the store's rating page when released.
class RatemeButton : public Component, public IPointerUpHandler {
public:
    void OnPointerUp(PointerEventData&) override;
    static void Describe(Type<RatemeButton>&) {}
};

}  // namespace ct
