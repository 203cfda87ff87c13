/*
 * Checks the course data of the bus levels without running them. One check counts the objects a
 * course must have; the other rebuilds world positions from the nested JSON, turns each stop into
 * a list of walking legs and measures how near the city's props come to them. Both return readable
 * problems, and an empty list means none were found. A check registered at program start loads the
 * city once, runs both over the matching courses and files each problem under the course's path.
 */
#include "career/parking/course_check.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "openworld/city/city_plan.h"
#include "openworld/city/city_recipe.h"
#include "platform/assets/asset_check.h"
#include "platform/assets/assets.h"
#include "platform/core/math.h"
#include "platform/core/text.h"
#include "platform/scene/codec.h"

namespace ct {

std::vector<std::string> CheckParkingCourse(const Json& course) {
    int starts = 0, finals = 0;
    // Held in a std::function so that the lambda can call itself by name. The root is counted like
    // its descendants, and a node that is not an object is skipped with what lies under it.
    std::function<void(const Json&)> walk = [&](const Json& o) {
        if (!o.is_object()) return;
        if (auto n = o.find("name");
            n != o.end() && n->is_string() && n->get<std::string>() == "CarStartPoint")
            ++starts;
        if (auto t = o.find("tag"); t != o.end() && t->is_string() && t->get<std::string>() == "FinalPoint")
            ++finals;
        if (auto c = o.find("children"); c != o.end() && c->is_array())
            for (const Json& child : *c) walk(child);
    };
    walk(course);
    std::vector<std::string> problems;
    // Zero and two or more are both reported, with the number found. The two tests are
    // independent, so one course can give two problems.
    if (starts != 1)
        problems.push_back("a course needs one object \"CarStartPoint\", found " + ToText(starts));
    if (finals != 1)
        problems.push_back("a course needs one object tagged \"FinalPoint\", found " + ToText(finals));
    return problems;
}

namespace {

// A missing key or an array of the wrong length gives the whole fallback; a single bad component
// falls back alone. With fallback 0, [1, "x", 3] gives (1, 0, 3).
vec3 Vec3Of(const Json& o, const char* key, vec3 fallback) {
    auto v = o.find(key);
    if (v == o.end() || !v->is_array() || v->size() != 3) return fallback;
    vec3 out;
    for (int i = 0; i < 3; ++i) out[i] = (*v)[i].is_number() ? (*v)[i].get<float>() : fallback[i];
    return out;
}

/// An object's place in the course: its parent's, then its own position, rotation and scale.
struct Place {
    vec3 position{0};
    // The quaternion's first number is its w part, so this is no rotation.
    quat rotation{1, 0, 0, 0};
    vec3 scale{1};

