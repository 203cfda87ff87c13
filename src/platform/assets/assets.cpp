/*
 * Turns paths from game data into files under the assets root, and those into text or parsed JSON.
 * A resource path goes through Resolve, which tries the known extensions and remembers the answer,
 * found or not; ReadFile then fetches the bytes and ParseJson makes the document. Both JSON
 * loaders cache failures along with successes, so a missing or broken file is not tried again
 * until ClearCache. The document pointers they return point into cache_, which keeps its entries
 * in place as it grows, and they end with ClearCache.
 */
#include "platform/assets/assets.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace ct {

namespace {
// The order decides between files of the same name: with both a.json and a.png on disk, "a"
// resolves to a.json.
constexpr const char* kResourceExtensions[] = {".json", ".txt", ".svg", ".png", ".jpg", ".wav", ".bytes"};

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as stored, so the offsets ParseJson turns into line and column
    // match the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool SafeRelative(std::string_view path) {
    // Resource paths come from data; they never leave the assets folder.
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string_view::npos) return false;
    // Whole path parts are compared, so "../x" and "a/../b" are refused while a name such as
    // "a..b" passes.
    for (auto& part : std::filesystem::path(path))
        if (part == "..") return false;
    return true;
}
/// The first file of the known extensions for a resource path that is safe to look up.
std::optional<std::filesystem::path> FindOnDisk(const std::filesystem::path& root, std::string_view path) {
    std::filesystem::path base = root / "resources" / std::filesystem::path(path);
    std::error_code ec;
    // The path may already carry its extension. A dot alone proves nothing: "v1.2" is not a file
    // itself, so it falls through to the list and can still match "v1.2.json".
    if (base.has_extension() && std::filesystem::is_regular_file(base, ec)) return base;
    for (const char* ext : kResourceExtensions) {
        auto p = base;
        // Appends to the name; replace_extension would turn "v1.2" into "v1.json".
        p += ext;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

}  // namespace

Assets::Assets(std::filesystem::path root) : root_(std::move(root)) {}

// Looks on the disk once per path and stores the outcome. A refused or missing path gets an entry
// too, with no file and the path itself as its name, so asking again costs no disk access.
const Assets::Resolved& Assets::Resolve(std::string_view path) const {
    auto it = resolved_.find(path);
    if (it != resolved_.end()) return it->second;
    Resolved r;
    if (SafeRelative(path)) r.file = FindOnDisk(root_, path);
    std::error_code ec;
    r.name = r.file ? std::filesystem::relative(*r.file, root_, ec).string() : std::string(path);
    // On an error, relative() gives an empty path, so the name goes back to what the caller asked
    // for.
    if (ec) r.name = std::string(path);
    return resolved_.emplace(std::string(path), std::move(r)).first->second;
}

std::optional<std::filesystem::path> Assets::FindResource(std::string_view path) const {
    return Resolve(path).file;
}

const std::string& Assets::ResourceFileName(std::string_view path) const { return Resolve(path).name; }

std::optional<std::string> Assets::ReadResourceText(std::string_view path) const {
    auto file = FindResource(path);
    if (!file) return std::nullopt;
    return ReadFile(*file);
}

std::optional<std::string> Assets::ReadText(const std::string& relativePath) const {
    if (!SafeRelative(relativePath)) return std::nullopt;
    return ReadFile(root_ / relativePath);
}

std::optional<Json> Assets::ParseJson(const std::string& text, const std::string& file, std::string* error) {
    // The parse_error handler has to stay first: its base class is caught below, and would
    // otherwise take syntax errors and lose their line and column.
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        if (error) {
            // e.byte counts from 1 up to the last byte read, so the loop stops just before that
            // byte. For a newline after "{", then a space and a stray x, the x is byte 4; three
            // bytes are walked and the place is 2:2. Columns count bytes, not characters.
            size_t line = 1, column = 1;
            for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
                if (text[i] == '\n') {
                    ++line;
                    column = 1;
                } else {
                    ++column;
                }
            }
            // "[json.exception.parse_error.101] parse error at line 3, column 3: syntax error …"
            std::string what = e.what();
            // Cuts the library's own prefix with its position, since file, line and column are put
            // in front here. If the message has another form, it is kept whole.
            auto at = what.find("column ");
            at = at == std::string::npos ? std::string::npos : what.find(": ", at);
            if (at != std::string::npos) what = what.substr(at + 2);
            *error = file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what;
        }
        return std::nullopt;
    } catch (const Json::exception& e) {
        // Not a syntax error but a value the document cannot hold, such as a number beyond a double.
        if (error) *error = file + ": " + e.what();
        return std::nullopt;
    }
}

const Json* Assets::LoadResourceJson(std::string_view path, std::string* error) {
    // The prefix keeps the two loaders apart in the shared cache: a resource "a" and a file "a"
    // are different entries.
    std::string key = "resource:" + std::string(path);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        Entry e;
        auto file = FindResource(path);
        if (!file) {
            e.error = "no resource \"" + std::string(path) + "\"";
        } else if (auto text = ReadFile(*file)) {
            e.json = ParseJson(*text, ResourceFileName(path), &e.error);
        } else {
            e.error = file->string() + ": cannot be read";
        }
        it = cache_.emplace(key, std::move(e)).first;
    }
    // A cached failure hands its error to each caller that asks. On success `error` is left
    // untouched.
    if (!it->second.json && error) *error = it->second.error;
    return it->second.json ? &*it->second.json : nullptr;
}

const Json* Assets::LoadJson(const std::string& relativePath, std::string* error) {
    std::string key = "file:" + relativePath;
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        Entry e;
        // The path includes its extension here, so no others are tried. A path refused by
        // SafeRelative reads as none and is reported like a missing file.
        if (auto text = ReadText(relativePath))
            e.json = ParseJson(*text, relativePath, &e.error);
        else
            e.error = relativePath + ": no such file";
        it = cache_.emplace(key, std::move(e)).first;
    }
    if (!it->second.json && error) *error = it->second.error;
    return it->second.json ? &*it->second.json : nullptr;
}

std::vector<std::string> Assets::ListResources(std::string_view folder) const {
    std::vector<std::string> out;
    // An empty folder means all of resources/. It has to be let through before SafeRelative, which
    // refuses empty paths.
    if (!folder.empty() && !SafeRelative(folder)) return out;
    std::filesystem::path base = root_ / "resources" / std::filesystem::path(folder);
    // With the error code, a folder that does not exist ends the loop at once and gives an empty
    // list instead of an exception.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(base, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        auto rel = std::filesystem::relative(it->path(), root_ / "resources", ec);
        // "Level/Level3.json" becomes "Level/Level3", the form FindResource takes.
        rel.replace_extension();
        out.push_back(rel.generic_string());
    }
    // Directory order is unspecified; sorting gives callers the same order on each run.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace ct
