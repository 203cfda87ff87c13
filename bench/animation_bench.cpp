// Animation's cost: a crowd of people on the shared person graph, with hand IK and look-at.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/animation/animator.h"
#include "platform/animation/library.h"
#include "platform/core/application.h"
#include "platform/scene/scene.h"
#include "platform/storage/prefs.h"

namespace ct {
namespace {

/// Holds the left hand on a point before the chest and looks ahead: what an armed person does.
class HoldGrip : public Component {
public:
    static void Describe(Type<HoldGrip>&) {}

private:
    // Runs against the Animator on the same object and dereferences it unchecked, so this
    // component belongs only where an Animator has already been added. The goals are fixed in body
    // space and turned into world space on each call, so they follow the person wherever they
    // stand or face.
    void OnAnimatorIK(int) override {
        auto& a = *GetComponent<Animator>();
        vec3 grip = transform().TransformPoint({0.05f, 1.3f, 0.45f});
        a.SetIKPosition(IKGoal::LeftHand, grip);
        a.SetIKPositionWeight(IKGoal::LeftHand, 1);
        // The elbow's hint lies out to the left and 0.2 below the hand's goal, which gives the arm
        // a side to bend towards.
        a.SetIKHintPosition(IKHint::LeftElbow, transform().TransformPoint({-0.4f, 1.1f, 0}));
        a.SetIKHintPositionWeight(IKHint::LeftElbow, 1);
        a.SetLookAtPosition(transform().TransformPoint({0, 1.6f, 5}));
        a.SetLookAtWeight(1, 0.3f);
    }
};
CT_COMPONENT(HoldGrip);

void SixtyPeopleWithIK(benchmark::State& state) {
    Application app(AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .headless = true},
                    std::make_unique<MemoryPrefsBackend>());
    SceneManager::CreateScene("Bench");
    auto& library = app.Get<AnimationLibrary>();
    auto rig = library.LoadRig("Anim/Rigs/Human");
    auto graph = library.LoadGraph("Anim/Person");
    if (!rig || !graph) {
        state.SkipWithError("the human rig or the person graph does not load");
        return;
    }
    for (int i = 0; i < 60; ++i) {
        auto& person = GameObject::Create("Person " + std::to_string(i));
        // Rows of ten, two units apart; the integer division picks the row, so person 37 stands at
        // x 14, z 6.
        person.transform().SetPosition({(i % 10) * 2.f, 0, (i / 10) * 2.f});
        auto& model = GameObject::Create("Model", &person.transform());
        // The skeleton sits on the child while the animator goes on the parent, and it is built
        // before the animator exists.
        model.AddComponent<Skeleton>().Build(rig);
        auto& animator = person.AddComponent<Animator>();
        animator.SetGraph(graph);
        // Speeds run from 0 to 5 in steps of 0.5, then wrap: person 10 gets 5, person 11 gets 0.
        // The crowd is thus spread over eleven speeds instead of sharing one.
        animator.SetFloat("Speed", 0.5f * (i % 11));
        animator.SetBool("Aim", true);
        person.AddComponent<HoldGrip>();
    }
    for (int i = 0; i < 30; ++i) app.Frame(1.f / 60);  // past the first fades
    // An iteration is a frame for the whole crowd, so the reported time covers all sixty people.
    for (auto _ : state) app.Frame(1.f / 60);
    state.counters["people"] = 60;
}
BENCHMARK(SixtyPeopleWithIK)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ct
