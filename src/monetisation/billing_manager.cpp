/*
 * Drives in-app purchases between the app's store, the saved purchase counters and the SDKManager
 * hub. OnCreate reads the store kind, catalogue and credentials, then StartStore registers the
 * products, after a service step for the Xiaomi store. The store's answers come back through
 * BillingRelay. One purchase runs at a time: PurchaseButtonClick marks it by id, and EndPurchase
 * clears the mark when an answer for that id arrives. ProcessPurchase counts a purchase and tells
 * the hub only once the receipt has the expected form. Subscription records are rebuilt whenever
 * the store reports that it is ready.
 */
#include "monetisation/billing_manager.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "monetisation/sdk_manager.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/saturate.h"
#include "platform/core/text.h"
#include "platform/scene/scene.h"
#include "platform/storage/prefs.h"

namespace ct {

namespace {
using nlohmann::json;

/// Relays the store's answers to the manager while it lives. The store keeps a plain listener, so
/// this relay belongs to the run and outlives the manager's object.
struct BillingRelay : StoreListener {
    // Tested in each method below, so an answer that arrives after the manager is gone is dropped.
    Ref<Billing_Manager> manager;
    void OnInitialized() override {
        if (auto* m = manager.get()) m->OnInitialized();
    }
    void OnInitializeFailed(InitializationFailureReason r) override {
        if (auto* m = manager.get()) m->OnInitializeFailed(r);
    }
    void ProcessPurchase(const Product& p) override {
        if (auto* m = manager.get()) m->ProcessPurchase(p);
    }
    void OnPurchaseFailed(const Product& p, PurchaseFailureReason r) override {
        if (auto* m = manager.get()) m->OnPurchaseFailed(p, r);
    }
    void OnDeferred(const Product& p) override {
        if (auto* m = manager.get()) m->OnDeferred(p);
    }
};

// Held by the Application, as the relay is, so the after-purchase callback outlives the manager
// that runs it.
struct BillingState {
    Ref<Billing_Manager> instance;
    std::function<void()> onPurchaseCompleteAfterEvent;
};
BillingState& S() { return Application::Current().Get<BillingState>(); }

bool IsAndroidStore(StoreKind kind) {
    return kind == StoreKind::GooglePlay || kind == StoreKind::AmazonAppStore ||
           kind == StoreKind::CloudMoolah || kind == StoreKind::SamsungApps || kind == StoreKind::XiaomiMiPay;
}

const char* AnswerName(SubscriptionInfo::Answer a) {
    // Indexed by the enum's number, so the order must stay that of SubscriptionInfo::Answer. A
    // value added there needs a name here, or the index runs past the array.
    static const char* names[] = {"True", "False", "Unsupported"};
    return names[static_cast<int>(a)];
}

std::string Stamp(int64_t seconds) {
    return SDKManager::DateTimeToFullString(DateTime::FromSeconds(seconds));
}

/// A time span's text form: [d.]hh:mm:ss.
std::string SpanText(double seconds) {
    // The sign is taken off first and put back at the end, since the remainders below would come
    // out negative otherwise. The cast drops fractions: 59.9 becomes 59.
    const bool negative = seconds < 0;
    auto total = static_cast<int64_t>(negative ? -seconds : seconds);
    // For 93784 seconds days is 1, h is 26 % 24 = 2, m is 1563 % 60 = 3 and s is 4, which reads
    // 1.02:03:04. For 90 seconds days is 0, so the day part is left out: 00:01:30.
    int64_t days = total / 86400, h = total / 3600 % 24, m = total / 60 % 60, s = total % 60;
    std::string text =
        days ? fmt::format("{}.{:02}:{:02}:{:02}", days, h, m, s) : fmt::format("{:02}:{:02}:{:02}", h, m, s);
    return negative ? "-" + text : text;
}

/// The store's unified receipt, {"Store", "TransactionID", "Payload"}; none when it does not read so.
std::optional<json> UnifiedReceipt(const std::optional<std::string>& receipt) {
    if (!receipt) return std::nullopt;
    // The last argument turns exceptions off: text that is not JSON gives a discarded value, which
    // fails is_object just as an array or a number does. The test covers the form alone, three
    // fields present and all of them strings.
    json j = json::parse(*receipt, nullptr, false);
    if (!j.is_object() || !j.contains("Store") || !j["Store"].is_string() || !j.contains("TransactionID") ||
        !j["TransactionID"].is_string() || !j.contains("Payload") || !j["Payload"].is_string())
        return std::nullopt;
    return j;
}
}  // namespace

// Returned by reference so that others can assign it. ProcessPurchase does not clear it after
// running it, so one callback serves each later purchase until it is replaced.
std::function<void()>& Billing_Manager::onPurchaseCompleteAfterEvent() {
    return S().onPurchaseCompleteAfterEvent;
}

Billing_Manager& Billing_Manager::Instance() {
    auto& s = S();
    // Makes a manager only when none is registered; one that already sits in a scene has
    // registered itself in OnCreate and is returned instead. The new object is kept across scene
    // loads, because the store may answer after the scene that asked has gone.
    if (!s.instance) {
        GameObject& go = GameObject::Create("Billing_Manager");
        SceneManager::DontDestroyOnLoad(go);
        s.instance = go.AddComponent<Billing_Manager>();
    }
    return *s.instance;
}

// ---- Log format -----------------------------------------------------------------------------------

std::string Billing_Manager::AppendInfo(const std::string& text) {
    // The time is counted from start-up, which lets the delay between a request and the store's
    // answer be read off the log.
    return "Billing_Manager -> " + text + ", Time -> " + ToText(static_cast<float>(Time::RealSinceStartup()));
}
void Billing_Manager::DebugLog(const std::string& text) { Log::Info(AppendInfo(text)); }
void Billing_Manager::DebugLogWarning(const std::string& text) { Log::Warning(AppendInfo(text)); }
void Billing_Manager::DebugLogError(const std::string& text) { Log::Error(AppendInfo(text)); }

// ---- Set-up ---------------------------------------------------------------------------------------

AppStore* Billing_Manager::store() const {
    // Find may come back empty, so a null store is an ordinary result that callers have to handle.
    auto* s = Application::Current().Find<Store>();
    return s ? s->store.get() : nullptr;
}

void Billing_Manager::OnCreate() {
    // The manager created last takes over the registration.
    S().instance = this;
    AppStore* appStore = store();
    // Without a store the kind is NotSpecified: the four flags below stay false, and StartStore
    // later logs an error and stops.
    storeKind_ = appStore ? appStore->kind() : StoreKind::NotSpecified;
    DebugLog(StoreKindName(storeKind_));
    const bool android = IsAndroidStore(storeKind_);
    m_IsGooglePlayStoreSelected = android && storeKind_ == StoreKind::GooglePlay;
    m_IsCloudMoolahStoreSelected = android && storeKind_ == StoreKind::CloudMoolah;
    m_IsXiaomiStoreSelected = android && storeKind_ == StoreKind::XiaomiMiPay;
    m_IsSamsungAppsStoreSelected = android && storeKind_ == StoreKind::SamsungApps;
    // Has to be loaded before either start path below, since StartStore goes through the catalogue
    // without a null test.
    catalog = Store::LoadCatalog();
    // The stores that need credentials get them from the deployment's settings; a malformed one is
    // named, its value never shown.
    const StoreCredentials credentials = StoreCredentials::FromSettings();
    for (const std::string& name : credentials.Malformed())
        DebugLogError("The setting " + name + " is malformed");
    // The store gets its credentials before StartStore initializes it. A malformed setting has
    // been logged by now but does not stop the start.
    if (appStore) appStore->Configure(credentials);
    if (!m_IsXiaomiStoreSelected) {
        StartStore();
        return;
    }
    // The Xiaomi store service starts first; the store itself starts only once the service reports
    // success. The sandbox store has no service of its own, which therefore reports success at once.
    xiaomiLoginHandler = std::make_unique<XiaomiLoginHandler>();
    // Both callbacks must be set before OnInitialized is called at the end, since the service may
    // answer within that call. The second one holds a Ref, so it does nothing if the manager has
    // been destroyed by then.
    xiaomiLoginHandler->initializeFailedAction = [](const std::string& message) { DebugLogError(message); };
    xiaomiLoginHandler->initializeSucceededAction = [self = Ref<Billing_Manager>(*this)] {
        if (self) self->StartStore();
    };
    xiaomiLoginHandler->OnInitialized();
}

void Billing_Manager::StartStore() {
    AppStore* appStore = store();
    if (!appStore) {
        DebugLogError("Purchasing is not initialized");
        return;
    }
    // Only the catalogue's valid products are registered.
    Catalog registered;
    // Entries with an empty id are left out of this copy but stay in `catalog`. The config Count
    // logged by OnInitialized therefore still includes them.
    for (auto& item : catalog->products)
        if (!item.id.empty()) registered.products.push_back(item);
    auto& relay = Application::Current().Get<BillingRelay>();
    // The relay is pointed at this manager before Initialize, so that an answer given within the
    // call is not lost. A later manager simply takes the relay over.
    relay.manager = this;
    appStore->Initialize(relay, registered);
}

void Billing_Manager::OnInitialized() {
    AppStore* appStore = store();
    if (!appStore) return;
    // PurchaseButtonClick refuses requests until this is set.
    controllerReady_ = true;
    _hasInited = true;
    // Clearing first keeps records from doubling if the store reports ready again. It also ends
    // the life of pointers handed out earlier by SearchSubScriptionItemInfo.
    subscriptionItems.clear();
    auto& products = appStore->products();
    for (auto& p : products) {
        // The receipt is dereferenced further down, so a product without one has to be skipped
        // here.
        if (!p.availableToPurchase || !p.hasReceipt()) continue;
        if (p.type != ProductType::Subscription) {
            DebugLog("the product is not a subscription product");
            continue;
        }
        std::optional<SubscriptionInfo> info;
        // The receipt is examined before the store is asked for details. `info` stays empty both
        // when that check fails and when the store has nothing to give, and both cases end in the
        // same log line.
        if (checkIfProductIsAvailableForSubscriptionManager(*p.receipt))
            info = appStore->GetSubscriptionInfo(p);
        if (!info) {
            DebugLog(
                "This product is not available for SubscriptionManager class, only products that are "
                "purchase by "
                "1.19+ SDK can use this class.");
            continue;
        }
        // The record copies the store's answer, so its dates and remaining time are those of this
        // moment and do not move on afterwards.
        subscriptionItems.emplace_back(*info);
        DebugLog(subscriptionItems.back().Describe());
    }
    // The number of digits in the product count, used to pad the item numbers: with 12 products
    // the width is 2 and the first item is listed as 01.
    const size_t width = std::to_string(products.size()).size();
    std::string listing = "OnInitialized Store: " + std::string(StoreKindName(storeKind_)) +
                          " -> config Count " + std::to_string(catalog ? catalog->products.size() : 0) +
                          " -> Initialized count " + std::to_string(products.size()) + "\n" +
                          fmt::format("Initialized items({0}):", products.size());
    for (size_t i = 0; i < products.size(); ++i) {
        const Product& p = products[i];
        listing += "\n" + fmt::format("{:0{}}", i + 1, width) + ":" + p.id +
                   " Available:" + ToText(p.availableToPurchase) + " - " + p.storeSpecificId + " - " +
                   EnumName(p.type) + " - " + (p.enabled ? "enabled" : "disabled") + " - " + p.title + " - " +
                   p.description + " - " + p.isoCurrencyCode + " - " + ToText(static_cast<float>(p.price)) +
                   " - " + p.priceString;
    }
    DebugLog(listing);
}

void Billing_Manager::OnInitializeFailed(InitializationFailureReason reason) {
    DebugLog("Billing failed to initialize!");
    // The reasons differ only in what is logged. controllerReady_ is not touched, so if the store
    // has not been ready before, purchases stay refused.
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable:
            DebugLog("Billing disabled!");
            break;
        case InitializationFailureReason::NoProductsAvailable:
            DebugLog("No products available for purchase!");
            break;
        case InitializationFailureReason::AppNotKnown:
            DebugLogError("Is your App correctly uploaded on the relevant publisher console?");
            break;
    }
}

