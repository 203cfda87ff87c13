/*
 * Reads typed values out of parsed JSON objects, converting between kinds where that makes sense.
 * Member finds a field, the To functions convert its value or throw, and most TryGet functions
 * join the two and turn a throw into false. For numbers and bools a missing field is no failure:
 * it gives zero or false and reports true, whereas a missing string or string list reports false.
 * Outputs are overwritten even on failure, so a default set by the caller does not survive.
 */
#include <cmath>
#include <limits>
#include <stdexcept>

#include "foundation/data/qdx_data_manager.h"
#include "platform/core/text.h"

namespace ct {

namespace {

int CheckedInt(double v) {
    // Written as a negated range test so that NaN, for which both comparisons are false, also
    // throws. Casting a double that does not fit an int would be undefined.
    if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()))
        throw std::overflow_error("value is outside the range of an int");
    return static_cast<int>(v);
}

/// Nearest integer, halves to the even neighbour: 2.5 → 2, 3.5 → 4, -2.5 → -2.
double RoundHalfEven(double v) {
    // floor goes down for negatives too, so rest is never negative. For -2.5, down is -3 and rest
    // 0.5; -3 is odd, so the result is -2. For -3.5, down is -4, which is even and stays.
    const double down = std::floor(v);
    const double rest = v - down;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(down, 2.0) != 0)) return down + 1;
    return down;
}

}  // namespace

// Null means either that d is no object or that it lacks the field; a field holding JSON null
// gives a pointer to that null. The pointer leads into d and is good only while d lives unchanged.
const Json* DictionaryExtensions::Member(const Json& d, std::string_view field) {
    if (!d.is_object()) return nullptr;
    auto it = d.find(std::string(field));
    return it == d.end() ? nullptr : &*it;
}

int DictionaryExtensions::ToInt(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return 0;
        case Json::value_t::boolean:
            return value.get<bool>() ? 1 : 0;
        case Json::value_t::number_integer: {
            const auto v = value.get<int64_t>();
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                throw std::overflow_error("value is outside the range of an int");
            return static_cast<int>(v);
        }
        // The JSON parser stores integers without a minus sign as unsigned, so an ordinary 5
        // arrives here. The comparison is made unsigned because a cast to a signed type could turn
        // a huge value negative.
        case Json::value_t::number_unsigned: {
            const auto v = value.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<int>::max()))
                throw std::overflow_error("value is outside the range of an int");
            return static_cast<int>(v);
        }
        case Json::value_t::number_float:
            // Rounding comes before the range check: 2147483647.4 becomes 2147483647 and passes,
            // while 2147483647.5 becomes 2147483648 and throws.
            return CheckedInt(RoundHalfEven(value.get<double>()));
        case Json::value_t::string: {
            long long v;
            if (!ParseInt(Trim(value.get_ref<const std::string&>()), v))
                throw std::invalid_argument("text is not an integer");
            // Parsed as long long first, so "3000000000" is refused as out of range instead of
            // being cut to fit.
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                throw std::overflow_error("value is outside the range of an int");
            return static_cast<int>(v);
        }
        default:
            throw std::invalid_argument("value does not convert to an int");
    }
}

float DictionaryExtensions::ToFloat(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return 0;
        case Json::value_t::boolean:
            return value.get<bool>() ? 1.0f : 0.0f;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            // Integers pass through double, and the float then keeps about 7 digits: 16777217
            // becomes 16777216.
            return static_cast<float>(value.get<double>());
        case Json::value_t::string: {
            double v;
            if (!ParseDouble(Trim(value.get_ref<const std::string&>()), v))
                throw std::invalid_argument("text is not a number");
            return static_cast<float>(v);
        }
        default:
            throw std::invalid_argument("value does not convert to a float");
    }
}

// Any number but zero is true, so 0.5 and -1 are too. Text must be True or False in any letter
// case; "1" as text throws.
bool DictionaryExtensions::ToBool(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return false;
        case Json::value_t::boolean:
            return value.get<bool>();
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return value.get<double>() != 0;
        case Json::value_t::string: {
            const std::string s = Trim(value.get_ref<const std::string&>());
            if (EqualsIgnoreCase(s, "True")) return true;
            if (EqualsIgnoreCase(s, "False")) return false;
            throw std::invalid_argument("text is neither True nor False");
        }
        default:
            throw std::invalid_argument("value does not convert to a bool");
    }
}

std::string DictionaryExtensions::ToString(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            throw std::invalid_argument("null has no text");
        case Json::value_t::string:
            return value.get<std::string>();
        case Json::value_t::boolean:
            return ToText(value.get<bool>());
        case Json::value_t::number_integer:
            return ToText(static_cast<long long>(value.get<int64_t>()));
        case Json::value_t::number_unsigned:
            // Formatted as unsigned, since a cast to long long would show values above
            // 9223372036854775807 as negative.
            return fmt::format("{}", value.get<uint64_t>());
        case Json::value_t::number_float:
            return ToText(value.get<double>());
        default:
            // Arrays and objects come back as compact JSON text, such as [1,2].
            return value.dump();
    }
}

// A missing field and a JSON null both give 0 and true. Text such as "abc" makes ToInt throw
// before v is assigned, so v stays 0 and the result is false.
bool DictionaryExtensions::TryGetInt(const Json& d, std::string_view field, int& v) {
    v = 0;
    try {
        const Json* m = Member(d, field);
        v = m ? ToInt(*m) : 0;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool DictionaryExtensions::TryGetFloat(const Json& d, std::string_view field, float& v) {
    v = 0;
    try {
        const Json* m = Member(d, field);
        v = m ? ToFloat(*m) : 0;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool DictionaryExtensions::TryGetBool(const Json& d, std::string_view field, bool& v) {
    v = false;
    try {
        const Json* m = Member(d, field);
        v = m && ToBool(*m);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool DictionaryExtensions::TryGetString(const Json& d, std::string_view field, std::string& v) {
    v.clear();
    const Json* m = Member(d, field);
    // Null is turned away here because ToString throws on it and this function has no try block.
    if (!m || m->is_null()) return false;
    v = ToString(*m);
    return true;
}

// The result is true in every case; callers must test v, which is null unless the field is an
// array. A non-null v points into d.
bool DictionaryExtensions::TryGetList(const Json& d, std::string_view field, const Json*& v) {
    const Json* m = Member(d, field);
    v = m && m->is_array() ? m : nullptr;
    return true;
}

bool DictionaryExtensions::TryGetStringList(const Json& d, std::string_view field,
                                            std::vector<std::string>& v) {
    v.clear();
    const Json* m = Member(d, field);
    if (!m || !m->is_array()) return false;
    try {
        // An element that does not convert ends the loop, and v keeps those before it: ["a", null]
        // gives false with v holding "a".
        for (const auto& element : *m) v.push_back(ToString(element));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool DictionaryExtensions::TryGetColor(const Json& d, std::string_view field, Color& v) {
    // Opaque black stands only when the field is missing or no object. Inside an object each
    // absent channel is read as 0, alpha included.
    v = Color(0, 0, 0, 1);
    const Json* m = Member(d, field);
    if (!m || !m->is_object()) return true;
    bool ok = TryGetFloat(*m, "r", v.r);
    // The call stands before "&& ok" so that a bad channel does not stop the later ones from being
    // read.
    ok = TryGetFloat(*m, "g", v.g) && ok;
    ok = TryGetFloat(*m, "b", v.b) && ok;
    ok = TryGetFloat(*m, "a", v.a) && ok;
    return ok;
}

}  // namespace ct
