/*
 * Sizes captures and makes the gallery's pictures: blank, filled, copied, rescaled or stamped with
 * a logo. No state is kept between calls, and source pictures are only read. Stamping walks the
 * logo pixel by pixel: GetIndex finds the spot on the big picture, LengthIndex turns it into an
 * offset in the flat pixel array, and CaculateCombineColor mixes the two colours there.
 */
#include "gallery/texture_utility.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/screen.h"

namespace ct {

// On a 1920 × 1080 screen with a wanted side of 1000, 1000 / 1920 / 0.05 is about 10.4, so 10
// steps give a factor of 0.5 and 960 × 540; rounding down to multiples of 8 leaves 960 × 536. A
// wanted side at or above the screen's keeps the full screen size before that rounding.
vec2 TextureUtility::GetFitScreenshotSize(vec2 initSize) {
    const float screenW = static_cast<float>(Screen::width()), screenH = static_cast<float>(Screen::height());
    vec2 s(screenW, screenH);
    const float wanted = std::max(initSize.x, initSize.y);
    const float screen = std::max(s.x, s.y);
    if (wanted < screen) {
        const int steps = static_cast<int>(wanted / screen / 0.05f);
        s *= static_cast<float>(steps) * 0.05f;
    }
    s.x = static_cast<float>(static_cast<int>(s.x * 0.125f) * 8);
    s.y = static_cast<float>(static_cast<int>(s.y * 0.125f) * 8);
    Log::Info("Screen Size ({}, {}), Target Size ({}, {})", Screen::width(), Screen::height(),
              static_cast<int>(s.x), static_cast<int>(s.y));
    return s;
}

// Sizes below 1 are raised to 1. Apply is left to the caller, which ScaleTexture does once its
// pixels are written.
TexturePtr TextureUtility::CreateTexture(int width, int height) {
    return std::make_shared<Texture>(std::max(width, 1), std::max(height, 1), Color::Black());
}

TexturePtr TextureUtility::CreateColorTexture(const Color& targetColor, int width, int height) {
    auto t = std::make_shared<Texture>(std::max(width, 1), std::max(height, 1),
                                       Color{targetColor.r, targetColor.g, targetColor.b, 1});
    t->Apply();
    return t;
}

TexturePtr TextureUtility::InstanceTexture(const Texture& source) {
    auto t = std::make_shared<Texture>(source);
    t->Apply();
    return t;
}

TexturePtr TextureUtility::ScaleTexture(const Texture& source, int targetWidth, int targetHeight) {
    auto t = CreateTexture(targetWidth, targetHeight);
    // Taken from the new picture, not from the arguments: its sides are at least 1, so the
    // divisions below cannot be by zero.
    const float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    // Sampled at each pixel's lower-left corner; the source's edges are clamped.
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x)
            t->SetPixel(x, y, source.GetPixelBilinear(static_cast<float>(x) / w, static_cast<float>(y) / h));
    t->Apply();
    return t;
}

// The anchor's value is read as row * 3 + column, with row 0 at the top. A 20 × 10 logo on a 100 ×
// 50 picture at column 2, row 0 puts its pixel (0, 0) at (80, 40).
void TextureUtility::GetIndex(TextAnchor anchor, const Texture& small, const Texture& big, int smallX,
                              int smallY, int& bigX, int& bigY) {
    const int W = big.width(), H = big.height(), w = small.width(), h = small.height();
    const int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    bigX = column == 0 ? smallX : column == 1 ? smallX + (W - w) / 2 : W - w + smallX;
    bigY = row == 0 ? H - h + smallY : row == 1 ? smallY + (H - h) / 2 : smallY;
}

int TextureUtility::LengthIndex(int width, int, int x, int y) { return x + width * y; }

float TextureUtility::CaculateCombineRGB(float rgb1, float, float rgb2, float alpha2) {
    return rgb2 * alpha2 + (1 - alpha2) * rgb1;
}

// The source's alpha passes through unchanged and has no part in the mix. A channel of 0.2 under a
// logo channel of 1 at strength 0.5 becomes 0.6.
Color TextureUtility::CaculateCombineColor(Color sourceColor, Color additionColor, float additionStrength) {
    const float a = additionColor.a * additionStrength;
    return {CaculateCombineRGB(sourceColor.r, sourceColor.a, additionColor.r, a),
            CaculateCombineRGB(sourceColor.g, sourceColor.a, additionColor.g, a),
            CaculateCombineRGB(sourceColor.b, sourceColor.a, additionColor.b, a), sourceColor.a};
}

TexturePtr TextureUtility::CombineTexture(const TexturePtr& source, const TexturePtr& logoTexture,
                                          TextAnchor logoAnchor, float logoAlpha) {
    if (!logoTexture || !source) return source;
    auto result = std::make_shared<Texture>(*source);
    std::vector<Color> c = source->GetPixels();
    const std::vector<Color> l = logoTexture->GetPixels();
    const int W = source->width(), H = source->height(), w = logoTexture->width();
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < logoTexture->height(); ++y) {
            int bx = 0, by = 0;
            GetIndex(logoAnchor, *logoTexture, *source, x, y, bx, by);
            if (bx < 0 || by < 0 || bx >= W || by >= H) continue;  // a logo larger than the picture
            const int at = LengthIndex(W, H, bx, by);
            c[static_cast<size_t>(at)] = CaculateCombineColor(
                c[static_cast<size_t>(at)], l[static_cast<size_t>(LengthIndex(w, 0, x, y))], logoAlpha);
        }
    result->SetPixels(c);
    result->Apply();
    return result;
}

}  // namespace ct
