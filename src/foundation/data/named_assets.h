#pragma once
// What the code, the levels and the records name by key, and the check that each exists: the
// dialogue and mission lines that the levels' steps play, the portraits that lines and heroes show,
// the store products that records and buttons sell, the panels (tween IDs) that code and scene data
// show and hide, and the templates and resources loaded by name.
//
// Names held in code are listed below: every literal name passed to Instantiate, LoadResource or
// LoadResourceJson, and every tween ID given to the panel operations of UITween, belongs in these
// lists (a test reads the sources for them). Names made from records ("Player/" + a hero's key,
// "Head/" + a portrait, ...) are found by reading the records; names in scene data by reading it.
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/codec.h"

namespace ct {

inline constexpr std::string_view kCodeResources[] = {"Sandbox/AdScreen",
                                                      "Sandbox/StoreSheet",
                                                      "Tip1",
                                                      "Tip2",
                                                      "Dialog",
                                                      "changer",
                                                      "FadeCanvas",
                                                      "MobileScreenshotManager",
                                                      "RatemeLevelHandler",
                                                      "WatchAdToUnlockItem",
                                                      "SDKManager",
                                                      "TalkCanvas",
                                                      "TRiger",
                                                      "MessageBox",
                                                      "UI/SaveNotice",
                                                      "Gallery/NoPicture",
                                                      "PhysicsSettings",
                                                      "Audio/Sounds",
                                                      "Store/Catalog",
                                                      "qdx_data"};
/// Read when they are there, and not needed: the trees' global variables.
inline constexpr std::string_view kOptionalCodeResources[] = {"BT/Globals"};

inline constexpr std::string_view kCodeTweens[] = {
    // The open-world HUD and level rule
    "Pause", "win", "Fail", "ShowMission", "TimeDanger", "Normal", "Joystick", "Joystick2", "Shot", "carCtrl",
    "BestTime", "UIStar1", "UIStar2", "UIStar3", "winOver", "winOverButton", "Star1", "Star2", "Star3",
    "Tip1", "Tip2",
    // Guns' reloads
    "DropPos", "DropRota", "AKBullet",
    // Bus levels
    "ShowInfo", "SubTime", "ToBuyNewCar", "OpenBusDoor",
    // The front end and the garages
    "CarLock", "UnlockPart", "MaxLevel", "Gun", "Car", "Man", "Cover", "Setting", "Shake", "moreGamesShake",
    // Offers
    "SpecialPanel"};

/// One name that code or data uses, and where it is named.
struct NamedUse {
    enum Kind { Line, Resource, Product, Tween } kind = Line;
    std::string name;
    std::string file, place;
};

/// What exists to be named: data keys of dialogue lines, resources, product IDs and the tween IDs
/// that panels carry.
struct KnownNames {
    std::set<std::string> lines, products, tweens;
    std::function<bool(const std::string&)> resource;
};

/// Gathers the names that scenes, templates and the data file use, and the tween IDs their panels
/// carry.
class NameScan {
public:
    /// A scene or template.
    void Add(const Json& doc, const std::string& file);
    /// The game's data file: its records name lines, portraits, heroes, show models and products.
    void AddData(const Json& table, const std::string& file);

    const std::vector<NamedUse>& uses() const { return uses_; }
    /// Tween IDs carried by the panels seen, and the dialogue keys of the data file.
    const std::set<std::string>& tweens() const { return tweens_; }
    const std::set<std::string>& lines() const { return lines_; }

private:
    void Walk(const Json& j, const std::string& file, const std::string& place);
    std::vector<NamedUse> uses_;
    std::set<std::string> tweens_, lines_;
};

/// The names the code uses (the lists above), each placed in `file`.
std::vector<NamedUse> CodeNames(const std::string& file);

/// One error for each use of a name that does not exist.
std::vector<AssetError> MissingNames(const KnownNames& known, const std::vector<NamedUse>& uses);

}  // namespace ct
