#pragma once
// What draws: a renderer on an object, with its shared materials (one for each sub-mesh). A
// renderer is visible while some camera draws it; its object's components hear of each change
// through their visibility hooks.
#include <vector>

#include "platform/canvas/graphic.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/component.h"

namespace ct {

class Renderer;

/// Renderers that are drawn as one (the parts of a person or of a car): each frame the members that a
/// camera draws are merged, in world space, into one mesh with a sub-mesh for each material and their
/// tints in the vertex colours, so that the whole group costs a draw for each material it uses. The
/// mesh is made again only when a member moved, changed or came and went. A model and a skeleton
/// batch what lies under them when they first run.
struct RenderBatch {
    struct Member {
        const Renderer* renderer = nullptr;
        const Mesh* mesh = nullptr;
        uint64_t version = 0;
        mat4 matrix{1};
        Color tint;
        bool operator==(const Member&) const = default;
    };
    MeshPtr mesh = std::make_shared<Mesh>();
    std::vector<MaterialPtr> materials;  ///< one for each sub-mesh of `mesh`
    std::vector<Member> built;           ///< what `mesh` was made of
    std::vector<const Material*> builtMaterials;
};

class Renderer : public Component {
public:
    std::vector<MaterialPtr> sharedMaterials;
    /// The group it is drawn merged with (see DynamicBatchRoot); none: drawn on its own.
    std::shared_ptr<RenderBatch> batch;

    MaterialPtr sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
    void SetSharedMaterial(MaterialPtr m);
    /// This renderer's own copy of its first material, made on first use (changes touch only it).
    MaterialPtr material();

    /// The mesh it draws in its object's space, or none.
    virtual MeshPtr DrawnMesh() const = 0;
    /// The same, for a look within the caller's statement: a renderer that keeps no hold on the mesh
    /// itself puts one in `hold`.
    virtual const Mesh* PeekMesh(MeshPtr& hold) const {
        hold = DrawnMesh();
        return hold.get();
    }
    /// The materials it draws with: its own, else the mesh's defaults.
    virtual std::vector<MaterialPtr> DrawnMaterials() const;
    /// The world box of what it draws.
    Bounds bounds() const;
    /// The same, for the mesh it draws when the caller has it already.
    Bounds BoundsOf(const Mesh* drawn) const;
    /// Whether a camera drew it in the last visibility pass. With no display, a renderer that nothing
    /// on its object hears of is not culled in the pass: asked, it is culled then against that pass's
    /// cameras, where it is now.
    bool isVisible() const;
    /// Matrix of the mesh into the world.
    virtual mat4 DrawMatrix() const;
    /// Whether DrawMatrix is the transform's own matrix, so that the world box can be kept while the
    /// transform and the mesh's box stay as they were.
    virtual bool DrawsAtTransform() const { return true; }
    virtual Color Tint() const { return Color::White(); }
    /// Watches all that its world box and its mesh come from (its object, its mesh and whatever holds
    /// that), so that the world's watched-change count moves on when any of them changes; false when
    /// it cannot (what it draws is made from its own fields).
    virtual bool WatchWhatItDraws() const { return false; }

    static void Describe(Type<Renderer>& type);

private:
    void OnEnable() override;
    void OnDisable() override;
    friend class RenderSystem;
    void SetVisible(bool visible);
    int drawSlot_ = -1;   ///< its place in the render system's list while enabled, else -1
    int shownSlot_ = -1;  ///< its place in the render system's list of visible renderers, else -1
    bool visible_ = false;
    uint64_t seenPass_ = 0;  ///< the last visibility pass in which a camera drew it
    /// The last pass with no display passed it by, nothing on its object hearing of its visibility:
    /// `visible_` is false and does not say what that pass would have found.
    bool passed_ = false;
    // Whether a component on its object may hear of its visibility, and the object's components
    // revision that was found at: while nothing may, that holds until the components change.
    mutable bool heard_ = true;
    mutable uint32_t heardRevision_ = 0;
    bool ownMaterial_ = false;
    // The last world box, and what it was made from: the mesh (by id), its box in its own space and
    // the transform's change count read right after its matrix.
    mutable Bounds worldBounds_;
    mutable Bounds worldBoundsOf_;
    mutable uint64_t worldBoundsMesh_ = 0;
    mutable uint32_t worldBoundsChanges_ = 0;
    // The render system's hold on it while it keeps still: its cell and its place there (-1 while it is
    // tested every pass), and the passes in a row it has kept still.
    int stillCell_ = -1;
    int stillSlot_ = -1;
    mutable int stillPasses_ = 0;
};

/// Puts every renderer under `root` (inactive ones too) into one new batch.
void BatchRenderers(GameObject& root);

/// A mesh filter's mesh: reads as the pointer it holds; while watched, each assignment moves the world's
/// watched-change count on (World::watchedChanges). A copy is not watched.
class MeshSlot : public MeshPtr {
public:
    MeshSlot() = default;
    MeshSlot(MeshPtr mesh) : MeshPtr(std::move(mesh)) {}
    MeshSlot(const MeshSlot& other) : MeshPtr(other) {}
    MeshSlot& operator=(MeshPtr mesh) {
        MeshPtr::operator=(std::move(mesh));
        if (watched_) NoteWatchedChangeOfRunningWorld();
        return *this;
    }
    MeshSlot& operator=(const MeshSlot& other) { return *this = static_cast<const MeshPtr&>(other); }
    void reset() { *this = nullptr; }
    void Watch() const { watched_ = true; }

private:
    mutable bool watched_ = false;
};

/// Holds the mesh of its object for the renderer (and colliders).
class MeshFilter : public Component {
public:
    MeshSlot sharedMesh;
    /// This filter's own copy of its mesh, made on first use.
    MeshPtr mesh();
    static void Describe(Type<MeshFilter>& type);

private:
    bool ownMesh_ = false;
};

class MeshRenderer : public Renderer {
public:
    MeshPtr DrawnMesh() const override;
    const Mesh* PeekMesh(MeshPtr& hold) const override;
    bool WatchWhatItDraws() const override;
    static void Describe(Type<MeshRenderer>&) {}

private:
    /// Its object's mesh filter, looked up again only when the object's components changed (the
    /// visibility pass asks every renderer each frame).
    const MeshFilter* Filter() const;
    mutable const MeshFilter* filter_ = nullptr;
    mutable uint32_t filterRevision_ = 0;
};

/// A sprite as a flat quad in the object's xy plane, facing -z (towards a camera that looks along +z).
class SpriteRenderer : public Renderer {
public:
    SpritePtr sprite;  ///< its size in metres is its rect over its pixels per unit
    Color color = Color::White();
    vec2 pivot{0.5f};  ///< the point of the sprite at the object's origin, 0…1 of its rect
    bool flipX = false, flipY = false;

    MeshPtr DrawnMesh() const override;
    /// Its materials, else one of its own that shows the sprite's texture.
    std::vector<MaterialPtr> DrawnMaterials() const override;
    Color Tint() const override { return color; }
    static void Describe(Type<SpriteRenderer>& type);

private:
    mutable MaterialPtr spriteMaterial_;
    mutable MeshPtr quad_;
    mutable const Sprite* quadFor_ = nullptr;
    mutable vec4 quadKey_{-1};
};

}  // namespace ct
