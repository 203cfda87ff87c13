#pragma once
// Turns a city recipe into the city when its object is created: the island and the sea, streets with
// lanes, crossings and kerbs, the districts' buildings, trees and furniture merged into one mesh for each
// square cell (and one more for each cell's small details, on the layer "Props" that cameras cull
// sooner), static colliders, street lamps and breakable props as objects of their own, and the road
// network for traffic: car lanes and pavements as splines under "Roads/CarPath" and "Roads/WalkPath",
// each car lane's last control point listing, on its TrafficPointInfo, the first points of the lanes
// that follow it.
#include <string>
#include <vector>

#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace ct {

class Collider;

class CityBuilder : public Component {
public:
    std::string recipe = "City/City";  ///< resource path of the recipe
    /// Lamps, breakables and road points wake (their colliders join the physics) only within this many
    /// metres of `focus`, so that the physics keeps the few near the player rather than all of them.
    /// The population's sensor, which alone looks at road points, reaches far less than this.
    float propRadius = 150;
    Ref<Transform> focus;  ///< where props wake: the main camera when none
    /// Also lays the population's road points on the built lanes and pavements (a PathDeal on each of
    /// "Roads/CarPath" and "Roads/WalkPath"), for a level whose people and traffic spawn near the player.
    bool roadPoints = false;

    /// Builds (again, after clearing what an earlier build made); false when the recipe cannot be read.
    bool Build();
    /// Removes what the last build made.
    void Clear();

    // What the last build made.
    int cells() const { return cells_; }  ///< meshes on the default layer: cells' plain parts and walls
    int detailCells() const { return detailCells_; }
    int carRoads() const { return carRoads_; }
    int walks() const { return walks_; }
    int pieces() const { return pieces_; }
    int triangles() const { return triangles_; }

    /// The material of the city's walls with windows: lit, white, the window picture repeating.
    static MaterialPtr CityMaterial();
    /// The material of everything else in the city (streets, ground, roofs, props, the sea): lit and white,
    /// with no picture, which the software rasteriser draws at much less cost.
    static MaterialPtr CityPlainMaterial();

    static void Describe(Type<CityBuilder>& type);

private:
    void OnCreate() override;
    void OnFrame() override;
    struct PropCell {
        Ref<GameObject> object;
        vec2 centre;
    };
    std::vector<PropCell> propCells_;
    /// The road points' triggers of a detail cell, switched on and off together.
    struct PointCell {
        std::vector<Ref<Collider>> colliders;
        vec2 centre;
        bool awake = true;
    };
    std::vector<PointCell> pointCells_;
    void GroupRoadPoints(Transform& roads, float cellSize);
    int cells_ = 0, detailCells_ = 0, carRoads_ = 0, walks_ = 0, pieces_ = 0, triangles_ = 0;
};

}  // namespace ct
