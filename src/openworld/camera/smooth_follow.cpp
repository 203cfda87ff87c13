/*
 * Moves a camera object after its target, using a working copy of a named preset. A switch copies
 * the preset into the component's fields, either at once or from a copy stored until a fade calls
 * back. One of the three update hooks then calls UpdateCamera, which eases the child anchor
 * towards the preset's offsets and afterwards places the camera in third or first person. The
 * third-person wall check runs last and leaves its result in crossWallOffset, so the anchor picks
 * it up on the next eased update.
 */
#include "openworld/camera/smooth_follow.h"

#include <cmath>
#include <functional>

#include "foundation/scene/scene_fades.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"

namespace ct {

CT_COMPONENT(SmoothFollow);

namespace {
constexpr const char* kNoSuchCamera = "没有这个名字的摄像头.";
constexpr float kFloorSlope = 0.7f;  // a surface whose normal is this near vertical is a floor, not a wall
}  // namespace

void SmoothFollowData::Describe(Type<SmoothFollowData>& type) {
    type.Field("name", &SmoothFollowData::name)
        .Field("distance", &SmoothFollowData::distance)
        .Field("height", &SmoothFollowData::height)
        .Field("rotationDamping", &SmoothFollowData::rotationDamping)
        .Field("heightDamping", &SmoothFollowData::heightDamping)
        .Field("distanceScale", &SmoothFollowData::distanceScale)
        .Field("angleOffset", &SmoothFollowData::angleOffset)
        .Field("isFirstPerson", &SmoothFollowData::isFirstPerson)
        .Field("firstTargetName", &SmoothFollowData::firstTargetName)
        .Field("scaleWithHeight", &SmoothFollowData::scaleWithHeight)
        .Field("positionOffset", &SmoothFollowData::positionOffset)
        .Field("rotationOffset", &SmoothFollowData::rotationOffset)
        .Field("isDetectWall", &SmoothFollowData::isDetectWall)
        .Field("cullLayer", &SmoothFollowData::cullLayer);
}

// The pointer leads into cameraList and holds only until that list changes; both switching methods
// copy the preset out before they return.
const SmoothFollowData* SmoothFollow::ReturnCamera(const std::string& name) const {
    for (const SmoothFollowData& d : cameraList)
        if (d.name == name) return &d;
    return nullptr;
}

// Matches on the old name, and data may carry another one, to which the preset then answers. The
// working fields stay as they are, so a camera already using the preset shows the change after its
// next switch.
void SmoothFollow::FreashCameraData(const std::string& name, const SmoothFollowData& data) {
    for (SmoothFollowData& d : cameraList)
        if (d.name == name) d = data;
}

void SmoothFollow::Apply(const SmoothFollowData& d) {
    cameraName = d.name;
    distance = d.distance;
    height = d.height;
    rotationDamping = d.rotationDamping;
    heightDamping = d.heightDamping;
    distanceScale = d.distanceScale;
    angleOffset = d.angleOffset;
    positionOffset = d.positionOffset;
    rotationOffset = d.rotationOffset;
    isDetectWall = d.isDetectWall;
    cullLayer = d.cullLayer;
    isFirstPerson = d.isFirstPerson;
    firstTargetName = d.firstTargetName;
    firstYPisitionScale = d.scaleWithHeight;
    // An offset found under the last preset must not carry over, above all into a preset without
    // wall detection, whose updates do not clear it.
    crossWallOffset = vec3(0);
}

void SmoothFollow::ChangeCameraByName(const std::string& name) {
    const SmoothFollowData* found = ReturnCamera(name);
    if (!found) {
        Log::Info(kNoSuchCamera);
        return;
    }
    Apply(*found);
    transform().SetParent(nullptr);
    if (!isFirstPerson) return;
    firstPersonTarget = nullptr;
    Transform* t = target.get();
    if (!t) return;
    // Every active transform under the target, the target included; the last match wins.
    std::function<void(Transform&)> walk = [&](Transform& node) {
        if (!node.gameObject().activeInHierarchy()) return;
        // Once attached, the camera hangs in the branch being walked; without the second test a
        // camera bearing the searched name would become its own parent.
        if (node.gameObject().name() == firstTargetName && &node != &transform()) {
            firstPersonTarget = node;
            transform().SetParent(&node);
        }
        // Walks a copy of the child list, because SetParent inside the walk changes the lists of
        // the nodes involved.
        for (Transform* child : std::vector<Transform*>(node.children())) walk(*child);
    };
    walk(*t);
}

void SmoothFollow::ChangeCameraByNameWithFade(const std::string& name, float ftime, float keeptime) {
    // One fade at a time: while another runs this call changes nothing.
    if (FadeEffect::single()) return;
    const SmoothFollowData* found = ReturnCamera(name);
    // Stores a copy, so the preset survives a change of cameraList during the fade. An unknown
    // name still starts the fade; FadeChange then finds nothing stored and leaves the camera as it
    // was.
    sfdsave = found ? std::optional<SmoothFollowData>(*found) : std::nullopt;
    FadeEffect::DoFade(ftime, &gameObject(), "FadeChange", keeptime);
}

void SmoothFollow::FadeChange() {
    if (!sfdsave) {
        Log::Info(kNoSuchCamera);
        return;
    }
    Apply(*sfdsave);
}

void SmoothFollow::UpdateCamera(bool snap) {
    if (!target) return;
    if (!AnchorPoint) AnchorPoint = transform().Find("AnchorPoint");
    Transform* anchor = AnchorPoint.get();
    if (!anchor) return;
    const float dt = Time::Delta();
    if (snap) {
        anchor->SetLocalPosition(positionOffset);
        anchor->SetLocalEulerAngles(rotationOffset);
    } else {
        // With dt at 0.02 k is 0.2, a fifth of the remaining way in one update. The cap keeps a
        // frame longer than 0.1 s from overshooting.
        const float k = std::min(10 * dt, 1.f);
        anchor->SetLocalPosition(glm::mix(anchor->localPosition(), positionOffset + crossWallOffset, k));
        anchor->SetLocalRotation(glm::slerp(anchor->localRotation(), EulerToQuat(rotationOffset), k));
    }
    if (isFirstPerson)
        FirstPerson(snap, dt);
    else
        ThirdPerson(snap, dt);
}

void SmoothFollow::ThirdPerson(bool snap, float dt) {
    Transform& self = transform();
    const Transform& t = *target;
    const float wantedYaw = t.eulerAngles().y + angleOffset;
    const float wantedHeight = t.position().y + height * distanceScale;
    // Starting from the wanted values lets a snap ignore the dampings, so it arrives even where a
    // damping of 0 would hold the camera.
    float yaw = wantedYaw, y = wantedHeight;
    if (!snap) {
        yaw = LerpAngle(self.eulerAngles().y, wantedYaw, rotationDamping * dt);
        y = glm::mix(self.position().y, wantedHeight, std::min(heightDamping * dt, 1.f));
    }
    // A yaw of 90 degrees turns +z into +x, so distance 10 at scale 1 puts the camera at the
    // target's x minus 10. Its height is then replaced by the damped y.
    const quat turn = glm::angleAxis(yaw * kDegToRad, vec3(0, 1, 0));
    vec3 at = t.position() - turn * vec3(0, 0, 1) * distance * distanceScale;
    at.y = y;
    self.SetPosition(at);
    self.LookAt(t.position());

    if (isDetectWall) {
        // The first wall between the target and the camera. Trigger volumes (entry zones, the
        // population's sensor) are no walls, nor is the target's own body, nor a floor: the line
        // starts at the target's base, on the ground it stands on.
        crossWallOffset = vec3(0);
        const vec3 from = t.position(), to = self.position() + positionOffset;
        const float length = glm::length(to - from);
        if (length > 1e-4f)
            for (const RaycastHit& hit :
                 Physics::RaycastAll(from, (to - from) / length, length, static_cast<uint32_t>(cullLayer),
                                     QueryTriggerInteraction::Ignore)) {
                const Transform* struck = hit.collider ? &hit.collider->transform() : nullptr;
                // The absolute value lets ceilings pass like floors: a normal with y = -1 is
                // skipped, one with y = 0.5 can count as a wall.
                if (std::abs(hit.normal.y) > kFloorSlope || (struck && struck->IsChildOf(t))) continue;
                // UpdateCamera adds positionOffset back, so taking it off here makes the hit point
                // itself the anchor's goal.
                crossWallOffset = self.InverseTransformPoint(hit.point) - positionOffset;
                break;
            }
    }
}

void SmoothFollow::FirstPerson(bool snap, float dt) {
    if (!firstPersonTarget) return;
    Transform& self = transform();
    float pitch = self.localEulerAngles().x;
    // A tilt of -10 degrees can read as 350. Brought back to -10, it gives a height of -0.2 at a
    // scale of 0.02 instead of 7.
    if (pitch > 180) pitch -= 360;
    firstTargetposition = {0, firstYPisitionScale * pitch, 0};
    self.SetLocalPosition(snap ? firstTargetposition
                               : glm::mix(self.localPosition(), firstTargetposition, std::min(5 * dt, 1.f)));
    if (Transform* look = lookTarget.get()) self.LookAt(look->position());
}

// Each of the three hooks tests for its own update type, so only one of them moves the camera.
void SmoothFollow::OnFrame() {
    if (updateType == SmoothFollowUpdateType::Frame) UpdateCamera(false);
}
void SmoothFollow::OnLateFrame() {
    if (updateType == SmoothFollowUpdateType::LateFrame) UpdateCamera(false);
}
void SmoothFollow::OnStep() {
    if (updateType == SmoothFollowUpdateType::Step) UpdateCamera(false);
}

void SmoothFollow::Describe(Type<SmoothFollow>& type) {
    type.Field("cameraName", &SmoothFollow::cameraName)
        .Field("distance", &SmoothFollow::distance)
        .Field("height", &SmoothFollow::height)
        .Field("rotationDamping", &SmoothFollow::rotationDamping)
        .Field("heightDamping", &SmoothFollow::heightDamping)
        .Field("distanceScale", &SmoothFollow::distanceScale)
        .Field("angleOffset", &SmoothFollow::angleOffset)
        .Field("positionOffset", &SmoothFollow::positionOffset)
        .Field("rotationOffset", &SmoothFollow::rotationOffset)
        .Field("isDetectWall", &SmoothFollow::isDetectWall)
        .Field("cullLayer", &SmoothFollow::cullLayer)
        .Field("isFirstPerson", &SmoothFollow::isFirstPerson)
        .Field("firstTargetName", &SmoothFollow::firstTargetName)
        .Field("firstYPisitionScale", &SmoothFollow::firstYPisitionScale)
        .Field("updateType", &SmoothFollow::updateType)
        .Field("target", &SmoothFollow::target)
        .Field("lookTarget", &SmoothFollow::lookTarget)
        .Field("cameraList", &SmoothFollow::cameraList)
        .Field("crossWallOffset", &SmoothFollow::crossWallOffset)
        .Method("ChangeCameraByName", &SmoothFollow::ChangeCameraByName)
        .Method("ChangeCameraByNameWithFade", &SmoothFollow::ChangeCameraByNameWithFade)
        .Method("FadeChange", &SmoothFollow::FadeChange)
        .Method("UpdateCamera", &SmoothFollow::UpdateCamera);
}

}  // namespace ct
