// Bodies, colliders, contacts, casts, characters and wheels on the virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/canvas/rect_transform.h"
#include "platform/core/random.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_vehicle.h"
#include "platform/tree/line_of_sight.h"
#include "tests/unit/test_app.h"

namespace ct {

/// Counts the contact hooks its object hears.
class ContactLog : public Component {
public:
    std::map<std::string, int> counts;
    std::vector<std::string> others;  ///< names of the other parties' colliders' objects, on enter
    std::vector<std::string> bodies;  ///< names of the other parties' objects as collisions give them
    int Count(const std::string& k) const {
        auto it = counts.find(k);
        return it == counts.end() ? 0 : it->second;
    }

private:
    void OnCollisionEnter(const Collision& c) override {
        ++counts["collisionEnter"];
        others.push_back(c.collider->gameObject().name());
        bodies.push_back(c.gameObject->name());
    }
    void OnCollisionStay(const Collision&) override { ++counts["collisionStay"]; }
    void OnCollisionExit(const Collision&) override { ++counts["collisionExit"]; }
    void OnTriggerEnter(Collider& c) override {
        ++counts["triggerEnter"];
        others.push_back(c.gameObject().name());
    }
    void OnTriggerStay(Collider&) override { ++counts["triggerStay"]; }
    void OnTriggerExit(Collider&) override { ++counts["triggerExit"]; }
    void OnControllerHit(const ControllerHit& h) override {
        ++counts["controllerHit"];
        others.push_back(h.gameObject->name());
    }
};
CT_COMPONENT(ContactLog);

/// Destroys, at once, whatever enters its trigger or touches it, and its own object on request.
class Eater : public Component {
public:
    bool eatSelf = false;

private:
    void OnTriggerEnter(Collider& c) override { Object::DestroyImmediate(&c.gameObject()); }
    void OnCollisionEnter(const Collision& c) override {
        Object::DestroyImmediate(eatSelf ? static_cast<Object*>(&gameObject()) : c.gameObject);
    }
};
CT_COMPONENT(Eater);

namespace {

BoxCollider& Box(const std::string& name, vec3 position, vec3 size, int layer = 0) {
    GameObject& o = GameObject::Create(name);
    o.transform().SetPosition(position);
    o.SetLayer(layer);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    return box;
}

Rigidbody& KinematicBody(const std::string& name, vec3 position) {
    GameObject& o = GameObject::Create(name);
    o.transform().SetPosition(position);
    auto& rb = o.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    return rb;
}

Rigidbody& Ball(const std::string& name, vec3 position, float radius = 0.5f, int layer = 0) {
    GameObject& o = GameObject::Create(name);
    o.transform().SetPosition(position);
    o.SetLayer(layer);
    o.AddComponent<SphereCollider>().radius = radius;
    return o.AddComponent<Rigidbody>();
}

/// Runs frames until exactly `steps` more physics steps have run.
void RunSteps(TestApp& t, int steps) {
    const double until = t.app.time.fixedTime + steps * t.app.time.fixedDelta - 1e-9;
    while (t.app.time.fixedTime < until) t.Frame();
}

}  // namespace

TEST(Physics, SettingsComeFromTheirResource) {
    TempAssets files(std::map<std::string, std::string>{{"resources/PhysicsSettings.json", R"({
        "gravity": [0, -5, 0],
        "layers": {"8": "Vehicle", "9": "Road", "40": "Nowhere"},
        "ignore": [["Vehicle", "Road"], ["Vehicle", "Missing"]],
        "speed": 3
    })"}});
    TestApp t(files.root);
    EXPECT_EQ(Physics::gravity(), vec3(0, -5, 0));
    EXPECT_EQ(LayerMask::NameToLayer("Vehicle"), 8);
    EXPECT_EQ(LayerMask::GetMask({"Vehicle", "Road", "Missing"}), (1u << 8) | (1u << 9));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
    // Each fault is named; the rest still applies.
    EXPECT_EQ(t.LogCount("PhysicsSettings:"), 3);
    EXPECT_EQ(t.LogCount("\"40\""), 1);
    EXPECT_EQ(t.LogCount("\"Missing\""), 1);
}

TEST(Physics, BallFallsAndRestsOnBox) {
    TestApp t;
    Box("Ground", {0, 0, 0}, {10, 1, 10});
    Rigidbody& ball = Ball("Ball", {0, 5, 0});
    auto& log = ball.gameObject().AddComponent<ContactLog>();
    t.Run(1.0);
    EXPECT_LT(ball.transform().position().y, 4.0f);  // falling
    t.Run(3.0);
    EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.05f);  // on the box's top at 0.5
    EXPECT_NEAR(glm::length(ball.velocity()), 0.f, 0.05f);
    EXPECT_EQ(log.Count("collisionEnter"), 1);
    EXPECT_EQ(log.others.front(), "Ground");
    EXPECT_GT(log.Count("collisionStay"), 10);
    EXPECT_TRUE(ball.IsSleeping());
    ball.AddForce({0, 5, 0}, ForceMode::VelocityChange);  // wakes it
    t.Run(0.1);
    EXPECT_FALSE(ball.IsSleeping());
    EXPECT_GT(ball.transform().position().y, 1.2f);
}

TEST(Physics, MaterialsDecideBounceAndSlide) {
    struct Case {
        float bounciness, friction;
        bool bounces;              // back up past 1 m after falling from 3 m
        float slideMin, slideMax;  // metres a crate thrown at 5 m/s slides
    };
    for (Case c : {Case{0, 0.1f, false, 6, 20}, Case{0.8f, 1, true, 0.5f, 2.5f}}) {
        TestApp t;
        BoxCollider& ground = Box("Ground", {0, -0.5f, 0}, {100, 1, 100});
        ground.material.friction = c.friction;
        Rigidbody& ball = Ball("Ball", {0, 3, 0});
        ball.GetComponent<SphereCollider>()->material.bounciness = c.bounciness;
        BoxCollider& crate = Box("Crate", {10, 0.5f, 0}, {1, 1, 1});
        crate.material.friction = c.friction;
        Rigidbody& crateBody = crate.gameObject().AddComponent<Rigidbody>();
        crateBody.SetVelocity({0, 0, 5});
        float highest = 0;
        bool landed = false;
        for (int i = 0; i < 60 * 4; ++i) {
            t.Frame();
            const float y = ball.transform().position().y;
            landed = landed || y < 1.1f;
            if (landed) highest = std::max(highest, y);
        }
        EXPECT_EQ(highest > 2, c.bounces) << highest;
        const float slid = crate.transform().position().z;
        EXPECT_GT(slid, c.slideMin);
        EXPECT_LT(slid, c.slideMax);
    }
}

TEST(Physics, ForcesByModeGiveTheirVelocityChange) {
    struct Case {
        ForceMode mode;
        float expected;  // m/s after one 0.02 s step of 10 units on 2 kg
    };
    for (Case c : {Case{ForceMode::Force, 0.1f}, Case{ForceMode::Acceleration, 0.2f},
                   Case{ForceMode::Impulse, 5.f}, Case{ForceMode::VelocityChange, 10.f}}) {
        TestApp t;
        Rigidbody& body = Ball("Body", {0, 0, 0});
        body.mass = 2;
        body.useGravity = false;
        RunSteps(t, 1);
        body.AddForce({10, 0, 0}, c.mode);
        RunSteps(t, 1);
        EXPECT_NEAR(body.velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        RunSteps(t, 1);  // a force lasts one step only
        EXPECT_NEAR(body.velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST(Physics, TorqueConstraintsAndNonNumbers) {
    TestApp t;
    Rigidbody& body = Ball("Body", {0, 0, 0});
    body.useGravity = false;
    body.angularDrag = 0;
    body.constraints = kFreezePositionY | kFreezeRotationX;
    RunSteps(t, 1);
    body.AddTorque({3, 2, 0}, ForceMode::VelocityChange);
    body.AddForce({1, 1, 0}, ForceMode::VelocityChange);
    body.AddForce({NAN, 0, 0}, ForceMode::VelocityChange);  // refused, logged
    body.MovePosition({0, INFINITY, 0});
    RunSteps(t, 5);
    EXPECT_NEAR(body.angularVelocity().x, 0, 1e-5f);
    EXPECT_NEAR(body.angularVelocity().y, 2, 1e-3f);
    EXPECT_NEAR(body.velocity().y, 0, 1e-5f);
    EXPECT_NEAR(body.transform().position().x, 0.1f, 1e-3f);
    EXPECT_EQ(body.transform().position().y, 0);
    EXPECT_GE(t.LogCount("is not a number"), 2);
    // Settings that are not numbers: the shape is left out, the mass falls back.
    Box("Broken", {0, 0, 5}, {NAN, 1, 1});
    Rigidbody& odd = Ball("Odd", {5, 0, 0});
    odd.mass = NAN;
    odd.drag = INFINITY;
    odd.useGravity = false;
    odd.AddForce({0, 0, 1}, ForceMode::Acceleration);
    RunSteps(t, 2);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
    const vec3 p = odd.transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST(Physics, KinematicBodyPushesAndChildCollidersJoinTheBody) {
    TestApp t;
    // A body whose only collider is on a child: contacts reach both objects.
    GameObject& pusher = GameObject::Create("Pusher");
    auto& rb = pusher.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    GameObject& blade = GameObject::Create("Blade", &pusher.transform());
    blade.transform().SetLocalPosition({0, 0.5f, 0});
    blade.AddComponent<BoxCollider>().size = {0.2f, 1, 1};
    auto& pusherLog = pusher.AddComponent<ContactLog>();
    auto& bladeLog = blade.AddComponent<ContactLog>();
    Rigidbody& box = Box("Crate", {2, 0.5f, 0}, {1, 1, 1}).gameObject().AddComponent<Rigidbody>();
    box.useGravity = false;
    box.gameObject().AddComponent<ContactLog>();
    for (int i = 0; i < 100; ++i) {
        rb.MovePosition({i * 0.04f, 0, 0});
        RunSteps(t, 1);
    }
    EXPECT_GT(box.transform().position().x, 3.5f);  // pushed along
    EXPECT_EQ(pusherLog.Count("collisionEnter"), 1);
    EXPECT_EQ(bladeLog.Count("collisionEnter"), 1);
    // The crate hears of the body that hit it, through the child's collider.
    auto& crateLog = *box.GetComponent<ContactLog>();
    EXPECT_EQ(crateLog.others, std::vector<std::string>{"Blade"});
    EXPECT_EQ(crateLog.bodies, std::vector<std::string>{"Pusher"});
}

TEST(Physics, BodiesComeAndGoAtRunTime) {
    TestApp t;
    Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    BoxCollider& item = Box("Item", {0, 3, 0}, {1, 1, 1});
    t.Run(0.5);
    EXPECT_EQ(item.transform().position().y, 3);  // static: it stays
    auto& body = item.gameObject().AddComponent<Rigidbody>();
    body.mass = 10;
    t.Run(2.0);
    EXPECT_NEAR(item.transform().position().y, 0.5f, 0.05f);  // physical: it fell
    Object::DestroyImmediate(&body);
    item.transform().SetPosition({0, 2, 0});
    t.Run(1.0);
    EXPECT_EQ(item.transform().position().y, 2);  // static again, where it was put
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &item);
    EXPECT_EQ(hit.rigidbody(), nullptr);
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
}

TEST(Physics, ABodyGoneAfterOtherCollidersWentLeavesItsPartsOnTheirOwn) {
    TestApp t;
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& cart = GameObject::Create("Cart");
    cart.transform().SetPosition({0, 0.5f, 0});
    auto& body = cart.AddComponent<Rigidbody>();
    body.isKinematic = true;
    BoxCollider& bed = Box("Bed", {0, 0.5f, 0}, {2, 1, 2});
    bed.transform().SetParent(&cart.transform());
    BoxCollider& sensor = Box("Sensor", {5, 1.5f, 0}, {1, 1, 1});
    sensor.isTrigger = true;
    sensor.transform().SetParent(&cart.transform());
    auto& sensorLog = sensor.gameObject().AddComponent<ContactLog>();
    BoxCollider& crate = Box("Crate", {-5, 0.5f, 0}, {1, 1, 1});
    t.Run(0.2);
    // Colliders removed before the body leave holes in the physics' list, passed over by its removal.
    Object::DestroyImmediate(&crate.gameObject());
    Object::DestroyImmediate(&Box("Barrel", {-8, 0.5f, 0}, {1, 1, 1}).gameObject());
    Object::DestroyImmediate(&body);
    t.Run(0.2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &bed) << "the bed stays, a collider of its own";
    EXPECT_EQ(hit.rigidbody(), nullptr);
    Rigidbody& ball = Ball("Ball", {2, 1.5f, 0}, 0.25f);
    ball.useGravity = false;
    ball.SetVelocity({5, 0, 0});
    t.Run(1.0);
    EXPECT_GT(ball.transform().position().x, 6);
    EXPECT_EQ(sensorLog.Count("triggerEnter"), 1) << "the sensor, resting now, still meets what passes";
    EXPECT_EQ(sensorLog.Count("triggerExit"), 1);
    EXPECT_EQ(sensorLog.others, std::vector<std::string>{"Ball"});
}

TEST(Physics, ABodyGoneLetsGoOfWhatBelongedToItAtTheEndWhateverMovedMeanwhile) {
    TestApp t;
    Rigidbody& a = KinematicBody("A", {0, 0, 0});
    Rigidbody& b = KinematicBody("B", {10, 0, 0});
    auto part = [](const std::string& name, Rigidbody& on, vec3 at) -> BoxCollider& {
        BoxCollider& box = Box(name, at, {1, 1, 1});
        box.transform().SetParent(&on.transform());
        return box;
    };
    // One that moves from A to B, one that rides A and then B, one that goes before its body does,
    // one that comes late, and one that leaves A for no body.
    BoxCollider& mover = part("Mover", a, {0, 0.5f, 0});
    BoxCollider& sensor = part("Sensor", a, {3, 0.5f, 0});
    sensor.isTrigger = true;
    auto& sensorLog = sensor.gameObject().AddComponent<ContactLog>();
    BoxCollider& gone = part("Gone", a, {-3, 0.5f, 0});
    RunSteps(t, 1);
    BoxCollider& late = part("Late", a, {-6, 0.5f, 0});
    BoxCollider& leaver = part("Leaver", a, {-9, 0.5f, 0});
    RunSteps(t, 1);
    mover.transform().SetParent(&b.transform());
    mover.transform().SetPosition({13, 0.5f, 0});
    sensor.transform().SetParent(&b.transform());
    sensor.transform().SetPosition({16, 0.5f, 0});
    leaver.transform().SetParent(nullptr);
    Object::DestroyImmediate(&gone.gameObject());
    RunSteps(t, 1);

    struct Case {
        vec3 above;
        Collider* collider;
        Rigidbody* body;
    };
    auto check = [&](std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.collider->gameObject().name());
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(c.above, {0, -1, 0}, hit));
            EXPECT_EQ(hit.collider, c.collider);
            EXPECT_EQ(hit.rigidbody(), c.body);
        }
    };
    check({{{13, 5, 0}, &mover, &b}, {{-6, 5, 0}, &late, &a}, {{-9, 5, 0}, &leaver, nullptr}});
    Object::DestroyImmediate(&b);
    Object::DestroyImmediate(&a);
    RunSteps(t, 1);
    check({{{13, 5, 0}, &mover, nullptr}, {{-6, 5, 0}, &late, nullptr}, {{-9, 5, 0}, &leaver, nullptr}});
    // The sensor rests where its body left it, and still meets what passes.
    Rigidbody& ball = Ball("Ball", {16, 4, 0}, 0.25f);
    ball.SetVelocity({0, -5, 0});
    t.Run(1.0);
    EXPECT_EQ(sensorLog.Count("triggerEnter"), 1);
    EXPECT_EQ(sensorLog.others, std::vector<std::string>{"Ball"});
}

TEST(Physics, DynamicBodyMovedByPositionStillMeetsWalls) {
    TestApp t;
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Box("Wall", {0, 1, 5}, {20, 2, 0.5f});
    GameObject& hero = GameObject::Create("Hero");
    hero.transform().SetPosition({0, 1, 0});
    auto& capsule = hero.AddComponent<CapsuleCollider>();
    capsule.radius = 0.4f;
    auto& body = hero.AddComponent<Rigidbody>();
    body.constraints = kFreezeRotation;
    body.mass = 70;
    for (int i = 0; i < 150; ++i) {
        vec3 speed(0, body.velocity().y, 4);  // walking forward at 4 m/s, falling as the body falls
        body.MovePosition(body.position() + speed * 0.02f);
        RunSteps(t, 1);
    }
    EXPECT_LT(hero.transform().position().z, 4.75f - 0.4f + 0.05f);
    EXPECT_GT(hero.transform().position().z, 4);
    EXPECT_NEAR(hero.transform().position().y, 1, 0.1f);
}

TEST(Physics, ABodyMovedOncePerFrameGoesNoFartherAtALowFrameRate) {
    // As the hero walks and jumps: once a frame, the frame's share of a walking speed and of his own
    // fall (his body has no gravity of its own). A slow frame has several physics steps; the move is
    // made once over them, not once in each.
    float reference = 0;
    for (const float frame : {1.f / 60, 0.05f, 0.1f, 1.f / 3}) {
        SCOPED_TRACE("frames of " + std::to_string(frame) + " s");
        TestApp t;
        Box("Ground", {0, -0.5f, 0}, {200, 1, 200});
        GameObject& hero = GameObject::Create("Hero");
        hero.transform().SetPosition({0, 1, 0});
        hero.AddComponent<CapsuleCollider>().radius = 0.4f;
        auto& body = hero.AddComponent<Rigidbody>();
        body.constraints = kFreezeRotation;
        body.mass = 70;
        body.useGravity = false;
        float highest = 1;
        bool jumped = false;
        for (double time = 0; time < 3 - 1e-6; time += frame) {
            vec3 speed(0, body.velocity().y - 20 * frame, 4);
            if (time >= 1 && !jumped) {  // a jump of 6 m/s: 0.9 m up
                speed.y = 6;
                jumped = true;
            }
            body.MovePosition(body.position() + speed * frame);
            t.virtualTime += frame;
            t.app.Frame(frame);
            highest = std::max(highest, hero.transform().position().y);
        }
        const float walked = hero.transform().position().z;
        if (reference == 0) reference = walked;
        EXPECT_GT(reference, 10) << "about 4 m/s for 3 s";
        EXPECT_LE(walked, reference * 1.05f) << "no farther than at 60 frames a second";
        // The ground holds him back harder at a low frame rate, as each frame's fall presses him into
        // it; a tenth of a second a frame still walks most of the way.
        if (frame <= 0.1f) {
            EXPECT_GT(walked, reference * 0.7f);
        }
        EXPECT_NEAR(hero.transform().position().y, 1, 0.1f) << "on the ground";
        // Long frames jump higher (the speed is summed over fewer, longer pieces), but not far off:
        // before the move was spread over its frame, it was a million metres at 20 frames a second.
        EXPECT_LT(highest, frame <= 0.1f ? 2.5f : 3.5f) << "a jump of a metre or so";
        EXPECT_GT(highest, 1.3f) << "and a jump";
    }
}

TEST(Physics, LayerMatrixDecidesWhetherTheyCollide) {
    for (bool ignore : {false, true}) {
        TestApp t;
        LayerMask::SetLayerName(8, "Ball");
        LayerMask::SetLayerName(9, "Floor");
        Physics::IgnoreLayerCollision(LayerMask::NameToLayer("Ball"), LayerMask::NameToLayer("Floor"),
                                      ignore);
        Box("Ground", {0, 0, 0}, {10, 1, 10}, 9);
        Rigidbody& ball = Ball("Ball", {0, 2, 0}, 0.5f, 8);
        auto& log = ball.gameObject().AddComponent<ContactLog>();
        t.Run(2.0);
        EXPECT_EQ(log.Count("collisionEnter"), ignore ? 0 : 1);
        if (ignore)
            EXPECT_LT(ball.transform().position().y, -5);
        else
            EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.05f);
    }
}

TEST(Physics, TriggerReportsEnterAndExitOnceEach) {
    TestApp t;
    BoxCollider& zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone.isTrigger = true;
    auto& zoneLog = zone.gameObject().AddComponent<ContactLog>();
    // A static collider passing by is not reported: neither side has a body.
    Box("Kerb", {0, -0.7f, 0}, {1, 0.5f, 1});
    Rigidbody& ball = Ball("Ball", {-5, 0, 0}, 0.25f);
    ball.useGravity = false;
    auto& ballLog = ball.gameObject().AddComponent<ContactLog>();
    ball.SetVelocity({5, 0, 0});
    t.Run(2.0);
    EXPECT_GT(ball.transform().position().x, 3);  // through, not stopped
    EXPECT_EQ(zoneLog.Count("triggerEnter"), 1);
    EXPECT_EQ(zoneLog.Count("triggerExit"), 1);
    EXPECT_GT(zoneLog.Count("triggerStay"), 5);
    EXPECT_EQ(ballLog.Count("triggerEnter"), 1);
    EXPECT_EQ(ballLog.Count("triggerExit"), 1);
    EXPECT_EQ(zoneLog.others, std::vector<std::string>{"Ball"});
    EXPECT_EQ(ballLog.Count("collisionEnter"), 0);
}

TEST(Physics, TriggersThatGoBeforeTheirFirstStepAreForgottenAndWakeAgainWhenBack) {
    TestApp t;
    Rigidbody& ball = Ball("Ball", {0, 0, 0}, 0.25f);
    ball.useGravity = false;
    std::vector<ContactLog*> logs;
    std::vector<BoxCollider*> zones;
    for (int i = 0; i < 6; ++i) {
        BoxCollider& zone = Box("Zone" + std::to_string(i), {0.1f * static_cast<float>(i), 0, 0}, {2, 2, 2});
        zone.isTrigger = true;
        zones.push_back(&zone);
        logs.push_back(&zone.gameObject().AddComponent<ContactLog>());
    }
    RunSteps(t, 1);
    // Gone while still to wake: 1 for good, 3 and back again at once, 5 back a second later.
    Object::DestroyImmediate(&zones[1]->gameObject());
    zones[3]->SetEnabled(false);
    zones[3]->SetEnabled(true);
    zones[5]->SetEnabled(false);
    BoxCollider& late = Box("Late", {0, 0, 0.1f}, {2, 2, 2});
    late.isTrigger = true;
    auto& lateLog = late.gameObject().AddComponent<ContactLog>();
    t.Run(1.0);
    zones[5]->SetEnabled(true);
    t.Run(1.0);
    // Back again, they meet the ball anew.
    for (int i : {0, 2, 3, 4, 5})
        EXPECT_EQ(logs[i]->Count("triggerEnter"), i == 3 || i == 5 ? 2 : 1) << zones[i]->gameObject().name();
    EXPECT_EQ(lateLog.Count("triggerEnter"), 1);
}

TEST(Physics, CollidersTakenOutAreMetByNoQueryAndTheStepGoesOnWithoutThem) {
    TestApp t;
    Box("Ground", {0, -1, 0}, {40, 1, 40});
    std::vector<BoxCollider*> shelves;
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < 4; ++i) {
        const float x = 4.f * static_cast<float>(i);
        shelves.push_back(&Box("Shelf" + std::to_string(i), {x, 2, 0}, {2, 0.2f, 2}));
        balls.push_back(&Ball("Ball" + std::to_string(i), {x, 2.6f, 0}, 0.25f));
    }
    RunSteps(t, 30);
    // Out between steps: one switched off, one destroyed; then one off and on again at once.
    shelves[0]->SetEnabled(false);
    Object::DestroyImmediate(&shelves[1]->gameObject());
    for (float x : {0.f, 4.f}) {
        // From under the shelf that went: the ball above it is the first thing met.
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({x, 0.5f, 0}, {0, 1, 0}, hit)) << x;
        EXPECT_EQ(hit.collider->gameObject().name(), "Ball" + std::to_string(static_cast<int>(x / 4)));
        for (const RaycastHit& h : Physics::RaycastAll({x, 10, 0}, {0, -1, 0}))
            EXPECT_FALSE(h.collider->gameObject().name().starts_with("Shelf")) << x;
        for (Collider* c : Physics::OverlapSphere({x, 2, 0}, 0.5f))
            EXPECT_FALSE(c->gameObject().name().starts_with("Shelf")) << x;
    }
    shelves[2]->SetEnabled(false);
    shelves[2]->SetEnabled(true);
    const std::vector<Collider*> back = Physics::OverlapSphere({8, 2, 0}, 0.5f);
    EXPECT_EQ(std::count(back.begin(), back.end(), shelves[2]), 1);
    RunSteps(t, 90);
    // The balls on the shelves that went fall to the ground; the others stay up.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(balls[i]->position().y < 1, i < 2) << i;
}

