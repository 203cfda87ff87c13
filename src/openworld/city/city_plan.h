#pragma once
// What stands in the city, worked out from its recipe and layout: buildings, trees, lamps, street
// furniture, park paths and ponds, containers, piers and cranes. The same recipe always gives the same
// plan (its own seeded generator), so the builder's meshes and the map picture show one city.
#include <vector>

#include "openworld/city/city_recipe.h"

namespace ct {

/// How walls are drawn: towers with dense windows, glass towers denser still, offices with wide ones,
/// houses, and plain-walled warehouses and sheds.
enum class BuildingStyle { Tower, Glass, Office, House, Warehouse };

struct PlannedBuilding {
    vec2 min{0}, max{0};      ///< footprint, world x and z
    float base = 0, top = 0;  ///< world y
    Color wall, roof;
    BuildingStyle style = BuildingStyle::Office;
    bool gable = false;  ///< a pitched roof along the longer side
};

enum class PropKind { Tree, Conifer, Lamp, Bench, Hydrant, Bin, Cone, Crate, Bollard, Hedge, Fence, Planter };

/// The kind's name, as the city's loose props are called.
const char* PropKindName(PropKind kind);

struct PlannedProp {
    PropKind kind = PropKind::Tree;
    vec3 position{0};  ///< world, on the surface it stands on
    float yaw = 0;     ///< degrees
    float scale = 1;
    vec3 size{0};  ///< hedges, fences and planters: their box
    Color color{1, 1, 1, 1};
};

/// A flat patch drawn just above the surface it lies on: park paths, yard markings, driveways.
struct PlannedPatch {
    vec2 min{0}, max{0};
    float y = 0;
    Color color;
};

struct PlannedPond {
    vec2 centre{0};
    vec2 radius{0};     ///< metres along x and z
    float surface = 0;  ///< world y of the water
};

struct PlannedContainer {
    vec3 min{0}, max{0};
    Color color;
};

struct CityPlan {
    std::vector<PlannedBuilding> buildings;
    std::vector<PlannedProp> props;
    std::vector<PlannedPatch> patches;
    std::vector<PlannedPond> ponds;
    std::vector<PlannedContainer> containers;

    static CityPlan Make(const CityRecipe& recipe, const CityLayout& layout);
};

}  // namespace ct
