#include "platform/canvas/font.h"

#include <algorithm>
#include <cmath>

#include "platform/core/application.h"

namespace ct {

namespace {
// The atlas starts small, as a level's screens use a few sizes of a few dozen characters, and grows,
// keeping what it holds, when it fills up: the career's front screens take a larger one.
constexpr int kAtlasFirstSize = 512;
constexpr int kAtlasMaxSize = 2048;
}  // namespace

bool IsWideCharacter(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool FallbackFace::Glyph(char32_t c, int px, GlyphBitmap& out) {
    out = {};
    out.advance = IsWideCharacter(c) ? float(px) : std::ceil(px * 0.5f);
    return true;
}

FontFace& FontLibrary::Face(FontStyle style) {
    auto& f = faces_[static_cast<int>(style)];
    if (!f && open) f = open(style);
    if (!f && style == FontStyle::Bold) {
        FontFace& regular = Face(FontStyle::Normal);
        if (!dynamic_cast<FallbackFace*>(&regular)) return regular;
    }
    if (!f) f = std::make_unique<FallbackFace>();
    return *f;
}

std::shared_ptr<Texture> FontLibrary::atlas() {
    if (!atlas_) {
        atlas_ = std::make_shared<Texture>(kAtlasFirstSize, kAtlasFirstSize, Color(1, 1, 1, 0));
        atlas_->name = "font atlas";
        // Glyphs are drawn at the size they were made for, so the atlas needs no smaller copies.
        atlas_->mipmaps = false;
    }
    return atlas_;
}

void FontLibrary::Grow(Texture& t) {
    // Twice as tall, or twice as wide once taller than wide: the glyphs keep their places, in the
    // corner of the larger atlas. Taller, the shelves go on down; wider, they start again at the top of
    // the new half. The glyphs' texture coordinates shrink by halves, exactly, and texts lay out again.
    const int w = t.width(), h = t.height();
    const bool wider = h > w;
    if (wider) {
        shelfLeft_ = w;
        shelfX_ = w + 1;
        shelfY_ = 1;
        shelfHeight_ = 0;
    }
    const int nw = wider ? w * 2 : w, nh = wider ? h : h * 2;
    std::vector<uint8_t> held(t.data(), t.data() + t.byteSize());
    t.Resize(nw, nh, Color(1, 1, 1, 0));
    for (int y = 0; y < h; ++y)
        std::copy_n(held.data() + size_t(y) * w * 4, size_t(w) * 4, t.data() + size_t(y) * nw * 4);
    t.Apply();
    const vec2 k(float(w) / float(nw), float(h) / float(nh));
    for (auto& [key, g] : glyphs_) {
        g.uvMin *= k;
        g.uvMax *= k;
    }
    ++generation_;
}

const AtlasGlyph& FontLibrary::Glyph(FontStyle style, int px, char32_t c) {
    uint64_t key = (uint64_t(style == FontStyle::Bold) << 63) | (uint64_t(px & 0xFFFF) << 32) | uint64_t(c);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    GlyphBitmap bm;
    if (!Face(style).Glyph(c, px, bm) && !Face(style).Glyph(U'?', px, bm)) bm = {};
    AtlasGlyph g;
    g.width = bm.width;
    g.height = bm.height;
    g.left = bm.left;
    g.top = bm.top;
    g.advance = bm.advance;
    Texture& t = *atlas();
    if (bm.width > 0 && bm.height > 0 && bm.width < kAtlasMaxSize - 2 && bm.height < kAtlasMaxSize - 2) {
        // Onto a new shelf when this one has no room left; then whether the glyph fits in the atlas.
        auto fits = [&] {
            if (shelfX_ + bm.width + 1 > t.width()) {
                shelfX_ = shelfLeft_ + 1;
                shelfY_ += shelfHeight_ + 1;
                shelfHeight_ = 0;
            }
            return shelfY_ + bm.height + 1 <= t.height() && bm.width + 2 <= t.width() - shelfLeft_;
        };
        while (!fits() && (t.width() < kAtlasMaxSize || t.height() < kAtlasMaxSize)) Grow(t);
        if (!fits()) {
            // Full at its largest: start again; texts laid out before lay out again, as after a growth.
            t.Resize(kAtlasMaxSize, kAtlasMaxSize, Color(1, 1, 1, 0));
            glyphs_.clear();
            shelfLeft_ = 0;
            shelfX_ = shelfY_ = 1;
            shelfHeight_ = 0;
            ++generation_;
        }
        int x0 = shelfX_, y0 = shelfY_;
        const int stride = t.width();
        uint8_t* data = t.data();
        for (int r = 0; r < bm.height; ++r) {
            int y = y0 + (bm.height - 1 - r);  // the texture's rows run from the bottom up
            for (int x = 0; x < bm.width; ++x) {
                uint8_t* p = data + (size_t(y) * stride + x0 + x) * 4;
                p[0] = p[1] = p[2] = 255;
                p[3] = bm.coverage[size_t(r) * bm.width + x];
            }
        }
        t.ApplyRows(y0, y0 + bm.height);
        shelfX_ += bm.width + 1;
        shelfHeight_ = std::max(shelfHeight_, bm.height);
        const vec2 extent(stride, t.height());
        g.uvMin = vec2(x0, y0) / extent;
        g.uvMax = vec2(x0 + bm.width, y0 + bm.height) / extent;
    } else {
        g.width = g.height = 0;
    }
    return glyphs_.emplace(key, g).first->second;
}

}  // namespace ct
