/*
 * Works out the data and cache folders from the command-line option if there is one, else from
 * environment variables read through a passed-in lookup, so that a caller can supply its own
 * values instead of the process environment.
 */
#include "backend/storage/data_folders.h"

#include <cstdlib>

namespace ct {

namespace {

namespace fs = std::filesystem;

// The base folder from `variable`, or HOME/`fallback`; none when neither gives an absolute path.
std::optional<fs::path> BaseFolder(const EnvLookup& env, std::string_view variable,
                                   std::string_view fallback) {
    if (auto value = env(variable); value && !value->empty() && fs::path(*value).is_absolute())
        return fs::path(*value);
    if (auto home = env("HOME"); home && !home->empty() && fs::path(*home).is_absolute())
        return fs::path(*home) / fallback;
    return std::nullopt;
}

}  // namespace

EnvLookup SystemEnv() {
    return [](std::string_view name) -> std::optional<std::string> {
        // getenv needs a terminated string, which a string_view does not promise, hence the copy.
        const char* value = std::getenv(std::string(name).c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

std::optional<DataFolders> ResolveDataFolders(const EnvLookup& env,
                                              const std::optional<fs::path>& dataDirOption,
                                              std::string& error) {
    if (dataDirOption) {
        // An empty option is an error and does not fall through to the environment.
        if (dataDirOption->empty()) {
            error = "--data-dir needs a folder";
            return std::nullopt;
        }
        return DataFolders{*dataDirOption, *dataDirOption / "cache"};
    }
    auto data = BaseFolder(env, "XDG_DATA_HOME", ".local/share");
    auto cache = BaseFolder(env, "XDG_CACHE_HOME", ".cache");
    // Both folders must resolve: with XDG_DATA_HOME=/d but neither XDG_CACHE_HOME nor HOME set,
    // the result is none.
    if (!data || !cache) {
        error =
            "Cannot tell where to keep saved games: set HOME (or XDG_DATA_HOME and XDG_CACHE_HOME), "
            "or give --data-dir";
        return std::nullopt;
    }
    return DataFolders{*data / "crosstown", *cache / "crosstown"};
}

}  // namespace ct
