// The promotion manager against the development server: the start-up chain (flag, game start,
// promoted list, pages of other games), replacements for installed games, the lists handed to the
// UI, hostile replies, and the services the ads hub sees.
#include <algorithm>

#include "platform/device/device.h"
#include "platform/scene/game_object.h"
#include "promo_fixture.h"
#include "promotion/manager/vendar_system_managers.h"
#include "promotion/server/server_connector.h"
#include "promotion/vendar_promotion_services.h"

namespace ct {
namespace {

using T = VendarResourceType;

std::vector<std::string> Ids(const GameList& games) {
    std::vector<std::string> out;
    for (auto& g : games) out.push_back(g ? g->game_id : "?");
    return out;
}

class PromoManagerTest : public PromoServerTest {
protected:
    /// The manager from its template, run until the first page of other games has been answered
    /// (or, with promotion off, until the chain has stopped).
    VendarSystemManagers& Start(NetGame& game) {
        first_ = received().size();
        VendarSystemManagers* m = VendarSystemManagers::Instance();
        EXPECT_TRUE(m);
        EXPECT_EQ(m->gameObject().name(), "VendarSystemManagers");
        EXPECT_TRUE(game.RunUntil([&] {
            return !Web::InFlight() &&
                   (m->unVendarGamesPageElementCount > 0 || m->HasReachUnVendarListEnd() ||
                    game.LogHas("RequestVendarListFail:") || game.LogHas("RequestVendarFlagFail:"));
        }));
        game.RunUntil([] { return !Web::InFlight(); });
        game.Run(0.1);
        return *m;
    }
    /// The paths asked since the manager started, statistics left out.
    std::vector<std::string> Asked() const {
        std::vector<std::string> out;
        auto all = received();
        for (size_t i = first_; i < all.size(); ++i)
            if (!all[i].path.starts_with("/statistic/resource")) out.push_back(all[i].path);
        return out;
    }
    size_t first_ = 0;
};

TEST_F(PromoManagerTest, TheChainRunsFromTheFlagToTheFirstPageAndFillsTheKinds) {
    NetGame game(cache_.path);
    auto& m = Start(game);
    EXPECT_TRUE(m.enableVendar());
    EXPECT_EQ(Asked(),
              (std::vector<std::string>{"/game/promote/enable", "/statistic/game/start",
                                        "/game/promote/active/list", "/game/promote/inactive/list"}));
    for (auto& r : received()) EXPECT_TRUE(r.signatureOk) << r.path;
    EXPECT_EQ(Ids(m.vendarGames), (std::vector<std::string>{"g1", "g2", "g3", "g4", "g5"}));
    // Candidates: the games marked for interstitials, then culled by each kind's media.
    EXPECT_EQ(Ids(m.vendarInterstitialGames), (std::vector<std::string>{"g1", "g2", "g4"}));
    EXPECT_EQ(Ids(m.vendarVideoGames), (std::vector<std::string>{"g1", "g2"}));
    EXPECT_EQ(m.unVendarGamesPageElementCount, 4);
    EXPECT_EQ(m.unVendarGamesCurrentPage, 2);
    EXPECT_EQ(Ids(m.unVendarGames), (std::vector<std::string>{"u1", "u2", "u3", "u4"}));
    EXPECT_FALSE(m.vendarFlag.game_url.empty());
    // The hub's view: the store pages open in the web form on a desktop.
    std::vector<std::string> opened;
    game.app.Get<DeviceState>().openUrl = [&](const std::string& url) { return opened.push_back(url), true; };
    VendarPromotionServices hub;
    EXPECT_TRUE(hub.enableVendar());
    EXPECT_TRUE(hub.OpenGameMarketPage());
    EXPECT_TRUE(hub.OpenVendarMoreGames(true));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[0].ends_with("details?id=com.crosstown.city")) << opened[0];
    EXPECT_TRUE(opened[1].ends_with("dev?id=4242424242")) << opened[1];
    // The banner's icons arrive, and the ready checks see them.
    EXPECT_TRUE(game.RunUntil([&] { return m.IsVendarBannerReady() && m.IsVendarVideoReady(); }));
    GamePtr shown = m.GetVendarBannerInfo(nullptr);
    ASSERT_TRUE(shown);
    for (int i = 0; i < 20; ++i) EXPECT_NE(m.GetVendarBannerInfo(shown)->game_id, shown->game_id);
}

TEST_F(PromoManagerTest, PagesOfOtherGamesAreHandedOutUpToTheEndSignal) {
    NetGame game(cache_.path);
    auto& m = Start(game);
    auto& item = GameObject::Create("List");
    std::vector<std::string> got;
    int ends = 0;
    auto collect = [&](const GameList* games) {
        if (!games) return ++ends, void();
        for (auto& g : *games) got.push_back(g->game_id);
    };
    auto first = m.GetUnVendarGameInfos(&item, collect, 0);
    EXPECT_TRUE(first->isDone());  // the first page is there already
    EXPECT_EQ(got, (std::vector<std::string>{"u1", "u2", "u3", "u4"}));
    got.clear();
    auto second = m.GetUnVendarGameInfos(&item, collect, 4);
    EXPECT_TRUE(second->InRequesting());
    ASSERT_TRUE(game.RunUntil([&] { return second->isDone(); }));
    EXPECT_EQ(got, (std::vector<std::string>{"u5", "u6"}));
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(m.HasReachUnVendarListEnd());
    // Past the end: nothing more, then the end signal again; no page is asked for.
    got.clear();
    size_t asked = Asked().size();
    EXPECT_TRUE(m.GetUnVendarGameInfos(&item, collect, 8)->isDone());
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(Asked().size(), asked);
}

TEST_F(PromoManagerTest, AFailedPageLetsTheListAskAgain) {
    NetGame game(cache_.path);
    auto& m = Start(game);
    auto& item = GameObject::Create("List");
    std::vector<std::string> got;
    auto collect = [&](const GameList* games) {
        if (games)
            for (auto& g : *games) got.push_back(g->game_id);
    };
    server().SetFault(promo::Fault::CutOff);
    auto failed = m.GetUnVendarGameInfos(&item, collect, 4);
    ASSERT_TRUE(game.RunUntil([&] { return !failed->InRequesting(); }));
    EXPECT_EQ(failed->state, VendarResourceInfoLoaderState::Failed);
    EXPECT_TRUE(game.LogHas("RequestUnVendarListFail:"));
    EXPECT_TRUE(m.cacheGetUnVendarGameInfosCallbacks.empty());
    EXPECT_EQ(m.unVendarGamesCurrentPage, 2);
    server().SetFault(promo::Fault::None);
    auto again = m.GetUnVendarGameInfos(&item, collect, 4);
    ASSERT_TRUE(game.RunUntil([&] { return again->isDone(); }));
    EXPECT_EQ(got, (std::vector<std::string>{"u5", "u6"}));
}

TEST_F(PromoManagerTest, InstalledPromotedGamesAreReplacedFromTheFirstPage) {
    NetGame game(cache_.path);
    game.app.Get<DeviceState>().isInstalled = [](const std::string& id) {
        return id == "com.crosstown.skycourier" || id == "com.crosstown.rallyridge";
    };
    auto& item = GameObject::Create("Cards");
    GameList served;
    auto& m = Start(game);
    ASSERT_TRUE(game.RunUntil([&] { return m.vendarGames_Addition.empty() && !Web::InFlight(); }));
    EXPECT_EQ(Ids(m.vendarGames), (std::vector<std::string>{"g1", "g3", "g5", "u1", "u2"}));
    EXPECT_TRUE(m.vendarGames_Installed.empty());
    EXPECT_EQ(Ids(m.unVendarGames), (std::vector<std::string>{"u3", "u4"}));
    auto asked = Asked();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "/game/resource/list"), asked.end());
    // A list asking now is served at once with the promoted games and their replacements.
    auto r = m.GetVendarGameInfos(&item, [&](const GameList* games) { served = *games; });
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(served.size(), 5u);
}

