// The bus-parking levels: the rule's clock, endings and grading, the HUD, the boarding at a stop
// and the brake and turn lights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "career/parking/bus_stops.h"
#include "career/parking/car_park_game_rule.h"
#include "career/parking/car_park_ui_ctrl.h"
#include "career/parking/course_check.h"
#include "career/parking/ride_trigers.h"
#include "career/traffic/traffic_ctrl_center.h"
#include "foundation/data/data_hub.h"
#include "foundation/notification/notification_center.h"
#include "openworld/camera/smooth_follow.h"
#include "openworld/city/city_plan.h"
#include "openworld/vehicle/vehicle_controller.h"
#include "platform/canvas/text.h"
#include "platform/core/time.h"
#include "platform/scene/transform.h"
#include "platform/storage/prefs.h"
#include "test_app.h"

namespace ct {
namespace {

/// A rule with its HUD in an editor-less scene without a course: enough for the clock and the endings.
struct RuleFixture {
    TestApp t;
    CarParkGameRule* rule = nullptr;
    CarParkUICtrl* ui = nullptr;
    GameObject *win = nullptr, *fail = nullptr;
    Text* clock = nullptr;

    // The level goes into the saved user data before the rule is created, and into the rule itself
    // afterwards; the two must agree for the level's record and the win to concern the same level.
    explicit RuleFixture(int nowlevel = 5) {
        Main::Sington().GetUserData()->nowlevel = nowlevel;
        auto& hud = GameObject::Create("Hud");
        ui = &hud.AddComponent<CarParkUICtrl>();
        win = &GameObject::Create("Win");
        fail = &GameObject::Create("Fail");
        // Both panels start hidden, so a panel found active later was shown by the code under
        // test.
        win->SetActive(false);
        fail->SetActive(false);
        ui->win = win;
        ui->fail = fail;
        clock = &GameObject::Create("Clock").AddComponent<Text>();
        ui->gameTimeText = clock;
        auto& r = GameObject::Create("Rule");
        rule = &r.AddComponent<CarParkGameRule>();
        rule->uiCtrl = ui;
        rule->level = nowlevel;
        ui->gameRule = rule;
        // The first frame already runs the clock, so the tests begin one frame below the level's
        // full time.
        t.Frame();
    }
    // Posted with no sender, by name alone. The handlers run within the call: the tests read the
    // changed time straight afterwards, without a frame between.
    void Post(const std::string& name) {
        NotificationCenter::DefaultCenter().PostNotification(nullptr, name);
    }
    int Money() { return Main::Sington().GetUserData()->money; }
};

// Fractions of a second are dropped, not rounded: 125.7 s is 2 minutes and 5 seconds. Zero and
// anything below it show as 00:00, so a penalty larger than the time left cannot put a minus sign
// on the clock.
TEST(CarParkUICtrl, ClockShowsMinutesAndSecondsAndStopsAtZero) {
    struct Case {
        float seconds;
        const char* shown;
    } cases[] = {{125.7f, "02:05"}, {9.2f, "00:09"}, {0, "00:00"}, {-2.5f, "00:00"}, {-61, "00:00"}};
    for (const Case& c : cases) EXPECT_EQ(CarParkUICtrl::ClockText(c.seconds), c.shown) << c.seconds;
}

TEST(CarParkGameRule, CountsDownFromTheLevelRecordAndALateHitNeverShowsNegativeTime) {
    RuleFixture f;
    EXPECT_NEAR(f.rule->time, 80 - 1.f / 60, 0.02f);  // level 5 gives 80 s
    f.rule->time = 1;
    f.Post("HitSomeThing");
    // A hit costs 3 s and the field itself is not held at zero: 1 - 3 = -2, and the next hit makes
    // it -5. Only the text is clamped.
    EXPECT_FLOAT_EQ(f.rule->time, -2);
    f.t.Frame();
    EXPECT_EQ(f.clock->text, "00:00");
    EXPECT_TRUE(f.rule->isFail);
    // Further hits still take time off.
    f.Post("HitSomeThing");
    EXPECT_FLOAT_EQ(f.rule->time, -5);
    // The fail panel comes about a second after the time-out, and with it the game time stops.
    f.t.Run(1.1);
    EXPECT_TRUE(f.fail->activeSelf());
    EXPECT_EQ(Time::Scale(), 0);
}

TEST(CarParkGameRule, TheFinalPointReachedAfterTheTimeOutLosesTheLevel) {
    for (const char* ending : {"MissionComplete", "LevelComplete"}) {
        RuleFixture f;
        const int before = f.Money();
        // Less than one frame of 1/60 s, so the next frame is certain to run the clock out.
        f.rule->time = 0.01f;
        f.t.Frame();
        ASSERT_TRUE(f.rule->isFail);
        f.t.Run(0.5);
        f.Post(ending);  // within the second after "Time Out!"
        // Long enough for the delayed panel of either ending to appear, so a win that was wrongly
        // accepted would show itself here.
        f.t.Run(3);
        EXPECT_TRUE(f.fail->activeSelf()) << ending;
        EXPECT_FALSE(f.win->activeSelf()) << ending;
        EXPECT_FALSE(f.rule->isWin) << ending;
        EXPECT_EQ(f.Money(), before) << ending;
    }
}

TEST(CarParkGameRule, AWinIsFinalAndAScrapeAfterItDoesNotTimeOut) {
    RuleFixture f;
    // A hit takes 3 s, more than the 2 left, so if it still counted after the win the level would
    // time out at -1.
    f.rule->time = 2;
    f.Post("MissionComplete");
    f.Post("HitSomeThing");  // the bus still rolling into the final point's post
    f.t.Run(2.5);
    EXPECT_TRUE(f.win->activeSelf());
    EXPECT_FALSE(f.fail->activeSelf());
    EXPECT_FALSE(f.rule->isFail);
}

// A star needs more than its threshold: exactly 38 s earns two stars, 40.5 s three, and exactly 8
// s none. The time bonus is a tenth of a coin per second with the rest cut off, so 38 s pay 3 and
// 8 s pay 0. The text cuts the seconds too, and 37.9 reads x37s.
TEST(CarParkGameRule, GradesStarsStrictlyAndPaysOnlyNewStars) {
    RuleFixture f;  // level 5: thresholds 8, 24, 38 s; 180 coins per star
    struct Case {
        float left;
        int stars, starBonus, timeBonus;
        const char *starLine, *timeLine;
    } cases[] = {
        {38, 2, 360, 3, "x2    x180", "x38s    x0.1"},
        {40.5f, 3, 540, 4, "x3    x180", "x40s    x0.1"},
        {37.9f, 2, 360, 3, "x2    x180", "x37s    x0.1"},
        {8, 0, 0, 0, "x0    x180", "x8s    x0.1"},
    };
    for (const Case& c : cases) {
        // `Grade` is called on the class and given all it needs, so the cases share one fixture
        // without touching each other.
        const ParkingGrade g = CarParkGameRule::Grade(c.left, 5, 5);
        EXPECT_EQ(g.stars, c.stars) << c.left;
        EXPECT_EQ(g.starBonus, c.starBonus) << c.left;
        EXPECT_EQ(g.timeBonus, c.timeBonus) << c.left;
        EXPECT_EQ(g.starLine, c.starLine) << c.left;
        EXPECT_EQ(g.timeLine, c.timeLine) << c.left;
    }
}

TEST(CarParkGameRule, WinPaysSavesStarsAndUnlocksAndASecondWinPaysOnlyTime) {
    RuleFixture f;
    auto& starText = GameObject::Create("Stars").AddComponent<Text>();
    auto& totalText = GameObject::Create("Total").AddComponent<Text>();
    f.ui->starInfo = &starText;
    f.ui->totalBonus = &totalText;
    const int before = f.Money();
    // 30 s lies above the thresholds of 8 and 24 but not above 38, which makes two stars: 2 * 180
    // + 3 = 363.
    f.rule->time = 30;
    // Called directly, so the test needs neither the ending's notification nor its delay.
    f.rule->ShowWinUI();
    EXPECT_EQ(f.Money(), before + 2 * 180 + 3);
    EXPECT_EQ(totalText.text, "363");
    EXPECT_EQ(Main::Sington().GetNowLevelData(5)->nowStars, 2);
    EXPECT_TRUE(Main::Sington().GetNowLevelData(6)->isunlcok);

    // The two stars are saved by now, so the same result brings no new ones: the star line reads
    // x0 and only the 3 coins for time are added.
    f.rule->ShowWinUI();
    EXPECT_EQ(f.Money(), before + 363 + 3);
    EXPECT_EQ(starText.text, "x0    x180");
}

// The three cases are numbers that plain arithmetic cannot handle. Comparisons with NaN are false,
// a float of 1e30 does not fit an int and converting it is undefined, and two stars at the largest
// int overflow. The win must cap the sum at that largest int, and pay nothing for NaN.
TEST(CarParkGameRule, WildNumbersFromTheSaveNeitherWrapTheBalanceNorPayForNoTime) {
    constexpr int kTop = std::numeric_limits<int>::max();
    const struct {
        float timeLeft;
        int perStar;
        int expectedBonus;  // stars and time together, from a balance of zero
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 180, 0},  // no time to grade: no stars, no time coins
        {1e30f, 180, kTop},                                 // more time than coins can count
        {30, kTop, kTop},                                   // coins per star beyond all counting
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeLeft);
        RuleFixture f;
        auto& total = GameObject::Create("Total").AddComponent<Text>();
        f.ui->totalBonus = &total;
        // Replaces the level's coins per star through the saved preferences, so it has to be
        // written before `ShowWinUI` works out the bonus.
        Prefs::SetInt("level5_money", c.perStar);
        Main::Sington().GetUserData()->money = 0;
        f.rule->time = c.timeLeft;
        f.rule->ShowWinUI();
        EXPECT_EQ(f.Money(), c.expectedBonus);
        EXPECT_EQ(total.text, std::to_string(c.expectedBonus)) << "the win screen's total";
        // One coin below the top: adding nearly any bonus would wrap to a negative balance unless
        // the sum is capped. The check is a lower bound because the NaN case adds nothing while
        // others may fill the last coin.
        Main::Sington().GetUserData()->money = kTop - 1;
        f.rule->ShowWinUI();
        EXPECT_GE(f.Money(), kTop - 1) << "a win never takes coins";
    }
}

