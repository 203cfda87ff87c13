#pragma once
// A small mutation fuzzer for the readers of outside bytes: from a seed input it makes variants by
// editing bytes (flips, cuts, copies, telling characters) or, when the seed is JSON, by editing the
// document (a value replaced by one of another kind or an extreme one, a member or element removed,
// a subtree copied elsewhere, deep nesting). Runs are deterministic for a seed.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "platform/scene/codec.h"

namespace ct {

class Mutator {
public:
    explicit Mutator(uint64_t seed) : random_(seed) {}

    /// One variant of `seed`: one to four edits.
    std::string Mutate(const std::string& seed) {
        std::string out = seed;
        const int edits = 1 + Below(4);
        for (int i = 0; i < edits; ++i) {
            std::string next;
            if (Below(3) != 0 && MutateJson(out, next))
                out = std::move(next);
            else
                MutateBytes(out);
        }
        return out;
    }

    /// How many variants a test makes of each seed: CROSSTOWN_FUZZ_RUNS, or `fallback`.
    static int Runs(int fallback) {
        const char* v = std::getenv("CROSSTOWN_FUZZ_RUNS");
        const int n = v ? std::atoi(v) : 0;
        return n > 0 ? n : fallback;
    }

private:
    RandomGenerator random_;

    int Below(int n) { return static_cast<int>(random_.Next() % static_cast<uint64_t>(n)); }

    void MutateBytes(std::string& s) {
        static const char kTelling[] = {'\0', '\xff', '\x80', '"', '\\', '{', '}', '[', ']', ',',
                                        ':',  '<',    '>',    '/', '%',  '-', '9', 'e', '.', '\n'};
        const size_t size = s.size();
        switch (Below(7)) {
            case 0:  // flip a bit
                if (size) s[Below(static_cast<int>(size))] ^= static_cast<char>(1 << Below(8));
                break;
            case 1:  // a telling character
                if (size) s[Below(static_cast<int>(size))] = kTelling[Below(sizeof kTelling)];
                break;
            case 2:  // insert a few random bytes
                for (int i = 0, n = 1 + Below(8); i < n; ++i)
                    s.insert(s.begin() + Below(static_cast<int>(s.size()) + 1),
                             static_cast<char>(random_.Next()));
                break;
            case 3:  // cut a range
                if (size) {
                    const size_t at = Below(static_cast<int>(size));
                    s.erase(at, 1 + Below(static_cast<int>(std::min<size_t>(size - at, 64))));
                }
                break;
            case 4:  // copy a range elsewhere
                if (size) {
                    const size_t at = Below(static_cast<int>(size));
                    const std::string piece = s.substr(at, 1 + Below(64));
                    s.insert(Below(static_cast<int>(size) + 1), piece);
                }
                break;
            case 5:  // truncate
                s.resize(size ? Below(static_cast<int>(size)) : 0);
                break;
            default:  // a long run of one character
                s.insert(Below(static_cast<int>(size) + 1),
                         std::string(1 + Below(5000), kTelling[Below(sizeof kTelling)]));
                break;
        }
    }

    Json Extreme() {
        switch (Below(16)) {
            case 0:
                return nullptr;
            case 1:
                return true;
            case 2:
                return 0;
            case 3:
                return -1;
            case 4:
                return 2147483648LL;
            case 5:
                return INT64_MIN;
            case 6:
                return 1e308;
            case 7:
                return -1e308;
            case 8:
                return 0.5;
            case 9:
                return "";
            case 10:
                return std::string(1 + Below(20000), 'x');
            case 11:
                return "../../../x/%s%n{}";
            case 12:
                return Json::array();
            case 13:
                return Json::object();
            case 14: {
                Json deep = 1;
                for (int i = 0, n = 1 + Below(400); i < n; ++i) deep = Json::array({deep});
                return deep;
            }
            default:
                return "\xe4\xb8\xad\xff\xfe";  // Chinese, then bytes that are no UTF-8
        }
    }

    static void Collect(Json& j, std::vector<Json*>& nodes) {
        nodes.push_back(&j);
        if (j.is_object() || j.is_array())
            for (auto& child : j) Collect(child, nodes);
    }

    bool MutateJson(const std::string& in, std::string& out) {
        Json doc = Json::parse(in, nullptr, false);
        if (doc.is_discarded()) return false;
        std::vector<Json*> nodes;
        Collect(doc, nodes);
        Json* node = nodes[Below(static_cast<int>(nodes.size()))];
        switch (Below(4)) {
            case 0:  // remove a member or an element
                if (node->is_object() && !node->empty()) {
                    auto it = node->begin();
                    std::advance(it, Below(static_cast<int>(node->size())));
                    node->erase(it.key());
                } else if (node->is_array() && !node->empty()) {
                    node->erase(node->begin() + Below(static_cast<int>(node->size())));
                } else {
                    *node = Extreme();
                }
                break;
            case 1: {  // another subtree in its place
                Json copy = *nodes[Below(static_cast<int>(nodes.size()))];
                *node = std::move(copy);
                break;
            }
            case 2:  // many copies of an element
                if (node->is_array() && !node->empty()) {
                    Json first = (*node)[0];
                    for (int i = 0, n = 1 + Below(200); i < n; ++i) node->push_back(first);
                    break;
                }
                [[fallthrough]];
            default:
                *node = Extreme();
                break;
        }
        out = doc.dump(-1, ' ', false, Json::error_handler_t::replace);
        return true;
    }
};

}  // namespace ct
