/*
 * Builds the keys of the data file's items from the counts in the header. The small formatters
 * turn numbers into single keys, and one pass over the schemas calls them to fill a table on first
 * use. The dialogue part of that pass takes its loop bounds from the per-level talk table. Later
 * calls share the finished table, and the lookup by schema filters it into a fresh list. Order
 * matters: the pass must add entries in file order.
 */
#include "foundation/data/qdx_item_keys.h"

#include <fmt/format.h>

namespace ct {

const std::array<QDXItemKeys::LevelTalk, QDXItemKeys::kLevels>& QDXItemKeys::Talks() {
    // Four mission texts and three events a level; the last level of every ten has a fifth
    // mission and a fourth, closing event, with shorter talk between.
    static constexpr LevelTalk kNormal{4, {3, 2, 2, 0}};
    static constexpr LevelTalk kFinale{5, {3, 1, 1, 1}};
    // Entries left out here would be zero-filled, so raising kLevels alone compiles but gives the
    // new levels no dialogue keys.
    static constexpr std::array<LevelTalk, kLevels> kTalks = {
        kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kFinale,
        kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kFinale,  //
        kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kFinale,  //
        kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kFinale,
    };
    return kTalks;
}

std::string QDXItemKeys::Level(int n) { return fmt::format("level{}", n); }
std::string QDXItemKeys::Hero(int k) { return fmt::format("man{}", k); }
std::string QDXItemKeys::Gun(int k) { return fmt::format("gun{}", k); }
std::string QDXItemKeys::Vehicle(int k) { return fmt::format("UserCar{}", k); }
std::string QDXItemKeys::Paint(int family, int i) { return fmt::format("car{}_Paint{}", family, i); }
std::string QDXItemKeys::Wheel(int family, int i) { return fmt::format("car{}_Wheel{}", family, i); }
// No separator stands before the step number: gun 3, "Power", step 2 gives "gun3_Power2".
std::string QDXItemKeys::Step(std::string_view owner, std::string_view stat, int i) {
    return fmt::format("{}_{}{}", owner, stat, i);
}
// Capital "Level" here, unlike the lower-case level item keys.
std::string QDXItemKeys::Mission(int level, int i) { return fmt::format("Level{}_Mission_{}", level, i); }
std::string QDXItemKeys::Event(int level, int event, int line) {
    return fmt::format("Level{}_Event{}_{}", level, event, line);
}

const std::vector<QDXItemKeys::Entry>& QDXItemKeys::All() {
    // An immutable table, the same in every run.
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> e;
        // Entry keeps only a view of the schema name, so pass string literals, which outlive the
        // table.
        auto add = [&e](std::string_view schema, std::string key) { e.push_back({schema, std::move(key)}); };
        add("UserData", std::string(kUserData));
        for (int n = 1; n <= kLevels; ++n) add("LevelData", Level(n));
        for (int k = 1; k <= kHeroes; ++k) add("Character", Hero(k));
        for (int k = 1; k <= kGuns; ++k) add("Guns", Gun(k));
        for (int k : kVehicles) add("Car", Vehicle(k));
        // Families run 1 to 10 without the vehicles' gap, so a vehicle number is no family number:
        // "UserCar11" exists, "car11" does not.
        for (int k = 1; k <= kItemFamilies; ++k) {
            for (int i = 1; i <= kPaints; ++i) add("Item", Paint(k, i));
            for (int i = 1; i <= kWheels; ++i) add("Item", Wheel(k, i));
        }
        for (int k = 1; k <= kGuns; ++k)
            for (auto stat : kGunStats)
                for (int i = 1; i <= kSteps; ++i) add("LevelUpdate", Step(Gun(k), stat, i));
        for (int k = 1; k <= kHeroes; ++k)
            for (auto stat : kHeroStats)
                for (int i = 1; i <= kSteps; ++i) add("LevelUpdate", Step(Hero(k), stat, i));
        for (int n = 1; n <= kLevels; ++n) {
            const LevelTalk& talk = Talks()[static_cast<size_t>(n - 1)];
            // The size test comes first because a finale has four events and no closing 0. Either
            // kind of level adds 11 keys: 7 lines + 4 missions, or 6 + 5.
            for (int k = 1; k <= static_cast<int>(talk.eventLines.size()) && talk.eventLines[k - 1] > 0; ++k)
                for (int i = 1; i <= talk.eventLines[k - 1]; ++i) add("TalkInfoData", Event(n, k, i));
            for (int i = 1; i <= talk.missions; ++i) add("TalkInfoData", Mission(n, i));
        }
        // Each hint is a one-line event, from "Level1000_Event1_1" to "Level1000_Event9_1".
        for (int k = 1; k <= kHints; ++k) add("TalkInfoData", Event(kHintLevel, k, 1));
        return e;
    }();
    return entries;
}

// Scans the whole table and copies the matches; an unknown schema gives an empty list.
std::vector<std::string> QDXItemKeys::OfSchema(std::string_view schema) {
    std::vector<std::string> keys;
    for (const auto& entry : All())
        if (entry.schema == schema) keys.push_back(entry.key);
    return keys;
}

}  // namespace ct