TEST_F(PromoManagerTest, AFlagLeftSetByAStoppedRequestCostsNoSecondChain) {
    NetGame game(cache_.path);
    ServerConnector::SetInActioning(true);  // as a page request stopped by a restart leaves it
    VendarSystemManagers& m = Start(game);
    EXPECT_TRUE(m.hasLoadVendarGameList());
    EXPECT_EQ(game.LogCount("RequestVendarFlagFail:Wait For Last One Request"), 1);
    auto asked = Asked();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/game/promote/enable"), 1);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/statistic/game/start"), 1);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/game/promote/active/list"), 1);
}

TEST_F(PromoManagerTest, ASceneChangeDropsGamesInstalledMeanwhile) {
    NetGame game(cache_.path);
    auto& m = Start(game);
    ASSERT_EQ(m.vendarGames.size(), 5u);
    // While the player was away every promoted game was installed.
    game.app.Get<DeviceState>().isInstalled = [](const std::string& id) {
        return id.find(".u") == std::string::npos;
    };
    size_t asked = Asked().size();
    SceneManager::SetActiveScene(SceneManager::CreateScene("Elsewhere"));
    game.Frame();
    EXPECT_TRUE(game.LogHas("CheckAndRemoveInstallGames : Empty Game List -->  Init :"));
    // Started over at the promoted list, the flag kept.
    EXPECT_TRUE(m.enableVendar());
    ASSERT_TRUE(game.RunUntil([&] { return !Web::InFlight() && m.unVendarGamesPageElementCount > 0; }));
    auto after = Asked();
    ASSERT_GT(after.size(), asked);
    EXPECT_EQ(after[asked], "/game/promote/active/list");
    EXPECT_EQ(m.nowLoadScene, "Elsewhere");
}

