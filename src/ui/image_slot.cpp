/*
 * Drives a gauge from two fractions: the target, which a new value sets at once, and the shown
 * one, which OnFrame moves toward it in limited steps. Init stores the maximum and empties the
 * gauge; FreshInfo then takes each new value and updates the target fill and marker.
 * FreshPercentInfo redraws the parts that follow the shown fraction. Parts left unset are skipped.
 */
#include "ui/image_slot.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/text.h"
#include "platform/core/time.h"

namespace ct {

namespace {

float Fraction(float value, float max) { return max > 0 ? value / max : 0; }

// Clamps here, so a caller may pass a raw fraction, even the initial -1.
void Fill(const Ref<Image>& image, float fraction) {
    if (image) image->fillAmount = std::clamp(fraction, 0.f, 1.f);
}

}  // namespace

// The maximum must be stored before FreshInfo, which clamps and divides by it. Init(200, 150)
// fills the maximum image to 0.75 and drops the shown fraction to 0 without a glide.
void ImageSlot::Init(float max, float target) {
    currentSlot = 0;
    maxSlot = max;
    targetSlot = target;
    Fill(targetMaxImage, Fraction(target, max));
    FreshInfo(0, true);
}

void ImageSlot::FreshInfo(float currentValue, bool refreshImmediately) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. With a maximum of 200, 250 is stored as 200, and 50 gives a target fraction of
    // 0.25.
    currentSlot = std::clamp(currentValue, 0.f, std::max(maxSlot, 0.f));
    // A maximum of 0 or less reads as an empty gauge rather than a fraction that is not a number.
    targetPercent = std::clamp(Fraction(currentSlot, maxSlot), 0.f, 1.f);
    Fill(currentTargetImage, targetPercent);
    if (targetPoleImage)
        targetPoleImage->transform().SetLocalPosition(
            glm::mix(targetPoleStartLocalPosition, targetPoleEndLocalPosition, targetPercent));
    // Without the flag, OnFrame moves the shown fraction. currentSlot is already new, so the
    // number in the text jumps at the next redraw while the fill still glides.
    if (refreshImmediately) {
        currentPercent = targetPercent;
        FreshPercentInfo();
    }
}

std::string ImageSlot::Format(float value) const {
    // Only "fN" is read; the format is data, never handed to a formatter as a pattern.
    if (strFormat.size() >= 1 && (strFormat[0] == 'f' || strFormat[0] == 'F')) {
        // A bare "f" means two decimals. 3.7 reads 4 with "f0" and 3.70 with "f2".
        long long decimals = 2;
        if (strFormat.size() == 1 || ParseInt(strFormat.substr(1), decimals))
            return fmt::format("{:.{}f}", value, std::clamp(decimals, 0LL, 20LL));
    }
    return ToText(value);
}

void ImageSlot::FreshPercentInfo() {
    // Keeps mix and Lerp between their end points while the shown fraction is still -1.
    const float f = std::clamp(currentPercent, 0.f, 1.f);
    if (text) {
        // Percent wins over current, and current over total, when several flags are set.
        if (onlyShowPercent)
            text->text = Format(currentPercent) + trail;
        else if (onlyShowCurrent)
            text->text = Format(currentSlot) + trail;
        else if (onlyShowTotal)
            text->text = Format(targetSlot) + trail;
        else
            text->text = head + Format(currentSlot) + middle + Format(targetSlot) + trail;
    }
    Fill(currentImage, currentPercent);
    if (currentPoleImage)
        currentPoleImage->transform().SetLocalPosition(
            glm::mix(targetPoleStartLocalPosition, targetPoleEndLocalPosition, f));
    if (colorChangeImage) colorChangeImage->color = Color::Lerp(normalColor, warningColor, f);
    if (rotationPointer)
        rotationPointer->SetLocalEulerAngles(
            glm::mix(targetRotationPointerStartRotation, targetRotationPointerEndRotation, f));
}

// Hides by scale, leaving the object active, and writes the scale only when it differs.
void ImageSlot::ToggleWarning(bool warnFlag) {
    if (!warningImage) return;
    Transform& t = warningImage->transform();
    if (!warnFlag) {
        if (t.localScale() != vec3(0)) t.SetLocalScale(vec3(0));
        return;
    }
    if (t.localScale() != vec3(1)) t.SetLocalScale(vec3(1));
    // Never reset: the warning panel plays once in the gauge's life.
    if (warningTimeLeft > 0) {
        // Counts only time with the flag on, summed over separate visits: of 2 seconds, 1.5 now
        // and 0.5 later use it up. Each call takes off a whole frame's time, so extra calls in a
        // frame shorten the wait.
        warningTimeLeft -= Time::Delta();
        if (warningTimeLeft <= 0 && warningTween && !warningTween->isTweening) warningTween->Show();
    }
}

