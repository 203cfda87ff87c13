/*
 * Keeps one RGB colour and converts it to and from hue, saturation and brightness for the number
 * fields, the markers and the generated textures. The component setters and both marker handlers
 * build an RGB colour and hand it to SetColorValue. That stores it and derives the six components
 * first, then optionally moves the markers and rebuilds the square, and lastly refreshes the
 * fields. The two flags it takes let a caller leave out work it has already done or does not need.
 * The hue strip's texture depends only on maxH_, so it is built separately, on request.
 */
#include "ui/widgets/color_slot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/text.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"

namespace ct {

CT_COMPONENT(ColorSlot);

// ---- Conversions ------------------------------------------------------------------------------------

HsbValue ColorSlot::rgb2hsb(int rgbR, int rgbG, int rgbB) {
    float r = static_cast<float>(std::clamp(rgbR, 0, 255));
    float g = static_cast<float>(std::clamp(rgbG, 0, 255));
    float b = static_cast<float>(std::clamp(rgbB, 0, 255));
    float max = std::max({r, g, b}), min = std::min({r, g, b}), d = max - min;
    HsbValue out;
    // A grey has equal channels, so d is 0. The hue then stays at its default of 0 and the
    // divisions by d are skipped.
    if (d > 0) {
        // The largest channel picks the sector and the other two give the offset inside it. Red
        // needs two branches so that the hue never goes negative: 255, 0, 128 has g below b and
        // gives 360 - 128 * 60 / 255, about 329.9.
        if (g >= b && r == max)
            out.h = (g - b) * 60 / d;
        else if (g < b && r == max)
            out.h = 360 + (g - b) * 60 / d;
        else if (g == max)
            out.h = 120 + (b - r) * 60 / d;
        else
            out.h = 240 + (r - g) * 60 / d;
    }
    // Black has max 0. It gets saturation 0 here instead of a division by zero.
    out.s = max == 0 ? 0 : d / max;
    out.v = max / 255;
    return out;
}

// Takes the hue in degrees and the other two as fractions, and clamps all three. Hue 90 at full
// saturation and brightness gives hh 1.5, so i is 1, f is 0.5, p is 0 and q is 0.5. Case 1 then
// yields 0.5, 1, 0, which becomes 127, 255, 0.
RgbValue ColorSlot::hsb2rgb(float h, float s, float v) const {
    h = std::clamp(h, 0.f, static_cast<float>(maxH_));
    s = std::clamp(s, 0.f, 1.f);
    v = std::clamp(v, 0.f, 1.f);
    float hh = h / 60;
    int i = static_cast<int>(std::fmod(hh, 6.f));
    float f = hh - i;
    // p is the lowest channel, q the one that falls across a sector and t the one that rises. The
    // switch only decides which of red, green and blue receives v, p, q or t.
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    float c[3];
    switch (i) {
        case 0:
            c[0] = v, c[1] = t, c[2] = p;
            break;
        case 1:
            c[0] = q, c[1] = v, c[2] = p;
            break;
        case 2:
            c[0] = p, c[1] = v, c[2] = t;
            break;
        case 3:
            c[0] = p, c[1] = q, c[2] = v;
            break;
        case 4:
            c[0] = t, c[1] = p, c[2] = v;
            break;
        default:
            c[0] = v, c[1] = p, c[2] = q;
            break;
    }
    // The cast drops the fraction, so 0.5 becomes 127 and only a full 1.0 reaches 255.
    auto channel = [](float x) { return static_cast<int>(static_cast<double>(x) * 255.0); };
    return {channel(c[0]), channel(c[1]), channel(c[2])};
}

Color32 ColorSlot::HSB2Color32(float h, float s, float v) const {
    RgbValue c = hsb2rgb(h, s, v);
    return RGB2Color32(c.r, c.g, c.b);
}

Color32 ColorSlot::RGB2Color32(int rgbR, int rgbG, int rgbB) {
    // Clamping before the cast keeps out-of-range input from wrapping: 300 becomes 255, where a
    // plain cast to a byte would give 44.
    auto byte = [](int x) { return static_cast<uint8_t>(std::clamp(x, 0, 255)); };
    return {byte(rgbR), byte(rgbG), byte(rgbB), 255};
}

// ---- The colour and its components ------------------------------------------------------------------

void ColorSlot::SetColorValueProperty(Color32 c) {
    // The colour is kept with the alpha it came with, whereas colours built by RGB2Color32 are
    // opaque.
    colorValue_ = c;
    if (Image* preview = ColorImage.get()) preview->color = c.ToColor();
    r_ = c.r, g_ = c.g, b_ = c.b;
    HsbValue hsb = rgb2hsb(r_, g_, b_);
    // Hue, saturation and brightness are cut to whole numbers after the trip through RGB, so a
    // component can read back slightly lower than it was set. Brightness 50 at hue 0 and full
    // saturation is stored as 127, 0, 0, and 127 / 255 reads back as 49.
    h_ = static_cast<int>(hsb.h);
    s_ = static_cast<int>(hsb.s * 100);
    v_ = static_cast<int>(hsb.v * 100);
}

// The square is rebuilt because every pixel of it uses h_. The markers are left alone: during a
// drag, OnUpdateHueColorTransform has already put the arrow in place.
void ColorSlot::SetHValue(int value) {
    SetColorValue(HSB2Color32(float(value), s_ / 100.f, v_ / 100.f), false, true);
}
// Here the markers do have to follow, since the new value does not come from dragging them. The
// stored s_ and v_ are percentages and are divided by 100 for the conversion.
void ColorSlot::SetSValue(int value) {
    SetColorValue(HSB2Color32(float(h_), value / 100.f, v_ / 100.f), true, false);
}
void ColorSlot::SetVValue(int value) {
    SetColorValue(HSB2Color32(float(h_), s_ / 100.f, value / 100.f), true, false);
}
// The other two channels come from the stored bytes, so they pass through unchanged. RGB2Color32
// clamps the new one.
void ColorSlot::SetRValue(int value) { SetColorValue(RGB2Color32(value, g_, b_), true, false); }
void ColorSlot::SetGValue(int value) { SetColorValue(RGB2Color32(r_, value, b_), true, false); }
void ColorSlot::SetBValue(int value) { SetColorValue(RGB2Color32(r_, g_, value), true, false); }

// A typed hue may reach maxH; every other component stops at maxRgb.
void ColorSlot::SetH(InputField* f) { SetHValue(GetIntValue(f, h_, maxH_)); }
// The limit here is maxRgb, not 100, but hsb2rgb clamps the fraction: with maxRgb at 255, a typed
// 200 arrives as 2.0 and counts as full saturation.
void ColorSlot::SetS(InputField* f) { SetSValue(GetIntValue(f, s_)); }
void ColorSlot::SetV(InputField* f) { SetVValue(GetIntValue(f, v_)); }
void ColorSlot::SetR(InputField* f) { SetRValue(GetIntValue(f, r_)); }
void ColorSlot::SetG(InputField* f) { SetGValue(GetIntValue(f, g_)); }
void ColorSlot::SetB(InputField* f) { SetBValue(GetIntValue(f, b_)); }

int ColorSlot::GetIntValue(InputField* targetInput, int defaultValue, int maxValue) const {
    if (!targetInput) return defaultValue;
    const std::string& text = targetInput->text();
    long long value = 0;
    // Empty text counts as 0, while text that ParseInt rejects keeps the current component.
    if (!text.empty() && text != "0" && !ParseInt(text, value)) return defaultValue;
    int top = maxValue < 0 ? maxRgb : maxValue;
    // The clamp is done on the wide type before the narrowing cast, so a very long number ends at
    // the limit. The inner max keeps the upper bound from falling below 0, which std::clamp does
    // not allow.
    return static_cast<int>(std::clamp<long long>(value, 0, std::max(top, 0)));
}

void ColorSlot::SetIntValue(InputField* targetInput, int targetValue) {
    if (!targetInput) return;
    std::string text = std::to_string(targetValue);
    // The comparison is on text, not on value, so a typed "007" is rewritten as "7" while a field
    // that already matches is not written to.
    if (targetInput->text() != text) targetInput->SetText(text);
}

void ColorSlot::UpdateInputField() {
    SetIntValue(hInputField.get(), h_);
    SetIntValue(sInputField.get(), s_);
    SetIntValue(vInputField.get(), v_);
    SetIntValue(rInputField.get(), r_);
    SetIntValue(gInputField.get(), g_);
    SetIntValue(bInputField.get(), b_);
}

Color32 ColorSlot::SetColorValue(Color32 newColorValue, bool updateDotTransform,
                                 bool updateColorTextureFlag) {
    // This has to come first: the marker positions, the square's texture and the fields below all
    // read the components it derives.
    SetColorValueProperty(newColorValue);
    // Drag handlers pass false, so the marker stays where the pointer put it and does not jump to
    // the spot of the truncated component.
    if (updateDotTransform) {
        auto lerp = [](float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); };
        if (RectTransform* arrow = hArrowTransform.get()) {
            // Turns the hue into a fraction of the strip. Hue 90 with maxH_ 359 gives about 0.25,
            // a quarter of the way from the begin to the end position. A maxH_ of 0 would divide
            // by zero, so it maps to the begin position.
            float t = maxH_ != 0 ? static_cast<float>(h_) / maxH_ : 0;
            arrow->SetAnchoredPosition({lerp(hArrowBeginPositon.x, hArrowEndPosition.x, t),
                                        lerp(hArrowBeginPositon.y, hArrowEndPosition.y, t)});
        }
        if (RectTransform* dot = svDotTransform.get())
            dot->SetAnchoredPosition({lerp(svDotBeginPositon.x, svDotEndPosition.x, s_ / 100.f),
                                      lerp(svDotBeginPositon.y, svDotEndPosition.y, v_ / 100.f)});
    }
    if (updateColorTextureFlag) GetColorTexture();
    UpdateInputField();
    return colorValue_;
}

