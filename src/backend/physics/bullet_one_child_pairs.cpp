// Every collider of its own (a still one, a trigger, a character) is a compound of one child, so a
// pair of two of them goes through the general compound algorithm twice over: once for each side's
// compound, each level with its own lists, box tests and refreshes. Most pairs in a street are such
// pairs (the population's sensor over the road points and the city cells, triggers over triggers),
// and the child against child test is often the cheap part of it. Here the same steps are taken
// directly: the same boxes tested at the same points, the contact algorithm of the two children made
// and let go of at exactly the same steps, the same refreshes of its points. So Bullet's lists of
// algorithms and manifolds change at the same moments as before, and the solver meets the same
// contacts in the same order.
#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <LinearMath/btAabbUtil2.h>

#include "backend/physics/bullet_physics.h"

namespace ct::bullet {

namespace {

/// A compound of one child and no tree of its children: the form of every collider of its own.
bool OneChild(const btCollisionShape* shape) {
    if (!shape->isCompound()) return false;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    return compound->getNumChildShapes() == 1 && !compound->getDynamicAabbTree();
}

/// The pair of two one-child compounds A (body 0) and B (body 1), as the general algorithm takes it:
/// the outer level walks A's child `a` and holds an algorithm for `a` against B while a's box meets
/// B's; that inner level walks B's child `b` and holds the algorithm for `b` against `a` (the leaf,
/// which holds the manifold) while b's box meets a's. A level's held algorithm goes at the end of a
/// step in which its boxes no longer meet. Each level refreshes the leaf's points before its walk.
class OneChildPair : public btCollisionAlgorithm {
public:
    OneChildPair(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                 const btCollisionObjectWrapper* w1)
        : btCollisionAlgorithm(ci), shared_(ci.m_manifold) {
        revision_[0] = Compound(w0).getUpdateRevision();
        revision_[1] = Compound(w1).getUpdateRevision();
    }
    ~OneChildPair() override { DropInner(); }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        const btCompoundShape& A = Compound(w0);
        const btCompoundShape& B = Compound(w1);
        // A compound whose children changed starts again, as the general algorithm does.
        if (A.getUpdateRevision() != revision_[0]) {
            DropInner();
            revision_[0] = A.getUpdateRevision();
        }
        const btCollisionShape* a = A.getChildShape(0);
        const btCollisionShape* b = B.getChildShape(0);
        const btTransform aWorld = w0->getWorldTransform() * A.getChildTransform(0);
        const btTransform bWorld = w1->getWorldTransform() * B.getChildTransform(0);
        // Zero for the contacts of a step; queries for closest points have algorithms of their own.
        const btScalar extend = out->m_closestPointDistanceThreshold;
        const btVector3 grow(extend, extend, extend);

        btVector3 aLo, aHi, BLo, BHi;
        a->getAabb(aWorld, aLo, aHi);
        B.getAabb(w1->getWorldTransform(), BLo, BHi);
        Refresh(out);
        if (TestAabbAgainstAabb2(aLo - grow, aHi + grow, BLo, BHi)) {
            hasInner_ = true;
            btCollisionObjectWrapper aWrap(w0, a, w0->getCollisionObject(), aWorld, -1, 0);
            const btCollisionObjectWrapper* before0 = Seat(out, w0, &aWrap);
            // The inner level: B's child against `a`.
            if (B.getUpdateRevision() != revision_[1]) {
                DropLeaf();
                revision_[1] = B.getUpdateRevision();
            }
            btVector3 bLo, bHi;
            b->getAabb(bWorld, bLo, bHi);
            Refresh(out);
            if (TestAabbAgainstAabb2(bLo - grow, bHi + grow, aLo, aHi)) {
                btCollisionObjectWrapper bWrap(w1, b, w1->getCollisionObject(), bWorld, -1, 0);
                if (!leaf_)
                    leaf_ = m_dispatcher->findAlgorithm(&bWrap, &aWrap, shared_, BT_CONTACT_POINT_ALGORITHMS);
                const btCollisionObjectWrapper* before1 = Seat(out, w1, &bWrap);
                leaf_->processCollision(&bWrap, &aWrap, info, out);
                Unseat(out, w1, before1);
            }
            if (leaf_ && !TestAabbAgainstAabb2(bLo, bHi, aLo, aHi)) DropLeaf();
            Unseat(out, w0, before0);
        }
        if (hasInner_ && !TestAabbAgainstAabb2(aLo, aHi, BLo, BHi)) DropInner();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;  // no continuous collision between colliders of their own
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (leaf_) leaf_->getAllContactManifolds(manifolds);
    }

