/*
 * Checks that saved values are read by kind, batched into commits, kept through backend failures
 * and reachable through the static facade. Each test starts a fresh game whose store has loaded
 * two seeded entries, changes values through the store, then inspects the in-memory backend to see
 * what was written. Changes show in the store at once but reach the backend only on a commit, made
 * explicitly or by running a frame.
 */
#include "platform/storage/prefs.h"

#include <gtest/gtest.h>

#include "tests/unit/test_app.h"

namespace ct {
namespace {

/// A running game whose saved values live in memory; `backend` stays owned by its PrefStore.
class PrefStoreTest : public testing::Test {
protected:
    // Hands ownership to the caller while `out` keeps a raw pointer for inspection, valid only as
    // long as the store keeps the backend alive.
    static std::unique_ptr<MemoryPrefsBackend> Seeded(MemoryPrefsBackend*& out) {
        auto backend = std::make_unique<MemoryPrefsBackend>();
        backend->stored = {{"coins", 100}, {"car", std::string("van")}};
        out = backend.get();
        return backend;
    }
    PrefStore& store() { return game.app.prefs(); }

    // Must stay declared above `game`: members initialize in declaration order, and Seeded()
    // assigns this pointer while `game` is being built. Declared below, its nullptr initializer
    // would run afterwards and wipe the pointer.
    MemoryPrefsBackend* backend = nullptr;
    TestApp game{CROSSTOWN_ASSETS_DIR, Seeded(backend)};
};

TEST_F(PrefStoreTest, EachGetterReadsItsOwnKindOnly) {
    store().SetInt("i", 7);
    store().SetFloat("f", 2.5f);
    store().SetString("s", "grün");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    };
    // Fallbacks: -1, -1.5, "none".
    for (const Case& c : {Case{"i", 7, -1.5f, "none"}, Case{"f", -1, 2.5f, "none"},
                          Case{"s", -1, -1.5f, "grün"}, Case{"absent", -1, -1.5f, "none"}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store().GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(store().GetFloat(c.key, -1.5f), c.asFloat);
        EXPECT_EQ(store().GetString(c.key, "none"), c.asString);
        // The string_view makes this compare characters; two const char pointers would compare
        // addresses.
        EXPECT_EQ(store().HasKey(c.key), std::string_view(c.key) != "absent");
    }
    // A key may change kind; the old kind then reads as absent.
    store().SetString("i", "seven");
    EXPECT_EQ(store().GetInt("i", -1), -1);
    EXPECT_EQ(store().GetValue("i"), PrefValue(std::string("seven")));
}

TEST_F(PrefStoreTest, OneFramesChangesAreOneCommitAndUnchangedValuesWriteNothing) {
    EXPECT_EQ(store().GetInt("coins"), 100);  // loaded from the backend

    store().SetInt("coins", 100);     // as it was
    store().SetString("car", "van");  // as it was
    store().Commit();
    EXPECT_EQ(backend->commits, 0);

    store().SetInt("coins", 40);  // a price paid…
    store().SetInt("coins", 25);  // …twice: the latest wins
    store().SetString("car", "racer");
    store().SetFloat("volume", 0.5f);
    store().DeleteKey("car");
    store().DeleteKey("never-set");  // absent: nothing to write
    store().Commit();
    ASSERT_EQ(backend->commits, 1);
    // One entry per changed key, not per call: coins (100 to 40 to 25), volume, and car, whose new
    // value is replaced by its deletion.
    EXPECT_EQ(backend->lastCommit.size(), 3u);
    EXPECT_EQ(backend->stored, (std::map<std::string, PrefValue>{{"coins", 25}, {"volume", 0.5f}}));
    EXPECT_FALSE(store().hasPending());

    store().DeleteAll();
    EXPECT_FALSE(store().HasKey("coins"));
    store().Commit();
    EXPECT_EQ(backend->commits, 2);
    EXPECT_TRUE(backend->stored.empty());
}

TEST_F(PrefStoreTest, FrameLoopCommitsTheFrameOnce) {
    store().SetInt("coins", 90);
    store().SetString("item", "hat");
    game.Frame();
    EXPECT_EQ(backend->commits, 1);
    EXPECT_EQ(backend->stored.at("item"), PrefValue(std::string("hat")));
    game.Frame();
    EXPECT_EQ(backend->commits, 1);  // nothing changed
}

TEST_F(PrefStoreTest, FailedCommitsKeepEverythingAndLogOncePerStreak) {
    backend->failCommits = true;
    store().SetInt("coins", 60);
    store().SetString("item", "hat");
    store().Commit();
    store().SetInt("coins", 20);  // changed again while failing
    store().Commit();
    store().Commit();
    // Three commits failed in a row, yet only the first is logged.
    EXPECT_EQ(game.app.log.Count("Saved values could not be written"), 1);
    EXPECT_EQ(store().GetInt("coins"), 20);  // memory keeps what was set
    EXPECT_TRUE(store().hasPending());
    EXPECT_EQ(backend->stored.at("coins"), PrefValue(100));

    backend->failCommits = false;
    store().Commit();
    // Failed attempts are not counted, so the first success makes this 1, and it carries both
    // pending keys, with coins at its latest value, 20.
    EXPECT_EQ(backend->commits, 1);
    EXPECT_EQ(backend->stored,
              (std::map<std::string, PrefValue>{
                  {"coins", 20}, {"car", std::string("van")}, {"item", std::string("hat")}}));
    EXPECT_FALSE(store().hasPending());

    // A new streak is reported again.
    backend->failCommits = true;
    // The successful commit above ended the first streak, so this failure brings the log count to
    // 2.
    store().SetInt("coins", 5);
    store().Commit();
    EXPECT_EQ(game.app.log.Count("Saved values could not be written"), 2);
}

TEST_F(PrefStoreTest, FacadeGoesToTheRunningGame) {
    Prefs::SetInt("coins", 3);
    EXPECT_EQ(store().GetInt("coins"), 3);
    EXPECT_EQ(Prefs::GetString("car"), "van");
    Prefs::DeleteKey("car");
    EXPECT_FALSE(Prefs::HasKey("car"));
}

}  // namespace
}  // namespace ct
