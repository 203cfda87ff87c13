#pragma once
// The OpenGL ES 3.0 backend of the renderer. Every frame is drawn into a frame buffer of its own
// (so that a picture reads back the same with or without a display), then copied to the window.
// Shaders are compiled, and drawn with once, when the device is made.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/render/gl_handles.h"
#include "backend/render/window.h"
#include "platform/render/render_device.h"

namespace ct {

class GlDevice final : public RenderDevice {
public:
    /// Takes the window whose context it draws with. None, with the reason, when a shader fails.
    static std::unique_ptr<GlDevice> Create(std::unique_ptr<SdlWindow> window, std::string& error);
    ~GlDevice() override;

    void BeginFrame(int width, int height) override;
    void DrawView(const ViewData& view, std::span<const DrawItem> opaque,
                  std::span<const DrawItem> transparent) override;
    void DrawUi(const UiBatch& batch) override;
    TexturePtr ReadFrame() override;
    void Present() override;
    void Finish() override;
    bool Holds(const Mesh& mesh) const override;
    bool Upload(const MeshPtr& mesh) override;
    bool HideTriangles(const Mesh& mesh, int subMesh, size_t first, size_t last) override;
    void ShowTriangles(const Mesh& mesh) override;

    SdlWindow& window() { return *window_; }
    /// How many meshes and textures it holds GL objects for, those whose owners are gone included.
    size_t held() const { return meshes_.size() + textures_.size(); }
    /// How many times it has handed a mesh or a picture to the driver, whole or in part.
    size_t uploads() const { return uploads_; }

private:
    GlDevice() = default;
    struct Program {
        gl::Program id;
        GLint model = -1, viewProj = -1, normalMat = -1, eye = -1, fogPlane = -1, fogColor = -1, color = -1,
              uvST = -1, tex = -1, ambient = -1, sunDir = -1, sunColor = -1, lightCount = -1, lightPos = -1,
              lightColor = -1, lightDir = -1, invViewProj = -1, skyTop = -1, skyHorizon = -1, skyGround = -1,
              screen = -1, alphaTex = -1, cookieLight = -1, cookie = -1, cookieMat = -1;
    };
    struct GpuMesh {
        std::weak_ptr<const Mesh> owner;
        uint64_t version = 0;
        gl::VertexArray vao;
        gl::Buffer vbo, ibo;
        std::vector<std::pair<size_t, size_t>> subs;  ///< byte offset and index count
        bool shortIndices = false;
        bool flat = false;  ///< each triangle has one normal and one colour
        /// Every vertex has the texture coordinates `uv`: the buffer leaves them out, and the draw sets
        /// them as the attribute's constant.
        bool constantUv = false;
        float uv[2] = {};
        /// What HideTriangles overwrote, in the order it did: the byte offset in the index buffer, the
        /// indices' bytes that were there.
        std::vector<std::pair<size_t, std::vector<uint8_t>>> hidden;
    };
    struct GpuTexture {
        std::weak_ptr<const Texture> owner;
        uint64_t version = 0;
        gl::Texture id;
        /// Every pixel's colour is white: the driver holds the alpha alone, one byte a pixel, and the
        /// sampler hands white back for the colour (see TextureFor).
        bool alphaOnly = false;
    };
    struct Target {
        int width = 0, height = 0;
        gl::Framebuffer fbo;
        gl::Renderbuffer color, depth;
    };

    /// The mesh shader's variants, as bits: each leaves out what a draw does not need.
    enum Variant {
        kTextured = 1,
        kSun = 2,
        kTwoSided = 4,
        kLights = 8,
        kCookie = 16,
        kFlat = 32,
        kAdditive = 64,
        kVariants = 128
    };
    /// Opaque surfaces lit by the sun and sky; the point and spot lights' share added on them; blended
    /// surfaces, lit at once.
    enum class Pass { Opaque, Lights, Blended };
    static std::string VariantDefines(int variant);
    static bool ValidVariant(int variant);
    static int VariantFor(const DrawItem& item, bool flat, Pass pass, int light);
    static std::optional<glm::ivec4> LightRect(const DrawItem& item, int light, const ViewData& view);

    bool Build(std::string& error);
    /// Draws with every shader once, into a target of the frame's kinds, so that the driver has made
    /// its code for them before the first real frame needs it; builds mipmaps for each shape of picture.
    void WarmUp();
    static bool Compile(Program& p, const char* vs, const char* fs, std::string& error);
    static void Resize(Target& t, int width, int height);
    GpuMesh& MeshFor(const MeshPtr& mesh);
    GLuint TextureFor(const std::shared_ptr<const Texture>& texture);
    void DrawItems(std::span<const DrawItem> items, const ViewData& view, Pass pass);
    void DrawSky(const ViewData& view);
    void DrawUiInto(const UiBatch& batch, Target& target);
    void Sweep();
    /// Counts the triangles handed to the driver, and flushes when enough have gone since the last
    /// flush (see kFlushTriangles).
    void FlushEvery(size_t triangles);

    // The window goes last: the GL objects below need its context while they are deleted.
    std::unique_ptr<SdlWindow> window_;
    Program mesh_[kVariants], sky_, ui_;
    gl::Texture white_;
    gl::VertexArray emptyVao_, uiVao_;
    gl::Buffer uiVbo_;
    Target frame_, offscreen_;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    int framesSinceSweep_ = 0;
    size_t heldAtSweep_ = 0;  ///< meshes and textures held after the last sweep
    /// Bytes of pixels and vertices uploaded since the last sweep. A game that draws only now and then
    /// (a level's first frame, a picture) makes a few large pictures each time, too few to count.
    size_t uploadedSinceSweep_ = 0;
    static constexpr size_t kSweepBytes = 16u << 20;
    /// A software driver holds every triangle handed to it, set up and sorted into screen tiles, until it
    /// draws them at a flush: a crowded street held some 90 MB so. A flush after this many bounds that,
    /// for the cost of a few more waits a frame (fewer than this let go of no more).
    static constexpr size_t kFlushTriangles = 20000;
    size_t trianglesSinceFlush_ = 0;
    size_t uploads_ = 0;
};

}  // namespace ct
