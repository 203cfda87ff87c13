#pragma once
// A camera: looks along its object's forward (+z) with its up (+y). Perspective or orthographic;
// draws the layers of its culling mask, each up to its layer's cull distance; into the frame (in its
// viewport rectangle) or into a target texture. Cameras draw in the order of their depth.
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render_device.h"
#include "platform/scene/component.h"

namespace ct {

template <>
struct EnumText<ClearFlags> {
    static constexpr const char* names[] = {"Sky", "SolidColor", "Depth", "Nothing"};
};

class Camera : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60;      ///< vertical, degrees
    float orthographicSize = 5;  ///< half the view's height, metres
    float nearClipPlane = 0.3f;  ///< metres
    float farClipPlane = 1000;   ///< metres
    ClearFlags clearFlags = ClearFlags::Sky;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    int cullingMask = -1;  ///< bit n: layer n is drawn
    /// Per layer: the distance beyond which its objects are not drawn; 0 is the far plane.
    std::vector<float> layerCullDistances;
    float depth = 0;
    /// Normalised viewport: x, y, width, height in 0…1 of the target, origin bottom left.
    vec4 rect{0, 0, 1, 1};
    /// Draws into this texture instead of the frame.
    TexturePtr targetTexture;

    /// The first enabled camera tagged "MainCamera", else the first enabled camera; none without one.
    static Camera* main();
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    /// The viewport in pixels of its target: x, y, width, height.
    vec4 pixelRect() const;
    mat4 worldToCameraMatrix() const;
    mat4 projectionMatrix() const;

    /// Screen pixels (origin bottom left) and, in z, the distance in metres in front of the camera.
    vec3 WorldToScreenPoint(vec3 world) const;
    /// The inverse: x, y in screen pixels, z the distance in front of the camera in metres.
    vec3 ScreenToWorldPoint(vec3 screen) const;
    vec3 WorldToViewportPoint(vec3 world) const;
    vec3 ViewportToWorldPoint(vec3 viewport) const;
    /// From the near plane through the screen point.
    Ray ScreenPointToRay(vec2 screen) const;
    Ray ViewportPointToRay(vec2 viewport) const;

    /// The view as the backend takes it (environment filled by the renderer).
    ViewData MakeView() const;
    bool DrawsLayer(int layer) const { return (static_cast<uint32_t>(cullingMask) >> (layer & 31)) & 1u; }
    float CullDistance(int layer) const;

    static void Describe(Type<Camera>& type);

private:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ct
