/*
 * Runs a tabbed window in which one tab's page is shown at a time. InitTapWindows parks the other
 * pages off to the left and opens the first tab without a slide; later clicks go through
 * OnTapClick to ChangeToTap, which slides the old page out and the new one in. The pointer shown_
 * refers to an element of taps, so that vector must not be resized once a tab is shown. Running
 * slides are kept in inTweeningTweens, and both ChangeToTap and Close finish them before doing
 * anything that their completion handlers could disturb.
 */
#include "promotion/screens/vendar_moregames.h"

#include <algorithm>

#include "platform/canvas/rect_transform.h"
#include "platform/scene/game_object.h"
#include "promotion/items/vendar_detail_fill_item.h"
#include "promotion/lists/vendar_scroll_list.h"
#include "promotion/server/vendar_debug.h"

namespace ct {

// Tab buttons and tabs ------------------------------------------------------------------------------

void VendarMoregameTapButton::SetButtonStateView(bool on) {
    if (stateImage) stateImage->sprite = on ? onStateSprite : offStateSprite;
    if (stateLable) stateLable->color = on ? onStateLableColor : offStateLableColor;
}

void VendarMoregamesTap::CaculateScrollContentSize() {
    if (scrollList) scrollList->CaculateScrollContentSize();
}
void VendarMoregamesTap::SetButtonStateView(bool on) {
    if (tapButton) tapButton->SetButtonStateView(on);
}
// Matches by button identity and returns a pointer into the caller's vector, valid only while that
// vector is not reallocated. A null button matches nothing, because tabs without a button are
// skipped.
VendarMoregamesTap* VendarMoregamesTap::GetTapByButton(std::vector<VendarMoregamesTap>& taps,
                                                       const VendarMoregameTapButton* button) {
    for (auto& t : taps)
        if (t.tapButton && t.tapButton.get() == button) return &t;
    return nullptr;
}

// The window ----------------------------------------------------------------------------------------

vec2 VendarMoregames::leftSideHidePosition() const {
    // A missing marker gives the zero position; the two getters below follow the same rule.
    return leftSideHideTransform ? leftSideHideTransform->anchoredPosition() : vec2(0);
}
vec2 VendarMoregames::centerShowPosition() const {
    return centerShowTransform ? centerShowTransform->anchoredPosition() : vec2(0);
}
vec2 VendarMoregames::rightSideHidePosition() const {
    return rightSideHideTransform ? rightSideHideTransform->anchoredPosition() : vec2(0);
}

void VendarMoregames::InitTapWindows() {
    if (taps.empty()) {
        VendarDebug::LogError("Error Tap Window Count", this);
        return;
    }
    // currentTap is a separate struct, so its button is used to find the real element of taps.
    // With no button set, the first element opens. A button that no tab holds gives null: every
    // page is then parked and none is opened.
    VendarMoregamesTap* first = currentTap.tapButton
                                    ? VendarMoregamesTap::GetTapByButton(taps, currentTap.tapButton.get())
                                    : &taps.front();
    InitTapWindows(first);
}

void VendarMoregames::InitTapWindows(VendarMoregamesTap* initTap) {
    for (auto& t : taps) {
        // The comparison is by address, so initTap must point into taps.
        if (&t == initTap || !t.tapWindow) continue;
        t.tapWindow->SetAnchoredPosition(leftSideHidePosition());
        if (t.disactiveInHide) VendarDetailFillItem::SetActive(&t.tapWindow->gameObject(), false);
    }
    ChangeToTap(initTap, true);
}

void VendarMoregames::ChangeToTap(VendarMoregamesTap* nextTap, bool withoutTween) {
    if (!nextTap) return;
    // Done before the same-tab test below, so choosing the tab already shown still refreshes its
    // scroll size.
    nextTap->CaculateScrollContentSize();
    // Before the first change currentTap stands in as the previous tab. It is not an element of
    // taps, so the equality test below does not stop the opening tab from being set up.
    VendarMoregamesTap* previous = shown_ ? shown_ : &currentTap;
    shown_ = nextTap;
    if (nextTap == previous) return;
    for (auto& t : taps) t.SetButtonStateView(&t == nextTap);
    // Must come before the new page is activated. Going from tab A to B and quickly back to A, A's
    // hiding slide is still pending; finishing it here deactivates A, and the lines below turn it
    // on again. In the other order A would end up inactive.
    FinishWindowTweening();
    if (nextTap->tapWindow) {
        nextTap->tapWindow->SetAsLastSibling();
        VendarDetailFillItem::SetActive(&nextTap->tapWindow->gameObject(), true);
    }
    if (!withoutTween) {
        // Equal indexes count as forward. From index 0 to 2 the old page leaves to the left and
        // the new one enters from the right; from 2 to 0 both directions are reversed.
        const bool forward = !previous || previous->tapIndex <= nextTap->tapIndex;
        TweenTap(inTweeningTweens, previous, centerShowPosition(),
                 forward ? leftSideHidePosition() : rightSideHidePosition(), tweenDuration, hideTweenType,
                 previous && previous->disactiveInHide);
        TweenTap(inTweeningTweens, nextTap, forward ? rightSideHidePosition() : leftSideHidePosition(),
                 centerShowPosition(), tweenDuration, showTweenType, false);
    } else {
        if (previous && previous->tapWindow) {
            // The parking side has no effect on a later slide, since TweenTap sets the start
            // position itself.
            previous->tapWindow->SetAnchoredPosition(leftSideHidePosition());
            if (previous->disactiveInHide)
                VendarDetailFillItem::SetActive(&previous->tapWindow->gameObject(), false);
        }
        if (nextTap->tapWindow) nextTap->tapWindow->SetAnchoredPosition(centerShowPosition());
    }
}

void VendarMoregames::FinishWindowTweening() {
    while (!inTweeningTweens.empty()) {
        // Works on a copy and takes the front afresh each time, because the completion handler set
        // in TweenTap erases the entry from this same vector.
        Tween t = inTweeningTweens.front();
        t.Complete();
        // A tween already gone leaves its entry behind: drop it so the loop ends.
        if (!inTweeningTweens.empty() && inTweeningTweens.front() == t)
            inTweeningTweens.erase(inTweeningTweens.begin());
    }
}

// The completion handler keeps a reference to list, so the list must outlive the tween. The window
// jumps to start at once, whatever position it had.
void VendarMoregames::TweenTap(std::vector<Tween>& list, VendarMoregamesTap* tap, vec2 start, vec2 end,
                               float duration, Ease ease, bool deactivateOnComplete) {
    if (!tap || !tap->tapWindow) return;
    RectTransform& window = *tap->tapWindow;
    window.SetAnchoredPosition(start);
    Tween tween = TweenProperty(window, &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition,
                                end, duration)
                      .SetEase(ease)
                      .SetUpdate(true);
    list.push_back(tween);
    Ref<RectTransform> ref(window);
    // The tween is already in the list here, so the handler finds an entry to erase. It holds a
    // Ref and tests it, which covers a window destroyed before its slide ends.
    tween.OnComplete([&list, tween, ref, deactivateOnComplete] {
        std::erase(list, tween);
        if (deactivateOnComplete && ref) ref->gameObject().SetActive(false);
    });
}

// Takes the button that InvokeClickEvent passes along. An unknown button is logged and the shown
// tab stays as it is.
void VendarMoregames::OnTapClick(VendarMoregameTapButton* button) {
    VendarMoregamesTap* tap = VendarMoregamesTap::GetTapByButton(taps, button);
    if (!tap) {
        VendarDebug::LogError("Cann't Find Target TapWindow", this);
        return;
    }
    ChangeToTap(tap, false);
}

void VendarMoregames::Close() {
    // The handlers refer to this component's own list, so they have to run before the component is
    // destroyed.
    FinishWindowTweening();
    if (destroyToClose)
        Object::Destroy(&gameObject());
    else
        gameObject().SetActive(false);
}

void VendarMoregames::CaculateScrollContentSize() {
    for (auto& t : taps) t.CaculateScrollContentSize();
}

// Description ---------------------------------------------------------------------------------------

void VendarMoregameTapButton::Describe(Type<VendarMoregameTapButton>& type) {
    type.Field("onClickEvent", &VendarMoregameTapButton::onClickEvent)
        .Field("stateImage", &VendarMoregameTapButton::stateImage)
        .Field("onStateSprite", &VendarMoregameTapButton::onStateSprite)
        .Field("offStateSprite", &VendarMoregameTapButton::offStateSprite)
        .Field("stateLable", &VendarMoregameTapButton::stateLable)
        .Field("onStateLableColor", &VendarMoregameTapButton::onStateLableColor)
        .Field("offStateLableColor", &VendarMoregameTapButton::offStateLableColor)
        .Method("InvokeClickEvent", &VendarMoregameTapButton::InvokeClickEvent);
}

void VendarMoregamesTap::Describe(Type<VendarMoregamesTap>& type) {
    type.Field("tapIndex", &VendarMoregamesTap::tapIndex)
        .Field("disactiveInHide", &VendarMoregamesTap::disactiveInHide)
        .Field("tapButton", &VendarMoregamesTap::tapButton)
        .Field("tapWindow", &VendarMoregamesTap::tapWindow)
        .Field("scrollList", &VendarMoregamesTap::scrollList);
}

// inTweeningTweens and shown_ are not described, as they only hold the state of a running window.
void VendarMoregames::Describe(Type<VendarMoregames>& type) {
    type.Field("destroyToClose", &VendarMoregames::destroyToClose)
        .Field("hideTweenType", &VendarMoregames::hideTweenType)
        .Field("showTweenType", &VendarMoregames::showTweenType)
        .Field("tweenDuration", &VendarMoregames::tweenDuration)
        .Field("leftSideHideTransform", &VendarMoregames::leftSideHideTransform)
        .Field("centerShowTransform", &VendarMoregames::centerShowTransform)
        .Field("rightSideHideTransform", &VendarMoregames::rightSideHideTransform)
        .Field("currentTap", &VendarMoregames::currentTap)
        .Field("taps", &VendarMoregames::taps)
        .Method("OnTapClick", &VendarMoregames::OnTapClick)
        .Method("Close", &VendarMoregames::Close)
        .Method("CaculateScrollContentSize", &VendarMoregames::CaculateScrollContentSize);
}

CT_COMPONENT(VendarMoregameTapButton);
CT_COMPONENT(VendarMoregames);

}  // namespace ct
