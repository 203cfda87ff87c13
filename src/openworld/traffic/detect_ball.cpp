/*
 * Turns trigger contacts into calls on the path system: entering colliders go to CreatNpc, leaving
 * ones to DespawnOut. Rescans come from a timer after the start, the M key or the notification
 * "FreashNewNPC", and they all work through Grow, which resizes the sphere. Two further
 * notifications shake the same transform.
 */
#include "openworld/traffic/detect_ball.h"

#include <algorithm>

#include "openworld/traffic/path_system.h"
#include "platform/input/input.h"
#include "platform/tween/transform_tweens.h"

namespace ct {

CT_COMPONENT(DetectBall);

void DetectBall::OnStart() {
    auto& center = NotificationCenter::DefaultCenter();
    for (const char* name : {"Shake", "ShakeBig", "FreashNewNPC"}) center.AddObserver(*this, name);
    Invoke("CreatNPC", 0.2f);
}

void DetectBall::OnFrame() {
    if (Input::GetKeyDown("M")) CreatNPC();
}

void DetectBall::Grow(float from) {
    // The drop in size is immediate, the way back takes 0.5 s at an even rate: from 0.4 the scale
    // is 0.7 after 0.25 s.
    transform().SetLocalScale(vec3(from));
    TweenScale(transform(), 1.f, 0.5f).SetEase(Ease::Linear).SetTarget(transform());
}

void DetectBall::CreatNPC() { Grow(0); }

// Starting at 0.4 keeps the inner two fifths of the radius covered, so only what lies farther out
// can leave and enter again.
void DetectBall::FreashNewNPC(const Notification&) { Grow(0.4f); }

void DetectBall::Shake(const Notification&) {
    Transform& t = transform();
    // The callback runs when the tween ends, by which time the object may be gone, so it holds a
    // Ref and tests it.
    Ref<Transform> self(&t);
    TweenShakePosition(t, 0.5f, vec3(0.1f), 10, 90, false).SetTarget(t).OnComplete([self] {
        if (self) self->SetLocalPosition(vec3(0));
    });
}

float DetectBall::BigShakeStrength(float distance) const {
    // At scale 1 a sender 30 m away gives 60 degrees, and from 80 m on the lower limit of 10
    // holds.
    return std::clamp(90 - distance * scale, 10.f, 90.f);
}

void DetectBall::ShakeBig(const Notification& n) {
    Transform& t = transform();
    // Stays 0 without a sender, which gives the full 90 degrees.
    float d = 0;
    if (Component* sender = n.sender.get()) d = glm::distance(sender->transform().position(), t.position());
    Ref<Transform> self(&t);
    TweenShakeRotation(t, 1, vec3(BigShakeStrength(d)), 15, 90).SetTarget(t).OnComplete([self] {
        if (self) self->SetLocalPosition(vec3(0));
    });
}

void DetectBall::OnTriggerEnter(Collider& other) {
    ++numbers;
    if (QervPathSystem* system = QervPathSystem::Single()) system->CreatNpc(other);
}

void DetectBall::OnTriggerExit(Collider& other) {
    --numbers;
    if (QervPathSystem* system = QervPathSystem::Single()) system->DespawnOut(other);
}

void DetectBall::Describe(Type<DetectBall>& type) {
    type.Field("scale", &DetectBall::scale)
        .Field("numbers", &DetectBall::numbers)
        .Method("CreatNPC", &DetectBall::CreatNPC)
        .Method("FreashNewNPC", &DetectBall::FreashNewNPC)
        .Method("Shake", &DetectBall::Shake)
        .Method("ShakeBig", &DetectBall::ShakeBig);
}

}  // namespace ct
