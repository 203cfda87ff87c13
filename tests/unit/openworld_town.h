#pragma once
// A small town for the population tests: the pool "NPCPool" with the game's own people and traffic
// templates, a path system (its pre-warm held back unless a test runs it), road points made by hand,
// and frames of the virtual clock.
#include <gtest/gtest.h>

#include <string>

#include "openworld/people/npc.h"
#include "openworld/traffic/car_npc.h"
#include "openworld/traffic/path_system.h"
#include "platform/animation/skeleton.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/pool/object_pool.h"
#include "tests/unit/test_app.h"

namespace ct {

/// The colour a person's model shows for its top.
inline Color TopColour(const NPC& npc) {
    for (BonePart* part : npc.skinm->gameObject().GetComponentsInChildren<BonePart>())
        if (part->slot == "top") return part->color;
    return {};
}

struct Town {
    explicit Town(uint64_t seed = 1)
        : game(CROSSTOWN_ASSETS_DIR, std::make_unique<MemoryPrefsBackend>(), seed) {
        GameObject& poolObject = GameObject::Create("NPCPool");
        pool = &poolObject.AddComponent<ObjectPool>();
        for (int i = 1; i <= 3; ++i)
            pool->items.push_back({"NPC" + std::to_string(i), {"People/NPC" + std::to_string(i)}});
        for (int i = 1; i <= 5; ++i)
            pool->items.push_back({"NpcCar" + std::to_string(i), {"Cars/NpcCar" + std::to_string(i)}});
        system = &GameObject::Create("PathSystem").AddComponent<QervPathSystem>();
        system->CancelInvoke();
    }

    /// A road point of its own road, tagged "NpcPoint" or "CarPoint", at a place.
    QervTriger& Point(const char* tag, vec3 at, QervRoad* road = nullptr) {
        if (!road) road = &GameObject::Create("Road").AddComponent<QervRoad>();
        GameObject& o = GameObject::Create("p" + std::to_string(road->points.size()), &road->transform());
        o.SetTag(tag);
        o.transform().SetPosition(at);
        o.AddComponent<SphereCollider>().isTrigger = true;
        auto& point = o.AddComponent<QervTriger>();
        point.belongRoad = road;
        road->points.emplace_back(&point);
        return point;
    }
    /// A closed road of points along a list of places.
    QervRoad& Road(const char* tag, std::initializer_list<vec3> places) {
        auto& road = GameObject::Create("Road").AddComponent<QervRoad>();
        for (vec3 p : places) Point(tag, p, &road);
        auto& pts = road.points;
        for (size_t i = 0; i < pts.size(); ++i) {
            pts[i]->next = pts[(i + 1) % pts.size()];
            pts[i]->previous = pts[(i + pts.size() - 1) % pts.size()];
        }
        pts.front()->isfrist = true;
        pts.back()->islast = true;
        return road;
    }
    Collider& ColliderOf(QervTriger& p) { return *p.GetComponent<Collider>(); }

    void Run(double seconds) { game.Run(seconds); }

    TestApp game;
    ObjectPool* pool = nullptr;
    QervPathSystem* system = nullptr;
};

}  // namespace ct
