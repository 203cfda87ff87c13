// Animation: clips, the animator's transitions, layers, events and behaviours, IK, skinning, rigid
// parts and the checks on animation data.
#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/animation/ik.h"
#include "platform/animation/library.h"
#include "platform/animation/skinning.h"
#include "platform/assets/asset_check.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/prefab.h"
#include "platform/scene/world.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

// A small rig with human names, so the IK finds its limbs. Bind rotations are all identity.
const char* kRig = R"({ "bones": [
  { "name": "Hips", "position": [0, 1, 0] },
  { "name": "Spine", "parent": "Hips", "position": [0, 0.2, 0] },
  { "name": "LeftUpperArm", "parent": "Spine", "position": [-0.2, 0, 0] },
  { "name": "LeftLowerArm", "parent": "LeftUpperArm", "position": [0, -0.3, 0] },
  { "name": "LeftHand", "parent": "LeftLowerArm", "position": [0, -0.25, 0] },
  { "name": "LeftUpperLeg", "parent": "Hips", "position": [-0.1, 0, 0] } ] })";

// Builds a clip with a single rotation key at time 0, so the bone holds the yaw for the whole clip
// and the length only decides when normalised time reaches 1. Doubled braces are fmt's escape for
// literal ones, and the three plain {} take length, bone and yaw in that order.
std::string Pose(const char* bone, int yaw, float length = 0.5f) {
    return fmt::format(
        R"({{ "length": {}, "loop": true, "bones": {{ "{}": {{ "rotation": [[0, [0, {}, 0]]] }} }} }})",
        length, bone, yaw);
}

/// Test assets: the small rig as the default rig, a few clips, and the graph under test.
struct AnimAssets {
    // The lambda adds the fixed assets to the caller's map before the files member is built from
    // it. They are assigned by key, so a caller's entry under one of these paths is replaced;
    // extra assets need names of their own.
    explicit AnimAssets(const std::string& graph, std::map<std::string, std::string> more = {})
        : files([&] {
              more["resources/Anim/Rigs/Human.json"] = kRig;
              more["resources/Anim/Clips/A.json"] = Pose("Spine", 0);
              more["resources/Anim/Clips/B.json"] = Pose("Spine", 90);
              // Turns one bone below Spine and one outside it, so a layer masked to Spine must
              // show the first and drop the second.
              more["resources/Anim/Clips/Reach.json"] =
                  R"({ "loop": true, "bones": { "LeftUpperArm": { "rotation": [[0, [0, 0, -40]]] },
                                                "LeftUpperLeg": { "rotation": [[0, [30, 0, 0]]] } } })";
              more["resources/Anim/Clips/Ev.json"] =
                  R"({ "length": 1, "loop": true, "events": [ { "time": 0.5, "function": "Hear", "text": "boom" } ] })";
              more["resources/Anim/Test.json"] = graph;
              more["scenes/build.json"] = R"({ "scenes": [] })";
              return more;
          }()),
          app(files.root) {}
    // Must stay declared before app: members are built in declaration order and app takes
    // files.root. Destruction runs in reverse, so the app is gone before its files are.
    TempAssets files;
    TestApp app;

    // Puts the Animator on the outer object and the Skeleton on a child, with the rig built before
    // the graph is set. Listeners therefore belong on the animator's object, not on Model. Call it
    // once the graph's text is final, since it loads "Anim/Test" here.
    Animator& Person() {
        auto& go = GameObject::Create("Person");
        auto& model = GameObject::Create("Model", &go.transform());
        model.AddComponent<Skeleton>().Build(app.app.Get<AnimationLibrary>().LoadRig("Anim/Rigs/Human"));
        auto& animator = go.AddComponent<Animator>();
        animator.SetGraph(app.app.Get<AnimationLibrary>().LoadGraph("Anim/Test"));
        return animator;
    }
};

// Reads the bone's local rotation, so a turn of its parent does not show. The result is in
// degrees.
float Yaw(Animator& a, const char* bone) {
    return QuatToEuler(a.skeleton()->bone(a.skeleton()->FindBone(bone))->localRotation()).y;
}

/// Records the operations that clips and state behaviours call.
class Listener : public Component {
public:
    // The first list is filled by clip events, the second by TellEntered through SendMessage. Both
    // keep the order of the calls and are never cleared here, so expectations cover everything
    // since the component was added.
    std::vector<std::string> heard, entered;
    std::vector<int> ikLayers;
    // Zero stands for "no goal" in both vectors, so the world's origin itself cannot be asked for
    // as a target.
    vec3 leftHandGoal{0}, lookAt{0};
    // The strings are the lookup names: "Hear" is the function named in the Ev clip, and "Entered"
    // is what TellEntered sends. Renaming one side alone breaks the link without a compile error.
    static void Describe(Type<Listener>& type) {
        type.Method("Hear", [](Listener& l, std::string text) { l.heard.push_back(text); })
            .Method("Entered", [](Listener& l, std::string text) { l.entered.push_back(text); });
    }

private:
    // Hands the wishes over again at each call, because the animator does not keep a goal from one
    // pass to the next. Clearing a field is thus enough to let go on the next frame.
    void OnAnimatorIK(int layer) override {
        ikLayers.push_back(layer);
        auto& a = *GetComponent<Animator>();
        if (lookAt != vec3(0)) {
            a.SetLookAtPosition(lookAt);
            a.SetLookAtWeight(1);
        }
        // Leaves before the hand goal and weight are touched, so anything added for other goals
        // has to come above this line.
        if (leftHandGoal == vec3(0)) return;
        a.SetIKPosition(IKGoal::LeftHand, leftHandGoal);
        a.SetIKPositionWeight(IKGoal::LeftHand, 1);
    }
};
CT_COMPONENT(Listener);

