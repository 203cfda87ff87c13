#pragma once
// The sandbox ad network: it behaves like a live one, answering on later frames, but its
// advertisements are the game's own test pictures, marked as tests. With fill off it never fills,
// and says so slowly, as a network with no advertisers does.
#include <deque>
#include <string>

#include "platform/ads/ad_network.h"

namespace ct {

/// Seconds the sandbox network takes to answer.
struct SandboxAdTiming {
    double initSeconds = 0.5;
    double interstitialFillSeconds = 1.5;
    double bannerFillSeconds = 1.0;
    double videoAvailableSeconds = 2.0;
    double noFillSeconds = 15.0;  ///< how long a load without fill takes to fail
    float videoLengthSeconds = 15.f;
};

class SandboxAdNetwork : public AdNetwork {
public:
    /// `fill` false: nothing ever fills (the game's default, with ads off).
    explicit SandboxAdNetwork(bool fill, SandboxAdTiming timing = SandboxAdTiming());

    void Init(const std::string& appKey, const std::vector<std::string>& units) override;
    bool initialised() const override { return initialised_; }
    void SetUserId(const std::string& id) override { userId_ = id; }
    void SetClientSideCallbacks(bool on) override { clientCallbacks_ = on; }
    void SetAdaptersDebug(bool on) override { adaptersDebug_ = on; }
    std::string AdvertiserId() override { return "00000000-sandbox-advertiser"; }
    void ValidateIntegration() override {}

    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return interstitialLoaded_; }
    void ShowInterstitial(const std::string& placement) override;

    bool IsRewardedVideoAvailable() const override { return videoAvailable_; }
    void ShowRewardedVideo(const std::string& placement) override;

    void LoadBanner(BannerSize size, BannerPosition position) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;

    void OnApplicationPause(bool paused) override { paused_ = paused; }

    void Update(double realSeconds) override;
    AdScreenState screen() const override { return screen_; }
    void CloseInterstitial() override;
    void CloseVideo() override;
    /// A test advertisement opens nothing: the tap is only reported.
    void ClickBanner() override;
    void ClickInterstitial() override;

    bool fill() const { return fill_; }
    const SandboxAdTiming& timing() const { return timing_; }

private:
    enum class Action { InitDone, InterstitialFill, BannerFill, VideoAvailable };
    struct Pending {
        double due;
        Action action;
    };
    void Emit(AdEventInfo info);
    void At(double delay, Action action);

    bool fill_;
    SandboxAdTiming timing_;
    double now_ = 0;
    bool initialised_ = false, paused_ = false, clientCallbacks_ = false, adaptersDebug_ = false;
    std::string userId_;
    bool interstitialLoaded_ = false, interstitialLoading_ = false;
    bool bannerLoaded_ = false, bannerLoading_ = false, bannerWanted_ = false;
    bool videoAvailable_ = false, videoRewardDue_ = false;
    std::string videoPlacement_;
    AdScreenState screen_;
    std::deque<Pending> pending_;
    std::deque<AdEventInfo> events_;  ///< delivered on the next update, never inside the call
};

}  // namespace ct
