// A trigger sphere against a triangle mesh asks one thing of a step: does the sphere reach any
// triangle? The general algorithm answers a different question (the deepest points, up to four,
// kept from step to step) and pays for it with every triangle under the sphere, which for the
// population's sensor, tens of metres across, is thousands of triangles a step against each city
// cell it covers. Here the answer is one triangle: the one that reached it last step if it still
// does, else the first found by a walk that stops testing once it has one.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <algorithm>

#include "backend/physics/bullet_physics.h"

namespace ct::bullet {

namespace {

/// The point of triangle `t` nearest to `p`: by the region of the triangle's plane that `p` lies
/// over (a corner, an edge or the face).
btVector3 NearestOnTriangle(const btVector3& p, const btVector3* t) {
    const btVector3 a = t[0], b = t[1], c = t[2];
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const btScalar sum = va + vb + vc;
    if (sum <= 0) return a;  // a triangle of no area: its first corner
    return a + ab * (vb / sum) + ac * (vc / sum);
}

/// Triangle `index` of part `part` of a mesh, scaled as the mesh's shape sees it.
bool TriangleAt(const btStridingMeshInterface& mesh, int part, int index, btVector3* out) {
    if (part < 0 || part >= mesh.getNumSubParts() || index < 0) return false;
    const unsigned char* vertices = nullptr;
    const unsigned char* indices = nullptr;
    int numVertices = 0, vertexStride = 0, indexStride = 0, numFaces = 0;
    PHY_ScalarType vertexType{}, indexType{};
    mesh.getLockedReadOnlyVertexIndexBase(&vertices, numVertices, vertexType, vertexStride, &indices,
                                          indexStride, numFaces, indexType, part);
    bool found = index < numFaces;
    for (int k = 0; found && k < 3; ++k) {
        const unsigned char* at = indices + static_cast<size_t>(index) * indexStride;
        long v = -1;
        switch (indexType) {
            case PHY_INTEGER:
                v = reinterpret_cast<const unsigned int*>(at)[k];
                break;
            case PHY_SHORT:
                v = reinterpret_cast<const unsigned short*>(at)[k];
                break;
            case PHY_UCHAR:
                v = at[k];
                break;
            default:
                break;
        }
        if (v < 0 || v >= numVertices) {
            found = false;
            break;
        }
        const unsigned char* p = vertices + static_cast<size_t>(v) * vertexStride;
        if (vertexType == PHY_FLOAT) {
            const auto* f = reinterpret_cast<const float*>(p);
            out[k].setValue(f[0], f[1], f[2]);
        } else if (vertexType == PHY_DOUBLE) {
            const auto* d = reinterpret_cast<const double*>(p);
            out[k].setValue(btScalar(d[0]), btScalar(d[1]), btScalar(d[2]));
        } else {
            found = false;
        }
        out[k] *= mesh.getScaling();
    }
    mesh.unLockReadOnlyVertexBase(part);
    return found;
}

class TriggerSphereOnMesh : public btActivatingCollisionAlgorithm {
public:
    TriggerSphereOnMesh(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                        const btCollisionObjectWrapper* w1, bool swapped)
        : btActivatingCollisionAlgorithm(ci, w0, w1), swapped_(swapped) {
        // Made and let go of when the general algorithm would make and let go of its own, so that
        // the other pairs' manifolds keep their places in the dispatcher's list.
        const btCollisionObjectWrapper* sphere = swapped ? w1 : w0;
        const btCollisionObjectWrapper* mesh = swapped ? w0 : w1;
        manifold_ = m_dispatcher->getNewManifold(sphere->getCollisionObject(), mesh->getCollisionObject());
    }