TEST(CarParkGameRule, EditorLevelCountsUpAndNeverFails) {
    TestApp t;
    auto& rule = GameObject::Create("Rule").AddComponent<CarParkGameRule>();
    // Set before the first frame, so the rule never runs as a normal level.
    rule.EditorLevel = true;
    t.Run(2);
    // The result is 3 after two seconds, not 2: the count does not begin at zero.
    EXPECT_NEAR(rule.time, 3, 0.05f);
    EXPECT_FALSE(rule.isFail);
}

TEST(CarParkGameRule, BoardingServesStopsAndOpensTheFinalPoint) {
    TestApp t;
    // A level past the campaign, so with no course: the stop is built here.
    Main::Sington().GetUserData()->nowlevel = 41;
    // One stop: six passengers, a two-point path to the door.
    auto& stopRoot = GameObject::Create("Stop1");
    auto& stop = GameObject::Create("Bay", &stopRoot.transform());
    stop.SetTag("MissionPoint");
    auto& road = stop.AddComponent<BusRoadInfo>();
    // The path runs from z = 2 to the door at z = 6; these 4 m set the walking time that the waits
    // below are built on.
    for (vec3 p : {vec3(0, 0, 2), vec3(0, 0, 6)}) {
        auto& point = GameObject::Create("Point", &stopRoot.transform());
        point.transform().SetPosition(p);
        road.list.emplace_back(&point.transform());
    }
    auto& mission = GameObject::Create("Mission", &stopRoot.transform()).AddComponent<BusParkMission>();
    for (int i = 0; i < 6; ++i) {
        auto& man = GameObject::Create("Man" + std::to_string(i), &stopRoot.transform());
        man.transform().SetPosition(vec3(static_cast<float>(i) * 0.3f - 1, 0, 0));
        mission.list.emplace_back(&man.AddComponent<DancePeople>());
    }
    auto& final = GameObject::Create("Final");
    final.SetTag("FinalPoint");
    auto& rule = GameObject::Create("Rule").AddComponent<CarParkGameRule>();
    rule.level = 5;
    t.Frame();
    // The rule keeps two or three of the six passengers, so the number is read here and the waits
    // are worked out from it.
    const size_t kept = mission.list.size();
    EXPECT_TRUE(kept == 2 || kept == 3) << kept;
    EXPECT_EQ(rule.missionCount, 1);
    EXPECT_FALSE(final.activeSelf());

    // The bay's side of a successful stop is played by hand: first the notification, then the call
    // that starts the boarding with the bay as its argument.
    NotificationCenter::DefaultCenter().PostNotification(nullptr, "ParkComplete");
    mission.ParkOK(&stop);
    EXPECT_TRUE(mission.detect);
    // Passengers set off 2 s apart; the last walks 4 m at 1 m/s.
    t.Run(2 * static_cast<double>(kept - 1) + 2);
    EXPECT_EQ(rule.missionCount, 1) << "not everybody is in yet";
    t.Run(4);
    EXPECT_EQ(rule.missionCount, 0);
    // The final point is hidden while a stop is still to be served and appears when the count
    // reaches zero.
    EXPECT_TRUE(final.activeSelf());
}

