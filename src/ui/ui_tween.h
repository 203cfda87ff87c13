#pragma once
// Named tween panels: each animates one property of its object between a show-start, a show-target
// and a hide value. Code acts on panels by their tween ID through the static operations, which find
// every panel on an active object with that ID at each call; nothing is registered.
//
// A panel sends "QervUIShow"/"QervUIHide" to its own object when a show or hide starts (after its
// delay) and "UIShowOver"/"UIHideOver" when one ends or is snapped.
#include <cstdint>
#include <string>

#include "platform/canvas/graphic.h"
#include "platform/render/components/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/tween/curve.h"
#include "platform/tween/tween.h"

namespace ct {

class UITween : public Component {
public:
    enum class UITweenType : uint8_t { uiPosition, uiScale, uiRotate, uiRectTransfrom, uiColor };

    UITweenType tweenType = UITweenType::uiPosition;
    std::string tweenName;
    float showTime = 0.5f;  ///< seconds
    float hideTime = 0.5f;
    float showDelayTime = 0;  ///< seconds before the show tween and "QervUIShow"
    float hideDelayTime = 0;
    Ease showEase = Ease::Linear;
    bool useShowAnmation = false;  ///< ease the show by showAnimationCurve
    bool useHideAnmation = false;
    Curve showAnimationCurve;
    Curve hideAnimationgCurve;
    Ease hideEase = Ease::Linear;
    bool ignoreTimeScale = true;  ///< tweens and delayed calls on unscaled time
    int showLoopTime = 1;         ///< -1: endless
    LoopType showLoopType = LoopType::Restart;
    int hideLoopTime = 1;
    LoopType hideLoopType = LoopType::Restart;
    bool autoPlay = false;
    bool autoPlayThisID = false;
    bool isTweening = false;
    bool isRelated = false;  ///< no snap first; the end is an offset from where the tween starts
    bool isTransfromPosition = false;
    bool isSprite = false;
    bool isShow = false;
    bool isHide = false;
    bool useTweenOverCall = false;
    std::string ShowOverNextIDToPlayer;
    std::string HideOverNextIDToPlayer;
    float ShowOverNextIDToPlayerDelay = 0;  ///< seconds; exactly 0 runs the next ID at once
    float HideOverNextIDToPlayerDelay = 0;
    bool showOverIsUseShow = true;
    bool HideOverIsUseShow = true;
    Ref<UITween> saveInPlay;  ///< editing aid only

    // Anchored 3D position, or local position with isTransfromPosition.
    vec3 showStartPosition{0}, showTargetPosition{0}, hidePosition{0};
    vec3 showStartScale{0}, showTargetScale{0}, hideScale{0};
    vec3 showStartAngle{0}, showTargetAngle{0}, hideAngle{0};  ///< local Euler degrees
    vec2 showStartSize{0}, showTargetSize{0}, hideSize{0};     ///< size delta
    Color showStartColor = Color::Clear(), showTargetColor = Color::Clear(), hideColor = Color::Clear();

    static void ShowTween(const std::string& tweenId);
    static void HideTween(const std::string& tweenId);
    static void SetTweenShow(const std::string& tweenId);
    static void SetTweenTarget(const std::string& tweenId);
    static void SetTweenHide(const std::string& tweenId);
    static bool GetIsTweening(const std::string& tweenId);

    void Show();
    void Hide();
    void SetShow();
    void SetTarget();
    void SetHide();
    void TweenOver();
    void ShowUIByName() { ShowTween(tweenName); }
    void HideUIByName() { HideTween(tweenName); }
    void ShowOverPlayNextTween();
    void HideOverPlayNextTween();

    RectTransform* GetRectTrandform();
    Graphic* GetImage();
    /// The object's sprite renderer, looked up on every call; none without one.
    SpriteRenderer* GetSpriteRender() const;

    static void Describe(Type<UITween>& type);

private:
    enum class Which { ShowStart, ShowTarget, Hide };
    void OnCreate() override;
    void OnStart() override;
    /// The object that the kind animates, which tweens target and kills address; none when missing.
    Object* AnimatedObject();
    void Snap(Which which);
    Tween MakeTween(Which to, float duration);
    void Begin(bool show);

    Ref<RectTransform> rect_;
    Ref<Graphic> graphic_;
};

template <>
struct EnumText<UITween::UITweenType> {
    static constexpr const char* names[] = {"uiPosition", "uiScale", "uiRotate", "uiRectTransfrom",
                                            "uiColor"};
};

/// The static panel operations as instance methods, for UI events bound in scene data.
class UITweenStatic : public Component {
public:
    void ShowTween(const std::string& tweenId) { UITween::ShowTween(tweenId); }
    void HideTween(const std::string& tweenId) { UITween::HideTween(tweenId); }
    bool GetIsTweening(const std::string& tweenId) { return UITween::GetIsTweening(tweenId); }
    void SetTweenShow(const std::string& tweenId) { UITween::SetTweenShow(tweenId); }
    void SetTweenTarget(const std::string& tweenId) { UITween::SetTweenTarget(tweenId); }
    void SetTweenHide(const std::string& tweenId) { UITween::SetTweenHide(tweenId); }

    static void Describe(Type<UITweenStatic>& type);
};

/// Switches `target` on when a panel on this object ends a show, off when it ends a hide.
class UIChangeSetActive : public Component {
public:
    Ref<GameObject> target;

    void UIShowOver() {
        if (target) target->SetActive(true);
    }
    void UIHideOver() {
        if (target) target->SetActive(false);
    }

    static void Describe(Type<UIChangeSetActive>& type);
};

/// Editing aid: names a panel. No behaviour at run time.
class TweenSaver : public Component {
public:
    Ref<UITween> tween;
    static void Describe(Type<TweenSaver>& type);
};

}  // namespace ct
