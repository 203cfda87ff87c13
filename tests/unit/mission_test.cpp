// Mission steps and their dialogues, on the game's own data and "TalkCanvas".
#include <gtest/gtest.h>

#include <functional>

#include "foundation/notification/notification_center.h"
#include "foundation/time/time_manager.h"
#include "openworld/mission/event_trigger.h"
#include "openworld/mission/talk.h"
#include "platform/assets/assets.h"
#include "platform/core/text.h"
#include "platform/input/input.h"
#include "tests/unit/test_app.h"

namespace ct {

// Stands in for the game's own listeners: it counts finished levels and keeps each mission text in
// order of arrival. Observers are called by method name, so both methods have to be registered in
// Describe.
class StepListener : public Component {
public:
    int completed = 0;
    std::vector<std::string> missions;
    void LevelComplete() { ++completed; }
    void FreashMissionText(const Notification& n) {
        // The cast throws if the payload is anything but a std::string, so a post with the wrong
        // type cannot pass unnoticed.
        missions.push_back(std::any_cast<std::string>(n.objectdata));
    }
    static void Describe(Type<StepListener>& t) {
        t.Method("LevelComplete", &StepListener::LevelComplete)
            .Method("FreashMissionText", &StepListener::FreashMissionText);
    }
};
CT_COMPONENT(StepListener);

namespace {

struct MissionFixture {
    TestApp t;
    // Declared after the app, because members are made in order and the listener's object needs an
    // app to live in.
    StepListener& heard = GameObject::Create("Listener").AddComponent<StepListener>();
    MissionFixture() {
        auto& centre = NotificationCenter::DefaultCenter();
        centre.AddObserver(heard, "LevelComplete");
        centre.AddObserver(heard, "FreashMissionText");
    }
    // Down and up are pushed on separate frames, so a reader sees a press and then a release. One
    // tap therefore costs two frames of time, which timed checks must allow for.
    void Tap() {
        Application::Current().Get<InputEvents>().pointers.push_back(
            {0, false, PointerEvent::Phase::Down, {5, 5}});
        t.Frame();
        Application::Current().Get<InputEvents>().pointers.push_back(
            {0, false, PointerEvent::Phase::Up, {5, 5}});
        t.Frame();
    }
    // Returns null both when there is no canvas and when the canvas has no TalkCtrl. The tests
    // take null to mean that no dialogue is open.
    static TalkCtrl* Dialogue() {
        GameObject* canvas = GameObject::Find("TalkCanvas");
        return canvas ? canvas->GetComponent<TalkCtrl>() : nullptr;
    }
};

TEST(MissionSteps, AFirstStepSleepsTheOthersAndTalksUntilTheLastTap) {
    MissionFixture f;
    auto& level = GameObject::Create("Level1");
    auto& next = GameObject::Create("Step2", &level.transform());
    GameObject::Create("PlayerPosition", &level.transform());
    auto& first = GameObject::Create("Step1", &level.transform());
    // Added after its siblings, because it puts them to sleep at this point: the check on Step2
    // below passes before any frame has run. PlayerPosition is left awake.
    auto& step = first.AddComponent<StartActive>();
    step.talk = true;
    step.level = 1;
    step.trigger = 1;
    step.talkTimes = 3;
    step.FinishGame = true;
    step.missionFreash = true;
    step.triggerList = {&next};
    EXPECT_FALSE(next.activeSelf()) << "the steps that follow wait to be switched on";
    EXPECT_TRUE(level.transform().Find("PlayerPosition")->gameObject().activeSelf());

    // 0.45 s and then 0.1 s more stand on either side of the half-second delay.
    f.t.Run(0.45);
    EXPECT_EQ(f.Dialogue(), nullptr);
    f.t.Run(0.1);
    TalkCtrl* talk = f.Dialogue();
    ASSERT_TRUE(talk) << "the first step talks after half a second of game time";
    EXPECT_EQ(TimeManager::scale(), 0) << "the dialogue stops the game";
    TalkItem* bubble = talk->nowTalk.get();
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->nameText->text, "Vince");
    EXPECT_FALSE(bubble->talkOver);

