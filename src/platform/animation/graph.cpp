/*
 * Turns JSON into an animator graph and keeps the registry of state behaviour types that graphs
 * refer to by name. Parameters are read first, then the layers, because conditions, blends and
 * speeds are resolved to parameter indices while they are read. Within a layer the state names are
 * set before its transitions for the same reason. Problems go to the shared ReadContext, whose
 * scopes spell out the place, and reading carries on where it can, so one load may report several
 * errors and still return a graph. A behaviour type must be registered before a graph naming it is
 * read.
 */
#include "platform/animation/graph.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/animation/clip.h"
#include "platform/animation/library.h"
#include "platform/animation/skeleton.h"

namespace ct {

namespace {
// The map is a local static, built on first call, so registrars running during static
// initialisation in other translation units find it ready. `std::less<>` allows lookup by
// string_view without making a string.
std::map<std::string, StateBehaviourType, std::less<>>& BehaviourTypes() {
    static std::map<std::string, StateBehaviourType, std::less<>> types;  // filled by static registrars
    return types;
}

// Text made only of white space gives an empty string. The cast to unsigned char matters because
// `isspace` is undefined for negative char values, which UTF-8 bytes can be.
std::string Trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return std::string(s.substr(a, b - a));
}

// An absent key leaves `out` as it was, so the defaults in the graph structs stand. The scope is
// open while the codec runs, so its errors name the key.
template <class T>
void ReadMember(const Json& j, const char* key, T& out, ReadContext& ctx) {
    if (!j.contains(key)) return;
    ReadContext::Scope s(ctx, key);
    Codec<T>::Read(j[key], out, ctx);
}

// Lives for one AnimatorGraph::Read call and owns nothing. The graph's parameters must already be
// complete, and `rig` may be null, which turns off the mask check.
struct GraphReader {
    AnimatorGraph& graph;
    AnimationLibrary& library;
    const Rig* rig;
    ReadContext& ctx;

    // Parses one condition. "Speed > 1.5" splits at ">" into the name "Speed" and the threshold
    // 1.5; "!Punch" has no operator and becomes IfNot on "Punch"; a bare name keeps the default
    // mode If. An unknown parameter comes back as index -1, which the caller drops.
    AnimatorCondition Condition(const std::string& text) {
        AnimatorCondition c;
        static const std::pair<const char*, ConditionMode> ops[] = {{"==", ConditionMode::Equals},
                                                                    {"!=", ConditionMode::NotEqual},
                                                                    {">", ConditionMode::Greater},
                                                                    {"<", ConditionMode::Less}};
        std::string name = Trim(text);
        bool numeric = false;
        for (auto& [op, mode] : ops) {
            auto at = text.find(op);
            if (at == std::string::npos) continue;
            name = Trim(std::string_view(text).substr(0, at));
            std::string value = Trim(std::string_view(text).substr(at + std::string_view(op).size()));
            c.mode = mode;
            numeric = true;
            try {
                size_t used = 0;
                c.threshold = std::stof(value, &used);
                // `stof` stops at the first character it can't use, so "1.5x" would pass as 1.5.
                // Comparing the used length catches that: 3 of 4 characters here. The throw joins
                // the path for empty or out-of-range numbers, so all give the same error.
                if (used != value.size()) throw std::invalid_argument(value);
            } catch (const std::exception&) {
                ctx.Error("expected a number after \"" + std::string(op) + "\"");
            }
            break;
        }
        // Tested only when no operator was found, so the "!" of "Count != 2" is never taken for a
        // negation.
        if (!numeric && !name.empty() && name[0] == '!') {
            c.mode = ConditionMode::IfNot;
            name = Trim(std::string_view(name).substr(1));
        }
        c.parameter = graph.FindParameter(name);
        if (c.parameter < 0) {
            ctx.Error("unknown parameter \"" + name + "\"");
            return c;
        }
        // From here on the index is valid. The type checks below only report; the condition is
        // still returned with its parameter.
        ParameterType type = graph.parameters[c.parameter].type;
        bool flag = type == ParameterType::Bool || type == ParameterType::Trigger;
        if (!numeric && !flag) ctx.Error("\"" + name + "\" is a number: compare it with >, <, == or !=");
        if (numeric && flag)
            ctx.Error("\"" + name + "\" is a flag: test it as \"" + name + "\" or \"!" + name + "\"");
        if ((c.mode == ConditionMode::Equals || c.mode == ConditionMode::NotEqual) &&
            type == ParameterType::Float)
            ctx.Error("\"" + name + "\" is a float: compare it with > or <");
        return c;
    }

