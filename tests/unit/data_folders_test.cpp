/*
 * Checks how the data and cache folders are chosen, using a table of cases. Each case holds its
 * own environment and option; one loop resolves it and compares both paths, or expects an error
 * text when no folders come back.
 */
#include "backend/storage/data_folders.h"

#include <gtest/gtest.h>

#include <map>

namespace ct {
namespace {

TEST(DataFoldersTest, ResolvesFromTheOptionTheEnvironmentOrHome) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        std::optional<std::filesystem::path> option;
        std::string data, cache;  // empty: an error
    };
    const std::map<std::string, std::string> xdg = {
        {"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/xdg/data"}, {"XDG_CACHE_HOME", "/xdg/cache"}};
    // An option puts the cache in a subfolder of itself, while the environment gives two separate
    // roots. Without HOME both XDG paths are needed: /d for data alone is an error, not half a
    // result. An option that is present but empty is an error too, with no fallback to the
    // environment.
    const Case cases[] = {
        {"option wins", xdg, "/tmp/run", "/tmp/run", "/tmp/run/cache"},
        {"relative option", {}, "run", "run", "run/cache"},
        {"xdg", xdg, {}, "/xdg/data/crosstown", "/xdg/cache/crosstown"},
        {"home",
         {{"HOME", "/home/ann"}},
         {},
         "/home/ann/.local/share/crosstown",
         "/home/ann/.cache/crosstown"},
        {"empty and relative xdg are ignored",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", ""}, {"XDG_CACHE_HOME", "cache"}},
         {},
         "/home/ann/.local/share/crosstown",
         "/home/ann/.cache/crosstown"},
        {"xdg without home",
         {{"XDG_DATA_HOME", "/d"}, {"XDG_CACHE_HOME", "/c"}},
         {},
         "/d/crosstown",
         "/c/crosstown"},
        {"half xdg without home", {{"XDG_DATA_HOME", "/d"}}, {}, "", ""},
        {"nothing", {}, {}, "", ""},
        {"empty option", xdg, std::filesystem::path(), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An unset name gives nullopt and a name set to nothing gives an empty string, so the
        // cases can tell the two apart.
        EnvLookup env = [&c](std::string_view name) -> std::optional<std::string> {
            auto it = c.env.find(std::string(name));
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        };
        std::string error;
        const auto folders = ResolveDataFolders(env, c.option, error);
        if (c.data.empty()) {
            EXPECT_FALSE(folders);
            EXPECT_FALSE(error.empty());
            continue;
        }
        ASSERT_TRUE(folders) << error;
        EXPECT_EQ(folders->data, c.data);
        EXPECT_EQ(folders->cache, c.cache);
    }
}

}  // namespace
}  // namespace ct
