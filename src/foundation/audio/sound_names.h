#pragma once
// The sound groups and playlists the game plays by name, and the check that each of them is in the
// game's audio library ("Audio/Sounds").
//
// Names held in code are listed below; every literal name passed to the audio manager (and the
// names held in code fields such as the reload scripts' defaults) belongs in these lists. Names held
// in scene data are found by reading it: the group of a PlaySound task (or, when the task reads a
// variable, every value that templates give that variable), the group of an event sound, the fields
// named "...SoundName" and "soundName", and a "MusicName" (a playlist).
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_library.h"
#include "platform/scene/codec.h"

namespace ct {

inline constexpr std::string_view kCodeSoundGroups[] = {
    // Menus, purchases and the garage
    "Menu_Click01", "Buy", "buyBullet", "gunUpgrade", "manUpgrade",
    // Missions, talk and the level's end
    "Pickup", "Beep_TextScroll", "CellPhone_Ring", "Ride", "LevelComplete", "Fail", "TimeOut", "level_star1",
    "level_star2", "level_star3",
    // Fighting and guns
    "Punch", "Hurted_Man", "Fire_Loop", "ShotLoop", "手枪换弹夹音效", "托弹夹", "手枪上膛（初始动画）",
    "蛋壳掉落声音", "手枪单发开枪音效", "初始动画声音"};

inline constexpr std::string_view kCodePlaylists[] = {"InGame"};

/// One name the game plays, and where it is named.
struct SoundNameUse {
    std::string name;
    bool playlist = false;
    std::string file, place;
};

/// Gathers the names that scene data plays. Add every scene and template first, then read Uses():
/// a variable read by a PlaySound task may get its value in another file than the task's.
class SoundNameScan {
public:
    void Add(const Json& doc, const std::string& file);
    std::vector<SoundNameUse> Uses() const;

private:
    struct Doc {
        const Json* json;
        std::string file;
    };
    std::vector<Doc> docs_;
};

/// The names the code plays (the lists above), each placed in `file`.
std::vector<SoundNameUse> CodeSoundNames(const std::string& file);

/// One error for each use whose group or playlist `library` lacks.
std::vector<AssetError> MissingSoundNames(const AudioLibrary& library, const std::vector<SoundNameUse>& uses);

}  // namespace ct