/// Tells the animator's object which state was entered.
struct TellEntered : StateBehaviour {
    std::string label;
    // Makes "label" readable from the behaviour's JSON in a graph; a misspelt key there is
    // reported as an unknown field.
    static void Describe(Type<TellEntered>& type) { type.Field("label", &TellEntered::label); }
    // Goes by message rather than by a Listener pointer, so the behaviour needs to know only the
    // name "Entered" and the text it passes on.
    void OnStateEnter(Animator& a, const AnimatorStateInfo&, int) override {
        a.gameObject().SendMessage("Entered", label);
    }
};
CT_STATE_BEHAVIOUR(TellEntered);

TEST(AnimationClip, SamplesKeysWavesAndLoops) {
    ReadContext ctx;
    auto clip = AnimationClip::Read(Json::parse(R"({ "length": 2, "loop": true, "bones": {
        "Spine": { "position": [[0, [0, 0, 0]], [1, [0, 1, 0]], [2, [0, 0, 0]]],
                   "rotation": [[0, [0, 0, 0]], [2, [0, 90, 0]]] },
        "Arm": { "rotation": { "base": [0, 0, 10], "wave": [0, 0, 20], "phase": 0 } } } })"),
                                    "c", ctx);
    // The message reads errors[0] only when the check fails, and then there is at least one error,
    // so the index is valid.
    ASSERT_TRUE(ctx.errors.empty()) << ctx.errors[0].ToText();
    // The bind height of 5 is there to tell an offset from an absolute position: a key of 0.5 must
    // come out as 5.5.
    BonePose bind{{0, 5, 0}, quat(1, 0, 0, 0), vec3(1)};
    // The time is in seconds, not a share of the length. At 0.5 s the position lies halfway
    // between the keys at 0 and 1, and the rotation a quarter of the way from 0 to 2, which is 90
    // / 4 = 22.5 degrees.
    BonePose p = clip->Sample(0, 0.5f, bind);
    EXPECT_NEAR(p.position.y, 5.5f, 1e-5f) << "positions are offsets from the bind pose";
    EXPECT_NEAR(QuatToEuler(p.rotation).y, 22.5f, 1e-3f);
    // The wave runs one cycle over the 2 s clip, so 0.5 s is its quarter: base 10 plus the full
    // swing of 20 gives 30.
    EXPECT_NEAR(QuatToEuler(clip->Sample(1, 0.5f, bind).rotation).z, 30, 0.01f)
        << "a wave peaks at a quarter";
    // Normalised time wraps on a looping clip and holds at the end of one that does not loop.
    EXPECT_NEAR(clip->ClipTime(1.25f), 0.5f, 1e-5f);
    clip->loop = false;
    // Without looping, the same 1.25 is held at 1 and gives the clip's full 2 s.
    EXPECT_FLOAT_EQ(clip->ClipTime(1.25f), 2);
}

TEST(Animator, TransitionWithExitTimeCrossFadesOverItsDuration) {
    AnimAssets t(R"({ "layers": [ { "name": "Base", "states": [
        { "name": "A", "clip": "A", "behaviours": [ { "type": "TellEntered", "label": "A" } ],
          "transitions": [ { "to": "B", "exitTime": 1, "duration": 0.25 } ] },
        { "name": "B", "clip": "B", "behaviours": [ { "type": "TellEntered", "label": "B" } ] } ] } ] })");
    Animator& a = t.Person();
    // Has to be on the object before the first frame. The expected list below begins with "A", the
    // entry into the default state, and a listener added later would miss it.
    auto& listener = a.gameObject().AddComponent<Listener>();
    // The count doubles as a guard: the loop gives up at 100 frames, so a transition that never
    // starts fails the check on 30 instead of hanging the test.
    int frame = 0;
    while (!a.IsInTransition(0) && frame < 100) t.app.Frame(), ++frame;
    // Clip A lasts 0.5 s: the fade starts on the frame that reaches it.
    EXPECT_EQ(frame, 30);
    // While the fade runs, B is the next state and not yet the current one, although its enter
    // behaviour has already been called.
    EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("B"));
    EXPECT_EQ(listener.entered, (std::vector<std::string>{"A", "B"})) << "entered when its fade starts";
    for (int i = 0; i < 7; ++i) t.app.Frame();
    // The frame that starts the fade adds no fade time, so seven more make 7/60 s of 0.25 s, a
    // share of about 0.467, and 90 degrees times that is 42.
    EXPECT_NEAR(Yaw(a, "Spine"), 90 * (7.f / 60) / 0.25f, 0.5f) << "halfway through, halfway turned";
    // Seven and eight frames make 15/60 s, exactly the fade's 0.25 s, so B must now be the current
    // state with its full 90 degrees.
    for (int i = 0; i < 8; ++i) t.app.Frame();
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_NEAR(Yaw(a, "Spine"), 90, 0.01f);
}

