/*
 * Typed readers for members of a JSON object that report a bad value to the context and carry on
 * with a usable one. An absent member silently gives the fallback, so callers tell failure by the
 * errors gathered, not by the result. Each reader opens a scope named after the key before
 * reporting, which places the message.
 */
#include "platform/audio/strict_json.h"

#include <algorithm>
#include <cmath>

#include "platform/core/text.h"

namespace ct::audio_data {

namespace {
// Leaves `out` untouched on failure; the callers rely on this to keep their fallback.
bool InRange(const Json& v, float min, float max, float& out, ReadContext& ctx) {
    if (!v.is_number()) {
        ctx.Error("expected a number");
        return false;
    }
    double d = v.get<double>();
    // NaN would slip through both comparisons, hence the separate test for finite values.
    if (!std::isfinite(d) || d < min || d > max) {
        ctx.Error("expected a number from " + ToText(min) + " to " + ToText(max) + ", not " + v.dump());
        return false;
    }
    out = static_cast<float>(d);
    return true;
}
}  // namespace

bool CheckFields(const Json& j, std::initializer_list<std::string_view> known, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected an object");
        return false;
    }
    // Unknown keys do not make the result false, so the caller goes on and can report more.
    for (auto& [key, value] : j.items())
        if (std::find(known.begin(), known.end(), key) == known.end())
            ctx.Error("unknown field \"" + key + "\"");
    return true;
}

float Number(const Json& j, std::string_view key, float fallback, float min, float max, ReadContext& ctx) {
    auto it = j.find(std::string(key));
    if (it == j.end()) return fallback;
    ReadContext::Scope s(ctx, std::string(key));
    float v = fallback;
    // The fallback itself is not checked against the range, so callers can pass one outside it,
    // such as -1, to mark an absent member.
    InRange(*it, min, max, v, ctx);
    return v;
}

int Integer(const Json& j, std::string_view key, int fallback, int min, int max, ReadContext& ctx) {
    auto it = j.find(std::string(key));
    if (it == j.end()) return fallback;
    ReadContext::Scope s(ctx, std::string(key));
    // A number written with a fraction, even 2.0, is not an integer here.
    if (!it->is_number_integer() || it->get<long long>() < min || it->get<long long>() > max) {
        ctx.Error("expected a whole number from " + ToText(min) + " to " + ToText(max) + ", not " +
                  it->dump());
        return fallback;
    }
    return it->get<int>();
}

bool Flag(const Json& j, std::string_view key, bool fallback, ReadContext& ctx) {
    auto it = j.find(std::string(key));
    if (it == j.end()) return fallback;
    if (!it->is_boolean()) {
        ReadContext::Scope s(ctx, std::string(key));
        ctx.Error("expected true or false");
        return fallback;
    }
    return it->get<bool>();
}

std::string Text(const Json& j, std::string_view key, std::string fallback, ReadContext& ctx) {
    auto it = j.find(std::string(key));
    if (it == j.end()) return fallback;
    if (!it->is_string()) {
        ReadContext::Scope s(ctx, std::string(key));
        ctx.Error("expected text");
        return fallback;
    }
    return it->get<std::string>();
}

Span NumberOrPair(const Json& j, std::string_view key, Span fallback, float min, float max,
                  ReadContext& ctx) {
    auto it = j.find(std::string(key));
    if (it == j.end()) return fallback;
    ReadContext::Scope s(ctx, std::string(key));
    Span out = fallback;
    if (it->is_array()) {
        if (it->size() != 2) {
            ctx.Error("expected a number or two numbers [from, to]");
            return fallback;
        }
        // Both ends are checked, so both can be reported. Their order is free: a sweep may fall.
        InRange((*it)[0], min, max, out.from, ctx);
        InRange((*it)[1], min, max, out.to, ctx);
        return out;
    }
    // A single 440 becomes {440, 440}; equal ends mean no sweep.
    if (InRange(*it, min, max, out.from, ctx)) out.to = out.from;
    return out;
}

}  // namespace ct::audio_data
