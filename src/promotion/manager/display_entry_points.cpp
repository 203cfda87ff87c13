// The promotion manager's entry points for showing promotion: the ready checks and the choice of a
// game for each kind of item, the banner with its lock holders, the house interstitials, the store
// and more-games pages, and the page-wise delivery of games to the UI lists.
#include <algorithm>
#include <exception>

#include "platform/core/application.h"
#include "platform/core/random.h"
#include "platform/core/text.h"
#include "platform/scene/game_object.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene.h"
#include "promotion/items/vendar_item.h"
#include "promotion/manager/vendar_system_managers.h"
#include "promotion/server/server_connector.h"
#include "promotion/server/vendar_debug.h"
#include "promotion/vendar_platform.h"

namespace ct {

namespace {
// Held by the current Application, apart from the banner item. The wish for a banner and the last
// options therefore outlast the item, which can be hidden, locked or destroyed and later shown
// again as before.
struct DisplayState {
    bool isBannerWantShowNow = false;
    VendarBannerShowOptions preBannerShowOptions{VendarBannerPosition::Top, VendarBannerType::Banner};
    GameList temp_Cache_randomGamesList;
};
DisplayState& D() { return Application::Current().Get<DisplayState>(); }

}  // namespace

bool& VendarSystemManagers::isBannerWantShowNow() { return D().isBannerWantShowNow; }
VendarBannerShowOptions& VendarSystemManagers::preBannerShowOptions() { return D().preBannerShowOptions; }

// Choosing games ------------------------------------------------------------------------------------

bool VendarSystemManagers::IsResourceReady(bool forceLoad, const GamePtr& game,
                                           const std::vector<VendarResourceType>& types) {
    if (!game) return false;
    bool ready = true;
    // The loop does not stop at the first type that is not ready, so each type's loader is asked
    // for in one call. With no types at all a game counts as ready.
    for (auto t : types) {
        LoaderPtr loader = GetResourceLoader(forceLoad, game->GetResource(t, false));
        if (!loader || loader->state != VendarResourceInfoLoaderState::Success) ready = false;
    }
    return ready;
}

void VendarSystemManagers::CheckResourceReady(GameList& readyGames, const GameList& allGames,
                                              int limitPreLoadCount,
                                              const std::vector<VendarResourceType>& types) {
    // Equal sizes are taken to mean that every candidate is ready, which spares further checks.
    // Until then the list is built anew at each call, in the order of allGames, so a ready list
    // belongs to one candidate list.
    if (readyGames.size() == allGames.size()) return;
    readyGames.clear();
    for (size_t i = 0; i < allGames.size(); ++i) {
        // With a limit of 3 the games at 0, 1 and 2 are asked for with forceLoad and the later
        // ones without it; a limit of 0 or less forces them all.
        bool force = limitPreLoadCount <= 0 || static_cast<int>(i) < limitPreLoadCount;
        if (IsResourceReady(force, allGames[i], types)) readyGames.push_back(allGames[i]);
    }
}

GamePtr VendarSystemManagers::GetVendarInfo(bool requireReady, const GamePtr& cullItem, int limitPreLoadCount,
                                            const GameList& allGames, GameList& readyGames,
                                            const std::vector<VendarResourceType>& types) {
    CheckResourceReady(readyGames, allGames, limitPreLoadCount, types);
    // With requireReady an empty ready list leads to a null result. Without it the choice falls
    // back to all candidates, so the game returned may still lack its resources.
    const GameList& pool = (requireReady || !readyGames.empty()) ? readyGames : allGames;
    return GetRandomGamsInfo(pool, cullItem);
}

GamePtr VendarSystemManagers::GetRandomGamsInfo(const GameList& games, const GamePtr& cullItem) {
    if (games.empty()) return nullptr;
    // A lone game is returned even when it is cullItem. With two or more, at least one is left
    // after the erase below, so n cannot be 0.
    if (games.size() == 1) return games[0];
    GameList& copy = D().temp_Cache_randomGamesList;
    copy = games;
    if (cullItem && !cullItem->game_id.empty()) {
        auto it = std::find_if(copy.begin(), copy.end(),
                               [&](const GamePtr& g) { return g && g->game_id == cullItem->game_id; });
        if (it != copy.end()) copy.erase(it);
    }
    int n = static_cast<int>(copy.size());
    // The remainder keeps the index below n: with 3 games a draw of 250 gives 250 % 3 = 1.
    GamePtr chosen = copy[Random::Range(0, 100 * n) % n];
    // The scratch list is emptied so that it holds no games between calls.
    copy.clear();
    return chosen;
}

// Makes a pair of methods for one kind of item. The ready check is more than a query: while the
// ready list is empty it goes through the Info method, which asks the loaders again, so repeated
// checks move the kind towards ready. When enableVendar() is false no loader is asked.
#define CT_VENDAR_KIND(Kind, Candidates, ReadyList, Types)                                               \
    GamePtr VendarSystemManagers::GetVendar##Kind##Info(bool requireReady, const GamePtr& cullItem) {    \
        return GetVendarInfo(requireReady, cullItem, preLoadVendarInterstitialResourceCount, Candidates, \
                             ReadyList, Types);                                                          \
    }                                                                                                    \
    bool VendarSystemManagers::IsVendar##Kind##Ready() {                                                 \
        if (!enableVendar()) return false;                                                               \
        return !ReadyList.empty() || GetVendar##Kind##Info(true, nullptr) != nullptr;                    \
    }
