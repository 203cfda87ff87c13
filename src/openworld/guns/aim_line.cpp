#include "openworld/guns/aim_line.h"

#include "openworld/camera/smooth_follow.h"
#include "platform/core/application.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/components/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace ct {

Camera* CrosshairCamera(const Transform& aimPoint) {
    Camera* eye = Camera::main();
    if (!eye) return nullptr;
    for (Component* c : Application::Current().world().FindObjectsOfType(TypeOf<SmoothFollow>(), false))
        if (static_cast<SmoothFollow*>(c)->lookTarget.get() == &aimPoint) return eye;
    return nullptr;
}

vec3 ShotTargetPoint(const Transform& aimPoint, const Transform* shooter, const Camera* camera, float range) {
    const vec3 aim = aimPoint.position();
    if (!camera) return aim;
    const vec3 eye = camera->transform().position();
    const float toAim = glm::length(aim - eye);
    if (toAim < 1e-4f) return aim;
    const vec3 dir = (aim - eye) / toAim;
    // The eye stands behind the shooter: what lies between them (his own body, a wall the camera
    // was pushed in front of) is not a target.
    const vec3 front = shooter ? shooter->position() : eye;
    for (const RaycastHit& hit : Physics::RaycastAll(eye, dir, toAim + range, kDefaultRaycastLayers,
                                                     QueryTriggerInteraction::Ignore)) {
        const Transform* struck = hit.collider ? &hit.collider->transform() : nullptr;
        if (shooter && struck && struck->IsChildOf(*shooter)) continue;
        if (glm::dot(hit.point - front, dir) <= 0) continue;
        return hit.point;
    }
    return eye + dir * (toAim + range);
}

}  // namespace ct
