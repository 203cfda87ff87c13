#pragma once
// The timed special offer's buy button: a coin pack that may also switch the interstitials off, and
// that closes the offer's panel once it is bought. The offer's cycle goes on unchanged.
#include "monetisation/purchase_widgets.h"

namespace ct {

class SpecialOffer : public BuyCashButton {
public:
    void BuySucceeded() override;

    static void Describe(Type<SpecialOffer>&) {}
};

}  // namespace ct
