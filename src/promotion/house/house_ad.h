#pragma once
// Screens' own advertising of the maker's games, without the promotion server: the web house-ad
// banner (a picture and a click-through address from the house-ad server, shown by chance and by a
// saved counter), the new-game panel and its opener, the more-games button with its promoted look and
// attention animation, and a button that opens a store address.
#include <functional>
#include <string>
#include <vector>

#include "monetisation/analytics_event.h"
#include "monetisation/sdk_component.h"
#include "monetisation/sdk_manager.h"
#include "platform/canvas/events/event_system.h"
#include "platform/canvas/graphic.h"
#include "platform/scene/game_object.h"

namespace ct {

class UiAnimation;

/// The house-ad server's settings (CROSSTOWN_HOUSEAD_HOST, _SITE_ID, _KEY); never logged.
struct HouseAdSettings {
    std::string host;    ///< host[:port] of the house-ad server; empty: no house ads
    std::string siteId;  ///< the account's site id
    std::string key;     ///< the account's request key
    static HouseAdSettings FromEnvironment();
};

class houseadnew : public SDKComponent {
public:
    std::string analyticsKeyWord;
    bool sendAnalyticsEvnet = true;
    std::string bannerid = HouseAdSettings::FromEnvironment().siteId;
    float showChangce = 1;       ///< chance in [0, 1] that the banner takes part
    std::vector<int> showCount;  ///< per step: hidden starts before one show
    std::string saveKey = "Ad";
    std::string bannerurl;  ///< click-through address of the loaded ad

    void FreashData() override {}
    void OnClick();
    std::string timesKey() const { return bannerid + saveKey + "Timse"; }
    std::string indexKey() const { return bannerid + saveKey + "Index"; }
    /// The query of the ad request, after "?s=".
    std::string RequestQuery() const;

    static void Describe(Type<houseadnew>& type);

private:
    void OnCreate() override;
    Routine LoadAd();
    Routine ClickThrough();
    Image* image() const { return GetComponent<Image>(); }
};

class InterstitalHouseAdPanel : public AnalyticsEvent {
public:
    Ref<GameObject> itemRoot;
    Ref<Image> newGamePanelImage;
    bool setNativeSize = true;
    std::string newGamePanelImageSprite;  ///< the picture the ads hub supplies, by address
    std::string newGamePanelGameLink;
    std::vector<Ref<GameObject>> newGameReadyItems;
    std::vector<Ref<GameObject>> newGameNoReadyItems;
    std::function<void()> onCloseCallback;
    bool initHide = true;

    static InterstitalHouseAdPanel* instance();
    static void Show(const std::string& analyticsKeyWord, std::function<void()> actionAfterClose,
                     bool showMoreGamesWhileNoReady, bool showPublisherPage);
    void TogglePanel(bool flag);
    void OnClickNewGame();
    void CloseNewGamesPanel();
    static void ToggleOjectActive(GameObject* item, bool flag);
    static void ToggleOjectActive(const std::vector<Ref<GameObject>>& items, bool flag);

    static void Describe(Type<InterstitalHouseAdPanel>& type);

private:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
};

class InterstitalHouseAdPanelButton : public Component, public IPointerUpHandler {
public:
    std::string analyticsKeyWord;
    bool showMoreGamesWhileNoReady = true;
    bool showPublisherPage = false;

    void OnPointerUp(PointerEventData& d) override;
    static void Describe(Type<InterstitalHouseAdPanelButton>& type);
};

class MoreGameButton : public Component, public IPointerUpHandler {
public:
    bool currentVendarFlag = false;
    Ref<GameObject> vendarStateObject;
    Ref<GameObject> unVendarStateObject;
    std::string analyticsKeyWord;
    bool showPublisherPage = false;
    MoreGameDialogType dialogType = MoreGameDialogType::SplashMoreGameList;

    void FreshVendarState();
    static void ToggleActive(GameObject* item, bool flag);
    void OnPointerUp(PointerEventData& d) override;
    static void OpenMoreGames(bool publisherPageFlag, MoreGameDialogType dialogType,
                              const std::string& keyWord);

    static void Describe(Type<MoreGameButton>& type);

private:
    void OnStart() override { FreshVendarState(); }
    void OnFrame() override { FreshVendarState(); }
};

class MoreGameAnimation : public Component {
public:
    Ref<GameObject> hasObject;
    Ref<GameObject> noObject;
    float timeDuration = 3;  ///< seconds between two plays
    Ref<UiAnimation> yoAnimation;
    float timer = 0;
    bool isPlaying = false;

    static void Describe(Type<MoreGameAnimation>& type);

private:
    void OnStart() override { timer = timeDuration; }
    void OnFrame() override;
    void EndStep();
};

class OpenApp : public Component {
public:
    std::string url;
    void OpenApplication();
    static void Describe(Type<OpenApp>& type);

private:
    void OnStart() override;
};

}  // namespace ct
