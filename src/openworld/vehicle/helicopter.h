#pragma once
// The flyable helicopter: on the ground its rotor spins up while the climb stick is held; at full
// power it lifts off and flies by accelerations, its visible body tilting towards the stick and
// bobbing; it lands when the descend stick is held within reach of the ground. Four named axes
// steer it: "VerticalJoystick" (negative climbs), "HorizontalJoystick" (yaw), "VerticalJoystick2"
// (forward) and "HorizontalJoystick2" (sideways).
#include "platform/audio/audio_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace ct {

class Helicopter : public Component {
public:
    enum class HelicoperState { Land, Fly };

    bool isCanUse = false;       ///< reacts only while set
    float powerSpeed = 0.1f;     ///< rotor power change per second
    float powerValue = 0;        ///< rotor power, 0 … 1
    float upAcceleration = 200;  ///< metres per second² at full stick
    float sideAcceleration = 200;
    float forwardAcceleration = 200;
    float maxSpeed = 10;           ///< metres per second
    float stableValue = 0.0001f;   ///< strength of the self-levelling
    float landDetectDistance = 1;  ///< metres below the helicopter that count as landed
    vec3 bodyAngle{0};             ///< local Euler angles of the visible body: x pitch, z roll
    Ref<Transform> body;           ///< the visible body, a child
    HelicoperState state = HelicoperState::Land;
    Ref<Rigidbody> rigibody;

    bool flying() const { return state == HelicoperState::Fly; }
    static void Describe(Type<Helicopter>& type);

private:
    void OnStart() override;
    void OnStep() override;
    void LiftOff();
    void Land();
};

/// The rotor sound, from the power of the helicopter on the same object.
class HelicopterAudioCtrl : public Component {
public:
    ClipRef audioClip;
    float effect3D = 0.1f;  ///< spatial blend
    Ref<AudioSource> source;
    Ref<Helicopter> helicopter;

    static void Describe(Type<HelicopterAudioCtrl>& type);

private:
    void OnStart() override;
    void OnFrame() override;
};

/// Spins a rotor model about its own z axis with the power of the helicopter at its root.
class Airscrew : public Component {
public:
    float maxSpeed = 2000;  ///< degrees per second at full power
    Ref<Helicopter> helicopter;
    float nowSpeed = 0;

    static void Describe(Type<Airscrew>& type);

private:
    void OnStart() override;
    void OnFrame() override;
};

template <>
struct EnumText<Helicopter::HelicoperState> {
    static constexpr const char* names[] = {"Land", "Fly"};
};

}  // namespace ct