// Banners draw on vendarGames, the other three kinds on lists of their own. Each kind has its own
// ready list, since a game may have the resources for one kind and not for another.
CT_VENDAR_KIND(Banner, vendarGames, vendarBannerResourceReadyGames, vendarBannerResourceTypes)
CT_VENDAR_KIND(Interstitial, vendarInterstitialGames, vendarInterstitialResourceReadyGames,
               vendarInterstitialResourceTypes)
CT_VENDAR_KIND(FullScreenInterstitial, vendarFullScreenInterstitialGames,
               vendarFullScreenInterstitialResourceReadyGames, vendarFullScreenInterstitialResourceTypes)
CT_VENDAR_KIND(Video, vendarVideoGames, vendarVideoResourceReadyGames, vendarVideoResourceTypes)
#undef CT_VENDAR_KIND

namespace {
/// The ready-list entry for an item's own set of types: the array is sorted, and the entry with
/// the same types is shared (the last one, when there are several) or made.
std::shared_ptr<VendarResourceReadyInfo> ChechAndGetVendarGameReadyInfo(
    std::vector<std::shared_ptr<VendarResourceReadyInfo>>& list, std::vector<VendarResourceType>& types) {
    // Sorts the caller's own array, so that the same types given in another order compare equal.
    // Repeated types are not merged and make a different set.
    if (types.size() > 1) std::sort(types.begin(), types.end());
    std::shared_ptr<VendarResourceReadyInfo> found;
    for (auto& info : list)
        if (info && info->resourceTypes == types) found = info;
    if (found) return found;
    auto made = std::make_shared<VendarResourceReadyInfo>();
    made->resourceTypes = types;
    list.push_back(made);
    return made;
}

void CheckTargetTypeGroup(std::vector<std::shared_ptr<VendarResourceReadyInfo>>& list,
                          std::shared_ptr<VendarResourceReadyInfo>& target,
                          std::vector<VendarResourceType>& types) {
    // Once the caller's array has been sorted, this comparison matches on later calls and the
    // search is skipped. A changed set of types moves the item to another entry.
    if (!target || target->resourceTypes != types) target = ChechAndGetVendarGameReadyInfo(list, types);
}
}  // namespace

bool VendarSystemManagers::IsVendarResourceReady(std::shared_ptr<VendarResourceReadyInfo>& target,
                                                 std::vector<VendarResourceType>& resourceTypes) {
    // An empty set is refused here, before a ready entry is made for it.
    if (resourceTypes.empty() || !enableVendar()) return false;
    CheckTargetTypeGroup(unSpeicalItemResourceReadyInfoList, target, resourceTypes);
    return !target->resourceReadyGames.empty() ||
           GetVendarResourceInfo(target, true, resourceTypes, nullptr) != nullptr;
}

