/*
 * Keeps the count of new shots in step between memory, saved preferences and the badge on the
 * gallery button. The button that starts last registers itself in the shared gallery state, loads
 * the saved count and draws the badge without animation. Later changes go through
 * FreshElementCount, which updates memory first, then the preferences, then the badge.
 */
#include "gallery/gallery_button.h"

#include "gallery/gallery_state.h"
#include "gallery/screenshot_manager.h"
#include "platform/canvas/widgets/selectable.h"
#include "platform/storage/prefs.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tweens.h"

namespace ct {

CT_COMPONENT(MobileScreenshotBrowerButton);

void MobileScreenshotBrowerButton::Describe(Type<MobileScreenshotBrowerButton>& type) {
    type.Field("dotFlag", &MobileScreenshotBrowerButton::dotFlag)
        .Field("targetElementCountText", &MobileScreenshotBrowerButton::targetElementCountText)
        .Field("rootTransform", &MobileScreenshotBrowerButton::rootTransform)
        .Method("ShowScreenshotBrowser", &MobileScreenshotBrowerButton::ShowScreenshotBrowser)
        .Method("ShowScreenshotBrowserWithIndex",
                &MobileScreenshotBrowerButton::ShowScreenshotBrowserWithIndex);
}

MobileScreenshotBrowerButton* MobileScreenshotBrowerButton::Instance() { return Gallery().button.get(); }

int MobileScreenshotBrowerButton::GetElementCount() { return Prefs::GetInt(kCountKey, 0); }
void MobileScreenshotBrowerButton::SetElementCount(int count) { Prefs::SetInt(kCountKey, count); }
int MobileScreenshotBrowerButton::elementCount() { return Gallery().elementCount; }

void MobileScreenshotBrowerButton::FreshElementCount(int count) {
    Gallery().elementCount = std::max(count, 0);
    SetElementCount(Gallery().elementCount);
    // The count is stored even when no button exists; just the badge update is skipped.
    if (auto* button = Instance()) button->FreshBadge(false);
}

void MobileScreenshotBrowerButton::AddElementCount(int count) {
    FreshElementCount(Gallery().elementCount + count);
}

void MobileScreenshotBrowerButton::OnReset() { rootTransform = gameObject().GetComponent<RectTransform>(); }

void MobileScreenshotBrowerButton::OnStart() {
    Gallery().button = this;
    if (!rootTransform) rootTransform = gameObject().GetComponent<RectTransform>();
    if (auto* button = gameObject().GetComponent<Button>()) {
        // The listener holds a Ref and tests it, so a click after this component is gone does
        // nothing.
        Ref<MobileScreenshotBrowerButton> self = this;
        button->onClick.AddListener([self] {
            if (self) self->ShowScreenshotBrowser();
        });
    }
    Gallery().elementCount = GetElementCount();
    FreshBadge(true);
}

void MobileScreenshotBrowerButton::ShowScreenshotBrowser() {
    if (auto* manager = MobileScreenshotManager::Instance()) manager->Show(0);
}

void MobileScreenshotBrowerButton::ShowScreenshotBrowserWithIndex() {
    const int index = Gallery().elementCount;
    if (auto* manager = MobileScreenshotManager::Instance()) manager->Show(index);
}

// Shows the count as text and as the dot's scale: 0 hides it, 1 shows it. The tweens use
// SetUpdate(true) to run on unscaled time, since the save preview holds the time scale at 0.
void MobileScreenshotBrowerButton::FreshBadge(bool withoutTween) {
    const int count = Gallery().elementCount;
    if (targetElementCountText) targetElementCountText->text = std::to_string(count);
    if (!dotFlag) return;
    Transform& dot = *dotFlag;
    if (count <= 0) {
        if (withoutTween)
            dot.SetLocalScale(vec3(0));
        else
            TweenScale(dot, 0.f, 0.2f).SetUpdate(true);
    } else if (withoutTween) {
        dot.SetLocalScale(vec3(1));
    } else if (dot.localScale() != vec3(1)) {
        // A dot not yet at full size, even one caught halfway through a tween, grows to 1 with a
        // slight overshoot.
        TweenScale(dot, 1.f, 0.5f).SetEase(Ease::OutBack).SetUpdate(true);
    } else {
        // A dot already at full size pulses instead: two yoyo loops of 0.2 s take it to 1.2 and
        // back to 1.
        TweenScale(dot, 1.2f, 0.2f).SetLoops(2, LoopType::Yoyo).SetUpdate(true);
    }
}

}  // namespace ct
