// The hero's tree actions, his binder and template, the gun loaders, the reload scripts and the
// muzzle fire.
#include <fstream>
#include <sstream>

#include "foundation/data/data_hub.h"
#include "openworld/guns/gun_parts.h"
#include "openworld/guns/reload_sound.h"
#include "openworld/hero/character_movers.h"
#include "openworld/hero/player_ex_bt.h"
#include "openworld/ik/set_ik_position.h"
#include "openworld/tree/shared_kinds.h"
#include "platform/input/controls.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/pool/object_pool.h"
#include "platform/storage/prefs.h"
#include "tests/unit/openworld_tasks.h"

namespace ct {

namespace {
// Reads a game asset as text. A file that cannot be opened gives an empty string, not an error, so
// a wrong path shows up later, where the content is used.
std::string GameFile(const std::string& path) {
    std::ifstream in(std::string(CROSSTOWN_ASSETS_DIR) + "/" + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The data file and the first three guns (templates, models, trees), as the game has them.
std::map<std::string, std::string> GunFiles() {
    // The keys are the paths under which the test game finds its files. Since the contents are the
    // game's own data, the damage, rate and ammunition figures expected below change whenever that
    // data does.
    std::map<std::string, std::string> files{{"resources/qdx_data.json", GameFile("resources/qdx_data.json")},
                                             {"resources/BT/Gun.json", GameFile("resources/BT/Gun.json")}};
    for (const char* gun : {"gun1", "gun2", "gun3"}) {
        for (const std::string& path :
             {std::string("resources/Weapons/") + gun + ".json",
              std::string("resources/BT/Guns/") + gun + ".json", std::string("models/guns/") + gun + ".json"})
            files[path] = GameFile(path);
    }
    return files;
}

// The variables are shared by the hero tests, and a test fills in the object references it needs.
// "rot" starts at (7, 7, 7) so that a task that writes zero can be told from one that writes
// nothing.
const char* kHeroVars = R"({
    "guns": {"kind": "SharedStringList"}, "id": {"kind": "SharedInt"}, "data": {"kind": "SharedGunData"},
    "gun": {"kind": "SharedGameObject"}, "IK": {"kind": "SharedObject"}, "hand": {"kind": "SharedTransform"},
    "body": {"kind": "SharedGameObject"}, "aim": {"kind": "SharedTransform"}, "origin": {"kind": "SharedTransform"},
    "angle": {"kind": "SharedFloat"}, "npc": {"kind": "SharedBool", "value": true},
    "gunId": {"kind": "SharedString", "value": "gun2"}, "f": {"kind": "SharedFloat", "value": 1},
    "r": {"kind": "SharedFloat", "value": 0.5}, "run": {"kind": "SharedFloat", "value": 2},
    "turn": {"kind": "SharedFloat", "value": 90}, "vec": {"kind": "SharedVector3"},
    "rot": {"kind": "SharedVector3", "value": [7, 7, 7]} })";

// The equip node, used alone or spliced into larger trees. Its last field, "initGunId": false,
// makes the task go by the index in "id"; one test below cuts that field out by its exact text, so
// changes here must keep the two in step.
const char* kLoad = R"({"type": "HeroLoadAGun", "guns": {"var": "guns"}, "nowGunID": {"var": "id"},
    "nowGunDataSave": {"var": "data"}, "gun": {"var": "gun"}, "LeftHandCtrl": {"var": "IK"},
    "rightHand": {"var": "hand"}, "body": {"var": "body"}, "aimingPoint": {"var": "aim"}, "initGunId": false})";

