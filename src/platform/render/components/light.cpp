/*
 * Keeps a light registered with the render system from the moment it is enabled until it is
 * disabled, and describes its fields by name; the light does no lighting work of its own here.
 */
#include "platform/render/components/light.h"

#include "platform/render/assets/render_assets.h"
#include "platform/render/render_system.h"

namespace ct {

CT_COMPONENT(Light);

void Light::Describe(Type<Light>& t) {
    t.Field("lightType", &Light::lightType)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("shadows", &Light::shadows)
        .Field("cookie", &Light::cookie);
}

void Light::OnEnable() { RenderSystem::Get().Add(this); }
void Light::OnDisable() { RenderSystem::Get().Remove(this); }

}  // namespace ct
