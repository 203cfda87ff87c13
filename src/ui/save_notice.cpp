/*
 * Turns the state of the stored preferences into messages on a strip. Install adds an input-phase
 * step that builds the notice once; OnStart then reports a load message, and OnLateFrame compares
 * the current commit error with `failing_` so that only changes call Show. Each message replaces
 * the last one together with its deadline in `hideAt_`.
 */
#include "ui/save_notice.h"

#include <algorithm>
#include <cctype>

#include "platform/core/application.h"
#include "platform/core/time.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene.h"
#include "platform/storage/prefs.h"

namespace ct {

namespace {
struct SaveNoticeInstall {
    int phase = 0;
    bool made = false;
};

// Only the text is lowered, so the words must be given in lower case. The lambda takes unsigned
// char because std::tolower is undefined for negative values.
bool Holds(std::string text, std::initializer_list<const char*> words) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::any_of(words.begin(), words.end(),
                       [&](const char* w) { return text.find(w) != std::string::npos; });
}
}  // namespace

void SaveNotice::Install() {
    auto& app = Application::Current();
    auto& install = app.Get<SaveNoticeInstall>();
    // A non-zero phase marks the step as added, so repeated calls are harmless.
    if (install.phase) return;
    install.phase = app.AddPhase(Phase::Input, [&install] {
        if (install.made || SceneManager::sceneCount() == 0) return;
        // Set before the attempt, so a template that cannot be built is not tried again every
        // frame.
        install.made = true;
        if (GameObject* screen = Instantiate("UI/SaveNotice")) SceneManager::DontDestroyOnLoad(*screen);
    });
}

std::string SaveNotice::FailureText(const std::string& error) {
    std::string why = "the disk reported an error";
    // The first match wins: an error containing both "full" and "access" is reported as a full
    // disk.
    if (Holds(error, {"full", "no space", "quota", "too large"}))
        why = "the disk is full";
    else if (Holds(error, {"readonly", "read-only", "permission", "access"}))
        why = "the save folder cannot be written";
    return "Your progress cannot be saved: " + why + ". The game keeps it and saves it once it can.";
}

void SaveNotice::OnStart() {
    if (GameObject* s = strip.get()) s->SetActive(false);
    const std::string& loaded = Application::Current().prefs().loadMessage();
    if (!loaded.empty()) Show(loaded, Time::RealSinceStartup() + loadSeconds);
}

void SaveNotice::OnLateFrame() {
    const std::string& error = Application::Current().prefs().commitError();
    const double now = Time::RealSinceStartup();
    if (!error.empty()) {
        // Shown only when the failure begins; the 0 removes any deadline left by an earlier
        // message.
        if (!failing_) Show(FailureText(error), 0);
        failing_ = true;
        return;
    }
    if (failing_) {
        failing_ = false;
        // With the default of 4 seconds, a recovery at 100 s hides the strip at 104 s.
        Show("Your progress is saved again.", now + recoveredSeconds);
        return;
    }
    if (hideAt_ > 0 && now >= hideAt_) {
        hideAt_ = 0;
        if (GameObject* s = strip.get()) s->SetActive(false);
    }
}

void SaveNotice::Show(const std::string& text, double until) {
    if (Text* t = message.get()) t->text = text;
    if (GameObject* s = strip.get()) s->SetActive(true);
    hideAt_ = until;
}

void SaveNotice::Describe(Type<SaveNotice>& type) {
    type.Field("strip", &SaveNotice::strip)
        .Field("message", &SaveNotice::message)
        .Field("recoveredSeconds", &SaveNotice::recoveredSeconds)
        .Field("loadSeconds", &SaveNotice::loadSeconds);
}

CT_COMPONENT(SaveNotice);

}  // namespace ct
