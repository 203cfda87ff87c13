/*
 * Small demo components that move their own object or list the components found beneath it.
 */
#include "foundation/util/demo_scripts.h"

#include "foundation/util/corvane_method.h"
#include "platform/core/time.h"

namespace ct {

// Moves along z by speed times the smoothed delta: speed 2 and 0.02 s give 0.04 units.
void MoveCube::OnStep() { transform().Translate({0, 0, speed * Time::SmoothDelta()}); }

void Testcubeee::OnFrame() {
    // Covers a fraction of the remaining way to the origin: a delta of 0.02 keeps 98% of the
    // position, so the approach slows.
    transform().SetPosition(glm::mix(transform().position(), vec3(0), Time::Delta()));
}

void DemoScript1::Describe(Type<DemoScript1>& type) {
    type.Field("includeInactive", &DemoScript1::includeInactive)
        .Field("targetTypeName", &DemoScript1::targetTypeName)
        .Field("list", &DemoScript1::list)
        .Field("current", &DemoScript1::current);
}

void DemoScript1::OnStart() {
    current = CorvaneMethod::GetComponentInChildren(gameObject(), targetTypeName, includeInactive);
    // Drops entries already in the list, so it holds just what this search finds.
    list.clear();
    for (Component* c : CorvaneMethod::GetComponentsInChildren(gameObject(), targetTypeName, includeInactive))
        list.emplace_back(c);
}

CT_COMPONENT(MoveCube);
CT_COMPONENT(Testcubeee);
CT_COMPONENT(DemoScript1);
CT_COMPONENT(DemoScript2);

}  // namespace ct
