// Every collider of its own (a still one, a trigger, a character) is a compound of one child, so a
// pair that holds one goes through a level of the general compound algorithm for it: its lists, box
// tests and refreshes for one child; a pair of two of them goes through two such levels. Most pairs
// in a street hold one (the population's sensor over the road points and the city cells, people and
// cars over the city and the triggers), and the test of the children is often the cheap part. Here
// the same steps are taken directly: the same boxes tested at the same points, the children's
// algorithm made and let go of at exactly the same steps, the same refreshes of its points. So
// Bullet's lists of algorithms and manifolds change at the same moments as before, and the solver
// meets the same contacts in the same order.
#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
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

/// What both forms below share: the algorithm of the children that they hold, and the steps of the
/// general algorithm round it.
class OneChildBase : public btCollisionAlgorithm {
public:
    using btCollisionAlgorithm::btCollisionAlgorithm;
    ~OneChildBase() override { DropChild(); }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;  // the world steps by discrete collision only, which never asks this
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (child_) child_->getAllContactManifolds(manifolds);
    }

protected:
    static const btCompoundShape& Compound(const btCollisionObjectWrapper* w) {
        return *static_cast<const btCompoundShape*>(w->getCollisionShape());
    }

    /// A level's refresh of the points it holds, before its walk.
    void Refresh(btManifoldResult* out) {
        if (!child_) return;
        manifolds_.resize(0);
        child_->getAllContactManifolds(manifolds_);
        for (int i = 0; i < manifolds_.size(); ++i) {
            if (!manifolds_[i]->getNumContacts()) continue;
            out->setPersistentManifold(manifolds_[i]);
            out->refreshContactPoints();
            out->setPersistentManifold(nullptr);
        }
    }

    /// While it lives, a child's wrapper stands in the result in place of its compound's, on the
    /// compound's side, as the general algorithm puts it there for a child's walk.
    class Seat {
    public:
        Seat(btManifoldResult* out, const btCollisionObjectWrapper* whole,
             const btCollisionObjectWrapper* child)
            : out_(out),
              first_(out->getBody0Internal() == whole->getCollisionObject()),
              before_(first_ ? out->getBody0Wrap() : out->getBody1Wrap()) {
            if (first_) {
                out->setBody0Wrap(child);
                out->setShapeIdentifiersA(-1, 0);
            } else {
                out->setBody1Wrap(child);
                out->setShapeIdentifiersB(-1, 0);
            }
        }
        ~Seat() {
            if (first_)
                out_->setBody0Wrap(before_);
            else
                out_->setBody1Wrap(before_);
        }
        Seat(const Seat&) = delete;
        Seat& operator=(const Seat&) = delete;

    private:
        btManifoldResult* out_;
        bool first_;
        const btCollisionObjectWrapper* before_;
    };

    /// Runs the children's algorithm (made now if there is none) with the child seated in the result.
    void RunChild(const btCollisionObjectWrapper* whole, const btCollisionObjectWrapper* child,
                  const btCollisionObjectWrapper* other, const btDispatcherInfo& info,
                  btManifoldResult* out) {
        if (!child_) child_ = m_dispatcher->findAlgorithm(child, other, shared_, BT_CONTACT_POINT_ALGORITHMS);
        const Seat seat(out, whole, child);
        child_->processCollision(child, other, info, out);
    }

    /// The children's algorithm as the general algorithm makes it when it is made itself (and again
    /// when its compound's children change): at once, whether or not the children's boxes meet, with
    /// the child placed where its compound is.
    void Preallocate(const btCollisionObjectWrapper* whole, const btCollisionObjectWrapper* other) {
        const btCollisionShape* c = Compound(whole).getChildShape(0);
        btCollisionObjectWrapper cWrap(whole, c, whole->getCollisionObject(), whole->getWorldTransform(), -1,
                                       0);
        child_ = m_dispatcher->findAlgorithm(&cWrap, other, shared_, BT_CONTACT_POINT_ALGORITHMS);
    }

    void DropChild() {
        if (!child_) return;
        child_->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(child_);
        child_ = nullptr;
    }

    btPersistentManifold* shared_ = nullptr;
    btCollisionAlgorithm* child_ = nullptr;
    btManifoldArray manifolds_;
};

