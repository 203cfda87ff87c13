// The tutorial pieces of a city level: the once-ever step after a win, and the hints that end when
// the player moves or touches a control.
#include <gtest/gtest.h>

#include "career/tutorial/level_tutorials.h"
#include "foundation/data/data_hub.h"
#include "foundation/time/time_manager.h"
#include "platform/input/touch_controls.h"
#include "platform/storage/prefs.h"
#include "test_app.h"

namespace ct {
namespace {

TEST(LevelTutorialTest, TheStepAfterAWinIsShownOnceWhileTheGameIsPaused) {
    TestApp t;
    auto& step = GameObject::Create("Step");
    step.SetActive(false);
    auto& manager = GameObject::Create("Tutorial").AddComponent<InGameTutorialManager>();
    // The target is filled in before the first frame, so the manager has it by the time the win is
    // posted.
    manager.target = step;
    t.Frame();
    // Stopped before the win is posted: a delay counted in game time would now never end, so the
    // step can only appear if the wait ignores the scale.
    TimeManager::SetScale(0);
    NotificationCenter::DefaultCenter().PostNotification(nullptr, "WinOver");
    // The step is due at 0.5 s. After 0.4 s neither it nor the saved progress has moved; after 0.6
    // s both have.
    t.Run(0.4);
    EXPECT_FALSE(step.activeSelf());
    EXPECT_EQ(Prefs::GetInt("NowTutorial", 1), 1);
    t.Run(0.2);
    EXPECT_TRUE(step.activeSelf()) << "half a second after the win screen, on unscaled time";
    EXPECT_EQ(Prefs::GetInt("Tutorial_Level1", 0), 1);
    EXPECT_EQ(Prefs::GetInt("NowTutorial", 1), 2);

    // Tutorial_Level1 is already 1 at this point. A second run that ignored it would show the step
    // again or change the 5, so the step is hidden first to make either visible.
    Prefs::SetInt("NowTutorial", 5);  // winning level 1 again moves the step neither way
    step.SetActive(false);
    manager.Do();
    EXPECT_FALSE(step.activeSelf());
    EXPECT_EQ(Prefs::GetInt("NowTutorial", 1), 5);
}

TEST(LevelTutorialTest, OnlyTheStepOfTheLevelJustWonShows) {
    // All levels share the level scene, so the steps of levels 1 to 3 stand side by side.
    TestApp t;
    std::vector<GameObject*> steps;
    for (int level = 1; level <= 3; ++level) {
        auto& step = GameObject::Create("Step" + std::to_string(level));
        step.SetActive(false);
        auto& manager =
            GameObject::Create("Tutorial" + std::to_string(level)).AddComponent<InGameTutorialManager>();
        manager.level = level;
        manager.target = step;
        steps.push_back(&step);
    }
    // All three managers hear the same WinOver, so the level just won is what picks one of them.
    // Progress then goes from 2 to 3, and level 1 stays unmarked.
    Main::Sington().GetUserData()->nowlevel = 2;
    Prefs::SetInt("NowTutorial", 2);
    t.Frame();
    TimeManager::SetScale(0);
    NotificationCenter::DefaultCenter().PostNotification(nullptr, "WinOver");
    t.Run(0.6);
    EXPECT_FALSE(steps[0]->activeSelf()) << "level 1's step waits for a win of level 1";
    EXPECT_TRUE(steps[1]->activeSelf());
    EXPECT_FALSE(steps[2]->activeSelf());
    EXPECT_EQ(Prefs::GetInt("Tutorial_Level1", 0), 0);
    EXPECT_EQ(Prefs::GetInt("Tutorial_Level2", 0), 1);
    EXPECT_EQ(Prefs::GetInt("NowTutorial", 1), 3);
}

TEST(LevelTutorialTest, TheJoystickHintEndsAfterAboutASecondOfFullDeflection) {
    TestApp t;
    auto& stickObject = GameObject::Create("Joystick");
    auto& stick = stickObject.AddComponent<TouchJoystick>();
    auto& hint = GameObject::Create("Hint");
    auto& move = hint.AddComponent<MoveTest>();
    // This handle reads as null once the hint is destroyed. The plain reference move must not be
    // used after that.
    Ref<GameObject> alive(hint);
    t.Frame();
    ASSERT_EQ(move.target.get(), &stickObject);
    // Each push adds one frame's time, 1/60 s, so 55 pushes give about 0.917, just short of the
    // limit of 1. The stick points down, so only b grows and f stays 0.
    for (int i = 0; i < 55; ++i) {
        stick.onMove.Invoke(vec2(0, -1));
        t.Frame();
    }
    ASSERT_TRUE(alive.get());
    EXPECT_NEAR(move.b, 55.f / 60, 0.02f);
    EXPECT_EQ(move.f, 0);
    TimeManager::SetScale(0);
    // If these pushes counted, b would reach about 55/60 + 30/60 = 1.42 and the hint would be
    // gone.
    for (int i = 0; i < 30; ++i) {  // paused: nothing adds up
        t.Frame();
        stick.onMove.Invoke(vec2(0, -1));
    }
    EXPECT_TRUE(alive.get());
    TimeManager::SetScale(1);
    // Six more pushes take b to 61/60, past 1, so ten rounds are enough. The loop stops as soon as
    // the handle is empty.
    for (int i = 0; i < 10 && alive.get(); ++i) {
        t.Frame();
        stick.onMove.Invoke(vec2(0, -1));
        t.Frame();  // destruction waits for the end of a frame
    }
    EXPECT_FALSE(alive.get()) << "past 1 in one direction the hint removes itself";
}

TEST(LevelTutorialTest, TheMoveHintsGoWhenTheLevelEnds) {
    for (const char* end : {"LevelComplete", "GameOver"}) {
        // A new app for each ending, because the hint is destroyed in each round.
        TestApp t;
        GameObject::Create("Joystick").AddComponent<TouchJoystick>();
        auto& hint = GameObject::Create("Hint");
        hint.AddComponent<MoveTest>();
        // A bystander that must survive, which shows that the hint alone is removed and not the
        // whole scene.
        auto& other = GameObject::Create("Other");
        Ref<GameObject> alive(hint), kept(other);
        t.Frame();
        NotificationCenter::DefaultCenter().PostNotification(nullptr, end);
        // Destruction takes effect at the end of a frame, so the handle is checked only after one
        // more.
        t.Frame();
        EXPECT_FALSE(alive.get()) << "the hint goes at " << end;
        EXPECT_TRUE(kept.get());
    }
}

// Counts the calls that reach it. Dispose is registered under its name, so the hint on the same
// object can call it without knowing this type.
struct Disposer : Component {
    int disposed = 0;
    void Dispose() { ++disposed; }
    static void Describe(Type<Disposer>& type) { type.Method("Dispose", &Disposer::Dispose); }
};
CT_COMPONENT(Disposer);

TEST(LevelTutorialTest, TheTouchHintDisposesItsOverlayOnceTheControlIsTouched) {
    TestApp t;
    auto& control = GameObject::Create("ChangeGun").AddComponent<TouchButton>();
    auto& overlay = GameObject::Create("Overlay");
    auto& disposer = overlay.AddComponent<Disposer>();
    auto& hint = overlay.AddComponent<ETTouchEvent>();
    // The key is the name of the object that carries the control. The second hint's key matches no
    // object, so its target stays empty.
    hint.key = "ChangeGun";
    hint.isButton = true;
    auto& none = GameObject::Create("Other").AddComponent<ETTouchEvent>();
    none.key = "Nothing";
    none.isButton = true;
    t.Frame();
    control.onPress.Invoke();
    EXPECT_EQ(disposer.disposed, 1);
    control.onPress.Invoke();
    EXPECT_EQ(disposer.disposed, 1) << "it stops listening once touched";
    EXPECT_FALSE(none.target) << "a hint whose control is missing does nothing";
}

}  // namespace
}  // namespace ct
