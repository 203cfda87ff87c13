/*
 * Populates the level's splines and then spreads the upkeep of that traffic over many frames.
 * OnStart gathers the splines before CreatCars and CreatPeople run, because both place their
 * objects through Fill along those lists. From then on OnFrame moves the shared cursor `nowdetect`
 * round the cars and people, and Visit advances ghosts, measures their distance to the bus and
 * switches those whose state no longer fits. Apart from that, TrafficMark keeps a running count of
 * the marks that are on, which lets OnGui leave at once while it is zero.
 */
#include "career/traffic/traffic_ctrl_center.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "career/traffic/traffic_marks.h"
#include "career/traffic/traffic_point_info.h"
#include "foundation/time/time_manager.h"
#include "platform/canvas/gui.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/render/components/camera.h"
#include "platform/scene/game_object.h"

namespace ct {

CT_COMPONENT(TrafficCtrlCenter);

namespace {
constexpr float kPeopleNear = 50;  ///< metres from the bus within which people are bodies
constexpr float kCarNear = 100;    ///< the same for cars
// One over 162: x = 400 gives 2.47, which GetArea cuts to cell 2.
constexpr float kCellFactor = 0.0061728396f;
/// Metres between the middles of two cars below which a ghost waits to be shown: ghosts pass through
/// each other, and two bodies shown in one place would hold each other up for ever.
constexpr float kCarClearance = 6;

// Empty references count neither as ghosts nor as bodies, so the two counts together can be less
// than the size of the list.
template <class T>
int CountIf(const std::vector<Ref<T>>& list, bool ghost) {
    return static_cast<int>(std::count_if(list.begin(), list.end(),
                                          [ghost](const Ref<T>& e) { return e && e->isGhost == ghost; }));
}
}  // namespace

// The four count properties have setters that do nothing, so a script's write to them is ignored.
// `carCount` and `peopleCount` are list sizes and include references that have become empty; the
// ghost counts leave those out.
void TrafficCtrlCenter::Describe(Type<TrafficCtrlCenter>& type) {
    type.Field("roads", &TrafficCtrlCenter::roads)
        .Field("roadList", &TrafficCtrlCenter::roadList)
        .Field("walkList", &TrafficCtrlCenter::walkList)
        .Field("carPrefab", &TrafficCtrlCenter::carPrefab)
        .Field("peoplePrefab", &TrafficCtrlCenter::peoplePrefab)
        .Field("peoples", &TrafficCtrlCenter::peoples)
        .Field("playerTarget", &TrafficCtrlCenter::playerTarget)
        .Field("cars", &TrafficCtrlCenter::cars)
        .Field("creatCarDistance", &TrafficCtrlCenter::creatCarDistance)
        .Field("creatCarChance", &TrafficCtrlCenter::creatCarChance)
        .Field("creatPeopleDistance", &TrafficCtrlCenter::creatPeopleDistance)
        .Field("creatPeopleChance", &TrafficCtrlCenter::creatPeopleChance)
        .Field("detectTimes", &TrafficCtrlCenter::detectTimes)
        .Field("nowdetect", &TrafficCtrlCenter::nowdetect)
        // Counts for scripts that watch the traffic.
        .Property(
            "carCount", [](const TrafficCtrlCenter& c) { return static_cast<int>(c.cars.size()); },
            [](TrafficCtrlCenter&, int) {})
        .Property(
            "ghostCars", [](const TrafficCtrlCenter& c) { return CountIf(c.cars, true); },
            [](TrafficCtrlCenter&, int) {})
        .Property(
            "peopleCount", [](const TrafficCtrlCenter& c) { return static_cast<int>(c.peoples.size()); },
            [](TrafficCtrlCenter&, int) {})
        .Property(
            "ghostPeople", [](const TrafficCtrlCenter& c) { return CountIf(c.peoples, true); },
            [](TrafficCtrlCenter&, int) {})
        .Method("CreatCars", &TrafficCtrlCenter::CreatCars)
        .Method("CreatPeople", &TrafficCtrlCenter::CreatPeople)
        .Method("DetectIsInArea", &TrafficCtrlCenter::DetectIsInArea)
        .Method("FreashActiveArea", &TrafficCtrlCenter::FreashActiveArea);
}

// Tries a direct child first, then searches breadth first: children join the back of the queue, so
// a shallower match is found before a deeper one, and among equals the earlier one wins.
Transform* TrafficCtrlCenter::FindBelow(const char* name) const {
    const Transform& root = roads ? *roads.get() : transform();
    if (Transform* child = root.Find(name)) return child;
    std::deque<Transform*> todo(root.children().begin(), root.children().end());
    while (!todo.empty()) {
        Transform* t = todo.front();
        todo.pop_front();
        if (t->gameObject().name() == name) return t;
        todo.insert(todo.end(), t->children().begin(), t->children().end());
    }
    return nullptr;
}

void TrafficCtrlCenter::OnCreate() {
    // The start makes hundreds of cars and people from these templates in one frame: what they load
    // is loaded with the level instead.
    for (const auto* prefabs : {&carPrefab, &peoplePrefab})
        for (const TemplateRef& t : *prefabs) PreloadTemplate(t.path);
}

void TrafficCtrlCenter::OnStart() {
    auto collect = [this](const char* name, std::vector<Ref<Spline>>& list) {
        // Emptied before the lookup, so entries saved with the level never survive: if the named
        // root is missing, the list stays empty and Fill makes nothing for it.
        list.clear();
        Transform* root = FindBelow(name);
        if (!root) {
            Log::Warning("{}: no \"{}\" below {}", gameObject().name(), name,
                         roads ? roads->gameObject().name() : std::string("the traffic centre"));
            return;
        }
        for (Spline* s : root->gameObject().GetComponentsInChildren<Spline>()) {
            // One refresh by hand comes before the automatic ones are switched off, so that Fill
            // reads a current length. A spline whose points are moved later needs another explicit
            // Refresh.
            s->Refresh();
            s->autoRefreshShape = s->autoRefreshLength = s->autoRefreshOrientation = false;
            list.emplace_back(s);
        }
    };
    collect("CarPath", roadList);
    collect("WalkPath", walkList);
    CreatCars();
    CreatPeople();
}

template <class F>
void TrafficCtrlCenter::Fill(std::vector<Ref<Spline>>& splines, float spacing,
                             const std::vector<TemplateRef>& prefabs, const char* what, F&& make) {
    // Written as a negation so that NaN is refused along with zero and negative values. A spacing
    // of 0 would give a step of 0, and the loop below would never end.
    if (!(spacing > 0)) {
        Log::Error("{}: the spacing of {} must be above 0, not {}", gameObject().name(), what, spacing);
        return;
    }
    if (prefabs.empty()) {
        // Missing templates are reported only when there are splines to fill; a level without
        // roads or pavements may leave them out silently.
        if (!splines.empty()) Log::Error("{}: no templates for {}", gameObject().name(), what);
        return;
    }
    for (const Ref<Spline>& ref : splines) {
        Spline* spline = ref.get();
        if (!spline) continue;
        const float length = spline->length();
        if (!(length > 0)) continue;
        // Spacing becomes a fraction of the spline. With spacing 10 on a 45 m spline the step is
        // about 0.222, so four objects stand at 10, 20, 30 and 40 m. Nothing is placed at the very
        // start, and a spline shorter than the spacing gets none.
        const float step = spacing / length;
        for (float t = step; t <= 1; t += step) {
            const TemplateRef& chosen =
                prefabs[static_cast<size_t>(Random::Range(0, static_cast<int>(prefabs.size())))];
            GameObject* go = Instantiate(chosen.path, &transform());
            // A template that yields no object leaves a gap at this place; the parameter still
            // advances, so the later ones keep their positions.
            if (!go) continue;
            make(*go, *spline, t);
        }
    }
}

// Appends to `cars` without clearing it, so calling this again from a script puts a second set on
// the same roads.
void TrafficCtrlCenter::CreatCars() {
    Fill(roadList, creatCarDistance, carPrefab, "cars", [this](GameObject& go, Spline& road, float t) {
        auto* car = go.GetComponent<AICar>();
        if (!car) {
            Log::Error("{}: a car template without an AICar", go.name());
            // The instance already hangs below this object, so it is removed here and now rather
            // than left in the scene without being listed in `cars`.
            Object::DestroyImmediate(&go);
            return;
        }
        // Place takes no arguments, so the road and the parameter along it have to be set before
        // the call.
        car->path = road;
        car->nowTF = t;
        car->Place();
        cars.emplace_back(car);
    });
}

// Works as CreatCars does, including the appending on a repeated call, but also gives each person
// a walking direction.
void TrafficCtrlCenter::CreatPeople() {
    Fill(walkList, creatPeopleDistance, peoplePrefab, "people",
         [this](GameObject& go, Spline& walk, float t) {
             auto* person = go.GetComponent<RoadNPCAI>();
             if (!person) {
                 Log::Error("{}: a pedestrian template without a RoadNPCAI", go.name());
                 Object::DestroyImmediate(&go);
                 return;
             }
             person->path = walk;
             person->nowTF = t;
             // Only draws above 50 turn the walker round, so slightly fewer than half of the
             // people get direction -1. This is settled before Place runs.
             if (Random::Range(0, 100) > 50) person->dir = -1;
             person->Place();
             peoples.emplace_back(person);
         });
}

// Compares squares, which spares the root. The limit itself counts as outside: 30 m and 40 m off
// gives 2500, which is not below 50 squared. Without a bus the answer is false for every position,
// so Visit turns all bodies it reaches into ghosts.
bool TrafficCtrlCenter::DetectIsInArea(vec3 position, float distance) const {
    const Transform* bus = playerTarget.get();
    if (!bus) return false;
    const vec3 p = bus->position();
    const float dx = position.x - p.x, dz = position.z - p.z;
    return dx * dx + dz * dz < distance * distance;
}

ivec2 TrafficCtrlCenter::GetArea(vec3 position) {
    return {static_cast<int>(position.x * kCellFactor), static_cast<int>(position.z * kCellFactor)};
}

// Leaves at most one cell, the one the bus is in at the moment of the call; it does not follow the
// bus by itself. Without a bus the list is empty and DetectIsInActiveArea is false for every cell.
// Visit goes by distance and does not use these cells.
void TrafficCtrlCenter::FreashActiveArea() {
    activeAreas.clear();
    if (playerTarget) activeAreas.push_back(GetArea(playerTarget->position()));
}

bool TrafficCtrlCenter::DetectIsInActiveArea(ivec2 cell) const {
    return std::find(activeAreas.begin(), activeAreas.end(), cell) != activeAreas.end();
}

// One index serves both lists, so a visit handles up to one person and one car. The lists may
// differ in length, which is why each has its own bounds check, and empty references are passed
// over.
void TrafficCtrlCenter::Visit(int index) {
    const auto i = static_cast<size_t>(index);
    if (i < peoples.size())
        if (RoadNPCAI* person = peoples[i].get()) {
            // Moving comes before measuring, so the decision below rests on where the ghost is now
            // and not on where it was at its last visit.
            if (person->isGhost) person->GhostMove();
            const bool near = DetectIsInArea(person->GetNowPosition(), kPeopleNear);
            if (person->isGhost && near)
                person->SetGhost(false);
            else if (!person->isGhost && !near)
                person->SetGhost(true);
        }
    if (i < cars.size())
        if (AICar* car = cars[i].get()) {
            if (car->isGhost) car->GhostMove();
            const vec3 at = car->NowPosition();
            const bool near = DetectIsInArea(at, kCarNear);
            if (car->isGhost && near) {
                // A ghost whose spot is taken stays a ghost and is tried again at its next visit,
                // after GhostMove has run once more.
                if (!CarSpotTaken(*car, at)) car->SetGhost(false);
            } else if (!car->isGhost && !near)
                car->SetGhost(true);
        }
}

// Scans all cars, but Visit asks only for a ghost already near the bus. Other ghosts are skipped
// since they block nothing. A body 4 m off along both x and z gives 32, below 36, so the spot is
// taken; height plays no part.
bool TrafficCtrlCenter::CarSpotTaken(const AICar& coming, vec3 at) const {
    for (const Ref<AICar>& ref : cars) {
        const AICar* other = ref.get();
        if (!other || other == &coming || other->isGhost) continue;
        const vec3 p = other->transform().position();
        const float dx = p.x - at.x, dz = p.z - at.z;
        if (dx * dx + dz * dz < kCarClearance * kCarClearance) return true;
    }
    return false;
}

// Visits up to `detectTimes` indices per frame and goes on from `nowdetect` in the next. With 12
// entries in the longer list and 5 visits, the frames cover 0 to 4, 5 to 9, then 10 and 11. While
// the time scale is 0, nothing is visited.
void TrafficCtrlCenter::OnFrame() {
    if (TimeManager::scale() == 0) return;
    const int n = static_cast<int>(std::max(peoples.size(), cars.size()));
    if (n == 0) return;
    for (int k = 0; k < detectTimes; ++k) {
        // The cursor is kept between frames and is open to scripts, so it may lie past the end if
        // the lists have become shorter since.
        if (nowdetect >= n) nowdetect = 0;
        Visit(nowdetect);
        // The frame stops at the end of a round even with visits left over, so no index is visited
        // twice in one frame when the lists are short.
        if (++nowdetect >= n) {
            nowdetect = 0;
            break;
        }
    }
}

const TrafficPointInfo* TrafficCtrlCenter::RoadEndInfo(const Spline& road, RoadEnd& kept) {
    // The kept point is the road's last child still (alive, so no other object took its place), and
    // that child's components are as they were when it was looked up: the lookup would find the same.
    const auto& children = road.transform().children();
    const SplineControlPoint* point = kept.point.get();
    if (point && !children.empty() && children.back() == &point->transform() &&
        point->gameObject().componentsRevision() == kept.revision)
        return kept.info;
    SplineControlPoint* last = road.LastVisibleControlPoint();
    kept.info = last ? last->GetComponent<TrafficPointInfo>() : nullptr;
    // Only a point that is the last child is kept: past one without a point the lookup reads more.
    const bool keep = last && &last->transform() == children.back();
    // An empty point fails the test at the top, so the next call looks the road up afresh.
    // `kept.info` still holds this call's result.
    kept.point = keep ? last : nullptr;
    kept.revision = keep ? last->gameObject().componentsRevision() : 0;
    return kept.info;
}

// Counts changes, not calls: switching on a mark that is already on adds nothing. Each mark
// therefore adds at most 1, which the destructor can take back exactly once.
void TrafficMark::Set(bool on) {
    if (on_ == on) return;
    on_ = on;
    Application::Current().Get<TrafficMarks>().marked += on ? 1 : -1;
}

TrafficMark::~TrafficMark() {
    if (!on_) return;
    // Also while the game ends: its services go first, and then there is nothing left to count.
    if (Application* app = Application::TryCurrent())
        if (auto* marks = app->Find<TrafficMarks>()) --marks->marked;
}

void TrafficCtrlCenter::OnGui() {
    // Development marks: cars (blue as ghosts, green otherwise), people (red, yellow) and the links at
    // the roads' ends, drawn over the view of the main camera. Most frames nothing is marked: then the
    // thousands of cars and people and the roads' ends are not asked.
    if (Application::Current().Get<TrafficMarks>().marked == 0) return;
    const Camera* camera = Camera::main();
    if (!camera) return;
    auto mark = [&](vec3 world, float radius, Color colour) {
        const vec3 s = camera->WorldToScreenPoint(world);
        // Points behind the camera or almost at it are dropped, which also keeps the division by
        // depth below away from zero.
        if (s.z <= 0.1f) return;
        // Half the width of the mark in pixels, shrinking with depth. On a view 1080 pixels high,
        // radius 5 at depth 100 gives 54; at depth 50 it would be 108 and is held to 80. The lower
        // limit of 3 keeps distant marks visible.
        const float px = std::clamp(radius * camera->pixelHeight() / s.z, 3.f, 80.f);
        GuiSystem& gui = Application::Current().Get<GuiSystem>();
        gui.Quad({s.x - px, s.y - px, 2 * px, 2 * px}, colour, "builtin/circle");
    };
    for (const Ref<AICar>& ref : cars)
        if (AICar* car = ref.get(); car && car->debug())
            mark(car->NowPosition(), 5,
                 car->isGhost ? Color(0.2f, 0.4f, 1, 0.6f) : Color(0.2f, 0.9f, 0.3f, 0.6f));
    for (const Ref<RoadNPCAI>& ref : peoples)
        if (RoadNPCAI* person = ref.get(); person && person->debug())
            mark(person->nowPosition, 3,
                 person->isGhost ? Color(1, 0.2f, 0.2f, 0.6f) : Color(1, 0.9f, 0.2f, 0.6f));
    // Entries match roads by index, so a changed number of roads starts them afresh. A road
    // exchanged for another at the same index is noticed by RoadEndInfo, since the kept point is
    // not that road's last child.
    if (roadEnds_.size() != roadList.size()) roadEnds_.assign(roadList.size(), {});
    for (size_t i = 0; i < roadList.size(); ++i) {
        Spline* road = roadList[i].get();
        if (!road) continue;
        const TrafficPointInfo* info = RoadEndInfo(*road, roadEnds_[i]);
        if (!info || !info->debug()) continue;
        const vec3 from = info->transform().position();
        for (const Ref<SplineControlPoint>& next : info->nextSegments) {
            if (!next) continue;
            const vec3 to = next->transform().position();
            // Eleven dots, one at each tenth of the way with both ends included, stand in for a
            // line.
            for (int k = 0; k <= 10; ++k) mark(glm::mix(from, to, k / 10.f), 0.3f, Color(0, 1, 0, 0.5f));
        }
    }
}

}  // namespace ct
