/*
 * Binds one promoted game to a card: each picture and clip entry gets a loader for its media type,
 * and the labels, rating bar, download button and platform marks are set from the game record.
 * FillInfo does this once per game, then CheckInfos runs on each frame and moves finished
 * downloads into the pictures and the clip event. The loaders are the state shared between the two
 * steps, and resource_ids is derived from them. Reports of shows and clicks send that list with
 * the game, so they belong after a fill.
 */
#include "promotion/items/vendar_detail_fill_item.h"

#include <exception>

#include "platform/core/random.h"
#include "promotion/manager/vendar_system_managers.h"
#include "promotion/server/vendar_debug.h"
#include "promotion/vendar_platform.h"

namespace ct {

namespace {
VendarSystemManagers* Manager() { return VendarSystemManagers::Instance(); }
}  // namespace

// Media checks ---------------------------------------------------------------------------------------

bool VendarDetailFillItem::DetailResourceInfo::CheckInfo() {
    // There is no loader before the first fill, after ClearInfo, or when the game has no medium of
    // this type.
    if (!infoLoader) return false;
    // The card polls on each frame, so this request is repeated for as long as the loader stays in
    // the Failed state. StartReLoadFailResourceDatas must therefore accept repeated calls for the
    // same loader.
    if (infoLoader->state == VendarResourceInfoLoaderState::Failed) {
        if (auto* m = Manager()) m->StartReLoadFailResourceDatas(infoLoader);
        return false;
    }
    return infoLoader->state == VendarResourceInfoLoaderState::Success;
}

// Hides the base check rather than overriding it, since CheckInfo is not virtual. CheckInfos
// reaches this version because imageInfos holds ImageInfo by value. The result depends on having a
// sprite, not on the Success state.
bool VendarDetailFillItem::ImageInfo::CheckInfo() {
    if (!image || !infoLoader) return false;
    if (infoLoader->state == VendarResourceInfoLoaderState::Failed) {
        if (auto* m = Manager()) m->StartReLoadFailResourceDatas(infoLoader);
        return false;
    }
    SpritePtr sprite = infoLoader->GetSprite();
    // Written only on a difference, because this runs on each frame. A null sprite is assigned
    // too, which takes the previous game's picture off while the new one has none to show.
    if (image->sprite != sprite) image->sprite = sprite;
    return sprite != nullptr;
}

// Turns the loader's state into a path and announces it only when it changes. Both paths start
// empty, so hasInited forces the first announcement: a check during the download invokes the event
// with an empty string, the check after success invokes it with the file path, and later checks
// stay silent until the path changes again.
bool VendarDetailFillItem::VideoInfo::CheckInfo() {
    bool ok = DetailResourceInfo::CheckInfo();
    nowVideo = ok ? infoLoader->GetFilePath() : std::string();
    if (nowVideo != preVideo || !hasInited) {
        hasInited = true;
        // Recorded before the event is invoked, so a listener that throws is not called again with
        // the same path on the next frame.
        preVideo = nowVideo;
        try {
            stateChangeEvent.Invoke(nowVideo);
        } catch (const std::exception& e) {
            // The exception stops here so that the remaining clips and the rest of the fill still
            // get their turn.
            VendarDebug::LogError("Invoke VideoStateChageEvent :" + nowVideo + " -> exception :" + e.what());
        }
    }
    return ok;
}

// Filling --------------------------------------------------------------------------------------------

void VendarDetailFillItem::FillInfo(const GamePtr& info) {
    // ReFillInfo passes gameInfo itself, so info can be an alias of this member. Nothing below may
    // reset gameInfo while info is still being read.
    gameInfo = info;
    // An id or a name is enough to go on. With neither, the labels, loaders and buttons stay as
    // they were.
    if (!info || (info->game_id.empty() && info->name.empty())) {
        VendarDebug::LogError("Null Game Info");
        return;
    }
    VendarSystemManagers* m = Manager();
    // Overwrites the entry's loader in every case, so an entry for which the new game has no
    // medium does not keep the last game's loader.
    auto bind = [&](DetailResourceInfo& entry) {
        ResourcePtr resource = info->GetResource(entry.resourceType, false);
        entry.infoLoader = (m && resource) ? m->GetResourceLoader(true, resource) : nullptr;
    };
    for (auto& e : imageInfos) bind(e);
    for (auto& e : videoInfos) bind(e);
    // Must follow the binding, because the ids are read from the loaders. The check after it puts
    // media that are already loaded on the card at once instead of on the next frame.
    UpdateResourceIds();
    CheckInfos();
    // The bar takes a share from 0 to 1: a rating of 4.5 gives 4.5 / 5 = 0.9.
    if (rating_value) rating_value->fillAmount = static_cast<float>(info->rating_value) / 5.f;
    if (rating_ValueText) rating_ValueText->text = info->GetRatingValueShowString();
    if (gameName) gameName->text = info->name;
    if (rating_Count) rating_Count->text = info->GetRatingCountShowString();
    if (install) install->text = info->GetInstallCountShowString();
    if (price) price->text = info->price;
    // An empty price string is what marks a game as free.
    SetDownLoadButtons(info->price.empty());
    SetPlatformType(platformFlags, m ? m->platform() : VendarPlatformType::Android);
    SetRandomShowItems();
}

// Drops the game and its loaders but leaves the texts and buttons alone; VendarItem hides its root
// after clearing. The closing check makes each clip entry announce an empty path if it had
// announced a file.
void VendarDetailFillItem::ClearInfo() {
    gameInfo = nullptr;
    for (auto& e : imageInfos) e.infoLoader = nullptr;
    for (auto& e : videoInfos) e.infoLoader = nullptr;
    CheckInfos();
}

void VendarDetailFillItem::CheckInfos() {
    for (auto& e : imageInfos) e.CheckInfo();
    for (auto& e : videoInfos) e.CheckInfo();
}

// Refills the existing vector instead of replacing it, so holders of the shared pointer see the
// new ids. Pictures come before clips, entries without a loader or record are skipped, and
// duplicates are kept.
void VendarDetailFillItem::UpdateResourceIds() {
    resource_ids->clear();
    for (auto& e : imageInfos)
        if (e.infoLoader && e.infoLoader->resourceInfo)
            resource_ids->push_back(e.infoLoader->resourceInfo->resource_id);
    for (auto& e : videoInfos)
        if (e.infoLoader && e.infoLoader->resourceInfo)
            resource_ids->push_back(e.infoLoader->resourceInfo->resource_id);
}

void VendarDetailFillItem::SetDownLoadButtons(bool isFree) {
    // Both groups go off first because a card is reused for free and paid games alike. An empty
    // group yields a null button, which SetActive ignores.
    SetActive(payforDownLoadButtons, false);
    SetActive(freeDownLoadButtons, false);
    SetActive(GetRandomButton(isFree ? freeDownLoadButtons : payforDownLoadButtons), true);
}

GameObject* VendarDetailFillItem::GetRandomButton(const std::vector<Ref<GameObject>>& buttons) {
    if (buttons.empty()) return nullptr;
    const int n = static_cast<int>(buttons.size());
    // The remainder keeps the index inside the list: with three buttons, a draw of 157 gives 157 %
    // 3 = 1, the second button.
    return buttons[Random::Range(0, n * 100) % n].get();
}

void VendarDetailFillItem::SetRandomShowItems() {
    if (randomShowItems.empty()) return;
    GameObject* picked = GetRandomButton(randomShowItems);
    // One pass sets each item to its final state, so an item that is picked again is not switched
    // off and on.
    for (auto& item : randomShowItems) SetActive(item, item.get() == picked);
}

void VendarDetailFillItem::SetPlatformType(std::vector<VendarPlatformTypeFlags>& flags,
                                           VendarPlatformType platform) {
    for (auto& f : flags) SetActive(f.platformFlags, f.platformType == platform);
}

// Statistics and store -------------------------------------------------------------------------------

void VendarDetailFillItem::SendClickVendarEvent() {
    if (auto* m = Manager()) m->AddClickEvent(gameInfo, resource_ids, this);
}

// VendarItem passes true after each fill, while the overload without arguments and the registered
// method pass false.
void VendarDetailFillItem::SendDisplayedVendarEvent(bool checkSendCondition) {
    if (auto* m = Manager()) m->AddDisplayedEvent(gameInfo, resource_ids, checkSendCondition, this);
}

void VendarDetailFillItem::OpenVendarItem() {
    if (gameInfo) VendarPlatForm::OpenMarketPage(gameInfo->url);
}

// Switches -------------------------------------------------------------------------------------------

void VendarDetailFillItem::SetActive(GameObject* item, bool flag) {
    if (item && item->activeSelf() != flag) item->SetActive(flag);
}
void VendarDetailFillItem::SetActive(const std::vector<Ref<GameObject>>& items, bool flag) {
    for (auto& i : items) SetActive(i.get(), flag);
}
void VendarDetailFillItem::SetEnable(Component* behaviour, bool flag) {
    if (behaviour && behaviour->enabled() != flag) behaviour->SetEnabled(flag);
}
void VendarDetailFillItem::SetEnable(const std::vector<Ref<Component>>& behaviours, bool flag) {
    for (auto& b : behaviours) SetEnable(b.get(), flag);
}

// Description ----------------------------------------------------------------------------------------

void VendarDetailFillItem::VendarPlatformTypeFlags::Describe(Type<VendarPlatformTypeFlags>& type) {
    type.Field("platformType", &VendarPlatformTypeFlags::platformType)
        .Field("platformFlags", &VendarPlatformTypeFlags::platformFlags);
}
// infoLoader is not registered, as FillInfo sets it at run time.
void VendarDetailFillItem::ImageInfo::Describe(Type<ImageInfo>& type) {
    type.Field("resourceType", &ImageInfo::resourceType).Field("image", &ImageInfo::image);
}
void VendarDetailFillItem::VideoInfo::Describe(Type<VideoInfo>& type) {
    type.Field("resourceType", &VideoInfo::resourceType)
        .Field("stateChangeEvent", &VideoInfo::stateChangeEvent);
}

// SendDisplayedVendarEvent has two overloads, so it is registered through a lambda that fixes the
// argument to false; a bare member pointer would be ambiguous.
void VendarDetailFillItem::Describe(Type<VendarDetailFillItem>& type) {
    type.Field("onClickEvent", &VendarDetailFillItem::onClickEvent)
        .Field("platformFlags", &VendarDetailFillItem::platformFlags)
        .Field("randomShowItems", &VendarDetailFillItem::randomShowItems)
        .Field("imageInfos", &VendarDetailFillItem::imageInfos)
        .Field("videoInfos", &VendarDetailFillItem::videoInfos)
        .Field("rating_value", &VendarDetailFillItem::rating_value)
        .Field("gameName", &VendarDetailFillItem::gameName)
        .Field("rating_ValueText", &VendarDetailFillItem::rating_ValueText)
        .Field("rating_Count", &VendarDetailFillItem::rating_Count)
        .Field("install", &VendarDetailFillItem::install)
        .Field("price", &VendarDetailFillItem::price)
        .Field("payforDownLoadButtons", &VendarDetailFillItem::payforDownLoadButtons)
        .Field("fresFlags", &VendarDetailFillItem::fresFlags)
        .Field("freeDownLoadButtons", &VendarDetailFillItem::freeDownLoadButtons)
        .Method("ReFillInfo", &VendarDetailFillItem::ReFillInfo)
        .Method("ClearInfo", &VendarDetailFillItem::ClearInfo)
        .Method("InvokeClickEvent", &VendarDetailFillItem::InvokeClickEvent)
        .Method("SendClickVendarEvent", &VendarDetailFillItem::SendClickVendarEvent)
        .Method("SendDisplayedVendarEvent",
                [](VendarDetailFillItem& c) { c.SendDisplayedVendarEvent(false); })
        .Method("OpenVendarItem", &VendarDetailFillItem::OpenVendarItem);
}

CT_COMPONENT(VendarDetailFillItem);

}  // namespace ct
