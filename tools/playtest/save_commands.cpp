// The driver's commands on the save itself: wrong kinds and wild numbers under every saved key, as a
// damaged or hand-edited save would hold them.
#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/storage/prefs.h"
#include "tools/playtest/driver.h"

namespace ct {

namespace {
using Result = PlaytestDriver::Result;
using Args = PlaytestDriver::Args;

/// What a save should never hold: the wrong kind, numbers out of every range, texts of every shape.
const std::vector<PrefValue>& WildValues() {
    static const std::vector<PrefValue> values = [] {
        constexpr float inf = std::numeric_limits<float>::infinity();
        std::vector<PrefValue> v = {
            std::numeric_limits<int>::max(),
            std::numeric_limits<int>::min(),
            -1,
            -999999,
            1000000000,
            std::numeric_limits<float>::quiet_NaN(),
            inf,
            -inf,
            std::numeric_limits<float>::max(),
            -std::numeric_limits<float>::max(),
            -1.5f,
            1e-40f,
            std::string(),
            std::string("x"),
            std::string("NaN"),
            std::string("-1"),
            std::string("level999"),
            std::string(20000, 'W'),
            std::string("\xff\xfe\xc3("),
            std::string("{} %s %n {0}"),
            std::string("'; DROP TABLE prefs; --"),
        };
        return v;
    }();
    return values;
}

Result WildPrefs(PlaytestDriver& d, const Args& a) {
    long long seed = 0;
    if (!a.empty() && !ParseInt(a[0], seed)) return Result("\"" + a[0] + "\" is not a seed");
    const auto& values = WildValues();
    PrefStore& prefs = d.app().prefs();
    const std::set<std::string> keys = d.KeysSeen();
    if (keys.empty()) return Result("the game has read no saved value yet");
    for (const std::string& key : keys) {
        // Each key its own value, a different one for each seed.
        const size_t pick = (std::hash<std::string>{}(key) + static_cast<size_t>(seed)) % values.size();
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, int>)
                    prefs.SetInt(key, v);
                else if constexpr (std::is_same_v<V, float>)
                    prefs.SetFloat(key, v);
                else
                    prefs.SetString(key, v);
            },
            values[pick]);
    }
    prefs.Commit();
    Log::Info("Wild values written under {} saved keys", keys.size());
    return std::nullopt;
}

const bool registered = [] {
    PlaytestDriver::Commands()["wildprefs"] = {0, 1, "wildprefs [SEED]", WildPrefs};
    return true;
}();

}  // namespace

}  // namespace ct