GamePtr VendarSystemManagers::GetVendarResourceInfo(std::shared_ptr<VendarResourceReadyInfo>& target,
                                                    bool requireReady,
                                                    std::vector<VendarResourceType>& resourceTypes,
                                                    const GamePtr& cullItem) {
    // Makes sure that target is set before it is read below. Items with the same set of types
    // share one entry, so a game found ready for one of them counts for all.
    CheckTargetTypeGroup(unSpeicalItemResourceReadyInfoList, target, resourceTypes);
    return GetVendarInfo(requireReady, cullItem, preLoadVendarInterstitialResourceCount, vendarGames,
                         target->resourceReadyGames, target->resourceTypes);
}

bool VendarSystemManagers::IsVendarResourceReady(int gameCount,
                                                 const std::vector<VendarResourceType>& types) {
    // Stops at the first game that is not ready, so later games are not asked for until the
    // earlier ones are done. If 4 games are wanted and only 2 exist, those 2 decide; with none the
    // answer is true.
    for (int i = 0; i < gameCount && i < static_cast<int>(vendarGames.size()); ++i)
        if (!IsResourceReady(true, vendarGames[i], types)) return false;
    return true;
}

// Banner -------------------------------------------------------------------------------------------

bool VendarSystemManagers::bannerLoaded() {
    auto* m = Instance();
    // Tells whether some game is ready for a banner, not whether a banner item exists.
    return m && m->IsVendarBannerReady();
}

void VendarSystemManagers::ShowBannerAd(VendarBannerShowOptions* options) {
    // Recorded even when a lock or a disabled system keeps the banner hidden, because UnLockBanner
    // reads it to decide whether to show the banner again.
    isBannerWantShowNow() = true;
    VendarBannerShowOptions& pre = preBannerShowOptions();
    if (!options) options = &pre;
    auto* banner = currentVendarBannerItem ? currentVendarBannerItem->GetComponent<VendarBanner>() : nullptr;
    // The options have to be compared before pre is overwritten below. An existing banner is
    // reused only if they match the last ones; null options stand for the last ones.
    if (banner && bannerLoaded() && CompareShowOptions(*options, pre)) {
        VendarItem::Display(currentVendarBannerItem, "VendarBanner");
        banner->SetToTargetLayout(options->Size, options->Position);
    } else {
        pre = *options;
        VendarBanner::Load(currentVendarBannerItem, pre.Size, pre.Position);
    }
    // Checked last, after the banner has been displayed or loaded, so that under a lock the item
    // and the new options are already in place when the lock goes.
    if (CheckIsLockBanner() || !enableVendar()) VendarItem::Hide(currentVendarBannerItem);
}

void VendarSystemManagers::HideBannerAd() {
    // Clearing the wish keeps a later UnLockBanner from bringing the banner back.
    isBannerWantShowNow() = false;
    VendarItem::Hide(currentVendarBannerItem);
}

void VendarSystemManagers::DestroyBannerAd() {
    isBannerWantShowNow() = false;
    if (GameObject* go = currentVendarBannerItem.get()) Object::Destroy(go);
    // With the reference cleared, the next ShowBannerAd finds no banner and takes the loading
    // branch. The last options are kept.
    currentVendarBannerItem = nullptr;
}

void VendarSystemManagers::LockBanner(GameObject& item) {
    auto* m = Existing();
    if (!m) return;
    // A holder is listed once however often it locks, so a single unlock releases it.
    for (auto& held : m->lockBannerItems)
        if (held.get() == &item) return;
    // Only the item is hidden; the wish stays as it was, so that the last unlock can restore the
    // banner.
    VendarItem::Hide(m->currentVendarBannerItem);
    m->lockBannerItems.emplace_back(&item);
}

void VendarSystemManagers::UnLockBanner(GameObject& item) {
    auto* m = Existing();
    if (!m) return;
    auto it = std::find_if(m->lockBannerItems.begin(), m->lockBannerItems.end(),
                           [&](const Ref<GameObject>& r) { return r.get() == &item; });
    if (it == m->lockBannerItems.end()) return;
    m->lockBannerItems.erase(it);
    // The banner comes back only when no other holder is left and it is still wanted: with holders
    // A and B, releasing A shows nothing and releasing B does.
    if (isBannerWantShowNow() && !m->CheckIsLockBanner()) m->ShowBannerAd();
}

