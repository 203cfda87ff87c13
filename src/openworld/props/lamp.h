#pragma once
// Street lamps: one that a fast vehicle knocks over, and the projected pool of light under a lamp,
// switched off while no camera sees the lamp.
#include "platform/render/components/light.h"
#include "platform/scene/component.h"

namespace ct {

/// A street lamp that cars knock over: a vehicle faster than 2 m/s hands its velocity to the lamp's
/// own body (kinematic until then, or added now when the lamp has none), and the lamp is removed 10 s
/// later.
class lamp : public Component {
public:
    static constexpr float kKnockSpeed = 2;    ///< m/s: slower contacts do nothing
    static constexpr float kRemoveAfter = 10;  ///< seconds of game time

    static void Describe(Type<lamp>&) {}

private:
    void OnCollisionEnter(const Collision& collision) override;
};

/// Keeps a lamp's projector off while its object's renderer is seen by no camera.
class LampCull : public Component {
public:
    Ref<Light> light;  ///< the projector: a spot light with a cookie

    static void Describe(Type<LampCull>& type) { type.Field("light", &LampCull::light); }

private:
    void OnStart() override { Switch(false); }
    void OnBecameVisible() override { Switch(true); }
    void OnBecameInvisible() override { Switch(false); }
    void Switch(bool on) {
        if (light) light->SetEnabled(on);
    }
};

}  // namespace ct
