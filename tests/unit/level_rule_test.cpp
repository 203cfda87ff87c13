// The open-world level rule and its HUD: the clock and the ways to fail, the health guard, the stars
// and coins of a win, and the way out when a level cannot be built.
#include <gtest/gtest.h>

#include <limits>

#include "backend/ads/sandbox_ad_network.h"
#include "backend/store/sandbox_store.h"
#include "foundation/data/data_hub.h"
#include "foundation/notification/notification_center.h"
#include "foundation/time/time_manager.h"
#include "openworld/hud/ui_center.h"
#include "openworld/level/qerv_game_rule.h"
#include "platform/ads/ad_network.h"
#include "platform/physics/collider.h"
#include "platform/pool/object_pool.h"
#include "platform/storage/prefs.h"
#include "platform/store/store.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

/// A level scene with a rule (in editor mode unless asked otherwise) and a HUD with the texts the
/// rule writes.
struct LevelFixture {
    // The app comes first among the members, so it exists before the constructor body creates
    // objects in it, and it is torn down last. The pointers after it only observe: nothing here
    // deletes the rule or the HUD.
    TestApp t;
    QervGameRule* rule = nullptr;
    UICenter* hud = nullptr;
    explicit LevelFixture(bool editorMode = true) {
        Ads::SetNetwork(std::make_unique<SandboxAdNetwork>(false));  // ads off: nothing ever fills
        Store::Set(std::make_unique<SandboxStore>(SandboxStoreOptions{}));
        auto& hudObject = GameObject::Create("HUD");
        hud = &hudObject.AddComponent<UICenter>();
        // Gives each label an object of its own and hands it back as a Ref, the form the HUD's
        // fields take.
        auto text = [&](const char* name) {
            return Ref<Text>(&GameObject::Create(name).AddComponent<Text>());
        };
        hud->gameTimeText = text("Clock");
        hud->leftTimeInfo = text("Left");
        hud->starBonue = text("StarCoins");
        hud->timeBonus = text("Extra");
        hud->totalBonus = text("Total");
        hud->starInfo = text("StarLine");
        hud->timeInfo = text("ExtraLine");
        // A known starting colour, so the clock test can tell the warning colour from the normal
        // one by comparing with white.
        hud->gameTimeText->color = Color::White();
        auto& ruleObject = GameObject::Create("Rule");
        // Switched off while the rule is added and filled in, so whatever the rule does when it
        // becomes active finds editorMode and ui already set. The last line of the constructor
        // switches it on.
        ruleObject.SetActive(false);
        rule = &ruleObject.AddComponent<QervGameRule>();
        rule->editorMode = editorMode;
        rule->ui = hud;
        ruleObject.SetActive(true);
    }
    // Asks Main on every call, so a check made after ShowWinUI reads the data Main holds at that
    // moment and not a pointer kept from before.
    static std::shared_ptr<QDXUserDataData> User() { return Main::Sington().GetUserData(); }
};

TEST(LevelRule, TheClockShowsMinutesAndSecondsAndWarnsUnderTenSeconds) {
    // The fraction is cut off, not rounded: 125.7 s is 2 minutes and 5.7 s, shown as 02:05. In the
    // same way 9.99 s shows 00:09 and not 00:10.
    EXPECT_EQ(UICenter::TimeToSecondString(125.7f), "02:05");
    EXPECT_EQ(UICenter::TimeToSecondString(9.99f), "00:09");
    LevelFixture f;
    f.hud->FreashTime(9.99f);
    EXPECT_EQ(f.hud->gameTimeText->text, "00:09");
    EXPECT_NE(f.hud->gameTimeText->color, Color::White()) << "under ten seconds the clock turns red";
    f.hud->FreashTime(12);
    EXPECT_EQ(f.hud->gameTimeText->color, Color::White());
}

TEST(LevelRule, AMissingLevelIsLoggedAndLeadsBackRatherThanAnEmptyCity) {
    LevelFixture f(false);
    // Written before the first frame, because the single frame that follows must already try level
    // 99 and log it.
    f.User()->nowlevel = 99;
    f.t.Frame();
    EXPECT_GE(f.t.LogCount("Level 99 cannot be built"), 1);
}

