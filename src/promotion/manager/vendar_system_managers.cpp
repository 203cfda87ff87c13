// The promotion manager's life and its start-up chain of server requests: the flag, the promoted
// list, pages of the other games, and replacement media for promoted games already installed.
#include "promotion/manager/vendar_system_managers.h"

#include <algorithm>
#include <exception>

#include "platform/core/application.h"
#include "platform/core/random.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/scene/game_object.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "promotion/cache/vendar_cache.h"
#include "promotion/server/server_connector.h"
#include "promotion/server/vendar_debug.h"
#include "promotion/vendar_platform.h"

namespace ct {

namespace {
/// What the promotion system shares for the whole run.
struct ManagerState {
    Ref<VendarSystemManagers> instance;
    bool firstInit = true;
};
ManagerState& S() { return Application::Current().Get<ManagerState>(); }

bool HasType(const std::vector<VendarResourceType>& types, VendarResourceType t) {
    return std::find(types.begin(), types.end(), t) != types.end();
}
bool SharesType(const std::vector<VendarResourceType>& a, const std::vector<VendarResourceType>& b) {
    return std::any_of(a.begin(), a.end(), [&](VendarResourceType t) { return HasType(b, t); });
}
}  // namespace

VendarSystemManagers* VendarSystemManagers::Instance() {
    auto& s = S();
    if (!s.instance) {
        if (Component* found =
                Application::Current().world().FindObjectOfType(TypeOf<VendarSystemManagers>(), false)) {
            s.instance = static_cast<VendarSystemManagers*>(found);
            s.firstInit = false;
            RenameInstance();
        }
    }
    if (!s.instance && s.firstInit) {
        s.firstInit = false;
        if (GameObject* go = ct::Instantiate(GetTargetName())) {
            // Kept from the start: a scene left before the manager's first frame must not take it along.
            SceneManager::DontDestroyOnLoad(*go);
            if (auto* m = go->GetComponent<VendarSystemManagers>()) s.instance = m;
            RenameInstance();
        }
    }
    return s.instance.get();
}

VendarSystemManagers* VendarSystemManagers::Existing() { return S().instance.get(); }

void VendarSystemManagers::RenameInstance() {
    if (auto* m = S().instance.get()) m->gameObject().SetName(GetTargetName());
}

std::string VendarSystemManagers::bundle() {
    if (_bundle.empty()) _bundle = Device::ApplicationIdentifier();
    return _bundle;
}

VendarPlatformType VendarSystemManagers::platform() {
    // A desktop stands in for an Android device.
    if (_platform == VendarPlatformType::Unknown) _platform = VendarPlatformType::Android;
    return _platform;
}

void VendarSystemManagers::SetDebug() { VendarDebug::SetDebug(debugFlag); }
void VendarSystemManagers::SetDebug(bool flag) { VendarDebug::SetDebug(flag); }

void VendarSystemManagers::SetCullInstalledGames(bool flag) {
    VendarDebug::PrintMessage("Change cullInstalledGames from :" + ToText(_cullInstalledGames) + " -> To " +
                              ToText(flag));
    _cullInstalledGames = flag;
}

bool VendarSystemManagers::inActioning() { return ServerConnector::inActioning(); }

void VendarSystemManagers::OnStart() {
    SceneManager::DontDestroyOnLoad(gameObject());
    SetDebug();
    Init(true);
}

void VendarSystemManagers::OnFrame() {
    auto& s = S();
    if (!s.instance) s.instance = this;
    const std::string& scene = SceneManager::GetActiveScene().name();
    if (nowLoadScene.empty())
        nowLoadScene = scene;
    else if (scene != nowLoadScene)
        CheckAndRemoveInstallGames();
    if (requireAutoFreshResourceTypes.empty()) return;
    if (autoFreshResourceTypeTimeLeft > 0) autoFreshResourceTypeTimeLeft -= Time::UnscaledDelta();
    if (autoFreshResourceTypeTimeLeft <= 0) {
        autoFreshResourceTypeTimeLeft = autoFreshResourceTypeTimeInterval;
        FreshResourceReadyGameList(false);
    }
}

void VendarSystemManagers::OnDestroy() {
    auto& s = S();
    if (s.instance.get() == this) s.instance = nullptr;
}

void VendarSystemManagers::Init(bool forceClearAll) {
    StopAllRoutines();
    if (forceClearAll) {
        ClampCacheResourceCount();
        if (Device::IsDevelopmentHost()) simulateInstallInEditor = false;
    }
    autoFreshResourceTypeTimeLeft = autoFreshResourceTypeTimeInterval;
    requireAutoFreshResourceTypes.clear();
    ClearItems();
    if (forceClearAll) vendarFlag = VendarResponseBodyVendarFlag{};
    hasRetryRequestVendarFlag = hasRetryRequestVendarList = false;
    ClearLists();
    ClearQueue(forceClearAll);
    lockBannerItems.clear();
    isBannerWantShowNow() = false;
    preBannerShowOptions() = VendarBannerShowOptions{VendarBannerPosition::Top, VendarBannerType::Banner};
    ClearStatistics();
    cacheGetVendarGameInfosCallbacks.clear();
    cacheGetUnVendarGameInfosCallbacks.clear();
    if (forceClearAll)
        RequestVendarFlagFromServer();
    else
        RequestVendarListFromServer();
}

void VendarSystemManagers::ClearItems() {
    for (Ref<GameObject>* item : {&currentVendarBannerItem, &currentVendarInterstital,
                                  &currentVendarFullScreenInterstital, &currentVendarMoregames}) {
        if (GameObject* go = item->get()) Object::Destroy(go);
        *item = nullptr;
    }
}

void VendarSystemManagers::ClearLists() {
    for (GameList* list :
         {&vendarGames, &vendarBannerResourceReadyGames, &vendarInterstitialGames,
          &vendarInterstitialResourceReadyGames, &vendarFullScreenInterstitialGames,
          &vendarFullScreenInterstitialResourceReadyGames, &vendarVideoGames, &vendarVideoResourceReadyGames,
          &vendarGames_Installed, &vendarGames_Addition, &unVendarGames})
        list->clear();
    for (auto& info : unSpeicalItemResourceReadyInfoList)
        if (info) info->resourceReadyGames.clear();
    unVendarGamesCurrentPage = 1;
    unVendarGamesPageElementCount = -1;
}

void VendarSystemManagers::ClearQueue(bool forceClearAll) {
    inRequestingInfoLoaderList.clear();
    waitingInfoLoaderList.clear();
    expiresUrlInfoLoaderList.clear();
    if (forceClearAll) {
        items.clear();
        return;
    }
    for (auto& array : items)
        std::erase_if(array.loaders, [](const LoaderPtr& l) {
            return !l || l->state != VendarResourceInfoLoaderState::Success;
        });
}

// Flag ---------------------------------------------------------------------------------------------

void VendarSystemManagers::RequestVendarFlagFromServer() {
    VendarDebug::PrintMessage("RequestVendarFlagFromServer:", this);
    StartRoutine(ServerConnector::RequestGameVendarFlag(
        bundle(), static_cast<int>(platform()),
        [this](std::shared_ptr<VendarResponseBodyVendarFlag> r) { RequestVendarFlagSuccess(r); },
        [this](const std::string& text) { RequestVendarFlagFail(text); }));
}

void VendarSystemManagers::RequestVendarFlagSuccess(
    const std::shared_ptr<VendarResponseBodyVendarFlag>& reply) {
    if (!reply) return;
    VendarDebug::PrintMessage("RequestVendarFlagSuccess:" + reply->ResponeState(), this);
    vendarFlag = *reply;
    SendGameStartEventToServer();
    RequestVendarListFromServer();
}

void VendarSystemManagers::RequestVendarFlagFail(const std::string& text) {
    VendarDebug::LogError("RequestVendarFlagFail:" + text, this);
    // An earlier request still holds the client's flag: this one goes out all the same and reports
    // its own answer, so asking again now would only send the flag, the game start and the list twice.
    if (text == VendarDebug::WaitForLastOneRequest) return;
    if (hasRetryRequestVendarFlag) return;
    hasRetryRequestVendarFlag = true;
    if (!text.empty() && Contains(text, "code") && Contains(text, "2001")) return;
    VendarDebug::PrintMessage("Retry RequestVendarFlagFromServer");
    RequestVendarFlagFromServer();
}

// Promoted list ------------------------------------------------------------------------------------

void VendarSystemManagers::RequestVendarListFromServer() {
    VendarDebug::PrintMessage("RequestVendarListFromServer:", this);
    if (!enableVendar()) {
        RequestVendarListFail(VendarDebug::HasDisableVendar);
        return;
    }
    StartRoutine(ServerConnector::RequestVendarGameList(
        bundle(), static_cast<int>(platform()),
        [this](std::shared_ptr<VendarResponseBodyOnVendarGames> r) { RequestVendarListSuccess(r); },
        [this](const std::string& text) { RequestVendarListFail(text); }, vendarListResourceTypes));
}

void VendarSystemManagers::RequestVendarListFail(const std::string& text) {
    VendarDebug::LogError("RequestVendarListFail:" + text, this);
    if (enableVendar() && !hasRetryRequestVendarList) {
        hasRetryRequestVendarList = true;
        VendarDebug::PrintMessage("Retry RequestVendarListFromServer");
        RequestVendarListFromServer();
    }
}

void VendarSystemManagers::RequestVendarListSuccess(
    const std::shared_ptr<VendarResponseBodyOnVendarGames>& reply) {
    if (!reply) return;
    try {
        vendarGames.clear();
        vendarGames_Installed.clear();
        for (const GameList* part : {&reply->inner_games, &reply->ext_games})
            for (auto& g : *part)
                if (g) vendarGames.push_back(g);
        VendarDebug::PrintMessage("RequestVendarListSuccess:" + reply->ResponeState() +
                                      ", game count:" + ToText(static_cast<int>(vendarGames.size())),
                                  this);
        if (cullInstalledGames()) {
            GameList kept;
            for (auto& g : vendarGames) (IsInstalled(g) ? vendarGames_Installed : kept).push_back(g);
            vendarGames = std::move(kept);
        }
        vendarInterstitialGames.clear();
        for (auto& g : vendarGames)
            if (g->interstitial) vendarInterstitialGames.push_back(g);
        if (vendarInterstitialGames.empty()) vendarInterstitialGames = vendarGames;
        vendarFullScreenInterstitialGames = vendarInterstitialGames;
        vendarVideoGames = vendarInterstitialGames;
        CullUnMatchResourceTypesGameList(vendarInterstitialGames, vendarInterstitialResourceTypes);
        CullUnMatchResourceTypesGameList(vendarFullScreenInterstitialGames,
                                         vendarFullScreenInterstitialResourceTypes);
        CullUnMatchResourceTypesGameList(vendarVideoGames, vendarVideoResourceTypes);
        vendarBannerResourceReadyGames.clear();
        vendarInterstitialResourceReadyGames.clear();
        vendarFullScreenInterstitialResourceReadyGames.clear();
        vendarVideoResourceReadyGames.clear();
        FreshResourceReadyGameList(true);
        RequestUnVendarListFromServer();
    } catch (const std::exception& e) {
        VendarDebug::LogError(std::string("Callback Excute Error:") + e.what(), this);
    }
}

// Pages of the other games -------------------------------------------------------------------------

void VendarSystemManagers::RequestUnVendarListFromServer() {
    VendarDebug::PrintMessage(
        "RequestUnVendarListFromServer : target Page " + ToText(unVendarGamesCurrentPage), this);
    if (!enableVendar()) {
        RequestUnVendarListFail(VendarDebug::HasDisableVendar);
        return;
    }
    if (unVendarGamesCurrentPage == -1) {
        RequestUnVendarListFail(VendarDebug::HasReachTheEnd);
        return;
    }
    StartRoutine(ServerConnector::RequestUnVendarGameList(
        bundle(), static_cast<int>(platform()), unVendarGamesCurrentPage,
        [this](std::shared_ptr<VendarResponseBodyUnVendarGames> r) { RequestUnVendarListSuccess(r); },
        [this](const std::string& text) { RequestUnVendarListFail(text); }, unVendarResourceTypes));
}

void VendarSystemManagers::RequestUnVendarListFail(const std::string& text) {
    VendarDebug::LogError("RequestUnVendarListFail:" + text, this);
    // The lists waiting for a page are let go, so that they can ask again.
    for (auto& r : cacheGetUnVendarGameInfosCallbacks)
        if (r) r->state = VendarResourceInfoLoaderState::Failed;
    cacheGetUnVendarGameInfosCallbacks.clear();
}

void VendarSystemManagers::RequestUnVendarListSuccess(
    const std::shared_ptr<VendarResponseBodyUnVendarGames>& reply) {
    if (!reply) return;
    try {
        GameList page;
        for (auto& g : reply->games)
            if (g) page.push_back(g);
        VendarDebug::PrintMessage("GetUnVendarListSuccess:" + reply->ResponeState() +
                                      ", current page :" + ToText(unVendarGamesCurrentPage) +
                                      ", game Count :" + ToText(static_cast<int>(page.size())),
                                  this);
        if (!page.empty()) {
            unVendarGamesCurrentPage += 1;
            if (unVendarGamesPageElementCount <= 0)
                unVendarGamesPageElementCount = static_cast<int>(page.size());
            CullUnMatchResourceTypesGameList(page, unVendarResourceTypes);
            if (cullInstalledGames())
                std::erase_if(page, [this](const GamePtr& g) { return IsInstalled(g); });
            if (vendarGames_Addition.size() < vendarGames_Installed.size() && !page.empty()) {
                // Replacements for the installed promoted games, from the page's start.
                GameList chosen;
                size_t k = vendarGames_Addition.size(), n = vendarGames_Installed.size();
                for (size_t j = 0; k + j < n && j < page.size() && cullInstalledGames(); ++j) {
                    const GamePtr& game = page[j];
                    try {
                        if (IsInstalled(game)) continue;
                        VendarDebug::PrintMessage(
                            "Replace Vendar Target :" + vendarGames_Installed[k + j]->ToString() +
                            " with :" + game->ToString());
                        vendarGames_Addition.push_back(game);
                        chosen.push_back(game);
                    } catch (const std::exception& e) {
                        VendarDebug::LogError("Deal Addition Game Error At " + game->name +
                                              ", Error:" + e.what());
                    }
                }
                std::erase_if(page, [&](const GamePtr& g) {
                    return std::find(chosen.begin(), chosen.end(), g) != chosen.end();
                });
                if (!chosen.empty())
                    RequestAdditionResource(chosen);
                else
                    InvokeVendarGameInfosCallback();
            } else {
                InvokeVendarGameInfosCallback();
            }
            unVendarGames.insert(unVendarGames.end(), page.begin(), page.end());
        } else {
            VendarDebug::PrintMessage(
                "RequestUnVendarListSuccess Reach End page :" + ToText(unVendarGamesCurrentPage), this);
            unVendarGamesCurrentPage = -1;
        }
        InvokeUnVendarGameInfosCallback();
        if (!cacheGetUnVendarGameInfosCallbacks.empty()) RequestUnVendarListFromServer();
    } catch (const std::exception& e) {
        VendarDebug::LogError(std::string("RequestUnVendarListSuccess Error:") + e.what(), this);
    }
}

// Replacement media --------------------------------------------------------------------------------

void VendarSystemManagers::RequestAdditionResource(const GameList& games) {
    if (!enableVendar()) {
        RequestAdditionResourceFail(VendarDebug::HasDisableVendar);
        return;
    }
    std::vector<VendarRequestBodyGameResource> records;
    for (auto& g : games)
        records.emplace_back(g->game_id, JsonCustom::EnumIntToString(vendarListResourceTypes));
    StartRoutine(ServerConnector::RequestGameVendarResources(
        [this](std::shared_ptr<VendarResponseBodyAdditionVendarGames> r) {
            RequestAdditionResourceSuccess(r);
        },
        [this](const std::string& text) { RequestAdditionResourceFail(text); }, std::move(records)));
}

void VendarSystemManagers::RequestAdditionResourceSuccess(
    const std::shared_ptr<VendarResponseBodyAdditionVendarGames>& reply) {
    if (!reply) return;
    try {
        VendarDebug::PrintMessage("RequestAdditionResourceSuccess: result count " +
                                      ToText(static_cast<int>(reply->results.size())) +
                                      " old Vendar Game Count " +
                                      ToText(static_cast<int>(vendarGames.size())),
                                  this);
        for (auto& result : reply->results) {
            if (!result) continue;
            try {
                int i = GetAdditionGameIndex(result->game_id);
                if (i < 0) {
                    VendarDebug::LogError("Unknow Addition Game Id:" + result->game_id, this);
                    continue;
                }
                GamePtr replacement = vendarGames_Addition[i];
                if (ContainTargetResourceTypes(result, vendarListResourceTypes)) {
                    replacement->resources = result->resources;
                    vendarGames.push_back(replacement);
                    std::string installed = i < static_cast<int>(vendarGames_Installed.size())
                                                ? vendarGames_Installed[i]->ToString()
                                                : "";
                    VendarDebug::PrintMessage("Replace Vendar Success :" + installed +
                                              " with :" + replacement->ToString());
                } else {
                    VendarDebug::LogError(
                        "Replace Vendar Fail, Un Contain Vendar Resource Type return back to unVendar " +
                        replacement->name);
                    unVendarGames.push_back(replacement);
                }
                vendarGames_Addition.erase(vendarGames_Addition.begin() + i);
                if (i < static_cast<int>(vendarGames_Installed.size()))
                    vendarGames_Installed.erase(vendarGames_Installed.begin() + i);
            } catch (const std::exception& e) {
                VendarDebug::LogError("Error Deal Addition Game Id:" + result->game_id + "->" + e.what(),
                                      this);
            }
        }
        InvokeVendarGameInfosCallback();
    } catch (const std::exception& e) {
        VendarDebug::LogError(std::string("RequestAdditionResourceSuccess exception:") + e.what(), this);
    }
}

void VendarSystemManagers::RequestAdditionResourceFail(const std::string& text) {
    VendarDebug::LogError("RequestAdditionResourceFail:" + text, this);
    unVendarGames.insert(unVendarGames.begin(), vendarGames_Addition.begin(), vendarGames_Addition.end());
    vendarGames_Addition.clear();
}

// Installed games ----------------------------------------------------------------------------------

bool VendarSystemManagers::IsInstalled(const GamePtr& gameInfo) {
    if (!gameInfo) return false;
    if (Device::IsDevelopmentHost() && simulateInstallInEditor) {
        if (Random::Value() < 0.25f) {
            VendarDebug::PrintMessage("Simulate " + gameInfo->name + " is Installed");
            return true;
        }
        return false;
    }
    return VendarPlatForm::IsInstalled(*gameInfo);
}

void VendarSystemManagers::CheckAndRemoveInstallGames() {
    nowLoadScene = SceneManager::GetActiveScene().name();
    if (!cullInstalledGames()) return;
    if (!enableVendar() || vendarGames.empty()) {
        VendarDebug::PrintMessage("CheckAndRemoveInstallGameCount :  enableVendar -> " +
                                  ToText(enableVendar()) + " -> vendarGames count -> " +
                                  ToText(static_cast<int>(vendarGames.size())));
        return;
    }
    std::vector<std::string> ids;
    for (auto& g : vendarGames)
        if (IsInstalled(g)) ids.push_back(g->game_id);
    simulateInstallInEditor = false;
    for (auto& id : ids)
        for (GameList* list : {&vendarGames, &vendarBannerResourceReadyGames, &vendarInterstitialGames,
                               &vendarInterstitialResourceReadyGames, &vendarFullScreenInterstitialGames,
                               &vendarFullScreenInterstitialResourceReadyGames, &vendarVideoGames,
                               &vendarVideoResourceReadyGames})
            RemoveInstallGameFromList(*list, id);
    VendarDebug::PrintMessage("CheckAndRemoveInstallGames : Remove Count :" +
                              ToText(static_cast<int>(ids.size())));
    if (!ids.empty() && vendarGames.empty()) {
        VendarDebug::LogError("CheckAndRemoveInstallGames : Empty Game List -->  Init :");
        Init(false);
    }
}

// Lists --------------------------------------------------------------------------------------------

void VendarSystemManagers::FreshResourceReadyGameList(bool forceAll) {
    auto wanted = [&](const std::vector<VendarResourceType>& types) {
        return forceAll || SharesType(types, requireAutoFreshResourceTypes);
    };
    if (wanted(vendarBannerResourceTypes)) IsVendarBannerReady();
    if (wanted(vendarInterstitialResourceTypes)) IsVendarInterstitialReady();
    if (wanted(vendarFullScreenInterstitialResourceTypes)) IsVendarFullScreenInterstitialReady();
    if (wanted(vendarVideoResourceTypes)) IsVendarVideoReady();
    requireAutoFreshResourceTypes.clear();
}

bool VendarSystemManagers::ContainTargetResourceTypes(const GamePtr& game,
                                                      const std::vector<VendarResourceType>& types) {
    if (!game) return false;
    for (auto t : types)
        if (!game->GetResource(t)) return false;
    return true;
}

void VendarSystemManagers::CullUnMatchResourceTypesGameList(GameList& list,
                                                            const std::vector<VendarResourceType>& types) {
    std::erase_if(list, [&](const GamePtr& g) { return !ContainTargetResourceTypes(g, types); });
}

void VendarSystemManagers::RemoveInstallGameFromList(GameList& list, const std::string& game_id) {
    std::erase_if(list, [&](const GamePtr& g) { return g && g->game_id == game_id; });
}

int VendarSystemManagers::GetAdditionGameIndex(const std::string& game_id) const {
    for (size_t i = 0; i < vendarGames_Addition.size(); ++i)
        if (vendarGames_Addition[i] && vendarGames_Addition[i]->game_id == game_id)
            return static_cast<int>(i);
    return -1;
}

void VendarSystemManagers::Describe(Type<VendarSystemManagers>& type) {
    type.Field("_bundle", &VendarSystemManagers::_bundle)
        .Field("_platform", &VendarSystemManagers::_platform)
        .Field("debugFlag", &VendarSystemManagers::debugFlag)
        .Field("simulateInstallInEditor", &VendarSystemManagers::simulateInstallInEditor)
        .Field("_cullInstalledGames", &VendarSystemManagers::_cullInstalledGames)
        .Field("failReconnectDelay", &VendarSystemManagers::failReconnectDelay)
        .Field("autoFreshResourceTypeTimeInterval", &VendarSystemManagers::autoFreshResourceTypeTimeInterval)
        .Field("vendarListResourceTypes", &VendarSystemManagers::vendarListResourceTypes)
        .Field("vendarInterstitialResourceTypes", &VendarSystemManagers::vendarInterstitialResourceTypes)
        .Field("vendarFullScreenInterstitialResourceTypes",
               &VendarSystemManagers::vendarFullScreenInterstitialResourceTypes)
        .Field("vendarVideoResourceTypes", &VendarSystemManagers::vendarVideoResourceTypes)
        .Field("maxVideoCacheResourceCount", &VendarSystemManagers::maxVideoCacheResourceCount)
        .Field("maxImageCacheResourceCount", &VendarSystemManagers::maxImageCacheResourceCount)
        .Field("preLoadVendarInterstitialResourceCount",
               &VendarSystemManagers::preLoadVendarInterstitialResourceCount)
        .Field("maxResourceLoading", &VendarSystemManagers::maxResourceLoading)
        .Field("maxExpiresResourceUrlCount", &VendarSystemManagers::maxExpiresResourceUrlCount)
        .Field("minSendEventOffsetTime", &VendarSystemManagers::minSendEventOffsetTime)
        .Method("Init", &VendarSystemManagers::Init)
        .Method("SendClickEventToServer", &VendarSystemManagers::SendClickEventToServer)
        .Method("SendDisplayedEventToServer", &VendarSystemManagers::SendDisplayedEventToServer)
        .Method("ClampCacheResourceCount", &VendarSystemManagers::ClampCacheResourceCount);
}

CT_COMPONENT(VendarSystemManagers);

}  // namespace ct
