/*
 * Drives the SQLite preference backend against real files in a folder made for each test. A test
 * usually commits through one backend, destroys it to release the save, and then opens another to
 * compare what comes back. Between those two steps some tests alter the file, and others lower the
 * file size limit or kill a writing process. The order matters, because a save that is still held
 * by a live backend refuses a second one.
 */
#include "backend/storage/sqlite_prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <climits>
#include <fstream>

#include "tests/unit/child_game.h"
#include "tests/unit/source_files.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

namespace fs = std::filesystem;

using test::ReadFile;

// Opening for both reading and writing keeps the bytes already there, so a write at an offset
// overwrites in place and leaves the rest of the file alone. That mode fails on a missing file,
// and only then does the second open create one.
void WriteFile(const fs::path& path, const std::string& bytes, std::streamoff at = 0) {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) out.open(path, std::ios::binary | std::ios::out);
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Runs SQL on a save file behind the backend's back, as another program (or a bad disk) might.
void Tamper(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this helper, so the calling test would still go on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    // The message stays null when the statement succeeds, and sqlite3_free accepts null.
    sqlite3_free(message);
    sqlite3_close(db);
}

/// A data folder of its own, and a running game for the log.
class SqlitePrefsTest : public testing::Test {
protected:
    fs::path saveFile() const { return dataDir / "save" / "prefs.sqlite"; }

    // Returns null after recording a failure, because ASSERT macros cannot be used in a function
    // that returns a value. Callers have to check the pointer before using it.
    std::unique_ptr<SqlitePrefsBackend> OpenOrFail() {
        std::string error;
        auto backend = SqlitePrefsBackend::Open(dataDir, error);
        EXPECT_TRUE(backend) << error;
        return backend;
    }
    // Opens a backend of its own and closes it on return, so a backend the test still holds must
    // be destroyed first. If the open fails, `message` is left as it was; callers start it at
    // "unset" so that an empty text proves Load really ran.
    std::map<std::string, PrefValue> Reopen(std::string* message = nullptr) {
        std::map<std::string, PrefValue> values;
        auto backend = OpenOrFail();
        if (!backend) return values;
        std::string text = backend->Load(values);
        if (message) *message = text;
        return values;
    }
    // Also checks the contract between result and text: the error is empty exactly when the commit
    // succeeded.
    bool Commit(SqlitePrefsBackend& backend, const std::vector<PrefChange>& changes) {
        std::string error;
        const bool ok = backend.Commit(changes, error);
        EXPECT_EQ(ok, error.empty()) << error;
        return ok;
    }
    // Lists the database files that were moved away. Their -wal and -shm companions are skipped,
    // so one damaged save counts once however many files went with it.
    std::vector<fs::path> SetAside() const {
        std::vector<fs::path> found;
        for (auto& entry : fs::directory_iterator(dataDir / "save"))
            if (auto name = entry.path().filename().string(); name.starts_with("prefs.sqlite.damaged-") &&
                                                              !name.ends_with("-wal") &&
                                                              !name.ends_with("-shm"))
                found.push_back(entry.path());
        return found;
    }

    // Declared before the reference that binds to its path and before the game, so the folder is
    // also destroyed after both.
    test::DataFolder folder{"prefs"};
    const fs::path& dataDir = folder.path;
    TestApp game;
};

TEST_F(SqlitePrefsTest, KindsAndKeysComeBackExactly) {
    // The explicit lengths carry the embedded NULs: "with", the NUL and "nul" make 4 + 1 + 3 = 8
    // bytes, where a plain C string would end after 4. The quoted SQL and the empty key must
    // likewise be stored as ordinary keys.
    const std::map<std::string, PrefValue> values = {
        {"min", INT_MIN},
        {"max", INT_MAX},
        {"tenth", 0.1f},
        {"tiny", -1.17549435e-38f},
        {"empty", std::string()},
        {"text", std::string("Zürich 街道 \"quoted\"\n")},
        {std::string("with\0nul", 8), std::string("a\0b", 3)},
        {"x'); DROP TABLE prefs; --", 1},
        {"", 2},
    };
    {
        auto backend = OpenOrFail();
        ASSERT_TRUE(backend);
        std::vector<PrefChange> changes;
        for (auto& [key, value] : values) changes.push_back({key, value});
        changes.push_back({"gone", 5});
        ASSERT_TRUE(Commit(*backend, changes));
        // The second commit shows that nullopt deletes a key and that writing an existing key
        // again replaces it. Without the deletion "gone" would turn up in the comparison below.
        ASSERT_TRUE(Commit(*backend, {{"gone", std::nullopt}, {"min", INT_MIN}}));
    }
    std::string message = "unset";
    EXPECT_EQ(Reopen(&message), values);
    EXPECT_EQ(message, "");
}

