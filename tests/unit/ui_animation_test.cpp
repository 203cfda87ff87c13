// Looping UI animations and the flip-book, on the virtual clock.
#include <gtest/gtest.h>

#include "foundation/time/time_manager.h"
#include "tests/unit/ui_kit.h"
#include "ui/loop_animations.h"
#include "ui/ui_animation.h"
#include "ui/ui_tween.h"

namespace ct {

/// Counts the "Ring" messages its object gets.
class RingCounter : public Component {
public:
    int rings = 0;
    static void Describe(Type<RingCounter>& type) {
        // Registered under a name because the delayed message finds its receiver by that string.
        type.Method("Ring", [](RingCounter& r) { ++r.rings; });
    }
};
CT_COMPONENT(RingCounter);

namespace {

/// One engine frame of `dt` unscaled seconds.
void Step(UiKit& ui, float dt, int frames = 1) {
    // The virtual clock moves by the same amount as the frame, so code that reads real time and
    // code that reads the frame's step agree.
    for (int i = 0; i < frames; ++i) {
        ui.t.virtualTime += dt;
        ui.t.app.Frame(dt);
    }
}

// Adds an object with an image and a flip-book to the UI kit. Both pointers are null until Make
// has run, so it must come before Shown.
struct FlipBook : UiKit {
    /// A flip-book of `count` frames, each frame's sprite `i + 1` pixels wide, not yet playing.
    UiAnimation& Make(int count) {
        GameObject& go = Box("Book", vec2(0), {10, 10}, nullptr, false).gameObject();
        image = &go.AddComponent<Image>();
        book = &go.AddComponent<UiAnimation>();
        // Switched off before the first frame below, so that play begins only when a test asks for
        // it.
        book->aotoPlay = false;
        for (int i = 0; i < count; ++i) {
            auto s = std::make_shared<Sprite>();
            s->rect = {0, 0, float(i + 1), 8};
            book->lSprites.push_back(s);
        }
        t.Frame();
        return *book;
    }
    // Finds the frame by sprite identity, and gives -1 when the image shows none of the book's
    // sprites.
    int Shown() const {
        for (int i = 0; i < book->FrameCount(); ++i)
            if (image->sprite == book->lSprites[size_t(i)]) return i;
        return -1;
    }
    Image* image = nullptr;
    UiAnimation* book = nullptr;
};

TEST(UiAnimation, OneFrameChangePerIntervalStrictlyPassedAndTheRestDropped) {
    FlipBook ui;
    UiAnimation& b = ui.Make(10);
    b.StartPlay();
    EXPECT_EQ(ui.Shown(), 0);
    EXPECT_EQ(ui.image->rectTransform().sizeDelta(), vec2(1, 8)) << "native size of each frame";
    // The interval must be passed, not just reached: two steps gather exactly 0.05 s and change
    // nothing, and the third makes 0.075 s.
    Step(ui, 0.025f, 2);
    EXPECT_EQ(ui.Shown(), 0) << "0.05 s gathered is not past an interval of 0.05 s";
    Step(ui, 0.025f);
    EXPECT_EQ(ui.Shown(), 1);
    Step(ui, 0.5f);
    EXPECT_EQ(ui.Shown(), 2) << "a long frame still changes one frame only";
}

TEST(UiAnimation, SpeedFollowsTheTimeScaleButRunsOnUnscaledTimeAtZero) {
    struct Case {
        float scale;
        int shown;  // frames on after 12 engine frames of 0.025 s
    };
    // At scale 1 a change takes three steps and what is left over is dropped, so 12 steps give 4.
    // At 0.5 each step adds 0.0125 s, four only reach 0.05 s, and so a change takes five: 2 in 12
    // steps. At 0 the unscaled step is used, with the same result as at 1.
    for (Case c : {Case{1, 4}, Case{0.5f, 2}, Case{0, 4}}) {
        SCOPED_TRACE(c.scale);
        FlipBook ui;
        UiAnimation& b = ui.Make(10);
        TimeManager::SetScale(c.scale);
        b.StartPlay();
        Step(ui, 0.025f, 12);
        EXPECT_EQ(ui.Shown(), c.shown);
        TimeManager::SetScale(1);
    }
}

TEST(UiAnimation, LoopOneGivesTwoPassesThenStopsAndCallsItsActionEachStop) {
    FlipBook ui;
    UiAnimation& b = ui.Make(3);
    int finished = 0, onFrame2 = 0, beyond = 0;
    // Handlers are shared pointers, and removal is given the same pointer that was registered.
    b.RegistMovieEvent(2, std::make_shared<std::function<void()>>([&] { ++onFrame2; }));
    b.RegistMovieEvent(3, std::make_shared<std::function<void()>>([&] { ++beyond; }));
    auto removed = std::make_shared<std::function<void()>>([&] { ADD_FAILURE() << "unregistered"; });
    b.RegistMovieEvent(1, removed);
    b.UnregistMovieEvent(1, removed);
    b.PlayOnce([&] { ++finished; }, true);
    // Two steps of 0.03 s pass the interval, so 40 steps allow 20 changes, far more than two
    // passes of three frames need.
    Step(ui, 0.03f, 40);
    EXPECT_FALSE(b.doPlay);
    EXPECT_EQ(onFrame2, 2) << "two passes";
    EXPECT_EQ(beyond, 0) << "a handler past the last frame never runs";
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(ui.Shown(), 2) << "stops on its last frame";
    EXPECT_TRUE(ui.image->enabled()) << "finishShow keeps the image on";
    EXPECT_EQ(b._loop, 1) << "the stop refills the pass counter";

    b.hideWhenStop = true;
    b.StartPlay();  // at its last frame: one step on ends a pass
    Step(ui, 0.03f, 40);
    EXPECT_EQ(finished, 2) << "the action stays stored";
    EXPECT_FALSE(ui.image->enabled());
}

TEST(UiAnimation, PlayOnceDestroysItsObjectAfterTheNominalLengthOfAPass) {
    FlipBook ui;
    UiAnimation& b = ui.Make(10);
    // The reference to the component dangles once the object is destroyed, so the end is checked
    // through this handle, which then tests false.
    Ref<GameObject> go(b.gameObject());
    TimeManager::SetScale(0);
    b.PlayOnce();
    // Ten frames at 0.05 s make a nominal pass of 0.5 s. Nineteen steps are 0.475 s, just short of
    // it, and two more make 0.525 s.
    Step(ui, 0.025f, 19);
    ASSERT_TRUE(go);
    EXPECT_LT(ui.Shown(), 9) << "steps of 0.025 s play a pass in 0.75 s";
    Step(ui, 0.025f, 2);
    EXPECT_FALSE(go) << "gone after 0.5 s of unscaled time";
    TimeManager::SetScale(1);
}

TEST(UiAnimation, AnEmptyFlipBookStopsAtOnce) {
    FlipBook ui;
    UiAnimation& b = ui.Make(0);
    b.StartPlay();
    Step(ui, 0.1f, 3);
    EXPECT_FALSE(b.doPlay);
}

TEST(UiAnimation, DelayedMessagesAndWaitsOnRealTimeRunWhileTheGameIsPaused) {
    FlipBook ui;
    UiAnimation& b = ui.Make(1);
    auto& counter = b.gameObject().AddComponent<RingCounter>();
    TimeManager::SetScale(0);
    // Sent from the flip-book but received by the counter, another component on the same object.
    b.InvokeRealTime("Ring", 0.5f);
    ui.t.Run(0.4);
    EXPECT_EQ(counter.rings, 0);
    ui.t.Run(0.2);
    EXPECT_EQ(counter.rings, 1);

    bool waited = false;
    // The flag is a parameter, not a capture: the closure is a temporary that dies at the end of
    // this statement, while the routine keeps its parameters across the wait.
    counter.StartRoutine([](bool& done) -> Routine {
        WaitUntil later = UiAnimation::RealTime::WaitForRealSeconds(0.5f);
        co_await later;
        done = true;
    }(waited));
    ui.t.Run(0.4);
    EXPECT_FALSE(waited);
    ui.t.Run(0.2);
    EXPECT_TRUE(waited);
    TimeManager::SetScale(1);
}

TEST(LoopAnimation, StartValueHeldThroughTheDelayThenLoopsOnUnscaledTime) {
    UiKit ui;
    RectTransform& rt = ui.Box("Glow", vec2(0), {10, 10});
    auto& color = rt.gameObject().AddComponent<ColorAniamtion>();
    color.item = rt.gameObject().GetComponent<Graphic>();
    // The animated value is a position on this gradient, so 0 is black, 1 is white and 0.5 is mid
    // grey.
    color.colorGradient.colorKeys = {{0, Color::Black()}, {1, Color::White()}};
    color.delay = 0.5f;
    color.loopType = LoopType::Yoyo;
    color.startValue = 0;
    color.endValue = 1;
    TimeManager::SetScale(0);
    ui.t.Frame();  // the first frame starts it
    ui.t.Run(0.4);
    EXPECT_EQ(color.item->color, Color::Black()) << "at its start value during the delay";
    ui.t.Run(0.6);
    // One second in, less the delay of 0.5 s, is half of a one-second loop. The tolerance takes up
    // the frame spent on starting.
    EXPECT_NEAR(color.item->color.r, 0.5f, 0.05f);
    ui.t.Run(1);
    EXPECT_NEAR(color.item->color.r, 0.5f, 0.05f) << "yoyo: on its way back";
    color.EndTween();
    const Color held = color.item->color;
    ui.t.Run(0.5);
    EXPECT_EQ(color.item->color, held);
    TimeManager::SetScale(1);
}

TEST(LoopAnimation, TextShowsWholeCharactersOfItsTip) {
    UiKit ui;
    GameObject& go = ui.Box("Tip", vec2(0), {100, 20}, nullptr, false).gameObject();
    auto& text = go.AddComponent<Text>();
    auto& anim = go.AddComponent<TextAnimation>();
    anim.item = &text;
    anim.tipInfo = "加油 go!";
    // Length counts characters, not bytes, and is rounded down: 3.9 gives two Chinese characters
    // and the space. Lengths below zero or past the end are held to the text.
    for (auto [length, shown] : {std::pair{3.9f, "加油 "}, {-1.f, ""}, {99.f, "加油 go!"}, {1.f, "加"}}) {
        anim.currentLength = length;
        anim.FreshText();
        EXPECT_EQ(text.text, shown) << length;
    }
    anim.startValue = 0;
    // Six is the number of characters in the tip.
    anim.endValue = 6;
    anim.loopCount = 1;
    anim.StartTween();
    EXPECT_EQ(text.text, "");
    ui.t.Run(1.1);
    EXPECT_EQ(text.text, "加油 go!");
}

TEST(LoopAnimation, TransformLoopsKillOtherTweensOnTheirItemAndEndWithTheComponent) {
    UiKit ui;
    RectTransform& rt = ui.Box("Badge", vec2(0), {10, 10});
    auto& panel = rt.gameObject().AddComponent<UITween>();
    panel.tweenType = UITween::UITweenType::uiPosition;
    panel.showTargetPosition = {100, 0, 0};
    panel.showTime = 1;
    // Starts a slide of the same item, so there is a running tween for the scale animation to
    // kill.
    panel.Show();
    ui.t.Run(0.2);
    auto& scale = rt.gameObject().AddComponent<ScaleAnimation>();
    scale.item = &rt;
    scale.startValue = vec3(1);
    scale.endValue = vec3(2);
    // The animation starts in this frame and kills the slide, so x must be read after it.
    ui.t.Frame();
    const float x = rt.anchoredPosition().x;
    ui.t.Run(0.5);
    EXPECT_EQ(rt.anchoredPosition().x, x) << "the panel's slide was killed";
    EXPECT_GT(rt.localScale().x, 1.2f);
    // The loop has to end with its component although the item it scales lives on.
    Object::DestroyImmediate(&scale);
    const vec3 held = rt.localScale();
    ui.t.Run(0.3);
    EXPECT_EQ(rt.localScale(), held);
}

TEST(ButtonScaleTween, GrowsWhilePressedAndShrinksBackOnRelease) {
    UiKit ui;
    RectTransform& rt = ui.Box("Buy", vec2(0), {100, 40});
    rt.gameObject().AddComponent<ButtonScaleTween>();
    // The press effect must run while the game is paused, so it cannot depend on scaled time.
    TimeManager::SetScale(0);
    ui.Pointer(PointerEvent::Phase::Down, UiKit::Centre(rt));
    ui.t.Run(0.5);
    EXPECT_NEAR(rt.localScale().x, 1.1f, 1e-4);
    ui.Pointer(PointerEvent::Phase::Up, UiKit::Centre(rt));
    ui.t.Run(0.5);
    EXPECT_NEAR(rt.localScale().x, 1, 1e-4);
    TimeManager::SetScale(1);
}

}  // namespace
}  // namespace ct
