#pragma once
// Camera and lighting set-ups for scenes: cull distances by layer, a pixel-exact orthographic camera,
// and the scene's lighting changed from scene events.
#include <string>
#include <vector>

#include "platform/render/assets/render_assets.h"
#include "platform/render/components/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace ct {

/// Gives the camera on its object a cull distance for each of the 32 layers (0: the far plane).
class CameraCullByDistanceWithLayer : public Component {
public:
    std::vector<std::string> layerName = std::vector<std::string>(32);  ///< labels for the editor
    std::vector<float> cullDistance = std::vector<float>(32, 0.f);      ///< metres

    /// Every entry := the camera's far plane.
    void DefaultData();
    /// Every entry of 0 or less := the camera's far plane.
    void FreashData();
    static void Describe(Type<CameraCullByDistanceWithLayer>& type);

private:
    void OnStart() override;
};

/// Makes the camera on its object orthographic so that one world unit is one pixel of the target
/// size, with the origin at the bottom-left corner.
class OrthoCameraSetter : public Component {
public:
    Ref<Camera> camera;
    Ref<Transform> target;  ///< its own transform
    int targetWidth = 1024, targetHeight = 768;

    /// The target size of the last set-up.
    static vec2 screenSize();
    static void Describe(Type<OrthoCameraSetter>& type);

private:
    void OnStart() override { Apply(); }
    void OnEditFrame() override { Apply(); }  // the editor shows the set-up too
    void Apply();
};

/// Operations that change one of the scene's lighting settings, for buttons and timelines.
class SetLightingSetting : public Component {
public:
    /// Scales the flat ambient colour (as it was at the first call) by `intensity`.
    void SetSkyAmbientIntensity(float intensity);
    void ambientEquatorColor(Color c);
    void ambientGroundColor(Color c);
    void ambientLight(Color c);
    void ambientSkyColor(Color c);
    /// The renderer draws no reflections: kept so that scene data may name it; logs that it has no effect.
    void customReflection(TexturePtr cube);
    /// The sky's colours from a material: "_SkyTop", "_SkyHorizon" and "_SkyGround" where it has them.
    void skybox(MaterialPtr material);
    static void Describe(Type<SetLightingSetting>& type);
};

}  // namespace ct
