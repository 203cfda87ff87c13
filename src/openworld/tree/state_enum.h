#pragma once
// The states through which code and tree assets agree on what a person or a traffic car is doing.
// Which state follows which is up to the tree assets.
#include <cstdint>

#include "platform/scene/component.h"

namespace ct {

/// Scopes the two state enumerations; it has no fields and does nothing.
class StateEnum : public Component {
public:
    /// What a person (the hero, a pedestrian, an enemy) is doing.
    enum class HumanState : int32_t { 正常, 肉搏, 持枪, 被打, 受伤倒地, 死亡, 惊慌跑路, 站立 };
    /// What a traffic car is doing.
    enum class CarState : int32_t { 行驶, 停止, 暂时停止, 被人拦截, 摧毁 };
};

template <>
struct EnumText<StateEnum::HumanState> {
    static constexpr const char* names[] = {"正常",     "肉搏", "持枪",     "被打",
                                            "受伤倒地", "死亡", "惊慌跑路", "站立"};
};
template <>
struct EnumText<StateEnum::CarState> {
    static constexpr const char* names[] = {"行驶", "停止", "暂时停止", "被人拦截", "摧毁"};
};

}  // namespace ct
