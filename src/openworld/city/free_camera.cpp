/*
 * Flies its transform from mouse and keys. The look angles live in yaw_ and pitch_, and Turn
 * rewrites the whole rotation from them with roll zero, so a rotation set on the transform by
 * other means lasts only until the next Turn. OnStart takes the angles over from the transform;
 * OnFrame then turns first and moves second, so a step follows the new heading.
 */
#include "openworld/city/free_camera.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/scene/transform.h"

namespace ct {

CT_COMPONENT(FreeCamera);

void FreeCamera::Describe(Type<FreeCamera>& type) {
    type.Field("speed", &FreeCamera::speed)
        .Field("fastFactor", &FreeCamera::fastFactor)
        .Field("lookSpeed", &FreeCamera::lookSpeed)
        .Field("turnSpeed", &FreeCamera::turnSpeed)
        .Field("minHeight", &FreeCamera::minHeight)
        .Property("position", &FreeCamera::position, &FreeCamera::SetPosition)
        .Property("yaw", &FreeCamera::yaw, &FreeCamera::SetYaw)
        .Property("pitch", &FreeCamera::pitch, &FreeCamera::SetPitch);
}

vec3 FreeCamera::position() const { return transform().position(); }
void FreeCamera::SetPosition(vec3 p) { transform().SetPosition(p); }
void FreeCamera::SetYaw(float degrees) {
    yaw_ = degrees;
    Turn();
}
void FreeCamera::SetPitch(float degrees) {
    // Stops short of straight up or down, where yaw and roll would turn about the same axis.
    pitch_ = std::clamp(degrees, -89.f, 89.f);
    Turn();
}
void FreeCamera::Turn() { transform().SetEulerAngles({pitch_, yaw_, 0}); }

void FreeCamera::OnStart() {
    const vec3 e = transform().eulerAngles();
    yaw_ = e.y;
    // Brings an angle above 180 to its negative equal, as the clamp works about zero: 350 becomes
    // -10, where otherwise the first frame would clamp it to 89.
    pitch_ = e.x > 180 ? e.x - 360 : e.x;
    lastMouse_ = Input::mousePosition();
}

void FreeCamera::OnFrame() {
    const float dt = Time::UnscaledDelta();
    const vec2 mouse = Input::mousePosition();
    if (Input::GetMouseButton(0) || Input::GetMouseButton(1)) {
        const vec2 d = mouse - lastMouse_;
        yaw_ += d.x * lookSpeed;
        pitch_ -= d.y * lookSpeed;  // screen y grows upwards
    }
    // Stored with no button held too, so a drag starts from the pointer's present place and the
    // view does not jump.
    lastMouse_ = mouse;
    auto key = [](const char* name) { return Input::GetKey(name) ? 1.f : 0.f; };
    yaw_ += (key("right") - key("left")) * turnSpeed * dt;
    pitch_ += (key("down") - key("up")) * turnSpeed * dt;
    pitch_ = std::clamp(pitch_, -89.f, 89.f);
    Turn();

    const vec3 move(key("d") - key("a"), key("e") - key("q"), key("w") - key("s"));
    // Also taken when opposite keys cancel out; the position, and so minHeight, is then left
    // alone.
    if (move == vec3(0)) return;
    const float v = speed * (Input::GetKey("left shift") || Input::GetKey("right shift") ? fastFactor : 1.f);
    const vec3 forward = transform().forward(), right = transform().right();
    vec3 p = transform().position() + (forward * move.z + right * move.x + vec3(0, move.y, 0)) * v * dt;
    p.y = std::max(p.y, minHeight);
    transform().SetPosition(p);
}

}  // namespace ct
