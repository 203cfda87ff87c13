#pragma once
// The game's own access to the data store: loading on first use, key and record lists by schema,
// and search in record lists.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/data/qdx_data.h"

namespace ct {

class QDXDataExtensions {
public:
    /// Loads the data file "qdx_data" the first time it is called in a run; a failure is logged once
    /// and not retried.
    static void InitQDXDataManager();
    /// The item table, loading it first if need be; null when the file could not be loaded.
    static const Json* GetDataDictionary();

    /// The store's own key list of a schema, in file order; null for a schema the file lacks.
    static const std::vector<std::string>* GetKeysList(std::string_view schema);
    template <class T>
    static const std::vector<std::string>* GetKeysList() {
        return GetKeysList(SchemaOf<T>());
    }
    /// The records' keys in list order (empty for a null element).
    template <class T>
    static std::vector<std::string> GetKeysList(const std::vector<std::shared_ptr<T>>& records);

    /// The record of item `key`, or null when the item is missing (the miss is logged).
    template <class T>
    static std::shared_ptr<T> TryGetCustom(std::string_view key);
    /// The lookup with its answer; `record` is the empty-key placeholder when the item is missing.
    template <class T>
    static bool TryGetCustom(std::string_view key, std::shared_ptr<T>& record);
    /// The element of `records` whose key is `key`, or null.
    template <class T>
    static std::shared_ptr<T> TryGetCustom(const std::vector<std::shared_ptr<T>>& records,
                                           std::string_view key);
    template <class T>
    static bool TryGetCustom(const std::vector<std::shared_ptr<T>>& records, std::string_view key,
                             std::shared_ptr<T>& record);

    /// The records of `keys` in order; missing items are left out (their lookups log them).
    template <class T>
    static std::vector<std::shared_ptr<T>> GetDataList(const std::vector<std::string>* keys);
    template <class T>
    static std::vector<std::shared_ptr<T>> GetDataList(std::string_view schema) {
        return GetDataList<T>(GetKeysList(schema));
    }
    template <class T>
    static std::vector<std::shared_ptr<T>> GetDataList() {
        return GetDataList<T>(SchemaOf<T>());
    }

    /// The index of the first element whose key is `key`, or -1. An empty key and null or empty
    /// elements are logged; such elements are passed over.
    template <class T>
    static int GetElementIndex(const std::vector<std::shared_ptr<T>>& records, std::string_view key);
    template <class T>
    static int GetElementIndex(const std::vector<std::shared_ptr<T>>& records,
                               const std::shared_ptr<T>& record) {
        return GetElementIndex(records, IsNullOrEmpty(record) ? std::string_view() : record->Key());
    }

    /// Null, or the placeholder of a missing item.
    template <class T>
    static bool IsNullOrEmpty(const std::shared_ptr<T>& record) {
        return !record || record->Key().empty();
    }
    static bool IsNullOrEmpty(const IQDXData* record) { return !record || record->Key().empty(); }

    /// Whether the table holds `key`; a miss is logged.
    static bool ExistKey(std::string_view key);

private:
    static void LogNullElement(size_t index);
};

template <class T>
std::vector<std::string> QDXDataExtensions::GetKeysList(const std::vector<std::shared_ptr<T>>& records) {
    std::vector<std::string> keys;
    keys.reserve(records.size());
    for (const auto& r : records) keys.push_back(r ? r->Key() : std::string());
    return keys;
}

template <class T>
std::shared_ptr<T> QDXDataExtensions::TryGetCustom(std::string_view key) {
    std::shared_ptr<T> record;
    return TryGetCustom(key, record) ? record : nullptr;
}

template <class T>
bool QDXDataExtensions::TryGetCustom(std::string_view key, std::shared_ptr<T>& record) {
    return DictionaryExtensions::TryGetCustom(GetDataDictionary(), key, record);
}

template <class T>
std::shared_ptr<T> QDXDataExtensions::TryGetCustom(const std::vector<std::shared_ptr<T>>& records,
                                                   std::string_view key) {
    const int i = GetElementIndex(records, key);
    return i < 0 ? nullptr : records[static_cast<size_t>(i)];
}

template <class T>
bool QDXDataExtensions::TryGetCustom(const std::vector<std::shared_ptr<T>>& records, std::string_view key,
                                     std::shared_ptr<T>& record) {
    record = TryGetCustom(records, key);
    return record != nullptr;
}

template <class T>
std::vector<std::shared_ptr<T>> QDXDataExtensions::GetDataList(const std::vector<std::string>* keys) {
    std::vector<std::shared_ptr<T>> list;
    if (!keys) return list;
    for (const auto& key : *keys)
        if (auto record = TryGetCustom<T>(key)) list.push_back(std::move(record));
    return list;
}

template <class T>
int QDXDataExtensions::GetElementIndex(const std::vector<std::shared_ptr<T>>& records, std::string_view key) {
    if (key.empty()) {
        Log::Error("Data Key is null");
        return -1;
    }
    for (size_t i = 0; i < records.size(); ++i) {
        if (IsNullOrEmpty(records[i])) {
            LogNullElement(i);
            continue;
        }
        if (records[i]->Key() == key) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace ct
