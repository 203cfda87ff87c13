// The follow camera: presets by name, third person with damping and wall avoidance, first person
// on a child of the target, and the switch behind a fade.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/scene/scene_fades.h"
#include "openworld/camera/smooth_follow.h"
#include "platform/physics/collider.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

// Every field not passed here keeps its SmoothFollowData default, so a test that needs damping, a
// wall check or first person sets it on the result.
SmoothFollowData Preset(const std::string& name, float distance, float height) {
    SmoothFollowData d;
    d.name = name;
    d.distance = distance;
    d.height = height;
    return d;
}

/// A camera rig with its anchor, following a target at the origin.
struct Rig {
    // Members are initialised in the order they are declared, so the app stays first: the objects
    // below are created while it exists, and the anchor needs the rig's transform as its parent.
    TestApp t;
    GameObject& target = GameObject::Create("Target");
    GameObject& rig = GameObject::Create("Camera");
    GameObject& anchor = GameObject::Create("AnchorPoint", &rig.transform());
    SmoothFollow& follow = rig.AddComponent<SmoothFollow>();
    Rig() { follow.target = target.transform(); }
};

TEST(SmoothFollow, PresetsAreFoundByNameFirstOneFirst) {
    Rig r;
    // The two Car presets differ in distance, 6 and 9, so the value read back tells which one was
    // taken.
    r.follow.cameraList = {Preset("Car", 6, 2), Preset("Car", 9, 3), Preset("Dead", 4, 8)};
    r.follow.ChangeCameraByName("Car");
    EXPECT_EQ(r.follow.distance, 6) << "the first of two with one name";
    r.follow.FreashCameraData("Car", Preset("Car", 7, 1));
    EXPECT_EQ(r.follow.cameraList[0].distance, 7);
    EXPECT_EQ(r.follow.cameraList[1].distance, 7) << "every preset of that name is replaced";
    EXPECT_EQ(r.follow.ReturnCamera("Nothing"), nullptr);
    r.follow.ChangeCameraByName("Nothing");
    // Two lookups of a missing name came before this, and one entry is allowed: ReturnCamera and
    // ChangeCameraByName must not both log it.
    EXPECT_EQ(r.t.LogCount("没有这个名字的摄像头."), 1);
    EXPECT_EQ(r.follow.cameraName, "Car") << "an unknown name changes nothing";
}

TEST(SmoothFollow, ThirdPersonSitsBehindTheTargetAndEasesAfterIt) {
    Rig r;
    SmoothFollowData car = Preset("Car", 10, 5);
    car.rotationDamping = 3;
    car.heightDamping = 2;
    car.positionOffset = {0, 1, 0};
    r.follow.cameraList = {car, Preset("Still", 10, 5)};
    r.target.transform().SetEulerAngles({0, 90, 0});  // facing +x
    r.follow.ChangeCameraByName("Car");
    // No frame runs between the switch and the checks, so this call has to put camera and anchor
    // in place at once, in spite of the dampings. Behind a target facing +x is the -x side, hence
    // (-10, 5, 0).
    r.follow.UpdateCamera(true);
    EXPECT_NEAR(glm::distance(r.rig.transform().position(), vec3(-10, 5, 0)), 0, 1e-3f);
    EXPECT_NEAR(Angle(r.rig.transform().forward(), -r.rig.transform().position()), 0, 0.1f) << "looks at it";
    EXPECT_EQ(r.anchor.transform().localPosition(), vec3(0, 1, 0)) << "the anchor snaps to its offset";

    r.target.transform().SetEulerAngles({0, 180, 0});
    r.target.transform().SetPosition({0, 4, 0});
    // A frame lasts 1/60 s, so a damping of 3 covers about 3/60 of the 90° turn and the yaw ends
    // near 94.5°.
    r.t.Frame();
    const float yaw = r.rig.transform().eulerAngles().y;
    EXPECT_GT(yaw, 91);
    EXPECT_LT(yaw, 120) << "the yaw follows at its damping, not at once";
    // After five seconds the rest of either easing is far below the tolerance. The target faces
    // -z, so the camera ends on the +z side at height 4 + 5 = 9.
    r.t.Run(5.0);
    EXPECT_NEAR(r.rig.transform().position().y, 9, 0.05f);
    EXPECT_NEAR(glm::distance(r.rig.transform().position(), vec3(0, 9, 10)), 0, 0.1f);

    // Without damping the yaw and the height stay while the camera still keeps its distance.
    r.follow.ChangeCameraByName("Still");
    r.target.transform().SetPosition({20, 0, 0});
    r.t.Frame();
    EXPECT_NEAR(r.rig.transform().position().y, 9, 1e-3f);
    // The distance is kept in the ground plane: from a height of 9 the straight line to the target
    // is about 13.5, so y is left out.
    const vec3 flat = r.rig.transform().position() - vec3(20, 0, 0);
    EXPECT_NEAR(glm::length(vec2(flat.x, flat.z)), 10, 1e-3f);
}