/// A holder for the gun loaders: the weapon pool, a hand, a left-hand IK and an aim point.
struct Armoury {
    // Everything the equip nodes refer to is set up before the first tick. "unlocked" fills both
    // the saved unlock flags and the gun list, in the given order, and "id" is an index into that
    // list.
    explicit Armoury(const std::string& nodes,
                     const std::vector<std::string>& unlocked = {"gun1", "gun2", "gun3"})
        : g(nodes, kHeroVars, GunFiles()) {
        // The key's odd spelling belongs to the saved data format and has to match what the tasks
        // read.
        for (const std::string& key : unlocked) Prefs::SetInt(key + "_isunlcok", 1);
        auto& p = GameObject::Create("WeaponPool").AddComponent<ObjectPool>();
        // The pool offers all three guns whatever is unlocked, so which gun comes out depends on
        // the list and not on the pool's stock.
        for (const char* gun : {"gun1", "gun2", "gun3"})
            p.items.push_back({gun, TemplateRef{std::string("Weapons/") + gun}});
        pool = &p;
        g.Var<SharedObject>("IK") = Ref<Object>(&g.npc.AddComponent<SetIKPosition>());
        g.Var<SharedTransform>("hand") = &GameObject::Create("hand").transform();
        g.Var<SharedTransform>("aim") = &GameObject::Create("aim").transform();
        g.Var<SharedGameObject>("body") = &g.npc;
        g.Var<SharedStringList>("guns") = std::make_shared<StringList>(unlocked);
    }
    GameObject* Held() { return g.Var<SharedGameObject>("gun").get(); }
    // Reads a variable from the tree of the held gun. It dereferences Held(), so a gun must be in
    // hand. A missing name, or a variable of another kind than K, comes back as a default value
    // such as 0, false or an empty reference.
    template <class K>
    typename K::ValueType GunVar(const char* name) {
        auto* v = dynamic_cast<K*>(FindTreeVariable(*Held(), name));
        return v ? v->Value() : typename K::ValueType{};
    }
    TaskGame g;
    ObjectPool* pool = nullptr;
};
}  // namespace

// The list is added to and not rebuilt, so two runs give gun1 and gun3 twice. Each run also clears
// the left hand's target and destroys the gun in "gun".
TEST(HeroTasks, GunListAppendsTheUnlockedGunsEveryRun) {
    TaskGame g(R"({"type": "Repeater", "count": 2, "children": [
                   {"type": "HeroDataLoad", "gunList": {"var": "guns"}, "ik": {"var": "IK"}, "gun": {"var": "gun"}}]})",
               kHeroVars, GunFiles());
    // Only gun3 is unlocked by hand. That gun1 appears in the result as well shows that it counts
    // as unlocked while nothing is saved for it.
    Prefs::SetInt("gun3_isunlcok", 1);
    auto& hand = g.npc.AddComponent<SetIKPosition>();
    hand.target = &GameObject::Create("grip").transform();
    g.Var<SharedObject>("IK") = Ref<Object>(&hand);
    GameObject& held = GameObject::Create("held");
    g.Var<SharedGameObject>("gun") = &held;
    // A Ref reads as null once its object is destroyed, which a plain pointer could not show.
    Ref<GameObject> heldRef = &held;
    g.Tick();
    g.Tick();
    EXPECT_EQ(*g.Var<SharedStringList>("guns"), (StringList{"gun1", "gun3", "gun1", "gun3"}));
    EXPECT_EQ(hand.target.get(), nullptr) << "the left hand lets go";
    EXPECT_EQ(heldRef.get(), nullptr) << "the held gun is destroyed";
}

TEST(HeroTasks, WithNoGunUnlockedTheListStaysEmptyAndEquippingFails) {
    // The equip node runs second in the Sequence, on the list that the data node has just left
    // behind.
    TaskGame g(std::string(R"({"type": "Sequence", "children": [
                   {"type": "HeroDataLoad", "gunList": {"var": "guns"}, "ik": {"var": "IK"}, "gun": {"var": "gun"}},)") +
                   kLoad + "]}",
               kHeroVars, GunFiles());
    // An explicit 0 is needed, because gun1 is open by default.
    Prefs::SetInt("gun1_isunlcok", 0);
    g.Var<SharedObject>("IK") = Ref<Object>(&g.npc.AddComponent<SetIKPosition>());
    g.Var<SharedStringList>("guns") = std::make_shared<StringList>();
    EXPECT_EQ(g.Tick(), TaskStatus::Failure);
    EXPECT_TRUE(g.Var<SharedStringList>("guns")->empty());
    EXPECT_EQ(g.Var<SharedGameObject>("gun").get(), nullptr);
}

