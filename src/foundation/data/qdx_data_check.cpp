/*
 * Compares the parsed data file with the record classes and returns the mismatches as errors.
 * Checker goes through the table once: a schema definition is compared with the field list of its
 * class, any other member is checked as an item, field by field, and a reference is followed one
 * step to see its target's schema. Field names and kinds come from blank records, so the classes
 * decide what is right. A bad member does not stop the walk, since errors gather in one list.
 */
#include "foundation/data/qdx_data_check.h"

#include <functional>
#include <memory>

#include "foundation/data/qdx_records.h"
#include "platform/assets/asset_check.h"
#include "platform/assets/assets.h"

namespace ct {

namespace {

// A member "_qdxSchema_Car" defines the schema "Car"; inside an item, "_qdxSchema" holds the name
// of the item's schema.
constexpr std::string_view kDefinitionPrefix = "_qdxSchema_";
constexpr std::string_view kSchemaField = "_qdxSchema";

/// A blank record of every schema, for its field list.
std::unique_ptr<IQDXData> NewRecord(std::string_view schema) {
    std::unique_ptr<IQDXData> record;
    // Builds a record for the first class whose schema matches; later offers are passed over, and
    // no match leaves null.
    auto offer = [&]<class T>() {
        if (!record && schema == SchemaOf<T>()) record = std::make_unique<T>();
    };
    // A record class left out here has its items and its definition reported as errors.
    offer.operator()<QDXUserDataData>();
    offer.operator()<QDXLevelDataData>();
    offer.operator()<QDXCharacterData>();
    offer.operator()<QDXGunsData>();
    offer.operator()<QDXCarData>();
    offer.operator()<QDXItemData>();
    offer.operator()<QDXLevelUpdateData>();
    offer.operator()<QDXTalkInfoDataData>();
    offer.operator()<QDXSheet1Data>();
    return record;
}

class Checker {
public:
    Checker(const Json& table, const std::string& file) : table_(table), file_(file) {}

    std::vector<AssetError> Run() {
        if (!table_.is_object()) {
            Error("", "the data file is not a JSON object");
            // Moves the member out instead of copying it, so a Checker serves for one run.
            return std::move(errors_);
        }
        for (const auto& [key, value] : table_.items()) {
            if (key.starts_with(kDefinitionPrefix))
                CheckDefinition(key, value);
            else
                CheckItem(key, value);
        }
        return std::move(errors_);
    }

private:
    void Error(std::string place, std::string message) {
        errors_.push_back({file_, std::move(place), std::move(message)});
    }

    /// The schema of item `key`, or empty when there is no such item.
    std::string SchemaOfItem(const std::string& key) const {
        // An item that names no schema also gives empty, so a reference to it is reported as "no
        // item".
        auto it = table_.find(key);
        if (it == table_.end() || !it->is_object()) return {};
        auto s = it->find(kSchemaField);
        return s != it->end() && s->is_string() ? s->get<std::string>() : std::string();
    }

    void CheckDefinition(const std::string& key, const Json& value) {
        const std::string schema = key.substr(kDefinitionPrefix.size());
        auto record = NewRecord(schema);
        if (!record) return Error(key, "no record class has the schema \"" + schema + "\"");
        // The whole object is compared at once, so a missing field, an extra one and a changed
        // kind all give the same error.
        Json expected = Json::object();
        for (const auto* field : record->Fields()) expected[std::string(field->name())] = field->Kind();
        if (value != expected) Error(key, "the definition should read " + expected.dump());
    }

    void CheckItem(const std::string& key, const Json& item) {
        if (!item.is_object()) return Error(key, "an item is a JSON object of fields");
        auto s = item.find(kSchemaField);
        if (s == item.end() || !s->is_string()) return Error(key, "the item names no \"_qdxSchema\"");
        const std::string schema = s->get<std::string>();
        auto record = NewRecord(schema);
        if (!record) return Error(key, "unknown schema \"" + schema + "\"");
        // Goes by what the item holds, so a declared field that the item leaves out is no error.
        for (const auto& [name, value] : item.items()) {
            if (name == kSchemaField) continue;
            const QDXFieldBase* field = nullptr;
            for (const auto* f : record->Fields())
                if (f->name() == name) field = f;
            const std::string place = key + "." + name;
            if (!field) {
                Error(place, "the schema \"" + schema + "\" has no field \"" + name + "\"");
                continue;
            }
            CheckValue(place, field->Kind(), value);
        }
    }

    void CheckValue(const std::string& place, const std::string& kind, const Json& v) {
        if (kind == "int") {
            // 3.0 parses as a floating-point number and fails here, while a float field takes both
            // 3 and 3.5.
            if (!v.is_number_integer()) Error(place, "expected a whole number");
        } else if (kind == "float") {
            if (!v.is_number()) Error(place, "expected a number");
        } else if (kind == "bool") {
            if (!v.is_boolean()) Error(place, "expected true or false");
        } else if (kind == "string") {
            if (!v.is_string()) Error(place, "expected text");
        } else if (kind == "color") {
            // Four members with all four names present leave no room for an extra one. The ok &&
            // chain also keeps v[c] from running on an absent member, which a const Json does not
            // allow.
            bool ok = v.is_object() && v.size() == 4;
            for (const char* c : {"r", "g", "b", "a"}) ok = ok && v.contains(c) && v[c].is_number();
            if (!ok) Error(place, "expected a colour {\"r\", \"g\", \"b\", \"a\"}");
        } else if (kind.starts_with("[")) {
            if (!v.is_array()) return Error(place, "expected a list of item keys");
            // "[Guns]" has 6 characters, so 4 from position 1 give "Guns".
            const std::string schema = kind.substr(1, kind.size() - 2);
            for (size_t i = 0; i < v.size(); ++i)
                CheckReference(place + "[" + std::to_string(i) + "]", schema, v[i]);
        } else {
            // What is left must be a schema name, so a new plain kind in QDXField::Kind needs its
            // own branch above.
            CheckReference(place, kind, v);
        }
    }

    void CheckReference(const std::string& place, const std::string& schema, const Json& v) {
        if (!v.is_string()) return Error(place, "expected the key of a \"" + schema + "\" item");
        const std::string key = v.get<std::string>();
        const std::string found = SchemaOfItem(key);
        if (found.empty())
            Error(place, "no item \"" + key + "\"");
        else if (found != schema)
            Error(place, "\"" + key + "\" is a \"" + found + "\" item, not \"" + schema + "\"");
    }

    const Json& table_;
    const std::string& file_;
    std::vector<AssetError> errors_;
};

// The constant exists so that its initialiser registers the check as the program starts.
const bool kRegistered = [] {
    RegisterAssetCheck({"game data", [](Assets& assets, std::vector<AssetError>& errors) {
                            const std::string file = "resources/qdx_data.json";
                            std::string error;
                            const Json* table = assets.LoadResourceJson("qdx_data", &error);
                            if (!table) return errors.push_back({file, "", error});
                            auto found = CheckQDXData(*table, file);
                            errors.insert(errors.end(), found.begin(), found.end());
                        }});
    return true;
}();

}  // namespace

std::vector<AssetError> CheckQDXData(const Json& table, const std::string& file) {
    return Checker(table, file).Run();
}

}  // namespace ct
