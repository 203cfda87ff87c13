// Follow, look and IK components: goals eased in and held on a target, the proxy target, the list of
// goals, the state-entry message, and the followers on game time.
#include <gtest/gtest.h>

#include "openworld/follow/followers.h"
#include "openworld/ik/animator_ik_control.h"
#include "openworld/ik/set_ik_position.h"
#include "openworld/ik/state_change.h"
#include "platform/animation/library.h"
#include "platform/render/components/mesh_renderer.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

// Steps the IK and follow components frame by frame on a small rig and checks the goals and poses
// they leave behind. Person is the shared fixture: it writes a rig and an animator graph to
// temporary assets, starts the app on them, and offers an animator and a grip transform to aim at.
// A test adds its component to the person, wires it up, calls Frame and reads the goal back from
// the animator. The follower test makes its own objects and takes the clock and the grip from the
// fixture.
const char* kRig = R"({ "bones": [
  { "name": "Hips", "position": [0, 1, 0] },
  { "name": "Spine", "parent": "Hips", "position": [0, 0.2, 0] },
  { "name": "LeftUpperArm", "parent": "Spine", "position": [-0.2, 0, 0] },
  { "name": "LeftLowerArm", "parent": "LeftUpperArm", "position": [0, -0.3, 0] },
  { "name": "LeftHand", "parent": "LeftLowerArm", "position": [0, -0.25, 0] } ] })";

/// A person with an animator whose second layer runs the IK pass; frames of 0.1 s.
struct Person {
    Person()
        : files({{"resources/Anim/Rigs/Human.json", kRig},
                 {"resources/Anim/Clips/A.json", R"({ "length": 0.5, "loop": true })"},
                 {"resources/Anim/Test.json", R"({ "layers": [
                    { "name": "Base", "states": [ { "name": "Walk", "clip": "A",
                        "behaviours": [ { "type": "StateChange", "stateName": "WalkState" } ] } ] },
                    { "name": "Hands", "ik": true, "weight": 0, "states": [ { "name": "None" } ] } ] })"},
                 {"scenes/build.json", R"({ "scenes": [] })"}}),
          game(files.root) {
        // The skeleton sits on a child object while the animator sits on the parent, and it is
        // built before the graph is set.
        auto& model = GameObject::Create("Model", &go.transform());
        model.AddComponent<Skeleton>().Build(game.app.Get<AnimationLibrary>().LoadRig("Anim/Rigs/Human"));
        animator.SetGraph(game.app.Get<AnimationLibrary>().LoadGraph("Anim/Test"));
    }
    // Moves the virtual clock by the same step that the app is given, so that the two agree on the
    // time passed.
    void Frame(float seconds = 0.1f) {
        game.virtualTime += seconds;
        game.app.Frame(seconds);
    }
    float Weight(IKGoal g = IKGoal::LeftHand) const { return animator.GetIKPositionWeight(g); }
    // The order of these members matters, as they are initialised from top to bottom: the files
    // must exist before the game takes their root, and the game must be up before the objects
    // below are created.
    TempAssets files;
    TestApp game;
    GameObject& go = GameObject::Create("Person");
    Animator& animator = go.AddComponent<Animator>();
    Transform& grip = GameObject::Create("Grip").transform();
};

/// Hears "ChangeState".
class StateListener : public Component {
public:
    // Kept in order of arrival with repeats, so that entering the same state twice shows as two
    // equal entries.
    std::vector<std::string> states;
    static void Describe(Type<StateListener>& type) {
        type.Method("ChangeState", [](StateListener& l, std::string s) { l.states.push_back(s); });
    }
};
CT_COMPONENT(StateListener);

}  // namespace