// The aim point is set in the owner's frame, and one tick must turn the owner towards it, put out
// an angle value and limit how high the point may be. The limit applies to the point and not to
// the output.
TEST(HeroTasks, AimingTurnsTheOwnerAndHoldsTheElevationWithinTheLimits) {
    struct Case {
        const char* what;
        vec3 aimLocal;    ///< in the owner's frame; the origin is at (0, 1.5, 0)
        float angle;      ///< the output
        float elevation;  ///< degrees, after the limits
        float yaw;        ///< of the owner afterwards
    };
    const float r = 5, up40 = glm::radians(40.f), down10 = glm::radians(-10.f);
    // The output is degrees * 0.0111111 + 0.5, so level gives 0.5 and 10° down gives about 0.389.
    // At 40° up it is about 0.944, worked out from the full 40° although the point itself is
    // brought down to 30°, for which the formula would give about 0.833.
    const Case cases[] = {
        {"40° up is held at 30°",
         {0, 1.5f + r * std::sin(up40), r * std::cos(up40)},
         40 * 0.0111111f + 0.5f,
         30,
         0},
        {"level", {0, 1.5f, r}, 0.5f, 0, 0},
        {"10° down stays",
         {0, 1.5f + r * std::sin(down10), r * std::cos(down10)},
         -10 * 0.0111111f + 0.5f,
         -10,
         0},
        {"to the right: the owner turns", {r, 1.5f, 0}, 0.5f, 0, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TaskGame g(
            R"({"type": "HeroShootViewDeal", "aimingPointTarget": {"var": "aim"}, "originalPoint": {"var": "origin"},
                       "angle": {"var": "angle"}, "IsNpc": {"var": "npc"}})",
            kHeroVars);
        // Both points are children of the owner, so they turn with him. The task has to make up
        // for that to keep the aim point where it was in the world.
        Transform& origin = GameObject::Create("origin", &g.npc.transform()).transform();
        origin.SetLocalPosition({0, 1.5f, 0});
        Transform& aim = GameObject::Create("aim", &g.npc.transform()).transform();
        aim.SetLocalPosition(c.aimLocal);
        // Kept before the tick, because the task may move the point.
        const vec3 aimWorld = aim.position();
        g.Var<SharedTransform>("origin") = &origin;
        g.Var<SharedTransform>("aim") = &aim;
        EXPECT_EQ(g.Tick(), TaskStatus::Success);
        EXPECT_NEAR(g.Var<SharedFloat>("angle"), c.angle, 1e-4f);
        // Euler angles can come back negative or just off a full turn; adding 360 before fmod
        // brings them into 0 to 360.
        EXPECT_NEAR(std::fmod(g.npc.transform().eulerAngles().y + 360, 360.f), c.yaw, 0.01f);
        EXPECT_EQ(aim.parent(), &g.npc.transform());
        // No sideways offset in the owner's frame means that he now faces the point.
        EXPECT_NEAR(aim.localPosition().x, 0, 1e-4f);
        const vec3 d = aim.position() - origin.position();
        // The elevation is measured again from the result: for the limited case d.y must be 2.5 at
        // a distance of 5, since asin(0.5) is 30°. The distance to the origin must survive the
        // limit too.
        EXPECT_NEAR(glm::degrees(std::asin(d.y / glm::length(d))), c.elevation, 0.01f);
        EXPECT_NEAR(glm::length(d), r, 1e-3f);
        // In the cases the limit does not touch, the point's world position is unchanged, even
        // where the owner turned 90° beneath it.
        if (c.elevation == 0 || c.elevation == -10) {
            EXPECT_NEAR(glm::distance(aim.position(), aimWorld), 0, 1e-4f) << "the aim point stays put";
        }
    }
}

// With f = 1, r = 0.5 and a run speed of 2, forward motion is 2 in both modes. In gun mode r moves
// the body sideways, 0.5 * 2 = 1; on foot it turns the body instead, 0.5 * 90 = 45 degrees per
// second about y.
TEST(HeroTasks, SpeedVectorStrafesInGunModeAndTurnsOtherwise) {
    for (bool gunMode : {true, false}) {
        SCOPED_TRACE(gunMode ? "gun mode" : "on foot");
        TaskGame g(
            std::string(R"({"type": "CharacterSpeedDeal", "fInpute": {"var": "f"}, "rInpute": {"var": "r"},
                                   "runSpeed": {"var": "run"}, "angleSpeed": {"var": "turn"}, "vecSpeed": {"var": "vec"},
                                   "rotateSpeed": {"var": "rot"}, "body": {"var": "body"}, "isGunMode": )") +
                (gunMode ? "true" : "false") + "}",
            kHeroVars);
        GameObject& body = GameObject::Create("body");
        body.transform().SetEulerAngles({0, 90, 0});  // forward +x, right -z
        auto& rb = body.AddComponent<Rigidbody>();
        rb.useGravity = false;
        // The old horizontal speed of 5 must be replaced, while the vertical -3 has to come
        // through, or a falling body would hang in the air as soon as it is steered.
        rb.SetVelocity({5, -3, 5});
        g.Var<SharedGameObject>("body") = &body;
        EXPECT_EQ(g.Tick(), TaskStatus::Success);
        const vec3 v = g.Var<SharedVector3>("vec");
        // Forward is +x, giving 2. Right is -z, so the strafe of 1 appears as z = -1 in gun mode
        // and is absent on foot.
        const vec3 expected = gunMode ? vec3(2, -3, -1) : vec3(2, -3, 0);
        EXPECT_NEAR(glm::distance(v, expected), 0, 1e-4f) << v.x << " " << v.y << " " << v.z;
        // In gun mode the turn is written as zero, which replaces the starting (7, 7, 7).
        EXPECT_EQ(g.Var<SharedVector3>("rot"), gunMode ? vec3(0) : vec3(0, 45, 0));
    }
    // An object without a Rigidbody makes the task fail and leaves the output vector as it was.
    TaskGame bare(R"({"type": "CharacterSpeedDeal", "body": {"var": "body"}, "vecSpeed": {"var": "vec"}})",
                  kHeroVars);
    bare.Var<SharedGameObject>("body") = &GameObject::Create("no body");
    EXPECT_EQ(bare.Tick(), TaskStatus::Failure);
    EXPECT_EQ(bare.Var<SharedVector3>("vec"), vec3(0));
}