    ~TriggerSphereOnMesh() override { m_dispatcher->releaseManifold(manifold_); }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo&, btManifoldResult* result) override {
        const btCollisionObjectWrapper* sphereWrap = swapped_ ? w1 : w0;
        const btCollisionObjectWrapper* meshWrap = swapped_ ? w0 : w1;
        const auto* sphere = static_cast<const btSphereShape*>(sphereWrap->getCollisionShape());
        const auto* mesh = static_cast<const btTriangleMeshShape*>(meshWrap->getCollisionShape());
        manifold_->setBodies(sphereWrap->getCollisionObject(), meshWrap->getCollisionObject());
        manifold_->clearManifold();
        result->setPersistentManifold(manifold_);

        const btTransform& meshPose = meshWrap->getWorldTransform();
        const btVector3 centre = meshPose.invXform(sphereWrap->getWorldTransform().getOrigin());
        const btScalar radius = sphere->getRadius();
        Reach reach{centre, radius * radius};
        btVector3 corners[3];
        if (mesh != lastMesh_ || !TriangleAt(*mesh->getMeshInterface(), lastPart_, lastIndex_, corners) ||
            !reach.Test(corners)) {
            reach.hit = false;
            const btVector3 extent(radius, radius, radius);
            mesh->processAllTriangles(&reach, centre - extent, centre + extent);
            if (!reach.hit) {
                lastMesh_ = nullptr;
                return;
            }
            lastMesh_ = mesh;
            lastPart_ = reach.part;
            lastIndex_ = reach.index;
        }
        // Where the sphere reaches the triangle, as the general algorithm would put it: its normal
        // points from the mesh to the sphere, and the depth is how far the triangle is inside.
        const btVector3 away = centre - reach.nearest;
        const btScalar distance = away.length();
        const btVector3 normal =
            meshPose.getBasis() * (distance > SIMD_EPSILON ? away / distance : btVector3(0, 1, 0));
        const btVector3 onMesh = meshPose * reach.nearest;
        const btScalar depth = distance - radius;
        if (swapped_)
            result->addContactPoint(-normal, onMesh + normal * depth, depth);
        else
            result->addContactPoint(normal, onMesh, depth);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

    struct Creator : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* general = nullptr;  ///< for pairs that are not a trigger's
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* w0,
                                                       const btCollisionObjectWrapper* w1) override {
            const bool trigger = !w0->getCollisionObject()->hasContactResponse() ||
                                 !w1->getCollisionObject()->hasContactResponse();
            if (!trigger) return general->CreateCollisionAlgorithm(ci, w0, w1);
            void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerSphereOnMesh));
            return new (memory) TriggerSphereOnMesh(ci, w0, w1, m_swapped);
        }
    };

private:
    /// Whether a triangle comes within the sphere; the walk tests triangles until one does.
    struct Reach : btTriangleCallback {
        Reach(btVector3 c, btScalar r2) : centre(c), radius2(r2) {}
        btVector3 centre;
        btScalar radius2;
        bool hit = false;
        btVector3 nearest{0, 0, 0};
        int part = 0, index = 0;
        bool Test(const btVector3* triangle) {
            const btVector3 p = NearestOnTriangle(centre, triangle);
            if ((p - centre).length2() > radius2) return false;
            nearest = p;
            hit = true;
            return true;
        }
        void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
            if (hit || !Test(triangle)) return;
            part = partId;
            index = triangleIndex;
        }
    };

    btPersistentManifold* manifold_ = nullptr;
    bool swapped_ = false;
    const btTriangleMeshShape* lastMesh_ = nullptr;  ///< the mesh of the triangle that reached last
    int lastPart_ = 0, lastIndex_ = 0;
};

}  // namespace

struct TriggerMeshFuncs {
    TriggerSphereOnMesh::Creator straight, swapped;
};

std::unique_ptr<TriggerMeshFuncs, TriggerMeshFuncsDeleter> AnswerTriggerSpheresOnMeshesByOverlap(
    btCollisionDispatcher& dispatcher, btCollisionConfiguration& config) {
    std::unique_ptr<TriggerMeshFuncs, TriggerMeshFuncsDeleter> funcs(new TriggerMeshFuncs);
    funcs->straight.general =
        config.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE);
    funcs->swapped.general =
        config.getCollisionAlgorithmCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE);
    funcs->swapped.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE,
                                           &funcs->straight);
    dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                           &funcs->swapped);
    return funcs;
}

void TriggerMeshFuncsDeleter::operator()(TriggerMeshFuncs* funcs) const { delete funcs; }

}  // namespace ct::bullet
