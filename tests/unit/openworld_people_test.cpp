// The person and car binders, the people's tree actions, the enemy spawner and health bars, and the
// people's and traffic's trees at work.
#include "backend/ads/sandbox_ad_network.h"
#include "foundation/data/data_hub.h"
#include "openworld/level/qerv_game_rule.h"
#include "openworld/people/enemy_creat.h"
#include "openworld/tree/shared_kinds.h"
#include "platform/ads/ad_network.h"
#include "platform/tree/behavior_tree.h"
#include "tests/unit/openworld_tasks.h"
#include "tests/unit/openworld_town.h"
#include "ui/image_slot.h"

namespace ct {

namespace {
// Tests people and cars at three levels: the values their binders push into tree variables, single
// actions run through TaskGame, and whole trees running in a Town. The usual order is to spawn
// from the pool, set fields on the NPC or CARNPC, call LoadData to pass them to the tree, then run
// the town and read the state back. Blows and shots reach a tree as events. TreeValue throws when
// no variable has the given name and kind, so a wrong name ends the test instead of reading as a
// default.
template <class K>
typename K::ValueType TreeValue(const GameObject& o, const char* name) {
    auto* v = dynamic_cast<K*>(FindTreeVariable(o, name));
    if (!v) throw std::runtime_error(std::string("no variable ") + name);
    return v->mValue;
}
// The box is 1 m thick and centred at -0.5, which puts its top at height 0, level with the road
// points. Taking a Town means it cannot be called before there is one.
void Ground(Town&) {
    GameObject& ground = GameObject::Create("ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {400, 1, 400};
}
}  // namespace

TEST(Binders, PushScaledValuesAndOnlyTheHitPointsAreStored) {
    Town town;
    // A factor of 2 doubles health and punch (150 to 300, 10 to 20) and halves the times (1 to
    // 0.5, 3 to 1.5).
    Main::Sington().GetUserData()->EnemyPerformance = 2.f;
    NPC& npc = *town.pool->Spawn("NPC1")->GetComponent<NPC>();
    npc.生命值 = 150;
    npc.被拳头打中的回复时间 = 1;
    npc.出手时间 = 3;
    npc.拳头攻击力 = 10;
    npc.LoadData();
    EXPECT_FLOAT_EQ(npc.GetMaxHp(), 300);
    EXPECT_FLOAT_EQ(npc.GetCurrentHp(), 300);
    EXPECT_FLOAT_EQ(TreeValue<SharedFloat>(npc.gameObject(), "被拳头打中的回复时间"), 0.5f);
    EXPECT_FLOAT_EQ(TreeValue<SharedFloat>(npc.gameObject(), "出手时间"), 1.5f);
    EXPECT_FLOAT_EQ(TreeValue<SharedFloat>(npc.gameObject(), "拳头攻击力"), 20);
    // Loading again scales the health once more, 300 to 600, because the scaled figure was written
    // back to the binder. The punch stays 20, as its field still holds 10.
    npc.LoadData();
    EXPECT_FLOAT_EQ(npc.GetMaxHp(), 600);
    EXPECT_FLOAT_EQ(TreeValue<SharedFloat>(npc.gameObject(), "拳头攻击力"), 20);
    // Two loads must not enter the same person twice.
    EXPECT_EQ(town.system->NpcNPCs.size(), 1u);
}

TEST(Binders, APersonWearsOneOfItsLooksFromItsFirstFrame) {
    Town town;
    NPC& npc = *town.pool->Spawn("NPC3")->GetComponent<NPC>();
    town.Run(0.02);  // the model's parts are built after the binder is created
    const Color top = TopColour(npc);
    // Which look it gets is left open; the test accepts any top colour from the list.
    EXPECT_TRUE(std::any_of(npc.skinList.begin(), npc.skinList.end(),
                            [&](const PeopleSkin& s) { return s.top == top; }));
}

TEST(Binders, ASpawnAgainStartsFromTheBindersFields) {
    Town town;
    Transform* t = town.pool->Spawn("NpcCar3");
    CARNPC& car = *t->GetComponent<CARNPC>();
    BehaviorTree& tree = *car.bt;
    // Leaves the tree as a wreck would, with values that must not survive the trip through the
    // pool.
    tree.SetVariableValue("state", StateEnum::CarState::摧毁);
    tree.SetVariableValue("hp", -20.f);
    tree.SetVariableValue("hitCount", 4);
    town.pool->Despawn(*t);
    EXPECT_TRUE(town.system->NpcCars.empty());
    // The pool hands back the very same object, so whatever is not set again would carry over from
    // the last use.
    ASSERT_EQ(town.pool->Spawn("NpcCar3"), t);
    car.LoadData();
    EXPECT_EQ(TreeValue<SharedCarStateVariable>(car.gameObject(), "state"), StateEnum::CarState::行驶);
    EXPECT_FLOAT_EQ(TreeValue<SharedFloat>(car.gameObject(), "hp"), 300);
    EXPECT_EQ(TreeValue<SharedInt>(car.gameObject(), "hitCount"), 0);
    EXPECT_TRUE(car.CompareTag("Car"));
    EXPECT_EQ(TreeValue<SharedTransformList>(car.gameObject(), "wheels").size(), 4u);

    Transform* p = town.pool->Spawn("NPC2");
    NPC& npc = *p->GetComponent<NPC>();
    // Changes the tree's variable and not the binder's field, so the next load has a normal state
    // to restore.
    npc.bt->SetVariableValue("当前的状态", StateEnum::HumanState::死亡);
    town.pool->Despawn(*p);
    town.pool->Spawn("NPC2");
    npc.LoadData();
    EXPECT_EQ(npc.GetCurrentState(), StateEnum::HumanState::正常);
}

TEST(PeopleActions, GunModeMoveStopsAtArrivalAndKeepsTheFall) {
    const char* vars = R"({"to": {"kind": "SharedVector3"}, "foe": {"kind": "SharedTransform"},
                           "aim": {"kind": "SharedTransform"}, "v": {"kind": "SharedVector3"}})";
    const char* move = R"({"type": "NPCGunModeMove", "runSpeed": 3, "VecSpeed": {"var": "v"},
        "targetPosition": {"var": "to"}, "arriveDistance": 2, "fightTarget": {"var": "foe"},
        "offset": [0, 1, 0], "fireTarget": {"var": "aim"}})";
    struct Case {
        vec3 to;
        vec3 velocity;  // after the tick, with the body falling at 4 m/s
    };
    // The first goal is 2 m away on the flat and 5 m up: height is ignored, so it counts as
    // arrived and the body stops. The second is 10 m off, so the body runs at 3 m/s along z. The
    // fall of 4 m/s stays in both.
    for (Case c : {Case{{0, 5, 2}, {0, -4, 0}}, Case{{0, 0, 10}, {0, -4, 3}}}) {
        TaskGame g(move, vars);
        auto& body = g.npc.AddComponent<Rigidbody>();
        body.useGravity = false;
        body.SetVelocity({0, -4, 0});
        Transform& foe = GameObject::Create("foe").transform();
        foe.SetPosition({7, 0, 7});
        Transform& aim = GameObject::Create("aim").transform();
        g.Var<SharedVector3>("to") = c.to;
        g.Var<SharedTransform>("foe") = &foe;
        g.Var<SharedTransform>("aim") = &aim;
        EXPECT_EQ(g.Tick(0.001f), TaskStatus::Success);
        EXPECT_NEAR(glm::distance(body.velocity(), c.velocity), 0, 1e-3f) << c.to.z;
        // The foe's position plus the offset, (7, 0, 7) + (0, 1, 0). It is set on arrival as well
        // as on the move.
        EXPECT_EQ(aim.position(), vec3(7, 1, 7));
    }
    TaskGame g(move, vars);
    EXPECT_EQ(g.Tick(), TaskStatus::Failure);  // no fight target
}

