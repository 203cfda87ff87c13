/*
 * Holds three independent components that write their settings into the camera on their object or
 * into the current render settings. The two camera components do so at the start, while the
 * lighting one acts only when one of its methods is called. What must outlast a single call, the
 * last target size and the ambient base colour, sits in one state object kept by the application
 * and shared by all instances.
 */
#include "openworld/props/camera_setters.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/render/assets/render_assets.h"
#include "platform/render/render_settings.h"

#include "platform/scene/game_object.h"

namespace ct {

CT_COMPONENT(CameraCullByDistanceWithLayer);
CT_COMPONENT(OrthoCameraSetter);
CT_COMPONENT(SetLightingSetting);

namespace {
struct CameraSetterState {
    vec2 screenSize{0};
    // True while `ambient` holds the base colour that intensities are scaled from.
    bool haveAmbient = false;
    Color ambient;
};
CameraSetterState& State() { return Application::Current().Get<CameraSetterState>(); }
}  // namespace

void CameraCullByDistanceWithLayer::Describe(Type<CameraCullByDistanceWithLayer>& type) {
    type.Field("layerName", &CameraCullByDistanceWithLayer::layerName)
        .Field("cullDistance", &CameraCullByDistanceWithLayer::cullDistance)
        .Command("DefaultData", &CameraCullByDistanceWithLayer::DefaultData)
        .Command("FreashData", &CameraCullByDistanceWithLayer::FreashData);
}

void CameraCullByDistanceWithLayer::OnStart() {
    if (auto* camera = GetComponent<Camera>()) {
        // Brings the list to one entry per layer: 10 entries from scene data gain 22 zeros, and
        // extra ones are cut off. The camera is given the list only here; DefaultData and
        // FreashData change just the component's list.
        cullDistance.resize(32, 0.f);
        camera->layerCullDistances = cullDistance;
    }
}

void CameraCullByDistanceWithLayer::DefaultData() {
    // Overwrites distances set by hand too, unlike FreashData. Without a camera the list stays as
    // it is.
    if (auto* camera = GetComponent<Camera>()) cullDistance.assign(32, camera->farClipPlane);
}

void CameraCullByDistanceWithLayer::FreashData() {
    auto* camera = GetComponent<Camera>();
    if (!camera) return;
    cullDistance.resize(32, 0.f);
    // With a far plane of 1000, the entries 50, 0 and -1 become 50, 1000 and 1000.
    for (float& d : cullDistance)
        if (d <= 0) d = camera->farClipPlane;
}

vec2 OrthoCameraSetter::screenSize() { return State().screenSize; }

void OrthoCameraSetter::Describe(Type<OrthoCameraSetter>& type) {
    // The member `target` is registered as "transform", a name that transform() already takes in
    // the class.
    type.Field("camera", &OrthoCameraSetter::camera)
        .Field("transform", &OrthoCameraSetter::target)
        .Field("targetWidth", &OrthoCameraSetter::targetWidth)
        .Field("targetHeight", &OrthoCameraSetter::targetHeight)
        .Method("screenSize", &OrthoCameraSetter::screenSize);
}

void OrthoCameraSetter::Apply() {
    target = transform();
    camera = GetComponent<Camera>();
    State().screenSize = {static_cast<float>(targetWidth), static_cast<float>(targetHeight)};
    if (camera) {
        camera->orthographic = true;
        camera->farClipPlane = 10000;
        // The size is half the visible height: 768 gives 384, so 768 units fit from bottom to top.
        camera->orthographicSize = targetHeight * 0.5f;
    }
    // Centring the camera puts the origin in the corner: for 1024 by 768 it stands at (512, 384),
    // and the view starts at 0 on both axes when its aspect matches the target's. The object is
    // moved even when it has no camera.
    transform().SetPosition({targetWidth * 0.5f, targetHeight * 0.5f, -1500});
}

void SetLightingSetting::Describe(Type<SetLightingSetting>& type) {
    type.Method("SetSkyAmbientIntensity", &SetLightingSetting::SetSkyAmbientIntensity)
        .Method("ambientEquatorColor", &SetLightingSetting::ambientEquatorColor)
        .Method("ambientGroundColor", &SetLightingSetting::ambientGroundColor)
        .Method("ambientLight", &SetLightingSetting::ambientLight)
        .Method("ambientSkyColor", &SetLightingSetting::ambientSkyColor)
        .Method("customReflection", &SetLightingSetting::customReflection)
        .Method("skybox", &SetLightingSetting::skybox);
}

void SetLightingSetting::SetSkyAmbientIntensity(float intensity) {
    auto& s = State();
    RenderSettings& rs = RenderSettings::Current();
    // Scaling starts from the stored base, not from the last result. With a base of 0.4, calling
    // twice with 0.5 gives 0.2 both times, not 0.1, and a later call with 1 restores 0.4. Alpha is
    // not scaled.
    if (!s.haveAmbient) {
        s.ambient = rs.ambient;
        s.haveAmbient = true;
    }
    rs.ambient =
        Color(s.ambient.r * intensity, s.ambient.g * intensity, s.ambient.b * intensity, s.ambient.a);
}

void SetLightingSetting::ambientEquatorColor(Color c) { RenderSettings::Current().skyHorizon = c; }
void SetLightingSetting::ambientGroundColor(Color c) { RenderSettings::Current().skyGround = c; }
void SetLightingSetting::ambientLight(Color c) {
    RenderSettings::Current().ambient = c;
    // Drops the old base, so the next SetSkyAmbientIntensity scales the colour set here.
    State().haveAmbient = false;
}
void SetLightingSetting::ambientSkyColor(Color c) { ambientLight(c); }

void SetLightingSetting::customReflection(TexturePtr) {
    Log::Info("SetLightingSetting: the renderer draws no reflections; customReflection changes nothing");
}

void SetLightingSetting::skybox(MaterialPtr material) {
    // A null material changes nothing, and a colour the material lacks keeps its present value.
    if (!material) return;
    RenderSettings& rs = RenderSettings::Current();
    if (material->HasProperty("_SkyTop")) rs.skyTop = material->GetColor("_SkyTop");
    if (material->HasProperty("_SkyHorizon")) rs.skyHorizon = material->GetColor("_SkyHorizon");
    if (material->HasProperty("_SkyGround")) rs.skyGround = material->GetColor("_SkyGround");
}

}  // namespace ct
