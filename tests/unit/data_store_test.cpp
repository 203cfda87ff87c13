// The game-data store: loading, the key index, lookups, the readers' conversions and saving.
#include <gtest/gtest.h>

#include "foundation/data/qdx_data_extensions.h"
#include "foundation/data/qdx_records.h"
#include "foundation/data/read_only_dictionary.h"
#include "tests/unit/data_fixture.h"

namespace ct {
namespace {

// Loads a small fixed data set into a headless game over an in-memory preferences store, then
// checks what lookups return, what field writes save and what a restart brings back. The DataStore
// fixture loads this text before each of its tests, while tests of an unloaded or failing store
// build an Application of their own. Saved values sit under the item key, an underscore and the
// field name, so a test can prepare or inspect through Prefs what a record reads or writes.
// Records read saved values when they are loaded, so a test that changes Prefs looks the item up
// again.
constexpr const char* kData = R"({
  "_qdxSchema_Guns": {"money": "int"},
  "UserData": {"_qdxSchema": "UserData", "money": 100, "nowlevel": 2, "EnemyPerformance": 1.5,
               "nowcar": "UserCar1", "nowGun": "gun1", "nowChar": "man1"},
  "gun1": {"_qdxSchema": "Guns", "isunlcok": true, "money": 0, "bullet": 30,
           "power": ["gun1_Power1", "gun1_Power2"], "rate": []},
  "gun2": {"_qdxSchema": "Guns", "money": 500, "bullet": 12},
  "gun1_Power1": {"_qdxSchema": "LevelUpdate", "money": 0, "value": 10.0},
  "gun1_Power2": {"_qdxSchema": "LevelUpdate", "money": 300, "value": 12.5},
  "man1": {"_qdxSchema": "Character", "isunlcok": true},
  "orphan": {"money": 1},
  "UserCar1": {"_qdxSchema": "Car", "nowpaint": "car1_Paint9", "nowwheel": "car1_Wheel1",
               "wheel_list": ["car1_Wheel1", "car1_Wheel7"]},
  "car1_Wheel1": {"_qdxSchema": "Item", "money": 200, "paintcolor": {"r": 0.5, "g": 0.25, "b": 1}}
})";

/// A game with saved values on a disk that outlives it, and the small data file above loaded.
class DataStore : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so disk starts empty every time. A failed
    // assertion in Start() only leaves Start(), but a fatal failure during construction keeps the
    // test body from running.
    DataStore() { Start(); }

    void Start() {
        // make_unique would finish building the new game before the assignment destroyed the old
        // one. Resetting first lets the old game commit its saved values before the new one starts
        // on the same disk.
        app.reset();
        app = std::make_unique<Application>(AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .headless = true},
                                            std::make_unique<DiskBackend>(disk));
        ASSERT_TRUE(QDXDataManager::InitFromText(kData));
    }
    /// Stops the game (its saved values are committed) and starts it again.
    void Restart() { Start(); }

    // Drops the found flag and returns just the record. A missing item therefore comes back as a
    // non-null placeholder, which tests recognise by its empty Key().
    template <class T>
    std::shared_ptr<T> Lookup(std::string_view key) {
        std::shared_ptr<T> record;
        DictionaryExtensions::TryGetCustom(QDXDataManager::DataDictionary(), key, record);
        return record;
    }

    // Must stay declared before app: members are destroyed in reverse order, so the game can still
    // write here while it shuts down.
    MemoryPrefsBackend disk;
    std::unique_ptr<Application> app;
};