TEST(CarParkGameRule, PutsThePlayersBusAtTheStartAndHandsItToTheTraffic) {
    TestApp t;
    Main::Sington().GetUserData()->nowlevel = 99;  // no course: the start point is laid here
    auto& start = GameObject::Create("CarStartPoint");
    start.transform().SetPosition({4, 0.2f, 9});
    // Taken before the first frame, as a plain reference could not tell afterwards that the object
    // was destroyed.
    const Ref<GameObject> startRef(&start);
    auto& traffic = GameObject::Create("Traffic").AddComponent<TrafficCtrlCenter>();
    auto& rule = GameObject::Create("Rule").AddComponent<CarParkGameRule>();
    rule.level = 5;
    // Assigned before the first frame, in which the rule creates the bus and passes its transform
    // on.
    rule.trafficCtrlCenter = &traffic;
    t.Frame();
    ASSERT_TRUE(rule.userCar);
    ASSERT_TRUE(traffic.playerTarget);
    EXPECT_EQ(traffic.playerTarget.get(), &rule.userCar->transform());
    EXPECT_FLOAT_EQ(traffic.playerTarget->position().x, 4);
    EXPECT_FALSE(startRef) << "the start point is used once";
}

TEST(CarParkUICtrl, ControlSetFollowsTheSavedSchemeAndAQuickPauseKeepsThePanel) {
    TestApp t;
    auto& ui = GameObject::Create("Hud").AddComponent<CarParkUICtrl>();
    for (int i = 0; i < 3; ++i) ui.ctrls.emplace_back(&GameObject::Create("Ctrl" + std::to_string(i)));
    auto& pause = GameObject::Create("Pause");
    ui.pause = &pause;
    // Only 0 to 2 name a control set here, so 7 and -1 stand for a damaged save, above and below
    // the range.
    for (int saved : {2, 7, -1}) {
        Prefs::SetInt("CtrlType", saved);
        ui.FreashCtrl();
        const int shown = saved == 2 ? 2 : 0;  // a bad save reads as the first scheme
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ui.ctrls[i]->activeSelf(), i == shown) << "saved " << saved;
    }

    // Closing hides the panel about a second later. The pause opened again after 0.5 s must cancel
    // that hiding, or it would fall within the next second and take away a panel that is in use.
    ui.OpenPause();
    ui.ClosePause();
    t.Run(0.5);
    ui.OpenPause();
    t.Run(1);
    EXPECT_TRUE(pause.activeSelf());
    ui.ClosePause();
    // Without a new opening the delayed hiding does happen: 1.1 s is just past the wait.
    t.Run(1.1);
    EXPECT_FALSE(pause.activeSelf());
}

