/*
 * Draws world objects as icons on a map picture and keeps them in step with the world. A point
 * registers itself with the current minimap when it starts or is enabled and withdraws when it is
 * disabled; the minimap makes and destroys the icon. Each frame the radius is measured before the
 * icons are placed, so clamping uses the current layout. Points reach the minimap through one
 * application-held slot, filled when a minimap is created.
 */
#include "openworld/minimap/mini_map.h"

#include <algorithm>

#include "platform/core/application.h"
#include "platform/scene/game_object.h"

namespace ct {

CT_COMPONENT(MiniMap);
CT_COMPONENT(MiniMapPoint);

namespace {
struct MiniMapSingle {
    Ref<MiniMap> map;
};
}  // namespace

void MiniMap::Describe(Type<MiniMap>& type) {
    type.Field("points", &MiniMap::points)
        .Field("limits", &MiniMap::limits)
        .Field("map", &MiniMap::map)
        .Field("center", &MiniMap::center)
        .Field("scale", &MiniMap::scale)
        .Field("centeroffset", &MiniMap::centeroffset)
        .Field("followPlayer", &MiniMap::followPlayer)
        .Field("isAngleFollowPlayer", &MiniMap::isAngleFollowPlayer)
        .Field("useRange", &MiniMap::useRange)
        .Field("range", &MiniMap::range)
        .Method("FreashPoints", &MiniMap::FreashPoints);
}

void MiniMapPoint::Describe(Type<MiniMapPoint>& type) {
    // "type" names the component in scene data, so the field is written "pointType" there.
    type.Field("pointType", &MiniMapPoint::type)
        .Field("pointSptite", &MiniMapPoint::pointSptite)
        .Field("uiColor", &MiniMapPoint::uiColor)
        .Field("alwaysShow", &MiniMapPoint::alwaysShow)
        .Field("width", &MiniMapPoint::width)
        .Field("height", &MiniMapPoint::height)
        .Field("inMiniMapUI", &MiniMapPoint::inMiniMapUI);
}

MiniMap* MiniMap::single() { return Application::Current().Get<MiniMapSingle>().map.get(); }

void MiniMap::OnCreate() {
    rectTransform = dynamic_cast<RectTransform*>(&transform());
    Application::Current().Get<MiniMapSingle>().map = this;
}

// Picture, size and colour are copied to the icon once, here; changing them on a registered point
// shows only after it registers again.
void MiniMap::AddPoint(MiniMapPoint& point) {
    // A point registers both at its start and when enabled, so the second call must stop here or
    // it would get two icons.
    if (std::find(points.begin(), points.end(), Ref<MiniMapPoint>(point)) != points.end()) return;
    GameObject& go = GameObject::Create(point.gameObject().name(), map ? map.get() : &transform());
    auto& rect = go.AddComponent<RectTransform>();
    auto& image = go.AddComponent<Image>();
    image.raycastTarget = false;
    point.inMiniMapUI = image;
    image.sprite = point.pointSptite;
    rect.SetSizeDelta({point.width, point.height});
    rect.SetLocalScale(vec3(1));
    image.color = point.uiColor;
    points.push_back(point);
}

void MiniMap::RemovePoint(MiniMapPoint& point) {
    for (auto it = points.begin(); it != points.end();) {
        if (*it == Ref<MiniMapPoint>(point)) {
            if (point.inMiniMapUI) Object::Destroy(&point.inMiniMapUI->gameObject());
            point.inMiniMapUI.Reset();
            it = points.erase(it);
        } else {
            ++it;
        }
    }
}

// Half the height between the top and bottom markers: y 300 and y 100 give a radius of 100.
// Without both markers the range keeps its value.
void MiniMap::UpdateRange() {
    if (limits.size() >= 2 && limits[0] && limits[1])
        range = (limits[0]->position().y - limits[1]->position().y) * 0.5f;
}

void MiniMap::FreashPoints() {
    const bool rect = limits.size() >= 4 && limits[0] && limits[1] && limits[2] && limits[3];
    for (const Ref<MiniMapPoint>& ref : points) {
        MiniMapPoint* p = ref.get();
        if (!p || !p->inMiniMapUI) continue;
        auto* icon = dynamic_cast<RectTransform*>(&p->inMiniMapUI->transform());
        if (!icon) continue;
        const vec3 world = p->transform().position();
        // World x and z become map x and y: with scale 2 and offset (10, 20), an object at x 5, z
        // 30 lands at (20, 80).
        icon->SetAnchoredPosition(centeroffset + vec2(world.x, world.z) * scale);
        const float yaw = p->transform().eulerAngles().y;
        icon->SetLocalEulerAngles({0, 0, -yaw});
        if (p->alwaysShow) {
            vec3 q = icon->position();
            if (useRange) {
                if (center) {
                    const vec3 c = center->position();
                    // Only icons outside the circle are pulled in, along their line from the
                    // centre: with range 100, one 150 away ends 100 away.
                    if (glm::length(q - c) > range) q = c + glm::normalize(q - c) * range;
                }
            } else if (rect) {
                q.y = std::min(q.y, limits[0]->position().y);
                q.y = std::max(q.y, limits[1]->position().y);
                q.x = std::max(q.x, limits[2]->position().x);
                q.x = std::min(q.x, limits[3]->position().x);
            }
            icon->SetPosition(q);
        }
        if (p->type == MiniMapPoint::MiniPointType::Player) {
            // Shifting the picture by the opposite of the player's icon position brings that icon
            // to the picture's anchor point.
            if (followPlayer && map) map->SetAnchoredPosition(-icon->anchoredPosition());
            // This cancels the icon's own turn: a yaw of 90 sets the icon to -90 and the centre to
            // +90.
            if (isAngleFollowPlayer && center) center->SetLocalEulerAngles(-icon->localEulerAngles());
        }
    }
}

void MiniMapPoint::Register() {
    if (MiniMap* m = MiniMap::single()) m->AddPoint(*this);
}

void MiniMapPoint::OnDisable() {
    if (MiniMap* m = MiniMap::single()) m->RemovePoint(*this);
}

}  // namespace ct
