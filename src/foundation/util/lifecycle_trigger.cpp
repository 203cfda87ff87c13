/*
 * Publishes two components' fields to scene data and reduces a fraction step by step.
 * CaculeteFraction copies the inputs into the result fields and lets GetMaxMod shrink those copies
 * until no common divisor above 1 is left within the limit.
 */
#include "foundation/util/lifecycle_trigger.h"

namespace ct {

void LifecycleTrigger::Describe(Type<LifecycleTrigger>& type) {
    type.Field("onEnableEvent", &LifecycleTrigger::onEnableEvent)
        .Field("awakeEvent", &LifecycleTrigger::awakeEvent)
        .Field("startEvent", &LifecycleTrigger::startEvent)
        .Field("onTriggerEnterEvent", &LifecycleTrigger::onTriggerEnterEvent)
        .Field("onTriggerExitEvent", &LifecycleTrigger::onTriggerExitEvent)
        .Field("onCollisionEnterEvent", &LifecycleTrigger::onCollisionEnterEvent)
        .Field("onCollisionExitEvent", &LifecycleTrigger::onCollisionExitEvent)
        .Field("onDisableEvent", &LifecycleTrigger::onDisableEvent)
        .Field("onDestroyEvent", &LifecycleTrigger::onDestroyEvent);
}

void ModNumbers::CaculeteFraction() {
    resultNumerator = numerator;
    resultDenominator = denominator;
    if (maxModNumber <= 0) return;
    // Each n divides 0, so 0/0 would report the same divisor forever and the loop would not end.
    if (resultNumerator == 0 && resultDenominator == 0) return;
    // One pass may not be enough: with a limit of 100, 20000/30000 becomes 200/300, then 2/3, and
    // the third call returns 1.
    while (GetMaxMod(resultNumerator, resultDenominator, maxModNumber) != 1) {
    }
}

int ModNumbers::GetMaxMod(int& a, int& b, int count) {
    for (int n = count; n >= 1; --n)
        if (a % n == 0 && b % n == 0) {
            a /= n;
            b /= n;
            return n;
        }
    return 1;
}

void ModNumbers::Describe(Type<ModNumbers>& type) {
    type.Field("numerator", &ModNumbers::numerator)
        .Field("denominator", &ModNumbers::denominator)
        .Field("resultNumerator", &ModNumbers::resultNumerator)
        .Field("resultDenominator", &ModNumbers::resultDenominator)
        .Field("maxModNumber", &ModNumbers::maxModNumber)
        .Method("CaculeteFraction", &ModNumbers::CaculeteFraction);
}

CT_COMPONENT(LifecycleTrigger);
CT_COMPONENT(ModNumbers);

}  // namespace ct