/// Hears only a pair's start, so a pair that keeps touching has nothing to tell it.
class EnterOnly : public Component {
public:
    int enters = 0;

private:
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnCollisionEnter(const Collision&) override { ++enters; }
};
CT_COMPONENT(EnterOnly);

TEST(Physics, StaysReachEveryTypeThatHearsThemWhenOthersDoNot) {
    for (const bool trigger : {true, false}) {
        SCOPED_TRACE(trigger ? "trigger" : "collision");
        TestApp t;
        BoxCollider& floor = Box("Floor", {0, 0, 0}, {20, 1, 20});
        floor.isTrigger = trigger;
        auto& enterOnly = floor.gameObject().AddComponent<EnterOnly>();
        Rigidbody& ball = Ball("Ball", {0, 0.7f, 0});
        ball.useGravity = !trigger;
        // The ball hears stays while the floor's only component has none to hear.
        auto& ballLog = ball.gameObject().AddComponent<ContactLog>();
        t.Run(0.5);
        const char* stay = trigger ? "triggerStay" : "collisionStay";
        EXPECT_EQ(enterOnly.enters, 1);
        EXPECT_GT(ballLog.Count(stay), 10);
        // Neither side hears them now; then a listener joins the floor and hears the same pair.
        Object::DestroyImmediate(&ballLog);
        t.Run(0.5);
        auto& floorLog = floor.gameObject().AddComponent<ContactLog>();
        t.Run(0.5);
        EXPECT_GT(floorLog.Count(stay), 10);
        EXPECT_EQ(floorLog.Count(trigger ? "triggerEnter" : "collisionEnter"), 0);
    }
}

