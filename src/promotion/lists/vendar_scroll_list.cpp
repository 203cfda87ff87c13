/*
 * Keeps game records, their cards and the size of the scroll content in step. Records arrive
 * through SetInfos or AddInfos, FillInfos puts them on reused cards, and UpdateScrollSizeState
 * then switches the state marks and sizes the content. The two derived kinds start a request to
 * the manager and pass its answer into that same path, one replacing the records and the other
 * appending them. The shared request doubles as the guard against asking twice and as the source
 * of the loading mark, so the marks are refreshed after it is assigned.
 */
#include "promotion/lists/vendar_scroll_list.h"

#include <algorithm>
#include <cmath>

#include "platform/core/text.h"
#include "platform/tween/tweens.h"
#include "promotion/manager/vendar_system_managers.h"
#include "promotion/server/vendar_debug.h"

namespace ct {

void VendarScrollList::Init() {
    // Shows the records already held, which lets the derived kinds call this first and ask for
    // data afterwards.
    FillInfos(0, -1);
    UpdateScrollSizeState();
}

void VendarScrollList::SetInfos(const GameList* list) {
    infos.clear();
    AddInfos(list);
}

void VendarScrollList::AddInfos(const GameList* list) {
    if (!list || list->empty()) {
        // A null or empty answer means that there is nothing more to fetch, which stops further
        // page loads.
        hasLoadAllContent = true;
    } else {
        const int start = static_cast<int>(infos.size());
        int take = static_cast<int>(list->size());
        // With a limit of 10 and 8 records held, 5 new ones are cut to 2 and the list counts as
        // fully loaded. Exactly 2 new ones would fit without setting the flag. The max with 0
        // covers a limit lowered below the number already held.
        if (maxCountLimit > 0 && start + take > maxCountLimit) {
            take = std::max(0, maxCountLimit - start);
            hasLoadAllContent = true;
        }
        infos.insert(infos.end(), list->begin(), list->begin() + take);
        // Starts at the first new record, so cards filled earlier don't send their displayed event
        // again.
        FillInfos(start, -1);
    }
    UpdateScrollSizeState();
}

// Fills the cards for records startIndex to endIndex, both included; a negative endIndex means up
// to the last record. Indices outside the records are skipped.
void VendarScrollList::FillInfos(int startIndex, int endIndex) {
    const int n = static_cast<int>(infos.size());
    // Takes the total count, not the range, because MakeItems deactivates the cards from that
    // count on.
    MakeItems(items, itemPrefab.get(), n);
    auto inRange = [&](int i) { return i < n && (endIndex < 0 || i <= endIndex); };
    const vec3 scale = itemPrefab ? itemPrefab->transform().localScale() : vec3(1);
    for (int i = std::max(0, startIndex); inRange(i); ++i) {
        // Without a template MakeItems can't add cards, so there may be fewer cards than records.
        if (i >= static_cast<int>(items.size()) || !items[i]) continue;
        VendarDetailFillItem& card = *items[i];
        // MakeItems creates copies beside the template, so a new card is moved under the layout
        // parent here. The template's scale is applied again after that.
        if (itemParent && card.transform().parent() != itemParent.get())
            card.transform().SetParent(itemParent.get(), false);
        card.transform().SetLocalScale(scale);
        card.FillInfo(infos[i]);
    }
    // With 5 records, an endIndex of -1 or 9 both give 4 as the last index.
    const int last = endIndex < 0 ? n - 1 : std::min(endIndex, n - 1);
    // A second pass, so that the events go out after the whole range is filled, with true passed
    // for the card at the last index.
    for (int i = std::max(0, startIndex); inRange(i); ++i)
        if (i < static_cast<int>(items.size()) && items[i]) items[i]->SendDisplayedVendarEvent(i == last);
}

void VendarScrollList::UpdateScrollSizeState() {
    // Judged by active cards and not by records, so records without cards still show the empty
    // mark.
    const bool hasItems =
        std::any_of(items.begin(), items.end(), [](auto& c) { return c && c->gameObject().activeSelf(); });
    VendarDetailFillItem::SetActive(emptyItemFlags, !hasItems);
    VendarDetailFillItem::SetActive(hasItemsFlags, hasItems);
    // Loading and drag marks exclude each other through InRequest, and both are off when the list
    // is empty or fully loaded.
    VendarDetailFillItem::SetActive(loadingMoreContentFlags, hasItems && InRequest() && !hasLoadAllContent);
    VendarDetailFillItem::SetActive(dragToLoadMoreContentFlags,
                                    hasItems && !InRequest() && !hasLoadAllContent);
    VendarDetailFillItem::SetActive(hasLoadAllContentFlags, hasLoadAllContent);
    CaculateScrollContentSize();
    Ref<VendarScrollList> self(*this);
    // Measures again half a second later, since the sizing reads live rects that may have changed
    // by then. The Ref guards against the list being gone when the call comes.
    Tweens::DelayedCall(0.5f, [self] {
        if (self) self->CaculateScrollContentSize();
    });
}

int VendarScrollList::GetMaxElementCount(float layoutSize, float elementSize, float elementSpace,
                                         float layoutPadding) {
    // Solves count * element + (count - 1) * space + padding <= layout for the count. For a layout
    // of 500, elements of 100, space 20 and padding 20 this is 500 / 120, so 4; those need 480,
    // while 5 would need 600. Element plus space must be above zero.
    return static_cast<int>(
        std::floor((layoutSize - layoutPadding + elementSpace) / (elementSize + elementSpace)));
}

// Sets the content's length along the scroll direction from the record count and the preset card
// size, not from the cards' actual rects. It can be called repeatedly, as each call computes the
// length afresh; without a scroll view, layout group or preset it does nothing.
void VendarScrollList::CaculateScrollContentSize() {
    if (!layoutElementPreset && itemPrefab)
        if (auto* e = itemPrefab->GetComponent<LayoutElement>()) layoutElementPreset = e;
    if (!scrollRect || !layoutGroup || !layoutElementPreset) return;
    const int n = static_cast<int>(infos.size());
    const vec2 view = static_cast<RectTransform&>(scrollRect->transform()).rect().size();
    const vec2 element{layoutElementPreset->minWidth(), layoutElementPreset->minHeight()};
    const RectOffset& pad = layoutGroup->padding;
    using Axis = RectTransform::Axis;
    auto log = [&](const char* kind, float size, vec2 spacing) {
        if (showDebugLog)
            VendarDebug::Log(std::string(kind) + " count:" + ToText(n) + " view:(" + ToText(view.x) + ", " +
                             ToText(view.y) + ") size:" + ToText(size) + " element:(" + ToText(element.x) +
                             ", " + ToText(element.y) + ") spacing:(" + ToText(spacing.x) + ", " +
                             ToText(spacing.y) + ") padding:(" + ToText(pad.left) + ", " + ToText(pad.right) +
                             ", " + ToText(pad.top) + ", " + ToText(pad.bottom) + ")");
    };
    if (auto* h = dynamic_cast<HorizontalLayoutGroup*>(layoutGroup.get())) {
        // Five cards 200 wide with spacing 10 and 20 of padding in total give 1000 + 40 + 20 =
        // 1060, plus any active additions.
        float len = CaculateAdditionLayoutSize(Axis::Horizontal) + element.x * n + h->spacing * (n - 1) +
                    pad.horizontal();
        if (limitMinShowAreaSize && len < view.x) len = view.x;
        SetSizeWithCurrentAnchors(Axis::Horizontal, len);
        log("Horizontal", len, {h->spacing, 0});
    } else if (auto* v = dynamic_cast<VerticalLayoutGroup*>(layoutGroup.get())) {
        float len = CaculateAdditionLayoutSize(Axis::Vertical) + element.y * n + v->spacing * (n - 1) +
                    pad.vertical();
        if (limitMinShowAreaSize && len < view.y) len = view.y;
        SetSizeWithCurrentAnchors(Axis::Vertical, len);
        log("Vertical", len, {0, v->spacing});
    } else if (auto* g = dynamic_cast<GridLayoutGroup*>(layoutGroup.get())) {
        // A grid grows along one axis, so there is no answer when the view scrolls both ways or
        // not at all.
        if (scrollRect->horizontal == scrollRect->vertical) return;
        // The grid must lay out with the same cell size that the count below assumes, or the
        // computed length would not match.
        g->cellSize = element;
        // The cross size comes from the parent that holds the cards, since that is where the rows
        // or columns have to fit.
        const vec2 area = itemParent ? itemParent->rect().size() : view;
        if (scrollRect->horizontal) {
            const int rows =
                GetMaxElementCount(area.y, element.y, g->spacing.y, static_cast<float>(pad.vertical()));
            // No row fits, for example before the area has a size. Leaving keeps the old length
            // and avoids dividing by zero.
            if (rows < 1) return;
            // Rounds up so that a part-filled column gets its full width: 10 cards in 4 rows take
            // 3 columns.
            const int cols = (n + rows - 1) / rows;
            float len = CaculateAdditionLayoutSize(Axis::Horizontal) + element.x * cols +
                        g->spacing.x * (cols - 1) + pad.horizontal();
            if (limitMinShowAreaSize && len < view.x) len = view.x;
            SetSizeWithCurrentAnchors(Axis::Horizontal, len);
            log("Grid horizontal", len, g->spacing);
        } else {
            const int perRow =
                GetMaxElementCount(area.x, element.x, g->spacing.x, static_cast<float>(pad.horizontal()));
            if (perRow < 1) return;
            // Rounds up in the same way: 10 cards at 3 per row take 4 rows. At height 100, spacing
            // 10 and padding 20 that is 400 + 30 + 20 = 450.
            const int rows = (n + perRow - 1) / perRow;
            float len = CaculateAdditionLayoutSize(Axis::Vertical) + element.y * rows +
                        g->spacing.y * (rows - 1) + pad.vertical();
            if (limitMinShowAreaSize && len < view.y) len = view.y;
            SetSizeWithCurrentAnchors(Axis::Vertical, len);
            log("Grid vertical", len, g->spacing);
        }
    }
}

float VendarScrollList::CaculateAdditionLayoutSize(RectTransform::Axis axis) {
    float sum = 0;
    for (size_t i = 0; i < additionElements.size(); ++i) {
        LayoutElement* e = additionElements[i].get();
        if (!e) {
            VendarDebug::LogError(gameObject().name() + " additionElements[" + std::to_string(i) +
                                  "] is null!");
            // An empty entry is reported with its index and skipped, so the remaining additions
            // still count.
            continue;
        }
        // A hidden header or footer adds nothing, so showing or hiding one calls for a new size
        // calculation.
        if (!e->gameObject().activeInHierarchy()) continue;
        const vec2 size = static_cast<RectTransform&>(e->transform()).rect().size();
        sum += axis == RectTransform::Axis::Horizontal ? size.x : size.y;
    }
    return sum;
}

void VendarScrollList::SetSizeWithCurrentAnchors(RectTransform::Axis axis, float size) {
    if (!scrollRect || !scrollRect->content) return;
    RectTransform& content = *scrollRect->content;
    content.SetSizeWithCurrentAnchors(axis, size);
    // A separate card parent is anchored to the content's corners so that it follows the new size.
    // When it is the content itself, this would overwrite the size just set.
    if (itemParent && itemParent.get() != &content) {
        itemParent->SetAnchorMin({0, 0});
        itemParent->SetAnchorMax({1, 1});
        itemParent->SetPivot({0.5f, 0.5f});
        itemParent->SetOffsetMin({0, 0});
        itemParent->SetOffsetMax({1, 1});
    }
}

// The bar for the scroll direction, with vertical winning if both are enabled. The result may be
// null, which the scrolling methods take as nothing to do.
Scrollbar* VendarScrollList::scrollbar() const {
    if (!scrollRect) return nullptr;
    return scrollRect->vertical ? scrollRect->verticalScrollbar.get() : scrollRect->horizontalScrollbar.get();
}

void VendarScrollList::ScrollToPosition(float value) {
    Scrollbar* bar = scrollbar();
    if (!bar) return;
    // Goes through SetValue rather than writing the field directly, and SetUpdate(true) makes the
    // half-second movement ignore the time scale.
    TweenProperty(
        *bar, &Scrollbar::value, [](Scrollbar& b, float v) { b.SetValue(v); }, value, 0.5f)
        .SetUpdate(true);
}

void VendarScrollList::ScrollPageOffset(int pageStep) {
    Scrollbar* bar = scrollbar();
    if (!bar) return;
    const float size = bar->size;
    const float d = scrollbarValueType == ScrollbarValueType::OneToZero ? -1.f : 1.f;
    // The bar's size is the visible share of the content, while its value spans only the hidden
    // rest. At size 0.25 one page is 0.25 / 0.75, about 0.33 of the value, so three steps cross
    // the list. At size 1 the division would be by zero, so 1 is used.
    const float share = size < 1 ? size / (1 - size) : 1.f;
    // In OneToZero mode a step forward lowers the value: from 1, one page at size 0.25 leads to
    // about 0.67.
    ScrollToPosition(std::clamp(share * pageStep * d + bar->value(), 0.f, 1.f));
}

// Fills in references that are still empty and leaves assigned ones alone. The order matters, as
// the card parent is found through the scroll view and the layout group through the card parent.
void VendarScrollList::GetItems() {
    if (!scrollRect)
        if (auto* s = GetComponentInChildren<ScrollRect>(true)) scrollRect = s;
    if (!itemParent && scrollRect && scrollRect->content && scrollRect->content->childCount() > 0)
        itemParent = static_cast<RectTransform*>(scrollRect->content->GetChild(0));
    if (!layoutGroup && itemParent)
        if (auto* g = itemParent->GetComponent<LayoutGroup>()) layoutGroup = g;
}

// The two kinds -------------------------------------------------------------------------------------

void VendarScrollList_VendarGames::Init() {
    VendarScrollList::Init();
    if (InRequest()) {
        VendarDebug::Log("In Requesting");
        return;
    }
    if (auto* m = VendarSystemManagers::Instance()) {
        Ref<VendarScrollList> self(*this);
        request = m->GetVendarGameInfos(&gameObject(), [self](const GameList* games) {
            // SetInfos replaces the whole list, so records from an earlier Init stay on show until
            // the answer arrives.
            if (self) self->SetInfos(games);
        });
        UpdateScrollSizeState();
    }
}

void VendarScrollList_UnVendarGames::Init() {
    VendarScrollList::Init();
    if (InRequest()) {
        VendarDebug::Log("In Requesting");
        return;
    }
    // Answers are appended here, so old records must go first or a repeated Init would list the
    // games twice. This comes after the request check, so a running load keeps its records.
    infos.clear();
    if (auto* m = VendarSystemManagers::Instance()) {
        Ref<VendarScrollList> self(*this);
        request = m->GetUnVendarGameInfos(
            &gameObject(),
            [self](const GameList* games) {
                if (self) self->AddInfos(games);
            },
            0);
        UpdateScrollSizeState();
    }
}

void VendarScrollList_UnVendarGames::LoadNextPage() {
    if (!hasLoadAllContent) {
        // A second request during a running one would pass the same record count and could append
        // the same page twice.
        if (InRequest()) {
            VendarDebug::Log("In Requesting");
        } else if (auto* m = VendarSystemManagers::Instance()) {
            Ref<VendarScrollList> self(*this);
            request = m->GetUnVendarGameInfos(
                &gameObject(),
                [self](const GameList* games) {
                    // The count of records held goes along as the starting point: 0 in Init, and
                    // 20 here once 20 are loaded.
                    if (self) self->AddInfos(games);
                },
                static_cast<int>(infos.size()));
        }
    }
    // Runs on every path, including when nothing was requested, so the marks match the current
    // state.
    UpdateScrollSizeState();
}

// Description ---------------------------------------------------------------------------------------

void VendarScrollList::Describe(Type<VendarScrollList>& type) {
    // The records, cards and request are left out, as they are built at run time. Init and
    // LoadNextPage are virtual, so calling them through the base type runs the derived kind's
    // version.
    type.Field("scrollRect", &VendarScrollList::scrollRect)
        .Field("scrollbarValueType", &VendarScrollList::scrollbarValueType)
        .Field("itemParent", &VendarScrollList::itemParent)
        .Field("layoutGroup", &VendarScrollList::layoutGroup)
        .Field("itemPrefab", &VendarScrollList::itemPrefab)
        .Field("maxCountLimit", &VendarScrollList::maxCountLimit)
        .Field("showDebugLog", &VendarScrollList::showDebugLog)
        .Field("limitMinShowAreaSize", &VendarScrollList::limitMinShowAreaSize)
        .Field("layoutElementPreset", &VendarScrollList::layoutElementPreset)
        .Field("emptyItemFlags", &VendarScrollList::emptyItemFlags)
        .Field("hasItemsFlags", &VendarScrollList::hasItemsFlags)
        .Field("loadingMoreContentFlags", &VendarScrollList::loadingMoreContentFlags)
        .Field("dragToLoadMoreContentFlags", &VendarScrollList::dragToLoadMoreContentFlags)
        .Field("hasLoadAllContentFlags", &VendarScrollList::hasLoadAllContentFlags)
        .Field("additionElements", &VendarScrollList::additionElements)
        .Field("hasLoadAllContent", &VendarScrollList::hasLoadAllContent)
        .Method("Init", [](VendarScrollList& l) { l.Init(); })
        .Method("LoadNextPage", [](VendarScrollList& l) { l.LoadNextPage(); })
        .Method("ScrollToStart", &VendarScrollList::ScrollToStart)
        .Method("ScrollToEnd", &VendarScrollList::ScrollToEnd)
        .Method("ScrollToPosition", &VendarScrollList::ScrollToPosition)
        .Method("ScrollPageOffset", &VendarScrollList::ScrollPageOffset)
        .Method("CaculateScrollContentSize", &VendarScrollList::CaculateScrollContentSize);
}

CT_COMPONENT(VendarScrollList);
// The derived kinds have empty Describe functions and name VendarScrollList as their base here;
// the fields and methods are described there.
CT_COMPONENT(VendarScrollList_VendarGames, VendarScrollList);
CT_COMPONENT(VendarScrollList_UnVendarGames, VendarScrollList);

}  // namespace ct