TEST(LevelRule, TheHeroStartsOnHisMarkerAndStaysThereWhenHisBodyFirstMoves) {
    LevelFixture f;  // editor mode: the scene holds the level
    auto& ground = GameObject::Create("Ground");
    ground.transform().SetPosition({20, 9.5f, 30});
    // The box is 1 high and centred at y 9.5, so its top lies at y 10. The marker at 10.1 is just
    // above it, and a hero still above 9.8 after a second has not fallen through.
    ground.AddComponent<BoxCollider>().size = {20, 1, 20};
    auto& marker = GameObject::Create("PlayerPosition");
    // Well away from the origin in x and z, so a hero left at the origin would miss both 0.2
    // tolerances below.
    marker.transform().SetPosition({20, 10.1f, 30});
    marker.transform().SetEulerAngles({90, 0, 0});
    f.t.Run(1);
    ASSERT_TRUE(f.rule->player);
    const vec3 at = f.rule->player->transform().position();
    EXPECT_NEAR(at.x, 20, 0.2f) << "his body starts where he was made, not where templates are made";
    EXPECT_NEAR(at.z, 30, 0.2f);
    EXPECT_GT(at.y, 9.8f);
    EXPECT_FALSE(f.rule->fail);
}

TEST(LevelRule, AMissingHeroOrCarIsLoggedAndTheGameGoesOn) {
    {
        // Set up by hand and not through LevelFixture, because the saved hero must be written
        // after the app exists but before the rule is activated. The inner blocks also end this
        // app before the next one is made.
        TestApp t;
        Prefs::SetString("UserData_nowChar", "ghost");  // a hero the data file does not have
        auto& ruleObject = GameObject::Create("Rule");
        ruleObject.SetActive(false);
        auto& rule = ruleObject.AddComponent<QervGameRule>();
        rule.editorMode = true;
        ruleObject.SetActive(true);
        t.Run(0.2);
        EXPECT_GE(t.LogCount("cannot be made: back to the menu"), 1);
        EXPECT_FALSE(rule.player);
    }
    {
        LevelFixture f;
        GameObject::Create("NPCPool").AddComponent<ObjectPool>();
        GameObject::Create("PlayerPosition").transform().SetPosition({0, 0.1f, 0});
        GameObject::Create("PlayerCarPosition").transform().SetPosition({3, 0.1f, 0});
        // Only the car is wrong here: the hero's choice is left alone, so the rule must log the
        // car and still make the player.
        f.User()->nowcar = std::string("NoSuchCar");
        f.t.Run(1);
        EXPECT_GE(f.t.LogCount("The player's car \"NoSuchCar\" cannot be made"), 1);
        EXPECT_TRUE(f.rule->player) << "the hero plays on foot";
        EXPECT_GT(f.rule->time, 0);
    }
}

TEST(LevelRule, StarsNeedMoreTimeLeftThanTheirThresholdAndPayOnlyOnce) {
    LevelFixture f;
    f.t.Frame();
    auto user = f.User();
    user->nowlevel = 1;
    // The balance at the start is read, not assumed, and the later checks count from it.
    const int coins = user->money;
    auto level = Main::Sington().GetNowLevelData(1);  // thresholds 6, 18 and 30 s; 100 a star, 200 extra
    level->nowStars = 0;
    // A star needs strictly more time than its threshold: 18 > 6 holds, 18 > 18 does not. One new
    // star pays 1 x 100, and the extra 200 makes the total 300.
    f.rule->time = 18;  // exactly the second star's threshold: one star
    f.rule->ShowWinUI();
    EXPECT_EQ(Main::Sington().GetNowLevelData(1)->nowStars, 1);
    EXPECT_EQ(f.rule->bonue, 100);
    EXPECT_EQ(f.hud->starInfo->text, "x1    x100");
    EXPECT_EQ(f.hud->timeInfo->text, "x1    200");
    EXPECT_EQ(f.hud->totalBonus->text, "300");
    EXPECT_EQ(f.User()->money, coins + 300);
    EXPECT_TRUE(Main::Sington().GetNowLevelData(2)->isunlcok) << "the next level opens";

    // 31 s beats 6, 18 and 30, so the level now has three stars. One was paid before, so two new
    // ones bring 200 and the extra another 200: the balance stands at coins + 700.
    f.rule->time = 31;
    f.rule->ShowWinUI();
    EXPECT_EQ(f.rule->getnewstart, 2) << "only the stars not earned before pay";
    EXPECT_EQ(f.User()->money, coins + 300 + 200 + 200);
    // The same time again brings no new star, so bonue is 0 and only the extra 200 is added, for
    // coins + 900.
    f.rule->ShowWinUI();
    EXPECT_EQ(f.rule->bonue, 0);
    EXPECT_EQ(f.User()->money, coins + 300 + 400 + 200) << "the extra reward is paid on every win";
}