TEST(SmoothFollow, OnThePhysicsStepItMovesOncePerStepWithTheStepsTime) {
    Rig r;
    SmoothFollowData slow = Preset("Slow", 10, 5);
    slow.rotationDamping = 1;
    r.follow.cameraList = {slow};
    r.follow.updateType = SmoothFollowUpdateType::Step;
    r.follow.ChangeCameraByName("Slow");
    // Settles the camera at yaw 0 first, so that the steps below start from a known angle and have
    // the full 90° to cover.
    r.follow.UpdateCamera(true);
    r.target.transform().SetEulerAngles({0, 90, 0});
    int moves = 0, steps = 0;
    float yaw = r.rig.transform().eulerAngles().y;
    // Twelve frames of 1/60 s make 0.2 s, about ten steps of 0.02 s. A frame is shorter than a
    // step and so holds one at most, which is why frames that moved can be compared with steps.
    for (int i = 0; i < 12; ++i) {
        const double before = r.t.app.time.fixedTime;
        r.t.Frame();
        // The quotient of two floating-point times may fall just under 1; a bare cast would make
        // that 0, so it is rounded first.
        steps += static_cast<int>(std::lround((r.t.app.time.fixedTime - before) / r.t.app.time.fixedDelta));
        const float now = r.rig.transform().eulerAngles().y;
        if (now != yaw) ++moves;
        yaw = now;
    }
    EXPECT_EQ(moves, steps) << "a frame without a step leaves the camera where it is";
    EXPECT_LT(steps, 12);
    // Each step lerps by the damping times the step's 0.02 s: about 1.8° of the 90° each.
    EXPECT_NEAR(yaw, 90 * (1 - std::pow(1 - 0.02f, steps)), 0.2f);
}

TEST(SmoothFollow, WallsPullTheAnchorInFrontOfThemUntilTheNextSwitch) {
    Rig r;
    SmoothFollowData walls = Preset("Walls", 10, 0);
    walls.isDetectWall = true;
    walls.cullLayer = 1;  // the default layer
    SmoothFollowData blind = walls;
    blind.name = "Blind";
    blind.isDetectWall = false;
    r.follow.cameraList = {walls, blind};
    GameObject& wall = GameObject::Create("Wall");
    // The wall is 0.2 thick, so its face towards the target is at z = -3.9. The camera wants z =
    // -10, and 10 - 3.9 gives the 6.1 expected below.
    wall.transform().SetPosition({0, 0, -4});
    wall.AddComponent<BoxCollider>().size = {10, 10, 0.2f};
    r.t.Frame();
    r.follow.ChangeCameraByName("Walls");
    r.t.Run(1.0);
    EXPECT_NEAR(r.follow.crossWallOffset.z, 6.1f, 0.05f) << "from 10 m behind to the wall's near face";
    EXPECT_NEAR(r.anchor.transform().localPosition().z, 6.1f, 0.05f);

    r.follow.ChangeCameraByName("Blind");
    EXPECT_EQ(r.follow.crossWallOffset, vec3(0)) << "a switch clears the offset";
    // The check is turned on at the component, not by a preset, because another switch would clear
    // the offset that has to be kept.
    r.follow.isDetectWall = true;
    r.t.Frame();
    r.follow.isDetectWall = false;
    const vec3 kept = r.follow.crossWallOffset;
    Object::DestroyImmediate(&wall);
    r.t.Run(0.5);
    EXPECT_EQ(r.follow.crossWallOffset, kept) << "with the check off the last offset stays";
    // Guards the comparison above, which would also hold if no offset had ever been set.
    EXPECT_NE(kept, vec3(0));
}

