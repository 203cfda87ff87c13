#pragma once
// What the ads hub asks of the cross-promotion system: its manager's readiness, its house
// interstitials and banner, its more-games pages and the start-up game list. Until the promotion
// system installs itself, the services stand as a system with promotion switched off: nothing is
// ready, nothing is shown, and the store pages open nothing.
#include <functional>
#include <memory>
#include <string>

#include "promotion/vendar_banner_show_options.h"

namespace ct {

class PromotionServices {
public:
    using Callback = std::function<void()>;
    virtual ~PromotionServices() = default;

    /// Creates the promotion manager when there is none yet (the hub's start-up).
    virtual void CreateManager() {}

    // The promotion manager.
    virtual bool enableVendar() const { return false; }
    virtual bool hasLoadVendarGameList() const { return false; }
    /// The flag record's publisher page and this game's store page; empty while there is no flag.
    virtual std::string accountUrl() const { return {}; }
    virtual std::string gameUrl() const { return {}; }
    virtual bool IsVendarInterstitialReady() { return false; }
    virtual bool IsVendarFullScreenInterstitialReady() { return false; }
    virtual bool IsVendarBannerReady() { return false; }
    virtual void ShowInterstitialAds() {}
    virtual void ShowFullScreenInterstitialAds() {}
    virtual bool IsInShowingBanner() { return false; }
    /// Shows the promotion banner with `preBannerShowOptions()`.
    virtual void ShowBannerAd() {}
    virtual void HideBannerAd() {}
    /// The options the promotion banner is shown with; the hub writes the network banner's into it.
    virtual VendarBannerShowOptions& preBannerShowOptions() { return preBannerShowOptions_; }
    /// The publisher page (true) or the tabbed more-games window (false); whether one was opened.
    virtual bool OpenVendarMoreGames(bool /*isPublisher*/) { return false; }
    virtual bool OpenGameMarketPage() { return false; }
    /// The more-games window is on screen.
    virtual bool InShowingVendarMoregames() const { return false; }

    // The start-up game list.
    /// Makes the list and starts its readiness wait (the splash, when it starts).
    virtual void InitMoreGamesList() {}
    virtual bool moreGamesListReadyToShow() { return false; }
    /// Shows the list when it is ready or becomes so within its wait; else runs `fail`.
    virtual void ShowMoreGamesList(Callback /*success*/, Callback fail, bool /*forceTimeOut*/) {
        if (fail) fail();
    }
    /// The start-up game list is on screen.
    virtual bool InShowingVendarMoregameList() const { return false; }

    /// Opens a store address in the form the device can open; an empty address opens nothing.
    virtual void OpenMarketPage(const std::string& /*url*/) {}
    /// Opens a web address as it is.
    virtual void OpenAddress(const std::string& /*url*/) {}
    /// This application's identifier in the stores.
    virtual std::string ApplicationId() const { return "com.crosstown.game"; }

    /// The services of the running game: the installed ones, else the switched-off stand-in.
    static PromotionServices& Current();
    static void Install(std::unique_ptr<PromotionServices> services);

private:
    VendarBannerShowOptions preBannerShowOptions_;
};

}  // namespace ct
