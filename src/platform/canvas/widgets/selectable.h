#pragma once
// Things the player presses: a state (normal, highlighted, pressed, selected, disabled) shown as a
// tint or a sprite on the target graphic, and the buttons and toggles built on it.
#include "platform/canvas/events/event_system.h"
#include "platform/canvas/graphic.h"
#include "platform/scene/event.h"

namespace ct {

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  ///< seconds, unscaled
    static void Describe(Type<ColorBlock>& type);
};

struct SpriteState {
    SpritePtr highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
    static void Describe(Type<SpriteState>& type);
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint, SpriteSwap };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    Ref<Graphic> targetGraphic;
    bool interactable = true;

    RectTransform& rectTransform() const { return dynamic_cast<RectTransform&>(transform()); }
    /// Interactable, and no canvas group above forbids it.
    bool IsInteractable() const;
    bool IsPressed() const { return pressCount_ > 0 && inside_ > 0; }
    SelectionState currentSelectionState() const;
    void Select();

    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;
    void OnPointerEnter(PointerEventData&) override;
    void OnPointerExit(PointerEventData&) override;
    void OnSelect() override;
    void OnDeselect() override;

    static void Describe(Type<Selectable>& type);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateFrame() override;
    /// Shows a state; `instant` skips the fade.
    virtual void DoStateTransition(SelectionState state, bool instant);

private:
    void Refresh(bool instant);
    int pressCount_ = 0, inside_ = 0;
    bool selected_ = false;
    SelectionState shown_ = SelectionState::Normal;
    SpritePtr normalSprite_;
    bool hasShown_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    void OnPointerClick(PointerEventData&) override;
    /// Clicks it as a tap would.
    void Press();
    static void Describe(Type<Button>& type);
};

/// A key for an on-screen button: presses the `Button` on its object when a named virtual button
/// goes down, while that button can be seen (active, with its picture drawn, not scaled away).
class ButtonShortcut : public Component {
public:
    std::string buttonName;  ///< a virtual button of the input layer
    static void Describe(Type<ButtonShortcut>& type);

private:
    void OnFrame() override;
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    enum class ToggleTransition { None, Fade };
    ToggleTransition toggleTransition = ToggleTransition::Fade;
    Ref<Graphic> graphic;  ///< the check mark, shown while on
    Ref<ToggleGroup> group;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    void OnPointerClick(PointerEventData&) override;
    void SetGroup(ToggleGroup* g);

    static void Describe(Type<Toggle>& type);

private:
    friend class ToggleGroup;
    void OnEnable() override;
    void OnDisable() override;
    void Set(bool on, bool notify);
    void ShowMark(bool instant);
    bool isOn_ = true;
    ToggleGroup* registered_ = nullptr;
};

/// At most one of its toggles is on (exactly one unless switching off is allowed).
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    void NotifyToggleOn(Toggle& t, bool notify = true);
    void Register(Toggle& t);
    void Unregister(Toggle& t);
    bool AnyTogglesOn() const;
    void SetAllTogglesOff(bool notify = true);
    std::vector<Toggle*> ActiveToggles() const;
    static void Describe(Type<ToggleGroup>& type);

private:
    void OnDestroy() override;
    std::vector<Ref<Toggle>> toggles_;
};

template <>
struct EnumText<Toggle::ToggleTransition> {
    static constexpr const char* names[] = {"None", "Fade"};
};
template <>
struct EnumText<Selectable::Transition> {
    static constexpr const char* names[] = {"None", "ColorTint", "SpriteSwap"};
};

}  // namespace ct