TEST(Animator, BlendsByParameterAndMovesByRootMotion) {
    AnimAssets t(
        R"({ "parameters": [ { "name": "Speed", "type": "float" } ],
      "layers": [ { "name": "Base", "states": [
        { "name": "Move", "blend": { "parameter": "Speed",
            "motions": [ { "clip": "A", "threshold": 0 }, { "clip": "B", "threshold": 2 }, { "clip": "Ahead", "threshold": 4 } ] } } ] } ] })",
        {{"resources/Anim/Clips/Ahead.json",
          R"({ "length": 1, "loop": true, "rootMotion": true, "bones": { "Hips": { "position": [[0, [0, 0, 0]], [1, [0, 0, 1]]],
                                                                                  "rotation": [[0, [0, 90, 0]]] } } })"}});
    Animator& a = t.Person();
    // Fetched before any frame so the same transform can be checked after the root motion has been
    // taken out of it.
    Transform& hips = *a.GetBoneTransform(HumanBone::Hips);
    // Below the first threshold the blend holds the first motion (-1 gives 0 degrees). Speed 1 is
    // halfway between the thresholds 0 and 2, so it mixes 0 and 90 into 45, and 2 is B alone.
    struct Case {
        float speed, spineYaw;
    } cases[] = {{-1, 0}, {1, 45}, {2, 90}};
    for (const Case& c : cases) {
        a.SetFloat("Speed", c.speed);
        t.app.Frame();
        EXPECT_NEAR(Yaw(a, "Spine"), c.spineYaw, 0.01f) << "speed " << c.speed;
    }
    // The hips' travel moves the object, by the clip's share of the blend, across the loop's end.
    a.SetFloat("Speed", 4);
    // Switched on only after the blend cases, so those run with the object standing still.
    a.applyRootMotion = true;
    // A quarter turn about y makes the object's forward point along world +x. The clip's travel
    // along z must then show up as x, which proves that it is applied in the object's own space.
    a.gameObject().transform().SetEulerAngles({0, 90, 0});
    vec3 start = a.transform().position();
    // The clip moves 1 unit a second and lasts 1 s, so 1.5 s crosses the loop point once. A jump
    // back at the wrap would spoil the expected 1.5 units; the tolerance of 0.02 is a little over
    // one frame's travel.
    t.app.Run(1.5);
    EXPECT_NEAR(glm::distance(a.transform().position(), start + vec3(1.5f, 0, 0)), 0, 0.02f)
        << "along its own forward";
    // The travel was moved to the object, so the hips must be back at their bind position. If it
    // stayed in the bone as well, the body would move twice.
    EXPECT_NEAR(glm::distance(hips.localPosition(), vec3(0, 1, 0)), 0, 1e-5f)
        << "the hips stay over the object";
    // Only the travel is taken from the hips; the clip's own 90 degree turn stays in the bone.
    EXPECT_NEAR(QuatToEuler(hips.localRotation()).y, 90, 0.01f);
    // deltaPosition covers the last frame alone: 1 unit a second over 1/60 s.
    EXPECT_NEAR(glm::length(a.deltaPosition()), 1.f / 60, 1e-4f);
}

TEST(Animator, TriggersAreConsumedByTheTransitionTheyFire) {
    AnimAssets t(R"({ "parameters": [ { "name": "Go", "type": "trigger" } ],
      "layers": [ { "name": "Base", "states": [
        { "name": "A", "clip": "A", "transitions": [ { "to": "B", "when": ["Go"], "duration": 0 } ] },
        { "name": "B", "clip": "B", "transitions": [ { "to": "A", "exitTime": 1, "duration": 0 } ] } ] } ] })");
    Animator& a = t.Person();
    a.SetTrigger("Go");
    t.app.Frame();
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("B"));
    // A trigger can be read like a bool, and it is already down in the frame whose transition used
    // it.
    EXPECT_FALSE(a.GetBool("Go"));
    // B's clip lasts 0.5 s, so 0.6 s covers its exit and leaves some frames in A, in which a
    // trigger still set would send it to B again.
    t.app.Run(0.6);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("A")) << "back, and not sent off again";
    a.SetTrigger("Go");
    // Set and reset with no frame between them, so no transition gets to see the trigger.
    a.ResetTrigger("Go");
    t.app.Run(0.2);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("A"));
    // An unknown name is logged and the call returns; it does not throw.
    a.SetTrigger("Nope");
    EXPECT_EQ(t.app.LogCount("no parameter \"Nope\""), 1);
}

TEST(Animator, LayerMasksTouchOnlyTheirBones) {
    AnimAssets t(R"({ "layers": [
        { "name": "Base", "states": [ { "name": "Rest", "clip": "A" } ] },
        { "name": "Arms", "mask": ["Spine"], "states": [ { "name": "Reach", "clip": "Reach" } ] } ] })");
    Animator& a = t.Person();
    Skeleton& sk = *a.skeleton();
    // Euler angles are read back in the range from 0 to 360 here, so the clip's -40 degrees appear
    // as 320.
    auto z = [&](const char* b) { return QuatToEuler(sk.bone(sk.FindBone(b))->localRotation()).z; };
    auto x = [&](const char* b) { return QuatToEuler(sk.bone(sk.FindBone(b))->localRotation()).x; };
    t.app.Frame();
    EXPECT_NEAR(z("LeftUpperArm"), 320, 0.01f) << "the arm lies under the mask's Spine";
    EXPECT_NEAR(x("LeftUpperLeg"), 0, 0.01f) << "the leg does not, though the clip moves it";
    a.SetLayerWeight(1, 0.5f);
    t.app.Frame();
    // The base layer leaves the arm at 0, so half of -40 is -20, read back as 340.
    EXPECT_NEAR(z("LeftUpperArm"), 340, 0.01f);
}