/// One level of the general algorithm for a one-child compound against anything else (a shape, or
/// a compound of many children, which the held algorithm walks in the general way): it holds the
/// algorithm for its child against the other from when it is made, and again once their boxes
/// meet, until the end of a step in which they do not.
class OneChildLevel : public OneChildBase {
public:
    OneChildLevel(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                  const btCollisionObjectWrapper* w1, bool swapped)
        : OneChildBase(ci), swapped_(swapped) {
        shared_ = ci.m_manifold;
        revision_ = Compound(swapped ? w1 : w0).getUpdateRevision();
        Preallocate(swapped ? w1 : w0, swapped ? w0 : w1);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        const btCollisionObjectWrapper* whole = swapped_ ? w1 : w0;
        const btCollisionObjectWrapper* other = swapped_ ? w0 : w1;
        const btCompoundShape& C = Compound(whole);
        // A compound whose children changed starts again, as the general algorithm does.
        if (C.getUpdateRevision() != revision_) {
            DropChild();
            Preallocate(whole, other);
            revision_ = C.getUpdateRevision();
        }
        Refresh(out);
        const btCollisionShape* c = C.getChildShape(0);
        const btTransform cWorld = whole->getWorldTransform() * C.getChildTransform(0);
        // Zero for the contacts of a step; queries for closest points have algorithms of their own.
        const btScalar extend = out->m_closestPointDistanceThreshold;
        const btVector3 grow(extend, extend, extend);
        btVector3 cLo, cHi, oLo, oHi;
        c->getAabb(cWorld, cLo, cHi);
        other->getCollisionShape()->getAabb(other->getWorldTransform(), oLo, oHi);
        if (TestAabbAgainstAabb2(cLo - grow, cHi + grow, oLo, oHi)) {
            btCollisionObjectWrapper cWrap(whole, c, whole->getCollisionObject(), cWorld, -1, 0);
            RunChild(whole, &cWrap, other, info, out);
        }
        if (child_ && !TestAabbAgainstAabb2(cLo, cHi, oLo, oHi)) DropChild();
    }

private:
    bool swapped_;
    int revision_ = 0;
};

/// The pair of two one-child compounds A (body 0) and B (body 1), as the general algorithm takes it,
/// both levels in one: the outer level walks A's child `a` and holds an algorithm for `a` against B
/// while a's box meets B's; that inner level walks B's child `b` and holds the algorithm for `b`
/// against `a` (the one here) while b's box meets a's. A level's held algorithm goes at the end of a
/// step in which its boxes no longer meet. Each level refreshes the points before its walk.
class OneChildPair : public OneChildBase {
public:
    OneChildPair(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                 const btCollisionObjectWrapper* w1)
        : OneChildBase(ci) {
        shared_ = ci.m_manifold;
        revision_[0] = Compound(w0).getUpdateRevision();
        revision_[1] = Compound(w1).getUpdateRevision();
        PreallocateInner(w0, w1);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        const btCompoundShape& A = Compound(w0);
        const btCompoundShape& B = Compound(w1);
        if (A.getUpdateRevision() != revision_[0]) {
            DropInner();
            PreallocateInner(w0, w1);
            revision_[0] = A.getUpdateRevision();
        }
        const btCollisionShape* a = A.getChildShape(0);
        const btCollisionShape* b = B.getChildShape(0);
        const btTransform aWorld = w0->getWorldTransform() * A.getChildTransform(0);
        const btTransform bWorld = w1->getWorldTransform() * B.getChildTransform(0);
        const btScalar extend = out->m_closestPointDistanceThreshold;
        const btVector3 grow(extend, extend, extend);

        btVector3 aLo, aHi, BLo, BHi;
        a->getAabb(aWorld, aLo, aHi);
        B.getAabb(w1->getWorldTransform(), BLo, BHi);
        Refresh(out);
        if (TestAabbAgainstAabb2(aLo - grow, aHi + grow, BLo, BHi)) {
            btCollisionObjectWrapper aWrap(w0, a, w0->getCollisionObject(), aWorld, -1, 0);
            if (!hasInner_) {
                // The inner level made now, which makes its algorithm at once.
                hasInner_ = true;
                Preallocate(w1, &aWrap);
            }
            const Seat seat(out, w0, &aWrap);
            // The inner level: B's child against `a`.
            if (B.getUpdateRevision() != revision_[1]) {
                DropChild();
                Preallocate(w1, &aWrap);
                revision_[1] = B.getUpdateRevision();
            }
            btVector3 bLo, bHi;
            b->getAabb(bWorld, bLo, bHi);
            Refresh(out);
            if (TestAabbAgainstAabb2(bLo - grow, bHi + grow, aLo, aHi)) {
                btCollisionObjectWrapper bWrap(w1, b, w1->getCollisionObject(), bWorld, -1, 0);
                RunChild(w1, &bWrap, &aWrap, info, out);
            }
            if (child_ && !TestAabbAgainstAabb2(bLo, bHi, aLo, aHi)) DropChild();
        }
        if (hasInner_ && !TestAabbAgainstAabb2(aLo, aHi, BLo, BHi)) DropInner();
    }

private:
    /// The outer level made: its algorithm for `a` against B, which makes its own for `b` against
    /// `a` at once, with `a` placed where A is.
    void PreallocateInner(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1) {
        const btCollisionShape* a = Compound(w0).getChildShape(0);
        btCollisionObjectWrapper aWrap(w0, a, w0->getCollisionObject(), w0->getWorldTransform(), -1, 0);
        hasInner_ = true;
        Preallocate(w1, &aWrap);
    }