// ---- Textures ---------------------------------------------------------------------------------------

SpritePtr ColorSlot::Texture2DefaultSprite(std::shared_ptr<Texture> targetTexture) {
    return targetTexture ? Sprites::FromTexture(std::move(targetTexture)) : nullptr;
}

// Makes a new texture each time and converts every pixel, 256 by 256 with maxRgb at 255, so it
// runs only when a caller asks for it. The percentages use integer division: column 128 of 256
// gives 12800 / 255, which is 50, so neighbouring columns can share a colour.
void ColorSlot::GetColorTexture() {
    // At least two pixels per side, so that n - 1 is never 0 as the divisor in the loop.
    int n = std::max(maxRgb, 1) + 1;
    auto texture = std::make_shared<Texture>(n, n);
    // Saturation rises to the right and brightness upward, in whole-percent steps.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            texture->SetPixel(
                i, j,
                HSB2Color32(float(h_), (i * 100 / (n - 1)) / 100.f, (j * 100 / (n - 1)) / 100.f).ToColor());
    texture->Apply();
    colorTexture = texture;
    if (Image* image = colorTextureImage.get()) image->sprite = Texture2DefaultSprite(texture);
}

// Fills one row with a single colour. It does not call Apply; GetSlotTexture does that once after
// its last row.
void ColorSlot::SetSlotTextureIndex(int index, Color32 color) {
    if (!slotTexture) return;
    for (int x = 0; x < slotTexture->width(); ++x) slotTexture->SetPixel(x, index, color.ToColor());
}

