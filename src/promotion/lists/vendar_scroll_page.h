#pragma once
// Pages for a scroll view: the content snaps to a page after a drag, a quick flick turns one page, and
// the content glides to the chosen page (unscaled time). The page count comes from an attached
// game-card list, else from scene data or SetMaxPage. Page dots show one mark per page.
#include <vector>

#include "platform/canvas/events/event_system.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/layout/layout.h"
#include "platform/canvas/widgets/scroll_rect.h"
#include "platform/scene/event.h"

namespace ct {

class VendarScrollList;

class VendarScrollListPageSelect : public Component, public IDragHandler, public IEndDragHandler {
public:
    Event<> pageChangeEvent;  ///< raised whenever the page is set
    Ref<VendarScrollList> scrollList;
    Ref<ScrollRect> _scrollRect;
    int pageElementCount = 1;
    int _nowPage = 0;
    int _maxPage = 5;
    float pageOffset = 100;  ///< content distance between two pages along the scroll axis
    bool dragging = false;
    bool _inSnapingPosition = false;
    float forceLinerMoveTime = -1;  ///< above 0: constant speed, one page per this many seconds
    float smoothTime = 0.2f;
    float velocity = 0;
    float moveOffset = 0;
    int moveOffsetPageDirection = 1;
    int moveOffsetValueDirection = 1;
    float oldPagePosition = 0;
    float quickPageStepDuration = 0.25f;  ///< a flick is a drag shorter than this, in seconds
    float quickPageStepMinOffset = 30;    ///< and at least this long
    float nowPointDownTime = 0;
    int oldPage = 0;
    bool inited = false;
    float initOffset = 0;  ///< content position of page 0
    float oldValue = 0;
    float tempTargetValue = 0;
    float _nowValue = 0;

    int nowPage() const { return _nowPage; }
    void SetNowPage(int page);
    int maxPage() const { return _maxPage; }
    void SetMaxPage(int pages);
    ScrollRect* scrollRect() const;
    void SetAndClampNowPageIndex(int pageIndex, bool withoutTween = false);
    void PageStep(int step, bool withoutTween = false) {
        SetAndClampNowPageIndex(_nowPage + step, withoutTween);
    }
    void SetMaxPageByCount(int totalCount);
    void SetMaxPageByCount(int totalCount, int countPerPage);
    int GetElementPageIndex(int elementIndex) const { return elementIndex / pageElementCount; }
    float PageValue(int pageIndex) const { return pageOffset * static_cast<float>(pageIndex); }
    float NowPageValue() const { return PageValue(_nowPage); }
    int GetPageOffset(float distance) const;
    float GetMoveOffset() { return Getter() - oldPagePosition; }
    float nowValue();
    void SetNowValue(float value);
    bool inSnapingPosition() const { return _inSnapingPosition; }
    void FixToPagePosition();

    /// The content's anchored position along the scroll axis.
    float Getter();
    void Setter(float value);
    static float GetValue(ScrollRect* rect, const std::string& name);
    static void SetValue(ScrollRect* rect, float value, const std::string& name);

    void OnDrag(PointerEventData& d) override;
    void OnEndDrag(PointerEventData& d) override;

    static void Describe(Type<VendarScrollListPageSelect>& type);

private:
    void OnStart() override { Init(); }
    void OnFrame() override;
    void Init();
    void CheckAndSetMaxPage();
};

class VendarScrollListPagePoint : public Component {
public:
    Ref<VendarScrollListPageSelect> scrollPageSelect;
    bool alwayFreshPointState = false;
    bool spriteChangeState = true;
    bool useNativeSize = true;
    SpritePtr spriteOn, spriteOff;
    bool colorChangeState = false;
    Color colorOn = Color::White(), colorOff = Color::White();
    bool setPointPosiiton = true;
    bool alwaySetPointPosition = false;
    vec2 pointInitPosition{0};
    vec2 pointOffset{50, 0};
    TextAnchor positionAlignment = TextAnchor::MiddleCenter;
    Ref<Image> pointPrefab;
    Ref<RectTransform> pointParent;
    std::vector<Ref<Image>> pointList;

    void FreshPointIndex(bool ignorePreState = false);
    void FreshPositions();
    void CheckPointCount(bool ignorePreState);
    void SetPointState(Image& dot, bool on, bool ignorePreState);
    static std::vector<Ref<Image>>& MakePoints(std::vector<Ref<Image>>& list, Image* templ,
                                               RectTransform* parent, int count);

    static void Describe(Type<VendarScrollListPagePoint>& type);

private:
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace ct
