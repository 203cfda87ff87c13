#pragma once
// The developers' test scenes for the monetisation layer: an ad console, a live editor of a banner's
// options, a scene that switches scenes, asks for the rate-me flow, pauses time and sends analytics
// test events, and a panel that shows the application's folders and copies bundled files into the
// promotion cache. Their operations are bound to controls in scene data.
#include <string>
#include <vector>

#include "monetisation/sdk_component.h"
#include "platform/canvas/text.h"
#include "platform/canvas/widgets/input_field.h"
#include "platform/canvas/widgets/selectable.h"
#include "platform/scene/routine.h"

namespace ct {

class AdNetworkManagers;
class DropDownItem;
class ScrollableText;
class SDKBannerAdComponent;

class AdsTestDemo : public SDKComponent {
public:
    Ref<ScrollableText> console;
    Ref<AdNetworkManagers> manager;  ///< the ad-network wrapper; found when not set
    Ref<Toggle> adNetworkDebugLog, autoRefetch, showHouseadWhileNoAds;

    void ToggleAutoFetch(bool flag);
    void ToggleShowHouseAdsWhileNoInterstitialAd(bool flag);
    void ToggleAdNetworkDebug(bool flag);
    void ValidateIntegration();
    void DisplayBanenrWithoutLoad() { ShowBannerAd(); }
    void ShowBannerAd();
    void LoadBannerAd(bool flag);
    void HideBannerAd();
    void DestoryBanner();
    void FetchAds();
    void ShowInterstitialAd();
    void ShowInterstitialHouseAd();
    void ShowRewardVideo();
    void OnRewardAdCompleted() override { Append("OnRewardAdCompleted"); }
    /// A line in the console, numbered from the count of lines already there.
    void Append(const std::string& text);

    static void Describe(Type<AdsTestDemo>& type);

private:
    void OnStart() override;
    void OnDisable() override;
};

class SDKBannarTest : public Component {
public:
    Ref<SDKBannerAdComponent> adBannerLoader;
    std::vector<Ref<DropDownItem>> bannerSizeTypeItemList, positionTypeItemList,
        bannerVendarOptionTypeItemList;
    std::vector<std::string> bannerSizeTypes, positionTypes;

    void InitFoldItems();
    void ChangeAdBannerSizeType(DropDownItem* item);
    void ChangeLayoutPosition(DropDownItem* item);
    void ChangeAdBannerVendarOptionType(DropDownItem* item);
    void CloseBannerAd();
    void ShowBannerAd();

    static void Describe(Type<SDKBannarTest>& type);

private:
    void OnStart() override { InitFoldItems(); }
};

class SDKDemoScene : public Component {
public:
    Ref<Transform> dot;  ///< moved toward taps
    float speed = 30;    ///< of the dot, screen pixels per second
    std::string coverSceneName, gameScenName;
    vec2 targetPosition{0};  ///< screen pixels
    Ref<InputField> levelInputField, levelIndexInputField;
    Ref<Text> timeScaleText;
    static int& count();  ///< kept for the whole run

    void ShowAd();
    void LevelIndexChange();
    void LoadCoverScene();
    void LoadGameScene();
    void LoadLevel(const std::string& name);
    void Reload();
    void TriggerComplete();
    void ShowWinmenuButton();
    void ShowRateme();
    void ResetShowRateme();
    void SetTimeScaleFreeze();
    void SetTimeScaleNormal();
    void QuitGame();
    void TestAnalytics();
    void TestAnalytics(const std::string& eventString);
    void DeleteAllPrefs();

    static void Describe(Type<SDKDemoScene>& type);

private:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
};

class LogApplicationPath : public Component {
public:
    std::string timeFormat = "{0}";
    Ref<Text> timeText;
    Ref<InputField> infoText;            ///< an output box
    std::vector<std::string> ItemPaths;  ///< file names in the bundled files' folder

    static std::string CachesDir();
    static std::string SaveFileToCachesDir(const std::string& fileName, const std::vector<uint8_t>& data);
    /// The folder of files bundled with the game.
    static std::string StreamingAssetsDir();
    void OpenCacheFolder();
    void LogApplicationPathInfo();
    void AsppendInfo(const std::string& info);
    void TryToCacheItem();
    Routine WriteItemToCache(std::vector<std::string> paths);
    void Reload();
    void Quit();

    static void Describe(Type<LogApplicationPath>& type);

private:
    void OnFrame() override;
    bool caching_ = false;
};

}  // namespace ct
