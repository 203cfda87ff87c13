#pragma once
// The popup that shows a capture right after it was saved: keep it (the picture flies, spinning, into
// the gallery button, whose count goes up) or discard it (the file is deleted and the picture slides
// away). The game is paused while it is up; all its motion runs on unscaled time.
#include <vector>

#include "gallery/screenshot_data.h"
#include "platform/canvas/canvas.h"
#include "platform/scene/game_object.h"
#include "platform/tween/ease.h"

namespace ct {

class MobileScreenshotElement;
class MobileScreenshotBrowerButton;

class MobileScreenshotAutoShow : public Component {
public:
    bool enableAutoShow = true;
    float autoHideShowDuration = 2;  ///< seconds: the auto-hide wait is twice this
    float intervalLeft = 0;
    Ref<MobileScreenshotElement> showElement;
    float hideTweenDuration = 0.5f;
    Ref<CanvasGroup> canvasGroup;
    float delayShow = -1;  ///< above 0: the popup appears this long after the capture
    bool autoHide = false;
    bool setTimeScale = true;
    Ref<MobileScreenshotBrowerButton> browerButton;
    float maxAnimationLocalScale = 0.25f;
    Ref<RectTransform> animationRoot, animationHidePosition, animationSavePosition, animationSaveInitPosition;
    vec3 initLocalPosition{0}, initLocalScale{1};
    std::vector<Ref<GameObject>> buttons;
    Ref<Image> bgMask;
    Color initBgMaskColor;
    vec3 saveAnimationDurationVector{0.4f, 0.25f, 0.75f};  ///< seconds
    vec3 saveAnimationRotationValueVector{20, -45, -405};  ///< degrees
    Ease saveMoveTweenType = Ease::Linear;

    /// Shows a saved capture; false when the popup refuses it (switched off, or an empty record).
    bool ShowWithCheck(const ScreenshotDataPtr& data);
    void SaveCurrentScreenshot() { BeginSaveAnimation(); }
    void DiscardCurrentScreenshot();
    void BeginSaveAnimation();
    void BeginHideAnimation(bool saveFlag = false);
    void EndAnimation(bool addElementFlag);
    void Hide(bool withoutTween = false);

    static void Describe(Type<MobileScreenshotAutoShow>& type);

private:
    void OnStart() override;
    void OnFrame() override;
    void OnReset() override { gameObject().SetName("MobileScreenshotAutoShow"); }
    void HideBgAndButtons();
};

}  // namespace ct