/// Starts listening to stays on its object when a ball of that name enters it.
class ListenOnEnter : public Component {
public:
    std::string awaited;
    ContactLog* log = nullptr;

private:
    void OnTriggerEnter(Collider& c) override {
        if (!log && c.gameObject().name() == awaited) log = &gameObject().AddComponent<ContactLog>();
    }
};
CT_COMPONENT(ListenOnEnter);

TEST(Physics, AStayAfterAHookThatMadeAListenerInTheSameStepIsHeard) {
    TestApp t;
    BoxCollider& zone = Box("Zone", {0, 0, 0}, {20, 2, 20});
    zone.isTrigger = true;
    auto& listen = zone.gameObject().AddComponent<ListenOnEnter>();
    listen.awaited = "Comer";
    // Told in the order of the pairs' keys: the first ball's stay, the comer's start, the last ball's stay.
    Ball("First", {-5, 0, 0}).useGravity = false;
    Rigidbody& comer = Ball("Comer", {0, 0, -12});
    comer.useGravity = false;
    Ball("Last", {5, 0, 0}).useGravity = false;
    RunSteps(t, 2);
    comer.SetVelocity({0, 0, 40});
    for (int i = 0; i < 60 && !listen.log; ++i) RunSteps(t, 1);
    ASSERT_NE(listen.log, nullptr);
    // Nothing heard the first ball's stay; the last one's came after the listener was made.
    EXPECT_EQ(listen.log->Count("triggerStay"), 1);
}

