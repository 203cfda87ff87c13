/*
 * Independent helper components for cars and levels, tied together mostly by the vehicle
 * controller's isCanUse flag. The ride triggers and the control switch write that flag, while the
 * lights and the speed readout obey it. Work that must happen later is named by a string, passed
 * to a fade or to Invoke, and the same string is registered in the component's Describe, so a
 * renamed method has to change in both places. The level creator stands apart: it thins out lists
 * of candidate stops and final points in one call.
 */
#include "career/parking/ride_trigers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/scene/scene_fades.h"
#include "openworld/vehicle/vehicle_controller.h"
#include "platform/audio/audio_manager.h"
#include "platform/canvas/gui.h"
#include "platform/canvas/rect_transform.h"
#include "platform/core/random.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/components/mesh_renderer.h"
#include "platform/scene/transform.h"

namespace ct {

CT_COMPONENT(RideTriger);
CT_COMPONENT(GoUpTriger, RideTriger);
CT_COMPONENT(CarInOut);
CT_COMPONENT(CarStandCtrl);
CT_COMPONENT(RigidbodyisKinematicChecker);
CT_COMPONENT(BackLight);
CT_COMPONENT(RigidbodyInfos);
CT_COMPONENT(LevelCreator);

// ---- ride triggers

void RideTriger::OnFrame() {
    // The key press only starts the fade and the sound; control changes hands later, when the fade
    // calls the named method on this object.
    if (Input::GetKeyDown("V")) {
        FadeEffect::DoFade(1, &gameObject(), "DoRide", 0);
        AudioManager::PlaySound("Ride");
    }
    if (Input::GetKeyDown("C")) {
        FadeEffect::DoFade(1, &gameObject(), "DoUnRide", 0);
        AudioManager::PlaySound("Ride");
    }
}

// Control is switched before the notification goes out, so observers find the car already usable.
// Without a car or a controller the switch is skipped, but the notification is still posted.
void RideTriger::DoRide() {
    if (GameObject* c = car.get())
        if (auto* v = c->GetComponent<VehicleController>()) v->isCanUse = true;
    // The payload is stored as Ref<RideTriger> even when a derived trigger posts it, because
    // FromNotification casts to exactly that type.
    NotificationCenter::DefaultCenter().PostNotification(
        this, "RideCar", NotificationCenter::Table{{"RideCar", Ref<RideTriger>(this)}});
}

void RideTriger::DoUnRide() {
    if (GameObject* c = car.get())
        if (auto* v = c->GetComponent<VehicleController>()) v->isCanUse = false;
    // The data key stays "RideCar" although the notification is "UnRideCar", so one reader serves
    // both.
    NotificationCenter::DefaultCenter().PostNotification(
        this, "UnRideCar", NotificationCenter::Table{{"RideCar", Ref<RideTriger>(this)}});
}

// Gives null when the notification has no data, lacks the key or holds another type under it; the
// pointer form of any_cast returns null on a mismatch instead of throwing.
const RideTriger* RideTriger::FromNotification(const Notification& n) {
    if (!n.data) return nullptr;
    auto it = n.data->find("RideCar");
    if (it == n.data->end()) return nullptr;
    if (const auto* ref = std::any_cast<Ref<RideTriger>>(&it->second)) return ref->get();
    return nullptr;
}

void RideTriger::Describe(Type<RideTriger>& type) {
    type.Field("car", &RideTriger::car)
        .Field("havePeople", &RideTriger::havePeople)
        .Method("DoRide", &RideTriger::DoRide)
        .Method("DoUnRide", &RideTriger::DoUnRide);
}

// ---- control switch

void CarInOut::UseCar() {
    if (auto* v = GetComponent<VehicleController>()) v->isCanUse = true;
}

void CarInOut::NoUseCar() {
    // Keeping the vertical part lets a car in the air go on falling: (8, -3, 2) becomes (0, -3,
    // 0). Spin is not touched.
    if (auto* body = GetComponent<Rigidbody>()) body->SetVelocity(vec3(0, body->velocity().y, 0));
    if (auto* v = GetComponent<VehicleController>()) v->isCanUse = false;
}

void CarInOut::Describe(Type<CarInOut>& type) {
    type.Method("UseCar", &CarInOut::UseCar).Method("NoUseCar", &CarInOut::NoUseCar);
}

// ---- settling

void CarStandCtrl::OnEnable() {
    // Runs on every enable, so a car that is switched off and on again is held anew.
    if (auto* body = GetComponent<Rigidbody>()) body->isKinematic = true;
    Invoke("SetNoKinematic", 0.5f);
}

// Releases the body whatever its state was before OnEnable; a body meant to stay kinematic cannot
// carry this component.
void CarStandCtrl::SetNoKinematic() {
    if (auto* body = GetComponent<Rigidbody>()) body->isKinematic = false;
}

void CarStandCtrl::Describe(Type<CarStandCtrl>& type) {
    type.Method("SetNoKinematic", &CarStandCtrl::SetNoKinematic);
}

// ---- wheel guard

void RigidbodyisKinematicChecker::OnReset() {
    targetRigidbody = GetComponent<Rigidbody>();
    // Cleared first so that a repeated reset does not list the wheels twice.
    wheels.clear();
    for (WheelCollider* w : gameObject().GetComponentsInChildren<WheelCollider>(true)) wheels.emplace_back(w);
}

void RigidbodyisKinematicChecker::OnFrame() {
    const Rigidbody* body = targetRigidbody.get();
    // Only a change of state passes. The remembered state starts as false, so a body that is
    // dynamic from the outset triggers nothing, and a switch there and back between two frames
    // goes unseen.
    if (!body || body->isKinematic == preIskinematicState) return;
    preIskinematicState = body->isKinematic;
    // Turning kinematic is only remembered; the wheels are cycled on the way back to dynamic.
    if (preIskinematicState) return;
    for (auto& w : wheels)
        if (WheelCollider* c = w.get()) c->SetEnabled(false);
    // The wheels stay off for freshInterval seconds. With CarStandCtrl on the same car, they go
    // off about half a second after it appears and return one second later by default.
    Invoke("EnableWheels", freshInterval);
}

// Enables every listed wheel, including one that something else had switched off before the cycle.
void RigidbodyisKinematicChecker::EnableWheels() {
    for (auto& w : wheels)
        if (WheelCollider* c = w.get()) c->SetEnabled(true);
}

void RigidbodyisKinematicChecker::Describe(Type<RigidbodyisKinematicChecker>& type) {
    type.Field("targetRigidbody", &RigidbodyisKinematicChecker::targetRigidbody)
        .Field("wheels", &RigidbodyisKinematicChecker::wheels)
        .Field("freshInterval", &RigidbodyisKinematicChecker::freshInterval)
        .Field("preIskinematicState", &RigidbodyisKinematicChecker::preIskinematicState)
        .Method("EnableWheels", &RigidbodyisKinematicChecker::EnableWheels);
}

// ---- brake and turn lights

bool BackLight::Wanted(bool carUsable, bool brake, float vertical, float horizontal, bool right) {
    // The order sets the priority: an unusable car is dark even while braking, and the brake
    // lights both sides. Otherwise driving and steering must coincide: vertical 1 with horizontal
    // -0.5 lights the left side only, and vertical 0 lights neither. Reversing counts as driving.
    if (!carUsable) return false;
    if (brake) return true;
    return vertical != 0 && (right ? horizontal > 0 : horizontal < 0);
}

void BackLight::FindParts() {
    // A car assigned beforehand is kept; only an empty reference is filled from the root of the
    // hierarchy. The sprite is looked up afresh each time.
    if (!targetCar) targetCar = transform().root().GetComponent<VehicleController>();
    sprender = GetComponent<SpriteRenderer>();
}

void BackLight::OnReset() { FindParts(); }

void BackLight::OnStart() {
    FindParts();
    if (SpriteRenderer* s = sprender.get()) {
        // The colour is saved before its alpha is cleared, so currentColor keeps the original
        // opacity. The light then starts invisible and fades up to darkAlpha.
        currentColor = s->color;
        s->color.a = 0;
    }
}

void BackLight::OnFrame() {
    SpriteRenderer* s = sprender.get();
    if (!s) return;
    const VehicleController* car = targetCar.get();
    // A light without a controller counts as belonging to a usable car, so it still follows the
    // input.
    const bool on = Wanted(!car || car->isCanUse, Input::GetButton("Jump"), Input::GetAxis("Vertical"),
                           Input::GetAxis("Horizontal"), isRight);
    // Each frame closes a share of the remaining gap: at 0.02 s the share is 0.1, taking alpha
    // from 0.15 to 0.235 on the way to 1. The cap stops a frame longer than 0.2 s from
    // overshooting the target.
    s->color.a = std::lerp(s->color.a, on ? 1.f : darkAlpha, std::min(1.f, 5 * Time::Delta()));
}

void BackLight::Describe(Type<BackLight>& type) {
    type.Field("targetCar", &BackLight::targetCar)
        .Field("sprender", &BackLight::sprender)
        .Field("isRight", &BackLight::isRight)
        .Field("currentColor", &BackLight::currentColor)
        .Field("darkAlpha", &BackLight::darkAlpha);
}

// ---- speed readout

void RigidbodyInfos::OnReset() {
    targetCar = GetComponent<VehicleController>();
    targetRigidbody = GetComponent<Rigidbody>();
}

void RigidbodyInfos::OnFrame() {
    if (const VehicleController* car = targetCar.get()) {
        // Metres per second to km/h: 10 becomes 36.
        controlv2Speed = car->Speed() * 3.6f;
        controlv2MaxSpeed = car->MaxHorizontalVelocity * 3.6f;
    }
    // Taken from the body's full velocity, falling included, so it can differ from the
    // controller's own figure.
    if (const Rigidbody* body = targetRigidbody.get()) tempSpeed = glm::length(body->velocity()) * 3.6f;
}

void RigidbodyInfos::OnGui() {
    const VehicleController* car = targetCar.get();
    if (!showGUIInfo || !car || !car->isCanUse) return;
    char speed[32];
    std::snprintf(speed, sizeof speed, "%.1f", static_cast<double>(controlv2Speed));
    // Empty entries only reserve height. At 22 units a line from y = 10, the first text lands at
    // 76, the second at 98 and the last at 164.
    const std::string lines[] = {"",
                                 "",
                                 "",
                                 "V2 Speed:" + std::string(speed),
                                 "V2 Max Speed:" + ToText(controlv2MaxSpeed),
                                 "",
                                 "",
                                 "Real Speed:" + ToText(tempSpeed)};
    float y = 10;
    for (const std::string& line : lines) {
        if (!line.empty()) Gui::Label(Rect{10, y, 320, 22}, line);
        y += 22;
    }
}

void RigidbodyInfos::Describe(Type<RigidbodyInfos>& type) {
    type.Field("targetCar", &RigidbodyInfos::targetCar)
        .Field("controlv2Speed", &RigidbodyInfos::controlv2Speed)
        .Field("controlv2MaxSpeed", &RigidbodyInfos::controlv2MaxSpeed)
        .Field("targetRigidbody", &RigidbodyInfos::targetRigidbody)
        .Field("tempSpeed", &RigidbodyInfos::tempSpeed)
        .Field("showGUIInfo", &RigidbodyInfos::showGUIInfo);
}

// ---- level creator

void LevelCreator::CreartLevel() {
    // Needs a non-empty list, which both callers check. Removing an entry spares its object,
    // because only what remains in the lists is destroyed at the end.
    auto takeOut = [](std::vector<Ref<GameObject>>& list) {
        const int i = Random::Range(0, static_cast<int>(list.size()));
        list.erase(list.begin() + i);
    };
    for (int i = 0; i < number && !missionlist.empty(); ++i) {
        // The taken-out entries are the stops that stay; the start goes to one that is left.
        takeOut(missionlist);
    }
    // The start takes its pose from a stop that is destroyed below, so this has to come before the
    // destroy loop. With six stops and number 4, it chooses between the two left over; with four
    // or fewer, none is left and the start stays where it is.
    if (Transform* start = startpoint.get(); start && !missionlist.empty()) {
        const Ref<GameObject>& pick =
            missionlist[static_cast<size_t>(Random::Range(0, static_cast<int>(missionlist.size())))];
        if (GameObject* at = pick.get()) {
            start->SetPositionAndRotation(at->transform().position(), at->transform().rotation());
            // Lifted along its own up axis, after the rotation is taken over, so on a tilted stop
            // the lift leans with it.
            start->SetPosition(start->position() + start->up() * 2.5f);
        }
    }
    // Exactly one final point is spared, whatever number says.
    if (!finallist.empty()) takeOut(finallist);
    for (auto* list : {&missionlist, &finallist})
        for (auto& o : *list) Object::DestroyImmediate(o.get());
}

void LevelCreator::Describe(Type<LevelCreator>& type) {
    type.Field("missionlist", &LevelCreator::missionlist)
        .Field("finallist", &LevelCreator::finallist)
        .Field("startpoint", &LevelCreator::startpoint)
        .Field("number", &LevelCreator::number)
        .Method("CreartLevel", &LevelCreator::CreartLevel)
        .Command("CreartLevel", "CreartLevel");
}

}  // namespace ct