TEST(LevelRule, ABalanceOrRewardAtTheTopOfItsRangeStaysThere) {
    // A damaged save can hold any number: the sums stop at the largest balance rather than wrap.
    constexpr int kTop = std::numeric_limits<int>::max();
    LevelFixture f;
    f.t.Frame();
    auto user = f.User();
    user->nowlevel = 1;
    user->money = kTop - 100;
    // At 31 s all three stars are new, so the plain product would be 3 x kTop. The bonus has to
    // stop at kTop, and so does the total once the extra reward is added to it.
    Prefs::SetInt("level1_money", kTop);  // coins per star
    Main::Sington().GetNowLevelData(1)->nowStars = 0;
    f.rule->time = 31;
    f.rule->ShowWinUI();
    EXPECT_EQ(f.rule->bonue, kTop);
    EXPECT_EQ(f.hud->totalBonus->text, std::to_string(kTop)) << "the win screen's total too";
    EXPECT_EQ(f.User()->money, kTop);
    // The balance is already full, so a further reward must leave it where it is.
    f.rule->GetVedioExRewardSuccess(nullptr);
    EXPECT_EQ(f.User()->money, kTop);

    user->nowlevel = kTop;  // a level past the last: the next is none, and no number wraps round
    f.rule->ShowWinUI();
    // The smallest int is the number kTop + 1 would wrap to, so an unlocked level there would show
    // that the sum had wrapped.
    EXPECT_FALSE(Main::Sington().GetNowLevelData(std::numeric_limits<int>::min())->isunlcok);
    EXPECT_EQ(f.User()->money, kTop);
}

TEST(LevelRule, GameOverStopsTheGameASecondLaterAndAWinAfterAFailIsIgnored) {
    LevelFixture f;
    f.t.Frame();
    NotificationCenter::DefaultCenter().PostNotification(nullptr, "GameOver");
    EXPECT_TRUE(f.rule->fail);
    // The two runs stand on either side of the one-second delay: at 0.9 s the scale is still 1, at
    // 1.1 s it is 0. The fail flag, by contrast, is set before the post returns.
    f.t.Run(0.9);
    EXPECT_EQ(TimeManager::scale(), 1);
    f.t.Run(0.2);
    EXPECT_EQ(TimeManager::scale(), 0) << "the fail screen stops the game";
    NotificationCenter::DefaultCenter().PostNotification(nullptr, "LevelComplete");
    EXPECT_FALSE(f.rule->iswin);
}

TEST(LevelRule, TheEditorsResetOfTheRuleIsNotItsRestartButton) {
    LevelFixture f;
    f.t.Frame();
    // The flag serves as the trace of a restart, since OnReset sets it. It must be clear before
    // both calls, or the first check would prove nothing.
    f.rule->fail = false;
    Hooks::Reset(*f.rule);
    EXPECT_FALSE(f.rule->fail) << "adding the rule in the editor restarts no level";
    f.rule->SendMessage("OnReset");
    EXPECT_TRUE(f.rule->fail) << "the restart button, bound by name, still restarts";
}

TEST(LevelRule, TheHudKeepsTheHighestAmmunitionWhileUnlimited) {
    LevelFixture f;
    f.t.Frame();
    auto gun = std::make_shared<QDXGunsData>();
    // The count is read straight after the post, so this relies on observers running before
    // PostNotification returns. The notification carries the shared pointer, so the HUD works on
    // this same gun and can write its count back.
    auto post = [&](int rounds) {
        gun->bullet = rounds;
        NotificationCenter::DefaultCenter().PostNotification(nullptr, "ChangeGunData", std::any(gun));
        return f.hud->nowBulletCount;
    };
    EXPECT_EQ(f.hud->nowBulletCount, -400);
    EXPECT_EQ(post(30), 30) << "the first report is always taken";
    EXPECT_EQ(post(29), 29);
    f.rule->inUnlimitBullet = true;
    // The HUD holds 29 and the gun reports 20, so the higher 29 stays on the HUD and goes back
    // into the gun's data.
    EXPECT_EQ(post(20), 29) << "with unlimited rounds a drop is written back";
    EXPECT_EQ(gun->bullet.get(), 29);
}

}  // namespace
}  // namespace ct
