/*
 * Searches scene and template JSON for the names of sound groups and playlists and reports those
 * the audio library lacks. Uses() walks the added documents once for names written directly and
 * for the variables that PlaySound tasks read, and a second time for the values of those
 * variables. Names listed in code are brought into the same form, and MissingSoundNames compares
 * them all with the library. The check at the end registers this sequence during static
 * initialization.
 */
#include "foundation/audio/sound_names.h"

#include <set>

#include "platform/assets/asset_check.h"
#include "platform/assets/assets.h"

namespace ct {

namespace {

bool EndsWith(std::string_view s, std::string_view end) {
    // The length test comes first, because the unsigned subtraction would wrap around for a string
    // shorter than the ending.
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

bool NamesGroup(std::string_view key) {
    // The comparison is case-sensitive: "soundName" does not end in "SoundName" and needs a test
    // of its own.
    return key == "soundName" || EndsWith(key, "SoundName") || EndsWith(key, "Soundname");
}

// One walk over one document. Which of the two pointers is set decides the pass: taskVariables
// gathers direct names and variables, variables gathers only values. The file name and the result
// vector are held by reference and must outlive the walker.
struct Walker {
    const std::string& file;
    std::vector<SoundNameUse>& uses;
    std::set<std::string>* taskVariables = nullptr;    // gathering: variables read by PlaySound tasks
    const std::set<std::string>* variables = nullptr;  // resolving: their values are group names

    void Use(const std::string& name, bool playlist, const std::string& place) {
        if (!name.empty()) uses.push_back({name, playlist, file, place});
    }

    void Walk(const Json& j, const std::string& place, std::string_view key) {
        if (j.is_array()) {
            // Elements inherit the key of their array, so an object inside a list under "hitSound"
            // is still judged as an event sound. A bare string in an array is not gathered, as the
            // next call returns on anything that is neither array nor object.
            for (size_t i = 0; i < j.size(); ++i) Walk(j[i], place + "/" + std::to_string(i), key);
            return;
        }
        if (!j.is_object()) return;
        const bool task = j.contains("type") && j["type"] == "PlaySound";
        const bool eventSound = EndsWith(key, "Sound") && j.contains("group");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const Json& v = it.value();
            // The place grows into a path: key "tasks", element 0 and key "group" give
            // "/tasks/0/group".
            const std::string at = place + "/" + k;
            if (v.is_string()) {
                const std::string& s = v.get_ref<const std::string&>();
                if (variables) {
                    // In the second pass a key counts when it equals a variable's name, in
                    // whichever object it stands. Other strings are passed over, since the first
                    // pass has already listed the direct names.
                    if (variables->count(k)) Use(s, false, at);
                    continue;
                }
                if (k == "group" && (task || eventSound))
                    Use(s, false, at);
                else if (NamesGroup(k))
                    Use(s, false, at);
                else if (k == "MusicName")
                    Use(s, true, at);
            } else if (task && k == "group" && v.is_object() && v.contains("var") && v["var"].is_string()) {
                // A group written as an object with "var" names a variable, not a sound. It is
                // remembered here and looked up in the second pass.
                if (taskVariables) taskVariables->insert(v["var"].get<std::string>());
            } else {
                Walk(v, at, k);
            }
        }
    }
};

}  // namespace

// Only the address of the document is stored, so it has to stay alive and in place until Uses()
// has run.
void SoundNameScan::Add(const Json& doc, const std::string& file) { docs_.push_back({&doc, file}); }

std::vector<SoundNameUse> SoundNameScan::Uses() const {
    std::vector<SoundNameUse> uses;
    std::set<std::string> variables;
    for (const Doc& d : docs_) {
        Walker w{d.file, uses};
        w.taskVariables = &variables;
        w.Walk(*d.json, "", "");
    }
    // The set must be complete before values are looked up, as a task in the last document may
    // read a variable that the first one fills.
    if (!variables.empty())
        for (const Doc& d : docs_) {
            Walker w{d.file, uses};
            w.variables = &variables;
            w.Walk(*d.json, "", "");
        }
    return uses;
}

std::vector<SoundNameUse> CodeSoundNames(const std::string& file) {
    std::vector<SoundNameUse> uses;
    for (std::string_view name : kCodeSoundGroups)
        uses.push_back({std::string(name), false, file, "kCodeSoundGroups"});
    for (std::string_view name : kCodePlaylists)
        uses.push_back({std::string(name), true, file, "kCodePlaylists"});
    return uses;
}

std::vector<AssetError> MissingSoundNames(const AudioLibrary& library,
                                          const std::vector<SoundNameUse>& uses) {
    std::vector<AssetError> errors;
    for (const SoundNameUse& use : uses) {
        // Groups and playlists are looked up separately: a playlist name that exists only as a
        // group still counts as absent.
        const bool found =
            use.playlist ? library.playlists.count(use.name) > 0 : library.groups.count(use.name) > 0;
        if (!found)
            errors.push_back({use.file, use.place,
                              std::string(use.playlist ? "playlist \"" : "sound group \"") + use.name +
                                  "\" is not in the audio library"});
    }
    return errors;
}

namespace {
// The constant exists for its initializer, which registers the check as a side effect.
const bool kSoundNameCheck = [] {
    RegisterAssetCheck({"sound names", [](Assets& assets, std::vector<AssetError>& out) {
                            const Json* libraryJson = assets.LoadResourceJson("Audio/Sounds");
                            if (!libraryJson) return;  // the general resource check reports it
                            ReadContext ctx;
                            ctx.file = "resources/Audio/Sounds.json";
                            const AudioLibrary library = ReadAudioLibrary(*libraryJson, ctx);
                            // Its own errors come from the audio library check.
                            SoundNameScan scan;
                            ForEachJsonAsset(assets, [&](const Json& doc, const std::string& file,
                                                         const std::string& resource) {
                                // The library itself lies under "Audio/", so that folder is left
                                // out. The scan keeps pointers to the documents, which therefore
                                // have to remain loaded until Uses() below.
                                if (!resource.starts_with("Audio/")) scan.Add(doc, file);
                            });
                            auto uses = scan.Uses();
                            auto code = CodeSoundNames("src/foundation/audio/sound_names.h");
                            uses.insert(uses.end(), code.begin(), code.end());
                            auto missing = MissingSoundNames(library, uses);
                            out.insert(out.end(), missing.begin(), missing.end());
                        }});
    return true;
}();
}  // namespace

}  // namespace ct
