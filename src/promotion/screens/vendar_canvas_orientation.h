#pragma once
// Keeps a promotion canvas in step with the screen: swaps the canvas scaler's reference resolution
// between portrait and landscape proportions, shows the portrait or the landscape set of objects and
// raises an event once the canvas has changed. While enabled it may also impose a screen orientation
// setting, and it applies another one when disabled.
#include <string>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/device/device.h"
#include "platform/scene/event.h"
#include "platform/scene/game_object.h"

namespace ct {

template <>
struct EnumText<ScreenOrientation> {
    static constexpr const char* names[] = {"Unknown",       "Portrait",       "PortraitUpsideDown",
                                            "LandscapeLeft", "LandscapeRight", "AutoRotation"};
};

/// A screen orientation setting: the orientation and, for AutoRotation, the allowed turns.
struct ScreenOrientationConfig {
    std::string tempName;
    ScreenOrientation orientation = ScreenOrientation::AutoRotation;
    bool autorotateToPortrait = false;
    bool autorotateToPortraitUpsideDown = false;
    bool autorotateToLandscapeRight = false;
    bool autorotateToLandscapeLeft = false;

    bool IsAvailableOrientation(ScreenOrientation target) const;
    /// Both landscapes become LandscapeLeft, upside-down portrait becomes Portrait.
    static ScreenOrientation ClampScreenOrientationType(ScreenOrientation orientation);
    std::string ToString() const;
    static void Describe(Type<ScreenOrientationConfig>& type);
};

class VendarCanvasOrientation : public Component {
public:
    bool showDebugLog = false;
    Event<> _canvasOrientationChangeEvent;
    std::vector<Ref<GameObject>> portraitStateItems;
    std::vector<Ref<GameObject>> landscapeStateItems;
    bool inChangeCanvasOrientation = false;
    bool detectCanvasOrientation = true;
    float detectCanvasOrientationDelay = 1;  ///< seconds after enabling before the canvas follows
    float detectCanvasOrientationLeft = 0.5f;
    bool setDeviceOrientation = false;
    Ref<CanvasScaler> _rootCanvasScaler;
    ScreenOrientationConfig oldScreenOrientation;
    ScreenOrientationConfig targetScreenOrientation;

    /// Portrait or LandscapeLeft: what the screen is turned to (on this desktop, the window's shape).
    static ScreenOrientation screenOrientation();
    static ScreenOrientation deviceOrientation();
    /// Portrait when the scaler's reference width is below its height, else LandscapeLeft.
    ScreenOrientation canvasOrientation();
    CanvasScaler* rootCanvasScaler();

    void CheckCanvasOrientation();
    void SetCanvasToOrientation(ScreenOrientation target);
    void SetScreenStateItems();
    void SetScreenStateItems(ScreenOrientation state);
    void TriggerOrientationChangeEvent() { _canvasOrientationChangeEvent.Invoke(); }
    void SetDeviceToScreenOrientation(const ScreenOrientationConfig& config);
    void ChangeDeviceToTargetScreenOrientation() { SetDeviceToScreenOrientation(targetScreenOrientation); }
    void ChangeDeviceBackToScreenOrientation() { SetDeviceToScreenOrientation(oldScreenOrientation); }

    static void Describe(Type<VendarCanvasOrientation>& type);

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    Routine SetCanvasOrientation(ScreenOrientation target);

    bool lookedUpRoot_ = false;
};

}  // namespace ct
