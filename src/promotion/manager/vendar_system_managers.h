#pragma once
// The promotion manager: one per game, kept across scene loads, holding the promotion system's state:
// the start-up chain of server requests (flag, promoted list, pages of other games, replacements for
// installed games), the per-kind candidate and ready lists, the media download queue with the disk
// cache behind it, the batched show and click statistics, and the entry points the rest of the game
// shows promotion through.
#include <memory>
#include <string>
#include <vector>

#include "platform/net/web_request.h"
#include "platform/scene/component.h"
#include "promotion/cache/vendar_resource_loader.h"
#include "promotion/records/get_game_info_request.h"
#include "promotion/records/vendar_records.h"
#include "promotion/vendar_banner_show_options.h"

namespace ct {

template <>
struct EnumText<VendarResourceType> {
    static constexpr const char* names[] = {"Icon", "InterstitialHouseAd", "RectangleHouseAd",
                                            "FullScreenHouseAd", "ShortVideo"};
};

class VendarSystemManagers : public Component {
public:
    // Settings (template) ---------------------------------------------------------------------------
    std::string _bundle;  ///< application id sent to the server; empty: the game's own
    VendarPlatformType _platform = VendarPlatformType::Unknown;
    bool debugFlag = false;
    int failReconnectDelay = 10;  ///< seconds before a failed download is tried again
    int maxVideoCacheResourceCount = 10;
    int maxImageCacheResourceCount = 200;
    int maxResourceLoading = 5;  ///< downloads at a time; 0 or less: no limit
    int maxExpiresResourceUrlCount = 0;
    float minSendEventOffsetTime = 60;  ///< unscaled seconds between two batches of one kind
    bool simulateInstallInEditor = false;
    bool _cullInstalledGames = true;
    float autoFreshResourceTypeTimeInterval = 10;
    int preLoadVendarInterstitialResourceCount = 5;
    std::vector<VendarResourceType> vendarListResourceTypes;
    std::vector<VendarResourceType> vendarInterstitialResourceTypes;
    std::vector<VendarResourceType> vendarFullScreenInterstitialResourceTypes;
    std::vector<VendarResourceType> vendarVideoResourceTypes;

    // Request chain and lists ------------------------------------------------------------------------
    std::string nowLoadScene;
    float autoFreshResourceTypeTimeLeft = 0;
    /// The shown items (created from their templates when shown).
    Ref<GameObject> currentVendarBannerItem;
    Ref<GameObject> currentVendarInterstital;
    Ref<GameObject> currentVendarFullScreenInterstital;
    Ref<GameObject> currentVendarMoregames;
    VendarResponseBodyVendarFlag vendarFlag;
    bool hasRetryRequestVendarFlag = false;
    bool hasRetryRequestVendarList = false;
    GameList vendarGames;
    std::vector<std::shared_ptr<VendarResourceReadyInfo>> unSpeicalItemResourceReadyInfoList;
    const std::vector<VendarResourceType> vendarBannerResourceTypes{VendarResourceType::Icon};
    GameList vendarBannerResourceReadyGames;
    GameList vendarInterstitialGames;
    GameList vendarInterstitialResourceReadyGames;
    GameList vendarFullScreenInterstitialGames;
    GameList vendarFullScreenInterstitialResourceReadyGames;
    GameList vendarVideoGames;
    GameList vendarVideoResourceReadyGames;
    GameList vendarGames_Installed;
    GameList vendarGames_Addition;
    int unVendarGamesCurrentPage = 1;
    int unVendarGamesPageElementCount = -1;
    GameList unVendarGames;
    const std::vector<VendarResourceType> unVendarResourceTypes{VendarResourceType::Icon};
    std::vector<Ref<GameObject>> lockBannerItems;
    std::vector<GameInfoRequestPtr> cacheGetVendarGameInfosCallbacks;
    std::vector<GameInfoRequestPtr> cacheGetUnVendarGameInfosCallbacks;