    struct Creator : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* general = nullptr;  ///< for every other pair of compounds
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* w0,
                                                       const btCollisionObjectWrapper* w1) override {
            if (!OneChild(w0->getCollisionShape()) || !OneChild(w1->getCollisionShape()))
                return general->CreateCollisionAlgorithm(ci, w0, w1);
            void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(OneChildPair));
            return new (memory) OneChildPair(ci, w0, w1);
        }
    };

private:
    static const btCompoundShape& Compound(const btCollisionObjectWrapper* w) {
        return *static_cast<const btCompoundShape*>(w->getCollisionShape());
    }

    /// A level's refresh of the leaf's points, before its walk.
    void Refresh(btManifoldResult* out) {
        if (!leaf_) return;
        manifolds_.resize(0);
        leaf_->getAllContactManifolds(manifolds_);
        for (int i = 0; i < manifolds_.size(); ++i) {
            if (!manifolds_[i]->getNumContacts()) continue;
            out->setPersistentManifold(manifolds_[i]);
            out->refreshContactPoints();
            out->setPersistentManifold(nullptr);
        }
    }

    /// Puts a child's wrapper in the result in place of its compound's, on the compound's side.
    static const btCollisionObjectWrapper* Seat(btManifoldResult* out, const btCollisionObjectWrapper* whole,
                                                const btCollisionObjectWrapper* child) {
        if (out->getBody0Internal() == whole->getCollisionObject()) {
            const btCollisionObjectWrapper* before = out->getBody0Wrap();
            out->setBody0Wrap(child);
            out->setShapeIdentifiersA(-1, 0);
            return before;
        }
        const btCollisionObjectWrapper* before = out->getBody1Wrap();
        out->setBody1Wrap(child);
        out->setShapeIdentifiersB(-1, 0);
        return before;
    }
    static void Unseat(btManifoldResult* out, const btCollisionObjectWrapper* whole,
                       const btCollisionObjectWrapper* before) {
        if (out->getBody0Internal() == whole->getCollisionObject())
            out->setBody0Wrap(before);
        else
            out->setBody1Wrap(before);
    }

    void DropLeaf() {
        if (!leaf_) return;
        leaf_->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(leaf_);
        leaf_ = nullptr;
    }
    void DropInner() {
        DropLeaf();
        hasInner_ = false;
    }

    btPersistentManifold* shared_ = nullptr;
    btCollisionAlgorithm* leaf_ = nullptr;  ///< b against a, while both levels hold
    bool hasInner_ = false;                 ///< the outer level holds its algorithm for a against B
    int revision_[2] = {0, 0};
    btManifoldArray manifolds_;
};

}  // namespace

struct OneChildPairFuncs {
    OneChildPair::Creator creator;
};

std::unique_ptr<OneChildPairFuncs, OneChildPairFuncsDeleter> AnswerPairsOfOneChildCompoundsDirectly(
    btCollisionDispatcher& dispatcher, btCollisionConfiguration& config) {
    std::unique_ptr<OneChildPairFuncs, OneChildPairFuncsDeleter> funcs(new OneChildPairFuncs);
    funcs->creator.general =
        config.getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE);
    dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE,
                                           &funcs->creator);
    return funcs;
}

void OneChildPairFuncsDeleter::operator()(OneChildPairFuncs* funcs) const { delete funcs; }

}  // namespace ct::bullet