TEST_F(DataStore, LoadsOnceAndIndexesItemKeysBySchemaInFileOrder) {
    const Json* table = QDXDataManager::DataDictionary();
    ASSERT_NE(table, nullptr);
    // A second load changes nothing, whatever it is given.
    EXPECT_TRUE(QDXDataManager::InitFromText(R"({"gun9": {"_qdxSchema": "Guns"}})"));
    // Init is answered from the finished load too: it returns true without taking the name, so the
    // path below stays empty because the data came from text.
    EXPECT_TRUE(QDXDataManager::Init("qdx_data", false));
    EXPECT_EQ(QDXDataManager::DataDictionary(), table);
    EXPECT_EQ(QDXDataManager::DataFilePath(), "");

    const auto* guns = QDXDataManager::GetAllDataKeysBySchema("Guns");
    ASSERT_NE(guns, nullptr);
    // gun1_Power1 is not in the list although it begins with gun1: the schema member decides, not
    // the form of the key.
    EXPECT_EQ(*guns, (std::vector<std::string>{"gun1", "gun2"}));
    // An item without a schema is listed under the empty name; schema definitions under none.
    EXPECT_EQ(*QDXDataManager::GetAllDataKeysBySchema(""), std::vector<std::string>{"orphan"});
    EXPECT_EQ(QDXDataManager::GetAllDataKeysBySchema("_qdxSchema_Guns"), nullptr);
    // Only the index passes over a schema definition; it can still be fetched by its full key.
    EXPECT_NE(QDXDataManager::Get("_qdxSchema_Guns"), nullptr);
    // An unknown schema gives null and not an empty list, so callers must test the pointer before
    // reading it.
    EXPECT_EQ(QDXDataManager::GetAllDataKeysBySchema("Sheet1"), nullptr);
    // The key list comes from the store itself, the same list on every call.
    EXPECT_EQ(QDXDataExtensions::GetKeysList<QDXGunsData>(), guns);

    Json data;
    EXPECT_TRUE(QDXDataManager::GetAllDataBySchema("Guns", data));
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data.begin().key(), "gun1");
    EXPECT_EQ(data["gun2"]["money"], 500);
    // data still holds both guns here, so the next check shows that a miss replaces the output
    // with an empty object.
    EXPECT_FALSE(QDXDataManager::GetAllDataBySchema("Sheet1", data));
    EXPECT_EQ(data, Json::object());
}

TEST_F(DataStore, AStoreThatIsNotLoadedAnswersNothingAndLogsNothing) {
    // The fixture's game has its data loaded, yet once this second Application exists the static
    // calls answer for the new one, whose store is still unloaded.
    Application fresh(AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .headless = true});
    EXPECT_FALSE(QDXDataManager::isInitialized());
    EXPECT_EQ(QDXDataManager::DataDictionary(), nullptr);
    EXPECT_EQ(QDXDataManager::GetAllDataKeysBySchema("Guns"), nullptr);
    // Starts as an object so that the null below must have been written by the call. A loaded
    // store that misses a schema gives an empty object instead.
    Json data = Json::object();
    EXPECT_FALSE(QDXDataManager::GetAllDataBySchema("Guns", data));
    EXPECT_TRUE(data.is_null());
    std::shared_ptr<QDXGunsData> gun;
    EXPECT_FALSE(DictionaryExtensions::TryGetCustom(QDXDataManager::DataDictionary(), "gun1", gun));
    // Even without a dictionary the lookup creates a record, so callers can read fields without a
    // null check.
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->Key(), "");
    // An unloaded store stays silent, whereas a missing item in a loaded one is reported.
    EXPECT_EQ(fresh.log.Lines().size(), 0u);
}

