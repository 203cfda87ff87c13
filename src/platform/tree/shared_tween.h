#pragma once
// The variable kind that holds a tween, so that one task can start a tween and another control it.
#include "platform/tree/shared_variable.h"
#include "platform/tween/tween.h"

namespace ct {

/// A tween handle; empty (or dead) reads as "null". Takes only a tween, or nothing to empty it.
class SharedTween : public SharedValue<Tween, SharedTween, Conversion::Exact> {
public:
    void SetValue(const std::any& value) override {
        if (!value.has_value())
            mValue = Tween();
        else
            SharedValue::SetValue(value);
    }
    std::string ToString() const override { return mValue.IsActive() ? "Tween" : "null"; }
};

}  // namespace ct
