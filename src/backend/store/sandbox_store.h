#pragma once
// The sandbox store: it behaves like a live one — it starts, lists the catalogue's products, asks the
// player on a purchase sheet, answers on later frames, keeps receipts and restores what was bought —
// but charges nothing. Tests make it decline, defer, fail to start, or act as any kind of store.
#include <deque>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/store/store.h"

namespace ct {

struct SandboxStoreOptions {
    StoreKind kind = StoreKind::Sandbox;
    enum class Answer { Ask, Buy, Decline, Cancel, Defer, Fail };
    Answer answer = Answer::Ask;  ///< Ask: the purchase sheet waits for the player
    bool failToStart = false;
    double answerSeconds = 0.3;  ///< how long the store takes to answer
    /// The sandbox account's purchases, kept across runs like a store account; empty: in memory.
    std::filesystem::path accountFile;

    /// From CROSSTOWN_SANDBOX_STORE (a store kind name), CROSSTOWN_SANDBOX_ANSWER (ask, buy, decline,
    /// cancel, defer, fail) and CROSSTOWN_SANDBOX_START (fail).
    static SandboxStoreOptions FromEnvironment(std::filesystem::path accountFile);
};

class SandboxStore : public AppStore {
public:
    explicit SandboxStore(SandboxStoreOptions options);

    StoreKind kind() const override { return options_.kind; }
    void Initialize(StoreListener& listener, const Catalog& catalog) override;
    bool initialised() const override { return initialised_; }
    std::vector<Product>& products() override { return products_; }
    void InitiatePurchase(const std::string& productId, const std::string& developerPayload) override;
    void RestoreTransactions(std::function<void(bool)> done) override;
    std::string lastStoreSpecificErrorCode() const override { return lastErrorCode_; }
    std::string lastFailureDescription() const override { return lastFailure_; }
    std::optional<SubscriptionInfo> GetSubscriptionInfo(const Product& product) const override;
    void Update(double realSeconds) override;

    /// The purchase sheet: the product it asks about, while one is open.
    const Product* sheet() const;
    /// The player's answer on the sheet: buy (nothing is charged) or cancel.
    void AnswerSheet(bool buy);
    /// The deferred purchase is approved (true) or refused (false) by whoever had to approve it.
    void SettleDeferred(bool approve);
    SandboxStoreOptions& options() { return options_; }

private:
    void At(double delay, std::function<void()> action);
    void Complete(const std::string& productId, const std::string& payload);
    void Fail(const std::string& productId, PurchaseFailureReason reason, std::string code,
              std::string description);
    void LoadAccount();
    void SaveAccount() const;

    SandboxStoreOptions options_;
    StoreListener* listener_ = nullptr;
    std::vector<Product> products_;
    bool initialised_ = false;
    double now_ = 0;
    std::deque<std::pair<double, std::function<void()>>> pending_;
    std::string sheetProduct_, sheetPayload_, deferredProduct_, deferredPayload_;
    std::set<std::string> owned_;  ///< non-consumables and subscriptions of the account
    std::string lastErrorCode_, lastFailure_;
    int transactions_ = 0;
};

}  // namespace ct