// Instantiating the template is enough: the binder component supplies the tree and fills its
// variables with the hero's own parts. The variable names are the link between the two, so
// renaming one in the tree asset breaks the binding.
TEST(HeroTasks, BinderGivesTheHeroTemplateItsTreeAndItsParts) {
    TestApp t;
    GameObject* hero = Instantiate("Player/man3");
    ASSERT_NE(hero, nullptr);
    auto* binder = hero->GetComponent<Player_ExBt>();
    ASSERT_NE(binder, nullptr);
    BehaviorTree* tree = binder->bt.get();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->asset, "BT/Player");
    // Hands back the untyped variable. The dynamic_casts below yield null for any other kind, so
    // each one also fixes the kind that the tree declares.
    auto var = [&](const char* name) { return tree->GetVariable(name); };
    EXPECT_EQ(dynamic_cast<SharedFloat*>(var("移动速度"))->Value(), 5);
    EXPECT_EQ(dynamic_cast<SharedGameObject*>(var("Body"))->Value().get(), hero);
    EXPECT_EQ(dynamic_cast<SharedTransform*>(var("瞄准点"))->Value().get(),
              hero->transform().Find("AimPoint"));
    // Two casts: first to the variable's kind, then from the Object it holds to the component.
    auto* ik = dynamic_cast<SetIKPosition*>(dynamic_cast<SharedObject*>(var("IK"))->Value().get());
    ASSERT_NE(ik, nullptr);
    EXPECT_EQ(ik->type, IKGoal::LeftHand);
    Transform* hand = dynamic_cast<SharedTransform*>(var("右手"))->Value().get();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->name(), "RightHand");
    EXPECT_NE(hand->GetComponent<BonePart>(), nullptr) << "a declared bone keeps its part";
}

// The forward axis stays pressed after the hero dies, so he can come to rest only if death itself
// stops the movement, the speed of his last step included.
TEST(HeroTasks, AHeroKilledInHisStrideLiesWhereHeFell) {
    TestApp t;
    GameObject& ground = GameObject::Create("Ground");
    ground.AddComponent<BoxCollider>().size = {200, 1, 200};
    // The box is 1 high and centred at -0.5, which puts its top at y = 0, the height checked at
    // the end.
    ground.transform().SetPosition({0, -0.5f, 0});
    GameObject* hero = Instantiate("Player/man1", {0, 0, 0}, quat(1, 0, 0, 0));
    ASSERT_NE(hero, nullptr);
    BehaviorTree* tree = hero->GetComponent<Player_ExBt>()->bt.get();
    ASSERT_NE(tree, nullptr);
    VirtualInput::SetAxis("Vertical", 1);
    t.Run(1);
    const vec3 walked = hero->transform().position();
    // Without this a hero who never moved would pass the check for standing still.
    ASSERT_GT(glm::length(vec2(walked.x, walked.z)), 0.5f) << "he walks first";
    // Passed as a float, the life value is set from outside through the tree, with no hit or
    // damage source involved.
    tree->SetVariableValue("生命值", 0.f);
    // The tree gets 0.2 s to notice the death; the resting place is taken after that and compared
    // 2 s later.
    t.Run(0.2);
    const vec3 fell = hero->transform().position();
    t.Run(2);
    const vec3 later = hero->transform().position();
    EXPECT_LT(glm::distance(vec2(later.x, later.z), vec2(fell.x, fell.z)), 0.05f)
        << "no glide with the last stride";
    EXPECT_NEAR(later.y, 0, 0.05f) << "on the ground";
    VirtualInput::SetAxis("Vertical", 0);
}