TEST(PeopleActions, NewPositionLiesOnTheCircleRoundTheTarget) {
    TaskGame g(
        R"({"type": "NPCCreatPosFromTarget", "target": {"var": "t"}, "newPosition": {"var": "p"}, "Distance": 6})",
        R"({"t": {"kind": "SharedTransform"}, "p": {"kind": "SharedVector3"}})");
    // The tree completes on each tick; without the restart, the later ticks would not run the task
    // again.
    g.Tree().restartWhenComplete = true;
    EXPECT_EQ(g.Tick(), TaskStatus::Failure);
    Transform& t = GameObject::Create("t").transform();
    t.SetPosition({3, 1, -2});
    g.Var<SharedTransform>("t") = &t;
    // Repeated because the direction is left open; what has to hold for each new point is the
    // distance of 6 m and the target's height.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(g.Tick(), TaskStatus::Success);
        vec3 d = g.Var<SharedVector3>("p") - t.position();
        EXPECT_NEAR(d.y, 0, 1e-4f);
        EXPECT_NEAR(glm::length(d), 6, 1e-4f);
    }
}

TEST(PeopleActions, NextRoadPointByLinePingPongAndLoop) {
    const char* vars = R"({"at": {"kind": "SharedTransform"}, "out": {"kind": "SharedTransform"},
                           "dir": {"kind": "SharedBool", "value": true}})";
    // The task's own field is also called "type", a key that already names the task, so it goes
    // into the nested "fields" object.
    auto tree = [&](const char* type) {
        return std::string(R"({"type": "GetNextCPoint", "fields": {"type": ")") + type +
               R"("}, "target": {"var": "at"}, "dir": {"var": "dir"}, "storetransfrom": {"var": "out"}})";
    };
    struct Case {
        const char* type;
        std::vector<const char*> expected;  // names of the points reached from the last, tick by tick
    };
    // The walk starts on the last point. A line ends there, pingpong turns back through p1 to p0
    // and then turns again, and loop goes on to p0.
    for (const Case& c :
         {Case{"line", {}}, Case{"pingpong", {"p1", "p0", "p1"}}, Case{"loop", {"p0", "p1"}}}) {
        SCOPED_TRACE(c.type);
        TaskGame g(tree(c.type), vars);
        g.Tree().restartWhenComplete = true;
        std::vector<QervTriger*> p;
        for (int i = 0; i < 3; ++i)
            p.push_back(&GameObject::Create("p" + std::to_string(i)).AddComponent<QervTriger>());
        // Links the points into a ring in all three cases, so the ends of the road show only in
        // the isfrist and islast marks and not in a null link.
        for (int i = 0; i < 3; ++i) {
            p[i]->next = p[(i + 1) % 3];
            p[i]->previous = p[(i + 2) % 3];
        }
        p[0]->isfrist = p[2]->islast = true;
        g.Var<SharedTransform>("at") = &p[2]->transform();
        if (c.expected.empty()) {
            EXPECT_EQ(g.Tick(), TaskStatus::Failure);
            EXPECT_FALSE(g.Var<SharedTransform>("out"));
        }
        for (const char* name : c.expected) {
            EXPECT_EQ(g.Tick(), TaskStatus::Success);
            EXPECT_EQ(g.Var<SharedTransform>("out")->name(), name);
            // Feeds the point just reached back in as the next start. On the pingpong way back the
            // task must remember its own direction at p1, since the variable still says forward.
            g.Var<SharedTransform>("at") = g.Var<SharedTransform>("out");
        }
        EXPECT_TRUE(g.Var<SharedBool>("dir"));  // the tree's own direction is left alone
    }
}

