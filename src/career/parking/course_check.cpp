#include "career/parking/course_check.h"

#include <cstdlib>
#include <functional>

#include "platform/assets/asset_check.h"
#include "platform/assets/assets.h"
#include "platform/core/text.h"
#include "platform/scene/codec.h"

namespace ct {

std::vector<std::string> CheckParkingCourse(const Json& course) {
    int starts = 0, finals = 0;
    std::function<void(const Json&)> walk = [&](const Json& o) {
        if (!o.is_object()) return;
        if (auto n = o.find("name");
            n != o.end() && n->is_string() && n->get<std::string>() == "CarStartPoint")
            ++starts;
        if (auto t = o.find("tag"); t != o.end() && t->is_string() && t->get<std::string>() == "FinalPoint")
            ++finals;
        if (auto c = o.find("children"); c != o.end() && c->is_array())
            for (const Json& child : *c) walk(child);
    };
    walk(course);
    std::vector<std::string> problems;
    if (starts != 1)
        problems.push_back("a course needs one object \"CarStartPoint\", found " + ToText(starts));
    if (finals != 1)
        problems.push_back("a course needs one object tagged \"FinalPoint\", found " + ToText(finals));
    return problems;
}

namespace {
// The bus levels are every fifth level; their courses are "Level/Level" + n.
const bool kChecked = [] {
    RegisterAssetCheck({"parking courses", [](Assets& assets, std::vector<AssetError>& errors) {
                            for (const std::string& path : assets.ListResources("Level")) {
                                const std::string_view name =
                                    std::string_view(path).substr(path.rfind('/') + 1);
                                if (!name.starts_with("Level")) continue;
                                const int n = std::atoi(std::string(name.substr(5)).c_str());
                                if (n <= 0 || n % 5 != 0) continue;
                                std::string error;
                                const Json* course = assets.LoadResourceJson(path, &error);
                                if (!course) continue;  // the template check reports it
                                for (const std::string& problem : CheckParkingCourse(*course))
                                    errors.push_back({path, "", problem});
                            }
                        }});
    return true;
}();
}  // namespace

}  // namespace ct