    // Download queue ---------------------------------------------------------------------------------
    std::vector<VendarResourceType> requireAutoFreshResourceTypes;
    std::vector<VendarResourceInfoLoaderArray> items;
    LoaderList inRequestingInfoLoaderList;
    LoaderList waitingInfoLoaderList;  ///< failed ones at the front
    LoaderList expiresUrlInfoLoaderList;
    const std::string expireErrorCode = "403";
    const std::string expireErrorKeyWord = "<Expires>";
    /// Longest download, in bytes.
    static constexpr size_t kMaxDownloadBytes = 32u << 20;

    // Statistics -------------------------------------------------------------------------------------
    float preSendClickEventTime = 0;
    float preSendDisplayEventTime = 0;
    std::vector<VendarEventBodyVendarIDs> currentClickEventIds;
    std::vector<VendarEventBodyVendarIDs> inSendingClickEventIds;
    std::vector<VendarEventBodyVendarIDs> currentDisplayedEventIds;
    std::vector<VendarEventBodyVendarIDs> inSendingDisplayedEventIds;

    /// The manager: one found in the loaded scenes, else (once per run) one made from its template.
    static VendarSystemManagers* Instance();
    static const char* GetTargetName() { return "VendarSystemManagers"; }
    static void RenameInstance();
    /// The manager when there is one; never makes one.
    static VendarSystemManagers* Existing();

    std::string bundle();
    void SetBundle(const std::string& value) { _bundle = value; }
    VendarPlatformType platform();
    void SetPlatform(VendarPlatformType value) { _platform = value; }
    void SetDebug();
    static void SetDebug(bool flag);
    bool cullInstalledGames() const { return _cullInstalledGames; }
    void SetCullInstalledGames(bool flag);
    void SetCullInstallFlag(bool flag) { SetCullInstalledGames(flag); }
    bool enableVendar() const { return vendarFlag.enable_promote_other; }
    void SetEnableVendar(bool flag) { vendarFlag.enable_promote_other = flag; }
    int vendarGamesCount() const { return enableVendar() ? static_cast<int>(vendarGames.size()) : 0; }
    bool hasLoadVendarGameList() const { return vendarGamesCount() > 0; }
    bool IsInstalled(const GamePtr& gameInfo);
    bool HasReachUnVendarListEnd() const { return unVendarGamesCurrentPage == -1; }
    static bool inActioning();

    /// Starts over: stops every routine and drops the queue and the statistics; with `forceClearAll`
    /// trims the disk cache and forgets the finished downloads too.
    void Init(bool forceClearAll = true);

    // Request chain ----------------------------------------------------------------------------------
    void RequestVendarFlagFromServer();
    void RequestVendarFlagSuccess(const std::shared_ptr<VendarResponseBodyVendarFlag>& reply);
    void RequestVendarFlagFail(const std::string& text);
    void RequestVendarListFromServer();
    void RequestVendarListSuccess(const std::shared_ptr<VendarResponseBodyOnVendarGames>& reply);
    void RequestVendarListFail(const std::string& text);
    void RequestUnVendarListFromServer();
    void RequestUnVendarListSuccess(const std::shared_ptr<VendarResponseBodyUnVendarGames>& reply);
    void RequestUnVendarListFail(const std::string& text);
    void RequestAdditionResource(const GameList& games);
    void RequestAdditionResourceSuccess(const std::shared_ptr<VendarResponseBodyAdditionVendarGames>& reply);
    void RequestAdditionResourceFail(const std::string& text);
    void CheckAndRemoveInstallGames();
    void FreshResourceReadyGameList(bool forceAll);
    static void CullUnMatchResourceTypesGameList(GameList& list,
                                                 const std::vector<VendarResourceType>& types);
    static bool ContainTargetResourceTypes(const GamePtr& game, const std::vector<VendarResourceType>& types);
    static void RemoveInstallGameFromList(GameList& list, const std::string& game_id);
    int GetAdditionGameIndex(const std::string& game_id) const;

