/*
 * Checks that names written as text in the JSON assets and in the code's own name lists lead to
 * something that exists. A NameScan goes through the documents and the item table, collecting each
 * use of a name and also the dialogue lines and panel IDs they define. MissingNames then compares
 * the uses with a KnownNames set. That comparison has to wait for the end of the scan, because a
 * name may be used in one document and defined in a later one. The check is registered by the
 * constant at the end.
 */
#include "foundation/data/named_assets.h"

#include <fmt/format.h>

#include "platform/assets/asset_check.h"
#include "platform/assets/assets.h"

namespace ct {

namespace {

// Objects with one of these types are read for dialogue and mission names. A step type left off
// the list is still walked for nested objects, but its own line names go unchecked.
constexpr std::string_view kStepTypes[] = {"QervEventTrigger", "StartActive", "ChooseTrigger", "ChoosePoint",
                                           "EnemyTrigger"};
// The calls whose argument is a panel's ID; Walk compares them with the text after
// "UITweenStatic.".
constexpr std::string_view kTweenCalls[] = {"ShowTween",      "HideTween",    "SetTweenShow",
                                            "SetTweenTarget", "SetTweenHide", "GetIsTweening"};

// A value of the wrong kind counts as missing and gives the fallback, where a plain get would
// throw: the text "3" or the number 3.0 read as an int gives the fallback. If j is no object, find
// yields the end and the fallback is returned too.
template <class T>
T Get(const Json& j, const char* key, T fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if constexpr (std::is_same_v<T, bool>) {
        return it->is_boolean() ? it->template get<bool>() : fallback;
    } else if constexpr (std::is_same_v<T, int>) {
        return it->is_number_integer() ? it->template get<int>() : fallback;
    } else {
        return it->is_string() ? it->template get<std::string>() : fallback;
    }
}

bool Listed(std::string_view name, const auto& list) {
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

}  // namespace

void NameScan::Add(const Json& doc, const std::string& file) { Walk(doc, file, ""); }

// Depth-first walk in which place grows into a path from the document root, such as /steps/0/key,
// so that an error can point to the exact spot.
void NameScan::Walk(const Json& j, const std::string& file, const std::string& place) {
    if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) Walk(j[i], file, place + "/" + std::to_string(i));
        return;
    }
    if (!j.is_object()) return;
    // Empty names are dropped here, so an optional field left blank is not reported as missing.
    auto use = [&](NamedUse::Kind kind, std::string name, const std::string& at) {
        if (!name.empty()) uses_.push_back({kind, std::move(name), file, at});
    };
    const std::string type = Get<std::string>(j, "type", "");
    if (Listed(type, kStepTypes)) {
        // A step's dialogue and its mission text, with the defaults of a step.
        const int level = Get(j, "level", 0), trigger = Get(j, "trigger", 0);
        if (Get(j, "talk", false)) {
            // A step that talks has at least one line, even with talkTimes 0 or absent. Level 3,
            // trigger 2 and talkTimes 2 need Level3_Event2_1 and Level3_Event2_2.
            const int lines = std::max(1, Get(j, "talkTimes", 0));
            for (int i = 1; i <= lines; ++i)
                use(NamedUse::Line, fmt::format("Level{}_Event{}_{}", level, trigger, i), place);
        }
        if (Get(j, "missionFreash", false))
            use(NamedUse::Line, fmt::format("Level{}_Mission_{}", level, Get(j, "missionId", 1)), place);
    } else if (type == "UITween") {
        // A tween both defines its own ID and may name others to follow it. The IDs gathered here
        // become the known tweens once the scan is done.
        if (std::string id = Get<std::string>(j, "tweenName", ""); !id.empty()) tweens_.insert(id);
        for (const char* next : {"ShowOverNextIDToPlayer", "HideOverNextIDToPlayer"})
            use(NamedUse::Tween, Get<std::string>(j, next, ""), place + "/" + next);
    } else if (type == "BuyCashButton" || type == "SpecialOffer") {
        use(NamedUse::Product, Get<std::string>(j, "key", ""), place + "/key");
    }
    // A UI event that shows or hides a panel by its ID.
    if (const std::string call = Get<std::string>(j, "call", ""); call.starts_with("UITweenStatic.")) {
        // 14 is the length of "UITweenStatic.", so "UITweenStatic.HideTween" leaves "HideTween".
        // This test stands apart from the type chain above, so one object can match both.
        if (Listed(std::string_view(call).substr(14), kTweenCalls))
            use(NamedUse::Tween, Get<std::string>(j, "arg", ""), place + "/arg");
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string at = place + "/" + it.key();
        // These two keys name a store product in whatever object they appear, with no regard to
        // its type. Other plain values are passed over; only arrays and objects are walked
        // further.
        if ((it.key() == "productId" || it.key() == "purchaseId") && it->is_string())
            use(NamedUse::Product, it->get<std::string>(), at);
        else if (it->is_structured())
            Walk(*it, file, at);
    }
}

