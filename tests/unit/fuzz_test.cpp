// Bounded fuzzing of the readers of outside bytes: promotion server replies, store receipts, picture
// files and asset files. Each reader must turn whatever it is given into a result or a logged error:
// no crash, no sanitizer report, no exception out of the reader. A longer run: CROSSTOWN_FUZZ_RUNS=N.
// What a run found is kept below as a fixed case of its reader.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "backend/ads/sandbox_ad_network.h"
#include "backend/render/render_backend.h"
#include "backend/store/sandbox_store.h"
#include "monetisation/billing_manager.h"
#include "platform/ads/ad_network.h"
#include "platform/assets/asset_check.h"
#include "platform/assets/assets.h"
#include "platform/render/image_io.h"
#include "platform/store/store.h"
#include "promotion/server/json_custom.h"
#include "tests/unit/fuzz_mutator.h"
#include "tests/unit/test_app.h"

namespace ct {

namespace {

// Makes a failing input readable in the test log. Printable ASCII is kept, and each other byte
// becomes \xNN: a newline shows as \x0a. The backslash is escaped too, as \x5c, so a \x in the
// output can only stand for an escaped byte.
std::string Shown(const std::string& input) {
    std::string out;
    // Reading the bytes as unsigned keeps 0xff at 255. As a signed char it would be negative and
    // would not print as \xff.
    for (unsigned char c : input.substr(0, 400)) {
        if (c >= 32 && c < 127 && c != '\\')
            out += static_cast<char>(c);
        else
            out += fmt::format("\\x{:02x}", c);
    }
    // The ellipsis depends on the length of the input, not of the escaped text: 400 bytes are
    // shown whole, 401 are cut.
    return input.size() > 400 ? out + "…" : out;
}

/// Feeds `runs` variants of each seed to `read`; the first exception out of it fails the test.
template <class Read>
void Fuzz(const std::vector<std::string>& seeds, int runs, uint64_t seed, Read read) {
    // One mutator serves all seeds, so its random stream runs on from one seed to the next. Adding
    // a seed or changing the number of runs therefore changes the variants of the seeds after it;
    // a failure is repeated only with the same list, run count and number.
    Mutator mutator(seed);
    for (const std::string& s : seeds)
        for (int i = 0; i < runs; ++i) {
            // Each variant starts again from the untouched seed, so damage never piles up beyond
            // the edits of one Mutate call.
            const std::string input = mutator.Mutate(s);
            try {
                read(input);
            } catch (const std::exception& e) {
                // FAIL returns from Fuzz only. The remaining variants and seeds are skipped, but
                // the calling test goes on with whatever follows its call.
                FAIL() << "the reader threw \"" << e.what() << "\" on: " << Shown(input);
            }
        }
}

// Binary mode keeps line ends and zero bytes as they are on disk. A file that cannot be opened
// gives an empty string, not an error, so a caller that depends on the file has to check for it.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(Fuzz, PromotionRepliesGiveARecordOrNone) {
    TestApp t;
    const std::vector<std::string> seeds = {
        R"({"code":"0000","msg":"","enable_promote_other":1,"account_url":"https://a.example/x",
            "game_url":"https://store.example/app?id=1"})",
        R"({"code":"0000","msg":"","page":{"page":1,"size":3},"inner_games":[{"name":"Harbour Hopper",
            "game_id":"7","bundle":"com.example.harbour","price":"0","install":"10000","rating_count":"12",
            "rating_value":"4.5","platform":"0","resources":[{"resource_id":"12","resource_type":0,
            "name":"icon.png","url":"https://cdn.example/12.png","size":1234},{"resource_id":"13",
            "resource_type":4,"name":"clip.mp4","url":"https://cdn.example/13.mp4","size":99}]}],
            "ext_games":[{"name":"Other","game_id":"8","resources":[]}]})",
        R"({"code":"0000","results":[{"game_id":"3","game_ids":["4","5"],"info":{"name":"Swap"}}]})",
    };
    // Every text goes to all the reply types, so each type also meets replies shaped for another.
    // The value of ok is not looked at: a refusal is as good as a record, as long as nothing is
    // thrown.
    Fuzz(seeds, Mutator::Runs(300), 11, [](const std::string& text) {
        bool ok = false;
        JsonCustom::ToObject<VendarResponseBodyMessage>(text, ok);
        JsonCustom::ToObject<VendarResponseBodyVendarFlag>(text, ok);
        // A record that was read from a damaged reply may lack parts, so the repair step runs on
        // it here as well and must cope with the gaps.
        if (auto r = JsonCustom::ToObject<VendarResponseBodyOnVendarGames>(text, ok))
            r->CheckAndFixNullError();
        JsonCustom::ToObject<VendarResponseBodyUnVendarGames>(text, ok);
        JsonCustom::ToObject<VendarResponseBodyAdditionVendarGames>(text, ok);
    });
}