TEST(Physics, StaysOfAChildColliderReachItsBodysObjectAlone) {
    // The child's own object and the floor hear nothing of stays: the body's object is the only one.
    for (const bool trigger : {true, false}) {
        SCOPED_TRACE(trigger ? "trigger" : "collision");
        TestApp t;
        BoxCollider& floor = Box("Floor", {0, 0, 0}, {20, 1, 20});
        floor.isTrigger = trigger;
        floor.gameObject().AddComponent<EnterOnly>();
        GameObject& held = GameObject::Create("Held");
        held.transform().SetPosition({0, 0.7f, 0});
        auto& body = held.AddComponent<Rigidbody>();
        body.useGravity = !trigger;
        GameObject& part = GameObject::Create("Part", &held.transform());
        part.AddComponent<SphereCollider>().radius = 0.5f;
        part.AddComponent<EnterOnly>();
        auto& log = held.AddComponent<ContactLog>();
        t.Run(0.5);
        EXPECT_GT(log.Count(trigger ? "triggerStay" : "collisionStay"), 10);
    }
}

TEST(Physics, CharacterWalksUpSlopesWithinItsLimit) {
    for (float degrees : {30.f, 60.f}) {
        TestApp t;
        Box("Ground", {0, -0.5f, 0}, {20, 1, 40});
        const float a = degrees * kDegToRad;
        // 12 m long, rising along +z from z = 2.
        BoxCollider& ramp = Box("Ramp", {0, std::sin(a) * 6 - 0.1f, 2 + std::cos(a) * 6}, {20, 0.2f, 12});
        ramp.transform().SetRotation(LookRotation({0, std::sin(a), std::cos(a)}));
        GameObject& hero = GameObject::Create("Hero");
        auto& cc = hero.AddComponent<CharacterController>();
        float fall = 0;
        for (int i = 0; i < 60 * 4; ++i) {
            fall = cc.isGrounded() ? -1 : fall - 20 * (1.f / 60);
            cc.Move(vec3(0, fall, 3) * (1.f / 60));
            t.Frame();
        }
        if (degrees < cc.slopeLimit)
            EXPECT_GT(hero.transform().position().y, 2) << degrees;
        else
            EXPECT_LT(hero.transform().position().y, 0.5f) << degrees;
    }
}

TEST(Physics, CharacterWalkingThroughATriggerIsReported) {
    TestApp t;
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    BoxCollider& zone = Box("Zone", {0, 1, 0}, {2, 2, 2});
    zone.isTrigger = true;
    auto& log = zone.gameObject().AddComponent<ContactLog>();
    GameObject& hero = GameObject::Create("Hero");
    hero.transform().SetPosition({0, 0, -4});
    auto& cc = hero.AddComponent<CharacterController>();
    for (int i = 0; i < 60 * 3; ++i) {
        cc.Move(vec3(0, -1, 3) * (1.f / 60));
        t.Frame();
    }
    EXPECT_GT(hero.transform().position().z, 4);  // a trigger does not stop it
    EXPECT_EQ(log.Count("triggerEnter"), 1);
    EXPECT_EQ(log.Count("triggerExit"), 1);
    EXPECT_EQ(log.others, std::vector<std::string>{"Hero"});
}

TEST(Physics, ContinuousBodyStopsAtAThinWall) {
    TestApp t;
    Box("Wall", {0, 0, 10}, {4, 4, 0.05f});
    Rigidbody& bullet = Ball("Shot", {0, 0, 0}, 0.1f);
    bullet.useGravity = false;
    bullet.collisionDetectionMode = CollisionDetectionMode::Continuous;
    bullet.SetVelocity({0, 0, 300});  // 6 m a step
    t.Run(0.5);
    EXPECT_LT(bullet.transform().position().z, 10);
}

TEST(Physics, InterpolatedBodiesAreDrawnBetweenSteps) {
    TestApp t;
    Rigidbody& body = Ball("Body", {0, 0, 0});
    body.useGravity = false;
    body.interpolation = RigidbodyInterpolation::Interpolate;
    body.SetVelocity({1, 0, 0});
    t.Run(1.0);
    // Drawn one step behind, at the share of a step that game time has gone past the last one.
    const double since = t.app.time.time - t.app.time.fixedTime;
    const float drawn = body.transform().position().x;
    EXPECT_NEAR(drawn, body.position().x - 0.02f + static_cast<float>(since), 1e-4f);
    // The next step starts from the simulated pose, not the drawn one.
    RunSteps(t, 1);
    EXPECT_NEAR(body.position().x, static_cast<float>(t.app.time.fixedTime), 1e-3f);
    // A pose set by the game wins over the drawn one.
    body.transform().SetPosition({5, 0, 0});
    RunSteps(t, 1);
    EXPECT_NEAR(body.position().x, 5.02f, 1e-3f);
}

