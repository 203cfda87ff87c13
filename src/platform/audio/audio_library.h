#pragma once
// What the audio manager plays, as data: named sound groups and playlists in a resource file
// ("Audio/Sounds" is resources/Audio/Sounds.json).
//
//   { "groups": { "Buy": { "sounds": ["coin", { "sound": "coin", "pitch": 1.12 }],
//                          "volume": [0.8, 1], "pitch": [0.97, 1.03], "voices": 3 } },
//     "playlists": { "Cover": { "songs": ["title_loop"], "loop": true, "crossFade": 1.5 } } }
//
// Group: sounds (variations: a recipe name, or {sound, volume, pitch, weight}), pick (random: never
// the same twice running when there is a choice; inOrder), volume and pitch (a number or a random
// [min, max]), voices (how many may sound at once: a new one stops the oldest), loop, bus (effects,
// music), priority, and for 3D plays spatialBlend, minDistance, maxDistance (m).
// Playlist: songs (recipe names), shuffle, loop, crossFade (s), volume.
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"

namespace ct {

struct SoundVariation {
    ClipRef clip;
    float volume = 1, pitch = 1, weight = 1;
};

struct SoundGroup {
    std::string name;
    std::vector<SoundVariation> variations;
    bool inOrder = false;
    float volumeMin = 1, volumeMax = 1, pitchMin = 1, pitchMax = 1;
    int voices = 4;
    bool loop = false;
    AudioBus bus = AudioBus::Effects;
    int priority = 128;
    float spatialBlend = 1, minDistance = 2, maxDistance = 60;
};

struct Playlist {
    std::string name;
    std::vector<ClipRef> songs;
    bool shuffle = false, loop = true;
    float crossFade = 1, volume = 1;
};

struct AudioLibrary {
    std::map<std::string, SoundGroup> groups;
    std::map<std::string, Playlist> playlists;
};

/// Reads a library; every error (unknown field, bad value, a sound that does not build) goes into `ctx`.
AudioLibrary ReadAudioLibrary(const Json& j, ReadContext& ctx);
/// The library of a resource path in the running game, cached; errors are logged once.
const AudioLibrary& LoadAudioLibrary(const std::string& path);

}  // namespace ct
