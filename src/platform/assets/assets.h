#pragma once
// The game's read-only assets: scenes, resources loaded by path (templates, trees, data files),
// models, pictures and sounds. Paths use "/" and are matched as written. Parsed JSON is cached.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/text.h"
#include "platform/scene/codec.h"

namespace ct {

class Assets {
public:
    explicit Assets(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    /// The file of a resource path ("qdx_data", "Level/Level3"): the first of the known extensions
    /// that exists under resources/, or none.
    std::optional<std::filesystem::path> FindResource(std::string_view path) const;
    /// The file a resource path names, as errors name it: relative to the assets folder
    /// ("resources/Level/Level3.json"), or the path itself when there is no such resource.
    const std::string& ResourceFileName(std::string_view path) const;
    /// A resource's text; none when there is no such resource.
    std::optional<std::string> ReadResourceText(std::string_view path) const;
    /// A resource parsed as JSON, cached. On a missing file or a parse error, none, with the error
    /// (naming the file and the place) in `error`.
    const Json* LoadResourceJson(std::string_view path, std::string* error = nullptr);
    /// Any asset file by its path under the assets folder ("scenes/Cover.json"), parsed and cached.
    const Json* LoadJson(const std::string& relativePath, std::string* error = nullptr);
    /// Resource paths under a folder ("Level/"), sorted.
    std::vector<std::string> ListResources(std::string_view folder) const;
    /// The text of any file under the assets folder.
    std::optional<std::string> ReadText(const std::string& relativePath) const;

    /// Parses JSON text, keeping member order; on failure, none and "file:line:column: message".
    static std::optional<Json> ParseJson(const std::string& text, const std::string& file,
                                         std::string* error);

    /// Drops the parsed files and the resolved resource paths, so that files changed, added or
    /// removed since are seen.
    void ClearCache() {
        cache_.clear();
        resolved_.clear();
        ++generation_;
    }
    /// Counts the clearings of the cache: what a loader keeps that it built from cached files is
    /// stale once this has moved on.
    uint64_t generation() const { return generation_; }

private:
    struct Entry {
        std::optional<Json> json;
        std::string error;
    };
    /// A resource path resolved on the disk, once per path: instantiating a template asks for it
    /// each time, and the file system's answer takes longer than building a small object.
    struct Resolved {
        std::optional<std::filesystem::path> file;
        std::string name;  ///< as ResourceFileName gives it
    };
    const Resolved& Resolve(std::string_view path) const;

    std::filesystem::path root_;
    std::unordered_map<std::string, Entry> cache_;
    mutable TextMap<Resolved> resolved_;
    uint64_t generation_ = 0;
};

}  // namespace ct