TEST(Physics, HooksMayDestroyEitherPartyAtOnce) {
    TestApp t;
    BoxCollider& mouth = Box("Mouth", {0, 0, 0}, {2, 2, 2});
    mouth.isTrigger = true;
    mouth.gameObject().AddComponent<Eater>();
    Rigidbody& crumb = Ball("Crumb", {0, 3, 0}, 0.2f);
    crumb.gameObject().AddComponent<ContactLog>();  // next after the eater: its object is gone by then
    Box("Ground", {5, -0.5f, 0}, {4, 1, 4}).gameObject().AddComponent<Eater>().eatSelf = true;
    Rigidbody& ball = Ball("Ball", {5, 2, 0});
    t.Run(2.0);
    EXPECT_EQ(GameObject::Find("Crumb"), nullptr);
    EXPECT_EQ(GameObject::Find("Ground"), nullptr);
    EXPECT_LT(ball.transform().position().y, 0);  // its floor is gone: it falls on
    RaycastHit hit;
    EXPECT_FALSE(
        Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10, kAllLayers, QueryTriggerInteraction::Ignore));
}

TEST(Physics, TriggerGrowingOverAColliderReportsIt) {
    TestApp t;
    BoxCollider& zone = Box("Zone", {0, 0, 0}, {1, 1, 1});
    zone.isTrigger = true;
    auto& log = zone.gameObject().AddComponent<ContactLog>();
    Rigidbody& ball = Ball("Ball", {3, 0, 0});
    ball.useGravity = false;
    t.Run(3.0);  // the ball has gone to sleep by now
    EXPECT_EQ(log.Count("triggerEnter"), 0);
    zone.transform().SetLocalScale(vec3(8));
    t.Run(1.0);
    EXPECT_EQ(log.Count("triggerEnter"), 1);
    EXPECT_EQ(log.Count("triggerExit"), 0);
    zone.transform().SetLocalScale(vec3(1));
    t.Run(1.0);
    EXPECT_EQ(log.Count("triggerEnter"), 1);
    EXPECT_EQ(log.Count("triggerExit"), 1);
    // Placed over the sleeping ball and away again, the still trigger sees it come and go.
    zone.transform().SetPosition({3, 0, 0});
    t.Run(1.0);
    EXPECT_EQ(log.Count("triggerEnter"), 2);
    EXPECT_TRUE(ball.IsSleeping());
    zone.transform().SetPosition({0, 0, 0});
    t.Run(1.0);
    EXPECT_EQ(log.Count("triggerExit"), 2);
}

TEST(Physics, ATriggerSphereTouchesAMeshWhereItReachesATriangle) {
    TestApp t;
    // A square of two triangles standing in its own x-y plane, laid flat by its object's turn and
    // doubled by its scale: 20 m across on the ground, centred at x = 100.
    GameObject& ground = GameObject::Create("Ground");
    ground.transform().SetPosition({100, 0, 0});
    ground.transform().SetRotation(EulerToQuat({90, 0, 0}));
    ground.transform().SetLocalScale(vec3(2));
    ground.AddComponent<MeshCollider>().SetTriangles({{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}},
                                                     {0, 1, 2, 0, 2, 3});
    GameObject& sensor = GameObject::Create("Sensor");
    sensor.AddComponent<SphereCollider>().radius = 3;
    sensor.GetComponent<SphereCollider>()->isTrigger = true;
    sensor.AddComponent<Rigidbody>().isKinematic = true;
    auto& log = sensor.AddComponent<ContactLog>();
    struct Case {
        vec3 at;  // from the square's centre
        bool touches;
        const char* why;
    };
    const Case cases[] = {
        {{0, 2.9f, 0}, true, "above the face, within reach"},
        {{0, 3.1f, 0}, false, "above the face, out of reach"},
        {{12, 0, 12}, true, "2.83 m from a corner"},
        {{12.2f, 0, 12.2f}, false, "3.11 m from a corner, its box over the square's"},
        {{12.9f, 0.5f, 0}, true, "2.94 m from an edge"},
        {{7, 1, 0}, true, "over one triangle"},
        {{0, 1, 7}, true, "on round the square, over one or the other"},
        {{-7, 1, 0}, true, "on round"},
        {{0, 1, -7}, true, "on round, so over each triangle on the way"},
        {{0, 1, -13.1f}, false, "off the square's side"},
    };
    bool touching = false;
    int enters = 0, exits = 0;
    for (const Case& c : cases) {
        sensor.transform().SetPosition(vec3(100, 0, 0) + c.at);
        RunSteps(t, 2);
        enters += c.touches && !touching;
        exits += !c.touches && touching;
        touching = c.touches;
        EXPECT_EQ(log.Count("triggerEnter"), enters) << c.why;
        EXPECT_EQ(log.Count("triggerExit"), exits) << c.why;
    }
}

TEST(Physics, AColliderBelongsToTheBodyAboveItAfterEveryChange) {
    TestApp t;
    Rigidbody& a = KinematicBody("A", {0, 0, 0});
    Rigidbody& b = KinematicBody("B", {10, 0, 0});
    GameObject& part = GameObject::Create("Part", &a.transform());
    auto& box = part.AddComponent<BoxCollider>();
    RunSteps(t, 1);
    EXPECT_EQ(box.attachedRigidbody(), &a);
    EXPECT_EQ(box.attachedRigidbody(), &a);  // asked again, as the engine does every step

    // Moved under the other body: the collider goes with it, in the engine too.
    part.transform().SetParent(&b.transform(), false);
    EXPECT_EQ(box.attachedRigidbody(), &b);
    b.MovePosition({10, 0, 5});
    RunSteps(t, 2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 5, 5}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &box);
    EXPECT_EQ(hit.rigidbody(), &b);

    // Bodies that stop, start or come on the collider's own object.
    b.SetEnabled(false);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    auto& own = part.AddComponent<Rigidbody>();
    EXPECT_EQ(box.attachedRigidbody(), &own);
    Object::DestroyImmediate(&own);
    b.SetEnabled(true);
    EXPECT_EQ(box.attachedRigidbody(), &b);
    b.gameObject().SetActive(false);
    part.transform().SetParent(nullptr);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);

    // An object further up is given to a body, and taken off it again, while the collider stays put.
    b.gameObject().SetActive(true);
    GameObject& mid = GameObject::Create("Mid");
    part.transform().SetParent(&mid.transform());
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    mid.transform().SetParent(&a.transform());
    EXPECT_EQ(box.attachedRigidbody(), &a);
    mid.transform().SetParent(nullptr);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
}

TEST(Physics, AStillColliderIsSeenAfterEveryChange) {
    // What the engine keeps of a collider that stood still must give way to each kind of change: a
    // collider on a body, under a joint that moves, resized, switched off and on, and destroyed.
    TestApp t;
    GameObject& car = GameObject::Create("Car");
    auto& rb = car.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    GameObject& joint = GameObject::Create("Joint", &car.transform());
    GameObject& part = GameObject::Create("Part", &joint.transform());
    auto& box = part.AddComponent<BoxCollider>();
    auto hitAt = [](float x) {
        RaycastHit hit;
        return Physics::Raycast({x, 5, 0}, {0, -1, 0}, hit, 10) ? hit.collider : nullptr;
    };
    RunSteps(t, 3);
    EXPECT_EQ(hitAt(0), &box);
    EXPECT_EQ(hitAt(3), nullptr);

    joint.transform().SetLocalPosition({3, 0, 0});  // a joint between it and its body moves
    RunSteps(t, 2);
    EXPECT_EQ(hitAt(0), nullptr);
    EXPECT_EQ(hitAt(3), &box);

    car.transform().SetLocalScale({2, 1, 1});  // the body grows: the part is 6 m out and 2 m wide
    RunSteps(t, 2);
    EXPECT_EQ(hitAt(3), nullptr);
    EXPECT_EQ(hitAt(6.8f), &box);

    box.size = {3, 1, 1};  // resized in place: 6 m wide
    RunSteps(t, 2);
    EXPECT_EQ(hitAt(8.8f), &box);

    box.SetEnabled(false);
    RunSteps(t, 2);
    EXPECT_EQ(hitAt(6), nullptr);
    box.SetEnabled(true);
    RunSteps(t, 2);
    EXPECT_EQ(hitAt(6), &box);

    Object::DestroyImmediate(&part);
    RunSteps(t, 2);
    EXPECT_EQ(hitAt(6), nullptr);
}

