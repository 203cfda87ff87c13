/*
 * Turns the product catalogue and store settings into checked values and keeps the running
 * application's one app store. The catalogue is read from a JSON resource, either by the asset
 * check, which collects its errors, or by LoadCatalog, which logs them and caches the result. A
 * store passed to Set is updated in the input phase and reached through Current, which throws
 * until one is set. Credentials come from the environment, and Malformed reports by name those
 * that break their form.
 */
#include "platform/store/store.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/assets/asset_check.h"
#include "platform/assets/assets.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/scene/type.h"

namespace ct {

// Any value outside the table gives "Unknown": 12 gives "Sandbox", 13 is past the end, and a
// negative one becomes a huge size_t.
const char* StoreKindName(StoreKind kind) {
    auto i = static_cast<size_t>(kind);
    return i < std::size(EnumText<StoreKind>::names) ? EnumText<StoreKind>::names[i] : "Unknown";
}

const char* PurchaseFailureReasonName(PurchaseFailureReason reason) {
    // Indexed by the enum's value, so the order here must follow PurchaseFailureReason.
    static const char* names[] = {
        "PurchasingUnavailable", "ExistingPurchasePending", "ProductUnavailable",   "SignatureInvalid",
        "UserCancelled",         "PaymentDeclined",         "DuplicateTransaction", "Unknown"};
    auto i = static_cast<size_t>(reason);
    return i < std::size(names) ? names[i] : "Unknown";
}

// In the asset each entry of storeIds is one text, "store:id". Reading splits at the first colon,
// so "GooglePlay:a:b" gives store "GooglePlay" and id "a:b"; a store name therefore can't hold a
// colon. An entry without one is dropped silently.
void CatalogItem::Describe(Type<CatalogItem>& type) {
    type.Field("id", &CatalogItem::id)
        .Field("type", &CatalogItem::type)
        .Field("title", &CatalogItem::title)
        .Field("description", &CatalogItem::description)
        .Field("price", &CatalogItem::price)
        .Property(
            "storeIds",
            [](const CatalogItem& c) {
                std::vector<std::string> v;
                for (auto& [store, id] : c.storeIds) v.push_back(store + ":" + id);
                return v;
            },
            [](CatalogItem& c, const std::vector<std::string>& v) {
                c.storeIds.clear();
                for (auto& s : v) {
                    auto colon = s.find(':');
                    if (colon != std::string::npos)
                        c.storeIds.emplace_back(s.substr(0, colon), s.substr(colon + 1));
                }
            });
}

// The first match wins when ids repeat. The pointer goes into `products` and lasts only until that
// vector changes.
const CatalogItem* Catalog::Find(const std::string& id) const {
    for (auto& p : products)
        if (p.id == id) return &p;
    return nullptr;
}

// Errors don't empty the result: a product without an id is reported with its index, such as
// "[2]", and still stays in the list. Only a missing "products" member gives an empty catalogue.
Catalog Catalog::FromJson(const Json& j, ReadContext& ctx) {
    Catalog c;
    if (!j.is_object() || !j.contains("products")) {
        ctx.Error("expected { \"products\": [ … ] }");
        return c;
    }
    ReadContext::Scope s(ctx, "products");
    Codec<std::vector<CatalogItem>>::Read(j["products"], c.products, ctx);
    for (size_t i = 0; i < c.products.size(); ++i)
        if (c.products[i].id.empty()) {
            ReadContext::Scope e(ctx, "[" + std::to_string(i) + "]");
            ctx.Error("a product needs an id");
        }
    return c;
}

Product* AppStore::FindProduct(const std::string& id) {
    for (auto& p : products())
        if (p.id == id) return &p;
    return nullptr;
}

// Covers the dates, durations and texts listed here; the Answer fields and freeTrialPeriodText are
// not written.
std::string SubscriptionInfo::ToJson() const {
    Json j = {{"productId", productId},
              {"purchaseDate", purchaseDate},
              {"expireDate", expireDate},
              {"cancelDate", cancelDate},
              {"remainingSeconds", remainingSeconds},
              {"freeTrialSeconds", freeTrialSeconds},
              {"periodSeconds", periodSeconds},
              {"introductoryPrice", introductoryPrice},
              {"introductoryPeriodSeconds", introductoryPeriodSeconds},
              {"introductoryPeriodCycles", introductoryPeriodCycles},
              {"skuDetails", skuDetails}};
    return j.dump();
}

AppStore& Store::Current() {
    Store& s = Application::Current().Get<Store>();
    if (!s.store) throw std::logic_error("no app store was chosen");
    return *s.store;
}

void Store::Set(std::unique_ptr<AppStore> store) {
    auto& app = Application::Current();
    Store& s = app.Get<Store>();
    s.store = std::move(store);
    // The phase is added once, with 0 meaning not yet. Its callback looks up s.store each frame,
    // so a later Set needs no second phase, and a null store is just skipped.
    if (!s.phase)
        s.phase = app.AddPhase(Phase::Input, [&s] {
            if (s.store) s.store->Update(Time::RealSinceStartup());
        });
}

namespace {
constexpr const char* kCatalogPath = "Store/Catalog";
struct CatalogCache {
    std::optional<Catalog> catalog;
};

// With `errors` given, problems are appended there for the caller; with null they are logged. A
// resource that can't be loaded gives an empty catalogue and one error.
Catalog ReadCatalog(Assets& assets, std::vector<AssetError>* errors) {
    std::string error;
    const Json* j = assets.LoadResourceJson(kCatalogPath, &error);
    ReadContext ctx;
    ctx.file = "resources/Store/Catalog.json";
    Catalog c;
    if (!j)
        ctx.errors.push_back({"", "", error});
    else
        c = Catalog::FromJson(*j, ctx);
    if (errors)
        errors->insert(errors->end(), ctx.errors.begin(), ctx.errors.end());
    else
        for (auto& e : ctx.errors) Log::Error(e.ToText());
    return c;
}

// The initialiser runs for its side effect, registering the check during static initialisation,
// with no call from elsewhere.
const bool kRegistered = [] {
    RegisterAssetCheck({"store catalogue", [](Assets& assets, std::vector<AssetError>& errors) {
                            ReadCatalog(assets, &errors);
                        }});
    return true;
}();
}  // namespace

const Catalog& Store::LoadCatalog() {
    auto& cache = Application::Current().Get<CatalogCache>();
    // A failed read is cached too, so its errors are logged once and the resource isn't tried
    // again.
    if (!cache.catalog) cache.catalog = ReadCatalog(Application::Current().assets(), nullptr);
    return *cache.catalog;
}

StoreCredentials StoreCredentials::FromSettings() {
    auto setting = [](const char* name) {
        const char* v = std::getenv(name);
        // getenv returns null for an unset name, which std::string can't be built from.
        return std::string(v ? v : "");
    };
    StoreCredentials c;
    c.moolahAppKey = setting("CROSSTOWN_STORE_MOOLAH_APP_KEY");
    c.moolahHashKey = setting("CROSSTOWN_STORE_MOOLAH_HASH_KEY");
    c.xiaomiAppId = setting("CROSSTOWN_STORE_XIAOMI_APP_ID");
    c.xiaomiAppKey = setting("CROSSTOWN_STORE_XIAOMI_APP_KEY");
    c.xiaomiClientId = setting("CROSSTOWN_STORE_XIAOMI_CLIENT_ID");
    c.xiaomiClientKey = setting("CROSSTOWN_STORE_XIAOMI_CLIENT_KEY");
    c.tizenGroupId = setting("CROSSTOWN_STORE_TIZEN_GROUP_ID");
    return c;
}

// Unset values are skipped. A set one must have the exact length and only characters of its class:
// a 32-character Moolah app key containing "g" is listed, as is one of 31 hexadecimal digits.
std::vector<std::string> StoreCredentials::Malformed() const {
    auto all = [](const std::string& v, int (*is)(int)) {
        // The <cctype> tests are undefined for negative values, which a plain char may hold, hence
        // the cast.
        return std::all_of(v.begin(), v.end(),
                           [is](char ch) { return is(static_cast<unsigned char>(ch)) != 0; });
    };
    struct Rule {
        const char* name;
        const std::string& value;
        size_t length;
        int (*is)(int);
    };
    const Rule rules[] = {
        {"CROSSTOWN_STORE_MOOLAH_APP_KEY", moolahAppKey, 32, isxdigit},
        {"CROSSTOWN_STORE_MOOLAH_HASH_KEY", moolahHashKey, 2, isgraph},
        {"CROSSTOWN_STORE_XIAOMI_APP_ID", xiaomiAppId, 11, isgraph},
        {"CROSSTOWN_STORE_XIAOMI_APP_KEY", xiaomiAppKey, 12, isgraph},
        {"CROSSTOWN_STORE_XIAOMI_CLIENT_ID", xiaomiClientId, 14, isgraph},
        {"CROSSTOWN_STORE_XIAOMI_CLIENT_KEY", xiaomiClientKey, 15, isgraph},
        {"CROSSTOWN_STORE_TIZEN_GROUP_ID", tizenGroupId, 12, isdigit},
    };
    std::vector<std::string> bad;
    for (const Rule& r : rules)
        if (!r.value.empty() && (r.value.size() != r.length || !all(r.value, r.is))) bad.push_back(r.name);
    return bad;
}

}  // namespace ct
