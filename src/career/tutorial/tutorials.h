#pragma once
// The tutorial steps of the front end. A saved step number ties them together: the main menu shows
// the garage part of the current step and hides the garage buttons the step does not need yet, the
// level selection shows its part, and small highlighters lift one button or level icon above the
// step's mask until it is pressed.
#include <string>
#include <vector>

#include "foundation/notification/notification_center.h"
#include "platform/scene/event.h"
#include "platform/scene/game_object.h"

namespace ct {

/// The saved tutorial keys.
struct TutorialKeys {
    static int NowTutorial();  ///< the current step, 1 when absent
    static std::string Garage(int step) { return "GarageTutorial" + std::to_string(step); }
};

/// In the main menu: the garage part of the current step.
class GarageTutorialManager : public Component {
public:
    std::vector<Ref<GameObject>> list;  ///< entry n - 1 belongs to step n
    int now = 0;

    /// Observer of "LevelComplete" in the menu's scene: the garage part of the step is done.
    void LevelComplete(const Notification& note);
    bool FinishGarageTutorial();
    /// For the step's buttons in scene data: posts "LevelComplete", which ends the garage part.
    void CompleteStep();

    static void Describe(Type<GarageTutorialManager>& type);

private:
    void OnStart() override;
};

/// In the level selection: the level-selection part of steps 1 to 3.
class LevelIntoManager : public Component {
public:
    std::vector<Ref<GameObject>> list;
    int now = 0;

    static void Describe(Type<LevelIntoManager>& type);

private:
    void OnStart() override;
};

/// Lifts the icon of one level above the step's mask, then removes itself.
class SetLevelLight : public Component {
public:
    int level = 1;

    static void Describe(Type<SetLevelLight>& type) { type.Field("level", &SetLevelLight::level); }

private:
    void OnStart() override;
};

/// Lifts one button above the tutorial mask until it has been pressed `times_` times.
class Tutorial_SetButtonLight : public Component {
public:
    std::string target;  ///< name of the button's object
    int order = 2;       ///< sorting order given to the button's canvas
    int times_ = 1;
    float delayTime = 0;  ///< seconds, unscaled
    bool useSetParent = false;
    Ref<Transform> par;  ///< lifted into; its own transform when empty
    bool setTimeScale = false;
    // Remembered during the highlight.
    Ref<GameObject> bt;
    int oldorder = 0;
    Ref<Transform> lastParent;
    int index_ = -1;
    vec2 oldapos{0};

    void CheckTarget();
    void OnClick();

    static void Describe(Type<Tutorial_SetButtonLight>& type);

private:
    void OnStart() override;
    int listener_ = 0;
    bool addedCanvas_ = false;
};

/// A one-time saved trigger: the fail event on the first run, the success event on every later one.
class TManagerTriggerCheck : public Component {
public:
    std::string keyWord;
    int successValue = 1;
    int failValue = 0;
    Event<> successEvent, failEvent;

    static void Describe(Type<TManagerTriggerCheck>& type);

private:
    void OnStart() override;
};

}  // namespace ct
