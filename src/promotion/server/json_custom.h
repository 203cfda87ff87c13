#pragma once
// The promotion system's JSON: records written as posted, replies read into records. A reply that
// is not JSON, nests too deeply or has a member of the wrong kind gives no record.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "promotion/records/vendar_records.h"

namespace ct {

struct JsonCustom {
    /// Deepest nesting of arrays and objects a reply may have.
    static constexpr int kMaxDepth = 64;

    template <class T>
    static std::string ToJson(const T& record) {
        return Dump([&](Json& j) { record.Write(j); });
    }

    template <class T>
    static std::shared_ptr<T> ToObject(const std::string& json) {
        bool success = false;
        return ToObject<T>(json, success);
    }

    template <class T>
    static std::shared_ptr<T> ToObject(const std::string& json, bool& success) {
        success = true;
        RegisterCustomImporter();
        std::shared_ptr<T> record;
        std::string error;
        if (!Parse(
                json,
                [&](const Json& j) {
                    record = std::make_shared<T>();
                    record->Read(j);
                },
                error)) {
            LogDecodeError(T::kTypeName, json, error);
            success = false;
            return nullptr;
        }
        return record;
    }

    static std::vector<std::string> EnumIntToString(const std::vector<VendarResourceType>& types);
    static void RegisterCustomImporter();
    static bool needRegisterCustomImporter();

    static bool ImporterFunc_Bool(const std::string& text);
    static bool ImporterFunc_Bool(int value) { return value == 1; }
    static double ImporterFunc_Float(const std::string& text);
    /// Throws std::invalid_argument for a number that names no resource type.
    static VendarResourceType ImporterFunc_VendarResourceType(const std::string& text);
    static VendarResourceType ImporterFunc_VendarResourceType(int value);

    /// Whether the text nests arrays and objects deeper than `maxDepth` (strings are skipped).
    static bool TooDeep(const std::string& text, int maxDepth = kMaxDepth);

private:
    static std::string Dump(const std::function<void(Json&)>& write);
    /// Parses and hands the document to `read`; an empty text, a parse error, too deep a nesting or
    /// an exception of `read` is a failure with its reason.
    static bool Parse(const std::string& text, const std::function<void(const Json&)>& read,
                      std::string& error);
    static void LogDecodeError(const char* typeName, const std::string& json, const std::string& error);
};

}  // namespace ct
