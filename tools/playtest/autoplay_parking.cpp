// The test player of the bus levels. It drives the bus with the keys a player uses (W and S for the
// pedals, A and D to steer, Space for the hand brake), following the arrows of the course's guide line
// ("Route") into each stop's bay and on to the final point. It reads the scene as a driver looks at the
// road: the route, the bays still waiting, the final point once it shows, and the traffic ahead.
// Given a picture name, it takes a picture a little into the boarding at each stop and a little after
// setting off for the final point.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "career/parking/car_park_game_rule.h"
#include "career/parking/course_logic.h"
#include "career/traffic/ai_car.h"
#include "openworld/vehicle/vehicle_controller.h"
#include "platform/core/application.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/codec.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "tools/playtest/autoplay.h"

namespace ct {

namespace {
using Result = PlaytestDriver::Result;

constexpr float kTopSpeed = 13;      ///< m/s on a straight
constexpr float kBrake = 2.2f;       ///< m/s² the player plans to slow down at
constexpr float kCornerGrip = 2.4f;  ///< m/s² across the bus in a bend
constexpr float kSteerLock = 38;     ///< degrees of the front wheels at full lock
constexpr float kWheelBase = 6;      ///< metres
constexpr float kBusHalfLength = 4.8f;
constexpr double kBoardingPicture = 1;  ///< seconds into a boarding before its picture
constexpr double kFinalPicture = 2.5;   ///< seconds of driving towards the final point before its picture

template <class T>
T* FindActive() {
    return static_cast<T*>(Application::Current().world().FindObjectOfType(TypeOf<T>(), false));
}

template <class T>
std::vector<T*> FindAllActive() {
    std::vector<T*> out;
    for (Component* c : Application::Current().world().FindObjectsOfType(TypeOf<T>(), false))
        out.push_back(static_cast<T*>(c));
    return out;
}

/// The guide line on the ground (x, z), with the distance along it of every point.
struct Line {
    std::vector<vec2> points;
    std::vector<float> at;

    bool Read() {
        points.clear();
        at.clear();
        GameObject* route = GameObject::Find("Route");
        if (!route) return false;
        for (const Transform* p : route->transform().children()) {
            const vec3 w = p->position();
            points.push_back({w.x, w.z});
        }
        float s = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            if (i > 0) s += glm::length(points[i] - points[i - 1]);
            at.push_back(s);
        }
        return points.size() >= 2;
    }
    float length() const { return at.back(); }

    /// The distance along the line of the point nearest `p`, looking at the segments from `from` on.
    float Project(vec2 p, size_t& segment, size_t from = 0, size_t span = 1000) const {
        float best = 1e30f, bestS = 0;
        for (size_t i = from; i + 1 < points.size() && i < from + span; ++i) {
            const vec2 a = points[i], b = points[i + 1], ab = b - a;
            const float len2 = glm::dot(ab, ab);
            const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
            const float d = glm::length(p - (a + ab * t));
            if (d < best) {
                best = d;
                bestS = at[i] + t * std::sqrt(len2);
                segment = i;
            }
        }
        return bestS;
    }
    vec2 PointAt(float s) const {
        s = std::clamp(s, 0.f, length());
        const size_t i = static_cast<size_t>(std::upper_bound(at.begin(), at.end(), s) - at.begin());
        if (i == 0) return points.front();
        if (i >= points.size()) return points.back();
        const float len = at[i] - at[i - 1];
        return glm::mix(points[i - 1], points[i], len > 0 ? (s - at[i - 1]) / len : 0.f);
    }
    /// The slowest speed that the bends between `from` and `from + ahead` allow, each brought back to
    /// `from` at the planned braking.
    float BendLimit(float from, float ahead) const {
        // The heading change over a window of 12 m about each point gives the bend's radius, so that
        // the small shifts into and out of a bay do not read as corners.
        float limit = kTopSpeed;
        for (float at = std::max(from, 6.f); at <= std::min(from + ahead, length() - 6); at += 2) {
            const vec2 a = PointAt(at) - PointAt(at - 6), b = PointAt(at + 6) - PointAt(at);
            const float la = glm::length(a), lb = glm::length(b);
            if (la <= 0 || lb <= 0) continue;
            const float turn = std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f));
            if (turn < glm::radians(8.f)) continue;
            const float radius = 6 / turn;
            const float v = std::sqrt(kCornerGrip * radius);
            limit = std::min(limit, std::sqrt(v * v + 2 * kBrake * std::max(0.f, at - from)));
        }
        return limit;
    }
};

