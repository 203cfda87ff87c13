/*
 * Shows the ad state that the network reports and sends button clicks back to it. Install
 * registers an input step that builds the screen from its template once a scene exists; OnCreate
 * wires the buttons, and OnLateFrame copies the network's state into the widgets. The screen keeps
 * no ad state of its own, so a click changes the picture only through the network.
 */
#include "backend/ads/sandbox_ad_screen.h"

#include <cmath>

#include "backend/ads/sandbox_ad_network.h"
#include "platform/core/application.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene.h"

namespace ct {

namespace {
// Held by the Application. A nonzero phase marks the step as registered, so a second Install does
// nothing.
struct AdScreenInstall {
    int phase = 0;
    bool made = false;
};

/// Reference units of the screen's canvas (1280 × 720, matched halfway).
constexpr float kSmartHeight = 90, kStandardWidth = 640, kStandardHeight = 100;
constexpr float kMoverFrom = -300, kMoverTo = 300;  ///< the video's bus, across its picture
}  // namespace

void SandboxAdScreen::Install() {
    auto& app = Application::Current();
    auto& install = app.Get<AdScreenInstall>();
    if (install.phase) return;
    install.phase = app.AddPhase(Phase::Input, [&install] {
        if (install.made || SceneManager::sceneCount() == 0) return;
        // Set before the template is built, so a failed attempt is not repeated every frame.
        install.made = true;
        if (GameObject* screen = Instantiate("Sandbox/AdScreen")) SceneManager::DontDestroyOnLoad(*screen);
    });
}

void SandboxAdScreen::OnCreate() {
    // The network is looked up at the click, not captured here, so clicks reach the one in use at
    // that time. Unset references are skipped.
    if (Button* b = interstitialClose.get())
        b->onClick.AddListener([] { Ads::Network().CloseInterstitial(); });
    if (Button* b = videoClose.get()) b->onClick.AddListener([] { Ads::Network().CloseVideo(); });
    if (Button* b = bannerButton.get()) b->onClick.AddListener([] { Ads::Network().ClickBanner(); });
    if (Button* b = interstitialArt.get()) b->onClick.AddListener([] { Ads::Network().ClickInterstitial(); });
}

void SandboxAdScreen::OnLateFrame() {
    AdNetwork& network = Ads::Network();
    // One copy for the whole method, so the widgets agree with each other.
    const AdScreenState s = network.screen();
    if (RectTransform* b = banner.get()) {
        b->gameObject().SetActive(s.bannerVisible);
        // Serves as both anchor and pivot, so the banner lies against its edge and extends
        // inwards.
        const float y = s.bannerPosition == BannerPosition::Top ? 1.f : 0.f;
        if (s.bannerSize == BannerSize::Smart) {
            b->SetAnchorMin({0, y});
            b->SetAnchorMax({1, y});
            // The anchors already span the full width, so the width delta is 0.
            b->SetSizeDelta({0, kSmartHeight});
        } else {
            b->SetAnchorMin({0.5f, y});
            b->SetAnchorMax({0.5f, y});
            b->SetSizeDelta({kStandardWidth, kStandardHeight});
        }
        b->SetPivot({0.5f, y});
        b->SetAnchoredPosition({0, 0});
    }
    if (GameObject* i = interstitial.get()) i->SetActive(s.interstitialShowing);
    if (GameObject* v = video.get()) v->SetActive(s.videoShowing);
    if (!s.videoShowing) return;
    float length = 15;
    if (auto* sandbox = dynamic_cast<SandboxAdNetwork*>(&network))
        length = sandbox->timing().videoLengthSeconds;
    // The countdown below is rounded up: 14.2 s left reads 15 and 0.3 s reads 1, so 0 never shows
    // before the reward.
    const bool earned = s.videoSecondsLeft <= 0;
    if (Text* t = videoCountdown.get())
        t->text = earned
                      ? "Reward earned! You can close the video."
                      : "Reward in " + std::to_string(static_cast<int>(std::ceil(s.videoSecondsLeft))) + " s";
    // With a length of 15 s and 6 s left this is 1 - 0.4 = 0.6, which puts the mover at -300 + 600
    // × 0.6 = 60. A length of zero counts as fully played.
    const float played = length > 0 ? 1 - s.videoSecondsLeft / length : 1;
    if (Image* p = videoProgress.get()) p->fillAmount = played;
    if (RectTransform* m = videoMover.get())
        m->SetAnchoredPosition({kMoverFrom + (kMoverTo - kMoverFrom) * played, m->anchoredPosition().y});
    if (Text* l = videoCloseLabel.get()) l->text = earned ? "Close" : "Skip: no reward";
}

void SandboxAdScreen::Describe(Type<SandboxAdScreen>& type) {
    type.Field("banner", &SandboxAdScreen::banner)
        .Field("bannerButton", &SandboxAdScreen::bannerButton)
        .Field("interstitialArt", &SandboxAdScreen::interstitialArt)
        .Field("interstitial", &SandboxAdScreen::interstitial)
        .Field("interstitialClose", &SandboxAdScreen::interstitialClose)
        .Field("video", &SandboxAdScreen::video)
        .Field("videoCountdown", &SandboxAdScreen::videoCountdown)
        .Field("videoProgress", &SandboxAdScreen::videoProgress)
        .Field("videoMover", &SandboxAdScreen::videoMover)
        .Field("videoClose", &SandboxAdScreen::videoClose)
        .Field("videoCloseLabel", &SandboxAdScreen::videoCloseLabel);
}

CT_COMPONENT(SandboxAdScreen);

}  // namespace ct
