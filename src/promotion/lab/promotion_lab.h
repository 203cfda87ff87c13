#pragma once
// The developers' promotion scene: buttons that show each promotion screen, and a line that tells
// what the promotion system has so far.
#include "platform/canvas/text.h"
#include "platform/scene/game_object.h"

namespace ct {

class PromotionLab : public Component {
public:
    Ref<Text> status;
    /// Screens that ask the ads hub for the promotion banner at the top or the bottom (inactive at first).
    Ref<GameObject> bannerTop, bannerBottom;
    bool enableVendar = false;  ///< as last seen
    int promotedGames = 0;      ///< as last seen
    int otherGames = 0;
    int downloads = 0;  ///< finished media downloads
    bool bannerReady = false, interstitialReady = false, fullScreenReady = false, videoReady = false;

    void ShowBannerTop();
    void ShowBannerBottom();
    void HideBanner();
    void ShowInterstitial();
    void ShowFullScreen();
    void ShowVideo();
    void OpenMoreGames();
    void ShowStartUpList();

    static void Describe(Type<PromotionLab>& type);

private:
    void OnStart() override;
    void OnFrame() override;
    void ShowBanner(bool top);
    Ref<GameObject> video_;
};

}  // namespace ct