/// The keys held down, pressed and released through the input events as a hand would.
struct Keys {
    std::map<std::string, bool> held;
    void Set(const char* key, bool down) {
        bool& h = held[key];
        if (h == down) return;
        h = down;
        Application::Current().Get<InputEvents>().keys.push_back({key, down});
    }
    void ReleaseAll() {
        for (auto& [key, down] : held)
            if (down) {
                down = false;
                Application::Current().Get<InputEvents>().keys.push_back({key, false});
            }
    }
};

Result PlayParking(PlaytestDriver& d, double seconds) {
    Line line;
    if (!line.Read()) return Result("the course has no guide line (\"Route\" with two points or more)");
    Keys keys;
    const double end = d.virtualTime() + seconds;
    size_t segment = 0;
    float stuckFor = 0, reverseFor = 0, waitedFor = 0, holdFor = 0;
    bool makingRoom = false, wasBoarding = false;
    const Component* lastGoal = nullptr;
    double pictureDue = -1;
    int pictures = 0;
    Result outcome = Result("out of time after " + std::to_string(static_cast<int>(seconds)) + " s");
    while (d.virtualTime() < end) {
        CarParkGameRule* rule = FindActive<CarParkGameRule>();
        if (!rule) {
            outcome = Result("the parking level is gone");
            break;
        }
        if (rule->isWin) {
            outcome.reset();
            break;
        }
        if (rule->isFail) {
            outcome = Result("the level was lost: the time ran out");
            break;
        }
        if (pictureDue >= 0 && d.virtualTime() >= pictureDue) {
            pictureDue = -1;
            std::string name = AutoplayPictures();
            name.insert(name.size() - 4, "_" + std::to_string(++pictures));
            if (Result failed = PlaytestDriver::Commands().at("shot").run(d, {name})) {
                outcome = failed;
                break;
            }
        }
        VehicleController* car = rule->userCar.get();
        const bool boarding = car && !rule->BusControllable();
        if (boarding && !wasBoarding && !AutoplayPictures().empty())
            pictureDue = d.virtualTime() + kBoardingPicture;
        wasBoarding = boarding;
        if (!car || boarding) {
            keys.ReleaseAll();  // boarding: the bus is not ours to drive
            stuckFor = 0;
            d.Frame();
            continue;
        }
        const Transform& bus = car->transform();
        const vec3 p3 = bus.position();
        const vec2 p(p3.x, p3.z);
        const Rigidbody* body = car->GetComponent<Rigidbody>();
        const float speed = body ? glm::dot(body->velocity(), bus.forward()) : 0.f;

        size_t seg = segment;
        const float s = line.Project(p, seg, segment > 3 ? segment - 3 : 0, 12);
        segment = seg;

        // The next goal: the nearest bay ahead still waiting, else the final point once it shows.
        float goal = -1;
        bool toBay = false;
        const Component* goalObject = nullptr;
        for (ParkingBay* bay : FindAllActive<ParkingBay>()) {
            if (bay->parked) continue;
            size_t ignored;
            const vec3 b = bay->transform().position();
            const float sb = line.Project({b.x, b.z}, ignored);
            if (sb >= s - 6 && (goal < 0 || sb < goal)) {
                goal = sb;
                toBay = true;
                goalObject = bay;
            }
        }
        if (goal < 0)
            if (ParkingFinish* finish = FindActive<ParkingFinish>()) {
                size_t ignored;
                const vec3 f = finish->transform().position();
                goal = line.Project({f.x, f.z}, ignored);
                goalObject = finish;
            }
        if (goalObject != lastGoal) {
            lastGoal = goalObject;
            if (goalObject) {
                const vec3 at = goalObject->transform().position();
                std::printf("autoplay: %s (%.0f, %.0f), %.1f s left\n", toBay ? "bay" : "final point", at.x,
                            at.z, rule->time);
            }
            if (!toBay && goalObject && !AutoplayPictures().empty())
                pictureDue = d.virtualTime() + kFinalPicture;
        }

        // How fast: the bends ahead, the stop at the goal, and whatever stands in the lane.
        float wanted = line.BendLimit(s, 60);
        const float toGoal = goal < 0 ? 0 : goal - s;
        // A bay is stopped in; the final point is driven into.
        if (toBay) wanted = std::min(wanted, std::sqrt(2 * kBrake * std::max(0.f, toGoal - 0.2f)));
        bool heldByStoppedCar = false;
        for (AICar* other : FindAllActive<AICar>()) {
            if (other->isGhost) continue;
            // Where the car is and where it will be over the next two seconds, crossing cars included.
            const vec3 at = other->transform().position(), heading = other->transform().forward();
            const float pace = other->isRun ? other->speed : 0.f;
            for (float ahead : {0.f, 0.6f, 1.2f, 1.8f}) {
                const vec3 q = bus.InverseTransformPoint(at + heading * (pace * ahead));
                if (q.z <= 0 || q.z > 45 || std::abs(q.x) > 3.2f) continue;
                // A car beside the bus (knocked against its side at a corner) is not in its way: the
                // bus creeps on past it, slow enough that brushing it is no blow.
                if (q.z < kBusHalfLength - 0.5f) {
                    wanted = std::min(wanted, 0.7f);
                    break;
                }
                const float gap = q.z - kBusHalfLength - 2.5f - 3;
                const float allowed = std::sqrt(2 * kBrake * std::max(0.f, gap));
                if (allowed < 0.5f && !other->isRun) heldByStoppedCar = true;
                wanted = std::min(wanted, allowed);
                break;
            }
        }

        // Where to: a point ahead on the line, further the faster the bus goes.
        const float look = std::clamp(5 + 0.6f * std::abs(speed), 6.f, 14.f);
        const vec2 aim2 = line.PointAt(std::min(s + look, goal >= 0 ? std::max(goal, s + 4) : s + look));
        const vec3 aim = bus.InverseTransformPoint({aim2.x, p3.y, aim2.y});
        const float alpha = std::atan2(aim.x, std::max(aim.z, 0.1f));
        const float dist = std::max(glm::length(vec2(aim.x, aim.z)), 1.f);
        float steer = glm::degrees(std::atan(2 * kWheelBase * std::sin(alpha) / dist)) / kSteerLock;
        steer = std::clamp(steer, -1.f, 1.f);

        // Stuck against something: back off a little, then try again.
        if (reverseFor > 0) {
            reverseFor -= 1.f / 60;
            if (reverseFor <= 0 && makingRoom) holdFor = 8;
            keys.Set("W", false);
            keys.Set("Space", false);
            keys.Set("S", true);
            keys.Set("A", steer > 0.2f);
            keys.Set("D", steer < -0.2f);
            d.Frame();
            continue;
        }
        const bool waitingForTraffic = wanted < 0.5f && toGoal > 3;
        // A car that stands in the way and does not drive on may be waiting for the bus itself (its nose
        // is in the car's way at a corner, or in the way of another that it waits for): make room by
        // backing off a little, then stand and let it go.
        if (holdFor > 0) {
            holdFor = heldByStoppedCar ? holdFor - 1.f / 60 : 0;
            keys.Set("W", false);
            keys.Set("S", false);
            keys.Set("Space", true);
            d.Frame();
            continue;
        }
        makingRoom = false;
        waitedFor = waitingForTraffic && heldByStoppedCar ? waitedFor + 1.f / 60 : 0;
        if (waitedFor > 5) {
            waitedFor = 0;
            reverseFor = 2;
            makingRoom = true;
        }
        stuckFor = (std::abs(speed) < 0.3f && !waitingForTraffic && toGoal > 3) ? stuckFor + 1.f / 60 : 0;
        if (stuckFor > 4) {
            stuckFor = 0;
            reverseFor = 1.5f;
        }

        if (toBay && toGoal < -2) {
            // Past the bay's middle: back up into it with the wheel straight.
            keys.Set("W", false);
            keys.Set("Space", false);
            keys.Set("S", speed > -1.2f);
            keys.Set("A", false);
            keys.Set("D", false);
            d.Frame();
            continue;
        }
        const float h = Input::GetAxis("Horizontal");
        keys.Set("D", steer > h + 0.06f);
        keys.Set("A", steer < h - 0.06f);

        const bool atGoal = toBay && toGoal < 1.2f;
        keys.Set("W", !atGoal && speed < wanted - 0.3f);
        keys.Set("S", !atGoal && speed > 0.5f && speed > wanted + 0.6f);
        keys.Set("Space", atGoal || speed > wanted + 2.5f);
        d.Frame();
    }
    keys.ReleaseAll();
    d.Frame();
    return outcome;
}

const bool registered = [] {
    Autoplayers().push_back({"bus levels",
                             [](PlaytestDriver&) { return FindActive<CarParkGameRule>() != nullptr; },
                             PlayParking});
    return true;
}();

}  // namespace

}  // namespace ct
