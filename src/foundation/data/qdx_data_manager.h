#pragma once
// The game-data store. The read-only data file "qdx_data" (a JSON object: item key → field map, each
// item naming its schema in "_qdxSchema") is parsed once into a table of items with an index of item
// keys by schema. Whatever the player changes is kept in the saved values under item key + "_" +
// field name and laid over the file values whenever a record is loaded.
//
// The table, the index and the loaded flag belong to the running Application, so a stopped and
// restarted game loads the file afresh.
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/scene/codec.h"

namespace ct {

class IQDXData;

/// The text of a resource as it was read; a null pointer stands for a missing resource.
struct TextAsset {
    std::string path;
    std::string text;
};

class QDXDataManager {
public:
    /// Loads the data file from the resource path once per run. The store counts as loaded after the
    /// first attempt, also a failed one: there is no retry. False when the resource is missing or its
    /// text does not parse.
    static bool Init(std::string_view filePath, bool encrypted);
    /// The same from a resource already read (null: the resource is missing).
    static bool Init(const TextAsset* textAsset, bool encrypted);
    /// Parses `text` as the data file and builds the key index; true at once when already loaded.
    static bool InitFromText(std::string_view text);

    static bool isInitialized();
    /// The parsed item table (schema definitions included), in file order; null before loading or
    /// after a failed load.
    static const Json* DataDictionary();
    static const std::string& DataFilePath();

    /// The store's own list of the item keys of `schema`, in file order; null for a schema the file
    /// does not have or while nothing is loaded.
    static const std::vector<std::string>* GetAllDataKeysBySchema(std::string_view schema);
    /// `data` = an object of item key → copy of the field map for every item of `schema`, in index
    /// order. Nothing loaded: `data` is null and the answer false; an unknown schema leaves an empty
    /// object and answers false.
    static bool GetAllDataBySchema(std::string_view schema, Json& data);
    /// The member of the table under `key`, or null.
    static const Json* Get(std::string_view key);
    /// The member of `table` under `key`, or null; the store's own table is searched by its index.
    static const Json* FindMember(const Json* table, std::string_view key);

    // Saved values. Reads give `fallback` when the key is absent; a failure of the key-value store
    // is logged and gives `fallback` (reads) or loses the write.
    static int GetInt(std::string_view key, int fallback);
    static float GetFloat(std::string_view key, float fallback);
    static std::string GetString(std::string_view key, std::string_view fallback);
    /// Saved as integer 1 or 0; only 1 reads as true.
    static bool GetBool(std::string_view key, bool fallback);
    /// Saved as the text of a JSON array [r, g, b, a].
    static Color GetColor(std::string_view key, const Color& fallback);
    /// A reference: the saved item key. When it differs from `current`'s key, a fresh lookup of the
    /// saved item that then carries the saved key, even when the item is missing; else `current`.
    template <class T>
    static std::shared_ptr<T> GetCustom(std::string_view key, std::shared_ptr<T> current);
    /// A list of references, saved as the text of a JSON array of item keys: the records of the
    /// saved keys whose items exist, in order; `fallback` when the key is absent.
    template <class T>
    static std::vector<std::shared_ptr<T>> GetCustomList(std::string_view key,
                                                         std::vector<std::shared_ptr<T>> fallback);
    /// The saved item keys of a list of references; none when the key is absent.
    static std::optional<std::vector<std::string>> GetKeyList(std::string_view key);

    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void SetBool(std::string_view key, bool value);
    static void SetColor(std::string_view key, const Color& value);
    /// Saves the record's item key.
    static void SetCustom(std::string_view key, const IQDXData& record);
    template <class T>
    static void SetCustomList(std::string_view key, const std::vector<std::shared_ptr<T>>& records);
    static void SetKeyList(std::string_view key, const std::vector<std::string>& itemKeys);
    /// Deletes the saved value of `field` of `item`, so the file value shows again.
    static void ResetToDefault(std::string_view item, std::string_view field);
};

/// Typed reads of one member of a field map. Each reader first sets its result to the neutral value
/// of its kind and answers false, leaving the result as it then stands, when the member cannot be
/// converted. Numbers follow one rule: an int field holding a fraction rounds to the nearest
/// integer, halves to the even one (2.5 → 2, 3.5 → 4); a value outside 32 bits fails.
class DictionaryExtensions {
public:
    /// A missing member reads as 0 and answers true; bools read as 1/0, texts must hold an integer.
    static bool TryGetInt(const Json& d, std::string_view field, int& v);
    static bool TryGetFloat(const Json& d, std::string_view field, float& v);
    /// Numbers read as non-zero; texts "True"/"False" in any case.
    static bool TryGetBool(const Json& d, std::string_view field, bool& v);
    /// The member's text form; a missing or null member answers false with the empty text.
    static bool TryGetString(const Json& d, std::string_view field, std::string& v);
    /// The member when it is an array, else null; always true.
    static bool TryGetList(const Json& d, std::string_view field, const Json*& v);
    /// The text forms of the array's elements; false for a missing member or one that is no array.
    static bool TryGetStringList(const Json& d, std::string_view field, std::vector<std::string>& v);
    /// An object of the float members "r", "g", "b", "a" (a missing one reads 0). A missing member,
    /// or one that is no object, leaves opaque black and answers true.
    static bool TryGetColor(const Json& d, std::string_view field, Color& v);

