/*
 * Compares the window's shape with the proportions of the parent canvas scaler and, where they
 * differ, turns the canvas to match. OnEnable checks at once and OnFrame checks again on later
 * frames, after a delay; both go through CheckCanvasOrientation to SetCanvasToOrientation. That
 * changes the resolution and the item sets immediately, then leaves the event to a routine, with
 * inChangeCanvasOrientation holding OnFrame back meanwhile. Device orientation is a separate path:
 * OnEnable and OnDisable each hand a stored config to SetDeviceToScreenOrientation, which does
 * nothing unless setDeviceOrientation is on and a scaler exists.
 */
#include "promotion/screens/vendar_canvas_orientation.h"

#include <algorithm>

#include "platform/core/screen.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "promotion/items/vendar_detail_fill_item.h"
#include "promotion/server/vendar_debug.h"
#include "promotion/vendar_banner_show_options.h"

namespace ct {

namespace {
// These two stand for all four turned states, so a value must pass through
// ClampScreenOrientationType before it is compared with them.
constexpr auto kPortrait = ScreenOrientation::Portrait;
constexpr auto kLandscape = ScreenOrientation::LandscapeLeft;
std::string Name(ScreenOrientation o) { return EnumName(o); }
}  // namespace

// Settings ------------------------------------------------------------------------------------------

ScreenOrientation ScreenOrientationConfig::ClampScreenOrientationType(ScreenOrientation orientation) {
    switch (orientation) {
        case ScreenOrientation::LandscapeRight:
            return kLandscape;
        case ScreenOrientation::PortraitUpsideDown:
            return kPortrait;
        // AutoRotation and the zero value come back unchanged, so the result is not always one of
        // the two constants.
        default:
            return orientation;
    }
}

// The flags are tested even when the config names a fixed orientation. One flag of a pair is
// enough: with just autorotateToLandscapeLeft set, a LandscapeRight target is clamped to
// LandscapeLeft and passes the first test. AutoRotation then accepts it, while a fixed orientation
// must also lie on the same side.
bool ScreenOrientationConfig::IsAvailableOrientation(ScreenOrientation target) const {
    const ScreenOrientation t = ClampScreenOrientationType(target);
    if (t == kLandscape && !autorotateToLandscapeLeft && !autorotateToLandscapeRight) return false;
    if (t == kPortrait && !autorotateToPortrait && !autorotateToPortraitUpsideDown) return false;
    if (orientation == ScreenOrientation::AutoRotation) return true;
    return t == ClampScreenOrientationType(orientation);
}

// The four flags print as landscape left, landscape right, portrait, upside-down portrait, which
// is not the order in which the fields are declared.
std::string ScreenOrientationConfig::ToString() const {
    return tempName + " Config " + Name(orientation) + ":" + ToText(autorotateToLandscapeLeft) + "," +
           ToText(autorotateToLandscapeRight) + "," + ToText(autorotateToPortrait) + "," +
           ToText(autorotateToPortraitUpsideDown);
}

// Orientations --------------------------------------------------------------------------------------

ScreenOrientation VendarCanvasOrientation::screenOrientation() {
    // The desktop has no turned screen: its window's shape stands for it.
    return Screen::height() >= Screen::width() ? kPortrait : kLandscape;
}

// Agrees with screenOrientation for every window: a square one, say 800 by 800, is portrait in
// both.
ScreenOrientation VendarCanvasOrientation::deviceOrientation() {
    return Screen::width() > Screen::height() ? kLandscape : kPortrait;
}

CanvasScaler* VendarCanvasOrientation::rootCanvasScaler() {
    if (!_rootCanvasScaler && !lookedUpRoot_) {
        // Marked before the search, so a failed search is remembered too and the parents are
        // walked at most once. A scaler already set in the field is used without any search.
        lookedUpRoot_ = true;
        if (auto* s = GetComponentInParent<CanvasScaler>()) _rootCanvasScaler = s;
    }
    return _rootCanvasScaler.get();
}

ScreenOrientation VendarCanvasOrientation::canvasOrientation() {
    CanvasScaler* s = rootCanvasScaler();
    // AutoRotation serves as the answer for "no canvas". It never equals a result of
    // screenOrientation, so callers test for the scaler before they compare the two.
    if (!s) return ScreenOrientation::AutoRotation;
    return s->referenceResolution.x < s->referenceResolution.y ? kPortrait : kLandscape;
}

// Life ----------------------------------------------------------------------------------------------

void VendarCanvasOrientation::OnEnable() {
    CheckCanvasOrientation();
    // Cleared after the check, so a switch begun just above does not hold the flag; the refilled
    // delay is what keeps OnFrame from checking again straight away.
    inChangeCanvasOrientation = false;
    detectCanvasOrientationLeft = detectCanvasOrientationDelay;
    if (showDebugLog)
        VendarDebug::Log(" detect : " + ToText(detectCanvasOrientation) +
                         ", delay : " + ToText(detectCanvasOrientationDelay));
    SetDeviceToScreenOrientation(targetScreenOrientation);
}

// Applies the setting stored in oldScreenOrientation; nothing here records the one that was in
// force when the component was enabled.
void VendarCanvasOrientation::OnDisable() { SetDeviceToScreenOrientation(oldScreenOrientation); }

void VendarCanvasOrientation::OnFrame() {
    // Once the delay has run out this holds on every frame without a switch under way, so the
    // canvas keeps following a window that is resized later.
    if (detectCanvasOrientation && !inChangeCanvasOrientation && detectCanvasOrientationLeft <= 0) {
        CheckCanvasOrientation();
    } else if (showDebugLog) {
        VendarDebug::Log(
            " target : " + Name(screenOrientation()) +
            ", Canvas : " + (rootCanvasScaler() ? Name(canvasOrientation()) : std::string(" null Canvas")) +
            ", Device : " + Name(deviceOrientation()) + ", Delay Left" + ToText(detectCanvasOrientationLeft) +
            ", inchangeing " + ToText(inChangeCanvasOrientation));
    }
    // Counts in unscaled time and stops below zero. With a delay of 1 and frames of 0.5 s the
    // value goes 1, 0.5, 0, and the third frame makes the first check before the value ends at
    // -0.5.
    if (detectCanvasOrientationLeft >= 0) detectCanvasOrientationLeft -= Time::UnscaledDelta();
    // Applied again on each frame, so an item that something else switched on or off is put back
    // to match the canvas.
    if (!inChangeCanvasOrientation && (!portraitStateItems.empty() || !landscapeStateItems.empty()))
        SetScreenStateItems();
}

void VendarCanvasOrientation::CheckCanvasOrientation() {
    // Without a scaler the comparison below would always fail and ask for a switch.
    if (!rootCanvasScaler()) return;
    if (screenOrientation() != canvasOrientation()) {
        SetCanvasToOrientation(screenOrientation());
    } else if (showDebugLog) {
        VendarDebug::Log("CheckCanvasOrientation target : " + Name(screenOrientation()) + ", Canvas : " +
                         Name(canvasOrientation()) + ", Device : " + Name(deviceOrientation()) +
                         ", Delay Left" + ToText(detectCanvasOrientationLeft) + ", inchangeing " +
                         ToText(inChangeCanvasOrientation) +
                         ", Time: " + ToText(static_cast<float>(Time::UnscaledNow())) + " ");
    }
}

void VendarCanvasOrientation::SetCanvasToOrientation(ScreenOrientation target) {
    if (showDebugLog)
        VendarDebug::Log(" target : " + Name(target) + ", Canvas : " + Name(canvasOrientation()) +
                         ", Device : " + Name(deviceOrientation()));
    // The switch itself is done at once, so that a canvas shown in this frame is already right; the
    // routine only reports it once the frame has been laid out.
    inChangeCanvasOrientation = true;
    target = ScreenOrientationConfig::ClampScreenOrientationType(target);
    if (CanvasScaler* s = rootCanvasScaler()) {
        // Ordering the two sides instead of swapping them makes a repeated call harmless: 1920 by
        // 1080 becomes 1080 by 1920 for portrait, and a second portrait call leaves it so.
        const float a = std::min(s->referenceResolution.x, s->referenceResolution.y);
        const float b = std::max(s->referenceResolution.x, s->referenceResolution.y);
        s->referenceResolution = target == kPortrait ? vec2(a, b) : vec2(b, a);
    }
    SetScreenStateItems(target);
    // An inactive object gets no routine, so the event is not raised for this switch and the flag
    // has to be cleared here instead.
    if (gameObject().activeInHierarchy())
        StartRoutine(SetCanvasOrientation(target));
    else
        inChangeCanvasOrientation = false;
}

// Raises the event after the first frame end, when listeners can read the new layout. The flag
// stays up until the second one, so OnFrame starts no other switch while they react.
Routine VendarCanvasOrientation::SetCanvasOrientation(ScreenOrientation target) {
    co_await EndOfFrame{};
    TriggerOrientationChangeEvent();
    co_await EndOfFrame{};
    inChangeCanvasOrientation = false;
    if (showDebugLog) VendarDebug::Log(" End SetCanvasOrientation : " + Name(target));
}

void VendarCanvasOrientation::SetScreenStateItems() {
    // The window's shape stands in when there is no scaler, because the AutoRotation that
    // canvasOrientation returns then would hide both sets.
    SetScreenStateItems(rootCanvasScaler() ? canvasOrientation() : screenOrientation());
}

// At most one set ends up active; a state that clamps to neither constant turns both off.
void VendarCanvasOrientation::SetScreenStateItems(ScreenOrientation state) {
    state = ScreenOrientationConfig::ClampScreenOrientationType(state);
    VendarDetailFillItem::SetActive(portraitStateItems, state == kPortrait);
    VendarDetailFillItem::SetActive(landscapeStateItems, state == kLandscape);
}

void VendarCanvasOrientation::SetDeviceToScreenOrientation(const ScreenOrientationConfig& config) {
    if (!setDeviceOrientation || !rootCanvasScaler()) return;
    // An orientation of zero counts as no setting: the flags of such a config are not applied
    // either.
    if (static_cast<int>(config.orientation) == 0) return;
    // A fixed orientation already on the right side is not imposed again, so LandscapeRight
    // changes nothing on a landscape screen. AutoRotation never equals the screen's value and is
    // therefore always passed on.
    if (ScreenOrientationConfig::ClampScreenOrientationType(config.orientation) != screenOrientation())
        Device::SetScreenOrientation(config.orientation);
    // The allowed turns are copied even when the orientation was left alone, and before
    // AutoRotation is set again below, so that they are in place by then.
    DeviceState& d = Device::State();
    d.autorotateToPortrait = config.autorotateToPortrait;
    d.autorotateToPortraitUpsideDown = config.autorotateToPortraitUpsideDown;
    d.autorotateToLandscapeLeft = config.autorotateToLandscapeLeft;
    d.autorotateToLandscapeRight = config.autorotateToLandscapeRight;
    const ScreenOrientation now = screenOrientation();
    // Under AutoRotation the screen may still be in a position that the flags forbid. It is then
    // forced to the other side first: a landscape screen with only autorotateToPortrait allowed is
    // set to Portrait and afterwards released.
    if (config.orientation == ScreenOrientation::AutoRotation && !config.IsAvailableOrientation(now)) {
        const DeviceOrientation held = Device::Orientation();
        if (now == kLandscape) {
            // The upside-down turn is taken only if it is allowed and the device is held that way;
            // otherwise plain Portrait is used. The landscape branch chooses between right and
            // left in the same manner.
            Device::SetScreenOrientation(config.autorotateToPortraitUpsideDown &&
                                                 held == DeviceOrientation::PortraitUpsideDown
                                             ? ScreenOrientation::PortraitUpsideDown
                                             : ScreenOrientation::Portrait);
        } else {
            Device::SetScreenOrientation(config.autorotateToLandscapeRight &&
                                                 held == DeviceOrientation::LandscapeRight
                                             ? ScreenOrientation::LandscapeRight
                                             : ScreenOrientation::LandscapeLeft);
        }
        // Hands control back to automatic turning; without this the orientation forced above would
        // stay fixed.
        Device::SetScreenOrientation(ScreenOrientation::AutoRotation);
    }
}

// Description ---------------------------------------------------------------------------------------

void ScreenOrientationConfig::Describe(Type<ScreenOrientationConfig>& type) {
    type.Field("tempName", &ScreenOrientationConfig::tempName)
        .Field("orientation", &ScreenOrientationConfig::orientation)
        .Field("autorotateToPortrait", &ScreenOrientationConfig::autorotateToPortrait)
        .Field("autorotateToPortraitUpsideDown", &ScreenOrientationConfig::autorotateToPortraitUpsideDown)
        .Field("autorotateToLandscapeRight", &ScreenOrientationConfig::autorotateToLandscapeRight)
        .Field("autorotateToLandscapeLeft", &ScreenOrientationConfig::autorotateToLandscapeLeft);
}

// The flag inChangeCanvasOrientation and the countdown detectCanvasOrientationLeft are not
// described, since OnEnable sets both afresh.
void VendarCanvasOrientation::Describe(Type<VendarCanvasOrientation>& type) {
    type.Field("showDebugLog", &VendarCanvasOrientation::showDebugLog)
        .Field("_canvasOrientationChangeEvent", &VendarCanvasOrientation::_canvasOrientationChangeEvent)
        .Field("portraitStateItems", &VendarCanvasOrientation::portraitStateItems)
        .Field("landscapeStateItems", &VendarCanvasOrientation::landscapeStateItems)
        .Field("detectCanvasOrientation", &VendarCanvasOrientation::detectCanvasOrientation)
        .Field("detectCanvasOrientationDelay", &VendarCanvasOrientation::detectCanvasOrientationDelay)
        .Field("setDeviceOrientation", &VendarCanvasOrientation::setDeviceOrientation)
        .Field("_rootCanvasScaler", &VendarCanvasOrientation::_rootCanvasScaler)
        .Field("oldScreenOrientation", &VendarCanvasOrientation::oldScreenOrientation)
        .Field("targetScreenOrientation", &VendarCanvasOrientation::targetScreenOrientation)
        .Method("CheckCanvasOrientation", &VendarCanvasOrientation::CheckCanvasOrientation)
        .Method("ChangeDeviceToTargetScreenOrientation",
                &VendarCanvasOrientation::ChangeDeviceToTargetScreenOrientation)
        .Method("ChangeDeviceBackToScreenOrientation",
                &VendarCanvasOrientation::ChangeDeviceBackToScreenOrientation);
}

CT_COMPONENT(VendarCanvasOrientation);

}  // namespace ct