void ColorSlot::GetSlotTexture() {
    // One row per whole degree of hue from 0 to maxH_, so the row index is the hue itself. Row
    // 120, for example, is pure green.
    slotTexture = std::make_shared<Texture>(6, std::max(maxH_, 0) + 1);
    for (int k = 0; k <= maxH_; ++k) SetSlotTextureIndex(k, HSB2Color32(float(k), 1.f, 1.f));
    slotTexture->Apply();
    if (Image* image = slotTextureImage.get()) image->sprite = Texture2DefaultSprite(slotTexture);
}

// ---- Markers ----------------------------------------------------------------------------------------

void ColorSlot::CheckRectTransformPosition(RectTransform& target, vec3 world, vec3 beginLimit,
                                           vec3 endLimit) {
    // Setting the world position and reading back the anchored one leaves the conversion between
    // the two spaces to the transform. The limits are anchored positions, so the clamp has to come
    // after it.
    target.SetPosition(world);
    vec2 at = target.anchoredPosition();
    // Begin may lie above or below end on either axis, so the bounds are sorted before the clamp.
    auto hold = [](float x, float a, float b) { return std::clamp(x, std::min(a, b), std::max(a, b)); };
    target.SetAnchoredPosition({hold(at.x, beginLimit.x, endLimit.x), hold(at.y, beginLimit.y, endLimit.y)});
}

