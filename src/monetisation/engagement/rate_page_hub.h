#pragma once
// What the rate-me request needs of the ads hub: opening this game's rating page in the store, and
// the saved switch that stops the request for good. The hub fills these when it is created; until
// then the page cannot be opened (logged) and the switch reads off.
#include <functional>

namespace ct {

struct RatePageHub {
    std::function<void()> showGameRatePage;
    std::function<bool()> isRatemeDisabled;
    std::function<void(bool)> setRatemeDisabled;

    /// The hub's calls of this run.
    static RatePageHub& Current();
    static void ShowGameRatePage();
    static bool IsRatemeDisabled();
    static void SetRatemeDisabled(bool disabled);
};

}  // namespace ct