void VendarSystemManagers::ClearNullLockBannerItems() {
    // A reference with no object behind it any more must not count as a lock, or the banner would
    // stay hidden with nobody left to release it.
    std::erase_if(lockBannerItems, [](const Ref<GameObject>& r) { return !r; });
}

bool VendarSystemManagers::CheckIsLockBanner() {
    ClearNullLockBannerItems();
    return !lockBannerItems.empty();
}

bool VendarSystemManagers::IsInShowingBanner() {
    auto* m = Existing();
    // The wish is tested before bannerLoaded(), so no resources are asked for on behalf of a
    // banner that nobody wants.
    return m && isBannerWantShowNow() && bannerLoaded() && !m->CheckIsLockBanner() &&
           static_cast<bool>(m->currentVendarBannerItem);
}

// Interstitials and pages --------------------------------------------------------------------------

void VendarSystemManagers::ShowInterstitialAds() {
    // If nothing is ready, nothing is shown or queued and the caller has to try again; the check
    // itself has asked the loaders by then.
    bool ready = IsVendarInterstitialReady();
    VendarDebug::Log("enableVendar" + ToText(enableVendar()) +
                     " --> IsVendarInterstitialReady:" + ToText(ready));
    if (enableVendar() && ready) VendarItem::Display(currentVendarInterstital, "VendarInterstital");
}

void VendarSystemManagers::ShowFullScreenInterstitialAds() {
    bool ready = IsVendarFullScreenInterstitialReady();
    VendarDebug::Log("enableVendar" + ToText(enableVendar()) +
                     " --> IsVendarFullScreenInterstitialReady:" + ToText(ready));
    if (enableVendar() && ready)
        VendarItem::Display(currentVendarFullScreenInterstital, "VendarFullScreenInterstital");
}

bool VendarSystemManagers::OpenGameMarketPage() {
    return VendarPlatForm::OpenMarketPage(vendarFlag.game_url);
}

bool VendarSystemManagers::OpenVendarMoreGames(bool isPublisher) {
    // Stays true for the page made inside the game; only the market page reports an outcome.
    bool result = true;
    if (isPublisher)
        result = VendarPlatForm::OpenMarketPage(vendarFlag.account_url);
    else
        VendarItem::CheckAndCreate(currentVendarMoregames, "VendarMoregames");
    VendarDebug::Log("Open Vendar MoreGames : isPublisher" + ToText(isPublisher) +
                     " -> result :" + ToText(result));
    return result;
}

// UI lists -----------------------------------------------------------------------------------------

GameInfoRequestPtr VendarSystemManagers::CreateInvokRequestList(
    std::vector<GameInfoRequestPtr>& list, GameObject* item, GameInfosCallback callback, int targetIndex,
    bool (VendarSystemManagers::*serve)(GetGameInfoRequest&)) {
    auto request = std::make_shared<GetGameInfoRequest>();
    request->item = item;
    request->callback = std::move(callback);
    request->targetIndex = targetIndex;
    request->state = VendarResourceInfoLoaderState::InRequesting;
    list.push_back(request);
    // The new request may be answered at once, so the callback can run before the caller has the
    // returned request. Older requests waiting in the same list are tried in this pass too.
    InvokRequestList(list, serve);
    return request;
}

void VendarSystemManagers::InvokRequestList(std::vector<GameInfoRequestPtr>& list,
                                            bool (VendarSystemManagers::*serve)(GetGameInfoRequest&)) {
    // A callback may ask again; its new request joins the list after this pass.
    std::vector<GameInfoRequestPtr> pending;
    // The swap leaves list empty, so a callback that adds a request does not change the vector
    // being walked.
    pending.swap(list);
    std::vector<GameInfoRequestPtr> kept;
    for (auto& r : pending) {
        // A request without an item is dropped here, and its callback is never called.
        if (!r || !r->item) continue;
        if (!(this->*serve)(*r)) kept.push_back(r);
    }
    // Older requests stay ahead of newer ones: if A has to wait and B's callback adds C, which
    // waits as well, the list ends up as A, C.
    kept.insert(kept.end(), list.begin(), list.end());
    list = std::move(kept);
}

