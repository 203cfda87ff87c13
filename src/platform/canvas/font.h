#pragma once
// Fonts for the canvas: two weights, rasterised at the pixel size a text is drawn at, so that text
// stays crisp at any size. The backend gives the faces (FontLibrary::open); without it a fallback of
// fixed advances lays text out and draws nothing, which keeps layout testable without a font.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/texture.h"

namespace ct {

enum class FontStyle { Normal, Bold };

/// The font a weight is drawn with, by the name of its file (without the extension).
inline const char* FontName(FontStyle style) {
    return style == FontStyle::Bold ? "Roboto-Bold" : "Roboto-Regular";
}

struct FontMetrics {
    float ascender = 0;    ///< pixels above the baseline
    float descender = 0;   ///< pixels below it, negative
    float lineHeight = 0;  ///< baseline to baseline
};

struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0;  ///< pixels from the pen to the bitmap's left edge
    int top = 0;   ///< pixels from the baseline up to the bitmap's top row
    float advance = 0;
    std::vector<uint8_t> coverage;  ///< width × height, top row first
};

class FontFace {
public:
    virtual ~FontFace() = default;
    virtual FontMetrics Metrics(int pixelSize) = 0;
    /// The glyph at that size; false when the face cannot make one.
    virtual bool Glyph(char32_t c, int pixelSize, GlyphBitmap& out) = 0;
    virtual float Kerning(char32_t /*left*/, char32_t /*right*/, int /*pixelSize*/) { return 0; }
};

/// Advances of half the size (a full size for wide characters), no pictures.
class FallbackFace : public FontFace {
public:
    FontMetrics Metrics(int px) override { return {px * 0.8f, px * -0.2f, px * 1.2f}; }
    bool Glyph(char32_t c, int px, GlyphBitmap& out) override;
};

/// Whether a character is set wide and may break a line on either side (CJK and the like).
bool IsWideCharacter(char32_t c);

/// A laid-out glyph as the atlas holds it.
struct AtlasGlyph {
    vec2 uvMin{0}, uvMax{0};
    int width = 0, height = 0, left = 0, top = 0;
    float advance = 0;
};

/// The faces and the glyph atlas of the running game; a service.
class FontLibrary {
public:
    /// Set by the backend: opens the face of a weight, or none.
    std::function<std::unique_ptr<FontFace>(FontStyle)> open;

    FontFace& Face(FontStyle style);
    /// A glyph at that size, rasterised into the atlas on first use.
    const AtlasGlyph& Glyph(FontStyle style, int pixelSize, char32_t c);
    /// White pixels whose alpha is the glyphs' coverage; origin bottom left.
    std::shared_ptr<Texture> atlas();
    /// Bumped when the atlas grows or is cleared to make room: glyphs laid out before may have moved.
    int generation() const { return generation_; }

private:
    /// Doubles the atlas's height, or its width once it is taller than wide, keeping its glyphs.
    void Grow(Texture& t);
    std::array<std::unique_ptr<FontFace>, 2> faces_;
    std::shared_ptr<Texture> atlas_;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
    int shelfLeft_ = 0;  ///< where the shelves begin: the atlas's right half once it has grown wider
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    int generation_ = 0;
};

}  // namespace ct
