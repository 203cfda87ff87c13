// The game is killed while it changes records every frame, and while the player buys and wins
// through the game's own screens; the save then holds whole frames, and its coins match what it holds.
#include <gtest/gtest.h>

#include <random>

#include "backend/ads/sandbox_ad_network.h"
#include "backend/storage/sqlite_prefs.h"
#include "backend/store/sandbox_store.h"
#include "career/garage/arsenal.h"
#include "career/garage/character_garage.h"
#include "career/garage/garage.h"
#include "career/parking/car_park_game_rule.h"
#include "career/ui/info_windows_ctrl.h"
#include "foundation/data/data_hub.h"
#include "foundation/data/qdx_data_extensions.h"
#include "openworld/level/qerv_game_rule.h"
#include "platform/ads/ad_network.h"
#include "platform/store/store.h"
#include "tests/unit/child_game.h"
#include "tests/unit/faulty_disk.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

namespace fs = std::filesystem;

/// One frame's purchase: coins paid, a gun chosen, its bullets set, all to match the frame number.
void Purchase(int frame) {
    auto user = Main::Sington().GetUserData();
    auto gun = QDXDataExtensions::TryGetCustom<QDXGunsData>("gun" + std::to_string(frame % 10 + 1));
    user->money = 1000 + frame;
    gun->bullet = frame;
    user->nowGun = gun;
}

TEST(DataSave, RecordsChangedEveryFrameSurviveTheGameBeingKilled) {
    const test::DataFolder data("records");
    const fs::path& dataDir = data.path;
    test::ChildGame child([&](test::ChildGame& self) {
        std::string error;
        auto backend = SqlitePrefsBackend::Open(dataDir, error);
        if (!backend) return;
        TestApp game(CROSSTOWN_ASSETS_DIR, std::move(backend));
        for (int frame = 1;; ++frame) {
            Purchase(frame);
            game.Frame();  // hands the frame's changes to the save's writer as one transaction
            if (!game.app.prefs().AwaitCommitted() || !self.Tell(frame)) break;
        }
    });
    ASSERT_TRUE(child.ok());
    const int committed = child.ReadUntil(30);
    ASSERT_EQ(committed, 30) << "the game stopped early";
    ASSERT_TRUE(test::ChildGame::WasKilled(child.Kill()));

    std::string error;
    auto backend = SqlitePrefsBackend::Open(dataDir, error);
    ASSERT_TRUE(backend) << error;
    TestApp game(CROSSTOWN_ASSETS_DIR, std::move(backend));
    auto user = Main::Sington().GetUserData();
    const int frame = user->money - 1000;
    EXPECT_GE(frame, committed);
    EXPECT_EQ(user->nowGun->Key(), "gun" + std::to_string(frame % 10 + 1)) << "the gun of the same frame";
    EXPECT_EQ(user->nowGun->bullet.get(), frame) << "with that frame's bullets";
}

// Killed while buying and winning --------------------------------------------------------------------

constexpr int kStartCoins = 5'000'000;

/// The seconds left when the test wins a level: one more than its third star needs.
float WinningTime(const QDXLevelDataData& level) {
    return std::max({level.g1st.get(), level.g2st.get(), level.g3st.get()}) + 1;
}
bool IsBusLevel(int n) { return n % 5 == 0; }

/// The game's screens that spend and earn coins, made as the menu room and the levels make them: the
/// three garage pages, a paint or tyre button, and the two level rules, whose win screen pays.
struct Economy {
    TestApp t;
    Garage* cars = nullptr;
    CharacterGarage* heroes = nullptr;
    Arsenal* guns = nullptr;
    ItemBuyButton* item = nullptr;
    QervGameRule* city = nullptr;
    CarParkGameRule* bus = nullptr;

