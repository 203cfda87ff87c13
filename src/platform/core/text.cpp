/*
 * Turns numbers into text and back, and searches, cuts and compares strings with rules that do not
 * depend on the locale. Case folding touches ASCII letters only, so the bytes of longer UTF-8
 * characters pass through unchanged. CharCount and CharPrefix walk UTF-8 with the same stepping,
 * so a count from one is a valid length for the other.
 */
#include "platform/core/text.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace ct {

namespace {
// NaN, the infinities and zero are settled first, since fmt would write them its own way. The
// digit count hides the noise of binary fractions: 0.1f widens to 0.10000000149..., and seven
// digits give "0.1".
std::string FormatFloat(double v, int digits) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0) return "0";  // also -0
    std::string s = fmt::format("{:.{}g}", v, digits);
    // "1e+07" is written "1E+07", as the rest of the game expects.
    for (auto& c : s)
        if (c == 'e') c = 'E';
    return s;
}
}  // namespace

std::string ToText(float value) { return FormatFloat(value, 7); }
std::string ToText(double value) { return FormatFloat(value, 15); }
std::string ToText(bool value) { return value ? "True" : "False"; }
std::string ToText(int value) { return fmt::format("{}", value); }
std::string ToText(long value) { return fmt::format("{}", value); }
std::string ToText(long long value) { return fmt::format("{}", value); }

std::string ToUpper(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string ToLower(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }
bool EndsWith(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }
bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

std::string Trim(std::string_view s) {
    const char* blanks = " \t\r\n";
    auto b = s.find_first_not_of(blanks);
    // Text of blanks only, or none, has no first character to keep and gives an empty string.
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(blanks);
    return std::string(s.substr(b, e - b + 1));
}

// Empty parts are kept: "a,,b" gives "a", "" and "b", and empty text gives one empty part.
std::vector<std::string> Split(std::string_view s, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        auto at = s.find(separator, start);
        parts.emplace_back(
            s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
    // An empty pattern matches at every position, so the loop below would never end. The search
    // resumes after the inserted text, so "a" can be replaced by "aa".
    if (from.empty()) return s;
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

namespace {
// Length by the lead byte alone. A stray continuation byte or an invalid lead counts as 1, so
// callers always move forward.
size_t SequenceLength(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}
}  // namespace

size_t CharCount(std::string_view utf8) {
    size_t n = 0;
    for (size_t i = 0; i < utf8.size(); ++n) {
        size_t len = SequenceLength(static_cast<unsigned char>(utf8[i]));
        // A sequence cut off by the end of the text advances one byte, which keeps i within the
        // text.
        i += (i + len <= utf8.size()) ? len : 1;
    }
    return n;
}

std::string CharPrefix(std::string_view utf8, size_t count) {
    size_t i = 0;
    for (size_t n = 0; n < count && i < utf8.size(); ++n) {
        size_t len = SequenceLength(static_cast<unsigned char>(utf8[i]));
        i += (i + len <= utf8.size()) ? len : 1;
    }
    return std::string(utf8.substr(0, i));
}

bool ParseInt(std::string_view s, long long& out) {
    std::string t = Trim(s);
    // std::from_chars takes a minus sign but no plus sign, so one plus is removed here.
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    // The end must be reached: "12x" stops at the x and fails, though out already holds 12.
    return ec == std::errc() && end == t.data() + t.size() && !t.empty();
}

bool ParseDouble(std::string_view s, double& out) {
    std::string t = Trim(s);
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && end == t.data() + t.size() && !t.empty();
}

}  // namespace ct