// Unlike Walk, this reads only the top level of the table: each entry is an item, its key is the
// item's name, and its schema decides which fields hold names. Errors are placed as item key, dot,
// field.
void NameScan::AddData(const Json& table, const std::string& file) {
    if (!table.is_object()) return;
    for (const auto& entry : table.items()) {
        // Named here, not bound: a lambda below uses them, and not every compiler lets it capture a binding.
        const std::string& key = entry.key();
        const Json& item = entry.value();
        if (!item.is_object()) continue;
        const std::string schema = Get<std::string>(item, "_qdxSchema", "");
        // The emptiness test is made on the bare value, because with a prefix such as "Head/" the
        // joined name would never be empty.
        auto use = [&](NamedUse::Kind kind, const std::string& prefix, const char* field) {
            const std::string value = Get<std::string>(item, field, "");
            if (!value.empty()) uses_.push_back({kind, prefix + value, file, key + "." + field});
        };
        // For names built from the item's key, which every such item must have: "level12" needs
        // "Level/Level12", the digits being what follows the five letters.
        auto resource = [&](std::string name, const std::string& place) {
            uses_.push_back({NamedUse::Resource, std::move(name), file, place});
        };
        if (schema == "TalkInfoData") {
            // The item's key is itself the line's name, and it is what the names built from steps
            // in Walk are looked up against.
            lines_.insert(key);
            // "me" is the hero's own portrait.
            if (Get<std::string>(item, "head", "") != "me") use(NamedUse::Resource, "Head/", "head");
        } else if (schema == "Character") {
            resource("Player/" + key, key);
            use(NamedUse::Resource, "Head/", "headimage");
            use(NamedUse::Resource, "ShowMan/", "showGun");
            for (const char* f : {"paykey", "fullUpdateKey", "fillhpkey"}) use(NamedUse::Product, "", f);
        } else if (schema == "Guns") {
            use(NamedUse::Resource, "ShowWeapon/", "showGun");
            for (const char* f : {"paykey", "fullUpdateKey", "fillbulletkey"}) use(NamedUse::Product, "", f);
        } else if (schema == "Car") {
            resource("Bus/" + key, key);
            use(NamedUse::Resource, "ShowCar/", "toshow");
            use(NamedUse::Product, "", "payKey");
        } else if (schema == "LevelData" && key.starts_with("level")) {
            // Each level's record plays the course of the same number.
            resource("Level/Level" + key.substr(5), key);
        } else if (schema == "Item" && key.find("_Wheel") != std::string::npos) {
            // A wheel's button shows its icon; a paint's shows its colour.
            use(NamedUse::Resource, "Icon/", "icon");
        }
    }
}

// Turns the two constant lists into uses like those from the assets; file serves only as the place
// shown in an error.
std::vector<NamedUse> CodeNames(const std::string& file) {
    std::vector<NamedUse> uses;
    for (std::string_view name : kCodeResources)
        uses.push_back({NamedUse::Resource, std::string(name), file, "kCodeResources"});
    for (std::string_view name : kCodeTweens)
        uses.push_back({NamedUse::Tween, std::string(name), file, "kCodeTweens"});
    return uses;
}

// Gives one error for each failing use, in the order of uses, so a name missing in two places is
// reported twice.
std::vector<AssetError> MissingNames(const KnownNames& known, const std::vector<NamedUse>& uses) {
    std::vector<AssetError> errors;
    for (const NamedUse& use : uses) {
        // Stays null when the name is found; otherwise it holds the words for the message, as in:
        // no resource "Head/bob".
        const char* what = nullptr;
        switch (use.kind) {
            case NamedUse::Line:
                if (!known.lines.count(use.name)) what = "dialogue line";
                break;
            case NamedUse::Resource:
                // With no lookup function set, every resource counts as missing.
                if (!known.resource || !known.resource(use.name)) what = "resource";
                break;
            case NamedUse::Product:
                if (!known.products.count(use.name)) what = "store product";
                break;
            case NamedUse::Tween:
                if (!known.tweens.count(use.name)) what = "panel with the tween ID";
                break;
        }
        if (what) errors.push_back({use.file, use.place, fmt::format("no {} \"{}\"", what, use.name)});
    }
    return errors;
}

namespace {
// The value itself carries nothing: initialising it at program start runs the outer lambda, which
// registers the check. The inner lambda does its work only when the check is called.
const bool kNamedAssetsCheck = [] {
    RegisterAssetCheck(
        {"named assets", [](Assets& assets, std::vector<AssetError>& out) {
             // Without the game's records there is no game here to name anything.
             const Json* data = assets.LoadResourceJson("qdx_data");
             if (!data || !data->is_object() || data->empty()) return;
             NameScan scan;
             ForEachJsonAsset(assets,
                              [&](const Json& doc, const std::string& file, const std::string& resource) {
                                  // The item table goes to AddData alone, since its names depend
                                  // on schemas that Walk does not know.
                                  if (resource == "qdx_data")
                                      scan.AddData(doc, file);
                                  else
                                      scan.Add(doc, file);
                              });
             // Filled only after all documents have been visited, so their order does not matter.
             KnownNames known;
             known.lines = scan.lines();
             known.tweens = scan.tweens();
             known.resource = [&](const std::string& path) { return assets.FindResource(path).has_value(); };
             // Without a catalog the product set stays empty and every product use is reported. An
             // entry lacking an id adds an empty name, which matches nothing because empty uses
             // are never collected.
             if (const Json* catalog = assets.LoadResourceJson("Store/Catalog"))
                 if (auto products = catalog->find("products");
                     products != catalog->end() && products->is_array())
                     for (const Json& p : *products) known.products.insert(Get<std::string>(p, "id", ""));
             std::vector<NamedUse> uses = scan.uses();
             auto code = CodeNames("src/foundation/data/named_assets.h");
             uses.insert(uses.end(), code.begin(), code.end());
             auto missing = MissingNames(known, uses);
             out.insert(out.end(), missing.begin(), missing.end());
         }});
    return true;
}();
}  // namespace

}  // namespace ct