TEST(EnemyCreat, SpawnsItsPersonAndGoesWhenThePersonDoes) {
    // Build 2 gives a person; build 4 is the case where the spawner has nothing to spawn.
    for (int build : {2, 4}) {
        SCOPED_TRACE(build);
        Town town;
        GameObject& spot = GameObject::Create("spawner");
        spot.transform().SetPosition({5, 0, 5});
        spot.transform().SetEulerAngles({0, 90, 0});
        auto& spawner = spot.AddComponent<EnemyCreat>();
        spawner.体格 = build;
        spawner.皮肤 = 1;
        spawner.生命值 = 80;
        // Turns false once the spawner is destroyed, where a plain pointer would be left dangling.
        Ref<EnemyCreat> live = &spawner;
        town.Run(0.05);
        if (build == 4) {  // there is no fourth build: nothing spawns, nothing breaks, the spawner goes
            EXPECT_FALSE(live);
            continue;
        }
        ASSERT_TRUE(live);
        ASSERT_TRUE(live->target);
        NPC& npc = *live->target->GetComponent<NPC>();
        EXPECT_FALSE(npc.autoCull);
        EXPECT_TRUE(npc.简单巡逻 && npc.是否警戒);
        EXPECT_FLOAT_EQ(npc.GetMaxHp(), 80);
        // The person takes the spawner's heading: a turn of 90 degrees faces +x.
        EXPECT_NEAR(glm::distance(npc.transform().forward(), vec3(1, 0, 0)), 0, 1e-4f);
        EXPECT_TRUE(town.system->NpcNPCs.empty());  // an enemy holds no pedestrian's place
        const Color top = TopColour(npc);
        // The skin number counts from zero, and it picks from spSkinList and not from the skinList
        // of ordinary pedestrians.
        EXPECT_EQ(top, npc.spSkinList[1].top);
        // Watches the whole object, since the spawner's object has to go along with its component.
        Ref<GameObject> self(&spot);
        town.pool->Despawn(npc.transform());
        town.Run(0.05);
        EXPECT_FALSE(self);
    }
}