TEST(Animator, EventsFireOncePerLoopWithTheirText) {
    AnimAssets t(R"({ "layers": [ { "name": "Base", "states": [ { "name": "E", "clip": "Ev" } ] } ] })");
    Animator& a = t.Person();
    auto& listener = a.gameObject().AddComponent<Listener>();
    // The event sits at 0.5 s of a 1 s loop and is passed at 0.5, 1.5 and 2.5 s, three times in
    // 2.6 s.
    t.app.Run(2.6);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"boom", "boom", "boom"}));
    // A long frame passes the event time twice: both passes count.
    a.speed = 6;
    // Steps the application directly to choose the frame's length. At speed 6, a third of a second
    // moves the clip by 2 s, from about 2.6 to 4.6, past 3.5 and 4.5, which takes the count from
    // three to five.
    t.app.app.Frame(1.f / 3);
    EXPECT_EQ(listener.heard.size(), 5u);
}

TEST(Animator, IsNameOnALayerAndBehavioursOnEveryEntry) {
    AnimAssets t(R"({ "parameters": [ { "name": "Again", "type": "trigger" } ],
      "layers": [
        { "name": "Base", "states": [ { "name": "Rest", "clip": "A" } ] },
        { "name": "Fight", "mask": ["Spine"], "states": [
            { "name": "None" },
            { "name": "Punch", "clip": "B", "behaviours": [ { "type": "TellEntered", "label": "punch" } ] } ],
          "anyState": [ { "to": "Punch", "when": ["Again"], "toSelf": true, "duration": 0 } ] } ] })");
    Animator& a = t.Person();
    auto& listener = a.gameObject().AddComponent<Listener>();
    t.app.Frame();
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(1).IsName("None"));
    EXPECT_NEAR(Yaw(a, "Spine"), 0, 0.01f) << "an empty state leaves the base layer's pose";
    // Takes effect at once, as the checks that follow run without a frame. Only the state's name
    // is given, and it is found on layer 1 while the base layer keeps its own state.
    a.Play("Punch");
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(1).IsName("Punch"));
    // A name may carry its layer in front, and then the layer must match too: "Base.Punch" is
    // refused for the same state.
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(1).IsName("Fight.Punch"));
    EXPECT_FALSE(a.GetCurrentAnimatorStateInfo(0).IsName("Punch"));
    EXPECT_FALSE(a.GetCurrentAnimatorStateInfo(1).IsName("Base.Punch"));
    // Punch is already playing, so this entry depends on "toSelf" in the any-state transition. The
    // two texts expected come from Play and from this trigger.
    a.SetTrigger("Again");
    t.app.Frame();
    EXPECT_EQ(listener.entered, (std::vector<std::string>{"punch", "punch"})) << "re-entered from itself";
}

TEST(Animator, IkPassReachesGoalsSetInTheHook) {
    AnimAssets t(R"({ "layers": [
        { "name": "Base", "states": [ { "name": "Rest", "clip": "A" } ] },
        { "name": "Hands", "ik": true, "weight": 0, "states": [ { "name": "None" } ] } ] })");
    Animator& a = t.Person();
    auto& listener = a.gameObject().AddComponent<Listener>();
    Transform* hand = a.GetBoneTransform(HumanBone::LeftHand);
    // Taken in the bind pose, before any frame. Clip A does not move the shoulder, so the value
    // still holds for both checks below.
    vec3 shoulder = a.GetBoneTransform(HumanBone::LeftUpperArm)->position();
    // The offset is about 0.37 long, within the arm's 0.3 + 0.25 = 0.55, so the hand can reach the
    // goal exactly.
    listener.leftHandGoal = shoulder + vec3(0.1f, -0.2f, 0.3f);
    t.app.Frame();
    // Only the second layer asks for IK, and it gets its call although its weight is 0 and its
    // state is empty.
    EXPECT_EQ(listener.ikLayers, std::vector<int>{1}) << "once per IK layer, with its index";
    EXPECT_NEAR(glm::distance(hand->position(), listener.leftHandGoal), 0, 1e-3f);
    // The listener now sets no goal, so the arm must return to the animated pose, hanging straight
    // down at its full length of 0.55.
    listener.leftHandGoal = vec3(0);
    t.app.Frame();
    EXPECT_NEAR(glm::distance(hand->position(), shoulder + vec3(0, -0.55f, 0)), 0, 1e-4f)
        << "a goal not set again lets go";
}

