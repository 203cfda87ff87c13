/*
 * Puts a load-on-first-use step in front of the data store, so lookups made here need no set-up by
 * the caller.
 */
#include "foundation/data/qdx_data_extensions.h"

#include "platform/core/application.h"

namespace ct {

namespace {

/// Whether this run still has to try loading the data file.
struct QDXExtensionsState {
    bool initDataFlag = true;
};

}  // namespace

void QDXDataExtensions::InitQDXDataManager() {
    auto& state = Application::Current().Get<QDXExtensionsState>();
    if (!state.initDataFlag) return;
    if (!QDXDataManager::Init("qdx_data", false)) Log::Error("Error initializing!");
    state.initDataFlag = false;
}

const Json* QDXDataExtensions::GetDataDictionary() {
    InitQDXDataManager();
    return QDXDataManager::DataDictionary();
}

const std::vector<std::string>* QDXDataExtensions::GetKeysList(std::string_view schema) {
    // Called for its side effect: loading the file is what builds the key lists.
    GetDataDictionary();
    return QDXDataManager::GetAllDataKeysBySchema(schema);
}

bool QDXDataExtensions::ExistKey(std::string_view key) {
    // FindMember accepts a null table, so after a failed load every key counts as missing and is
    // logged.
    const bool found = QDXDataManager::FindMember(GetDataDictionary(), key) != nullptr;
    if (!found) Log::Error("Null Item Of Target Key:{}", key);
    return found;
}

void QDXDataExtensions::LogNullElement(size_t index) { Log::Error("Error : list[{}] is null!", index); }

}  // namespace ct