TEST(SetIKPosition, EasesInOverHalfASecondAndHoldsTheGoalOnTheGripPoint) {
    Person p;
    auto& ik = p.go.AddComponent<SetIKPosition>();
    ik.animator = &p.animator;
    ik.type = IKGoal::LeftHand;
    p.grip.SetPosition({1, 2, 3});
    p.grip.SetEulerAngles({0, 90, 0});
    // The grip is turned 90 degrees about the vertical, so its own +z points along world +x: (1,
    // 2, 3) plus (1, 0, 0) gives the expected (2, 2, 3).
    ik.offset = {0, 0, 1};
    p.Frame();
    EXPECT_EQ(p.Weight(), 0) << "no target, no goal";
    ik.target = &p.grip;
    std::vector<float> weights;
    for (int i = 0; i < 6; ++i) p.Frame(), weights.push_back(p.Weight());
    // Full weight takes 0.5 s, so a frame of 0.1 s adds 0.2; the sixth frame shows that the sum
    // stops at 1.
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(weights[i], expected[i], 1e-5f) << i;
    EXPECT_NEAR(glm::distance(p.animator.GetIKPosition(IKGoal::LeftHand), vec3(2, 2, 3)), 0, 1e-4f)
        << "the offset is in the target's own frame";
    EXPECT_NEAR(glm::distance(ik.pos, vec3(2, 2, 3)), 0, 1e-4f);
    EXPECT_EQ(p.Weight(IKGoal::RightHand), 0);

    // Released, it keeps its weight and goes on from it; after a disable it eases in again.
    ik.weight = 0.4f;
    ik.target = nullptr;
    p.Frame();
    EXPECT_EQ(p.Weight(), 0);
    EXPECT_NEAR(ik.weight, 0.4f, 1e-6f);
    // One step on from the kept 0.4 gives 0.6; a fresh start would give 0.2.
    ik.target = &p.grip;
    p.Frame();
    EXPECT_NEAR(p.Weight(), 0.6f, 1e-5f);
    // Going off and on again between two frames is enough to clear the weight: the next frame
    // gives 0.2, not 0.8.
    ik.SetEnabled(false);
    ik.SetEnabled(true);
    p.Frame();
    EXPECT_NEAR(p.Weight(), 0.2f, 1e-5f);

    // The weight was 0.2 a frame ago, so the zero below also shows that a goal lasts only as long
    // as something sets it in each frame.
    ik.animator = nullptr;
    p.Frame();
    EXPECT_EQ(p.Weight(), 0) << "without an animator nothing is set";
}

TEST(SetIKPosition, ProxyTakesTheTargetOverAndFollowsIt) {
    Person p;
    auto& ik = p.go.AddComponent<SetIKPosition>();
    ik.animator = &p.animator;
    ik.type = IKGoal::LeftHand;
    // A second component on the same object, for the other hand, gives the lookup two candidates
    // to tell apart by goal.
    auto& other = p.go.AddComponent<SetIKPosition>();
    other.type = IKGoal::RightHand;
    auto& proxyObject = GameObject::Create("Proxy", &p.go.transform());
    auto& fix = proxyObject.AddComponent<SetIKPositionFix>();
    fix.type = IKGoal::LeftHand;
    fix.GetIkComponent();
    ASSERT_EQ(fix.targetIk.get(), &ik) << "the one of its goal, found above it";

    p.Frame();
    EXPECT_EQ(fix.targetIkPosition.get(), nullptr) << "released: nothing to take over";
    p.grip.SetPosition({0, 1, 5});
    ik.target = &p.grip;
    p.Frame();
    // After one frame the two have changed places: the IK component aims at the proxy, and the
    // proxy remembers the grip.
    EXPECT_EQ(ik.target.get(), &proxyObject.transform());
    EXPECT_EQ(fix.targetIkPosition.get(), &p.grip);
    // Moved again after the takeover, to show that the proxy goes on following and does not just
    // copy the position once.
    p.grip.SetPosition({0, 1, 6});
    p.Frame();
    EXPECT_EQ(proxyObject.transform().position(), vec3(0, 1, 6));
}

TEST(AnimatorIKControl, ActiveEntriesWithATargetSetTheirGoalsAndTheRestTurnThemOff) {
    Person p;
    auto& control = p.go.AddComponent<AnimatorIKControl>();
    control.animator = &p.animator;
    p.grip.SetPosition({0, 1, 1});
    // One entry is complete, one is switched off and one has no target; the last two must leave
    // their goals at weight 0.
    control.iKConfigures = {{true, IKGoal::LeftHand, &p.grip, 1},
                            {false, IKGoal::RightHand, &p.grip, 1},
                            {true, IKGoal::LeftFoot, nullptr, 1}};
    control.iKHintConfigures = {{true, IKHint::LeftElbow, &p.grip, 1}};
    // Replaces the entry's weight of 1, and the one number drives both the position and the
    // rotation weight.
    control.SetTargetIkControlWeight(IKGoal::LeftHand, 0.5f);
    p.Frame();
    EXPECT_EQ(p.Weight(IKGoal::LeftHand), 0.5f);
    EXPECT_EQ(p.animator.GetIKRotationWeight(IKGoal::LeftHand), 0.5f);
    EXPECT_EQ(p.animator.GetIKPosition(IKGoal::LeftHand), vec3(0, 1, 1));
    EXPECT_EQ(p.Weight(IKGoal::RightHand), 0);
    EXPECT_EQ(p.Weight(IKGoal::LeftFoot), 0);
    // Reaches the whole list, including the entry that is off and the one without a target.
    control.SetIkControlWeight(0.25f);
    for (auto& c : control.iKConfigures) EXPECT_EQ(c.weight, 0.25f);
}

