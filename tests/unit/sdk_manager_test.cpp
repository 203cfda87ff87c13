// The ads hub and the purchase manager over the sandbox network and store: which widget hears of
// which purchase, restores, the interstitial cascade, the saved switches and the banner stand-in.
#include <gtest/gtest.h>

#include <limits>

#include "backend/ads/sandbox_ad_network.h"
#include "backend/store/sandbox_store.h"
#include "foundation/data/data_hub.h"
#include "monetisation/ad_network_managers.h"
#include "monetisation/analytics_event.h"
#include "monetisation/banner_components.h"
#include "monetisation/billing_manager.h"
#include "monetisation/purchase_widgets.h"
#include "monetisation/sdk_manager.h"
#include "platform/storage/prefs.h"
#include "platform/tween/tweens.h"
#include "promotion/promotion_services.h"
#include "tests/unit/test_app.h"

namespace ct {

/// A widget that counts what the hub tells it.
class HubTestWidget : public SDKComponent {
public:
    // The counters start at 0 and go up by one per call, so a test can tell a message that came
    // twice from one that came once.
    int bought = 0, rewarded = 0, refreshed = 0;
    void BuySucceeded() override { ++bought; }
    void OnRewardAdCompleted() override { ++rewarded; }
    void FreashData() override { ++refreshed; }
    static void Describe(Type<HubTestWidget>&) {}
};
CT_COMPONENT(HubTestWidget, SDKComponent);

namespace {

/// Promotion that reports what the test sets.
struct FakePromotion : PromotionServices {
    // These flags are independent: a kind can be ready while the promotion as a whole is off.
    // HubFixture turns enabled off, so a test that wants the promotion has to turn it on.
    bool enabled = true, house = false, fullScreen = false, banner = false, list = false,
         showingBanner = false;
    int houseShown = 0, fullScreenShown = 0, listShown = 0, bannerShown = 0;
    bool enableVendar() const override { return enabled; }
    bool IsVendarInterstitialReady() override { return house; }
    bool IsVendarFullScreenInterstitialReady() override { return fullScreen; }
    bool IsVendarBannerReady() override { return banner; }
    void ShowInterstitialAds() override { ++houseShown; }
    void ShowFullScreenInterstitialAds() override { ++fullScreenShown; }
    bool moreGamesListReadyToShow() override { return list; }
    // Both callbacks are dropped, so code waiting for the list to close or fail is never called
    // back.
    void ShowMoreGamesList(Callback, Callback, bool) override { ++listShown; }
    std::string account, game;
    std::vector<std::string> opened;
    // Unlike moreGamesListReadyToShow, which reports list alone, this needs the promotion to be
    // enabled as well.
    bool hasLoadVendarGameList() const override { return enabled && list; }
    std::string accountUrl() const override { return account; }
    std::string gameUrl() const override { return game; }
    // Pages go into opened in call order, so a test can compare the whole sequence at once.
    bool OpenVendarMoreGames(bool publisher) override {
        opened.push_back(publisher ? "promotion publisher page" : "more-games window");
        return true;
    }
    bool OpenGameMarketPage() override {
        opened.push_back("promotion store page " + game);
        return true;
    }
    void OpenMarketPage(const std::string& url) override { opened.push_back(url); }
    bool IsInShowingBanner() override { return showingBanner; }
    // Counts the call and also marks the banner as showing, which is what IsInShowingBanner
    // reports back until HideBannerAd.
    void ShowBannerAd() override { ++bannerShown, showingBanner = true; }
    void HideBannerAd() override { showingBanner = false; }
};

const char* kPouch = "crosstown.coins.pouch";
const char* kChest = "crosstown.coins.chest";
const char* kRemoveAds = "crosstown.removeads";

struct HubFixture : ::testing::Test {
    TestApp t;
    SandboxAdNetwork* network = nullptr;
    SandboxStore* store = nullptr;
    MemoryAnalytics* analytics = nullptr;
    FakePromotion* promotion = nullptr;
    SDKManager* hub = nullptr;
    // The process id keeps test processes that run side by side from sharing purchases. Tests
    // within one process do share the path, which is why the file is removed both before and after
    // each one.
    std::filesystem::path account =
        std::filesystem::temp_directory_path() / ("hub-account-" + std::to_string(::getpid()) + ".json");

    explicit HubFixture(bool fill = true) {
        // A file left by a run that never reached its destructor would make products count as
        // owned before the test begins.
        std::filesystem::remove(account);
        auto n = std::make_unique<SandboxAdNetwork>(fill);
        // The raw pointer is taken before the move, because the service owns the object
        // afterwards. The same holds for the store, the analytics and the promotion below; the
        // pointers last only as long as those objects stay installed.
        network = n.get();
        Ads::SetNetwork(std::move(n));
        SandboxStoreOptions options;
        options.accountFile = account;
        auto s = std::make_unique<SandboxStore>(options);
        store = s.get();
        Store::Set(std::move(s));
        auto a = std::make_unique<MemoryAnalytics>();
        analytics = a.get();
        Analytics::SetProvider(std::move(a));
        auto p = std::make_unique<FakePromotion>();
        promotion = p.get();
        // Off by default, so a test sees the network's ads alone unless it asks for the promotion
        // too.
        promotion->enabled = false;
        PromotionServices::Install(std::move(p));
        // The hub is created last, once all four services are installed, so that it starts up on
        // the fakes.
        hub = SDKManager::Instance();
        t.Run(3);  // the store, the network, an interstitial and a video are ready
    }
    ~HubFixture() override { std::filesystem::remove(account); }