    /// The record lookup: `record` is always a new record. When `table` holds `key` it is filled
    /// from the item and the saved values (true). Otherwise it takes the values saved under `key`,
    /// then drops its key, the miss is logged, and the answer is false. A null table answers false
    /// silently.
    template <class T>
    static bool TryGetCustom(const Json* table, std::string_view key, std::shared_ptr<T>& record);
    /// The member as an array of item keys, each looked up in the store's whole table; missing items
    /// give empty-key records, which are kept. A missing member answers false with an empty list.
    template <class T>
    static bool TryGetCustomList(const Json& d, std::string_view field,
                                 std::vector<std::shared_ptr<T>>& list);

    /// The integer conversion of a value (the rule above); throws when it does not convert.
    static int ToInt(const Json& value);
    static float ToFloat(const Json& value);
    static bool ToBool(const Json& value);
    /// Texts as they stand, flags "True"/"False", numbers in the game's text form, others as JSON.
    static std::string ToString(const Json& value);

private:
    static const Json* Member(const Json& d, std::string_view field);
};

// ---- Templates ------------------------------------------------------------------------------------

template <class T>
bool DictionaryExtensions::TryGetCustom(const Json* table, std::string_view key, std::shared_ptr<T>& record) {
    record = std::make_shared<T>();
    if (!table || !table->is_object()) return false;
    const std::string itemKey(key);
    if (const Json* item = QDXDataManager::FindMember(table, key)) {
        record->LoadFromDict(itemKey, item->is_object() ? item : nullptr);
        return true;
    }
    record->LoadFromSavedData(itemKey);
    record->SetNullDataState();
    Log::Error("Null Item Of Target Key: ({}).({})", T::kTypeName, key);
    return false;
}

template <class T>
bool DictionaryExtensions::TryGetCustomList(const Json& d, std::string_view field,
                                            std::vector<std::shared_ptr<T>>& list) {
    list.clear();
    std::vector<std::string> keys;
    if (!TryGetStringList(d, field, keys)) return false;
    const Json* table = QDXDataManager::DataDictionary();
    for (const auto& key : keys) {
        std::shared_ptr<T> record;
        TryGetCustom(table, key, record);
        list.push_back(std::move(record));
    }
    return true;
}

template <class T>
std::shared_ptr<T> QDXDataManager::GetCustom(std::string_view key, std::shared_ptr<T> current) {
    try {
        const std::string currentKey = current ? current->Key() : std::string();
        const std::string saved = GetString(key, currentKey);
        if (saved == currentKey) return current;
        std::shared_ptr<T> record;
        DictionaryExtensions::TryGetCustom(DataDictionary(), saved, record);
        record->LoadFromSavedData(saved);
        return record;
    } catch (const std::exception& e) {
        Log::Exception(e.what());
        return current;
    }
}

template <class T>
std::vector<std::shared_ptr<T>> QDXDataManager::GetCustomList(std::string_view key,
                                                              std::vector<std::shared_ptr<T>> fallback) {
    auto keys = GetKeyList(key);
    if (!keys) return fallback;
    std::vector<std::shared_ptr<T>> list;
    for (const auto& itemKey : *keys) {
        std::shared_ptr<T> record;
        if (DictionaryExtensions::TryGetCustom(DataDictionary(), itemKey, record))
            list.push_back(std::move(record));
    }
    return list;
}

template <class T>
void QDXDataManager::SetCustomList(std::string_view key, const std::vector<std::shared_ptr<T>>& records) {
    std::vector<std::string> keys;
    keys.reserve(records.size());
    for (const auto& r : records) keys.push_back(r ? r->Key() : std::string());
    SetKeyList(key, keys);
}

}  // namespace ct
