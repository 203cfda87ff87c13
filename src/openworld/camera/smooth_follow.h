#pragma once
// The follow camera of the levels. In third person it stays behind and above its target with damped
// yaw and height and keeps clear of walls; in first person it sits on a named child of the target
// and looks at a look target. What it does comes from named presets, switched at once or behind a
// screen fade. The drawing camera sits on the child "AnchorPoint", which carries the preset's
// offsets.
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace ct {

/// A named camera preset (scene data).
struct SmoothFollowData {
    std::string name = "Camera";
    float distance = 10;        ///< metres behind the target
    float height = 5;           ///< metres above it
    float rotationDamping = 0;  ///< yaw follow rate per second; 0 keeps the yaw
    float heightDamping = 0;    ///< height follow rate per second; 0 keeps the height
    float distanceScale = 1;    ///< factor on distance and height
    float angleOffset = 0;      ///< degrees added to the target's yaw
    bool isFirstPerson = false;
    std::string firstTargetName = "FirstPersonCameraTarget";
    float scaleWithHeight = 1;  ///< first person: metres of height per degree of pitch
    vec3 positionOffset{0};     ///< the anchor's local position
    vec3 rotationOffset{0};     ///< the anchor's local Euler angles
    bool isDetectWall = false;
    int cullLayer = 0;  ///< layer mask of what counts as a wall

    static void Describe(Type<SmoothFollowData>& type);
};

/// When the camera moves.
enum class SmoothFollowUpdateType { Frame, LateFrame, Step };
template <>
struct EnumText<SmoothFollowUpdateType> {
    static constexpr const char* names[] = {"Frame", "LateFrame", "Step"};
};

class SmoothFollow : public Component {
public:
    // The working copy of the current preset.
    std::string cameraName = "Camera1";
    float distance = 10, height = 5;
    float rotationDamping = 0, heightDamping = 0;
    float distanceScale = 1;
    float angleOffset = 0;
    vec3 positionOffset{0}, rotationOffset{0};
    bool isDetectWall = false;
    int cullLayer = 0;
    bool isFirstPerson = false;
    std::string firstTargetName = "FirstPersonCameraTarget";
    float firstYPisitionScale = 1;

    SmoothFollowUpdateType updateType = SmoothFollowUpdateType::Frame;
    Ref<Transform> target;
    Ref<Transform> lookTarget;  ///< what first person looks at
    std::vector<SmoothFollowData> cameraList;
    Ref<Transform> AnchorPoint;
    vec3 crossWallOffset{0};                  ///< where the wall check moved the anchor, camera space
    std::optional<SmoothFollowData> sfdsave;  ///< the preset a fade applies at its midpoint
    Ref<Transform> firstPersonTarget;
    vec3 firstTargetposition{0};

    /// Switches to the first preset of that name at once.
    void ChangeCameraByName(const std::string& name);
    /// Switches behind a screen fade of `ftime` seconds each way, held black `keeptime` seconds.
    void ChangeCameraByNameWithFade(const std::string& name, float ftime, float keeptime);
    /// The fade's midpoint: applies the remembered preset.
    void FadeChange();
    /// The first preset of that name, or none.
    const SmoothFollowData* ReturnCamera(const std::string& name) const;
    /// Puts `data` in place of every preset of that name.
    void FreashCameraData(const std::string& name, const SmoothFollowData& data);
    /// Moves the camera once; `ignoreTimedeltaTime` snaps it without easing.
    void UpdateCamera(bool ignoreTimedeltaTime);

    static void Describe(Type<SmoothFollow>& type);

private:
    void OnFrame() override;
    void OnLateFrame() override;
    void OnStep() override;
    void Apply(const SmoothFollowData& data);
    void ThirdPerson(bool snap, float dt);
    void FirstPerson(bool snap, float dt);
};

}  // namespace ct