TEST(DataStoreLoading, ABrokenOrMissingDataFileFailsOnceAndIsNotRetried) {
    struct Case {
        const char* file;  // null: no data file
        // For the unterminated object only the prefix is given, so the test does not pin the rest
        // of the line.
        const char* logged;
    } cases[] = {
        {nullptr, "QDXInit: TextAsset is null!"},
        {R"({"gun1": {"money": 1},)", "QDXInit: "},
        {"[1, 2]", "QDXInit: the data file is not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        // Declared before the game so that it is destroyed after it.
        TempAssets assets = DataAssets(c.file);
        Application app(AppOptions{.assetsDir = assets.root, .headless = true});
        QDXDataExtensions::InitQDXDataManager();
        EXPECT_EQ(app.log.Count(c.logged), 1);
        EXPECT_EQ(LinesEqual("Error initializing!"), 1);
        // The flag means that a load was attempted, not that it succeeded. The null
        // DataDictionary() below is what shows the failure.
        EXPECT_TRUE(QDXDataManager::isInitialized());
        EXPECT_EQ(QDXDataManager::DataFilePath(), "qdx_data");
        EXPECT_EQ(QDXDataManager::DataDictionary(), nullptr);
        // No retry, and no second report.
        QDXDataExtensions::InitQDXDataManager();
        // Returns true although nothing was loaded, because the attempt is already over. Only the
        // first Init reports the failure in its result, as the end of this test shows.
        EXPECT_TRUE(QDXDataManager::Init("qdx_data", false));
        EXPECT_EQ(LinesEqual("Error initializing!"), 1);
        EXPECT_EQ(QDXDataExtensions::GetKeysList("Guns"), nullptr);
    }
    // The same answer from the store's own operation, the first time it is asked.
    TempAssets missing = DataAssets(nullptr);
    // A new game brings a store that has not been tried yet, so this Init is a first attempt again
    // and returns false.
    Application app(AppOptions{.assetsDir = missing.root, .headless = true});
    EXPECT_FALSE(QDXDataManager::Init("qdx_data", false));
}

TEST_F(DataStore, AMissingItemGivesAnEmptyRecordWithTheValuesSavedUnderItsKey) {
    // The lookup key is used for reading saved values even though the record's own key stays
    // empty: level41, an underscore and money give level41_money, so money reads 7.
    Prefs::SetInt("level41_money", 7);
    std::shared_ptr<QDXLevelDataData> level;
    EXPECT_FALSE(DictionaryExtensions::TryGetCustom(QDXDataManager::DataDictionary(), "level41", level));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Key(), "");
    EXPECT_EQ(level->money, 7);
    EXPECT_EQ(LinesEqual("Null Item Of Target Key: (QDXLevelDataData).(level41)"), 1);

    // The form that returns a pointer gives null for a missing item, while the form with an output
    // argument returns false and still fills in a record without a key.
    EXPECT_EQ(QDXDataExtensions::TryGetCustom<QDXGunsData>("gun7"), nullptr);
    std::shared_ptr<QDXGunsData> gun;
    EXPECT_FALSE(QDXDataExtensions::TryGetCustom("gun7", gun));
    EXPECT_EQ(gun->Key(), "");
    EXPECT_FALSE(QDXDataExtensions::ExistKey("gun7"));
    // Three calls have asked for gun7 by now, but just one line of this form was written.
    EXPECT_EQ(LinesEqual("Null Item Of Target Key:gun7"), 1);
    EXPECT_TRUE(QDXDataExtensions::ExistKey("gun2"));

    // Record lists leave missing items out; lists inside records keep their placeholders.
    const std::vector<std::string> keys{"gun2", "gun7", "gun1"};
    // The result follows the order of the requested keys, not that of the file: gun7 drops out and
    // gun2 stays ahead of gun1.
    EXPECT_EQ(QDXDataExtensions::GetKeysList(QDXDataExtensions::GetDataList<QDXGunsData>(&keys)),
              (std::vector<std::string>{"gun2", "gun1"}));
    auto car = Lookup<QDXCarData>("UserCar1");
    // UserCar1 names car1_Paint9, which has no item, so the reference holds a placeholder and can
    // still be followed.
    EXPECT_EQ(car->nowpaint->Key(), "");
    EXPECT_EQ(LinesEqual("Null Item Of Target Key: (QDXItemData).(car1_Paint9)"), 1);
    EXPECT_EQ(car->nowwheel->money, 200);
    // The file's colour has no "a" member, and a colour object without one reads with alpha 0.
    EXPECT_EQ(car->nowwheel->paintcolor.get(), Color(0.5f, 0.25f, 1, 0));
    // car1_Wheel7 has no item either. Its slot stays in the list with an empty key, so positions
    // still match those in the file.
    EXPECT_EQ(QDXDataExtensions::GetKeysList(car->wheel_list.items),
              (std::vector<std::string>{"car1_Wheel1", ""}));
}

