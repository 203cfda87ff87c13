#pragma once
// Arithmetic on two floats, as the trees' float tasks offer it.
#include <algorithm>

#include "platform/scene/codec.h"

namespace ct {

enum class FloatOperation { Add, Subtract, Multiply, Divide, Min, Max };
template <>
struct EnumText<FloatOperation> {
    static constexpr const char* names[] = {"Add", "Subtract", "Multiply", "Divide", "Min", "Max"};
};

/// `a` (op) `b`; division by zero gives IEEE infinity or NaN, as the float tasks have always done.
constexpr float ApplyFloatOperation(FloatOperation op, float a, float b) {
    switch (op) {
        case FloatOperation::Add:
            return a + b;
        case FloatOperation::Subtract:
            return a - b;
        case FloatOperation::Multiply:
            return a * b;
        case FloatOperation::Divide:
            return a / b;
        case FloatOperation::Min:
            return std::min(a, b);
        case FloatOperation::Max:
            return std::max(a, b);
    }
    return a;
}

}  // namespace ct