    // Builds one transition, with its target resolved to an index in `layer`, whose state names
    // must be set by now. An unknown target leaves `to` at -1, and Layer then discards the
    // transition. `any` marks one from the layer's anyState list, which may use "toSelf" but not
    // an exit time.
    AnimatorTransition Transition(const Json& j, const AnimatorLayer& layer, bool any) {
        AnimatorTransition t;
        CheckFields(j, {"to", "when", "exitTime", "duration", "offset", "toSelf"}, ctx);
        if (!j.is_object()) {
            ctx.Error("expected a transition");
            return t;
        }
        std::string to;
        ReadMember(j, "to", to, ctx);
        t.to = layer.FindState(to);
        if (t.to < 0) {
            // Opened only after ReadMember has closed its own scope for the same key; opened
            // earlier, "to" would stand twice in the place of a read error.
            ReadContext::Scope s(ctx, "to");
            ctx.Error("unknown state \"" + to + "\"");
        }
        if (j.contains("when")) {
            ReadContext::Scope s(ctx, "when");
            const Json& w = j["when"];
            if (!w.is_array()) ctx.Error("expected a list of conditions");
            for (size_t i = 0; w.is_array() && i < w.size(); ++i) {
                ReadContext::Scope e(ctx, "[" + std::to_string(i) + "]");
                if (!w[i].is_string()) {
                    ctx.Error("expected a condition as text");
                    continue;
                }
                auto c = Condition(w[i].get<std::string>());
                // A condition without a parameter has already been reported, and keeping it would
                // leave an index of -1 in the graph.
                if (c.parameter >= 0) t.conditions.push_back(c);
            }
        }
        if (j.contains("exitTime")) {
            // Presence of the key is what counts, so an explicit exit time of 0 differs from none
            // at all.
            t.hasExitTime = true;
            ReadMember(j, "exitTime", t.exitTime, ctx);
            if (t.exitTime < 0) ctx.Error("an exit time is a normalised time, 0 or more");
        }
        ReadMember(j, "duration", t.duration, ctx);
        ReadMember(j, "offset", t.offset, ctx);
        ReadMember(j, "toSelf", t.toSelf, ctx);
        if (t.duration < 0) ctx.Error("a duration is seconds, 0 or more");
        if (any && t.hasExitTime) ctx.Error("a transition from any state has no exit time");
        if (!any && t.toSelf) ctx.Error("\"toSelf\" is for transitions from any state");
        // Tells an absent or empty "when" from one whose entries all failed. With "when":
        // ["Bogus"] the unknown parameter is already reported, so the error about missing
        // conditions would only add noise.
        bool listed = j.contains("when") && j["when"].is_array() && !j["when"].empty();
        if (t.conditions.empty() && !t.hasExitTime && !listed)
            ctx.Error("a transition needs conditions or an exit time");
        return t;
    }

    // Returns null after reporting when the library has no such clip. Callers store the result
    // either way, so a motion's clip can be null in a graph read with errors.
    std::shared_ptr<const AnimationClip> Clip(const Json& j) {
        std::string name;
        Codec<std::string>::Read(j, name, ctx);
        auto clip = library.LoadClip(name);
        if (!clip) ctx.Error("no clip \"" + AnimationLibrary::ClipPath(name) + "\"");
        return clip;
    }