TEST_F(SqlitePrefsTest, ASecondCopyOnTheSameSaveIsRefused) {
    auto first = OpenOrFail();
    ASSERT_TRUE(first);
    std::string error;
    EXPECT_FALSE(SqlitePrefsBackend::Open(dataDir, error));
    EXPECT_NE(error.find("Crosstown is already running with this save"), std::string::npos) << error;
    EXPECT_NE(error.find((dataDir / "save").string()), std::string::npos) << error;
    // Destroying the first backend is what gives up the save; the next open succeeds only because
    // of it.
    first.reset();
    EXPECT_TRUE(OpenOrFail());
}

TEST_F(SqlitePrefsTest, DamagedSaveIsMovedAsideUntouchedAndTheGameStartsAfresh) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    // The offsets aim at the file's 4096-byte blocks: the broken page gets 200 bytes of 0xff from
    // 8 bytes into the second block, and the truncated file ends 100 bytes into it. The last two
    // cases leave a valid database whose table or version is not the expected one.
    const Case cases[] = {
        {"not a database", [](const fs::path& f) { WriteFile(f, std::string(8192, 'x')); }},
        {"broken page", [](const fs::path& f) { WriteFile(f, std::string(200, '\xff'), 4096 + 8); }},
        {"truncated", [](const fs::path& f) { fs::resize_file(f, 4096 + 100); }},
        {"another schema", [](const fs::path& f) { Tamper(f, "DROP TABLE prefs; CREATE TABLE scores(n);"); }},
        {"another version", [](const fs::path& f) { Tamper(f, "PRAGMA user_version = 7"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dataDir / "save");
        {
            auto backend = OpenOrFail();
            ASSERT_TRUE(backend);
            std::vector<PrefChange> many;
            // 300 values of 40 bytes are 12000 bytes before any keys, so the file reaches well
            // past the offsets that the damage aims at.
            for (int i = 0; i < 300; ++i) many.push_back({"key" + std::to_string(i), std::string(40, 'v')});
            ASSERT_TRUE(Commit(*backend, many));
        }
        // Runs after the scope above has closed the backend, so nothing written at closing can
        // cover the damage.
        c.damage(saveFile());
        // Taken before the store opens the save, to prove later that the file was moved without a
        // byte changed.
        const std::string damaged = ReadFile(saveFile());

        PrefStore store(OpenOrFail());
        EXPECT_NE(store.loadMessage().find("could not be read and was set aside"), std::string::npos)
            << store.loadMessage();
        EXPECT_TRUE(store.values().empty());
        const auto aside = SetAside();
        // Must stop the test on failure, since the next line reads the first entry. The folder is
        // emptied for each case, so the count does not grow from one case to the next.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), damaged);

        store.SetInt("fresh", 1);
        store.Commit();
        EXPECT_TRUE(store.AwaitCommitted());
    }
    // The last fresh save is sound and tells of nothing.
    std::string message = "unset";
    EXPECT_EQ(Reopen(&message), (std::map<std::string, PrefValue>{{"fresh", 1}}));
    EXPECT_EQ(message, "");
}

TEST_F(SqlitePrefsTest, ValuesOfAnUnknownKindAreSkipped) {
    {
        auto backend = OpenOrFail();
        ASSERT_TRUE(backend);
        ASSERT_TRUE(Commit(*backend, {{"good", 1}, {"kind", 2}, {"stored", 3}, {"big", 4}}));
    }
    // Each statement spoils one row in its own way: a kind number that is not known, text where an
    // integer belongs, and 5000000000, which is above INT_MAX (2147483647).
    Tamper(saveFile(),
           "UPDATE prefs SET kind = 9 WHERE key = 'kind';"
           "UPDATE prefs SET value = 'three' WHERE key = 'stored';"
           "UPDATE prefs SET value = 5000000000 WHERE key = 'big';");
    std::string message = "unset";
    EXPECT_EQ(Reopen(&message), (std::map<std::string, PrefValue>{{"good", 1}}));
    EXPECT_EQ(message, "");
    // One log line for each spoiled row. The load message stays empty and the file stays in place,
    // because bad rows do not condemn the whole save.
    EXPECT_EQ(game.app.log.Count("cannot be read"), 3);
    EXPECT_TRUE(SetAside().empty());
}

/// Lowers the largest file this process may write, so writes fail as on a full disk (root included).
class FileSizeLimit {
public:
    // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the soft
    // one again without privileges. The limit covers the whole process, so the object should live
    // just as long as the write under test.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process; when it is ignored, the oversized write returns an
        // error instead.
        savedSignal_ = signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        // The limit goes back before the signal handler does, so there is no moment when a long
        // write could kill the process.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, savedSignal_);
    }

private:
    rlimit saved_{};
    sighandler_t savedSignal_{};
};