TEST(BackLight, LightsOnTheBrakeOrWhenDrivingTowardsItsSide) {
    // The left light (`right` false) needs a negative `horizontal`, the right one a positive, and
    // in both cases a `vertical` other than zero: 0 with -1 stays dark, while reversing at -1 with
    // -1 lights the left. The brake lights either side without steering, but nothing lights while
    // the car is not usable.
    struct Case {
        bool usable, brake;
        float vertical, horizontal;
        bool right, on;
    } cases[] = {
        {true, true, 0, 0, false, true},    {true, false, 1, -0.5f, false, true},
        {true, false, -1, -1, false, true}, {true, false, 1, 0.5f, false, false},
        {true, false, 0, -1, false, false}, {true, false, 1, 0.5f, true, true},
        {false, true, 1, -1, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BackLight::Wanted(c.usable, c.brake, c.vertical, c.horizontal, c.right), c.on)
            << c.usable << c.brake << c.vertical << c.horizontal << c.right;
}

TEST(RideTriger, RidingHandsTheCarAndTheCameraOverAndBack) {
    RuleFixture f(3);  // no course: the scene is built here
    auto& hero = GameObject::Create("Hero");
    auto& car = GameObject::Create("Car");
    auto& controller = car.AddComponent<VehicleController>();
    auto& zone = GameObject::Create("Zone");
    // Away from the origin, where the hero was created, so the later check proves that getting out
    // puts him at the zone.
    zone.transform().SetPosition(vec3(4, 0, 2));
    auto& trigger = zone.AddComponent<GoUpTriger>();
    trigger.car = &car;
    auto& camera = GameObject::Create("Camera").AddComponent<SmoothFollow>();
    // The trigger itself is given only the car; the hero and the camera it hands over are set on
    // the rule.
    f.rule->followCamera = &camera;
    f.rule->player = &hero;

    // Riding and getting out are called directly, without a key or a contact. The second call must
    // undo the first in full: control of the car, the hero's visibility and the camera's target.
    trigger.DoRide();
    EXPECT_TRUE(controller.isCanUse);
    EXPECT_FALSE(hero.activeSelf());
    EXPECT_EQ(camera.target.get(), &car.transform());

    trigger.DoUnRide();
    EXPECT_FALSE(controller.isCanUse);
    EXPECT_TRUE(hero.activeSelf());
    EXPECT_EQ(hero.transform().position(), vec3(4, 0, 2));
    EXPECT_EQ(camera.target.get(), &hero.transform());
}

// The start is known by its name and the end by its tag, at any depth, as the start nested under a
// stop shows. Each broken condition counts once: an empty course has two problems, and two final
// points make one.
TEST(ParkingCourse, NeedsOneStartPointAndOneFinalPoint) {
    struct Case {
        const char* json;
        size_t problems;
    } cases[] = {
        {R"({"children":[{"name":"CarStartPoint"},{"name":"End","tag":"FinalPoint"}]})", 0},
        {R"({"children":[{"name":"Stop","children":[{"name":"CarStartPoint"}]},{"name":"F","tag":"FinalPoint"}]})",
         0},
        {R"({"children":[{"name":"End","tag":"FinalPoint"}]})", 1},
        {R"({"children":[{"name":"CarStartPoint"}]})", 1},
        {R"({"children":[{"name":"CarStartPoint"},{"tag":"FinalPoint"},{"tag":"FinalPoint"}]})", 1},
        {R"({})", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckParkingCourse(Json::parse(c.json)).size(), c.problems) << c.json;
}

TEST(ParkingCourse, AStopsPassengersNeedAClearWayFromTheirShelterToTheDoor) {
    // A stop turned a quarter round: its passenger stands 3 m to its right (world -z), its path leads
    // to the door 4 m ahead (world +x), its shelter stands behind the passenger.
    const Json course = Json::parse(R"({"children":[{"name":"Stop1","position":[100,10,-50],
        "rotation":[0,90,0],"children":[
        {"name":"Path","children":[{"name":"P1","position":[3,0,4]},{"name":"Door","position":[1.5,1,4]}]},
        {"name":"People","children":[{"name":"Man0","position":[3,0,0]}]},
        {"name":"Shelter","position":[4.5,0,1]}]}]})");
    // A size of zero does not make a prop harmless: the first three cases have none and are still
    // reported for where they stand.
    struct Case {
        vec3 prop;
        vec3 box;
        size_t problems;
    } cases[] = {
        {{101.5f, 10, -53}, vec3(0), 1},           // a tree on the way from the passenger to the path
        {{104, 10, -52.2f}, vec3(0), 1},           // a lamp on the last steps to the door
        {{101.5f, 10, -55.2f}, vec3(0), 1},        // against the shelter
        {{108, 10, -53}, vec3(0), 0},              // further along the pavement
        {{101.5f, 10, -56}, vec3(3, 1, 0.5f), 0},  // a hedge in the yard behind
        {{101.5f, 10, -54}, vec3(3, 1, 0.5f), 1},  // a hedge across the passengers' spot
    };
    for (const Case& c : cases) {
        // A new plan for each case, so a reported problem can only come from its one prop.
        CityPlan plan;
        PlannedProp prop;
        prop.position = c.prop;
        prop.size = c.box;
        plan.props.push_back(prop);
        EXPECT_EQ(CheckStopsClearOfProps(course, plan).size(), c.problems) << c.prop.x << ", " << c.prop.z;
    }
}

