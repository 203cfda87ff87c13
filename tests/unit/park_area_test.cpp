// Parking bays: the car the hero drives parks once it stands still in the middle touching no edge;
// a car on an edge or the hero on foot does not.
#include <gtest/gtest.h>

#include "backend/ads/sandbox_ad_network.h"
#include "openworld/level/qerv_game_rule.h"
#include "openworld/parking/park_area.h"
#include "platform/ads/ad_network.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

// `at` is local to the parent, so a zone keeps its place in the bay wherever the bay stands. The
// box is a trigger: it reports the car but does not stop it.
ParkTriger& Zone(const std::string& name, Transform& parent, vec3 at, vec3 size) {
    GameObject& o = GameObject::Create(name, &parent);
    o.transform().SetLocalPosition(at);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    return o.AddComponent<ParkTriger>();
}

/// A 3 × 6 m bay at the origin, a car with its "ParkCube", and a rule that knows which body the
/// hero drives.
struct BayFixture {
    // Declared first, so it exists before the objects that the constructor makes and is destroyed
    // after the other members.
    TestApp t;
    QervGameRule* rule = nullptr;
    Ref<ParkArea> bay;
    Rigidbody* car = nullptr;
    BayFixture() {
        Ads::SetNetwork(std::make_unique<SandboxAdNetwork>(false));
        GameObject& ruleObject = GameObject::Create("Rule");
        // Inactive while it is set up, so that `editorMode` is already true when the rule becomes
        // active.
        ruleObject.SetActive(false);
        rule = &ruleObject.AddComponent<QervGameRule>();
        rule->editorMode = true;
        ruleObject.SetActive(true);

        GameObject& bayObject = GameObject::Create("Bay");
        auto& volume = bayObject.AddComponent<BoxCollider>();
        volume.size = {3, 2, 6};
        volume.center = {0, 1, 0};
        volume.isTrigger = true;
        bay = &bayObject.AddComponent<ParkArea>();
        Transform& b = bayObject.transform();
        // The side zones reach inwards to 1.3 from the middle in x and the end zones to 3.0 in z.
        // The car is 1.8 by 4, so when centred it reaches 0.9 and 2.0 and touches none of them.
        bay->Sides = {
            &Zone("Left", b, {-1.5f, 1, 0}, {0.4f, 2, 6}), &Zone("Right", b, {1.5f, 1, 0}, {0.4f, 2, 6}),
            &Zone("Front", b, {0, 1, 3.2f}, {3, 2, 0.4f}), &Zone("Back", b, {0, 1, -3.2f}, {3, 2, 0.4f})};
        bay->center = &Zone("Middle", b, {0, 1, 0}, {2.6f, 2, 3.5f});

        GameObject& carObject = GameObject::Create("Car");
        // Its nose is at z = -10, well short of the back zone, which ends at -3.4, so the setup
        // itself causes no contact.
        carObject.transform().SetPosition({0, 0.6f, -12});
        carObject.AddComponent<BoxCollider>().size = {1.8f, 1, 4};
        car = &carObject.AddComponent<Rigidbody>();
        // The scene has no ground, so with gravity the car would fall out of the bay.
        car->useGravity = false;
        GameObject& cube = GameObject::Create("ParkCube", &carObject.transform());
        cube.AddComponent<BoxCollider>().size = {0.4f, 0.4f, 0.4f};
        rule->car = &carObject;
        rule->inCar = true;
        t.Run(0.1);
    }
    /// Puts the car somewhere at once, moving at `velocity` (metres per second).
    void PutCar(vec3 at, vec3 velocity = vec3(0)) {
        car->transform().SetPosition(at);
        // The velocity is set again before each frame, so contacts or drag cannot change it for
        // long. Six frames, a tenth of a second, give the triggers several physics steps to report
        // the car.
        for (int frame = 0; frame < 6; ++frame) {
            car->SetVelocity(velocity);
            t.Frame();
        }
    }
};

TEST(ParkArea, TheDrivenCarParksStandingStillInTheMiddle) {
    BayFixture f;
    f.PutCar({0, 0.6f, 0});
    // The `Ref` reads as empty once its object is destroyed, so a false bay means that the parking
    // was accepted.
    EXPECT_FALSE(f.bay) << "the bay is gone once the car stands in it";
    EXPECT_FALSE(f.rule->InParkArea);
}

TEST(ParkArea, NoParkingOnAnEdgeOrOnFoot) {
    struct Case {
        const char* what;
        vec3 at;
        vec3 velocity;
        bool inCar;
    };
    // At x = -1.35 the car spans -2.25 to -0.45 and overlaps the left zone, -1.7 to -1.3. Its
    // cube, 0.4 wide, still reaches into the middle zone, which begins at -1.3, so the edge alone
    // is what forbids parking.
    const Case cases[] = {
        {"in the middle but touching the left edge", {-1.35f, 0.6f, 0}, vec3(0), true},
        {"the hero on foot", {0, 0.6f, 0}, vec3(0), false},
    };
    for (const Case& c : cases) {
        BayFixture f;
        f.rule->inCar = c.inCar;
        // The object in the bay then stands for the hero himself, so something of his does enter,
        // but not as a driven car.
        if (!c.inCar) f.rule->player = &f.car->gameObject();
        f.PutCar(c.at, c.velocity);
        EXPECT_TRUE(f.bay) << c.what;
        EXPECT_EQ(f.rule->InParkArea, c.inCar) << c.what << ": the rule knows a driven car is in the bay";
    }
}

TEST(ParkArea, TheMarkerScrollsAndWrapsAfterOne) {
    TestApp t;
    auto& marker = GameObject::Create("Marker").AddComponent<ParkTextrues>();
    marker.speed = 10;
    t.Frame();
    // At speed 10, 0.11 s are worth 1.1, just past the wrap. The checks accept any value from 0 up
    // to 1, as the exact one depends on the frame in which it wraps.
    t.Run(0.11);
    EXPECT_LT(marker.vec.x, 1) << "past 1 the offset starts again at 0";
    EXPECT_GE(marker.vec.x, 0);
}

}  // namespace
}  // namespace ct
