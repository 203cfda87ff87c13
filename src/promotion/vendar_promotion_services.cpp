/*
 * Forwards the promotion services to the system manager, the more-games list and the device. Calls
 * that need the manager look it up each time and do nothing, or answer false or empty, while there
 * is none. CreateManager therefore has to run before ads and banners can work. The more-games list
 * is reached separately, so its calls do not check for the manager here.
 */
#include "promotion/vendar_promotion_services.h"

#include <memory>

#include "platform/device/device.h"
#include "platform/scene/prefab.h"
#include "promotion/manager/vendar_system_managers.h"
#include "promotion/screens/vendar_more_games_list.h"
#include "promotion/server/server_connector.h"
#include "promotion/vendar_platform.h"

namespace ct {

namespace {
// Looks up a manager without going through Instance, which CreateManager uses to bring one into
// being. The result may be null, so callers test it on each use.
VendarSystemManagers* M() { return VendarSystemManagers::Existing(); }
}  // namespace

void VendarPromotionServices::CreateManager() { VendarSystemManagers::Instance(); }

bool VendarPromotionServices::enableVendar() const { return M() && M()->enableVendar(); }
bool VendarPromotionServices::hasLoadVendarGameList() const { return M() && M()->hasLoadVendarGameList(); }
// Both branches become a std::string, so the caller gets its own copy that does not depend on the
// manager's lifetime.
std::string VendarPromotionServices::accountUrl() const { return M() ? M()->vendarFlag.account_url : ""; }
std::string VendarPromotionServices::gameUrl() const { return M() ? M()->vendarFlag.game_url : ""; }
bool VendarPromotionServices::IsVendarInterstitialReady() { return M() && M()->IsVendarInterstitialReady(); }
bool VendarPromotionServices::IsVendarFullScreenInterstitialReady() {
    return M() && M()->IsVendarFullScreenInterstitialReady();
}
bool VendarPromotionServices::IsVendarBannerReady() { return M() && M()->IsVendarBannerReady(); }

void VendarPromotionServices::ShowInterstitialAds() {
    if (auto* m = M()) m->ShowInterstitialAds();
}
void VendarPromotionServices::ShowFullScreenInterstitialAds() {
    if (auto* m = M()) m->ShowFullScreenInterstitialAds();
}
// This query and preBannerShowOptions are static on the manager's class, so they need no null
// test.
bool VendarPromotionServices::IsInShowingBanner() { return VendarSystemManagers::IsInShowingBanner(); }
void VendarPromotionServices::ShowBannerAd() {
    if (auto* m = M()) m->ShowBannerAd();
}
void VendarPromotionServices::HideBannerAd() {
    if (auto* m = M()) m->HideBannerAd();
}
VendarBannerShowOptions& VendarPromotionServices::preBannerShowOptions() {
    return VendarSystemManagers::preBannerShowOptions();
}
bool VendarPromotionServices::OpenVendarMoreGames(bool isPublisher) {
    return M() && M()->OpenVendarMoreGames(isPublisher);
}
bool VendarPromotionServices::OpenGameMarketPage() { return M() && M()->OpenGameMarketPage(); }
bool VendarPromotionServices::InShowingVendarMoregames() const {
    return M() && M()->InShowingVendarMoregames();
}

void VendarPromotionServices::InitMoreGamesList() {
    if (auto* list = VendarMoreGamesList::Instance()) list->InitWithCheckTimeout();
}
bool VendarPromotionServices::moreGamesListReadyToShow() {
    auto* list = VendarMoreGamesList::Instance();
    return list && list->readyToShow();
}
void VendarPromotionServices::ShowMoreGamesList(Callback success, Callback fail, bool forceTimeOut) {
    auto* list = VendarMoreGamesList::Instance();
    if (!list) {
        // With no list the fail callback runs at once, inside this call, and success is dropped.
        // Otherwise both callbacks are moved into the list, which takes over the reporting.
        if (fail) fail();
        return;
    }
    list->ShowAndCheck(std::move(success), std::move(fail), forceTimeOut);
}
bool VendarPromotionServices::InShowingVendarMoregameList() const {
    // Uses Existing, unlike the calls above, so that a mere query does not ask for a new list.
    auto* list = VendarMoreGamesList::Existing();
    return list && list->InShowingVendarMoregameList();
}

void VendarPromotionServices::OpenMarketPage(const std::string& url) {
    // The address is first rewritten for the target store; OpenAddress below passes its address to
    // the device as given. Both ignore an empty one.
    if (!url.empty()) VendarPlatForm::OpenMarketPage(url);
}
void VendarPromotionServices::OpenAddress(const std::string& url) {
    if (!url.empty()) Device::OpenURL(url);
}
std::string VendarPromotionServices::ApplicationId() const { return Device::ApplicationIdentifier(); }

void InstallPromotionServices() {
    if (PromotionServerSettings::FromEnvironment().host.empty()) return;
    PromotionServices::Install(std::make_unique<VendarPromotionServices>());
}

}  // namespace ct