    explicit Economy(std::unique_ptr<PrefsBackend> save) : t(CROSSTOWN_ASSETS_DIR, std::move(save)) {
        Ads::SetNetwork(std::make_unique<SandboxAdNetwork>(false));
        Store::Set(std::make_unique<SandboxStore>(SandboxStoreOptions{}));
        cars = &Open<Garage>("Cars");
        heroes = &Open<CharacterGarage>("Heroes");
        guns = &Open<Arsenal>("Guns");
        item = &GameObject::Create("Paint").AddComponent<ItemBuyButton>();
        // The rules are only asked for their win screens: their objects stay off, so no level is built.
        auto& rules = GameObject::Create("Rules");
        rules.SetActive(false);
        city = &rules.AddComponent<QervGameRule>();
        bus = &rules.AddComponent<CarParkGameRule>();
        bus->level = 0;  // as the game scene has it: the coins per star are the current level's
    }
    template <class Page>
    Page& Open(const char* name) {
        auto& object = GameObject::Create(name);
        auto& page = object.AddComponent<Page>();
        page.busSpace = GameObject::Create(std::string(name) + "Space");
        t.Frame();  // built, then switched off
        object.SetActive(true);
        return page;
    }
    static void Yes() {
        if (InfoWindowsCtrl* dialog = InfoWindowsCtrl::sington()) dialog->OnYes();
    }

    /// One thing the player does on one frame, chosen by `g` among what is still to be had; false when
    /// there is nothing left of that kind. The caller ends the frame.
    bool Act(std::mt19937& g) {
        auto pick = [&](auto& candidates) { return candidates[g() % candidates.size()]; };
        switch (g() % 6) {
            case 0:
                return BuyOn(*cars, g);
            case 1:
                return BuyOn(*heroes, g);
            case 2:
                return BuyOn(*guns, g);
            case 3: {  // an upgrade step of an owned gun or hero
                const bool gun = g() % 2;
                return gun ? UpgradeOn(*guns, g) : UpgradeOn(*heroes, g);
            }
            case 4: {  // a paint or a set of wheels
                std::vector<std::shared_ptr<QDXItemData>> locked;
                for (const std::string& key : *Main::Sington().GetKeysBySchema("Item"))
                    if (auto r = QDXDataExtensions::TryGetCustom<QDXItemData>(key); r && !r->isunlcok)
                        locked.push_back(r);
                if (locked.empty()) return false;
                item->LoadData(pick(locked));
                item->OnClick();
                Yes();
                return true;
            }
            default: {  // the next level not won yet
                auto user = Main::Sington().GetUserData();
                for (int n = 1; n <= 40; ++n) {
                    auto level = Main::Sington().GetNowLevelData(n);
                    if (level->nowStars > 0) continue;
                    user->nowlevel = n;
                    if (IsBusLevel(n)) {
                        bus->time = WinningTime(*level);
                        bus->ShowWinUI();
                    } else {
                        city->time = WinningTime(*level);
                        city->ShowWinUI();
                    }
                    return true;
                }
                return false;
            }
        }
    }
    template <class Page>
    bool BuyOn(Page& page, std::mt19937& g) {
        std::vector<int> locked;
        for (int i = 0; i < static_cast<int>(page.cars.size()); ++i)
            if (!page.cars[i]->isunlcok) locked.push_back(i);
        if (locked.empty()) return false;
        page.nowCar = locked[g() % locked.size()];
        page.FreashPage();
        page.BuyCar();
        Yes();
        return true;
    }
    template <class Page>
    bool UpgradeOn(Page& page, std::mt19937& g) {
        std::vector<std::pair<int, int>> open;  // item, row
        for (int i = 0; i < static_cast<int>(page.cars.size()); ++i)
            for (int row = 0; row < 3; ++row)
                if (page.cars[i]->isunlcok && (*page.cars[i]).*Page::kRows[row].level < 4)
                    open.push_back({i, row});
        if (open.empty()) return false;
        const auto [i, row] = open[g() % open.size()];
        page.nowCar = i;
        page.FreashPage();
        if (row == 0) page.UpPower();
        if (row == 1) page.UpRate();
        if (row == 2) page.UpMaxBullet();
        Yes();
        return true;
    }
};

/// What a save holds against what it paid: every purchase and upgrade step beyond the data file's
/// own, every level won, and the balance they must leave.
struct Books {
    long spent = 0, earned = 0;
    int owned = 0;  ///< purchases, upgrade steps and wins
    std::vector<std::string> faults;

