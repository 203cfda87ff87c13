#pragma once
// An idle auto-pager: while nobody touches the screen it moves a paged list, or a plain scroll view,
// one step after a first idle time and then at a fixed interval. At the ends it jumps back to the
// other end or turns round, and it raises an event after each step.
#include "platform/canvas/text.h"
#include "platform/canvas/widgets/scroll_rect.h"
#include "platform/scene/event.h"
#include "platform/tween/tween.h"
#include "ui/widgets/scroll_rect_adjust.h"

namespace ct {

class VendarScrollListPageSelect;

class EmptyTouchAutoActionDeal : public Component {
public:
    enum class LoopType { Restart, Yoyo };

    Ref<Text> testInfo;  ///< optional diagnostic line
    bool ignoreTimeScale = true;
    float detectTouchDelay = 0;
    float detectTouchDelayLeft = 0;
    float actionIntervalAfterPointUp = 2;    ///< seconds idle after the last touch before the first step
    float actionIntervalAfterPreAction = 1;  ///< seconds between steps while still idle
    float nextActionTimeLeft = -1;
    Event<> addtionActionAfterAutoAction;  ///< after every step
    int moveDirection = 1;                 ///< +1 next page / growing position, -1 back
    LoopType moveLoopType = LoopType::Restart;
    Ref<VendarScrollListPageSelect> pageSelect;
    Ref<ScrollRect> scrollRect;
    int elementOffset = 100;  ///< units of one scroll step
    float scrollContentTweenDuration = 0.5f;
    bool alwayCaculatePositionRange = false;
    ScrollRectAdjust::Axis scrollAxis = ScrollRectAdjust::Axis::Horizontal;
    vec2 contentPositionRange{0};  ///< (min, max) of the content's anchored position along the axis
    Tween preTweener;

    /// Touches on the screen; without touches, mouse buttons 0 and 1 stand in for them.
    static int currentScreenTouchCount();
    float deltaTime() const;

    /// One step now.
    void TriggerAutoAction();
    /// Finds the list to step and the length of one step, from the children.
    void CheckPageSelectOrScrollItemInfo();

    static void Describe(Type<EmptyTouchAutoActionDeal>& type);

private:
    void OnReset() override { CheckPageSelectOrScrollItemInfo(); }
    void OnStart() override;
    void OnFrame() override;
    float IdleInterval() const {
        return actionIntervalAfterPointUp > 0 ? actionIntervalAfterPointUp : actionIntervalAfterPreAction;
    }
    void PageStep();
    void ScrollStep();
    void FreshInfo();
};

template <>
struct EnumText<EmptyTouchAutoActionDeal::LoopType> {
    static constexpr const char* names[] = {"Restart", "Yoyo"};
};

}  // namespace ct
