#pragma once
// A colour picker: one current colour shown as hue, saturation and brightness and as red, green and
// blue in six number fields, a hue strip with a draggable arrow, a saturation-brightness square (a
// texture made for the current hue) with a draggable dot, and a tinted preview. HSB is always
// derived from the RGB colour, never kept apart from it.
#include <cstdint>
#include <functional>

#include "platform/canvas/graphic.h"
#include "platform/canvas/widgets/input_field.h"
#include "platform/scene/color32.h"

namespace ct {

struct HsbValue {
    float h = 0, s = 0, v = 0;  ///< degrees; 0…1; 0…1
};
struct RgbValue {
    int r = 0, g = 0, b = 0;
};

class ColorSlot : public Component {
public:
    int maxRgb = 255;  ///< largest RGB value; the square texture is maxRgb + 1 pixels wide
    Ref<InputField> hInputField;
    vec3 hArrowBeginPositon{0};  ///< the arrow's anchored position for hue 0
    vec3 hArrowEndPosition{0};   ///< … and for hue maxH
    Ref<RectTransform> hArrowTransform;
    vec3 svDotBeginPositon{0};  ///< the dot's anchored position for saturation 0 (x), brightness 0 (y)
    vec3 svDotEndPosition{0};   ///< … and for 100 and 100
    Ref<RectTransform> svDotTransform;
    Ref<InputField> sInputField, vInputField, rInputField, gInputField, bInputField;
    Ref<Image> ColorImage;  ///< the preview
    std::shared_ptr<Texture> colorTexture, slotTexture;
    Ref<Image> colorTextureImage, slotTextureImage;

    int maxH() const { return maxH_; }
    int h() const { return h_; }
    int s() const { return s_; }
    int v() const { return v_; }
    int r() const { return r_; }
    int g() const { return g_; }
    int b() const { return b_; }
    void SetHValue(int value);
    void SetSValue(int value);
    void SetVValue(int value);
    void SetRValue(int value);
    void SetGValue(int value);
    void SetBValue(int value);
    Color32 ColorValue() const { return colorValue_; }
    /// Stores the colour, tints the preview and derives the six components; moves no marker.
    void SetColorValueProperty(Color32 c);
    bool inChangeSlotFlag() const { return inChangeSlotFlag_; }
    void SetInChangeSlotFlag(bool flag) { inChangeSlotFlag_ = flag; }
    bool inChangeColorFlag() const { return inChangeColorFlag_; }
    void SetInChangeColorFlag(bool flag) { inChangeColorFlag_ = flag; }

    // Bound to the fields' edit events: each reads its field.
    void SetH(InputField* targetInput);
    void SetS(InputField* targetInput);
    void SetV(InputField* targetInput);
    void SetR(InputField* targetInput);
    void SetG(InputField* targetInput);
    void SetB(InputField* targetInput);

    /// The field's number clamped to 0…`maxValue` (maxRgb when negative); `defaultValue` when the
    /// text is not a number or there is no field.
    int GetIntValue(InputField* targetInput, int defaultValue, int maxValue = -1) const;
    void SetIntValue(InputField* targetInput, int targetValue);
    void UpdateInputField();
    Color32 SetColorValue(Color32 newColorValue, bool updateDotTransform, bool updateColorTextureFlag);

    static HsbValue rgb2hsb(int rgbR, int rgbG, int rgbB);
    RgbValue hsb2rgb(float h, float s, float v) const;
    Color32 HSB2Color32(float h, float s, float v) const;
    Color32 HSB2Color32(int h, int s, int v) const { return HSB2Color32(float(h), s / 100.f, v / 100.f); }
    static Color32 RGB2Color32(int rgbR, int rgbG, int rgbB);

    void GetColorTexture();
    void GetSlotTexture();
    void SetSlotTextureIndex(int index, Color32 color);
    static SpritePtr Texture2DefaultSprite(std::shared_ptr<Texture> targetTexture);
    /// Puts the rect at a world point, then clamps its anchored position between the limits.
    static void CheckRectTransformPosition(RectTransform& targetTransform, vec3 targetWorldPosition,
                                           vec3 beginLimit, vec3 endLimit);
    void OnUpdateHueColorTransform();
    void OnUpdateColorTransform();
    /// Reads the screen at the end of the frame and reports the pixel under the pointer.
    Routine GetPixelColor(std::function<void(Color32)> callback);
    void PickColorResult(Color32) {}

    static void Describe(Type<ColorSlot>& type);

private:
    void OnStart() override { SetColorValue(colorValue_, true, true); }
    void OnFrame() override {
        if (inChangeSlotFlag_) OnUpdateHueColorTransform();
    }
    static vec3 PointerWorld();

    int maxH_ = 359;
    int h_ = 0, s_ = 0, v_ = 0, r_ = 0, g_ = 0, b_ = 0;
    bool inChangeSlotFlag_ = false, inChangeColorFlag_ = false;
    Color32 colorValue_;
};

}  // namespace ct