// ---- Buying ---------------------------------------------------------------------------------------

bool Billing_Manager::PurchaseButtonClick(const std::string& productID) {
    // Tested first, so a second press is refused whatever product it names. A result of true means
    // only that the request went to the store; the outcome arrives later through ProcessPurchase
    // or OnPurchaseFailed.
    if (m_PurchaseInProgress) {
        Log::Warning("Please wait, purchase in progress");
        return false;
    }
    AppStore* appStore = store();
    if (!controllerReady_ || !appStore) {
        DebugLogError("Purchasing is not initialized");
        return false;
    }
    // An unknown id is turned away before the mark is set. If the store never answered for it, the
    // mark would stay and block later purchases.
    if (!appStore->FindProduct(productID)) {
        DebugLogError("No product has id " + productID);
        return false;
    }
    // A missing login is only a warning; the purchase goes ahead.
    if (m_IsXiaomiStoreSelected && !m_IsLoggedIn)
        DebugLogWarning("Purchase notifications will not be forwarded server-to-server. Login incomplete.");
    // Mark and id are set before the store is asked, because it may answer within the call. Set
    // afterwards, they would miss the EndPurchase of that answer and remain set with nothing left
    // to clear them.
    m_PurchaseInProgress = true;
    purchaseInProgressId_ = productID;
    appStore->InitiatePurchase(productID, "developerPayload");
    return true;
}

