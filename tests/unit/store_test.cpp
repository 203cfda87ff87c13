// The sandbox store: it starts, sells through a purchase sheet, answers on later frames, keeps its
// account's purchases and restores them; tests make it decline, defer, fail or act as any store.
#include <gtest/gtest.h>

#include "backend/store/sandbox_store.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

// Turns each callback into a line of text, so a test can compare what was heard, and in which
// order, with one expected list.
struct Recorder : StoreListener {
    std::vector<std::string> heard;
    void OnInitialized() override { heard.push_back("initialised"); }
    void OnInitializeFailed(InitializationFailureReason) override { heard.push_back("failed to start"); }
    void ProcessPurchase(const Product& p) override { heard.push_back("bought " + p.id); }
    void OnPurchaseFailed(const Product& p, PurchaseFailureReason r) override {
        heard.push_back("failed " + p.id + " " + PurchaseFailureReasonName(r));
    }
    void OnDeferred(const Product& p) override { heard.push_back("deferred " + p.id); }
    // Hands over the lines and leaves the list empty, so the next call returns just what was heard
    // in between. Tests also call it to throw away messages they do not care about.
    std::vector<std::string> Take() { return std::exchange(heard, {}); }
};

using Heard = std::vector<std::string>;

struct StoreFixture : ::testing::Test {
    TestApp t;
    Recorder listener;
    // The process id keeps test processes that run at the same time from sharing an account.
    std::filesystem::path account =
        std::filesystem::temp_directory_path() / ("sandbox-account-" + std::to_string(::getpid()) + ".json");
    ~StoreFixture() override { std::filesystem::remove(account); }

    // Any account file in the options is replaced by the fixture's own, so stores opened one after
    // another in a test share their purchases. The reference is taken before Store::Set receives
    // ownership.
    SandboxStore& Open(SandboxStoreOptions options = {}) {
        options.accountFile = account;
        auto store = std::make_unique<SandboxStore>(options);
        SandboxStore& ref = *store;
        Store::Set(std::move(store));
        ref.Initialize(listener, Store::LoadCatalog());
        // Run(0.5) plays 30 frames, enough for the store to report its start, so the listener
        // already holds that line when Open returns.
        t.Run(0.5);
        return ref;
    }
};

TEST_F(StoreFixture, TheCatalogueHoldsEveryProductTheDataNames) {
    const Catalog& c = Store::LoadCatalog();
    for (const char* id : {"crosstown.gun2.unlock", "crosstown.man7.upgradeall", "crosstown.usercar11.unlock",
                           "crosstown.refill.ammo", "crosstown.refill.health", "crosstown.removeads"})
        EXPECT_NE(c.Find(id), nullptr) << id;
    EXPECT_EQ(c.Find("crosstown.refill.ammo")->type, ProductType::Consumable);
    EXPECT_EQ(c.Find("crosstown.removeads")->type, ProductType::NonConsumable);
}

TEST_F(StoreFixture, APurchaseWaitsForTheSheetAndChargesNothing) {
    SandboxStore& store = Open();
    EXPECT_EQ(listener.Take(), Heard{"initialised"});
    store.InitiatePurchase("crosstown.gun2.unlock", "developerPayload");
    // The 120 frames show that the sheet does not close or answer by itself.
    t.Run(2);
    ASSERT_NE(store.sheet(), nullptr);
    EXPECT_EQ(store.sheet()->id, "crosstown.gun2.unlock");
    EXPECT_TRUE(listener.Take().empty()) << "the sheet waits for the player";
    // A second purchase while the sheet is open is refused and leaves the first one on the sheet,
    // so the answer below still buys the gun. Both results reach the listener during the next
    // frames, the refusal first.
    store.InitiatePurchase("crosstown.coins.bag", "developerPayload");
    store.AnswerSheet(true);
    t.Run(0.5);
    EXPECT_EQ(listener.Take(),
              (Heard{"failed crosstown.coins.bag ExistingPurchasePending", "bought crosstown.gun2.unlock"}));
    auto receipt = Json::parse(*store.FindProduct("crosstown.gun2.unlock")->receipt);
    EXPECT_TRUE(receipt.contains("Store") && receipt.contains("Payload"));
    store.InitiatePurchase("crosstown.coins.bag", "developerPayload");
    store.AnswerSheet(false);
    t.Run(0.5);
    EXPECT_EQ(listener.Take(), Heard{"failed crosstown.coins.bag UserCancelled"});
    // The gun was bought above, so the store refuses it without waiting for a sheet to be
    // answered.
    store.InitiatePurchase("crosstown.gun2.unlock", "developerPayload");
    t.Run(0.5);
    EXPECT_EQ(listener.Take(), Heard{"failed crosstown.gun2.unlock DuplicateTransaction"}) << "already owned";
}

