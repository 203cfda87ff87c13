#pragma once
// The renderer of the running game. Each frame (in the drawing phase) it culls every renderer
// against every camera, by frustum, layer and distance, and tells renderers whose visibility
// changed; with a window it then draws the cameras in depth order, the UI on top, and presents.
// With no display nothing is drawn until a picture is asked for (Capture).
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/render_device.h"
#include "platform/render/render_settings.h"

namespace ct {

class Camera;
class Renderer;
class Light;
class Transform;

struct RenderStats {
    int drawCalls = 0;  ///< meshes drawn, every camera together, with the light passes
    int triangles = 0;  ///< in those draws
    int culled = 0;     ///< renderer and camera pairs left out
};

class RenderSystem {
public:
    RenderSystem();
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    static RenderSystem& Get();

    /// The backend that draws. Without one, nothing is drawn; a factory makes one when first needed.
    void SetDevice(std::unique_ptr<RenderDevice> device) { device_ = std::move(device); }
    RenderDevice* device() { return device_.get(); }
    std::function<std::unique_ptr<RenderDevice>(std::string& error)> deviceFactory;
    /// The device, made by the factory if need be; none, with the reason, when it cannot be made.
    RenderDevice* EnsureDevice(std::string* error = nullptr);
    /// A draw-only mesh (Mesh::drawOnly) with its lists goes to the device, when there is one, and lets
    /// go of them once the device holds its copy.
    void HandOver(const MeshPtr& mesh);

    /// Draws the frame and presents it.
    void DrawFrame();
    /// Draws the frame as it stands and reads it back, rows from the bottom up. None (with the
    /// reason) when there is nothing to draw with.
    TexturePtr Capture(std::string* error = nullptr);
    /// Draws the cameras, in the order given, into one new picture of width × height (later cameras
    /// over earlier ones, as their clear flags allow), now. None (with the reason) when there is nothing
    /// to draw with. The cameras' own targets are left as they were.
    TexturePtr RenderCameras(std::span<Camera* const> list, int width, int height,
                             std::string* error = nullptr);
    /// Culls, updating visibility, without drawing. A renderer that nothing on its object hears of is
    /// passed by: what this pass would find for it is worked out only when it is asked (isVisible).
    void UpdateVisibility();
    /// Whether a camera of the last pass with no display draws the renderer where it is now.
    bool SeenInLastPass(const Renderer& r) const;

    /// What a camera would draw now: culled and sorted, opaque near to far, then blended far to near.
    void Collect(const Camera& camera, std::vector<DrawItem>& opaque, std::vector<DrawItem>& transparent,
                 std::vector<Renderer*>* seen = nullptr);
    Environment MakeEnvironment() const;
    /// The environment's sun direction alone (world space, unit), for what needs no more of it.
    vec3 SunDirection() const;

    const RenderStats& stats() const { return stats_; }
    RenderSettings settings;
    /// Draws every frame with no display too, as with a window (a timing run); the picture is not shown.
    bool drawWithoutDisplay = false;

