// The data hub: one persistent instance per run, the cached player record and fresh level records.
#include <gtest/gtest.h>

#include "foundation/data/data_hub.h"
#include "platform/scene/scene.h"
#include "tests/unit/data_fixture.h"

namespace ct {
namespace {

TEST(DataHub, IsOnePersistentInstanceThatLoadsTheDataFile) {
    TestApp app;
    // Nothing is loaded until the hub is first asked for; the same check after that call shows
    // that creating the hub loads the file.
    EXPECT_FALSE(QDXDataManager::isInitialized());
    Main& hub = Main::Sington();
    EXPECT_EQ(&Main::Sington(), &hub);
    EXPECT_EQ(hub.gameObject().name(), "Main");
    EXPECT_TRUE(hub.gameObject().persistent());
    EXPECT_TRUE(QDXDataManager::isInitialized());
    EXPECT_EQ(hub.GetGameDate(), QDXDataManager::DataDictionary());
    ASSERT_NE(hub.GetGameDate(), nullptr);

    EXPECT_EQ(&hub.gameObject().scene(), &SceneManager::PersistentScene());

    // Once destroyed, the next access makes a new one.
    Object::DestroyImmediate(&hub.gameObject());
    // hub refers to a destroyed object from here on, so the rest goes through second.
    Main& second = Main::Sington();
    EXPECT_TRUE(second.gameObject().persistent());
    EXPECT_EQ(GameObject::Find("Main"), &second.gameObject());
    EXPECT_EQ(DataErrorLines(), 0);
}

TEST(DataHub, KeepsThePlayerRecordAndHandsOutFreshLevelRecords) {
    TestApp app;
    Main& hub = Main::Sington();
    auto user = hub.GetUserData();
    ASSERT_EQ(user->Key(), "UserData");
    user->money = 12345;
    EXPECT_EQ(hub.GetUserData(), user);
    EXPECT_EQ(hub.GetUserData()->money, 12345);

    auto level = hub.GetNowLevelData(3);
    EXPECT_EQ(level->Key(), "level3");
    // Each call makes a new level record, unlike the player record, so two records of one level
    // cannot be matched by pointer.
    EXPECT_NE(hub.GetNowLevelData(3), level);
    // One step outside the 40 levels on either side. Each missing key is asked for once and must
    // log exactly one line; the caller gets a record with an empty key, not null.
    for (int missing : {0, 41}) {
        EXPECT_EQ(hub.GetNowLevelData(missing)->Key(), "");
        EXPECT_EQ(
            LinesEqual("Null Item Of Target Key: (QDXLevelDataData).(level" + std::to_string(missing) + ")"),
            1);
    }

    const auto* guns = hub.GetKeysBySchema("Guns");
    ASSERT_NE(guns, nullptr);
    EXPECT_EQ(guns->front(), "gun1");
    // The file's order, not the alphabet's, where gun10 would come right after gun1.
    EXPECT_EQ(guns->back(), "gun10");
    EXPECT_EQ(hub.GetKeysBySchema("Guns"), guns);
    EXPECT_EQ(hub.GetKeysBySchema("Boats"), nullptr);
}

TEST(DataHub, ARestartedGameLoadsAfreshOnTheSavedValues) {
    // Declared outside both runs, since the backends hold just a reference to it. The inner block
    // ends the first application before the second starts.
    MemoryPrefsBackend disk;
    {
        TestApp app(CROSSTOWN_ASSETS_DIR, std::make_unique<DiskBackend>(disk));
        Main::Sington().GetUserData()->money = 777;
        Main::Sington().GetUserData()->nowlevel = 5;
    }
    TestApp app(CROSSTOWN_ASSETS_DIR, std::make_unique<DiskBackend>(disk));
    EXPECT_FALSE(QDXDataManager::isInitialized());
    auto user = Main::Sington().GetUserData();
    EXPECT_EQ(user->money, 777);
    EXPECT_EQ(Main::Sington().GetNowLevelData(user->nowlevel)->Key(), "level5");
}

TEST(DataHub, WithoutADataFileHandsOutEmptyRecordsAndCachesNothing) {
    TempAssets assets = DataAssets(nullptr);
    // assets is declared first, so it is destroyed after the application that uses its folder.
    Application app(AppOptions{.assetsDir = assets.root, .headless = true});
    SceneManager::CreateScene("Test");
    Main& hub = Main::Sington();
    EXPECT_EQ(LinesEqual("QDXInit: TextAsset is null!"), 1);
    auto user = hub.GetUserData();
    EXPECT_EQ(user->Key(), "");
    EXPECT_NE(hub.GetUserData(), user);
    // Counted after the calls above have logged, so that the level request is shown to add no line
    // of its own.
    const int lines = static_cast<int>(app.log.Lines().size());
    EXPECT_EQ(hub.GetNowLevelData(1)->Key(), "");
    EXPECT_EQ(static_cast<int>(app.log.Lines().size()), lines);
    EXPECT_EQ(hub.GetKeysBySchema("Guns"), nullptr);
    EXPECT_EQ(hub.GetGameDate(), nullptr);
    // The placeholder's writes go nowhere.
    user->money = 50;
    EXPECT_FALSE(Prefs::HasKey("_money"));
}

}  // namespace
}  // namespace ct
