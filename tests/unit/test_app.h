#pragma once
// A tiny game for tests: an Application with saved values in memory and a virtual clock, and an empty
// scene to build in. Assets are the game's own, or a folder of files the test writes.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "platform/core/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/storage/prefs.h"

namespace ct {

/// A temporary assets folder, removed with the object.
struct TempAssets {
    explicit TempAssets(const std::map<std::string, std::string>& files) {
        static int counter = 0;
        root = std::filesystem::temp_directory_path() /
               ("crosstown-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "resources");
        for (auto& [path, text] : files) {
            std::filesystem::create_directories((root / path).parent_path());
            std::ofstream(root / path) << text;
        }
    }
    ~TempAssets() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
};

struct TestApp {
    explicit TestApp(std::filesystem::path assets = CROSSTOWN_ASSETS_DIR,
                     std::unique_ptr<PrefsBackend> prefs = std::make_unique<MemoryPrefsBackend>(),
                     uint64_t seed = 1)
        : app(AppOptions{.assetsDir = std::move(assets), .seed = seed, .headless = true}, std::move(prefs)) {
        app.SetRealClock([this] { return virtualTime; });
        SceneManager::CreateScene("Test");
    }
    /// A game with options of its own (a data folder, a start date); headless, on the virtual clock.
    explicit TestApp(AppOptions options)
        : app(Headless(std::move(options)), std::make_unique<MemoryPrefsBackend>()) {
        app.SetRealClock([this] { return virtualTime; });
        SceneManager::CreateScene("Test");
    }
    static AppOptions Headless(AppOptions o) {
        o.headless = true;
        if (o.assetsDir.empty()) o.assetsDir = CROSSTOWN_ASSETS_DIR;
        return o;
    }
    /// Runs frames of 1/60 s for that many seconds of unscaled time.
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) Frame();
    }
    void Frame() {
        virtualTime += 1.0 / 60;
        app.Frame(1.f / 60);
    }
    int LogCount(std::string_view text) const { return app.log.Count(text); }
    double virtualTime = 0;
    Application app;
};

}  // namespace ct
