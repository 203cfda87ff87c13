/*
 * Simulates an app store inside the process: it sells the catalog's products, answers purchases as
 * its options say and keeps what the account owns in a JSON file. Initialisation, purchase results
 * and restores are not reported from within the call that asks for them; they are queued with a
 * delay, and Update runs them when due. Initialize must therefore come first, and Update must keep
 * being called for the listener to hear anything. A purchase ends in Complete or Fail, at once or
 * after waiting in the sheet or deferred state for AnswerSheet or SettleDeferred.
 */
#include "backend/store/sandbox_store.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/text.h"

namespace ct {

namespace {
int64_t UtcNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

SandboxStoreOptions SandboxStoreOptions::FromEnvironment(std::filesystem::path accountFile) {
    SandboxStoreOptions o;
    o.accountFile = std::move(accountFile);
    // A name that matches no store kind leaves the default in place; case does not matter.
    if (const char* kind = std::getenv("CROSSTOWN_SANDBOX_STORE"))
        for (size_t i = 0; i < std::size(EnumText<StoreKind>::names); ++i)
            if (EqualsIgnoreCase(kind, EnumText<StoreKind>::names[i])) o.kind = static_cast<StoreKind>(i);
    if (const char* a = std::getenv("CROSSTOWN_SANDBOX_ANSWER")) {
        static const std::pair<const char*, Answer> answers[] = {
            {"ask", Answer::Ask},       {"buy", Answer::Buy},     {"decline", Answer::Decline},
            {"cancel", Answer::Cancel}, {"defer", Answer::Defer}, {"fail", Answer::Fail}};
        for (auto& [name, value] : answers)
            if (EqualsIgnoreCase(a, name)) o.answer = value;
    }
    // Start-up fails only for the value "fail" in any case; any other value sets the flag to
    // false.
    if (const char* s = std::getenv("CROSSTOWN_SANDBOX_START")) o.failToStart = EqualsIgnoreCase(s, "fail");
    return o;
}

SandboxStore::SandboxStore(SandboxStoreOptions options) : options_(std::move(options)) { LoadAccount(); }

// Queues an action to run `delay` seconds after the time given to the last Update. The sort is
// stable, so actions due at the same moment run in the order they were queued.
void SandboxStore::At(double delay, std::function<void()> action) {
    pending_.emplace_back(now_ + delay, std::move(action));
    std::stable_sort(pending_.begin(), pending_.end(), [](auto& a, auto& b) { return a.first < b.first; });
}

void SandboxStore::LoadAccount() {
    if (options_.accountFile.empty()) return;
    std::ifstream in(options_.accountFile);
    if (!in) return;
    // With exceptions turned off, a parse error gives a discarded value, which is not an object
    // and so fails the test below.
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("owned") || !j["owned"].is_array())
        return;  // a damaged account owns nothing
    for (auto& id : j["owned"])
        if (id.is_string()) owned_.insert(id.get<std::string>());
}

// Writes the whole set to a temporary file beside the account and renames it over the old one, so
// a failed write leaves the previous account in place. Without an account file, ownership lasts
// only as long as this object.
void SandboxStore::SaveAccount() const {
    if (options_.accountFile.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(options_.accountFile.parent_path(), ec);
    auto tmp = options_.accountFile;
    tmp += ".tmp";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(tmp, std::ios::trunc);
        out << nlohmann::json{{"owned", owned_}}.dump(2);
        if (!out) return;
    }
    std::filesystem::rename(tmp, options_.accountFile, ec);  // whole or not at all
}

void SandboxStore::Initialize(StoreListener& listener, const Catalog& catalog) {
    listener_ = &listener;
    // The catalog is captured by value because the action runs later, when the caller's reference
    // may be gone.
    At(options_.answerSeconds, [this, catalog] {
        if (options_.failToStart) {
            listener_->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
            return;
        }
        if (catalog.products.empty()) {
            listener_->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
            return;
        }
        // Starting from an empty list keeps a second Initialize from listing products twice.
        products_.clear();
        const std::string storeName = StoreKindName(options_.kind);
        for (auto& item : catalog.products) {
            Product p;
            p.id = item.id;
            p.storeSpecificId = item.id;
            // The catalog id stands unless the item has an id for this store; if several match,
            // the last one wins.
            for (auto& [store, id] : item.storeIds)
                if (store == storeName) p.storeSpecificId = id;
            p.type = item.type;
            p.title = item.title.empty() ? item.id : item.title;
            p.description = item.description;
            p.priceString = "$" + item.price;
            ParseDouble(item.price, p.price);
            if (owned_.count(p.id)) {
                // A store knows what its account owns: the receipt is there from the start.
                p.transactionId = "sandbox-owned-" + p.id;
                p.receipt = nlohmann::json{
                    {"Store", storeName},
                    {"TransactionID", p.transactionId},
                    {"Payload",
                     "{}"}}.dump();
            }
            products_.push_back(std::move(p));
        }
        initialised_ = true;
        listener_->OnInitialized();
    });
}

// The product waiting for an answer, or null. The pointer refers into products_, so it does not
// survive a later initialisation that rebuilds the list.
const Product* SandboxStore::sheet() const {
    if (sheetProduct_.empty()) return nullptr;
    for (auto& p : products_)
        if (p.id == sheetProduct_) return &p;
    return nullptr;
}

// Refusals are tested first, in order: unknown product, another purchase waiting, already owned.
// Only then does the configured answer decide the outcome.
void SandboxStore::InitiatePurchase(const std::string& productId, const std::string& payload) {
    Product* p = FindProduct(productId);
    if (!listener_) return;
    if (!initialised_ || !p) {
        At(options_.answerSeconds, [this, productId] {
            Fail(productId, PurchaseFailureReason::ProductUnavailable, "ITEM_UNAVAILABLE",
                 "The product is not sold here");
        });
        return;
    }
    // An open sheet or an unsettled deferral blocks every new purchase, whichever product it is
    // for.
    if (!sheetProduct_.empty() || !deferredProduct_.empty()) {
        At(options_.answerSeconds, [this, productId] {
            Fail(productId, PurchaseFailureReason::ExistingPurchasePending, "PENDING",
                 "Another purchase is under way");
        });
        return;
    }
    // Consumables skip this test, as they can be bought again and again.
    if (p->type != ProductType::Consumable && owned_.count(productId)) {
        At(options_.answerSeconds, [this, productId] {
            Fail(productId, PurchaseFailureReason::DuplicateTransaction, "ITEM_ALREADY_OWNED",
                 "Already owned");
        });
        return;
    }
    using Answer = SandboxStoreOptions::Answer;
    switch (options_.answer) {
        // Nothing is queued here: the purchase waits until AnswerSheet is called.
        case Answer::Ask:
            sheetProduct_ = productId;
            sheetPayload_ = payload;
            break;
        case Answer::Buy:
            At(options_.answerSeconds, [this, productId, payload] { Complete(productId, payload); });
            break;
        case Answer::Decline:
            At(options_.answerSeconds, [this, productId] {
                Fail(productId, PurchaseFailureReason::PaymentDeclined, "DECLINED",
                     "The payment was declined");
            });
            break;
        case Answer::Cancel:
            At(options_.answerSeconds, [this, productId] {
                Fail(productId, PurchaseFailureReason::UserCancelled, "USER_CANCELED", "Cancelled");
            });
            break;
        case Answer::Defer:
            // Set at once, while the listener hears of it after the delay; the purchase then stays
            // open until SettleDeferred.
            deferredProduct_ = productId;
            deferredPayload_ = payload;
            At(options_.answerSeconds, [this, productId] {
                if (Product* d = FindProduct(productId)) listener_->OnDeferred(*d);
            });
            break;
        case Answer::Fail:
            At(options_.answerSeconds, [this, productId] {
                Fail(productId, PurchaseFailureReason::Unknown, "SERVICE_ERROR",
                     "The store could not complete the purchase");
            });
            break;
    }
}

void SandboxStore::AnswerSheet(bool buy) {
    if (sheetProduct_.empty()) return;
    // Taking the id out closes the sheet, so a second answer does nothing and a new purchase may
    // begin.
    std::string id = std::exchange(sheetProduct_, {});
    std::string payload = std::exchange(sheetPayload_, {});
    if (buy)
        At(options_.answerSeconds, [this, id, payload] { Complete(id, payload); });
    else
        At(options_.answerSeconds,
           [this, id] { Fail(id, PurchaseFailureReason::UserCancelled, "USER_CANCELED", "Cancelled"); });
}

void SandboxStore::SettleDeferred(bool approve) {
    if (deferredProduct_.empty()) return;
    std::string id = std::exchange(deferredProduct_, {});
    std::string payload = std::exchange(deferredPayload_, {});
    if (approve)
        At(options_.answerSeconds, [this, id, payload] { Complete(id, payload); });
    else
        At(options_.answerSeconds,
           [this, id] { Fail(id, PurchaseFailureReason::PaymentDeclined, "DECLINED", "Not approved"); });
}

// Builds the receipt in layers, each JSON object stored as text inside the next: the developer
// payload in the order, the order in "json", and that in "Payload". A reader has to parse once per
// layer.
void SandboxStore::Complete(const std::string& productId, const std::string& payload) {
    Product* p = FindProduct(productId);
    if (!p) return;
    p->transactionId = "sandbox-" + std::to_string(++transactions_);
    nlohmann::json inner = {{"orderId", p->transactionId},
                            {"productId", p->storeSpecificId},
                            {"developerPayload", nlohmann::json{{"developerPayload", payload},
                                                                {"is_free_trial", false},
                                                                {"has_introductory_price_trial", false}}
                                                     .dump()}};
    nlohmann::json payloadJson = {{"json", inner.dump()}, {"signature", "sandbox"}};
    p->receipt = nlohmann::json{{"Store", StoreKindName(options_.kind)},
                                {"TransactionID", p->transactionId},
                                {"Payload", payloadJson.dump()}}
                     .dump();
    // Ownership is recorded before the listener is told. Consumables are left out, so
    // RestoreTransactions does not deliver them again.
    if (p->type != ProductType::Consumable) {
        owned_.insert(p->id);
        SaveAccount();
    }
    listener_->ProcessPurchase(*p);
}

void SandboxStore::Fail(const std::string& productId, PurchaseFailureReason reason, std::string code,
                        std::string description) {
    // Both are set before the callback, so the listener can already read the details of this
    // failure while handling it.
    lastErrorCode_ = std::move(code);
    lastFailure_ = std::move(description);
    // For an id not in the catalog the listener still gets a product, carrying just that id.
    Product unknown;
    unknown.id = productId;
    Product* p = FindProduct(productId);
    listener_->OnPurchaseFailed(p ? *p : unknown, reason);
}

void SandboxStore::RestoreTransactions(std::function<void(bool)> done) {
    At(options_.answerSeconds, [this, done = std::move(done)] {
        if (!initialised_) {
            if (done) done(false);
            return;
        }
        // Loops over a copy, so a change to owned_ while the listener handles a product cannot
        // upset the iteration. Owned ids that the catalog no longer lists are skipped.
        for (auto& id : std::vector<std::string>(owned_.begin(), owned_.end()))
            if (Product* p = FindProduct(id)) listener_->ProcessPurchase(*p);
        if (done) done(true);
    });
}

std::optional<SubscriptionInfo> SandboxStore::GetSubscriptionInfo(const Product& product) const {
    if (product.type != ProductType::Subscription || !owned_.count(product.id)) return std::nullopt;
    SubscriptionInfo info;
    info.productId = product.id;
    // The period starts anew at each query: bought now, ending 30 × 86400 = 2592000 seconds later.
    // An owned subscription therefore never runs out here.
    info.purchaseDate = UtcNow();
    info.periodSeconds = 30 * 86400.0;
    info.expireDate = info.purchaseDate + static_cast<int64_t>(info.periodSeconds);
    info.remainingSeconds = info.periodSeconds;
    info.subscribed = info.autoRenewing = SubscriptionInfo::Answer::True;
    info.freeTrial = info.cancelled = info.expired = SubscriptionInfo::Answer::False;
    info.skuDetails = product.title;
    return info;
}

// Takes the current time, not the time since the last call. With a delay of 0.5, an action queued
// at 10 is due at 10.5: Update(10.4) leaves it and Update(10.5) runs it.
void SandboxStore::Update(double realSeconds) {
    now_ = realSeconds;
    while (!pending_.empty() && pending_.front().first <= now_) {
        // The action leaves the queue before it runs, because it may queue others through At,
        // which re-sorts pending_. One that is already due runs in this same loop.
        auto action = std::move(pending_.front().second);
        pending_.pop_front();
        action();
    }
}

}  // namespace ct
