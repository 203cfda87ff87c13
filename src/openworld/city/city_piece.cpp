#include "openworld/city/city_piece.h"

#include "platform/render/components/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/scene/game_object.h"

namespace ct {

CT_COMPONENT(CityPiece);

void CityPiece::Describe(Type<CityPiece>& type) {
    type.Field("firstTriangle", &CityPiece::firstTriangle)
        .Field("lastTriangle", &CityPiece::lastTriangle)
        .Method("Release", &CityPiece::Release);
}

void CityPiece::Release() {
    if (released_) return;
    released_ = true;
    if (batch && lastTriangle > firstTriangle && batch->released()) {
        // Only the device's copy of the batch is left: it takes the prop's triangles out of that.
        if (RenderDevice* device = RenderSystem::Get().device())
            device->HideTriangles(*batch, 0, static_cast<size_t>(firstTriangle),
                                  static_cast<size_t>(lastTriangle));
    } else if (batch && lastTriangle > firstTriangle) {
        // Changed in its lists, the batch keeps them from now on: the next city puts its props back
        // from those.
        batch->drawOnly = false;
        std::vector<uint32_t> tris = batch->GetTriangles(0);
        for (size_t t = static_cast<size_t>(firstTriangle);
             t < static_cast<size_t>(lastTriangle) && t * 3 + 2 < tris.size(); ++t)
            tris[t * 3 + 1] = tris[t * 3 + 2] = tris[t * 3];
        batch->SetTriangles(std::move(tris));
    }
    if (auto* renderer = GetComponent<MeshRenderer>()) renderer->SetEnabled(true);
}

void CityPiece::ReleaseOn(const GameObject& object) {
    if (auto* piece = object.GetComponent<CityPiece>()) piece->Release();
}

}  // namespace ct
