#pragma once
// The ad network the game shows advertisements through. A live network or the sandbox network
// implements it; results come back as events on the main thread, on later frames.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ct {

enum class AdEvent {
    BannerLoaded,
    BannerLoadFailed,
    BannerClicked,
    BannerScreenPresented,
    BannerScreenDismissed,
    BannerLeftApplication,
    InterstitialReady,
    InterstitialShowSucceeded,
    InterstitialShowFailed,
    InterstitialClicked,
    InterstitialLoadFailed,
    InterstitialOpened,
    InterstitialClosed,
    InterstitialRewarded,
    RewardedVideoRewarded,
    RewardedVideoShowFailed,
    RewardedVideoClicked,
    RewardedVideoOpened,
    RewardedVideoClosed,
    RewardedVideoAvailabilityChanged,
    RewardedVideoStarted,
    RewardedVideoEnded,
};
const char* AdEventName(AdEvent event);

struct AdEventInfo {
    AdEvent event;
    int errorCode = 0;
    std::string errorDescription;
    std::string placement;
    std::string rewardName;
    int rewardAmount = 0;
    bool available = false;  ///< for availability changes
};

enum class BannerPosition { Top = 1, Bottom = 2 };
enum class BannerSize { Smart, Standard };

/// What the sandbox network has on screen, for its overlay and for tests.
struct AdScreenState {
    bool bannerVisible = false;
    BannerPosition bannerPosition = BannerPosition::Top;
    BannerSize bannerSize = BannerSize::Smart;
    bool interstitialShowing = false;
    bool videoShowing = false;
    float videoSecondsLeft = 0;  ///< the countdown before the reward
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    virtual void Init(const std::string& appKey, const std::vector<std::string>& units) = 0;
    virtual bool initialised() const = 0;
    virtual void SetUserId(const std::string& id) = 0;
    virtual void SetClientSideCallbacks(bool on) = 0;
    virtual void SetAdaptersDebug(bool on) = 0;
    virtual std::string AdvertiserId() = 0;
    virtual void ValidateIntegration() = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial(const std::string& placement) = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo(const std::string& placement) = 0;

    virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;

    virtual void OnApplicationPause(bool paused) = 0;

    /// Delivers the results whose time has come; the frame loop calls it.
    virtual void Update(double realSeconds) = 0;
    virtual AdScreenState screen() const = 0;
    /// The player closes what is on screen (the sandbox overlay's close buttons).
    virtual void CloseInterstitial() = 0;
    virtual void CloseVideo() = 0;
    /// The player taps the banner or the interstitial on screen.
    virtual void ClickBanner() {}
    virtual void ClickInterstitial() {}

    /// Where the results go; set by the game's ad wrapper.
    std::function<void(const AdEventInfo&)> onEvent;
};

/// The ad network of the running game; the launcher picks it.
struct Ads {
    std::unique_ptr<AdNetwork> network;
    int phase = 0;
    static AdNetwork& Network();
    static void SetNetwork(std::unique_ptr<AdNetwork> network);
};

}  // namespace ct
