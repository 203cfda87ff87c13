// The sandbox ad network: it answers on later frames like a live one, and without fill it says so
// slowly.
#include <gtest/gtest.h>

#include "backend/ads/sandbox_ad_network.h"
#include "foundation/util/my_app_start.h"
#include "monetisation/ad_network_managers.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

// Gives each test a running app with a sandbox network and notes the names of the network's events
// in the order they come.
struct AdsFixture : ::testing::Test {
    explicit AdsFixture(bool fill = true) {
        auto network = std::make_unique<SandboxAdNetwork>(fill);
        // Taken before the move, since Ads owns the network from then on while the tests go on
        // driving the sandbox directly.
        sandbox = network.get();
        Ads::SetNetwork(std::move(network));
        sandbox->onEvent = [this](const AdEventInfo& e) { heard.push_back(AdEventName(e.event)); };
    }
    // Empties the list as it hands it over, so each check sees only the events since the one
    // before.
    std::vector<std::string> Take() { return std::exchange(heard, {}); }
    // Members are built before the constructor's body runs, so the app already exists when the
    // network is handed to Ads.
    TestApp t;
    SandboxAdNetwork* sandbox = nullptr;
    std::vector<std::string> heard;
};

using EventList = std::vector<std::string>;

TEST_F(AdsFixture, InterstitialsFillThenShowAndCloseOnLaterFrames) {
    auto& starter = GameObject::Create("Start").AddComponent<MyAppStart>();
    t.Frame();
    EXPECT_EQ(starter.appKey, "5e1c0a7d");
    t.Run(1);
    // The test makes no Init call of its own: the starter component has brought the network up.
    EXPECT_TRUE(sandbox->initialised());
    sandbox->LoadInterstitial();
    EXPECT_FALSE(sandbox->IsInterstitialReady());
    t.Run(2);
    EXPECT_TRUE(sandbox->IsInterstitialReady());
    // Nothing was taken before this, so the list covers everything since the start. The video
    // event comes although the test asked only for an interstitial.
    EXPECT_EQ(Take(), (EventList{"InterstitialAdReadyEvent", "RewardedVideoAvailabilityChangedEvent"}));
    sandbox->ShowInterstitial("");
    EXPECT_TRUE(Take().empty()) << "results come on a later frame, never inside the call";
    t.Frame();
    EXPECT_EQ(Take(), (EventList{"InterstitialAdOpenedEvent", "InterstitialAdShowSucceededEvent"}));
    EXPECT_TRUE(sandbox->screen().interstitialShowing);
    sandbox->CloseInterstitial();
    t.Frame();
    EXPECT_EQ(Take(), (EventList{"InterstitialAdClosedEvent"}));
    EXPECT_FALSE(sandbox->IsInterstitialReady()) << "a shown interstitial is used up";
}

// Shows one video that is closed early and one that runs to its end, and counts the reward events
// of each.
TEST_F(AdsFixture, AVideoRewardsOnlyWhenWatchedToTheEnd) {
    sandbox->Init("key", {"rewardedvideo"});
    t.Run(3);
    ASSERT_TRUE(sandbox->IsRewardedVideoAvailable());
    // Drops the events of loading, so that `early` holds only what the first showing brings.
    Take();
    sandbox->ShowRewardedVideo("");
    t.Run(5);
    // More than 9 s left after 5 s means a video longer than 14 s, so the close below comes well
    // before its end.
    EXPECT_GT(sandbox->screen().videoSecondsLeft, 9);
    sandbox->CloseVideo();
    t.Run(1);
    auto early = Take();
    EXPECT_EQ(std::count(early.begin(), early.end(), "RewardedVideoAdRewardedEvent"), 0);
    t.Run(2);
    ASSERT_TRUE(sandbox->IsRewardedVideoAvailable());
    sandbox->ShowRewardedVideo("");
    Time::SetScale(0);  // the video plays on real time, also while the game is paused
    t.Run(16);
    // Holds everything since `early` was taken, so a count of one also shows that the closed video
    // brought no late reward. The 16 s run leaves room for a video of more than 14 s.
    auto full = Take();
    EXPECT_EQ(std::count(full.begin(), full.end(), "RewardedVideoAdRewardedEvent"), 1);
}

// The same fixture with a network that has no ads to give.
struct NoFill : AdsFixture {
    NoFill() : AdsFixture(false) {}
};

