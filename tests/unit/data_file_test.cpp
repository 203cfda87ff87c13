// The game's data file: exactly the items of the key table, each valid for its record class, and
// content that the level rules and garages can work with.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "foundation/data/qdx_data_check.h"
#include "foundation/data/qdx_data_extensions.h"
#include "foundation/data/qdx_item_keys.h"
#include "foundation/data/qdx_records.h"
#include "platform/assets/asset_check.h"
#include "tests/unit/data_fixture.h"

namespace ct {
namespace {

// The app member is built before the constructor body runs, so Init is called with a headless
// application already set up on the assets folder. A failed Init is recorded as a plain
// expectation, and the test body still runs after it.
class DataFile : public testing::Test {
protected:
    DataFile() { EXPECT_TRUE(QDXDataManager::Init("qdx_data", false)); }

    const Json& table() const { return *QDXDataManager::DataDictionary(); }
    template <class T>
    std::vector<std::shared_ptr<T>> All() {
        return QDXDataExtensions::GetDataList<T>();
    }

    Application app{AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .headless = true}};
};

TEST_F(DataFile, HoldsExactlyTheItemsOfTheKeyTableInOrder) {
    ASSERT_NE(QDXDataManager::DataDictionary(), nullptr);
    // Pairs of key and schema in two vectors, so that one comparison covers names, schemas and
    // order. The file's _qdxSchema_ entries define schemas and are left out; an item that names no
    // schema shows up with an empty one.
    std::vector<std::pair<std::string, std::string>> inFile, inTable;
    for (const auto& [key, item] : table().items())
        if (!key.starts_with("_qdxSchema_")) inFile.emplace_back(key, item.value("_qdxSchema", ""));
    for (const auto& entry : QDXItemKeys::All()) inTable.emplace_back(entry.key, std::string(entry.schema));
    EXPECT_EQ(inFile.size(), 922u);
    EXPECT_EQ(inFile, inTable);

    // These add up to the 922 above. Some match the content rules further down: 10 cars with 5
    // paints and 10 wheels each make 150 items, and 17 guns and characters with three lists of
    // five steps make 255 level updates. Adding a car or a gun therefore changes several numbers
    // here.
    const std::map<std::string, size_t> counts{{"UserData", 1},      {"LevelData", 40},    {"Character", 7},
                                               {"Guns", 10},         {"Car", 10},          {"Item", 150},
                                               {"LevelUpdate", 255}, {"TalkInfoData", 449}};
    for (const auto& [schema, count] : counts) {
        SCOPED_TRACE(schema);
        ASSERT_NE(QDXDataManager::GetAllDataKeysBySchema(schema), nullptr);
        EXPECT_EQ(QDXDataManager::GetAllDataKeysBySchema(schema)->size(), count);
        EXPECT_EQ(*QDXDataManager::GetAllDataKeysBySchema(schema), QDXItemKeys::OfSchema(schema));
        EXPECT_TRUE(table().contains("_qdxSchema_" + schema));
    }
}

TEST_F(DataFile, PassesTheDataCheckAndLoadsWithoutErrors) {
    for (const auto& e : CheckQDXData(table(), "qdx_data.json")) ADD_FAILURE() << e.ToText();
    for (const auto& e : CheckAllAssets())
        if (e.file == "resources/qdx_data.json") ADD_FAILURE() << e.ToText();

    // The lists are thrown away: they are fetched for the error lines that this may log, so the
    // count below must come after all eight calls.
    All<QDXUserDataData>();
    All<QDXLevelDataData>();
    All<QDXCharacterData>();
    All<QDXGunsData>();
    All<QDXCarData>();
    All<QDXItemData>();
    All<QDXLevelUpdateData>();
    All<QDXTalkInfoDataData>();
    EXPECT_EQ(DataErrorLines(), 0);
}

TEST(DataCheck, NamesThePlaceOfEachFault) {
    struct Case {
        const char* file;
        const char* error;
    } cases[] = {
        {R"({"gun1": {"_qdxSchema": "Guns", "bulet": 3}})",
         R"(gun1.bulet: the schema "Guns" has no field "bulet")"},
        {R"({"gun1": {"_qdxSchema": "Guns", "money": 2.5}})", "gun1.money: expected a whole number"},
        {R"({"gun1": {"_qdxSchema": "Guns", "power": ["man1"]}, "man1": {"_qdxSchema": "Character"}})",
         R"(gun1.power[0]: "man1" is a "Character" item, not "LevelUpdate")"},
        {R"({"UserData": {"_qdxSchema": "UserData", "nowGun": "gun5"}})",
         R"(UserData.nowGun: no item "gun5")"},
        {R"({"car1_Paint1": {"_qdxSchema": "Item", "paintcolor": {"r": 1}}})",
         R"(car1_Paint1.paintcolor: expected a colour {"r", "g", "b", "a"})"},
        {R"({"x": {"money": 1}})", R"(x: the item names no "_qdxSchema")"},
        {R"({"x": {"_qdxSchema": "Boat"}})", R"(x: unknown schema "Boat")"},
        {R"({"_qdxSchema_LevelUpdate": {"value": "float", "money": "int"}})",
         R"(_qdxSchema_LevelUpdate: the definition should read {"money":"int","value":"float"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto errors = CheckQDXData(Json::parse(c.file), "qdx_data.json");
        // Each text carries one fault, so a second message would mean that one mistake is reported
        // twice. The check is fatal because errors[0] is read next; it also ends the test, so
        // later cases are not tried.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].ToText(), std::string("qdx_data.json: ") + c.error);
    }
}

TEST_F(DataFile, ContentSuitsTheLevelsAndGarages) {
    // Levels: time limits from 60 s to 240 s, each set from measured play, so they need not rise
    // from one level to the next; stars need more time left one by one.
    auto levels = All<QDXLevelDataData>();
    ASSERT_EQ(levels.size(), 40u);
    EXPECT_EQ(levels.front()->Time, 60);
    EXPECT_EQ(levels.back()->Time, 240);
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& l = *levels[i];
        SCOPED_TRACE(l.Key());
        EXPECT_EQ(l.isunlcok, i == 0);
        // Strict on every side: with a Time of 60, marks of 10, 20 and 30 pass, while 20, 20 and
        // 30 fail because two stars would fall together, and a third mark of 60 fails because no
        // play could reach it.
        EXPECT_TRUE(0 < l.g1st && l.g1st < l.g2st && l.g2st < l.g3st && l.g3st < l.Time);
        EXPECT_GT(l.money, 0);
        EXPECT_TRUE(60 <= l.Time && l.Time <= 240);
    }

    // Upgrades: five steps, the first free, prices rising; values rise, except the seconds between
    // shots, which fall.
    auto checkSteps = [](const QDXList<QDXLevelUpdateData>& steps, bool falling) {
        SCOPED_TRACE(std::string(steps.name()));
        // A fatal failure returns from this lambda alone: a short list is never indexed below, and
        // the caller goes on with its next check.
        ASSERT_EQ(steps.size(), 5u);
        EXPECT_EQ(steps[0]->money, 0);
        for (size_t i = 1; i < steps.size(); ++i) {
            EXPECT_GT(steps[i]->money, steps[i - 1]->money);
            if (falling)
                EXPECT_LT(steps[i]->value, steps[i - 1]->value);
            else
                EXPECT_GT(steps[i]->value, steps[i - 1]->value);
        }
    };
    // Shared by guns, characters and cars, so a product key must be unique across all three, and
    // across single purchases and full upgrades.
    std::set<std::string> products;
    // Both patterns must match the whole text: 4.99 is a price, $4.99 and 4.9 are not. A product
    // is crosstown plus two more parts, the last of lowercase letters alone, so
    // crosstown.gun2.full fits and crosstown.gun2.full2 does not.
    const std::regex price(R"(\d+\.\d\d)"), product(R"(crosstown\.[a-z0-9]+\.[a-z]+)");
    auto checkProduct = [&](const std::string& key, const std::string& priceText, bool free) {
        SCOPED_TRACE(key);
        // An item that is free from the start may have no product, and then no price either. A
        // free item that does name a product goes through the full checks.
        if (free && key.empty()) {
            EXPECT_EQ(priceText, "");
            return;
        }
        EXPECT_TRUE(std::regex_match(key, product));
        EXPECT_TRUE(std::regex_match(priceText, price)) << "a price text without its currency sign";
        EXPECT_TRUE(products.insert(key).second) << "one product for two purchases";
    };
    for (const auto& gun : All<QDXGunsData>()) {
        SCOPED_TRACE(gun->Key());
        checkSteps(gun->power, false);
        checkSteps(gun->rate, true);
        checkSteps(gun->Maxbullet, false);
        EXPECT_LE(gun->bullet, gun->MaxBulletStep()->value);
        EXPECT_GT(gun->buyOneTimeBullet, 0);
        checkProduct(gun->paykey, gun->payNeedMoney, gun->isunlcok);
        // False even for a free gun: its full upgrade is still sold, so an empty key fails here.
        checkProduct(gun->fullUpdateKey, gun->fullUpdateNeedMoney, false);
        // The same key for each gun, so it is compared directly; checkProduct would reject its
        // second use as a duplicate.
        EXPECT_EQ(gun->fillbulletkey, "crosstown.refill.ammo");
    }
    for (const auto& hero : All<QDXCharacterData>()) {
        SCOPED_TRACE(hero->Key());
        checkSteps(hero->power, false);
        checkSteps(hero->hp, false);
        checkSteps(hero->speed, false);
        EXPECT_NE(hero->headimage, "");
        checkProduct(hero->paykey, hero->payNeedMoney, hero->isunlcok);
        checkProduct(hero->fullUpdateKey, hero->fullUpdateNeedMoney, false);
        EXPECT_EQ(hero->fillhpkey, "crosstown.refill.health");
    }
    // Each vehicle has paints and wheels of its own: buying one for a car unlocks it there alone.
    std::map<std::string, std::string> ownerOfItem;
    for (const auto& car : All<QDXCarData>()) {
        SCOPED_TRACE(car->Key());
        for (const auto* list : {&car->paint_list, &car->wheel_list})
            for (const auto& item : list->items) {
                ASSERT_NE(item, nullptr);
                // emplace keeps the first owner when the key is already there and returns its
                // entry, so the message can name the car that had the item first.
                const auto [at, fresh] = ownerOfItem.emplace(item->Key(), car->Key());
                EXPECT_TRUE(fresh) << item->Key() << " also belongs to " << at->second;
            }
        EXPECT_EQ(car->paint_list.size(), 5u);
        EXPECT_EQ(car->wheel_list.size(), 10u);
        EXPECT_EQ(QDXDataExtensions::GetElementIndex(car->paint_list.items, car->nowpaint.get()), 0);
        EXPECT_EQ(QDXDataExtensions::GetElementIndex(car->wheel_list.items, car->nowwheel.get()), 0);
        checkProduct(car->payKey, car->realmoney, car->isunlcok);
    }

    // The player starts on the first level with the free vehicle, gun and hero.
    auto user = QDXDataExtensions::TryGetCustom<QDXUserDataData>("UserData");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->nowlevel, 1);
    // nowcar yields a key that has to be looked up, while nowGun and nowChar lead straight to
    // their records.
    EXPECT_TRUE(QDXDataExtensions::TryGetCustom<QDXCarData>(user->nowcar.get())->isunlcok);
    EXPECT_TRUE(user->nowGun->isunlcok);
    EXPECT_TRUE(user->nowChar->isunlcok);

    // Every dialogue line has a text; speakers have a name and a portrait.
    for (const auto& line : All<QDXTalkInfoDataData>()) {
        SCOPED_TRACE(line->Key());
        EXPECT_NE(line->talkinfo, "");
        if (line->Key().find("_Event") != std::string::npos) {
            EXPECT_NE(line->nameinfo, "");
            EXPECT_NE(line->head, "");
        }
    }
}

}  // namespace
}  // namespace ct
