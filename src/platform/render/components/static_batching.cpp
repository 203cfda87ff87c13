#include "platform/render/components/static_batching.h"

#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "platform/render/assets/render_assets.h"
#include "platform/render/components/mesh_renderer.h"
#include "platform/scene/game_object.h"

namespace ct {

CT_COMPONENT(StaticBatchRoot);

void StaticBatchRoot::OnStart() { StaticBatching::Combine(gameObject(), cellSize); }

namespace {

/// What a merged mesh must share to be drawn in one call. Materials that differ only in their main
/// colour and texture placement share a key: those go into the vertices.
struct BatchKey {
    std::string shader;
    const Texture* texture = nullptr;
    bool doubleSided = false;
    int queue = 0;
    const Material* own = nullptr;  ///< set when the material cannot be folded into vertices
    int layer = 0, cx = 0, cz = 0;
    auto Tie() const { return std::tie(shader, texture, doubleSided, queue, own, layer, cx, cz); }
    bool operator<(const BatchKey& o) const { return Tie() < o.Tie(); }
};

struct Piece {
    MeshPtr mesh;
    int subMesh = 0;
    mat4 matrix{1};  ///< into the root's space
    MaterialPtr material;
};

/// A colour folds into vertex colours when it fits in them (they are stored as bytes, 0…1).
bool Foldable(Color c) { return c.r <= 1 && c.g <= 1 && c.b <= 1 && c.a <= 1; }

}  // namespace

int StaticBatching::Combine(GameObject& root, float cellSize) {
    std::map<BatchKey, std::vector<Piece>> groups;
    const mat4 toRoot = root.transform().worldToLocal();
    const MaterialPtr fallback = RenderAssets::Get().DefaultMaterial();
    std::vector<MeshRenderer*> merged;
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>()) {
        if (!r->enabled() || r->gameObject().name().starts_with("Batch ")) continue;
        MeshPtr mesh = r->DrawnMesh();
        if (!mesh || mesh->vertices().empty()) continue;
        const Bounds b = r->bounds();
        const int layer = r->gameObject().layer();
        const int cx = cellSize > 0 ? static_cast<int>(std::floor(b.center.x / cellSize)) : 0;
        const int cz = cellSize > 0 ? static_cast<int>(std::floor(b.center.z / cellSize)) : 0;
        const mat4 m = toRoot * r->DrawMatrix();
        const auto materials = r->DrawnMaterials();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            if (mesh->GetTriangles(s).empty()) continue;
            MaterialPtr mat = static_cast<size_t>(s) < materials.size() ? materials[static_cast<size_t>(s)]
                              : materials.empty()                       ? nullptr
                                                                        : materials.back();
            if (!mat) mat = fallback;
            BatchKey key{mat->shader(),
                         mat->mainTexture().get(),
                         mat->doubleSided,
                         mat->EffectiveQueue(),
                         Foldable(mat->color()) ? nullptr : mat.get(),
                         layer,
                         cx,
                         cz};
            groups[key].push_back({mesh, s, m, mat});
        }
        merged.push_back(r);
    }
    int count = 0;
    for (auto& [key, pieces] : groups) {
        // One material for the whole group keeps its pieces' own, untouched; several are folded into
        // a plain copy of the first, their colours and texture placements moved into the vertices.
        bool one = true;
        for (const Piece& p : pieces) one = one && p.material == pieces.front().material;
        MaterialPtr material = pieces.front().material;
        if (!one) {
            auto plain = std::make_shared<Material>(*material);
            plain->name = "Batch of " + (material->name.empty() ? material->shader() : material->name);
            plain->SetColorMain(Color::White());
            if (plain->mainTexture()) {
                plain->SetTextureOffset("_MainTex", vec2(0));
                plain->SetTextureScale("_MainTex", vec2(1));
            }
            material = plain;
        }
        std::vector<vec3> v, n;
        std::vector<vec2> uv;
        std::vector<Color> c;
        std::vector<uint32_t> tris;
        std::vector<uint32_t> remap;
        for (const Piece& p : pieces) {
            const Mesh& mesh = *p.mesh;
            const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(p.matrix)));
            const Color tint = one ? Color::White() : p.material->color();
            const vec2 st = one ? vec2(1) : p.material->GetTextureScale("_MainTex");
            const vec2 offset = one ? vec2(0) : p.material->GetTextureOffset("_MainTex");
            const auto& tri = mesh.GetTriangles(p.subMesh);
            remap.assign(mesh.vertices().size(), std::numeric_limits<uint32_t>::max());
            const size_t first = tris.size();
            for (uint32_t i : tri) {
                if (remap[i] == std::numeric_limits<uint32_t>::max()) {
                    remap[i] = static_cast<uint32_t>(v.size());
                    v.push_back(vec3(p.matrix * vec4(mesh.vertices()[i], 1)));
                    n.push_back(i < mesh.normals().size() ? glm::normalize(nm * mesh.normals()[i])
                                                          : vec3(0, 1, 0));
                    uv.push_back((i < mesh.uv().size() ? mesh.uv()[i] : vec2(0)) * st + offset);
                    c.push_back((i < mesh.colors().size() ? mesh.colors()[i] : Color::White()) * tint);
                }
                tris.push_back(remap[i]);
            }
            // A mirrored object's triangles turn the other way once in root space.
            if (glm::determinant(glm::mat3(p.matrix)) < 0)
                for (size_t k = first; k + 2 < tris.size(); k += 3) std::swap(tris[k + 1], tris[k + 2]);
        }
        auto mesh = std::make_shared<Mesh>();
        mesh->name = "Batch " + std::to_string(count);
        mesh->SetVertices(std::move(v));
        mesh->SetNormals(std::move(n));
        mesh->SetUVs(std::move(uv));
        mesh->SetColors(std::move(c));
        mesh->SetTriangles(std::move(tris));
        GameObject& go = GameObject::Create("Batch " + std::to_string(count), &root.transform());
        go.SetLayer(key.layer);
        go.transform().SetLocalPosition(vec3(0));
        go.transform().SetLocalRotation(quat(1, 0, 0, 0));
        go.transform().SetLocalScale(vec3(1));
        go.AddComponent<MeshFilter>().sharedMesh = mesh;
        go.AddComponent<MeshRenderer>().sharedMaterials = {material};
        ++count;
    }
    for (MeshRenderer* r : merged) r->SetEnabled(false);
    return count;
}

}  // namespace ct
