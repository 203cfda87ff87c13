#pragma once
// A marker for linking roads while a level is laid out: while it has no `next`, touching another
// marker takes that one's link and removes the other. The markers remove themselves when the level
// starts, so none is left in play.
#include "platform/physics/collider.h"
#include "platform/scene/component.h"

namespace ct {

class RoadPoint : public Component {
public:
    Ref<RoadPoint> next;

    static void Describe(Type<RoadPoint>& type) { type.Field("next", &RoadPoint::next); }

private:
    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace ct