TEST(EnemyHpCenter, ShowsBarsForPeopleNearAndInAShownState) {
    Town town;
    GameObject& player = GameObject::Create("player");
    player.SetTag("Player");
    auto& center = GameObject::Create("rule").AddComponent<EnemyHpCenter>();
    GameObject& bar = GameObject::Create("bar");
    center.hpSlotPrefab = &bar.AddComponent<ImageSlot>();
    center.showHpStates = {StateEnum::HumanState::肉搏};
    auto person = [&](float x, StateEnum::HumanState s) {
        Transform* t = town.pool->Spawn("NPC1");
        t->SetPosition({x, 0, 0});
        NPC& npc = *t->GetComponent<NPC>();
        // The state must be set before LoadData, which passes it on to the tree.
        npc.当前的状态 = s;
        npc.LoadData();
        return &npc;
    };
    // The player stands at the origin. 50 m is still in range and 50.5 m is not; the third person
    // is close by but in a state that shows no bar.
    NPC* near = person(50, StateEnum::HumanState::肉搏);
    NPC* far = person(50.5f, StateEnum::HumanState::肉搏);
    NPC* calm = person(10, StateEnum::HumanState::正常);
    center.CheckHpList();
    ASSERT_EQ(center.hpList.size(), 1u);
    EXPECT_EQ(center.hpList[0].target, Ref<NPC>(near));
    EXPECT_EQ(near->hpSlot, center.hpList[0].hpSlot);
    EXPECT_FALSE(far->hpSlot);
    EXPECT_FALSE(calm->hpSlot);
    // A change of state loses the bar at the next check; the entry goes once the bar is gone.
    near->bt->SetVariableValue("当前的状态", StateEnum::HumanState::正常);
    center.CheckHpList();
    town.Run(0.02);
    center.CheckHpList();
    EXPECT_TRUE(center.hpList.empty());
}

