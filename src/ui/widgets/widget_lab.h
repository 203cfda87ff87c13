#pragma once
// The developers' widget scene: every widget's action is reported here, as a line of the game's log
// and in the scene's log view, so a person or a test sees what each tap and drag did.
#include <string>
#include <vector>

#include "platform/canvas/canvas.h"
#include "ui/image_slot.h"
#include "ui/widgets/scrollable_text.h"

namespace ct {

class WidgetLab : public Component {
public:
    Ref<ScrollableText> logView;
    Ref<Text> status;               ///< shows the last report
    std::vector<std::string> keys;  ///< keys (by name) whose presses are reported
    int reports = 0;                ///< reports made so far
    Ref<RectTransform> rows;        ///< a list that grows by copies of its first row
    int rowsAdded = 0;
    Ref<CanvasGroup> fadeGroup;     ///< faded and switched by two controls
    std::vector<Ref<Image>> fills;  ///< filled images that one slider drives
    Ref<ImageSlot> gauge;           ///< a gauge stepped by two buttons
    float gaugeMax = 10, gaugeStart = 7;

    /// Logs "Widget lab: " + what, and adds it to the log view.
    void Report(const std::string& what);
    /// Shows a value on the status line.
    void ShowValue(const std::string& what, float value);
    /// Adds a few lines of every colour to the log view.
    void FillLog();
    /// Adds `count` copies of the list's first row, numbered on.
    void AddRows(int count);
    void SetFill(float amount);
    void SetGroupAlpha(float alpha);
    void SetGroupInteractable(bool on);
    /// Moves the gauge's value by `delta`, within 0…gaugeMax.
    void StepGauge(float delta);
    /// Goes to another scene straight away (the developers' switchers load without a fade).
    void OpenScene(const std::string& scene);
    /// Ends the game.
    void Quit();

    static void Describe(Type<WidgetLab>& type);

private:
    void OnStart() override;
    void OnFrame() override;
    bool seeded_ = false;
};

}  // namespace ct