void ImageSlot::ToggleFillTweening(const std::vector<Ref<UITween>>& tweens, bool tweenFlag) {
    for (const Ref<UITween>& t : tweens) {
        if (!t) continue;
        // The isTweening tests let this run every frame without repeating Show on a panel that is
        // already playing.
        if (tweenFlag && !t->isTweening)
            t->Show();
        else if (!tweenFlag && t->isTweening)
            t->SetHide();
    }
}

void ImageSlot::OnFrame() {
    // Comes before the early return so that the warning countdown goes on while the gauge rests.
    ToggleWarning(currentPercent >= warningFillValue.x && currentPercent <= warningFillValue.y);
    // Exact comparison works because the min and max below land on the target itself.
    if (currentPercent == targetPercent) {
        ToggleFillTweening(upFillTweening, false);
        ToggleFillTweening(downFillTweening, false);
        return;
    }
    // At the default speed of 100, a 60 Hz frame allows a step of about 1.67, more than the whole
    // gauge. At 0.5, going from 0.2 to 0.7 takes one second.
    const float step = maxDelataSpeed * Time::Delta();
    currentPercent = currentPercent < targetPercent ? std::min(currentPercent + step, targetPercent)
                                                    : std::max(currentPercent - step, targetPercent);
    FreshPercentInfo();
    ToggleFillTweening(currentPercent > targetPercent ? downFillTweening : upFillTweening, true);
}

void ImageSlot::Describe(Type<ImageSlot>& type) {
    type.Field("head", &ImageSlot::head)
        .Field("middle", &ImageSlot::middle)
        .Field("trail", &ImageSlot::trail)
        .Field("onlyShowPercent", &ImageSlot::onlyShowPercent)
        .Field("onlyShowTotal", &ImageSlot::onlyShowTotal)
        .Field("onlyShowCurrent", &ImageSlot::onlyShowCurrent)
        .Field("text", &ImageSlot::text)
        .Field("strFormat", &ImageSlot::strFormat)
        .Field("maxSlot", &ImageSlot::maxSlot)
        .Field("targetSlot", &ImageSlot::targetSlot)
        .Field("currentSlot", &ImageSlot::currentSlot)
        .Field("currentImage", &ImageSlot::currentImage)
        .Field("currentTargetImage", &ImageSlot::currentTargetImage)
        .Field("targetMaxImage", &ImageSlot::targetMaxImage)
        .Field("colorChangeImage", &ImageSlot::colorChangeImage)
        .Field("normalColor", &ImageSlot::normalColor)
        .Field("warningColor", &ImageSlot::warningColor)
        .Field("targetPercent", &ImageSlot::targetPercent)
        .Field("currentPercent", &ImageSlot::currentPercent)
        .Field("targetPoleImage", &ImageSlot::targetPoleImage)
        .Field("currentPoleImage", &ImageSlot::currentPoleImage)
        .Field("targetPoleStartLocalPosition", &ImageSlot::targetPoleStartLocalPosition)
        .Field("targetPoleEndLocalPosition", &ImageSlot::targetPoleEndLocalPosition)
        .Field("rotationPointer", &ImageSlot::rotationPointer)
        .Field("targetRotationPointerStartRotation", &ImageSlot::targetRotationPointerStartRotation)
        .Field("targetRotationPointerEndRotation", &ImageSlot::targetRotationPointerEndRotation)
        .Field("warningImage", &ImageSlot::warningImage)
        .Field("warningTimeLeft", &ImageSlot::warningTimeLeft)
        .Field("warningTween", &ImageSlot::warningTween)
        .Field("warningFillValue", &ImageSlot::warningFillValue)
        .Field("maxDelataSpeed", &ImageSlot::maxDelataSpeed)
        .Field("upFillTweening", &ImageSlot::upFillTweening)
        .Field("downFillTweening", &ImageSlot::downFillTweening)
        .Method("Init", &ImageSlot::Init)
        .Method("FreshInfo", &ImageSlot::FreshInfo)
        .Method("FreshPercentInfo", &ImageSlot::FreshPercentInfo)
        .Method("ToggleWarning", &ImageSlot::ToggleWarning);
}

CT_COMPONENT(ImageSlot);

}  // namespace ct