TEST(DataStoreReaders, ConvertMembersByTheirKind) {
    // Each case reads the member "v" of {"v": value}; an empty value leaves the member out.
    struct IntCase {
        const char* value;
        bool ok;
        // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, while
        // 2.51 gives 3. The text "2.5" is refused although the number is accepted.
        int expected;
    } ints[] = {
        {"2.5", true, 2},  {"3.5", true, 4},           {"-2.5", true, -2},    {"2.51", true, 3},
        {"7", true, 7},    {"1e5", true, 100000},      {"true", true, 1},     {"\" 12 \"", true, 12},
        {"", true, 0},     {"null", true, 0},          {"\"2.5\"", false, 0}, {"3000000000", false, 0},
        {"[1]", false, 0}, {"2147483647.6", false, 0},
    };
    // An absent member and null succeed with 0; a failed conversion also gives 0, so only the
    // result tells them apart. The range is checked after rounding: 2147483647.6 would become
    // 2147483648, one above the largest int.
    for (const auto& c : ints) {
        SCOPED_TRACE(c.value);
        // For the value 2.5 this parses {"v": 2.5}. An empty string gives an object without "v",
        // which is a different case from "v" being null.
        Json d = *c.value ? Json::parse(std::string(R"({"v": )") + c.value + "}") : Json::object();
        // No case expects -1, so the reader has to write its output on failure as well as on
        // success.
        int v = -1;
        EXPECT_EQ(DictionaryExtensions::TryGetInt(d, "v", v), c.ok);
        EXPECT_EQ(v, c.expected);
    }
    struct FloatCase {
        const char* value;
        bool ok;
        float expected;
    } floats[] = {{"2", true, 2},    {"2.25", true, 2.25f}, {"\"1.5\"", true, 1.5f},
                  {"true", true, 1}, {"", true, 0},         {"\"x\"", false, 0}};
    for (const auto& c : floats) {
        SCOPED_TRACE(c.value);
        Json d = *c.value ? Json::parse(std::string(R"({"v": )") + c.value + "}") : Json::object();
        float v = -1;
        EXPECT_EQ(DictionaryExtensions::TryGetFloat(d, "v", v), c.ok);
        // Exact comparison works because 2.25 and 1.5 have exact binary forms.
        EXPECT_EQ(v, c.expected);
    }
    struct BoolCase {
        const char* value;
        bool ok;
        // Any number in the table other than 0 reads as true. Text must spell true or false, so
        // "yes" fails and gives false.
        bool expected;
    } bools[] = {{"true", true, true},     {"2", true, true},          {"0", true, false},
                 {"\"True\"", true, true}, {"\"false\"", true, false}, {"\"yes\"", false, false},
                 {"", true, false}};
    for (const auto& c : bools) {
        SCOPED_TRACE(c.value);
        Json d = *c.value ? Json::parse(std::string(R"({"v": )") + c.value + "}") : Json::object();
        // Starts as true, so each expected false must have been written, including the one for an
        // absent member.
        bool v = true;
        EXPECT_EQ(DictionaryExtensions::TryGetBool(d, "v", v), c.ok);
        EXPECT_EQ(v, c.expected);
    }
    struct TextCase {
        const char* value;
        bool ok;
        // A boolean becomes "True" with a capital letter. Null fails here, unlike in the integer
        // reader, where it succeeds as 0.
        const char* expected;
    } texts[] = {{"\"a b\"", true, "a b"}, {"5", true, "5"},    {"2.5", true, "2.5"},
                 {"true", true, "True"},   {"null", false, ""}, {"", false, ""}};
    for (const auto& c : texts) {
        SCOPED_TRACE(c.value);
        Json d = *c.value ? Json::parse(std::string(R"({"v": )") + c.value + "}") : Json::object();
        // The failing cases expect an empty string, so old content must not survive a failed read.
        std::string v = "old";
        EXPECT_EQ(DictionaryExtensions::TryGetString(d, "v", v), c.ok);
        EXPECT_EQ(v, c.expected);
    }
    struct ColorCase {
        const char* value;
        // Two defaults for alpha meet here: an object without "a" gives 0, while a missing member
        // or one that is no object gives opaque black.
        Color expected;
    } colors[] = {{R"({"r": 0.5, "g": 0.25, "b": 1})", {0.5f, 0.25f, 1, 0}},
                  {R"({"r": 1, "g": 1, "b": 1, "a": 0.5})", {1, 1, 1, 0.5f}},
                  {"", {0, 0, 0, 1}},
                  {"5", {0, 0, 0, 1}}};
    for (const auto& c : colors) {
        SCOPED_TRACE(c.value);
        Json d = *c.value ? Json::parse(std::string(R"({"v": )") + c.value + "}") : Json::object();
        Color v{9, 9, 9, 9};
        // The result is true in all four cases, even for the number 5, so it cannot be used to
        // detect a missing colour.
        EXPECT_TRUE(DictionaryExtensions::TryGetColor(d, "v", v));
        EXPECT_EQ(v, c.expected);
    }
    const Json lists = Json::parse(R"({"keys": ["a", 2], "bad": [null], "one": "a"})");
    std::vector<std::string> keys;
    EXPECT_TRUE(DictionaryExtensions::TryGetStringList(lists, "keys", keys));
    // The number 2 is converted to text by the same rules as a single string, which is also why
    // the null in "bad" makes that whole list fail.
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "2"}));
    EXPECT_FALSE(DictionaryExtensions::TryGetStringList(lists, "bad", keys));
    EXPECT_FALSE(DictionaryExtensions::TryGetStringList(lists, "one", keys));
    EXPECT_FALSE(DictionaryExtensions::TryGetStringList(lists, "none", keys));
    const Json* list = nullptr;
    // True does not mean that a list was found: "one" is text, and the pointer comes back null.
    // Callers must check the pointer.
    EXPECT_TRUE(DictionaryExtensions::TryGetList(lists, "one", list));
    EXPECT_EQ(list, nullptr);
    EXPECT_TRUE(DictionaryExtensions::TryGetList(lists, "keys", list));
    // The pointer leads into the given object and is no copy, so it is valid only as long as that
    // object lives unchanged.
    EXPECT_EQ(list, &lists["keys"]);
}

