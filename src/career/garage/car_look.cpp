/*
 * Recolours a vehicle's model from the paint and wheels chosen in its record. Refresh looks the
 * record up by key and hands it to Apply, which tints surfaces by material name. Code that already
 * holds a record can call Apply directly, as the garage does.
 */
#include "career/garage/car_look.h"

#include "foundation/data/qdx_data_extensions.h"
#include "platform/render/components/mesh_renderer.h"
#include "platform/render/material.h"

namespace ct {

namespace {
/// Gives every surface named `name` under `root` the colour `color`, on a copy of its material so
/// that the recipe's shared material is left alone.
void Tint(GameObject& root, std::string_view name, Color color) {
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
        // The list is written back as a whole, so slots with other names must keep their materials
        // in it.
        std::vector<MaterialPtr> materials = r->DrawnMaterials();
        bool changed = false;
        for (MaterialPtr& m : materials) {
            if (!m || m->name != name) continue;
            auto copy = std::make_shared<Material>(*m);
            copy->SetColorMain(color);
            m = copy;
            changed = true;
        }
        // Renderers without a matching surface are left as they are.
        if (changed) r->sharedMaterials = materials;
    }
}
}  // namespace

void CarLook::Apply(GameObject& root, const QDXCarData& car) {
    if (const auto& paint = car.nowpaint.get()) Tint(root, "paint", paint->paintcolor);
    if (const auto& wheel = car.nowwheel.get()) {
        const Color rim = wheel->paintcolor;
        Tint(root, "hub", rim);
        // Bolts take the rim colour at 55 percent, which keeps them darker than the hub: a red of
        // 0.8 becomes 0.44.
        Tint(root, "bolt", Color(rim.r * 0.55f, rim.g * 0.55f, rim.b * 0.55f, 1));
    }
}

void CarLook::Refresh() {
    const std::string key = CarName.empty() ? gameObject().name() : CarName;
    std::shared_ptr<QDXCarData> record;
    // An unknown key leaves the model and both look keys unchanged.
    if (!QDXDataExtensions::TryGetCustom<QDXCarData>(key, record) || !record) return;
    Apply(gameObject(), *record);
    paint = record->nowpaint.get() ? record->nowpaint.get()->Key() : std::string();
    wheels = record->nowwheel.get() ? record->nowwheel.get()->Key() : std::string();
}

void CarLook::Describe(Type<CarLook>& type) {
    type.Field("CarName", &CarLook::CarName)
        .Field("paint", &CarLook::paint)
        .Field("wheels", &CarLook::wheels)
        .Method("Refresh", &CarLook::Refresh);
}

CT_COMPONENT(CarLook);

}  // namespace ct