GameInfoRequestPtr VendarSystemManagers::GetVendarGameInfos(GameObject* item, GameInfosCallback callback) {
    // The index 0 has no effect here, since these requests receive the whole list at once.
    return CreateInvokRequestList(cacheGetVendarGameInfosCallbacks, item, std::move(callback), 0,
                                  &VendarSystemManagers::InvokeVendarGameInfosCallback);
}

GameInfoRequestPtr VendarSystemManagers::GetUnVendarGameInfos(GameObject* item, GameInfosCallback callback,
                                                              int startIndex) {
    auto r = CreateInvokRequestList(cacheGetUnVendarGameInfosCallbacks, item, std::move(callback), startIndex,
                                    &VendarSystemManagers::InvokeUnVendarGameInfosCallback);
    // Asks the server for more only if the page wanted is not fully loaded: with 20 per page, 20
    // games and a startIndex of 20, 20 < 40 holds. A current page of -1 means that the list has
    // ended, so nothing more is requested.
    if (!inActioning() &&
        static_cast<int>(unVendarGames.size()) < startIndex + unVendarGamesPageElementCount &&
        unVendarGamesCurrentPage != -1)
        RequestUnVendarListFromServer();
    return r;
}

void VendarSystemManagers::InvokeVendarGameInfosCallback() {
    if (vendarGames.empty()) return;
    InvokRequestList(cacheGetVendarGameInfosCallbacks, &VendarSystemManagers::InvokeVendarGameInfosCallback);
}

bool VendarSystemManagers::InvokeVendarGameInfosCallback(GetGameInfoRequest& request) {
    if (vendarGames.empty() || !request.callback) return false;
    request.state = VendarResourceInfoLoaderState::Success;
    // The callback is taken out of the request before it runs, so the same request cannot be
    // answered twice, even if the callback leads back here.
    auto callback = std::move(request.callback);
    request.callback = nullptr;
    try {
        // The callback gets a copy, so what it does to the list leaves vendarGames untouched.
        GameList games = vendarGames;
        callback(&games);
    } catch (const std::exception& e) {
        // A callback that throws still counts as served, so it is not called again and the other
        // waiting requests get their turn.
        VendarDebug::LogError(std::string("Invoke VendarGameInfosCallback Error:") + e.what(), this);
    }
    return true;
}

void VendarSystemManagers::InvokeUnVendarGameInfosCallback() {
    // An empty list is still passed on once the end is known, so that waiting requests learn that
    // there is nothing to come.
    if (unVendarGames.empty() && unVendarGamesCurrentPage != -1) return;
    InvokRequestList(cacheGetUnVendarGameInfosCallbacks,
                     &VendarSystemManagers::InvokeUnVendarGameInfosCallback);
}

bool VendarSystemManagers::InvokeUnVendarGameInfosCallback(GetGameInfoRequest& request) {
    const int size = static_cast<int>(unVendarGames.size());
    const bool atEnd = unVendarGamesCurrentPage == -1;
    // The end of the list is known also when no page ever held a game.
    const int pageSize = unVendarGamesPageElementCount >= 1 ? unVendarGamesPageElementCount : (atEnd ? 1 : 0);
    if (request.targetIndex < 0 || pageSize < 1 || !request.callback) return false;
    // A page is handed out only when it is full, unless the list has ended: with 10 per page and
    // 25 games, a request at 20 waits for 30 games or for the end.
    if (!(size >= request.targetIndex + pageSize || atEnd)) return false;
    // At the end, a request at 20 of 25 games gets the last 5. One at 30 is pulled back to 25 and
    // gets an empty list.
    int from = std::min(request.targetIndex, size);
    int n = std::min(pageSize, size - from);
    request.state = VendarResourceInfoLoaderState::Success;
    auto callback = std::move(request.callback);
    request.callback = nullptr;
    try {
        GameList games(unVendarGames.begin() + from, unVendarGames.begin() + from + n);
        callback(&games);
        // A second call with null marks the end of the list, so a callback must expect both calls.
        // The test uses the size and end read at the start, whatever the first call has changed.
        if (from + n >= size && atEnd) callback(nullptr);
    } catch (const std::exception& e) {
        VendarDebug::LogError(std::string("Invoke UnVendarGameInfosCallBack Error:") + e.what(), this);
    }
    return true;
}

}  // namespace ct