TEST(TwoBoneIK, ReachesBendsTowardTheHintAndKeepsLengths) {
    TestApp t;
    // The limb measures 0.3 + 0.26 = 0.56 from a shoulder at the origin. The first three goals are
    // about 0.41 away and within reach, the last about 2.06 and beyond it. The first two share a
    // goal and differ only in the hint's side, so the bend must change with the hint.
    struct Case {
        vec3 goal, hint;
        bool reachable;
    } cases[] = {
        {{0.2f, -0.3f, 0.2f}, {0, -0.2f, -1}, true},
        {{0.2f, -0.3f, 0.2f}, {0, -0.2f, 1}, true},
        {{0, 0.1f, 0.4f}, {1, 0, 0}, true},
        {{0, -2, 0.5f}, {0, 0, 1}, false},
    };
    for (const Case& c : cases) {
        // Each case gets new objects, so no limb starts from the bend the previous case left.
        auto& upper = GameObject::Create("Upper");
        auto& lower = GameObject::Create("Lower", &upper.transform());
        auto& end = GameObject::Create("End", &lower.transform());
        lower.transform().SetLocalPosition({0, -0.3f, 0});
        end.transform().SetLocalPosition({0, -0.26f, 0});
        ApplyTwoBoneIK(upper.transform(), lower.transform(), end.transform(), c.goal, 1, c.hint, 1);
        vec3 a = upper.transform().position(), b = lower.transform().position(),
             e = end.transform().position();
        // The solver may only turn the joints. These lengths are checked for the unreachable goal
        // too, where stretching a bone would be the easy wrong answer.
        EXPECT_NEAR(glm::distance(a, b), 0.3f, 1e-4f);
        EXPECT_NEAR(glm::distance(b, e), 0.26f, 1e-4f);
        if (c.reachable) {
            EXPECT_NEAR(glm::distance(e, c.goal), 0, 1e-3f);
            vec3 axis = glm::normalize(c.goal - a);
            // Subtracting the part that lies along the line from shoulder to goal leaves just the
            // sideways direction, for the elbow and for the hint. Comparing the two then ignores
            // how far along the line each one lies.
            vec3 elbow = b - a - axis * glm::dot(b - a, axis),
                 toHint = c.hint - a - axis * glm::dot(c.hint - a, axis);
            EXPECT_GT(glm::dot(glm::normalize(elbow), glm::normalize(toHint)), 0.999f)
                << "bends toward the hint";
        } else {
            // Beyond reach, the end cannot match the goal, so only its direction from the shoulder
            // is compared.
            EXPECT_NEAR(glm::dot(glm::normalize(e - a), glm::normalize(c.goal - a)), 1, 1e-4f)
                << "stretches toward it";
        }
    }
}

