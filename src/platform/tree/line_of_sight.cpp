/*
 * Tells whether one transform sees another by casting a single line and judging the first object
 * hit, which comes from the installed hook or else from the physics.
 */
#include "platform/tree/line_of_sight.h"

#include "platform/core/application.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"

namespace ct {

namespace {
struct LineCastService {
    LineCastHook hook;
};
}  // namespace

void SetLineCastHook(LineCastHook hook) {
    Application::Current().Get<LineCastService>().hook = std::move(hook);
}

bool LineOfSight(const Transform& from, vec3 localOffset, const Transform& target, bool use2D) {
    auto* service = Application::Current().Find<LineCastService>();
    const vec3 start = from.TransformPoint(localOffset), end = target.position();
    GameObject* hit = nullptr;
    if (service && service->hook) {
        hit = service->hook(start, end, use2D);
    } else {
        // The world's own physics, over all layers.
        RaycastHit h;
        if (Physics::Linecast(start, end, h, ~0u) && h.collider) hit = &h.collider->gameObject();
    }
    // No hit counts as not seen, so a target without a collider is not found by the physics.
    if (!hit) return false;
    const Transform& t = hit->transform();
    // A collider on a child of the target counts as the target; one on its parent blocks the view.
    return &t == &target || t.IsChildOf(target);
}

}  // namespace ct