TEST(SmoothFollow, TriggersTheTargetsOwnBodyAndTheFloorUnderItAreNoWalls) {
    Rig r;
    SmoothFollowData walls = Preset("Walls", 10, 2);
    walls.isDetectWall = true;
    walls.cullLayer = 1;
    r.follow.cameraList = {walls};
    // A trigger zone between the target and the camera, the target's own solid body round its base,
    // and the ground it stands on, whose surface the line starts from.
    GameObject& zone = GameObject::Create("Zone");
    // The zone reaches from z = -5 to -3 and lies across the line from the target to the camera,
    // so only its trigger flag can keep it from counting.
    zone.transform().SetPosition({0, 1, -4});
    auto& box = zone.AddComponent<BoxCollider>();
    box.size = {10, 10, 2};
    box.isTrigger = true;
    GameObject& body = GameObject::Create("Body", &r.target.transform());
    body.AddComponent<BoxCollider>().size = {1, 2, 1};
    GameObject& ground = GameObject::Create("Ground");
    // Half of the 1 m thickness lies below the centre and half above, which puts the top of the
    // ground at y = 0, level with the target.
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {100, 1, 100};
    r.t.Frame();
    r.follow.ChangeCameraByName("Walls");
    r.t.Run(1.0);
    EXPECT_EQ(r.follow.crossWallOffset, vec3(0));
    // A real wall still counts.
    GameObject& wall = GameObject::Create("Wall");
    // Its near face is at z = -5.9, about 4.1 m ahead of the camera. It also proves that the zero
    // offset above did not come from a check that never ran.
    wall.transform().SetPosition({0, 1, -6});
    wall.AddComponent<BoxCollider>().size = {10, 10, 0.2f};
    r.t.Run(0.5);
    EXPECT_GT(r.follow.crossWallOffset.z, 3.f) << "pulled in front of the wall";
}

TEST(SmoothFollow, FirstPersonSitsOnTheLastNamedChildAndRisesWithItsPitch) {
    Rig r;
    SmoothFollowData eyes = Preset("Eyes", 0, 0);
    eyes.isFirstPerson = true;
    eyes.firstTargetName = "Eye";
    eyes.scaleWithHeight = 0.01f;
    r.follow.cameraList = {eyes};
    GameObject& first = GameObject::Create("Eye", &r.target.transform());
    GameObject& head = GameObject::Create("Head", &r.target.transform());
    GameObject& second = GameObject::Create("Eye", &head.transform());
    second.transform().SetLocalPosition({0, 1.7f, 0});
    r.follow.ChangeCameraByName("Eyes");
    EXPECT_EQ(r.follow.firstPersonTarget.get(), &second.transform()) << "the last one found";
    EXPECT_EQ(r.rig.transform().parent(), &second.transform());
    EXPECT_NE(r.follow.firstPersonTarget.get(), &first.transform());

    struct Case {
        float pitch, height;
    };
    // A pitch of 350° has to be read as -10°: times 0.01 that is -0.1, while the raw angle would
    // lift the camera by 3.5.
    for (Case c : {Case{10, 0.1f}, Case{350, -0.1f}}) {
        r.rig.transform().SetLocalEulerAngles({c.pitch, 0, 0});
        r.t.Run(3.0);
        EXPECT_NEAR(r.rig.transform().localPosition().y, c.height, 1e-3f) << "pitch " << c.pitch;
        EXPECT_NEAR(r.rig.transform().localPosition().x, 0, 1e-5f);
    }
}

TEST(SmoothFollow, AFadeSwitchesAtItsMidpointAndASecondCallWaits) {
    Rig r;
    r.follow.cameraList = {Preset("Car", 6, 2), Preset("FightCamera", 3, 1)};
    r.follow.ChangeCameraByName("FightCamera");
    r.follow.ChangeCameraByNameWithFade("Car", 0.5f, 0.5f);
    // FightCamera is still the current preset here, so a call wrongly queued would show only
    // later, by switching back from Car. The last name check of this fade looks for that.
    r.follow.ChangeCameraByNameWithFade("FightCamera", 0.5f, 0.5f);  // refused: a fade is running
    r.t.Run(0.3);
    EXPECT_EQ(r.follow.cameraName, "FightCamera") << "still fading out";
    r.t.Run(0.4);
    EXPECT_EQ(r.follow.cameraName, "Car");
    r.t.Run(1.0);
    EXPECT_EQ(FadeEffect::single(), nullptr);
    EXPECT_EQ(r.follow.cameraName, "Car") << "the refused call was not applied";

    // Accepted because the first fade has ended. The missing name is logged and Car stays in use.
    r.follow.ChangeCameraByNameWithFade("Nothing", 0.2f, 0);
    r.t.Run(0.5);
    EXPECT_EQ(r.t.LogCount("没有这个名字的摄像头."), 1) << "logged at the dark point";
    EXPECT_EQ(r.follow.cameraName, "Car");
}

}  // namespace
}  // namespace ct
