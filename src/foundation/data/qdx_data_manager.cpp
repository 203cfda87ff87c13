/*
 * Parses the data file into one table and gives access to the saved values kept beside it. Init
 * reads the resource and passes its text through the TextAsset form to InitFromText, which parses
 * it and has BuildIndex derive the key lists and the member index that later lookups use. All of
 * that sits in one state object owned by the Application. Saved values never enter the table: they
 * go to and from Prefs through wrappers that log a standard exception instead of passing it on.
 */
#include "foundation/data/qdx_data_manager.h"

#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "foundation/data/qdx_data.h"
#include "platform/assets/assets.h"
#include "platform/core/application.h"
#include "platform/core/text.h"
#include "platform/storage/prefs.h"

namespace ct {

namespace {

constexpr std::string_view kSchemaDefinitionPrefix = "_qdxSchema_";
constexpr std::string_view kSchemaField = "_qdxSchema";

/// The store of one run, owned by the Application.
struct QDXDataState {
    bool isInitialized = false;  ///< loading was attempted; it is not tried again
    // Empty unless a load succeeded. Pointers into it are kept in members and handed to callers,
    // so it must not change after BuildIndex.
    std::optional<Json> dataDictionary;
    std::string dataFilePath;
    TextMap<std::vector<std::string>> dataKeysBySchema;  ///< schema → item keys in file order
    TextMap<const Json*> members;  ///< every member of the table by key; points into dataDictionary
};

QDXDataState& State() { return Application::Current().Get<QDXDataState>(); }

/// Runs a read of the saved values; a failure of the store is logged and gives `fallback`.
template <class T, class Read>
T SafeRead(T fallback, Read read) {
    try {
        return read();
    } catch (const std::exception& e) {
        Log::Exception(e.what());
        return fallback;
    }
}
template <class Write>
void SafeWrite(Write write) {
    try {
        write();
    } catch (const std::exception& e) {
        Log::Exception(e.what());
    }
}

void BuildIndex(QDXDataState& state) {
    state.dataKeysBySchema.clear();
    state.members.clear();
    // Text that parsed to something other than an object ends here, and the throw takes it to the
    // same clean-up as malformed text.
    if (!state.dataDictionary) throw std::runtime_error("the data file is not a JSON object");
    for (const auto& [key, value] : state.dataDictionary->items()) {
        // Schema definitions are indexed too, so Get finds them, but the next line keeps them out
        // of the key lists.
        state.members[key] = &value;
        if (key.starts_with(kSchemaDefinitionPrefix)) continue;
        std::string schema;
        // A member that is no object is listed under the empty schema name.
        if (value.is_object()) DictionaryExtensions::TryGetString(value, kSchemaField, schema);
        state.dataKeysBySchema[schema].push_back(key);
    }
}

}  // namespace

bool QDXDataManager::Init(std::string_view filePath, bool encrypted) {
    QDXDataState& state = State();
    // True here means only that loading was attempted, perhaps without success; DataDictionary
    // tells whether there is a table.
    if (state.isInitialized) return true;
    bool ok = false;
    try {
        state.dataFilePath = std::string(filePath);
        auto text = Application::Current().assets().ReadResourceText(filePath);
        if (text) {
            TextAsset asset{state.dataFilePath, std::move(*text)};
            ok = Init(&asset, encrypted);
        } else {
            // A bare nullptr would fit the string_view overload as well, so the cast picks the one
            // that logs the missing asset and returns false.
            ok = Init(static_cast<const TextAsset*>(nullptr), encrypted);
        }
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
    // Set after a failure or an exception too, so a missing file is not read again.
    state.isInitialized = true;
    return ok;
}

bool QDXDataManager::Init(const TextAsset* textAsset, bool encrypted) {
    QDXDataState& state = State();
    if (state.isInitialized) return true;
    if (!textAsset) {
        Log::Error("QDXInit: TextAsset is null!");
        return false;
    }
    bool ok = false;
    if (encrypted)
        Log::Error("QDXInit: enciphered data files are not supported");
    else
        ok = InitFromText(textAsset->text);
    // InitFromText sets the flag only on success; this covers a failed parse and the encrypted
    // case.
    state.isInitialized = true;
    return ok;
}

bool QDXDataManager::InitFromText(std::string_view text) {
    QDXDataState& state = State();
    if (state.isInitialized) return true;
    try {
        Json parsed = Json::parse(text);
        if (parsed.is_object())
            state.dataDictionary = std::move(parsed);
        else
            state.dataDictionary.reset();
        // Runs once the table is in its final place, because the index stores the addresses of its
        // members.
        BuildIndex(state);
        state.isInitialized = true;
        return true;
    } catch (const std::exception& e) {
        // The index points into the table, so both are dropped together. isInitialized stays
        // false, which lets a direct caller try another text.
        state.dataDictionary.reset();
        state.dataKeysBySchema.clear();
        state.members.clear();
        Log::Error(fmt::format("QDXInit: {}", e.what()));
        return false;
    }
}

bool QDXDataManager::isInitialized() { return State().isInitialized; }

const Json* QDXDataManager::DataDictionary() {
    auto& table = State().dataDictionary;
    return table ? &*table : nullptr;
}

const std::string& QDXDataManager::DataFilePath() { return State().dataFilePath; }

const std::vector<std::string>* QDXDataManager::GetAllDataKeysBySchema(std::string_view schema) {
    QDXDataState& state = State();
    if (!state.dataDictionary) return nullptr;
    auto it = state.dataKeysBySchema.find(schema);
    return it == state.dataKeysBySchema.end() ? nullptr : &it->second;
}

bool QDXDataManager::GetAllDataBySchema(std::string_view schema, Json& data) {
    // On a false return, null means that there is no table, and an empty object that the table
    // lacks the schema.
    data = nullptr;
    if (!DataDictionary()) return false;
    data = Json::object();
    const auto* keys = GetAllDataKeysBySchema(schema);
    if (!keys) return false;
    for (const auto& key : *keys) data[key] = *Get(key);
    return true;
}

const Json* QDXDataManager::Get(std::string_view key) { return FindMember(DataDictionary(), key); }

const Json* QDXDataManager::FindMember(const Json* table, std::string_view key) {
    if (!table || !table->is_object()) return nullptr;
    QDXDataState& state = State();
    // The store's own table, known by its address, is looked up in the index; any other object is
    // searched directly.
    if (state.dataDictionary && table == &*state.dataDictionary) {
        auto it = state.members.find(key);
        return it == state.members.end() ? nullptr : it->second;
    }
    auto it = table->find(std::string(key));
    return it == table->end() ? nullptr : &*it;
}

int QDXDataManager::GetInt(std::string_view key, int fallback) {
    return SafeRead(fallback, [&] { return Prefs::GetInt(key, fallback); });
}

float QDXDataManager::GetFloat(std::string_view key, float fallback) {
    return SafeRead(fallback, [&] { return Prefs::GetFloat(key, fallback); });
}

std::string QDXDataManager::GetString(std::string_view key, std::string_view fallback) {
    return SafeRead(std::string(fallback), [&] { return Prefs::GetString(key, fallback); });
}

bool QDXDataManager::GetBool(std::string_view key, bool fallback) {
    // The fallback is turned into 1 or 0 to match what SetBool stores; a saved number other than 1
    // reads as false.
    return SafeRead(fallback, [&] { return Prefs::GetInt(key, fallback ? 1 : 0) == 1; });
}

// A colour and a list of keys are kept as JSON texts. A saved value in any other form (another kind,
// a text that is no such JSON) reads as absent, as a value of the wrong kind does for the other kinds.
Color QDXDataManager::GetColor(std::string_view key, const Color& fallback) {
    return SafeRead(fallback, [&] {
        if (!Prefs::HasKey(key)) return fallback;
        // The last argument turns parse exceptions off: malformed text gives a discarded value,
        // which fails is_array below.
        const Json j = Json::parse(Prefs::GetString(key), nullptr, false);
        if (!j.is_array() || j.size() != 4) return fallback;
        for (const Json& c : j)
            if (!c.is_number()) return fallback;
        return Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>());
    });
}

std::optional<std::vector<std::string>> QDXDataManager::GetKeyList(std::string_view key) {
    using Keys = std::optional<std::vector<std::string>>;
    return SafeRead(Keys(), [&] {
        // No value means that no usable list is saved, whereas a saved "[]" gives an empty list.
        if (!Prefs::HasKey(key)) return Keys();
        const Json j = Json::parse(Prefs::GetString(key), nullptr, false);
        if (!j.is_array()) return Keys();
        for (const Json& k : j)
            if (!k.is_string()) return Keys();
        return Keys(j.get<std::vector<std::string>>());
    });
}

void QDXDataManager::SetInt(std::string_view key, int value) {
    SafeWrite([&] { Prefs::SetInt(key, value); });
}

void QDXDataManager::SetFloat(std::string_view key, float value) {
    SafeWrite([&] { Prefs::SetFloat(key, value); });
}

void QDXDataManager::SetString(std::string_view key, std::string_view value) {
    SafeWrite([&] { Prefs::SetString(key, value); });
}

void QDXDataManager::SetBool(std::string_view key, bool value) {
    SafeWrite([&] { Prefs::SetInt(key, value ? 1 : 0); });
}

void QDXDataManager::SetColor(std::string_view key, const Color& value) {
    // GetColor reads the parts back by position, so the order r, g, b, a must match there.
    SafeWrite([&] { Prefs::SetString(key, Json::array({value.r, value.g, value.b, value.a}).dump()); });
}

// Only the key is saved under the reference; the record's own fields are saved under its own key.
void QDXDataManager::SetCustom(std::string_view key, const IQDXData& record) { SetString(key, record.Key()); }

void QDXDataManager::SetKeyList(std::string_view key, const std::vector<std::string>& itemKeys) {
    // Parentheses matter: with braces the keys could end up inside one more array, which
    // GetKeyList would reject.
    SafeWrite([&] { Prefs::SetString(key, Json(itemKeys).dump()); });
}

void QDXDataManager::ResetToDefault(std::string_view item, std::string_view field) {
    // Must build the same key as QDXFieldBase::SavedKey: item "a" and field "b" give "a_b".
    SafeWrite([&] { Prefs::DeleteKey(std::string(item) + "_" + std::string(field)); });
}

}  // namespace ct
