#pragma once
// Components that keep their transform aligned with another, or turn it, on game time.
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace ct {

/// Every frame, looks at the target's position with world up.
class CameraLookAt : public Component {
public:
    Ref<Transform> target;
    static void Describe(Type<CameraLookAt>& type) { type.Field("target", &CameraLookAt::target); }

private:
    void OnFrame() override;
};

/// Turns about its own vertical axis.
class CameraRotate : public Component {
public:
    float speed = 10;  ///< degrees per second
    static void Describe(Type<CameraRotate>& type) { type.Field("speed", &CameraRotate::speed); }

private:
    void OnFrame() override;
};

/// Every frame, takes the target's world rotation.
class RotationFollow : public Component {
public:
    Ref<Transform> target;
    static void Describe(Type<RotationFollow>& type) { type.Field("target", &RotationFollow::target); }

private:
    void OnFrame() override;
};

/// After the frame's updates, takes the target's world position and forward direction.
class FixToTarget : public Component {
public:
    Ref<Transform> target;
    static void Describe(Type<FixToTarget>& type) { type.Field("target", &FixToTarget::target); }

private:
    void OnLateFrame() override;
};

/// After the frame's updates, stands where the running level's hero is (or the vehicle he drives),
/// turned to his heading about the vertical axis. What travels with the player hangs below it.
class FollowHero : public Component {
public:
    static void Describe(Type<FollowHero>&) {}

private:
    void OnLateFrame() override;
};

/// Looks at a transform with its root's up direction, then rolls about its own forward axis.
class AxisForward : public Component {
public:
    Ref<Transform> targetTransform;
    float rotationAdjust = 0;  ///< degrees about its own forward axis
    void LookForwardWithAxis();
    static void Describe(Type<AxisForward>& type) {
        type.Field("targetTransform", &AxisForward::targetTransform)
            .Field("rotationAdjust", &AxisForward::rotationAdjust)
            .Command("LookForwardWithAxis", &AxisForward::LookForwardWithAxis);
    }

private:
    void OnFrame() override { LookForwardWithAxis(); }
};

}  // namespace ct