TEST_F(DataStore, FieldsSaveOnlyWhenTheirValueChanges) {
    auto user = Lookup<QDXUserDataData>("UserData");
    EXPECT_EQ(user->money, 100);
    // Equal to the value from the file, so no key is created. The next assignment makes it 150,
    // which differs and is saved at once.
    user->money = 100;
    EXPECT_FALSE(Prefs::HasKey("UserData_money"));
    user->money += 50;
    EXPECT_EQ(Prefs::GetInt("UserData_money"), 150);
    // Goes back to the file's 100 and removes the saved key, rather than saving 100 under it.
    user->money.Reset();
    EXPECT_EQ(user->money, 100);
    EXPECT_FALSE(Prefs::HasKey("UserData_money"));

    auto gun = Lookup<QDXGunsData>("gun1");
    gun->isunlcok = false;
    // The default of -1 tells a saved 0 from a key that was never written.
    EXPECT_EQ(Prefs::GetInt("gun1_isunlcok", -1), 0);
    Prefs::SetInt("gun1_isunlcok", 2);  // only 1 reads as true
    EXPECT_FALSE(Lookup<QDXGunsData>("gun1")->isunlcok);

    // Text and numbers compare by value, so assigning what the file already gave saves nothing.
    user->nowcar = "UserCar1";
    user->EnemyPerformance = 1.5f;
    EXPECT_FALSE(Prefs::HasKey("UserData_nowcar"));
    EXPECT_FALSE(Prefs::HasKey("UserData_EnemyPerformance"));
    user->nowcar = "UserCar2";
    EXPECT_EQ(Prefs::GetString("UserData_nowcar"), "UserCar2");

    // References compare by object: the record already held writes nothing, another lookup of the
    // same item writes its key.
    user->nowGun = user->nowGun.get();
    EXPECT_FALSE(Prefs::HasKey("UserData_nowGun"));
    user->nowGun = Lookup<QDXGunsData>("gun1");
    EXPECT_EQ(Prefs::GetString("UserData_nowGun"), "gun1");
    user->nowGun = nullptr;  // refused: a reference always names a record
    EXPECT_EQ(user->nowGun->Key(), "gun1");

    // Resetting brings the file values back and forgets what was saved, down the references.
    user->nowGun = Lookup<QDXGunsData>("gun2");
    user->nowGun->bullet = 1;
    // The reference goes back to gun1 before the reset follows it. That is why gun1_isunlcok is
    // cleared, while gun2_bullet, saved through the reference a moment ago, survives.
    user->ResetAll();
    EXPECT_EQ(user->nowcar, "UserCar1");
    EXPECT_EQ(user->nowGun->Key(), "gun1");
    EXPECT_FALSE(Prefs::HasKey("UserData_nowcar"));
    EXPECT_FALSE(Prefs::HasKey("UserData_nowGun"));
    EXPECT_FALSE(Prefs::HasKey("gun1_isunlcok"));
    EXPECT_EQ(Prefs::GetInt("gun2_bullet"), 1);  // gun2 is no longer referred to
}

