/*
 * Splits the work between two components: AnalyticsEvent, whose naming, counting and sending are
 * static and callable from anywhere, and AnalyticsSington, which starts the service. Callers
 * normally build names from the vocabulary constants through the item and unlock helpers, and
 * these names are cleaned and timed before they are sent. The start state sits in a separate
 * shared struct of atomics because one thread writes it while another may read it.
 */
#pragma once
// Analytics events: naming, counting repeated events on the device, and handing them to the
// analytics service. Events raised in the first ten seconds after start-up are held and sent at
// eleven seconds.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics/analytics.h"
#include "platform/scene/game_object.h"

namespace ct {

// An instance adds only a keyword and a switch to the static functions. LogAnalyticsEvent and the
// CheckLogEvent overload that takes a component obey the switch; direct calls to the other static
// functions do not look at it.
class AnalyticsEvent : public Component {
public:
    std::string analyticsKeyWord;
    bool sendAnalyticsEvnet = true;

    // The event vocabulary.
    static constexpr const char* _unlock = "Unlock";
    static constexpr const char* _upgrade = "Upgrade";
    static constexpr const char* _vehicle = "Vehicle";
    static constexpr const char* _map = "Map";
    static constexpr const char* _paint = "Paint";
    static constexpr const char* _wheel = "Wheel";
    static constexpr const char* _gameMode = "GameMode";
    // The joined constants are single words, so they name other events than their parts do:
    // _unlockVehicle is sent as "UnlockVehicle", but _unlock followed by _vehicle as
    // "Unlock_Vehicle".
    static constexpr const char* _unlockVehicle = "UnlockVehicle";
    // The text says Map although the constant says Scene; events are found under the text.
    static constexpr const char* _unlockScene = "UnlockMap";
    static constexpr const char* _unlockPaint = "UnlockPaint";
    static constexpr const char* _unlockWheel = "UnlockWheel";
    static constexpr const char* _unlockGameMode = "UnlockGameMode";
    static constexpr const char* _upgradeVehicle = "UpgradeVehicle";
    // Spaces inside a constant turn into underscores on sending, so this one arrives as
    // "Free_Coins".
    static constexpr const char* _freeCoin = "Free Coins";
    static constexpr const char* _addOil = "Add Oil";
    static constexpr const char* _flyGift = "Fly Gift";
    static constexpr const char* _clicked = "Clicked";
    static constexpr const char* _success = "Success";
    static constexpr const char* _coins = "Coins";
    static constexpr const char* _dollar = "Dollar";
    static constexpr const char* _watchAd = "Watch Ad";
    static constexpr const char* _gold = "Gold";
    static constexpr const char* _by = "By";
    static constexpr const char* _byCoins = "ByCoins";
    static constexpr const char* _byDollar = "ByDollar";
    static constexpr const char* _byWatchAd = "ByWatch Ad";
    static constexpr const char* _byGold = "ByGold";
    static constexpr const char* _show = "Show";
    static constexpr const char* _showMenu = "Show Menu";
    static constexpr const char* _showButton = "Show Button";
    static constexpr const char* _inGamePlay = "InGamePlay";
    static constexpr const char* _purchaseRemoveAd = "Purchase Remove Ad";
    static constexpr const char* _houseAdBaner = "HouseAdBanner";
    static constexpr const char* _houseAdNewsPanel = "HouseAdNewsPanel";
    static constexpr const char* _houseAdInterstitial = "HouseAdInterstitial";

    using Words = std::vector<std::string>;

