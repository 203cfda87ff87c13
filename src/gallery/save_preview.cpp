/*
 * Runs the popup that follows a capture, from its appearance to the moment the next capture is
 * allowed. ShowWithCheck fills and activates it, and OnFrame then holds the game paused and, with
 * auto-hide on, counts down to the save animation. Keeping and discarding play different motions,
 * but both finish in EndAnimation, which adjusts the count, closes the popup and restores its
 * starting look. Hide(true) is the real close: it resumes time and unlocks the screenshot process.
 */
#include "gallery/save_preview.h"

#include <filesystem>

#include "foundation/time/time_manager.h"
#include "gallery/gallery_button.h"
#include "gallery/screenshot_manager.h"
#include "gallery/screenshot_pager.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tweens.h"

namespace ct {

CT_COMPONENT(MobileScreenshotAutoShow);

void MobileScreenshotAutoShow::Describe(Type<MobileScreenshotAutoShow>& type) {
    type.Field("enableAutoShow", &MobileScreenshotAutoShow::enableAutoShow)
        .Field("autoHideShowDuration", &MobileScreenshotAutoShow::autoHideShowDuration)
        .Field("intervalLeft", &MobileScreenshotAutoShow::intervalLeft)
        .Field("showElement", &MobileScreenshotAutoShow::showElement)
        .Field("hideTweenDuration", &MobileScreenshotAutoShow::hideTweenDuration)
        .Field("canvasGroup", &MobileScreenshotAutoShow::canvasGroup)
        .Field("delayShow", &MobileScreenshotAutoShow::delayShow)
        .Field("autoHide", &MobileScreenshotAutoShow::autoHide)
        .Field("setTimeScale", &MobileScreenshotAutoShow::setTimeScale)
        .Field("browerButton", &MobileScreenshotAutoShow::browerButton)
        .Field("maxAnimationLocalScale", &MobileScreenshotAutoShow::maxAnimationLocalScale)
        .Field("animationRoot", &MobileScreenshotAutoShow::animationRoot)
        .Field("animationHidePosition", &MobileScreenshotAutoShow::animationHidePosition)
        .Field("animationSavePosition", &MobileScreenshotAutoShow::animationSavePosition)
        .Field("animationSaveInitPosition", &MobileScreenshotAutoShow::animationSaveInitPosition)
        .Field("buttons", &MobileScreenshotAutoShow::buttons)
        .Field("bgMask", &MobileScreenshotAutoShow::bgMask)
        .Field("saveAnimationDurationVector", &MobileScreenshotAutoShow::saveAnimationDurationVector)
        .Field("saveAnimationRotationValueVector",
               &MobileScreenshotAutoShow::saveAnimationRotationValueVector)
        .Field("saveMoveTweenType", &MobileScreenshotAutoShow::saveMoveTweenType)
        .Method("SaveCurrentScreenshot", &MobileScreenshotAutoShow::SaveCurrentScreenshot)
        .Method("DiscardCurrentScreenshot", &MobileScreenshotAutoShow::DiscardCurrentScreenshot)
        .Method("Hide", [](MobileScreenshotAutoShow& s) { s.Hide(true); });
}

void MobileScreenshotAutoShow::OnStart() {
    if (animationRoot) {
        // The starting pose is recorded before any animation changes it; EndAnimation returns the
        // root to it so that the next capture starts clean.
        initLocalPosition = animationRoot->localPosition();
        initLocalScale = animationRoot->localScale();
    }
    if (bgMask) initBgMaskColor = bgMask->color;
    if (autoHide && animationRoot) {
        // With auto-hide the resting place is the parent's origin instead of the position laid out
        // in the scene.
        initLocalPosition = vec3(0);
        animationRoot->SetLocalPosition(initLocalPosition);
    }
}

bool MobileScreenshotAutoShow::ShowWithCheck(const ScreenshotDataPtr& data) {
    // Without a button set in the scene, the one that started last becomes the flight target.
    if (!browerButton) browerButton = MobileScreenshotBrowerButton::Instance();
    if (!enableAutoShow || ScreenshotData::IsNullOrEmpty(data)) return false;
    if (delayShow > 0) {
        // The delayed call holds a Ref, so a popup destroyed during the delay is not activated.
        Ref<GameObject> self = &gameObject();
        Tweens::DelayedCall(delayShow, [self] {
            if (self) self->SetActive(true);
        });
    } else {
        gameObject().SetActive(true);
    }
    if (canvasGroup) canvasGroup->alpha = 1;
    if (showElement) showElement->Load(data);
    intervalLeft = autoHideShowDuration;
    if (autoHide) {
        // With the default duration of 2 the popup waits 4 seconds. Its buttons are hidden because
        // the picture is kept without a choice.
        intervalLeft = autoHideShowDuration * 2;
        for (const Ref<GameObject>& b : buttons)
            if (b) b->SetActive(false);
    }
    return true;
}

void MobileScreenshotAutoShow::OnFrame() {
    // Written again on each frame, so a scale set elsewhere does not last while the popup is up.
    if (setTimeScale) TimeManager::SetScale(0);
    if (!autoHide) return;
    if (intervalLeft > 0) {
        intervalLeft -= Time::UnscaledDelta();
        // Runs once, on the frame where the wait crosses zero; as autoHide is set here, it starts
        // the save animation.
        if (intervalLeft <= 0) Hide(false);
        return;
    }
    if (canvasGroup && canvasGroup->alpha > 0) {
        // At the default 0.5 s the alpha falls by 2 per second. The frame time is capped at 0.02
        // s, so a slow frame takes off at most 0.04 and a full fade needs about 25 frames or more.
        canvasGroup->alpha =
            std::max(0.f, canvasGroup->alpha -
                              (1 / hideTweenDuration) * std::clamp(Time::UnscaledDelta(), 0.f, 0.02f));
        return;
    }
    Hide(true);
}

void MobileScreenshotAutoShow::DiscardCurrentScreenshot() {
    if (showElement && showElement->data && !showElement->data->path.empty()) {
        // The error_code overload does not throw. A file that is already gone is not an error, so
        // the popup then closes as usual.
        std::error_code ec;
        std::filesystem::remove(showElement->data->path, ec);
        if (ec) {
            // The popup stays: the shot is still there, and keeping it still works.
            Log::Error("The shot {} cannot be deleted: {}", showElement->data->path, ec.message());
            return;
        }
    }
    BeginHideAnimation(false);
}

void MobileScreenshotAutoShow::HideBgAndButtons() {
    if (bgMask) {
        // Both tween callbacks share this Ref and test it, as the mask may be destroyed before the
        // fade ends.
        Ref<Image> mask = bgMask;
        Tween::To([mask] { return mask ? mask->color.a : 0.f; },
                  [mask](float a) {
                      if (mask) mask->color.a = a;
                  },
                  0.f, autoHideShowDuration * 0.25f)
            .SetUpdate(true)
            .SetTarget(*bgMask);
    }
    for (const Ref<GameObject>& b : buttons)
        if (b) b->SetActive(false);
}

// Plays the keep animation in two stages: the picture shrinks and tilts, then flies to its target
// while spinning and shrinking further. With the default durations the first stage takes 0.4 s,
// the flight starts at 0.6 s and all ends at 1.35 s.
void MobileScreenshotAutoShow::BeginSaveAnimation() {
    if (!animationRoot) {
        // With nothing to animate, the shot is still counted and the popup closed at once.
        EndAnimation(true);
        return;
    }
    RectTransform& root = *animationRoot;
    float end = maxAnimationLocalScale;
    vec3 target(0);
    MobileScreenshotBrowerButton* button = browerButton.get();
    // An inactive button is no target; the fixed save position replaces it, and without that the
    // world origin stays.
    if (button && button->gameObject().activeInHierarchy() && button->rootTransform) {
        const float buttonSize = glm::length(button->rootTransform->rect().size());
        const float pictureSize = glm::length(root.rect().size());
        // Aims for twice the button's diagonal: 100 against a picture of 1000 gives 0.2, while 300
        // gives 0.6 and is cut to the default limit of 0.25. A picture of size zero uses 1 before
        // the clamp, which avoids a division by zero.
        end = std::clamp(pictureSize > 0 ? 2 * buttonSize / pictureSize : 1.f, 0.01f, maxAnimationLocalScale);
        target = button->rootTransform->position();
    } else if (animationSavePosition) {
        target = animationSavePosition->position();
    }
    const vec3 d = saveAnimationDurationVector, r = saveAnimationRotationValueVector;
    // The extra 0.2 s is a pause between the two stages.
    const float second = d.x + 0.2f;
    TweenScale(root, end, d.x).SetUpdate(true);
    TweenLocalRotate(root, {0, 0, r.x}, d.x, RotateMode::LocalAdd).SetUpdate(true);
    if (animationSaveInitPosition)
        TweenMove(root, animationSaveInitPosition->position(), d.x).SetUpdate(true);
    TweenMove(root, target, d.z).SetDelay(second).SetEase(saveMoveTweenType).SetUpdate(true);
    // The flight ends at an eighth of the first stage's scale, so 0.2 becomes 0.025.
    TweenScale(root, end * 0.125f, d.z).SetDelay(second).SetEase(saveMoveTweenType).SetUpdate(true);
    TweenLocalRotate(root, {0, 0, r.y}, d.y, RotateMode::LocalAdd)
        .SetDelay(second)
        .SetEase(saveMoveTweenType)
        .SetUpdate(true);
    // This turn starts when the previous one ends and lasts d.z - d.y, so it finishes together
    // with the flight: 0.85 + 0.5 = 1.35 s. That is why the popup is closed from its completion;
    // d.z must stay above d.y.
    TweenLocalRotate(root, {0, 0, r.z}, d.z - d.y, RotateMode::LocalAdd)
        .SetDelay(second + d.y)
        .SetEase(saveMoveTweenType)
        .SetUpdate(true)
        .OnComplete([this] { EndAnimation(true); });
    HideBgAndButtons();
}

void MobileScreenshotAutoShow::BeginHideAnimation(bool saveFlag) {
    if (animationRoot && animationHidePosition) {
        // The slide takes half the show duration, 1 s by default, and saveFlag decides at its end
        // whether the shot is counted.
        TweenMove(*animationRoot, animationHidePosition->position(), autoHideShowDuration * 0.5f)
            .SetUpdate(true)
            .OnComplete([this, saveFlag] { EndAnimation(saveFlag); });
    } else {
        EndAnimation(saveFlag);
    }
    HideBgAndButtons();
}

void MobileScreenshotAutoShow::EndAnimation(bool addElementFlag) {
    Log::Info("EndShowAnimation");
    if (addElementFlag) MobileScreenshotBrowerButton::AddElementCount(1);
    Hide(true);
    for (const Ref<GameObject>& b : buttons)
        if (b) b->SetActive(true);
    if (bgMask) bgMask->color = initBgMaskColor;
    if (animationRoot) {
        animationRoot->SetLocalPosition(initLocalPosition);
        animationRoot->SetLocalScale(initLocalScale);
        // The spin adds up to -430 degrees by default, so the rotation has to be cleared along
        // with position and scale.
        animationRoot->SetLocalRotation(quat(1, 0, 0, 0));
    }
}

void MobileScreenshotAutoShow::Hide(bool withoutTween) {
    if (withoutTween) {
        if (canvasGroup) canvasGroup->alpha = 0;
        // The object is switched off before the time scale returns to 1, because its OnFrame sets
        // the scale to 0.
        gameObject().SetActive(false);
        if (setTimeScale) TimeManager::SetScale(1);
        if (auto* manager = MobileScreenshotManager::Instance()) manager->UnlockScreenshotProcess();
        return;
    }
    if (autoHide)
        BeginSaveAnimation();
    else
        intervalLeft = -1;
}

}  // namespace ct
