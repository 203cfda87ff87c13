/*
 * Keeps downloaded media in one flat folder, which is chosen on first use and then held in
 * CacheState for the current application. Operations that turn a file name into a path go through
 * PathOf, which triggers that choice and refuses names that could leave the folder. A save writes
 * a partial file and renames it over the target. Trimming walks the folder, clears leftover
 * partial files and deletes the oldest videos and pictures beyond two separate limits.
 */
#include "promotion/cache/vendar_cache.h"

#include <algorithm>
#include <chrono>
#include <fstream>

#include "platform/core/application.h"
#include "platform/core/text.h"
#include "promotion/server/vendar_debug.h"

namespace ct {

namespace fs = std::filesystem;

namespace {
constexpr const char* kPartialPrefix = ".vendar-partial-";

struct CacheState {
    bool chosen = false;
    fs::path dir;  ///< the folder in use; empty: none
    // Set even when the shared folder is in use; stays empty only when the application has no
    // cache folder.
    fs::path self;
    // Goes up with each save, so two saves of one name never write to the same partial file while
    // this state lives.
    uint64_t partialCounter = 0;
};

// An existing folder passes, since create_directories reports no error for it; a path already
// taken by a plain file fails.
bool Usable(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) return false;
    fs::directory_iterator it(dir, ec);  // reading the list once tests the access
    return !ec;
}

CacheState& State() {
    auto& s = Application::Current().Get<CacheState>();
    if (s.chosen) return s;
    // Set before the outcome is known, so a missing or refused folder is also final: later calls
    // return at once and the error is logged a single time.
    s.chosen = true;
    fs::path temp = VendarCache::TemporaryCachePath();
    if (temp.empty()) return s;
    // A development host keeps the shared folder two levels above the temporary one.
    s.self = temp;
    // With a cache folder "/c", temp is "/c/app/temp", its second parent is "/c" and the shared
    // folder becomes "/c/cacheVendar".
    fs::path shared = temp.parent_path().parent_path() / "cacheVendar";
    if (Usable(shared)) {
        s.dir = shared;
    } else {
        VendarDebug::LogError("VendarCache --> Common CacheFolder:" + shared.string() +
                              "/ Access Denied! --> Use Self Cache Folder:" + s.self.string());
        // When both folders fail, dir stays empty; PathOf then gives an empty path and the
        // operations built on it report failure.
        s.dir = Usable(s.self) ? s.self : fs::path();
    }
    VendarDebug::PrintMessage("VendarCache.CachesDir:" +
                              (s.dir.empty() ? std::string() : s.dir.string() + "/"));
    return s;
}

// An empty result stands for both "no folder" and "refused name"; callers must test for it before
// touching the disk.
fs::path PathOf(const std::string& fileName) {
    CacheState& s = State();
    if (s.dir.empty() || !VendarCache::IsPlainFileName(fileName)) return {};
    return s.dir / fileName;
}

// Does not follow links: a symbolic link under a cache name counts as no file, so it is neither
// read nor trimmed. A missing file gives false without an exception.
bool IsRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() == fs::file_type::regular;
}
}  // namespace

fs::path VendarCache::TemporaryCachePath() {
    const fs::path& cache = Application::Current().options().cacheDir;
    return cache.empty() ? fs::path() : cache / "app" / "temp";
}

std::string VendarCache::CachesDir() {
    CacheState& s = State();
    return s.dir.empty() ? "" : s.dir.string() + "/";
}

// Depends on dir, not on self: when no folder is in use the result is empty even though self may
// hold a path.
std::string VendarCache::SelfCacheDir() {
    CacheState& s = State();
    return s.dir.empty() ? "" : s.self.string();
}

// The length limit counts bytes, not letters. The test takes unsigned char because bytes of UTF-8
// letters would be negative as signed char and pass for control characters.
bool VendarCache::IsPlainFileName(const std::string& n) {
    if (n.empty() || n.size() > 200 || n == "." || n == "..") return false;
    return std::none_of(n.begin(), n.end(),
                        [](unsigned char c) { return c < 0x20 || c == 0x7F || c == '/' || c == '\\'; });
}

// "4_12.mp4" passes, "5_1" and "12_1" do not. The length test must come before n[1] is read.
bool VendarCache::IsCacheFileName(const std::string& n) {
    return IsPlainFileName(n) && n.size() >= 2 && n[0] >= '0' && n[0] <= '4' && n[1] == '_';
}

// Builds the path only; the file need not exist.
std::string VendarCache::GetCacheFullPath(const std::string& fileName) { return PathOf(fileName).string(); }

