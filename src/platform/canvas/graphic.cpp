/*
 * Turns pictures and colours into triangles in a rect's own space, and finds the sprites those
 * triangles sample. A picture named by path goes through one cache held by the running
 * application, so components share one immutable sprite, and code that needs a variant copies it
 * first. When a mesh is populated, an image works out its rect and UVs, picks a shape (plain,
 * nine-sliced or partly filled) and emits quads or a triangle fan. Vertices carry the graphic's
 * colour times its current tint, which is computed from the clock on demand and not stepped each
 * frame.
 */
#include "platform/canvas/graphic.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/assets/assets.h"
#include "platform/canvas/canvas.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/scene/game_object.h"

namespace ct {

// Corners run bottom left, top left, top right, bottom right. The two triangles share the diagonal
// from v0 to v2, so a quad adds six vertices.
void UiMesh::AddQuad(vec2 a, vec2 b, vec2 ua, vec2 ub, Color c) {
    UiVertex v0{{a.x, a.y}, {ua.x, ua.y}, c}, v1{{a.x, b.y}, {ua.x, ub.y}, c},
        v2{{b.x, b.y}, {ub.x, ub.y}, c}, v3{{b.x, a.y}, {ub.x, ua.y}, c};
    AddTriangle(v0, v1, v2);
    AddTriangle(v2, v3, v0);
}

// ---- Sprites --------------------------------------------------------------------------------------

namespace {
/// A white shape with soft edges: a rounded rectangle of `size` pixels and corner `radius`.
std::shared_ptr<Texture> RoundedTexture(int size, float radius) {
    auto t = std::make_shared<Texture>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pixel centres are measured, hence the half. Clamping finds the nearest point of the
            // inner box, so d is the signed distance to the rounded outline, negative inside. For
            // size 48 and radius 16, pixel (0, 0) has d of about 5.9 and alpha 0, while (0, 24)
            // has d = -0.5 and alpha 1. With size 64 and radius 32 the inner box shrinks to one
            // point and the shape is a disc.
            vec2 p(x + 0.5f, y + 0.5f);
            vec2 c = glm::clamp(p, vec2(radius), vec2(size - radius));
            float d = glm::length(p - c) - radius;
            t->SetPixel(x, y, {1, 1, 1, std::clamp(0.5f - d, 0.f, 1.f)});
        }
    t->Apply();
    return t;
}
}  // namespace

SpritePtr Sprites::FromTexture(std::shared_ptr<Texture> texture, vec4 border) {
    if (!texture) return nullptr;
    auto s = std::make_shared<Sprite>();
    // The size has to be read before the texture is moved into the sprite below.
    s->rect = {0, 0, float(texture->width()), float(texture->height())};
    s->border = border;
    s->texture = std::move(texture);
    return s;
}

// Returns the cached sprite, or makes one and caches it. A failure is not cached, so a path that
// fails before a loader is set can still succeed later.
SpritePtr Sprites::Load(const std::string& path) {
    auto& self = Application::Current().Get<Sprites>();
    if (auto it = self.cache.find(path); it != self.cache.end()) return it->second;
    std::shared_ptr<Sprite> s;
    if (path == "builtin/white") {
        // FromTexture hands out a const sprite; the copy is writable, which setting the path below
        // requires.
        s = std::make_shared<Sprite>(*FromTexture(std::make_shared<Texture>(4, 4, Color::White())));
    } else if (path == "builtin/rounded") {
        s = std::make_shared<Sprite>(*FromTexture(RoundedTexture(48, 16), vec4(16)));
    } else if (path == "builtin/circle" || path == "builtin/knob") {
        s = std::make_shared<Sprite>(*FromTexture(RoundedTexture(64, 32)));
    } else if (self.loader) {
        if (auto t = self.loader(path)) s = std::make_shared<Sprite>(*FromTexture(t));
    }
    if (!s) return nullptr;
    s->path = path;
    self.cache[path] = s;
    return s;
}

