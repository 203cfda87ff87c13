#pragma once
// Picture operations of the screenshot gallery: the size captures are shrunk to, bilinear rescaling,
// a logo stamped at one of nine anchors, and plain or copied pictures. Pixels count from the bottom
// left; a new picture is opaque (the gallery's pictures carry no alpha of their own).
#include <memory>

#include "platform/canvas/layout/layout.h"
#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace ct {

class TextureUtility {
public:
    /// The capture size for a wanted size: the screen's proportions, cut down by steps of 5 % until its
    /// larger side is no larger than the wanted one's, then each side to a multiple of 8.
    static vec2 GetFitScreenshotSize(vec2 initSize);
    /// `source` with the logo blended in at the anchor; `source` itself without a logo. A logo larger
    /// than the picture is clipped to it.
    static TexturePtr CombineTexture(const TexturePtr& source, const TexturePtr& logoTexture,
                                     TextAnchor logoAnchor, float logoAlpha = 1);
    static TexturePtr CreateTexture(int width, int height);
    /// A new picture of that size, sampled bilinearly at each target pixel's lower-left corner.
    static TexturePtr ScaleTexture(const Texture& source, int targetWidth, int targetHeight);
    static TexturePtr ScaleTexture(const Texture& source, vec2 targetSize) {
        return ScaleTexture(source, static_cast<int>(targetSize.x), static_cast<int>(targetSize.y));
    }
    static TexturePtr CreateColorTexture(const Color& targetColor, int width, int height);
    static TexturePtr CreateColorTexture(const Color& targetColor, vec2 size) {
        return CreateColorTexture(targetColor, static_cast<int>(size.x), static_cast<int>(size.y));
    }
    static TexturePtr InstanceTexture(const Texture& source);

private:
    /// Where the pixel (smallX, smallY) of a `small` picture lands on a `big` one at the anchor.
    static void GetIndex(TextAnchor anchor, const Texture& small, const Texture& big, int smallX, int smallY,
                         int& bigX, int& bigY);
    static int LengthIndex(int width, int height, int x, int y);
    static float CaculateCombineAlpha(float alpha1, float alpha2) {
        return alpha1 + alpha2 - alpha1 * alpha2;
    }
    static float CaculateCombineRGB(float rgb1, float alpha1, float rgb2, float alpha2);
    static Color CaculateCombineColor(Color sourceColor, Color additionColor, float additionStrength);
};

}  // namespace ct
