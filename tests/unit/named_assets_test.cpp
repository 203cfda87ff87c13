// Named assets: the lines, portraits, products, panels and templates that code and data name by key
// are found, and a missing one is an error at its place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "foundation/data/named_assets.h"
#include "tests/unit/source_files.h"

namespace ct {
namespace {

using ::testing::UnorderedElementsAre;

std::vector<std::string> Texts(const std::vector<NamedUse>& uses) {
    static const char* kinds[] = {"line", "resource", "product", "tween"};
    std::vector<std::string> out;
    for (const NamedUse& u : uses) out.push_back(std::string(kinds[u.kind]) + " " + u.name + " @" + u.place);
    return out;
}

TEST(NamedAssets, ScanFindsWhatStepsPanelsButtonsAndRecordsName) {
    // Steps with the defaults of a step (a talk of at least one line, mission 1), a chain of panels,
    // an event that shows a panel, and two ways of naming a product.
    const Json level = Json::parse(R"({"children": [
      {"components": [{"type": "StartActive", "talk": true, "level": 7, "trigger": 1, "talkTimes": 2}]},
      {"components": [{"type": "EnemyTrigger", "talk": true, "level": 7, "trigger": 2,
                       "missionFreash": true}]},
      {"components": [{"type": "ChoosePoint", "level": 7, "missionFreash": true, "missionId": 3},
                      {"type": "QervItem", "talk": true}]},
      {"components": [{"type": "UITween", "tweenName": "Door", "ShowOverNextIDToPlayer": "Bell"},
                      {"type": "Button", "onClick": [{"call": "UITweenStatic.HideTween", "arg": "Door"},
                                                     {"call": "Other.HideTween", "arg": "NotAPanel"}]},
                      {"type": "BuyCashButton", "key": "shop.coins"},
                      {"type": "Shop", "purchaseId": "shop.noads"}]}]})");
    const Json data = Json::parse(R"({
      "Level7_Event1_1": {"_qdxSchema": "TalkInfoData", "head": "head_kit"},
      "Level7_Event1_2": {"_qdxSchema": "TalkInfoData", "head": "me"},
      "man2": {"_qdxSchema": "Character", "headimage": "head_man2", "showGun": "man2", "paykey": "shop.man2",
               "fullUpdateKey": ""},
      "gun3": {"_qdxSchema": "Guns", "showGun": "gun3", "fillbulletkey": "shop.ammo"},
      "UserCar2": {"_qdxSchema": "Car", "toshow": "UserCar2", "payKey": "shop.car2"},
      "car1_Wheel2": {"_qdxSchema": "Item", "icon": "wheel2"},
      "car1_Paint2": {"_qdxSchema": "Item", "icon": "paint"},
      "level7": {"_qdxSchema": "LevelData", "Time": 90}})");
    NameScan scan;
    scan.Add(level, "L.json");
    scan.AddData(data, "D.json");
    EXPECT_THAT(Texts(scan.uses()),
                UnorderedElementsAre(
                    "line Level7_Event1_1 @/children/0/components/0",
                    "line Level7_Event1_2 @/children/0/components/0",
                    "line Level7_Event2_1 @/children/1/components/0",
                    "line Level7_Mission_1 @/children/1/components/0",
                    "line Level7_Mission_3 @/children/2/components/0",
                    "tween Bell @/children/3/components/0/ShowOverNextIDToPlayer",
                    "tween Door @/children/3/components/1/onClick/0/arg",
                    "product shop.coins @/children/3/components/2/key",
                    "product shop.noads @/children/3/components/3/purchaseId",
                    "resource Head/head_kit @Level7_Event1_1.head", "resource Player/man2 @man2",
                    "resource Head/head_man2 @man2.headimage", "resource ShowMan/man2 @man2.showGun",
                    "product shop.man2 @man2.paykey", "resource ShowWeapon/gun3 @gun3.showGun",
                    "product shop.ammo @gun3.fillbulletkey", "resource Bus/UserCar2 @UserCar2",
                    "resource ShowCar/UserCar2 @UserCar2.toshow", "product shop.car2 @UserCar2.payKey",
                    "resource Icon/wheel2 @car1_Wheel2.icon", "resource Level/Level7 @level7"));
    EXPECT_THAT(scan.tweens(), UnorderedElementsAre("Door"));
    EXPECT_THAT(scan.lines(), UnorderedElementsAre("Level7_Event1_1", "Level7_Event1_2"));
}

