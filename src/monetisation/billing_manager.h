#pragma once
// The only component that talks to the app store. It starts the store with the product catalogue,
// buys one product at a time for the ads hub, counts every processed purchase per product in the
// saved values, reports each one to the hub, restores earlier purchases as the selected store
// requires, and keeps a record of each subscription the store reports with a receipt.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/store/store.h"

namespace ct {

class Billing_Manager : public Component, public StoreListener {
public:
    /// The store's subscription details of one product, as the manager keeps them.
    struct SubScriptionItemInfo {
        std::string getProductId;
        std::string getSkuDetails;
        std::string initDateString;
        int64_t initDate = 0;  ///< seconds since 1970, UTC, like every date of the record
        std::string getPurchaseDateString;
        int64_t getPurchaseDate = 0;
        std::string getExpireDateString;
        int64_t getExpireDate = 0;
        std::string getRemainingTimeString;
        double getRemainingTime = 0;  ///< seconds
        std::string getCancelDateString;
        int64_t getCancelDate = 0;
        std::string getFreeTrialPeriodString;
        double getFreeTrialPeriod = 0;  ///< seconds
        std::string getSubscriptionInfoJsonString;
        double getSubscriptionPeriod = 0;  ///< seconds
        std::string getIntroductoryPrice;
        double getIntroductoryPricePeriod = 0;  ///< seconds
        int64_t getIntroductoryPricePeriodCycles = 0;
        using Answer = SubscriptionInfo::Answer;
        Answer isSubscribed = Answer::Unsupported, isAutoRenewing = Answer::Unsupported,
               isFreeTrial = Answer::Unsupported, isCancelled = Answer::Unsupported,
               isExpired = Answer::Unsupported;

        SubScriptionItemInfo() = default;
        explicit SubScriptionItemInfo(const SubscriptionInfo& info);
        /// In a free trial, or subscribed and not expired.
        bool IsInSubscribedOrTrial() const;
        /// Whole seconds from the purchase date to the expiry date.
        int64_t GetRemainTimeDuration() const;
        /// The multi-line description the manager logs.
        std::string Describe() const;
    };

    struct XiaomiPurchaseInfo {
        std::string productCode, gameOrderId, orderQueryToken;
    };
    /// The Xiaomi store's error text of the last failed purchase.
    struct XiaomiPurchaseError {
        std::string error;
        std::optional<XiaomiPurchaseInfo> purchaseInfo;
        /// None when the text is not such a record.
        static std::optional<XiaomiPurchaseError> FromJson(const std::string& text);
    };
    /// The Xiaomi store service's login listener: each of its answers runs one callback.
    struct XiaomiLoginHandler {
        std::function<void()> initializeSucceededAction;
        std::function<void(const std::string&)> initializeFailedAction;
        std::function<void(const std::string&)> loginSucceededAction;  ///< the user's information
        std::function<void(const std::string&)> loginFailedAction;
        void OnInitialized() const {
            if (initializeSucceededAction) initializeSucceededAction();
        }
        void OnInitializeFailed(const std::string& message) const {
            if (initializeFailedAction) initializeFailedAction(message);
        }
        void OnLoggedIn(const std::string& user) const {
            if (loginSucceededAction) loginSucceededAction(user);
        }
        void OnLoginFailed(const std::string& message) const {
            if (loginFailedAction) loginFailedAction(message);
        }
    };

    std::optional<Catalog> catalog;  ///< loaded when the manager is created
    std::vector<SubScriptionItemInfo> subscriptionItems;
    bool _hasInited = false;
    bool m_IsGooglePlayStoreSelected = false, m_IsSamsungAppsStoreSelected = false,
         m_IsCloudMoolahStoreSelected = false, m_IsXiaomiStoreSelected = false;
    std::string m_LastTransactionID;
    bool m_IsLoggedIn = false;
    std::unique_ptr<XiaomiLoginHandler> xiaomiLoginHandler;
    bool m_FetchReceiptPayloadOnPurchase = false;
    bool m_PurchaseInProgress = false;
    /// Run after each processed purchase; nothing subscribes to it in the game.
    static std::function<void()>& onPurchaseCompleteAfterEvent();

    /// The manager; made, with its own persistent object, on first use.
    static Billing_Manager& Instance();

    /// Starts one purchase. False when it was refused (and so will never be reported).
    bool PurchaseButtonClick(const std::string& productID);
    void RestoreButtonClick();

    const CatalogItem* GetCatalogItem(const std::string& catalogId) const;
    const CatalogItem* GetCatalogItem(const Product& product) const { return GetCatalogItem(product.id); }
    static const CatalogItem* GetCatalogItemByCatalogId(const Catalog& catalog, const std::string& id,
                                                        bool logNullError = true);
    static std::string GetPurchaseCountPrefsKey(const CatalogItem* item);
    std::string GetPurchaseCountPrefsKey(const Product& product) const;
    /// The saved counter; absent, not a number or below zero reads as 0.
    static int GetPurchaseCount(const CatalogItem* item);
    int IncreasePurchaseCount(const Product& product);
    int GetTotalPurchaseCount() const;
    const SubScriptionItemInfo* SearchSubScriptionItemInfo(const std::string& productId) const;
    bool hasInited() const { return _hasInited; }
    bool NeedRestoreButton() const;
    bool NeedLoginButton() const { return m_IsXiaomiStoreSelected; }
    bool NeedValidateButton() const { return m_IsXiaomiStoreSelected; }
    void LoginButtonClick();
    void ValidateButtonClick();
    static bool CompareId(const CatalogItem& item, const Product& product, const std::string& storeTypeName);
    static std::string GetStoreName(StoreKind kind);
    static bool checkIfProductIsAvailableForSubscriptionManager(const std::string& receipt);

    static std::string AppendInfo(const std::string& text);
    static void DebugLog(const std::string& text);
    static void DebugLogWarning(const std::string& text);
    static void DebugLogError(const std::string& text);

    // What the store tells the manager.
    void OnInitialized() override;
    void OnInitializeFailed(InitializationFailureReason reason) override;
    void ProcessPurchase(const Product& product) override;
    void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override;
    void OnDeferred(const Product& product) override;
    void OnTransactionsRestored(bool success);

    static void Describe(Type<Billing_Manager>& type);

private:
    void OnCreate() override;
    void StartStore();
    void EndPurchase(const std::string& productId);
    AppStore* store() const;
    bool controllerReady_ = false;
    std::string purchaseInProgressId_;  ///< the product of the purchase in progress  ///< the store reported
                                        ///< itself initialised
    StoreKind storeKind_ = StoreKind::NotSpecified;
};

}  // namespace ct
