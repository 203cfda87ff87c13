#pragma once
// The cross-promotion system behind the services the ads hub, the splash and the exit dialog use.
#include "promotion/promotion_services.h"

namespace ct {

class VendarPromotionServices : public PromotionServices {
public:
    void CreateManager() override;
    bool enableVendar() const override;
    bool hasLoadVendarGameList() const override;
    std::string accountUrl() const override;
    std::string gameUrl() const override;
    bool IsVendarInterstitialReady() override;
    bool IsVendarFullScreenInterstitialReady() override;
    bool IsVendarBannerReady() override;
    void ShowInterstitialAds() override;
    void ShowFullScreenInterstitialAds() override;
    bool IsInShowingBanner() override;
    void ShowBannerAd() override;
    void HideBannerAd() override;
    VendarBannerShowOptions& preBannerShowOptions() override;
    bool OpenVendarMoreGames(bool isPublisher) override;
    bool OpenGameMarketPage() override;
    bool InShowingVendarMoregames() const override;
    void InitMoreGamesList() override;
    bool moreGamesListReadyToShow() override;
    void ShowMoreGamesList(Callback success, Callback fail, bool forceTimeOut) override;
    bool InShowingVendarMoregameList() const override;
    void OpenMarketPage(const std::string& url) override;
    void OpenAddress(const std::string& url) override;
    std::string ApplicationId() const override;
};

/// Puts the promotion system behind the services when its server is set (CROSSTOWN_PROMO_HOST);
/// without it the switched-off stand-in stays and no connection is ever opened.
void InstallPromotionServices();

}  // namespace ct
