/*
 * Carries points between world, viewport and screen, and packs the camera's state into the view
 * that the backend takes. Going out, a point passes the view matrix, the projection and then the
 * pixel rectangle; coming back, it takes the same steps inverted. No result is kept, so a changed
 * field or transform shows in the next call. OnEnable and OnDisable keep the render system's list,
 * from which main() and allCameras() read.
 */
#include "platform/render/components/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/screen.h"
#include "platform/render/assets/render_assets.h"
#include "platform/render/render_system.h"
#include "platform/scene/game_object.h"

namespace ct {

CT_COMPONENT(Camera);

void Camera::Describe(Type<Camera>& t) {
    t.Field("orthographic", &Camera::orthographic)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("layerCullDistances", &Camera::layerCullDistances)
        .Field("depth", &Camera::depth)
        .Field("rect", &Camera::rect)
        .Field("targetTexture", &Camera::targetTexture)
        .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
        .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint);
}

void Camera::OnEnable() { RenderSystem::Get().Add(this); }
void Camera::OnDisable() { RenderSystem::Get().Remove(this); }

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : RenderSystem::Get().cameras()) {
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() { return RenderSystem::Get().cameras(); }

vec4 Camera::pixelRect() const {
    float w =
        targetTexture ? static_cast<float>(targetTexture->width()) : static_cast<float>(Screen::width());
    float h =
        targetTexture ? static_cast<float>(targetTexture->height()) : static_cast<float>(Screen::height());
    vec4 r = glm::clamp(rect, vec4(0), vec4(1));
    // The size is cut to what is left beside the origin: x 0.75 with width 0.5 on 800 pixels gives
    // 600 and 200, not 400. At least one pixel remains, so aspect() does not divide by zero.
    return {std::round(r.x * w), std::round(r.y * h), std::max(1.f, std::round(std::min(r.z, 1 - r.x) * w)),
            std::max(1.f, std::round(std::min(r.w, 1 - r.y) * h))};
}

int Camera::pixelWidth() const { return static_cast<int>(pixelRect().z); }
int Camera::pixelHeight() const { return static_cast<int>(pixelRect().w); }
float Camera::aspect() const {
    vec4 r = pixelRect();
    return r.z / r.w;
}

mat4 Camera::worldToCameraMatrix() const {
    // Camera space is the object's own, without scale: x right, y up, z forward.
    mat4 m = glm::translate(mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(m);
}

mat4 Camera::projectionMatrix() const {
    // Keeps the planes apart when the fields do not: near 5 with far 2 gives a far plane at 5.001.
    float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        // Both projections look along +z and map near to -1 and far to 1 in depth;
        // ViewportToWorldPoint() relies on those two values.
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    // At 0 or 180 degrees the tangent of the half angle would be zero or without bound, hence the
    // clamp.
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1e-2f, 179.f)), aspect(), n, f);
}

vec3 Camera::WorldToViewportPoint(vec3 world) const {
    vec3 local = vec3(worldToCameraMatrix() * vec4(world, 1));
    vec4 clip = projectionMatrix() * vec4(local, 1);
    // Behind a perspective camera w is negative; the point is mirrored as projections do.
    float w = std::fabs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    vec2 ndc = vec2(clip) / w;
    // z is the depth in camera space, in metres, not the projected depth, so
    // ViewportToWorldPoint() can take the result back.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, local.z};
}

vec3 Camera::WorldToScreenPoint(vec3 world) const {
    vec3 v = WorldToViewportPoint(world);
    vec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

vec3 Camera::ViewportToWorldPoint(vec3 v) const {
    // A point at camera depth z on the line through the viewport point.
    mat4 invProj = glm::inverse(projectionMatrix());
    vec2 ndc = vec2(v) * 2.f - 1.f;
    vec4 nearP = invProj * vec4(ndc, -1, 1), farP = invProj * vec4(ndc, 1, 1);
    vec3 a = vec3(nearP) / nearP.w, b = vec3(farP) / farP.w;
    // Camera depth runs evenly along the line: near 1, far 101 and z 26 give t 0.25. A z outside
    // the planes gives a t outside 0…1 and still lands on the line.
    float t = std::fabs(b.z - a.z) < 1e-12f ? 0.f : (v.z - a.z) / (b.z - a.z);
    vec3 local = a + (b - a) * t;
    mat4 camToWorld = glm::inverse(worldToCameraMatrix());
    return vec3(camToWorld * vec4(local, 1));
}

vec3 Camera::ScreenToWorldPoint(vec3 s) const {
    vec4 r = pixelRect();
    return ViewportToWorldPoint({(s.x - r.x) / r.z, (s.y - r.y) / r.w, s.z});
}

Ray Camera::ViewportPointToRay(vec2 v) const {
    vec3 a = ViewportToWorldPoint({v, nearClipPlane});
    vec3 b = ViewportToWorldPoint({v, nearClipPlane + 1});
    return {a, glm::normalize(b - a)};
}

Ray Camera::ScreenPointToRay(vec2 s) const {
    vec4 r = pixelRect();
    return ViewportPointToRay({(s.x - r.x) / r.z, (s.y - r.y) / r.w});
}

float Camera::CullDistance(int layer) const {
    // The list may be shorter than 32 layers; a missing, zero or negative entry falls back to the
    // far plane. With far at 1000, an entry of 200 stays 200 and one of 5000 becomes 1000.
    size_t i = static_cast<size_t>(layer & 31);
    float d = i < layerCullDistances.size() ? layerCullDistances[i] : 0.f;
    return d > 0 ? std::min(d, farClipPlane) : farClipPlane;
}

ViewData Camera::MakeView() const {
    ViewData v;
    v.view = worldToCameraMatrix();
    v.projection = projectionMatrix();
    v.cameraPosition = transform().position();
    v.clear = clearFlags;
    v.background = backgroundColor;
    vec4 r = pixelRect();
    v.viewportOrigin = {static_cast<int>(r.x), static_cast<int>(r.y)};
    v.viewportSize = {static_cast<int>(r.z), static_cast<int>(r.w)};
    v.target = targetTexture;
    return v;
}

}  // namespace ct
