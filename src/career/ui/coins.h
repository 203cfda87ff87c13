#pragma once
// The coin counter of the career screens, refreshed twice a second of game time, with a button into
// the shop.
#include "platform/canvas/text.h"
#include "platform/scene/game_object.h"

namespace ct {

class Coins : public Component {
public:
    Ref<Text> text;

    void FreashCoins();
    void OnShop();

    static void Describe(Type<Coins>& type);

private:
    void OnStart() override { InvokeRepeating("FreashCoins", 0.01f, 0.5f); }
};

}  // namespace ct
