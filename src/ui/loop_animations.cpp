/*
 * Evaluates colour gradients and runs the tweens behind button feedback and the looping
 * components. StartTween fixes the sequence for every loop: end the old one, apply the start
 * value, then build and configure the new tween. Position, rotation and scale loops tween their
 * item directly, while colour and text loops tween a number of their own and redraw the item from
 * it on each update.
 */
#include "ui/loop_animations.h"

#include <algorithm>
#include <cmath>

#include "platform/core/text.h"
#include "platform/tween/tweens.h"

namespace ct {

// Relies on the keys being in time order. Two keys at one time make a hard step: with keys at 0,
// 0.5, 0.5 and 1, time 0.5 gives the second key's colour, and anything later blends from the
// third's.
Color Gradient::Evaluate(float time) const {
    if (colorKeys.empty()) return Color::White();
    if (time <= colorKeys.front().time) return colorKeys.front().color;
    for (size_t i = 1; i < colorKeys.size(); ++i) {
        const GradientKey &a = colorKeys[i - 1], &b = colorKeys[i];
        if (time <= b.time) {
            const float span = b.time - a.time;
            return span > 0 ? Color::Lerp(a.color, b.color, (time - a.time) / span) : b.color;
        }
    }
    return colorKeys.back().color;
}

void ButtonScaleTween::ScaleTo(vec3 scale) {
    // Nothing is killed first: a release during the press tween runs beside it.
    TweenScale(transform(), scale, tweenTime).SetEase(ease).SetUpdate(true);
}

void ButtonScaleTween::Describe(Type<ButtonScaleTween>& type) {
    type.Field("scaleTarget", &ButtonScaleTween::scaleTarget)
        .Field("tweenTime", &ButtonScaleTween::tweenTime)
        .Field("ease", &ButtonScaleTween::ease)
        .Field("oldScale", &ButtonScaleTween::oldScale);
}

// Ending first keeps a repeated call from stacking loops. The tween is given only an end value, so
// the start must be applied before it is made. An empty tween, from a missing item, is skipped.
void LoopAnimation::StartTween() {
    EndTween();
    ApplyStart();
    if (Tween t = MakeLoop())
        t.SetLoops(loopCount, loopType).SetUpdate(true).SetEase(easeType).SetDelay(delay);
}

// ---- Members that tween their item ---------------------------------------------------------------

void AnchorPositionAnimation::EndTween() {
    // The kill is keyed on the item, not on this component.
    if (item) Tweens::KillTarget(*item);
}
void AnchorPositionAnimation::ApplyStart() {
    if (item) item->SetAnchoredPosition3D(startValue);
}
Tween AnchorPositionAnimation::MakeLoop() {
    if (!item) return {};
    return TweenProperty(*item, &RectTransform::anchoredPosition3D, &RectTransform::SetAnchoredPosition3D,
                         endValue, duration);
}

void RotationAnimation::EndTween() {
    if (item) Tweens::KillTarget(*item);
}
void RotationAnimation::ApplyStart() {
    if (item) item->SetLocalEulerAngles(startValue);
}
Tween RotationAnimation::MakeLoop() {
    return item ? TweenLocalRotate(*item, endValue, duration, rotateMode) : Tween();
}
void RotationAnimation::Describe(Type<RotationAnimation>& type) {
    // The helper goes through the concrete type because LoopAnimation itself declares no item,
    // startValue or endValue.
    DescribeLoop(type);
    type.Field("rotateMode", &RotationAnimation::rotateMode);
}

void ScaleAnimation::EndTween() {
    if (item) Tweens::KillTarget(*item);
}
void ScaleAnimation::ApplyStart() {
    if (item) item->SetLocalScale(startValue);
}
Tween ScaleAnimation::MakeLoop() { return item ? TweenScale(*item, endValue, duration) : Tween(); }

// ---- Members that tween a value of their own, known by themselves as ID -------------------------

void ColorAniamtion::EndTween() { Tweens::Kill(TweenId(*this)); }
void ColorAniamtion::FreshColor() {
    if (item) item->color = colorGradient.Evaluate(currentValue);
}
void ColorAniamtion::ApplyStart() {
    currentValue = startValue;
    FreshColor();
}
Tween ColorAniamtion::MakeLoop() {
    // The ID must match the one EndTween kills by, since the item is not this tween's target.
    return TweenField(*this, &ColorAniamtion::currentValue, endValue, duration)
        .SetId(TweenId(*this))
        .OnUpdate([self = Ref<ColorAniamtion>(this)] {
            // Tested on each update, as the callback may outlive what it refers to.
            if (self) self->FreshColor();
        });
}
void ColorAniamtion::Describe(Type<ColorAniamtion>& type) {
    DescribeLoop(type);
    type.Field("colorGradient", &ColorAniamtion::colorGradient)
        .Field("currentValue", &ColorAniamtion::currentValue)
        .Method("FreshColor", &ColorAniamtion::FreshColor);
}

void TextAnimation::EndTween() { Tweens::Kill(TweenId(*this)); }
void TextAnimation::FreshText() {
    if (!item) return;
    // The fraction is dropped: 3.9 shows three characters.
    const double n = std::clamp(std::trunc(double(currentLength)), 0.0, double(CharCount(tipInfo)));
    // The clamp above also makes this cast valid, as an overshooting ease can push the length
    // below 0 or past the end. For a five-character text, 7.2 shows five and -1.5 shows none.
    item->text = CharPrefix(tipInfo, static_cast<size_t>(n));
}
void TextAnimation::ApplyStart() {
    currentLength = startValue;
    FreshText();
}
Tween TextAnimation::MakeLoop() {
    return TweenField(*this, &TextAnimation::currentLength, endValue, duration)
        .SetId(TweenId(*this))
        .OnUpdate([self = Ref<TextAnimation>(this)] {
            if (self) self->FreshText();
        });
}
void TextAnimation::Describe(Type<TextAnimation>& type) {
    DescribeLoop(type);
    type.Field("tipInfo", &TextAnimation::tipInfo)
        .Field("currentLength", &TextAnimation::currentLength)
        .Method("FreshText", &TextAnimation::FreshText);
}

// LoopAnimation is not listed because it is abstract.
CT_COMPONENT(ButtonScaleTween);
CT_COMPONENT(AnchorPositionAnimation);
CT_COMPONENT(RotationAnimation);
CT_COMPONENT(ScaleAnimation);
CT_COMPONENT(ColorAniamtion);
CT_COMPONENT(TextAnimation);

}  // namespace ct
