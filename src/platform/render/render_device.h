#pragma once
// What the renderer hands the graphics backend: views (a camera's matrices and clearing), lists of
// draws already culled and sorted, the UI batch, and requests to read pixels back. The backend owns
// every GPU copy of meshes and textures, keyed by their ids and versions.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"
#include "platform/render/ui_batch.h"

namespace ct {

enum class ClearFlags { Sky, SolidColor, Depth, Nothing };

/// A point or spot light as the shaders take it, in world space.
struct LightData {
    vec3 position{0};
    float range = 10;    ///< metres
    vec3 color{1};       ///< colour × intensity
    vec3 direction{0};   ///< spot direction (unit); zero for a point light
    float spotCos = -1;  ///< cosine of half the spot angle
};

/// The scene's light and air, as the shaders take them.
struct Environment {
    vec3 sunDirection{0, -1, 0};  ///< where the sunlight goes, world space, unit
    vec3 sunColor{0};             ///< colour × intensity; zero without a sun
    vec3 ambient{0.4f};
    bool fog = false;
    vec3 fogColor{0.8f};
    float fogStart = 50, fogEnd = 300;  ///< metres from the camera
    vec3 skyTop{0.3f, 0.55f, 0.95f}, skyHorizon{0.8f, 0.9f, 1.f}, skyGround{0.45f, 0.45f, 0.42f};
};

struct DrawItem {
    MeshPtr mesh;
    int subMesh = 0;
    MaterialPtr material;  ///< never none
    mat4 model{1};
    Color tint = Color::White();  ///< multiplies the material's colour (sprites)
    float distance = 0;           ///< from the camera, metres, for sorting
    int lightCount = 0;
    LightData lights[4];
    /// A spot light among `lights` that projects a picture: its index (-1: none), the picture, and the
    /// matrix from world space to the picture's clip space.
    int cookieLight = -1;
    TexturePtr cookie;
    mat4 cookieMatrix{1};
};

struct ViewData {
    mat4 view{1}, projection{1};
    vec3 cameraPosition{0};
    ClearFlags clear = ClearFlags::Sky;
    Color background = Color::Black();
    /// Pixels of the target: x, y, width, height (origin bottom left).
    ivec2 viewportOrigin{0}, viewportSize{0};
    /// Off-screen: drawn into this texture's pixels. None: the frame.
    TexturePtr target;
    Environment environment;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    /// Starts a frame of that many pixels.
    virtual void BeginFrame(int width, int height) = 0;
    /// Draws one camera's view: opaque items first (as given), then the blended ones (as given).
    virtual void DrawView(const ViewData& view, std::span<const DrawItem> opaque,
                          std::span<const DrawItem> transparent) = 0;
    virtual void DrawUi(const UiBatch& batch) = 0;
    /// The frame drawn so far, rows from the bottom up.
    virtual TexturePtr ReadFrame() = 0;
    /// Shows the frame on the screen (nothing with no display).
    virtual void Present() = 0;
    /// Waits until everything asked for so far is drawn (for measuring a whole frame).
    virtual void Finish() {}
    /// Whether it holds its own copy of the mesh as it stands (this version), so that it draws the mesh
    /// without reading the mesh's lists again.
    virtual bool Holds(const Mesh&) const { return false; }
    /// Makes its copy of the mesh now, ahead of the draws that use it; whether it then holds one.
    virtual bool Upload(const MeshPtr&) { return false; }
    /// Makes the triangles [first, last) of a sub-mesh of its copy of the mesh draw nothing (each
    /// collapses onto its first corner), keeping what they were; false when it holds no copy of the mesh
    /// as it stands. For a mesh whose lists are let go of: its own lists cannot change it.
    virtual bool HideTriangles(const Mesh&, int /*subMesh*/, size_t /*first*/, size_t /*last*/) {
        return false;
    }
    /// Puts back every triangle of its copy of the mesh that HideTriangles took out.
    virtual void ShowTriangles(const Mesh&) {}
};

}  // namespace ct