TEST(NamedAssets, AMissingNameIsAnErrorAtItsPlace) {
    KnownNames known;
    known.lines = {"Level1_Event1_1"};
    known.products = {"shop.coins"};
    known.tweens = {"Door"};
    known.resource = [](const std::string& path) { return path == "Head/head_kit"; };
    const std::vector<NamedUse> uses = {{NamedUse::Line, "Level1_Event1_1", "L", "/a"},
                                        {NamedUse::Line, "Level1_Event1_2", "L", "/b"},
                                        {NamedUse::Resource, "Head/head_kit", "D", "c"},
                                        {NamedUse::Resource, "Head/nobody", "D", "d"},
                                        {NamedUse::Product, "shop.coins", "L", "/e"},
                                        {NamedUse::Product, "shop.gone", "L", "/f"},
                                        {NamedUse::Tween, "Door", "L", "/g"},
                                        {NamedUse::Tween, "Bell", "L", "/h"}};
    std::vector<std::string> errors;
    for (const AssetError& e : MissingNames(known, uses))
        errors.push_back(e.file + " " + e.place + " " + e.message);
    EXPECT_THAT(errors,
                UnorderedElementsAre("L /b no dialogue line \"Level1_Event1_2\"",
                                     "D d no resource \"Head/nobody\"", "L /f no store product \"shop.gone\"",
                                     "L /h no panel with the tween ID \"Bell\""));
}

// The game's sources are read for the names they load and the panels they show: literal arguments of
// Instantiate, LoadResource and LoadResourceJson, and of the panel operations of UITween, with the
// literal lists a loop hands them on the same line. Each must be in the lists the asset check reads.
TEST(NamedAssets, EveryNameTheCodeLoadsOrShowsIsListed) {
    const std::regex load(R"(\b(?:Instantiate|LoadResource|LoadResourceJson)\(\s*"([^"]+)\"\s*[,)])");
    const std::regex tweenLine(
        R"(UITween::(?:ShowTween|HideTween|SetTweenShow|SetTweenTarget|SetTweenHide|GetIsTweening)\()");
    const std::regex literal(R"("([^"]+)\")");
    const std::regex delayedCallId(R"(\.SetId\("[^"]*"\))");
    std::set<std::string> resources, tweens;
    test::ForEachSourceFile("named_assets.h", [&](const std::filesystem::path&, const std::string& source) {
        std::istringstream text(source);
        for (std::string line; std::getline(text, line);) {
            for (std::sregex_iterator m(line.begin(), line.end(), load), end; m != end; ++m)
                resources.insert((*m)[1]);
            // A delayed call's own ID is the tween library's, not a panel's.
            line = std::regex_replace(line, delayedCallId, "");
            if (std::regex_search(line, tweenLine) && line.find("Log::") == std::string::npos)
                for (std::sregex_iterator m(line.begin(), line.end(), literal), end; m != end; ++m)
                    tweens.insert((*m)[1]);
        }
    });
    // The scan itself works: it sees the talk canvas, the HUD's mission banner and its control sets.
    EXPECT_TRUE(resources.count("TalkCanvas") && tweens.count("ShowMission") && tweens.count("Joystick2"));
    auto listed = [](auto& list, const std::string& name) {
        return std::find(std::begin(list), std::end(list), name) != std::end(list);
    };
    for (const std::string& r : resources)
        EXPECT_TRUE(listed(kCodeResources, r) || listed(kOptionalCodeResources, r))
            << "\"" << r << "\" is loaded by code but not listed";
    for (const std::string& t : tweens)
        EXPECT_TRUE(listed(kCodeTweens, t)) << "panel \"" << t << "\" is shown by code but not listed";
}

}  // namespace
}  // namespace ct
