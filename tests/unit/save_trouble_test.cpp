// A save in trouble, as the player meets it: a full or read-only disk under the running game, and a
// damaged save at start. The player is told, nothing crashes, and nothing already saved is lost.
#include <gtest/gtest.h>

#include <fstream>

#include "backend/storage/sqlite_prefs.h"
#include "foundation/data/data_hub.h"
#include "platform/scene/world.h"
#include "tests/unit/child_game.h"
#include "tests/unit/faulty_disk.h"
#include "tests/unit/test_app.h"
#include "ui/save_notice.h"

namespace ct {
namespace {

namespace fs = std::filesystem;

using test::DataFolder;

/// The game on a save in `dir`, with the notice up after its first frame.
struct GameOnSave {
    // The save is opened while `t` is being built, before the notice exists, so trouble found at
    // opening has to be kept until the notice can tell it. Destroying this object closes the game,
    // after which another one can open the same folder.
    explicit GameOnSave(const fs::path& dir) : t(CROSSTOWN_ASSETS_DIR, Open(dir)) {
        SaveNotice::Install();
        t.Frame();
        t.Frame();
    }
    // Static, as it runs in the initialiser list before any member exists. It checks with EXPECT
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    static std::unique_ptr<PrefsBackend> Open(const fs::path& dir) {
        std::string error;
        auto backend = SqlitePrefsBackend::Open(dir, error);
        EXPECT_TRUE(backend) << error;
        return backend;
    }
    /// The notice's text while it is shown; empty when it is not.
    static std::string Notice() {
        World& world = Application::Current().world();
        GameObject* strip = world.FindByPath("SaveNotice/Strip", true);
        GameObject* text = world.FindByPath("SaveNotice/Strip/Message", true);
        // A strip counts as shown only if its parents are active too. A missing strip or message
        // object reads as empty, just like a hidden one.
        if (!strip || !strip->activeInHierarchy() || !text) return {};
        return text->GetComponent<Text>()->text;
    }
    TestApp t;
};

// The raw errors carry a key or statement in front of the database's own text, so the reason has
// to be found inside the string. Only the telling phrase is compared, which leaves the rest of the
// sentence free to change.
TEST(SaveTrouble, TheReasonACommitFailedIsToldInThePlayersWords) {
    const struct {
        const char* error;
        const char* told;
    } cases[] = {
        {"Cannot save \"UserData_money\": database or disk is full", "the disk is full"},
        {"BEGIN IMMEDIATE: attempt to write a readonly database", "the save folder cannot be written"},
        {"COMMIT: disk I/O error", "the disk reported an error"},
    };
    for (const auto& c : cases)
        EXPECT_NE(SaveNotice::FailureText(c.error).find(c.told), std::string::npos) << c.error;
}

TEST(SaveTrouble, AFullOrReadOnlyDiskIsToldWhileItLastsAndLosesNothing) {
    // Installed once, before any save is opened; each round then arms and disarms the same disk.
    FaultyDisk::Install();
    const struct {
        FaultyDisk::Fault fault;
        const char* told;
    } disks[] = {{FaultyDisk::Fault::Full, "the disk is full"},
                 {FaultyDisk::Fault::ReadOnly, "the save folder cannot be written"}};
    for (const auto& disk : disks) {
        SCOPED_TRACE(disk.told);
        // Each fault gets a new folder, declared outside the inner block so that it outlives the
        // first game and the second can read what that one left.
        DataFolder folder;
        {
            GameOnSave game(folder.path);
            auto user = Main::Sington().GetUserData();
            user->money = 700;
            game.t.Frame();
            // Makes 700 the committed balance, so the refused write that follows has an earlier
            // state it could fall back to. Without it the later checks would prove nothing, hence
            // ASSERT.
            ASSERT_TRUE(game.t.app.prefs().AwaitCommitted());
            EXPECT_EQ(GameOnSave::Notice(), "") << "nothing to say while saving works";

            FaultyDisk::Get().Arm(disk.fault);
            user->money = 650;  // a purchase while the disk refuses it
            // A second change of another kind, so that the recovery has to bring back everything
            // refused and not just the last value.
            Main::Sington().GetNowLevelData(3)->isunlcok = true;
            game.t.Frame();  // the frame's commit fails on the writer…
            EXPECT_FALSE(game.t.app.prefs().AwaitCommitted());
            game.t.Run(0.1);  // …and the next frame tells
            EXPECT_NE(GameOnSave::Notice().find(disk.told), std::string::npos) << GameOnSave::Notice();
            // Far longer than the five seconds after which the recovery message is gone, so a
            // notice still up here is being held by the trouble and is not merely waiting to
            // expire.
            game.t.Run(30);
            EXPECT_NE(GameOnSave::Notice().find("cannot be saved"), std::string::npos)
                << "the notice stays while the trouble lasts";
            EXPECT_EQ(game.t.LogCount("could not be written"), 1) << "logged once, not every frame";
            EXPECT_EQ(user->money, 650) << "the game plays on with what it has";

            game.t.app.prefs().AwaitCommitted();  // the disk changes only while the writer is idle
            FaultyDisk::Get().Disarm();
            // No value is changed before this frame: what it writes are the two changes kept from
            // the refused commit.
            game.t.Frame();  // retried…
            EXPECT_TRUE(game.t.app.prefs().AwaitCommitted());
            game.t.Run(0.1);  // …and the next frame tells
            EXPECT_EQ(GameOnSave::Notice(), "Your progress is saved again.");
            game.t.Run(5);
            EXPECT_EQ(GameOnSave::Notice(), "") << "and then it goes";
        }
        GameOnSave again(folder.path);
        EXPECT_EQ(Main::Sington().GetUserData()->money, 650) << "the kept changes were written at last";
        EXPECT_TRUE(Main::Sington().GetNowLevelData(3)->isunlcok);
    }
}

// The counterpart of the test above: the disk stays full until the game has closed, so the kept
// change is lost and the earlier commit must survive whole.
TEST(SaveTrouble, ADiskThatNeverRecoversKeepsTheLastWholeSave) {
    FaultyDisk::Install();
    DataFolder folder;
    {
        GameOnSave game(folder.path);
        Main::Sington().GetUserData()->money = 900;
        game.t.Frame();
        ASSERT_TRUE(game.t.app.prefs().AwaitCommitted());
        FaultyDisk::Get().Arm(FaultyDisk::Fault::Full);
        // This balance never reaches the disk. The frames that follow and the closing of the game
        // all meet the armed fault.
        Main::Sington().GetUserData()->money = 100;
        game.t.Run(1);
    }  // the game closes while the disk is still full
    // Has to come after the block: disarmed while the game was still open, the disk could take the
    // kept 100, and the check for 900 would fail.
    FaultyDisk::Get().Disarm();
    GameOnSave again(folder.path);
    EXPECT_EQ(Main::Sington().GetUserData()->money, 900);
    // A refused write is not damage, so the next start has nothing to tell.
    EXPECT_EQ(GameOnSave::Notice(), "");
}

TEST(SaveTrouble, ADamagedSaveIsToldAtStartAndTheGameStartsAfresh) {
    // Each entry harms a closed save file in its own way: the first keeps only the leading third,
    // the second overwrites the start, and the last replaces the whole content, since a plain
    // ofstream truncates what it opens.
    const struct {
        const char* damage;
        std::function<void(const fs::path&)> apply;
    } damages[] = {
        {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 3); }},
        {"garbled",
         [](const fs::path& f) {
             // Opening for both reading and writing keeps the existing content; writing alone
             // would empty the file. The 200 bytes then cover SQLite's 100-byte header and a
             // little more, and the rest stays as it was.
             std::fstream out(f, std::ios::binary | std::ios::in | std::ios::out);
             out.seekp(0);
             out << std::string(200, '\x5a');
         }},
        {"emptied to a text file", [](const fs::path& f) { std::ofstream(f) << "coins = 1000000\n"; }},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.damage);
        DataFolder folder;
        {
            // This game only produces a real save to harm. Its block ends before the damage is
            // applied, so the database is closed and cannot write over it.
            GameOnSave game(folder.path);
            // Differs from the starting balance of 1000, so the check below can tell a fresh save
            // from one that was still read.
            Main::Sington().GetUserData()->money = 4321;
            game.t.Frame();
        }
        d.apply(folder.path / "save" / "prefs.sqlite");
        GameOnSave game(folder.path);
        EXPECT_NE(GameOnSave::Notice().find("could not be read"), std::string::npos) << GameOnSave::Notice();
        EXPECT_EQ(Main::Sington().GetUserData()->money, 1000) << "a fresh save: the data file's balance";
        game.t.Run(11);
        EXPECT_EQ(GameOnSave::Notice(), "") << "the message goes after a while";
        int asides = 0;
        // Only the ".damaged-" part of the name is matched, and each match adds one. What follows
        // it in the name, and how many files are set aside, is left open.
        for (auto& entry : fs::directory_iterator(folder.path / "save"))
            asides += entry.path().filename().string().find(".damaged-") != std::string::npos;
        EXPECT_GE(asides, 1) << "the damaged file is kept beside the new one";
    }
}

}  // namespace
}  // namespace ct