    // Display entry points ---------------------------------------------------------------------------
    bool IsVendarBannerReady();
    bool IsVendarInterstitialReady();
    bool IsVendarFullScreenInterstitialReady();
    bool IsVendarVideoReady();
    GamePtr GetVendarBannerInfo(const GamePtr& cullItem) { return GetVendarBannerInfo(true, cullItem); }
    GamePtr GetVendarInterstitialInfo(const GamePtr& cullItem) {
        return GetVendarInterstitialInfo(true, cullItem);
    }
    GamePtr GetVendarFullScreenInterstitialInfo(const GamePtr& cullItem) {
        return GetVendarFullScreenInterstitialInfo(true, cullItem);
    }
    GamePtr GetVendarVideoInfo(const GamePtr& cullItem) { return GetVendarVideoInfo(true, cullItem); }
    GamePtr GetVendarBannerInfo(bool requireReady, const GamePtr& cullItem);
    GamePtr GetVendarInterstitialInfo(bool requireReady, const GamePtr& cullItem);
    GamePtr GetVendarFullScreenInterstitialInfo(bool requireReady, const GamePtr& cullItem);
    GamePtr GetVendarVideoInfo(bool requireReady, const GamePtr& cullItem);
    /// An item with its own resource types; `target` is the item's slot, filled or replaced here.
    bool IsVendarResourceReady(std::shared_ptr<VendarResourceReadyInfo>& target,
                               std::vector<VendarResourceType>& resourceTypes);
    GamePtr GetVendarResourceInfo(std::shared_ptr<VendarResourceReadyInfo>& target,
                                  std::vector<VendarResourceType>& resourceTypes, const GamePtr& cullItem) {
        return GetVendarResourceInfo(target, true, resourceTypes, cullItem);
    }
    GamePtr GetVendarResourceInfo(std::shared_ptr<VendarResourceReadyInfo>& target, bool requireReady,
                                  std::vector<VendarResourceType>& resourceTypes, const GamePtr& cullItem);
    /// Whether the first `gameCount` promoted games have all their media of those types.
    bool IsVendarResourceReady(int gameCount, const std::vector<VendarResourceType>& resourceTypes);
    bool IsResourceReady(bool forceLoad, const GamePtr& game, const std::vector<VendarResourceType>& types);
    void CheckResourceReady(GameList& readyGames, const GameList& allGames, int limitPreLoadCount,
                            const std::vector<VendarResourceType>& types);
    GamePtr GetVendarInfo(bool requireReady, const GamePtr& cullItem, int limitPreLoadCount,
                          const GameList& allGames, GameList& readyGames,
                          const std::vector<VendarResourceType>& types);
    static GamePtr GetRandomGamsInfo(const GameList& games, const GamePtr& cullItem);

    // Banner, interstitials and pages.
    void ShowBannerAd(VendarBannerShowOptions* options);
    void ShowBannerAd() { ShowBannerAd(&preBannerShowOptions()); }
    void HideBannerAd();
    void DestroyBannerAd();
    static void LockBanner(GameObject& item);
    static void UnLockBanner(GameObject& item);
    bool CheckIsLockBanner();
    void ClearNullLockBannerItems();
    static bool IsInShowingBanner();
    static bool bannerLoaded();
    static bool& isBannerWantShowNow();
    static VendarBannerShowOptions& preBannerShowOptions();
    static bool CompareShowOptions(const VendarBannerShowOptions& a, const VendarBannerShowOptions& b) {
        return a.Position == b.Position && a.Size == b.Size;
    }
    void ShowInterstitialAds();
    void ShowFullScreenInterstitialAds();
    bool OpenGameMarketPage();
    bool OpenVendarMoreGames(bool isPublisher);
    static bool IsInDisplaying(const Ref<GameObject>& item) { return item && item->activeInHierarchy(); }
    bool InShowingVendarMoregames() const { return IsInDisplaying(currentVendarMoregames); }
    bool InShowingInterstitalTypeVendarItem() const {
        return IsInDisplaying(currentVendarInterstital) || IsInDisplaying(currentVendarFullScreenInterstital);
    }