    void State(const Json& j, AnimatorLayer& layer, AnimatorState& st) {
        CheckFields(j, {"name", "clip", "blend", "speed", "speedParameter", "behaviours", "transitions"},
                    ctx);
        if (j.contains("clip") && j.contains("blend")) ctx.Error("a state has a clip or a blend, not both");
        if (j.contains("clip")) {
            ReadContext::Scope s(ctx, "clip");
            // A single clip is stored as a one-entry motion list with threshold 0, and
            // `blendParameter` stays -1.
            st.motions.push_back({Clip(j["clip"]), 0});
        }
        if (j.contains("blend")) {
            ReadContext::Scope s(ctx, "blend");
            const Json& b = j["blend"];
            CheckFields(b, {"parameter", "motions"}, ctx);
            std::string parameter;
            if (b.is_object()) ReadMember(b, "parameter", parameter, ctx);
            st.blendParameter = graph.FindParameter(parameter);
            // Relies on the order of ParameterType: Float and Int come before Bool and Trigger, so
            // anything above Int is a flag. The test for a negative index must come first, as it
            // guards the array access.
            if (st.blendParameter < 0 || graph.parameters[st.blendParameter].type > ParameterType::Int) {
                ReadContext::Scope p(ctx, "parameter");
                ctx.Error("a blend needs a float or int parameter, not \"" + parameter + "\"");
            }
            // Null stands for a blend that is not an object or has no "motions"; the check and the
            // loop below both handle it.
            const Json* motions = b.is_object() && b.contains("motions") ? &b["motions"] : nullptr;
            ReadContext::Scope m(ctx, "motions");
            if (!motions || !motions->is_array() || motions->empty())
                ctx.Error("a blend needs a list of motions");
            for (size_t i = 0; motions && motions->is_array() && i < motions->size(); ++i) {
                ReadContext::Scope e(ctx, "[" + std::to_string(i) + "]");
                const Json& mj = (*motions)[i];
                CheckFields(mj, {"clip", "threshold"}, ctx);
                AnimatorMotion motion;
                if (mj.is_object() && mj.contains("clip")) {
                    ReadContext::Scope c(ctx, "clip");
                    motion.clip = Clip(mj["clip"]);
                } else {
                    ctx.Error("a motion needs a clip");
                }
                if (mj.is_object()) ReadMember(mj, "threshold", motion.threshold, ctx);
                // The rise must be strict: 0 then 1.4 passes, 1.4 then 1.4 does not. Two equal
                // neighbours would leave a span of zero width to blend across. The first motion
                // may have any threshold.
                if (!st.motions.empty() && motion.threshold <= st.motions.back().threshold)
                    ctx.Error("thresholds must rise from motion to motion");
                st.motions.push_back(std::move(motion));
            }
        }
        ReadMember(j, "speed", st.speed, ctx);
        if (j.contains("speedParameter")) {
            std::string p;
            ReadMember(j, "speedParameter", p, ctx);
            st.speedParameter = graph.FindParameter(p);
            // Opened after ReadMember, which adds the key to the place itself.
            ReadContext::Scope s(ctx, "speedParameter");
            if (st.speedParameter < 0 || graph.parameters[st.speedParameter].type != ParameterType::Float)
                ctx.Error("unknown float parameter \"" + p + "\"");
        }
        if (j.contains("behaviours")) {
            ReadContext::Scope s(ctx, "behaviours");
            const Json& bs = j["behaviours"];
            if (!bs.is_array()) ctx.Error("expected a list of behaviours");
            for (size_t i = 0; bs.is_array() && i < bs.size(); ++i) {
                ReadContext::Scope e(ctx, "[" + std::to_string(i) + "]");
                const Json& bj = bs[i];
                std::string type = bj.is_object() && bj.contains("type") && bj["type"].is_string()
                                       ? bj["type"].get<std::string>()
                                       : "";
                const StateBehaviourType* bt = FindStateBehaviour(type);
                if (!bt) {
                    ctx.Error("unknown state behaviour \"" + type + "\"");
                    continue;
                }
                auto b = bt->create();
                // "type" selects the class and is not one of its fields, so it is removed from a
                // copy before the rest is read as a record.
                Json fields = bj;
                fields.erase("type");
                // `record` turns the base pointer into a pointer to the concrete type, which is
                // what the field accessors expect.
                detail::ReadRecord(fields, bt->record(b.get()), *bt->fields, ctx);
                st.behaviours.push_back(std::move(b));
                // `behaviours` and `behaviourTypes` run in parallel: entry i of one describes
                // entry i of the other, so always push to both. The raw pointer stays good because
                // map nodes don't move when more types are registered.
                st.behaviourTypes.push_back(bt);
            }
        }
        (void)layer;
    }

