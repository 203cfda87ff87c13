#pragma once
// The run's physics: its settings (gravity, layers and which of them collide), its engine, and the
// queries that game code calls as Physics::Raycast(...).
#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/physics/physics_engine.h"
#include "platform/physics/physics_types.h"
#include "platform/scene/codec.h"

namespace ct {

/// Per-run settings, kept apart from the simulation's state.
struct PhysicsSettings {
    vec3 gravity{0, -9.81f, 0};  ///< metres per second²
    bool queriesHitTriggers = true;
    /// Bit j of collides[i]: layers i and j collide. Symmetric.
    std::array<uint32_t, 32> collides;
    std::array<std::string, 32> layerNames;
    /// Below this speed (metres, and radians, per second) for a while, a body goes to sleep.
    float sleepSpeed = 0.1f;

    PhysicsSettings();
    /// Takes the values that `data` gives: {"gravity": [x, y, z], "queriesHitTriggers": bool,
    /// "sleepSpeed": m/s, "layers": {"8": "Vehicle", …}, "ignore": [["Vehicle", "Water"], …]}.
    /// Unknown keys, layers or names are errors; the others still apply.
    std::vector<std::string> Read(const Json& data);
    bool LayersCollide(int a, int b) const { return (collides[a & 31] >> (b & 31)) & 1u; }
};

/// The run's physics service: `Application::Current().Get<PhysicsWorld>()`, made on first use with
/// the settings of the resource "PhysicsSettings", when there is one.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    PhysicsSettings settings;
    /// The engine; throws when no backend installed one.
    PhysicsEngine& engine();
    /// The running game's physics, or null when there is no game.
    static PhysicsWorld* Current();
    /// The running game's physics if it has been made already; never makes one.
    static PhysicsWorld* Existing();

private:
    std::unique_ptr<PhysicsEngine> engine_;
    std::vector<int> phases_;
    int sceneListener_ = -1;
};

struct Physics {
    static vec3 gravity();
    static void SetGravity(vec3 g);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    /// The engine builds what it keeps with these triangles now, rather than at the step that first
    /// meets them (PhysicsEngine::PrepareTriangles).
    static void PrepareTriangles(std::span<const SharedTriangles* const> triangles);

    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    static bool Raycast(vec3 origin, vec3 direction, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(vec3 origin, vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
    }
    /// Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        vec3 origin, vec3 direction, float maxDistance = kInfinity,
        uint32_t layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Whether anything lies on the segment from `start` to `end`.
    static bool Linecast(vec3 start, vec3 end, uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(vec3 start, vec3 end, RaycastHit& hit, uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// A sphere of `radius` swept from `origin`; the hit's distance is how far its centre travelled.
    static bool SphereCast(vec3 origin, float radius, vec3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapSphere(
        vec3 centre, float radius, uint32_t layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(
        vec3 centre, vec3 halfExtents, quat rotation = quat(1, 0, 0, 0), uint32_t layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static constexpr float kInfinity = 1e30f;
};

/// Layer names and masks.
struct LayerMask {
    /// The layer of that name, or -1.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    /// The mask of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    /// Names a layer for this run (layers 8 … 31 are the game's).
    static void SetLayerName(int layer, std::string name);
};

}  // namespace ct