void Billing_Manager::ProcessPurchase(const Product& product) {
    DebugLog("Purchase OK: " + product.id);
    // Only the product being bought ends the purchase in progress: one the store delivers on its own
    // (a restore, say) must not open the way to a second request while the first is still asked.
    EndPurchase(product.id);
    // A purchase is granted only on a receipt that reads as the store's: anything else is logged and
    // grants nothing.
    auto receipt = UnifiedReceipt(product.receipt);
    if (!receipt) {
        DebugLogError("The receipt of " + product.id + " is malformed; nothing is granted");
        return;
    }
    // Reached only with a well-formed receipt, so a refused one leaves the previous id in place
    // for ValidateButtonClick.
    m_LastTransactionID = product.transactionId;
    // The new count is saved before the hub hears of the purchase, so code run from OnBuy already
    // reads it.
    const int n = IncreasePurchaseCount(product);
    DebugLog(fmt::format("{0} has now been purchased {1} times.", product.id, n));
    try {
        // The hub and the after-purchase callback each have their own try: if OnBuy throws, the
        // callback still runs, and the count already saved stands.
        if (SDKManager* hub = SDKManager::Instance()) hub->OnBuy(product.id);
    } catch (const std::exception& e) {
        DebugLogError(std::string("Invoke OnBuy Exception: ") + e.what());
    }
    if (auto& after = onPurchaseCompleteAfterEvent()) {
        try {
            after();
        } catch (const std::exception& e) {
            DebugLogError(std::string("Invoke onPurchaseCompleteAfterEvent Exception: ") + e.what());
        }
    }
    if (m_IsXiaomiStoreSelected) {
        // UnifiedReceipt has already established that Payload and TransactionID are strings, so
        // these conversions cannot throw. The payload is JSON held in a string and needs a parse
        // of its own; an empty one is passed over without a log.
        const std::string payloadText = (*receipt)["Payload"].get<std::string>();
        if (!payloadText.empty()) {
            json payload = json::parse(payloadText, nullptr, false);
            if (payload.is_object())
                DebugLog("Xiaomi receipt: storeSpecificId " + product.storeSpecificId + ", transactionId " +
                         (*receipt)["TransactionID"].get<std::string>());
            else
                DebugLogError("The Xiaomi receipt of " + product.id + " does not read");
        }
    }
    // The transaction is complete at once: a consumable is consumed here.
}

