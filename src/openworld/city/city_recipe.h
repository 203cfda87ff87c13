#pragma once
// The city as data: a recipe (resources "City/…") of street lines, districts, piers and cranes, and the
// layout worked out from it: blocks, junctions, the directed car roads with the roads that follow each,
// and the closed pavement loops around the blocks. The builder, the map picture and the checks all read
// the same layout, so the drawn streets, the minimap and the traffic network agree.
//
//   { "groundHeight": 10, "waterHeight": 2, "size": [880, 880],
//     "streetsX": [-400, -300, …], "streetsZ": [-400, …], "carriageway": 10, "pavement": 4,
//     "districts": [ { "name": "Downtown", "kind": "downtown", "area": [-100, -100, 200, 200], … } ],
//     "piers": [ [440, -360, 520, -346] ], "cranes": [ [432, -300, 90] ] }
//
// Positions are world metres in the horizontal plane (x, z); heights are world y.
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/codec.h"
#include "platform/scene/type.h"

namespace ct {

/// What a district builds on its blocks.
enum class DistrictKind { Downtown, Homes, Park, Docks };
template <>
struct EnumText<DistrictKind> {
    static constexpr const char* names[] = {"downtown", "homes", "park", "docks"};
};

struct CityDistrict {
    std::string name;
    DistrictKind kind = DistrictKind::Homes;
    /// xmin, zmin, xmax, zmax: the blocks whose centre lies inside belong to the district. A district
    /// with an empty area takes every block no earlier district took.
    vec4 area{0};
    vec2 heights{6, 9};        ///< metres, lowest and highest building
    std::vector<Color> walls;  ///< wall colours, picked per building
    Color roof{0.75f, 0.35f, 0.3f, 1};
    Color ground{0.55f, 0.75f, 0.4f, 1};   ///< block interior: lawns, plazas, yards
    Color mapColor{0.9f, 0.9f, 0.85f, 1};  ///< the block on the map picture

    static void Describe(Type<CityDistrict>& type);
};

/// The model recipes the city places; paths under the assets folder.
struct CityModels {
    std::string tree = "models/city_tree.json", conifer = "models/conifer.json",
                lamp = "models/street_lamp.json", bench = "models/bench.json",
                hydrant = "models/hydrant.json", bin = "models/bin.json", cone = "models/cone.json",
                crate = "models/crate.json", bollard = "models/bollard.json", crane = "models/crane.json";
    static void Describe(Type<CityModels>& type);
};

struct CityRecipe {
    float groundHeight = 10;  ///< y of the streets
    float waterHeight = 2;    ///< y of the sea around the island
    vec2 size{880, 880};      ///< the island, centred on the origin
    std::vector<float> streetsX,
        streetsZ;             ///< street centre lines: x of the streets along z, z of those along x
    float carriageway = 10;   ///< metres, kerb to kerb
    float pavement = 4;       ///< metres, each side
    float kerb = 0.15f;       ///< metres the pavement stands above the road
    float laneOffset = 2.5f;  ///< metres from the centre line to the centre of a lane
    float cellSize = 100;     ///< metres: the city is merged into square cells of this size
    float lampSpacing = 36, treeSpacing = 16;  ///< metres along a pavement
    int seed = 7;
    Color road{0.33f, 0.35f, 0.39f, 1}, line{0.96f, 0.96f, 0.92f, 1}, centreLine{0.98f, 0.8f, 0.2f, 1},
        pavementColor{0.8f, 0.79f, 0.75f, 1}, kerbColor{0.93f, 0.93f, 0.9f, 1}, water{0.2f, 0.55f, 0.8f, 1},
        seawall{0.72f, 0.66f, 0.55f, 1};
    std::vector<CityDistrict> districts;
    std::vector<vec4> piers;   ///< xmin, zmin, xmax, zmax: decks at street height over the water
    std::vector<vec3> cranes;  ///< x, z, yaw in degrees (0: the boom points along +z)
    CityModels models;

    static void Describe(Type<CityRecipe>& type);

    /// Reads a recipe resource; false (errors logged with the file and place) when it cannot be read.
    static bool Load(std::string_view resource, CityRecipe& out, std::vector<AssetError>* errors = nullptr);
};

struct CityBlock {
    int i = 0, j = 0;     ///< between streetsX[i], streetsX[i+1] and streetsZ[j], streetsZ[j+1]
    vec2 min{0}, max{0};  ///< the block inside its pavements (the kerb line is a pavement further out)
    int district = 0;
    vec2 centre() const { return (min + max) * 0.5f; }
};

/// One lane of a street between two junctions, in the direction of travel.
struct CityRoad {
    int from = 0, to = 0;   ///< junction indices
    vec3 start{0}, end{0};  ///< world points on the lane's centre, clear of both junctions
    std::vector<int>
        next;  ///< roads that may follow: those leaving `to`, never straight back unless none other
};

struct CityLayout {
    std::vector<CityBlock> blocks;
    std::vector<vec3> junctions;               ///< world centres
    std::vector<std::pair<int, int>> streets;  ///< junction pairs joined by a street
    std::vector<CityRoad> roads;
    std::vector<std::vector<vec3>> walks;  ///< closed pavement loops, one for each block

    static CityLayout Make(const CityRecipe& recipe);
    /// What is wrong with the network: a road with no way on, a link that does not start where the road
    /// ends, a road that cannot be reached from the first one, an open pavement loop. Empty when sound.
    std::vector<std::string> Check(const CityRecipe& recipe) const;
    /// The district of a world point, or -1 off the blocks.
    int DistrictAt(vec2 p) const;
};

}  // namespace ct
