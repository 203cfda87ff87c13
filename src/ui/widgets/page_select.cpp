/*
 * Turns drags into a page number and slides the content to that page, with a row of dots and an
 * on/off image pair as separate displays. Dragging moves the content and picks the nearest page.
 * Releasing may turn one more page, and from then on the frame update eases the content towards
 * its resting place. The dots share no events with the selector: they read its nowPage on every
 * frame, and its maxPage only when they are created.
 */
#include "ui/widgets/page_select.h"

#include <algorithm>
#include <cmath>

#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/scene/game_object.h"

namespace ct {

CT_COMPONENT(PageSelect);
CT_COMPONENT(SelectType1, PageSelect);
CT_COMPONENT(PagePoint1);
CT_COMPONENT(ONOFF);

void PageSelect::Describe(Type<PageSelect>& type) {
    type.Field("nowPage", &PageSelect::nowPage).Field("maxPage", &PageSelect::maxPage);
}

// ---- SelectType1 ------------------------------------------------------------------------------------

void SelectType1::OnCreate() {
    // Scales pointer movement by screen width: on a screen 1600 wide the factor is 0.5, so a delta
    // of 100 moves the content 50 units before moveScale. A width of 0 falls back to 1 to avoid
    // the division.
    screenScale = Screen::width() > 0 ? 800.f / Screen::width() : 1.f;
    // This is the resting position of page 0. Page choice, drag limits and gliding are all
    // measured from it, so it has to be taken before the content first moves.
    if (RectTransform* content = rectTransfrom.get()) oldAnchoredPosition = content->anchoredPosition();
}

// Keeps the page within 0 and maxPage - 1. With no pages the upper bound becomes 0, so nowPage is
// 0, never -1.
void SelectType1::ClampPage() { nowPage = std::clamp(nowPage, 0, std::max(maxPage - 1, 0)); }

void SelectType1::OnDrag(PointerEventData& d) {
    RectTransform* content = rectTransfrom.get();
    if (!content) return;
    // Measured before this event's step is added, so the page chosen below belongs to the position
    // the content had when the event arrived.
    vec2 moved = content->anchoredPosition() - oldAnchoredPosition;
    // Pages of no width have no nearest page: the current one stays.
    if (pageDistance != 0) {
        // Halves go to the even page (the default rounding mode); clamped before it becomes a whole
        // number, so that a far drag over tiny pages stays in range.
        auto nearest = [this](float offset) {
            // Later pages lie in the negative direction, hence the sign change. With pageDistance
            // 400, an offset of -500 is -1.25 pages, rounds to -1 and selects page 1.
            float page = -std::nearbyint(offset / pageDistance);
            return static_cast<int>(std::clamp(page, 0.f, static_cast<float>(std::max(maxPage - 1, 0))));
        };
        if (moveX) nowPage = nearest(moved.x);
        if (moveY) nowPage = nearest(moved.y);
    }
    ClampPage();
    vec2 step = d.delta * moveScale * screenScale;
    vec2 at = content->anchoredPosition();
    if (moveX) at.x += step.x;
    if (moveY) at.y += step.y;
    if (fixLimit) {
        // The content may travel from page 0 to the last page: three pages 400 apart and a start
        // at 0 give -800 to 0. A negative pageDistance reverses the two ends, so hold sorts them.
        float span = pageDistance * std::max(maxPage - 1, 0);
        auto hold = [span](float v, float old) {
            return std::clamp(v, std::min(old - span, old), std::max(old - span, old));
        };
        if (moveX) at.x = hold(at.x, oldAnchoredPosition.x);
        if (moveY) at.y = hold(at.y, oldAnchoredPosition.y);
    }
    content->SetAnchoredPosition(at);
    draging = d.dragging;
    // Keeps the raw delta, without moveScale or screenScale, for OnEndDrag. movePageByDragSpeed is
    // therefore compared with unscaled pointer movement per event.
    vec = d.delta;
}

void SelectType1::OnEndDrag(PointerEventData&) {
    draging = false;
    // When dragging has already led to a page other than oldPage, that page stands and the
    // quick-move test is skipped.
    if (nowPage != oldPage) return;
    // A quick last move turns one page: rightward back, leftward on.
    if (moveX) {
        if (vec.x > movePageByDragSpeed) nowPage -= 1;
        if (vec.x < -movePageByDragSpeed) nowPage += 1;
    }
    if (moveY) {
        if (vec.y > movePageByDragSpeed) nowPage -= 1;
        if (vec.y < -movePageByDragSpeed) nowPage += 1;
    }
    // A quick move past either end gives -1 or maxPage, which is brought back into range here
    // before other code reads it.
    ClampPage();
}

void SelectType1::OnFrame() {
    RectTransform* content = rectTransfrom.get();
    // Gliding pauses during a drag, as it would otherwise pull the content away from the pointer.
    if (draging || !content) return;
    // The share of the remaining distance covered in this frame: moveSpeed 5 and a frame of 0.02
    // seconds give a tenth. The cap at 1 makes a long frame land on the target instead of
    // overshooting it.
    float k = std::min(moveSpeed * Time::Delta(), 1.f);
    auto glide = [&](vec2 target) {
        vec2 at = content->anchoredPosition();
        content->SetAnchoredPosition(at + (target - at) * k);
    };
    // Page n rests at the start position minus n times pageDistance, so any change of nowPage is
    // enough to set the content moving. The other axis is eased back to its start.
    if (moveX) glide({oldAnchoredPosition.x - pageDistance * nowPage, oldAnchoredPosition.y});
    if (moveY) glide({oldAnchoredPosition.x, oldAnchoredPosition.y - pageDistance * nowPage});
}

void SelectType1::Describe(Type<SelectType1>& type) {
    type.Field("draging", &SelectType1::draging)
        .Field("moveScale", &SelectType1::moveScale)
        .Field("moveSpeed", &SelectType1::moveSpeed)
        .Field("movePageByDragSpeed", &SelectType1::movePageByDragSpeed)
        .Field("rectTransfrom", &SelectType1::rectTransfrom)
        .Field("moveX", &SelectType1::moveX)
        .Field("moveY", &SelectType1::moveY)
        .Field("fixLimit", &SelectType1::fixLimit)
        .Field("pageDistance", &SelectType1::pageDistance)
        .Field("vec", &SelectType1::vec)
        .Field("oldAnchoredPosition", &SelectType1::oldAnchoredPosition)
        .Field("oldPage", &SelectType1::oldPage)
        .Field("screenScale", &SelectType1::screenScale);
}

// ---- PagePoint1 -------------------------------------------------------------------------------------

void PagePoint1::OnStart() {
    points.clear();
    // After the selector's page count is set at start-up.
    Invoke("Creat", 0.1f);
}

// Can be called again after the page count changes: the existing dot objects are destroyed before
// the list is cleared, since clearing alone would leave them in the scene. Without a selector no
// dots are made.
void PagePoint1::Creat() {
    for (auto& dot : points)
        if (Image* image = dot.get()) Object::Destroy(&image->gameObject());
    points.clear();
    int count = selector ? selector->maxPage : 0;
    for (int i = 0; i < count; ++i) {
        GameObject& go = GameObject::Create("point" + std::to_string(i), &transform());
        auto& rt = go.AddComponent<RectTransform>();
        // The size starts at zero, so nothing shows until FreashPoint assigns a sprite and applies
        // its native size.
        rt.SetSizeDelta(vec2(0));
        rt.SetLocalScale(vec3(1));
        auto& image = go.AddComponent<Image>();
        // Keeps the dots from catching pointer events meant for what lies beneath them.
        image.raycastTarget = false;
        points.emplace_back(&image);
    }
    FreashPosition();
}

// Dot i sits at i times the spacing plus the offset. Spacing 20, 0 with offset -20, 0 puts three
// dots at -20, 0 and 20.
void PagePoint1::FreashPosition() {
    for (size_t i = 0; i < points.size(); ++i)
        if (Image* dot = points[i].get())
            dot->rectTransform().SetAnchoredPosition(vec2(xDistance, yDistance) * static_cast<float>(i) +
                                                     positionOffset);
}

void PagePoint1::FreashPoint() {
    if (points.empty()) return;
    auto show = [](Image* dot, const SpritePtr& sprite) {
        if (!dot) return;
        dot->sprite = sprite;
        dot->SetNativeSize();
    };
    // All dots are reset first and the current one is set afterwards, so no record of the previous
    // page is needed.
    for (auto& dot : points) show(dot.get(), noChoosePoint);
    int now = selector ? selector->nowPage : 0;
    // nowPage and the number of dots can differ, because dots are made only in Creat. A page
    // without a dot highlights none.
    if (now >= 0 && now < static_cast<int>(points.size())) show(points[now].get(), choosePoint);
}

void PagePoint1::OnFrame() {
    if (freashPositionInRuntime) FreashPosition();
    FreashPoint();
}

// Creat is registered under the same string that OnStart passes to Invoke, so the two have to be
// renamed together.
void PagePoint1::Describe(Type<PagePoint1>& type) {
    type.Field("choosePoint", &PagePoint1::choosePoint)
        .Field("noChoosePoint", &PagePoint1::noChoosePoint)
        .Field("points", &PagePoint1::points)
        .Field("xDistance", &PagePoint1::xDistance)
        .Field("yDistance", &PagePoint1::yDistance)
        .Field("positionOffset", &PagePoint1::positionOffset)
        .Field("selector", &PagePoint1::selector)
        .Field("freashPositionInRuntime", &PagePoint1::freashPositionInRuntime)
        .Method("Creat", &PagePoint1::Creat)
        .Method("FreashPosition", &PagePoint1::FreashPosition)
        .Method("FreashPoint", &PagePoint1::FreashPoint);
}

// ---- ONOFF ------------------------------------------------------------------------------------------

void ONOFF::OnFrame() {
    // The toggle is read on every frame, so the images follow it however it was changed. Exactly
    // one of the two is enabled when both are set, and without a toggle both keep their state.
    Toggle* t = toggle.get();
    if (!t) return;
    if (Image* image = on.get()) image->SetEnabled(t->isOn());
    if (Image* image = off.get()) image->SetEnabled(!t->isOn());
}

void ONOFF::Describe(Type<ONOFF>& type) {
    type.Field("on", &ONOFF::on).Field("off", &ONOFF::off).Field("toggle", &ONOFF::toggle);
}

}  // namespace ct