void Billing_Manager::OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) {
    // The reason comes as an argument, but the error code and description are the store's latest
    // ones. They are read before EndPurchase lets another request start and possibly replace them.
    AppStore* appStore = store();
    DebugLog("Purchase failed: " + product.id);
    DebugLog(PurchaseFailureReasonName(reason));
    DebugLog("Store specific error code: " +
             (appStore ? appStore->lastStoreSpecificErrorCode() : std::string()));
    if (appStore && !appStore->lastFailureDescription().empty())
        DebugLog("Purchase failure description message: " + appStore->lastFailureDescription());
    if (m_IsXiaomiStoreSelected) {
        // For this store the description may itself be JSON. Any other text, the empty one
        // included, gives no value, and the details are left out of the log.
        if (auto error = XiaomiPurchaseError::FromJson(appStore ? appStore->lastFailureDescription() : ""))
            if (error->purchaseInfo)
                DebugLog("productCode " + error->purchaseInfo->productCode + ", gameOrderId " +
                         error->purchaseInfo->gameOrderId);
        if (reason == PurchaseFailureReason::DuplicateTransaction)
            DebugLog("Duplicate transaction detected, unlock this item");
    }
    EndPurchase(product.id);
}

void Billing_Manager::EndPurchase(const std::string& productId) {
    // Answers for other products leave the mark alone. With "a" in progress, a restored "b"
    // changes nothing here, while "a" clears both fields; a repeated answer for "a" then finds no
    // mark and returns.
    if (!m_PurchaseInProgress || productId != purchaseInProgressId_) return;
    m_PurchaseInProgress = false;
    purchaseInProgressId_.clear();
}

// Does not end the purchase: it stays in progress until ProcessPurchase or OnPurchaseFailed
// arrives for the same id.
void Billing_Manager::OnDeferred(const Product& product) { DebugLog("Purchase deferred: " + product.id); }