    // Reads a layer in two passes over its states, names and then contents. An error in one state
    // doesn't stop the others, but a layer without a usable list of states ends early with
    // `states` empty, which AnimatorGraph::Read fills in.
    void Layer(const Json& j, AnimatorLayer& layer) {
        CheckFields(j, {"name", "weight", "mask", "ik", "default", "states", "anyState"}, ctx);
        if (!j.is_object()) {
            ctx.Error("expected a layer");
            return;
        }
        ReadMember(j, "name", layer.name, ctx);
        if (layer.name.empty()) ctx.Error("a layer needs a name");
        ReadMember(j, "weight", layer.weight, ctx);
        ReadMember(j, "ik", layer.ik, ctx);
        ReadMember(j, "mask", layer.mask, ctx);
        // Without a rig the bone names can't be checked and are kept as written.
        if (rig)
            for (size_t i = 0; i < layer.mask.size(); ++i)
                if (rig->Find(layer.mask[i]) < 0) {
                    ReadContext::Scope s(ctx, "mask");
                    ReadContext::Scope e(ctx, "[" + std::to_string(i) + "]");
                    ctx.Error("unknown bone \"" + layer.mask[i] + "\" in rig \"" + rig->name + "\"");
                }
        const Json* states = j.contains("states") ? &j["states"] : nullptr;
        ReadContext::Scope s(ctx, "states");
        if (!states || !states->is_array() || states->empty()) {
            ctx.Error("a layer needs a list of states");
            return;
        }
        // Names first, so transitions may name later states.
        layer.states.resize(states->size());
        // Each JSON entry keeps its slot, even a malformed one, so state indices match positions
        // in the list. The vector isn't resized again in this function, which keeps references
        // into it valid.
        for (size_t i = 0; i < states->size(); ++i) {
            const Json& sj = (*states)[i];
            auto& st = layer.states[i];
            if (sj.is_object() && sj.contains("name") && sj["name"].is_string())
                st.name = sj["name"].get<std::string>();
            // State "Move" in layer "Base" becomes "Base.Move".
            st.fullPath = layer.name + "." + st.name;
            ReadContext::Scope e(ctx, "[" + std::to_string(i) + "]");
            if (st.name.empty()) ctx.Error("a state needs a name");
            // Compares with earlier states only, so a duplicate is reported once, at the later
            // entry. FindState returns the first.
            for (size_t k = 0; k < i; ++k)
                if (layer.states[k].name == st.name) ctx.Error("a second state named \"" + st.name + "\"");
        }
        for (size_t i = 0; i < states->size(); ++i) {
            ReadContext::Scope e(ctx, "[" + std::to_string(i) + "]");
            const Json& sj = (*states)[i];
            if (!sj.is_object()) {
                ctx.Error("expected a state");
                continue;
            }
            State(sj, layer, layer.states[i]);
            if (sj.contains("transitions")) {
                ReadContext::Scope t(ctx, "transitions");
                const Json& ts = sj["transitions"];
                if (!ts.is_array()) ctx.Error("expected a list of transitions");
                for (size_t k = 0; ts.is_array() && k < ts.size(); ++k) {
                    ReadContext::Scope te(ctx, "[" + std::to_string(k) + "]");
                    auto tr = Transition(ts[k], layer, false);
                    if (tr.to >= 0) layer.states[i].transitions.push_back(std::move(tr));
                }
            }
        }
        // The scope opened for "states" is still alive, so its entry in the place is swapped
        // rather than a new scope stacked on it. Errors below then read "default" and "anyState"
        // instead of lying under "states". The number of entries must stay the same for that scope
        // to close properly.
        ctx.place.pop_back();
        ctx.place.push_back("default");
        if (j.contains("default")) {
            std::string name;
            Codec<std::string>::Read(j["default"], name, ctx);
            layer.defaultState = layer.FindState(name);
            if (layer.defaultState < 0) {
                ctx.Error("unknown state \"" + name + "\"");
                // Falls back to the first state, which exists because an empty list returned
                // earlier.
                layer.defaultState = 0;
            }
        }
        ctx.place.back() = "anyState";
        if (j.contains("anyState")) {
            const Json& ts = j["anyState"];
            if (!ts.is_array()) ctx.Error("expected a list of transitions");
            for (size_t k = 0; ts.is_array() && k < ts.size(); ++k) {
                ReadContext::Scope te(ctx, "[" + std::to_string(k) + "]");
                auto tr = Transition(ts[k], layer, true);
                if (tr.to >= 0) layer.anyState.push_back(std::move(tr));
            }
        }
    }
};
}  // namespace

