#include "openworld/guns/aim_line.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "openworld/camera/smooth_follow.h"
#include "platform/core/application.h"
#include "platform/core/random.h"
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

vec3 Scatter(vec3 dir, float degrees) {
    if (degrees <= 0) return dir;
    // Even over the cap of the unit sphere: the cosine of the angle off `dir` is drawn evenly.
    const float cosMax = std::cos(glm::radians(std::min(degrees, 180.f)));
    const float c = Random::Range(cosMax, 1.f), s = std::sqrt(std::max(0.f, 1 - c * c));
    const float turn = Random::Range(0.f, 2 * std::numbers::pi_v<float>);
    const vec3 side = glm::normalize(std::abs(dir.y) < 0.99f ? glm::cross(dir, vec3(0, 1, 0))
                                                             : glm::cross(dir, vec3(1, 0, 0)));
    const vec3 up = glm::cross(side, dir);
    return glm::normalize(c * dir + s * (std::cos(turn) * side + std::sin(turn) * up));
}

}  // namespace ct
