#pragma once
// Developers' scene of the engagement widgets: it asks the career's confirmation questions, reports
// completed levels to the rate-me request and shows what came back.
#include <string>

#include "platform/canvas/text.h"
#include "platform/scene/game_object.h"

namespace ct {

class EngageLabDemo : public Component {
public:
    Ref<Text> status;  ///< the last answer
    int price = 500;   ///< coins the asked purchase costs
    int bought = 0;    ///< purchases paid
    int goShop = 0;    ///< "go to the shop" answers
    int levelsDone = 0;
    int rateCallbacks = 0;  ///< rate-me requests ended

    void AskBuy();
    void ShowTip();
    void CompleteNextLevel();
    // Answers of the confirmation dialog.
    void BuyCarYes();
    void GoShop();

    static void Describe(Type<EngageLabDemo>& type);

private:
    void Show(const std::string& text);
};

}  // namespace ct
