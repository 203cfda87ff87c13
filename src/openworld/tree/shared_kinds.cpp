/*
 * Registers the state enumeration and four shared variable kinds, and gives the gun record and
 * list kinds their text form and the list kind its JSON reading, writing and copying. For a list,
 * null and empty stay distinct: null prints as "null", empty as "[]".
 */
#include "openworld/tree/shared_kinds.h"

#include <nlohmann/json.hpp>

namespace ct {

CT_COMPONENT(StateEnum);
CT_SHARED_KIND(SharedHumanState);
CT_SHARED_KIND(SharedCarStateVariable);
CT_SHARED_KIND(SharedGunData);
CT_SHARED_KIND(SharedStringList);

std::string SharedGunData::ToString() const {
    if (!mValue) return "null";
    return std::string(mValue->TypeName()) + (mValue->Key().empty() ? "" : " " + mValue->Key());
}

std::string SharedStringList::ToString() const {
    if (!mValue) return "null";
    std::string s = "[";
    for (size_t i = 0; i < mValue->size(); ++i) s += (i ? ", " : "") + (*mValue)[i];
    return s + "]";
}

// The list is built aside and assigned last, so a bad element leaves the former value in place.
void SharedStringList::ReadValue(const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
        mValue.reset();
        return;
    }
    if (!j.is_array()) return ctx.Error("expected an array of texts");
    auto list = std::make_shared<StringList>();
    for (auto& e : j) {
        if (!e.is_string()) return ctx.Error("expected an array of texts");
        list->push_back(e.get<std::string>());
    }
    mValue = std::move(list);
}

std::shared_ptr<SharedVariable> SharedStringList::Clone() const {
    auto copy = std::make_shared<SharedStringList>(*this);
    // The copy constructor shares the pointer, so the list itself is duplicated here; otherwise an
    // edit through one variable would show in the other.
    if (mValue) copy->mValue = std::make_shared<StringList>(*mValue);
    return copy;
}

Json SharedStringList::WriteValue() const {
    if (!mValue) return nullptr;
    return Json(*mValue);
}

}  // namespace ct