TEST_F(NoFill, NothingFillsAndTheFailureComesSlowly) {
    sandbox->Init("key", {"interstitial", "banner"});
    sandbox->LoadInterstitial();
    sandbox->LoadBanner(BannerSize::Smart, BannerPosition::Bottom);
    // Both loads are still unanswered after 10 s, and both have failed by 16 s: a caller has to
    // cope with a long silence before the failure.
    t.Run(10);
    EXPECT_TRUE(Take().empty());
    t.Run(6);
    EXPECT_EQ(Take(), (EventList{"InterstitialAdLoadFailedEvent", "BannerAdLoadFailedEvent"}));
    EXPECT_FALSE(sandbox->IsRewardedVideoAvailable());
    // Asking for a video that is not there is answered too, by a failure event on the next frame.
    sandbox->ShowRewardedVideo("");
    t.Frame();
    EXPECT_EQ(Take(), (EventList{"RewardedVideoAdShowFailedEvent"}));
}

}  // namespace
}  // namespace ct

namespace ct {
namespace {

// Follows one banner through show, reload, lock, unlock, hidden load and destruction; each step
// relies on the state the one before left.
TEST_F(AdsFixture, TheWrapperReloadsTheBannerOnlyForOtherOptionsAndHidesItWhileLocked) {
    AdNetworkManagers* w = AdNetworkManagers::Instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->gameObject().name(), "AdNetworkManagers");
    EXPECT_TRUE(w->inited);
    t.Run(2);  // the start-up fetch loads a top smart banner, hidden and not wanted
    EXPECT_TRUE(AdNetworkManagers::IsBannerAdReady());
    EXPECT_FALSE(AdNetworkManagers::IsWantShowShowBanner());
    EXPECT_FALSE(sandbox->screen().bannerVisible);

    // Default options mean a smart banner at the top, as the log line checked further down spells
    // out.
    BannerShowOptions top;  // the same options: shown again, not reloaded
    w->ShowBannerAd(&top);
    t.Frame();
    EXPECT_TRUE(sandbox->screen().bannerVisible);
    EXPECT_TRUE(AdNetworkManagers::IsInShowingBanner());

    BannerShowOptions bottom(BannerPosition::Bottom, VendarBannerType::Banner);
    // Position and type both differ from the loaded banner, so it is destroyed and loaded anew.
    // The log line names the old options first, then the new.
    w->ShowBannerAd(&bottom);
    EXPECT_EQ(
        t.LogCount(
            "DestroyBannerAd To Reload:Banner Loaded True --> PreOption :TOP,SmartBanner --> now Option "
            "BOTTOM,Banner"),
        1);
    t.Run(2);
    // The new banner appears by itself once loaded, because the request to show it outlasts the
    // reload.
    EXPECT_TRUE(sandbox->screen().bannerVisible);
    EXPECT_EQ(sandbox->screen().bannerPosition, BannerPosition::Bottom);

    auto& dialog = GameObject::Create("Dialog");
    // The lock is held in the name of an object, and the same object must be given to release it.
    // Hiding takes effect at once, with no frame in between.
    AdNetworkManagers::LockBanner(dialog);
    EXPECT_FALSE(sandbox->screen().bannerVisible);
    w->ShowBannerAd(nullptr);
    EXPECT_FALSE(sandbox->screen().bannerVisible) << "a lock item keeps it hidden";
    AdNetworkManagers::UnLockBanner(dialog);
    // Back without another ShowBannerAd: the lock hid the banner but did not cancel the wish to
    // show it.
    EXPECT_TRUE(sandbox->screen().bannerVisible);

    // Loading with `true` withdraws that wish, so after two seconds the banner is neither wanted
    // nor visible.
    w->LoadBanner(&top, true);
    t.Run(2);
    EXPECT_FALSE(AdNetworkManagers::IsWantShowShowBanner());
    EXPECT_FALSE(sandbox->screen().bannerVisible);
    w->DestroyBannerAd();
    EXPECT_FALSE(AdNetworkManagers::IsBannerAdReady());
}

// Both requests come before a frame has passed, so the second callback replaces the first while
// only one video plays.
TEST_F(AdsFixture, OnlyTheLastRewardCallbackRunsAndOnlyOnce) {
    AdNetworkManagers* w = AdNetworkManagers::Instance();
    t.Run(3);
    int first = 0, second = 0;
    w->ShowRewardAd([&] { ++first; });
    w->ShowRewardAd([&] { ++second; });
    t.Run(16);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The callback was used up by the reward, so completing once more finds nothing to run.
    w->CompleteRewardVideo();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(t.LogCount("RewardedVideoAdRewardedEvent, amount = 1 name = Coins"), 1);
}

}  // namespace
}  // namespace ct
