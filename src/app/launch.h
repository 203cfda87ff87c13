#pragma once
// Starting the whole game: options, the backends, the first scene. Shared by the game and the
// playtest driver.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/application.h"

namespace ct {

struct LaunchOptions {
    std::filesystem::path dataDir;  ///< empty: the platform's folders
    std::optional<uint64_t> seed;
    std::string date;   ///< "YYYY-MM-DD HH:MM:SS"; empty: the real calendar
    std::string scene;  ///< empty: build index 0
    std::string ads = "off";
    int width = 1280, height = 720;
    bool headless = false;
    bool editMode = false;  ///< opened by the editor: edit-mode hooks run, destruction is at once
};

/// The assets folder: CROSSTOWN_ASSETS, else the nearest "assets" beside or above the program.
std::filesystem::path FindAssetsDir();

/// Makes the Application with the real backends. None, with `error` set, when it cannot start (the
/// save is held by another copy of the game, say).
std::unique_ptr<Application> StartApplication(const LaunchOptions& options, std::string& error);

/// Runs the asset check and prints what it found; the exit code.
int CheckAssets();

/// main() of the game.
int RunGame(int argc, char** argv);

}  // namespace ct
