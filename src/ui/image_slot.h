#pragma once
// A gauge: given a maximum and a value, it shows the value as a fraction of the maximum through
// whichever of its parts are set: fills, two markers on a path, a needle, a colour blend, a value
// text, a warning image with a one-time warning panel, and panels that play while the shown
// fraction rises or falls. The shown fraction glides toward the given one on game time.
#include <string>
#include <vector>

#include "platform/canvas/text.h"
#include "platform/scene/game_object.h"
#include "ui/ui_tween.h"

namespace ct {

class ImageSlot : public Component {
public:
    std::string head;
    std::string middle = "/";
    std::string trail = "t";
    bool onlyShowPercent = false;
    bool onlyShowTotal = false;
    bool onlyShowCurrent = false;
    Ref<Text> text;
    std::string strFormat = "f0";  ///< "fN": fixed point with N decimals
    float maxSlot = 0;             ///< in the caller's units, as are the two below
    float targetSlot = 0;          ///< the total that the text shows
    float currentSlot = 0;         ///< the last value given, clamped
    Ref<Image> currentImage;       ///< fill: the shown fraction
    Ref<Image> currentTargetImage;
    Ref<Image> targetMaxImage;
    Ref<Image> colorChangeImage;
    Color normalColor = Color::White(), warningColor = Color::White();
    float targetPercent = 0;    ///< 0…1
    float currentPercent = -1;  ///< the fraction shown; -1 until the first value
    Ref<Image> targetPoleImage;
    Ref<Image> currentPoleImage;
    vec3 targetPoleStartLocalPosition{0}, targetPoleEndLocalPosition{0};  ///< the markers' path
    Ref<Transform> rotationPointer;
    vec3 targetRotationPointerStartRotation{0}, targetRotationPointerEndRotation{0};  ///< Euler degrees
    Ref<Image> warningImage;
    float warningTimeLeft = 2;  ///< seconds inside the warning range before the warning panel plays
    Ref<UITween> warningTween;
    vec2 warningFillValue{0};    ///< low and high shown fraction of the warning range, both included
    float maxDelataSpeed = 100;  ///< largest change of the shown fraction per second
    std::vector<Ref<UITween>> upFillTweening, downFillTweening;

    void Init(float max, float target);
    void FreshInfo(float currentValue, bool refreshImmediately);
    void FreshPercentInfo();
    void ToggleWarning(bool warnFlag);
    static void ToggleFillTweening(const std::vector<Ref<UITween>>& tweens, bool tweenFlag);

    static void Describe(Type<ImageSlot>& type);

private:
    void OnFrame() override;
    std::string Format(float value) const;
};

}  // namespace ct
