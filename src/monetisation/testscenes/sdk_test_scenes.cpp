/*
 * Drives the developers' screens for trying the monetisation layer by hand: an ad console, a panel
 * of banner options, a demo scene and a view of the application's folders. Screen controls reach
 * the methods through the names registered in each Describe. The console passes requests on to
 * SDKManager or AdNetworkManagers and prints the log lines that come back, while the panel edits
 * the options of one SDKBannerAdComponent directly. The demo scene keeps a counter that outlives
 * scene loads and steers which advertisement is asked for, and the folder view copies bundled
 * files into the cache as a routine spread over frames.
 */
#include "monetisation/testscenes/sdk_test_scenes.h"

#include <fstream>
#include <iterator>

#include "foundation/scene/scene_loading.h"
#include "foundation/time/time_manager.h"
#include "monetisation/ad_network_managers.h"
#include "monetisation/analytics_event.h"
#include "monetisation/app/exit_game.h"
#include "monetisation/banner_components.h"
#include "monetisation/engagement/rateme_level_handler.h"
#include "monetisation/sdk_manager.h"
#include "platform/ads/ad_network.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/storage/prefs.h"
#include "promotion/cache/vendar_cache.h"
#include "ui/drop_down_item.h"
#include "ui/widgets/scrollable_text.h"