TEST(Physics, AStaticColliderIsSeenAfterEveryChange) {
    // A static collider that stood still for some steps, then one change to it or above it: the
    // engine, which passes still colliders by, must see each kind. Casts down from 5 m at x find it.
    struct Case {
        const char* what;
        int kind;  // 0 box, 1 sphere, 2 mesh, 3 mesh of two squares
        std::function<void(Collider&, GameObject& holder, GameObject& other)> change;
        float hitAt, missAt;
        uint32_t mask = kDefaultRaycastLayers;
        bool onBody = false;   // its holder has a kinematic body
        bool trigger = false;  // a trigger from the start, which the casts see
    };
    auto body = [](GameObject& h) { return h.GetComponent<Rigidbody>(); };
    auto quad = [](float x) {
        return std::vector<vec3>{
            {x - 0.5f, 0, -0.5f}, {x + 0.5f, 0, -0.5f}, {x + 0.5f, 0, 0.5f}, {x - 0.5f, 0, 0.5f}};
    };
    const std::vector<uint32_t> quadIndices{0, 2, 1, 0, 3, 2};
    const Case cases[] = {
        {"moved", 0,
         [](Collider& c, GameObject&, GameObject&) {
             c.transform().SetPosition({3, 0, 0});
         },
         3, 0},
        {"its holder moved", 0,
         [](Collider&, GameObject& h, GameObject&) {
             h.transform().SetPosition({3, 0, 0});
         },
         3, 0},
        {"re-parented", 0,
         [](Collider& c, GameObject&, GameObject& o) { c.transform().SetParent(&o.transform(), false); }, 5,
         0},
        {"its holder scaled", 0,
         [](Collider&, GameObject& h, GameObject&) {
             h.transform().SetLocalScale({5, 1, 1});
         },
         2, 3},
        {"resized", 0,
         [](Collider& c, GameObject&, GameObject&) {
             static_cast<BoxCollider&>(c).size = {5, 1, 1};
         },
         2, 3},
        {"centre moved", 0,
         [](Collider& c, GameObject&, GameObject&) {
             static_cast<BoxCollider&>(c).center = {3, 0, 0};
         },
         3, 0},
        {"sphere grown", 1,
         [](Collider& c, GameObject&, GameObject&) { static_cast<SphereCollider&>(c).radius = 3; }, 2.5f,
         3.5f},
        {"new triangles", 2,
         [&](Collider& c, GameObject&, GameObject&) {
             static_cast<MeshCollider&>(c).SetTriangles(quad(3), quadIndices);
         },
         3, 0},
        {"made a trigger", 0, [](Collider& c, GameObject&, GameObject&) { c.isTrigger = true; }, 99, 0},
        {"put on an unseen layer", 0,
         [](Collider& c, GameObject&, GameObject&) { c.gameObject().SetLayer(5); }, 99, 0, ~(1u << 5)},
        {"disabled", 0, [](Collider& c, GameObject&, GameObject&) { c.SetEnabled(false); }, 99, 0},
        {"its holder deactivated", 0, [](Collider&, GameObject& h, GameObject&) { h.SetActive(false); }, 99,
         0},
        {"destroyed", 0,
         [](Collider& c, GameObject&, GameObject&) { Object::DestroyImmediate(&c.gameObject()); }, 99, 0},
        {"its transform replaced, then moved", 0,
         [](Collider& c, GameObject&, GameObject&) {
             c.gameObject().AddComponent<RectTransform>();
             c.transform().SetPosition({3, 0, 0});
         },
         3, 0},
        {"a trigger's transform replaced, then moved", 0,
         [](Collider& c, GameObject&, GameObject&) {
             c.gameObject().AddComponent<RectTransform>();
             c.transform().SetPosition({3, 0, 0});
         },
         3, 0, kDefaultRaycastLayers, false, true},
        {"resized on its body", 0,
         [](Collider& c, GameObject&, GameObject&) {
             static_cast<BoxCollider&>(c).size = {5, 1, 1};
         },
         2, 3, kDefaultRaycastLayers, true},
        {"its body gone, then resized", 0,
         [&](Collider& c, GameObject& h, GameObject&) {
             Object::DestroyImmediate(body(h));
             static_cast<BoxCollider&>(c).size = {5, 1, 1};
         },
         2, 3, kDefaultRaycastLayers, true},
        // Two squares apart: as triangles the gap between them is open, as a hull it is closed.
        {"its body made dynamic", 3,
         [&](Collider&, GameObject& h, GameObject&) {
             body(h)->useGravity = false;
             body(h)->isKinematic = false;
         },
         1.5f, 5, kDefaultRaycastLayers, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TestApp t;
        GameObject& holder = GameObject::Create("Holder");
        GameObject& other = GameObject::Create("Other");
        other.transform().SetPosition({5, 0, 0});
        GameObject& wall = GameObject::Create("Wall", &holder.transform());
        if (k.onBody) holder.AddComponent<Rigidbody>().isKinematic = true;
        Collider* c = nullptr;
        if (k.kind == 0)
            c = &wall.AddComponent<BoxCollider>();
        else if (k.kind == 1)
            c = &wall.AddComponent<SphereCollider>();
        else {
            auto& mesh = wall.AddComponent<MeshCollider>();
            std::vector<vec3> points = quad(0);
            std::vector<uint32_t> indices = quadIndices;
            if (k.kind == 3) {
                for (vec3 p : quad(3)) points.push_back(p);
                for (uint32_t i : quadIndices) indices.push_back(i + 4);
            }
            mesh.SetTriangles(std::move(points), std::move(indices));
            c = &mesh;
        }
        c->isTrigger = k.trigger;
        auto hitAt = [&](float x) {
            RaycastHit hit;
            return Physics::Raycast(
                {x, 5, 0}, {0, -1, 0}, hit, 10, k.mask,
                k.trigger ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore);
        };
        RunSteps(t, 3);
        ASSERT_TRUE(hitAt(0));
        EXPECT_FALSE(hitAt(k.hitAt == 99 ? 3 : k.hitAt));
        k.change(*c, holder, other);
        RunSteps(t, 2);
        if (k.hitAt != 99) {
            EXPECT_TRUE(hitAt(k.hitAt));
        }
        EXPECT_FALSE(hitAt(k.missAt));
    }
}

TEST(Physics, AStaticColliderJoinsABodyThatComesAboveIt) {
    // A still trigger hears only of colliders on a body: the wall, once part of one, is reported.
    TestApp t;
    BoxCollider& zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone.isTrigger = true;
    auto& log = zone.gameObject().AddComponent<ContactLog>();
    GameObject& holder = GameObject::Create("Holder");
    GameObject& wall = GameObject::Create("Wall", &holder.transform());
    wall.AddComponent<BoxCollider>();
    RunSteps(t, 3);
    EXPECT_EQ(log.Count("triggerEnter"), 0);
    holder.AddComponent<Rigidbody>().isKinematic = true;
    RunSteps(t, 2);
    EXPECT_EQ(log.Count("triggerEnter"), 1);
}

TEST(Physics, CastsFindTheNearestOnTheirLayers) {
    TestApp t;
    BoxCollider& near = Box("Near", {0, 0, 5}, {1, 1, 1});
    BoxCollider& far = Box("Far", {0, 0, 10}, {1, 1, 1}, 8);
    BoxCollider& zone = Box("Zone", {0, 0, 2}, {1, 1, 1});
    zone.isTrigger = true;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &zone);  // triggers count by default
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, 100, kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, &near);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    EXPECT_EQ(hit.rigidbody(), nullptr);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1u << 8));
    EXPECT_EQ(hit.collider, &far);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.4f, 1u << 0, QueryTriggerInteraction::Ignore));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1u << 3));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));  // no direction
    EXPECT_FALSE(Physics::Raycast({NAN, 0, 0}, {0, 0, 1}, hit));

    auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, kAllLayers);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider, &zone);
    EXPECT_EQ(all[1].collider, &near);
    EXPECT_EQ(all[2].collider, &far);

    EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 6}, hit, kAllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, &near);
    EXPECT_FALSE(Physics::Linecast({0, 0, 3}, {0, 0, 4}));

    // A sphere passing beside the boxes touches them; a ray there does not.
    EXPECT_FALSE(
        Physics::Raycast({0.8f, 0, 0}, {0, 0, 1}, hit, 100, kAllLayers, QueryTriggerInteraction::Ignore));
    ASSERT_TRUE(Physics::SphereCast({0.8f, 0, 0}, 0.5f, {0, 0, 1}, hit, 100, kAllLayers,
                                    QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, &near);

    auto around = Physics::OverlapSphere({0, 0, 4}, 1.2f, kAllLayers, QueryTriggerInteraction::Ignore);
    EXPECT_EQ(around, std::vector<Collider*>{&near});
    auto inBox = Physics::OverlapBox({0, 0, 7.5f}, {0.5f, 0.5f, 3}, quat(1, 0, 0, 0), kAllLayers);
    EXPECT_EQ(inBox.size(), 2u);
}