// Uses the pointer's screen coordinates directly as a world point at depth 0, so it relies on the
// canvas having its world space laid out in screen pixels.
vec3 ColorSlot::PointerWorld() { return vec3(Input::mousePosition(), 0); }

// Runs on each frame while inChangeSlotFlag_ is set. Only the vertical position decides the hue:
// on a strip from 0 to 200 with maxH_ 359, an arrow at 50 gives 0.25 * 359, cut to 89.
void ColorSlot::OnUpdateHueColorTransform() {
    RectTransform* arrow = hArrowTransform.get();
    if (!arrow) return;
    CheckRectTransformPosition(*arrow, PointerWorld(), hArrowBeginPositon, hArrowEndPosition);
    float span = hArrowEndPosition.y - hArrowBeginPositon.y;
    if (span == 0) return;  // a strip of no height maps to no hue
    SetHValue(static_cast<int>((arrow->anchoredPosition().y - hArrowBeginPositon.y) / span * maxH_));
}

void ColorSlot::OnUpdateColorTransform() {
    RectTransform* dot = svDotTransform.get();
    if (!dot) return;
    // The dot is moved and clamped first, so the position read next lies within the limits and
    // both percentages come out between 0 and 100.
    CheckRectTransformPosition(*dot, PointerWorld(), svDotBeginPositon, svDotEndPosition);
    vec2 at = dot->anchoredPosition();
    float spanX = svDotEndPosition.x - svDotBeginPositon.x, spanY = svDotEndPosition.y - svDotBeginPositon.y;
    if (spanX == 0 || spanY == 0) return;  // a square of no size maps to nothing
    // These two values only feed the conversion below. SetColorValue then overwrites them with the
    // ones derived from the resulting RGB colour.
    s_ = static_cast<int>(static_cast<double>(at.x - svDotBeginPositon.x) / spanX * 100);
    v_ = static_cast<int>(static_cast<double>(at.y - svDotBeginPositon.y) / spanY * 100);
    // Neither flag is set: the dot is already in place, and this drag chooses a point within the
    // existing square.
    SetColorValue(HSB2Color32(float(h_), s_ / 100.f, v_ / 100.f), false, false);
}

// The callback is taken by value so that it lives in the coroutine's own state across the wait.
// When the capture yields nothing, the routine ends without calling it.
Routine ColorSlot::GetPixelColor(std::function<void(Color32)> callback) {
    // Waiting for the end of the frame lets the capture see the finished picture. The pointer is
    // read after the wait, so both belong to the same moment.
    co_await EndOfFrame{};
    TexturePtr screen = RenderSystem::Get().Capture();
    if (!screen) co_return;
    vec2 at = Input::mousePosition();
    Color c = screen->GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
    c.a = 1;  // the screen is read as RGB
    if (callback) callback(Color32::From(c));
}