// ---- Restoring ------------------------------------------------------------------------------------

void Billing_Manager::RestoreButtonClick() {
    AppStore* appStore = store();
    if (!appStore) return;
    // Captures a Ref and not the bare pointer, because the store may answer after the manager has
    // been destroyed.
    auto report = [self = Ref<Billing_Manager>(*this)](bool success) {
        if (self) self->OnTransactionsRestored(success);
    };
    if (m_IsCloudMoolahStoreSelected) {
        if (!m_IsLoggedIn) {
            DebugLogError("CloudMoolah purchase restoration aborted. Login incomplete.");
            return;
        }
        // Wraps `report` to log the result in this store's own terms before passing it on.
        appStore->RestoreTransactions([report](bool success) {
            DebugLog(std::string("restoreTransactionIDState = ") +
                     (success ? "RestoreSucceed" : "RestoreFailed"));
            report(success);
        });
    } else if (m_IsSamsungAppsStoreSelected || m_IsGooglePlayStoreSelected) {
        appStore->RestoreTransactions(report);
    } else if (storeKind_ == StoreKind::WinRT) {
        // With no callback, OnTransactionsRestored does not run for this request and the hub is
        // told nothing.
        appStore->RestoreTransactions(nullptr);  // the Windows store reports no result
    } else {
        appStore->RestoreTransactions(report);
    }
}

void Billing_Manager::OnTransactionsRestored(bool success) {
    DebugLog("Transactions restored." + ToText(success));
    if (SDKManager* hub = SDKManager::Instance()) hub->onTransactionsRestoredEvent(success);
}

// ---- Catalogue and counters -----------------------------------------------------------------------

const CatalogItem* Billing_Manager::GetCatalogItem(const std::string& catalogId) const {
    // Null while the catalogue is not loaded; unlike a failed search, this case can be told apart
    // only by the missing log line.
    if (!catalog) return nullptr;
    return GetCatalogItemByCatalogId(*catalog, catalogId);
}

const CatalogItem* Billing_Manager::GetCatalogItemByCatalogId(const Catalog& catalog, const std::string& id,
                                                              bool logNullError) {
    // Ids are compared exactly, and the first of several equal ones wins. The pointer leads into
    // the catalogue that was passed in, so it holds only while that product list exists unchanged.
    for (auto& item : catalog.products)
        if (item.id == id) return &item;
    if (logNullError) DebugLogError("GetCatalogItemByCatalogId, null result of catalogItemId " + id);
    return nullptr;
}

// The id "coins" gives PurchaseCount_coins. Products missing from the catalogue have no item and
// all share the key PurchaseCount_NullItemError. Counts are saved under these texts, so a changed
// prefix or id starts again from zero.
std::string Billing_Manager::GetPurchaseCountPrefsKey(const CatalogItem* item) {
    return "PurchaseCount_" + (item ? item->id : std::string("NullItemError"));
}

std::string Billing_Manager::GetPurchaseCountPrefsKey(const Product& product) const {
    return GetPurchaseCountPrefsKey(GetCatalogItem(product));
}

// Asks the saved settings each time and keeps no copy, so a count written by IncreasePurchaseCount
// is seen at once. A missing key gives 0.
int Billing_Manager::GetPurchaseCount(const CatalogItem* item) {
    // A counter that does not read as a count (below zero, say) counts as never bought.
    return std::max(0, Prefs::GetInt(GetPurchaseCountPrefsKey(item), 0));
}

int Billing_Manager::IncreasePurchaseCount(const Product& product) {
    const CatalogItem* item = GetCatalogItem(product);
    // Works from the cleaned-up count: a saved -3 reads as 0 and is written back as 1. The
    // saturating sum keeps a counter at its upper limit from wrapping to a negative number, which
    // would then read as never bought.
    const int n = SaturatingAdd(GetPurchaseCount(item), 1);
    Prefs::SetInt(GetPurchaseCountPrefsKey(item), n);
    return n;
}

// Sums over the catalogue's entries, so purchases counted under the NullItemError key are not part
// of the total. Without a catalogue the result is 0.
int Billing_Manager::GetTotalPurchaseCount() const {
    int total = 0;
    std::string lines;
    if (catalog)
        for (auto& item : catalog->products) {
            const int n = GetPurchaseCount(&item);
            // Saturating here too, since several large counts could overflow together even when
            // none does alone.
            total = SaturatingAdd(total, n);
            lines += "id : " + item.id + ", Count : " + std::to_string(n) + " \n";
        }
    DebugLog("Total Purchase Count : " + std::to_string(total) + "\n" + lines);
    return total;
}

