#pragma once
// The item keys of the data file, by schema and in file order, and the rules by which the game
// builds them from numbers. Some forms are irregular and are the keys as they stand: "maxBullet" and
// "hp" in lower case beside "Power", "Rate" and "Speed", no vehicle 5, and the hint block of level
// 1000.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ct {

class QDXItemKeys {
public:
    struct Entry {
        std::string_view schema;
        std::string key;
    };

    static constexpr std::string_view kUserData = "UserData";  ///< the player's one item
    static constexpr int kLevels = 40;
    static constexpr int kHeroes = 7;
    static constexpr int kGuns = 10;
    static constexpr std::array<int, 10> kVehicles = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11};
    static constexpr int kItemFamilies = 10;  ///< paint and wheel families "car1" … "car10", one a vehicle
    static constexpr int kPaints = 5;         ///< per family
    static constexpr int kWheels = 10;        ///< per family
    static constexpr int kSteps = 5;          ///< upgrade steps per stat
    static constexpr int kHintLevel = 1000;   ///< the level number of the hint lines
    static constexpr int kHints = 9;

    /// The dialogue of one level: its mission texts and the number of lines of each event in turn.
    struct LevelTalk {
        int missions;
        std::array<int, 4> eventLines;  ///< 0 past the last event
    };
    /// Index 0 is level 1.
    static const std::array<LevelTalk, kLevels>& Talks();

    /// Every item key of the data file, in file order.
    static const std::vector<Entry>& All();
    static std::vector<std::string> OfSchema(std::string_view schema);

    static std::string Level(int n);              ///< "level" + n
    static std::string Hero(int k);               ///< "man" + k
    static std::string Gun(int k);                ///< "gun" + k
    static std::string Vehicle(int k);            ///< "UserCar" + k
    static std::string Paint(int family, int i);  ///< "car" + k + "_Paint" + i
    static std::string Wheel(int family, int i);  ///< "car" + k + "_Wheel" + i
    static std::string Step(std::string_view owner, std::string_view stat, int i);  ///< owner_stat + i
    static std::string Mission(int level, int i);              ///< "Level" + n + "_Mission_" + i
    static std::string Event(int level, int event, int line);  ///< "Level" + n + "_Event" + k + "_" + i

    /// The upgrade stats of guns and heroes, as they appear in the keys.
    static constexpr std::array<std::string_view, 3> kGunStats = {"Power", "Rate", "maxBullet"};
    static constexpr std::array<std::string_view, 3> kHeroStats = {"Power", "Speed", "hp"};
};

}  // namespace ct
