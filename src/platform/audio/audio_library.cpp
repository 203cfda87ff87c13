/*
 * Turns library JSON into sound groups and playlists, resolving sound names to clips while
 * reading, so that playing needs no further lookup by sound name. A bad value adds an error to the
 * ReadContext, under the scopes open at that point, and reading goes on with the rest.
 * LoadAudioLibrary serves the running game, logging the errors and caching the result, while the
 * check registered at start-up reads the same kind of file and passes its errors to the asset
 * check.
 */
#include "platform/audio/audio_library.h"

#include "platform/assets/asset_check.h"
#include "platform/assets/assets.h"
#include "platform/audio/strict_json.h"
#include "platform/core/application.h"
#include "platform/core/log.h"

namespace ct {

namespace {
using namespace audio_data;

// Stricter than the ClipRef codec: null is an error here, because an entry in a list of sounds or
// songs has to name one.
ClipRef ReadSoundName(const Json& j, ReadContext& ctx) {
    if (!j.is_string()) {
        ctx.Error("expected the name of a sound under sounds/");
        return nullptr;
    }
    std::vector<AssetError> errors;
    ClipRef clip = LoadClip(j.get<std::string>(), &errors);
    if (!clip)
        ctx.Error("sound \"" + j.get<std::string>() + "\" cannot be built" +
                  (errors.empty() ? "" : ": " + errors.front().ToText()));
    return clip;
}

// If CheckFields refuses the value, the group comes back with its name and the defaults but no
// variations. The caller stores it all the same, so AudioManager::Play finds the group and returns
// null without warning that it is missing.
SoundGroup ReadGroup(const std::string& name, const Json& j, ReadContext& ctx) {
    SoundGroup g;
    g.name = name;
    if (!CheckFields(j,
                     {"note", "sounds", "pick", "volume", "pitch", "voices", "loop", "bus", "priority",
                      "spatialBlend", "minDistance", "maxDistance"},
                     ctx))
        return g;
    {
        // The block ends this scope before "pick" is read. Scopes nest, so a bad second entry of
        // group "Buy" is reported under groups, Buy, sounds, [1].
        ReadContext::Scope s(ctx, "sounds");
        auto it = j.find("sounds");
        if (it == j.end() || !it->is_array() || it->empty())
            ctx.Error("expected a list of at least one sound");
        // The guards are repeated because the error above does not return: a missing or wrongly
        // typed list must skip the loop, not be indexed.
        for (size_t i = 0; it != j.end() && it->is_array() && i < it->size(); ++i) {
            ReadContext::Scope e(ctx, "[" + std::to_string(i) + "]");
            const Json& v = (*it)[i];
            SoundVariation var;
            // Two forms are accepted: "coin" alone leaves volume, pitch and weight at 1, while {
            // "sound": "coin", "pitch": 1.12 } changes just the pitch.
            if (v.is_object()) {
                if (CheckFields(v, {"sound", "volume", "pitch", "weight"}, ctx)) {
                    ReadContext::Scope f(ctx, "sound");
                    var.clip = v.contains("sound") ? ReadSoundName(v["sound"], ctx) : nullptr;
                    if (!v.contains("sound")) ctx.Error("missing");
                }
                var.volume = Number(v, "volume", 1, 0, 4, ctx);
                var.pitch = Number(v, "pitch", 1, 0.05f, 4, ctx);
                var.weight = Number(v, "weight", 1, 0, 1000, ctx);
            } else {
                var.clip = ReadSoundName(v, ctx);
            }
            // An entry whose clip did not build is kept with a null clip, so positions and weights
            // stay those of the file. AudioManager::Play returns null when it picks such an entry.
            g.variations.push_back(std::move(var));
        }
    }
    std::string pick = Text(j, "pick", "random", ctx);
    if (pick != "random" && pick != "inOrder") {
        ReadContext::Scope s(ctx, "pick");
        ctx.Error("unknown pick \"" + pick + "\" (random or inOrder)");
    }
    // After the error above, an unknown word falls back to random.
    g.inOrder = pick == "inOrder";
    Span v = NumberOrPair(j, "volume", {1, 1}, 0, 4, ctx),
         p = NumberOrPair(j, "pitch", {1, 1}, 0.05f, 4, ctx);
    // The pair may be written either way round: [1, 0.8] gives a minimum of 0.8 and a maximum of
    // 1, so the random range is never reversed.
    g.volumeMin = std::min(v.from, v.to);
    g.volumeMax = std::max(v.from, v.to);
    g.pitchMin = std::min(p.from, p.to);
    g.pitchMax = std::max(p.from, p.to);
    // Passing the member's own value as the default leaves the default in one place, the
    // SoundGroup declaration.
    g.voices = Integer(j, "voices", g.voices, 1, 64, ctx);
    g.loop = Flag(j, "loop", false, ctx);
    std::string bus = Text(j, "bus", "effects", ctx);
    if (bus != "effects" && bus != "music") {
        ReadContext::Scope s(ctx, "bus");
        ctx.Error("unknown bus \"" + bus + "\" (effects or music)");
    }
    // An unknown bus has been reported by now and plays as effects.
    g.bus = bus == "music" ? AudioBus::Music : AudioBus::Effects;
    g.priority = Integer(j, "priority", g.priority, 0, 256, ctx);
    g.spatialBlend = Number(j, "spatialBlend", g.spatialBlend, 0, 1, ctx);
    g.minDistance = Number(j, "minDistance", g.minDistance, 0.01f, 100000, ctx);
    g.maxDistance = Number(j, "maxDistance", g.maxDistance, 0.01f, 100000, ctx);
    return g;
}

Playlist ReadPlaylist(const std::string& name, const Json& j, ReadContext& ctx) {
    Playlist p;
    p.name = name;
    if (!CheckFields(j, {"note", "songs", "shuffle", "loop", "crossFade", "volume"}, ctx)) return p;
    {
        ReadContext::Scope s(ctx, "songs");
        auto it = j.find("songs");
        if (it == j.end() || !it->is_array() || it->empty())
            ctx.Error("expected a list of at least one song");
        for (size_t i = 0; it != j.end() && it->is_array() && i < it->size(); ++i) {
            ReadContext::Scope e(ctx, "[" + std::to_string(i) + "]");
            // Unlike a group's variations, a song that cannot be built is left out and the others
            // still play. If none remain, AudioManager::StartPlaylist treats the playlist as
            // missing.
            if (ClipRef c = ReadSoundName((*it)[i], ctx)) p.songs.push_back(std::move(c));
        }
    }
    p.shuffle = Flag(j, "shuffle", false, ctx);
    p.loop = Flag(j, "loop", true, ctx);
    p.crossFade = Number(j, "crossFade", p.crossFade, 0, 30, ctx);
    p.volume = Number(j, "volume", 1, 0, 1, ctx);
    return p;
}

// A map keeps its elements in place when others are added, so references from LoadAudioLibrary
// stay good as more libraries load. AudioManager relies on this, keeping pointers to a library and
// to a playlist inside it.
struct LibraryCache {
    std::map<std::string, AudioLibrary, std::less<>> libraries;
};

const bool kLibraryCheck = [] {
    RegisterAssetCheck({"audio libraries", [](Assets& assets, std::vector<AssetError>& out) {
                            // Any JSON resource under Audio/ is taken for a library, so a file of
                            // another kind placed there is read by these rules too.
                            for (const std::string& path : assets.ListResources("Audio")) {
                                auto file = assets.FindResource(path);
                                if (!file || file->extension() != ".json") continue;
                                const Json* j = assets.LoadResourceJson(path);
                                if (!j) continue;  // the general resource check reports it
                                ReadContext ctx;
                                ctx.file = "resources/" + path + ".json";
                                // The library itself is dropped, as only the errors matter here.
                                // Clips built on the way stay in the SoundLibrary.
                                ReadAudioLibrary(*j, ctx);
                                out.insert(out.end(), ctx.errors.begin(), ctx.errors.end());
                            }
                        }});
    return true;
}();
}  // namespace

AudioLibrary ReadAudioLibrary(const Json& j, ReadContext& ctx) {
    AudioLibrary lib;
    if (!CheckFields(j, {"note", "groups", "playlists"}, ctx)) return lib;
    for (const char* section : {"groups", "playlists"}) {
        auto it = j.find(section);
        // Either section may be absent; a library with only playlists is valid.
        if (it == j.end()) continue;
        ReadContext::Scope s(ctx, section);
        if (!it->is_object()) {
            ctx.Error("expected an object of names");
            // Moves on to the other section, so bad groups do not hide errors in the playlists.
            continue;
        }
        for (auto& [name, value] : it->items()) {
            ReadContext::Scope e(ctx, name);
            // The first letter tells the two sections apart; a further section beginning with "g"
            // would be read as groups.
            if (section[0] == 'g')
                lib.groups[name] = ReadGroup(name, value, ctx);
            else
                lib.playlists[name] = ReadPlaylist(name, value, ctx);
        }
    }
    return lib;
}

// The result is cached even when loading fails: the caller then gets an empty library, and a
// second call neither reads nor logs again. An empty path also gives an empty library, but without
// a log entry.
const AudioLibrary& LoadAudioLibrary(const std::string& path) {
    auto& cache = Application::Current().Get<LibraryCache>().libraries;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    std::string error;
    AudioLibrary lib;
    if (const Json* j = Application::Current().assets().LoadResourceJson(path, &error)) {
        ReadContext ctx;
        ctx.file = "resources/" + path + ".json";
        lib = ReadAudioLibrary(*j, ctx);
        for (auto& e : ctx.errors) Log::Error(e.ToText());
    } else if (!path.empty()) {
        Log::Error(error);
    }
    return cache.emplace(path, std::move(lib)).first->second;
}

}  // namespace ct
