#include "platform/canvas/font.h"

#include <algorithm>
#include <cmath>

#include "platform/core/application.h"

namespace ct {

namespace {
// The atlas starts small, as most screens use a few sizes of a few dozen characters, and grows once
// when it fills up.
constexpr int kAtlasFirstSize = 1024;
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
    const int size = t.width();
    if (bm.width > 0 && bm.height > 0 && bm.width < kAtlasMaxSize - 2 && bm.height < kAtlasMaxSize - 2) {
        if (shelfX_ + bm.width + 1 > size) {
            shelfX_ = 1;
            shelfY_ += shelfHeight_ + 1;
            shelfHeight_ = 0;
        }
        if (shelfY_ + bm.height + 1 > size || bm.width + 2 > size || bm.height + 2 > size) {
            // Full: start again, on a larger atlas while it may grow. Texts lay out every frame, so only
            // this frame may show a stale glyph.
            const int next = std::min(size * 2, kAtlasMaxSize);
            t.Resize(next, next, Color(1, 1, 1, 0));
            glyphs_.clear();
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
        g.uvMin = vec2(x0, y0) / float(stride);
        g.uvMax = vec2(x0 + bm.width, y0 + bm.height) / float(stride);
    } else {
        g.width = g.height = 0;
    }
    return glyphs_.emplace(key, g).first->second;
}

}  // namespace ct
