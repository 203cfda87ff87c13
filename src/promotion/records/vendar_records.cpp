/*
 * Writes promotion requests and events as JSON and fills typed records from JSON replies. A body
 * built on another calls that one's Write or Read first, so one flat object carries the members of
 * the whole chain. The small typed readers throw std::runtime_error on a member of the wrong kind,
 * and nothing here catches it, so one bad member ends the reading of the whole reply. Game names
 * stay as sent until CheckAndFixNullError is called, a separate step after Read.
 */
#include "promotion/records/vendar_records.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "promotion/server/vendar_debug.h"

namespace ct {

const char* ResourceTypeName(VendarResourceType type) {
    switch (type) {
        case VendarResourceType::Icon:
            return "Icon";
        case VendarResourceType::InterstitialHouseAd:
            return "InterstitialHouseAd";
        case VendarResourceType::RectangleHouseAd:
            return "RectangleHouseAd";
        case VendarResourceType::FullScreenHouseAd:
            return "FullScreenHouseAd";
        case VendarResourceType::ShortVideo:
            return "ShortVideo";
    }
    // The switch has no default, so a compiler can warn when an enumerator is added without a
    // name; a value cast from outside the enum ends here.
    return "Unknown";
}

const char* PlatformTypeName(VendarPlatformType type) {
    switch (type) {
        case VendarPlatformType::Unknown:
            return "Unknown";
        case VendarPlatformType::Android:
            return "Android";
        case VendarPlatformType::IOS:
            return "IOS";
        case VendarPlatformType::Android_TapTap:
            return "Android_TapTap";
    }
    return "Unknown";
}

// The bounds must follow the enum, because Read casts to VendarResourceType on the strength of
// this check: 4 passes, 5 and -1 are refused.
bool IsResourceType(long long value) { return value >= 0 && value <= 4; }

namespace {

std::vector<std::string> TypeTexts(const std::vector<VendarResourceType>& types) {
    std::vector<std::string> out;
    // Types go out as the decimal text of the enum value, while a record's own type is accepted
    // only as a JSON integer.
    for (auto t : types) out.push_back(std::to_string(static_cast<int>(t)));
    return out;
}

// Reading members: absent or null keeps the default; any other kind than the member's is refused.
[[noreturn]] void WrongKind(const char* name, const char* kind) {
    throw std::runtime_error(fmt::format("the member \"{}\" is not {}", name, kind));
}

// The pointer leads into j and is good only while j lives unchanged. On a JSON array or number
// find gives end, so members would merely look absent; RequireObject is what refuses such a reply.
const Json* Find(const Json& j, const char* name) {
    auto it = j.find(name);
    return it == j.end() || it->is_null() ? nullptr : &*it;
}

void Read(const Json& j, const char* name, std::string& out) {
    if (const Json* v = Find(j, name)) {
        if (!v->is_string()) WrongKind(name, "a text");
        out = v->get<std::string>();
    }
}

void Read(const Json& j, const char* name, bool& out) {
    if (const Json* v = Find(j, name)) {
        if (!v->is_boolean()) WrongKind(name, "a flag");
        out = v->get<bool>();
    }
}

void Read(const Json& j, const char* name, double& out) {
    if (const Json* v = Find(j, name)) {
        if (!v->is_number()) WrongKind(name, "a number");
        out = v->get<double>();
    }
}

void Read(const Json& j, const char* name, VendarResourceType& out) {
    if (const Json* v = Find(j, name)) {
        // The range is checked as long long before narrowing to int: 4294967297 cut to 32 bits
        // would be 1 and pass for a valid type.
        if (!v->is_number_integer() || !IsResourceType(v->get<long long>()))
            WrongKind(name, "a resource type");
        out = static_cast<VendarResourceType>(v->get<int>());
    }
}

template <class T>
void Read(const Json& j, const char* name, std::vector<std::shared_ptr<T>>& out) {
    if (const Json* v = Find(j, name)) {
        if (!v->is_array()) WrongKind(name, "a list");
        // A list in the reply replaces the old one. If a later element throws, those read before
        // it stay in out, so a record whose Read failed is only partly filled.
        out.clear();
        for (auto& element : *v) {
            // A null element is refused, unlike a null member, so a list filled here holds no null
            // pointers.
            if (!element.is_object()) WrongKind(name, "a list of records");
            auto record = std::make_shared<T>();
            record->Read(element);
            out.push_back(std::move(record));
        }
    }
}

void RequireObject(const Json& j) {
    if (!j.is_object()) throw std::runtime_error("the reply is not a JSON object");
}

void FixList(GameList& list) { VendarResponseBodyGameInfoAndResource::CheckAndFixNullError(list); }

}  // namespace

// Requests ------------------------------------------------------------------------------------------

VendarRequestBodyGameKey::VendarRequestBodyGameKey(std::string b, int p)
    : bundle(std::move(b)), platform(std::to_string(p)) {}

void VendarRequestBodyGameKey::Write(Json& j) const {
    j["bundle"] = bundle;
    j["platform"] = platform;
}

VendarRequestBodyResourceType::VendarRequestBodyResourceType(std::string b, int p,
                                                             const std::vector<VendarResourceType>& types)
    : VendarRequestBodyGameKey(std::move(b), p), resource_type(TypeTexts(types)) {}

void VendarRequestBodyResourceType::Write(Json& j) const {
    VendarRequestBodyGameKey::Write(j);
    j["resource_type"] = resource_type;
}

void VendarRequestBodyResourceType::SetResourceTypesJson(std::vector<std::string>& list,
                                                         const std::vector<VendarResourceType>& types) {
    list = TypeTexts(types);
}

VendarRequestBodyResourceTypeAndPage::VendarRequestBodyResourceTypeAndPage(
    std::string b, int p, int pageIndex, const std::vector<VendarResourceType>& types)
    : VendarRequestBodyResourceType(std::move(b), p, types), page(std::to_string(pageIndex)) {}

void VendarRequestBodyResourceTypeAndPage::Write(Json& j) const {
    VendarRequestBodyResourceType::Write(j);
    j["page"] = page;
}

VendarRequestBodyGameResource::VendarRequestBodyGameResource(std::string id,
                                                             const std::vector<VendarResourceType>& types)
    : game_id(std::move(id)), resource_type(TypeTexts(types)) {}

VendarRequestBodyGameResource::VendarRequestBodyGameResource(std::string id, std::vector<std::string> types)
    : game_id(std::move(id)), resource_type(std::move(types)) {}

void VendarRequestBodyGameResource::Write(Json& j) const {
    j["game_id"] = game_id;
    j["resource_type"] = resource_type;
}

void VendarRequestBodyGameResourceList::Write(Json& j) const {
    // Starting from an array makes an empty list go out as [] and not as null.
    Json list = Json::array();
    for (auto& g : game_ids) {
        Json one = Json::object();
        g.Write(one);
        list.push_back(std::move(one));
    }
    j["game_ids"] = std::move(list);
}

void VendarRequestBodyExample::Write(Json& j) const {
    j["id1"] = id1;
    j["id2"] = id2;
}

VendarEventBodyClientDevice::VendarEventBodyClientDevice(std::string deviceId, std::string b, int p)
    : VendarRequestBodyGameKey(std::move(b), p), device_id(std::move(deviceId)) {}

void VendarEventBodyClientDevice::Write(Json& j) const {
    VendarRequestBodyGameKey::Write(j);
    j["device_id"] = device_id;
}

void VendarEventBodyVendarIDs::Write(Json& j) const {
    j["game_id"] = game_id;
    // The ids are copied from the pointed-to list only now, so they are sent as they stand at
    // writing; a missing list becomes an empty array.
    j["resource_ids"] = resource_ids ? *resource_ids : std::vector<std::string>{};
}

void VendarEventBodyDeviceAndVendarIds::Write(Json& j) const {
    j["device_id"] = device_id;
    Json list = Json::array();
    for (auto& i : info) {
        Json one = Json::object();
        i.Write(one);
        list.push_back(std::move(one));
    }
    j["info"] = std::move(list);
}

// Replies -------------------------------------------------------------------------------------------

void VendarResponseBodyMessage::Read(const Json& j) {
    RequireObject(j);
    // The ct:: qualifier is needed because the member Read hides the free overloads of the same
    // name.
    ct::Read(j, "code", code);
    ct::Read(j, "msg", msg);
}

void VendarResponseBodyVendarFlag::Read(const Json& j) {
    VendarResponseBodyMessage::Read(j);
    // A member the reply omits keeps what the record already held, so reading into a used record
    // carries old values over.
    ct::Read(j, "enable_promote_other", enable_promote_other);
    ct::Read(j, "account_url", account_url);
    ct::Read(j, "game_url", game_url);
}

std::string VendarResponseBodyResourceInfo::ToString() const {
    return "(" + resource_id + "," + ResourceTypeName(resource_type) + "," + url + ")";
}

std::string VendarResponseBodyResourceInfo::Info() const {
    return "(" + name + "," + size + "," + ResourceTypeName(resource_type) + ")";
}

// Builds the name from type, id and the extension of the resource's name, with path separators
// replaced: type value 4, id "a/7" and name "clip.v2.mp4" give "4_a_7.mp4". A name without a dot
// is appended whole. The url and md5 take no part, so a new address for the same id maps to the
// same file.
std::string VendarResponseBodyResourceInfo::GetCacheFileName() const {
    auto dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? name : name.substr(dot);
    std::string file = std::to_string(static_cast<int>(resource_type)) + "_" + resource_id + extension;
    for (char& c : file)
        if (c == '/' || c == '\\') c = '_';
    return file;
}

void VendarResponseBodyResourceInfo::Read(const Json& j) {
    RequireObject(j);
    ct::Read(j, "resource_id", resource_id);
    ct::Read(j, "resource_type", resource_type);
    ct::Read(j, "name", name);
    ct::Read(j, "size", size);
    ct::Read(j, "md5", md5);
    ct::Read(j, "url", url);
}

std::string VendarResponseBodyGameInfo::ToString() const { return game_id + ", " + name + ", " + url; }

std::string VendarResponseBodyGameInfo::GetRatingValueShowString() const {
    return fmt::format("({:.1f})", rating_value);
}

std::string VendarResponseBodyGameInfo::GetRatingCountShowString() const {
    return rating_count.empty() ? "" : "(" + rating_count + ")";
}

std::string VendarResponseBodyGameInfo::GetInstallCountShowString() const {
    if (install.empty()) return "";
    // Keeps the lower end of a range: "1000 - 5000" is cut at the dash to "1000 ", trimmed and
    // shown as "(1000)". Without a dash find gives npos and substr takes the whole text.
    std::string first = install.substr(0, install.find('-'));
    auto b = first.find_first_not_of(' '), e = first.find_last_not_of(' ');
    first = b == std::string::npos ? "" : first.substr(b, e - b + 1);
    return "(" + first + ")";
}

void VendarResponseBodyGameInfo::Read(const Json& j) {
    RequireObject(j);
    ct::Read(j, "name", name);
    ct::Read(j, "game_id", game_id);
    ct::Read(j, "price", price);
    ct::Read(j, "url", url);
    ct::Read(j, "interstitial", interstitial);
    ct::Read(j, "install", install);
    ct::Read(j, "rating_value", rating_value);
    ct::Read(j, "rating_count", rating_count);
}

std::string VendarResponseBodyGameInfoAndResource::ToString() const {
    return VendarResponseBodyGameInfo::ToString() + " " + std::to_string(resources.size());
}

// Returns the first resource of the type in list order, or null, which callers must expect. An
// empty list is logged whatever log says; log governs only the message for a list that lacks the
// type.
ResourcePtr VendarResponseBodyGameInfoAndResource::GetResource(VendarResourceType type, bool log) const {
    if (resources.empty()) {
        VendarDebug::PrintMessage(name + " Empty Resource List, Require " + ResourceTypeName(type));
        return nullptr;
    }
    for (auto& r : resources)
        if (r && r->resource_type == type) return r;
    if (log) VendarDebug::PrintMessage(name + " Not Find Target Resource type " + ResourceTypeName(type));
    return nullptr;
}

void VendarResponseBodyGameInfoAndResource::Read(const Json& j) {
    VendarResponseBodyGameInfo::Read(j);
    ct::Read(j, "resources", resources);
}

// Edits names in place on shared records, so other holders of a game see the change. Null entries
// are skipped, not removed. The inner try confines a failure to one game, and the loop goes on
// with the next.
void VendarResponseBodyGameInfoAndResource::CheckAndFixNullError(GameList& list) {
    try {
        for (auto& game : list) {
            if (!game) continue;
            try {
                // Each search starts again from the front, so doubly escaped text is resolved too:
                // "A&amp;amp;B" becomes "A&amp;B", then "A&B". A replacement shortens the name by
                // four characters, so the loop ends.
                for (size_t at; !game->name.empty() && (at = game->name.find("&amp;")) != std::string::npos;)
                    game->name.replace(at, 5, "&");
            } catch (const std::exception& e) {
                VendarDebug::LogError(" CheckAndFixNullError " + game->name + " Exception " + e.what());
            }
        }
    } catch (const std::exception& e) {
        VendarDebug::LogError(std::string("List CheckAndFixNullError  Exception ") + e.what());
    }
}

void VendarResponseBodyOnVendarGames::CheckAndFixNullError() {
    FixList(inner_games);
    FixList(ext_games);
}

void VendarResponseBodyOnVendarGames::Read(const Json& j) {
    VendarResponseBodyMessage::Read(j);
    // Either list may be absent and then stays as it was, empty in a new record. Games read their
    // resources in turn, so one invalid resource_type in either list refuses the reply.
    ct::Read(j, "inner_games", inner_games);
    ct::Read(j, "ext_games", ext_games);
}

void VendarResponseBodyUnVendarGames::CheckAndFixNullError() { FixList(games); }

void VendarResponseBodyUnVendarGames::Read(const Json& j) {
    VendarResponseBodyMessage::Read(j);
    ct::Read(j, "games", games);
}

void VendarResponseBodyAdditionVendarGames::CheckAndFixNullError() { FixList(results); }

void VendarResponseBodyAdditionVendarGames::Read(const Json& j) {
    VendarResponseBodyMessage::Read(j);
    // These elements are full game records with resources, so they meet the same refusals as the
    // games of the other replies.
    ct::Read(j, "results", results);
}

}  // namespace ct