TEST(Skinning, VerticesFollowTheirBonesByWeight) {
    // Bone 1 turns 90° about z at the point (0, 1, 0); bone 0 stays.
    mat4 bind1 = glm::translate(mat4(1), vec3(0, 1, 0));
    mat4 world[2] = {mat4(1), bind1 * glm::mat4_cast(glm::angleAxis(glm::radians(90.f), vec3(0, 0, 1)))};
    // The inverse bind matrix takes a vertex into the bone's own space before the bone's present
    // matrix places it again. This makes bone 1 turn its vertices about (0, 1, 0) and not about
    // the origin.
    mat4 inverseBind[2] = {mat4(1), glm::inverse(bind1)};
    mat4 skin[2];
    SkinMatrices(world, inverseBind, mat4(1), skin);
    vec3 positions[3] = {{0, 2, 0}, {0, 2, 0}, {0, 2, 0}};
    vec3 normals[3] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    // One vertex for each case: all on bone 1, half on each bone, and no weight at all.
    SkinWeights weights[3] = {
        {{1, 0, 0, 0}, {1, 0, 0, 0}}, {{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}}, {{0, 0, 0, 0}, vec4(0)}};
    vec3 outP[3], outN[3];
    SkinVertices(positions, normals, weights, skin, outP, outN);
    // (0, 2, 0) lies 1 above the pivot; a quarter turn about z puts it 1 to the left, at (-1, 1,
    // 0).
    EXPECT_NEAR(glm::distance(outP[0], vec3(-1, 1, 0)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(outN[0], vec3(0, 1, 0)), 0, 1e-5f);
    // The mean of the unmoved (0, 2, 0) and the turned (-1, 1, 0).
    EXPECT_NEAR(glm::distance(outP[1], vec3(-0.5f, 1.5f, 0)), 0, 1e-5f) << "halfway by weight";
    // Mixing (1, 0, 0) and (0, 1, 0) by halves gives a length of about 0.71, so the blended normal
    // has to be normalised again.
    EXPECT_NEAR(glm::length(outN[1]), 1, 1e-5f);
    EXPECT_EQ(outP[2], positions[2]) << "no weights: the bind pose";
    // A skeleton's own skin matrices: a vertex on the hand follows the hand.
    AnimAssets a(
        R"({ "layers": [ { "name": "Base", "states": [ { "name": "Rest", "clip": "Reach" } ] } ] })");
    Animator& person = a.Person();
    // Moved away from the origin so that skeleton space and world space differ; mixing them up
    // would otherwise go unnoticed.
    person.gameObject().transform().SetPosition({3, 0, 1});
    a.app.Frame();
    Skeleton& sk = *person.skeleton();
    std::vector<mat4> boneSkin(sk.boneCount());
    sk.SkinMatrices(sk.transform(), boneSkin);
    int hand = sk.FindBone("LeftHand");
    // Inverting the inverse bind matrix gives back the bind matrix, whose last column is the
    // hand's bind position.
    vec3 bindHand = vec3(glm::inverse(sk.InverseBindMatrices()[hand])[3]);
    SkinWeights onHand{{static_cast<uint16_t>(hand), 0, 0, 0}, {1, 0, 0, 0}};
    vec3 skinned;
    // Empty spans for the normals in and out skin the positions alone.
    SkinVertices(std::span(&bindHand, 1), {}, std::span(&onHand, 1), boneSkin, std::span(&skinned, 1), {});
    // The skinned vertex is in the skeleton's space, so it goes through the skeleton's transform
    // before it is compared with the hand's world position.
    EXPECT_NEAR(glm::distance(sk.transform().TransformPoint(skinned), sk.bone(hand)->position()), 0, 1e-5f);
    EXPECT_GT(glm::distance(skinned, bindHand), 0.1f) << "the clip moved the arm";

    // Two matrices allow the bone indices 0 and 1, so 2 is refused with an exception instead of
    // being read past the end.
    weights[0].bones[0] = 2;
    EXPECT_THROW(SkinVertices(positions, normals, weights, skin, outP, outN), std::invalid_argument);
    EXPECT_THROW(SkinVertices(positions, normals, std::span(weights, 2), skin, outP, outN),
                 std::invalid_argument);
}

TEST(HumanRig, BuildsAnAdultOfRigidPartsThatThePersonGraphMoves) {
    TestApp t;
    GameObject* go = Instantiate("People/Person");
    ASSERT_NE(go, nullptr);
    GameObject& model = go->transform().Find("Model")->gameObject();
    Skeleton& sk = *model.GetComponent<Skeleton>();
    for (int b = 0; b < static_cast<int>(HumanBone::Count); ++b)
        EXPECT_NE(sk.GetBoneTransform(static_cast<HumanBone>(b)), nullptr) << EnumText<HumanBone>::names[b];
    float top = 0, bottom = 10;
    for (BonePart* part : model.GetComponentsInChildren<BonePart>()) {
        PartMesh m = BuildPartMesh(*part);
        // Six faces with four corners of their own, so that each face can keep a flat normal, and
        // two triangles of three indices per face.
        ASSERT_EQ(m.positions.size(), 24u);
        ASSERT_EQ(m.indices.size(), 36u);
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            vec3 p0 = m.positions[m.indices[i]], p1 = m.positions[m.indices[i + 1]],
                 p2 = m.positions[m.indices[i + 2]];
            // The cross product follows the order of the corners, so a positive dot product with
            // the stored normal means that winding and normal agree.
            EXPECT_GT(glm::dot(glm::cross(p1 - p0, p2 - p0), m.normals[m.indices[i]]), 0)
                << "clockwise from outside, as the renderer's meshes";
        }
        for (vec3 p : m.positions) {
            // Measured in world space before any frame runs, so height and ground contact are
            // those of the pose the template is built in.
            vec3 w = part->transform().TransformPoint(p);
            top = std::max(top, w.y);
            bottom = std::min(bottom, w.y);
        }
    }
    EXPECT_NEAR(top - bottom, 1.77f, 0.05f) << "an adult's height";
    EXPECT_NEAR(bottom, 0, 0.01f) << "standing on the ground";

    Animator& a = *go->GetComponent<Animator>();
    ASSERT_NE(a.graph(), nullptr);
    // Kept as a value before the graph first runs; the check for walking compares the moved foot
    // with it.
    vec3 foot = sk.GetBoneTransform(HumanBone::LeftFoot)->position();
    a.SetFloat("Speed", 1.5f);
    t.Run(0.3);
    EXPECT_GT(glm::distance(sk.GetBoneTransform(HumanBone::LeftFoot)->position(), foot), 0.05f) << "walking";
    a.SetBool("Aim", true);
    a.SetTrigger("Punch");
    t.Run(0.3);
    // These layers are looked up by name, so the test does not depend on their order in the graph.
    // Both states must hold at once, each on its own layer.
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(a.GetLayerIndex("Aim")).IsName("Aim"));
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(a.GetLayerIndex("Fight")).IsName("Punch"));
    // The head turns toward what it looks at, within its reach.
    auto& listener = go->AddComponent<Listener>();
    Transform& head = *sk.GetBoneTransform(HumanBone::Head);
    // The target is fixed in the world before the frame. The check afterwards measures from the
    // head's new position and allows about 8 degrees.
    listener.lookAt = head.position() + vec3(3, 0, 3);
    t.Frame();
    EXPECT_GT(glm::dot(head.forward(), glm::normalize(listener.lookAt - head.position())), 0.99f);
    // Straight behind the body, where the head may not follow. Stopped at a quarter turn, its
    // forward is square to the body's, so the dot product is near 0 and not -1.
    listener.lookAt = head.position() - go->transform().forward() * 3.f;
    t.Frame();
    EXPECT_NEAR(glm::dot(head.forward(), go->transform().forward()), 0, 0.2f) << "no further than 90°";
    // Ends the look-at so that it does not act on the head while the fall plays.
    listener.lookAt = vec3(0);

    a.SetTrigger("Die");
    t.Run(2);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Die"));
    EXPECT_LT(sk.GetBoneTransform(HumanBone::Hips)->position().y, 0.3f) << "lying down";
}

