/*
 * Shows the saved shots as pages sliding sideways, with a small ring of page objects serving a
 * list of any length. Page k is in view when `pageRoot` stands at x = -k * `pageDistance()`. Page
 * numbers may run below zero or past the list; `Element` and `Data` fold them into the ring and
 * the list. Steps and drags set `targetPagePosition`, and `OnFrame` glides towards it, moves pages
 * round the ring and gives them their records. `Load` has to come first, since it takes the list
 * and builds the ring through `Init`.
 */
#include "gallery/screenshot_pager.h"

#include <cmath>

#include <fmt/format.h>

#include "foundation/time/time_manager.h"
#include "gallery/screenshot_manager.h"
#include "platform/core/time.h"
#include "platform/scene/prefab.h"

namespace ct {

CT_COMPONENT(MobileScreenshotElement);
CT_COMPONENT(MobileScreenshotScrollRect);
CT_COMPONENT(MobileScreenshotScrollView);

namespace {
// Used for padding numbers to equal width: 9 gives 1, 10 gives 2, and zero or a negative number
// gives 1.
int Digits(int n) { return static_cast<int>(std::to_string(std::max(n, 0)).size()); }
}  // namespace

// ---- One page --------------------------------------------------------------------------------------

void MobileScreenshotElement::Describe(Type<MobileScreenshotElement>& type) {
    type.Field("image", &MobileScreenshotElement::image)
        .Field("scrollView", &MobileScreenshotElement::scrollView)
        .Field("manager", &MobileScreenshotElement::manager)
        .Field("emptyColor", &MobileScreenshotElement::emptyColor);
}

void MobileScreenshotElement::OnCreate() {
    if (!image) image = gameObject().GetComponent<Image>();
}

void MobileScreenshotElement::OnReset() { image = gameObject().GetComponent<Image>(); }

// Nothing is done when the page already shows this record's current sprite. Comparing paths alone
// would not do: after a `Dispose` the same record has no sprite, and the page must load it again.
// This matters because the pager calls it every frame.
void MobileScreenshotElement::Load(const ScreenshotDataPtr& targetData) {
    if (!manager) manager = MobileScreenshotManager::Instance();
    if (Equals(data.get(), targetData.get()) &&
        (!targetData || (image && targetData->sprite && image->sprite == targetData->sprite)))
        return;
    data = targetData;
    ReLoad();
}

void MobileScreenshotElement::ReLoad() {
    if (ScreenshotData::IsNullOrEmpty(data) || !manager) return Clear();
    if (!image) return;
    // The sprite is null when the file has gone; the pager's loading sign then shows on this page.
    image->sprite = data->Load(*manager);
    image->color = Color::White();
}

// Only the picture goes; `data` stays as it is, so a caller that wants the page to forget its
// record resets that itself.
void MobileScreenshotElement::Clear() {
    if (!image) return;
    image->sprite = nullptr;
    image->color = emptyColor;
}

float MobileScreenshotElement::Width() const { return image ? image->rectTransform().rect().width : 0; }

void MobileScreenshotElement::SetPosition(float x) {
    vec3 p = transform().localPosition();
    p.x = x;
    transform().SetLocalPosition(p);
}

// A page counts as shown while its centre is no further than half its width from `showPosition`,
// the edge included.
bool MobileScreenshotElement::ShowedFlag() const {
    if (!image || !scrollView || !scrollView->showPosition) return false;
    return std::abs(image->transform().position().x - scrollView->showPosition->position().x) <= Width() / 2;
}

void MobileScreenshotScrollRect::Describe(Type<MobileScreenshotScrollRect>& type) {
    type.Field("onBeginDragEvent", &MobileScreenshotScrollRect::onBeginDragEvent)
        .Field("onDragEvent", &MobileScreenshotScrollRect::onDragEvent)
        .Field("onEndDragEvent", &MobileScreenshotScrollRect::onEndDragEvent);
}

// ---- The pager -------------------------------------------------------------------------------------

void MobileScreenshotScrollView::Describe(Type<MobileScreenshotScrollView>& type) {
    using V = MobileScreenshotScrollView;
    type.Field("setTimeScale", &V::setTimeScale)
        .Field("manager", &V::manager)
        .Field("preLoadCountInSidee", &V::preLoadCountInSidee)
        .Field("preLoadDataLimit", &V::preLoadDataLimit)
        .Field("loop", &V::loop)
        .Field("elementPrefab", &V::elementPrefab)
        .Field("elementEmptyColor", &V::elementEmptyColor)
        .Field("showPosition", &V::showPosition)
        .Field("pagesOffset", &V::pagesOffset)
        .Field("pageRoot", &V::pageRoot)
        .Field("pageMoveDuration", &V::pageMoveDuration)
        .Field("loopClampCount", &V::loopClampCount)
        .Field("loadingFlag", &V::loadingFlag)
        .Field("rotationSpeed", &V::rotationSpeed)
        .Field("leftButton", &V::leftButton)
        .Field("rightButton", &V::rightButton)
        .Field("emptyListTip", &V::emptyListTip)
        .Field("pageIndexText", &V::pageIndexText)
        .Field("pageScrollRect", &V::pageScrollRect)
        .Property(
            "currentIndex",
            [](const V& v) { return RepeatIndex(v.currentDataIndex(), static_cast<int>(v.dataList.size())); },
            [](V&, int) {})
        .Property(
            "loadedPictures",
            [](const V& v) {
                int n = 0;
                // Counts held textures, not sprites, so a file that shows the placeholder is not
                // counted.
                for (const auto& d : v.dataList) n += d && d->tex ? 1 : 0;
                return n;
            },
            [](V&, int) {})
        .Method("PageStep", [](V& v, int step) { v.PageStep(step); })
        .Method("OnBeginDrag", &V::OnBeginDrag)
        .Method("OnDrag", &V::OnDrag)
        .Method("OnEndDrag", &V::OnEndDrag);
}

float MobileScreenshotScrollView::pageDistance() const {
    const float width = elementPrefab ? elementPrefab->Width() : 0;
    return std::max(width + pagesOffset, 1.f);  // never zero: positions are divided by it
}

float MobileScreenshotScrollView::PagePosition() const { return pageRoot ? pageRoot->localPosition().x : 0; }

void MobileScreenshotScrollView::SetPagePosition(float x) {
    if (!pageRoot) return;
    vec3 p = pageRoot->localPosition();
    p.x = x;
    pageRoot->SetLocalPosition(p);
}

// The second modulo is needed because `%` keeps the sign in C++: for index -1 and count 5, -1 % 5
// is -1, and (-1 + 5) % 5 gives 4. An empty list gives 0, which is no valid index, so callers test
// for emptiness first.
int MobileScreenshotScrollView::RepeatIndex(int index, int count) {
    if (count <= 0) return 0;
    return ((index % count) + count) % count;
}

MobileScreenshotElement* MobileScreenshotScrollView::Element(int index) const {
    if (screenshotElementList.empty()) return nullptr;
    return screenshotElementList[static_cast<size_t>(
                                     RepeatIndex(index, static_cast<int>(screenshotElementList.size())))]
        .get();
}

ScreenshotDataPtr MobileScreenshotScrollView::Data(int index) const {
    if (dataList.empty()) return ScreenshotData::Empty();
    return dataList[static_cast<size_t>(RepeatIndex(index, static_cast<int>(dataList.size())))];
}

// Rounds to the nearest page and flips the sign, since the root moves left as the page number
// grows. With a distance of 100, -260 truncates to -2, lies beyond -250 and becomes -3, so page 3
// is returned; exactly -250 still gives page 2.
int MobileScreenshotScrollView::CaculatePageIndex(float p) const {
    const float d = pageDistance();
    int k = static_cast<int>(p / d);
    if (p > 0 && p > static_cast<float>(k) * d + d / 2) ++k;
    if (p < 0 && p < static_cast<float>(k) * d - d / 2) --k;
    return -k;
}

int MobileScreenshotScrollView::TargetDataIndex() {
    targetDataIndex_ = CaculatePageIndex(targetPagePosition);
    return targetDataIndex_;
}

void MobileScreenshotScrollView::SetTargetDataIndex(int v) {
    targetPagePosition = -static_cast<float>(v) * pageDistance();
    targetDataIndex_ = v;
    // The speed is chosen so that a move takes `pageMoveDuration` whatever its length: 300 units
    // in 0.5 seconds make 600 per second. The lower bound keeps a duration of zero from dividing
    // by zero.
    pageMoveSpeed = std::abs(targetPagePosition - PagePosition()) / std::max(pageMoveDuration, 1e-3f);
}

int MobileScreenshotScrollView::CurrentDataIndex() {
    currentDataIndex_ = CaculatePageIndex(PagePosition());
    return currentDataIndex_;
}

// The target moves along with the position; otherwise `OnFrame` would glide back to the old page.
void MobileScreenshotScrollView::SetCurrentDataIndex(int v) {
    SetTargetDataIndex(v);
    SetPagePosition(targetPagePosition);
}

MobileScreenshotElement* MobileScreenshotScrollView::currentElement() { return Element(CurrentDataIndex()); }
ScreenshotDataPtr MobileScreenshotScrollView::currentData() { return Data(CurrentDataIndex()); }

// Searches from the end, so the highest index wins if a file is listed twice; -1 means that the
// page shows nothing from the list.
int MobileScreenshotScrollView::DataIndex(const MobileScreenshotElement* element) const {
    if (!element) return -1;
    for (int i = static_cast<int>(dataList.size()) - 1; i >= 0; --i)
        if (Equals(dataList[static_cast<size_t>(i)].get(), element->data.get())) return i;
    return -1;
}

void MobileScreenshotScrollView::Init() {
    int& n = preLoadCountInSidee;
    n = std::max(n, 0);
    // A limit of -1 means no limit. Otherwise the ring is made to fit within it and the limit is
    // rounded up to an odd number, giving equal room on both sides: with a limit of 4 and 3 pages
    // a side, n becomes 1 and the limit 5.
    if (preLoadDataLimit != -1) {
        if (2 * n + 1 > preLoadDataLimit) n = std::max((preLoadDataLimit - 1) / 2, 0);
        preLoadDataLimit = (preLoadDataLimit / 2) * 2 + 1;
    }
    // The pages are built once and reused by each later `Load`.
    if (!screenshotElementList.empty() || !elementPrefab) return;
    GameObject& prefab = elementPrefab->gameObject();
    prefab.SetActive(false);
    pageIndexFormat = fmt::format("D{}", Digits(2 * n + 1));
    const float d = pageDistance();
    for (int i = 0; i <= 2 * n; ++i) {
        GameObject& copy = Instantiate(prefab, prefab.transform().position(), prefab.transform().rotation());
        copy.SetActive(true);
        copy.transform().SetParent(prefab.transform().parent(), true);
        // Set after the parent, because local values are relative to it. The pages start at 0, d,
        // 2d and so on; `OnFrame` then brings some round to the left side. Page i always stays at
        // i plus a multiple of the ring's size, which is why `Element` can find it by modulo.
        copy.transform().SetLocalPosition({static_cast<float>(i) * d, 0, 0});
        copy.transform().SetLocalRotation(prefab.transform().localRotation());
        copy.transform().SetLocalScale(prefab.transform().localScale());
        auto* element = copy.GetComponent<MobileScreenshotElement>();
        // The entry may be null when the template lacks the component, so loops over the list test
        // each one.
        screenshotElementList.emplace_back(element);
        copy.SetName(fmt::format("Element_{:0{}}", i, Digits(2 * n + 1)));
        if (element) element->emptyColor = elementEmptyColor;
    }
}

void MobileScreenshotScrollView::Load(const std::vector<ScreenshotDataPtr>& list, int showIndex) {
    dataList = list;
    Init();
    const int count = static_cast<int>(dataList.size());
    for (const Ref<Button>& arrow : {leftButton, rightButton})
        if (arrow) {
            arrow->interactable = count > 1;
            arrow->gameObject().SetActive(count > 1);
        }
    if (emptyListTip) emptyListTip->SetActive(count == 0);
    // A negative index keeps the present position, as when the gallery is emptied while open. The
    // position has to be set before `LoadAllSprites`, which picks the records to read around it.
    if (showIndex >= 0) {
        SetTargetDataIndex(showIndex);
        currentDataIndex_ = showIndex;
        SetPagePosition(targetPagePosition);
    }
    for (const Ref<MobileScreenshotElement>& e : screenshotElementList)
        if (e) {
            // The pages are emptied so that none keeps a picture from the old list;
            // `FreshElementDatas` fills them again on the next frame.
            e->data = nullptr;
            e->Clear();
        }
    LoadAllSprites();
    currentDataIndex_ = CaculatePageIndex(PagePosition());
    ShowPageElement(std::clamp(RepeatIndex(currentDataIndex_, count), 0, count - 1), true);
}

// Measures distance around the ends of the list as well. With a limit of 5 there are 2 records on
// each side: for 10 records and `shown` 0, index 2 is in range, 8 is too because 8 - 10 is -2, and
// 7 is not.
bool MobileScreenshotScrollView::InPreLoadRange(int index, int shown) const {
    const int a = (preLoadDataLimit - 1) / 2, diff = index - shown, c = static_cast<int>(dataList.size());
    return diff == 0 || (diff > 0 && diff <= a) || (diff > a && diff - c >= -a) || (diff < 0 && diff >= -a) ||
           (diff < -a && diff + c <= a);
}

void MobileScreenshotScrollView::LoadAllSprites() {
    if (!manager) manager = MobileScreenshotManager::Instance();
    if (!manager) return;
    // With a preload limit, only the records that may keep their pictures are read: a folder of
    // hundreds of shots opens at once and holds only a few pictures.
    const int count = static_cast<int>(dataList.size());
    // The limit applies only if it exceeds the ring, so records on visible or neighbouring pages
    // stay within range, and only if the list is longer than the limit.
    const bool limited =
        preLoadDataLimit != -1 && preLoadDataLimit > 2 * preLoadCountInSidee + 1 && count > preLoadDataLimit;
    const int shown = RepeatIndex(CaculatePageIndex(PagePosition()), count);
    for (int i = 0; i < count; ++i)
        if (dataList[static_cast<size_t>(i)] && (!limited || InPreLoadRange(i, shown)))
            dataList[static_cast<size_t>(i)]->Load(*manager);
}

void MobileScreenshotScrollView::FreshElementDatas(int t) {
    auto fill = [this](int page) {
        if (MobileScreenshotElement* e = Element(page)) e->Load(Data(page));
    };
    // The page in view comes first, then its neighbours in pairs. A list shorter than the ring
    // simply repeats: with 2 records and 3 pages, both neighbours show the same one.
    fill(t);
    for (int k = 1; k <= preLoadCountInSidee; ++k) {
        fill(t + k);
        fill(t - k);
    }
    const int count = static_cast<int>(dataList.size());
    if (preLoadDataLimit == -1 || preLoadDataLimit <= 2 * preLoadCountInSidee + 1 ||
        count <= preLoadDataLimit)
        return;
    const int shown = RepeatIndex(t, count);
    // Letting go comes after filling, when the pages already point at records in range. The
    // records are shared with the manager's list, so their pictures are released there too.
    for (int i = 0; i < count; ++i)
        if (!InPreLoadRange(i, shown) && dataList[static_cast<size_t>(i)])
            dataList[static_cast<size_t>(i)]->Dispose();
}

void MobileScreenshotScrollView::ShowPageElement(int t, bool withoutTween) {
    const int count = static_cast<int>(dataList.size());
    const float d = pageDistance();
    // Looping in one direction would let the position grow without end and lose float precision.
    // The shift is a whole number of list lengths, so the same records stay in view: with 5
    // records and a clamp of 2, page 11 becomes 1 while position and target both move back by 10
    // pages.
    if (count > 1 && std::abs(t) > count * loopClampCount) {
        const int s = t < 0 ? -1 : 1;
        const float shift = d * static_cast<float>(count * loopClampCount * s);
        targetPagePosition += shift;
        SetPagePosition(PagePosition() + shift);
        t -= count * loopClampCount * s;
    }
    // Without looping, the left arrow goes dead on the first page and the right one on the last.
    if (!loop && count > 1) {
        if (leftButton) leftButton->interactable = t != 0;
        if (rightButton) rightButton->interactable = t < count - 1;
    }
    SetTargetDataIndex(t);
    if (withoutTween) {
        currentDataIndex_ = t;
        SetPagePosition(targetPagePosition);
    }
    pageMoveSpeed = std::abs(targetPagePosition - PagePosition()) / std::max(pageMoveDuration, 1e-3f);
    targetDataIndex_ = CaculatePageIndex(targetPagePosition);
    FreshPageText(targetDataIndex_);
}

void MobileScreenshotScrollView::PageStep(int step, bool withoutTween) {
    // Counts from the target and not from the present position, so quick presses during a glide
    // add up: two steps from page 3 lead to page 5.
    ShowPageElement(CaculatePageIndex(targetPagePosition) + step, withoutTween);
}

void MobileScreenshotScrollView::OnBeginDrag() {
    onDraging = true;
    // Drops any glide under way, so that the target lies on the page nearest to where the drag
    // starts.
    SetTargetDataIndex(CurrentDataIndex());
}

void MobileScreenshotScrollView::OnEndDrag() {
    onDraging = false;
    // Picks the page nearest to the point of release, and `OnFrame` glides to it now that
    // `onDraging` is false.
    SetTargetDataIndex(CurrentDataIndex());
}

void MobileScreenshotScrollView::FreshPageText(int index) {
    if (!pageIndexText) return;
    const int count = static_cast<int>(dataList.size());
    const int digits = Digits(count);
    pageIndexFormat = fmt::format("D{}", digits);
    // Page numbers are shown from 1: index -1 of 12 records reads "12 / 12", index 2 reads "03 /
    // 12", and an empty list reads "0 / 0".
    const int shown = count == 0 ? 0 : RepeatIndex(index, count) + 1;
    pageIndexText->text = fmt::format("{:0{}} / {:0{}}", shown, digits, count, digits);
}

void MobileScreenshotScrollView::OnFrame() {
    if (setTimeScale) TimeManager::SetScale(0);
    // Unscaled time is needed here, because the line above may have stopped the game's time and
    // the pages must still move.
    const float dt = Time::UnscaledDelta();
    if (onDraging) {
        FreshPageText(CurrentDataIndex());
    } else {
        const float p = PagePosition(), step = pageMoveSpeed * dt;
        // The last step lands exactly on the target instead of overshooting and swinging around
        // it.
        SetPagePosition(std::abs(targetPagePosition - p) <= step
                            ? targetPagePosition
                            : p + (targetPagePosition > p ? step : -step));
    }
    const int n = preLoadCountInSidee;
    const float d = pageDistance(), lap = d * static_cast<float>(2 * n + 1), p = PagePosition();
    for (const Ref<MobileScreenshotElement>& e : screenshotElementList) {
        if (!e) continue;
        // A page that has left one side goes round by a whole lap. With one page a side and a
        // distance of 100 the lap is 300: a page at -200 jumps to 100. The quarter page of slack
        // keeps a page from jumping while it stands at the edge.
        while (e->Position() + p < -0.25f * d - static_cast<float>(n) * d)
            e->SetPosition(e->Position() + lap);
        while (e->Position() + p > static_cast<float>(n) * d + 0.25f * d) e->SetPosition(e->Position() - lap);
    }
    // Runs after the pages have been moved, and every frame, so a page that changed sides gets the
    // record of its new place.
    FreshElementDatas(CurrentDataIndex());
    if (loadingFlag) {
        MobileScreenshotElement* current = currentElement();
        const bool loading =
            !dataList.empty() && current &&
            (!current->image || !current->image->sprite || !current->data || !current->data->sprite);
        // The sign is hidden by a scale of zero, so its object stays active.
        loadingFlag->SetLocalScale(vec3(loading ? 1.f : 0.f));
        if (loading) loadingFlag->Rotate({0, 0, rotationSpeed * dt});
    }
}

}  // namespace ct
