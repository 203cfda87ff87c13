/*
 * Runs the tween library against a simulated clock and checks values, callbacks, timing and logged
 * errors. Most tests build tweens on local variables or on a transform, advance the app with Run
 * or Frame, then look at the values and at whether each handle still tests true. The clock gives
 * sixty frames a second, so one second is sixty updates and many checks sit exactly one frame
 * before or after an end. Ease and curve functions are also checked directly, with no frames,
 * because the tweens build on them. The probe component covers reading settings from JSON and
 * waiting in a routine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/tween/curve.h"
#include "platform/tween/ease.h"
#include "platform/tween/sequence.h"
#include "platform/tween/text_tween.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tweens.h"
#include "tests/unit/test_app.h"

namespace ct {

/// A component that holds tween settings as scene data would, and waits for a tween in a routine.
class TweenProbe : public Component {
public:
    Ease ease = Ease::Linear;
    LoopType loopType = LoopType::Restart;
    Curve curve;
    bool waited = false;
    float level = 0;

    // The handle is taken by value, so the suspended routine keeps its own copy. The flag is set
    // only after the wait ends, which lets a test tell a waiting routine from a resumed one.
    Routine WaitFor(Tween tween) {
        WaitUntil finished = tween.WaitForCompletion();
        co_await finished;
        waited = true;
    }

    // These names are the keys by which the curve test finds its fields. The other two members
    // stay unregistered, since tests reach them directly or through a member pointer.
    static void Describe(Type<TweenProbe>& type) {
        type.Field("ease", &TweenProbe::ease)
            .Field("loopType", &TweenProbe::loopType)
            .Field("curve", &TweenProbe::curve);
    }
};
CT_COMPONENT(TweenProbe);

namespace {

/// A float tween on `v`, linear unless told otherwise.
Tween FloatTween(float& v, float end, float duration) {
    // Both lambdas hold a reference, so `v` must outlive every frame in which the tween can still
    // run. The ease is set because the default one is quadratic out, which would spoil the simple
    // fractions the tests expect.
    return Tween::To([&v] { return v; }, [&v](float x) { v = x; }, end, duration).SetEase(Ease::Linear);
}

// Counts log lines of exception level that contain `part`, so a test can check that an error was
// logged exactly once and that it names its source.
int Exceptions(const TestApp& app, std::string_view part) {
    int n = 0;
    for (const LogLine& line : app.app.log.Lines())
        if (line.level == LogLevel::Exception && Contains(line.text, part)) ++n;
    return n;
}

class TweenTest : public ::testing::Test {
protected:
    // The order of members matters: the app must exist before an object can be created, and the
    // transform is taken from that object.
    TestApp app;
    GameObject& box = GameObject::Create("Box");
    Transform& t = box.transform();
};

TEST(Ease, KnownPoints) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // In-out eases are the in ease at half size over the first half: InOutBounce at 0.25 is half
    // of InBounce at 0.5, 0.234375 / 2 = 0.1171875. The back and elastic rows lie outside 0 to 1
    // on purpose, so clamping the result would fail here.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.5f, 0.1339746f},
        {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::Flash, 0.2f, 1},
        {Ease::OutFlash, 0.4f, 0.4f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ApplyEase(c.ease, c.t), c.expected, 1e-5f)
            << EnumText<Ease>::names[int(c.ease)] << " at " << c.t;

    // Every ease starts and ends exactly, and scene data names it.
    for (size_t i = 0; i < std::size(EnumText<Ease>::names); ++i) {
        // The cast relies on the name table having the same order as the enum values, starting at
        // zero.
        const Ease e = static_cast<Ease>(i);
        // Compared exactly, not within a tolerance, since a tween's first and last values depend
        // on these two points.
        EXPECT_EQ(ApplyEase(e, 0), 0.f) << EnumText<Ease>::names[i];
        EXPECT_EQ(ApplyEase(e, 1), 1.f) << EnumText<Ease>::names[i];
        ReadContext ctx;
        Ease read = Ease::Linear;
        Codec<Ease>::Read(Json(EnumText<Ease>::names[i]), read, ctx);
        EXPECT_EQ(read, e);
    }
    ReadContext ctx;
    Ease read = Ease::Linear;
    // An unknown name is reported as one error in the context and does not throw.
    Codec<Ease>::Read(Json("OutQuadd"), read, ctx);
    EXPECT_EQ(ctx.errors.size(), 1u);
}

TEST(Curve, EvaluatesAndReadsAsSceneData) {
    // The line rises 4 over 2 units of time, so at 0.5 it is 4 * 0.5 / 2 = 1.
    EXPECT_FLOAT_EQ(Curve::Linear(0, 0, 2, 4).Evaluate(0.5f), 1);
    const Curve flat = Curve::EaseInOut();
    // With flat ends the curve is 3t² - 2t³: 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(flat.Evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(flat.Evaluate(-1), 0);  // held outside the keys
    EXPECT_FLOAT_EQ(flat.Evaluate(3), 1);
    // A curve without keys evaluates to 0, but as an ease it falls back to linear, so a tween with
    // an unset curve still moves.
    EXPECT_FLOAT_EQ(Curve().Evaluate(0.5f), 0);
    EXPECT_FLOAT_EQ(Curve().EvaluateAsEase(0.3f), 0.3f);
    // Half of a span of 4 is time 2, where the line has reached 0.5.
    EXPECT_FLOAT_EQ(Curve::Linear(0, 0, 4, 1).EvaluateAsEase(0.5f), 0.5f);  // over the keys' span

    TestApp app;
    auto& probe = GameObject::Create("Probe").AddComponent<TweenProbe>();
    const TypeInfo& type = TypeOf<TweenProbe>();
    const Json data =
        Json::parse(R"({"ease": "InOutSine", "loopType": "Yoyo", "curve": [[0, 0], [1, 1, 2, 0]]})");
    ReadContext ctx;
    // Goes through the type's field table by JSON key, as a scene loader would. Each key must be a
    // registered field, since the result of the lookup is used unchecked.
    for (auto& [name, value] : data.items()) type.FindField(name)->read(type.Cast(&probe), value, ctx);
    EXPECT_TRUE(ctx.errors.empty());
    EXPECT_EQ(probe.ease, Ease::InOutSine);
    EXPECT_EQ(probe.loopType, LoopType::Yoyo);
    // The first key was given as two numbers, and its missing last two read as zero.
    EXPECT_EQ(probe.curve, (Curve{{0, 0, 0, 0}, {1, 1, 2, 0}}));
    WriteContext wctx;
    // Writing must give back the same JSON, so a key whose last two numbers are zero is written in
    // the short form.
    for (auto& [name, value] : data.items())
        EXPECT_EQ(type.FindField(name)->write(type.Cast(&probe), wctx), value);

    // The context is reused and was shown to be empty above, so the one error comes from this
    // read. Its place is the index of the bad key within the array.
    Codec<Curve>::Read(Json::parse(R"([[0, 0], [1]])"), probe.curve, ctx);
    ASSERT_EQ(ctx.errors.size(), 1u);
    EXPECT_EQ(ctx.errors[0].place, "[1]");
}

TEST_F(TweenTest, ValuesEndExactlyOnTheirTargets) {
    float f = 0.1f;
    int n = 0;
    vec3 v(0.3f, -2, 5);
    Color c(0.1f, 0.2f, 0.3f, 0.4f);
    quat q(1, 0, 0, 0);
    const vec3 vEnd(0.7f, 1.1f, -3.3f);
    const Color cEnd(0.9f, 0.7f, 0.33f, 1);
    const quat qEnd = EulerToQuat({10, 33.3f, 71});
    // One tween for each value type, with eases that overshoot or bounce, so that landing on the
    // target cannot come from a well-behaved ease alone.
    Tween tf = Tween::To([&] { return f; }, [&](float x) { f = x; }, 0.7f, 1);  // the default ease
    Tween::To([&] { return n; }, [&](int x) { n = x; }, 7, 1).SetEase(Ease::OutBack);
    Tween::To([&] { return v; }, [&](vec3 x) { v = x; }, vEnd, 1).SetEase(Ease::InOutElastic);
    Tween::To([&] { return c; }, [&](Color x) { c = x; }, cEnd, 1).SetEase(Ease::InBounce);
    Tween::To([&] { return q; }, [&](quat x) { q = x; }, qEnd, 1).SetEase(Ease::OutSine);

    app.Run(0.5);
    // Quadratic out at half time is 0.75, and the range is 0.7 - 0.1 = 0.6, which gives 0.55.
    EXPECT_NEAR(f, 0.1f + 0.75f * 0.6f, 1e-4f);  // quadratic out
    // Thirty frames have run and 29 more make 59, one short of the end. The single frame after
    // that finishes the tweens, and the finished handle then tests false.
    app.Run(29.0 / 60);
    EXPECT_TRUE(tf.IsPlaying());
    EXPECT_NE(f, 0.7f);
    app.Frame();
    EXPECT_FALSE(tf);
    // Exact equality is the point: start plus full change can round to a neighbouring float, so
    // the last step has to land on the target itself.
    EXPECT_EQ(f, 0.7f);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(v, vEnd);
    EXPECT_EQ(c, cEnd);
    EXPECT_EQ(q, qEnd);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, RelativeAndSpeedBased) {
    float x = 2;
    // Relative makes 3 an offset from the starting value, so x ends at 2 + 3 = 5.
    FloatTween(x, 3, 1).SetRelative();
    t.SetPosition({0, 0, 0});
    Tween move = TweenMove(t, {10, 0, 0}, 5).SetSpeedBased();  // 5 m/s over 10 m
    app.Run(1);
    EXPECT_EQ(x, 5);
    // The 5 given as a duration was a speed. The real duration needs the distance, 10 / 5 = 2
    // seconds, and is read here after the tween has started.
    EXPECT_FLOAT_EQ(move.Duration(), 2);
    app.Run(0.95);
    EXPECT_TRUE(move);
    app.Run(0.05);
    EXPECT_FALSE(move);
    EXPECT_EQ(t.position(), vec3(10, 0, 0));
}

TEST_F(TweenTest, Loops) {
    struct Case {
        LoopType type;
        int loops;
        float atOneAndAQuarter, end;
    };
    // At 1.25 s each tween is a quarter into its second loop: restart repeats 0.25, yoyo comes
    // back to 0.75, and incremental adds the finished loop for 1.25. A yoyo with an even number of
    // loops ends at its start value, hence the 0.
    const Case cases[] = {
        {LoopType::Restart, 3, 0.25f, 1},
        {LoopType::Yoyo, 3, 0.75f, 1},
        {LoopType::Yoyo, 2, 0.75f, 0},
        {LoopType::Incremental, 3, 1.25f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumText<LoopType>::names[int(c.type)]) + " x" + std::to_string(c.loops));
        float x = 0;
        int steps = 0, completes = 0;
        Tween tw =
            FloatTween(x, 1, 1).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
                ++completes;
            });
        app.Run(1.25);
        EXPECT_NEAR(x, c.atOneAndAQuarter, 1e-4f);
        EXPECT_EQ(steps, 1);
        EXPECT_EQ(tw.CompletedLoops(), 1);
        // Brings the total to exactly `loops` seconds. The last loop counts as a step too, while
        // completion fires once for the whole tween.
        app.Run(c.loops - 1.25);
        EXPECT_EQ(x, c.end);
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(tw);
    }
    float x = 0;
    int steps = 0;
    // A loop count of -1 runs without end: 10 s of half-second loops gives 20 steps, and the
    // duration is infinite.
    Tween forever = FloatTween(x, 1, 0.5f).SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] { ++steps; });
    app.Run(10);
    EXPECT_TRUE(forever.IsPlaying());
    EXPECT_EQ(steps, 20);
    EXPECT_TRUE(std::isinf(forever.Duration()));
}

TEST_F(TweenTest, SequenceTimingAndOrder) {
    std::vector<std::string> log;
    // The label is copied into the returned callback because the parameter is gone by the time it
    // runs; the log is shared by reference. Each entry carries its frame number, so order and
    // timing are checked together.
    auto mark = [&](std::string what) {
        return [&log, what] { log.push_back(what + "@" + std::to_string(Time::FrameCount())); };
    };
    float x = 0, y = 0, z = 0, xAtTwo = -1;
    // A fills 0 to 1 s and B starts with it. The interval reaches 1.5 s, where the callback sits
    // and D begins. Insert places C at 0.25 to 0.75 s without moving the end, so the total is 1.5
    // + 1 = 2.5 s.
    Sequence seq = Sequence::Create()
                       .Append(FloatTween(x, 1, 1).OnStart(mark("A+")).OnComplete(mark("A-")))
                       .Join(FloatTween(y, 1, 0.5f).OnComplete(mark("B-")))
                       .AppendInterval(0.5f)
                       .AppendCallback(mark("cb"))
                       .Insert(0.25f, FloatTween(z, 1, 0.5f).OnStart(mark("C+")).OnComplete(mark("C-")))
                       .InsertCallback(0, mark("cb0"))
                       .Append(FloatTween(x, 3, 1).OnComplete(mark("D-")))  // from where A left x
                       .InsertCallback(2, [&] { xAtTwo = x; });
    seq.OnComplete(mark("seq"));
    EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
    app.Run(3);
    // Frames are time times 60: C starts at 0.25 s, frame 15, and D ends at 2.5 s, frame 150.
    // Entries that share a frame also have a fixed order: A starts before the callback at time 0,
    // and D completes before the sequence does.
    const std::vector<std::string> expected = {"A+@1",  "cb0@1", "C+@15",  "B-@30",  "C-@45",
                                               "A-@60", "cb@90", "D-@150", "seq@150"};
    EXPECT_EQ(log, expected);
    // D starts from the 1 that A left, not from the value x had when the sequence was built, so
    // halfway to 3 is 2.
    EXPECT_NEAR(xAtTwo, 2, 1e-4f);
    EXPECT_EQ(x, 3);
    EXPECT_FALSE(seq);
}

TEST_F(TweenTest, NestedSequenceGoesToAndFro) {
    float x = 0;
    int calls = 0;
    // The second tween has to pick up at 1 when going forward and hand back to the first when
    // going backward.
    Sequence inner = Sequence::Create().Append(FloatTween(x, 1, 1)).Append(FloatTween(x, 2, 1));
    Sequence outer = Sequence::Create().Append(inner).InsertCallback(1, [&] { ++calls; });
    // Each pass takes 2 s. At 3.5 s the second pass has run 1.5 s backward and stands at 0.5; at 4
    // s it is back at 0, and the third pass ends on 2 at 6 s.
    outer.SetLoops(3, LoopType::Yoyo);
    app.Run(1.5);
    EXPECT_NEAR(x, 1.5f, 1e-4f);
    app.Run(2);  // 3.5: on the way back, in the first tween again
    EXPECT_NEAR(x, 0.5f, 1e-4f);
    app.Run(0.5);
    EXPECT_EQ(x, 0);
    app.Run(2);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(calls, 2);  // forward passes only
    EXPECT_FALSE(outer);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheGameIsPaused) {
    Time::SetScale(0);
    float scaled = 0, unscaled = 0;
    bool called = false, scaledCalled = false;
    FloatTween(scaled, 1, 1);
    // The flag makes the tween ignore the time scale. Delayed calls ignore it by default, and the
    // `false` below makes the second one follow it.
    FloatTween(unscaled, 1, 1).SetUpdate(true);
    Tweens::DelayedCall(0.5f, [&] { called = true; });
    Tweens::DelayedCall(
        0.5f, [&] { scaledCalled = true; }, false);
    // Half a second is 30 frames, so after 29 the call must still be pending.
    app.Run(29.0 / 60);
    EXPECT_FALSE(called);
    app.Frame();
    EXPECT_TRUE(called);
    app.Run(0.5);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    EXPECT_FALSE(scaledCalled);
    Time::SetScale(1);
    app.Run(1);
    EXPECT_EQ(scaled, 1);
    EXPECT_TRUE(scaledCalled);
}

TEST_F(TweenTest, KillAndCompleteByIdAndTarget) {
    float a = 0, b = 0, c = 0, d = 0, e = 0;
    int completes = 0, kills = 0;
    // Every tween made here shares the two counters, so each step below can tell a plain kill from
    // a completion.
    auto counted = [&](float& v) {
        return FloatTween(v, 1, 1).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    };
    Tween ta = counted(a).SetId("fade");
    counted(b).SetId(7);
    counted(c).SetTarget(t);
    counted(d).SetId(box);
    Sequence seq = Sequence::Create().Append(FloatTween(e, 1, 1).SetTarget(t)).AppendInterval(1);
    app.Run(0.5);

    // A plain kill leaves the value where it was and runs the kill callback but not the completion
    // one.
    EXPECT_EQ(Tweens::Kill("fade"), 1);
    EXPECT_FALSE(ta);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);

    // With `true` the tween first jumps to its end, so both callbacks run.
    EXPECT_EQ(Tweens::Kill(7, true), 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 2);

    EXPECT_TRUE(Tweens::IsTweening(box));
    EXPECT_EQ(Tweens::Complete(box), 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(completes, 2);

    // The sequence's tween of the same target is dropped; the sequence plays on.
    EXPECT_EQ(Tweens::KillTarget(t), 2);
    // Both were stopped after the same half second of the same linear motion, so they match
    // exactly.
    EXPECT_EQ(c, a);
    EXPECT_TRUE(seq);
    const float eWhenKilled = e;
    app.Run(2);
    EXPECT_EQ(e, eWhenKilled);
    EXPECT_FALSE(seq);
    EXPECT_EQ(Tweens::Kill("fade"), 0);

    bool fired = false;
    Tweens::DelayedCall(0.1f, [&] { fired = true; });
    FloatTween(a, 0, 1);
    // Clearing drops pending calls as well as tweens, so the delayed call does not fire.
    Tweens::Clear();
    app.Run(0.5);
    EXPECT_FALSE(fired);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, TweenOfADestroyedTargetEndsQuietly) {
    GameObject& victim = GameObject::Create("Victim");
    int sets = 0;
    bool called = false;
    // The setter does not touch the victim. The target is the one link between them, so the setter
    // going quiet shows that the target's life controls the tween. Neither callback may run once
    // the target is gone.
    Tween value = Tween::To([] { return 0.f; }, [&](float) { ++sets; }, 1.f, 1)
                      .SetTarget(victim)
                      .OnComplete([&] { called = true; })
                      .OnKill([&] { called = true; });
    Tween move = TweenMove(victim.transform(), {5, 0, 0}, 1);
    app.Run(0.25);
    const int before = sets;
    EXPECT_GT(before, 0);
    Object::DestroyImmediate(&victim);
    app.Run(1);
    EXPECT_EQ(sets, before);
    EXPECT_FALSE(called);
    EXPECT_FALSE(value);
    EXPECT_FALSE(move);
    EXPECT_EQ(Exceptions(app, ""), 0);
}

TEST_F(TweenTest, AnExceptionInACallbackIsLoggedAndPlayGoesOn) {
    GameObject& thrower = GameObject::Create("Thrower");
    float a = 0, b = 0;
    // The log entry must name its source: the target's name for this tween, the id for the delayed
    // call below.
    FloatTween(a, 1, 0.5f).SetTarget(thrower).OnComplete([] { throw std::runtime_error("boom"); });
    Tweens::DelayedCall(0.25f, [] { throw std::runtime_error("bang"); }).SetId("later");
    Tween other = FloatTween(b, 1, 1);
    app.Run(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(other);
    EXPECT_EQ(Exceptions(app, "Thrower"), 1);
    EXPECT_EQ(Exceptions(app, "boom"), 1);
    EXPECT_EQ(Exceptions(app, "later"), 1);
}

TEST_F(TweenTest, SnappingMovesInWholeMetres) {
    std::vector<float> xs;
    TweenMove(t, {10, 0, 0}, 1, true).OnUpdate([&] { xs.push_back(t.position().x); });
    app.Run(1);
    ASSERT_EQ(xs.size(), 60u);
    for (float x : xs) EXPECT_EQ(x, std::round(x));
    // Guards against a tween that stays at 0 and jumps to 10, which would also give whole numbers.
    EXPECT_GT(std::count_if(xs.begin(), xs.end(), [](float x) { return x > 0 && x < 10; }), 30);
    EXPECT_EQ(xs.back(), 10);
}

// Each call builds its own app, so the seed is the one thing that differs between runs. The path
// holds the local position after every update.
std::vector<vec3> ShakeOnce(uint64_t seed) {
    TestApp app(CROSSTOWN_ASSETS_DIR, std::make_unique<MemoryPrefsBackend>(), seed);
    Transform& t = GameObject::Create("Shaken").transform();
    t.SetLocalPosition({1, 2, 3});
    std::vector<vec3> path;
    TweenShakePosition(t, 0.5f, {0.5f, 0, 0}, 10, 90).OnUpdate([&] { path.push_back(t.localPosition()); });
    app.Run(0.5);
    return path;
}

TEST(TweenShake, IsRepeatableForTheSameSeed) {
    const std::vector<vec3> first = ShakeOnce(7);
    ASSERT_EQ(first.size(), 30u);
    EXPECT_EQ(ShakeOnce(7), first);
    EXPECT_NE(ShakeOnce(8), first);
    // The shake must return exactly to where it began, with no drift left over.
    EXPECT_EQ(first.back(), vec3(1, 2, 3));
    float furthest = 0;
    for (vec3 p : first) {
        EXPECT_EQ(p.y, 2);  // no strength on y and z
        EXPECT_EQ(p.z, 3);
        EXPECT_LE(std::abs(p.x - 1), 0.5f);
        furthest = std::max(furthest, std::abs(p.x - 1));
    }
    EXPECT_GT(furthest, 0.05f);
}

TEST_F(TweenTest, TypewriterCountsCharactersNotBytes) {
    std::vector<std::string> shown;
    // The speed is 50 characters a second and the text has five visible ones, so it lasts 0.1 s,
    // or six frames. Each frame adds about 0.83 of a character, rounded down, so the first shows
    // nothing. Tags count for nothing and appear together with the character before them.
    Tween tw = TweenText([&](const std::string& s) { shown.push_back(s); }, "añ世<b>界</b>!", 50)
                   .SetSpeedBased()
                   .SetEase(Ease::Linear);
    app.Run(0.1);
    const std::vector<std::string> expected = {"", "a", "añ", "añ世<b>", "añ世<b>界</b>", "añ世<b>界</b>!"};
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(tw);
}

TEST_F(TweenTest, LookAtTurnsAboutTheConstrainedAxisOnly) {
    GameObject& free = GameObject::Create("Free");
    TweenLookAt(t, {10, 10, 10}, 1, AxisConstraint::Y);
    TweenLookAt(free.transform(), {10, 10, 10}, 1);
    GameObject& back = GameObject::Create("Back");
    // The height of 5 is ignored about Y, which leaves a half turn.
    Tween turn = TweenLookAt(back.transform(), {0, 5, -10}, 90, AxisConstraint::Y).SetSpeedBased();
    app.Run(1);
    EXPECT_NEAR(t.forward().y, 0, 1e-5f);
    EXPECT_NEAR(t.eulerAngles().y, 45, 1e-3f);
    EXPECT_NEAR(glm::distance(free.transform().forward(), glm::normalize(vec3(1, 1, 1))), 0, 1e-5f);
    EXPECT_NEAR(turn.Duration(), 2, 1e-3f);  // 180 degrees at 90 a second
}

TEST_F(TweenTest, TransformShortcuts) {
    GameObject& child = GameObject::Create("Child", &t);
    t.SetPosition({0, 1, 0});
    GameObject& spinner = GameObject::Create("Spinner");
    GameObject& punched = GameObject::Create("Punched");
    punched.transform().SetLocalPosition({1, 1, 1});

    TweenLocalMove(child.transform(), {0, 0, 2}, 1).SetEase(Ease::InOutCubic);
    TweenScale(t, 3, 1);
    TweenRotate(t, {0, 270, 0}, 1).SetEase(Ease::Linear);  // the short way: through 315
    // Unclamped keeps the full turn, so halfway is 180 and the end reads as 0. The default mode
    // would take the shortest way, as the rotation above does from 0 to 270.
    TweenLocalRotate(spinner.transform(), {0, 360, 0}, 1, RotateMode::Unclamped).SetEase(Ease::Linear);
    float furthest = 0;
    Transform& p = punched.transform();
    TweenPunchPosition(p, {0, 2, 0}, 1).OnUpdate([&] {
        furthest = std::max(furthest, p.localPosition().y - 1);
    });

    app.Run(0.5);
    EXPECT_NEAR(t.eulerAngles().y, 315, 1e-3f);
    EXPECT_NEAR(spinner.transform().eulerAngles().y, 180, 1e-3f);
    app.Run(0.5);
    EXPECT_EQ(child.transform().localPosition(), vec3(0, 0, 2));
    EXPECT_EQ(t.localScale(), vec3(3));
    EXPECT_NEAR(t.eulerAngles().y, 270, 1e-3f);
    EXPECT_NEAR(spinner.transform().eulerAngles().y, 0, 1e-3f);
    EXPECT_EQ(p.localPosition(), vec3(1, 1, 1));
    EXPECT_GT(furthest, 1.5f);
}

TEST_F(TweenTest, PauseRestartRewindGoto) {
    float x = 0;
    // Without this the handle would die on completion, and the state checks and the rewind below
    // would have nothing to act on.
    Tween tw = FloatTween(x, 10, 2).SetAutoKill(false);
    app.Run(0.5);
    EXPECT_NEAR(tw.Elapsed(), 0.5f, 1e-4f);
    EXPECT_NEAR(tw.ElapsedPercentage(), 0.25f, 1e-4f);
    EXPECT_NEAR(x, 2.5f, 1e-3f);
    tw.Pause();
    app.Run(0.5);
    EXPECT_NEAR(x, 2.5f, 1e-3f);
    EXPECT_FALSE(tw.IsPlaying());
    tw.Play();
    app.Run(0.5);
    EXPECT_NEAR(tw.Elapsed(), 1, 1e-4f);
    // Applies the value at once, 10 * 1.5 / 2 = 7.5, and leaves the tween paused, which is why
    // Restart has to set it playing again.
    tw.Goto(1.5f);
    EXPECT_FLOAT_EQ(x, 7.5f);
    EXPECT_FALSE(tw.IsPlaying());
    tw.Restart();
    EXPECT_EQ(x, 0);
    EXPECT_TRUE(tw.IsPlaying());
    app.Run(2);
    EXPECT_EQ(x, 10);
    EXPECT_TRUE(tw.IsComplete());
    EXPECT_TRUE(tw);  // kept: auto-kill is off
    EXPECT_FALSE(tw.IsPlaying());
    tw.Rewind();
    EXPECT_EQ(x, 0);
    tw.Kill();
    EXPECT_FALSE(tw);
    tw.SetDelay(1).Play();  // harmless on a dead tween
    EXPECT_EQ(tw.Elapsed(), 0);
}

TEST_F(TweenTest, RoutineWaitsForCompletion) {
    auto& probe = box.AddComponent<TweenProbe>();
    // Delay and duration add up to 0.75 s, so the routine is still waiting at 0.7 s and done by
    // 0.8 s.
    Tween tw = TweenField(probe, &TweenProbe::level, 1, 0.5f).SetDelay(0.25f);
    probe.StartRoutine(probe.WaitFor(tw));
    app.Run(0.7);
    EXPECT_FALSE(probe.waited);
    app.Run(0.1);
    EXPECT_TRUE(probe.waited);
    EXPECT_EQ(probe.level, 1);
}

}  // namespace
}  // namespace ct
