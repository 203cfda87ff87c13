#pragma once
// The full-screen more-games window: a row of tab buttons and one window per tab, each with a
// game-card list. Choosing a tab slides the old window out to one side and the new one in from the
// other, in the direction of the tab order (unscaled time).
#include <vector>

#include "platform/canvas/graphic.h"
#include "platform/canvas/text.h"
#include "platform/scene/event.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace ct {

class VendarScrollList;

class VendarMoregameTapButton : public Component {
public:
    Event<VendarMoregameTapButton*> onClickEvent;
    Ref<Image> stateImage;
    SpritePtr onStateSprite, offStateSprite;
    Ref<Text> stateLable;
    Color onStateLableColor = Color::White(), offStateLableColor = Color::White();

    void InvokeClickEvent() { onClickEvent.Invoke(this); }
    void SetButtonStateView(bool on);
    static void Describe(Type<VendarMoregameTapButton>& type);
};

struct VendarMoregamesTap {
    int tapIndex = -1;
    bool disactiveInHide = true;
    Ref<VendarMoregameTapButton> tapButton;
    Ref<RectTransform> tapWindow;
    Ref<VendarScrollList> scrollList;

    void CaculateScrollContentSize();
    void SetButtonStateView(bool on);
    static VendarMoregamesTap* GetTapByButton(std::vector<VendarMoregamesTap>& taps,
                                              const VendarMoregameTapButton* button);
    static void Describe(Type<VendarMoregamesTap>& type);
};

class VendarMoregames : public Component {
public:
    bool destroyToClose = true;
    Ease hideTweenType = Ease::OutQuad;
    Ease showTweenType = Ease::OutQuad;
    float tweenDuration = 0;
    Ref<RectTransform> leftSideHideTransform;
    Ref<RectTransform> centerShowTransform;
    Ref<RectTransform> rightSideHideTransform;
    std::vector<Tween> inTweeningTweens;
    VendarMoregamesTap currentTap;  ///< in scene data: names the first tab by its button
    std::vector<VendarMoregamesTap> taps;

    vec2 leftSideHidePosition() const;
    vec2 centerShowPosition() const;
    vec2 rightSideHidePosition() const;
    /// The tab shown now; none before the first change.
    VendarMoregamesTap* shownTap() const { return shown_; }

    void InitTapWindows();
    void InitTapWindows(VendarMoregamesTap* initTap);
    void ChangeToTap(VendarMoregamesTap* nextTap, bool withoutTween);
    void OnTapClick(VendarMoregameTapButton* button);
    void Close();
    void CaculateScrollContentSize();
    void FinishWindowTweening();
    static void TweenTap(std::vector<Tween>& list, VendarMoregamesTap* tap, vec2 start, vec2 end,
                         float duration, Ease ease, bool deactivateOnComplete);

    static void Describe(Type<VendarMoregames>& type);

private:
    void OnStart() override { InitTapWindows(); }
    VendarMoregamesTap* shown_ = nullptr;
};

}  // namespace ct
