/*
 * Reads, snaps, adjusts and tracks transforms, mostly through editor commands that act once per
 * call. The rect viewer works in two stages: each frame it takes a snapshot of the target rect,
 * and its commands then use the parent anchor from the latest snapshot. The adjusting code forms a
 * small stack, in which the random variant and the mesh-bottom mover both fill in the settings of
 * a TransformAdjust and let its Adjust do the work. Tracking and the anchored moves read all they
 * need before they write, since a write changes what a later read returns.
 */
#include "ui/editing/transform_tools.h"

#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/render/components/mesh_renderer.h"

namespace ct {

CT_COMPONENT(RectTransformInfoViewer);
CT_COMPONENT(ResetAnchorPositionActive);
CT_COMPONENT(SnapTransformValue);
CT_COMPONENT(TransformAdjust);
CT_COMPONENT(TransformAdjustRandom, TransformAdjust);
CT_COMPONENT(TransformTrack);
CT_COMPONENT(AnchorLocalPosition);
CT_COMPONENT(AutoAdjustTransform);
CT_COMPONENT(PivotBottomOffset);

// ---- Rect read-out --------------------------------------------------------------------------------

void RectTransformInfoViewer::RectValueInfo::GetValueInfo(const RectTransform& item) {
    anchoredPosition = item.anchoredPosition();
    anchoredPosition3D = item.anchoredPosition3D();
    anchorMax = item.anchorMax();
    anchorMin = item.anchorMin();
    offsetMax = item.offsetMax();
    offsetMin = item.offsetMin();
    pivot = item.pivot();
    rect = item.rect();
    rectSize = rect.size();
    sizeDelta = item.sizeDelta();
    inParentAnchor = CaculateInParentAnchor(item);
}

void RectTransformInfoViewer::RectValueInfo::Describe(Type<RectValueInfo>& type) {
    type.Field("anchoredPosition", &RectValueInfo::anchoredPosition)
        .Field("anchoredPosition3D", &RectValueInfo::anchoredPosition3D)
        .Field("anchorMax", &RectValueInfo::anchorMax)
        .Field("anchorMin", &RectValueInfo::anchorMin)
        .Field("offsetMax", &RectValueInfo::offsetMax)
        .Field("offsetMin", &RectValueInfo::offsetMin)
        .Field("pivot", &RectValueInfo::pivot)
        .Field("rect", &RectValueInfo::rect)
        .Field("rectSize", &RectValueInfo::rectSize)
        .Field("sizeDelta", &RectValueInfo::sizeDelta)
        .Field("inParentAnchor", &RectValueInfo::inParentAnchor);
}

// Gives the pivot's place in the parent as a fraction, 0 at the lower edge and 1 at the upper, for
// each axis. An item whose parent is missing or isn't a RectTransform gets the centre.
vec2 RectTransformInfoViewer::CaculateInParentAnchor(const RectTransform& item) {
    const auto* parent = dynamic_cast<const RectTransform*>(item.parent());
    if (!parent) return {0.5f, 0.5f};
    const vec2 size = parent->rect().size(), a = item.anchoredPosition(), aMin = item.anchorMin(),
               aMax = item.anchorMax(), p = item.pivot();
    vec2 out;
    for (int i = 0; i < 2; ++i) {
        const float P = size[i];
        // Guards the division below: a parent with no extent on this axis has no meaningful
        // fraction, so the centre is used. The other axis is still worked out normally.
        if (std::abs(P) <= std::numeric_limits<float>::denorm_min()) {
            out[i] = 0.5f;
            continue;
        }
        // t runs from the anchor reference point, the pivot-weighted mix of both anchors, to the
        // parent's centre. With P = 200, both anchors 0, pivot 0.5 and position 50, t is (0.25 +
        // 0.25) * 200 = 100 and the result (50 - 100 + 100) / 200 = 0.25. With anchors 0 and 1 and
        // position 20, t is 0 and the result 120 / 200 = 0.6.
        const float t = ((0.5f - aMax[i]) * p[i] + (0.5f - aMin[i]) * (1 - p[i])) * P;
        out[i] = (a[i] - t + P / 2) / P;
    }
    return out;
}

// Collapses both anchors of one axis onto a single point and puts the pivot on it, leaving the
// other axis as it was. Given the fraction from CaculateInParentAnchor, the rect stays where it
// is: an item 100 wide with its pivot at 50 in a parent 200 wide gets both anchors at 0.25,
// position 0 and width 100.
void RectTransformInfoViewer::SetToParentAnchorByAxis(RectTransform* rect, vec2 anchor,
                                                      RectTransform::Axis axis) {
    if (!rect) {
        Log::Error("SetToParentAnchorByAxis Null targetRect value");
        return;
    }
    const int i = axis == RectTransform::Axis::Horizontal ? 0 : 1;
    // Taken before the anchors change, because a stretched rect draws its size from the distance
    // between them.
    const float size = rect->rect().size()[i];
    vec2 aMin = rect->anchorMin(), aMax = rect->anchorMax(), pos = rect->anchoredPosition();
    aMin[i] = aMax[i] = anchor[i];
    pos[i] = 0;
    rect->SetAnchorMin(aMin);
    rect->SetAnchorMax(aMax);
    rect->SetAnchoredPosition(pos);
    // Comes last, as the size is applied against the anchors in force at the time of the call.
    rect->SetSizeWithCurrentAnchors(axis, size);
}

// The same steps for both axes at once: the size is saved, the anchors meet at one point, the
// pivot goes onto it and the size is restored one axis at a time.
void RectTransformInfoViewer::SetToParentAnchorBothAxis(RectTransform* rect, vec2 anchor) {
    if (!rect) {
        Log::Error("SetToParentAnchorByAxis Null targetRect value");
        return;
    }
    const vec2 size = rect->rect().size();
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetAnchoredPosition({0, 0});
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
}

// The anchor passed by these three commands is the one OnFrame stored last, not one worked out
// now. A target moved since then would be placed at its earlier position. A missing target is
// logged by the callee.
void RectTransformInfoViewer::SetHorizontalToParentAnchor() {
    SetToParentAnchorByAxis(targetRect.get(), valueInfo.inParentAnchor, RectTransform::Axis::Horizontal);
}
void RectTransformInfoViewer::SetVerticalToParentAnchor() {
    SetToParentAnchorByAxis(targetRect.get(), valueInfo.inParentAnchor, RectTransform::Axis::Vertical);
}
void RectTransformInfoViewer::SetAllAnchorToParentAnchor() {
    SetToParentAnchorBothAxis(targetRect.get(), valueInfo.inParentAnchor);
}

// Keeps inParentAnchor fresh for the commands above. When the target is gone, the last values stay
// in place.
void RectTransformInfoViewer::OnFrame() {
    if (RectTransform* rect = targetRect.get()) valueInfo.GetValueInfo(*rect);
}

void RectTransformInfoViewer::Describe(Type<RectTransformInfoViewer>& type) {
    type.Field("targetRect", &RectTransformInfoViewer::targetRect)
        .Field("valueInfo", &RectTransformInfoViewer::valueInfo)
        .Command("SetHorizontalToParentAnchor", &RectTransformInfoViewer::SetHorizontalToParentAnchor)
        .Command("SetVerticalToParentAnchor", &RectTransformInfoViewer::SetVerticalToParentAnchor)
        .Command("SetAllAnchorToParentAnchor", &RectTransformInfoViewer::SetAllAnchorToParentAnchor);
}

// Ends on the position it started with. The detour through zero makes the setter see a changed
// value twice, unless the position was zero already; a single write of the same value would be no
// change at all. Objects without a RectTransform are left alone.
void ResetAnchorPositionActive::OnEnable() {
    auto* rect = dynamic_cast<RectTransform*>(&transform());
    if (!rect) return;
    const vec3 was = rect->anchoredPosition3D();
    rect->SetAnchoredPosition3D(vec3(0));
    rect->SetAnchoredPosition3D(was);
}

// ---- Snapping -------------------------------------------------------------------------------------

float SnapTransformValue::snapFloat(float value, float unit) {
    // Written as a negation so that NaN is turned away along with zero and negative units; the
    // value then passes through unsnapped. With unit 0.5, 7.3 becomes 14.6, rounds to 15 and gives
    // 7.5. With unit 1, 2.5 gives 2 and 3.5 gives 4.
    if (!(unit > 0)) return value;
    return std::nearbyint(value / unit) * unit;  // the default rounding mode: halves to even
}

// Each axis has its own unit, so a unit of (1, 0, 1) snaps x and z and leaves y untouched.
vec3 SnapTransformValue::snapVector3(vec3 v, vec3 unit) {
    return {snapFloat(v.x, unit.x), snapFloat(v.y, unit.y), snapFloat(v.z, unit.z)};
}

void SnapTransformValue::SnapLocalPosition(Transform& t, vec3 unit) {
    t.SetLocalPosition(snapVector3(t.localPosition(), unit));
}
// Snaps the Euler angles one by one, so the unit is in degrees. It works on the angles as the
// transform reports them, which needn't be the numbers once typed in.
void SnapTransformValue::SnapLocalRotation(Transform& t, vec3 unit) {
    t.SetLocalEulerAngles(snapVector3(t.localEulerAngles(), unit));
}
void SnapTransformValue::SnapLocalScale(Transform& t, vec3 unit) {
    t.SetLocalScale(snapVector3(t.localScale(), unit));
}

void SnapTransformValue::SnapValue() {
    SnapLocalPosition();
    SnapLocalRotaiton();
    SnapLocalScale();
}

void SnapTransformValue::Describe(Type<SnapTransformValue>& type) {
    // The casts choose the overloads without arguments, since SnapLocalPosition and SnapLocalScale
    // also exist with a transform and a unit. SnapLocalRotaiton needs no cast because the version
    // with arguments is spelt differently; renaming it to match would call for one.
    type.Field("localPositionSnapUnit", &SnapTransformValue::localPositionSnapUnit)
        .Field("localRotationSnapUnit", &SnapTransformValue::localRotationSnapUnit)
        .Field("localScaleSnapUnit", &SnapTransformValue::localScaleSnapUnit)
        .Command("SnapValue", &SnapTransformValue::SnapValue)
        .Command("SnapLocalPosition",
                 static_cast<void (SnapTransformValue::*)()>(&SnapTransformValue::SnapLocalPosition))
        .Command("SnapLocalRotaiton", &SnapTransformValue::SnapLocalRotaiton)
        .Command("SnapLocalScale",
                 static_cast<void (SnapTransformValue::*)()>(&SnapTransformValue::SnapLocalScale));
}

// ---- Adjusting ------------------------------------------------------------------------------------

vec3 TransformAdjust::CurrentValue() const {
    const Transform& t = transform();
    const bool world = targetSpace == TransformAdjustSpace::World;
    switch (targetProperties) {
        case TransformProperties::Position:
            return world ? t.position() : t.localPosition();
        case TransformProperties::Rotaition:
            return world ? t.eulerAngles() : t.localEulerAngles();
        default:
            return t.localScale();
    }
}

void TransformAdjust::SetCurrentValue(vec3 v) {
    Transform& t = transform();
    const bool world = targetSpace == TransformAdjustSpace::World;
    switch (targetProperties) {
        case TransformProperties::Position:
            world ? t.SetPosition(v) : t.SetLocalPosition(v);
            break;
        case TransformProperties::Rotaition:
            world ? t.SetEulerAngles(v) : t.SetLocalEulerAngles(v);
            break;
        default:
            t.SetLocalScale(v);
    }
}

void TransformAdjust::Adjust() {
    switch (targetCaculation) {
        case TransformAdjustCalculation::SetValue:
            SetCurrentValue(adjustValue);
            return;
        case TransformAdjustCalculation::multiply:
            // Multiplies axis by axis: (2, 3, 4) with (1, 0, 2) gives (2, 0, 8). An axis meant to
            // stay as it is needs a factor of 1, not 0.
            SetCurrentValue(CurrentValue() * adjustValue);
            return;
        case TransformAdjustCalculation::Addition: {
            // Local adds to the stored local numbers, so a position moves along the parent's axes.
            // The other spaces go through Translate or Rotate, where World uses the world's axes
            // and the rest the object's own. Scale always takes the plain sum in the last branch.
            const bool moves = targetSpace != TransformAdjustSpace::Local;
            const Space space = targetSpace == TransformAdjustSpace::World ? Space::World : Space::Self;
            if (moves && targetProperties == TransformProperties::Position)
                transform().Translate(adjustValue, space);
            else if (moves && targetProperties == TransformProperties::Rotaition)
                transform().Rotate(adjustValue, space);
            else
                SetCurrentValue(CurrentValue() + adjustValue);
            return;
        }
    }
}

void TransformAdjust::Describe(Type<TransformAdjust>& type) {
    type.Field("targetSpace", &TransformAdjust::targetSpace)
        .Field("targetProperties", &TransformAdjust::targetProperties)
        .Field("targetCaculation", &TransformAdjust::targetCaculation)
        .Field("adjustValue", &TransformAdjust::adjustValue)
        .Command("Adjust", &TransformAdjust::Adjust);
}

// Draws each axis separately and overwrites adjustValue, then applies it under the inherited
// settings. With Addition, repeated runs therefore pile up; with SetValue, each run replaces the
// last. Equal start and end values fix an axis.
void TransformAdjustRandom::RandomValue() {
    adjustValue = {Random::Range(randomStartValue.x, randomEndValue.x),
                   Random::Range(randomStartValue.y, randomEndValue.y),
                   Random::Range(randomStartValue.z, randomEndValue.z)};
    Adjust();
}

void TransformAdjustRandom::Describe(Type<TransformAdjustRandom>& type) {
    type.Field("randomStartValue", &TransformAdjustRandom::randomStartValue)
        .Field("randomEndValue", &TransformAdjustRandom::randomEndValue)
        .Command("RandomValue", &TransformAdjustRandom::RandomValue);
}

// ---- Tracking -------------------------------------------------------------------------------------

void TransformTrack::TrackInfo() {
    // The flag is both a switch and a factor: above 0 it scales the target's value, otherwise the
    // axis keeps its own. Target (4, 5, 6), own (1, 2, 9) and flag (1, 0, 0.5) give (4, 2, 3).
    auto pick = [](vec3 target, vec3 own, vec3 flag) {
        vec3 out;
        for (int i = 0; i < 3; ++i) out[i] = flag[i] > 0 ? target[i] * flag[i] : own[i];
        return out;
    };
    Transform* self = currentPositionTransform.get();
    Transform* target = targetTrackPositionTransform.get();
    // Position and rotation have separate pairs of transforms. A pair with either end missing is
    // skipped without stopping the other.
    if (self && target) {
        const bool local = trackPositionUseLocalSpace;
        // The field first holds the target's reading and, after pick, the value that is written.
        // In local space each side is read relative to its own parent, so under different parents
        // equal numbers don't mean the same place.
        targetPositionValue = local ? target->localPosition() : target->position();
        tempValue = local ? self->localPosition() : self->position();
        targetPositionValue = pick(targetPositionValue, tempValue, trackPositionFlag);
        local ? self->SetLocalPosition(targetPositionValue) : self->SetPosition(targetPositionValue);
    }
    self = currentRotationTransform.get();
    target = targetTrackRotationTransform.get();
    if (self && target) {
        const bool local = trackRotationUseLocalSpace;
        targetRotaitionValue = local ? target->localEulerAngles() : target->eulerAngles();
        tempValue = local ? self->localEulerAngles() : self->eulerAngles();
        targetRotaitionValue = pick(targetRotaitionValue, tempValue, trackRotationFlag);
        local ? self->SetLocalEulerAngles(targetRotaitionValue) : self->SetEulerAngles(targetRotaitionValue);
    }
}

// Runs in list order and skips missing items. An item that tracks a transform moved by an earlier
// one sees the new place, so a chain should be listed from its leader down.
void TransformTrack::TrackInfo(const std::vector<Ref<TransformTrack>>& items) {
    for (auto& item : items)
        if (TransformTrack* t = item.get()) t->TrackInfo();
}

void TransformTrack::Describe(Type<TransformTrack>& type) {
    type.Field("tempValue", &TransformTrack::tempValue)
        .Field("targetTrackPositionTransform", &TransformTrack::targetTrackPositionTransform)
        .Field("currentPositionTransform", &TransformTrack::currentPositionTransform)
        .Field("targetPositionValue", &TransformTrack::targetPositionValue)
        .Field("trackPositionFlag", &TransformTrack::trackPositionFlag)
        .Field("trackPositionUseLocalSpace", &TransformTrack::trackPositionUseLocalSpace)
        .Field("targetTrackRotationTransform", &TransformTrack::targetTrackRotationTransform)
        .Field("currentRotationTransform", &TransformTrack::currentRotationTransform)
        .Field("targetRotaitionValue", &TransformTrack::targetRotaitionValue)
        .Field("trackRotationFlag", &TransformTrack::trackRotationFlag)
        .Field("trackRotationUseLocalSpace", &TransformTrack::trackRotationUseLocalSpace)
        .Command("TrackInfo", static_cast<void (TransformTrack::*)()>(&TransformTrack::TrackInfo));
}

// ---- Anchored moves -------------------------------------------------------------------------------

void AnchorLocalPosition::SetToAnchorPositionWithoutChangeChildren() {
    // A factor for each axis of the current local position: (3, 5, 2) with (1, 0, 1) gives (3, 0,
    // 2). It replaces targetPosition and starts from wherever the object is now, so a factor of
    // 0.5 halves the position again on every run.
    targetPosition = transform().localPosition() * anchorValue;
    SetToTargetPositionWithoutChangeChildren();
}

void AnchorLocalPosition::SetToTargetPositionWithoutChangeChildren() {
    Transform& t = transform();
    // World positions have to be recorded before the parent moves, since the children move along
    // with it. Direct children are enough: deeper descendants follow them back. Rotation and scale
    // need no saving, because only the parent's position changes.
    std::vector<std::pair<Transform*, vec3>> kept;
    for (Transform* child : t.children()) kept.emplace_back(child, child->position());
    t.SetLocalPosition(targetPosition);
    for (auto& [child, at] : kept) child->SetPosition(at);
}

void AnchorLocalPosition::Describe(Type<AnchorLocalPosition>& type) {
    type.Field("anchorValue", &AnchorLocalPosition::anchorValue)
        .Field("targetPosition", &AnchorLocalPosition::targetPosition)
        .Command("SetToAnchorPositionWithoutChangeChildren",
                 &AnchorLocalPosition::SetToAnchorPositionWithoutChangeChildren)
        .Command("SetToTargetPositionWithoutChangeChildren",
                 &AnchorLocalPosition::SetToTargetPositionWithoutChangeChildren);
}

void AutoAdjustTransform::ActionStep() {
    // Speeds are per second: 2 with a frame time of 0.02 moves 0.04. The move comes before the
    // turn, so in Self space it follows the heading from before this step's rotation.
    transform().Translate(moveSpeed * Time::Delta(), moveSpace);
    transform().Rotate(rotationSpeed * Time::Delta(), rotationSpace);
}

void AutoAdjustTransform::Describe(Type<AutoAdjustTransform>& type) {
    type.Field("moveSpace", &AutoAdjustTransform::moveSpace)
        .Field("moveSpeed", &AutoAdjustTransform::moveSpeed)
        .Field("rotationSpace", &AutoAdjustTransform::rotationSpace)
        .Field("rotationSpeed", &AutoAdjustTransform::rotationSpeed)
        .Command("ActionStep", &AutoAdjustTransform::ActionStep);
}

// ---- Mesh bottom ----------------------------------------------------------------------------------

void PivotBottomOffset::CaculateOffset() {
    // Starts at the largest float so that the first vertex replaces it: heights 0.5, -1 and 2
    // leave -1. Every run starts afresh and doesn't carry over the earlier minimum.
    lowest = std::numeric_limits<float>::max();
    if (MeshFilter* filter = GetComponent<MeshFilter>(); filter && filter->sharedMesh)
        for (const vec3& v : filter->sharedMesh->vertices()) lowest = std::min(lowest, v.y);
    offset = transform().position().y - lowest;
}

// Moves the object along the world's y axis, whatever its rotation, because World, Position and
// Addition together lead Adjust to Translate. Calls add up: 1 and then -1 return it to its start.
void PivotBottomOffset::MoveTargetOffset(float targetOffset) {
    // Reuses a TransformAdjust already on the object, whose settings are overwritten and stay that
    // way afterwards; otherwise one is added and remains.
    TransformAdjust& adjust = gameObject().GetOrAddComponent<TransformAdjust>();
    adjust.targetSpace = TransformAdjustSpace::World;
    adjust.targetProperties = TransformProperties::Position;
    adjust.targetCaculation = TransformAdjustCalculation::Addition;
    adjust.adjustValue = {0, targetOffset, 0};
    adjust.Adjust();
}

void PivotBottomOffset::Describe(Type<PivotBottomOffset>& type) {
    type.Field("offset", &PivotBottomOffset::offset)
        .Field("lowest", &PivotBottomOffset::lowest)
        .Command("CaculateOffset", &PivotBottomOffset::CaculateOffset)
        .Command("MoveOffset", &PivotBottomOffset::MoveOffset)
        .Command("MoveLower", &PivotBottomOffset::MoveLower)
        .Command("SetGroudPosition", &PivotBottomOffset::SetGroudPosition)
        .Method("MoveTargetOffset", &PivotBottomOffset::MoveTargetOffset);
}

}  // namespace ct
