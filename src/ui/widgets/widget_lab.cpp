/*
 * Offers the widget scene's actions as named methods and sends their outcomes along two ways:
 * events go through Report to the game's log, the log view and the status line, while values that
 * change continuously go through ShowValue to the status line alone. Each widget reference is
 * checked before use, so a scene may leave some out. The frame step seeds the log view with sample
 * lines once and then watches the listed keys. Two small tables near the end add families of
 * similar methods to the registered ones.
 */
#include "ui/widgets/widget_lab.h"

#include <cmath>

#include "foundation/time/time_manager.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/input/input.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene.h"

namespace ct {

CT_COMPONENT(WidgetLab);

// The count and the game's log come first and need no widget, so both are kept up in a scene with
// neither log view nor status line.
void WidgetLab::Report(const std::string& what) {
    ++reports;
    Log::Info("Widget lab: {}", what);
    if (ScrollableText* log = logView.get()) log->Append(what, Color(0.55f, 0.85f, 1, 1));
    if (Text* t = status.get()) t->text = what;
}

// Rounds to two decimals for display, so 0.456 is shown as 0.46. It leaves `reports` alone, so
// dragging a slider does not disturb the count.
void WidgetLab::ShowValue(const std::string& what, float value) {
    // Values change every frame of a drag: they go to the status line only.
    if (Text* t = status.get())
        t->text = what + " " + ToText(static_cast<float>(std::round(value * 100) / 100));
}

void WidgetLab::FillLog() {
    ScrollableText* log = logView.get();
    if (!log) return;
    static const Color kColours[] = {{1, 0.8f, 0.2f, 1}, {0.45f, 0.9f, 0.5f, 1}, {1, 0.5f, 0.45f, 1}};
    static const char* kLines[] = {
        "Level 3 loaded in 0.42 s",
        "Rewarded video ready: the long line of this report wraps onto indented lines below it",
        "Purchase of coins_small refused: the store is offline",
    };
    // The bound of 3 matches both arrays, which are read in pairs: a new line needs its colour and
    // a new bound. The lines go straight to the view, so they neither count as reports nor touch
    // the status line.
    for (int i = 0; i < 3; ++i) log->Append(kLines[i], kColours[i]);
}

void WidgetLab::AddRows(int count) {
    RectTransform* list = rows.get();
    // The first row is the template for the copies, so an empty list cannot grow and nothing is
    // reported.
    if (!list || list->childCount() == 0) return;
    const GameObject& first = list->GetChild(0)->gameObject();
    for (int i = 0; i < count; ++i) {
        GameObject& row = Instantiate(first, list);
        // Read after the copy has joined the list, so it is the copy's own place: a list of 3 rows
        // asked for 2 more gets "Row 4" and "Row 5".
        int number = list->childCount();
        row.SetName("Row" + std::to_string(number));
        if (auto* label = row.GetComponentInChildren<Text>()) label->text = "Row " + std::to_string(number);
        ++rowsAdded;
    }
    // Gives the size of the whole list, not the number added; a count of 0 still reports it.
    Report("rows " + std::to_string(list->childCount()));
}

void WidgetLab::SetFill(float amount) {
    for (auto& fill : fills)
        if (Image* image = fill.get()) image->fillAmount = amount;
}

void WidgetLab::SetGroupAlpha(float alpha) {
    if (CanvasGroup* group = fadeGroup.get()) group->alpha = alpha;
}

void WidgetLab::SetGroupInteractable(bool on) {
    if (CanvasGroup* group = fadeGroup.get()) group->interactable = on;
    Report(on ? "group on" : "group off");
}

void WidgetLab::StepGauge(float delta) {
    ImageSlot* g = gauge.get();
    if (!g) return;
    g->FreshInfo(g->currentSlot + delta, false);
    // Read back from the gauge instead of being added up here, so the report gives the value the
    // gauge settled on.
    Report("fuel " + ToText(g->currentSlot));
}

void WidgetLab::OnStart() {
    if (ImageSlot* g = gauge.get()) {
        // Init hands over the maximum before FreshInfo sets the starting value, so the two calls
        // must keep this order.
        g->Init(gaugeMax, gaugeMax);
        g->FreshInfo(gaugeStart, true);
    }
}

void WidgetLab::OpenScene(const std::string& scene) { SceneManager::LoadScene(scene); }

void WidgetLab::Quit() {
    Log::Info("Widget lab: quit");
    Application::Current().Quit();
}

void WidgetLab::OnFrame() {
    // The log view clears itself when it first starts, on its first shown frame: its sample lines
    // come a moment after that.
    if (!seeded_ && logView && logView->isActiveAndEnabled()) {
        // Set as soon as the call is scheduled: the view stays active on later frames, and without
        // the flag the samples would be scheduled on each of them. While the view is hidden the
        // flag stays false, so the samples wait for its first showing. FillLog is called by name
        // here, so a rename must change this string too.
        seeded_ = true;
        Invoke("FillLog", 0.1f);
    }
    // Keys are tested one by one, so two pressed in the same frame give two reports, in the order
    // of the list.
    for (const std::string& key : keys)
        if (Input::GetKeyDown(key)) Report("key " + key);
}

namespace {
/// Switches whose changes are reported, as the text for on and for off.
struct FlagReport {
    const char* method;
    const char* on;
    const char* off;
};
// A further switch needs only a row here: Describe turns each row into a method that takes a bool
// and reports one of the two texts.
constexpr FlagReport kFlagReports[] = {
    {"ReportSound", "sound on", "sound off"},
    {"ReportMusic", "music on", "music off"},
    {"ReportPause", "paused", "running"},
};
/// Values shown on the status line, by the word put before them.
struct ValueShow {
    // The name the method is registered under; it can differ from the word shown, as ShowVolume
    // puts "slider" before its value.
    const char* method;
    const char* what;
};
constexpr ValueShow kValueShows[] = {{"ShowVolume", "slider"}, {"ShowFill", "fill"}, {"ShowAlpha", "alpha"}};
}  // namespace

void WidgetLab::Describe(Type<WidgetLab>& type) {
    type.Field("logView", &WidgetLab::logView)
        .Field("status", &WidgetLab::status)
        .Field("keys", &WidgetLab::keys)
        .Field("reports", &WidgetLab::reports)
        .Field("rows", &WidgetLab::rows)
        .Field("rowsAdded", &WidgetLab::rowsAdded)
        .Field("fadeGroup", &WidgetLab::fadeGroup)
        .Field("fills", &WidgetLab::fills)
        .Field("gauge", &WidgetLab::gauge)
        .Field("gaugeMax", &WidgetLab::gaugeMax)
        .Field("gaugeStart", &WidgetLab::gaugeStart)
        // The game's time scale, through its one owner.
        .Property(
            "timeScale", [](const WidgetLab&) { return TimeManager::scale(); },
            [](WidgetLab&, float scale) { TimeManager::SetScale(scale); })
        .Method("Report", &WidgetLab::Report)
        .Method("ReportText",
                [](WidgetLab& lab, const std::string& text) {
                    // An empty text gets a wording of its own, so that the report does not end in
                    // a bare "typed ".
                    lab.Report(text.empty() ? "typed nothing" : "typed " + text);
                })
        .Method("ShowGrid", [](WidgetLab& lab, vec2 at) { lab.ShowValue("grid", at.x); })
        .Method("FillLog", &WidgetLab::FillLog)
        .Method("AddRows", &WidgetLab::AddRows)
        .Method("AddFiveRows", [](WidgetLab& lab) { lab.AddRows(5); })
        .Method("SetFill", &WidgetLab::SetFill)
        .Method("SetGroupAlpha", &WidgetLab::SetGroupAlpha)
        .Method("SetGroupInteractable", &WidgetLab::SetGroupInteractable)
        .Method("StepGauge", &WidgetLab::StepGauge)
        .Method("OpenScene", &WidgetLab::OpenScene)
        .Method("Quit", &WidgetLab::Quit);
    // The lambdas capture their row by value, so each keeps its own texts after the loop has moved
    // on.
    for (const FlagReport& f : kFlagReports)
        type.Method(f.method, [f](WidgetLab& lab, bool on) { lab.Report(on ? f.on : f.off); });
    for (const ValueShow& v : kValueShows)
        type.Method(v.method, [v](WidgetLab& lab, float value) { lab.ShowValue(v.what, value); });
}

}  // namespace ct
