// The direct answer for pairs of two one-child compounds, side by side with the general compound
// algorithm: the same manifolds must come and go at the same steps, holding the same points.
#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backend/physics/bullet_physics.h"

namespace ct::bullet {
namespace {

/// A dispatcher that notes each manifold it makes and lets go of: one made and let go of within a
/// step leaves no trace in the step's list, but moves the others in it.
struct NotingDispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override {
        btPersistentManifold* m = btCollisionDispatcher::getNewManifold(b0, b1);
        notes << " +" << index(b0) << "-" << index(b1);
        return m;
    }
    void releaseManifold(btPersistentManifold* m) override {
        notes << " -" << index(m->getBody0()) << "-" << index(m->getBody1());
        btCollisionDispatcher::releaseManifold(m);
    }
    std::ostringstream notes;
    std::function<size_t(const btCollisionObject*)> index;
};

/// A collision world of three colliders of their own, each a compound of one child set off from
/// its object's origin and turned, so that a compound's box is larger than its child's (and a
/// fourth, a sphere, whose algorithm against another sphere makes its manifold when made); a body's
/// compound of two children among them, so that it meets them as body 0 and as body 1; and a bare
/// shape.
struct PairWorld {
    explicit PairWorld(bool direct) : dispatcher(&config), world(&dispatcher, &broadphase, &config) {
        if (direct) funcs = AnswerPairsOfOneChildCompoundsDirectly(dispatcher, config);
        dispatcher.index = [this](const btCollisionObject* o) { return Index(o); };
        Add(new btSphereShape(1), btVector3(1.5f, 0, 0), 0.7f);
        Add(new btBoxShape(btVector3(0.5f, 2, 0.5f)), btVector3(0, 0, 1), 0.4f);
        AddCar();
        Add(new btCapsuleShape(0.4f, 1.2f), btVector3(0, 0.3f, 0), 0.f);
        // A bare shape, as a query's probe is.
        children.emplace_back(new btSphereShape(0.6f));
        AddObject(children.back().get());
        Add(new btSphereShape(0.8f), btVector3(0, 0.2f, 0), 0.f);
    }
    /// A body's compound: two children and a tree over them.
    void AddCar() {
        auto& car = compounds.emplace_back(std::make_unique<btCompoundShape>(true, 2));
        children.emplace_back(new btBoxShape(btVector3(1, 0.4f, 2)));
        car->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.4f, 0)),
                           children.back().get());
        children.emplace_back(new btBoxShape(btVector3(0.8f, 0.3f, 1)));
        car->addChildShape(btTransform(btQuaternion(btVector3(0, 1, 0), 0.2f), btVector3(0, 1.1f, -0.3f)),
                           children.back().get());
        AddObject(car.get());
    }
    void AddObject(btCollisionShape* shape) {
        auto& o = objects.emplace_back(std::make_unique<btCollisionObject>());
        o->setCollisionShape(shape);
        world.addCollisionObject(o.get());
    }
    ~PairWorld() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    void Add(btCollisionShape* child, btVector3 offset, float childTurn) {
        children.emplace_back(child);
        auto& compound = compounds.emplace_back(std::make_unique<btCompoundShape>(false, 1));
        compound->addChildShape(btTransform(btQuaternion(btVector3(0, 1, 0), childTurn), offset), child);
        AddObject(compound.get());
    }
    void Place(size_t i, btVector3 at, float turn) {
        objects[i]->setWorldTransform(
            btTransform(btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), turn), at));
    }
    /// Every manifold in the dispatcher's order: whose, and each point's place, depth and age.
    std::string Step() {
        world.updateAabbs();
        world.performDiscreteCollisionDetection();
        std::ostringstream s;
        s.precision(9);
        s << dispatcher.notes.str() << " |";
        dispatcher.notes.str("");
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
            s << "[" << Index(man->getBody0()) << "-" << Index(man->getBody1()) << ":";
            for (int p = 0; p < man->getNumContacts(); ++p) {
                const btManifoldPoint& pt = man->getContactPoint(p);
                s << " (" << pt.getPositionWorldOnA().x() << "," << pt.getPositionWorldOnA().y() << ","
                  << pt.getPositionWorldOnA().z() << " d" << pt.getDistance() << " n"
                  << pt.m_normalWorldOnB.y() << " age" << pt.getLifeTime() << ")";
            }
            s << "]";
        }
        return s.str();
    }
    size_t Index(const btCollisionObject* o) const {
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i].get() == o) return i;
        return 99;
    }

    btDefaultCollisionConfiguration config;
    NotingDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    std::unique_ptr<OneChildPairFuncs, OneChildPairFuncsDeleter> funcs;
    std::vector<std::unique_ptr<btCollisionShape>> children;
    std::vector<std::unique_ptr<btCompoundShape>> compounds;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

TEST(BulletPairs, TwoOneChildCompoundsMeetAsTheGeneralAlgorithmHasThem) {
    PairWorld general(false), direct(true);
    // The sphere sweeps past the box and the capsule and back, turning as it goes, and the car and the
    // bare sphere sweep the other way, so that the pairs
    // pass through every state: apart, the boxes of a compound and a child meeting but not the
    // children's, all boxes meeting without contact, touching, deep, and apart again.
    // First two spheres brought within the broadphase's reach of each other, their boxes 3 cm apart:
    // their pair is made while the children's boxes do not meet.
    for (PairWorld* w : {&general, &direct}) {
        for (size_t i = 0; i < w->objects.size(); ++i) w->Place(i, btVector3(50.f * i, 0, 0), 0);
        w->Step();
        w->Place(0, btVector3(0, 0, 0), 0);  // its child's box from x = 0.5 to 2.5
        w->Place(5, btVector3(3.33f, 0, 0), 0);
    }
    ASSERT_EQ(direct.Step(), general.Step()) << "a pair made apart";
    int steps = 0, touching = 0;
    for (int k = 0; k <= 160; ++k) {
        const float t = static_cast<float>(k) / 160;
        const float x = -6 + 12 * std::sin(t * 3.14159f);
        for (PairWorld* w : {&general, &direct}) {
            w->Place(0, btVector3(x, 0.5f * std::cos(t * 9), 0.3f), t * 7);
            w->Place(1, btVector3(0, 0, 0), t * 2);
            w->Place(2, btVector3(-x * 0.7f, -0.6f, 1.2f), t * 4);  // the car
            w->Place(3, btVector3(2.5f, 0.2f, 0.6f), -t * 3);
            w->Place(4, btVector3(x * 0.5f, 0.8f, -0.4f), 0);  // the bare sphere
            w->Place(5, btVector3(x * 0.8f + 2, -0.3f, 0.5f), t);
        }
        const std::string want = general.Step();
        ASSERT_EQ(direct.Step(), want) << "step " << k;
        ++steps;
        touching += want.find('(') != std::string::npos;
    }
    // The sweep did meet: a test of two empty worlds would show nothing.
    EXPECT_GT(touching, 20);
    EXPECT_EQ(steps, 161);
}

}  // namespace
}  // namespace ct::bullet
