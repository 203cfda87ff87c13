/*
 * Collapses touching markers into one that keeps the link.
 */
#include "career/traffic/road_point.h"

#include "platform/scene/game_object.h"

namespace ct {

CT_COMPONENT(RoadPoint);

void RoadPoint::OnStart() { Object::Destroy(&gameObject()); }

void RoadPoint::OnTriggerEnter(Collider& other) {
    if (next) return;
    auto* touched = other.GetComponent<RoadPoint>();
    if (!touched || touched == this) return;
    // A touched marker without a link leaves `next` empty, so another can still be absorbed.
    next = touched->next;
    Object::Destroy(&touched->gameObject());
}

}  // namespace ct
