#pragma once
// What the platform asks of the simulation. The backend implements it; the platform's bodies,
// colliders and the run's physics service talk to it and to nothing else.
#include <memory>
#include <span>
#include <vector>

#include "platform/physics/physics_types.h"

namespace ct {

class Collider;
class Rigidbody;
class CharacterController;
struct PhysicsSettings;
struct SharedTriangles;

class PhysicsEngine {
public:
    virtual ~PhysicsEngine() = default;

    // Membership. A component joins when it is enabled on an active object and leaves when that ends.
    // The engine reads their fields at each step, so changed fields take effect at the next one.
    virtual void Add(Collider& collider) = 0;
    virtual void Remove(Collider& collider) = 0;
    virtual void Add(Rigidbody& body) = 0;
    virtual void Remove(Rigidbody& body) = 0;

    /// One step of `dt` seconds: transforms in, wheels, simulation, transforms out, contacts.
    virtual void Step(float dt) = 0;
    /// At the start of a frame: interpolated bodies go back to their simulated poses.
    virtual void RestorePoses() = 0;
    /// Before drawing: interpolated bodies take their drawing poses, `sinceStep` seconds after the last.
    virtual void InterpolatePoses(float sinceStep, float dt) = 0;

    // Queries. Masks select layers; `hitTriggers` says whether triggers count.
    virtual bool Raycast(vec3 origin, vec3 direction, float maxDistance, uint32_t mask, bool hitTriggers,
                         RaycastHit* hit) = 0;
    /// Every hit along the ray, nearest first.
    virtual std::vector<RaycastHit> RaycastAll(vec3 origin, vec3 direction, float maxDistance, uint32_t mask,
                                               bool hitTriggers) = 0;
    virtual bool SphereCast(vec3 origin, float radius, vec3 direction, float maxDistance, uint32_t mask,
                            bool hitTriggers, RaycastHit* hit) = 0;
    virtual std::vector<Collider*> OverlapSphere(vec3 centre, float radius, uint32_t mask,
                                                 bool hitTriggers) = 0;
    virtual std::vector<Collider*> OverlapBox(vec3 centre, vec3 halfExtents, quat rotation, uint32_t mask,
                                              bool hitTriggers) = 0;

    /// Moves a character by `motion` (world space, metres), sliding along what it meets.
    virtual int MoveCharacter(CharacterController& controller, vec3 motion) = 0;

    /// Takes in the colliders and bodies as they stand now, as a query does before it looks: a scene's
    /// load calls it, so that the step that follows finds the scene in place rather than taking in
    /// thousands of colliders itself. That step still reads whatever changed since.
    virtual void TakeIn() {}
    /// Builds now what the engine keeps with shared triangles, for those that lack it, so that the
    /// step that first meets them need not: a level's load calls it for the city's cells. What the
    /// simulation then does is the same either way.
    virtual void PrepareTriangles(std::span<const SharedTriangles* const> triangles) { (void)triangles; }
};

/// Makes the engine of a run. The backend installs one when the program starts.
using PhysicsEngineFactory = std::unique_ptr<PhysicsEngine> (*)(PhysicsSettings& settings);
void SetPhysicsEngineFactory(PhysicsEngineFactory factory);

}  // namespace ct