TEST_F(PromoManagerTest, ARefusedOrDisablingFlagLeavesPromotionOff) {
    struct Case {
        promo::Fault fault;
        std::vector<std::string> asked;
        const char* logged;
    };
    const Case cases[] = {
        // Code 2001 is not asked again; any other failure is, once.
        {promo::Fault::Code2001, {"/game/promote/enable"}, "RequestVendarFlagFail:"},
        {promo::Fault::CutOff,
         {"/game/promote/enable", "/game/promote/enable"},
         "Retry RequestVendarFlagFromServer"},
        // A flag that disables promotion still counts the game's start; the list is not asked for.
        {promo::Fault::Disabled, {"/game/promote/enable", "/statistic/game/start"}, "Has Disable Vendar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        server().SetFault(c.fault);
        TempFolder cache;
        NetGame game(cache.path);
        InstallPromotionServices();
        PromotionServices::Current().CreateManager();
        auto& m = Start(game);
        game.Run(1);
        EXPECT_EQ(Asked(), c.asked);
        EXPECT_TRUE(game.LogHas(c.logged));
        EXPECT_FALSE(m.enableVendar());
        auto& hub = PromotionServices::Current();
        EXPECT_FALSE(hub.enableVendar());
        EXPECT_FALSE(hub.IsVendarBannerReady());
        EXPECT_FALSE(hub.IsVendarInterstitialReady());
    }
}

TEST_F(PromoManagerTest, HostileListRepliesCostThePromotionOnly) {
    for (auto fault : {promo::Fault::WrongKinds, promo::Fault::CutOff, promo::Fault::DeepNesting,
                       promo::Fault::EndlessBody, promo::Fault::PathTricks}) {
        SCOPED_TRACE(static_cast<int>(fault));
        TempFolder cache;
        NetGame game(cache.path);
        auto* m = &Start(game);
        ASSERT_TRUE(m->enableVendar());
        // The flag was sound; the lists asked for again are hostile.
        server().SetFault(fault);
        m->Init(false);
        EXPECT_TRUE(game.RunUntil([&] {
            return !Web::InFlight() &&
                   (game.LogHas("RequestVendarListFail:") || game.LogCount("GetUnVendarListSuccess:") > 1 ||
                    game.LogHas("RequestUnVendarListFail:"));
        }));
        game.RunUntil([] { return !Web::InFlight(); });
        game.Run(1);
        server().SetFault(promo::Fault::None);
        for (auto& g : m->vendarGames) EXPECT_FALSE(g->game_id.empty());
        // Names that try to leave the cache write nothing beside it.
        for (const auto& dir : {cache.path.parent_path(), cache.path.parent_path().parent_path()})
            for (auto& e : std::filesystem::directory_iterator(dir))
                EXPECT_FALSE(e.path().filename().string().starts_with("escape")) << e.path();
    }
}

TEST(PromoServices, WithNoHostThePromotionStaysSwitchedOff) {
    TempFolder cache;
    ScopedEnv host("CROSSTOWN_PROMO_HOST", "");
    NetGame game(cache.path);
    InstallPromotionServices();
    auto& hub = PromotionServices::Current();
    EXPECT_EQ(typeid(hub), typeid(PromotionServices));
    hub.CreateManager();
    game.Run(1);
    EXPECT_FALSE(VendarSystemManagers::Existing());
    EXPECT_EQ(Web::InFlight(), 0);
}

}  // namespace
}  // namespace ct