TEST_F(DataStore, AColourOrListSavedInAnotherFormReadsAsTheFilesOwnWithoutAFault) {
    // The proper saved forms are a JSON array of four numbers for a colour and an array of texts
    // for a list. Each value here breaks both: [1, 2] is too short for a colour and holds no text,
    // and the last one has four elements but one is not a number.
    const PrefValue wrong[] = {5,
                               2.5f,
                               std::string(),
                               std::string("not json"),
                               std::string("[1, 2]"),
                               std::string(R"(["car1_Wheel7", 2])"),
                               std::string(R"({"r": 1})"),
                               std::string("[1, 2, 3, \"a\"]")};
    for (const PrefValue& value : wrong) {
        for (const char* key : {"car1_Wheel1_paintcolor", "UserCar1_wheel_list"}) {
            // get_if gives a pointer only for the type the value holds, so exactly one of the
            // three setters runs for each key.
            if (auto* i = std::get_if<int>(&value)) Prefs::SetInt(key, *i);
            if (auto* f = std::get_if<float>(&value)) Prefs::SetFloat(key, *f);
            if (auto* t = std::get_if<std::string>(&value)) Prefs::SetString(key, *t);
        }
        auto car = Lookup<QDXCarData>("UserCar1");
        EXPECT_EQ(car->nowwheel->paintcolor.get(), Color(0.5f, 0.25f, 1, 0));
        // This is the file's list with the placeholder for car1_Wheel7 second. A partly accepted
        // ["car1_Wheel7", 2] would put the empty key first.
        EXPECT_EQ(QDXDataExtensions::GetKeysList(car->wheel_list.items),
                  (std::vector<std::string>{"car1_Wheel1", ""}));
    }
    int faults = 0;
    for (const LogLine& line : app->log.Lines()) faults += line.level == LogLevel::Exception;
    EXPECT_EQ(faults, 0) << "a value of the wrong form is no failure of the store";

    // In their own form they are read.
    Prefs::SetString("car1_Wheel1_paintcolor", "[0.1, 0.2, 0.3, 1]");
    Prefs::SetString("UserCar1_wheel_list", R"(["car1_Wheel1"])");
    auto car = Lookup<QDXCarData>("UserCar1");
    EXPECT_EQ(car->nowwheel->paintcolor.get(), Color(0.1f, 0.2f, 0.3f, 1));
    // A valid saved list replaces the file's list as a whole, so two wheels become one.
    EXPECT_EQ(car->wheel_list.size(), 1u);
}

