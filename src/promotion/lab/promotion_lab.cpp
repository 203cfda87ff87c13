/*
 * Drives a test screen for promotion: each frame it copies the manager's state into public fields
 * and a status line, and its button methods trigger each kind of promotion. The frame step uses
 * Existing() and copes with having no manager, while the buttons go through Instance(). Banners
 * are shown through the screen's two ad spots, the clip item through a slot of its own, and the
 * rest by calls to the manager or the start-up list.
 */
#include "promotion/lab/promotion_lab.h"

#include "monetisation/banner_components.h"
#include "platform/core/text.h"
#include "promotion/items/vendar_item.h"
#include "promotion/manager/vendar_system_managers.h"
#include "promotion/screens/vendar_more_games_list.h"
#include "promotion/server/server_connector.h"

namespace ct {

namespace {
VendarSystemManagers* M() { return VendarSystemManagers::Instance(); }
}  // namespace

void PromotionLab::OnStart() {
    // As the splash does: the start-up list gets ready while the lab is open.
    if (PromotionServerSettings::FromEnvironment().host.empty()) return;
    // A list that is already on show is left alone, so opening the lab does not start its
    // preparation again.
    if (auto* list = VendarMoreGamesList::Instance(); list && !list->InShowingVendarMoregameList())
        list->InitWithCheckTimeout();
}

void PromotionLab::OnFrame() {
    VendarSystemManagers* m = VendarSystemManagers::Existing();
    // True only when m is non-null. The readiness queries below rely on this: they test
    // enableVendar first and then use m without another check.
    enableVendar = m && m->enableVendar();
    promotedGames = m ? m->vendarGamesCount() : 0;
    otherGames = m ? static_cast<int>(m->unVendarGames.size()) : 0;
    // Recounted from zero on each frame over all loader arrays, so the figure also falls when a
    // loader leaves the Success state.
    downloads = 0;
    if (m)
        for (auto& array : m->items)
            for (auto& loader : array.loaders)
                if (loader && loader->state == VendarResourceInfoLoaderState::Success) ++downloads;
    // Asking starts the downloads each kind needs, as a screen that wants to show would.
    bannerReady = enableVendar && m->IsVendarBannerReady();
    interstitialReady = enableVendar && m->IsVendarInterstitialReady();
    fullScreenReady = enableVendar && m->IsVendarFullScreenInterstitialReady();
    videoReady = enableVendar && m->IsVendarVideoReady();
    // The label is optional; the fields above are up to date either way. Promotion that is off
    // with no promoted games reads as still asking, while off with games in the list is reported
    // as off. A full line looks like "Promotion on · 4 promoted games · 2 others · 9 media ready".
    if (!status) return;
    if (PromotionServerSettings::FromEnvironment().host.empty())
        status->text = "No promotion server is set: the game runs without promotion.";
    else if (!m || (!enableVendar && promotedGames == 0))
        status->text = "Asking the promotion server…";
    else
        status->text = std::string(enableVendar ? "Promotion on" : "Promotion off") + " · " +
                       std::to_string(promotedGames) + " promoted games · " + std::to_string(otherGames) +
                       " others · " + std::to_string(downloads) + " media ready";
}

void PromotionLab::ShowBanner(bool top) {
    // The promotion banner is the ads hub's to show: a screen asks for it as a game screen would.
    GameObject* wanted = (top ? bannerTop : bannerBottom).get();
    GameObject* other = (top ? bannerBottom : bannerTop).get();
    // The opposite spot goes off before anything else, so the two are not on together, even when
    // the wanted spot is missing.
    if (other) other->SetActive(false);
    if (!wanted) return;
    // A spot that is already on is left as it is, so pressing the button twice does not load a
    // second ad.
    if (wanted->activeSelf()) return;
    wanted->SetActive(true);
    if (auto* spot = wanted->GetComponent<SDKBannerAdComponent>()) spot->LoadBannerAd();
}
void PromotionLab::ShowBannerTop() { ShowBanner(true); }
void PromotionLab::ShowBannerBottom() { ShowBanner(false); }
void PromotionLab::HideBanner() {
    // Either spot may be unset, hence the test on each.
    for (auto* spot : {bannerTop.get(), bannerBottom.get()})
        if (spot) spot->SetActive(false);
}
void PromotionLab::ShowInterstitial() {
    if (auto* m = M()) m->ShowInterstitialAds();
}
void PromotionLab::ShowFullScreen() {
    if (auto* m = M()) m->ShowFullScreenInterstitialAds();
}
void PromotionLab::ShowVideo() {
    // The item is kept in video_, so a second press reuses it and asks for another game. While no
    // clip is ready the item stays active and polls, with its root hidden.
    if (auto* m = M(); m && m->enableVendar()) VendarItem::Display(video_, "Promotion/VendarVideo");
}
void PromotionLab::OpenMoreGames() {
    if (auto* m = M()) m->OpenVendarMoreGames(false);
}
void PromotionLab::ShowStartUpList() {
    // Both arguments are null: the lab passes nothing to be called back.
    if (auto* list = VendarMoreGamesList::Instance()) list->ShowAndCheckRightNow(nullptr, nullptr);
}

// The figures are registered beside the widgets and buttons, so they can be reached by name as
// well as through the status line.
void PromotionLab::Describe(Type<PromotionLab>& type) {
    type.Field("status", &PromotionLab::status)
        .Field("bannerTop", &PromotionLab::bannerTop)
        .Field("bannerBottom", &PromotionLab::bannerBottom)
        .Field("enableVendar", &PromotionLab::enableVendar)
        .Field("promotedGames", &PromotionLab::promotedGames)
        .Field("otherGames", &PromotionLab::otherGames)
        .Field("downloads", &PromotionLab::downloads)
        .Field("bannerReady", &PromotionLab::bannerReady)
        .Field("interstitialReady", &PromotionLab::interstitialReady)
        .Field("fullScreenReady", &PromotionLab::fullScreenReady)
        .Field("videoReady", &PromotionLab::videoReady)
        .Method("ShowBannerTop", &PromotionLab::ShowBannerTop)
        .Method("ShowBannerBottom", &PromotionLab::ShowBannerBottom)
        .Method("HideBanner", &PromotionLab::HideBanner)
        .Method("ShowInterstitial", &PromotionLab::ShowInterstitial)
        .Method("ShowFullScreen", &PromotionLab::ShowFullScreen)
        .Method("ShowVideo", &PromotionLab::ShowVideo)
        .Method("OpenMoreGames", &PromotionLab::OpenMoreGames)
        .Method("ShowStartUpList", &PromotionLab::ShowStartUpList);
}

CT_COMPONENT(PromotionLab);

}  // namespace ct