namespace ct {
namespace {

GamePtr MakeGame(const std::string& id) {
    auto g = std::make_shared<VendarResponseBodyGameInfoAndResource>();
    g->game_id = id;
    return g;
}

TEST(PromoChoice, TheShownGameIsAvoidedWhenThereIsAnother) {
    TempFolder cache;
    NetGame game(cache.path, false);
    GamePtr a = MakeGame("a"), b = MakeGame("b"), c = MakeGame("c");
    EXPECT_FALSE(VendarSystemManagers::GetRandomGamsInfo({}, a));
    EXPECT_EQ(VendarSystemManagers::GetRandomGamsInfo({a}, a), a);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(VendarSystemManagers::GetRandomGamsInfo({a, b}, a), b);
    int seenA = 0, seenC = 0;
    for (int i = 0; i < 200; ++i) {
        GamePtr g = VendarSystemManagers::GetRandomGamsInfo({a, b, c}, b);
        ASSERT_NE(g, b);
        (g == a ? seenA : seenC)++;
    }
    EXPECT_GT(seenA, 50);
    EXPECT_GT(seenC, 50);
}

TEST(PromoChoice, ItemsWithTheSameTypesShareOneSortedReadyList) {
    TempFolder cache;
    NetGame game(cache.path, false);
    auto& m = GameObject::Create("VendarSystemManagers").AddComponent<VendarSystemManagers>();
    game.Frame();
    m.SetEnableVendar(true);
    std::shared_ptr<VendarResourceReadyInfo> first, second;
    std::vector<T> types{T::ShortVideo, T::Icon}, same{T::Icon, T::ShortVideo};
    EXPECT_FALSE(m.IsVendarResourceReady(first, types));  // no promoted games yet
    EXPECT_EQ(types, (std::vector<T>{T::Icon, T::ShortVideo}));
    m.IsVendarResourceReady(second, same);
    EXPECT_EQ(first, second);
    EXPECT_EQ(m.unSpeicalItemResourceReadyInfoList.size(), 1u);
    std::vector<T> none;
    EXPECT_FALSE(m.IsVendarResourceReady(first, none));
    // The start-up list check walks only the games there are.
    EXPECT_TRUE(m.IsVendarResourceReady(3, {T::Icon}));
}

}  // namespace
}  // namespace ct