// Null when the resource is not found or its extension is not one of these three, compared in
// lower case.
SpritePtr Sprites::LoadResource(std::string_view resourcePath) {
    auto& assets = Application::Current().assets();
    auto file = assets.FindResource(resourcePath);
    if (!file) return nullptr;
    auto ext = file->extension().string();
    if (ext != ".svg" && ext != ".png" && ext != ".jpg") return nullptr;
    return Load(assets.ResourceFileName(resourcePath));
}

void Codec<SpritePtr>::Read(const Json& j, SpritePtr& v, ReadContext& ctx) {
    // Cleared first, so null data and malformed data both leave no sprite; only the malformed case
    // reports an error.
    v = nullptr;
    if (j.is_null()) return;
    std::string path;
    vec4 border(0);
    if (j.is_string()) {
        path = j.get<std::string>();
    } else if (j.is_object() && j.contains("path") && j["path"].is_string()) {
        path = j["path"].get<std::string>();
        if (j.contains("border")) Codec<vec4>::Read(j["border"], border, ctx);
    } else {
        ctx.Error("expected a picture's path");
        return;
    }
    SpritePtr s = Sprites::Load(path);
    if (!s) {
        // Without a picture decoder (in tests, or before the backend is up) the path is kept.
        auto blank = std::make_shared<Sprite>();
        blank->path = path;
        blank->rect = {0, 0, 0, 0};
        s = blank;
    }
    // The sprite may be the cached one that others hold, so a border from the data goes on a
    // private copy.
    if (border != vec4(0)) {
        auto copy = std::make_shared<Sprite>(*s);
        copy->border = border;
        s = copy;
    }
    v = s;
}

Json Codec<SpritePtr>::Write(const SpritePtr& v, WriteContext&) {
    if (!v) return nullptr;
    return v->path;
}

// ---- Graphic --------------------------------------------------------------------------------------

RectTransform& Graphic::rectTransform() const {
    // Throws where Raycast, which makes the same cast, just reports a miss.
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    if (!rt) throw std::logic_error(name() + ": a graphic needs a rect transform");
    return *rt;
}

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

void Graphic::PopulateMesh(UiMesh& mesh) {
    Rect r = rectTransform().rect();
    mesh.AddQuad(r.min(), r.max(), vec2(0), vec2(1), drawColor());
}

bool Graphic::Raycast(vec2 screen) const {
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    return rt && rt->ContainsWorldPoint(screen);
}

Color Graphic::tint() const {
    // A duration of zero or less means the target applies at once, and it also keeps the division
    // below away from zero. Halfway through a fade k is 0.5; after the end the clamp holds it at
    // 1.
    if (tintDuration_ <= 0) return tintTo_;
    float k = std::clamp(float((Time::UnscaledNow() - tintStart_) / tintDuration_), 0.f, 1.f);
    return Color::Lerp(tintFrom_, tintTo_, k);
}

Color Graphic::drawColor() const { return color * tint(); }

void Graphic::CrossFadeColor(Color target, float duration) {
    // Asking again for the current target must not restart the fade, so a caller may repeat the
    // request each frame. A new duration for the same target is ignored.
    if (target == tintTo_) return;
    // Taken before the target changes: a fade interrupted midway goes on from the colour now on
    // screen and does not jump.
    tintFrom_ = tint();
    tintTo_ = target;
    tintStart_ = Time::UnscaledNow();
    tintDuration_ = std::max(0.f, duration);
}

