#pragma once
// A game that can be stopped and started again on the same saved values, on a calendar of the test's
// choosing: for the widgets whose state lives in saved values and in the date.
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "platform/core/application.h"
#include "platform/scene/scene.h"
#include "platform/storage/prefs.h"

namespace ct {

/// Saved values that outlive the game that wrote them. A killed game commits nothing more.
class KeptPrefs : public PrefsBackend {
public:
    explicit KeptPrefs(std::map<std::string, PrefValue>& store, bool& killed)
        : store_(store), killed_(killed) {}
    std::string Load(std::map<std::string, PrefValue>& out) override {
        out = store_;
        return {};
    }
    bool Commit(const std::vector<PrefChange>& changes, std::string& error) override {
        if (killed_) {
            error = "killed";
            return false;
        }
        for (auto& c : changes)
            if (c.value)
                store_[c.key] = *c.value;
            else
                store_.erase(c.key);
        return true;
    }

private:
    std::map<std::string, PrefValue>& store_;
    bool& killed_;
};

struct DatedGame {
    std::map<std::string, PrefValue> saved;
    bool killed = false;
    double virtualTime = 0;
    std::unique_ptr<Application> app;

    /// Starts the game on `date` ("YYYY-MM-DD HH:MM:SS"), stopping a running one first.
    void Start(const std::string& date) {
        Stop();
        DateTime d;
        if (!DateTime::Parse(date, d)) throw std::runtime_error("bad date " + date);
        killed = false;
        virtualTime = 0;
        app = std::make_unique<Application>(
            AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .seed = 1, .date = d, .headless = true},
            std::make_unique<KeptPrefs>(saved, killed));
        app->SetRealClock([this] { return virtualTime; });
        SceneManager::CreateScene("Test");
    }
    /// Ends the game as a kill would: nothing more is saved.
    void Kill() {
        killed = true;
        app.reset();
    }
    void Stop() { app.reset(); }
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) {
            virtualTime += 1.0 / 60;
            app->Frame(1.f / 60);
        }
    }
    ~DatedGame() { Stop(); }
};

}  // namespace ct
