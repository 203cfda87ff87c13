#pragma once
// The gallery screen's pager: a horizontal strip of a few page elements that the player drags or steps
// with two arrows. The elements are moved along as the strip scrolls so that they always surround the
// shown page; the pages wrap around, and pictures far from the shown page may be let go.
#include <string>
#include <vector>

#include "gallery/screenshot_data.h"
#include "platform/canvas/events/event_system.h"
#include "platform/canvas/text.h"
#include "platform/canvas/widgets/scroll_rect.h"
#include "platform/canvas/widgets/selectable.h"
#include "platform/scene/game_object.h"

namespace ct {

class MobileScreenshotManager;
class MobileScreenshotScrollView;

/// One page: an image that shows one shot.
class MobileScreenshotElement : public Component {
public:
    Ref<Image> image;
    Ref<MobileScreenshotScrollView> scrollView;
    Ref<MobileScreenshotManager> manager;
    Color emptyColor{0.5f, 0.5f, 0.5f, 1};
    vec3 positionVector{0};
    ScreenshotDataPtr data;

    void Load(const ScreenshotDataPtr& targetData);
    void ReLoad();
    void Clear();
    float Width() const;
    float Position() const { return transform().localPosition().x; }
    void SetPosition(float x);
    /// Whether the page sits over the pager's show position (within half its width).
    bool ShowedFlag() const;

    static void Describe(Type<MobileScreenshotElement>& type);

private:
    void OnCreate() override;
    void OnReset() override;
};

/// Hands the strip's drag events to the pager (bound in scene data).
class MobileScreenshotScrollRect : public Component,
                                   public IBeginDragHandler,
                                   public IDragHandler,
                                   public IEndDragHandler {
public:
    Event<> onBeginDragEvent, onDragEvent, onEndDragEvent;

    void OnBeginDrag(PointerEventData&) override { onBeginDragEvent.Invoke(); }
    void OnDrag(PointerEventData&) override { onDragEvent.Invoke(); }
    void OnEndDrag(PointerEventData&) override { onEndDragEvent.Invoke(); }

    static void Describe(Type<MobileScreenshotScrollRect>& type);
};

class MobileScreenshotScrollView : public Component {
public:
    bool setTimeScale = true;
    Ref<MobileScreenshotManager> manager;
    int preLoadCountInSidee = 1;  ///< n: pages ready on each side; 2n + 1 elements exist
    int preLoadDataLimit = -1;    ///< how many records may keep their pictures; −1: all
    bool loop = true;
    std::vector<ScreenshotDataPtr> dataList;
    std::vector<Ref<MobileScreenshotElement>> screenshotElementList;
    Ref<MobileScreenshotElement> elementPrefab;
    Color elementEmptyColor{0.5f, 0.5f, 0.5f, 1};
    Ref<RectTransform> showPosition;
    float pagesOffset = 10;
    vec3 pageLocalPositionVector{0};
    Ref<RectTransform> pageRoot;
    float targetPagePosition = 0;
    float pageMoveSpeed = 800;
    float pageMoveDuration = 1;  ///< seconds every move to a target takes
    int loopClampCount = 5;
    Ref<Transform> loadingFlag;
    float rotationSpeed = 360;  ///< degrees per second
    Ref<Button> leftButton, rightButton;
    Ref<GameObject> emptyListTip;
    Ref<Text> pageIndexText;
    std::string pageIndexFormat;
    Ref<ScrollRect> pageScrollRect;
    bool onDraging = false;

    void Load(const std::vector<ScreenshotDataPtr>& list, int showIndex = -1);
    void PageStep(int step, bool withoutTween = false);
    void ShowPageElement(int targetIndex, bool withoutTween = false);
    void OnBeginDrag();
    void OnDrag() {}
    void OnEndDrag();
    void Init();
    void LoadAllSprites();
    void FreshElementDatas(int targetIndex);
    bool InPreLoadRange(int index, int showedIndex) const;
    int CaculatePageIndex(float position) const;
    static int RepeatIndex(int index, int count);
    MobileScreenshotElement* Element(int index) const;
    ScreenshotDataPtr Data(int index) const;

    float PagePosition() const;
    void SetPagePosition(float x);
    int TargetDataIndex();
    void SetTargetDataIndex(int v);
    MobileScreenshotElement* currentElement();
    ScreenshotDataPtr currentData();
    float LimitPosition() const { return pageDistance() * static_cast<float>(preLoadCountInSidee); }
    int currentDataIndex() const { return currentDataIndex_; }

    static void Describe(Type<MobileScreenshotScrollView>& type);

private:
    void OnFrame() override;
    void OnReset() override { gameObject().SetName("MobileScreenshotScrollView"); }
    float pageDistance() const;
    int CurrentDataIndex();
    void SetCurrentDataIndex(int v);
    void FreshPageText(int index);
    int DataIndex(const MobileScreenshotElement* element) const;

    int currentDataIndex_ = 0;
    int targetDataIndex_ = 0;
};

}  // namespace ct
