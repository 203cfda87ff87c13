#pragma once
// Reading hand-written audio data strictly: every unknown field and bad value is an error naming the
// file and the place in it.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/codec.h"

namespace ct::audio_data {

/// Reports members of `j` that are not among `known`; false when `j` is no JSON object at all.
bool CheckFields(const Json& j, std::initializer_list<std::string_view> known, ReadContext& ctx);

/// A number member within [min, max]; `fallback` when absent, with an error when out of range or no number.
float Number(const Json& j, std::string_view key, float fallback, float min, float max, ReadContext& ctx);
int Integer(const Json& j, std::string_view key, int fallback, int min, int max, ReadContext& ctx);
bool Flag(const Json& j, std::string_view key, bool fallback, ReadContext& ctx);
std::string Text(const Json& j, std::string_view key, std::string fallback, ReadContext& ctx);

/// A value that is one number or a range [from, to] (a sweep, or a random pick between the two).
struct Span {
    float from = 0, to = 0;
};
Span NumberOrPair(const Json& j, std::string_view key, Span fallback, float min, float max, ReadContext& ctx);

}  // namespace ct::audio_data
