/*
 * Stores analytics calls in memory and gives the running game access to its current provider. The
 * setters, LogEvent and the getters of MemoryAnalytics share one mutex, while the dependency check
 * runs its answer on a separate thread held in worker_. Analytics keeps the provider inside the
 * application, so callers fetch it through Provider.
 */
#include "platform/analytics/analytics.h"

#include "platform/core/application.h"

namespace ct {

const char* DependencyStatusName(DependencyStatus status) {
    static const char* names[] = {"Available",           "UnavailableDisabled",   "UnavailableInvalid",
                                  "UnavailableMissing",  "UnavailablePermission", "UnavailableUpdaterequired",
                                  "UnavailableUpdating", "UnavailableOther"};
    // The enum's numbers index the table, so the two must stay in the same order.
    auto i = static_cast<size_t>(status);
    return i < std::size(names) ? names[i] : "Unknown";
}

MemoryAnalytics::~MemoryAnalytics() {
    // Destroying a std::thread that is still joinable ends the program, so the answer is waited
    // for here.
    if (worker_.joinable()) worker_.join();
}

void MemoryAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> answer) {
    // Assigning over a joinable thread would also end the program. A second check therefore blocks
    // until the first answer has returned.
    if (worker_.joinable()) worker_.join();
    // The status is copied into the thread, so the answer does not read the object's member.
    worker_ = std::thread([answer = std::move(answer), status = status_] { answer(status); });
}

void MemoryAnalytics::WaitForCheck() {
    // Must not be called from inside the answer: a thread cannot join itself. Without a check
    // under way it returns at once.
    if (worker_.joinable()) worker_.join();
}

void MemoryAnalytics::SetCollectionEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    collection_ = enabled;
}
void MemoryAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    std::lock_guard lock(mutex_);
    // Appends instead of replacing: setting level to 1 and then to 2 leaves "level=1;level=2;".
    properties_ += name + "=" + value + ";";
}
void MemoryAnalytics::SetUserId(const std::string& id) {
    std::lock_guard lock(mutex_);
    userId_ = id;
}
void MemoryAnalytics::SetMinimumSessionDuration(double seconds) {
    std::lock_guard lock(mutex_);
    minimumSession_ = seconds;
}
void MemoryAnalytics::SetSessionTimeout(double seconds) {
    std::lock_guard lock(mutex_);
    sessionTimeout_ = seconds;
}
void MemoryAnalytics::LogEvent(const std::string& name, const std::string& parameter, int64_t value) {
    std::lock_guard lock(mutex_);
    // The event is stored whatever collection_ says, and with an empty name when it has no
    // parameter.
    events_.push_back({name, parameter, value});
}
std::vector<MemoryAnalytics::Event> MemoryAnalytics::events() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // logging.
    return events_;
}
bool MemoryAnalytics::collectionEnabled() const {
    std::lock_guard lock(mutex_);
    return collection_;
}
std::string MemoryAnalytics::userId() const {
    std::lock_guard lock(mutex_);
    return userId_;
}

AnalyticsProvider& Analytics::Provider() { return *Application::Current().Get<Analytics>().provider; }

void Analytics::SetProvider(std::unique_ptr<AnalyticsProvider> provider) {
    // The old provider is destroyed here, so references obtained earlier from Provider end with
    // it. The new one must not be null, as Provider dereferences it unchecked.
    Application::Current().Get<Analytics>().provider = std::move(provider);
}

}  // namespace ct

namespace ct {
const std::vector<PredefinedAnalyticsName>& PredefinedAnalyticsNames() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::vector<PredefinedAnalyticsName> names = {
        {"Event", "EventAppOpen", "app_open"},
        {"Event", "EventLevelStart", "level_start"},
        {"Event", "EventLevelEnd", "level_end"},
        {"Event", "EventPurchase", "purchase"},
        {"Event", "EventEarnVirtualCurrency", "earn_virtual_currency"},
        {"Event", "EventSpendVirtualCurrency", "spend_virtual_currency"},
        {"Event", "EventTutorialBegin", "tutorial_begin"},
        {"Event", "EventTutorialComplete", "tutorial_complete"},
        {"Parameter", "ParameterLevel", "level"},
        {"Parameter", "ParameterValue", "value"},
        {"Parameter", "ParameterCurrency", "currency"},
        {"Parameter", "ParameterItemId", "item_id"},
        {"Parameter", "ParameterSuccess", "success"},
        {"UserProperty", "UserPropertySignUpMethod", "sign_up_method"},
    };
    return names;
}
}  // namespace ct