TEST_F(StoreFixture, TheAccountKeepsItsPurchasesForARestore) {
    SandboxStoreOptions buy;
    // With a ready answer no sheet opens, so the second purchase is not refused as pending.
    buy.answer = SandboxStoreOptions::Answer::Buy;
    SandboxStore& first = Open(buy);
    first.InitiatePurchase("crosstown.removeads", "developerPayload");
    first.InitiatePurchase("crosstown.gun3.unlock", "developerPayload");  // without a sheet both go through
    t.Run(1);
    listener.Take();
    // Opens the same account as another kind of store, which shows that purchases belong to the
    // account file and not to the store object that sold them.
    SandboxStoreOptions apple;
    apple.kind = StoreKind::AppleAppStore;
    SandboxStore& second = Open(apple);
    // The receipt is there as soon as the store has started, before any restore is asked for.
    EXPECT_TRUE(second.FindProduct("crosstown.removeads")->hasReceipt());
    // Drops what was heard during the start, so a "bought" line found later can only come from the
    // restore.
    listener.Take();
    bool restored = false;
    second.RestoreTransactions([&](bool ok) { restored = ok; });
    t.Run(0.5);
    EXPECT_TRUE(restored);
    // The account also owns the gun, so the test looks for one line and does not compare the whole
    // list.
    auto heard = listener.Take();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "bought crosstown.removeads"), heard.end());
    // The receipt names the kind of store that is open now, not the one through which the product
    // was bought.
    EXPECT_EQ(Json::parse(*second.FindProduct("crosstown.removeads")->receipt)["Store"], "AppleAppStore");
}

TEST_F(StoreFixture, DeclineDeferAndFailToStart) {
    struct Case {
        SandboxStoreOptions::Answer answer;
        Heard heard;
    } cases[] = {
        {SandboxStoreOptions::Answer::Decline, {"failed crosstown.coins.pouch PaymentDeclined"}},
        {SandboxStoreOptions::Answer::Fail, {"failed crosstown.coins.pouch Unknown"}},
        {SandboxStoreOptions::Answer::Defer, {"deferred crosstown.coins.pouch"}},
    };
    for (auto& c : cases) {
        SandboxStoreOptions o;
        o.answer = c.answer;
        SandboxStore& store = Open(o);
        listener.Take();
        store.InitiatePurchase("crosstown.coins.pouch", "developerPayload");
        t.Run(1);
        EXPECT_EQ(listener.Take(), c.heard);
        // A deferred purchase is neither bought nor failed until it is settled; settling it with
        // true then delivers it like any other purchase.
        if (c.answer == SandboxStoreOptions::Answer::Defer) {
            store.SettleDeferred(true);
            t.Run(1);
            EXPECT_EQ(listener.Take(), Heard{"bought crosstown.coins.pouch"});
        }
    }
    SandboxStoreOptions broken;
    broken.failToStart = true;
    SandboxStore& store = Open(broken);
    // A failed start is reported through the listener, and Open still returns a store. The exact
    // comparison works because the loop's last Take emptied the list.
    EXPECT_EQ(listener.Take(), Heard{"failed to start"});
    EXPECT_FALSE(store.initialised());
}

}  // namespace
}  // namespace ct

namespace ct {
namespace {

TEST(StoreCredentials, ComeFromTheSettingsAndOnlyTheNamesOfMalformedOnesAreTold) {
    struct Case {
        const char* name;
        const char* value;
        bool malformed;
    } cases[] = {
        {"CROSSTOWN_STORE_MOOLAH_APP_KEY", "0123456789abcdef0123456789ABCDEF", false},
        {"CROSSTOWN_STORE_MOOLAH_HASH_KEY", "k9", false},
        {"CROSSTOWN_STORE_XIAOMI_APP_ID", "short", true},
        {"CROSSTOWN_STORE_TIZEN_GROUP_ID", "12345678901x", true},
    };
    // The last argument overwrites a value already in the environment, so the test does not depend
    // on the machine it runs on.
    for (const Case& c : cases) ::setenv(c.name, c.value, 1);
    const StoreCredentials credentials = StoreCredentials::FromSettings();
    EXPECT_EQ(credentials.moolahHashKey, "k9");
    // Worked out before the loop below removes the variables, so removing them does not change
    // this list.
    const std::vector<std::string> bad = credentials.Malformed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::find(bad.begin(), bad.end(), c.name) != bad.end(), c.malformed);
        // Each reported name is searched for every value in the table, well-formed ones included,
        // so no setting can leak into the report.
        for (const std::string& b : bad) EXPECT_EQ(b.find(c.value), std::string::npos) << "no value is told";
        ::unsetenv(c.name);
    }
    // By now the loop has removed all four variables, so the settings are read again without them.
    EXPECT_TRUE(StoreCredentials::FromSettings().Malformed().empty()) << "absent settings are no fault";
}

}  // namespace
}  // namespace ct