    // Registration by the components.
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Renderer* r);
    void Remove(Renderer* r);
    void Add(Light* l);
    void Remove(Light* l);
    /// Enabled cameras in drawing order (depth, then first enabled first).
    std::vector<Camera*> cameras() const;
    /// How many renderers the grid of still ones holds (a count for tests).
    size_t stillCount() const;
    /// How many renderers the list of visible ones holds (a count for tests).
    size_t shownCount() const { return shown_.size(); }
    /// Enabled renderers, first enabled first.
    const std::vector<Renderer*>& renderers() const {
        Compact();
        return renderers_;
    }

private:
    /// The directional light that stands for the sun: the strongest, the first of equals; none without.
    const Light* Sun() const;
    /// Whether the frames are drawn (with a display, or in a timing run), making the device if need be.
    bool Drawing();
    /// Draws the frame and tells the renderers whose visibility changed; `ahead` (see Prepare), tells none
    /// and draws every camera, also those under a picture that covers the screen.
    void Render(bool ahead = false);
    /// Draws the frame as it stands, every camera whatever covers it, not shown, and tells no renderer
    /// that it became visible: what a first draw makes (merged batches, the device's copies of meshes
    /// and pictures, laid-out texts) is made now. Each scene that settles is so drawn when frames are
    /// drawn, so that this work falls in its load, where a wait is expected, and not in its first frames
    /// (nor in the first frame after the fade that hides the scene's start).
    void Prepare();
    /// Marks the renderers that `camera` draws as seen in this pass and counts the others as culled;
    /// with `heardOnly`, passes by those that nothing hears of.
    void Cull(const Camera& camera, bool heardOnly = false);
    /// Whether a component on the renderer's object may hear of its visibility: some component's type
    /// is not yet known to lack both hooks.
    static bool Heard(const Renderer& r);
    /// With `heardOnly`, leaves the visibility of a renderer that nothing hears of unknown for this pass
    /// (true): out of the list of visible ones, quietly, as nothing hears of it. Otherwise brings one
    /// passed by in the last pass up to date (CatchUp), to be culled.
    bool PassBy(Renderer& r, bool heardOnly);
    /// Gives a renderer passed by in the last pass the visibility that pass would have given it,
    /// quietly, before a pass that works its visibility out and tells the changes.
    void CatchUp(Renderer& r);
    /// Tells the renderers whose visibility changed, from the renderers seen in this pass.
    void ApplyVisibility();
    /// Marks a renderer seen in this pass; one not shown yet is noted as appearing.
    void Mark(Renderer& r);
    void LeaveShown(Renderer& r);
    uint64_t pass_ = 0;  ///< of visibility
    int phase_ = 0;
    int sceneListener_ = 0;
    int settledListener_ = 0;
    std::unique_ptr<RenderDevice> device_;
    std::vector<Camera*> cameras_;
    /// Closes the gaps that removed renderers left, keeping the order.
    void Compact() const;
    // A level has thousands of renderers that come and go together, so each knows its slot and a
    // removed one leaves a gap (none) until the gaps are many: adding and removing stay constant.
    mutable std::vector<Renderer*> renderers_;
    mutable size_t gaps_ = 0;
    uint64_t removals_ = 0;  ///< renderers removed so far: while it stays, every listed one still is
    std::vector<Light*> lights_;
    std::vector<Renderer*> shown_;      ///< the enabled renderers that are visible, in no order
    std::vector<Renderer*> appearing_;  ///< seen in this pass, not visible when first seen
    /// The cameras of the last pass with no display, as its tests read them, and those of the pass
    /// under way.
    struct CullView;
    std::vector<CullView> views_, nextViews_;
    bool anyPassed_ = false;  ///< some renderer was passed by since the last drawn pass

    // Renderers that keep still are held in cells of a grid by the centres of their boxes, so that the
    // culling with no display tests a cell's box before its members, and none of a cell that no camera
    // reaches. What a member's box and mesh come from is watched: while the world's watched-change
    // count stays, every member is as it was when it joined; when it moves on, each member is checked
    // and one that changed goes back to being tested alone.
    struct StillKey {
        const Mesh* mesh = nullptr;
        uint64_t meshId = 0;
        Bounds local;
        const Transform* transform = nullptr;
        uint32_t changes = 0;
        uint32_t components = 0;
        int layer = 0;
        bool operator==(const StillKey& o) const {
            return mesh == o.mesh && meshId == o.meshId && local.center == o.local.center &&
                   local.extents == o.local.extents && transform == o.transform && changes == o.changes &&
                   components == o.components && layer == o.layer;
        }
    };
    struct StillMember {
        Renderer* renderer;
        StillKey key;
    };
    struct StillCell {
        Bounds box;           ///< round all that were members since it was last empty, a little wider
        uint32_t layers = 0;  ///< the same members' layers, a bit each
        std::vector<StillMember> members;
    };
    /// What the renderer's box and mesh come from now, its world box in `box`; false for a renderer
    /// that cannot join the grid (no mesh, an empty one, or drawn elsewhere than at its transform).
    static bool KeyOf(const Renderer& r, StillKey& key, Bounds& box);
    /// Counts a pass in which the renderer kept still, and makes it a member once it has for long enough.
    void NoteStill(Renderer& r);
    void JoinGrid(Renderer& r, const StillKey& key, const Bounds& box);
    void LeaveGrid(Renderer& r);
    /// Checks each member against what it was, when a watched change was made since the last check.
    void CheckGrid();
    std::vector<StillCell> cells_;
    std::unordered_map<uint64_t, int> cellIndex_;  ///< by the cell's x and z
    uint64_t gridChecked_ = 0;                     ///< the watched-change count the members were checked at

    RenderStats stats_;
    UiBatch ui_;
};

}  // namespace ct
