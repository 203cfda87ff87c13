// The test player of the open-world levels. It reads the scene only to know where the next goal is
// (the mission steps that are switched on, their people, pick-ups, zones and bays) and where the
// hero and his vehicle are; it plays through the same keys and on-screen buttons a player uses:
// W A S D to walk, drive and fly forward, Shift to run, Ctrl to punch and fire, Q to draw a gun,
// G to put it away, the mouse to bring the crosshair onto the one it shoots at, Space and F to
// climb and descend, Q and E to turn the helicopter, Space as the hand brake, the enter and leave
// buttons of the HUD, and a tap (a click, once the mouse is in use) to read on through a dialogue.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "openworld/camera/smooth_follow.h"
#include "openworld/hud/ui_center.h"
#include "openworld/level/qerv_game_rule.h"
#include "openworld/mission/event_trigger.h"
#include "openworld/parking/park_area.h"
#include "openworld/people/enemy_creat.h"
#include "openworld/people/npc.h"
#include "openworld/vehicle/helicopter.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "platform/core/application.h"
#include "platform/core/math.h"
#include "platform/core/screen.h"
#include "platform/input/input_events.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/components/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/tree/behavior_tree.h"
#include "platform/tree/shared_variable.h"
#include "tools/playtest/autoplay.h"

