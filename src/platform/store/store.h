#pragma once
// The app store the game sells through: a catalogue of products, purchases one at a time, restores
// and receipts. A live store or the sandbox store implements it; answers come on later frames, on
// the main thread, through the listener.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/codec.h"

namespace ct {

enum class ProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };
template <>
struct EnumText<ProductType> {
    static constexpr const char* names[] = {"Consumable", "NonConsumable", "Subscription"};
};

/// The kinds of store a build can sell through.
enum class StoreKind {
    NotSpecified = 0,
    GooglePlay = 1,
    AmazonAppStore = 2,
    CloudMoolah = 3,
    SamsungApps = 4,
    XiaomiMiPay = 5,
    DistributionPortal = 6,
    MacAppStore = 7,
    AppleAppStore = 8,
    WinRT = 9,
    TizenStore = 10,
    Fake = 11,
    Sandbox = 12,
};
template <>
struct EnumText<StoreKind> {
    static constexpr const char* names[] = {
        "NotSpecified",  "GooglePlay",  "AmazonAppStore",     "CloudMoolah",
        "SamsungApps",   "XiaomiMiPay", "DistributionPortal", "MacAppStore",
        "AppleAppStore", "WinRT",       "TizenStore",         "Fake",
        "Sandbox"};
};
const char* StoreKindName(StoreKind kind);

enum class PurchaseFailureReason {
    PurchasingUnavailable = 0,
    ExistingPurchasePending = 1,
    ProductUnavailable = 2,
    SignatureInvalid = 3,
    UserCancelled = 4,
    PaymentDeclined = 5,
    DuplicateTransaction = 6,
    Unknown = 7,
};
const char* PurchaseFailureReasonName(PurchaseFailureReason reason);

enum class InitializationFailureReason {
    PurchasingUnavailable = 0,
    NoProductsAvailable = 1,
    AppNotKnown = 2
};

/// One product of the catalogue asset.
struct CatalogItem {
    std::string id;
    ProductType type = ProductType::Consumable;
    std::string title;
    std::string description;
    std::string price = "0.99";  ///< the price text the store shows, in US dollars
    /// Per-store ids: store name ("GooglePlay", …) → that store's id.
    std::vector<std::pair<std::string, std::string>> storeIds;

    static void Describe(Type<CatalogItem>& type);
};

struct Catalog {
    std::vector<CatalogItem> products;
    const CatalogItem* Find(const std::string& id) const;
    /// Reads the catalogue asset; errors go to `ctx` with their place.
    static Catalog FromJson(const Json& j, ReadContext& ctx);
};

/// A product as the initialised store knows it.
struct Product {
    std::string id;
    std::string storeSpecificId;
    ProductType type = ProductType::Consumable;
    bool enabled = true;
    bool availableToPurchase = true;
    std::string title, description, isoCurrencyCode = "USD", priceString;
    double price = 0;
    /// Of the last purchase: none before one. A JSON text {"Store", "TransactionID", "Payload"}.
    std::optional<std::string> receipt;
    std::string transactionId;
    bool hasReceipt() const { return receipt.has_value(); }
};

/// The store's subscription details of a purchased subscription product.
struct SubscriptionInfo {
    std::string productId;
    int64_t purchaseDate = 0, expireDate = 0, cancelDate = 0;  ///< seconds since 1970, UTC
    double remainingSeconds = 0, freeTrialSeconds = 0, periodSeconds = 0, introductoryPeriodSeconds = 0;
    std::string introductoryPrice, skuDetails, freeTrialPeriodText;
    int64_t introductoryPeriodCycles = 0;
    enum class Answer { True = 0, False = 1, Unsupported = 2 };
    Answer subscribed = Answer::Unsupported, autoRenewing = Answer::Unsupported,
           freeTrial = Answer::Unsupported, cancelled = Answer::Unsupported, expired = Answer::Unsupported;
    std::string ToJson() const;
};

class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    /// A purchase the store has processed (also one it delivers on its own, as on a restore).
    virtual void ProcessPurchase(const Product& product) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
    /// A purchase that waits for someone's approval (ask-to-buy).
    virtual void OnDeferred(const Product& product) = 0;
};

/// The deployment's credentials for the stores that need them: settings from the environment, never
/// logged. Empty where a setting is absent.
struct StoreCredentials {
    std::string moolahAppKey;     ///< CROSSTOWN_STORE_MOOLAH_APP_KEY: 32 hexadecimal characters
    std::string moolahHashKey;    ///< CROSSTOWN_STORE_MOOLAH_HASH_KEY: 2 characters
    std::string xiaomiAppId;      ///< CROSSTOWN_STORE_XIAOMI_APP_ID: 11 characters
    std::string xiaomiAppKey;     ///< CROSSTOWN_STORE_XIAOMI_APP_KEY: 12 characters
    std::string xiaomiClientId;   ///< CROSSTOWN_STORE_XIAOMI_CLIENT_ID: 14 characters
    std::string xiaomiClientKey;  ///< CROSSTOWN_STORE_XIAOMI_CLIENT_KEY: 15 characters
    std::string tizenGroupId;     ///< CROSSTOWN_STORE_TIZEN_GROUP_ID: 12 digits

    static StoreCredentials FromSettings();
    /// The names of the settings that are set but not of their form (the values are not named).
    std::vector<std::string> Malformed() const;
};

class AppStore {
public:
    virtual ~AppStore() = default;
    /// The credentials of the configured store, handed over before Initialize.
    virtual void Configure(const StoreCredentials&) {}
    virtual StoreKind kind() const = 0;
    /// Starts the store with the catalogue; the listener hears the outcome on a later frame.
    virtual void Initialize(StoreListener& listener, const Catalog& catalog) = 0;
    virtual bool initialised() const = 0;
    virtual std::vector<Product>& products() = 0;
    Product* FindProduct(const std::string& id);
    /// Buys a product; the outcome comes through the listener.
    virtual void InitiatePurchase(const std::string& productId, const std::string& developerPayload) = 0;
    /// Restores earlier purchases; `done` hears whether it worked. Restored products arrive through
    /// ProcessPurchase like new ones.
    virtual void RestoreTransactions(std::function<void(bool)> done) = 0;
    virtual std::string lastStoreSpecificErrorCode() const { return {}; }
    virtual std::string lastFailureDescription() const { return {}; }
    virtual std::optional<SubscriptionInfo> GetSubscriptionInfo(const Product&) const { return std::nullopt; }
    /// Delivers the answers whose time has come.
    virtual void Update(double realSeconds) = 0;
};

/// The store of the running game, and its catalogue (resource "Store/Catalog").
struct Store {
    std::unique_ptr<AppStore> store;
    int phase = 0;
    static AppStore& Current();
    static void Set(std::unique_ptr<AppStore> store);
    /// The catalogue asset, read once.
    static const Catalog& LoadCatalog();
};

}  // namespace ct
