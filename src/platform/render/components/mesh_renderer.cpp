/*
 * Supplies what the render system needs of each drawn object: a mesh, materials, a world box and a
 * visibility state. The base class works out the box and the materials from the virtual
 * DrawnMesh(), which a mesh renderer answers from the filter on its object and a sprite renderer
 * from a quad it makes itself. Boxes, the filter lookup and the quad are kept in mutable fields
 * and made again only when a recorded id, count or key differs.
 */
#include "platform/render/components/mesh_renderer.h"

#include "platform/core/application.h"
#include "platform/render/assets/render_assets.h"
#include "platform/render/render_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace ct {

CT_COMPONENT(Renderer);
CT_COMPONENT(MeshFilter);
CT_COMPONENT(MeshRenderer, Renderer);
CT_COMPONENT(SpriteRenderer, Renderer);

// The renderers share ownership of the group. One that already had a batch leaves it for the new
// one, as each holds a single batch.
void BatchRenderers(GameObject& root) {
    auto group = std::make_shared<RenderBatch>();
    group->mesh->name = "Batch " + root.name();
    group->mesh->dynamic = true;
    for (Renderer* r : root.GetComponentsInChildren<Renderer>(true)) r->batch = group;
}

void Renderer::Describe(Type<Renderer>& t) {
    t.Field("materials", &Renderer::sharedMaterials)
        .Property("isVisible", &Renderer::isVisible, [](Renderer&, bool) {});
}

void Renderer::SetSharedMaterial(MaterialPtr m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials[0] = std::move(m);
    // The new material is shared, so the next material() must copy it again instead of handing it
    // out for changes.
    ownMaterial_ = false;
}

MaterialPtr Renderer::material() {
    if (!ownMaterial_) {
        auto drawn = DrawnMaterials();
        MaterialPtr base = drawn.empty() ? nullptr : drawn[0];
        auto copy = base ? std::make_shared<Material>(*base) : std::make_shared<Material>();
        // The whole list is taken over before the first slot is replaced, so the other sub-meshes
        // keep their materials: defaults A, B, C become copy of A, B, C.
        if (sharedMaterials.empty()) sharedMaterials = drawn;
        if (sharedMaterials.empty()) sharedMaterials.push_back(nullptr);
        sharedMaterials[0] = copy;
        ownMaterial_ = true;
    }
    return sharedMaterials[0];
}

std::vector<MaterialPtr> Renderer::DrawnMaterials() const {
    if (!sharedMaterials.empty()) return sharedMaterials;
    if (MeshPtr m = DrawnMesh()) return m->defaultMaterials;
    return {};
}

bool Renderer::isVisible() const { return passed_ ? RenderSystem::Get().SeenInLastPass(*this) : visible_; }

mat4 Renderer::DrawMatrix() const { return transform().localToWorld(); }

Bounds Renderer::bounds() const { return BoundsOf(DrawnMesh().get()); }

Bounds Renderer::BoundsOf(const Mesh* drawn) const {
    // With nothing to draw the box is a point at the object's position.
    if (!drawn) return {transform().position(), vec3(0)};
    if (!DrawsAtTransform()) return drawn->bounds().Transformed(DrawMatrix());
    // Most renderers keep still from frame to frame: their box is made again only when the transform
    // (or one above it) or the mesh's box changed. Mesh ids are never reused, so a new mesh is seen.
    const Transform& t = transform();
    const Bounds& local = drawn->bounds();
    if (worldBoundsMesh_ == drawn->id() && worldBoundsChanges_ == t.changeCount() &&
        worldBoundsOf_.center == local.center && worldBoundsOf_.extents == local.extents) {
        ++stillPasses_;
        return worldBounds_;
    }
    stillPasses_ = 0;
    const mat4& m = t.localToWorld();
    worldBounds_ = local.Transformed(m);
    worldBoundsOf_ = local;
    worldBoundsMesh_ = drawn->id();
    // Read after localToWorld() above, so that the count belongs to the matrix the box was made
    // with.
    worldBoundsChanges_ = t.changeCount();
    return worldBounds_;
}

void Renderer::OnEnable() { RenderSystem::Get().Add(this); }
void Renderer::OnDisable() {
    RenderSystem::Get().Remove(this);
    // A renderer that was visible tells its object's components that it no longer is; otherwise
    // this returns at once.
    SetVisible(false);
}

void Renderer::SetVisible(bool v) {
    if (v == visible_) return;
    // Set before the hooks run, so a nested call with the same value stops at the check above.
    visible_ = v;
    auto& world = Application::Current().world();
    for (auto& c : std::vector<Component*>([&] {
             std::vector<Component*> list;
             for (auto& p : gameObject().components()) list.push_back(p.get());
             return list;
         }())) {
        Handle h = c->handle();
        if (!Resolve(h)) continue;
        world.Guard(*c, v ? "became visible" : "became invisible", [&] {
            if (v)
                Hooks::BecameVisible(*c);
            else
                Hooks::BecameInvisible(*c);
        });
    }
}

