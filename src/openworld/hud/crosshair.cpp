/*
 * Projects the follow camera's look target to the screen on each late frame and moves this object
 * there. The target is reached through the level rule and its camera; if a link is missing, the
 * mark stays where it was.
 */
#include "openworld/hud/crosshair.h"

#include "openworld/camera/smooth_follow.h"
#include "openworld/level/qerv_game_rule.h"
#include "platform/render/components/camera.h"

namespace ct {

CT_COMPONENT(Crosshair);

void Crosshair::Describe(Type<Crosshair>& type) { type.Field("viewCamera", &Crosshair::viewCamera); }

void Crosshair::OnLateFrame() {
    QervGameRule* rule = QervGameRule::Sington();
    SmoothFollow* follow = rule ? rule->qervCamera.get() : nullptr;
    Transform* aim = follow ? follow->lookTarget.get() : nullptr;
    Camera* camera = viewCamera ? viewCamera.get() : Camera::main();
    if (!aim || !camera) return;
    const vec3 at = camera->WorldToScreenPoint(aim->position());
    // Behind the eye the projection flips: keep the mark off the screen then.
    transform().SetPosition(at.z > 0 ? vec3(at.x, at.y, 0) : vec3(-1000, -1000, 0));
}

}  // namespace ct
