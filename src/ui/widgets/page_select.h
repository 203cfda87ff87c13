#pragma once
// A pager for a row (or column) of equal pages in one content rect: the player drags the content,
// the page nearest the drag becomes current, a quick flick turns one page, and after release the
// content glides to the current page. Page dots show which page is current; ONOFF shows a toggle's
// on or off picture.
#include <vector>

#include "platform/canvas/events/event_system.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/widgets/selectable.h"

namespace ct {

/// The current page and the page count; pages are numbered from 0.
class PageSelect : public Component {
public:
    int nowPage = 0;
    int maxPage = 5;
    static void Describe(Type<PageSelect>& type);
};

class SelectType1 : public PageSelect,
                    public IDragHandler,
                    public IEndDragHandler,
                    public IPointerUpHandler,
                    public IPointerDownHandler {
public:
    bool draging = false;
    float moveScale = 3;               ///< drag gain
    float moveSpeed = 5;               ///< share of the remaining distance glided per second
    float movePageByDragSpeed = 50;    ///< flick threshold: screen pixels of the last drag event
    Ref<RectTransform> rectTransfrom;  ///< the content that moves
    bool moveX = true, moveY = false;
    bool fixLimit = false;        ///< keep the content between the first and the last page while dragging
    float pageDistance = 1280;    ///< between pages, in the content's anchored units
    vec2 vec{0};                  ///< screen delta of the last drag event
    vec2 oldAnchoredPosition{0};  ///< where page 0 rests
    int oldPage = 0;              ///< the page at the last pointer-down
    float screenScale = 1;        ///< 800 / screen width

    void OnDrag(PointerEventData& d) override;
    void OnEndDrag(PointerEventData& d) override;
    void OnPointerUp(PointerEventData&) override {}
    void OnPointerDown(PointerEventData&) override { oldPage = nowPage; }

    static void Describe(Type<SelectType1>& type);

private:
    void OnCreate() override;
    void OnFrame() override;
    void ClampPage();
};

/// One dot per page of `selector`, the current one marked.
class PagePoint1 : public Component {
public:
    SpritePtr choosePoint, noChoosePoint;
    std::vector<Ref<Image>> points;  ///< dot i for page i
    float xDistance = 10, yDistance = 0;
    vec2 positionOffset{0};  ///< where dot 0 stands
    Ref<PageSelect> selector;
    bool freashPositionInRuntime = false;

    void Creat();
    void FreashPosition();
    void FreashPoint();

    static void Describe(Type<PagePoint1>& type);

private:
    void OnStart() override;
    void OnFrame() override;
};

/// Shows `on` while the toggle on its object is on, `off` while it is off.
class ONOFF : public Component {
public:
    Ref<Image> on, off;
    Ref<Toggle> toggle;
    static void Describe(Type<ONOFF>& type);

private:
    void OnStart() override { toggle = GetComponent<Toggle>(); }
    void OnFrame() override;
};

}  // namespace ct