TEST(Physics, MeshCollidersFromTriangles) {
    TestApp t;
    // A 20 m square of two triangles, 1 m up, facing up in this left-handed space.
    GameObject& floor = GameObject::Create("Floor");
    floor.transform().SetPosition({0, 1, 0});
    floor.AddComponent<MeshCollider>().SetTriangles({{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}},
                                                    {0, 1, 2, 0, 2, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 5, 3}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1, 1e-4f);
    EXPECT_NEAR(std::fabs(hit.normal.y), 1, 1e-4f);
    EXPECT_EQ(hit.collider->gameObject().name(), "Floor");
    // A body shaped by a mesh collides as the hull of its points.
    GameObject& rock = GameObject::Create("Rock");
    rock.transform().SetPosition({0, 4, 0});
    std::vector<vec3> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    rock.AddComponent<MeshCollider>().SetTriangles(corners, {0, 1, 2});
    rock.AddComponent<Rigidbody>();
    t.Run(3.0);
    EXPECT_NEAR(rock.transform().position().y, 1.5f, 0.05f);
    // Broken input is refused whole.
    auto& bad = GameObject::Create("Bad").AddComponent<MeshCollider>();
    bad.SetTriangles({{0, 0, 0}}, {0, 0, 1});
    EXPECT_TRUE(bad.indices().empty());
}

TEST(Physics, SharedTrianglesCollideWhereEachColliderHasThemAndOutliveTheirGame) {
    // One square of two triangles at y = 0, used by colliders of other scales and by a later game.
    auto square = std::make_shared<SharedTriangles>();
    square->positions = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
    square->indices = {0, 1, 2, 0, 2, 3};
    const std::shared_ptr<const SharedTriangles> shared = square;
    auto floorAt = [](float x) {
        RaycastHit hit;
        return Physics::Raycast({x, 50, 0}, {0, -1, 0}, hit) ? hit.point.y : -1.f;
    };
    for (int game = 0; game < 2; ++game) {
        TestApp t;
        for (float x : {0.f, 100.f}) {
            GameObject& floor = GameObject::Create("Floor");
            floor.transform().SetPosition({x, 1, 0});
            floor.AddComponent<MeshCollider>().SetTriangles(shared);
        }
        GameObject& raised = GameObject::Create("Raised");
        raised.transform().SetPosition({200, 1, 0});
        raised.transform().SetLocalScale({2, 3, 2});
        raised.AddComponent<MeshCollider>().SetTriangles(shared);
        // A scaled one is a shape of its own; a turned one turns the shared shape.
        GameObject& slope = GameObject::Create("Slope");
        slope.transform().SetPosition({300, 1, 0});
        slope.transform().SetRotation(EulerToQuat({0, 0, 30}));
        slope.AddComponent<MeshCollider>().SetTriangles(shared);
        t.Frame();
        EXPECT_NEAR(floorAt(0), 1, 1e-4f) << game;
        EXPECT_NEAR(floorAt(100), 1, 1e-4f) << game;
        EXPECT_NEAR(floorAt(215), 1, 1e-4f) << game << ": twice as wide, so 15 m out is on it";
        EXPECT_NEAR(floorAt(105), 1, 1e-4f) << game;
        EXPECT_LT(floorAt(115), 0) << game << ": off the unscaled one";
        EXPECT_NEAR(std::fabs(floorAt(305) - 1), 5 * std::tan(glm::radians(30.f)), 0.01f) << game;
    }
}

TEST(Physics, ALoadThatPreparesItsTrianglesAndTakesInItsCollidersSimulatesTheSame) {
    // Ground cells of ridged triangles with balls dropped on them, run plainly and then with the cells'
    // trees built ahead (side by side) and the colliders taken in before the first step, as a level's
    // load does. A cell moved after the take-in must still count at that step. Resting triggers meet
    // the balls as before: one around a ball from the start, one that a ball falls into, and one moved
    // onto a ball after the take-in.
    auto cell = [](float x0) {
        auto t = std::make_shared<SharedTriangles>();
        for (int i = 0; i <= 8; ++i)
            for (float z : {-10.f, 10.f}) t->positions.push_back({x0 + 2.5f * i, i % 2 ? 0.4f : 0.f, z});
        for (uint32_t i = 0; i < 8; ++i)
            for (uint32_t k : {0u, 1u, 3u, 0u, 3u, 2u}) t->indices.push_back(2 * i + k);
        return t;
    };
    auto play = [&](bool prepared) {
        TestApp t;
        std::vector<std::shared_ptr<SharedTriangles>> cells;
        for (int c = 0; c < 6; ++c) cells.push_back(cell(20.f * c));
        if (prepared) {
            std::vector<const SharedTriangles*> list;
            for (auto& c : cells) list.push_back(c.get());
            Physics::PrepareTriangles(list);
            for (auto& c : cells) EXPECT_TRUE(c->built);
        }
        std::vector<GameObject*> floors;
        for (auto& c : cells) {
            floors.push_back(&GameObject::Create("Cell"));
            floors.back()->AddComponent<MeshCollider>().SetTriangles(c);
        }
        std::vector<Rigidbody*> balls;
        for (int i = 0; i < 12; ++i)
            balls.push_back(&Ball("Ball", {3.7f + 9.7f * i, 2 + 0.3f * i, 0.5f * i - 3}));
        std::vector<ContactLog*> triggers;
        for (auto [at, size] :
             {std::pair{vec3(3.7f, 2, -3), vec3(2)}, std::pair{vec3(13.4f, 0.6f, -2.5f), vec3(2, 0.5f, 2)},
              std::pair{vec3(100, 50, 0), vec3(2)}}) {
            BoxCollider& box = Box("Trigger", at, size);
            box.isTrigger = true;
            triggers.push_back(&box.gameObject().AddComponent<ContactLog>());
        }
        std::vector<const void*> built;
        for (auto& c : cells) built.push_back(c->built.get());
        if (prepared) PhysicsWorld::Current()->engine().TakeIn();
        floors[5]->transform().SetPosition({0, -1, 0});
        triggers[2]->transform().SetPosition({32.8f, 2.9f, -1.5f});
        t.Run(2.0);
        for (ContactLog* trigger : triggers)
            EXPECT_EQ(trigger->Count("triggerEnter"), 1) << (prepared ? "prepared" : "plain");
        if (prepared) {
            for (size_t c = 0; c < cells.size(); ++c)
                EXPECT_EQ(cells[c]->built.get(), built[c]) << "cell " << c << " was built again";
        }
        std::vector<vec3> at;
        for (Rigidbody* b : balls) at.push_back(b->transform().position());
        return at;
    };
    const std::vector<vec3> plain = play(false), prepared = play(true);
    ASSERT_EQ(plain.size(), prepared.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(plain[i], prepared[i]) << "ball " << i;
        EXPECT_GT(plain[i].y, i >= 10 ? -1.f : 0.f) << "ball " << i << " rests on its cell";
    }
    EXPECT_LT(plain[11].y, 0.f) << "the last cell was lowered before the first step";
}

TEST(Physics, ATriggerTakenInAroundASleepingBodyMeetsItAtItsFirstStep) {
    // A later load's trigger around a ball that has long come to rest: the trigger's box is taken in
    // with the load, and its first step still finds the ball in it.
    TestApp t;
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody& ball = Ball("Ball", {0, 0.5f, 0});
    t.Run(4.0);
    ASSERT_TRUE(ball.IsSleeping());
    BoxCollider& box = Box("Trigger", {0, 0.5f, 0}, vec3(2));
    box.isTrigger = true;
    auto& log = box.gameObject().AddComponent<ContactLog>();
    PhysicsWorld::Current()->engine().TakeIn();
    RunSteps(t, 1);
    EXPECT_EQ(log.Count("triggerEnter"), 1);
}