// An index outside the list wraps around: with three guns, -1 becomes 2 and 3 becomes 0. The
// wrapped value is written back to "id", so later steps up or down start from a valid index.
TEST(GunLoading, HeroGunIndexWrapsBothWays) {
    struct Case {
        int index;
        const char* gun;
        int wrapped;
    };
    for (Case c : {Case{-1, "gun3", 2}, Case{3, "gun1", 0}, Case{1, "gun2", 1}}) {
        SCOPED_TRACE(c.index);
        Armoury a(kLoad);
        // The saved levels are set before the tick because the gun's figures are worked out when
        // it is equipped.
        Prefs::SetInt("gun2_nowPowerLevel", 2);
        a.g.Var<SharedInt>("id") = c.index;
        EXPECT_EQ(a.g.Tick(), TaskStatus::Success);
        EXPECT_EQ(a.g.Var<SharedInt>("id"), c.wrapped);
        ASSERT_NE(a.Held(), nullptr);
        EXPECT_EQ(a.Held()->name(), c.gun);
        EXPECT_EQ(a.Held()->transform().parent(), a.g.Var<SharedTransform>("hand").get());
        EXPECT_EQ(Prefs::GetString("UserData_nowGun", ""), c.gun) << "the choice is saved";
        EXPECT_EQ(a.g.Var<SharedGunData>("data")->Key(), c.gun);
        EXPECT_EQ(a.GunVar<SharedBool>("auto"), true);
        // The gun's tree starts with the bullet count of its record; the record and the tree
        // variable are separate values from then on as far as the gun's tree counts its own
        // rounds.
        EXPECT_EQ(a.GunVar<SharedInt>("弹药数"), a.g.Var<SharedGunData>("data")->bullet);
        EXPECT_EQ(a.GunVar<SharedTransform>("射击点").get(), a.g.Var<SharedTransform>("aim").get());
        auto* ik = dynamic_cast<SetIKPosition*>(a.g.Var<SharedObject>("IK").get());
        EXPECT_EQ(ik->target.get(), a.Held()->transform().Find("IKTarget")) << "the left hand grips the gun";
        // The saved level counts from 0, so 2 stands for the third step.
        if (c.index == 1) {
            EXPECT_EQ(a.GunVar<SharedFloat>("攻击力"), 32.5f) << "gun2 at power step 3";
        }
    }
}

// Equipping twice must not leave a second gun in the scene. Since the pool may hand out the same
// object again, the count of spawned guns is checked and not whether the pointer changed.
TEST(GunLoading, EquippingAgainReturnsTheHeldGunToThePool) {
    Armoury a(std::string(R"({"type": "Repeater", "count": 2, "children": [)") + kLoad + "]}", {"gun1"});
    // With one gun in the list, index 5 wraps to 0.
    a.g.Var<SharedInt>("id") = 5;
    a.g.Tick();
    GameObject* first = a.Held();
    ASSERT_NE(first, nullptr);
    a.g.Tick();
    ASSERT_NE(a.Held(), nullptr);
    EXPECT_EQ(a.pool->Spawned().size(), 1u) << "one gun out, the other back in the pool";
    EXPECT_EQ(a.Held()->name(), "gun1");
}

// A shot clears the gun's permission flag for a while. If the gun is hidden during that wait,
// drawing it has to bring the flag back, or it could not be fired again.
TEST(GunLoading, AGunPutAwayBetweenTwoShotsFiresAgainWhenDrawn) {
    Armoury a(kLoad, {"gun1"});
    ASSERT_EQ(a.g.Tick(), TaskStatus::Success);
    GameObject* gun = a.Held();
    ASSERT_NE(gun, nullptr);
    auto* tree = gun->GetComponent<BehaviorTree>();
    ASSERT_NE(tree, nullptr);
    a.g.Frame();
    // The count is read after a frame has passed and serves as the base for both shots.
    const int rounds = a.GunVar<SharedInt>("弹药数");
    // Fire is an event for the gun's own tree, not for the hero's, and the frames after it give
    // that tree time to act.
    auto fire = [&] {
        tree->SendEvent("Fire");
        a.g.Frame();
        a.g.Frame();
    };
    fire();
    EXPECT_EQ(a.GunVar<SharedInt>("弹药数"), rounds - 1);
    EXPECT_FALSE(a.GunVar<SharedBool>("是否可以射击")) << "the time between shots";
    // Put away before that time is out (the hero's fists), then drawn again.
    gun->SetActive(false);
    a.g.Frame();
    gun->SetActive(true);
    a.g.Frame();
    // One frame after drawing, the flag is set again without the rest of the wait having been sat
    // out.
    EXPECT_TRUE(a.GunVar<SharedBool>("是否可以射击"));
    fire();
    // Exactly one round for each shot: putting the gun away neither costs rounds nor refills them.
    EXPECT_EQ(a.GunVar<SharedInt>("弹药数"), rounds - 2);
}

