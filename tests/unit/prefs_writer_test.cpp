// Saved values committed by a writer thread: a change counts as saved only once the writer has
// committed it, one frame's changes are never split or reordered, a failed write loses nothing, and
// the game closing or changing scene waits for what is being written.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>

#include "platform/scene/scene.h"
#include "platform/storage/prefs.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

/// A disk whose commits wait at a gate until the test lets them through, one by one. Its state is
/// shared, so that the test still reads it once the game (and the backend) are gone.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    int allowed = 0;  ///< commits that may still pass
    int entered = 0;  ///< commits that reached the gate
    bool fail = false;
    std::map<std::string, PrefValue> stored;
    std::vector<std::vector<PrefChange>> commits;  ///< the successful ones, in order

    void Let(int n) {
        std::lock_guard lock(mutex);
        allowed += n;
        changed.notify_all();
    }
    void SetFail(bool f) {
        std::lock_guard lock(mutex);
        fail = f;
    }
    /// Waits until `n` commits have reached the gate.
    void AwaitEntered(int n) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return entered >= n; });
    }
    int Entered() {
        std::lock_guard lock(mutex);
        return entered;
    }
    std::map<std::string, PrefValue> Stored() {
        std::lock_guard lock(mutex);
        return stored;
    }
    size_t Commits() {
        std::lock_guard lock(mutex);
        return commits.size();
    }
};

class GatedBackend : public PrefsBackend {
public:
    explicit GatedBackend(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
    std::string Load(std::map<std::string, PrefValue>& out) override {
        std::lock_guard lock(gate_->mutex);
        out = gate_->stored;
        return {};
    }
    bool Commit(const std::vector<PrefChange>& changes, std::string& error) override {
        std::unique_lock lock(gate_->mutex);
        ++gate_->entered;
        gate_->changed.notify_all();
        gate_->changed.wait(lock, [&] { return gate_->allowed > 0; });
        --gate_->allowed;
        if (gate_->fail) {
            error = "database or disk is full";
            return false;
        }
        for (auto& change : changes) {
            if (change.value)
                gate_->stored.insert_or_assign(change.key, *change.value);
            else
                gate_->stored.erase(change.key);
        }
        gate_->commits.push_back(changes);
        return true;
    }
    bool CommitsOnWriter() const override { return true; }

private:
    std::shared_ptr<Gate> gate_;
};

struct WriterTest : testing::Test {
    WriterTest() { game.emplace(CROSSTOWN_ASSETS_DIR, std::make_unique<GatedBackend>(gate)); }
    ~WriterTest() override {
        gate->Let(100);  // whatever is still held at the gate goes through as the game closes
    }
    PrefStore& store() { return game->app.prefs(); }
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::optional<TestApp> game;
};

using Values = std::map<std::string, PrefValue>;

TEST_F(WriterTest, AChangeIsSavedOnlyOnceWrittenAndFramesAreWrittenInTheirOrder) {
    store().SetInt("coins", 40);
    store().SetString("item", "hat");
    game->Frame();  // hands the frame over and returns while the writer waits at the gate
    gate->AwaitEntered(1);
    EXPECT_TRUE(store().hasPending()) << "the frame returned, but nothing is written yet";
    EXPECT_TRUE(gate->Stored().empty());

    store().SetInt("coins", 30);  // the next frame, while the first is still being written
    game->Frame();
    game->Frame();
    EXPECT_EQ(gate->Entered(), 1) << "a second write waits for the first";

    gate->Let(1);
    EXPECT_FALSE(store().AwaitCommitted()) << "the second frame's change is not written yet";
    EXPECT_EQ(gate->Stored(), (Values{{"coins", 40}, {"item", std::string("hat")}}));
    EXPECT_EQ(store().commitError(), "");

    game->Frame();
    gate->Let(1);
    EXPECT_TRUE(store().AwaitCommitted());
    EXPECT_FALSE(store().hasPending());
    EXPECT_EQ(gate->Stored(), (Values{{"coins", 30}, {"item", std::string("hat")}}));
    EXPECT_EQ(gate->Commits(), 2u) << "the first frame whole, then the second";
}

TEST_F(WriterTest, AFailedWriteGoesBackBeneathNewerChangesAndIsRetried) {
    gate->SetFail(true);
    store().SetInt("coins", 60);
    store().SetString("item", "hat");
    game->Frame();
    store().SetInt("coins", 20);  // changed again while the failing write is under way
    gate->Let(1);
    EXPECT_FALSE(store().AwaitCommitted());
    EXPECT_NE(store().commitError(), "") << "the failure is told once it is known";
    EXPECT_EQ(game->LogCount("Saved values could not be written"), 1);

    game->Frame();  // retried, and fails again
    gate->Let(1);
    EXPECT_FALSE(store().AwaitCommitted());
    EXPECT_EQ(game->LogCount("Saved values could not be written"), 1) << "once per streak";

    gate->SetFail(false);
    game->Frame();
    gate->Let(1);
    EXPECT_TRUE(store().AwaitCommitted());
    EXPECT_EQ(store().commitError(), "");
    EXPECT_EQ(gate->Stored(), (Values{{"coins", 20}, {"item", std::string("hat")}}))
        << "nothing lost, and the newer value wins";
}

TEST_F(WriterTest, TheGameClosingWaitsForTheWriterAndWritesWhatIsLeft) {
    store().SetInt("coins", 40);
    game->Frame();
    gate->AwaitEntered(1);
    store().SetInt("coins", 30);  // changed after the last frame's end: written as the game closes
    store().SetString("item", "hat");
    gate->Let(2);
    game.reset();
    EXPECT_EQ(gate->Stored(), (Values{{"coins", 30}, {"item", std::string("hat")}}));
    EXPECT_EQ(gate->Commits(), 2u);
}

TEST(PrefsWriter, ASceneChangeWaitsForWhatIsBeingWritten) {
    TempAssets files{{
        {"scenes/build.json", R"({ "scenes": ["Next"] })"},
        {"scenes/Next.json", R"({ "objects": [] })"},
    }};
    auto gate = std::make_shared<Gate>();
    TestApp game(files.root, std::make_unique<GatedBackend>(gate));
    game.app.prefs().SetInt("coins", 40);
    game.Frame();
    gate->AwaitEntered(1);
    EXPECT_TRUE(game.app.prefs().hasPending());
    std::optional<bool> writingAtUnload;
    SceneManager::OnSceneUnloaded([&](Scene&) {
        if (!writingAtUnload) writingAtUnload = game.app.prefs().hasPending();
    });
    gate->Let(1);
    SceneManager::LoadScene("Next");
    game.Frame();
    ASSERT_TRUE(writingAtUnload.has_value()) << "the old scene was unloaded";
    EXPECT_FALSE(*writingAtUnload) << "the old scene goes only once the write is done and taken in";
    EXPECT_EQ(gate->Stored(), (Values{{"coins", 40}}));
}

}  // namespace
}  // namespace ct