TEST(HumanRig, EverySkeletonOfARigGetsThePartsItsRecipeReadsAndNoneSharesThem) {
    // Parts with every kind of field, one left at its defaults, one tinted; a rotated, scaled bone.
    const char* rig = R"({ "bones": [
      { "name": "Hips", "position": [0, 1, 0], "rotation": [0, 30, 0],
        "part": { "shape": "Wedge", "size": [0.3, 0.2, 0.1], "center": [0, 0.1, 0], "taper": 0.5,
                  "color": "#336699", "slot": "bottom" } },
      { "name": "Spine", "parent": "Hips", "position": [0, 0.2, 0], "rotation": [10, 0, 5], "part": {} },
      { "name": "Head", "parent": "Spine", "position": [0, 0.4, 0.05],
        "part": { "size": [0.2, 0.25, 0.2], "color": "#E0B090", "slot": "skin" } } ] })";
    AnimAssets a(R"({ "layers": [ { "name": "Base", "states": [] } ] })",
                 {{"resources/Anim/Rigs/Small.json", rig}});
    // Both skeletons are built from this one loaded rig, so anything a skeleton shared with it
    // would reach the other.
    auto rigData = a.app.app.Get<AnimationLibrary>().LoadRig("Anim/Rigs/Small");
    ASSERT_NE(rigData, nullptr);
    const Json recipe = Json::parse(rig);
    // The tints are set before Build, the call after which the parts exist and carry their
    // colours.
    auto build = [&](const char* name, std::vector<PartTint> tints) -> Skeleton& {
        auto& sk = GameObject::Create(name).AddComponent<Skeleton>();
        sk.tints = std::move(tints);
        sk.Build(rigData);
        return sk;
    };
    Skeleton& first = build("First", {});
    // A change to one skeleton's part stays with it.
    first.bone(0)->GetComponent<BonePart>()->size = vec3(9);
    first.bone(2)->GetComponent<BonePart>()->slot = "changed";
    // Built after the first skeleton's parts were changed, so a change that leaked into the shared
    // rig would show up here. The tint names the slot "skin", which only the Head uses.
    Skeleton& second = build("Second", {{"skin", Color(0, 1, 0)}});
    WriteContext wc;
    for (int i = 0; i < second.boneCount(); ++i) {
        SCOPED_TRACE(rigData->bones[i].name);
        // What reading the recipe's part into a new part gives, field by field.
        auto& scratch = GameObject::Create("Scratch").AddComponent<BonePart>();
        ReadContext ctx;
        // Reads the part from the separately parsed recipe, so the expected values do not come
        // through the rig loader under test. An empty part leaves the new component's defaults.
        detail::ReadRecord(recipe["bones"][i]["part"], &scratch, TypeOf<BonePart>(), ctx);
        EXPECT_TRUE(ctx.errors.empty());
        if (i == 2) scratch.color = Color(0, 1, 0);  // the tint of its slot
        BonePart* part = second.bone(i)->GetComponent<BonePart>();
        ASSERT_NE(part, nullptr);
        // Comparing the written records covers the fields the type describes without naming them,
        // so a field added to the description later is compared as well.
        EXPECT_EQ(detail::WriteRecord(part, nullptr, TypeOf<BonePart>(), wc),
                  detail::WriteRecord(&scratch, nullptr, TypeOf<BonePart>(), wc));
        // The inverse bind matrix undoes the bone's world matrix in the bind pose.
        const mat4 undo = second.InverseBindMatrices()[i] * second.bone(i)->localToWorld();
        // glm indexes a matrix by column, so this compares the four columns with those of the
        // identity.
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(glm::distance(undo[c], mat4(1)[c]), 0, 1e-5f);
    }
    EXPECT_EQ(second.HumanBoneIndex(HumanBone::Head), 2);
    // A bone the rig lacks has the index -1, which callers must test for before using it as an
    // index.
    EXPECT_EQ(second.HumanBoneIndex(HumanBone::LeftHand), -1);
}

/// Counts its creation and preload hooks, to show which of them a preload runs.
class HookCount : public Component {
public:
    // Shared by all instances, including those on a copy that is already gone, which is why they
    // are static. A test has to zero them before it counts.
    static inline int created = 0, preloaded = 0;
    static void Describe(Type<HookCount>&) {}

private:
    void OnCreate() override { ++created; }
    void OnPreload() override { ++preloaded; }
};
CT_COMPONENT(HookCount);

