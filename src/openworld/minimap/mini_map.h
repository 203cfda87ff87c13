#pragma once
// The HUD's minimap: world objects that carry a MiniMapPoint appear as icons on the map picture,
// placed by their horizontal position and turned by their heading. Icons of always-shown points stay
// at the edge when their object is off the map; the map may scroll to keep the player centred and turn
// so that the player's heading points up.
#include <vector>

#include "platform/canvas/graphic.h"
#include "platform/canvas/rect_transform.h"
#include "platform/scene/component.h"

namespace ct {

class MiniMapPoint;

class MiniMap : public Component {
public:
    std::vector<Ref<MiniMapPoint>> points;  ///< registered points, in order of registration
    /// UI markers of the visible area: 0 the top edge, 1 the bottom, 2 the left, 3 the right.
    std::vector<Ref<Transform>> limits;
    Ref<RectTransform> map;     ///< the map picture; icons are its children
    Ref<RectTransform> center;  ///< the minimap's centre: the clamping circle's, and what turns
    float scale = 1;            ///< map units per world metre
    vec2 centeroffset{0};       ///< map position of the world origin
    bool followPlayer = false;
    bool isAngleFollowPlayer = false;
    bool useRange = false;  ///< clamp to a circle (else to the rectangle of `limits`)
    float range = 1;        ///< the circle's radius, from the limits every frame
    Ref<RectTransform> rectTransform;

    /// The minimap of the running scene, or none.
    static MiniMap* single();

    void AddPoint(MiniMapPoint& point);
    void RemovePoint(MiniMapPoint& point);
    /// Places every icon.
    void FreashPoints();

    static void Describe(Type<MiniMap>& type);

private:
    void OnCreate() override;
    void OnStart() override { UpdateRange(); }
    void OnFrame() override {
        UpdateRange();
        FreashPoints();
    }
    void UpdateRange();
};

/// A world object shown on the minimap.
class MiniMapPoint : public Component {
public:
    enum class MiniPointType { Player, Other };
    MiniPointType type = MiniPointType::Other;
    SpritePtr pointSptite;   ///< the icon picture
    Ref<Image> inMiniMapUI;  ///< the icon, while registered
    Color uiColor = Color::White();
    bool alwaysShow = true;
    float width = 32, height = 32;  ///< icon size in UI units

    static void Describe(Type<MiniMapPoint>& type);

private:
    void OnStart() override { Register(); }
    void OnEnable() override { Register(); }
    void OnDisable() override;
    void Register();
};

template <>
struct EnumText<MiniMapPoint::MiniPointType> {
    static constexpr const char* names[] = {"Player", "Other"};
};

}  // namespace ct