void MeshFilter::Describe(Type<MeshFilter>& t) {
    t.Property(
        "mesh", [](const MeshFilter& f) -> const MeshPtr& { return f.sharedMesh; },
        [](MeshFilter& f, MeshPtr mesh) { f.sharedMesh = std::move(mesh); });
}

MeshPtr MeshFilter::mesh() {
    if (!ownMesh_ && sharedMesh) {
        // The assignment goes through MeshSlot, so a watched filter counts the swap to the copy as
        // a change.
        sharedMesh = std::make_shared<Mesh>(*sharedMesh);
        ownMesh_ = true;
    }
    if (!sharedMesh) {
        sharedMesh = std::make_shared<Mesh>();
        ownMesh_ = true;
    }
    return sharedMesh;
}

const MeshFilter* MeshRenderer::Filter() const {
    const GameObject& go = gameObject();
    if (filterRevision_ != go.componentsRevision()) {
        // A null result is kept as well, so an object without a filter is not searched again until
        // its components change. The raw pointer is good only as long as the revision stands
        // still.
        filter_ = go.GetComponent<MeshFilter>();
        filterRevision_ = go.componentsRevision();
    }
    return filter_;
}

MeshPtr MeshRenderer::DrawnMesh() const {
    const MeshFilter* f = Filter();
    // The cast makes both branches a MeshPtr; nullptr does not convert to a MeshSlot in one step.
    return f ? static_cast<const MeshPtr&>(f->sharedMesh) : nullptr;
}

const Mesh* MeshRenderer::PeekMesh(MeshPtr&) const {
    const MeshFilter* f = Filter();
    return f ? f->sharedMesh.get() : nullptr;
}

bool MeshRenderer::WatchWhatItDraws() const {
    const MeshFilter* f = Filter();
    if (!f || !f->sharedMesh) return false;
    // The slot reports another mesh being assigned, the mesh itself is watched for its own
    // changes, and the object for the rest.
    f->sharedMesh.Watch();
    f->sharedMesh->Watch();
    const_cast<GameObject&>(gameObject()).SetWatched(true);
    return true;
}

void SpriteRenderer::Describe(Type<SpriteRenderer>& t) {
    t.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("pivot", &SpriteRenderer::pivot)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);
}

std::vector<MaterialPtr> SpriteRenderer::DrawnMaterials() const {
    if (!sharedMaterials.empty()) return sharedMaterials;
    if (!spriteMaterial_) spriteMaterial_ = std::make_shared<Material>("Sprite");
    // Set on each call, since the sprite may have changed while the material is reused.
    spriteMaterial_->SetMainTexture(sprite ? sprite->texture : nullptr);
    return {spriteMaterial_};
}

MeshPtr SpriteRenderer::DrawnMesh() const {
    if (!sprite || !sprite->texture || sprite->rect.width <= 0 || sprite->rect.height <= 0) return nullptr;
    const Rect& r = sprite->rect;
    vec4 key(r.x + (flipX ? 1e6f : 0), r.y + (flipY ? 1e6f : 0), r.width + pivot.x, r.height + pivot.y * 7);
    if (quad_ && quadFor_ == sprite.get() && key == quadKey_) return quad_;
    quadFor_ = sprite.get();
    quadKey_ = key;
    // The mesh object is made once and refilled later, so whoever holds it sees the new quad.
    if (!quad_) quad_ = std::make_shared<Mesh>();
    const float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100;
    // A rect of 200 by 100 at 100 pixels per unit is 2 by 1 metres; pivot 0.5 puts its corners at
    // (-1, -0.5) and (1, 0.5).
    vec2 size = r.size() / ppu, lo = -pivot * size, hi = lo + size;
    const float tw = static_cast<float>(sprite->texture->width()),
                th = static_cast<float>(sprite->texture->height());
    vec4 uv(r.x / tw, r.y / th, (r.x + r.width) / tw, (r.y + r.height) / th);
    // Flipping swaps texture coordinates only, so the quad keeps its place around the pivot and
    // its winding.
    if (flipX) std::swap(uv.x, uv.z);
    if (flipY) std::swap(uv.y, uv.w);
    quad_->Clear();
    // Corners go bottom left, top left, top right, bottom right, clockwise seen from -z; the
    // texture coordinates below follow the same order.
    quad_->SetVertices({{lo.x, lo.y, 0}, {lo.x, hi.y, 0}, {hi.x, hi.y, 0}, {hi.x, lo.y, 0}});
    quad_->SetUVs({{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}});
    quad_->SetNormals(std::vector<vec3>(4, vec3(0, 0, -1)));
    quad_->SetTriangles({0, 1, 2, 0, 2, 3});
    return quad_;
}

}  // namespace ct
