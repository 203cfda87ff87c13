#pragma once
// Where the game keeps what it writes: saves and screenshots in the data folder, throwaway downloads
// in the cache folder.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ct {

struct DataFolders {
    std::filesystem::path data;
    std::filesystem::path cache;
};

/// Reads one variable of the environment; none when it is not set.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

/// The process environment.
EnvLookup SystemEnv();

/// `dataDirOption` (from --data-dir) puts everything under it: DIR for data and DIR/cache for the
/// cache. Otherwise $XDG_DATA_HOME/crosstown and $XDG_CACHE_HOME/crosstown, each falling back to
/// $HOME/.local/share and $HOME/.cache when unset, empty or relative (such values are to be ignored).
/// None with `error` set when neither the option, the variable nor HOME gives a folder.
std::optional<DataFolders> ResolveDataFolders(const EnvLookup& env,
                                              const std::optional<std::filesystem::path>& dataDirOption,
                                              std::string& error);

}  // namespace ct
