/*
 * Moves a panel between three stored states (show start, show target and hide) of the one property
 * that `tweenType` selects. The static operations find panels by ID and apply the matching member
 * operation to each. Show and Hide go through Begin, which schedules a start message, snaps to the
 * starting state and builds the tween. Its completion enters TweenOver, as SetTarget and SetHide
 * do directly; that sends the end messages and may start the panels of another ID. Receivers of
 * messages can destroy panels, so callbacks hold handles and test them before use.
 */
#include "ui/ui_tween.h"

#include <vector>

#include "platform/core/application.h"
#include "platform/scene/world.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tweens.h"

namespace ct {

namespace {

/// The panels on active objects whose ID is `tweenId`, in the order of the search.
std::vector<Ref<UITween>> Find(const std::string& tweenId) {
    std::vector<Ref<UITween>> found;
    // The search asks for UITween only, which is what makes the static_cast below valid.
    for (Component* c : Application::Current().world().FindObjectsOfType(TypeOf<UITween>(), false)) {
        auto* panel = static_cast<UITween*>(c);
        if (panel->tweenName == tweenId) found.emplace_back(panel);
    }
    return found;
}

// The matches are collected before the first action runs, so a panel that an action creates or
// activates is not visited in this round.
template <class F>
void Each(const std::string& tweenId, F act) {
    // Acting on one panel may run chains that destroy others; the handles tell.
    for (const Ref<UITween>& panel : Find(tweenId))
        if (UITween* p = panel.get()) act(*p);
}

}  // namespace

// ---- Static operations ----------------------------------------------------------------------------

void UITween::ShowTween(const std::string& tweenId) {
    Each(tweenId, [](UITween& p) { p.Show(); });
}
void UITween::HideTween(const std::string& tweenId) {
    Each(tweenId, [](UITween& p) { p.Hide(); });
}
void UITween::SetTweenShow(const std::string& tweenId) {
    Each(tweenId, [](UITween& p) { p.SetShow(); });
}
void UITween::SetTweenTarget(const std::string& tweenId) {
    Each(tweenId, [](UITween& p) { p.SetTarget(); });
}
void UITween::SetTweenHide(const std::string& tweenId) {
    Each(tweenId, [](UITween& p) { p.SetHide(); });
}
// True as soon as one matching panel is tweening; false when none matches. Nothing runs between
// the search and the reads, so the handles need no test here.
bool UITween::GetIsTweening(const std::string& tweenId) {
    for (const Ref<UITween>& panel : Find(tweenId))
        if (panel->isTweening) return true;
    return false;
}

// ---- Components the kind animates -----------------------------------------------------------------

RectTransform* UITween::GetRectTrandform() {
    // The cast gives null for an object with a plain transform. Only a success is remembered, so a
    // null result is looked up again on the next call.
    if (!rect_) rect_ = dynamic_cast<RectTransform*>(&transform());
    return rect_.get();
}

Graphic* UITween::GetImage() {
    // Looked up on first need and kept; a missing component is searched for again each time.
    if (!graphic_) graphic_ = GetComponent<Graphic>();
    return graphic_.get();
}

// Not cached, unlike the two lookups above.
SpriteRenderer* UITween::GetSpriteRender() const { return GetComponent<SpriteRenderer>(); }

// Names the object whose property the current kind changes, or null when the panel lacks it. Begin
// uses the null to skip the tween, and the Set operations pass the object to KillTarget, so this
// has to agree with the object that MakeTween animates for each kind.
Object* UITween::AnimatedObject() {
    switch (tweenType) {
        case UITweenType::uiPosition:
            return isTransfromPosition ? static_cast<Object*>(&transform()) : GetRectTrandform();
        case UITweenType::uiScale:
        case UITweenType::uiRotate:
            return &transform();
        case UITweenType::uiRectTransfrom:
            return GetRectTrandform();
        case UITweenType::uiColor:
            return isSprite ? GetSpriteRender() : static_cast<Object*>(GetImage());
    }
    return nullptr;
}

void UITween::Snap(Which which) {
    // The value of `which` indexes each array below, so the enumerators must count 0, 1, 2 in the
    // order show start, show target, hide. Reordering either side would swap the states.
    const int i = static_cast<int>(which);
    const vec3 positions[] = {showStartPosition, showTargetPosition, hidePosition};
    const vec3 scales[] = {showStartScale, showTargetScale, hideScale};
    const vec3 angles[] = {showStartAngle, showTargetAngle, hideAngle};
    const vec2 sizes[] = {showStartSize, showTargetSize, hideSize};
    const Color colors[] = {showStartColor, showTargetColor, hideColor};
    switch (tweenType) {
        case UITweenType::uiPosition:
            // The position is written either as the local position of the transform or as the
            // anchored position of the rect; the two differ in their origin, so the stored values
            // fit only the mode they were made for.
            if (isTransfromPosition)
                transform().SetLocalPosition(positions[i]);
            else if (RectTransform* rt = GetRectTrandform())
                rt->SetAnchoredPosition3D(positions[i]);
            break;
        case UITweenType::uiScale:
            transform().SetLocalScale(scales[i]);
            break;
        case UITweenType::uiRotate:
            transform().SetLocalEulerAngles(angles[i]);
            break;
        case UITweenType::uiRectTransfrom:
            if (RectTransform* rt = GetRectTrandform()) rt->SetSizeDelta(sizes[i]);
            break;
        case UITweenType::uiColor:
            // The same three colours serve a sprite renderer or a canvas graphic; if the chosen
            // one is missing, nothing is written.
            if (isSprite) {
                if (SpriteRenderer* s = GetSpriteRender()) s->color = colors[i];
            } else if (Graphic* g = GetImage()) {
                g->color = colors[i];
            }
            break;
    }
}

// Only Hide is told apart; any other value leads to the show target. The rect, graphic and sprite
// lookups are dereferenced without a test, so AnimatedObject must have returned non-null first, as
// Begin ensures.
Tween UITween::MakeTween(Which to, float duration) {
    switch (tweenType) {
        case UITweenType::uiPosition: {
            const vec3 end = to == Which::Hide ? hidePosition : showTargetPosition;
            if (isTransfromPosition) return TweenLocalMove(transform(), end, duration);
            return TweenProperty(*GetRectTrandform(), &RectTransform::anchoredPosition3D,
                                 &RectTransform::SetAnchoredPosition3D, end, duration);
        }
        case UITweenType::uiScale:
            return TweenScale(transform(), to == Which::Hide ? hideScale : showTargetScale, duration);
        case UITweenType::uiRotate:
            return TweenLocalRotate(transform(), to == Which::Hide ? hideAngle : showTargetAngle, duration);
        case UITweenType::uiRectTransfrom:
            return TweenProperty(*GetRectTrandform(), &RectTransform::sizeDelta, &RectTransform::SetSizeDelta,
                                 to == Which::Hide ? hideSize : showTargetSize, duration);
        case UITweenType::uiColor: {
            const Color end = to == Which::Hide ? hideColor : showTargetColor;
            if (isSprite) return TweenField(*GetSpriteRender(), &SpriteRenderer::color, end, duration);
            return TweenField(*GetImage(), &Graphic::color, end, duration);
        }
    }
    // Reached only with a `tweenType` outside the listed kinds; the tween returned is then empty.
    return {};
}

// ---- Show, hide and snaps -------------------------------------------------------------------------

void UITween::Begin(bool show) {
    // Set before anything is scheduled: TweenOver reads these flags to choose which end message to
    // send and which chain to follow.
    isShow = show;
    isHide = !show;
    const float delay = show ? showDelayTime : hideDelayTime;
    // Both callbacks below may fire after the panel is gone, so they hold this handle instead of
    // `this`.
    Ref<UITween> self(this);
    // Uses the same delay and the same clock as the tween, so the message goes out when the
    // movement is due to start, not when Show or Hide is called.
    Tweens::DelayedCall(
        delay,
        [self, show] {
            if (self) self->gameObject().SendMessage(show ? "QervUIShow" : "QervUIHide");
        },
        ignoreTimeScale)
        .SetTarget(*this);
    // A panel whose object lacks what its kind animates only sends its start message.
    if (!AnimatedObject()) return;
    // The snap happens now and not after the delay: a show from x = -200 to 0 with a delay of 1 s
    // waits at -200 for that second. A hide likewise starts from the show target, even if a show
    // was interrupted halfway. Relative values are offsets, so a relative panel starts from where
    // it stands: at x = 40 with a target of 100 it ends at 140.
    if (!isRelated) Snap(show ? Which::ShowStart : Which::ShowTarget);
    Tween tween = MakeTween(show ? Which::ShowTarget : Which::Hide, show ? showTime : hideTime)
                      .SetDelay(delay)
                      .SetLoops(show ? showLoopTime : hideLoopTime, show ? showLoopType : hideLoopType)
                      .SetUpdate(ignoreTimeScale)
                      .SetRelative(isRelated)
                      .OnComplete([self] {
                          if (self) self->TweenOver();
                      });
    // True from here on, including the delay, until TweenOver or one of the Set operations clears
    // it.
    isTweening = true;
    // The hand-drawn curve, when enabled for this direction, takes the place of the named ease.
    if (show ? useShowAnmation : useHideAnmation)
        tween.SetEase(show ? showAnimationCurve : hideAnimationgCurve);
    else
        tween.SetEase(show ? showEase : hideEase);
}

// Show and Hide differ only in the flag, so a change in Begin affects both directions.
void UITween::Show() { Begin(true); }
void UITween::Hide() { Begin(false); }

// Returns to the state before a show. Unlike SetTarget and SetHide it leaves `isShow` and `isHide`
// alone and does not enter TweenOver, so no end message is sent and no chain starts.
void UITween::SetShow() {
    if (Object* target = AnimatedObject()) {
        // Killed before the snap; a tween still running would overwrite the snapped value on its
        // next update.
        Tweens::KillTarget(*target);
        Snap(Which::ShowStart);
    }
    isTweening = false;
}

void UITween::SetTarget() {
    // The flags come first because TweenOver, called at the end, reads them.
    isShow = true;
    isHide = false;
    if (Object* target = AnimatedObject()) {
        Tweens::KillTarget(*target);
        Snap(Which::ShowTarget);
    }
    isTweening = false;
    // Sends the end message and follows the chain as if a show had finished, even when the panel
    // has nothing to animate.
    TweenOver();
}

// The counterpart of SetTarget for the hidden state: listeners get "UIHideOver", and the hide
// chain runs without any movement.
void UITween::SetHide() {
    isShow = false;
    isHide = true;
    if (Object* target = AnimatedObject()) {
        Tweens::KillTarget(*target);
        Snap(Which::Hide);
    }
    isTweening = false;
    TweenOver();
}

void UITween::TweenOver() {
    isTweening = false;
    // A receiver may destroy the panel at once; nothing of it is read after that.
    Ref<UITween> self(this);
    if (isHide) gameObject().SendMessage("UIHideOver");
    // Tested after each message, before the next member is read.
    if (!self) return;
    if (isShow) gameObject().SendMessage("UIShowOver");
    if (!self || !useTweenOverCall) return;
    // The chain itself is only called within this method, so it may capture by reference. The
    // delayed call outlives the method and therefore copies the handle and the method pointer.
    auto chain = [&](const std::string& next, float delay, void (UITween::*play)()) {
        if (next.empty()) return;
        // Without a delay the next panels start inside this very call, and what they trigger may
        // destroy this panel; hence the second test of `self` between the two chains.
        if (delay == 0) {
            (this->*play)();
            return;
        }
        Tweens::DelayedCall(
            delay,
            [self, play] {
                if (self) (self.get()->*play)();
            },
            ignoreTimeScale)
            .SetTarget(*this);
    };
    if (isShow) chain(ShowOverNextIDToPlayer, ShowOverNextIDToPlayerDelay, &UITween::ShowOverPlayNextTween);
    if (!self) return;
    if (isHide) chain(HideOverNextIDToPlayer, HideOverNextIDToPlayerDelay, &UITween::HideOverPlayNextTween);
}

// With `useTweenOverCall` set, a panel may name its own ID. If its show is followed by a hide and
// its hide by a show, it swings back and forth until something stops it.
void UITween::ShowOverPlayNextTween() {
    if (showOverIsUseShow)
        ShowTween(ShowOverNextIDToPlayer);
    else
        HideTween(ShowOverNextIDToPlayer);
}

void UITween::HideOverPlayNextTween() {
    if (HideOverIsUseShow)
        ShowTween(HideOverNextIDToPlayer);
    else
        HideTween(HideOverNextIDToPlayer);
}

void UITween::OnCreate() {
    // The flag is among the described fields, so a stored value could claim a tween that is not
    // running.
    isTweening = false;
    GetRectTrandform();
}

void UITween::OnStart() {
    Ref<UITween> self(this);
    // Starts this panel alone, whatever its name.
    if (autoPlay) Show();
    // Starts all active panels that share this panel's name, not just this one. The handle is
    // tested first because starting the panel above may have led to its end.
    if (self && autoPlayThisID) ShowTween(tweenName);
}

// ---- Descriptions ---------------------------------------------------------------------------------

void UITween::Describe(Type<UITween>& type) {
    type.Field("tweenType", &UITween::tweenType)
        .Field("tweenName", &UITween::tweenName)
        .Field("showTime", &UITween::showTime)
        .Field("hideTime", &UITween::hideTime)
        .Field("showDelayTime", &UITween::showDelayTime)
        .Field("hideDelayTime", &UITween::hideDelayTime)
        .Field("showEase", &UITween::showEase)
        .Field("useShowAnmation", &UITween::useShowAnmation)
        .Field("useHideAnmation", &UITween::useHideAnmation)
        .Field("showAnimationCurve", &UITween::showAnimationCurve)
        .Field("hideAnimationgCurve", &UITween::hideAnimationgCurve)
        .Field("hideEase", &UITween::hideEase)
        .Field("ignoreTimeScale", &UITween::ignoreTimeScale)
        .Field("showLoopTime", &UITween::showLoopTime)
        .Field("showLoopType", &UITween::showLoopType)
        .Field("hideLoopTime", &UITween::hideLoopTime)
        .Field("hideLoopType", &UITween::hideLoopType)
        .Field("autoPlay", &UITween::autoPlay)
        .Field("autoPlayThisID", &UITween::autoPlayThisID)
        .Field("isTweening", &UITween::isTweening)
        .Field("isRelated", &UITween::isRelated)
        .Field("isTransfromPosition", &UITween::isTransfromPosition)
        .Field("isSprite", &UITween::isSprite)
        .Field("isShow", &UITween::isShow)
        .Field("isHide", &UITween::isHide)
        .Field("useTweenOverCall", &UITween::useTweenOverCall)
        .Field("ShowOverNextIDToPlayer", &UITween::ShowOverNextIDToPlayer)
        .Field("HideOverNextIDToPlayer", &UITween::HideOverNextIDToPlayer)
        .Field("ShowOverNextIDToPlayerDelay", &UITween::ShowOverNextIDToPlayerDelay)
        .Field("HideOverNextIDToPlayerDelay", &UITween::HideOverNextIDToPlayerDelay)
        .Field("showOverIsUseShow", &UITween::showOverIsUseShow)
        .Field("HideOverIsUseShow", &UITween::HideOverIsUseShow)
        .Field("saveInPlay", &UITween::saveInPlay)
        .Field("showStartPosition", &UITween::showStartPosition)
        .Field("showTargetPosition", &UITween::showTargetPosition)
        .Field("hidePosition", &UITween::hidePosition)
        .Field("showStartScale", &UITween::showStartScale)
        .Field("showTargetScale", &UITween::showTargetScale)
        .Field("hideScale", &UITween::hideScale)
        .Field("showStartAngle", &UITween::showStartAngle)
        .Field("showTargetAngle", &UITween::showTargetAngle)
        .Field("hideAngle", &UITween::hideAngle)
        .Field("showStartSize", &UITween::showStartSize)
        .Field("showTargetSize", &UITween::showTargetSize)
        .Field("hideSize", &UITween::hideSize)
        .Field("showStartColor", &UITween::showStartColor)
        .Field("showTargetColor", &UITween::showTargetColor)
        .Field("hideColor", &UITween::hideColor)
        .Method("ShowTween", &UITween::ShowTween)
        .Method("HideTween", &UITween::HideTween)
        .Method("SetTweenShow", &UITween::SetTweenShow)
        .Method("SetTweenTarget", &UITween::SetTweenTarget)
        .Method("SetTweenHide", &UITween::SetTweenHide)
        .Method("GetIsTweening", &UITween::GetIsTweening)
        .Method("Show", &UITween::Show)
        .Method("Hide", &UITween::Hide)
        .Method("SetShow", &UITween::SetShow)
        .Method("SetTarget", &UITween::SetTarget)
        .Method("SetHide", &UITween::SetHide)
        .Method("TweenOver", &UITween::TweenOver)
        .Method("ShowUIByName", &UITween::ShowUIByName)
        .Method("HideUIByName", &UITween::HideUIByName)
        .Method("ShowOverPlayNextTween", &UITween::ShowOverPlayNextTween)
        .Method("HideOverPlayNextTween", &UITween::HideOverPlayNextTween);
}

void UITweenStatic::Describe(Type<UITweenStatic>& type) {
    // Registers the same six operation names that UITween offers as static operations, and no
    // fields.
    type.Method("ShowTween", &UITweenStatic::ShowTween)
        .Method("HideTween", &UITweenStatic::HideTween)
        .Method("GetIsTweening", &UITweenStatic::GetIsTweening)
        .Method("SetTweenShow", &UITweenStatic::SetTweenShow)
        .Method("SetTweenTarget", &UITweenStatic::SetTweenTarget)
        .Method("SetTweenHide", &UITweenStatic::SetTweenHide);
}

void UIChangeSetActive::Describe(Type<UIChangeSetActive>& type) {
    // The two method names are the ones TweenOver sends through SendMessage when a show or a hide
    // ends; renaming either one would break that match.
    type.Field("target", &UIChangeSetActive::target)
        .Method("UIShowOver", &UIChangeSetActive::UIShowOver)
        .Method("UIHideOver", &UIChangeSetActive::UIHideOver);
}

void TweenSaver::Describe(Type<TweenSaver>& type) { type.Field("tween", &TweenSaver::tween); }

CT_COMPONENT(UITween);
CT_COMPONENT(UITweenStatic);
CT_COMPONENT(UIChangeSetActive);
CT_COMPONENT(TweenSaver);

}  // namespace ct