const Billing_Manager::SubScriptionItemInfo* Billing_Manager::SearchSubScriptionItemInfo(
    const std::string& id) const {
    // Points into subscriptionItems and stays null when no record has the id. Callers must not
    // keep the pointer across another OnInitialized, which empties and refills that vector.
    const SubScriptionItemInfo* found = nullptr;
    for (auto& info : subscriptionItems)
        if (info.getProductId == id) {
            found = &info;
            break;
        }
    Log::Error("SubScriptionItemInfo : subscriptionItems count " + std::to_string(subscriptionItems.size()) +
               " result of " + id + ": " + (found ? " find " : " unfind ") + " --> " +
               ToText(static_cast<float>(Time::RealSinceStartup())));
    return found;
}

bool Billing_Manager::NeedRestoreButton() const {
    // Tells the screens whether to offer a restore button. GooglePlay is not among these stores,
    // though RestoreButtonClick can serve it when called.
    return storeKind_ == StoreKind::AppleAppStore || storeKind_ == StoreKind::MacAppStore ||
           storeKind_ == StoreKind::WinRT || m_IsSamsungAppsStoreSelected || m_IsCloudMoolahStoreSelected;
}

void Billing_Manager::LoginButtonClick() {
    // This return also protects the lines below: OnCreate makes the login handler only for the
    // Xiaomi store, and it is null for the others.
    if (!m_IsXiaomiStoreSelected) {
        DebugLog("Login is only required for the Xiaomi store");
        return;
    }
    // Both callbacks are assigned anew on each press and before OnLoggedIn, whose answer comes
    // within that call. They hold a Ref, so m_IsLoggedIn is written only while the manager exists.
    xiaomiLoginHandler->loginSucceededAction = [self = Ref<Billing_Manager>(*this)](const std::string& user) {
        if (!self) return;
        self->m_IsLoggedIn = true;
        DebugLog("Logged in: " + user);
    };
    xiaomiLoginHandler->loginFailedAction = [self = Ref<Billing_Manager>(*this)](const std::string& message) {
        if (self) self->m_IsLoggedIn = false;
        DebugLogError(message);
    };
    // The sandbox store service accepts the player at once.
    xiaomiLoginHandler->OnLoggedIn("sandbox-channel sandbox-user");
}

void Billing_Manager::ValidateButtonClick() {
    if (!m_IsXiaomiStoreSelected) {
        DebugLog("Remote purchase validation is only supported for the Xiaomi store");
        return;
    }
    // Here success means that ProcessPurchase has recorded a transaction id for this manager. The
    // method logs that and sends no request.
    DebugLog("Validate: transactionId " + m_LastTransactionID + ", success " +
             ToText(!m_LastTransactionID.empty()));
}

bool Billing_Manager::CompareId(const CatalogItem& item, const Product& product, const std::string&) {
    // Compares the catalogue ids, which are the same across stores here, and not storeSpecificId.
    return item.id == product.id;
}

std::string Billing_Manager::GetStoreName(StoreKind kind) {
    // These spellings differ from the enum's in places: AmazonAppStore becomes AmazonApps and
    // CloudMoolah becomes MoolahAppStore. checkIfProductIsAvailableForSubscriptionManager holds
    // four of them as texts of its own, so a change here does not reach it.
    switch (kind) {
        case StoreKind::GooglePlay:
            return "GooglePlay";
        case StoreKind::AmazonAppStore:
            return "AmazonApps";
        case StoreKind::CloudMoolah:
            return "MoolahAppStore";
        case StoreKind::SamsungApps:
            return "SamsungApps";
        case StoreKind::XiaomiMiPay:
            return "XiaomiMiPay";
        case StoreKind::DistributionPortal:
            return "DistributionPortal";
        case StoreKind::MacAppStore:
            return "MacAppStore";
        case StoreKind::AppleAppStore:
            return "AppleAppStore";
        case StoreKind::WinRT:
            return "WinRT";
        case StoreKind::TizenStore:
            return "TizenStore";
        default:
            // A kind without a name is logged and gives an empty string, which callers can test
            // for.
            DebugLogError(std::string("Unknow Store Type: ") + StoreKindName(kind));
            return "";
    }
}