TEST(EnemyHpCenter, InACarTheBarsMeasureFromTheCar) {
    Town town;
    Ads::SetNetwork(std::make_unique<SandboxAdNetwork>(false));
    GameObject& ruleObject = GameObject::Create("Rule");
    // The object stays inactive while the rule is added, so that editorMode is already set when
    // the rule starts up.
    ruleObject.SetActive(false);
    auto& rule = ruleObject.AddComponent<QervGameRule>();
    rule.editorMode = true;
    ruleObject.SetActive(true);
    town.Run(0.02);  // the rule makes its hero
    ASSERT_TRUE(rule.player);
    // The hero has got into a car 100 m away: he is hidden, and the car is the player's body.
    rule.player->transform().SetPosition({0, 0, 0});
    rule.player->SetActive(false);
    GameObject& car = GameObject::Create("car");
    car.transform().SetPosition({100, 0, 0});
    rule.car = &car;
    rule.inCar = true;
    auto& center = ruleObject.AddComponent<EnemyHpCenter>();
    GameObject& bar = GameObject::Create("bar");
    center.hpSlotPrefab = &bar.AddComponent<ImageSlot>();
    center.showHpStates = {StateEnum::HumanState::肉搏};
    auto person = [&](float x) {
        Transform* t = town.pool->Spawn("NPC1");
        t->SetPosition({x, 0, 0});
        NPC& npc = *t->GetComponent<NPC>();
        npc.当前的状态 = StateEnum::HumanState::肉搏;
        npc.LoadData();
        return &npc;
    };
    // 10 m from the car but 110 m from the hidden hero, so a bar here proves that the car is the
    // centre.
    NPC* byTheCar = person(110);
    NPC* whereHeGotIn = person(5);
    center.CheckHpList();
    EXPECT_TRUE(byTheCar->hpSlot);
    EXPECT_FALSE(whereHeGotIn->hpSlot) << "95 m from the car: too far for a bar";
}

// ---- the trees at work ---------------------------------------------------------------------------

namespace {
/// A pedestrian of the pool on a ground, on a pavement ring it walks.
struct Walker {
    // The fields are set before LoadData hands them to the tree. The foe is tagged as the player
    // and stands 1.5 m from the origin, close enough to be hit back.
    explicit Walker(bool coward = false, bool armed = false) {
        Ground(town);
        road = &town.Road("NpcPoint", {{0, 0, 0}, {0, 0, 6}, {6, 0, 6}, {6, 0, 0}});
        Transform* t = town.pool->Spawn("NPC1");
        npc = t->GetComponent<NPC>();
        npc->目标路径点 = &road->points[1]->transform();
        npc->是否懦弱 = coward;
        npc->是否有枪 = armed;
        npc->行走速度 = 2;
        npc->LoadData();
        foe.SetTag("Player");
        foe.transform().SetPosition({1.5f, 0, 0});
    }
    StateEnum::HumanState State() const { return npc->GetCurrentState(); }
    /// A blow from the player standing by, as the hero's tree deals it.
    void Hurt(float damage) { npc->bt->SendEvent("Punched", std::string("Small"), damage); }
    // Declared first so that the town is up before the foe is created. The foe in turn exists
    // before the constructor's body runs, although it is declared last.
    Town town;
    QervRoad* road = nullptr;
    NPC* npc = nullptr;
    GameObject& foe = GameObject::Create("foe");
};
}  // namespace

TEST(PeopleTree, APedestrianWalksItsRoadFromPointToPoint) {
    Walker w;
    const vec3 start = w.npc->transform().position();
    std::set<std::string> reached;
    for (int i = 0; i < 60 * 12; ++i) {
        w.town.game.Frame();

        // Collects the names of the points it heads for, the first one included, so three names
        // mean it moved on at least twice.
        if (auto* at = TreeValue<SharedTransform>(w.npc->gameObject(), "目标路径点").get())
            reached.insert(at->name());
    }
    EXPECT_GT(glm::distance(w.npc->transform().position(), start), 0.5f);
    EXPECT_GE(reached.size(), 3u);
    EXPECT_LT(std::abs(w.npc->transform().position().y), 0.2f);  // on its feet, on the ground
}

