#pragma once
// The disk cache of promotion media: a flat folder of downloaded files, one a medium, named after the
// medium's type and id. On a desktop it lies inside the game's cache folder. Names are checked
// before any file is touched; files appear whole or not at all; trimming touches cache files only.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ct {

struct VendarCache {
    static constexpr const char* filePathHead = "file:///";
    /// Longest cache file read back, in bytes.
    static constexpr uintmax_t kMaxFileBytes = 64u << 20;

    /// The folder in use, with a trailing separator; chosen on first use. Empty when the game has no
    /// cache folder.
    static std::string CachesDir();
    /// The game's own folder that stands in when the shared one cannot be used; empty until chosen.
    static std::string SelfCacheDir();
    /// The game's temporary cache folder; the shared folder lies two levels above it.
    static std::filesystem::path TemporaryCachePath();

    /// The full path of a cache file; empty for a name that is not a plain file name.
    static std::string GetCacheFullPath(const std::string& fileName);
    /// Writes the file whole (through a temporary file) and returns its full path; an existing file is
    /// kept unless `overrideFile`. Empty on failure.
    static std::string SaveFileToCachesDir(const std::string& fileName, const std::vector<uint8_t>& bytes,
                                           bool overrideFile);
    static bool CheckCachesDirFileExit(const std::string& fileName);
    static std::string CheckCachesDirFileExit(const std::string& fileName, bool& exists);
    static std::string CheckCachesDirFileExitPath(const std::string& fileName);
    /// Reads a cache file back; false when it is missing, unreadable or too long.
    static bool ReadCacheFile(const std::string& fileName, std::vector<uint8_t>& bytes);
    static bool DeleteCacheFile(const std::string& fileName);

    /// Keeps the newest `maxVideoCount` videos and `maxImageCount` pictures.
    static void ClaimCachesDirFiles(int maxVideoCount, int maxImageCount);
    static void ClampFileCount(std::vector<std::filesystem::path> files, int maxCount);

    /// A name that stays inside the folder: no separators, no "." or "..", no control characters.
    static bool IsPlainFileName(const std::string& fileName);
    /// A name the cache itself makes: a type digit, "_" and the rest.
    static bool IsCacheFileName(const std::string& fileName);
};

}  // namespace ct