TEST(Physics, CharacterClimbsALowStepAndStopsAtAWall) {
    struct Case {
        float step;  // height of the step, metres
        bool climbs;
    };
    for (Case c : {Case{0.25f, true}, Case{0.6f, false}}) {
        TestApp t;
        Box("Ground", {0, -0.5f, 0}, {20, 1, 40});
        Box("Step", {0, c.step / 2, 5}, {20, c.step, 6});
        Box("Wall", {0, 2, 8}, {20, 4, 1});
        GameObject& hero = GameObject::Create("Hero");
        auto& cc = hero.AddComponent<CharacterController>();
        auto& log = hero.AddComponent<ContactLog>();
        float fall = 0;
        int sides = 0;
        for (int i = 0; i < 60 * 6; ++i) {
            fall = cc.isGrounded() ? -1 : fall - 20 * (1.f / 60);
            cc.Move(vec3(0, fall, 3) * (1.f / 60));
            if (cc.collisionFlags() & kCollidedSides) ++sides;
            t.Frame();
        }
        const vec3 p = hero.transform().position();
        EXPECT_TRUE(cc.isGrounded()) << c.step;
        // A ray down from its feet finds what it stands on, not its own capsule.
        RaycastHit ground;
        ASSERT_TRUE(Physics::Raycast(p, {0, -1, 0}, ground, 0.3f));
        EXPECT_EQ(ground.collider->gameObject().name(), c.climbs ? "Step" : "Ground");
        EXPECT_GT(sides, 0);
        if (c.climbs) {
            EXPECT_NEAR(p.y, c.step, cc.skinWidth + 0.02f);
            EXPECT_NEAR(p.z, 7.5f - cc.radius, cc.skinWidth + 0.02f);  // against the wall
            EXPECT_NE(std::find(log.others.begin(), log.others.end(), "Wall"), log.others.end());
        } else {
            EXPECT_NEAR(p.y, 0, cc.skinWidth + 0.02f);
            EXPECT_NEAR(p.z, 2 - cc.radius, cc.skinWidth + 0.02f);  // before the step
        }
    }
}

namespace {

struct Car {
    Rigidbody* body;
    WheelVehicle* vehicle;
};

/// A 1.2 t car, 4 m long, with its centre of mass low between the axles.
Car MakeCar(vec3 position, float topSpeed) {
    GameObject& car = GameObject::Create("Car");
    car.transform().SetPosition(position);
    auto& box = car.AddComponent<BoxCollider>();
    box.size = {1.8f, 0.6f, 4};
    box.center = {0, 0.2f, 0};
    auto& body = car.AddComponent<Rigidbody>();
    body.mass = 1200;
    body.SetCenterOfMass({0, -0.2f, 0});
    body.collisionDetectionMode = CollisionDetectionMode::Continuous;
    auto& vehicle = car.AddComponent<WheelVehicle>();
    vehicle.topSpeed = topSpeed;
    vehicle.control = VehicleControl::Player;
    const char* names[] = {"FL", "FR", "RL", "RR"};
    Ref<WheelCollider>* slots[] = {&vehicle.frontLeftWheel, &vehicle.frontRightWheel, &vehicle.rearLeftWheel,
                                   &vehicle.rearRightWheel};
    for (int i = 0; i < 4; ++i) {
        GameObject& w = GameObject::Create(names[i], &car.transform());
        w.transform().SetLocalPosition({i % 2 ? 0.8f : -0.8f, 0, i < 2 ? 1.3f : -1.3f});
        auto& wheel = w.AddComponent<WheelCollider>();
        wheel.radius = 0.35f;
        *slots[i] = &wheel;
    }
    return {&body, &vehicle};
}

float Speed(const Rigidbody& b) { return glm::length(b.velocity()) * 3.6f; }

}  // namespace

TEST(Physics, CarAtTopSpeedStopsAtAThinWall) {
    TestApp t;
    Box("Road", {0, -0.5f, 200}, {20, 1, 500});
    BoxCollider& wall = Box("Wall", {0, 1, 250}, {20, 3, 0.2f});
    auto& wallLog = wall.gameObject().AddComponent<ContactLog>();
    Car car = MakeCar({0, 0.6f, 0}, 140);
    car.vehicle->throttleInput = 1;
    float fastest = 0;
    for (int i = 0; i < 60 * 14; ++i) {
        t.Frame();
        if (car.body->transform().position().z < 240) fastest = std::max(fastest, Speed(*car.body));
    }
    EXPECT_GT(fastest, 135);  // it reached its top speed before the wall
    EXPECT_LT(car.body->transform().position().z, 250);
    EXPECT_GE(wallLog.Count("collisionEnter"), 1);
    WheelHit hit;
    EXPECT_TRUE(car.vehicle->rearLeftWheel->GetGroundHit(hit) || car.body->transform().up().y < 0.9f);
}

TEST(Physics, CarTakesAnOrdinaryTurnWithoutRollingOver) {
    TestApp t;
    Box("Ground", {0, -0.5f, 0}, {400, 1, 400});
    Car car = MakeCar({0, 0.6f, 0}, 120);
    car.vehicle->throttleInput = 1;
    while (Speed(*car.body) < 50) t.Frame();
    car.vehicle->throttleInput = 0.3f;
    car.vehicle->steerInput = 1;
    const vec3 before = car.body->transform().forward();
    float lowestUp = 1;
    for (int i = 0; i < 60 * 4; ++i) {
        t.Frame();
        lowestUp = std::min(lowestUp, car.body->transform().up().y);
    }
    const vec3 after = car.body->transform().forward();
    EXPECT_GT(lowestUp, 0.9f);
    EXPECT_GT(SignedAngle(before, after, {0, 1, 0}), 0);  // turned right
    EXPECT_GT(Angle(before, after), 60);
    for (WheelCollider* w : car.vehicle->wheels()) EXPECT_TRUE(w->isGrounded());
    vec3 pos;
    quat rot;
    car.vehicle->frontLeftWheel->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, 0.35f, 0.1f);  // the wheel stands on the ground
    EXPECT_GT(car.vehicle->rearLeftWheel->rpm(), 0);
    // With its control off the car takes no input and rolls to a stop.
    car.vehicle->SetCanControl(false);
    t.Run(8.0);
    EXPECT_LT(Speed(*car.body), 2);
    EXPECT_EQ(car.vehicle->rearLeftWheel->motorTorque, 0);
}

TEST(Physics, RaysKeepTheirPrecisionOverALargeGround) {
    TestApp t;
    for (float size : {100.f, 800.f, 1200.f}) {
        SCOPED_TRACE(size);
        BoxCollider& ground = Box("Ground", {0, -0.5f, 0}, {size, 1, size});
        t.Frame();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({3, 0.3f, 5}, {0, -1, 0}, hit, 0.6f));
        EXPECT_NEAR(hit.distance, 0.3f, 1e-3f);
        Object::DestroyImmediate(&ground.gameObject());
    }
}

TEST(Physics, SameSeedAndInputGiveTheSameRun) {
    auto run = [] {
        TestApp t;
        Box("Ground", {0, -0.5f, 0}, {100, 1, 100});
        std::vector<Rigidbody*> balls;
        for (int i = 0; i < 30; ++i) {
            const float x = Random::Range(-2.f, 2.f), z = Random::Range(-2.f, 2.f);
            balls.push_back(&Ball("Ball", {x, 1.f + i * 0.6f, z}, 0.3f));
        }
        Car car = MakeCar({10, 0.6f, 0}, 100);
        car.vehicle->throttleInput = 1;
        car.vehicle->steerInput = 0.4f;
        t.Run(4.0);
        std::vector<float> state;
        for (Rigidbody* b : balls)
            for (float v :
                 {b->transform().position().x, b->transform().position().y, b->transform().position().z})
                state.push_back(v);
        const vec3 c = car.body->transform().position();
        state.insert(state.end(), {c.x, c.y, c.z});
        return state;
    };
    EXPECT_EQ(run(), run());
}

}  // namespace ct

namespace ct {
namespace {

TEST(LineOfSightOnPhysics, ClearOnlyWhenTheTargetIsTheFirstThingHit) {
    TestApp t;
    GameObject& eye = GameObject::Create("Eye");
    BoxCollider& target = Box("Target", {0, 1, 10}, {1, 2, 1});
    GameObject& head = GameObject::Create("Head", &target.transform());
    head.transform().SetLocalPosition({0, 0.5f, 0});
    head.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    t.Frame();
    EXPECT_TRUE(LineOfSight(eye.transform(), {0, 1, 0}, target.transform()));
    Box("Wall", {0, 1, 5}, {4, 4, 0.2f});
    t.Frame();
    EXPECT_FALSE(LineOfSight(eye.transform(), {0, 1, 0}, target.transform()));
    EXPECT_TRUE(LineOfSight(eye.transform(), {0, 6, 0}, target.transform())) << "over the wall";
}

}  // namespace
}  // namespace ct
