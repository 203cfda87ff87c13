/*
 * Runs the cycle of a promotion item: poll until a game is ready, fill the cards with it, wait out
 * the interval, then ask for another. CheckInfoState is the single step behind polling, timed
 * refresh and Display, and it calls the two virtual methods that tie each kind to its own manager
 * queries. The static methods work on a slot owned by the caller, which holds the created object
 * for reuse. The banner adds a layout step that places its main card at the top or bottom edge.
 */
#include "promotion/items/vendar_item.h"

#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene.h"
#include "promotion/manager/vendar_system_managers.h"
#include "promotion/screens/vendar_canvas_orientation.h"
#include "promotion/server/vendar_debug.h"

namespace ct {

namespace {
VendarSystemManagers* Manager() { return VendarSystemManagers::Instance(); }
}  // namespace

// The item ------------------------------------------------------------------------------------------

void VendarItem::OnFrame() {
    // Either polls or counts down, never both in one frame. With an interval of 0 or less, neither
    // timed branch applies and the shown game stays.
    if (waitToShow) {
        // Limits the readiness query to one frame in 30, about twice a second at 60 frames per
        // second. The frame count is global, so all waiting items query on the same frame.
        if (Time::FrameCount() % 30 == 0) CheckInfoState();
    } else if (updateBanenrTimeLeft <= 0 && updateBanenrTimeInterval > 0) {
        CheckInfoState();
    } else if (updateBanenrTimeInterval > 0) {
        // Unscaled time keeps the rotation going while the game's time scale is zero. The refresh
        // comes on the first frame that finds the rest at or below zero.
        updateBanenrTimeLeft -= Time::UnscaledDelta();
    }
}

void VendarItem::CheckInfoState() {
    // Read once and used again for the root below, so the cards and the visibility follow the same
    // answer even if readiness changes during the fill.
    const bool ready = IsVendarInfoReady();
    if (ready) {
        // The game now on the main card is passed as the one to avoid, which is what makes a
        // refresh move on. Without a main card there is nothing to avoid.
        DisplayInfo(GetVendarInfo(detailItem ? detailItem->gameInfo : nullptr));
        waitToShow = false;
    } else {
        waitToShow = true;
        // Also reached when a shown game's interval ends and nothing is ready: the old game is
        // removed and polling starts again.
        DisplayInfo(nullptr);
    }
    updateBanenrTimeLeft = updateBanenrTimeInterval;
    // Comes last, so the root appears only after its cards have been filled.
    VendarDetailFillItem::SetActive(itemRoot, ready);
}

void VendarItem::DisplayInfo(const GamePtr& info) {
    DisplayInfo(detailItem.get(), info);
    // Each further card is filled and reported separately: a main card with two additions makes
    // three display reports for one game.
    for (auto& card : additionDetailItems) DisplayInfo(card.get(), info);
}

void VendarItem::DisplayInfo(VendarDetailFillItem* card, const GamePtr& info) {
    if (!card) return;
    if (!info) {
        card->ClearInfo();
        return;
    }
    card->FillInfo(info);
    // Must follow FillInfo, which rebuilds the id list that the report sends; in the other order
    // the ids would be those of the previous game.
    card->SendDisplayedVendarEvent(true);
}

// Creates the object on the first call only and afterwards reactivates the one in the slot. If the
// template cannot be built the slot stays empty, so the next call tries again.
VendarItem* VendarItem::CheckAndCreate(Ref<GameObject>& slot, const char* templateName) {
    if (!slot) {
        GameObject* go = TemplateExists(templateName) ? Instantiate(templateName) : nullptr;
        if (!go) return nullptr;
        const std::string path = templateName;
        // Keeps the part after the last slash: "Promotion/VendarVideo" becomes "VendarVideo".
        // Without a slash, npos + 1 wraps to 0 and the whole name is kept.
        go->SetName(path.substr(path.find_last_of('/') + 1));
        SceneManager::DontDestroyOnLoad(*go);
        slot = go;
    }
    GameObject* go = slot.get();
    go->SetActive(true);
    // Null when the object carries no VendarItem, so callers have to test the result even though
    // the slot is filled.
    return go->GetComponent<VendarItem>();
}

VendarItem* VendarItem::Display(Ref<GameObject>& slot, const char* templateName) {
    VendarItem* item = CheckAndCreate(slot, templateName);
    // Runs the step at once instead of waiting for the next poll. For an item that already shows a
    // game this counts as a refresh: it asks for another game and restarts the interval.
    if (item) item->CheckInfoState();
    return item;
}

void VendarItem::Hide(const Ref<GameObject>& slot) {
    // The object stays in the slot with its cards as they are, ready for the next Display.
    if (GameObject* go = slot.get()) go->SetActive(false);
}

// The kinds -----------------------------------------------------------------------------------------

bool VendarInterstital::IsVendarInfoReady() {
    auto* m = Manager();
    return m && m->IsVendarInterstitialReady();
}
// Each kind overrides this together with IsVendarInfoReady, and both must query the same kind of
// medium, because CheckInfoState takes a positive readiness answer as leave to fetch. Without a
// manager the kind is not ready and has no game.
GamePtr VendarInterstital::GetVendarInfo(const GamePtr& cullItem) {
    auto* m = Manager();
    return m ? m->GetVendarInterstitialInfo(true, cullItem) : nullptr;
}

bool VendarFullScreenInterstital::IsVendarInfoReady() {
    auto* m = Manager();
    return m && m->IsVendarFullScreenInterstitialReady();
}
GamePtr VendarFullScreenInterstital::GetVendarInfo(const GamePtr& cullItem) {
    auto* m = Manager();
    return m ? m->GetVendarFullScreenInterstitialInfo(true, cullItem) : nullptr;
}

bool VendarVideo::IsVendarInfoReady() {
    auto* m = Manager();
    return m && m->IsVendarVideoReady();
}
GamePtr VendarVideo::GetVendarInfo(const GamePtr& cullItem) {
    auto* m = Manager();
    return m ? m->GetVendarVideoInfo(true, cullItem) : nullptr;
}

bool VendarItem_UnSpecialItem::IsVendarInfoReady() {
    auto* m = Manager();
    // The same group and media types go to the readiness query and to the selection below; keep
    // the two argument lists in step.
    return m && m->IsVendarResourceReady(targetGroup, resourceTypes);
}
GamePtr VendarItem_UnSpecialItem::GetVendarInfo(const GamePtr& cullItem) {
    auto* m = Manager();
    return m ? m->GetVendarResourceInfo(targetGroup, true, resourceTypes, cullItem) : nullptr;
}

// The banner ----------------------------------------------------------------------------------------

bool VendarBanner::IsVendarInfoReady() {
    auto* m = Manager();
    return m && m->IsVendarBannerReady();
}
GamePtr VendarBanner::GetVendarInfo(const GamePtr& cullItem) {
    auto* m = Manager();
    return m ? m->GetVendarBannerInfo(true, cullItem) : nullptr;
}

CanvasScaler* VendarBanner::canvasScaler() {
    if (!_canvasScaler && !lookedUpScaler_) {
        // Set before the search, so a banner without a scaler among its parents does not search
        // again at each layout. A scaler assigned beforehand skips the search.
        lookedUpScaler_ = true;
        if (auto* s = GetComponentInParent<CanvasScaler>()) _canvasScaler = s;
    }
    return _canvasScaler.get();
}

const std::vector<VendarBanner::VendarBannerSizePreset>& VendarBanner::bannerSizePreset() const {
    // LandscapeLeft alone selects the landscape list; any other value gets the portrait one.
    return VendarCanvasOrientation::screenOrientation() == ScreenOrientation::LandscapeLeft
               ? bannerSizeLandscapePreset
               : bannerSizePortraitPreset;
}

const VendarBanner::VendarBannerSizePreset* VendarBanner::GetSizePreset(
    const std::vector<VendarBannerSizePreset>& list, VendarBannerType type) {
    // The first entry of a type wins. The result points into the list, so it is valid only until
    // that list is changed.
    for (auto& p : list)
        if (p.type == type) return &p;
    return nullptr;
}

VendarBanner* VendarBanner::Load(Ref<GameObject>& slot, VendarBannerType type,
                                 VendarBannerPosition position) {
    // The cast gives null both when nothing was created and when the template's item is of another
    // kind.
    auto* banner = dynamic_cast<VendarBanner*>(Display(slot, "VendarBanner"));
    if (banner) banner->SetToTargetLayout(type, position);
    return banner;
}

void VendarBanner::SetToTargetLayout(VendarBannerType type, VendarBannerPosition position) {
    // Type and place are stored so that FreshLayout, which takes no arguments, can be run again
    // later, for instance after a change of orientation.
    nowType = type;
    nowPosition = position;
    FreshLayout();
}

void VendarBanner::FreshLayout() {
    const VendarBannerSizePreset* preset = GetSizePreset(bannerSizePreset(), nowType);
    VendarDebug::Log(std::string("Type ") + EnumName(nowType) + ", Position " + EnumName(nowPosition));
    // Without a preset for this type the card keeps its present size and place.
    if (!preset) {
        VendarDebug::Log(std::string("Not Such Type Banner:") + EnumName(nowType));
        return;
    }
    CanvasScaler* scaler = canvasScaler();
    if (!detailItem) return;
    // The canvas width is cut to a whole number first: a share of 0.6 of 1080.7 units gives 0.6 *
    // 1080 = 648. Without a scaler the width is 0.
    const vec2 size = preset->GetBannerSize(scaler ? scaler->referenceResolution.x : 0.f);
    RectTransform& rt = detailItem->rectTransform();
    rt.SetPivot({0.5f, 0.5f});
    VendarDebug::Log(gameObject().name() + " -> banner size :(" + ToText(size.x) + ", " + ToText(size.y) +
                     ")");
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
    const bool top = nowPosition == VendarBannerPosition::Top;
    rt.SetAnchorMin({0.5f, top ? 1.f : 0.f});
    rt.SetAnchorMax({0.5f, top ? 1.f : 0.f});
    // The pivot is the card's centre, so half the height brings its edge level with the parent's.
    // At a height of 100, y is -50 at the top and 50 at the bottom.
    rt.SetAnchoredPosition({0, top ? -size.y / 2 : size.y / 2});
}

// Description ---------------------------------------------------------------------------------------

void VendarItem::Describe(Type<VendarItem>& type) {
    type.Field("itemRoot", &VendarItem::itemRoot)
        .Field("updateBanenrTimeInterval", &VendarItem::updateBanenrTimeInterval)
        .Field("detailItem", &VendarItem::detailItem)
        .Field("additionDetailItems", &VendarItem::additionDetailItems)
        .Method("CheckInfoState", &VendarItem::CheckInfoState);
}

void VendarItem_UnSpecialItem::Describe(Type<VendarItem_UnSpecialItem>& type) {
    // targetGroup is not registered here, so it has to be set from code.
    type.Field("resourceTypes", &VendarItem_UnSpecialItem::resourceTypes);
}

void VendarBanner::VendarBannerSizePreset::Describe(Type<VendarBannerSizePreset>& type) {
    type.Field("type", &VendarBannerSizePreset::type)
        .Field("lengthRation", &VendarBannerSizePreset::lengthRation)
        .Field("heightPreset", &VendarBannerSizePreset::heightPreset);
}

void VendarBanner::Describe(Type<VendarBanner>& type) {
    type.Field("_canvasScaler", &VendarBanner::_canvasScaler)
        .Field("nowType", &VendarBanner::nowType)
        .Field("nowPosition", &VendarBanner::nowPosition)
        .Field("bannerSizeLandscapePreset", &VendarBanner::bannerSizeLandscapePreset)
        .Field("bannerSizePortraitPreset", &VendarBanner::bannerSizePortraitPreset)
        .Method("FreshLayout", &VendarBanner::FreshLayout);
}

// The second argument repeats the direct C++ base class, so the full-screen kind names
// VendarInterstital and not VendarItem. Keep these lines in step with the class declarations.
CT_COMPONENT(VendarItem);
CT_COMPONENT(VendarInterstital, VendarItem);
CT_COMPONENT(VendarFullScreenInterstital, VendarInterstital);
CT_COMPONENT(VendarVideo, VendarItem);
CT_COMPONENT(VendarItem_UnSpecialItem, VendarItem);
CT_COMPONENT(VendarBanner, VendarItem);

}  // namespace ct
