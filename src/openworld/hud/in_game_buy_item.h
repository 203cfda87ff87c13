#pragma once
// The level HUD's two refill offers: full health and full ammunition for the rest of the level, each a
// store product named by the current hero's or gun's record. Every frame it shows the buy buttons and
// the warning panels by the HUD's health bar and ammunition count; a purchase switches the level rule
// into unlimited health or unlimited ammunition.
#include <string>
#include <vector>

#include "monetisation/sdk_component.h"

namespace ct {

class UITween;

class InGameBuyItem : public SDKComponent {
public:
    bool alwayShowBuyHp = true;  ///< the health button stays up even while health is not low
    Ref<GameObject> hpButton;
    std::vector<Ref<UITween>> hpWarningTweeens;
    float hpWarningPercent = 0.4f;  ///< health is low at or below this fill of the HUD's bar
    bool alwayShowBuyBullet = false;
    int bulletWarningCount = 1;  ///< ammunition is low at or below this many rounds
    Ref<GameObject> bulletButton;
    std::vector<Ref<UITween>> bulletWarningTweeens;
    std::string buyType;  ///< the refill being bought: "HP" or "BULLET"

    void BuyHp();
    void BuyBullet();
    void BuySucceeded() override;

    /// Starts a panel's show while `flag` holds and it is idle; snaps it hidden when `flag` is off and
    /// it is still tweening. Missing panels are skipped.
    static void ToggleWarningTween(const std::vector<Ref<UITween>>& list, bool flag);
    static void ToggleWarningTween(UITween* item, bool flag);

    static void Describe(Type<InGameBuyItem>& type);

private:
    void OnFrame() override;
};

}  // namespace ct