// Walks down through JSON nested in strings: the receipt's Payload, its json field, and
// developerPayload inside that. A GooglePlay receipt passes only if the walk reaches an object
// with the two trial fields. A Payload of {"json": "{}"}, for example, gets as far as an empty
// inner object, finds no developerPayload and returns false.
bool Billing_Manager::checkIfProductIsAvailableForSubscriptionManager(const std::string& receipt) {
    const char* notEnough = "The product receipt does not contain enough information";
    json r = json::parse(receipt, nullptr, false);
    if (!r.is_object() || !r.contains("Store") || !r.contains("Payload")) {
        DebugLog(notEnough);
        return false;
    }
    // A null payload is refused for every store, without a log, before the store's name is looked
    // at.
    if (r["Payload"].is_null()) return false;
    const std::string storeName = r["Store"].is_string() ? r["Store"].get<std::string>() : "";
    // Gives null when the key is absent or not a string, and a discarded value when its text is
    // not JSON. The two are different states in this library, which is why the tests below ask for
    // both.
    auto decode = [](const json& j, const char* key) -> json {
        if (!j.is_object() || !j.contains(key) || !j[key].is_string()) return json();
        return json::parse(j[key].get<std::string>(), nullptr, false);
    };
    if (storeName == "GooglePlay") {
        // A payload that cannot be parsed needs no test of its own: decode finds no object in it
        // and returns null.
        json payload =
            r["Payload"].is_string() ? json::parse(r["Payload"].get<std::string>(), nullptr, false) : json();
        json inner = decode(payload, "json");
        if (inner.is_null() || inner.is_discarded()) {
            DebugLog(std::string(notEnough) + ", the 'json' field is missing");
            return false;
        }
        json developer = decode(inner, "developerPayload");
        if (developer.is_null() || developer.is_discarded()) {
            DebugLog(std::string(notEnough) + ", the 'developerPayload' field is missing");
            return false;
        }
        // Only the presence of the two fields counts; a value of false passes as well as true.
        if (!developer.is_object() || !developer.contains("is_free_trial") ||
            !developer.contains("has_introductory_price_trial")) {
            DebugLog(std::string(notEnough) + ", the product is not purchased using 1.19 or later");
            return false;
        }
        return true;
    }
    // For these stores the name decides, with no look inside the payload. Any other name, or one
    // that is not a string, gives false.
    return storeName == "AppleAppStore" || storeName == "AmazonApps" || storeName == "MacAppStore";
}

// ---- Records --------------------------------------------------------------------------------------

Billing_Manager::SubScriptionItemInfo::SubScriptionItemInfo(const SubscriptionInfo& info)
    : getProductId(info.productId),
      getSkuDetails(info.skuDetails),
      initDate(SDKManager::TotalSecondFormTimeStart()),
      getPurchaseDate(info.purchaseDate),
      getExpireDate(info.expireDate),
      getRemainingTime(info.remainingSeconds),
      getCancelDate(info.cancelDate),
      getFreeTrialPeriodString(info.freeTrialPeriodText),
      getFreeTrialPeriod(info.freeTrialSeconds),
      getSubscriptionInfoJsonString(info.ToJson()),
      getSubscriptionPeriod(info.periodSeconds),
      getIntroductoryPrice(info.introductoryPrice),
      getIntroductoryPricePeriod(info.introductoryPeriodSeconds),
      getIntroductoryPricePeriodCycles(info.introductoryPeriodCycles),
      isSubscribed(info.subscribed),
      isAutoRenewing(info.autoRenewing),
      isFreeTrial(info.freeTrial),
      isCancelled(info.cancelled),
      isExpired(info.expired) {
    // The texts are made once from the numbers copied above and are not refreshed if a number is
    // changed later.
    initDateString = Stamp(initDate);
    getPurchaseDateString = Stamp(getPurchaseDate);
    getExpireDateString = Stamp(getExpireDate);
    getRemainingTimeString = SpanText(getRemainingTime);
    getCancelDateString = Stamp(getCancelDate);
}

bool Billing_Manager::SubScriptionItemInfo::IsInSubscribedOrTrial() const {
    Log::Error(
        getProductId + " -> " +
        fmt::format("isSubscribed:{0}, isAutoRenewing:{1}, isFreeTrial:{2}, isCancelled:{3}, isExpired:{4}, "
                    "Time:{5}",
                    AnswerName(isSubscribed), AnswerName(isAutoRenewing), AnswerName(isFreeTrial),
                    AnswerName(isCancelled), AnswerName(isExpired),
                    ToText(static_cast<float>(Time::RealSinceStartup()))));
    // A running trial decides at once, before the other answers are looked at.
    if (isFreeTrial == Answer::True) return true;
    // Unsupported is treated differently on the two sides: for isSubscribed it counts as no, for
    // isExpired it does not rule the subscription out. Subscribed True with expired Unsupported
    // therefore gives true. isCancelled is logged but not consulted, so a cancelled subscription
    // counts until it is expired.
    return isSubscribed == Answer::True && isExpired != Answer::True;
}

