#pragma once
// A game with the real network, picture and video backends, a cache folder of its own, and the
// development promotion server on a free port over TLS, trusted through CROSSTOWN_CA_FILE.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "backend/media/ffmpeg_video.h"
#include "backend/net/net_backend.h"
#include "backend/render/render_backend.h"
#include "platform/core/application.h"
#include "platform/net/web_request.h"
#include "platform/scene/scene.h"
#include "platform/storage/prefs.h"
#include "tools/promo-server/promo_server.h"

namespace ct {

inline constexpr const char* kTestSecretId = "0123456789abcdef0123456789abcdef";
inline constexpr const char* kTestAppKey = "fedcba9876543210fedcba9876543210";

/// A folder removed with the object.
struct TempFolder {
    TempFolder() {
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               ("crosstown-promo-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

/// One run of the game on a virtual clock, with its cache under `cacheDir`.
struct NetGame {
    explicit NetGame(const std::filesystem::path& cacheDir, bool backends = true)
        : app(
              AppOptions{
                  .assetsDir = CROSSTOWN_ASSETS_DIR, .cacheDir = cacheDir, .seed = 7, .headless = true},
              std::make_unique<MemoryPrefsBackend>()) {
        app.SetRealClock([this] { return virtualTime; });
        if (backends) {
            InstallNetBackend(app);
            InstallImageCodecs(app);
            InstallMediaBackend(app);
        }
        SceneManager::CreateScene("Test");
    }
    void Frame() {
        virtualTime += 1.0 / 60;
        app.Frame(1.f / 60);
    }
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) Frame();
    }
    /// Runs frames until `done` holds; while a reply is awaited each frame waits a moment of real
    /// time. False after `realSeconds` of waiting.
    bool RunUntil(const std::function<bool()>& done, double realSeconds = 20) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            if (Web::InFlight()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frame();
        }
        return true;
    }
    int LogCount(std::string_view text) const { return app.log.Count(text); }
    bool LogHas(std::string_view text) const { return app.log.Count(text) > 0; }
    double virtualTime = 0;
    Application app;
};

/// Sets an environment variable for the life of the object.
struct ScopedEnv {
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }
    const char* name_;
    std::string old_;
    bool had_ = false;
};

/// The server, started once for the tests that use it, and the settings that point the game at it.
class PromoServerTest : public ::testing::Test {
public:
    static std::vector<promo::Received> received() { return server_->received(); }
    static const promo::Catalogue& Catalogue() { return server_->catalogue(); }
    static void SetUpTestSuite() {
        folder_ = new TempFolder();
        promo::ServerOptions o;
        o.secretId = kTestSecretId;
        o.appKey = kTestAppKey;
        o.workDir = folder_->path / "server";
        server_ = new promo::PromoServer(o);
        std::string error;
        ASSERT_TRUE(server_->Start(error)) << error;
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
        delete folder_;
        folder_ = nullptr;
    }

protected:
    void SetUp() override { server_->SetFault(promo::Fault::None); }
    void TearDown() override { server_->SetFault(promo::Fault::None); }
    static promo::PromoServer& server() { return *server_; }
    static std::string HouseBase() { return "http://127.0.0.1:" + std::to_string(server_->housePort()); }

    TempFolder cache_;
    ScopedEnv host_{"CROSSTOWN_PROMO_HOST", "127.0.0.1"};
    ScopedEnv port_{"CROSSTOWN_PROMO_PORT", std::to_string(server_->port())};
    ScopedEnv secret_{"CROSSTOWN_PROMO_SECRET_ID", kTestSecretId};
    ScopedEnv key_{"CROSSTOWN_PROMO_APP_KEY", kTestAppKey};
    ScopedEnv ca_{"CROSSTOWN_CA_FILE", server_->caFile().string()};

private:
    static inline TempFolder* folder_ = nullptr;
    static inline promo::PromoServer* server_ = nullptr;
};

}  // namespace ct
