/*
 * Turns promotion records into JSON text and replies back into records, with every failure of a
 * reply ending in an error text instead of an exception. ToObject calls Parse, which checks for
 * empty text and depth before parsing and then lets the record read itself; on failure
 * LogDecodeError reports it. The ImporterFunc converters read single values that may arrive as
 * quoted numbers.
 */
#include "promotion/server/json_custom.h"

#include <nlohmann/json.hpp>

#include "platform/core/application.h"
#include "promotion/server/vendar_debug.h"

namespace ct {

namespace {
struct JsonCustomState {
    bool needRegister = true;
};

// Removes every quote, not just an outer pair, so a quoted "12" converts like a bare 12.
std::string WithoutQuotes(std::string text) {
    std::erase(text, '"');
    return text;
}
}  // namespace

std::string JsonCustom::Dump(const std::function<void(Json&)>& write) {
    // Starting from an object makes a record that writes nothing come out as {} and not null.
    Json j = Json::object();
    write(j);
    return j.dump();
}

// A single scan without recursion. With maxDepth 1, "[1]" passes and "[[" is refused at its second
// bracket. Brackets inside strings do not count, and tracking the backslash keeps an escaped quote
// from ending the string early. Unbalanced closers are left for Json::parse to reject.
bool JsonCustom::TooDeep(const std::string& text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

bool JsonCustom::Parse(const std::string& text, const std::function<void(const Json&)>& read,
                       std::string& error) {
    if (text.empty()) {
        error = "the reply is empty";
        return false;
    }
    // The reader is recursive: a hostile depth must not reach it.
    if (TooDeep(text)) {
        error = "the reply nests deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    try {
        Json j = Json::parse(text);
        // An exception from read lands in the same catch as a syntax error, so a half-filled
        // record is reported as a failure and ToObject returns null.
        read(j);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

void JsonCustom::LogDecodeError(const char* typeName, const std::string& json, const std::string& error) {
    // A hostile reply may be long: the log keeps its start.
    std::string shown = json.size() > 512 ? json.substr(0, 512) + "…" : json;
    VendarDebug::LogError(std::string("JsonTo ") + typeName + " Error:" + shown + " -> Exception:" + error);
}

std::vector<std::string> JsonCustom::EnumIntToString(const std::vector<VendarResourceType>& types) {
    std::vector<std::string> out;
    for (auto t : types) out.push_back(std::to_string(static_cast<int>(t)));
    return out;
}

void JsonCustom::RegisterCustomImporter() {
    auto& s = Application::Current().Get<JsonCustomState>();
    if (s.needRegister) s.needRegister = false;
}

bool JsonCustom::needRegisterCustomImporter() {
    return Application::Current().Get<JsonCustomState>().needRegister;
}

bool JsonCustom::ImporterFunc_Bool(const std::string& text) {
    if (text.empty()) return false;
    try {
        size_t used = 0;
        std::string digits = WithoutQuotes(text);
        int v = std::stoi(digits, &used);
        // stoi stops at the first character that is no digit: "12ab" gives 12 with used at 2 of 4,
        // and this throw sends it to the catch below. Of the accepted integers only 1 is true.
        if (used != digits.size()) throw std::invalid_argument("not an integer");
        return v == 1;
    } catch (const std::exception& e) {
        VendarDebug::LogError("String (" + text + ") To Bool, Except:" + e.what());
        return false;
    }
}

double JsonCustom::ImporterFunc_Float(const std::string& text) {
    if (text.empty()) return 0;
    try {
        size_t used = 0;
        std::string digits = WithoutQuotes(text);
        double v = std::stod(digits, &used);
        if (used != digits.size()) throw std::invalid_argument("not a number");
        return v;
    } catch (const std::exception& e) {
        VendarDebug::LogError("String (" + text + ") To double, Except:" + e.what());
        return 0;
    }
}

VendarResourceType JsonCustom::ImporterFunc_VendarResourceType(const std::string& text) {
    int v = 0;
    try {
        size_t used = 0;
        std::string digits = WithoutQuotes(text);
        v = std::stoi(digits, &used);
        if (used != digits.size()) throw std::invalid_argument("not an integer");
    } catch (const std::exception& e) {
        VendarDebug::LogError("String (" + text + ") To VendarResourceType, Except:" + e.what());
        // Needed because "12ab" has already stored 12 in v before the length check throws.
        v = 0;
    }
    // The fallback 0 is checked like any other number, so this call can still throw.
    return ImporterFunc_VendarResourceType(v);
}

VendarResourceType JsonCustom::ImporterFunc_VendarResourceType(int value) {
    if (!IsResourceType(value))
        throw std::invalid_argument("Error value " + std::to_string(value) + " for VendarResourceType type");
    return static_cast<VendarResourceType>(value);
}

}  // namespace ct
