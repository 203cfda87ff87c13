#pragma once
// The renderer of the running game. Each frame (in the drawing phase) it culls every renderer
// against every camera, by frustum, layer and distance, and tells renderers whose visibility
// changed; with a window it then draws the cameras in depth order, the UI on top, and presents.
// With no display nothing is drawn until a picture is asked for (Capture).
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/render_device.h"
#include "platform/render/render_settings.h"

namespace ct {

class Camera;
class Renderer;
class Light;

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
    /// Culls, updating visibility, without drawing.
    void UpdateVisibility();

    /// What a camera would draw now: culled and sorted, opaque near to far, then blended far to near.
    void Collect(const Camera& camera, std::vector<DrawItem>& opaque, std::vector<DrawItem>& transparent,
                 std::vector<Renderer*>* seen = nullptr);
    Environment MakeEnvironment() const;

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
    /// Enabled renderers, first enabled first.
    const std::vector<Renderer*>& renderers() const {
        Compact();
        return renderers_;
    }

private:
    void Render();
    /// Marks the renderers that `camera` draws as seen in this pass and counts the others as culled.
    void Cull(const Camera& camera);
    /// Tells the renderers whose visibility changed, from the renderers seen in this pass.
    void ApplyVisibility();
    uint64_t pass_ = 0;  ///< of visibility
    int phase_ = 0;
    int sceneListener_ = 0;
    std::unique_ptr<RenderDevice> device_;
    std::vector<Camera*> cameras_;
    /// Closes the gaps that removed renderers left, keeping the order.
    void Compact() const;
    // A level has thousands of renderers that come and go together, so each knows its slot and a
    // removed one leaves a gap (none) until the gaps are many: adding and removing stay constant.
    mutable std::vector<Renderer*> renderers_;
    mutable size_t gaps_ = 0;
    std::vector<Light*> lights_;
    RenderStats stats_;
    UiBatch ui_;
};

}  // namespace ct
