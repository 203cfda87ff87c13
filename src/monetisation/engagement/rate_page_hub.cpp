/*
 * Forwards each rating call to the function the ads hub has installed; a missing one is logged, or
 * for the query answered with false.
 */
#include "monetisation/engagement/rate_page_hub.h"

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace ct {

RatePageHub& RatePageHub::Current() { return Application::Current().Get<RatePageHub>(); }

void RatePageHub::ShowGameRatePage() {
    auto& hub = Current();
    if (hub.showGameRatePage)
        hub.showGameRatePage();
    else
        Log::Error("The store's rating page cannot be opened: no ads hub");
}

bool RatePageHub::IsRatemeDisabled() {
    auto& hub = Current();
    // With no function installed the request counts as enabled, so callers can still ask for a
    // rating.
    return hub.isRatemeDisabled && hub.isRatemeDisabled();
}

void RatePageHub::SetRatemeDisabled(bool disabled) {
    auto& hub = Current();
    if (hub.setRatemeDisabled)
        hub.setRatemeDisabled(disabled);
    else
        Log::Error("The rate-me switch cannot be saved: no ads hub");
}

}  // namespace ct
