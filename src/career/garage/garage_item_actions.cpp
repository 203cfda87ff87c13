#include "career/garage/garage_item_actions.h"

#include "platform/tween/tweens.h"
#include "ui/ui_tween.h"

namespace ct {

void GarageItemActions::EventAction::Describe(Type<EventAction>& type) {
    type.Field("actionName", &EventAction::actionName)
        .Field("delayTime", &EventAction::delayTime)
        .Field("actionEvent", &EventAction::actionEvent);
}

void GarageItemActions::Invoke(const std::string& actionName) {
    Ref<GarageItemActions> self(*this);
    for (size_t i = 0; i < actionList.size(); ++i) {
        EventAction& action = actionList[i];
        if (action.actionName != actionName) continue;
        if (action.delayTime <= 0) {
            InvokeWithoutDelay(action);
            continue;
        }
        // The call finds its action again when it fires: the list may have changed meanwhile. Its id
        // is the item's name, so that scene data can kill an item's pending actions.
        Tweens::DelayedCall(action.delayTime, [self, i, name = actionName] {
            GarageItemActions* actions = self.get();
            if (!actions || i >= actions->actionList.size()) return;
            if (actions->actionList[i].actionName == name) InvokeWithoutDelay(actions->actionList[i]);
        }).SetId(gameObject().name());
    }
}

void GarageItemActions::Describe(Type<GarageItemActions>& type) {
    type.Field("actionList", &GarageItemActions::actionList).Method("Invoke", &GarageItemActions::Invoke);
}

void BuYcarShakeButton::Shake() { UITween::ShowTween("Shake"); }

void BuYcarShakeButton::Describe(Type<BuYcarShakeButton>& type) {
    type.Method("Shake", &BuYcarShakeButton::Shake);
}

CT_COMPONENT(GarageItemActions);
CT_COMPONENT(BuYcarShakeButton);

}  // namespace ct