TEST(PeopleTree, HurtPeopleFightFleeFallAndDie) {
    using S = StateEnum::HumanState;
    struct Case {
        const char* what;
        bool coward, armed;
        float damage;
        std::vector<S> seen;  // the states it passes through, in order
    };
    const Case cases[] = {
        {"a punch: staggers, then fights back", false, false, 5, {S::被打, S::肉搏}},
        {"a coward runs", true, false, 5, {S::被打, S::惊慌跑路}},
        {"armed: draws", false, true, 5, {S::被打, S::持枪}},
        {"a heavy blow knocks down", false, false, 30, {S::受伤倒地, S::站立}},
        {"no health left", false, false, 1000, {S::死亡}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walker w(c.coward, c.armed);
        // Gives the tree a moment to settle, so that the blow lands on a person in the normal
        // state.
        w.town.Run(0.2);
        EXPECT_EQ(w.State(), S::正常);
        w.Hurt(c.damage);
        std::vector<S> seen;
        for (int i = 0; i < 60 * 4; ++i) {
            w.town.game.Frame();
            // Notes a state only when it changes, so a state that lasts many frames takes one
            // entry.
            if (seen.empty() || seen.back() != w.State()) seen.push_back(w.State());
        }
        // Must stop the test if too few states were seen, because std::equal would then read past
        // the end of the list.
        ASSERT_GE(seen.size(), c.seen.size());
        // Compares the beginning only; what the person does after the listed states is left open.
        EXPECT_TRUE(std::equal(c.seen.begin(), c.seen.end(), seen.begin()));
        // Health is not cut off at zero: the blow of 1000 must leave the maximum minus 1000, even
        // when that is negative.
        EXPECT_FLOAT_EQ(w.npc->GetCurrentHp(), w.npc->GetMaxHp() - c.damage);
    }
}

TEST(PeopleTree, AFighterClosesInAndPunchesItsFoe) {
    Walker w;
    // The foe is another person, standing in for the player: it takes the blows as its tree hears them.
    Object::DestroyImmediate(&w.foe);
    Transform* foe = w.town.pool->Spawn("NPC2");
    foe->SetPosition({3, 0, 0});
    foe->gameObject().SetTag("Player");
    NPC& other = *foe->GetComponent<NPC>();
    // Without a road point the other person has nowhere to walk to and stays within reach.
    other.目标路径点 = nullptr;
    other.LoadData();
    w.town.Run(0.2);
    // A blow of 1 is enough to start the fight and costs the fighter next to nothing.
    w.Hurt(1);
    w.town.Run(6);
    EXPECT_EQ(w.State(), StateEnum::HumanState::肉搏);
    EXPECT_LT(glm::distance(w.npc->transform().position(), foe->position()), 2.f);
    EXPECT_LT(other.GetCurrentHp(), other.GetMaxHp());
}

}  // namespace ct

