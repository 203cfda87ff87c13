// The dynamics world with its own list of kinematic objects, side by side with the general world: the
// same objects, moved, put to sleep, taken out and put back the same way, must step to the same bits.
#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backend/physics/bullet_physics.h"

namespace ct::bullet {
namespace {

/// A floor, two dynamic boxes and two kinematic objects that sweep through them; which world it is
/// is the only difference.
template <class World>
struct KinematicScene {
    KinematicScene() : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // The order fixes the numbers that `Step` and the cases use: 0 the floor, 1 and 2 the
        // dynamic boxes, 3 the kinematic box, 4 the kinematic sphere. The floor's top lies at y =
        // 0, so the boxes start resting on it.
        Add(new btBoxShape(btVector3(20, 0.5f, 20)), 0, btVector3(0, -0.5f, 0), false);
        Add(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)), 1, btVector3(2, 0.5f, 0), false);
        Add(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)), 1, btVector3(-2, 0.5f, 0.2f), false);
        Add(new btBoxShape(btVector3(0.3f, 0.6f, 0.3f)), 0, btVector3(0, 0.6f, 0), true);
        Add(new btSphereShape(0.4f), 0, btVector3(0, 0.4f, 3), true);
    }
    // The bodies are destroyed before the world, which would be left pointing at them, so they are
    // taken out first. One may be out already when a failed check ends a case between removal and
    // return.
    ~KinematicScene() {
        for (auto& b : bodies)
            if (b->isInWorld()) world.removeRigidBody(b.get());
    }
    void Add(btCollisionShape* shape, float mass, btVector3 at, bool kinematic) {
        shapes.emplace_back(shape);
        btVector3 inertia(0, 0, 0);
        // Mass 0 keeps the inertia at zero, which Bullet takes for a body that forces do not move.
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        auto& b = bodies.emplace_back(std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia)));
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        // Bullet works out a kinematic body's velocity from the way between this transform and the
        // current one. Left at the origin, it would give a false jump in the first step.
        b->setInterpolationWorldTransform(b->getWorldTransform());
        // Flags are set before the body is added, since the world sorts bodies as they come in.
        if (kinematic) {
            b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b->setActivationState(DISABLE_DEACTIVATION);
        }
        // The groups are given outright because the short overload puts static and kinematic
        // bodies into a group that does not meet its own kind.
        world.addRigidBody(b.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
    /// One step: the kinematic ones moved along their paths first, as the game moves them.
    std::string Step(int i) {
        // Time follows from the step number alone, so both worlds get the same path. The box
        // reaches x = 3 near step 39, passing the dynamic box at x = 2, and is back at 0 near step
        // 79.
        const float t = 0.02f * static_cast<float>(i);
        btTransform x = bodies[3]->getWorldTransform();
        x.setOrigin(btVector3(3 * std::sin(t * 2), 0.6f, 0.1f * t));
        x.setRotation(btQuaternion(btVector3(0, 1, 0), t));
        bodies[3]->setWorldTransform(x);
        btTransform y = bodies[4]->getWorldTransform();
        y.setOrigin(btVector3(-3 + 2 * t, 0.4f, 3 - 1.5f * t));
        bodies[4]->setWorldTransform(y);
        // With 0 substeps Bullet takes exactly one step of the given length, with no remainder
        // carried over and no interpolation.
        world.stepSimulation(0.02f, 0, 0.02f);
        std::ostringstream s;
        // Nine digits tell any two single-precision floats apart, so equal text means equal
        // values.
        s.precision(9);
        for (auto& b : bodies) {
            const btVector3 p = b->getWorldTransform().getOrigin();
            const btQuaternion q = b->getWorldTransform().getRotation();
            const btVector3 v = b->getLinearVelocity();
            const btVector3 w = b->getAngularVelocity();
            s << p.x() << " " << p.y() << " " << p.z() << " " << q.x() << " " << q.y() << " " << q.z() << " "
              << q.w() << " " << v.x() << " " << v.y() << " " << v.z() << " " << w.x() << " " << w.y() << " "
              << w.z() << " | ";
        }
        return s.str();
    }

    // Declared in the order of need: the dispatcher takes the configuration, and the world takes
    // all four above it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

TEST(BulletWorld, KinematicObjectsStepAsInTheGeneralWorld) {
    // What is done to the scene before a step, on both worlds alike.
    struct Case {
        const char* what;
        // The world comes as the base class so that one function serves both; adding and removing
        // are virtual, so the derived world still notices them.
        std::function<void(std::vector<std::unique_ptr<btRigidBody>>&, btDiscreteDynamicsWorld&, int step)>
            act;
    };
    auto readd = [](btDiscreteDynamicsWorld& w, btRigidBody& b) {
        w.addRigidBody(&b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    };
    const Case cases[] = {
        {"left as they are", [](auto&, auto&, int) {}},
        {"one taken out for a while",
         [&](auto& b, auto& w, int i) {
             // Out for steps 30 to 59 while `Step` goes on moving it, so it returns at another
             // place than it left.
             if (i == 30) w.removeRigidBody(b[3].get());
             if (i == 60) readd(w, *b[3]);
         }},
        {"both taken out and put back in the other order",
         [&](auto& b, auto& w, int i) {
             // Put back as 4, then 3, so a list kept in order of arrival is now reversed.
             if (i == 20) w.removeRigidBody(b[3].get()), w.removeRigidBody(b[4].get());
             if (i == 25) readd(w, *b[4]), readd(w, *b[3]);
         }},
        {"one asleep for a while",
         [](auto& b, auto&, int i) {
             // Forced, because `setActivationState` leaves a body alone that is marked
             // `DISABLE_DEACTIVATION`.
             if (i == 15) b[3]->forceActivationState(ISLAND_SLEEPING);
             if (i == 45) b[3]->forceActivationState(DISABLE_DEACTIVATION);
         }},
        {"a dynamic box made kinematic while out",
         [&](auto& b, auto& w, int i) {
             if (i != 40) return;
             // Changed only while out, so the world never holds a body whose kind differs from the
             // one it was added as.
             w.removeRigidBody(b[1].get());
             b[1]->setMassProps(0, btVector3(0, 0, 0));
             b[1]->setCollisionFlags(b[1]->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
             b[1]->setActivationState(DISABLE_DEACTIVATION);
             readd(w, *b[1]);
         }},
        {"a kinematic one made dynamic while out",
         [&](auto& b, auto& w, int i) {
             if (i != 50) return;
             w.removeRigidBody(b[4].get());
             b[4]->setCollisionFlags(b[4]->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
             btVector3 inertia;
             b[4]->getCollisionShape()->calculateLocalInertia(1, inertia);
             // Mass and inertia must be set before the return, as the world applies its gravity to
             // dynamic bodies when they are added.
             b[4]->setMassProps(1, inertia);
             b[4]->forceActivationState(ACTIVE_TAG);
             readd(w, *b[4]);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        KinematicScene<btDiscreteDynamicsWorld> general;
        KinematicScene<DynamicsWorld> listed;
        for (int i = 0; i < 90; ++i) {
            // Both worlds get the same change before either steps, so a difference can only come
            // from the stepping.
            k.act(general.bodies, general.world, i);
            k.act(listed.bodies, listed.world, i);
            ASSERT_EQ(listed.Step(i), general.Step(i)) << "step " << i;
        }
        // Two kinematic bodies at the start and one more in the case that converts a box. Entries
        // left behind by removal and return would push the list past three.
        EXPECT_LE(listed.world.kinematic().size(), 3u);
    }
}

}  // namespace
}  // namespace ct::bullet
