#pragma once
// What the canvases hand the renderer each time it draws: triangles in screen pixels (origin bottom
// left), in drawing order, grouped into calls that share a texture and a clip rectangle.
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace ct {

struct UiVertex {
    vec2 position;  ///< screen pixels, origin bottom left
    vec2 uv;        ///< texture space, origin bottom left
    Color color;
};

struct UiDrawCall {
    std::shared_ptr<const Texture> texture;  ///< none: plain white
    std::optional<vec4> clip;                ///< x, y, width, height in screen pixels
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;  ///< a multiple of 3
    bool alphaTexture =
        false;  ///< the texture's alpha is coverage (font atlases): colour comes from vertices
};

struct UiBatch {
    int screenWidth = 0, screenHeight = 0;
    std::vector<UiVertex> vertices;
    std::vector<UiDrawCall> calls;
    void Clear(int width, int height) {
        screenWidth = width;
        screenHeight = height;
        vertices.clear();
        calls.clear();
    }
};

/// Something that draws on top of the 3D picture (the canvases, the immediate-mode GUI).
class UiSource {
public:
    virtual ~UiSource() = default;
    /// Appends this source's triangles; sources are asked in the order of their `order`.
    virtual void FillUi(UiBatch& batch) = 0;
    int order = 0;
};

/// The UI sources of the running game; the renderer asks them whenever it draws a frame.
struct UiSources {
    std::vector<UiSource*> sources;
    void Add(UiSource* s) { sources.push_back(s); }
    void Remove(UiSource* s) { std::erase(sources, s); }
};

}  // namespace ct
