#pragma once
// The game's own variable kinds: a person's state, a car's state, a gun record and a list of texts.
// The record and list kinds hold a reference: copying the value into another variable shares the
// same record or list, and a change made through a held gun record is saved at once.
#include <memory>
#include <string>
#include <vector>

#include "foundation/data/qdx_records.h"
#include "openworld/tree/state_enum.h"
#include "platform/tree/shared_variable.h"

namespace ct {

using StringList = std::vector<std::string>;

/// Starts at 正常; takes only a HumanState.
class SharedHumanState : public SharedValue<StateEnum::HumanState, SharedHumanState, Conversion::Exact> {};

/// Starts at 行驶; takes only a CarState.
class SharedCarStateVariable
    : public SharedValue<StateEnum::CarState, SharedCarStateVariable, Conversion::Exact> {};

/// Starts empty; takes a gun record, or nothing to empty it.
class SharedGunData : public SharedValue<std::shared_ptr<QDXGunsData>, SharedGunData, Conversion::Exact> {
public:
    std::string ToString() const override;
};

/// Starts empty; takes a list of texts, or nothing to empty it. An asset writes it as an array of texts.
class SharedStringList
    : public SharedValue<std::shared_ptr<StringList>, SharedStringList, Conversion::Exact> {
public:
    std::string ToString() const override;
    void ReadValue(const Json& j, ReadContext& ctx) override;
    Json WriteValue() const override;
    /// With a list of its own, as a second reading of the same declaration gives.
    std::shared_ptr<SharedVariable> Clone() const override;
};

/// A serialisable placeholder that nothing reads or writes.
struct NewVariable {};

}  // namespace ct
