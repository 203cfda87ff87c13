#pragma once
// Shapes that collide, or, as triggers, report what enters and leaves them. Sizes are in the
// object's local space and grow with its scale.
#include <memory>
#include <vector>

#include "platform/physics/physics_types.h"
#include "platform/scene/component.h"

namespace ct {

class Rigidbody;

class Collider : public Component {
public:
    /// Reports overlaps through the trigger hooks and does not collide.
    bool isTrigger = false;
    PhysicMaterial material;

    /// The body this collider is part of: on its object or the nearest ancestor; null for a static one.
    /// Looked up again only after this object or one above it moved or changed parent, or a body came
    /// or went.
    Rigidbody* attachedRigidbody() const;
    /// The point of this collider nearest to `worldPoint` (the point itself when inside), on its bounds.
    vec3 ClosestPointOnBounds(vec3 worldPoint) const;
    /// A cast against this collider alone.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    static void Describe(Type<Collider>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The last lookup, and what it depended on: the world's structure revision and this transform's
    // change count.
    mutable Ref<Rigidbody> attached_;
    mutable uint64_t attachedRevision_ = ~uint64_t{0};
    mutable const Transform* attachedFrom_ = nullptr;
    mutable uint32_t attachedChanges_ = 0;
};

class BoxCollider : public Collider {
public:
    vec3 center{0};
    vec3 size{1};
    static void Describe(Type<BoxCollider>& type);
};

class SphereCollider : public Collider {
public:
    vec3 center{0};
    float radius = 0.5f;
    static void Describe(Type<SphereCollider>& type);
};

/// A capsule along one local axis: 0 x, 1 y, 2 z. `height` includes both caps.
class CapsuleCollider : public Collider {
public:
    vec3 center{0};
    float radius = 0.5f;
    float height = 2;
    int direction = 1;
    static void Describe(Type<CapsuleCollider>& type);
};

/// Triangles that colliders can share, never changed once made. The physics engine keeps what it
/// builds from them (its search structure over the triangles) with them, so that colliders and later
/// loads that use the same triangles do not build it again.
struct SharedTriangles {
    std::vector<vec3> positions;
    std::vector<uint32_t> indices;
    /// The engine's own, built on first use.
    mutable std::shared_ptr<void> built;
};

/// Triangles in the object's local space. A static or kinematic one collides with its triangles;
/// on a dynamic body (or with `convex`) it collides as the hull of its points.
class MeshCollider : public Collider {
public:
    bool convex = false;
    void SetTriangles(std::vector<vec3> positions, std::vector<uint32_t> indices);
    /// The same, with triangles that others may use too; none takes them away.
    void SetTriangles(std::shared_ptr<const SharedTriangles> triangles);
    const std::vector<vec3>& positions() const;
    const std::vector<uint32_t>& indices() const;
    const std::shared_ptr<const SharedTriangles>& triangles() const { return triangles_; }
    /// Changes each time the triangles do, so the engine knows to rebuild.
    uint64_t revision() const { return revision_; }
    static void Describe(Type<MeshCollider>& type);

private:
    std::shared_ptr<const SharedTriangles> triangles_;
    uint64_t revision_ = 0;
};

}  // namespace ct
