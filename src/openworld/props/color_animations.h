#pragma once
// Looping colour animations for props and lights: blinking door panels, pulsing signs, disco lights,
// and a model that takes the colour of its minimap icon. Each starts on its first frame and runs, on
// game time, for as long as its object lives.
#include "platform/render/assets/render_assets.h"
#include "platform/render/components/light.h"
#include "platform/scene/component.h"

namespace ct {

class MiniMapPoint;

/// Cycles its own material through half-strength red, green and yellow, 0.3 s each.
class ColorDoor : public Component {
public:
    MaterialPtr mat;
    static void Describe(Type<ColorDoor>& type) { type.Field("mat", &ColorDoor::mat); }

private:
    void OnStart() override;
};

/// Pulses its own material to half-strength white and back, 0.8 s each way.
class Pai : public Component {
public:
    MaterialPtr mat;
    /// Whether the editor marks these objects (true at start-up).
    static bool show();
    static void SetShow(bool show);
    static void Describe(Type<Pai>& type);

private:
    void OnStart() override;
};

/// Runs its light through red, green and blue and back, 0.5 s each.
class LightChange : public Component {
public:
    Ref<Light> slight;
    static void Describe(Type<LightChange>& type) { type.Field("slight", &LightChange::slight); }

private:
    void OnStart() override;
};

/// Gives its model the colour of a minimap point's icon.
class LightModelSet : public Component {
public:
    Ref<MiniMapPoint> point;
    static void Describe(Type<LightModelSet>& type);

private:
    void OnStart() override;
};

}  // namespace ct
