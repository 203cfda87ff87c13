// Sound names: every group and playlist the game plays by name is in its audio library, whether the
// name is held in code or in scene data.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>

#include "foundation/audio/sound_names.h"
#include "platform/audio/sound_recipe.h"
#include "tests/unit/source_files.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

using ::testing::UnorderedElementsAre;

using test::ForEachSourceFile;
using test::ReadFile;

TEST(SoundNames, ScanFindsTheNamesSceneDataPlays) {
    // A scene with a tree, event sounds and a music keeper, and a template giving the tree's variable.
    const Json scene = Json::parse(R"({
      "tasks": [ {"type": "PlaySound", "group": "Literal"},
                 {"type": "PlaySound", "group": {"var": "cry"}},
                 {"type": "SetTrigger", "group": "NotASound"} ],
      "components": [ {"type": "EventSounds", "uiShowSound": {"on": true, "group": "Shown"}},
                      {"type": "Toggle", "group": "Canvas/Tabs"},
                      {"type": "BGMStayCtrl", "MusicName": "Song"},
                      {"type": "M9ReloadSound", "FireSoundName": "Bang", "soundName": ""} ] })");
    const Json person = Json::parse(R"({"variables": {"cry": "Ouch", "other": "Nothing"}})");
    SoundNameScan scan;
    scan.Add(scene, "scenes/A.json");
    scan.Add(person, "resources/P.json");
    std::vector<std::string> found;
    for (const SoundNameUse& u : scan.Uses())
        found.push_back((u.playlist ? "playlist " : "") + u.name + " @" + u.file + u.place);
    EXPECT_THAT(found, UnorderedElementsAre("Literal @scenes/A.json/tasks/0/group",
                                            "Shown @scenes/A.json/components/0/uiShowSound/group",
                                            "playlist Song @scenes/A.json/components/2/MusicName",
                                            "Bang @scenes/A.json/components/3/FireSoundName",
                                            "Ouch @resources/P.json/variables/cry"));
}

TEST(SoundNames, MissingGroupsAndPlaylistsAreErrors) {
    AudioLibrary library;
    library.groups["Here"].name = "Here";
    library.playlists["Tune"].name = "Tune";
    // A playlist name is not a group and a group name is not a playlist.
    const std::vector<SoundNameUse> uses = {{"Here", false, "f", "/a"},
                                            {"Tune", true, "f", "/b"},
                                            {"Gone", false, "f", "/c"},
                                            {"Here", true, "f", "/d"},
                                            {"Tune", false, "f", "/e"}};
    std::vector<std::string> places;
    for (const AssetError& e : MissingSoundNames(library, uses)) places.push_back(e.place + " " + e.message);
    EXPECT_THAT(places, UnorderedElementsAre("/c sound group \"Gone\" is not in the audio library",
                                             "/d playlist \"Here\" is not in the audio library",
                                             "/e sound group \"Tune\" is not in the audio library"));
}

// The game's sources are read for the names they play: literal arguments of the audio calls, fields
// and constants that hold a sound's name, and the star chimes of the level's end. Each must be in the
// list the asset check reads and in the audio library itself.
TEST(SoundNames, EveryNameTheCodePlaysIsListedAndInTheLibrary) {
    const std::regex call(
        R"(\b(PlaySound\w*|StartPlaylist|PlayMusic|StopSound\w*|StopAllOfSound|FadeOutAllOfSound)\(([^;{}]*)\)\s*;)");
    const std::regex field(R"(\b(?:k\w*Sound|\w*[Ss]ound[Nn]ame\w*)\s*=\s*"([^"]+)\")");
    const std::regex star(R"("(level_star\d+)\")");
    const std::regex literal(R"("([^"]+)\")");
    std::set<std::string> groups, playlists;
    ForEachSourceFile("sound_names.h", [&](const std::filesystem::path&, const std::string& text) {
        for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
            const std::string fn = (*m)[1], args = (*m)[2];
            const bool playlist = fn == "StartPlaylist" || fn == "PlayMusic";
            for (std::sregex_iterator l(args.begin(), args.end(), literal); l != end; ++l)
                (playlist ? playlists : groups).insert((*l)[1]);
        }
        for (std::sregex_iterator m(text.begin(), text.end(), field), end; m != end; ++m)
            groups.insert((*m)[1]);
        for (std::sregex_iterator m(text.begin(), text.end(), star), end; m != end; ++m)
            groups.insert((*m)[1]);
    });
    // The scan itself works: it sees the calls of the purchases, the talk and the in-game music.
    EXPECT_TRUE(groups.count("Buy") && groups.count("Beep_TextScroll") && playlists.count("InGame"));

    const Json library =
        Json::parse(ReadFile(std::filesystem::path(CROSSTOWN_ASSETS_DIR) / "resources/Audio/Sounds.json"));
    auto listed = [](auto& list, const std::string& name) {
        return std::find(std::begin(list), std::end(list), name) != std::end(list);
    };
    for (const std::string& g : groups) {
        EXPECT_TRUE(listed(kCodeSoundGroups, g))
            << "sound group \"" << g << "\" is played by code but not listed";
        EXPECT_TRUE(library["groups"].contains(g))
            << "sound group \"" << g << "\" is not in the audio library";
    }
    for (const std::string& p : playlists) {
        EXPECT_TRUE(listed(kCodePlaylists, p)) << "playlist \"" << p << "\" is played by code but not listed";
        EXPECT_TRUE(library["playlists"].contains(p))
            << "playlist \"" << p << "\" is not in the audio library";
    }
}

// Every recipe is heard and leaves headroom: no sound is built silent or pushed to full scale, where
// it would clip or be turned down with the rest of the mix.
TEST(SoundNames, EveryRecipeIsAudibleAndLeavesHeadroom) {
    TestApp t;
    int recipes = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(CROSSTOWN_ASSETS_DIR) / "sounds")) {
        if (entry.path().extension() != ".json") continue;
        ++recipes;
        const std::string name = entry.path().stem().string();
        ReadContext ctx;
        ctx.file = "sounds/" + name + ".json";
        ClipRef clip = BuildSound(Json::parse(ReadFile(entry.path())), name, ctx);
        ASSERT_TRUE(clip) << name << (ctx.errors.empty() ? "" : ": " + ctx.errors[0].ToText());
        float peak = 0;
        for (int16_t v : clip->samples) peak = std::max(peak, std::abs(AudioClip::ToFloat(v)));
        EXPECT_GT(peak, 0.05f) << name << " is nearly silent";
        EXPECT_LT(peak, 0.95f) << name << " reaches full scale";
    }
    EXPECT_GT(recipes, 20);
}

}  // namespace
}  // namespace ct