TEST_F(DataStore, AReferenceComesBackAfterARestartWithItsOwnSavedValues) {
    {
        // The enclosing block releases both records before the restart, so the values read
        // afterwards must come from the saved data.
        auto user = Lookup<QDXUserDataData>("UserData");
        auto gun = Lookup<QDXGunsData>("gun2");
        gun->bullet = 9;
        gun->nowPowerLevel = 1;
        user->nowGun = gun;
        user->money = 40;
    }
    Restart();
    auto user = Lookup<QDXUserDataData>("UserData");
    EXPECT_EQ(user->money, 40);
    EXPECT_EQ(user->nowGun->Key(), "gun2");
    // The reference itself saves only the key gun2. The bullet count comes from gun2_bullet, read
    // when that key is resolved again.
    EXPECT_EQ(user->nowGun->bullet, 9);
    EXPECT_EQ(user->nowGun->nowPowerLevel, 1);
    // Never assigned, so it still comes from the data file.
    EXPECT_EQ(user->nowChar->Key(), "man1");

    // A saved key whose item left the file: the lookup's placeholder, carrying the saved key.
    Prefs::SetString("UserData_nowGun", "gun99");
    Prefs::SetInt("gun99_bullet", 4);
    user = Lookup<QDXUserDataData>("UserData");
    EXPECT_EQ(user->nowGun->Key(), "gun99");
    EXPECT_EQ(user->nowGun->bullet, 4);
    EXPECT_EQ(LinesEqual("Null Item Of Target Key: (QDXGunsData).(gun99)"), 1);
}

TEST_F(DataStore, ARecordWithoutAKeyNeitherSavesNorReadsSavedValues) {
    // Values saved under the bare field names, as a record without a key would have written them.
    Prefs::SetInt("_bullet", 8);
    Prefs::SetInt("_money", 8);
    auto missing = Lookup<QDXGunsData>("gun98");
    ASSERT_EQ(missing->Key(), "");
    // An empty key would lead to _bullet, which holds 8; reading 0 shows that saved values are not
    // consulted at all.
    EXPECT_EQ(missing->bullet, 0);
    missing->bullet = 5;
    missing->isunlcok = true;
    EXPECT_EQ(missing->bullet, 5);  // kept in the record
    // Still 8 after the record's field was set to 5, so the write did not reach the saved values.
    EXPECT_EQ(Prefs::GetInt("_bullet"), 8);
    EXPECT_FALSE(Prefs::HasKey("_isunlcok"));
    EXPECT_EQ(Lookup<QDXLevelDataData>("level99")->money, 0);
    QDXGunsData blank;
    blank.LoadFromSavedData("");
    EXPECT_EQ(blank.money, 0);

    // A reference that names no item (an empty key in the file) reads nothing saved either.
    const Json item = Json::parse(R"({"nowGun": ""})");
    QDXUserDataData user;
    user.LoadFromDict("Someone", &item);
    EXPECT_EQ(user.nowGun->Key(), "");
    EXPECT_EQ(user.nowGun->bullet, 0);
}