// The underscored names reach the stored members directly, while the properties without an
// underscore go through the setters and so recompute the whole colour. The edit-event methods take
// no argument and pass in the field themselves.
void ColorSlot::Describe(Type<ColorSlot>& type) {
    type.Field("maxH", &ColorSlot::maxH_)
        .Field("maxRgb", &ColorSlot::maxRgb)
        .Field("_h", &ColorSlot::h_)
        .Field("hInputField", &ColorSlot::hInputField)
        .Field("hArrowBeginPositon", &ColorSlot::hArrowBeginPositon)
        .Field("hArrowEndPosition", &ColorSlot::hArrowEndPosition)
        .Field("hArrowTransform", &ColorSlot::hArrowTransform)
        .Field("svDotBeginPositon", &ColorSlot::svDotBeginPositon)
        .Field("svDotEndPosition", &ColorSlot::svDotEndPosition)
        .Field("svDotTransform", &ColorSlot::svDotTransform)
        .Field("_s", &ColorSlot::s_)
        .Field("sInputField", &ColorSlot::sInputField)
        .Field("_v", &ColorSlot::v_)
        .Field("vInputField", &ColorSlot::vInputField)
        .Field("_r", &ColorSlot::r_)
        .Field("rInputField", &ColorSlot::rInputField)
        .Field("_g", &ColorSlot::g_)
        .Field("gInputField", &ColorSlot::gInputField)
        .Field("_b", &ColorSlot::b_)
        .Field("bInputField", &ColorSlot::bInputField)
        .Field("_inChangeSlotFlag", &ColorSlot::inChangeSlotFlag_)
        .Field("_inChangeColorFlag", &ColorSlot::inChangeColorFlag_)
        .Field("_ColorValue", &ColorSlot::colorValue_)
        .Field("ColorImage", &ColorSlot::ColorImage)
        .Field("colorTextureImage", &ColorSlot::colorTextureImage)
        .Field("slotTextureImage", &ColorSlot::slotTextureImage)
        .Property("h", &ColorSlot::h, &ColorSlot::SetHValue)
        .Property("s", &ColorSlot::s, &ColorSlot::SetSValue)
        .Property("v", &ColorSlot::v, &ColorSlot::SetVValue)
        .Property("r", &ColorSlot::r, &ColorSlot::SetRValue)
        .Property("g", &ColorSlot::g, &ColorSlot::SetGValue)
        .Property("b", &ColorSlot::b, &ColorSlot::SetBValue)
        .Property("ColorValue", &ColorSlot::ColorValue, &ColorSlot::SetColorValueProperty)
        .Property("inChangeSlotFlag", &ColorSlot::inChangeSlotFlag, &ColorSlot::SetInChangeSlotFlag)
        .Property("inChangeColorFlag", &ColorSlot::inChangeColorFlag, &ColorSlot::SetInChangeColorFlag)
        .Method("SetInChangeSlotFlag", &ColorSlot::SetInChangeSlotFlag)
        .Method("SetInChangeColorFlag", &ColorSlot::SetInChangeColorFlag)
        // Bound to the fields' edit events in scene data: each reads its own field.
        .Method("SetH", [](ColorSlot& c) { c.SetH(c.hInputField.get()); })
        .Method("SetS", [](ColorSlot& c) { c.SetS(c.sInputField.get()); })
        .Method("SetV", [](ColorSlot& c) { c.SetV(c.vInputField.get()); })
        .Method("SetR", [](ColorSlot& c) { c.SetR(c.rInputField.get()); })
        .Method("SetG", [](ColorSlot& c) { c.SetG(c.gInputField.get()); })
        .Method("SetB", [](ColorSlot& c) { c.SetB(c.bInputField.get()); })
        .Method("UpdateInputField", &ColorSlot::UpdateInputField)
        .Method("OnUpdateHueColorTransform", &ColorSlot::OnUpdateHueColorTransform)
        .Method("OnUpdateColorTransform", &ColorSlot::OnUpdateColorTransform)
        .Method("PickColor",
                [](ColorSlot& c) {
                    // The callback refers to the component itself, so the component has to exist
                    // until the routine finishes.
                    c.StartRoutine(c.GetPixelColor([&c](Color32 got) { c.PickColorResult(got); }));
                })
        .Method("GetColorTexture", &ColorSlot::GetColorTexture)
        .Method("GetSlotTexture", &ColorSlot::GetSlotTexture)
        .Command("GetColorTexture", "GetColorTexture")
        .Command("GetSlotTexture", "GetSlotTexture");
}

}  // namespace ct
