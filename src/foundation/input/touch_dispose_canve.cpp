/*
 * Runs an overlay that a tap dismisses. Starting it stops game time, schedules the moment from
 * which taps count and moves the named object under the overlay; closing it undoes the first and
 * last of these and destroys the overlay's object.
 */
#include "foundation/input/touch_dispose_canve.h"

#include "foundation/time/time_manager.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/tween/tweens.h"

namespace ct {

void TouchDisposeCanve::OnStart() {
    if (SetTimescale) TimeManager::SetScale(0);
    Ref<TouchDisposeCanve> self(*this);
    Tweens::DelayedCall(
        keepTime,
        [self] {
            if (auto* s = self.get()) s->CanDispose();
        },
        true)
        .SetTarget(*this);
    if (target.empty()) return;
    GameObject* found = GameObject::Find(target);
    if (!found) {
        Log::Info("notarget");
        return;
    }
    bt = *found;
    Transform& lifted = found->transform();
    // Must be read before SetParent replaces it, since PutBack returns the object to this parent.
    lastParent = lifted.parent();
    lifted.SetParent(&transform(), true);
    lifted.SetLocalScale(vec3(1));
}

void TouchDisposeCanve::OnFrame() {
    if (Input::GetMouseButtonDown(0) && canDispose) Dispose();
}

void TouchDisposeCanve::Dispose() {
    TimeManager::SetScale(1);
    // Has to come before the destruction: the lifted object is still a child of the overlay and
    // would be destroyed with it.
    PutBack();
    Object::Destroy(&gameObject());
}

void TouchDisposeCanve::PutBack() {
    GameObject* lifted = bt.get();
    if (!lifted) return;
    lifted->transform().SetParent(lastParent.get(), true);
    // Clearing the reference makes a second call harmless, as OnDisable calls this again after
    // Dispose.
    bt = {};
}

void TouchDisposeCanve::Describe(Type<TouchDisposeCanve>& type) {
    type.Field("keepTime", &TouchDisposeCanve::keepTime)
        .Field("target", &TouchDisposeCanve::target)
        .Field("SetTimescale", &TouchDisposeCanve::SetTimescale)
        .Field("bt", &TouchDisposeCanve::bt)
        .Field("lastParent", &TouchDisposeCanve::lastParent)
        .Field("canDispose", &TouchDisposeCanve::canDispose)
        .Method("CanDispose", &TouchDisposeCanve::CanDispose)
        .Method("Dispose", &TouchDisposeCanve::Dispose);
}

CT_COMPONENT(TouchDisposeCanve);

}  // namespace ct
