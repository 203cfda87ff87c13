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

#include "platform/scene/codec.h"

namespace ct {

class Assets {
public:
    explicit Assets(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    /// The file of a resource path ("qdx_data", "Level/Level3"): the first of the known extensions
    /// that exists under resources/, or none.
    std::optional<std::filesystem::path> FindResource(std::string_view path) const;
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

    void ClearCache() { cache_.clear(); }

private:
    struct Entry {
        std::optional<Json> json;
        std::string error;
    };
    std::filesystem::path root_;
    std::unordered_map<std::string, Entry> cache_;
};

}  // namespace ct