// Registering a name again replaces the earlier entry in place, so pointers already handed out
// then see the new type.
void RegisterStateBehaviour(StateBehaviourType type) {
    // Copied first, because the whole record, name included, is moved into the map next.
    std::string name = type.name;
    BehaviourTypes().insert_or_assign(std::move(name), std::move(type));
}

// Returns null for an unknown name. The pointer refers to the registry's own entry.
const StateBehaviourType* FindStateBehaviour(std::string_view name) {
    auto& types = BehaviourTypes();
    auto it = types.find(name);
    return it == types.end() ? nullptr : &it->second;
}

// Linear search giving the first match, or -1. Transitions keep this index, so states must not be
// reordered afterwards.
int AnimatorLayer::FindState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// Conditions, blends and speeds store the index returned here, so the order of `parameters` is
// fixed once layers are read.
int AnimatorGraph::FindParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

// Never returns null: failures show only in `ctx`, and the graph holds whatever could be read.
std::shared_ptr<AnimatorGraph> AnimatorGraph::Read(const Json& j, std::string name, AnimationLibrary& library,
                                                   const Rig* rig, ReadContext& ctx) {
    auto graph = std::make_shared<AnimatorGraph>();
    graph->name = std::move(name);
    if (!j.is_object()) {
        ctx.Error("expected an animator graph");
        return graph;
    }
    CheckFields(j, {"rig", "parameters", "layers"}, ctx);
    ReadMember(j, "rig", graph->rig, ctx);
    if (j.contains("parameters")) {
        ReadContext::Scope s(ctx, "parameters");
        const Json& ps = j["parameters"];
        if (!ps.is_array()) ctx.Error("expected a list of parameters");
        for (size_t i = 0; ps.is_array() && i < ps.size(); ++i) {
            ReadContext::Scope e(ctx, "[" + std::to_string(i) + "]");
            const Json& pj = ps[i];
            CheckFields(pj, {"name", "type", "default"}, ctx);
            AnimatorParameter p;
            if (!pj.is_object()) {
                ctx.Error("expected a parameter");
                continue;
            }
            ReadMember(pj, "name", p.name, ctx);
            ReadMember(pj, "type", p.type, ctx);
            if (pj.contains("default")) {
                ReadContext::Scope d(ctx, "default");
                // Flags are stored as floats like other parameters: true becomes 1 and false 0.
                // Anything else goes through the float codec.
                if (pj["default"].is_boolean())
                    p.defaultValue = pj["default"].get<bool>() ? 1.f : 0.f;
                else
                    Codec<float>::Read(pj["default"], p.defaultValue, ctx);
            }
            if (p.name.empty()) ctx.Error("a parameter needs a name");
            // Looked up before the push, or the parameter would find itself. A duplicate is
            // reported but still added, and lookups reach the first.
            if (graph->FindParameter(p.name) >= 0) ctx.Error("a second parameter named \"" + p.name + "\"");
            graph->parameters.push_back(std::move(p));
        }
    }
    ReadContext::Scope s(ctx, "layers");
    const Json* layers = j.contains("layers") ? &j["layers"] : nullptr;
    if (!layers || !layers->is_array() || layers->empty()) {
        ctx.Error("a graph needs a list of layers");
        return graph;
    }
    GraphReader reader{*graph, library, rig, ctx};
    // Sized once up front, so the reference passed to Layer stays valid and layer indices follow
    // the data.
    graph->layers.resize(layers->size());
    for (size_t i = 0; i < layers->size(); ++i) {
        ReadContext::Scope e(ctx, "[" + std::to_string(i) + "]");
        reader.Layer((*layers)[i], graph->layers[i]);
    }
    // A layer left without states gets an empty one, so that an animator given it stands still.
    for (auto& layer : graph->layers)
        if (layer.states.empty()) layer.states.push_back({"(none)", layer.name + ".(none)"});
    return graph;
}

}  // namespace ct
