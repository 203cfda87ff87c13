/*
 * Writes the player's money as a whole number into a text and opens the shop scene on request.
 */
#include "career/ui/coins.h"

#include "foundation/data/data_hub.h"
#include "foundation/scene/scene_fades.h"
#include "platform/core/text.h"

namespace ct {

void Coins::FreashCoins() {
    // An empty text reference is skipped, so the repeated call can run without one.
    if (Text* t = text.get()) t->text = ToText(static_cast<int>(Main::Sington().GetUserData()->money));
}

void Coins::OnShop() { ChangeScene::StartChange("Shop", 2); }

void Coins::Describe(Type<Coins>& type) {
    type.Field("text", &Coins::text)
        .Method("FreashCoins", &Coins::FreashCoins)
        .Method("OnShop", &Coins::OnShop);
}

CT_COMPONENT(Coins);

}  // namespace ct