namespace ct {

// SDKComponent is named here because the console hands itself to WatchRewardAd, which takes an
// SDKComponent pointer.
CT_COMPONENT(AdsTestDemo, SDKComponent);
CT_COMPONENT(SDKBannarTest);
CT_COMPONENT(SDKDemoScene);
CT_COMPONENT(LogApplicationPath);

namespace {
/// Fills the drop-downs with the names, `selected` chosen. The one that reported the change already
/// shows it and is left alone: filling a drop-down while it folds would leave its list over the screen.
template <class E>
void FillDropDowns(std::vector<Ref<DropDownItem>>& list, E selected, const DropDownItem* changed = nullptr) {
    // Several drop-downs may stand for the same option, so all the others are refilled to agree
    // with the one just changed. Empty entries in the list are skipped, and without `changed` the
    // whole list is filled.
    for (auto& d : list)
        if (DropDownItem* item = d.get(); item && item != changed)
            item->Init(EnumNames<E>(), EnumName(selected));
}
}  // namespace

// ---- Ad console -----------------------------------------------------------------------------------

void AdsTestDemo::OnStart() {
    // A manager already set in the field is kept; the shared instance is only the fallback. It may
    // still be null, so each use tests it.
    if (!manager) manager = AdNetworkManagers::Instance();
    AdNetworkManagers* wrapper = manager.get();
    // The toggles take over the current settings without notifying, so that filling them in does
    // not run the Toggle handlers as if someone had tapped.
    if (Toggle* t = adNetworkDebugLog.get(); t && wrapper) t->SetIsOnWithoutNotify(wrapper->showDebugLog);
    if (Toggle* t = autoRefetch.get(); t && wrapper)
        t->SetIsOnWithoutNotify(wrapper->autoRefetchWhileFetchFail);
    if (Toggle* t = showHouseadWhileNoAds.get())
        t->SetIsOnWithoutNotify(SDKManager::Instance()->showHouseAdWhileNoInterstitialAds);
    if (wrapper) {
        // The wrapper keeps this function beyond OnStart, so it holds a handle and tests it on
        // each line instead of using a bare `this`.
        Ref<AdsTestDemo> self(this);
        wrapper->additionLogInfo = [self](const std::string& text) {
            if (self) self->Append(text);
        };
    }
}

void AdsTestDemo::OnDisable() {
    // Takes the hook back, so a disabled console gets no more lines.
    if (AdNetworkManagers* wrapper = manager.get()) wrapper->additionLogInfo = nullptr;
}

void AdsTestDemo::ToggleAutoFetch(bool flag) {
    if (AdNetworkManagers* w = manager.get()) w->autoRefetchWhileFetchFail = flag;
}

void AdsTestDemo::ToggleShowHouseAdsWhileNoInterstitialAd(bool flag) {
    SDKManager::Instance()->showHouseAdWhileNoInterstitialAds = flag;
}

void AdsTestDemo::ToggleAdNetworkDebug(bool flag) {
    AdNetworkManagers* w = manager.get();
    // An unchanged flag stops here, so the network adapters are told only about real changes.
    if (!w || w->showDebugLog == flag) return;
    w->showDebugLog = flag;
    Ads::Network().SetAdaptersDebug(flag);
}

void AdsTestDemo::ValidateIntegration() {
    if (AdNetworkManagers* w = manager.get()) w->validateIntegration();
}
// The console goes through the hub, so a closed banner switch also blocks its show and load
// requests, while hide and destroy still get through. Null means that no options are given.
void AdsTestDemo::ShowBannerAd() { SDKManager::Instance()->ShowBannerAd(nullptr); }
void AdsTestDemo::LoadBannerAd(bool) { SDKManager::Instance()->LoadBannerAd(nullptr, false); }
void AdsTestDemo::HideBannerAd() { SDKManager::Instance()->HideBannerAd(); }
void AdsTestDemo::DestoryBanner() { SDKManager::Instance()->DestroyBannerAd(); }
void AdsTestDemo::FetchAds() {
    if (AdNetworkManagers* w = manager.get()) w->FetchAds();
}
void AdsTestDemo::ShowInterstitialAd() {
    SDKManager::Instance()->ShowInterstitialAds(SDKManager::InterstitialAdsType::InterstitialAd);
}
void AdsTestDemo::ShowInterstitialHouseAd() {
    SDKManager::Instance()->ShowInterstitialAds(SDKManager::InterstitialAdsType::InterstitialHouseAd);
}
void AdsTestDemo::ShowRewardVideo() { SDKManager::Instance()->WatchRewardAd(this); }

// Numbers each line by the messages already held: with three in the console, the next one starts
// with "3--> ". Without a console the text is dropped.
void AdsTestDemo::Append(const std::string& text) {
    if (ScrollableText* c = console.get())
        c->Append(ToText(static_cast<int>(c->messages.size())) + "--> " + text);
}

void AdsTestDemo::Describe(Type<AdsTestDemo>& type) {
    // The strings are the registered names and are independent of the C++ identifiers, so their
    // spelling has to match whatever refers to them.
    type.Field("console", &AdsTestDemo::console)
        .Field("manager", &AdsTestDemo::manager)
        .Field("adNetworkDebugLog", &AdsTestDemo::adNetworkDebugLog)
        .Field("autoRefetch", &AdsTestDemo::autoRefetch)
        .Field("showHouseadWhileNoAds", &AdsTestDemo::showHouseadWhileNoAds)
        .Method("ToggleAutoFetch", &AdsTestDemo::ToggleAutoFetch)
        .Method("ToggleShowHouseAdsWhileNoInterstitialAd",
                &AdsTestDemo::ToggleShowHouseAdsWhileNoInterstitialAd)
        .Method("ToggleAdNetworkDebug", &AdsTestDemo::ToggleAdNetworkDebug)
        .Method("ValidateIntegration", &AdsTestDemo::ValidateIntegration)
        .Method("DisplayBanenrWithoutLoad", &AdsTestDemo::DisplayBanenrWithoutLoad)
        .Method("ShowBannerAd", &AdsTestDemo::ShowBannerAd)
        .Method("LoadBannerAd", &AdsTestDemo::LoadBannerAd)
        .Method("HideBannerAd", &AdsTestDemo::HideBannerAd)
        .Method("DestoryBanner", &AdsTestDemo::DestoryBanner)
        .Method("FetchAds", &AdsTestDemo::FetchAds)
        .Method("ShowInterstitialAd", &AdsTestDemo::ShowInterstitialAd)
        .Method("ShowInterstitialHouseAd", &AdsTestDemo::ShowInterstitialHouseAd)
        .Method("ShowRewardVideo", &AdsTestDemo::ShowRewardVideo)
        .Method("Append", &AdsTestDemo::Append);
}

// ---- Banner options -------------------------------------------------------------------------------

void SDKBannarTest::InitFoldItems() {
    // Without a loader there are no options to show, so the lists stay unfilled and get no
    // listeners. Each run adds listeners, so run it once for a component; otherwise one change
    // would be handled repeatedly.
    SDKBannerAdComponent* loader = adBannerLoader.get();
    if (!loader) return;
    FillDropDowns(bannerSizeTypeItemList, loader->ShowOption.Size);
    FillDropDowns(positionTypeItemList, loader->ShowOption.Position);
    FillDropDowns(bannerVendarOptionTypeItemList, loader->vendarBannerOption);
    // The lists are filled before the listeners are added, so the first filling cannot reach the
    // handlers below and load the banner.
    Ref<SDKBannarTest> self(this);
    auto listen = [&](std::vector<Ref<DropDownItem>>& list, void (SDKBannarTest::*handler)(DropDownItem*)) {
        // The listener outlives this call, so it copies the handle and the member pointer; only
        // `listen` itself, used right here, captures by reference.
        for (auto& d : list)
            if (DropDownItem* item = d.get())
                item->ValueChangeEvent.AddListener([self, handler](DropDownItem* changed) {
                    if (self) (self.get()->*handler)(changed);
                });
    };
    listen(bannerSizeTypeItemList, &SDKBannarTest::ChangeAdBannerSizeType);
    listen(positionTypeItemList, &SDKBannarTest::ChangeLayoutPosition);
    listen(bannerVendarOptionTypeItemList, &SDKBannarTest::ChangeAdBannerVendarOptionType);
}

void SDKBannarTest::ChangeAdBannerSizeType(DropDownItem* item) {
    SDKBannerAdComponent* loader = adBannerLoader.get();
    if (!loader || !item) return;
    // The parsed value goes straight into the loader's options. If the text names no known size,
    // the other drop-downs are not refilled, but the banner is loaded again all the same.
    if (ParseEnum(item->Value(), loader->ShowOption.Size))
        FillDropDowns(bannerSizeTypeItemList, loader->ShowOption.Size, item);
    loader->LoadBannerAd();
}

void SDKBannarTest::ChangeLayoutPosition(DropDownItem* item) {
    SDKBannerAdComponent* loader = adBannerLoader.get();
    if (!loader || !item) return;
    // Works as for the size: the position is stored in the loader first, so the load below already
    // sees it.
    if (ParseEnum(item->Value(), loader->ShowOption.Position))
        FillDropDowns(positionTypeItemList, loader->ShowOption.Position, item);
    loader->LoadBannerAd();
}

void SDKBannarTest::ChangeAdBannerVendarOptionType(DropDownItem* item) {
    SDKBannerAdComponent* loader = adBannerLoader.get();
    if (!loader || !item) return;
    try {
        // The banner is closed while the old option is still in place, and only then is the option
        // replaced and the banner loaded. If closing throws, the old option stays and nothing is
        // loaded.
        loader->CloseBanner();
        if (ParseEnum(item->Value(), loader->vendarBannerOption))
            FillDropDowns(bannerVendarOptionTypeItemList, loader->vendarBannerOption, item);
        loader->LoadBannerAd();
    } catch (const std::exception& e) {
        // An exception ends here as a log entry, so a failed change of option does not leave the
        // drop-down's event handler.
        Log::Error(e.what());
    }
}

void SDKBannarTest::CloseBannerAd() {
    if (SDKBannerAdComponent* loader = adBannerLoader.get()) loader->CloseBanner();
}
void SDKBannarTest::ShowBannerAd() {
    if (SDKBannerAdComponent* loader = adBannerLoader.get()) loader->LoadBannerAd();
}

void SDKBannarTest::Describe(Type<SDKBannarTest>& type) {
    type.Field("adBannerLoader", &SDKBannarTest::adBannerLoader)
        .Field("bannerSizeTypeItemList", &SDKBannarTest::bannerSizeTypeItemList)
        .Field("positionTypeItemList", &SDKBannarTest::positionTypeItemList)
        .Field("bannerVendarOptionTypeItemList", &SDKBannarTest::bannerVendarOptionTypeItemList)
        .Field("bannerSizeTypes", &SDKBannarTest::bannerSizeTypes)
        .Field("positionTypes", &SDKBannarTest::positionTypes)
        .Method("CloseBannerAd", &SDKBannarTest::CloseBannerAd)
        .Method("ShowBannerAd", &SDKBannarTest::ShowBannerAd);
}

// ---- Demo scene -----------------------------------------------------------------------------------

namespace {
// Held by the application and not by the component, so the count is still there when a scene load
// builds a new SDKDemoScene. It starts at 0.
struct DemoSceneState {
    int count = 0;
};
}  // namespace

int& SDKDemoScene::count() { return Application::Current().Get<DemoSceneState>().count; }

void SDKDemoScene::OnCreate() {
    // This is a substring test: with gameScenName "Game", a scene called "Game2" shows the
    // advertisement as well.
    if (Contains(SceneLoading::GetCurrentSceneName(), gameScenName)) ShowAd();
}

void SDKDemoScene::ShowAd() {
    // Only a count of exactly 1 asks for the house advertisement. One TestAnalytics call from 0
    // leads to it; a second makes the count 2 and leads back to InterstitialAd.
    SDKManager::Instance()->ShowInterstitialAds(count() == 1
                                                    ? SDKManager::InterstitialAdsType::InterstitialHouseAd
                                                    : SDKManager::InterstitialAdsType::InterstitialAd);
}

void SDKDemoScene::OnStart() {
    Log::Info("SDKDemoScene -> Start ");
    // The target starts at the dot's own place, so the dot rests until the first click.
    if (Transform* d = dot.get()) targetPosition = vec2(d->position());
    AnalyticsEvent::LogEventHit("Change Scene", "Count:", count());
    // Set without notifying, so that showing the count does not count as an edit of the field.
    if (InputField* f = levelIndexInputField.get()) f->SetTextWithoutNotify(ToText(count()));
}

void SDKDemoScene::OnFrame() {
    if (Transform* d = dot.get()) {
        // The mouse position is used directly as the dot's target, so both must be in the same
        // coordinates.
        if (Input::GetMouseButtonDown(0)) targetPosition = Input::mousePosition();
        const vec2 at(d->position());
        const vec2 to = targetPosition - at;
        const float step = speed * Time::Delta();
        const float len = glm::length(to);
        // Moves at most `step` towards the target and lands on it exactly when it is nearer. With
        // speed 100 and a frame of 0.02 seconds the step is 2: a dot at 0 with its target at 10
        // goes to 2, and one only 1.5 away arrives. The test for zero length prevents a division
        // by zero even if the step is negative.
        const vec2 next = len <= step || len <= 0 ? targetPosition : at + to / len * step;
        // Only x and y move; the depth is kept.
        d->SetPosition(vec3(next, d->position().z));
    }
    if (Text* t = timeScaleText.get()) t->text = ToText(TimeManager::scale());
}

void SDKDemoScene::LevelIndexChange() {
    long long n = 0;
    InputField* f = levelIndexInputField.get();
    // A missing field or text that is no number sets the count to 0, while "7" sets it to 7.
    count() = f && ParseInt(f->text(), n) ? static_cast<int>(n) : 0;
}

void SDKDemoScene::LoadCoverScene() { SceneLoading::LoadLevel(coverSceneName); }
void SDKDemoScene::LoadGameScene() { SceneLoading::LoadLevel(gameScenName); }
void SDKDemoScene::LoadLevel(const std::string& name) { SceneLoading::LoadLevel(name); }
void SDKDemoScene::Reload() { SceneLoading::LoadLevel(SceneLoading::GetCurrentSceneName()); }

void SDKDemoScene::TriggerComplete() {
    InputField* f = levelInputField.get();
    // Completing the level may call back after this scene is gone, so the callback holds a handle
    // and tests it.
    Ref<SDKDemoScene> self(this);
    RatemeLevelHandler::GetInstance()->CompleteLevel(f ? f->text() : std::string(), [self] {
        if (self) self->ShowWinmenuButton();
    });
}

void SDKDemoScene::ShowWinmenuButton() {
    Log::Info("Show Winmenu Buttons");
    ShowRateme();
}

void SDKDemoScene::ShowRateme() { RatemeLevelHandler::GetInstance()->ShowRatemeDialog(); }
void SDKDemoScene::ResetShowRateme() { SDKManager::Instance()->ResetRateme(); }
void SDKDemoScene::SetTimeScaleFreeze() { TimeManager::SetScale(0); }
// Returns to 1 whatever the scale was before the freeze; no earlier value is remembered.
void SDKDemoScene::SetTimeScaleNormal() { TimeManager::SetScale(1); }
void SDKDemoScene::QuitGame() { ExitGame::QuitGame(); }

void SDKDemoScene::TestAnalytics() {
    // Reads the same field as TriggerComplete; without the field the event text is empty.
    InputField* f = levelInputField.get();
    TestAnalytics(f ? f->text() : std::string());
}

void SDKDemoScene::TestAnalytics(const std::string& eventString) {
    // Raised before logging, so the first event after a fresh start reports 1. The new count also
    // affects the next ShowAd.
    count() += 1;
    AnalyticsEvent::LogEventHit(eventString, "Count:", count());
}

// The demo count survives this, because it lives in DemoSceneState and not in the preferences.
void SDKDemoScene::DeleteAllPrefs() { Prefs::DeleteAll(); }

void SDKDemoScene::Describe(Type<SDKDemoScene>& type) {
    using S = SDKDemoScene;
    // TestAnalytics has two overloads, so each needs a cast to pick it and a registered name of
    // its own. The count is registered as a property because it is no field of the component.
    type.Field("dot", &S::dot)
        .Field("speed", &S::speed)
        .Field("coverSceneName", &S::coverSceneName)
        .Field("gameScenName", &S::gameScenName)
        .Field("targetPosition", &S::targetPosition)
        .Field("levelInputField", &S::levelInputField)
        .Field("levelIndexInputField", &S::levelIndexInputField)
        .Field("timeScaleText", &S::timeScaleText)
        .Property(
            "count", [](const S&) { return count(); }, [](S&, int v) { count() = v; })
        .Method("ShowAd", &S::ShowAd)
        .Method("LevelIndexChange", &S::LevelIndexChange)
        .Method("LoadCoverScene", &S::LoadCoverScene)
        .Method("LoadGameScene", &S::LoadGameScene)
        .Method("LoadLevel", &S::LoadLevel)
        .Method("Reload", &S::Reload)
        .Method("TriggerComplete", &S::TriggerComplete)
        .Method("ShowWinmenuButton", &S::ShowWinmenuButton)
        .Method("ShowRateme", &S::ShowRateme)
        .Method("ResetShowRateme", &S::ResetShowRateme)
        .Method("SetTimeScaleFreeze", &S::SetTimeScaleFreeze)
        .Method("SetTimeScaleNormal", &S::SetTimeScaleNormal)
        .Method("QuitGame", &S::QuitGame)
        .Method("TestAnalytics", static_cast<void (S::*)()>(&S::TestAnalytics))
        .Method("TestAnalyticsEvent", static_cast<void (S::*)(const std::string&)>(&S::TestAnalytics))
        .Method("DeleteAllPrefs", &S::DeleteAllPrefs);
}

// ---- Application folders --------------------------------------------------------------------------

std::string LogApplicationPath::CachesDir() { return VendarCache::CachesDir(); }

std::string LogApplicationPath::SaveFileToCachesDir(const std::string& fileName,
                                                    const std::vector<uint8_t>& data) {
    return VendarCache::SaveFileToCachesDir(fileName, data, false);
}

std::string LogApplicationPath::StreamingAssetsDir() {
    // Built from the assets folder, so assets in "/game/assets" give "/game/assets/streaming".
    // Whether the folder exists is not checked.
    return (Application::Current().options().assetsDir / "streaming").string();
}

void LogApplicationPath::OnFrame() {
    // The text is rebuilt from timeFormat each frame, so the placeholder is still there next time:
    // "Time: {0}" becomes "Time: 12.5" after 12.5 seconds.
    if (Text* t = timeText.get())
        t->text = ReplaceAll(timeFormat, "{0}", ToText(static_cast<float>(Time::RealSinceStartup())));
}

void LogApplicationPath::OpenCacheFolder() { Device::OpenURL(CachesDir()); }

void LogApplicationPath::LogApplicationPathInfo() {
    // Cleared first, so a new report replaces the old one instead of growing below it.
    if (InputField* f = infoText.get()) f->SetText("");
    const auto& o = Application::Current().options();
    AsppendInfo(" Caculate CachesDir:             " + CachesDir());
    AsppendInfo(" Application DataPath:           " + o.assetsDir.string());
    AsppendInfo(" Application TemporaryCachePath: " + o.cacheDir.string());
    AsppendInfo(" Application PersistentDataPath: " + o.dataDir.string());
    AsppendInfo(" Application StreamingAssetsPath:" + StreamingAssetsDir());
}

void LogApplicationPath::AsppendInfo(const std::string& info) {
    const std::string message = info + " ->Time  " + ToText(static_cast<float>(Time::RealSinceStartup()));
    // Each line is added after a line break, so a freshly cleared field begins with an empty line.
    // Without a field the message goes to the log, and nothing is lost.
    if (InputField* f = infoText.get())
        f->SetText(f->text() + "\n" + message);
    else
        Log::Error(message);
}

void LogApplicationPath::TryToCacheItem() {
    // One run of the copy at a time: it cannot be restarted from its beginning.
    if (caching_) return;
    // Set before the routine starts, so a second tap while files are being copied is turned away.
    caching_ = true;
    StartRoutine(WriteItemToCache(ItemPaths));
}

// Takes the list by value: the routine goes on after its caller has returned, and the copy keeps
// it independent of later changes to ItemPaths.
Routine LogApplicationPath::WriteItemToCache(std::vector<std::string> paths) {
    AsppendInfo("Start ToCache Item Count:" + ToText(static_cast<int>(paths.size())));
    const std::string streaming = StreamingAssetsDir();
    for (const std::string& name : paths) {
        AsppendInfo("WriteItemToCache:  " + name);
        const std::string path = streaming + "/" + name;
        AsppendInfo("WriteItemToCache:  " + path);
        // The bundled files lie on the local disk here: read at once, where a device fetches them.
        std::ifstream in(path, std::ios::binary);
        // An unreadable file is reported and the loop goes on with the next name.
        if (!in) {
            AsppendInfo("WriteItemToCache Error: cannot read " + path);
        } else if (Contains(CachesDir(), streaming)) {
            // Reached when the cache path contains the bundled folder's path, as with
            // "/a/streaming/cache" and "/a/streaming". Nothing is written there, so the copy
            // cannot alter the bundled files.
            AsppendInfo("WriteItemToCache: the cache folder is the bundled files' folder; skipped");
        } else {
            // The extra parentheses around the first iterator are needed: without them C++ would
            // read this line as a function declaration. An empty file gives an empty vector, which
            // is still passed on for saving.
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
            // Caught for each file, so one failed write does not end the run.
            try {
                AsppendInfo("Write ToCache File :" + SaveFileToCachesDir(name, bytes));
            } catch (const std::exception& e) {
                AsppendInfo(std::string("Write ToCache File Error:") + e.what());
            }
        }
        // Waits after each name, whether it was copied, skipped or failed, so at most one file is
        // handled in a frame and the messages can appear in between.
        co_await EndOfFrame{};
    }
    // This is the number of names given, not of files written: three names with one unreadable
    // file still report 3.
    AsppendInfo("End ToCache Item Count:" + ToText(static_cast<int>(paths.size())));
    co_await EndOfFrame{};
}

void LogApplicationPath::Reload() { SceneLoading::LoadLevel(SceneLoading::GetCurrentSceneName()); }

void LogApplicationPath::Quit() {
    // In edit mode the request is ignored, so the button does not close the application while
    // someone is editing.
    if (!Application::Current().options().editMode) Application::Current().Quit();
}

void LogApplicationPath::Describe(Type<LogApplicationPath>& type) {
    using L = LogApplicationPath;
    // The path and save helpers are not registered; they are reached only from C++ code.
    type.Field("timeFormat", &L::timeFormat)
        .Field("timeText", &L::timeText)
        .Field("infoText", &L::infoText)
        .Field("ItemPaths", &L::ItemPaths)
        .Method("OpenCacheFolder", &L::OpenCacheFolder)
        .Method("LogApplicationPathInfo", &L::LogApplicationPathInfo)
        .Method("AsppendInfo", &L::AsppendInfo)
        .Method("TryToCacheItem", &L::TryToCacheItem)
        .Method("Reload", &L::Reload)
        .Method("Quit", &L::Quit);
}

}  // namespace ct