    // The name is taken by value because it is edited in place. The parameter value is sent only
    // along with a parameter name; with an empty name it is dropped.
    static void LogEventHit(std::string eventName, const std::string& parameterName, int64_t parameterValue);
    static void LogEventName(const Words& words);
    static void LogEventName(const std::string& name);
    static std::string InfoBuilder(const Words& words);
    // Sends at once, with neither the name clean-up nor the start-up wait, so the name must
    // already be in its final form; LogEventHit is the entry that does both.
    static void LogToAnalytics(const std::string& eventName, const std::string& parameterName,
                               int64_t parameterValue);
    /// Counts item key + "_" + event type; nothing for an empty item key.
    static void LogEventCount(const std::string& itemKey, const std::string& eventType);
    /// Adds one to the counter saved under `name` and sends the name with the count in it.
    static void LogEventCount(const std::string& name);
    // Returns the count with this call included, so a new key gives 1. The key goes to Prefs
    // unchanged and shares that space with the other saved values; a key already used for
    // something else would be overwritten.
    static int AddAndGetCountValue(const std::string& key);
    // Puts the space in even if a part is empty, unlike InfoBuilder, which leaves empty words out.
    static std::string GetFullAnalyticsKeyName(const std::string& menuName, const std::string& itemKey);
    // Runs the action before returning, and at most once; an empty function is allowed and does
    // nothing.
    static void CheckLogEvent(bool enabled, const std::function<void()>& action);
    static void CheckLogEvent(const AnalyticsEvent* component, const std::function<void()>& action);
    void LogAnalyticsEvent(const std::string& text);
    void LogSampleAnalytics();

    // Left-out arguments are empty words and vanish from the name: LogItemShowEvent("Vehicle")
    // sends "Vehicle_Show", and with the keyword "Truck" it sends "Vehicle_Truck_Show".
    static void LogItemShowEvent(const std::string& itemType, const std::string& keyword = {});
    static void LogItemShowMenuEvent(const std::string& itemType, const std::string& keyword = {});
    static void LogItemClickEvent(const std::string& itemType, const std::string& keyword = {},
                                  const std::string& buttonType = {});
    static void LogItemSuccessEvent(const std::string& itemType, const std::string& keyword = {},
                                    const std::string& buttonType = {});
    static void LogUnlockItemShowMenuEvent(const std::string& itemType, const std::string& keyword = {});
    // With two arguments the second is the unlock type; a keyword goes between the two in the
    // longer overload. "Vehicle" and "ByCoins" give "Unlock_Vehicle_ByCoins_Clicked".
    static void LogUnlockItemClickEvent(const std::string& itemType, const std::string& unlockType);
    static void LogUnlockItemClickEvent(const std::string& itemType, const std::string& keyword,
                                        const std::string& unlockType);
    static void LogUnlockItemSuccessEvent(const std::string& itemType, const std::string& unlockType);
    static void LogUnlockItemSuccessEvent(const std::string& itemType, const std::string& keyword,
                                          const std::string& unlockType);
    static void LogUnlockGameModeShowMenu(const std::string& keyword, const std::string& unlockType);
    static void LogUnlockGameModeClick(const std::string& keyword, const std::string& unlockType);
    static void LogUnlockGameModeSuccess(const std::string& keyword, const std::string& unlockType);

    static void Describe(Type<AnalyticsEvent>& type);
};

/// The persistent starter of the analytics service.
class AnalyticsSington : public Component {
public:
    /// What the dependency check's answer writes, from its worker thread.
    struct StartState {
        // Reads as unavailable until the check has answered, so this value alone does not tell a
        // pending check from a failed one.
        std::atomic<DependencyStatus> dependencyStatus{DependencyStatus::UnavailableOther};
        std::atomic<bool> analyticsInitialized{false};
    };

    // Never gives null: the starter is created if none is recorded, so a call can add an object to
    // the running game.
    static AnalyticsSington& Sington();
    static bool hasInitialize();
    DependencyStatus dependencyStatus() const { return state_->dependencyStatus; }
    bool analyticsInitialized() const { return state_->analyticsInitialized; }
    /// Applies the service's collection, user and session settings.
    void InitializeAnalytics();
    /// The fixed user id (the same on every device); a deployment setting.
    static std::string UserId();

    static void Describe(Type<AnalyticsSington>& type);

private:
    // Static, with all it needs passed in, so that the worker thread can run it without touching
    // the component.
    static void Initialize(StartState& state, AnalyticsProvider& provider);
    void OnStart() override;
    void OnFrame() override;
    // Shared with the pending dependency check, which may outlast this component.
    std::shared_ptr<StartState> state_ = std::make_shared<StartState>();
};

}  // namespace ct