// With "initGunId" left at its default the saved gun decides. "id" is still 0 here, which by index
// alone would give gun1.
TEST(GunLoading, TheFirstStartFindsTheSavedGun) {
    std::string load = kLoad;
    // The cut text is exactly 20 characters long and leaves the closing brace in place. If the
    // text in kLoad changes, find returns npos and replace throws std::out_of_range.
    load.replace(load.find(R"(, "initGunId": false)"), 20, "");
    Armoury a(load);
    Prefs::SetString("UserData_nowGun", "gun3");
    EXPECT_EQ(a.g.Tick(), TaskStatus::Success);
    EXPECT_EQ(a.Held()->name(), "gun3");
}

// LoadAGun differs from the hero's loader in three ways: it keeps a gun already in hand, takes its
// gun by name from "gunId", and pays no attention to the hero's saved upgrades, nor does it save a
// choice.
TEST(GunLoading, PersonGunKeepsAHeldGunAndIgnoresUpgrades) {
    const char* node = R"({"type": "LoadAGun", "gun": {"var": "gun"}, "LeftHandCtrl": {"var": "IK"},
        "rightHand": {"var": "hand"}, "body": {"var": "body"}, "aimingPoint": {"var": "aim"}, "gunId": {"var": "gunId"}})";
    {
        // The inner scope ends this holder before the next one is built, so the two set-ups do not
        // overlap.
        Armoury a(node);
        GameObject& own = GameObject::Create("own gun");
        a.g.Var<SharedGameObject>("gun") = &own;
        EXPECT_EQ(a.g.Tick(), TaskStatus::Success);
        EXPECT_EQ(a.Held(), &own);
        EXPECT_TRUE(a.pool->Spawned().empty());
    }
    Armoury a(node);
    // Levels that would raise gun2's figures if they were used; the checks below expect the first
    // step of both.
    Prefs::SetInt("gun2_nowPowerLevel", 4);
    Prefs::SetInt("gun2_nowRateLevel", 4);
    EXPECT_EQ(a.g.Tick(), TaskStatus::Success);
    ASSERT_NE(a.Held(), nullptr);
    EXPECT_EQ(a.GunVar<SharedInt>("弹药数"), 1000);
    EXPECT_EQ(a.GunVar<SharedFloat>("攻击力"), 25) << "gun2's first power step";
    EXPECT_EQ(a.GunVar<SharedFloat>("射击时间间隔"), 0.7f) << "gun2's first rate step";
    EXPECT_EQ(a.GunVar<SharedBool>("auto"), false);
    // "none" is the fallback given to GetString, so getting it back means that the key was not
    // written.
    EXPECT_EQ(Prefs::GetString("UserData_nowGun", "none"), "none") << "nothing is saved";
}

// The sounds run on named timers, and IsInvoking shows whether a timer is still pending. Both
// components sit on one object here, so their timers must also be kept apart.
TEST(ReloadSounds, EachGunKeepsItsOwnSchedule) {
    TestApp t;
    GameObject& go = GameObject::Create("gun");
    auto& sniper = go.AddComponent<M40A3ReloadSound>();
    auto& rifle = go.AddComponent<M4ReloadSound>();
    sniper.PlayFireSound();
    EXPECT_TRUE(sniper.IsInvoking("WaitFire")) << "the sniper's shot comes 0.01 s late";
    rifle.PlayFireSound();
    EXPECT_FALSE(rifle.IsInvoking("WaitFire")) << "the others fire at once";

    GameObject& ak = GameObject::Create("ak");
    auto& s = ak.AddComponent<Ak47ReloadSound>();
    s.PlayReloadSound();
    EXPECT_TRUE(s.IsInvoking("BulletDrop2")) << "the drop tweens started at once";
    EXPECT_TRUE(s.IsInvoking("ReloadBullet"));
    // ReloadBullet is due at 0.45 s: still pending after 0.4 s, gone after 0.5 s. Its end is what
    // the next step, TorrBul, follows.
    t.Run(0.4);
    EXPECT_TRUE(s.IsInvoking("ReloadBullet")) << "0.45 s";
    t.Run(0.1);
    EXPECT_FALSE(s.IsInvoking("ReloadBullet"));
    EXPECT_TRUE(s.IsInvoking("TorrBul"));
    s.ReloadEnd();
    EXPECT_EQ(t.LogCount("耗时:0"), 1);
}