void Graphic::Describe(Type<Graphic>& type) {
    type.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

// ---- Image ----------------------------------------------------------------------------------------

std::shared_ptr<const Texture> Image::mainTexture() const { return sprite ? sprite->texture : nullptr; }

namespace {
/// The part of `r` that keeps the sprite's aspect, placed by the pivot.
Rect PreserveAspect(Rect r, vec2 spriteSize, vec2 pivot) {
    // An empty sprite or rect has no usable ratio; the rect is returned as it is, which also
    // avoids dividing by zero.
    if (spriteSize.x <= 0 || spriteSize.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    float ratio = spriteSize.x / spriteSize.y;
    // The rect is wider than the picture, so the width shrinks and the pivot shares out the spare
    // space. A square sprite in a 200 × 100 rect becomes 100 wide, and a pivot of 0.5 moves it 50
    // to the right.
    if (r.width / r.height > ratio) {
        float w = r.height * ratio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        float h = r.width / ratio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

vec2 Lerp2(vec2 a, vec2 b, vec2 t) { return a + (b - a) * t; }
}  // namespace

void Image::PopulateMesh(UiMesh& mesh) {
    Rect r = rectTransform().rect();
    vec2 uv0(0), uv1(1);
    if (sprite && sprite->texture) {
        vec2 ts(sprite->texture->width(), sprite->texture->height());
        // Sprite rects are in texture pixels; dividing by the texture size gives UVs from 0 to 1.
        uv0 = sprite->rect.min() / ts;
        uv1 = sprite->rect.max() / ts;
    }
    if (preserveAspect && sprite && (imageType == ImageType::Simple || imageType == ImageType::Filled))
        r = PreserveAspect(r, sprite->size(), rectTransform().pivot());
    switch (imageType) {
        case ImageType::Simple:
            Simple(mesh, r, uv0, uv1);
            break;
        case ImageType::Sliced:
        case ImageType::Tiled:  // drawn sliced: the game's pictures are not tiled
            if (hasBorder())
                Sliced(mesh, r);
            else
                Simple(mesh, r, uv0, uv1);
            break;
        case ImageType::Filled:
            Filled(mesh, r, uv0, uv1);
            break;
    }
}

void Image::Simple(UiMesh& m, Rect r, vec2 uv0, vec2 uv1) {
    m.AddQuad(r.min(), r.max(), uv0, uv1, drawColor());
}

// Cuts the rect and the sprite at their borders into a 3 × 3 grid and emits a quad for each cell
// that has an area. A larger `unit` makes the borders thinner: 16 pixels at 2 become 8.
void AppendSliced(UiMesh& m, Rect r, const Sprite& s, Color c, float unit, bool fillCenter) {
    vec2 ts(s.texture ? vec2(s.texture->width(), s.texture->height()) : s.size());
    // A sprite with neither texture nor size draws nothing, as its UVs would divide by zero.
    if (ts.x <= 0 || ts.y <= 0) return;
    unit = std::max(unit, 1e-4f);
    // Borders in rect units (left, bottom, right, top), shrunk alike where the rect is too small.
    vec4 b = s.border / unit;
    vec2 need(b.x + b.z, b.y + b.w);
    // Each axis shrinks on its own. Borders of 16 + 16 in a rect 24 wide are scaled by 0.75 to 12
    // each, which leaves the middle column empty.
    vec2 shrink(need.x > r.width && need.x > 0 ? r.width / need.x : 1.f,
                need.y > r.height && need.y > 0 ? r.height / need.y : 1.f);
    b *= vec4(shrink.x, shrink.y, shrink.x, shrink.y);
    float xs[4] = {r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
    float ys[4] = {r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
    // The source cuts keep the unshrunk borders, so a corner in a small rect is scaled down whole
    // and not cropped.
    float us[4] = {s.rect.x, s.rect.x + s.border.x, s.rect.x + s.rect.width - s.border.z,
                   s.rect.x + s.rect.width};
    float vs[4] = {s.rect.y, s.rect.y + s.border.y, s.rect.y + s.rect.height - s.border.w,
                   s.rect.y + s.rect.height};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !fillCenter) continue;
            if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
            m.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, vec2(us[x], vs[y]) / ts,
                      vec2(us[x + 1], vs[y + 1]) / ts, c);
        }
}

// Dereferences the sprite, so call it only once hasBorder() has held, as PopulateMesh does.
void Image::Sliced(UiMesh& m, Rect r) {
    AppendSliced(m, r, *sprite, drawColor(), pixelsPerUnitMultiplier, fillCenter);
}

void Image::Filled(UiMesh& m, Rect r, vec2 uv0, vec2 uv1) {
    float amount = std::clamp(fillAmount, 0.f, 1.f);
    if (amount <= 0 || r.width <= 0 || r.height <= 0) return;
    Color c = drawColor();
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        vec2 lo = r.min(), hi = r.max(), ulo = uv0, uhi = uv1;
        // Any origin other than 1 fills from the low end. Positions and UVs are cut by the same
        // share, so the picture is uncovered, not squeezed: at 0.25 from the right, a rect 200
        // wide shows its last 50 units.
        if (fillOrigin == 1) {
            lo[axis] = hi[axis] - (hi[axis] - lo[axis]) * amount;
            ulo[axis] = uhi[axis] - (uhi[axis] - ulo[axis]) * amount;
        } else {
            hi[axis] = lo[axis] + (hi[axis] - lo[axis]) * amount;
            uhi[axis] = ulo[axis] + (uhi[axis] - ulo[axis]) * amount;
        }
        m.AddQuad(lo, hi, ulo, uhi, c);
        return;
    }
    // Radial fills: a fan from the centre of the sweep, through every rect corner inside it.
    const float pi = 3.14159265f;
    vec2 lo = r.min(), hi = r.max(), mid = r.center();
    vec2 centre;
    float start, sweep;  // radians, counter-clockwise positive
    // The second remainder brings negative origins into range: -1 becomes 3.
    int o = ((fillOrigin % 4) + 4) % 4;
    if (fillMethod == FillMethod::Radial90) {
        vec2 corners[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
        centre = corners[o];
        // Each start points along one edge of its corner, so that a quarter turn counter-clockwise
        // sweeps the inside of the rect: from the bottom left 0° to 90°, from the top left -90° to
        // 0°.
        float starts[4] = {0, -pi / 2, pi, pi / 2};
        start = starts[o];
        sweep = pi / 2;
    } else if (fillMethod == FillMethod::Radial180) {
        vec2 edges[4] = {{mid.x, lo.y}, {lo.x, mid.y}, {mid.x, hi.y}, {hi.x, mid.y}};
        centre = edges[o];
        float starts[4] = {0, -pi / 2, pi, pi / 2};
        start = starts[o];
        sweep = pi;
    } else {
        centre = mid;
        float starts[4] = {-pi / 2, pi, pi / 2, 0};
        start = starts[o];
        sweep = 2 * pi;
    }
    // Clockwise runs from the far end of the sweep back towards the start.
    float a0 = fillClockwise ? start + sweep : start;
    // A full circle from the top, clockwise at 0.25, has a0 at 450° and a1 at 360°: it covers the
    // quarter from the top to the right.
    float a1 = fillClockwise ? a0 - sweep * amount : a0 + sweep * amount;
    // Follows a ray from the centre to the first rect edge it meets. An axis the ray barely moves
    // along is skipped, as it would divide by almost zero.
    auto boundary = [&](float a) {
        vec2 d(std::cos(a), std::sin(a));
        float t = 1e30f;
        for (int i = 0; i < 2; ++i) {
            if (std::abs(d[i]) < 1e-6f) continue;
            float edge = d[i] > 0 ? hi[i] : lo[i];
            t = std::min(t, (edge - centre[i]) / d[i]);
        }
        return centre + d * std::max(t, 0.f);
    };
    std::vector<float> angles{a0};
    vec2 corners[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    float from = std::min(a0, a1), to = std::max(a0, a1);
    for (auto& k : corners) {
        vec2 d = k - centre;
        // A quarter fill is centred on a corner, which has no direction from itself.
        if (glm::length(d) < 1e-4f) continue;
        float a = std::atan2(d.y, d.x);
        // atan2 gives -180° to 180°, but a sweep can reach 540°, so each corner is tried at
        // several whole turns. In a square the top right corner, at 45°, falls inside 360° to 450°
        // only as 405°.
        for (int turn = -2; turn <= 2; ++turn) {
            float b = a + turn * 2 * pi;
            // Corners at the very ends are left out, because a0 and a1 are in the list already and
            // would make empty triangles.
            if (b > from + 1e-5f && b < to - 1e-5f) angles.push_back(b);
        }
    }
    angles.push_back(a1);
    // Ascending order makes neighbours in the list neighbours on the outline, whichever way the
    // fill runs. In the square, 360°, 405° and 450° give two triangles that meet at the corner;
    // without the corner, one triangle would cut it off.
    std::sort(angles.begin(), angles.end());
    // UVs follow the position in the rect, so the picture stays still while the fill moves. The
    // early return for empty rects keeps this division valid.
    auto uv = [&](vec2 p) { return Lerp2(uv0, uv1, (p - lo) / (hi - lo)); };
    UiVertex vc{centre, uv(centre), c};
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        vec2 p = boundary(angles[i]), q = boundary(angles[i + 1]);
        m.AddTriangle(vc, {p, uv(p), c}, {q, uv(q), c});
    }
}

void Image::SetNativeSize() {
    if (!sprite) return;
    // The floor keeps a zero multiplier from dividing by zero. A 96 × 48 sprite at 2 gives 48 ×
    // 24.
    float unit = std::max(pixelsPerUnitMultiplier, 1e-4f);
    auto& rt = rectTransform();
    rt.SetAnchorMax(rt.anchorMin());
    rt.SetSizeDelta(sprite->size() / unit);
}

void Image::Describe(Type<Image>& type) {
    type.Field("sprite", &Image::sprite)
        .Field("imageType", &Image::imageType)  // "type" names the component in scene data
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("fillCenter", &Image::fillCenter)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
        .Method("SetNativeSize", &Image::SetNativeSize);
}

// ---- RawImage, masks ------------------------------------------------------------------------------

void RawImage::PopulateMesh(UiMesh& mesh) {
    Rect r = rectTransform().rect();
    mesh.AddQuad(r.min(), r.max(), uvRect.min(), uvRect.max(), drawColor());
}

void RawImage::SetNativeSize() {
    if (!texture) return;
    auto& rt = rectTransform();
    rt.SetAnchorMax(rt.anchorMin());
    // Counts only the part of the texture shown: a uvRect half as wide on a 256 pixel texture
    // gives 128.
    rt.SetSizeDelta({texture->width() * uvRect.width, texture->height() * uvRect.height});
}

void RawImage::Describe(Type<RawImage>& type) {
    type.Property(
            "texture", [](const RawImage& r) { return r.texture ? r.texture->name : std::string(); },
            [](RawImage& r, const std::string& path) {
                // The getter reports the texture's name, so the path is written there for it to
                // read back. The texture is shared with the cached sprite, and so is that name. An
                // empty path or a failed load clears the texture.
                SpritePtr s = path.empty() ? nullptr : Sprites::Load(path);
                r.texture = s ? s->texture : nullptr;
                if (r.texture) r.texture->name = path;
            })
        .Field("uvRect", &RawImage::uvRect)
        .Method("SetNativeSize", &RawImage::SetNativeSize);
}

void Mask::Describe(Type<Mask>& type) { type.Field("showMaskGraphic", &Mask::showMaskGraphic); }
void RectMask2D::Describe(Type<RectMask2D>&) {}

CT_COMPONENT(Graphic);
CT_COMPONENT(Image, Graphic);
CT_COMPONENT(RawImage, Graphic);
CT_COMPONENT(Mask);
CT_COMPONENT(RectMask2D);

}  // namespace ct
