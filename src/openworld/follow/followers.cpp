/*
 * The followers read their source afresh on each call and leave their transform untouched when
 * there is none. FixToTarget and FollowHero copy in the late pass, while the others work in the
 * ordinary frame update.
 */
#include "openworld/follow/followers.h"

#include "openworld/level/qerv_game_rule.h"
#include "platform/core/time.h"

namespace ct {

CT_COMPONENT(CameraLookAt);
CT_COMPONENT(CameraRotate);
CT_COMPONENT(RotationFollow);
CT_COMPONENT(FixToTarget);
CT_COMPONENT(AxisForward);
CT_COMPONENT(FollowHero);

void CameraLookAt::OnFrame() {
    if (Transform* t = target.get()) transform().LookAt(t->position());
}

void CameraRotate::OnFrame() { transform().Rotate({0, speed * Time::Delta(), 0}); }

void RotationFollow::OnFrame() {
    if (Transform* t = target.get()) transform().SetRotation(t->rotation());
}

void FixToTarget::OnLateFrame() {
    Transform* t = target.get();
    if (!t) return;
    transform().SetPosition(t->position());
    transform().SetForward(t->forward());
}

void FollowHero::OnLateFrame() {
    QervGameRule* rule = QervGameRule::Sington();
    Transform* hero = rule ? rule->PlayerTransform() : nullptr;
    if (!hero) return;
    transform().SetPosition(hero->position());
    // Takes the heading alone, so a pitching or rolling vehicle does not tilt what hangs below.
    transform().SetEulerAngles({0, hero->eulerAngles().y, 0});
}

void AxisForward::LookForwardWithAxis() {
    Transform* t = targetTransform.get();
    if (!t) return;
    transform().LookAt(t->position(), transform().root().up());
    // Must come after LookAt, which sets the rotation anew; that keeps rotationAdjust from adding
    // up frame by frame.
    transform().Rotate({0, 0, rotationAdjust});
}

}  // namespace ct