// The flash is taken from the pool and follows the muzzle from frame to frame. Hiding the muzzle,
// as happens when a gun is put away, must return the flash to the pool.
TEST(FireEffectTest, GoesBackToThePoolOnceItsTargetIsHidden) {
    TaskGame g(
        R"({"type": "AddFireeffect", "fire": {"var": "gun"}})", kHeroVars,
        {{"resources/Effects/Flash.json", R"({"name": "Flash", "components": [{"type": "FireEffect"}]})"}});
    auto& pool = GameObject::Create("EffectPool").AddComponent<ObjectPool>();
    pool.items.push_back({"Flash", TemplateRef{"Effects/Flash"}});
    Transform& muzzle = GameObject::Create("FirePoint", &g.npc.transform()).transform();
    muzzle.SetLocalPosition({0, 0, 1});
    // A plain object that shares the pool item's name. The flash that appears is the pool's own,
    // recognisable by the FireEffect component that this object lacks.
    g.Var<SharedGameObject>("gun") = &GameObject::Create("Flash");
    EXPECT_EQ(g.Tick(), TaskStatus::Success);
    ASSERT_EQ(pool.Spawned().size(), 1u);
    Transform* flash = pool.Spawned().front();
    EXPECT_EQ(flash->GetComponent<FireEffect>()->target.get(), &muzzle) << "it follows the muzzle";
    g.Frame();
    // The muzzle sits 1 ahead of the npc, and the flash has taken over that world position after
    // one frame.
    EXPECT_EQ(flash->position(), vec3(0, 0, 1));
    muzzle.gameObject().SetActive(false);
    g.Frame();
    EXPECT_FALSE(pool.IsSpawned(*flash));
}

}  // namespace ct

namespace ct {

// Forward axis -1 with turn axis 1: the steering is reversed while backing up, as with a car.
TEST(CharacterMovers, BackingUpIsSlowAndTurnsTheOtherWay) {
    TestApp t;
    GameObject& go = GameObject::Create("walker");
    go.AddComponent<CharacterController>();
    auto& hero = go.AddComponent<HeroPlayer>();
    hero.gravity = 0;  // no ground here: keep the test on the level
    VirtualInput::SetAxis("Vertical", -1);
    VirtualInput::SetAxis("Horizontal", 1);
    t.Run(1);
    const vec3 p = go.transform().position();
    EXPECT_NEAR(glm::length(vec2(p.x, p.z)), hero.backSpeed * 1, 0.15f) << "back at backSpeed";
    // nowSpeed carries the direction in its sign and is negative when backing up.
    EXPECT_NEAR(hero.nowSpeed, -hero.backSpeed, 1e-5f);
    const float yaw = std::fmod(go.transform().eulerAngles().y + 360, 360.f);
    EXPECT_GT(yaw, 180) << "h = 1 backing up turns left";
    // Below 280 means more than 80° to the left within the second; a right turn of that size would
    // give a yaw under 180.
    EXPECT_LT(yaw, 360 - 80);
}

// The text passed to Punched selects how long the push lasts. At 0.5 m/s "Small" moves the hero
// 0.1 m and "Big" 0.5 m, while an unknown word such as "Graze" does not move him.
TEST(CharacterMovers, AHitPushesTheHeroBackForAsLongAsItsSizeSays) {
    TestApp t;
    struct Case {
        const char* kind;
        float pushed;  ///< seconds of the push back at 0.5 m/s
    };
    const Case cases[] = {{"Small", 0.2f}, {"Big", 1}, {"Graze", 0}};
    std::vector<HeroPlayer*> heroes;
    for (size_t i = 0; i < std::size(cases); ++i) {
        GameObject& go = GameObject::Create(cases[i].kind);
        go.transform().SetPosition({10.f * static_cast<float>(i), 0, 0});  // each on a lane of its own
        go.AddComponent<CharacterController>();
        heroes.push_back(&go.AddComponent<HeroPlayer>());
        heroes.back()->gravity = 0;
    }
    t.Frame();
    for (size_t i = 0; i < std::size(cases); ++i) heroes[i]->Punched(cases[i].kind);
    // Longer than the longest push of 1 s, so all three heroes have come to rest when they are
    // measured.
    t.Run(1.5);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_FALSE(heroes[i]->autoMove) << cases[i].kind;
        // The heroes face +z, so being pushed back shows as a negative z.
        EXPECT_NEAR(heroes[i]->transform().position().z, -0.5f * cases[i].pushed, 0.03f) << cases[i].kind;
    }
}

}  // namespace ct

