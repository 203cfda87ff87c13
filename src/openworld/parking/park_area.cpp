/*
 * Decides when the driven car counts as parked. The bay's own volume sets the rule's InParkArea as
 * the car enters and leaves, while the ParkTriger volumes keep counts that ParkArea polls in
 * OnFrame. The cube in the middle leads to its car through its parent; once that car is the
 * hero's, is almost still and no edge count is set, the bay destroys itself. ParkTextrues works
 * apart from this and animates the marker's material.
 */
#include "openworld/parking/park_area.h"

#include "openworld/level/qerv_game_rule.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/components/mesh_renderer.h"

namespace ct {

CT_COMPONENT(ParkTriger);
CT_COMPONENT(ParkInfo);
CT_COMPONENT(ParkArea);
CT_COMPONENT(ParkTextrues);

namespace {
constexpr float kStillSpeed = 0.1f;  // metres per second: slower than this, the car stands
constexpr const char* kParkCube = "ParkCube";
}  // namespace

// ---- Edge and middle triggers ----------------------------------------------------------------------

void ParkTriger::Describe(Type<ParkTriger>& type) {
    type.Field("hitCount", &ParkTriger::hitCount).Field("target", &ParkTriger::target);
}

void ParkTriger::OnTriggerEnter(Collider& other) {
    // Enter and exit must filter by the same name, or the count would drift away from the
    // colliders really inside.
    if (other.gameObject().name() != kParkCube) return;
    ++hitCount;
    target = &other.transform();
}

void ParkTriger::OnTriggerExit(Collider& other) {
    if (other.gameObject().name() != kParkCube) return;
    --hitCount;
    target = nullptr;
}

// ---- Bar -------------------------------------------------------------------------------------------

void ParkInfo::Describe(Type<ParkInfo>& type) {
    type.Field("bar", &ParkInfo::bar).Method("SetBar", &ParkInfo::SetBar);
}

void ParkInfo::SetBar(float t) {
    if (bar) bar->fillAmount = t;
}

// ---- The bay ---------------------------------------------------------------------------------------

void ParkArea::Describe(Type<ParkArea>& type) {
    type.Field("Sides", &ParkArea::Sides)
        .Field("center", &ParkArea::center)
        .Field("targetSpeed", &ParkArea::targetSpeed)
        .Field("bar", &ParkArea::bar);
}

void ParkArea::SetInPark(Collider& other, bool in) {
    QervGameRule* rule = QervGameRule::Sington();
    if (!rule) return;
    // The car's colliders may sit on its children; the car is the body they belong to.
    GameObject* body = &other.gameObject();
    if (auto* rb = other.attachedRigidbody()) body = &rb->gameObject();
    // Either the collider's own object or its body may be what the rule recognises. Other traffic
    // passing through leaves the flag alone.
    if (rule->IsHeroObject(&other.gameObject(), false, true) || rule->IsHeroObject(body, false, true))
        rule->InParkArea = in;
}

void ParkArea::OnTriggerEnter(Collider& other) { SetInPark(other, true); }
void ParkArea::OnTriggerExit(Collider& other) { SetInPark(other, false); }

void ParkArea::OnFrame() {
    QervGameRule* rule = QervGameRule::Sington();
    Transform* cube = center ? center->target.get() : nullptr;
    Transform* carTransform = cube ? cube->parent() : nullptr;
    if (rule && center && center->hitCount > 0 && carTransform &&
        rule->IsHeroObject(&carTransform->gameObject(), false, true)) {
        if (auto* body = carTransform->gameObject().GetComponent<Rigidbody>()) {
            vec3 v = body->velocity();
            // Vertical movement is left out, so a car bobbing on its springs can still count as
            // standing: velocity (0.03, 0.5, 0.04) gives 0.05, below the 0.1 limit.
            v.y = 0;
            targetSpeed = glm::length(v);
        }
        bool edgeTouched = false;
        // An edge counts whichever car's cube touches it, so a neighbour across the line also
        // holds up the parking. Empty entries are skipped.
        for (const auto& side : Sides) edgeTouched |= side && side->hitCount != 0;
        if (!edgeTouched && targetSpeed < kStillSpeed) {
            Log::Info("ok");
            Destroy(&gameObject());
            // The car is still inside when the bay goes, so it has not left through OnTriggerExit;
            // the flag is cleared here instead.
            rule->InParkArea = false;
        }
    } else if (bar) {
        Destroy(&bar->gameObject());
    }
}

// ---- Marker ----------------------------------------------------------------------------------------

void ParkTextrues::Describe(Type<ParkTextrues>& type) {
    type.Field("vec", &ParkTextrues::vec)
        .Field("speed", &ParkTextrues::speed)
        .Field("color", &ParkTextrues::color);
}

void ParkTextrues::OnStart() {
    if (auto* renderer = GetComponent<Renderer>())
        if (auto material = renderer->material()) material->SetColor("_TintColor", color);
}

void ParkTextrues::OnFrame() {
    vec.x += speed * Time::Delta();
    if (auto* renderer = GetComponent<Renderer>())
        if (auto material = renderer->material()) material->SetTextureOffset("_MainTex", vec);
    // The reset keeps a rightward scroll from growing without limit. At speed 1 the offset runs
    // from 0 to just past 1 in about a second, then starts over.
    if (vec.x > 1) vec.x = 0;
}

}  // namespace ct
