/*
 * Puts a checked, game-facing layer over a replaceable simulation engine. A world object is
 * created per application: it loads its settings, has the installed factory build an engine from
 * them, and hooks that engine into the frame's phases and scene loading. The static query
 * functions check their arguments, normalise directions, turn the trigger option into a bool and
 * forward to that engine; layer and gravity functions work on the same settings object. The
 * factory must therefore be installed before the world is first made, since the constructor reads
 * it once.
 */
#include "platform/physics/physics.h"

#include <cmath>
#include <stdexcept>

#include "platform/assets/assets.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace ct {

namespace {
// Process-wide and constant once the program has started: which backend makes engines.
PhysicsEngineFactory gFactory = nullptr;

bool Finite(vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// Casts with values that are not numbers find nothing rather than reaching the engine.
bool CastArgsOk(vec3 origin, vec3 direction, float maxDistance) {
    // An infinite maxDistance passes here because Range cuts it down later; NaN does not. The
    // zero-length test matters because callers normalise the direction next, which would divide by
    // zero.
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) ||
        glm::dot(direction, direction) == 0) {
        Log::Error("Physics: a cast from ({}, {}, {}) along ({}, {}, {}) is not a number or has no direction",
                   origin.x, origin.y, origin.z, direction.x, direction.y, direction.z);
        return false;
    }
    // A zero or negative distance is a plain miss, so it is not logged.
    return maxDistance > 0;
}

// Keeps infinity away from the engine: a caller's infinite distance becomes 1e30.
float Range(float maxDistance) { return std::min(maxDistance, Physics::kInfinity); }
}  // namespace

void SetPhysicsEngineFactory(PhysicsEngineFactory factory) { gFactory = factory; }

// Starts with every pair of layers colliding. Layers not named here keep an empty name, which the
// lookups treat as unnamed.
PhysicsSettings::PhysicsSettings() {
    collides.fill(kAllLayers);
    layerNames[0] = "Default";
    layerNames[1] = "TransparentFX";
    layerNames[kIgnoreRaycastLayer] = "Ignore Raycast";
    layerNames[4] = "Water";
    layerNames[5] = "UI";
}

