/*
 * Runs the start-up as two strands that meet on hasFinishLogo: a tween sequence shows the logos
 * while a routine loads the next scene with its activation held. OnStart starts both. The routine
 * waits for the load and then for the flag, and either activates the scene itself or hands the
 * held load to the game list. The saved first-start flag is read in OnStart and again in
 * LoadScene, which sets it once the scene is chosen.
 */
#include "career/title/splash_screen.h"

#include "foundation/time/time_manager.h"
#include "monetisation/analytics_event.h"
#include "monetisation/sdk_manager.h"
#include "platform/audio/audio_library.h"
#include "platform/core/log.h"
#include "platform/scene/prefab.h"
#include "platform/storage/prefs.h"
#include "platform/tween/sequence.h"
#include "platform/tween/transform_tweens.h"
#include "promotion/promotion_services.h"

namespace ct {

void SplashScreen::SplashImage::Describe(Type<SplashImage>& type) {
    type.Field("splashSprite", &SplashImage::splashSprite)
        .Field("initColor", &SplashImage::initColor)
        .Field("showColor", &SplashImage::showColor)
        .Field("showDuration", &SplashImage::showDuration)
        .Field("keepDuration", &SplashImage::keepDuration)
        .Field("hideDuration", &SplashImage::hideDuration)
        .Field("hideColor", &SplashImage::hideColor)
        .Field("useScale", &SplashImage::useScale);
}

// A key that was never saved reads as 0, so a fresh install counts as not started before.
bool SplashScreen::hasStartUpBefore() const { return Prefs::GetInt(prefsKey_hasStartUpBefore, 0) == 1; }
void SplashScreen::SetHasStartUpBefore(bool value) {
    Prefs::SetInt(prefsKey_hasStartUpBefore, value ? 1 : 0);
}

void SplashScreen::OnCreate() {
    // On creation, with the scene: a level loaded at once, in place of the splash, still finds them built.
    if (!preloadSounds.empty()) LoadAudioLibrary(preloadSounds);
}

void SplashScreen::OnStart() {
    if (!hasStartUpBefore()) showVendarMoreGameList = false;  // never on the very first run
    // The start-up game list's readiness wait is counted from here.
    PromotionServices::Current().InitMoreGamesList();
    SDKManager::Instance();
    TimeManager::SetScale(1);
    // With no logos the callback runs before ShowLogo returns, so the flag is already true when
    // the load begins.
    ShowLogo([this] { hasFinishLogo = true; });
    // The load starts after a second with no logo or one, and after a tenth of a second with two
    // or more. The call goes by name, so renaming the method means changing this string too.
    Invoke("Load_Scene", splashAnims.size() < 2 ? 1.0f : 0.1f);
}

// Activates the copy whatever the state of the template, and takes scale and position in local
// terms, so under the same parent the copy lies exactly where the template does.
GameObject& SplashScreen::CopyObj(const GameObject& obj, Transform* parent) {
    GameObject& copy = Instantiate(obj, parent);
    copy.SetActive(true);
    copy.transform().SetLocalScale(obj.transform().localScale());
    copy.transform().SetLocalPosition(obj.transform().localPosition());
    return copy;
}

// Chains the logos on one colour sequence, and callBack runs when that sequence completes. With
// the default half second for each phase, a logo takes 1.5 seconds, and the last one takes 1
// second because it has no fade-out.
void SplashScreen::ShowLogo(std::function<void()> callBack) {
    hasFinishLogo = false;
    Sequence colours = Sequence::Create();
    Sequence scales = Sequence::Create();
    bool anyColour = false;
    Image* templ = splashImage.get();
    // Without a template the loop makes no pass, which ends in the same immediate callback as an
    // empty list.
    for (size_t i = 0; templ && i < splashAnims.size(); ++i) {
        const SplashImage& logo = splashAnims[i];
        GameObject& copy = CopyObj(templ->gameObject(), templ->transform().parent());
        Image& image = *copy.GetComponent<Image>();
        image.sprite = logo.splashSprite;
        // All copies are made up front, so a logo whose turn has not come yet shows initColor,
        // which is transparent by default.
        image.color = logo.initColor;
        colours = colours.Append(TweenField(image, &Graphic::color, logo.showColor, logo.showDuration));
        if (logo.useScale) {
            const float total = logo.showDuration + logo.keepDuration + logo.hideDuration;
            scales = scales.Append(TweenScale(copy.transform(), copy.transform().localScale() * 1.1f, total));
        }
        colours = colours.AppendInterval(logo.keepDuration);
        // The last logo keeps showColor, so the screen does not go blank while the next scene is
        // still loading. Of three logos, the first two fade.
        const bool last = i + 1 == splashAnims.size();
        if (!last && logo.hideDuration > 0)
            colours = colours.Append(TweenField(image, &Graphic::color, logo.hideColor, logo.hideDuration));
        anyColour = true;
    }
    if (!anyColour) {
        // Nothing to show: the sequence is over at once.
        if (callBack) callBack();
        return;
    }
    // Only the colours decide when the logos are over; the scale sequence is not waited for. The
    // callback is captured by value because it runs after this method has returned.
    colours.OnComplete([callBack] {
        if (callBack) callBack();
    });
    colours.Play();
    scales.Play();
}

void SplashScreen::Load_Scene() { StartRoutine(LoadScene()); }

Routine SplashScreen::LoadScene() {
    AnalyticsEvent::LogEventCount(menuAnalyticsName + " display times {0}");
    // The additive mode leaves the splash scene in place, so this routine lives on while the
    // preload scene comes in. Progress is looked at once a second, then the extra delay follows; a
    // null operation skips both waits.
    if (!preloadScene.empty()) {
        if (auto pre = SceneManager::LoadSceneAsync(preloadScene, LoadMode::Additive)) {
            while (static_cast<double>(pre->progress()) < 0.8) co_await Wait{1};
            co_await Wait{additionPreloadSceneDelay};
        }
    }
    // Both conditions must hold: with no scene named, the first run goes to build index 1 like
    // later runs.
    if (!firstStartUpScene.empty() && !hasStartUpBefore()) {
        async = SceneManager::LoadSceneAsync(firstStartUpScene);
        // The flag itself is cleared because CheckShowAd and the game list's fail path both read
        // it later.
        if (showSplashLoadingAd) {
            showSplashLoadingAd = false;
            Log::Info("diable showSplashLoadingAd while directly enter " + firstStartUpScene);
        }
    } else {
        async = SceneManager::LoadSceneAsync(1);
    }
    // Must follow the choice above, which reads this flag: set any earlier, firstStartUpScene
    // would never be loaded.
    SetHasStartUpBefore(true);
    if (!async) co_return;  // no scene after the splash: the load is logged, the splash stays
    // The loops below count 0.9 as loaded, and the scene then stays held until the logos are over,
    // however quickly it came in.
    async->SetAllowSceneActivation(false);
    while (async->progress() < 0.9f) co_await EndOfFrame{};
    while (!hasFinishLogo) co_await EndOfFrame{};
    if (!showVendarMoreGameList) {
        async->SetAllowSceneActivation(true);
        co_await EndOfFrame{};
        CheckShowAd(false);
        co_return;
    }
    HandOverToGameList();
}

// Both callbacks let the held scene in, so the splash gives way whether the list is shown or
// fails.
void SplashScreen::HandOverToGameList() {
    PromotionServices& promotion = PromotionServices::Current();
    // A copy of the shared pointer keeps the load alive for the callbacks without reaching through
    // this object.
    auto op = async;
    auto allow = [op] {
        if (op) op->SetAllowSceneActivation(true);
    };
    const std::string shown = menuAnalyticsName + " house-ad page popup times {0}";
    const bool ad = showSplashLoadingAd;
    const std::string name = menuAnalyticsName;
    promotion.ShowMoreGamesList(
        [allow, shown] {
            allow();
            AnalyticsEvent::LogEventCount(shown);
        },
        [allow, ad, name] {
            // The splash may be gone by now: the fail path works from copies, as CheckShowAd(true).
            allow();
            if (ad) SDKManager::ShowInterstitialAdByCheckAllAdTypes(true, name, true);
        },
        false);
}

// Releases the scene before asking for the ad. Activation may already be allowed by then, in which
// case the same value is just set again.
void SplashScreen::CheckShowAd(bool ignoreMoreGameList) {
    if (async) async->SetAllowSceneActivation(true);
    if (showSplashLoadingAd)
        SDKManager::ShowInterstitialAdByCheckAllAdTypes(ignoreMoreGameList, menuAnalyticsName, true);
}

void SplashScreen::Describe(Type<SplashScreen>& type) {
    type.Field("menuAnalyticsName", &SplashScreen::menuAnalyticsName)
        .Field("showVendarMoreGameList", &SplashScreen::showVendarMoreGameList)
        .Field("showSplashLoadingAd", &SplashScreen::showSplashLoadingAd)
        .Field("additionPreloadSceneDelay", &SplashScreen::additionPreloadSceneDelay)
        .Field("preloadScene", &SplashScreen::preloadScene)
        .Field("firstStartUpScene", &SplashScreen::firstStartUpScene)
        .Field("preloadSounds", &SplashScreen::preloadSounds)
        .Field("prefsKey_hasStartUpBefore", &SplashScreen::prefsKey_hasStartUpBefore)
        .Field("splashImage", &SplashScreen::splashImage)
        .Field("splashAnims", &SplashScreen::splashAnims)
        .Field("hasFinishLogo", &SplashScreen::hasFinishLogo)
        .Property("hasStartUpBefore", &SplashScreen::hasStartUpBefore, &SplashScreen::SetHasStartUpBefore)
        .Method("Load_Scene", &SplashScreen::Load_Scene)
        .Method("CheckShowAd", &SplashScreen::CheckShowAd)
        .Method("ChangeScene", &SplashScreen::ChangeScene);
}

CT_COMPONENT(SplashScreen);

}  // namespace ct
