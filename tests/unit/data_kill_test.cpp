// The game is killed while it changes records every frame; the save then holds one whole frame.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "backend/storage/sqlite_prefs.h"
#include "foundation/data/data_hub.h"
#include "foundation/data/qdx_data_extensions.h"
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
    std::string pattern = (fs::path(testing::TempDir()) / "records-XXXXXX").string();
    const fs::path dataDir = mkdtemp(pattern.data());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        std::string error;
        auto backend = SqlitePrefsBackend::Open(dataDir, error);
        if (!backend) _exit(2);
        TestApp game(CROSSTOWN_ASSETS_DIR, std::move(backend));
        for (int frame = 1;; ++frame) {
            Purchase(frame);
            game.Frame();  // commits the frame's changes as one transaction
            if (write(fds[1], &frame, sizeof frame) != sizeof frame) break;
        }
        _exit(1);
    }
    close(fds[1]);
    int committed = 0;
    while (committed < 30 && read(fds[0], &committed, sizeof committed) == sizeof committed) {
    }
    ASSERT_EQ(committed, 30) << "the game stopped early";
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(fds[0]);

    std::string error;
    auto backend = SqlitePrefsBackend::Open(dataDir, error);
    ASSERT_TRUE(backend) << error;
    TestApp game(CROSSTOWN_ASSETS_DIR, std::move(backend));
    auto user = Main::Sington().GetUserData();
    const int frame = user->money - 1000;
    EXPECT_GE(frame, committed);
    EXPECT_EQ(user->nowGun->Key(), "gun" + std::to_string(frame % 10 + 1)) << "the gun of the same frame";
    EXPECT_EQ(user->nowGun->bullet.get(), frame) << "with that frame's bullets";
    fs::remove_all(dataDir);
}

}  // namespace
}  // namespace ct
