/*
 * Timed return of pooled effects, and markers that swap themselves for a template when created.
 */
#include "openworld/props/pooled_effects.h"

#include "platform/core/log.h"
#include "platform/pool/object_pool.h"
#include "platform/scene/game_object.h"

namespace ct {

CT_COMPONENT(EffectAutoDeswap);
CT_COMPONENT(Replace);
CT_COMPONENT(MultiplePrefabsManager);

void EffectAutoDeswap::Describe(Type<EffectAutoDeswap>& type) {
    type.Field("keepTime", &EffectAutoDeswap::keepTime)
        .Field("isfrist", &EffectAutoDeswap::isfrist)
        .Method("Dispose", &EffectAutoDeswap::Dispose);
}

void EffectAutoDeswap::OnEnable() {
    // The first enable only clears the flag and starts no timer; later ones schedule Dispose after
    // keepTime.
    if (isfrist) {
        isfrist = false;
        return;
    }
    Invoke("Dispose", keepTime);
}

void EffectAutoDeswap::Dispose() {
    if (ObjectPool* pool = ObjectPool::Find("EffectPool"))
        pool->Despawn(transform());
    else
        Log::Error("EffectAutoDeswap: there is no pool \"EffectPool\" for {}", name());
}

void Replace::OnCreate() {
    Log::Info("xdcfds");
    vec3 at = transform().position();
    at.y = 0;
    // The copy goes under the marker's parent, not the marker, so it outlives the marker, which is
    // destroyed even with no template set.
    if (!replaceObj.empty()) Instantiate(replaceObj.path, at, transform().rotation(), transform().parent());
    Object::Destroy(&gameObject());
}

}  // namespace ct
