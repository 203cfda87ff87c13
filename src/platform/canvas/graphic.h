#pragma once
// What a canvas draws. A Graphic fills a mesh in its own rect's space; the canvas system moves it to
// screen pixels, applies the canvas groups' alpha and the masks' clip, and batches the calls.
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/rect_transform.h"
#include "platform/render/texture.h"
#include "platform/render/ui_batch.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace ct {

class Canvas;

/// Triangles in a graphic's own rect space.
struct UiMesh {
    std::vector<UiVertex> vertices;  ///< three a triangle
    void Clear() { vertices.clear(); }
    void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
        vertices.push_back(a);
        vertices.push_back(b);
        vertices.push_back(c);
    }
    /// An axis-aligned quad from `min` to `max` with the UVs from `uvMin` to `uvMax`.
    void AddQuad(vec2 min, vec2 max, vec2 uvMin, vec2 uvMax, Color color);
};

struct Sprite;
/// Nine-slices `sprite` over `r` (the corners keep their size, shrunk alike where `r` is too small).
void AppendSliced(UiMesh& m, Rect r, const Sprite& sprite, Color color, float unitsPerPixel = 1,
                  bool fillCenter = true);

/// A picture cut from a texture: `rect` and `border` in the texture's pixels (border: left, bottom,
/// right, top, for nine-slicing).
struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect rect;
    vec4 border{0};
    float pixelsPerUnit = 100;
    std::string path;  ///< where it was loaded from; how scene data names it
    vec2 size() const { return rect.size(); }
};
using SpritePtr = std::shared_ptr<const Sprite>;

/// Sprites by path. "builtin/white", "builtin/rounded" (a panel with 16 px corners, sliced),
/// "builtin/circle" and "builtin/knob" are made here; other paths go to `loader`, which the backend
/// that decodes pictures sets.
struct Sprites {
    std::function<std::shared_ptr<Texture>(const std::string& path)> loader;
    static SpritePtr Load(const std::string& path);
    /// A picture by resource path ("Head/head_vince" is resources/Head/head_vince.svg, .png or .jpg);
    /// none when there is no such picture.
    static SpritePtr LoadResource(std::string_view resourcePath);
    static SpritePtr FromTexture(std::shared_ptr<Texture> texture, vec4 border = vec4(0));
    std::unordered_map<std::string, SpritePtr> cache;
};

template <>
struct Codec<SpritePtr> {
    static std::string Kind() { return "sprite"; }
    static void Read(const Json& j, SpritePtr& v, ReadContext& ctx);
    static Json Write(const SpritePtr& v, WriteContext& ctx);
};

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform& rectTransform() const;
    /// The nearest canvas above, or none.
    Canvas* canvas() const;
    /// What the mesh samples; none: plain white.
    virtual std::shared_ptr<const Texture> mainTexture() const { return nullptr; }
    virtual bool alphaTexture() const { return false; }
    /// Fills the mesh in this rect's space. The default is the rect in `color`.
    virtual void PopulateMesh(UiMesh& mesh);
    /// Whether a screen point hits this graphic (it is inside the rect by default).
    virtual bool Raycast(vec2 screen) const;

    /// The colour it is drawn with: `color` times the tint a selectable gives it.
    Color drawColor() const;
    /// Tints towards `target` over `duration` seconds of unscaled time (at once for 0).
    void CrossFadeColor(Color target, float duration);
    Color tint() const;

    static void Describe(Type<Graphic>& type);

private:
    Color tintFrom_ = Color::White(), tintTo_ = Color::White();
    double tintStart_ = 0;
    float tintDuration_ = 0;
};

class Image : public Graphic {
public:
    enum class ImageType { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    SpritePtr sprite;
    ImageType imageType = ImageType::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial90: 0 bottom left, 1 top left,
    /// 2 top right, 3 bottom right. Radial180 and Radial360: 0 bottom, 1 left, 2 top, 3 right.
    int fillOrigin = 0;
    float fillAmount = 1;  ///< 0…1
    bool fillClockwise = true;
    float pixelsPerUnitMultiplier = 1;

    std::shared_ptr<const Texture> mainTexture() const override;
    void PopulateMesh(UiMesh& mesh) override;
    /// Sizes the rect to the sprite's pixels.
    void SetNativeSize();
    bool hasBorder() const { return sprite && sprite->border != vec4(0); }

    static void Describe(Type<Image>& type);

private:
    void Simple(UiMesh& m, Rect r, vec2 uv0, vec2 uv1);
    void Sliced(UiMesh& m, Rect r);
    void Filled(UiMesh& m, Rect r, vec2 uv0, vec2 uv1);
};

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};
    std::shared_ptr<const Texture> mainTexture() const override { return texture; }
    void PopulateMesh(UiMesh& mesh) override;
    void SetNativeSize();
    static void Describe(Type<RawImage>& type);
};

/// Clips what is below it to its rect. The graphic on its own object is drawn unless
/// `showMaskGraphic` is off; it still takes raycasts.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
    static void Describe(Type<Mask>& type);
};

/// Clips what is below it to its rect; needs no graphic.
class RectMask2D : public Component {
public:
    static void Describe(Type<RectMask2D>& type);
};

template <>
struct EnumText<Image::ImageType> {
    static constexpr const char* names[] = {"Simple", "Sliced", "Tiled", "Filled"};
};
template <>
struct EnumText<Image::FillMethod> {
    static constexpr const char* names[] = {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};
};

}  // namespace ct
