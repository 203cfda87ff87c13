/*
 * Moves the player between vehicles by funnelling each change into Seat, which sets input flags,
 * control panels and the follow camera together. Use reaches Seat at once, with OnStart using it
 * to apply the starting seat. Next records its target in pending_, starts the camera fade and
 * leaves the rest to SwapOver, called by name after a delay. A pending_ of -1 means that no swap
 * is under way.
 */
#include "openworld/vehicle/vehicle_switch.h"

#include "foundation/scene/scene_fades.h"
#include "openworld/vehicle/helicopter.h"
#include "openworld/vehicle/vehicle_controller.h"
#include "platform/input/input.h"

namespace ct {

CT_COMPONENT(VehicleSwitch);

void VehicleSeat::Describe(Type<VehicleSeat>& type) {
    type.Field("vehicle", &VehicleSeat::vehicle)
        .Field("preset", &VehicleSeat::preset)
        .Field("insidePreset", &VehicleSeat::insidePreset)
        .Field("controls", &VehicleSeat::controls);
}

// Applies the seat stored in the scene, so the vehicles' own isCanUse values are overwritten at
// start. An index out of range changes nothing.
void VehicleSwitch::OnStart() { Use(current); }

void VehicleSwitch::OnFrame() {
    if (!key.empty() && Input::GetKeyDown(key)) Next();
    if (!viewKey.empty() && Input::GetKeyDown(viewKey)) ToggleView();
}

void VehicleSwitch::ToggleView() {
    SmoothFollow* f = follow.get();
    if (!f || current < 0 || current >= static_cast<int>(seats.size()) || seats[current].insidePreset.empty())
        return;
    // Seat clears this flag, so a newly taken seat starts from its outside preset.
    inside_ = !inside_;
    f->ChangeCameraByName(inside_ ? seats[current].insidePreset : seats[current].preset);
    f->UpdateCamera(true);
}

void VehicleSwitch::Next() {
    // A second press during a swap or a running fade is dropped, not queued.
    if (seats.empty() || pending_ >= 0 || FadeEffect::single()) return;
    // Wraps round: with three seats, current 2 gives (2 + 1) % 3 = 0.
    pending_ = (current + 1) % static_cast<int>(seats.size());
    if (SmoothFollow* f = follow.get())
        f->ChangeCameraByNameWithFade(seats[pending_].preset, fadeTime, fadeTime);
    // The seat changes while the screen is black, once the fade has applied the camera's preset.
    Invoke("SwapOver", fadeTime * 1.5f);
}

void VehicleSwitch::SwapOver() {
    if (pending_ < 0) return;
    const int next = pending_;
    // Cleared before seating, so a repeated call finds nothing to do.
    pending_ = -1;
    Seat(next, false);
}

void VehicleSwitch::Use(int index) {
    if (index < 0 || index >= static_cast<int>(seats.size())) return;
    Seat(index, true);
}

void VehicleSwitch::Seat(int index, bool cameraNow) {
    current = index;
    inside_ = false;
    // Seats may share a control panel: every panel goes off before the one of this seat comes on.
    for (int i = 0; i < static_cast<int>(seats.size()); ++i) {
        const bool on = i == index;
        if (GameObject* v = seats[i].vehicle.get()) {
            if (auto* car = v->GetComponent<VehicleController>()) car->isCanUse = on;
            if (auto* heli = v->GetComponent<Helicopter>()) heli->isCanUse = on;
        }
        if (GameObject* c = seats[i].controls.get(); c && !on) c->SetActive(false);
    }
    if (GameObject* c = seats[index].controls.get()) c->SetActive(true);
    SmoothFollow* f = follow.get();
    GameObject* v = seats[index].vehicle.get();
    // Input and panels have already changed by here; a missing camera or vehicle skips just the
    // camera work.
    if (!f || !v) return;
    f->target = v->transform();
    f->lookTarget = v->transform().Find("LookAhead");
    // After a fade the preset is already in place, so SwapOver passes false.
    if (cameraNow) f->ChangeCameraByName(seats[index].preset);
    f->UpdateCamera(true);
}

void VehicleSwitch::Describe(Type<VehicleSwitch>& type) {
    type.Field("seats", &VehicleSwitch::seats)
        .Field("follow", &VehicleSwitch::follow)
        .Field("key", &VehicleSwitch::key)
        .Field("viewKey", &VehicleSwitch::viewKey)
        .Field("fadeTime", &VehicleSwitch::fadeTime)
        .Field("current", &VehicleSwitch::current)
        .Method("Next", &VehicleSwitch::Next)
        .Method("Use", &VehicleSwitch::Use)
        .Method("ToggleView", &VehicleSwitch::ToggleView)
        .Method("SwapOver", &VehicleSwitch::SwapOver);
}

}  // namespace ct