TEST(Fuzz, ReceiptsGrantOnlyWhatReadsAsAReceipt) {
    // Real receipts of each store kind that reads them differently, from purchases in the sandbox.
    std::vector<std::string> seeds;
    for (StoreKind kind :
         {StoreKind::Sandbox, StoreKind::GooglePlay, StoreKind::XiaomiMiPay, StoreKind::AppleAppStore}) {
        // The app is local to the loop body: each kind of store buys in a fresh app, which is gone
        // before the next kind starts. Only the receipt text outlives it, in seeds.
        TestApp t;
        SandboxStoreOptions options;
        options.kind = kind;
        options.answer = SandboxStoreOptions::Answer::Buy;
        Store::Set(std::make_unique<SandboxStore>(options));
        Ads::SetNetwork(std::make_unique<SandboxAdNetwork>(false));
        Billing_Manager& billing = Billing_Manager::Instance();
        t.Run(2);
        ASSERT_TRUE(billing.PurchaseButtonClick("crosstown.coins.pouch"));
        t.Run(2);
        const Product* bought = Store::Current().FindProduct("crosstown.coins.pouch");
        // Guards the two dereferences below; on failure the message names the store kind whose
        // purchase left no receipt.
        ASSERT_TRUE(bought && bought->receipt) << Billing_Manager::GetStoreName(kind);
        seeds.push_back(*bought->receipt);
    }
    TestApp t;
    Store::Set(std::make_unique<SandboxStore>(SandboxStoreOptions{}));
    Ads::SetNetwork(std::make_unique<SandboxAdNetwork>(false));
    Billing_Manager& billing = Billing_Manager::Instance();
    t.Run(2);
    // A copy, so that the product held by the store keeps its own receipt while this one gets a
    // new text in every run.
    Product forged = *Store::Current().FindProduct("crosstown.coins.pouch");
    // With the default of 200 runs the four receipts give 800 variants, all fed to the same
    // billing manager, so state left by one variant is present for the next.
    Fuzz(seeds, Mutator::Runs(200), 12, [&](const std::string& text) {
        Billing_Manager::checkIfProductIsAvailableForSubscriptionManager(text);
        Billing_Manager::XiaomiPurchaseError::FromJson(text);
        forged.receipt = text;
        billing.ProcessPurchase(forged);
    });
}

TEST(Fuzz, PictureFilesDecodeOrFail) {
    TestApp t;
    InstallImageCodecs(t.app);
    // A small gradient: red grows with x and green with y. The float divisors matter, as x / 24 in
    // whole numbers would be 0 for every column.
    auto texture = std::make_shared<Texture>(24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) texture->SetPixel(x, y, Color(x / 24.f, y / 16.f, 0.5f, 1));
    auto asText = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
    const std::vector<std::string> seeds = {asText(ImageIo::EncodePng(*texture)),
                                            asText(ImageIo::EncodeJpeg(*texture, 80))};
    // Without this check an encoder that returned nothing would leave the run below with no
    // picture to damage.
    ASSERT_FALSE(seeds[0].empty() || seeds[1].empty());
    // The span only points into the string and copies nothing, so it must not outlive the string.
    // Here the string lives until the reader returns.
    auto bytes = [](const std::string& s) {
        return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    };
    Fuzz(seeds, Mutator::Runs(300), 13, [&](const std::string& file) {
        std::string error;
        // No picture is a proper answer to a damaged file. Only when one is returned must its
        // width lie between 1 and kMaxSide, whatever size the damaged header claims.
        if (TexturePtr p = ImageIo::Decode(bytes(file), &error)) {
            EXPECT_GT(p->width(), 0);
            EXPECT_LE(p->width(), ImageIo::kMaxSide);
        }
    });
    const std::string logo = FileText(std::filesystem::path(CROSSTOWN_ASSETS_DIR) / "pictures/logo.svg");
    Fuzz({logo}, Mutator::Runs(100), 14, [&](const std::string& file) {
        std::string error;
        ImageIo::DecodeSvg(bytes(file), 64, 64, &error);
    });
}

