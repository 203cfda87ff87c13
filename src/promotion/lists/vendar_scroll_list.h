#pragma once
// Game cards in a scroll view: one card per game record under a layout group, the content sized to
// fit the cards, marks for the list's state (empty, loading more, drag to load more, all loaded) and
// scrolling by scrollbar value. Two kinds ask the promotion manager for their records: all promoted
// games at once, and the maker's other games page by page.
#include <vector>

#include "platform/canvas/layout/layout.h"
#include "platform/canvas/widgets/scroll_rect.h"
#include "platform/canvas/widgets/slider.h"
#include "platform/scene/prefab.h"
#include "promotion/items/vendar_detail_fill_item.h"
#include "promotion/records/get_game_info_request.h"

namespace ct {

enum class ScrollbarValueType { ZeroToOne = 0, OneToZero = 1 };
template <>
struct EnumText<ScrollbarValueType> {
    static constexpr const char* names[] = {"ZeroToOne", "OneToZero"};
};

class VendarScrollList : public Component {
public:
    Ref<ScrollRect> scrollRect;
    ScrollbarValueType scrollbarValueType = ScrollbarValueType::OneToZero;
    Ref<RectTransform> itemParent;
    Ref<LayoutGroup> layoutGroup;
    Ref<VendarDetailFillItem> itemPrefab;  ///< the card template, kept inactive
    int maxCountLimit = -1;                ///< most records held; 0 or less: no limit
    bool showDebugLog = false;
    bool limitMinShowAreaSize = false;       ///< the content is never smaller than the view
    Ref<LayoutElement> layoutElementPreset;  ///< its minimum width and height are the card size
    GameList infos;
    std::vector<Ref<VendarDetailFillItem>> items;  ///< card i shows record i; never shrinks
    std::vector<Ref<GameObject>> emptyItemFlags;
    std::vector<Ref<GameObject>> hasItemsFlags;
    std::vector<Ref<GameObject>> loadingMoreContentFlags;
    bool hasLoadAllContent = false;
    std::vector<Ref<GameObject>> dragToLoadMoreContentFlags;
    std::vector<Ref<GameObject>> hasLoadAllContentFlags;
    std::vector<Ref<LayoutElement>> additionElements;  ///< headers and footers that add to the size
    GameInfoRequestPtr request = std::make_shared<GetGameInfoRequest>();

    virtual void Init();
    virtual void LoadNextPage() { UpdateScrollSizeState(); }

    void SetInfos(const GameList* list);
    void AddInfos(const GameList* list);
    void FillInfos(int startIndex, int endIndex);
    void UpdateScrollSizeState();
    void CaculateScrollContentSize();
    float CaculateAdditionLayoutSize(RectTransform::Axis axis);
    void SetSizeWithCurrentAnchors(RectTransform::Axis axis, float size);
    static float GetMinLayoutSize(int elementCount, float elementSize, float elementSpace,
                                  float layoutPadding) {
        return elementCount * elementSize + (elementCount - 1) * elementSpace + layoutPadding;
    }
    static int GetMaxElementCount(float layoutSize, float elementSize, float elementSpace,
                                  float layoutPadding);

    Scrollbar* scrollbar() const;
    void ScrollToStart() {
        ScrollToPosition(scrollbarValueType == ScrollbarValueType::OneToZero ? 1.f : 0.f);
    }
    void ScrollToEnd() { ScrollToPosition(scrollbarValueType == ScrollbarValueType::OneToZero ? 0.f : 1.f); }
    void ScrollToPosition(float value);
    void ScrollPageOffset(int pageStep);

    /// Makes `list` hold at least `count` live copies of `templ`: the first `count` active, the rest
    /// inactive. The list only grows.
    template <class T>
    static std::vector<Ref<T>>& MakeItems(std::vector<Ref<T>>& list, T* templ, int count);
    void GetItems();

    static void Describe(Type<VendarScrollList>& type);

protected:
    bool InRequest() const { return request && request->InRequesting(); }

private:
    void OnStart() override { Init(); }
    void OnReset() override { GetItems(); }
};

class VendarScrollList_VendarGames : public VendarScrollList {
public:
    void Init() override;
    static void Describe(Type<VendarScrollList_VendarGames>&) {}
};

class VendarScrollList_UnVendarGames : public VendarScrollList {
public:
    void Init() override;
    void LoadNextPage() override;
    static void Describe(Type<VendarScrollList_UnVendarGames>&) {}
};

template <class T>
std::vector<Ref<T>>& VendarScrollList::MakeItems(std::vector<Ref<T>>& list, T* templ, int count) {
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
    if (static_cast<int>(list.size()) < count && templ) {
        templ->gameObject().SetActive(true);
        while (static_cast<int>(list.size()) < count) {
            GameObject& copy = Instantiate(templ->gameObject(), templ->transform().parent());
            list.emplace_back(copy.template GetComponent<T>());
        }
    }
    if (templ && templ->transform().parent() && templ->gameObject().activeSelf())
        templ->gameObject().SetActive(false);
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        if (list[i]) VendarDetailFillItem::SetActive(&list[i]->gameObject(), i < count);
    return list;
}

}  // namespace ct
