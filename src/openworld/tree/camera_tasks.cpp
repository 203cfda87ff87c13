// Tree actions that work the level's follow camera.
#include "openworld/camera/smooth_follow.h"
#include "platform/scene/game_object.h"
#include "platform/tree/task.h"

namespace ct {

namespace {
SmoothFollow* FollowOf(const Var<SharedGameObject>& camera) {
    GameObject* o = camera.Value().get();
    return o ? o->GetComponent<SmoothFollow>() : nullptr;
}
}  // namespace

/// Switches the camera to a preset by name.
class QervCameraChange : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedString> cameraName;
    Var<SharedGameObject> camera;
    static void Describe(Type<QervCameraChange>& type) {
        type.Field("cameraName", &QervCameraChange::cameraName).Field("camera", &QervCameraChange::camera);
    }
    TaskStatus OnUpdate() override {
        SmoothFollow* follow = FollowOf(camera);
        if (!follow) return TaskStatus::Failure;
        follow->ChangeCameraByName(cameraName.Value());
        return TaskStatus::Success;
    }
};
CT_TASK(QervCameraChange, Action);

/// Raises or lowers the camera around a middle height: 0.5 is the middle, 0 and 1 the ends of the range.
class SetQervCameraHeight : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedGameObject> camera;
    Var<SharedFloat> heightValue;
    float centerHeight = 0, range = 0;  ///< metres
    static void Describe(Type<SetQervCameraHeight>& type) {
        type.Field("camera", &SetQervCameraHeight::camera)
            .Field("heightValue", &SetQervCameraHeight::heightValue)
            .Field("centerHeight", &SetQervCameraHeight::centerHeight)
            .Field("range", &SetQervCameraHeight::range);
    }
    TaskStatus OnUpdate() override {
        SmoothFollow* follow = FollowOf(camera);
        if (!follow) return TaskStatus::Failure;
        follow->height = centerHeight + range * (heightValue.Value() - 0.5f) * 2;
        return TaskStatus::Success;
    }
};
CT_TASK(SetQervCameraHeight, Action);

}  // namespace ct
