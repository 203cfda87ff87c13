#include "openworld/city/city_piece.h"

#include "platform/render/components/mesh_renderer.h"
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
    if (batch && lastTriangle > firstTriangle) {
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
