// Stock tasks of arithmetic on floats and of a transform's place and directions.
#include "platform/core/time.h"
#include "platform/scene/game_object.h"
#include "platform/tree/float_operation.h"
#include "platform/tree/task.h"

namespace ct {

namespace {

/// `storeResult` := `float1` (op) `float2`.
class FloatOperator : public Action {
public:
    FloatOperation operation = FloatOperation::Add;
    Var<SharedFloat> float1, float2, storeResult;
    static void Describe(Type<FloatOperator>& type) {
        type.Field("operation", &FloatOperator::operation)
            .Field("float1", &FloatOperator::float1)
            .Field("float2", &FloatOperator::float2)
            .Field("storeResult", &FloatOperator::storeResult);
    }
    TaskStatus OnUpdate() override {
        storeResult = ApplyFloatOperation(operation, float1.Value(), float2.Value());
        return TaskStatus::Success;
    }
};
CT_TASK(FloatOperator, Action);

/// The world position of a transform (by default the tree's own).
class GetPosition : public Action {
public:
    Var<SharedTransform> target;
    Var<SharedVector3> storeValue;
    static void Describe(Type<GetPosition>& type) {
        type.Field("target", &GetPosition::target).Field("storeValue", &GetPosition::storeValue);
    }
    TaskStatus OnUpdate() override {
        Transform* t = target.IsBound() ? target.Value().get() : &transform();
        if (!t) return TaskStatus::Failure;
        storeValue = t->position();
        return TaskStatus::Success;
    }
};
CT_TASK(GetPosition, Action);

/// A direction of a transform's own frame (by default its forward) in world space.
class GetDirection : public Action {
public:
    Var<SharedTransform> target;
    Var<SharedVector3> localDirection = vec3(0, 0, 1);
    Var<SharedVector3> storeValue;
    static void Describe(Type<GetDirection>& type) {
        type.Field("target", &GetDirection::target)
            .Field("localDirection", &GetDirection::localDirection)
            .Field("storeValue", &GetDirection::storeValue);
    }
    TaskStatus OnUpdate() override {
        Transform* t = target.IsBound() ? target.Value().get() : &transform();
        if (!t) return TaskStatus::Failure;
        storeValue = t->TransformDirection(localDirection.Value());
        return TaskStatus::Success;
    }
};
CT_TASK(GetDirection, Action);

}  // namespace

}  // namespace ct
