/*
 * Turns keys and script input into one movement per step, applied through the Rigidbody when the
 * object has one and straight to the transform otherwise.
 */
#include "career/traffic/stand_in_bus.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"

namespace ct {

CT_COMPONENT(StandInBus);

void StandInBus::Describe(Type<StandInBus>& type) {
    type.Field("speed", &StandInBus::speed)
        .Field("turnSpeed", &StandInBus::turnSpeed)
        .Field("throttle", &StandInBus::throttle)
        .Field("steer", &StandInBus::steer);
}

void StandInBus::OnStep() {
    auto key = [](const char* a, const char* b) { return Input::GetKey(a) || Input::GetKey(b) ? 1.f : 0.f; };
    // Opposite keys cancel out, and a key on top of a full `throttle` still gives 1.
    const float go = std::clamp(throttle + key("w", "up") - key("s", "down"), -1.f, 1.f);
    const float turn = std::clamp(steer + key("d", "right") - key("a", "left"), -1.f, 1.f);
    const float dt = Time::Delta();
    Transform& t = transform();
    // Multiplying by `go` mirrors the steering in reverse. At full throttle and steer with dt 0.02
    // this turns 1.2 degrees, then moves 0.24 m along the new heading.
    const quat rotation = t.rotation() * EulerToQuat({0, turn * go * turnSpeed * dt, 0});
    const vec3 position = t.position() + rotation * vec3(0, 0, go * speed * dt);
    if (auto* body = GetComponent<Rigidbody>()) {
        body->MovePosition(position);
        body->MoveRotation(rotation);
    } else {
        t.SetPositionAndRotation(position, rotation);
    }
}

}  // namespace ct
