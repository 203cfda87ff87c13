/*
 * Turns pointer and selection events into one visual state per control, and builds buttons,
 * toggles and toggle groups on that. The event handlers change counters and flags, then call
 * Refresh, which derives the state and hands it to DoStateTransition if it differs from the one
 * shown. A toggle joins its group while enabled. The group switches the others off when one goes
 * on, and the toggle itself refuses to go off when the group needs it on.
 */
#include "platform/canvas/widgets/selectable.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/canvas.h"
#include "platform/input/controls.h"
#include "platform/scene/game_object.h"

namespace ct {

void ColorBlock::Describe(Type<ColorBlock>& type) {
    type.Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("selectedColor", &ColorBlock::selectedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier)
        .Field("fadeDuration", &ColorBlock::fadeDuration);
}

void SpriteState::Describe(Type<SpriteState>& type) {
    type.Field("highlightedSprite", &SpriteState::highlightedSprite)
        .Field("pressedSprite", &SpriteState::pressedSprite)
        .Field("selectedSprite", &SpriteState::selectedSprite)
        .Field("disabledSprite", &SpriteState::disabledSprite);
}

// ---- Selectable -----------------------------------------------------------------------------------

void Selectable::OnCreate() {
    // A graphic that was already assigned is kept. If none is found either, DoStateTransition does
    // nothing.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { Refresh(true); }

// The counts are cleared because the matching up or exit may not arrive while disabled. Clearing
// hasShown_ makes the next Refresh apply its state even if it equals the old one. Normal is shown
// directly, since the derived state could be Disabled.
void Selectable::OnDisable() {
    pressCount_ = inside_ = 0;
    selected_ = false;
    hasShown_ = false;
    DoStateTransition(SelectionState::Normal, true);
}

bool Selectable::IsInteractable() const { return interactable && GroupsAbove(gameObject()).interactable; }

// The order of the tests is the priority: a control both pressed and selected shows as pressed. A
// held pointer that slides off no longer counts as pressed, so the state falls through to the
// later tests.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (IsPressed()) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (inside_ > 0) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Refresh(bool instant) {
    SelectionState s = currentSelectionState();
    // Refresh runs every late frame, so without this test each frame would start the fade again.
    if (hasShown_ && s == shown_) return;
    hasShown_ = true;
    shown_ = s;
    DoStateTransition(s, instant);
}

void Selectable::OnLateFrame() { Refresh(false); }  // canvas groups may change interactability

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    if (transition == Transition::ColorTint) {
        Color c;
        switch (state) {
            case SelectionState::Normal:
                c = colors.normalColor;
                break;
            case SelectionState::Highlighted:
                c = colors.highlightedColor;
                break;
            case SelectionState::Pressed:
                c = colors.pressedColor;
                break;
            case SelectionState::Selected:
                c = colors.selectedColor;
                break;
            case SelectionState::Disabled:
                c = colors.disabledColor;
                break;
        }
        g->CrossFadeColor(c * colors.colorMultiplier, instant ? 0 : colors.fadeDuration);
    } else if (transition == Transition::SpriteSwap) {
        auto* image = dynamic_cast<Image*>(g);
        if (!image) return;
        // Taken once, before a state's sprite replaces the image's own, so there is something to
        // return to.
        if (!normalSprite_) normalSprite_ = image->sprite;
        SpritePtr s;
        switch (state) {
            case SelectionState::Highlighted:
                s = spriteState.highlightedSprite;
                break;
            case SelectionState::Pressed:
                s = spriteState.pressedSprite;
                break;
            case SelectionState::Selected:
                s = spriteState.selectedSprite;
                break;
            case SelectionState::Disabled:
                s = spriteState.disabledSprite;
                break;
            case SelectionState::Normal:
                break;
        }
        // Normal leaves s empty, and so does a state without a sprite of its own; both show the
        // sprite remembered above.
        image->sprite = s ? s : normalSprite_;
    }
}

void Selectable::Select() { EventSystem::current().SetSelectedGameObject(&gameObject()); }

void Selectable::OnPointerDown(PointerEventData& d) {
    if (d.button != 0) return;
    // Counted even when the control is not interactable, so that each release has a press to
    // cancel. A count rather than a flag keeps the control pressed while a second pointer still
    // holds it.
    ++pressCount_;
    if (IsInteractable()) Select();
    Refresh(false);
}

void Selectable::OnPointerUp(PointerEventData& d) {
    if (d.button != 0) return;
    // A release can come after OnDisable has zeroed the count; without the floor it would reach -1
    // and the next press would not register.
    pressCount_ = std::max(0, pressCount_ - 1);
    Refresh(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    ++inside_;
    Refresh(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    // Held at zero for the same reason as the press count.
    inside_ = std::max(0, inside_ - 1);
    Refresh(false);
}

void Selectable::OnSelect() {
    selected_ = true;
    Refresh(false);
}

void Selectable::OnDeselect() {
    selected_ = false;
    Refresh(false);
}

void Selectable::Describe(Type<Selectable>& type) {
    type.Field("transition", &Selectable::transition)
        .Field("colors", &Selectable::colors)
        .Field("spriteState", &Selectable::spriteState)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("interactable", &Selectable::interactable)
        .Method("Select", &Selectable::Select);
}

// ---- Button ---------------------------------------------------------------------------------------

void Button::OnPointerClick(PointerEventData& d) {
    if (d.button != 0) return;
    Press();
}

// The checks sit here rather than in the click handler because ButtonShortcut and the registered
// method call Press directly too.
void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::Describe(Type<Button>& type) {
    type.Field("onClick", &Button::onClick).Method("Press", &Button::Press);
}

void ButtonShortcut::OnFrame() {
    if (buttonName.empty() || !VirtualInput::GetButtonDown(buttonName)) return;
    auto* button = GetComponent<Button>();
    if (!button) return;
    // The picture is the button's target graphic, or else a graphic on this object. With neither,
    // this test is passed.
    if (Graphic* picture = button->targetGraphic ? button->targetGraphic.get() : GetComponent<Graphic>();
        picture && !picture->isActiveAndEnabled())
        return;
    const vec3 scale = transform().lossyScale();  // a tween may have scaled it away
    // The smaller of the two sizes decides, so a scale of (1, 0.05) blocks the key while a
    // mirrored (-1, 1) does not.
    if (std::min(std::abs(scale.x), std::abs(scale.y)) < 0.1f) return;
    button->Press();
}

void ButtonShortcut::Describe(Type<ButtonShortcut>& type) {
    type.Field("buttonName", &ButtonShortcut::buttonName);
}

// ---- Toggle ---------------------------------------------------------------------------------------

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group.get()) {
        g->Register(*this);
        // Remembers the group actually joined, so leaving goes to that one even if the group field
        // has since been reassigned.
        registered_ = g;
        // A toggle that is already on when enabled takes over from the others, and their listeners
        // are not told.
        if (isOn_) g->NotifyToggleOn(*this, false);
    }
    ShowMark(true);
}