TEST_F(SqlitePrefsTest, FailedWriteKeepsTheLastCommitWholeAndCanBeRetried) {
    // A large change spills to the log while being written; a smaller one reaches it only at COMMIT.
    for (const size_t replaySize : {size_t{4} << 20, size_t{256} << 10}) {
        SCOPED_TRACE(replaySize);
        fs::remove_all(dataDir / "save");
        auto backend = OpenOrFail();
        ASSERT_TRUE(backend);
        ASSERT_TRUE(Commit(*backend, {{"coins", 100}, {"car", std::string("van")}}));

        const std::vector<PrefChange> purchase = {
            {"coins", 0}, {"car", std::string("racer")}, {"replay", std::string(replaySize, 'r')}};
        std::string error;
        {
            // Both replay sizes, 4 MiB and 256 KiB, are far over this 64 KiB limit, while writes
            // below that offset still succeed.
            FileSizeLimit limit(64 << 10);
            // Calls the backend directly because the Commit helper keeps the error text to itself,
            // and the text is checked below.
            EXPECT_FALSE(backend->Commit(purchase, error));
        }
        EXPECT_NE(error.find("I/O error"), std::string::npos) << error;

        // Another reader sees the last commit, whole.
        sqlite3* reader = nullptr;
        ASSERT_EQ(sqlite3_open_v2(saveFile().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* query = nullptr;
        // The inner query sorts the keys so that the joined text has a fixed order. A half-applied
        // purchase would show as changed coins, another car or a replay entry.
        ASSERT_EQ(sqlite3_prepare_v2(reader,
                                     "SELECT group_concat(key || '=' || value, ',') "
                                     "FROM (SELECT * FROM prefs ORDER BY key)",
                                     -1, &query, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)), "car=van,coins=100");
        // The text belongs to the statement, so it is compared before this call, and sqlite3_close
        // refuses to close while a statement is open.
        sqlite3_finalize(query);
        sqlite3_close(reader);

        // Once there is room again, the same connection writes the same changes.
        ASSERT_TRUE(Commit(*backend, purchase));
        // Gives up the save so that Reopen can take it.
        backend.reset();
        const auto values = Reopen();
        EXPECT_EQ(values.at("coins"), PrefValue(0));
        EXPECT_EQ(values.at("car"), PrefValue(std::string("racer")));
        EXPECT_EQ(std::get<std::string>(values.at("replay")).size(), replaySize);
    }
}

TEST_F(SqlitePrefsTest, KilledRightAfterCommitsTheSaveHoldsTheLastWholeFrame) {
    test::ChildGame child([&](test::ChildGame& self) {
        // The game: every frame pays for an item and unlocks it, and says which frame it committed.
        std::string error;
        auto backend = SqlitePrefsBackend::Open(dataDir, error);
        for (int frame = 1; backend; ++frame) {
            const std::vector<PrefChange> changes = {{"paid", frame},
                                                     {"unlocked", "item-" + std::to_string(frame)},
                                                     {"frame-" + std::to_string(frame), frame}};
            // A frame is told only after its commit has returned, so each number the parent hears
            // stands for a finished commit. The loop also ends when the commit fails or the parent
            // can no longer be told.
            if (!backend->Commit(changes, error) || !self.Tell(frame)) break;
        }
    });
    ASSERT_TRUE(child.ok());
    const int committed = child.ReadUntil(25);
    ASSERT_EQ(committed, 25) << "the child stopped early";

    // The running copy holds the save.
    std::string error;
    EXPECT_FALSE(SqlitePrefsBackend::Open(dataDir, error));
    EXPECT_NE(error.find("already running"), std::string::npos) << error;

    // A killed process runs no destructors, so the save is left just as the last write left it.
    ASSERT_TRUE(test::ChildGame::WasKilled(child.Kill()));

    std::string message = "unset";
    const auto values = Reopen(&message);
    EXPECT_EQ(message, "");
    ASSERT_TRUE(values.count("paid"));
    const int paid = std::get<int>(values.at("paid"));
    // The child may have committed more frames between its report and the kill, so the reported
    // number is only a lower bound.
    EXPECT_GE(paid, committed);
    EXPECT_EQ(values.at("unlocked"), PrefValue("item-" + std::to_string(paid)));
    // With paid at 30, for example, there are 30 frame keys plus "paid" and "unlocked", 32 in all.
    EXPECT_EQ(values.size(), size_t(paid) + 2);  // every frame's own key, none torn off
    EXPECT_TRUE(SetAside().empty());
}

}  // namespace
}  // namespace ct
