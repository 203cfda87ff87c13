#pragma once
// A development camera that flies over the city: W A S D to move, Q and E down and up, Shift to go
// fast, the arrow keys or a drag with the left or right mouse button to look about. On unscaled time.
#include "platform/scene/component.h"

namespace ct {

class FreeCamera : public Component {
public:
    float speed = 25;         ///< metres per second
    float fastFactor = 5;     ///< with Shift
    float lookSpeed = 0.25f;  ///< degrees per pixel of drag
    float turnSpeed = 70;     ///< degrees per second with the arrow keys
    float minHeight = 11;     ///< metres: it stays above the streets

    /// Where it is and which way it looks (degrees), for scripts that fly it.
    vec3 position() const;
    void SetPosition(vec3 p);
    float yaw() const { return yaw_; }
    void SetYaw(float degrees);
    float pitch() const { return pitch_; }
    void SetPitch(float degrees);

    static void Describe(Type<FreeCamera>& type);

private:
    void OnStart() override;
    void OnFrame() override;
    void Turn();
    float yaw_ = 0, pitch_ = 0;
    vec2 lastMouse_{0};
};

}  // namespace ct
