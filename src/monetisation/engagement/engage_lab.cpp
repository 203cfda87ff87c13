/*
 * Drives the engagement widgets by hand: dialogs are given the name of the method that answers
 * them, and each outcome lands in the status text and counters. Completed levels go to the rate-me
 * handler under rising ids, with a callback that counts finished requests.
 */
#include "monetisation/engagement/engage_lab.h"

#include "career/ui/info_windows_ctrl.h"
#include "foundation/data/data_hub.h"
#include "monetisation/engagement/rateme_level_handler.h"
#include "platform/core/text.h"

namespace ct {

void EngageLabDemo::Show(const std::string& text) {
    if (Text* t = status.get()) t->text = text;
}

void EngageLabDemo::AskBuy() {
    InfoWindowsCtrl::AddInfo(&gameObject(), "Do you wanna buy this vehical?", "BuyCarYes", false);
}

void EngageLabDemo::ShowTip() {
    InfoWindowsCtrl::AddInfo(&gameObject(), "No video is available right now. Please try again later.", "",
                             true);
}

void EngageLabDemo::BuyCarYes() {
    auto user = Main::Sington().GetUserData();
    // A balance equal to the price is enough: 500 coins buy at 500 and leave 0. With less, nothing
    // is deducted and a second question offers GoShop.
    if (user->money < price) {
        InfoWindowsCtrl::AddInfo(&gameObject(), "Not enough coins! Get more in the shop?", "GoShop", false);
        Show("Short of coins");
        return;
    }
    user->money = user->money - price;
    ++bought;
    Show("Bought for " + ToText(price) + " coins");
}

void EngageLabDemo::GoShop() {
    ++goShop;
    Show("Off to the shop");
}

void EngageLabDemo::CompleteNextLevel() {
    RatemeLevelHandler* handler = RatemeLevelHandler::Instance();
    // Without a handler the level number stays unchanged.
    if (!handler) return;
    const std::string id = ToText(++levelsDone);
    Show("Level " + id + " complete");
    // The handler outlives scene changes, so its callback may run after this component is gone;
    // the Ref is tested before counting.
    Ref<EngageLabDemo> self(*this);
    handler->CompleteLevel(id, [self] {
        if (self) ++self->rateCallbacks;
    });
}

// BuyCarYes and GoShop are handed to the dialogs as strings, so a rename must be made there as
// well.
void EngageLabDemo::Describe(Type<EngageLabDemo>& type) {
    type.Field("status", &EngageLabDemo::status)
        .Field("price", &EngageLabDemo::price)
        .Field("bought", &EngageLabDemo::bought)
        .Field("goShop", &EngageLabDemo::goShop)
        .Field("levelsDone", &EngageLabDemo::levelsDone)
        .Field("rateCallbacks", &EngageLabDemo::rateCallbacks)
        .Method("AskBuy", &EngageLabDemo::AskBuy)
        .Method("ShowTip", &EngageLabDemo::ShowTip)
        .Method("CompleteNextLevel", &EngageLabDemo::CompleteNextLevel)
        .Method("BuyCarYes", &EngageLabDemo::BuyCarYes)
        .Method("GoShop", &EngageLabDemo::GoShop);
}

CT_COMPONENT(EngageLabDemo);

}  // namespace ct