TEST_F(DataStore, StepsAtTheSavedLevelStayInsideTheirList) {
    auto gun = Lookup<QDXGunsData>("gun1");
    ASSERT_EQ(gun->power.size(), 2u);
    struct Case {
        int level;
        float value;
    } cases[] = {{0, 10}, {1, 12.5f}, {4, 12.5f}, {99, 12.5f}, {-3, 10}};
    // The level is clamped to the list's two entries: 4 and 99 use index 1 and give 12.5, and -3
    // uses index 0 and gives 10.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Prefs::SetInt("gun1_nowPowerLevel", c.level);
        EXPECT_EQ(Lookup<QDXGunsData>("gun1")->PowerStep()->value, c.value);
    }
    // An empty list, or one that was never in the file, gives a neutral step.
    EXPECT_TRUE(gun->rate.empty());
    EXPECT_EQ(gun->RateStep()->Key(), "");
    EXPECT_EQ(gun->RateStep()->value, 0);
    EXPECT_EQ(gun->MaxBulletStep()->money, 0);
    // A null element at the chosen index is treated like an empty list, so callers get a neutral
    // step and no null pointer.
    gun->power.items[0] = nullptr;
    gun->nowPowerLevel = 0;
    EXPECT_EQ(gun->PowerStep()->value, 0);
}

TEST_F(DataStore, ElementSearchPassesOverNullAndEmptyElements) {
    std::vector<std::shared_ptr<QDXGunsData>> list{nullptr, std::make_shared<QDXGunsData>(),
                                                   Lookup<QDXGunsData>("gun2")};
    EXPECT_EQ(QDXDataExtensions::GetElementIndex(list, "gun2"), 2);
    EXPECT_EQ(LinesEqual("Error : list[0] is null!"), 1);
    // The element at index 1 is a real record with an empty key, yet it is reported as null just
    // like the one at index 0.
    EXPECT_EQ(LinesEqual("Error : list[1] is null!"), 1);
    EXPECT_EQ(QDXDataExtensions::GetElementIndex(list, "gun1"), -1);
    // An empty key is refused before it can match the record without a key at index 1. The null
    // record in the next call is refused in the same way, which makes two lines.
    EXPECT_EQ(QDXDataExtensions::GetElementIndex(list, ""), -1);
    EXPECT_EQ(QDXDataExtensions::GetElementIndex(list, std::shared_ptr<QDXGunsData>()), -1);
    EXPECT_EQ(LinesEqual("Data Key is null"), 2);
    EXPECT_EQ(QDXDataExtensions::GetElementIndex(list, list[2]), 2);
    EXPECT_EQ(QDXDataExtensions::TryGetCustom(list, "gun2"), list[2]);
    std::shared_ptr<QDXGunsData> found;
    EXPECT_FALSE(QDXDataExtensions::TryGetCustom(list, "gun1", found));
    // A miss in a list leaves null, unlike a miss in the dictionary, which gives a placeholder.
    EXPECT_EQ(found, nullptr);
}

TEST(ReadOnlyDictionaryTest, ReadsThroughAndRefusesWrites) {
    std::map<std::string, int> map{{"a", 1}};
    // The view refers to the map and does not copy it, so the map must outlive the view.
    ReadOnlyDictionary<std::string, int> view(map);
    map["b"] = 2;  // changes to the map show through
    EXPECT_EQ(view.Count(), 2u);
    EXPECT_EQ(view["b"], 2);
    int v = 0;
    EXPECT_TRUE(view.TryGetValue("a", v));
    EXPECT_EQ(v, 1);
    EXPECT_FALSE(view.TryGetValue("c", v));
    EXPECT_TRUE(view.Contains({"a", 1}));
    // Contains compares the value as well as the key.
    EXPECT_FALSE(view.Contains({"a", 2}));
    EXPECT_EQ(view.Keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(view.IsReadOnly());
    // A try block is used because EXPECT_THROW checks only the type and the message matters here.
    // FAIL() ends the test if the write returns normally.
    try {
        view.Set("a", 5);
        FAIL() << "a write went through";
    } catch (const NotSupportedError& e) {
        EXPECT_STREQ(e.what(), "This dictionary is read-only");
    }
    EXPECT_THROW(view.Add("c", 3), NotSupportedError);
    EXPECT_THROW(view.Remove("a"), NotSupportedError);
    EXPECT_THROW(view.Clear(), NotSupportedError);
    EXPECT_EQ(map.size(), 2u);
}

}  // namespace
}  // namespace ct