TEST(LevelCreator, KeepsItsNumberOfStopsAndOneFinalPointAndStartsTheBusWhereAStopWent) {
    TestApp t;
    auto& creator = GameObject::Create("Course").AddComponent<LevelCreator>();
    std::vector<Ref<GameObject>> stops, finals;
    for (int i = 0; i < 6; ++i) {
        GameObject& stop = GameObject::Create("Stop" + std::to_string(i));
        // Stops stand 10 apart along x, so a position gives back the stop: x = 30 belongs to stop
        // 3.
        stop.transform().SetPosition(vec3(i * 10.f, 0, 0));
        stops.emplace_back(stop);
    }
    for (int i = 0; i < 3; ++i) finals.emplace_back(GameObject::Create("Final" + std::to_string(i)));
    GameObject& start = GameObject::Create("CarStartPoint");
    // The creator gets copies of the lists. The test keeps its own refs, which turn empty when
    // their objects are destroyed, and counts by them afterwards.
    creator.missionlist = stops;
    creator.finallist = finals;
    creator.startpoint = start.transform();
    creator.CreartLevel();

    auto alive = [](const std::vector<Ref<GameObject>>& list) {
        return std::count_if(list.begin(), list.end(), [](const Ref<GameObject>& o) { return o.get(); });
    };
    // Two of the six stops and two of the three final points go. Which ones is not assumed; the
    // checks below work it out from where the start point was put.
    EXPECT_EQ(alive(stops), 4);
    EXPECT_EQ(alive(finals), 1);
    // The start stands 2.5 above one of the two stops that went, not on a stop that stays.
    const vec3 at = start.transform().position();
    EXPECT_FLOAT_EQ(at.y, 2.5f);
    // Rounding to the nearest stop gives a candidate index, and the range is asserted before it is
    // used on the list. The exact comparison then rejects a start between two stops, and the empty
    // ref shows that this stop was one of those removed.
    const int index = static_cast<int>(std::lround(at.x / 10));
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 6);
    EXPECT_FLOAT_EQ(at.x, index * 10.f);
    EXPECT_EQ(stops[static_cast<size_t>(index)].get(), nullptr);
}

}  // namespace
}  // namespace ct