namespace ct {

// An "objects" entry ties a tree variable to a part of the template: a child by its path, the
// holder itself for an empty path, or one of its components when "component" is given. "@type"
// sets the component's own field called type, since plain "type" already names the component.
TEST(SceneDataForTrees, ObjectsReachTreeVariablesAndAnIKGoalKeepsItsType) {
    TaskGame g(R"({"type": "Idle"})",
               R"({"hand": {"kind": "SharedTransform"}, "me": {"kind": "SharedGameObject"},
                                          "ik": {"kind": "SharedObject"}})",
               {{"resources/Holder.json", R"({"name": "Holder", "components": [
                   {"type": "SetIKPosition", "@type": "RightHand"},
                   {"type": "BehaviorTree", "asset": "BT/t", "objects": [
                     {"variable": "hand", "object": "Hand"}, {"variable": "me", "object": ""},
                     {"variable": "ik", "object": "", "component": "SetIKPosition"}]}],
                 "children": [{"name": "Hand"}]})"}});
    GameObject* holder = Instantiate("Holder");
    ASSERT_NE(holder, nullptr);
    auto* ik = holder->GetComponent<SetIKPosition>();
    EXPECT_EQ(ik->type, IKGoal::RightHand);
    auto* tree = holder->GetComponent<BehaviorTree>();
    EXPECT_EQ(dynamic_cast<SharedTransform*>(tree->GetVariable("hand"))->Value().get(),
              holder->transform().Find("Hand"));
    EXPECT_EQ(dynamic_cast<SharedGameObject*>(tree->GetVariable("me"))->Value().get(), holder);
    EXPECT_EQ(dynamic_cast<SharedObject*>(tree->GetVariable("ik"))->Value().get(), ik);

    // Copying must redirect the references inside the tree: the copy's "hand" has to be its own
    // child, not that of the original holder.
    GameObject& copy = Instantiate(*holder);
    EXPECT_EQ(copy.GetComponent<SetIKPosition>()->type, IKGoal::RightHand) << "a copy keeps the goal";
    EXPECT_EQ(
        dynamic_cast<SharedTransform*>(copy.GetComponent<BehaviorTree>()->GetVariable("hand"))->Value().get(),
        copy.transform().Find("Hand"))
        << "and its tree holds its own parts";
}

}  // namespace ct

namespace ct {

// No axis is pressed, so whatever distance the hero covers comes from the raft beneath him.
TEST(CharacterMovers, HeroIsCarriedByWhatHeStandsOn) {
    TestApp t;
    GameObject& raft = GameObject::Create("Raft");
    raft.AddComponent<BoxCollider>().size = {6, 1, 6};
    raft.transform().SetPosition({0, -0.5f, 0});
    GameObject& go = GameObject::Create("Hero");
    go.AddComponent<CharacterController>();
    auto& hero = go.AddComponent<HeroPlayer>();
    t.Run(0.5);  // settle
    ASSERT_TRUE(hero.isGround);
    // The ground found must be the raft itself, because its movement is what the hero takes over.
    ASSERT_EQ(hero.groundTransform.get(), &raft.transform());
    const vec3 start = go.transform().position();
    // 60 steps of 1/60 add up to 1 m, the distance expected of the hero. Moving the raft before
    // each frame leaves him up to a step behind, which the tolerance of 0.1 allows for.
    for (int i = 0; i < 60; ++i) {
        raft.transform().Translate({1.f / 60, 0, 0}, Space::World);  // 1 m/s along x
        t.Frame();
    }
    EXPECT_NEAR(go.transform().position().x - start.x, 1, 0.1f) << "carried along, a step behind";
    EXPECT_NEAR(go.transform().position().z - start.z, 0, 1e-3f);
}

}  // namespace ct
