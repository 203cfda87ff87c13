/*
 * Layers saved values over file values when a record loads, and strips them off again on reset.
 */
#include "foundation/data/qdx_data.h"

namespace ct {

void IQDXData::LoadFromDict(const std::string& key, const Json* fieldMap) {
    key_ = key;
    if (fieldMap)
        for (auto* field : fields_) field->LoadFromItem(*fieldMap);
    LoadFromSavedData(key);
}

void IQDXData::LoadFromSavedData(const std::string& key) {
    key_ = key;
    if (key_.empty()) return;
    for (auto* field : fields_) field->LoadFromSaved(key_ + "_" + std::string(field->name()));
}

void IQDXData::ResetAll() {
    for (auto* field : fields_) {
        field->Reset();
        // Reset has just put back the file's reference, so the record reset here is that one.
        field->ResetReferenced();
    }
}

}  // namespace ct
