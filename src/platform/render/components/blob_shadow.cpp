#include "platform/render/components/blob_shadow.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/application.h"
#include "platform/render/render_system.h"
#include "platform/scene/game_object.h"

namespace ct {

CT_COMPONENT(BlobShadow, Renderer);

namespace {
/// A disc of radius 0.5 in the xz plane, facing up, black, opaque in the middle and clear at the rim.
struct ShadowAssets {
    MeshPtr disc;
    MaterialPtr material;
    ShadowAssets() {
        constexpr int kSides = 20;
        const float rings[] = {0, 0.28f, 0.5f};
        const float alpha[] = {1, 0.75f, 0};
        std::vector<vec3> v;
        std::vector<Color> c;
        std::vector<uint32_t> t;
        v.push_back({0, 0, 0});
        c.push_back({0, 0, 0, 1});
        for (int r = 1; r < 3; ++r)
            for (int i = 0; i < kSides; ++i) {
                float a = 6.2831853f * i / kSides;
                v.push_back(vec3(std::sin(a), 0, std::cos(a)) * rings[r]);
                c.push_back({0, 0, 0, alpha[r]});
            }
        auto ring = [](int r, int i) { return static_cast<uint32_t>(1 + (r - 1) * kSides + (i % kSides)); };
        for (int i = 0; i < kSides; ++i) {
            t.insert(t.end(), {0u, ring(1, i), ring(1, i + 1)});
            t.insert(t.end(), {ring(1, i), ring(2, i), ring(2, i + 1)});
            t.insert(t.end(), {ring(1, i), ring(2, i + 1), ring(1, i + 1)});
        }
        disc = std::make_shared<Mesh>();
        disc->name = "Blob shadow";
        disc->SetVertices(std::move(v));
        disc->SetColors(std::move(c));
        disc->SetNormals(std::vector<vec3>(disc->vertices().size(), vec3(0, 1, 0)));
        disc->SetTriangles(std::move(t));
        material = std::make_shared<Material>("UnlitTransparent");
        material->name = "Blob shadow";
        material->doubleSided = true;
        material->renderQueue = 2900;  // before other blended surfaces: it lies under them
    }
};
}  // namespace

void BlobShadow::Describe(Type<BlobShadow>& t) {
    t.Field("size", &BlobShadow::size)
        .Field("strength", &BlobShadow::strength)
        .Field("groundHeight", &BlobShadow::groundHeight);
}

MeshPtr BlobShadow::DrawnMesh() const { return Application::Current().Get<ShadowAssets>().disc; }

// The disc is the game's for as long as it runs: a look needs no hold on it.
const Mesh* BlobShadow::PeekMesh(MeshPtr&) const {
    return Application::Current().Get<ShadowAssets>().disc.get();
}

std::vector<MaterialPtr> BlobShadow::DrawnMaterials() const {
    return {Application::Current().Get<ShadowAssets>().material};
}

mat4 BlobShadow::DrawMatrix() const {
    const vec3 p = transform().position();
    const vec3 f = transform().forward();
    const float yaw = std::atan2(f.x, f.z);
    // The patch slides away from the sun with the object's height above the ground.
    const vec3 sun = RenderSystem::Get().SunDirection();
    const float lift = std::max(0.f, p.y - groundHeight);
    vec2 shift = sun.y < -0.2f ? vec2(sun.x, sun.z) / -sun.y * std::min(lift, 2.f) * 0.5f : vec2(0);
    return glm::translate(mat4(1), vec3(p.x + shift.x, groundHeight + 0.02f, p.z + shift.y)) *
           glm::rotate(mat4(1), yaw, vec3(0, 1, 0)) * glm::scale(mat4(1), vec3(size.x, 1, size.y));
}

}  // namespace ct