    HubTestWidget& Widget(const char* name) { return GameObject::Create(name).AddComponent<HubTestWidget>(); }
    Billing_Manager& billing() { return Billing_Manager::Instance(); }
    /// The player answers the purchase sheet, and the store's answer arrives.
    void Answer(bool buy) {
        // A fatal assertion leaves this function only; the calling test carries on, so a missing
        // sheet can bring further failures after this one.
        ASSERT_NE(store->sheet(), nullptr) << "no purchase sheet is open";
        store->AnswerSheet(buy);
        t.Run(0.5);
    }
    void Buy(HubTestWidget& w, const char* id) {
        // BillItem names the widget as receiver and opens the sheet, and the answer completes the
        // purchase. It suits only products that do open a sheet: one that is already owned is
        // refused or granted without it, and Answer would then fail.
        hub->BillItem(w, id);
        Answer(true);
    }
};

TEST_F(HubFixture, ARefusedRequestKeepsTheReceiverAndEachWidgetHearsOnlyOfItsOwnProduct) {
    auto& owner = Widget("RemoveAdsButton");
    Buy(owner, kRemoveAds);  // the account owns it from now on
    ASSERT_EQ(owner.bought, 1);

    auto& pouch = Widget("PouchButton");
    auto& chest = Widget("ChestButton");
    // The sheet stays open after this call, which is what makes the chest's request come too
    // early.
    hub->BillItem(pouch, kPouch);
    hub->BillItem(chest, kChest);  // refused: the pouch's purchase is in progress
    EXPECT_EQ(t.LogCount("Please wait, purchase in progress"), 1);
    Answer(true);
    // If the refused request had replaced the receiver, the pouch's purchase would have been
    // credited to the wrong widget or to none.
    EXPECT_EQ(pouch.bought, 1) << "the widget that paid hears of its purchase";
    EXPECT_EQ(chest.bought, 0) << "a refused request is told nothing";
    EXPECT_EQ(Billing_Manager::GetPurchaseCount(billing().GetCatalogItem(kChest)), 0);

    // A restore brings back the owned product: it is counted, and credited to nobody else.
    hub->BillItem(chest, kChest);
    hub->RestoreTransactions();  // answered before the sheet, while the chest waits
    t.Run(0.5);
    // One from the purchase and one from the restore: a restored product goes through the same
    // counting as a bought one.
    EXPECT_EQ(Billing_Manager::GetPurchaseCount(billing().GetCatalogItem(kRemoveAds)), 2);
    // The chest's widget is the one waiting at this moment, but the product that arrived is not
    // the one it asked for.
    EXPECT_EQ(chest.bought, 0);
    EXPECT_EQ(owner.bought, 1) << "a product is told once, to the request that asked for it";
    // The restore left the chest's request open, so its sheet can still be answered and its widget
    // is still told.
    Answer(true);
    EXPECT_EQ(chest.bought, 1);
    EXPECT_EQ(pouch.bought, 1);
}

TEST_F(HubFixture, OwnedProductsAreGrantedWithoutTheStoreOnlyAfterARestore) {
    auto& first = Widget("First");
    Buy(first, kRemoveAds);
    auto& again = Widget("Again");
    hub->BillItem(again, kRemoveAds);  // the flag is off: the store is asked, and says it is owned
    t.Run(0.5);
    // The failed purchase grants nothing, yet this widget stays on record as the one that asked
    // for the product, which is why the restore below reaches it.
    EXPECT_EQ(again.bought, 0);
    EXPECT_EQ(t.LogCount("Purchase failed: crosstown.removeads"), 1);

    hub->RestoreTransactions();
    t.Run(1);  // the answer, and the refresh after the product it brought back
    EXPECT_TRUE(hub->canRestoreFlag());
    // The flag is saved as well as held in memory, so it can outlive this hub.
    EXPECT_EQ(Prefs::GetInt("CanRestorePurchaseItem"), 1);
    EXPECT_EQ(again.bought, 1) << "the restore brought back the product this widget had asked for";

    // At scale 0 the game clock stands still, so a refresh that still arrives must be timed by the
    // real one.
    Time::SetScale(0);  // the refresh runs on real time
    // Earlier purchases and the restore have already caused refreshes, so only the difference from
    // here on means anything.
    const int refreshedBefore = again.refreshed;
    hub->BillItem(again, kRemoveAds);
    EXPECT_EQ(again.bought, 2) << "granted at once, without the store";
    EXPECT_EQ(store->sheet(), nullptr);
    // The refresh comes half a second after the grant: not yet at 0.4, but by 0.4 + 0.2 = 0.6.
    t.Run(0.4);
    EXPECT_EQ(again.refreshed, refreshedBefore);
    t.Run(0.2);
    EXPECT_EQ(again.refreshed, refreshedBefore + 1);
    EXPECT_GT(first.refreshed, 0) << "every active widget refreshes";

    // A consumable always goes to the store.
    auto& coins = Widget("Coins");
    // The restore flag is on by now, so an open sheet shows that the shortcut leaves consumables
    // out.
    hub->BillItem(coins, kPouch);
    EXPECT_EQ(coins.bought, 0);
    EXPECT_NE(store->sheet(), nullptr);
}

TEST_F(HubFixture, AMalformedReceiptIsLoggedAndGrantsNothing) {
    auto& w = Widget("Buyer");
    hub->BillItem(w, kChest);  // the widget waits for the chest
    // A copy of the real product, so the receipt is the one thing wrong with it and the id still
    // matches the waiting widget.
    Product forged = *store->FindProduct(kChest);
    // In order: no receipt, text that is not JSON, an object without fields, a Store that is a
    // number, and a receipt without its Payload. Each fails at a different point of the reading.
    const std::optional<std::string> receipts[] = {std::nullopt, "not json", "{}",
                                                   R"({"Store": 1, "TransactionID": "t", "Payload": "{}"})",
                                                   R"({"Store": "Sandbox", "TransactionID": "t"})"};
    for (auto& receipt : receipts) {
        forged.receipt = receipt;
        // Handed straight to the manager, because a purchase through the sandbox store would come
        // with a receipt of the store's own.
        billing().ProcessPurchase(forged);
    }
    EXPECT_EQ(t.LogCount("is malformed; nothing is granted"), 5);
    EXPECT_EQ(Billing_Manager::GetPurchaseCount(billing().GetCatalogItem(kChest)), 0);
    // The widget was waiting for this very product, so a receipt accepted by mistake would show
    // here.
    EXPECT_EQ(w.bought, 0);
    // A saved counter that is not a count reads as absent.
    Prefs::SetInt("PurchaseCount_crosstown.coins.bag", -3);
    Prefs::SetString("PurchaseCount_crosstown.coins.vault", "many");
    // A negative number and a text are both read as 0, so a damaged entry can neither lower a
    // total nor stop the counting.
    EXPECT_EQ(Billing_Manager::GetPurchaseCount(billing().GetCatalogItem("crosstown.coins.bag")), 0);
    EXPECT_EQ(Billing_Manager::GetPurchaseCount(billing().GetCatalogItem("crosstown.coins.vault")), 0);
}

TEST_F(HubFixture, TheManagerRefusesWhatItCannotBuyAndACancelFreesIt) {
    // The id is looked up in the catalogue first, so an unknown one returns false with a log line.
    EXPECT_FALSE(billing().PurchaseButtonClick("crosstown.nothing"));
    EXPECT_EQ(t.LogCount("No product has id crosstown.nothing"), 1);
    auto& w = Widget("Buyer");
    hub->BillItem(w, kPouch);
    Answer(false);
    EXPECT_EQ(t.LogCount("UserCancelled"), 1);
    // A cancel has to clear this flag; left set, it would have the purchase below refused as still
    // in progress.
    EXPECT_FALSE(billing().m_PurchaseInProgress);
    EXPECT_EQ(w.bought, 0);
    Buy(w, kPouch);
    EXPECT_EQ(w.bought, 1);
    // Two requests were made and one was paid for: the cancelled one leaves no trace in the count.
    EXPECT_EQ(billing().GetTotalPurchaseCount(), 1);
}

TEST_F(HubFixture, PurchaseCountersAtTheTopOfTheirRangeStayThere) {
    constexpr int kTop = std::numeric_limits<int>::max();
    for (const char* id : {kPouch, kChest})
        Prefs::SetInt(Billing_Manager::GetPurchaseCountPrefsKey(billing().GetCatalogItem(id)), kTop);
    // Two counters at the top would overflow a plain int sum, which is undefined in C++, so the
    // total has to stop at the limit while adding.
    EXPECT_EQ(billing().GetTotalPurchaseCount(), kTop);
    auto& w = Widget("Buyer");
    Buy(w, kPouch);
    // A full counter blocks only the counting; the purchase goes through and its widget is told.
    EXPECT_EQ(w.bought, 1);
    EXPECT_EQ(Billing_Manager::GetPurchaseCount(billing().GetCatalogItem(kPouch)), kTop);

    // The coins of a pack stop at the largest balance too.
    Main::Sington().GetUserData()->money = kTop - 5;
    auto& pack = GameObject::Create("Pack").AddComponent<BuyCashButton>();
    pack.AddCoin = 2000;
    // Called directly, without a purchase, to test the addition alone: kTop - 5 + 2000 would pass
    // the limit by 1995, so the balance stops at kTop.
    pack.BuySucceeded();
    EXPECT_EQ(Main::Sington().GetUserData()->money, kTop);
}

TEST_F(HubFixture, TheCascadeShowsTheFirstReadyKindAndCountsOnlyNamedRequests) {
    ASSERT_TRUE(hub->IsInterstitialAdReady());
    // The list and the house ad are ready as well, so their counts of 0 below show that the
    // network's interstitial came first and ended the cascade.
    promotion->enabled = promotion->house = promotion->list = true;
    SDKManager::ShowInterstitialAdByCheckAllAdTypes(false, "splashscreen", true);
    t.Frame();
    EXPECT_TRUE(network->screen().interstitialShowing);
    EXPECT_EQ(promotion->listShown + promotion->houseShown, 0);
    // The key is the given name followed by the kind of ad, and the {0} is stored as it stands,
    // not filled in.
    EXPECT_EQ(Prefs::GetInt("splashscreen_interstitial popup times {0}"), 1);
    network->CloseInterstitial();
    // The shown interstitial is used up. Without another one loaded, the next call would pass on
    // to the later kinds for lack of an ad, and the switch would not be tested.
    t.Run(2);  // the next interstitial loads

    // Switch off: counted, nothing shown, and no fall-through to the later kinds.
    hub->CloseAdInterstitialAllTheTime();
    SDKManager::ShowInterstitialAdByCheckAllAdTypes(false, "", true);
    t.Frame();
    EXPECT_FALSE(network->screen().interstitialShowing);
    EXPECT_FALSE(network->screen().videoShowing);
    // The list is still ready here. A network interstitial that is ready ends the cascade even
    // when its switch keeps it from being shown.
    EXPECT_EQ(promotion->listShown, 0);
}

TEST_F(HubFixture, OnlyARewardedVideoReadyPlaysWithNoReceiver) {
    network->ShowInterstitial("");  // uses up the loaded interstitial
    t.Frame();
    network->CloseInterstitial();
    // These two checks pin the starting point: no interstitial, a video loaded, and the promotion
    // off since the fixture, so the video is all that is left.
    ASSERT_FALSE(hub->IsInterstitialAdReady());
    ASSERT_TRUE(hub->IsRewardAdReady());
    SDKManager::ShowInterstitialAdByCheckAllAdTypes(true, "", true);
    t.Frame();
    EXPECT_TRUE(network->screen().videoShowing);
    // Sixteen seconds see the video through to its end. No widget asked for it, so the reward
    // finds no receiver and is logged instead of delivered.
    t.Run(16);
    EXPECT_EQ(t.LogCount("Null Error rewardResultMessTarget"), 1);
}

TEST_F(HubFixture, ARewardGoesToTheWidgetThatWatchedToTheEnd) {
    auto& w = Widget("Watcher");
    hub->WatchRewardAd(&w);
    // Five seconds in, the video is still running, so closing it here counts as giving up.
    t.Run(5);
    network->CloseVideo();
    // Gives the next video time to load, since the closed one cannot be watched again.
    t.Run(3);
    EXPECT_EQ(w.rewarded, 0) << "closed early: no reward";
    ASSERT_TRUE(hub->IsRewardAdReady());
    hub->WatchRewardAd(&w);
    t.Run(16);
    EXPECT_EQ(w.rewarded, 1);
}

TEST_F(HubFixture, DetectTargetAdTypePrefersTheAskedKindThenSubstitutesInOrder) {
    using K = SDKManager::InterstitialAdsType;
    // Uses up the loaded interstitial and lets no time pass for another, so the network kind stays
    // unavailable for the whole test.
    network->ShowInterstitial("");
    t.Frame();
    network->CloseInterstitial();
    promotion->enabled = true;
    // The first row asks for the network kind and gets the full-screen house ad, the one kind
    // ready. With nothing ready, as in the next two, the asked kind comes back unchanged. The last
    // asks for the full-screen ad and gets the plain house ad.
    struct Case {
        bool house, fullScreen;
        K asked, expected;
    } cases[] = {
        {false, true, K::InterstitialAd, K::FullScreenInterstitialHouseAd},
        {false, false, K::InterstitialAd, K::InterstitialAd},
        {false, false, K::InterstitialHouseAd, K::InterstitialHouseAd},
        {true, false, K::FullScreenInterstitialHouseAd, K::InterstitialHouseAd},
    };
    for (auto& c : cases) {
        promotion->house = c.house;
        promotion->fullScreen = c.fullScreen;
        EXPECT_EQ(hub->DetectTargetAdType(c.asked), c.expected) << static_cast<int>(c.asked);
    }
    // With both house kinds ready, a request for the plain one is swapped at random, so it takes
    // many calls to see the share.
    promotion->house = promotion->fullScreen = true;
    int swapped = 0;
    for (int i = 0; i < 1000; ++i)
        swapped += hub->DetectTargetAdType(K::InterstitialHouseAd) == K::FullScreenInterstitialHouseAd;
    // A share of 51% gives 510 in 1000. The standard deviation is the root of 1000 × 0.51 × 0.49,
    // about 16, so a margin of 60 is nearly four of them and a chance failure is rare.
    EXPECT_NEAR(swapped, 510, 60);
}

TEST_F(HubFixture, TheSwitchesAreSavedAndASecondHubIsDestroyedAtOnce) {
    auto& w = Widget("Buyer");
    // The sheet is left open on purpose: the hub now holds a receiver that a second hub could
    // disturb.
    hub->BillItem(w, kPouch);
    hub->CloseAdBannerAllTheTime();
    // The fallback of 7 tells a saved 0 from a key that was never written.
    EXPECT_EQ(Prefs::GetInt("IsOstrelSDKBannerOpen", 7), 0);
    EXPECT_EQ(t.LogCount("SDKManager - CloseAdBannerAllTheTime() Fired"), 1);
    auto& second = GameObject::Create("Another hub");
    // Taken before the component is added, because that call destroys the object. From then on the
    // plain reference must not be used, while this one turns empty and can be asked.
    Ref<GameObject> secondRef(second);
    second.AddComponent<SDKManager>();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(SDKManager::Instance(), hub);
    EXPECT_FALSE(hub->isAdBannerOpen);
    // The first hub keeps its memory as well as its place: the switch it turned off and the widget
    // still waiting for the pouch.
    EXPECT_EQ(hub->purchaseResultMessTarget.get(), &w);
}

TEST_F(HubFixture, ThePromotionBannerStandsInWhileTheNetworkBannerLoads) {
    promotion->enabled = promotion->banner = true;
    // Set to the opposite of what is asked for below, so that Botton can only have come from the
    // options given to ShowBannerAd.
    promotion->preBannerShowOptions().Position = VendarBannerPosition::Top;
    BannerShowOptions bottom(BannerPosition::Bottom, VendarBannerType::Banner);
    hub->DestroyBannerAd();  // the start-up's hidden banner is gone: the next one has to load
    hub->ShowBannerAd(&bottom);
    t.Frame();
    EXPECT_EQ(promotion->bannerShown, 1);
    EXPECT_EQ(promotion->preBannerShowOptions().Position, VendarBannerPosition::Botton);
    EXPECT_EQ(promotion->preBannerShowOptions().Size, VendarBannerType::Banner);
    t.Run(1.5);  // the network banner has loaded, and nothing forces the promotion banner
    EXPECT_TRUE(hub->IsBannerAdReady(bottom));
    EXPECT_FALSE(promotion->showingBanner);
    hub->CloseAdBannerAllTheTime();
    // Marked as showing by hand, behind the hub's back, to show that the hub checks for it by
    // itself in the frame that follows.
    promotion->showingBanner = true;
    t.Frame();
    EXPECT_FALSE(promotion->showingBanner) << "banner switch off: hidden on the next frame";
}

TEST_F(HubFixture, BannerScreensShareOneBannerAndARemoveAdsRefreshTakesItAway) {
    // Clears the banner on both sides, the network's and the hub's, so the first screen has to
    // bring up one of its own.
    network->DestroyBanner();
    hub->DestroyBannerAd();
    auto& first = GameObject::Create("First screen").AddComponent<SDKBannerAdComponent>();
    // Set after the component is added but before any time runs, so its first showing already uses
    // these options.
    first.ShowOption = BannerShowOptions(BannerPosition::Bottom, VendarBannerType::SmartBanner);
    t.Run(1.5);
    ASSERT_TRUE(network->screen().bannerVisible);
    EXPECT_EQ(network->screen().bannerPosition, BannerPosition::Bottom);
    // Loading the first screen's banner may have logged reloads already, so the check below
    // compares with this number and not with 0.
    const int reloads = t.LogCount("DestroyBannerAd To Reload");
    auto& second = GameObject::Create("Second screen").AddComponent<SDKBannerAdComponent>();
    second.ShowOption = first.ShowOption;
    // The one difference from the first screen. It makes the hub remember this screen's object as
    // the one that forces the promotion banner.
    second.vendarBannerOption = SDKBannerAdComponent::VendarBannerOption::ForceVendarBanner;
    t.Frame();
    EXPECT_EQ(t.LogCount("DestroyBannerAd To Reload"), reloads) << "the same options only show the banner";
    EXPECT_EQ(hub->specialVendarBannerOptionBanenr.get(), &second.gameObject());
    second.gameObject().SetActive(false);
    // Switching the screen off has to withdraw its claim, or a hidden page would go on forcing the
    // promotion banner.
    EXPECT_FALSE(hub->specialVendarBannerOptionBanenr);

    hub->CloseAdBannerAllTheTime();
    // The first screen is still active, so the refresh reaches its component, which finds the
    // banner switch off and takes the shared banner down.
    hub->FreashSDKComponents();
    t.Frame();
    EXPECT_FALSE(network->screen().bannerVisible);
}

TEST_F(HubFixture, TheRemoveAdsOfferShowsWhileAnAdKindItRemovesIsOn) {
    // The offer shows if the interstitial is on and would be removed, or the banner is on and
    // would be removed. In the third row the banner is on, but the offer covers interstitials
    // alone, and those are already off: nothing to sell.
    struct Case {
        bool interstitialOn, bannerOn, removesInterstitial, removesBanner, shown;
    } cases[] = {
        {true, true, true, true, true},    {false, true, true, true, true},
        {false, true, true, false, false}, {false, false, true, true, false},
        {true, true, false, false, false},
    };
    for (auto& c : cases) {
        // Written straight to the fields, so that a row can turn a switch back on after an earlier
        // row turned it off.
        hub->isAdInterstitialOpen = c.interstitialOn;
        hub->isAdBannerOpen = c.bannerOn;
        EXPECT_EQ(PurchaseRemoveAdButton::CheckAvailable(c.removesInterstitial, c.removesBanner), c.shown);
    }
}

TEST_F(HubFixture, ACoinPackPaysItsCoinsAndOnlyTheFirstPurchaseFiresTheReward) {
    auto& item = GameObject::Create("Item").AddComponent<PurchaseTargetItem>();
    int rewards = 0;
    item.purchaseId = kChest;
    // Keeps the ads on through this purchase, so that the switch found off further down can only
    // be the coin pack's doing.
    item.removeAds = false;
    item.firstPurchaseReward.AddListener([&] { ++rewards; });
    item.OnPurchase();
    Answer(true);
    EXPECT_EQ(rewards, 1) << "the device's first purchase";
    EXPECT_EQ(t.LogCount("Item-> purchased _> Removead : False"), 1);

    auto user = Main::Sington().GetUserData();
    // The new account need not start at zero coins, so the gain is measured from here.
    const int before = user->money;
    auto& pack = GameObject::Create("Pack").AddComponent<BuyCashButton>();
    pack.key = kPouch;
    pack.AddCoin = 500;
    pack.removeAd = true;
    pack.ClickBuy();
    Answer(true);
    EXPECT_EQ(Main::Sington().GetUserData()->money, before + 500);
    EXPECT_FALSE(hub->isAdInterstitialOpen);
    // The fallback is 1, so a 0 means that the switch was really saved as off and not just changed
    // in memory.
    EXPECT_EQ(Prefs::GetInt("IsOstrelSDKInterstitialOpen", 1), 0);

    // The same item is bought once more, now with purchases on record, so its reward stays at 1.
    item.OnPurchase();
    Answer(true);
    EXPECT_EQ(rewards, 1);
}

TEST_F(HubFixture, TheFirstPurchaseOfferWaitsForItsLevelsAndGoesWithTheFirstPurchase) {
    // Builds a new offer but runs no frame, which leaves the test time to add its listener before
    // the button decides whether to show.
    auto offer = [&] {
        auto& go = GameObject::Create("Offer");
        auto& button = go.AddComponent<FirstPurchaseRewardButton>();
        return &button;
    };
    int firstShows = 0;
    // The completed levels are one text, separated by commas. Two entries fall short and the three
    // below suffice.
    Prefs::SetString("Rateme_nowLevel", "level1,level2");
    FirstPurchaseRewardButton* early = offer();
    early->firstShowAction.AddListener([&] { ++firstShows; });
    t.Run(0.6);
    EXPECT_FALSE(early->gameObject().activeSelf()) << "two completed levels are not enough";
    // An offer held back must not use up the first showing, or its action would never run.
    EXPECT_EQ(Prefs::GetInt("FirstPurchaseReward"), 0);

    Prefs::SetString("Rateme_nowLevel", "level1,level2,level3");
    FirstPurchaseRewardButton* shown = offer();
    shown->firstShowAction.AddListener([&] { ++firstShows; });
    t.Run(0.6);
    EXPECT_TRUE(shown->gameObject().activeSelf());
    EXPECT_EQ(firstShows, 1);
    // Saved at the first real showing. The next offer finds it set, so it appears without running
    // its action.
    EXPECT_EQ(Prefs::GetInt("FirstPurchaseReward"), 1);
    FirstPurchaseRewardButton* again = offer();
    again->firstShowAction.AddListener([&] { ++firstShows; });
    t.Run(0.6);
    EXPECT_TRUE(again->gameObject().activeSelf());
    EXPECT_EQ(firstShows, 1) << "only the first showing ever runs its action";

    // The first purchase takes every shown offer away.
    auto& item = GameObject::Create("Item").AddComponent<PurchaseTargetItem>();
    item.purchaseId = kPouch;
    item.removeAds = false;
    item.OnPurchase();
    Answer(true);
    // Both offers hang on different objects and neither belongs to the item that was bought, so
    // the purchase has to reach each of them.
    EXPECT_FALSE(shown->gameObject().activeSelf());
    EXPECT_FALSE(again->gameObject().activeSelf());
}

TEST_F(HubFixture, AStateButtonFollowsTheInterstitialAndATogglerKeepsTheBannerAway) {
    auto& go = GameObject::Create("Ad button");
    auto& available = GameObject::Create("Available", &go.transform());
    auto& missing = GameObject::Create("Missing", &go.transform());
    auto& button = go.AddComponent<InterstitialAdStateButton>();
    button.adType = SDKManager::InterstitialAdsType::InterstitialAd;
    // With detection on, the button could change to another kind that is ready; off, it reports on
    // the network interstitial and nothing else.
    button.autoDetectAdStateAndChangeType = false;
    button.availableStateItems = {available};
    button.noAvailableStateItems = {missing};
    t.Frame();
    EXPECT_TRUE(available.activeSelf());
    EXPECT_FALSE(missing.activeSelf());
    button.ShowInterstitialAds();
    // Two frames are run, one for the ad to appear and one for the button to notice that none is
    // left.
    t.Frame();
    EXPECT_TRUE(network->screen().interstitialShowing);
    t.Frame();
    EXPECT_FALSE(available.activeSelf()) << "the shown interstitial is used up";
    EXPECT_TRUE(missing.activeSelf());

    BannerShowOptions top;
    hub->ShowBannerAd(&top);
    t.Run(1.5);
    ASSERT_TRUE(network->screen().bannerVisible);
    auto& screen = GameObject::Create("Full-screen page");
    auto& toggler = screen.AddComponent<BannerToggler>();
    // Set before the first frame, so the page takes its lock as soon as it comes up.
    toggler.autoLockBanner = true;
    t.Frame();
    EXPECT_FALSE(network->screen().bannerVisible);
    screen.SetActive(false);  // without autoUnLockBanner the banner stays away
    t.Frame();
    EXPECT_FALSE(network->screen().bannerVisible);
    // The lock outlives the page, so it takes this explicit call to release it, and the call works
    // although the page is inactive.
    toggler.UnLockBanner();
    // One frame is enough for the banner to return: the lock only hid it, and nothing has to be
    // loaded again.
    t.Frame();
    EXPECT_TRUE(network->screen().bannerVisible);
}

TEST_F(HubFixture, WithoutANetworkInterstitialTheCascadeTriesTheListThenTheHouseKinds) {
    // Uses up the one loaded interstitial. No time runs afterwards, so the cascade passes the
    // network kind by in the calls that follow.
    network->ShowInterstitial("");
    t.Frame();
    network->CloseInterstitial();
    promotion->enabled = promotion->list = promotion->house = true;
    SDKManager::ShowInterstitialAdByCheckAllAdTypes(false, "menu", true);
    // The list comes before the house kinds, so the house ad that is also ready is not shown by
    // this call.
    EXPECT_EQ(promotion->listShown, 1);
    SDKManager::ShowInterstitialAdByCheckAllAdTypes(true, "menu", true);  // the splash skips the list
    EXPECT_EQ(promotion->houseShown + promotion->fullScreenShown, 1);
    // Each call counted the kind it showed under the same name: one for the list, one for the
    // house ad.
    EXPECT_EQ(Prefs::GetInt("menu_house-ad page popup times {0}"), 1);
    EXPECT_EQ(Prefs::GetInt("menu_house interstitial popup times {0}"), 1);
    hub->CloseAdInterstitialAllTheTime();
    SDKManager::ShowInterstitialAdByCheckAllAdTypes(false, "", true);
    EXPECT_EQ(promotion->listShown, 2) << "the list does not ask the interstitial switch";
}

TEST_F(HubFixture, AForcingScreenLocksTheNetworkBannerAwayWhileThePromotionBannerIsReady) {
    auto& screen = GameObject::Create("Forcing screen").AddComponent<SDKBannerAdComponent>();
    screen.vendarBannerOption = SDKBannerAdComponent::VendarBannerOption::ForceVendarBanner;
    t.Run(1.5);  // the network banner has loaded
    // The forcing screen has been waiting for this: until the promotion banner is ready, the
    // network's stays up, so the player is not left without one.
    promotion->enabled = promotion->banner = true;
    t.Frame();
    EXPECT_TRUE(AdNetworkManagers::HasLockByItems());
    EXPECT_FALSE(network->screen().bannerVisible);
    EXPECT_TRUE(promotion->showingBanner);
    // Once the promotion banner is no longer ready, the screen must drop its lock. The loaded
    // network banner then returns within a single frame.
    promotion->banner = false;
    t.Frame();
    EXPECT_FALSE(AdNetworkManagers::HasLockByItems());
    EXPECT_TRUE(network->screen().bannerVisible);
    EXPECT_FALSE(promotion->showingBanner);

    // Another screen's lock: the promotion banner stays hidden and nothing is shown.
    auto& toggler = GameObject::Create("Page").AddComponent<BannerToggler>();
    toggler.autoLockBanner = true;
    // The promotion banner is ready again, just as when the screen showed it above. The one
    // difference is the page's lock, so that is what keeps both banners away.
    promotion->banner = true;
    t.Frame();
    EXPECT_FALSE(promotion->showingBanner);
    EXPECT_FALSE(network->screen().bannerVisible);
}

TEST_F(HubFixture, ThePromotionPagesFallBackToTheConfiguredPages) {
    // The name becomes part of the store search address, which is the first page opened while the
    // promotion is still off.
    hub->publisherInfos.AndroidPublisherName = "Crosstown Games";
    hub->OpenMoreGames(false, MoreGameDialogType::TapSperatorMoreGame, "");
    promotion->enabled = promotion->list = true;
    // The promotion now has its list, so its own window opens in place of the search, and the tap
    // is counted under the given name.
    hub->OpenMoreGames(false, MoreGameDialogType::TapSperatorMoreGame, "exit");
    EXPECT_EQ(Prefs::GetInt("exit tap times {0}"), 1);
    promotion->game = "market://details?id=other";
    hub->ShowGameRatePage();
    // Opening the rating page also turns off further requests to rate.
    EXPECT_TRUE(hub->IsRatemeDisabled());
    // Without an address from the promotion, the second call has to build one from the game's own
    // package name.
    promotion->game.clear();
    hub->ResetRateme();
    hub->ShowGameRatePage();
    // Four calls and four pages, compared in order: each fallback is next to the promotion's own
    // answer to the same kind of request.
    EXPECT_EQ(promotion->opened,
              (std::vector<std::string>{"market://search?q=pub:Crosstown Games", "more-games window",
                                        "promotion store page market://details?id=other",
                                        "market://details?id=com.crosstown.game"}));
    // Filled beforehand, so the test can tell that a call returning false leaves both outputs as
    // they were.
    std::string sprite = "kept", link = "kept";
    EXPECT_FALSE(SDKManager::GetPreLoadInterstitialAdsInfo(sprite, link));
    EXPECT_EQ(sprite + link, "keptkept");
}

TEST(SDKManagerTime, FullStringsAndSpans) {
    // The milliseconds come as a separate argument and are padded to three digits, so 12 becomes
    // 012.
    EXPECT_EQ(SDKManager::DateTimeToFullString({2024, 3, 5, 7, 8, 9}, 12), "2024/03/05 07:08:09.012");
    // One day and one second: 86400 + 1, counted from the second argument to the first.
    EXPECT_EQ(SDKManager::TotalSecondFormTimeStart({1970, 1, 2, 0, 0, 1}, {1970, 1, 1, 0, 0, 0}), 86401);
    EXPECT_EQ(Billing_Manager::GetStoreName(StoreKind::CloudMoolah), "MoolahAppStore");
}

/// The manager acting as other kinds of store.
struct StoreKindFixture : ::testing::Test {
    TestApp t;
    // Installs a store of the given kind, which replaces any kind set in the options, then starts
    // the hub on it. The network is built without ads, since these tests deal with purchases
    // alone.
    SandboxStore* Open(StoreKind kind, SandboxStoreOptions options = {}) {
        options.kind = kind;
        auto s = std::make_unique<SandboxStore>(options);
        SandboxStore* ref = s.get();
        Store::Set(std::move(s));
        Ads::SetNetwork(std::make_unique<SandboxAdNetwork>(false));
        Analytics::SetProvider(std::make_unique<MemoryAnalytics>());
        SDKManager::Instance();
        // Leaves the store time to finish starting, or to fail; the returned pointer is valid
        // while that store stays installed.
        t.Run(0.5);
        return ref;
    }
};

TEST_F(StoreKindFixture, ARestoreOnCloudMoolahIsAbortedWithoutALogin) {
    Open(StoreKind::CloudMoolah);
    Billing_Manager::Instance().RestoreButtonClick();
    t.Run(0.5);
    EXPECT_EQ(t.LogCount("CloudMoolah purchase restoration aborted. Login incomplete."), 1);
    // The missing message shows that the restore stopped at the login and never got as far as a
    // result.
    EXPECT_EQ(t.LogCount("Transactions restored."), 0);
}

TEST_F(StoreKindFixture, ARestoreOnTheWindowsStoreReportsNothing) {
    Open(StoreKind::WinRT);
    Billing_Manager::Instance().RestoreButtonClick();
    t.Run(0.5);
    EXPECT_EQ(t.LogCount("Transactions restored."), 0);
    // With no result reported, the flag stays off, so owned products are not granted without
    // asking the store.
    EXPECT_FALSE(SDKManager::Instance()->canRestoreFlag());
}

TEST_F(StoreKindFixture, ASubscriptionBoughtOnGooglePlayGetsItsRecordAtTheNextStart) {
    SandboxStore* store = Open(StoreKind::GooglePlay);
    // The store now agrees to purchases by itself, so no sheet has to be answered.
    store->options().answer = SandboxStoreOptions::Answer::Buy;
    auto& billing = Billing_Manager::Instance();
    ASSERT_TRUE(billing.PurchaseButtonClick("crosstown.vip.weekly"));
    t.Run(0.5);
    // Called by hand to act as the next start: the subscription's record is made while the manager
    // goes through the products already owned, not at the moment of purchase.
    billing.OnInitialized();
    ASSERT_EQ(billing.subscriptionItems.size(), 1u);
    EXPECT_EQ(billing.subscriptionItems[0].getProductId, "crosstown.vip.weekly");
    EXPECT_TRUE(billing.subscriptionItems[0].IsInSubscribedOrTrial());
    // Thirty days in seconds, and the whole of it, as hardly any time has passed since the
    // purchase.
    EXPECT_EQ(billing.subscriptionItems[0].GetRemainTimeDuration(), 30 * 86400);
}

TEST_F(StoreKindFixture, ADeferredPurchaseHoldsEveryRequestUntilItIsSettled) {
    SandboxStoreOptions options;
    options.answer = SandboxStoreOptions::Answer::Defer;
    SandboxStore* store = Open(StoreKind::AppleAppStore, options);
    auto& billing = Billing_Manager::Instance();
    ASSERT_TRUE(billing.PurchaseButtonClick(kRemoveAds));
    t.Run(0.5);
    EXPECT_EQ(t.LogCount("Purchase deferred: crosstown.removeads"), 1);
    // A deferred purchase has neither succeeded nor failed, so it still counts as in progress and
    // even a request for another product is refused.
    EXPECT_FALSE(billing.PurchaseButtonClick(kPouch));
    store->SettleDeferred(true);
    t.Run(0.5);
    // The purchase is counted when it is settled, not when it was put off.
    EXPECT_EQ(Billing_Manager::GetPurchaseCount(billing.GetCatalogItem(kRemoveAds)), 1);
    // The store would otherwise defer the next purchase too; the options are read afresh, so this
    // takes effect without a new store.
    store->options().answer = SandboxStoreOptions::Answer::Buy;
    EXPECT_TRUE(billing.PurchaseButtonClick(kPouch));
}

TEST_F(StoreKindFixture, AStoreThatFailsToStartRefusesEveryPurchase) {
    SandboxStoreOptions options;
    options.failToStart = true;
    Open(StoreKind::GooglePlay, options);
    EXPECT_EQ(t.LogCount("Billing failed to initialize!"), 1);
    EXPECT_EQ(t.LogCount("Billing disabled!"), 1);
    // A failed start makes the request return false at once, so the caller is not left waiting for
    // an answer that cannot come.
    EXPECT_FALSE(Billing_Manager::Instance().PurchaseButtonClick(kPouch));
    EXPECT_EQ(t.LogCount("Purchasing is not initialized"), 1);
}

}  // namespace
}  // namespace ct