    // UI lists.
    using GameInfosCallback = GetGameInfoRequest::Callback;
    /// A request for the promoted games, served once they are known.
    GameInfoRequestPtr GetVendarGameInfos(GameObject* item, GameInfosCallback callback);
    /// A request for one page of the other games from `startIndex`. When the page cannot be had from
    /// the server the request ends Failed, so the list may ask again.
    GameInfoRequestPtr GetUnVendarGameInfos(GameObject* item, GameInfosCallback callback, int startIndex);
    void InvokeVendarGameInfosCallback();
    void InvokeUnVendarGameInfosCallback();
    bool InvokeVendarGameInfosCallback(GetGameInfoRequest& request);
    bool InvokeUnVendarGameInfosCallback(GetGameInfoRequest& request);
    bool NeedLoadMore(int currentCount, int targetIndex, int targetCount) const {
        return unVendarGamesCurrentPage != -1 && currentCount < targetIndex + targetCount;
    }

    // Download queue ---------------------------------------------------------------------------------
    LoaderPtr GetResourceLoader(bool forceLoad, const ResourcePtr& resourceInfo);
    void StartLoadResourceDatas(const LoaderPtr& loader, float delay = 0);
    void StartReLoadFailResourceDatas(const LoaderPtr& loader) {
        StartLoadResourceDatas(loader, static_cast<float>(failReconnectDelay));
    }
    void StartLoadNextResourceDatas(bool reloadFail = false);
    void EndLoadResourceDatas(const LoaderPtr& loader);
    Routine LoadResourceDatas(LoaderPtr loader, float delay);
    void AddNewResourceLoad(VendarResourceType type);
    bool CheckExpireResourceUrl(const WebReply& reply) const;
    void AddExpireResourceUrl(const LoaderPtr& loader);
    void ClampCacheResourceCount();

    // Statistics -------------------------------------------------------------------------------------
    /// A card's click: its game and the media it showed (the card's own list); `context` names it in
    /// the log.
    void AddClickEvent(const GamePtr& game, const std::shared_ptr<std::vector<std::string>>& resourceIds,
                       const Object* context = nullptr);
    void AddDisplayedEvent(const GamePtr& game, const std::shared_ptr<std::vector<std::string>>& resourceIds,
                           bool checkSendCondition = false, const Object* context = nullptr);
    void SendClickEventToServer();
    void SendDisplayedEventToServer();
    void SendGameStartEventToServer();

    static void Describe(Type<VendarSystemManagers>& type);

private:
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;
    void ClearLists();
    void ClearItems();
    GameInfoRequestPtr CreateInvokRequestList(std::vector<GameInfoRequestPtr>& list, GameObject* item,
                                              GameInfosCallback callback, int targetIndex,
                                              bool (VendarSystemManagers::*serve)(GetGameInfoRequest&));
    void InvokRequestList(std::vector<GameInfoRequestPtr>& list,
                          bool (VendarSystemManagers::*serve)(GetGameInfoRequest&));
    void ClearQueue(bool forceClearAll);
    void ClearStatistics();

    struct EventKind {
        std::vector<VendarEventBodyVendarIDs>& current;
        std::vector<VendarEventBodyVendarIDs>& inSending;
        float& preSendTime;
        const char* successName;
        const char* failName;
        bool click;
    };
    EventKind Clicks();
    EventKind Shows();
    static void AddVendarEvents(std::vector<VendarEventBodyVendarIDs>& current, const GamePtr& game,
                                const std::shared_ptr<std::vector<std::string>>& resourceIds,
                                const Object* context);
    void SendVendarEventsToServer(EventKind kind);
    void SendVendarEventsSuccess(EventKind kind, const VendarResponseBodyMessage& reply);
    void SendVendarEventsFail(EventKind kind, const std::string& text);
};

}  // namespace ct
