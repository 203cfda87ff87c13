#pragma once
// The gun's crosshair on the HUD.
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace ct {

class Camera;

/// Keeps its picture where the camera sees the hero's aim point: the spot his rounds go to (see
/// aim_line.h). The shooting controls' tween shows and hides it.
class Crosshair : public Component {
public:
    Ref<Camera> viewCamera;  ///< none: the main camera

    static void Describe(Type<Crosshair>& type);

private:
    void OnLateFrame() override;
};

}  // namespace ct