std::string VendarCache::SaveFileToCachesDir(const std::string& fileName, const std::vector<uint8_t>& bytes,
                                             bool overrideFile) {
    fs::path path = PathOf(fileName);
    if (path.empty()) {
        VendarDebug::LogError("SaveFileToCachesDir refused the file name " + fileName);
        return "";
    }
    std::error_code ec;
    // The kept file is not compared with the new bytes.
    if (!overrideFile && fs::exists(path, ec)) return path.string();
    // Written beside the target and renamed over it, so that the file appears whole or not at all.
    CacheState& s = State();
    // The first save of "0_7.png" writes ".vendar-partial-1-0_7.png". The prefix fails
    // IsCacheFileName, so a half-written file is never counted as a medium, and staying in the
    // same folder keeps the rename within one file system.
    fs::path partial = s.dir / (kPartialPrefix + std::to_string(++s.partialCounter) + "-" + fileName);
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the last buffered bytes, so the test below covers a failed open, a
        // failed write and a failed flush together.
        out.close();
        if (!out) {
            fs::remove(partial, ec);
            VendarDebug::LogError("SaveFileToCachesDir WriteAllBytes :" + path.string() +
                                  "-> bytes:" + std::to_string(bytes.size()) +
                                  " ExceptionType IOException --> Error:the file cannot be written");
            return "";
        }
    }
    fs::rename(partial, path, ec);
    if (ec) {
        // A second error code keeps the rename's message in ec for the log.
        std::error_code ignore;
        fs::remove(partial, ignore);
        VendarDebug::LogError("SaveFileToCachesDir " + path.string() +
                              " ExceptionType IOException --> Error:" + ec.message());
        return "";
    }
    return path.string();
}

bool VendarCache::CheckCachesDirFileExit(const std::string& fileName) {
    bool exists = false;
    CheckCachesDirFileExit(fileName, exists);
    return exists;
}

std::string VendarCache::CheckCachesDirFileExit(const std::string& fileName, bool& exists) {
    fs::path path = PathOf(fileName);
    exists = !path.empty() && IsRegularFile(path);
    return exists ? path.string() : "";
}

std::string VendarCache::CheckCachesDirFileExitPath(const std::string& fileName) {
    bool exists = false;
    return CheckCachesDirFileExit(fileName, exists);
}

bool VendarCache::ReadCacheFile(const std::string& fileName, std::vector<uint8_t>& bytes) {
    fs::path path = PathOf(fileName);
    std::error_code ec;
    if (path.empty() || !IsRegularFile(path)) return false;
    auto size = fs::file_size(path, ec);
    // Checked before the buffer grows. 64u << 20 is 67,108,864 bytes; a file of exactly that size
    // is still read.
    if (ec || size > kMaxFileBytes) return false;
    std::ifstream in(path, std::ios::binary);
    bytes.resize(size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    return static_cast<bool>(in);
}

bool VendarCache::DeleteCacheFile(const std::string& fileName) {
    fs::path path = PathOf(fileName);
    std::error_code ec;
    return !path.empty() && IsRegularFile(path) && fs::remove(path, ec);
}

// Paths are collected first and trimmed after the walk. Type digit 4 goes to the videos, 0 to 3 to
// the pictures, each list with its own limit.
void VendarCache::ClaimCachesDirFiles(int maxVideoCount, int maxImageCount) {
    CacheState& s = State();
    if (s.dir.empty()) return;
    std::vector<fs::path> videos, images;
    std::error_code ec;
    // An error while walking ends the loop without an exception; the files found so far are still
    // trimmed.
    for (auto it = fs::directory_iterator(s.dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const fs::path& p = it->path();
        std::string name = p.filename().string();
        if (!IsRegularFile(p)) continue;
        if (name.starts_with(kPartialPrefix)) {
            // Left by a write that never finished.
            std::error_code ignore;
            fs::remove(p, ignore);
            continue;
        }
        if (!IsCacheFileName(name)) continue;  // not ours: never touched
        (name.starts_with("4_") ? videos : images).push_back(p);
    }
    VendarDebug::PrintMessage("Video Count:" + std::to_string(videos.size()) +
                              " maxVideoCount:" + std::to_string(maxVideoCount));
    ClampFileCount(std::move(videos), maxVideoCount);
    VendarDebug::PrintMessage("Image Count:" + std::to_string(images.size()) +
                              " maxImageCount:" + std::to_string(maxImageCount));
    ClampFileCount(std::move(images), maxImageCount);
}

// A limit of zero or less means no trimming, not an empty folder.
void VendarCache::ClampFileCount(std::vector<fs::path> files, int maxCount) {
    if (maxCount <= 0 || files.size() <= static_cast<size_t>(maxCount)) return;
    std::vector<std::pair<fs::file_time_type, fs::path>> dated;
    for (auto& f : files) {
        std::error_code ec;
        // Dates are read once, so the order cannot shift during the sort. A file whose date cannot
        // be read gets the earliest possible time and is among the first to go.
        dated.emplace_back(fs::last_write_time(f, ec), f);
    }
    std::sort(dated.begin(), dated.end(), [](auto& a, auto& b) { return a.first > b.first; });
    // Runs from the oldest end: with five files and a limit of 3, i takes 4 and 3, and indexes 0
    // to 2, the newest, stay.
    for (size_t i = dated.size(); i-- > static_cast<size_t>(maxCount);) {
        auto when = std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::file_clock::to_sys(dated[i].first).time_since_epoch())
                        .count();
        VendarDebug::PrintMessage("Delete Cache File" + dated[i].second.filename().string() + " -> " +
                                  DateTime::FromSeconds(when).ToText());
        std::error_code ec;
        fs::remove(dated[i].second, ec);
    }
}

}  // namespace ct
