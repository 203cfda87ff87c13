#pragma once
// Small developer components for placing and animating objects: a read-out of a UI rect's layout
// with re-anchoring at its current place, snapping to grid units, adjusting a transform property in
// a chosen space (also by a random amount), copying another object's position and rotation axis by
// axis, moving an object while its children stay put, a steady move and spin, and dropping a mesh's
// lowest point onto a height. Most run from editor commands; the per-frame ones run in the game too.
#include "platform/canvas/rect_transform.h"
#include "platform/scene/game_object.h"

namespace ct {

template <>
struct EnumText<Space> {
    static constexpr const char* names[] = {"Self", "World"};
};

enum class TransformAdjustSpace { World, Self, Local };
enum class TransformProperties { Position, Rotaition, Scale };
enum class TransformAdjustCalculation { Addition, multiply, SetValue };
template <>
struct EnumText<TransformAdjustSpace> {
    static constexpr const char* names[] = {"World", "Self", "Local"};
};
template <>
struct EnumText<TransformProperties> {
    static constexpr const char* names[] = {"Position", "Rotaition", "Scale"};
};
template <>
struct EnumText<TransformAdjustCalculation> {
    static constexpr const char* names[] = {"Addition", "multiply", "SetValue"};
};

class RectTransformInfoViewer : public Component {
public:
    struct RectValueInfo {
        vec2 anchoredPosition{0};
        vec3 anchoredPosition3D{0};
        vec2 anchorMax{0}, anchorMin{0}, offsetMax{0}, offsetMin{0}, pivot{0};
        Rect rect;
        vec2 rectSize{0}, sizeDelta{0};
        vec2 inParentAnchor{0};  ///< the pivot's place in the parent rect, 0…1 from its minimum edge

        void GetValueInfo(const RectTransform& item);
        static void Describe(Type<RectValueInfo>& type);
    };

    Ref<RectTransform> targetRect;
    RectValueInfo valueInfo;

    void SetHorizontalToParentAnchor();
    void SetVerticalToParentAnchor();
    void SetAllAnchorToParentAnchor();
    /// Collapses the anchors on one axis onto `inParentAnchor`, keeping the rect's place and size.
    static void SetToParentAnchorByAxis(RectTransform* targetRect, vec2 inParentAnchor,
                                        RectTransform::Axis axis);
    static void SetToParentAnchorBothAxis(RectTransform* targetRect, vec2 inParentAnchor);
    static vec2 CaculateInParentAnchor(const RectTransform& item);

    static void Describe(Type<RectTransformInfoViewer>& type);

private:
    void OnReset() override { targetRect = dynamic_cast<RectTransform*>(&transform()); }
    void OnFrame() override;
    void OnEditFrame() override { OnFrame(); }
};

/// Sets a rect's anchored position to zero and back each time it is enabled, so its layout refreshes.
class ResetAnchorPositionActive : public Component {
public:
    static void Describe(Type<ResetAnchorPositionActive>&) {}

private:
    void OnEnable() override;
};

class SnapTransformValue : public Component {
public:
    vec3 localPositionSnapUnit{0.01f}, localRotationSnapUnit{0.01f}, localScaleSnapUnit{0.01f};

    void SnapValue();
    void SnapLocalPosition() { SnapLocalPosition(transform(), localPositionSnapUnit); }
    void SnapLocalRotaiton() { SnapLocalRotation(transform(), localRotationSnapUnit); }
    void SnapLocalScale() { SnapLocalScale(transform(), localScaleSnapUnit); }
    static void SnapLocalPosition(Transform& target, vec3 unit);
    static void SnapLocalRotation(Transform& target, vec3 unit);
    static void SnapLocalScale(Transform& target, vec3 unit);
    static vec3 snapVector3(vec3 targetValue, vec3 snapVector3Unit);
    /// The nearest multiple of the unit (halves to the even one); the value itself for a unit of 0 or less.
    static float snapFloat(float targetValue, float snapFloatUnit);

    static void Describe(Type<SnapTransformValue>& type);
};

class TransformAdjust : public Component {
public:
    TransformAdjustSpace targetSpace = TransformAdjustSpace::Self;
    TransformProperties targetProperties = TransformProperties::Position;
    TransformAdjustCalculation targetCaculation = TransformAdjustCalculation::Addition;
    vec3 adjustValue{0};

    /// The property in the chosen space: world or local position, Euler angles, local scale.
    vec3 CurrentValue() const;
    void SetCurrentValue(vec3 value);
    void Adjust();

    static void Describe(Type<TransformAdjust>& type);
};

class TransformAdjustRandom : public TransformAdjust {
public:
    vec3 randomStartValue{0}, randomEndValue{0};

    void RandomValue();

    static void Describe(Type<TransformAdjustRandom>& type);

private:
    void OnStart() override { RandomValue(); }
};

class TransformTrack : public Component {
public:
    vec3 tempValue{0};
    Ref<Transform> targetTrackPositionTransform, currentPositionTransform;
    vec3 targetPositionValue{0};
    vec3 trackPositionFlag{1};  ///< per axis: above 0 copies the target's value times the flag
    bool trackPositionUseLocalSpace = false;
    Ref<Transform> targetTrackRotationTransform, currentRotationTransform;
    vec3 targetRotaitionValue{0};
    vec3 trackRotationFlag{1};
    bool trackRotationUseLocalSpace = false;

    void TrackInfo();
    static void TrackInfo(const std::vector<Ref<TransformTrack>>& items);

    static void Describe(Type<TransformTrack>& type);

private:
    void OnReset() override { currentPositionTransform = currentRotationTransform = &transform(); }
    void OnFrame() override { TrackInfo(); }
};

class AnchorLocalPosition : public Component {
public:
    vec3 anchorValue{1};
    vec3 targetPosition{0};  ///< local

    void SetToAnchorPositionWithoutChangeChildren();
    /// Moves to `targetPosition` while every direct child keeps its world position.
    void SetToTargetPositionWithoutChangeChildren();

    static void Describe(Type<AnchorLocalPosition>& type);

private:
    void OnReset() override { targetPosition = transform().localPosition(); }
};

class AutoAdjustTransform : public Component {
public:
    Space moveSpace = Space::Self;
    vec3 moveSpeed{0};  ///< metres per second
    Space rotationSpace = Space::Self;
    vec3 rotationSpeed{0};  ///< degrees per second

    void ActionStep();

    static void Describe(Type<AutoAdjustTransform>& type);

private:
    void OnFrame() override { ActionStep(); }
};

class PivotBottomOffset : public Component {
public:
    float offset = 0;  ///< the object's world height above its mesh's lowest point
    float lowest = 0;  ///< the mesh's lowest y, in its own coordinates

    void CaculateOffset();
    void MoveOffset() { MoveTargetOffset(offset); }
    void MoveLower() { MoveTargetOffset(lowest); }
    void SetGroudPosition() { MoveTargetOffset(-transform().position().y - lowest); }
    /// Moves the object up by `targetOffset` in world space through its TransformAdjust.
    void MoveTargetOffset(float targetOffset);

    static void Describe(Type<PivotBottomOffset>& type);
};

}  // namespace ct
