#pragma once
// The start-up game list: a full-screen page of the maker's other games, shown once the promotion
// manager has its promoted list (and, when asked, the first games' media). The splash starts its
// readiness wait and later asks it to show; the next scene is held until the player closes the page
// or the list reports that it cannot show.
#include <functional>
#include <vector>

#include "platform/canvas/text.h"
#include "platform/scene/game_object.h"
#include "promotion/records/vendar_records.h"

namespace ct {

class TimeFreezer;

class VendarMoreGamesList : public Component {
public:
    using Callback = std::function<void()>;

    /// Media that the first promoted games must have before the list counts as ready.
    struct ResourceReadyConfig {
        int gameCount = 0;
        std::vector<VendarResourceType> resourceTypes;
        static void Describe(Type<ResourceReadyConfig>& type);
    };

    std::vector<Ref<Text>> gameTitles;  ///< receive the product name
    bool destroyToClose = true;
    Ref<TimeFreezer> timeFreezer;
    float hideItemDelay = 0.5f;
    Ref<GameObject> rootItem;  ///< the visible page
    bool waitForOtherAction = true;
    bool _readyToShow = false;
    Callback _showSuccessCallback;
    Callback _showFailCallback;
    float defaultMaxTimeout = 10;
    float currentMaxTimeout = 0;
    bool inCheckShowTimeoutCondition = true;
    float startCheckTime = 0;
    float currentCheckTime = 0;
    bool requireResourceReady = false;
    std::vector<ResourceReadyConfig> landscapeResourceReadyConfig;
    std::vector<ResourceReadyConfig> portraitResourceReadyConfig;

    /// The current list, made from its template (never searched for) when there is none.
    static VendarMoreGamesList* Instance();
    /// The current list without making one.
    static VendarMoreGamesList* Existing();
    static const char* GetTargetName() { return "VendarMoreGamesList"; }
    static void RenameInstance();

    bool readyToShow();
    void SetReadyToShow(bool flag);
    bool InShowingVendarMoregameList() const;
    void InitWithCheckTimeout() { InitWithCheckTimeout(defaultMaxTimeout); }
    void InitWithCheckTimeout(float seconds);
    void ShowAndCheckAfterTimeout(Callback success, Callback fail) {
        ShowAndCheck(std::move(success), std::move(fail), false);
    }
    void ShowAndCheckRightNow(Callback success, Callback fail) {
        ShowAndCheck(std::move(success), std::move(fail), true);
    }
    void ShowAndCheck(Callback success, Callback fail, bool forceTimeOut);
    void CloseGameList();
    void DisplayGameList();
    void HideItems();
    bool CheckGameListReadyToShow();
    bool CheckGameResouceReadyCondition();
    /// The start wait: true while it still runs; every call counts one frame's unscaled time off it.
    static bool CheckWaitTime();
    static bool& cachePreReadyToShow();
    static float& minWaitForInit();

    static void Describe(Type<VendarMoreGamesList>& type);

private:
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;
    bool pageActive() const { return rootItem && rootItem->activeSelf(); }
};

}  // namespace ct
