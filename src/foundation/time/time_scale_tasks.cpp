// Tree tasks that read and set the game's time scale through its one owner.
#include "foundation/time/time_manager.h"
#include "platform/tree/task.h"

namespace ct {
namespace {

class SetTimeScale : public Action {
public:
    Var<SharedFloat> timeScale = 1.f;
    static void Describe(Type<SetTimeScale>& type) { type.Field("timeScale", &SetTimeScale::timeScale); }
    TaskStatus OnUpdate() override {
        TimeManager::SetScale(timeScale.Value());
        return TaskStatus::Success;
    }
};
CT_TASK(SetTimeScale, Action);

/// The scale in effect: 0 while a freeze lock is held.
class GetTimeScale : public Action {
public:
    Var<SharedFloat> storeResult;
    static void Describe(Type<GetTimeScale>& type) { type.Field("storeResult", &GetTimeScale::storeResult); }
    TaskStatus OnUpdate() override {
        storeResult = TimeManager::scale();
        return TaskStatus::Success;
    }
};
CT_TASK(GetTimeScale, Action);

}  // namespace
}  // namespace ct
