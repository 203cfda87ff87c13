/*
 * Turns a scroll rect into a paged view and keeps a row of page marks in step with it. The pager
 * holds a page index and a page count; the drag handlers pick the page, and OnFrame moves the
 * content towards pageOffset times that page. Values are distances from initOffset, which Init
 * reads from the content once, so nowValue, SetNowValue, OnDrag and OnFrame call Init before they
 * use it. The dots keep no page of their own: they read page and count from the pager when they
 * are refreshed.
 */
#include "promotion/lists/vendar_scroll_page.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/math.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/scene/game_object.h"
#include "promotion/lists/vendar_scroll_list.h"
#include "promotion/server/vendar_debug.h"

namespace ct {

namespace {
std::string Stamp() { return ToText(static_cast<float>(Time::RealSinceStartup())); }

}  // namespace

// Page select ---------------------------------------------------------------------------------------

ScrollRect* VendarScrollListPageSelect::scrollRect() const {
    if (scrollList && scrollList->scrollRect) return scrollList->scrollRect.get();
    return _scrollRect.get();
}

// The event is raised even when the page stays the same, and the index is stored as given;
// SetAndClampNowPageIndex is the route that keeps it in range.
void VendarScrollListPageSelect::SetNowPage(int page) {
    _nowPage = page;
    pageChangeEvent.Invoke();
}

void VendarScrollListPageSelect::SetMaxPage(int pages) {
    // OnFrame asks for the page count again and again, so an unchanged count has to leave here,
    // before the page is set and the event raised.
    if (pages == _maxPage) return;
    // At least one page is kept, because std::clamp in SetAndClampNowPageIndex needs an upper
    // bound of _maxPage - 1 that is not below 0.
    _maxPage = std::max(pages, 1);
    SetAndClampNowPageIndex(_nowPage, false);
}

void VendarScrollListPageSelect::SetAndClampNowPageIndex(int pageIndex, bool withoutTween) {
    SetNowPage(std::clamp(pageIndex, 0, _maxPage - 1));
    if (withoutTween) FixToPagePosition();
}

void VendarScrollListPageSelect::SetMaxPageByCount(int totalCount) {
    // Rounds up to whole pages: with 4 elements per page, 8 elements give 7 / 4 + 1 = 2 pages and
    // 9 give 8 / 4 + 1 = 3. For 0 elements the division truncates towards zero, so the result is
    // 1.
    SetMaxPage((totalCount - 1) / pageElementCount + 1);
}
void VendarScrollListPageSelect::SetMaxPageByCount(int totalCount, int countPerPage) {
    pageElementCount = countPerPage;
    SetMaxPageByCount(totalCount);
}

int VendarScrollListPageSelect::GetPageOffset(float distance) const {
    // With a pageOffset of 100 a move of 50 still counts as 0 pages and one of 60 as 1. A negative
    // pageOffset turns the sign, so -60 / -100 gives 1 too.
    return static_cast<int>(std::nearbyint(distance / pageOffset));  // halves to even
}

float VendarScrollListPageSelect::nowValue() {
    Init();
    _nowValue = Getter() - initOffset;
    return _nowValue;
}
void VendarScrollListPageSelect::SetNowValue(float value) {
    Init();
    _nowValue = value;
    Setter(initOffset + value);
}

void VendarScrollListPageSelect::FixToPagePosition() { SetNowValue(NowPageValue()); }

float VendarScrollListPageSelect::Getter() { return GetValue(scrollRect(), gameObject().name()); }
void VendarScrollListPageSelect::Setter(float value) { SetValue(scrollRect(), value, gameObject().name()); }

namespace {
/// The scroll axis: 0 horizontal, 1 vertical, -1 none. A wrong set-up is logged and read as best it can.
int Axis(ScrollRect* rect, const std::string& name) {
    if (!rect) return -1;
    if (rect->horizontal == rect->vertical) {
        VendarDebug::LogError(name + "->  Error Scroll Direction Config! ->" + Stamp());
        return rect->horizontal ? 0 : -1;
    }
    return rect->horizontal ? 0 : 1;
}
}  // namespace

float VendarScrollListPageSelect::GetValue(ScrollRect* rect, const std::string& name) {
    const int axis = Axis(rect, name);
    if (axis < 0 || !rect->content) return 0;
    return rect->content->anchoredPosition()[axis];
}

void VendarScrollListPageSelect::SetValue(ScrollRect* rect, float value, const std::string& name) {
    const int axis = Axis(rect, name);
    if (axis < 0 || !rect->content) return;
    // The whole position is read and written back so that the other axis keeps its value.
    vec2 p = rect->content->anchoredPosition();
    p[axis] = value;
    rect->content->SetAnchoredPosition(p);
}

void VendarScrollListPageSelect::Init() {
    if (inited) return;
    ScrollRect* rect = scrollRect();
    if (rect) {
        // OnFrame writes the content position itself, so inertia or an elastic pull from the
        // scroll rect would compete with the glide.
        if (rect->inertia) {
            rect->inertia = false;
            VendarDebug::LogError(rect->gameObject().name() + "->  ScrollRect.inertia should be false " +
                                  Stamp());
        }
        if (rect->movementType == ScrollRect::MovementType::Elastic) {
            rect->movementType = ScrollRect::MovementType::Unrestricted;
            VendarDebug::LogError(rect->gameObject().name() +
                                  "->  ScrollRect.movementType can't be Elastic " + Stamp());
        }
    }
    // Set before the event below, so that a listener which calls nowValue or FixToPagePosition
    // returns from Init at once instead of running it again.
    inited = true;
    // Wherever the content stands at this moment becomes page 0, so it has to rest at its first
    // page before the first call.
    initOffset = Getter();
    _nowValue = 0;
    pageChangeEvent.Invoke();
    CheckAndSetMaxPage();
}

void VendarScrollListPageSelect::CheckAndSetMaxPage() {
    // A pager with only a scroll rect keeps the count it was given. With a list the count follows
    // the list's size, and a different count set by hand is overwritten on the next frame.
    if (!scrollList && _scrollRect) return;
    const int c =
        scrollList && !scrollList->infos.empty() ? static_cast<int>(scrollList->infos.size()) - 1 : -1;
    SetMaxPage(c / pageElementCount + 1);
}

void VendarScrollListPageSelect::OnDrag(PointerEventData& d) {
    // Only the first drag event of a gesture may record the start values; OnFrame follows the rest
    // of the movement.
    if (dragging || !d.dragging) return;
    Init();
    _nowValue = oldValue = Getter() - initOffset;
    nowPointDownTime = 0;
    oldPage = _nowPage;
    oldPagePosition = Getter();
    dragging = true;
}

void VendarScrollListPageSelect::OnEndDrag(PointerEventData&) {
    dragging = false;
    moveOffset = Getter() - oldPagePosition;
    // A flick is too short to round to another page, so the page is turned here. When the drag
    // itself has already changed the page, no further step is added.
    if (_nowPage == oldPage && nowPointDownTime < quickPageStepDuration &&
        std::abs(moveOffset) >= quickPageStepMinOffset) {
        // The sign of pageOffset tells which way the pages lie: at -100, with a page direction of
        // 1, a move of -40 gives 4000 and the next page, while a move of 40 gives -4000 and the
        // page before.
        const int s = pageOffset * moveOffset * static_cast<float>(moveOffsetPageDirection) > 0 ? 1 : -1;
        SetAndClampNowPageIndex(_nowPage + s, false);
    }
    moveOffset = 0;
    oldValue = pageOffset * static_cast<float>(_nowPage);
}

void VendarScrollListPageSelect::OnFrame() {
    Init();
    CheckAndSetMaxPage();
    const float dt = Time::UnscaledDelta();
    float value;
    if (dragging) {
        nowPointDownTime += dt;
        moveOffset = Getter() - oldPagePosition;
        // Counted from the page at the start of the drag; counting from the present page would add
        // the same distance again each frame.
        SetAndClampNowPageIndex(oldPage + moveOffsetPageDirection * GetPageOffset(moveOffset), false);
        value = oldValue + moveOffset * static_cast<float>(moveOffsetValueDirection);
    } else {
        const float target = pageOffset * static_cast<float>(_nowPage);
        const float current = Getter() - initOffset;
        if (current == target) {
            _inSnapingPosition = false;
            return;
        }
        // At constant speed, a pageOffset of 100 and a time of 0.5 give 200 units a second, so two
        // pages take a full second. Otherwise SmoothDamp carries its speed from frame to frame in
        // velocity, and the last 0.1 is written as the target itself so that the equality test
        // above can end the glide.
        if (forceLinerMoveTime > 0)
            value = MoveTowards(current, target, std::abs(pageOffset) / forceLinerMoveTime * dt);
        else if (std::abs(current - target) > 0.1f)
            value =
                SmoothDamp(current, target, velocity, smoothTime, std::numeric_limits<float>::infinity(), dt);
        else
            value = target;
        tempTargetValue = target;
    }
    _nowValue = value;
    Setter(initOffset + value);
    _inSnapingPosition = true;
}

// Page dots -----------------------------------------------------------------------------------------

void VendarScrollListPagePoint::OnStart() {
    // Without a prefab, a hidden child that shows spriteOn becomes the template for the dots.
    if (!pointPrefab && spriteChangeState && useNativeSize && spriteOn) {
        GameObject& go = GameObject::Create("pointPrefab", &transform());
        go.AddComponent<RectTransform>();
        Image& image = go.AddComponent<Image>();
        image.sprite = spriteOn;
        image.raycastTarget = false;
        image.SetNativeSize();
        go.SetActive(false);
        pointPrefab = &image;
    }
    if (!pointParent) pointParent = static_cast<RectTransform*>(&transform());
    // Forced, so that the dots are made and styled whatever they held before. It comes last
    // because MakePoints uses the template and the parent chosen above.
    FreshPointIndex(true);
}

void VendarScrollListPagePoint::OnFrame() {
    if (alwayFreshPointState) FreshPointIndex(false);
    if (alwaySetPointPosition) FreshPositions();
}

void VendarScrollListPagePoint::FreshPointIndex(bool ignorePreState) {
    if (!scrollPageSelect) return;
    CheckPointCount(ignorePreState);
    bool missing = false;
    const int page = scrollPageSelect->nowPage();
    for (int i = 0; i < static_cast<int>(pointList.size()); ++i) {
        if (!pointList[i]) {
            missing = true;
            continue;
        }
        SetPointState(*pointList[i], i == page, ignorePreState);
    }
    // Left until after the loop, so that pointList is not changed while it is being walked.
    if (missing) CheckPointCount(true);
}

void VendarScrollListPagePoint::CheckPointCount(bool ignorePreState) {
    const int pages = scrollPageSelect ? scrollPageSelect->maxPage() : 0;
    // Surplus dots stay pooled but hidden, so it is the shown ones that must keep up with the pages:
    // a list that once had more pages (the pager's first event comes before it counts its pages)
    // would otherwise never show a second dot again.
    const auto shown = std::count_if(pointList.begin(), pointList.end(), [](const Ref<Image>& dot) {
        return dot && dot->gameObject().activeSelf();
    });
    // Three pages with two dots shown go on to MakePoints; a single page needs no dot, so even 0
    // shown is enough.
    if (!ignorePreState && static_cast<int>(shown) >= (pages > 1 ? pages : 0)) return;
    MakePoints(pointList, pointPrefab.get(), pointParent.get(), pages);
    FreshPositions();
}

std::vector<Ref<Image>>& VendarScrollListPagePoint::MakePoints(std::vector<Ref<Image>>& list, Image* templ,
                                                               RectTransform* parent, int count) {
    VendarScrollList::MakeItems(list, templ, count);
    for (auto& dot : list) {
        if (!dot || !templ) continue;
        if (parent && dot->transform().parent() != parent) dot->transform().SetParent(parent, false);
        dot->transform().SetLocalScale(templ->transform().localScale());
    }
    return list;
}

void VendarScrollListPagePoint::SetPointState(Image& dot, bool on, bool ignorePreState) {
    if (spriteChangeState) {
        const SpritePtr& want = on ? spriteOn : spriteOff;
        if (ignorePreState || dot.sprite != want) {
            dot.sprite = want;
            if (useNativeSize) dot.SetNativeSize();
        }
    }
    if (colorChangeState) {
        const Color want = on ? colorOn : colorOff;
        if (ignorePreState || !(dot.color == want)) dot.color = want;
    }
}

void VendarScrollListPagePoint::FreshPositions() {
    if (!scrollPageSelect || !setPointPosiiton) return;
    // The span from the first dot to the last: 5 pages at 50 apart give 200, so MiddleCenter
    // starts at x -100 and the dots fall at -100, -50, 0, 50 and 100. In the left column the first
    // dot lands on 0, in the right column the last one.
    const vec2 total = pointOffset * static_cast<float>(scrollPageSelect->maxPage() - 1);
    const int a = static_cast<int>(positionAlignment);  // rows of three: upper, middle, lower
    const int column = a % 3, row = a / 3;
    pointInitPosition.x = column == 0 ? 0 : column == 1 ? -total.x / 2 : -total.x;
    pointInitPosition.y = row == 0 ? -total.y : row == 1 ? -total.y / 2 : 0;
    for (int i = 0; i < static_cast<int>(pointList.size()); ++i)
        if (pointList[i])
            static_cast<RectTransform&>(pointList[i]->transform())
                .SetAnchoredPosition(pointInitPosition + pointOffset * static_cast<float>(i));
}

// Description ---------------------------------------------------------------------------------------

void VendarScrollListPageSelect::Describe(Type<VendarScrollListPageSelect>& type) {
    // The property maxPage takes a number of pages, but the method described as SetMaxPage takes a
    // number of elements and divides it by pageElementCount. Writing nowPage goes through
    // SetNowPage, so it raises the event and is not clamped.
    type.Field("pageChangeEvent", &VendarScrollListPageSelect::pageChangeEvent)
        .Field("scrollList", &VendarScrollListPageSelect::scrollList)
        .Field("_scrollRect", &VendarScrollListPageSelect::_scrollRect)
        .Field("pageElementCount", &VendarScrollListPageSelect::pageElementCount)
        .Property("nowPage", &VendarScrollListPageSelect::nowPage, &VendarScrollListPageSelect::SetNowPage)
        .Property("maxPage", &VendarScrollListPageSelect::maxPage, &VendarScrollListPageSelect::SetMaxPage)
        .Field("pageOffset", &VendarScrollListPageSelect::pageOffset)
        .Field("forceLinerMoveTime", &VendarScrollListPageSelect::forceLinerMoveTime)
        .Field("smoothTime", &VendarScrollListPageSelect::smoothTime)
        .Field("moveOffsetPageDirection", &VendarScrollListPageSelect::moveOffsetPageDirection)
        .Field("moveOffsetValueDirection", &VendarScrollListPageSelect::moveOffsetValueDirection)
        .Field("quickPageStepDuration", &VendarScrollListPageSelect::quickPageStepDuration)
        .Field("quickPageStepMinOffset", &VendarScrollListPageSelect::quickPageStepMinOffset)
        .Method("PageStep", [](VendarScrollListPageSelect& p, int step) { p.PageStep(step); })
        .Method("SetAndClampNowPageIndex",
                [](VendarScrollListPageSelect& p, int index) { p.SetAndClampNowPageIndex(index); })
        .Method("SetMaxPage", [](VendarScrollListPageSelect& p, int count) { p.SetMaxPageByCount(count); })
        .Method("FixToPagePosition", &VendarScrollListPageSelect::FixToPagePosition);
}

void VendarScrollListPagePoint::Describe(Type<VendarScrollListPagePoint>& type) {
    type.Field("scrollPageSelect", &VendarScrollListPagePoint::scrollPageSelect)
        .Field("alwayFreshPointState", &VendarScrollListPagePoint::alwayFreshPointState)
        .Field("spriteChangeState", &VendarScrollListPagePoint::spriteChangeState)
        .Field("useNativeSize", &VendarScrollListPagePoint::useNativeSize)
        .Field("spriteOn", &VendarScrollListPagePoint::spriteOn)
        .Field("spriteOff", &VendarScrollListPagePoint::spriteOff)
        .Field("colorChangeState", &VendarScrollListPagePoint::colorChangeState)
        .Field("colorOn", &VendarScrollListPagePoint::colorOn)
        .Field("colorOff", &VendarScrollListPagePoint::colorOff)
        .Field("setPointPosiiton", &VendarScrollListPagePoint::setPointPosiiton)
        .Field("alwaySetPointPosition", &VendarScrollListPagePoint::alwaySetPointPosition)
        .Field("pointOffset", &VendarScrollListPagePoint::pointOffset)
        .Field("positionAlignment", &VendarScrollListPagePoint::positionAlignment)
        .Field("pointPrefab", &VendarScrollListPagePoint::pointPrefab)
        .Field("pointParent", &VendarScrollListPagePoint::pointParent)
        .Method("FreshPointIndex", [](VendarScrollListPagePoint& p) { p.FreshPointIndex(false); })
        .Method("FreshPositions", &VendarScrollListPagePoint::FreshPositions);
}

CT_COMPONENT(VendarScrollListPageSelect);
CT_COMPONENT(VendarScrollListPagePoint);

}  // namespace ct