TEST(PreloadTemplate, LoadsWhatTheFirstUseWillReadSoThatItReadsNoFileAgain) {
    AnimAssets t(R"({ "layers": [ { "name": "Base", "states": [ { "name": "A", "clip": "A" } ] } ] })",
                 {{"resources/Walker.json", R"({ "name": "Walker",
                     "components": [ { "type": "Animator", "controller": "Anim/Test" }, { "type": "HookCount" } ],
                     "children": [ { "name": "Model", "components": [
                       { "type": "Skeleton", "rig": "Anim/Rigs/Human" },
                       { "type": "AudioSource", "clip": "Step" }, { "type": "HookCount", "nope": 1 } ] } ] })"},
                  {"sounds/Step.json", R"({ "length": 0.05, "layers": [ { "wave": "white" } ] })"}});
    HookCount::created = HookCount::preloaded = 0;
    // Taken just before the preload, so that a leftover object or a new log line shows as a
    // difference.
    const size_t objects = t.app.app.world().objectCount();
    const size_t lines = t.app.app.log.Lines().size();
    PreloadTemplate("Walker");
    // The template carries the component twice, on the root and on its child, so a count of 2
    // shows that children are preloaded too.
    EXPECT_EQ(HookCount::preloaded, 2);
    EXPECT_EQ(HookCount::created, 0) << "no other hook runs on the copy";
    EXPECT_EQ(t.app.app.world().objectCount(), objects) << "nothing of the copy is left";
    EXPECT_EQ(t.app.app.log.Lines().size(), lines) << "the use reports the template's errors";

    // With the recipes gone from the disk, the use still finds them all: in the caches.
    for (const char* file : {"resources/Anim/Rigs/Human.json", "resources/Anim/Test.json",
                             "resources/Anim/Clips/A.json", "sounds/Step.json"})
        std::filesystem::remove(t.files.root / file);
    GameObject* walker = Instantiate("Walker");
    ASSERT_NE(walker, nullptr);
    auto& library = t.app.app.Get<AnimationLibrary>();
    auto* skeleton = walker->GetComponentInChildren<Skeleton>();
    ASSERT_NE(skeleton, nullptr);
    // Equal addresses, not just equal contents: the skeleton uses the very rig the library holds
    // in its cache.
    EXPECT_EQ(skeleton->rigData(), library.LoadRig("Anim/Rigs/Human").get());
    EXPECT_EQ(skeleton->boneCount(), 6);
    EXPECT_NE(walker->GetComponentInChildren<AudioSource>()->clip, nullptr);
    // The child's "nope" field is reported now, once, by the real use; the preload kept silent
    // about it.
    EXPECT_EQ(t.app.app.log.Count("unknown field"), 1);
    EXPECT_EQ(t.app.app.log.Count("Anim/"), 0) << "no recipe was missed";
    t.app.Frame();
    EXPECT_TRUE(walker->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("A"));
    EXPECT_EQ(HookCount::created, 2);
}

TEST(AnimationCheck, NamesTheFileAndPlaceOfEveryUnknownName) {
    AnimAssets t(
        R"({ "parameters": [ { "name": "Go", "type": "trigger" } ],
      "layers": [ { "name": "Base", "mask": ["Tail"], "states": [
        { "name": "A", "clip": "A", "colour": 1, "behaviours": [ { "type": "Nope" }, { "type": "TellEntered", "lable": "x" } ],
          "transitions": [ { "to": "C", "when": ["Go"] }, { "to": "A", "when": ["Went"] }, { "to": "A", "when": ["Go > 1"] } ] },
        { "name": "M", "clip": "Missing" } ] } ] })",
        {{"resources/Anim/Clips/Bad.json", R"({ "bones": { "Tail": { "rotation": [[0, [0, 0, 0]]] } } })"},
         {"resources/People/Bad.json",
          R"({ "components": [ { "type": "Animator", "controller": "Anim/Nope" } ],
           "children": [ { "components": [ { "type": "Skeleton", "rig": "Anim/Rigs/Robot" } ] } ] })"}});
    // A path names one asset for the library to check, without folder prefix or extension; null
    // stands for the check of all assets. The text need only be part of the report, so some cases
    // leave out the file name. Indices in the places count from 0.
    struct Case {
        const char* path;
        const char* text;
    } cases[] = {
        {"Anim/Test", "resources/Anim/Test.json: layers[0].mask[0]: unknown bone \"Tail\""},
        {"Anim/Test", "resources/Anim/Test.json: layers[0].states[0].colour: unknown field"},
        {"Anim/Test", "layers[0].states[0].behaviours[0]: unknown state behaviour \"Nope\""},
        {"Anim/Test", "layers[0].states[0].behaviours[1].lable: unknown field"},
        {"Anim/Test", "layers[0].states[0].transitions[0].to: unknown state \"C\""},
        {"Anim/Test", "layers[0].states[0].transitions[1].when[0]: unknown parameter \"Went\""},
        {"Anim/Test", "transitions[2].when[0]: \"Go\" is a flag"},
        {"Anim/Test", "layers[0].states[1].clip: no clip \"Anim/Clips/Missing\""},
        {"Anim/Clips/Bad", "resources/Anim/Clips/Bad.json: bones.Tail: unknown bone in rig"},
        {nullptr, "resources/People/Bad.json: components[0].controller: no resource \"Anim/Nope\""},
        {nullptr,
         "resources/People/Bad.json: children[0].components[0].rig: no resource \"Anim/Rigs/Robot\""},
    };
    auto& library = t.app.app.Get<AnimationLibrary>();
    for (const Case& c : cases) {
        std::string all;
        // The reports are joined into one text, so a case does not depend on how many errors there
        // are or in which order they come.
        for (auto& e : c.path ? library.Check(c.path) : CheckAllAssets()) all += e.ToText() + "\n";
        EXPECT_NE(all.find(c.text), std::string::npos) << c.text << "\nin:\n" << all;
    }
    // The errors do not yield a partly working graph: the loader returns null, and callers have to
    // allow for that.
    EXPECT_EQ(t.app.app.Get<AnimationLibrary>().LoadGraph("Anim/Test"), nullptr)
        << "a graph with errors reads as none";
}

}  // namespace
}  // namespace ct
