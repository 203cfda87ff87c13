// Where the hero's rounds go: from the muzzle to what lies under the crosshair, the camera's line
// through his aim point, near and far; other shooters aim at their aim point itself.
#include <gtest/gtest.h>

#include "openworld/camera/smooth_follow.h"
#include "openworld/guns/aim_line.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/components/camera.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

/// The hero at the origin facing +z with his aim point 8 m ahead at chest height, the follow
/// camera over his right shoulder looking by it, and a wall behind him that the camera's line
/// crosses.
struct Range {
    TestApp t;
    GameObject& hero = GameObject::Create("Hero");
    GameObject& aim = GameObject::Create("AimPoint", &hero.transform());
    GameObject& eye = GameObject::Create("Eye");
    GameObject& rig = GameObject::Create("Rig");
    GameObject& wall = GameObject::Create("Wall");
    const vec3 muzzle{0.25f, 1.35f, 0.45f};  // the pistol in the right hand
    Range() {
        auto& body = hero.AddComponent<CapsuleCollider>();
        body.center = {0, 0.9f, 0};
        body.radius = 0.3f;
        body.height = 1.8f;
        aim.transform().SetLocalPosition({0, 1.45f, 8});
        eye.transform().SetPosition({0.7f, 2.6f, -4.2f});
        eye.AddComponent<Camera>();
        rig.AddComponent<SmoothFollow>().lookTarget = aim.transform();
        wall.transform().SetPosition({0, 0, -2});
        wall.AddComponent<BoxCollider>().size = {6, 8, 0.2f};
    }
    /// A person standing where the camera's line through the aim point is `z` metres ahead.
    GameObject& PersonInCrosshair(float z) {
        const vec3 from = eye.transform().position(), dir = glm::normalize(aim.transform().position() - from);
        const vec3 at = from + dir * ((z - from.z) / dir.z);
        GameObject& person = GameObject::Create("Person");
        person.transform().SetPosition(at - vec3(0, 0.9f, 0));
        auto& c = person.AddComponent<CapsuleCollider>();
        c.center = {0, 0.9f, 0};
        c.radius = 0.3f;
        c.height = 1.8f;
        return person;
    }
    Transform* Struck(vec3 towards) {
        RaycastHit hit;
        if (!Physics::Raycast(muzzle, glm::normalize(towards - muzzle), hit, 120)) return nullptr;
        return hit.collider ? &hit.collider->transform() : nullptr;
    }
};

TEST(AimLine, ARoundHitsThePersonInTheCrosshairNearAndFar) {
    for (float z : {4.f, 12.f, 20.f, 25.f, 30.f}) {
        SCOPED_TRACE(z);
        Range r;
        GameObject& person = r.PersonInCrosshair(z);
        r.t.Frame();
        Camera* camera = CrosshairCamera(r.aim.transform());
        ASSERT_EQ(camera, r.eye.GetComponent<Camera>());
        const vec3 to = ShotTargetPoint(r.aim.transform(), &r.hero.transform(), camera, 80);
        EXPECT_EQ(r.Struck(to), &person.transform());
        // Straight at the aim point the two lines part beyond it: a person 20 m off is missed.
        if (z >= 20) {
            EXPECT_NE(r.Struck(r.aim.transform().position()), &person.transform());
        }
    }
}

TEST(AimLine, WithNothingUnderTheCrosshairTheRoundFliesOnAlongTheLine) {
    Range r;
    r.t.Frame();
    const vec3 to =
        ShotTargetPoint(r.aim.transform(), &r.hero.transform(), CrosshairCamera(r.aim.transform()), 80);
    const vec3 eye = r.eye.transform().position(), aim = r.aim.transform().position();
    EXPECT_NEAR(glm::distance(to, aim), 80, 0.01f) << "not stopped by the wall behind the hero";
    EXPECT_NEAR(glm::dot(glm::normalize(to - eye), glm::normalize(aim - eye)), 1, 1e-5f);
}

TEST(AimLine, AnAimPointNoCameraLooksByIsAimedAtItself) {
    Range r;
    GameObject& other = GameObject::Create("OtherAim");
    other.transform().SetPosition({5, 1.4f, 9});
    r.t.Frame();
    EXPECT_EQ(CrosshairCamera(other.transform()), nullptr);
    EXPECT_EQ(ShotTargetPoint(other.transform(), nullptr, nullptr, 80), other.transform().position());
}

// A gun's spread: every round within its cone, the cone filled out to its edge and not leaning to
// one side, whichever way the gun points (straight up too); no spread keeps the line exact.
TEST(AimLine, ScatterKeepsRoundsInsideTheConeAndFillsIt) {
    TestApp t;
    const vec3 ways[] = {{0, 0, 1}, glm::normalize(vec3(1, -0.2f, 0.5f)), {0, 1, 0}, {0, -1, 0}};
    for (float spread : {0.f, 0.5f, 3.f, 25.f})
        for (vec3 way : ways) {
            SCOPED_TRACE(testing::Message()
                         << spread << " deg about " << way.x << "," << way.y << "," << way.z);
            float widest = 0;
            vec3 sum(0);
            for (int i = 0; i < 2000; ++i) {
                const vec3 d = Scatter(way, spread);
                ASSERT_NEAR(glm::length(d), 1, 1e-4f);
                const float off = glm::degrees(std::acos(std::clamp(glm::dot(d, way), -1.f, 1.f)));
                ASSERT_LE(off, spread + 0.05f);
                widest = std::max(widest, off);
                sum += d;
            }
            EXPECT_GE(widest, spread * 0.9f);
            const vec3 mean = glm::normalize(sum);
            EXPECT_LT(glm::degrees(std::acos(std::min(1.f, glm::dot(mean, way)))), 0.1f + spread * 0.1f);
        }
}

}  // namespace
}  // namespace ct