int64_t Billing_Manager::SubScriptionItemInfo::GetRemainTimeDuration() const {
    Log::Error(getProductId + " -> " +
               fmt::format("initDate:{0}, getPurchaseDate:{1}, getExpireDate:{2}, getRemainingTime:{3}, "
                           "getCancelDate:{4}, getFreeTrialPeriod:{5}, getSubscriptionPeriod:{6}, Time:{7}",
                           initDateString, getPurchaseDateString, getExpireDateString, getRemainingTimeString,
                           getCancelDateString, ToText(static_cast<float>(getFreeTrialPeriod)),
                           ToText(static_cast<float>(getSubscriptionPeriod)),
                           ToText(static_cast<float>(Time::RealSinceStartup()))));
    // Works from the record's stored expiry and purchase dates. getRemainingTime is logged above
    // but plays no part in the result.
    return SDKManager::TotalSecondFormTimeStart(DateTime::FromSeconds(getExpireDate),
                                                DateTime::FromSeconds(getPurchaseDate));
}

// Builds the multi-line text that OnInitialized logs for each subscription. The introductory price
// line is derived: more than zero cycles reads as True.
std::string Billing_Manager::SubScriptionItemInfo::Describe() const {
    return "product id is: " + getProductId + "\npurchase date is: " + getPurchaseDateString +
           "\nsubscription next billing date is: " + getExpireDateString + "\nis subscribed? " +
           AnswerName(isSubscribed) + "\nis expired? " + AnswerName(isExpired) + "\nis cancelled? " +
           AnswerName(isCancelled) + "\nproduct is in free trial peroid? " + AnswerName(isFreeTrial) +
           "\nproduct is auto renewing? " + AnswerName(isAutoRenewing) +
           "\nsubscription remaining valid time until next billing date is: " + getRemainingTimeString +
           "\nis this product in introductory price period? " +
           (getIntroductoryPricePeriodCycles > 0 ? "True" : "False") +
           "\nthe product introductory localized price is: " + getIntroductoryPrice +
           "\nthe product introductory price period is: " + SpanText(getIntroductoryPricePeriod) +
           "\nthe number of product introductory price period cycles is: " +
           std::to_string(getIntroductoryPricePeriodCycles) + "\nsku details: " + getSkuDetails;
}

std::optional<Billing_Manager::XiaomiPurchaseError> Billing_Manager::XiaomiPurchaseError::FromJson(
    const std::string& text) {
    json j = json::parse(text, nullptr, false);
    // Only text that is not a JSON object gives no value. An object without the expected fields
    // still gives a record, with an empty error and no purchaseInfo, so callers have to test
    // purchaseInfo separately.
    if (!j.is_object()) return std::nullopt;
    XiaomiPurchaseError e;
    if (j.contains("error") && j["error"].is_string()) e.error = j["error"];
    if (j.contains("purchaseInfo") && j["purchaseInfo"].is_object()) {
        auto& p = j["purchaseInfo"];
        XiaomiPurchaseInfo info;
        // Absent fields and those that are not strings become empty text, so a partly filled
        // purchaseInfo is still returned.
        auto text = [&](const char* k) {
            return p.contains(k) && p[k].is_string() ? p[k].get<std::string>() : "";
        };
        info.productCode = text("productCode");
        info.gameOrderId = text("gameOrderId");
        info.orderQueryToken = text("orderQueryToken");
        e.purchaseInfo = info;
    }
    return e;
}

void Billing_Manager::Describe(Type<Billing_Manager>& type) {
    type.Field("_hasInited", &Billing_Manager::_hasInited)
        .Field("m_PurchaseInProgress", &Billing_Manager::m_PurchaseInProgress)
        .Field("m_LastTransactionID", &Billing_Manager::m_LastTransactionID)
        .Method("RestoreButtonClick", &Billing_Manager::RestoreButtonClick)
        .Method("GetTotalPurchaseCount", &Billing_Manager::GetTotalPurchaseCount)
        .Method("LoginButtonClick", &Billing_Manager::LoginButtonClick)
        .Method("ValidateButtonClick", &Billing_Manager::ValidateButtonClick);
}

CT_COMPONENT(Billing_Manager);

}  // namespace ct