// Leaving the group keeps a disabled toggle out of its count of active toggles and out of its
// switching.
void Toggle::OnDisable() {
    if (registered_) registered_->Unregister(*this);
    registered_ = nullptr;
    Selectable::OnDisable();
}

// While inactive, the toggle just stores the group; OnEnable does the joining.
void Toggle::SetGroup(ToggleGroup* g) {
    if (registered_) registered_->Unregister(*this);
    registered_ = nullptr;
    group = g;
    if (g && isActiveAndEnabled()) {
        g->Register(*this);
        registered_ = g;
        if (isOn_) g->NotifyToggleOn(*this, false);
    }
}

void Toggle::Set(bool on, bool notify) {
    if (ToggleGroup* g = registered_) {
        // The last toggle on in a group that may not be empty stays on.
        if (!on && isOn_ && !g->allowSwitchOff && isActiveAndEnabled()) {
            bool other = false;
            // ActiveToggles includes this toggle, so another one has to be on for the switch to go
            // through. Otherwise the call ends with the state unchanged and no event.
            for (Toggle* t : g->ActiveToggles()) other = other || t != this;
            if (!other) return;
        }
    }
    if (on == isOn_) return;
    isOn_ = on;
    // isOn_ is already set here, and the group switches the others off first. Their listeners
    // therefore hear false before this toggle's listeners hear true.
    if (on && registered_) registered_->NotifyToggleOn(*this, notify);
    ShowMark(toggleTransition == ToggleTransition::None);
    if (notify) onValueChanged.Invoke(isOn_);
}

// Changes just the alpha and keeps the mark's own colour.
void Toggle::ShowMark(bool instant) {
    if (Graphic* g = graphic.get()) {
        Color c = g->tint();
        c.a = isOn_ ? 1.f : 0.f;
        g->CrossFadeColor(c, instant ? 0 : 0.1f);
    }
}

void Toggle::OnPointerClick(PointerEventData& d) {
    if (d.button != 0 || !isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::Describe(Type<Toggle>& type) {
    type.Field("toggleTransition", &Toggle::toggleTransition)
        .Field("graphic", &Toggle::graphic)
        .Field("group", &Toggle::group)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Property("isOn", &Toggle::isOn,
                  // Scene data sets it before anything listens; later sets tell the listeners.
                  [](Toggle& t, bool on) { t.created() ? t.SetIsOn(on) : t.SetIsOnWithoutNotify(on); })
        .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
}

// ---- ToggleGroup ----------------------------------------------------------------------------------

void ToggleGroup::Register(Toggle& t) {
    // A toggle is listed once however often it registers, so group-wide changes visit it once.
    if (std::find(toggles_.begin(), toggles_.end(), Ref<Toggle>(t)) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle& t) { std::erase(toggles_, Ref<Toggle>(t)); }

// Writes isOn_ directly instead of calling Set, so the rule about the last toggle is not applied
// to those going off. The loop runs over a copy because a listener may enable, disable or regroup
// toggles, which changes toggles_.
void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify) {
    for (auto& r : std::vector(toggles_))
        if (Toggle* t = r.get(); t && t != &on && t->isOn_) {
            t->isOn_ = false;
            t->ShowMark(t->toggleTransition == Toggle::ToggleTransition::None);
            if (notify) t->onValueChanged.Invoke(false);
        }
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn_) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool keep = allowSwitchOff;
    // Set would refuse to switch off the last toggle otherwise. The flag stays raised while
    // listeners run and is put back at the end.
    allowSwitchOff = true;
    for (auto& r : std::vector(toggles_))
        if (Toggle* t = r.get()) t->Set(false, notify);
    allowSwitchOff = keep;
}

// Toggles hold a plain pointer to the group and use it when disabled or regrouped, so it has to be
// cleared before the group goes. A toggle that has since joined another group keeps its pointer.
void ToggleGroup::OnDestroy() {
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->registered_ == this) t->registered_ = nullptr;
}

void ToggleGroup::Describe(Type<ToggleGroup>& type) {
    // A pointer to a member function does not carry default arguments, so the wrapper supplies the
    // one for notify.
    type.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff).Method("SetAllTogglesOff", [](ToggleGroup& g) {
        g.SetAllTogglesOff();
    });
}

CT_COMPONENT(Selectable);
CT_COMPONENT(Button, Selectable);
CT_COMPONENT(ButtonShortcut);
CT_COMPONENT(Toggle, Selectable);
CT_COMPONENT(ToggleGroup);

}  // namespace ct