TEST(AnimatorIKControl, GoalMarkersAreHiddenOnTheFirstFrameAndShownOnRequest) {
    Person p;
    auto& control = p.go.AddComponent<AnimatorIKControl>();
    auto& marker = p.grip.gameObject().AddComponent<MeshRenderer>();
    // Has no renderer, so hiding and showing the markers must cope with a target that has nothing
    // to draw.
    Transform& bare = GameObject::Create("bare").transform();
    control.iKConfigures = {{true, IKGoal::LeftHand, &p.grip, 1}, {true, IKGoal::RightHand, &bare, 1}};
    p.Frame();
    EXPECT_FALSE(marker.enabled());
    control.EnableRender();
    EXPECT_TRUE(marker.enabled());
    control.DisableRender();
    EXPECT_FALSE(marker.enabled());
}

TEST(StateChange, SendsTheStateNameOnEveryEntry) {
    Person p;
    auto& listener = p.go.AddComponent<StateListener>();
    p.Frame();
    // Walk is already the current state here; playing it again counts as a new entry and sends a
    // second message.
    p.animator.Play("Walk", 0);
    p.Frame();
    EXPECT_EQ(listener.states, (std::vector<std::string>{"WalkState", "WalkState"}))
        << "the first entry, and a re-entry of the same state";
    GameObject::Create("Deaf").AddComponent<Animator>();  // no receiver: not an error
}

TEST(Followers, FollowTurnAndLookOnGameTime) {
    Person p;
    Transform& target = p.grip;
    target.SetPosition({0, 0, 10});
    // Turned so that its forward is +x, the direction that both RotationFollow and FixToTarget are
    // expected to take over.
    target.SetEulerAngles({0, 90, 0});
    auto make = [](const char* name) -> GameObject& { return GameObject::Create(name); };
    auto& rotate = make("Rotate").AddComponent<CameraRotate>();
    auto& follow = make("Follow").AddComponent<RotationFollow>();
    follow.target = &target;
    auto& fix = make("Fix").AddComponent<FixToTarget>();
    fix.target = &target;
    auto& look = make("Look").AddComponent<CameraLookAt>();
    look.target = &target;
    // Seen from (10, 0, 10), the target at (0, 0, 10) lies straight along -x.
    look.transform().SetPosition({10, 0, 10});
    auto& axis = make("Axis").AddComponent<AxisForward>();
    axis.targetTransform = &target;
    axis.rotationAdjust = 30;
    axis.transform().SetPosition({0, 0, 0});
    p.Frame();
    EXPECT_NEAR(rotate.transform().eulerAngles().y, 1, 1e-4f) << "10 degrees a second for 0.1 s";
    EXPECT_NEAR(Angle(follow.transform().forward(), vec3(1, 0, 0)), 0, 0.01f);
    EXPECT_EQ(fix.transform().position(), vec3(0, 0, 10));
    EXPECT_NEAR(Angle(fix.transform().forward(), vec3(1, 0, 0)), 0, 0.01f);
    EXPECT_NEAR(Angle(look.transform().forward(), vec3(-1, 0, 0)), 0, 0.01f);
    EXPECT_NEAR(Angle(axis.transform().forward(), vec3(0, 0, 1)), 0, 0.01f);
    EXPECT_NEAR(axis.transform().eulerAngles().z, 30, 0.01f) << "rolled about its forward axis";

    // The frame still lasts 0.1 s, but scaled by 0 it adds no game time. The scale is set through
    // a static call and not held in the fixture, so it is put back to 1 at the end.
    Time::SetScale(0);
    p.Frame();
    EXPECT_NEAR(rotate.transform().eulerAngles().y, 1, 1e-4f) << "paused: no turn";
    Time::SetScale(1);
}

}  // namespace ct
