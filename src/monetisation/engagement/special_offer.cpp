/*
 * Lets the base class pay out the bought pack, then closes the offer's panel.
 */
#include "monetisation/engagement/special_offer.h"

#include "monetisation/engagement/special_offer_time.h"

namespace ct {

void SpecialOffer::BuySucceeded() {
    BuyCashButton::BuySucceeded();
    SpecialOfferTime::ClosePanel();
}

CT_COMPONENT(SpecialOffer, BuyCashButton);

}  // namespace ct