std::vector<std::string> PhysicsSettings::Read(const Json& data) {
    std::vector<std::string> errors;
    // Anything but an object changes no setting and yields this single error.
    if (!data.is_object()) return {"expected an object"};
    // Turns a layer name or an integer 0 … 31 into an index. Empty names are skipped, and the
    // lowest layer wins when two share a name. On failure it records the error itself and returns
    // -1, so callers need only skip the entry.
    auto layerOf = [&](const Json& name) {
        if (name.is_string())
            for (int i = 0; i < 32; ++i)
                if (!layerNames[i].empty() && layerNames[i] == name.get<std::string>()) return i;
        if (name.is_number_integer() && name.get<int>() >= 0 && name.get<int>() < 32) return name.get<int>();
        errors.push_back("unknown layer " + name.dump());
        return -1;
    };
    for (auto& [key, value] : data.items()) {
        if (key == "gravity") {
            if (value.is_array() && value.size() == 3 && value[0].is_number() && value[1].is_number() &&
                value[2].is_number()) {
                const vec3 g(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
                // A vector that is not finite as floats leaves the earlier gravity in place and
                // adds no error.
                if (Finite(g)) gravity = g;
            } else {
                errors.push_back("gravity: expected [x, y, z]");
            }
        } else if (key == "queriesHitTriggers") {
            if (value.is_boolean())
                queriesHitTriggers = value.get<bool>();
            else
                errors.push_back("queriesHitTriggers: expected true or false");
        } else if (key == "sleepSpeed") {
            if (value.is_number() && value.get<float>() >= 0)
                sleepSpeed = value.get<float>();
            else
                errors.push_back("sleepSpeed: expected a speed");
        } else if (key == "layers") {
            if (!value.is_object()) {
                errors.push_back("layers: expected {\"layer\": \"name\"}");
                continue;
            }
            for (auto& [number, name] : value.items()) {
                int layer = -1;
                // stoi throws on text without a leading number or on one too large for int, which
                // leaves layer at -1 for the range check below to report.
                try {
                    size_t used = 0;
                    layer = std::stoi(number, &used);
                    // stoi stops at the first character that is no digit: "8a" gives 8 with used
                    // at 1 against a size of 2, and is rejected.
                    if (used != number.size()) layer = -1;
                } catch (const std::exception&) {
                }
                if (layer < 0 || layer > 31 || !name.is_string())
                    errors.push_back("layers: \"" + number + "\" is no layer 0 … 31 with a name");
                else
                    layerNames[layer] = name.get<std::string>();
            }
        } else if (key == "ignore") {
            if (!value.is_array()) {
                errors.push_back("ignore: expected a list of layer pairs");
                continue;
            }
            for (const Json& pair : value) {
                if (!pair.is_array() || pair.size() != 2) {
                    errors.push_back("ignore: expected a pair of layers, not " + pair.dump());
                    continue;
                }
                const int a = layerOf(pair[0]), b = layerOf(pair[1]);
                if (a < 0 || b < 0) continue;
                // Both rows are cleared to keep the matrix symmetric. For layers 4 and 8, row 4
                // loses bit 8 (0x100) and row 8 loses bit 4 (0x10).
                collides[a] &= ~(1u << b);
                collides[b] &= ~(1u << a);
            }
        } else {
            errors.push_back("unknown setting \"" + key + "\"");
        }
    }
    return errors;
}

// Settings are read before the engine is made, because the factory receives them by reference.
PhysicsWorld::PhysicsWorld() {
    Application& current = Application::Current();
    if (current.assets().FindResource("PhysicsSettings")) {
        std::string error;
        if (const Json* data = current.assets().LoadResourceJson("PhysicsSettings", &error)) {
            for (const std::string& e : settings.Read(*data)) Log::Error("PhysicsSettings: {}", e);
        } else {
            Log::Error("{}", error);
        }
    }
    // Without a backend the world still serves settings and layer names, but registers no
    // callbacks; the lambdas below use engine_ unchecked and rely on this return.
    if (!gFactory) return;
    engine_ = gFactory(settings);
    Application& app = Application::Current();
    // Drawing poses are undone at the start of the frame so that the step works from simulated
    // poses, not interpolated ones.
    phases_.push_back(app.AddPhase(Phase::Input, [this] { engine_->RestorePoses(); }));
    phases_.push_back(app.AddPhase(Phase::Step, [this] { engine_->Step(Time::FixedDelta()); }));
    // After the frame hooks, before late hooks and drawing: cameras follow the drawn poses.
    phases_.push_back(app.AddPhase(Phase::Trees, [this] {
        const TimeState& t = Application::Current().time;
        // The first argument is the time since the last step: at time 1.05 with fixedTime 1.04 it
        // is about 0.01 s.
        engine_->InterpolatePoses(static_cast<float>(t.time - t.fixedTime), t.fixedDelta);
    }));
    // A loaded scene's colliders are taken in with the load, not by the first step after it.
    sceneListener_ = SceneManager::OnSceneLoaded([this](Scene&, LoadMode) { engine_->TakeIn(); });
}

// The callbacks hold this pointer, so they must go before the world does. When no application is
// current there is nothing to unregister from; a listener id of -1 means none was added.
PhysicsWorld::~PhysicsWorld() {
    if (Application* app = Application::TryCurrent()) {
        for (int id : phases_) app->RemovePhase(id);
        if (sceneListener_ >= 0) SceneManager::RemoveListener(sceneListener_);
    }
}

PhysicsEngine& PhysicsWorld::engine() {
    if (!engine_) throw std::logic_error("no physics backend is installed");
    return *engine_;
}

PhysicsWorld* PhysicsWorld::Current() {
    Application* app = Application::TryCurrent();
    return app ? &app->Get<PhysicsWorld>() : nullptr;
}

PhysicsWorld* PhysicsWorld::Existing() {
    Application* app = Application::TryCurrent();
    return app ? app->Find<PhysicsWorld>() : nullptr;
}

namespace {
// Turns the null of a missing game into an exception, so the functions below can use the world
// without checking.
PhysicsWorld& Run() {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) throw std::logic_error("physics used while no game runs");
    return *w;
}
// The run's setting is consulted only for UseGlobal; Collide is true and Ignore false whatever it
// says.
bool HitTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && Run().settings.queriesHitTriggers);
}
}  // namespace

