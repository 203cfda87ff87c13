// Show and click statistics: batched, at most one batch of a kind a minute, failed ones kept.
#include <nlohmann/json.hpp>

#include "platform/scene/game_object.h"
#include "promo_fixture.h"
#include "promotion/manager/vendar_system_managers.h"

namespace ct {
namespace {

using PromoStatsTest = PromoServerTest;

struct Cards {
    GamePtr game = std::make_shared<VendarResponseBodyGameInfoAndResource>();
    std::shared_ptr<std::vector<std::string>> ids = std::make_shared<std::vector<std::string>>();
    Cards(const char* id, std::vector<std::string> shown) {
        game->game_id = id;
        game->name = id;
        *ids = std::move(shown);
    }
};

/// The entries of each batch the server received on a path, in order.
std::vector<size_t> Batches(const std::string& path) {
    std::vector<size_t> sizes;
    for (auto& r : PromoServerTest::received())
        if (r.path == path) sizes.push_back(nlohmann::json::parse(r.body)["info"].size());
    return sizes;
}

struct StatsGame {
    NetGame game;
    VendarSystemManagers& m;
    explicit StatsGame(const std::filesystem::path& cache)
        : game(cache), m(GameObject::Create("VendarSystemManagers").AddComponent<VendarSystemManagers>()) {
        game.Frame();
    }
    /// Runs to that many seconds of unscaled time since the start.
    void RunTo(double seconds) { game.Run(seconds - Time::UnscaledNow()); }
    bool Settle() {
        return game.RunUntil([] { return Web::InFlight() == 0; });
    }
};

TEST_F(PromoStatsTest, ClicksLeaveInBatchesAtMostOnceAMinute) {
    const std::string path = "/statistic/resource/click";
    size_t before = Batches(path).size();
    StatsGame s(cache_.path);
    Cards a("g1", {"101"}), b("g2", {"106", "110"});
    s.RunTo(30);
    s.m.AddClickEvent(a.game, a.ids);  // too early: the first minute of a run sends nothing
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(Batches(path).size(), before);
    EXPECT_EQ(s.m.currentClickEventIds.size(), 1u);

    s.RunTo(70);
    s.m.AddClickEvent(b.game, b.ids);
    ASSERT_TRUE(s.Settle());
    s.RunTo(100);
    s.m.AddClickEvent(a.game, a.ids);  // within the gap: waits
    ASSERT_TRUE(s.Settle());
    s.RunTo(131);
    s.m.AddClickEvent(b.game, b.ids);
    ASSERT_TRUE(s.Settle());
    auto batches = Batches(path);
    ASSERT_EQ(batches.size(), before + 2);
    EXPECT_EQ(batches[before], 2u);
    EXPECT_EQ(batches[before + 1], 2u);
    EXPECT_TRUE(s.m.currentClickEventIds.empty());
    EXPECT_TRUE(s.m.inSendingClickEventIds.empty());
    auto last = nlohmann::json::parse(received().back().body);
    EXPECT_EQ(last["info"][1]["resource_ids"], nlohmann::json::array({"106", "110"}));
    EXPECT_EQ(last["device_id"].get<std::string>().size(), 32u);

    // Shows have their own gap, and wait for a show batch.
    size_t shows = Batches("/statistic/resource/show").size();
    s.m.AddDisplayedEvent(a.game, a.ids);
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(Batches("/statistic/resource/show").size(), shows);
    s.m.AddDisplayedEvent(b.game, b.ids, true);
    ASSERT_TRUE(s.Settle());
    ASSERT_EQ(Batches("/statistic/resource/show").size(), shows + 1);
    EXPECT_EQ(Batches("/statistic/resource/show").back(), 2u);
}

TEST_F(PromoStatsTest, AFailedBatchIsSentWithTheNext) {
    const std::string path = "/statistic/resource/click";
    size_t before = Batches(path).size();
    StatsGame s(cache_.path);
    Cards a("g1", {"101"}), empty("g3", {});
    s.RunTo(61);
    s.m.currentClickEventIds.emplace_back("g4", a.ids);
    {
        ScopedEnv noHost("CROSSTOWN_PROMO_HOST", "");
        s.m.AddClickEvent(a.game, a.ids);
    }
    EXPECT_EQ(s.game.LogCount("SendClickEventFail:www.Error:"), 1);
    EXPECT_EQ(s.m.currentClickEventIds.size(), 2u);
    s.RunTo(122);
    s.m.AddClickEvent(empty.game, empty.ids);  // a card without media: an error, but the batch goes
    EXPECT_EQ(s.game.LogCount("g3 -> Null Vendar Event Resource Ids of g3, "), 1);
    ASSERT_TRUE(s.Settle());
    auto batches = Batches(path);
    ASSERT_EQ(batches.size(), before + 1);
    EXPECT_EQ(batches.back(), 2u);
}

TEST_F(PromoStatsTest, TheGameStartIsReported) {
    StatsGame s(cache_.path);
    // The manager's own start-up reports the start once; a second report is sent as asked.
    ASSERT_TRUE(s.game.RunUntil([&] { return s.m.unVendarGamesPageElementCount > 0 && !Web::InFlight(); }));
    EXPECT_EQ(s.game.LogCount("SendGameStartEventSuccess:{0000,ok}"), 1);
    int before = server().Count("/statistic/game/start");
    s.m.SendGameStartEventToServer();
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(server().Count("/statistic/game/start"), before + 1);
    auto body = nlohmann::json::parse(received().back().body);
    EXPECT_EQ(body["bundle"], "com.crosstown.city");
    EXPECT_EQ(body["platform"], "0");
    EXPECT_TRUE(received().back().signatureOk);
    EXPECT_EQ(s.game.LogCount("SendGameStartEventSuccess:{0000,ok}"), 2);
}

}  // namespace
}  // namespace ct