    /// Reads the running game's records; `file` holds the data file's own values of the same records.
    static Books Read(const std::map<std::string, std::map<std::string, int>>& file) {
        Books b;
        auto base = [&](const std::string& key, const char* field) { return file.at(key).at(field); };
        auto rows = [&](const auto& record, auto... steps) {
            for (auto [level, list, field] : {steps...}) {
                for (int l = base(record.Key(), field) + 1; l <= (record.*level).get(); ++l) {
                    b.spent += (record.*list)[static_cast<size_t>(l)]->money;
                    ++b.owned;
                }
                if ((record.*level).get() > base(record.Key(), field) && !record.isunlcok)
                    b.faults.push_back(record.Key() + " has upgrades but is not owned");
            }
        };
        auto unlocks = [&](const auto& record) {
            if (record.isunlcok && !base(record.Key(), "isunlcok")) {
                b.spent += record.money;
                ++b.owned;
            }
        };
        Main& main = Main::Sington();
        using Gun = QDXGunsData;
        using Hero = QDXCharacterData;
        for (const std::string& key : *main.GetKeysBySchema("Guns")) {
            auto gun = QDXDataExtensions::TryGetCustom<Gun>(key);
            unlocks(*gun);
            rows(*gun, std::tuple{&Gun::nowPowerLevel, &Gun::power, "nowPowerLevel"},
                 std::tuple{&Gun::nowRateLevel, &Gun::rate, "nowRateLevel"},
                 std::tuple{&Gun::nowMaxBulletLevel, &Gun::Maxbullet, "nowMaxBulletLevel"});
        }
        for (const std::string& key : *main.GetKeysBySchema("Character")) {
            auto hero = QDXDataExtensions::TryGetCustom<Hero>(key);
            unlocks(*hero);
            rows(*hero, std::tuple{&Hero::nowPowerLevel, &Hero::power, "nowPowerLevel"},
                 std::tuple{&Hero::nowHpLevel, &Hero::hp, "nowHpLevel"},
                 std::tuple{&Hero::nowSpeedLevel, &Hero::speed, "nowSpeedLevel"});
        }
        for (const std::string& key : *main.GetKeysBySchema("Car"))
            unlocks(*QDXDataExtensions::TryGetCustom<QDXCarData>(key));
        for (const std::string& key : *main.GetKeysBySchema("Item"))
            unlocks(*QDXDataExtensions::TryGetCustom<QDXItemData>(key));
        for (int n = 1; n <= 40; ++n) {
            auto level = main.GetNowLevelData(n);
            if (level->nowStars == 0) continue;
            ++b.owned;
            const float time = WinningTime(*level);
            b.earned += level->nowStars * level->money +
                        (IsBusLevel(n) ? static_cast<int>(std::trunc(time * 0.1f)) : level->exMoney.get());
            if (n < 40 && !main.GetNowLevelData(n + 1)->isunlcok)
                b.faults.push_back("level " + std::to_string(n) + " is won but the next is locked");
        }
        return b;
    }
    /// The data file's own values of the fields the books read, by item key.
    static std::map<std::string, std::map<std::string, int>> FileValues() {
        TestApp clean;  // no saved values: every record is as the file has it
        std::map<std::string, std::map<std::string, int>> out;
        auto read = [&](const char* schema, auto type, auto... fields) {
            using R = typename decltype(type)::element_type;
            for (const std::string& key : *Main::Sington().GetKeysBySchema(schema)) {
                auto r = QDXDataExtensions::TryGetCustom<R>(key);
                for (auto [name, field] : {fields...}) out[key][name] = static_cast<int>(((*r).*field).get());
            }
        };
        using Gun = QDXGunsData;
        using Hero = QDXCharacterData;
        read("Guns", std::shared_ptr<Gun>(), std::pair{"nowPowerLevel", &Gun::nowPowerLevel},
             std::pair{"nowRateLevel", &Gun::nowRateLevel},
             std::pair{"nowMaxBulletLevel", &Gun::nowMaxBulletLevel});
        read("Character", std::shared_ptr<Hero>(), std::pair{"nowPowerLevel", &Hero::nowPowerLevel},
             std::pair{"nowHpLevel", &Hero::nowHpLevel}, std::pair{"nowSpeedLevel", &Hero::nowSpeedLevel});
        auto unlocked = [&](const char* schema, auto type) {
            using R = typename decltype(type)::element_type;
            for (const std::string& key : *Main::Sington().GetKeysBySchema(schema))
                out[key]["isunlcok"] = QDXDataExtensions::TryGetCustom<R>(key)->isunlcok.get();
        };
        unlocked("Guns", std::shared_ptr<Gun>());
        unlocked("Character", std::shared_ptr<Hero>());
        unlocked("Car", std::shared_ptr<QDXCarData>());
        unlocked("Item", std::shared_ptr<QDXItemData>());
        return out;
    }
};

