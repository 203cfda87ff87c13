#include "platform/canvas/font.h"

#include <cmath>

#include "platform/core/application.h"

namespace ct {

namespace {
constexpr int kAtlasSize = 2048;
}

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
        atlas_ = std::make_shared<Texture>(kAtlasSize, kAtlasSize, Color(1, 1, 1, 0));
        atlas_->name = "font atlas";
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
    if (bm.width > 0 && bm.height > 0 && bm.width < kAtlasSize - 2 && bm.height < kAtlasSize - 2) {
        Texture& t = *atlas();
        if (shelfX_ + bm.width + 1 > kAtlasSize) {
            shelfX_ = 1;
            shelfY_ += shelfHeight_ + 1;
            shelfHeight_ = 0;
        }
        if (shelfY_ + bm.height + 1 > kAtlasSize) {
            // Full: start again. Texts lay out every frame, so only this frame may show a stale glyph.
            std::vector<Color> clear(size_t(kAtlasSize) * kAtlasSize, Color(1, 1, 1, 0));
            t.SetPixels(clear);
            t.Apply();
            glyphs_.clear();
            shelfX_ = shelfY_ = 1;
            shelfHeight_ = 0;
            ++generation_;
        }
        int x0 = shelfX_, y0 = shelfY_;
        uint8_t* data = t.data();
        for (int r = 0; r < bm.height; ++r) {
            int y = y0 + (bm.height - 1 - r);  // the texture's rows run from the bottom up
            for (int x = 0; x < bm.width; ++x) {
                uint8_t* p = data + (size_t(y) * kAtlasSize + x0 + x) * 4;
                p[0] = p[1] = p[2] = 255;
                p[3] = bm.coverage[size_t(r) * bm.width + x];
            }
        }
        t.ApplyRows(y0, y0 + bm.height);
        shelfX_ += bm.width + 1;
        shelfHeight_ = std::max(shelfHeight_, bm.height);
        g.uvMin = vec2(x0, y0) / float(kAtlasSize);
        g.uvMax = vec2(x0 + bm.width, y0 + bm.height) / float(kAtlasSize);
    } else {
        g.width = g.height = 0;
    }
    return glyphs_.emplace(key, g).first->second;
}

}  // namespace ct
