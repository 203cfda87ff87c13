/*
 * Starts the ad network from a scene object and passes pause changes on to it. OnStart sets
 * callbacks, checks the integration and hands over the user id before Init, which requests three
 * ad formats; adapter debugging follows Init.
 */
#include "foundation/util/my_app_start.h"

#include <cstdlib>

#include "platform/ads/ad_network.h"
#include "platform/core/log.h"

namespace ct {

namespace {
void Say(const std::string& text) { Log::Info("[Crosstown engine] MyAppStart: " + text); }
}  // namespace

std::string MyAppStart::DefaultAppKey() {
    // getenv gives null for an unset variable, so the pointer is tested before its first
    // character; an empty variable also falls back to the literal.
    const char* key = std::getenv("CROSSTOWN_ADS_APP_KEY");
    return key && *key ? key : "5e1c0a7d";
}

void MyAppStart::OnStart() {
    AdNetwork& network = Ads::Network();
    Say("started");
    network.SetClientSideCallbacks(true);
    Say("advertiser id: " + network.AdvertiserId());
    Say("validating the integration");
    network.ValidateIntegration();
    Say("engine version 1.0");
    Say("initialising the ad network");  // the key itself is a setting and is not logged
    // An empty id is not sent at all.
    if (!uniqueUserId.empty()) network.SetUserId(uniqueUserId);
    network.Init(appKey, {"rewardedvideo", "interstitial", "banner"});
    if (setAdaptersDebug) network.SetAdaptersDebug(true);
}

void MyAppStart::OnPause(bool paused) {
    Say(paused ? "paused" : "resumed");
    Ads::Network().OnApplicationPause(paused);
}

void MyAppStart::Describe(Type<MyAppStart>& type) {
    type.Field("uniqueUserId", &MyAppStart::uniqueUserId)
        .Field("appKey", &MyAppStart::appKey)
        .Field("setAdaptersDebug", &MyAppStart::setAdaptersDebug);
}

CT_COMPONENT(MyAppStart);

}  // namespace ct