    f.Tap();
    EXPECT_TRUE(bubble->talkOver) << "a tap while typing shows the whole line";
    EXPECT_EQ(bubble->infoText->text, bubble->talkinfoStr);
    // The index is already one ahead: it reads 2 while the first line shows, and 3 once the second
    // line has begun.
    EXPECT_EQ(talk->nowIndex, 2) << "and does not go on";
    f.Tap();
    EXPECT_EQ(talk->nowIndex, 3);
    // Typing runs on unscaled time while the game is stopped: 50 characters a second.
    TalkItem* second = talk->nowTalk.get();
    // Counted in characters, not bytes, so a line of 100 characters takes 2 s whatever its
    // encoding. The tap before has already used a little of that time, which the margin of 0.1 s
    // covers; the next run then ends past the full time.
    const double typing = static_cast<double>(CharCount(second->talkinfoStr)) / 50.0;
    f.t.Run(typing - 0.1);
    EXPECT_FALSE(second->talkOver);
    f.t.Run(0.15);
    EXPECT_TRUE(second->talkOver);
    // The second line is fully typed, so this tap opens the third. The next shows that line whole,
    // and the last ends the dialogue.
    f.Tap();
    f.Tap();
    f.Tap();
    EXPECT_EQ(TimeManager::scale(), 1) << "the game runs again";
    EXPECT_EQ(f.heard.completed, 1);
    ASSERT_EQ(f.heard.missions.size(), 1u);
    EXPECT_FALSE(f.heard.missions[0].empty());
    EXPECT_TRUE(next.activeSelf());
    // The canvas and the step are destroyed at the end of a frame, so their absence is checked
    // after one more.
    f.t.Frame();
    EXPECT_EQ(f.Dialogue(), nullptr);
    EXPECT_EQ(level.transform().Find("Step1"), nullptr) << "a step with a dialogue is removed";
}

TEST(MissionSteps, AtAKeyboardSpaceGoesOnAndTheLastPressIsNoJump) {
    MissionFixture f;
    auto& step = GameObject::Create("Step1").AddComponent<StartActive>();
    step.talk = true;
    step.level = 1;
    step.trigger = 1;
    step.talkTimes = 1;
    f.t.Run(0.6);
    ASSERT_TRUE(f.Dialogue());
    auto& keys = Application::Current().Get<InputEvents>().keys;
    // Down on one frame, up on the next; whether that frame's readers saw a jump.
    auto press = [&] {
        // The jump is read after the frame that took the key down and before the release is
        // pushed, the only point where a fresh press can be seen.
        keys.push_back({"Space", true});
        f.t.Frame();
        const bool jump = Input::GetButtonDown("Jump");
        keys.push_back({"Space", false});
        f.t.Frame();
        return jump;
    };
    press();  // the whole line at once
    // Must hold before the next press: if the dialogue were already over, that press would rightly
    // be a jump.
    ASSERT_EQ(TimeManager::scale(), 0);
    EXPECT_FALSE(press()) << "the press that ends the dialogue is not the hero's";
    EXPECT_EQ(TimeManager::scale(), 1) << "the game runs again";
    // FinishGame is not set on this step, so the end of its dialogue does not complete the level.
    EXPECT_EQ(f.heard.completed, 0);
    // The same key without a dialogue does give a jump, so the false above comes from the dialogue
    // and not from an unbound key.
    keys.push_back({"Space", true});
    f.t.Frame();
    EXPECT_TRUE(Input::GetButtonDown("Jump")) << "with no dialogue, Space jumps";
}

TEST(MissionSteps, StepsWithoutADialogueFinishOrHandOnAndThePhoneWaits) {
    MissionFixture f;
    auto& next = GameObject::Create("Next");
    // Put to sleep by hand, so that waking it shows whether a step has handed on.
    next.SetActive(false);
    auto& finish = GameObject::Create("Finish").AddComponent<QervEventTrigger>();
    finish.FinishGame = true;
    finish.triggerList = {&next};
    finish.StartTalk();
    EXPECT_EQ(f.heard.completed, 1);
    EXPECT_FALSE(next.activeSelf()) << "a finishing step hands on to nobody";
    f.t.Frame();
    EXPECT_TRUE(GameObject::Find("Finish")) << "and stays";

    auto& phone = GameObject::Create("Phone").AddComponent<QervEventTrigger>();
    phone.playPhone = true;
    phone.triggerList = {&next};
    phone.StartTalk();
    // The runs end at 1.45 s and 1.55 s, on either side of the ring. Unlike the finishing step
    // above, the phone step wakes its list and is then removed.
    f.t.Run(1.45);
    EXPECT_FALSE(next.activeSelf());
    f.t.Run(0.1);
    EXPECT_TRUE(next.activeSelf()) << "the phone rings for 1.5 s first";
    f.t.Frame();
    EXPECT_FALSE(GameObject::Find("Phone"));
}

TEST(MissionSteps, EnemyAndChoiceSteps) {
    MissionFixture f;
    auto& a = GameObject::Create("EnemyA");
    auto& b = GameObject::Create("EnemyB");
    auto& wave = GameObject::Create("Wave").AddComponent<EnemyTrigger>();
    wave.list = {&a, &b};
    wave.FinishGame = true;
    wave.delayTime = 0;
    // One frame lets the wave start while both enemies are still alive, so what starts the step is
    // their loss and not an empty list.
    f.t.Frame();
    Object::Destroy(&a);
    Object::Destroy(&b);
    f.t.Run(0.5);
    EXPECT_EQ(f.heard.completed, 1) << "two enemies gone in one frame start the step once";
    EXPECT_FALSE(wave.gameObject().activeSelf());

    auto& empty = GameObject::Create("Empty").AddComponent<EnemyTrigger>();
    empty.FinishGame = true;
    empty.delayTime = 0;
    f.t.Run(0.1);
    EXPECT_EQ(f.heard.completed, 2) << "an empty list starts at once";

    auto& decision = GameObject::Create("Decision").AddComponent<ChooseTrigger>();
    auto& left = GameObject::Create("Left").AddComponent<ChoosePoint>();
    auto& right = GameObject::Create("Right").AddComponent<ChoosePoint>();
    right.range = 4;
    right.FinishGame = true;
    decision.list = {&left, &right};
    // This frame links each point to the decision that lists it and scales the point by its range:
    // a range of 4 gives a scale of (4, 4, 4).
    f.t.Frame();
    EXPECT_EQ(right.chooseParent.get(), &decision);
    EXPECT_EQ(right.transform().localScale(), vec3(4));
    // Called directly, so no hero has to walk into the zone. The chosen point has FinishGame set,
    // which brings the count of completed levels to 3.
    decision.Choose(right);
    EXPECT_FALSE(left.gameObject().activeSelf()) << "the other way is closed";
    EXPECT_EQ(f.heard.completed, 3);
}

TEST(MissionSteps, AMissingLineShowsAnEmptyBubbleAndNoLinesLeaveTheGameRunning) {
    MissionFixture f;
    auto& step = GameObject::Create("Lost").AddComponent<QervEventTrigger>();
    step.talk = true;
    // No line is on record for level 99, yet talkTimes still asks for one, so the dialogue opens
    // with an empty record.
    step.level = 99;
    step.talkTimes = 1;
    step.StartTalk();
    f.t.Frame();
    TalkCtrl* talk = f.Dialogue();
    ASSERT_TRUE(talk);
    EXPECT_EQ(talk->nowTalk.get(), talk->right.get()) << "an empty record speaks on the right";
    EXPECT_EQ(talk->nowTalk->nameText->text, "");
    EXPECT_GE(f.t.LogCount("Null Item Of Target Key"), 1);

    auto& silent = GameObject::Create("Silent").AddComponent<QervEventTrigger>();
    silent.talk = true;
    silent.talkTimes = 0;
    // The first dialogue must be gone before the silent step starts, or its stopped clock and its
    // canvas would spoil both checks below.
    f.Tap();
    f.Tap();  // the first dialogue ends
    silent.StartTalk();
    f.t.Run(0.1);
    EXPECT_EQ(TimeManager::scale(), 1) << "a dialogue without lines never stops the game";
    EXPECT_EQ(f.Dialogue(), nullptr);
}

}  // namespace
// The next goal is always on the minimap: every goal of a city level (a person to beat, a pick-up or
// checkpoint, a choice, a parking bay, a vehicle to board) carries a map marker of its own.
TEST(MissionSteps, EveryGoalOfACityLevelCarriesAMapMarker) {
    TestApp t;
    Assets& assets = Application::Current().assets();
    // Looks through an object and everything below it, and stops at the first marker. It is a
    // std::function because it has to call itself by name. A missing list reads as empty.
    std::function<bool(const Json&)> marked = [&](const Json& o) {
        for (const Json& c : o.value("components", Json::array()))
            if (c.value("type", "") == "MiniMapPoint") return true;
        for (const Json& child : o.value("children", Json::array()))
            if (marked(child)) return true;
        return false;
    };
    int levels = 0, goals = 0;
    for (const std::string& path : assets.ListResources("Level")) {
        const Json* course = assets.LoadResourceJson(path);
        ASSERT_TRUE(course) << path;
        // The parent is passed down because a JSON object does not know its own, and a boarding
        // zone is judged by its parent. The root is given as its own parent.
        std::function<void(const Json&, const Json&)> walk = [&](const Json& o, const Json& parent) {
            for (const Json& c : o.value("components", Json::array())) {
                const std::string type = c.value("type", "");
                // Only a zone that says needReplance is false counts as one to board: when the
                // field is missing it reads as true and the zone is skipped.
                const bool board = type == "LandTriger" && !c.value("needReplance", true);
                if (board || type == "EnemyCreat" || type == "QervItem" || type == "ChoosePoint" ||
                    type == "ParkArea") {
                    ++goals;
                    // A vehicle's entry zone is marked on the vehicle it belongs to.
                    EXPECT_TRUE(marked(board ? parent : o))
                        << path << ": " << o.value("name", "") << " (" << type << ") has no map marker";
                }
            }
            for (const Json& child : o.value("children", Json::array())) walk(child, o);
        };
        walk(*course, *course);
        ++levels;
    }
    // Without these two totals the test would pass on an empty folder, or on courses where no
    // component type matched.
    EXPECT_EQ(levels, 40);
    EXPECT_GT(goals, 100);
}

}  // namespace ct