// Does nothing when no game runs, but throws when one runs without a backend.
void Physics::PrepareTriangles(std::span<const SharedTriangles* const> triangles) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->engine().PrepareTriangles(triangles);
}

vec3 Physics::gravity() { return Run().settings.gravity; }
void Physics::SetGravity(vec3 g) {
    // A bad vector is refused and the earlier gravity stays.
    if (!Finite(g)) {
        Log::Error("Physics: gravity ({}, {}, {}) is not a number", g.x, g.y, g.z);
        return;
    }
    Run().settings.gravity = g;
}
bool Physics::queriesHitTriggers() { return Run().settings.queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { Run().settings.queriesHitTriggers = hit; }

// Sets or clears the bit in both rows so the order of the layers never matters. With a equal to b
// it switches collisions within one layer.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("Physics: layers {} and {} are not both in 0 … 31", a, b);
        return;
    }
    auto& m = Run().settings.collides;
    if (ignore) {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
}
// LayersCollide wraps its indices to 0 … 31, so layer 33 reads as layer 1 here rather than being
// refused.
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !Run().settings.LayersCollide(a, b); }

bool Physics::Raycast(vec3 origin, vec3 direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(vec3 origin, vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    // Cleared before the checks, so a rejected cast does not leave the caller with an earlier hit.
    hit = {};
    if (!CastArgsOk(origin, direction, maxDistance)) return false;
    // Normalising makes maxDistance a true length: direction (0, 0, 5) with a limit of 10 reaches
    // 10 units, not 50.
    return Run().engine().Raycast(origin, glm::normalize(direction), Range(maxDistance), layerMask,
                                  HitTriggers(triggers), &hit);
}

std::vector<RaycastHit> Physics::RaycastAll(vec3 origin, vec3 direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction triggers) {
    if (!CastArgsOk(origin, direction, maxDistance)) return {};
    return Run().engine().RaycastAll(origin, glm::normalize(direction), Range(maxDistance), layerMask,
                                     HitTriggers(triggers));
}

bool Physics::Linecast(vec3 start, vec3 end, uint32_t layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, triggers);
}

bool Physics::Linecast(vec3 start, vec3 end, RaycastHit& hit, uint32_t layerMask,
                       QueryTriggerInteraction triggers) {
    hit = {};
    const float length = glm::length(end - start);
    // Written as a negation so that a NaN length is refused along with coinciding points, both
    // without a log entry.
    if (!(length > 0)) return false;
    // The raw difference serves as direction because Raycast normalises it, and the length ends
    // the cast at the end point: from (0, 0, 0) to (0, 3, 4) it is 5.
    return Raycast(start, end - start, hit, length, layerMask, triggers);
}

bool Physics::SphereCast(vec3 origin, float radius, vec3 direction, RaycastHit& hit, float maxDistance,
                         uint32_t layerMask, QueryTriggerInteraction triggers) {
    hit = {};
    // A radius of zero, below zero, NaN or infinity finds nothing and is not logged.
    if (!CastArgsOk(origin, direction, maxDistance) || !(radius > 0) || !std::isfinite(radius)) return false;
    return Run().engine().SphereCast(origin, radius, glm::normalize(direction), Range(maxDistance), layerMask,
                                     HitTriggers(triggers), &hit);
}

