/*
 * Merges the sub-meshes drawn below a root into one mesh per group. Combine first sorts them by
 * BatchKey, then builds a mesh and a child object for each group, and only then switches off the
 * renderers it read. Vertices are taken into the root's space, so the batches move with the root.
 * StaticBatchRoot runs the same merge from OnStart, with the cell size it holds at that moment.
 */
#include "platform/render/components/static_batching.h"

#include <cmath>
#include <map>
#include <tuple>

#include "platform/render/assets/render_assets.h"
#include "platform/render/components/mesh_renderer.h"
#include "platform/render/mesh_merge.h"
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
    // The map orders groups by this tuple alone, so a field left out of it would let pieces that
    // differ in that field fall into one batch.
    auto Tie() const { return std::tie(shader, texture, doubleSided, queue, own, layer, cx, cz); }
    bool operator<(const BatchKey& o) const { return Tie() < o.Tie(); }
};

struct Piece {
    MeshPtr mesh;
    int subMesh = 0;
    mat4 matrix{1};  ///< into the root's space
    MaterialPtr material;
};

}  // namespace

int StaticBatching::Combine(GameObject& root, float cellSize) {
    std::map<BatchKey, std::vector<Piece>> groups;
    const mat4 toRoot = root.transform().worldToLocal();
    const MaterialPtr fallback = RenderAssets::Get().DefaultMaterial();
    std::vector<MeshRenderer*> merged;
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>()) {
        // Batches from an earlier call are known by their name prefix and passed over, so a second
        // call does not merge them again.
        if (!r->enabled() || r->gameObject().name().starts_with("Batch ")) continue;
        MeshPtr mesh = r->DrawnMesh();
        if (!mesh || mesh->vertices().empty()) continue;
        const Bounds b = r->bounds();
        const int layer = r->gameObject().layer();
        // Floor keeps the cells equal on both sides of zero: with cellSize 10, x = -3 gives cell
        // -1 and x = 3 gives cell 0, where a plain cast would put both in cell 0.
        const int cx = cellSize > 0 ? static_cast<int>(std::floor(b.center.x / cellSize)) : 0;
        const int cz = cellSize > 0 ? static_cast<int>(std::floor(b.center.z / cellSize)) : 0;
        const mat4 m = toRoot * r->DrawMatrix();
        const auto materials = r->DrawnMaterials();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            if (mesh->GetTriangles(s).empty()) continue;
            // Sub-meshes past the end of the list take its last material: with two materials,
            // sub-mesh 2 uses materials[1].
            MaterialPtr mat = static_cast<size_t>(s) < materials.size() ? materials[static_cast<size_t>(s)]
                              : materials.empty()                       ? nullptr
                                                                        : materials.back();
            if (!mat) mat = fallback;
            BatchKey key{mat->shader(),
                         mat->mainTexture().get(),
                         mat->doubleSided,
                         mat->EffectiveQueue(),
                         FitsVertexColor(mat->color()) ? nullptr : mat.get(),
                         layer,
                         cx,
                         cz};
            groups[key].push_back({mesh, s, m, mat});
        }
        merged.push_back(r);
    }
    int count = 0;
    for (auto& [key, pieces] : groups) {
        // Compares pointers, so separate material objects count as different even when their
        // values are equal.
        bool shared = true;
        for (const Piece& p : pieces) shared = shared && p.material == pieces.front().material;
        MaterialPtr material = MergedMaterial(pieces.front().material, shared);
        MergedVertices vertices;
        std::vector<uint32_t> tris;
        for (const Piece& p : pieces)
            vertices.Append(*p.mesh, p.subMesh, p.matrix, PieceLook::Of(*p.material, shared), tris);
        auto mesh = std::make_shared<Mesh>();
        mesh->name = "Batch " + std::to_string(count);
        // The vertices go in before the triangles, because SetTriangles throws on an index past
        // the current vertex list.
        mesh->SetVertices(std::move(vertices.positions));
        mesh->SetNormals(std::move(vertices.normals));
        mesh->SetUVs(std::move(vertices.uvs));
        mesh->SetColors(std::move(vertices.colors));
        mesh->SetTriangles(std::move(tris));
        GameObject& go = GameObject::Create("Batch " + std::to_string(count), &root.transform());
        go.SetLayer(key.layer);
        // The vertices are already in the root's space, so the child adds no transform of its own.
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