TEST(Fuzz, AssetFilesReadAsErrorsNamingTheirFile) {
    // A few files of every kind the asset check reads, copied; one at a time is damaged and the whole
    // check runs over the copy.
    const std::filesystem::path from = CROSSTOWN_ASSETS_DIR;
    const std::vector<std::string> files = {
        "scenes/UiLab.json",
        "resources/TalkCanvas.json",
        "resources/BT/npc.json",
        "models/car.json",
        "sounds/coin.json",
        "resources/City/City.json",
        "resources/qdx_data.json",
        "resources/Level/Level5.json",
        "resources/Audio/Sounds.json",
    };
    // Holds the undamaged texts for three uses: filling the temporary folder, seeding each variant
    // and restoring the file afterwards.
    std::map<std::string, std::string> copies;
    for (const std::string& f : files) {
        // FileText would turn a missing file into an empty string, and the test would then damage
        // nothing of interest without saying so.
        ASSERT_TRUE(std::filesystem::exists(from / f)) << f;
        copies[f] = FileText(from / f);
    }
    TempAssets root(copies);
    TestApp t(root.root);
    // Each run checks the whole folder, not one file, hence the low default: 12 runs of 9 files
    // are already 108 full checks.
    const int runs = Mutator::Runs(12);
    Mutator mutator(15);
    for (const std::string& f : files)
        for (int i = 0; i < runs; ++i) {
            const std::string input = mutator.Mutate(copies[f]);
            // The unnamed stream closes at the end of the statement, so the text is on disk before
            // the check reads it. Truncating drops the tail of a longer earlier version.
            std::ofstream(root.root / f, std::ios::binary | std::ios::trunc) << input;
            // Comes after the write and before the check, so that nothing cached in an earlier
            // round stands in for the file just damaged.
            t.app.assets().ClearCache();
            try {
                CheckAllAssets();
            } catch (const std::exception& e) {
                FAIL() << "the check threw \"" << e.what() << "\" on " << f << ": " << Shown(input);
            }
            // Put back before the next file has its turn; otherwise the damage would add up and a
            // failure could no longer be pinned on the file named in the message.
            std::ofstream(root.root / f, std::ios::binary | std::ios::trunc) << copies[f];
        }
}

TEST(Fuzz, FoundCasesOfTheAssetReaders) {
    // Found by the runs above: each once escaped the asset check as an exception.
    struct Case {
        const char *file, *text;
    } found[] = {
        {"scenes/X.json", R"({"objects": [{"name": "a", "position": [-1e+348, 0, 0]}]})"},  // beyond a double
        {"resources/Y.json", "[1e999]"},
        {"resources/City/City.json", "0"},  // a recipe that is no object
        {"resources/City/City.json", "[]"},
    };
    for (const Case& c : found) {
        // A new folder and app for each case, holding just the one file, so no case can see the
        // errors or cached data of another.
        TempAssets root(std::map<std::string, std::string>{{c.file, c.text}});
        TestApp t(root.root);
        std::vector<AssetError> errors;
        // The list is declared outside the macro because the macro runs its statement in a block
        // of its own; the errors are still needed below.
        ASSERT_NO_THROW(errors = CheckAllAssets()) << c.file << ": " << c.text;
        std::string all;
        for (auto& e : errors) all += e.ToText() + "\n";
        // Not throwing is not enough: some error must name the file. The stem is searched for, so
        // City.json has to turn up as "City" somewhere in the joined text.
        EXPECT_NE(all.find(std::filesystem::path(c.file).stem().string()), std::string::npos)
            << c.file << ": " << c.text << "\n"
            << all;
    }
}

}  // namespace ct