    void DropInner() {
        DropChild();
        hasInner_ = false;
    }

    bool hasInner_ = false;  ///< the outer level holds its algorithm for a against B
    int revision_[2] = {0, 0};
};

/// Makes the forms above for the pairs they take, and the general algorithm's for the others.
struct Creator : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithmCreateFunc* general = nullptr;
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
        const bool one0 = OneChild(w0->getCollisionShape()), one1 = OneChild(w1->getCollisionShape());
        if (one0 && one1) return Make<OneChildPair>(ci, w0, w1);
        // Of two compounds the general algorithm walks body 0's children.
        if (one0) return Make<OneChildLevel>(ci, w0, w1, false);
        if (one1 && !w0->getCollisionShape()->isCompound()) return Make<OneChildLevel>(ci, w0, w1, true);
        return general->CreateCollisionAlgorithm(ci, w0, w1);
    }
    template <class T, class... Args>
    static btCollisionAlgorithm* Make(btCollisionAlgorithmConstructionInfo& ci, Args... args) {
        return new (ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(T))) T(ci, args...);
    }
};

}  // namespace

struct OneChildPairFuncs {
    /// By the pair's shape types; only those with a compound are taken.
    Creator creators[MAX_BROADPHASE_COLLISION_TYPES][MAX_BROADPHASE_COLLISION_TYPES];
};

std::unique_ptr<OneChildPairFuncs, OneChildPairFuncsDeleter> AnswerPairsOfOneChildCompoundsDirectly(
    btCollisionDispatcher& dispatcher, btCollisionConfiguration& config) {
    std::unique_ptr<OneChildPairFuncs, OneChildPairFuncsDeleter> funcs(new OneChildPairFuncs);
    for (int i = 0; i < MAX_BROADPHASE_COLLISION_TYPES; ++i)
        for (int j = 0; j < MAX_BROADPHASE_COLLISION_TYPES; ++j) {
            if (i != COMPOUND_SHAPE_PROXYTYPE && j != COMPOUND_SHAPE_PROXYTYPE) continue;
            Creator& c = funcs->creators[i][j];
            c.general = config.getCollisionAlgorithmCreateFunc(i, j);
            dispatcher.registerCollisionCreateFunc(i, j, &c);
        }
    return funcs;
}

void OneChildPairFuncsDeleter::operator()(OneChildPairFuncs* funcs) const { delete funcs; }

}  // namespace ct::bullet
