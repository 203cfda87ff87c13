/*
 * Starts endless tweens on a material's main colour or a light's colour, or, for the minimap
 * model, sets a colour once. The material animations share two helpers, one that finds the
 * object's material and one that builds the tween. A component whose renderer, light or point is
 * missing does nothing. Tweens are bound to a target, so they need no stopping code here.
 */
#include "openworld/props/color_animations.h"

#include "openworld/minimap/mini_map.h"
#include "platform/core/application.h"
#include "platform/render/components/mesh_renderer.h"
#include "platform/tween/sequence.h"

#include "platform/scene/game_object.h"

namespace ct {

CT_COMPONENT(ColorDoor);
CT_COMPONENT(Pai);
CT_COMPONENT(LightChange);
CT_COMPONENT(LightModelSet);

namespace {

struct PaiSettings {
    bool show = true;
};

/// A tween of a material's main colour that ends with `owner`.
Tween MaterialColour(const Component& owner, MaterialPtr mat, Color end, float seconds) {
    // The lambdas capture the material pointer by value, so they do not depend on the caller's
    // variable.
    return Tween::To([mat] { return mat->color(); }, [mat](Color c) { mat->SetColorMain(c); }, end, seconds)
        .SetTarget(owner);
}

MaterialPtr OwnMaterial(const Component& c) {
    auto* renderer = c.GetComponent<Renderer>();
    // Gives null when the object has no renderer; callers test for that before they tween.
    return renderer ? renderer->material() : nullptr;
}

}  // namespace

void ColorDoor::OnStart() {
    mat = OwnMaterial(*this);
    if (!mat) return;
    Sequence s = Sequence::Create();
    // The steps run one after another, so a pass through the three colours takes 0.9 s.
    for (Color c :
         {Color(0.5f, 0, 0, 0.5f), Color(0, 0.5f, 0, 0.5f), Color(0.5f, 0.4607843f, 0.0078431f, 0.5f)})
        s.Append(MaterialColour(*this, mat, c, 0.3f).SetEase(Ease::Linear));
    s.SetLoops(-1, LoopType::Restart);
    s.SetEase(Ease::Linear);
    s.SetTarget(*this);
}

// The flag belongs to the application, so one call to SetShow affects every Pai.
bool Pai::show() { return Application::Current().Get<PaiSettings>().show; }
void Pai::SetShow(bool value) { Application::Current().Get<PaiSettings>().show = value; }

void Pai::Describe(Type<Pai>& type) {
    type.Field("mat", &Pai::mat).Method("show", &Pai::show).Method("SetShow", &Pai::SetShow);
}

void Pai::OnStart() {
    mat = OwnMaterial(*this);
    if (!mat) return;
    MaterialColour(*this, mat, Color(0.5f, 0.5f, 0.5f, 0.5f), 0.8f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo);
}

void LightChange::OnStart() {
    slight = GetComponent<Light>();
    if (!slight) return;
    // The lambdas hold this local Ref rather than reaching the light through `this`.
    Ref<Light> light = slight;
    Sequence s = Sequence::Create();
    for (Color c : {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)})
        s.Append(Tween::To([light] { return light->color; }, [light](Color v) { light->color = v; }, c, 0.5f)
                     .SetTarget(*light));
    // Yoyo plays the 1.5 s sequence backwards before repeating, so a full cycle takes 3 s.
    s.SetLoops(-1, LoopType::Yoyo);
    s.SetTarget(*this);
}

void LightModelSet::Describe(Type<LightModelSet>& type) { type.Field("point", &LightModelSet::point); }

void LightModelSet::OnStart() {
    if (!point) return;
    // The colour is read once; a later change of the point's colour does not reach the model.
    if (MaterialPtr m = OwnMaterial(*this)) m->SetColorMain(point->uiColor);
}

}  // namespace ct
