#pragma once
// Motion of a UI object's own: press feedback for buttons, and a family of components that loop a
// tween of one property from their first frame. All of them run on unscaled time.
#include <string>

#include "platform/canvas/events/event_system.h"
#include "platform/canvas/text.h"
#include "platform/scene/game_object.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tween.h"
#include "ui/gradient.h"

namespace ct {

/// Scales its object up while pressed and back on release or when the pointer leaves.
class ButtonScaleTween : public Component,
                         public IPointerDownHandler,
                         public IPointerUpHandler,
                         public IPointerExitHandler {
public:
    vec3 scaleTarget{1.1f};
    float tweenTime = 0.3f;  ///< seconds
    Ease ease = Ease::OutExpo;
    vec3 oldScale{1};  ///< the scale after release, not read from the object

    void OnPointerDown(PointerEventData&) override { ScaleTo(scaleTarget); }
    void OnPointerUp(PointerEventData&) override { ScaleTo(oldScale); }
    void OnPointerExit(PointerEventData&) override { ScaleTo(oldScale); }

    static void Describe(Type<ButtonScaleTween>& type);

private:
    void ScaleTo(vec3 scale);
};

/// What the looping members share: one tween from the start to the end value, looped, on unscaled
/// time, started on the first frame. The start value is set before the delay, so the object waits
/// at it.
class LoopAnimation : public Component {
public:
    float delay = 0;     ///< seconds, once before the first loop
    float duration = 1;  ///< seconds a loop
    Ease easeType = Ease::Linear;
    int loopCount = -1;  ///< -1: endless
    LoopType loopType = LoopType::Restart;

    void StartTween();
    /// Kills the loop where it stands.
    virtual void EndTween() = 0;

protected:
    template <class T>
    static void DescribeLoop(Type<T>& type) {
        type.Field("delay", &T::delay)
            .Field("duration", &T::duration)
            .Field("item", &T::item)
            .Field("startValue", &T::startValue)
            .Field("endValue", &T::endValue)
            .Field("easeType", &T::easeType)
            .Field("loopCount", &T::loopCount)
            .Field("loopType", &T::loopType)
            .Method("StartTween", &T::StartTween)
            .Method("EndTween", &T::EndTween);
    }

private:
    /// Puts the animated value at its start and brings the object in step.
    virtual void ApplyStart() = 0;
    /// The tween of one loop; none when the item is missing.
    virtual Tween MakeLoop() = 0;
    void OnStart() override { StartTween(); }
};

/// Loops the anchored 3D position of `item`.
class AnchorPositionAnimation : public LoopAnimation {
public:
    Ref<RectTransform> item;
    vec3 startValue{0}, endValue{0};
    void EndTween() override;
    static void Describe(Type<AnchorPositionAnimation>& type) { DescribeLoop(type); }

private:
    void ApplyStart() override;
    Tween MakeLoop() override;
    void OnDestroy() override { EndTween(); }
};

/// Loops the local rotation of `item`, in local Euler degrees.
class RotationAnimation : public LoopAnimation {
public:
    Ref<RectTransform> item;
    vec3 startValue{0}, endValue{0};
    RotateMode rotateMode = RotateMode::Shortest;
    void EndTween() override;
    static void Describe(Type<RotationAnimation>& type);

private:
    void ApplyStart() override;
    Tween MakeLoop() override;
    void OnDestroy() override { EndTween(); }
};

/// Loops the local scale of `item`.
class ScaleAnimation : public LoopAnimation {
public:
    Ref<RectTransform> item;
    vec3 startValue{0}, endValue{0};
    void EndTween() override;
    static void Describe(Type<ScaleAnimation>& type) { DescribeLoop(type); }

private:
    void ApplyStart() override;
    Tween MakeLoop() override;
    void OnDestroy() override { EndTween(); }
};

/// Loops a position in `colorGradient` and colours `item` with the gradient there.
class ColorAniamtion : public LoopAnimation {
public:
    Ref<Graphic> item;
    float startValue = 0, endValue = 0;  ///< positions in the gradient, 0…1
    Gradient colorGradient;
    float currentValue = 0;

    void EndTween() override;
    void FreshColor();
    static void Describe(Type<ColorAniamtion>& type);

private:
    void ApplyStart() override;
    Tween MakeLoop() override;
};

/// Loops a count of characters and shows that many of `tipInfo` on `item`.
class TextAnimation : public LoopAnimation {
public:
    Ref<Text> item;
    float startValue = 0, endValue = 0;  ///< characters shown
    std::string tipInfo;
    float currentLength = 0;

    void EndTween() override;
    void FreshText();
    static void Describe(Type<TextAnimation>& type);

private:
    void ApplyStart() override;
    Tween MakeLoop() override;
    void OnDestroy() override { EndTween(); }
};

}  // namespace ct