namespace ct {

namespace {
using Result = PlaytestDriver::Result;

InputEvents& Events() { return Application::Current().Get<InputEvents>(); }

/// What the player does with his hands: the keys he holds, changed only when they must change.
class Hands {
public:
    void Hold(const std::set<std::string>& keys) {
        for (auto it = held_.begin(); it != held_.end();)
            if (!keys.contains(*it)) {
                Events().keys.push_back({*it, false});
                it = held_.erase(it);
            } else {
                ++it;
            }
        for (const std::string& k : keys)
            if (held_.insert(k).second) Events().keys.push_back({k, true});
    }
    void Release() { Hold({}); }
    /// A key pressed for one frame on top of those held.
    void Press(PlaytestDriver& d, const std::string& key) {
        Events().keys.push_back({key, true});
        d.Frame();
        Events().keys.push_back({key, false});
        held_.erase(key);
    }
    /// A finger on a point of the screen for one frame; a click once the mouse is in use, since a
    /// finger stands in for the mouse's button only where there is no mouse.
    static void Tap(PlaytestDriver& d, vec2 at) {
        const bool mouse = Events().mouseInside;
        if (mouse) Events().mousePosition = at;
        Events().pointers.push_back({0, mouse, PointerEvent::Phase::Down, at});
        d.Frame();
        Events().pointers.push_back({0, mouse, PointerEvent::Phase::Up, at});
    }
    /// Moves the mouse by so many pixels this frame (the hand on the desk, not a jump to a point).
    static void MoveMouse(vec2 by) {
        InputEvents& e = Events();
        if (!e.mouseInside) e.mousePosition = {Screen::width() * 0.5f, Screen::height() * 0.5f};
        e.mouseInside = true;
        e.mousePosition += by;
    }
    /// Taps an on-screen button where it is drawn; false when it cannot be seen.
    static bool TapButton(PlaytestDriver& d, GameObject* button) {
        if (!button || !button->activeInHierarchy()) return false;
        auto* rt = dynamic_cast<RectTransform*>(&button->transform());
        if (!rt) return false;
        auto& canvases = Application::Current().Get<CanvasSystem>();
        canvases.UpdateCanvases();
        canvases.BuildDrawList();
        const vec2 at = rt->WorldRect().center();
        UiRaycastHit hit = canvases.Raycast(at);
        if (!hit.gameObject ||
            !(hit.gameObject == button || hit.gameObject->transform().IsChildOf(button->transform())))
            return false;
        Tap(d, at);
        return true;
    }

private:
    std::set<std::string> held_;
};

float Flat(vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

/// Degrees from the forward of `t` to `to`, about the vertical; positive is to the right.
float Bearing(const Transform& t, vec3 to) { return ct::Bearing(t.forward(), to - t.position()); }

template <class T>
T* TreeValue(const GameObject& o, std::string_view name) {
    return dynamic_cast<T*>(FindTreeVariable(o, name));
}

bool Dead(const GameObject& person) {
    if (!person.activeInHierarchy()) return true;
    if (auto* state = FindTreeVariable(person, "当前的状态")) return state->ToString() == "死亡";
    return false;
}

bool Armed(const GameObject& person) {
    auto* npc = person.GetComponent<NPC>();
    return npc && npc->是否有枪;
}

GameObject* HeldGun(const GameObject& hero) {
    auto* held = TreeValue<SharedGameObject>(hero, "当前枪械");
    GameObject* gun = held ? held->Value().get() : nullptr;
    return gun && gun->activeSelf() ? gun : nullptr;
}

/// The next thing to do, as read from the mission steps that are switched on.
struct Goal {
    enum class Kind { None, Fight, Walk, Drive, Park, Fly, Land } kind = Kind::None;
    vec3 at{0};
    Ref<GameObject> person;  ///< whom to fight
};

Goal NextGoal(QervGameRule& rule, const GameObject* current) {
    Goal goal;
    GameObject* level = rule.levelGameObject.get();
    if (!level) return goal;
    const Transform* me = rule.PlayerTransform();
    const vec3 from = me ? me->position() : vec3(0);
    // People to beat come first: a step waits for them.
    // The one being fought stays the target till he is down; else those with guns first, the nearest.
    float best = 1e9f;
    for (EnemyCreat* spawner : level->GetComponentsInChildren<EnemyCreat>()) {
        Transform* person = spawner->target.get();
        if (!person || Dead(person->gameObject())) continue;
        float d = glm::distance(person->position(), from);
        if (&person->gameObject() == current) d -= 1000;
        if (Armed(person->gameObject())) d -= 100;
        if (d < best) best = d, goal = {Goal::Kind::Fight, person->position(), &person->gameObject()};
    }
    if (goal.kind != Goal::Kind::None) return goal;
    for (ParkArea* bay : level->GetComponentsInChildren<ParkArea>())
        return {Goal::Kind::Park, bay->transform().position(), {}};
    for (QervItem* item : level->GetComponentsInChildren<QervItem>()) {
        const vec3 at = item->transform().position();
        Goal::Kind kind = Goal::Kind::Walk;
        if (item->ignorePlayer) {
            // Taken only by a vehicle: one high over the ground wants the helicopter.
            const bool high =
                at.y > from.y + 8 || (rule.inCar && rule.car && rule.car->GetComponent<Helicopter>());
            kind = !high ? Goal::Kind::Drive : (at.y > from.y + 8 ? Goal::Kind::Fly : Goal::Kind::Land);
            if (rule.inCar && rule.car && rule.car->GetComponent<Helicopter>() && at.y < from.y + 3)
                kind = Goal::Kind::Land;
        }
        return {kind, at, {}};
    }
    // A choice: the first of its zones.
    for (ChoosePoint* point : level->GetComponentsInChildren<ChoosePoint>())
        return {Goal::Kind::Walk, point->transform().position(), {}};
    return goal;
}

/// Plays one open-world level.
class CityPlayer {
public:
    explicit CityPlayer(PlaytestDriver& d) : d_(d) {}

    Result Play(double seconds) {
        const double end = d_.virtualTime() + seconds;
        while (d_.virtualTime() < end) {
            QervGameRule* rule = QervGameRule::Sington();
            if (!rule || !rule->player) return Fail("the level is gone");
            if (rule->iswin) {
                hands_.Release();
                d_.Frame();
                return std::nullopt;
            }
            if (rule->fail)
                return Fail(fmt::format("the level was lost ({:.1f} s left, health {:.0f})", rule->time,
                                        rule->playerHP_VariableAccessor()));
            Step(*rule);
            d_.Frame();
            if (auto failed = TakeDuePicture()) return Fail(*failed);
        }
        return Fail(fmt::format("the level was not won in time (last goal: {})", lastGoal_));
    }

private:
    Result Fail(const std::string& why) {
        hands_.Release();
        d_.Frame();
        return Result(why);
    }

    void Step(QervGameRule& rule) {
        // A dialogue: read on.
        if (GameObject* talk = GameObject::Find("TalkCanvas"); talk && talk->activeInHierarchy()) {
            hands_.Release();
            if (++talkFrames_ % 8 == 0) Hands::Tap(d_, {Screen::width() * 0.5f, Screen::height() * 0.5f});
            return;
        }
        if (rule.ispause || !rule.player) return;
        const Goal goal = NextGoal(rule, lastPerson_.get());
        if (goal.kind != Goal::Kind::None) lastAt_ = goal.at, haveLastAt_ = true;
        Report(goal, rule.time);
        const bool inHelicopter = rule.inCar && rule.car && rule.car->GetComponent<Helicopter>();
        switch (goal.kind) {
            case Goal::Kind::None:
                // Waiting for the next step (a body to be cleared away, a call): a player who
                // knows the way goes on to where the last goal was meanwhile.
                if (!rule.inCar && haveLastAt_) return Walk(rule, lastAt_, 2.5f);
                hands_.Release();
                return;
            case Goal::Kind::Fight:
            case Goal::Kind::Walk:
                if (rule.inCar) return LeaveVehicle(rule);
                return goal.kind == Goal::Kind::Fight ? Fight(rule, goal) : Walk(rule, goal.at, 0.6f);
            case Goal::Kind::Drive:
            case Goal::Kind::Park:
                if (!rule.inCar || inHelicopter)
                    return inHelicopter ? LeaveVehicle(rule) : Board(rule, false);
                return Drive(rule, goal.at, goal.kind == Goal::Kind::Park);
            case Goal::Kind::Fly:
            case Goal::Kind::Land:
                if (!inHelicopter) return rule.inCar ? LeaveVehicle(rule) : Board(rule, true);
                return Fly(rule, goal.at, goal.kind == Goal::Kind::Land);
        }
    }

    /// Says what it goes for whenever that changes, so a failed run shows how far it got.
    void Report(const Goal& goal, float timeLeft) {
        static constexpr const char* kinds[] = {"nothing", "fight",  "walk to", "drive to",
                                                "park at", "fly to", "land at"};
        std::string what = kinds[static_cast<int>(goal.kind)];
        if (goal.person) what += " " + goal.person->name();
        what += fmt::format(" ({:.0f}, {:.0f}, {:.0f})", goal.at.x, goal.at.y, goal.at.z);
        if (goal.kind == lastKind_ && goal.person.get() == lastPerson_.get()) return;
        lastKind_ = goal.kind;
        lastPerson_ = goal.person;
        lastGoal_ = what;
        std::printf("autoplay: %s, %.1f s left\n", what.c_str(), timeLeft);
        if (!AutoplayPictures().empty()) pictureDue_ = d_.virtualTime() + kPictureDelay;
    }

    // ---- Pictures ------------------------------------------------------------------------------------

    /// A picture some seconds into each goal, once no dialogue covers the view.
    Result TakeDuePicture() {
        if (pictureDue_ < 0 || d_.virtualTime() < pictureDue_) return std::nullopt;
        if (GameObject* talk = GameObject::Find("TalkCanvas"); talk && talk->activeInHierarchy())
            return std::nullopt;
        pictureDue_ = -1;
        std::string name = AutoplayPictures();
        name.insert(name.size() - 4, fmt::format("_{}", ++pictures_));
        return PlaytestDriver::Commands().at("shot").run(d_, {name});
    }

    // ---- On foot -----------------------------------------------------------------------------------

    void Walk(QervGameRule& rule, vec3 to, float arrive) {
        Transform& hero = rule.player->transform();
        if (HeldGun(*rule.player)) {
            // A drawn gun makes A and D step sideways; turning wants the fists.
            hands_.Release();
            hands_.Press(d_, "G");
            return;
        }
        const float distance = Flat(to - hero.position());
        std::set<std::string> keys;
        if (distance > arrive) {
            const float bearing = Bearing(hero, to);
            if (bearing > 6) keys.insert("D");
            if (bearing < -6) keys.insert("A");
            if (std::abs(bearing) < 50) keys.insert("W");
            if (distance > 2.5f && std::abs(bearing) < 20) keys.insert("Left Shift");
        }
        // Walking into something (a kerb, a parked car): jump, and go round it to the right.
        if (keys.contains("W")) {
            if (++walkFrames_ % 45 == 0) {
                if (Flat(hero.position() - walkedFrom_) < 0.4f) sidestepFrames_ = 30;
                walkedFrom_ = hero.position();
            }
        } else {
            walkFrames_ = 0;
            walkedFrom_ = hero.position();
        }
        if (sidestepFrames_ > 0) {
            if (sidestepFrames_-- == 30) hands_.Press(d_, "Space");
            keys = {"W", "D"};
        }
        hands_.Hold(keys);
    }

    void Fight(QervGameRule& rule, const Goal& goal) {
        GameObject& hero = *rule.player;
        GameObject& person = *goal.person;
        const float distance = Flat(goal.at - hero.transform().position());
        const float bearing = Bearing(hero.transform(), goal.at);
        // A gun with no rounds left is no gun: such a player fights with his fists.
        const bool hasGun = !rule.gunDataList.empty() && rule.playerGunBullet_VariableAccessor() > 0;
        // Armed people are shot from a distance; the others are punched.
        const bool shoot = hasGun && Armed(person);
        if (!shoot) {
            if (distance > 1.1f) return Walk(rule, goal.at, 1.1f);
            if (HeldGun(hero)) return Walk(rule, goal.at, 1.1f);
            std::set<std::string> keys;
            if (bearing > 8) keys.insert("D");
            if (bearing < -8) keys.insert("A");
            hands_.Hold(keys);
            if (std::abs(bearing) < 25 && ++punchFrames_ % 20 == 0) hands_.Press(d_, "Left Ctrl");
            return;
        }
        // Shot from where the person can be seen; from close by when shots from afar do no harm.
        if (&person != shotAt_.get()) {
            shotAt_ = &person;
            shootingFrames_ = 0;
            closeIn_ = false;
            shotHealth_ = Health(person);
        }
        const float range = closeIn_ ? 2.2f : 25.f;
        if (distance > range) return Walk(rule, goal.at, range - 1);
        GameObject* gun = HeldGun(hero);
        if (!gun) {
            if (std::abs(bearing) > 4) return TurnOnFoot(bearing);
            hands_.Release();
            hands_.Press(d_, "Q");
            return;
        }
        if (std::abs(bearing) > 12) {
            hands_.Release();
            hands_.Press(d_, "G");
            return;
        }
        auto* rounds = TreeValue<SharedInt>(*gun, "弹药数");
        if (rounds && rounds->Value() <= 0) {
            hands_.Release();
            hands_.Press(d_, "R");
            return;
        }
        // The crosshair onto his chest with the mouse, then fire while it stays there.
        const vec3 chest = person.transform().position() + vec3(0, 1.1f, 0);
        const std::optional<vec2> off = CrosshairOffset(rule, chest);
        if (!off) return hands_.Release();
        const float onHim = std::max(0.18f / std::max(distance, 1.f), 0.004f);  // radians of his half width
        const bool aimed = std::abs(off->x) < onHim && std::abs(off->y) < onHim * 2;
        // Half of the error each frame: 1 pixel of mouse turns the aim by `kDegreesPerPixel`.
        Hands::MoveMouse(*off * (0.5f * kDegrees / kDegreesPerPixel));
        if (!aimed) return hands_.Hold({});
        // A gun that stays silent for two seconds of fire (put away between two shots, it waits for
        // a reload) is reloaded, as a player does.
        const int left = rounds ? rounds->Value() : 0;
        if (left != roundsSeen_) roundsSeen_ = left, silentFrames_ = 0;
        if (++silentFrames_ > 120) {
            silentFrames_ = 0;
            hands_.Release();
            hands_.Press(d_, "R");
            return;
        }
        hands_.Hold({"Left Ctrl"});
        if (++shootingFrames_ % 180 == 0) {
            const float now = Health(person);
            if (now >= shotHealth_) closeIn_ = true;  // three seconds of fire did nothing: go closer
            shotHealth_ = now;
        }
    }

    /// The angles (radians, x to the right and y up) from the crosshair to a point, as the camera
    /// sees them.
    static std::optional<vec2> CrosshairOffset(QervGameRule& rule, vec3 point) {
        Camera* camera = Camera::main();
        Transform* aim = rule.qervCamera ? rule.qervCamera->lookTarget.get() : nullptr;
        if (!camera || !aim) return std::nullopt;
        const Transform& eye = camera->transform();
        auto angles = [&](vec3 p) {
            const vec3 local = eye.InverseTransformDirection(glm::normalize(p - eye.position()));
            return vec2(std::atan2(local.x, local.z),
                        std::atan2(local.y, glm::length(vec2(local.x, local.z))));
        };
        return angles(point) - angles(aim->position());
    }

    static float Health(const GameObject& person) {
        auto* hp = TreeValue<SharedFloat>(person, "生命值");
        return hp ? hp->Value() : 0;
    }

    void TurnOnFoot(float bearing) {
        if (bearing > 0)
            hands_.Hold({"D"});
        else
            hands_.Hold({"A"});
    }

    // ---- Vehicles ----------------------------------------------------------------------------------

    /// A traffic car of the pool, which anyone may take; the level's own vehicles come first.
    static bool IsTraffic(const LandTriger& zone) {
        return zone.needReplance && zone.nowTarget.starts_with("NpcCar");
    }

    /// Walks to the nearest standing vehicle of the kind wanted and gets in with the HUD's button.
    /// A traffic car is taken only when the level has no vehicle of its own of that kind, as the
    /// level's goals are written for its own.
    void Board(QervGameRule& rule, bool helicopter) {
        LandTriger* best = nullptr;
        float bestDistance = 1e9f;
        bool bestIsTraffic = true;
        const vec3 from = rule.player->transform().position();
        for (Component* c : Application::Current().world().FindObjectsOfType(TypeOf<LandTriger>(), false)) {
            auto* zone = static_cast<LandTriger*>(c);
            Transform* parent = zone->transform().parent();
            if (!parent || static_cast<bool>(parent->gameObject().GetComponent<Helicopter>()) != helicopter)
                continue;
            // Only a vehicle that stands: running after passing traffic gets nowhere.
            if (auto* body = parent->gameObject().GetComponent<Rigidbody>();
                body && Flat(body->velocity()) > 1)
                continue;
            const bool traffic = IsTraffic(*zone);
            const float d = glm::distance(zone->transform().position(), from);
            if ((bestIsTraffic && !traffic) || (traffic == bestIsTraffic && d < bestDistance))
                bestDistance = d, best = zone, bestIsTraffic = traffic;
        }
        if (rule.landTriger && (!best || !IsTraffic(*rule.landTriger) || bestIsTraffic)) {
            GameObject* vehicle = rule.landTriger->transform().parent()
                                      ? &rule.landTriger->transform().parent()->gameObject()
                                      : nullptr;
            const bool isHelicopter = vehicle && vehicle->GetComponent<Helicopter>();
            // After a ride the rule keeps the zone the hero got out of until he steps into another,
            // with no button shown: then he walks on to a vehicle as though he stood in none.
            GameObject* button = rule.ui ? rule.ui->landInButton.get() : nullptr;
            if (isHelicopter == helicopter && button && button->activeInHierarchy() && !waitingForSeat_) {
                hands_.Release();
                // Getting in takes half a second in the zone: at a helicopter, whose body he walks
                // into, he stands still first, or he slides along it out of the zone before he is
                // seated.
                auto* body = rule.player->GetComponent<Rigidbody>();
                if (helicopter && body && Flat(body->velocity()) > 0.3f) return;
                if (Hands::TapButton(d_, button)) waitingForSeat_ = 60;
                return;
            }
        }
        if (waitingForSeat_ > 0) {
            --waitingForSeat_;
            hands_.Release();
            return;
        }
        if (!best) {
            hands_.Release();
            return;
        }
        Walk(rule, best->transform().position(), 0.3f);
    }

    void LeaveVehicle(QervGameRule& rule) {
        hands_.Release();
        if (waitingForSeat_ > 0) {
            --waitingForSeat_;
            return;
        }
        if (rule.ui && Hands::TapButton(d_, rule.ui->landoutButton.get())) waitingForSeat_ = 60;
    }

    void Drive(QervGameRule& rule, vec3 to, bool park) {
        Transform& car = rule.car->transform();
        auto* body = rule.car->GetComponent<Rigidbody>();
        const vec3 v = body ? body->velocity() : vec3(0);
        const float speed = Flat(v);
        const float forwardSpeed = glm::dot(v, car.forward());
        const float distance = Flat(to - car.position());
        const float bearing = Bearing(car, to);
        std::set<std::string> keys;
        // Within a metre and a half of the line to the goal: far off, a few degrees out would take
        // the car onto the pavement and into its trees.
        const float slack = std::clamp(glm::degrees(std::atan2(1.5f, distance)), 1.5f, 4.f);
        if (bearing > slack) keys.insert("D");
        if (bearing < -slack) keys.insert("A");
        // Slow down in time: about 4 m/s² of braking, and walking pace for the last metres.
        float wanted =
            park ? std::clamp(distance * 0.7f, 0.f, 12.f) : std::clamp(distance * 0.8f + 4, 4.f, 16.f);
        // Round a corner at a corner's pace: the further the goal lies to the side, the slower, so that
        // a sharp turn stays inside the junction instead of sweeping wide into the kerb.
        if (std::abs(bearing) > 25) wanted = std::min(wanted, std::abs(bearing) > 60 ? 4.f : 7.f);
        if (park && distance < 0.6f) {
            keys.erase("D"), keys.erase("A");
            keys.insert("Space");
        } else if (std::abs(bearing) > 100 && distance < 15) {
            keys.insert("S");  // it is behind: back up to it
        } else if (forwardSpeed < wanted) {
            keys.insert("W");
        } else if (forwardSpeed > wanted + 2) {
            keys.insert("Space");
        }
        // Stuck against something: back away for a second, steering the other way.
        if (keys.contains("W") && speed < 0.5f) {
            if (++stuckFrames_ > 120) reverseFrames_ = 60, stuckFrames_ = 0;
        } else {
            stuckFrames_ = 0;
        }
        if (reverseFrames_ > 0) {
            --reverseFrames_;
            keys = {"S", bearing > 0 ? "A" : "D"};
        }
        hands_.Hold(keys);
    }

    void Fly(QervGameRule& rule, vec3 to, bool land) {
        Transform& heli = rule.car->transform();
        auto* helicopter = rule.car->GetComponent<Helicopter>();
        auto* body = rule.car->GetComponent<Rigidbody>();
        const vec3 v = body ? body->velocity() : vec3(0);
        const float distance = Flat(to - heli.position());
        const float bearing = Bearing(heli, to);
        const vec3 local = glm::inverse(heli.rotation()) * v;  // x right, z forward
        std::set<std::string> keys;
        if (!helicopter->flying()) {
            if (!land || distance > 3) keys.insert("Space");  // spin up and lift off
            hands_.Hold(keys);
            return;
        }
        // Height: cruise above the roofs, then the goal's own height.
        const float cruise = std::max(to.y, 35.f);
        const float wantedHeight =
            land && distance < 3 ? to.y - 5 : (distance > 25 ? cruise : std::max(to.y, 15.f));
        if (heli.position().y < wantedHeight - 1 && v.y < 4) keys.insert("Space");
        if (heli.position().y > wantedHeight + 1 && v.y > -4) keys.insert("F");
        if (bearing > 5) keys.insert("E");
        if (bearing < -5) keys.insert("Q");
        const float ahead = std::cos(glm::radians(bearing)) * distance;
        const float aside = std::sin(glm::radians(bearing)) * distance;
        const float wanted = std::clamp(ahead * 0.5f, -10.f, 14.f);
        const bool climbedEnough = heli.position().y > std::min(wantedHeight, cruise) - 8 || distance < 25;
        if (climbedEnough && std::abs(bearing) < 30) {
            if (local.z < wanted - 1) keys.insert("W");
            if (local.z > wanted + 1) keys.insert("S");
        } else if (local.z > 1) {
            keys.insert("S");
        }
        if (distance < 20) {
            const float side = std::clamp(aside * 0.5f, -4.f, 4.f);
            if (local.x < side - 0.5f) keys.insert("D");
            if (local.x > side + 0.5f) keys.insert("A");
        }
        hands_.Hold(keys);
    }

    // The hero's mouse look: 0.1 of the axis per pixel, 240 degrees a second per unit of it, over
    // one frame of 1/60 s.
    static constexpr float kDegreesPerPixel = 0.1f * 240 / 60;
    static constexpr float kDegrees = 57.2958f;  // per radian

    static constexpr double kPictureDelay = 2.5;  // seconds of play into a goal

    PlaytestDriver& d_;
    Hands hands_;
    double pictureDue_ = -1;
    int pictures_ = 0;
    vec3 lastAt_{0};
    bool haveLastAt_ = false;
    Ref<GameObject> shotAt_;
    float shotHealth_ = 0;
    int shootingFrames_ = 0;
    int roundsSeen_ = -1, silentFrames_ = 0;
    bool closeIn_ = false;
    Goal::Kind lastKind_ = Goal::Kind::None;
    Ref<GameObject> lastPerson_;
    std::string lastGoal_ = "none";
    vec3 walkedFrom_{0};
    int walkFrames_ = 0, sidestepFrames_ = 0;
    int talkFrames_ = 0, punchFrames_ = 0, stuckFrames_ = 0, reverseFrames_ = 0, waitingForSeat_ = 0;
};

const bool registered = [] {
    Autoplayers().push_back({"open-world level",
                             [](PlaytestDriver&) {
                                 QervGameRule* rule = QervGameRule::Sington();
                                 return rule && rule->player && rule->levelGameObject && !rule->editorMode;
                             },
                             [](PlaytestDriver& d, double seconds) { return CityPlayer(d).Play(seconds); }});
    return true;
}();

}  // namespace

}  // namespace ct
