#pragma once
// Helpers for the game-data tests: saved values that outlive a run, an assets folder holding a
// given data file, and the log lines of the running game.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/storage/prefs.h"
#include "tests/unit/test_app.h"

namespace ct {

/// Saved values kept outside the game, so that a test can stop it and start it again on them.
class DiskBackend : public PrefsBackend {
public:
    explicit DiskBackend(MemoryPrefsBackend& disk) : disk_(disk) {}
    std::string Load(std::map<std::string, PrefValue>& out) override { return disk_.Load(out); }
    bool Commit(const std::vector<PrefChange>& changes, std::string& error) override {
        return disk_.Commit(changes, error);
    }

private:
    MemoryPrefsBackend& disk_;
};

/// An assets folder whose data file holds `text`; null: no data file at all.
inline TempAssets DataAssets(const char* text) {
    std::map<std::string, std::string> files;
    if (text) files["resources/qdx_data.json"] = text;
    return TempAssets(files);
}

/// How many log lines read exactly `text`.
inline int LinesEqual(const std::string& text) {
    int n = 0;
    for (const auto& line : Application::Current().log.Lines())
        if (line.text == text) ++n;
    return n;
}

/// How many errors the data store has logged.
inline int DataErrorLines() {
    int n = 0;
    for (const char* text : {"Null Item Of Target Key", "QDXInit", "QDXField", "Error initializing!",
                             "Error : list[", "Data Key is null", "Error data of"})
        n += Application::Current().log.Count(text);
    return n;
}

}  // namespace ct
