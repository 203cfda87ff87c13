#include "app/launch.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <thread>

#include "backend/ads/sandbox_ad_network.h"
#include "backend/ads/sandbox_ad_screen.h"
#include "backend/analytics/file_analytics.h"
#include "backend/audio/openal_output.h"
#include "backend/device/sdl_device.h"
#include "backend/media/ffmpeg_video.h"
#include "backend/net/net_backend.h"
#include "backend/render/render_backend.h"
#include "backend/render/window.h"
#include "backend/storage/data_folders.h"
#include "backend/storage/sqlite_prefs.h"
#include "backend/store/sandbox_store.h"
#include "backend/store/sandbox_store_sheet.h"
#include "backend/text/freetype_fonts.h"
#include "monetisation/sdk_manager.h"
#include "platform/assets/asset_check.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "platform/storage/prefs.h"
#include "promotion/vendar_promotion_services.h"
#include "ui/save_notice.h"

namespace ct {

std::filesystem::path FindAssetsDir() {
    if (const char* env = std::getenv("CROSSTOWN_ASSETS"); env && *env) return env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    for (auto dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (std::filesystem::is_directory(dir / "assets" / "scenes", ec)) return dir / "assets";
        if (dir == dir.root_path()) break;
    }
    return std::filesystem::current_path(ec) / "assets";
}

std::unique_ptr<Application> StartApplication(const LaunchOptions& options, std::string& error) {
    AppOptions app;
    app.assetsDir = FindAssetsDir();
    std::optional<std::filesystem::path> dataDirOption;
    if (!options.dataDir.empty()) dataDirOption = options.dataDir;
    auto folders = ResolveDataFolders(SystemEnv(), dataDirOption, error);
    if (!folders) return nullptr;
    app.dataDir = folders->data;
    app.cacheDir = folders->cache;
    app.seed = options.seed
                   ? *options.seed
                   : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    app.headless = options.headless;
    app.editMode = options.editMode;
    if (!options.date.empty()) {
        DateTime d;
        if (!DateTime::Parse(options.date, d)) {
            error = "--date wants 'YYYY-MM-DD HH:MM:SS', not '" + options.date + "'";
            return nullptr;
        }
        app.date = d;
    }
    // The save is held for the game's whole run: a second copy on the same save stops here.
    auto prefs = SqlitePrefsBackend::Open(app.dataDir, error);
    if (!prefs) {
        error += ".\nThe game keeps its saves under " + app.dataDir.string() +
                 "; make that folder writable, or choose another with --data-dir FOLDER.";
        return nullptr;
    }
    auto result = std::make_unique<Application>(std::move(app), std::move(prefs));
    Screen::SetSize(options.width, options.height);
    InstallRenderBackend(*result);
    InstallFreeTypeFonts();
    InstallNetBackend(*result);
    InstallMediaBackend(*result);
    if (options.headless)
        // Without a window nothing is handed to the desktop; the log says what would have opened.
        result->Get<DeviceState>().openUrl = [](const std::string& url) {
            Log::Info("Open URL: " + url);
            return true;
        };
    else
        InstallDeviceBackend(*result);
    result->Get<InputState>();  // the window's events are read from the first frame on
    Ads::SetNetwork(std::make_unique<SandboxAdNetwork>(options.ads == "sandbox"));
    Store::Set(std::make_unique<SandboxStore>(
        SandboxStoreOptions::FromEnvironment(result->options().dataDir / "store" / "sandbox-account.json")));
    // The sandbox providers' own screens: the purchase sheet, and with test ads the ads themselves.
    SandboxStoreSheet::Install();
    if (options.ads == "sandbox") SandboxAdScreen::Install();
    // The monetisation hub is there from the first scene on, and stays for the whole run.
    SceneManager::OnSceneLoaded([](Scene&, LoadMode) { SDKManager::Instance(); });
    // Cross-promotion, when its server is set; otherwise the hub sees it switched off.
    InstallPromotionServices();
    Analytics::SetProvider(
        std::make_unique<FileAnalytics>(result->options().dataDir / "analytics" / "events.jsonl"));
    if (!result->prefs().loadMessage().empty()) Log::Warning(result->prefs().loadMessage());
    // The player hears of a save set aside, and of changes that cannot be written, on every screen.
    SaveNotice::Install();
    // Without a window (the asset check, the playtest driver) the mix runs unheard on the frame clock.
    if (!options.headless) StartAudioOutput();
    return result;
}

int CheckAssets() {
    auto errors = CheckAllAssets();
    for (auto& e : errors) std::fprintf(stderr, "%s\n", e.ToText().c_str());
    std::fprintf(stderr, "%zu problem%s in the assets\n", errors.size(), errors.size() == 1 ? "" : "s");
    return errors.empty() ? 0 : 1;
}

int RunGame(int argc, char** argv) {
    CLI::App cli{"Crosstown: a city to drive, fight and park in."};
    LaunchOptions options;
    std::string dataDir;
    uint64_t seed = 0;
    bool checkAssets = false;
    cli.add_option("--data-dir", dataDir, "Keep saves, screenshots and caches under this folder");
    cli.add_option("--seed", seed, "Seed of the game's random numbers");
    cli.add_option("--date", options.date, "Start the calendar at 'YYYY-MM-DD HH:MM:SS'");
    cli.add_option("--scene", options.scene, "Start in this scene");
    cli.add_option("--ads", options.ads, "Advertisements: off, or sandbox (test advertisements)")
        ->check(CLI::IsMember({"off", "sandbox"}));
    cli.add_flag("--check-assets", checkAssets, "Check every asset and exit");
    CLI11_PARSE(cli, argc, argv);
    options.dataDir = dataDir;
    if (seed) options.seed = seed;
    options.headless = checkAssets;

    std::string error;
    auto app = StartApplication(options, error);
    if (!app) {
        std::fprintf(stderr, "crosstown: %s\n", error.c_str());
        if (!checkAssets) ShowStartError(error);
        return 1;
    }
    if (checkAssets) return CheckAssets();

    SdlWindow* window = nullptr;
    if (!OpenGameWindow(*app, options.width, options.height, error, &window)) {
        std::fprintf(stderr, "crosstown: cannot draw: %s\n", error.c_str());
        ShowStartError("The game cannot draw: " + error);
        return 1;
    }
    if (!options.scene.empty()) {
        if (!SceneManager::LoadSceneNow(options.scene)) return 1;
    } else {
        SceneManager::LoadScene(0);
    }
    // With vsync the swap paces the frames; without it the loop keeps to 60 a second.
    auto last = std::chrono::steady_clock::now();
    while (!app->quitRequested()) {
        window->PumpEvents(*app);
        auto now = std::chrono::steady_clock::now();
        app->Frame(std::chrono::duration<float>(now - last).count());
        last = now;
        if (!window->vsync()) std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
    }
    auto& world = app->world();
    for (Component* c : world.FindObjectsOfType(TypeOf<Component>(), false))
        world.Guard(*c, "quit", [&] { Hooks::Quit(*c); });
    return 0;
}

}  // namespace ct