std::vector<Collider*> Physics::OverlapSphere(vec3 centre, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    // Unlike SphereCast, a radius of exactly 0 is allowed.
    if (!Finite(centre) || !(radius >= 0) || !std::isfinite(radius)) return {};
    return Run().engine().OverlapSphere(centre, radius, layerMask, HitTriggers(triggers));
}

std::vector<Collider*> Physics::OverlapBox(vec3 centre, vec3 halfExtents, quat rotation, uint32_t layerMask,
                                           QueryTriggerInteraction triggers) {
    if (!Finite(centre) || !Finite(halfExtents) || !std::isfinite(rotation.w) || !std::isfinite(rotation.x) ||
        !std::isfinite(rotation.y) || !std::isfinite(rotation.z))
        return {};
    // Negative extents are mirrored, so (-1, 2, 3) asks for the same box as (1, 2, 3). The
    // rotation need not be of unit length, and glm turns an all-zero one into the identity.
    return Run().engine().OverlapBox(centre, glm::abs(halfExtents), glm::normalize(rotation), layerMask,
                                     HitTriggers(triggers));
}

int LayerMask::NameToLayer(std::string_view name) {
    // Without this, an empty name would match the first unnamed layer.
    if (name.empty()) return -1;
    const auto& names = Run().settings.layerNames;
    for (int i = 0; i < 32; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return Run().settings.layerNames[layer];
}

// With the default names, "Default" and "UI" set bits 0 and 5, giving 0x21. If no name is known
// the mask is 0, which selects no layer.
uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

// Uniqueness is not checked; if a name is used twice, NameToLayer returns the lower layer.
void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer > 31) {
        Log::Error("Physics: layer {} is not in 0 … 31", layer);
        return;
    }
    Run().settings.layerNames[layer] = std::move(name);
}

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
// Prefers the body's transform, so hits on different colliders of one body lead to the same
// transform.
Transform* RaycastHit::transform() const {
    if (!collider) return nullptr;
    if (Rigidbody* b = collider->attachedRigidbody()) return &b->transform();
    return &collider->transform();
}

// The sign of the slip is dropped, so the curve is the same both ways. With the default values a
// slip of 0.2 gives 0.5, 0.6 gives 1 - 0.5 * 0.2 / 0.4 = 0.75, and 1.0 gives 0.5.
float WheelFrictionCurve::Evaluate(float slip) const {
    slip = std::fabs(slip);
    float v;
    // An extremumSlip of 0 has no rising part; the inner test then avoids 0 / 0 at zero slip. The
    // falling branch is entered only with extremumSlip < slip < asymptoteSlip, so its divisor is
    // positive. If asymptoteSlip is not the larger, the value jumps straight to the asymptote.
    if (slip <= extremumSlip)
        v = extremumSlip > 0 ? extremumValue * slip / extremumSlip : extremumValue;
    else if (slip < asymptoteSlip)
        v = extremumValue +
            (asymptoteValue - extremumValue) * (slip - extremumSlip) / (asymptoteSlip - extremumSlip);
    else
        v = asymptoteValue;
    return v * stiffness;
}

// The text names are separate from the member names, so renaming a member does not change the name
// it is described under.
void WheelFrictionCurve::Describe(Type<WheelFrictionCurve>& type) {
    type.Field("extremumSlip", &WheelFrictionCurve::extremumSlip)
        .Field("extremumValue", &WheelFrictionCurve::extremumValue)
        .Field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip)
        .Field("asymptoteValue", &WheelFrictionCurve::asymptoteValue)
        .Field("stiffness", &WheelFrictionCurve::stiffness);
}

void PhysicMaterial::Describe(Type<PhysicMaterial>& type) {
    type.Field("friction", &PhysicMaterial::friction)
        .Field("bounciness", &PhysicMaterial::bounciness)
        .Field("rollingFriction", &PhysicMaterial::rollingFriction);
}

}  // namespace ct