    // The child's offset is scaled, then rotated, then added. Under an unrotated parent at (10, 0,
    // 0) with scale 2, a child at (1, 0, 3) lands at (12, 0, 6).
    Place Child(const Json& o) const {
        return {position + rotation * (scale * Vec3Of(o, "position", vec3(0))),
                rotation * EulerToQuat(Vec3Of(o, "rotation", vec3(0))), scale * Vec3Of(o, "scale", vec3(1))};
    }
};

// Looks at direct children only and returns the first match, or null. The pointer leads into the
// course's own data and lasts no longer than that.
const Json* ChildNamed(const Json& o, std::string_view name) {
    auto c = o.find("children");
    if (c == o.end() || !c->is_array()) return nullptr;
    for (const Json& child : *c)
        if (auto n = child.find("name"); n != child.end() && n->is_string() && n->get<std::string>() == name)
            return &child;
    return nullptr;
}

template <class F>
void ForEachChild(const Json& o, F&& f) {
    if (auto c = o.find("children"); c != o.end() && c->is_array())
        for (const Json& child : *c)
            if (child.is_object()) f(child);
}

float DistanceToSegment(vec2 p, vec2 a, vec2 b) {
    const vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Clamping t keeps the nearest point on the segment. From (0, 0) to (10, 0), the point (3, 4)
    // gives t 0.3 and distance 4, while (-3, 4) gives t 0 and distance 5. A leg of zero length is
    // measured as its one point and avoids the division.
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return glm::length(p - (a + ab * t));
}

/// How far the prop's footprint is from a point: its trunk or post, or the box of a hedge, fence or
/// planter.
float DistanceToProp(const PlannedProp& prop, vec2 p) {
    const vec2 centre(prop.position.x, prop.position.z);
    // A size of zero marks a prop measured as a bare point at its centre.
    if (prop.size == vec3(0)) return glm::length(p - centre);
    const float yaw = glm::radians(prop.yaw);
    const vec2 d = p - centre;
    // Turns the offset back by the prop's yaw, so the box lies along the axes for the next step.
    const vec2 local(d.x * std::cos(yaw) - d.y * std::sin(yaw), d.x * std::sin(yaw) + d.y * std::cos(yaw));
    // Only what sticks out beyond the half size counts. A box 4 by 2 with the point at (5, 0.5)
    // leaves (3, 0), so the distance is 3; a point inside gives 0.
    return glm::length(glm::max(glm::abs(local) - vec2(prop.size.x, prop.size.z) * 0.5f, vec2(0)));
}

}  // namespace

std::vector<std::string> CheckStopsClearOfProps(const Json& course, const CityPlan& plan, float clearance) {
    std::vector<std::string> problems;
    auto xz = [](const Place& p) { return vec2(p.position.x, p.position.z); };
    std::function<void(const Json&, const Place&)> walk = [&](const Json& o, const Place& parent) {
        const Place here = parent.Child(o);
        const Json* path = ChildNamed(o, "Path");
        const Json* people = ChildNamed(o, "People");
        // A stop is recognised by having direct children named Path and People, whatever its own
        // name.
        if (path && people) {
            // The walk: each passenger's place to the path's first point, then along it to the door.
            const Place pathPlace = here.Child(*path);
            std::vector<vec2> route;
            ForEachChild(*path, [&](const Json& point) { route.push_back(xz(pathPlace.Child(point))); });
            std::vector<std::pair<vec2, vec2>> legs;
            const Place peoplePlace = here.Child(*people);
            ForEachChild(*people, [&](const Json& man) {
                const vec2 at = xz(peoplePlace.Child(man));
                // Without path points the passenger's own place is still checked, as a leg of zero
                // length.
                legs.emplace_back(at, route.empty() ? at : route.front());
            });
            for (size_t i = 1; i < route.size(); ++i) legs.emplace_back(route[i - 1], route[i]);
            if (const Json* shelter = ChildNamed(o, "Shelter")) {
                const vec2 at = xz(here.Child(*shelter));
                // The shelter joins the legs as a single point, so a prop standing too close to it
                // is reported as well.
                legs.emplace_back(at, at);
            }
            const std::string name = o.value("name", std::string("a stop"));
            for (const PlannedProp& prop : plan.props) {
                const vec2 centre(prop.position.x, prop.position.z);
                // Props more than 40 units from the stop's origin are passed over before the
                // costlier measuring.
                if (glm::length(centre - xz(here)) > 40) continue;
                float nearest = 1e9f;
                for (auto [a, b] : legs) {
                    if (prop.size == vec3(0)) {
                        nearest = std::min(nearest, DistanceToSegment(centre, a, b));
                        continue;
                    }
                    // A box has no exact segment distance here, so the leg is sampled about every
                    // quarter unit, both ends included: 3 units give 12 steps and 13 points. The
                    // minimum of 1 prevents a division by zero on a leg of zero length.
                    const int steps = std::max(1, static_cast<int>(glm::length(b - a) / 0.25f));
                    for (int k = 0; k <= steps; ++k)
                        nearest = std::min(nearest, DistanceToProp(prop, glm::mix(a, b, float(k) / steps)));
                }
                // A prop exactly at the clearance passes. The nearest leg decides, so one prop
                // gives at most one problem per stop.
                if (nearest < clearance)
                    problems.push_back(name + ": a city " + PropKindName(prop.kind) + " at (" +
                                       ToText(prop.position.x) + ", " + ToText(prop.position.z) +
                                       ") stands in its passengers' way");
            }
            // The search does not go below a stop, so a stop nested inside another is not looked
            // for.
            return;
        }
        ForEachChild(o, [&](const Json& child) { walk(child, here); });
    };
    // The walk begins at the root's children with an identity place, so a transform on the root
    // itself is not applied.
    ForEachChild(course, [&](const Json& child) { walk(child, Place{}); });
    return problems;
}

namespace {
// The bus levels are every fifth level; their courses are "Level/Level" + n.
const bool kChecked = [] {
    RegisterAssetCheck({"parking courses", [](Assets& assets, std::vector<AssetError>& errors) {
                            CityRecipe recipe;
                            const bool city = CityRecipe::Load("City/City", recipe);
                            // If the city recipe does not load, the plan is empty: the start and
                            // final point are still checked, but there are no props to compare.
                            const CityPlan plan =
                                city ? CityPlan::Make(recipe, CityLayout::Make(recipe)) : CityPlan{};
                            for (const std::string& path : assets.ListResources("Level")) {
                                // Without a slash rfind returns npos, and adding 1 wraps it to 0,
                                // so the whole path is taken as the name.
                                const std::string_view name =
                                    std::string_view(path).substr(path.rfind('/') + 1);
                                if (!name.starts_with("Level")) continue;
                                // Text that does not start with a number reads as 0: "LevelSelect"
                                // is skipped, "Level12" fails the test for five and "Level10" is
                                // checked.
                                const int n = std::atoi(std::string(name.substr(5)).c_str());
                                if (n <= 0 || n % 5 != 0) continue;
                                std::string error;
                                const Json* course = assets.LoadResourceJson(path, &error);
                                if (!course) continue;  // the template check reports it
                                for (const std::string& problem : CheckParkingCourse(*course))
                                    errors.push_back({path, "", problem});
                                for (const std::string& problem : CheckStopsClearOfProps(*course, plan))
                                    errors.push_back({path, "", problem});
                            }
                        }});
    // The value itself carries nothing; initialising the constant is what runs the registration.
    return true;
}();
}  // namespace

}  // namespace ct