namespace ct {

namespace {
/// A traffic car of the pool on a long straight road, driving.
struct Traffic {
    // The points run straight along +z, 20 m apart, and the car is sent to the second one, so it
    // needs no bends during a test.
    Traffic() {
        Ground(town);
        road =
            &town.Road("CarPoint", {{0, 0, 0}, {0, 0, 20}, {0, 0, 40}, {0, 0, 60}, {0, 0, 80}, {0, 0, 100}});
        Transform* t = town.pool->Spawn("NpcCar1");
        car = t->GetComponent<CARNPC>();
        car->target = &road->points[1]->transform();
        car->LoadData();
    }
    StateEnum::CarState State() const {
        return TreeValue<SharedCarStateVariable>(car->gameObject(), "state");
    }
    // Leaves out the vertical part, so that bouncing on the ground does not count as driving.
    float Speed() const {
        const vec3 v = car->GetComponent<Rigidbody>()->velocity();
        return glm::length(vec2(v.x, v.z));
    }
    /// Something standing 5 m ahead of the car's nose.
    GameObject& Ahead(const char* tag) {
        GameObject& o = GameObject::Create(tag);
        o.SetTag(tag);
        const Transform& c = car->transform();
        // The box is 2 m high and centred 1 m above the car's origin, so it stands from that level
        // upwards, across the car's path.
        o.transform().SetPosition(c.position() + c.forward() * 6.5f + vec3(0, 1, 0));
        o.AddComponent<BoxCollider>().size = {2, 2, 1};
        return o;
    }
    Town town;
    QervRoad* road = nullptr;
    CARNPC* car = nullptr;
};
}  // namespace

TEST(CarTree, DrivesStopsForWhatIsAheadAndGoesOn) {
    using C = StateEnum::CarState;
    struct Case {
        const char* tag;
        C stopped;
    };
    // The tag decides how the stop is labelled: people and the player count as someone in the way,
    // anything else as a passing obstacle.
    for (Case c : {Case{"Untagged", C::暂时停止}, Case{"Player", C::被人拦截}, Case{"People", C::被人拦截}}) {
        SCOPED_TRACE(c.tag);
        Traffic t;
        // Time to get above 3 m/s, so that the stop below is a real braking and not a car that
        // never set off.
        t.town.Run(2);
        EXPECT_EQ(t.State(), C::行驶);
        EXPECT_GT(t.Speed(), 3);
        GameObject& thing = t.Ahead(c.tag);
        t.town.Run(0.5);
        EXPECT_EQ(t.State(), c.stopped);
        EXPECT_LT(t.Speed(), 0.5f);
        // Once the way is free, the car must pick up again by itself, without an event or a new
        // load.
        Object::Destroy(&thing);
        t.town.Run(1.5);
        EXPECT_EQ(t.State(), C::行驶);
        EXPECT_GT(t.Speed(), 1);
    }
}

TEST(CarTree, ACarWithoutDriverStandsAndAWreckStaysDestroyed) {
    using C = StateEnum::CarState;
    Traffic t;
    t.car->noDriver = true;
    t.car->LoadData();
    t.town.Run(1);
    EXPECT_EQ(t.State(), C::停止);
    EXPECT_LT(t.Speed(), 0.1f);

    Traffic u;
    u.town.Run(1);
    // The car starts with 300, so a shot of 200 leaves 100 and it drives on.
    u.car->bt->SendEvent("Shot", 200.f);
    u.town.Run(0.2);
    EXPECT_EQ(u.State(), C::行驶);
    EXPECT_FLOAT_EQ(TreeValue<SharedFloat>(u.car->gameObject(), "hp"), 100);
    // 100 - 150 falls below zero and wrecks it. A blow carries its size as well as the damage,
    // while a shot carries the damage alone.
    u.car->bt->SendEvent("Punched", std::string("Big"), 150.f);
    u.town.Run(1);
    EXPECT_EQ(u.State(), C::摧毁);
    EXPECT_LT(u.Speed(), 0.1f);
}

}  // namespace ct

namespace ct {

TEST(CarTree, ACarWithoutARoadIsLeftToWhoeverDrivesIt) {
    Traffic t;
    // No target means no road. It has to be cleared before LoadData, since the fixture has already
    // loaded the car with one.
    t.car->target = nullptr;
    t.car->autoCull = false;  // the player's own car, say
    t.car->LoadData();
    Rigidbody& body = *t.car->GetComponent<Rigidbody>();
    t.town.Run(0.2);
    // Set from outside, as a driver would. If the tree still steered the car, the speed would soon
    // leave the 6 m/s; the margin of 0.5 leaves room for the physics.
    body.SetVelocity({0, 0, 6});
    t.town.Run(0.1);
    EXPECT_NEAR(t.Speed(), 6, 0.5f);  // neither driven on nor braked by the tree
    EXPECT_EQ(t.State(), StateEnum::CarState::行驶);
}

TEST(PeopleTree, TheDeadGoBackToThePoolAfterAWhile) {
    Walker w;
    w.town.Run(0.2);
    w.Hurt(10000);
    // After a second the body is dead but still lies there, so death and the return to the pool
    // are separate steps.
    w.town.Run(1);
    EXPECT_EQ(w.State(), StateEnum::HumanState::死亡);
    EXPECT_TRUE(w.town.pool->IsSpawned(w.npc->transform()));
    w.town.Run(8);
    // The person can still be asked for its transform because the pool keeps the object instead of
    // destroying it.
    EXPECT_FALSE(w.town.pool->IsSpawned(w.npc->transform()));
    EXPECT_TRUE(w.town.system->NpcNPCs.empty());
}

}  // namespace ct
