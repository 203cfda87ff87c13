#pragma once
// Text rules shared by the whole game: UTF-8 counted in characters, floats with at most seven
// significant digits, flags as "True" and "False", all independent of the locale.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ct {

/// Hashes a string and a view of one alike: a map keyed by strings is searched by a view without
/// making a string of it.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;

std::string ToText(float value);
std::string ToText(double value);
std::string ToText(bool value);
std::string ToText(int value);
std::string ToText(long value);
std::string ToText(long long value);
inline const std::string& ToText(const std::string& s) { return s; }
inline std::string ToText(std::string_view s) { return std::string(s); }
inline std::string ToText(const char* s) { return s; }

/// ASCII case folding; other characters stay as they are.
std::string ToUpper(std::string_view s);
std::string ToLower(std::string_view s);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
bool Contains(std::string_view s, std::string_view part);
std::string Trim(std::string_view s);
std::vector<std::string> Split(std::string_view s, char separator);
std::string ReplaceAll(std::string s, std::string_view from, std::string_view to);

/// Number of characters (code points) in UTF-8 text; a broken sequence counts one per byte.
size_t CharCount(std::string_view utf8);
/// The first `count` characters of UTF-8 text.
std::string CharPrefix(std::string_view utf8, size_t count);

/// Parses a whole string as a number in the C locale; false when any of it is not part of the number.
bool ParseInt(std::string_view s, long long& out);
bool ParseDouble(std::string_view s, double& out);

}  // namespace ct