TEST(DataSave, KilledAtRandomMomentsOfPurchasesAndWinsTheSaveOpensWithItsBooksBalanced) {
    const test::DataFolder data("economy");
    const fs::path& dataDir = data.path;
    const auto file = Books::FileValues();
    FaultyDisk::Install();
    auto startAfresh = [&] {
        fs::remove_all(dataDir / "save");
        std::string error;
        auto backend = SqlitePrefsBackend::Open(dataDir, error);
        ASSERT_TRUE(backend) << error;
        TestApp game(CROSSTOWN_ASSETS_DIR, std::move(backend));
        Main::Sington().GetUserData()->money = kStartCoins;
        game.Frame();
    };
    std::mt19937 seeds(20261230);
    int owned = 0;  // what the last kill left
    int total = 0;  // purchases, steps and wins over all the saves
    constexpr int kKills = 200;
    for (int kill = 0; kill < kKills; ++kill) {
        if (kill % 50 == 0) {  // before the shop runs out of things to sell
            ASSERT_NO_FATAL_FAILURE(startAfresh());
            owned = 0;
        }
        const uint32_t seed = seeds();
        SCOPED_TRACE("kill " + std::to_string(kill) + ", seed " + std::to_string(seed));
        test::ChildGame child([&](test::ChildGame& self) {
            std::string error;
            auto backend = SqlitePrefsBackend::Open(dataDir, error);
            if (!backend) return;
            Economy game(std::move(backend));
            if (!game.t.app.prefs().AwaitCommitted()) return;  // the screens' first frames written
            std::mt19937 g(seed);
            // The moment: a few actions in, either inside the game's code before its frame ends, or
            // at one of the calls that write, cut or sync the save's files from then on.
            const int killAction = static_cast<int>(g() % 4);
            const bool inGameCode = g() % 5 == 0;
            const auto fault = std::array{FaultyDisk::Fault::KillBefore, FaultyDisk::Fault::KillHalf,
                                          FaultyDisk::Fault::KillAfter}[g() % 3];
            const long atCall = 1 + static_cast<long>(g() % 12);
            int done = 0;  // actions whose frame has ended and been committed
            for (int action = 0; action < 400; ++action) {
                if (action == killAction && !inGameCode) FaultyDisk::Get().Arm(fault, atCall);
                const bool acted = game.Act(g);
                if (action == killAction && inGameCode) ::kill(::getpid(), SIGKILL);
                game.t.Frame();
                // Committed once the writer says so; the disk is armed only while it is idle.
                if (!game.t.app.prefs().AwaitCommitted()) break;
                if (acted) ++done;
                if (!self.Tell(done)) break;
            }
        });
        ASSERT_TRUE(child.ok());
        const int committed = child.ReadAll();
        const int status = child.Wait();
        ASSERT_TRUE(test::ChildGame::WasKilled(status))
            << "the game was not killed: " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

        std::string error;
        auto backend = SqlitePrefsBackend::Open(dataDir, error);
        ASSERT_TRUE(backend) << error;
        TestApp game(CROSSTOWN_ASSETS_DIR, std::move(backend));
        ASSERT_EQ(game.app.prefs().loadMessage(), "") << "the save was whole";
        const Books books = Books::Read(file);
        ASSERT_EQ(books.faults, std::vector<std::string>());
        ASSERT_EQ(Main::Sington().GetUserData()->money, kStartCoins + books.earned - books.spent)
            << "coins spent " << books.spent << ", earned " << books.earned;
        ASSERT_GE(books.owned, owned + committed) << "what was committed before the kill is kept";
        ASSERT_LE(books.owned, owned + committed + 1) << "at most the frame being written when killed";
        total += books.owned - owned;
        owned = books.owned;
    }
    EXPECT_GT(total, kKills) << "the kills fell among real purchases and wins";
    for (auto& entry : fs::directory_iterator(dataDir / "save"))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace ct
