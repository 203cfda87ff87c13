/*
 * Holds the running game's ad network and pumps it from the application's input phase. SetNetwork
 * must run before Network is used, and the application owns the Ads object that both share.
 */
#include "platform/ads/ad_network.h"

#include "platform/core/application.h"
#include "platform/core/time.h"

namespace ct {

const char* AdEventName(AdEvent event) {
    // Indexed by the enum's value, so the entries must keep the order of AdEvent. A value outside
    // the table gives the fallback name.
    static const char* names[] = {
        "BannerAdLoadedEvent",           "BannerAdLoadFailedEvent",
        "BannerAdClickedEvent",          "BannerAdScreenPresentedEvent",
        "BannerAdScreenDismissedEvent",  "BannerAdLeftApplicationEvent",
        "InterstitialAdReadyEvent",      "InterstitialAdShowSucceededEvent",
        "InterstitialAdShowFailEvent",   "InterstitialAdClickedEvent",
        "InterstitialAdLoadFailedEvent", "InterstitialAdOpenedEvent",
        "InterstitialAdClosedEvent",     "InterstitialAdRewardedEvent",
        "RewardedVideoAdRewardedEvent",  "RewardedVideoAdShowFailedEvent",
        "RewardedVideoAdClickedEvent",   "RewardedVideoAdOpenedEvent",
        "RewardedVideoAdClosedEvent",    "RewardedVideoAvailabilityChangedEvent",
        "RewardedVideoAdStartedEvent",   "RewardedVideoAdEndedEvent",
    };
    auto i = static_cast<size_t>(event);
    return i < std::size(names) ? names[i] : "UnknownAdEvent";
}

AdNetwork& Ads::Network() {
    Ads& ads = Application::Current().Get<Ads>();
    // Throws instead of returning null, so callers can use the reference unchecked.
    if (!ads.network) throw std::logic_error("no ad network was chosen");
    return *ads.network;
}

void Ads::SetNetwork(std::unique_ptr<AdNetwork> network) {
    auto& app = Application::Current();
    Ads& ads = app.Get<Ads>();
    ads.network = std::move(network);
    // Registered once: a later SetNetwork swaps the pointer, and the callback reads it afresh on
    // each run, skipping a null one.
    if (!ads.phase)
        ads.phase = app.AddPhase(Phase::Input, [&ads] {
            if (ads.network) ads.network->Update(Time::RealSinceStartup());
        });
}

}  // namespace ct
