/*
 * Turns store addresses into ids and back into an address the current device can open, using one
 * table of URL fragments per store platform. A call looks up the platform's keys, cuts out the id
 * that follows a known fragment, and joins it to either the store app's start or the web start. An
 * address that matches no fragment passes through unchanged. Opening a page and the installed
 * check both rest on this parsing.
 */
#include "promotion/vendar_platform.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/device/device.h"
#include "promotion/manager/vendar_system_managers.h"
#include "promotion/records/vendar_records.h"
#include "promotion/server/vendar_debug.h"

namespace ct {

namespace {
// An unset variable and one set to an empty string both give the fallback.
std::string Setting(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// The table is built on the first call and then kept, so later changes to the environment have no
// effect. It never changes afterwards, which keeps the pointers handed out by GetVendarUrlKeys
// valid. The braces fill the fields by position, so the values must follow the order of the
// struct's members.
const std::vector<VendarPlatForm::VendarUrlKeys>& UrlKeys() {
    static const std::vector<VendarPlatForm::VendarUrlKeys> keys = [] {
        std::string android = Setting("CROSSTOWN_ANDROID_STORE_HOST", "play.store.example");
        std::string ios = Setting("CROSSTOWN_IOS_STORE_HOST", "apps.store.example");
        return std::vector<VendarPlatForm::VendarUrlKeys>{
            {VendarPlatformType::Android, "details?id=", "dev?id=", "developer?id=", "search?q=pub:",
             "market://", "https://" + android + "/store/apps/"},
            {VendarPlatformType::IOS, "app/id", "developer/id", "", "", "itms://" + ios + "/",
             "https://" + ios + "/"}};
    }();
    return keys;
}

// The lambda takes unsigned char because std::tolower is undefined for the negative values a plain
// char may hold for non-ASCII bytes.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
}  // namespace

const VendarPlatForm::VendarUrlKeys* VendarPlatForm::VendarUrlKeys::GetVendarUrlKeys(
    VendarPlatformType type) {
    for (auto& k : UrlKeys())
        if (k.platformType == type) return &k;
    VendarDebug::PrintMessage(std::string("Didn't find ") + PlatformTypeName(type) + " url keys configure");
    return nullptr;
}

bool VendarPlatForm::VendarUrlKeys::ContainHeaderAndTrim(const std::string& url, std::string& resultId,
                                                         size_t& index, bool& flag,
                                                         const std::string& idHeader) {
    flag = false;
    // An empty fragment would match at the end of any string, so it is refused before the search.
    if (idHeader.empty()) return false;
    // The search ignores case and takes the last match. Lowercasing keeps the length, so the
    // position also fits the original url and the id keeps its case: in x/details?id=com.Game the
    // match is at 2 and the id starts at 13. On a miss, resultId and index keep their old values.
    size_t at = Lower(url).rfind(Lower(idHeader));
    if (at == std::string::npos) return false;
    index = at;
    resultId = url.substr(at + idHeader.size());
    flag = true;
    return true;
}

bool VendarPlatForm::VendarUrlKeys::GetTargetId(const std::string& url, bool& isApp, bool& isPublisherName,
                                                bool& isPublisherId, std::string& resultId) const {
    // At most one flag ends up true. The fragments are tried in a fixed order and the first hit
    // wins; both publisher name forms report through isPublisherName.
    isApp = isPublisherName = isPublisherId = false;
    resultId.clear();
    if (url.empty()) {
        VendarDebug::LogError("Empty appOrPublisherUrl");
        return false;
    }
    size_t index = 0;
    bool found = ContainHeaderAndTrim(url, resultId, index, isApp, appUrlIdHeader);
    if (!found)
        found = ContainHeaderAndTrim(url, resultId, index, isPublisherName, publisherBrowerUrlNameHeader);
    if (!found)
        found = ContainHeaderAndTrim(url, resultId, index, isPublisherName, publisherAppStoreUrlNameHeader);
    if (!found) found = ContainHeaderAndTrim(url, resultId, index, isPublisherId, publisherUrlIdHeader);
    if (found) return true;
    VendarDebug::PrintMessage("Unknow Type Url:  " + url + " --> with : " + ToString());
    // An unrecognised address becomes its own id, although the result is false. A bare package
    // name therefore still works for IsInstalled.
    resultId = url;
    return false;
}

std::string VendarPlatForm::VendarUrlKeys::GetTargetId(const std::string& url) const {
    bool a, b, c;
    std::string id;
    GetTargetId(url, a, b, c, id);
    return id;
}

std::string VendarPlatForm::VendarUrlKeys::CheckTargetUrl(const std::string& url) const {
    return CheckTargetUrl(url, Device::IsDevelopmentHost());
}

std::string VendarPlatForm::VendarUrlKeys::CheckTargetUrl(const std::string& url,
                                                          bool requireBrowerUrl) const {
    bool isApp, isName, isId;
    std::string id;
    if (!GetTargetId(url, isApp, isName, isId, id)) return url;
    // On Android a publisher id goes to the web address even when the browser form was not asked
    // for. The fragment below must suit the chosen start, which is why the two name forms are
    // picked by requireBrowerUrl.
    bool browser = requireBrowerUrl || (isId && platformType == VendarPlatformType::Android);
    std::string start = browser ? browerUrlStart : appStoreUrlStart;
    std::string marker =
        isApp  ? appUrlIdHeader
        : isId ? publisherUrlIdHeader
               : (requireBrowerUrl ? publisherBrowerUrlNameHeader : publisherAppStoreUrlNameHeader);
    return start + marker + id;
}

std::string VendarPlatForm::VendarUrlKeys::ToString() const {
    return std::string("[") + PlatformTypeName(platformType) + ", " + appUrlIdHeader + ", " +
           publisherUrlIdHeader + ", " + publisherAppStoreUrlNameHeader + ", " + appStoreUrlStart + "]";
}

VendarPlatformType VendarPlatForm::GetTargetVendarPlatform() {
    if (auto* m = VendarSystemManagers::Instance()) return m->platform();
    return VendarPlatformType::Android;
}

bool VendarPlatForm::OpenMarketPage(const std::string& url) {
    // True means that an address was handed to the device, not that a page opened.
    return !OpenMarketPage(url, GetTargetVendarPlatform()).empty();
}

std::string VendarPlatForm::OpenMarketPage(const std::string& url, VendarPlatformType platformType) {
    std::string target = CheckTargetUrl(url, platformType);
    if (!target.empty()) {
        VendarDebug::Log(target);
        Device::OpenURL(target);
    }
    return target;
}

std::string VendarPlatForm::CheckTargetUrl(const std::string& url, VendarPlatformType platformType) {
    return CheckTargetUrl(url, platformType, Device::IsDevelopmentHost());
}

std::string VendarPlatForm::CheckTargetUrl(const std::string& url, VendarPlatformType platformType,
                                           bool requireBrowerUrl) {
    if (url.empty()) return url;
    const VendarUrlKeys* keys = VendarUrlKeys::GetVendarUrlKeys(platformType);
    // A platform without keys leaves the address as it is, whereas GetTargetId answers with an
    // empty string in that case.
    return keys ? keys->CheckTargetUrl(url, requireBrowerUrl) : url;
}

std::string VendarPlatForm::GetTargetId(const std::string& url, VendarPlatformType platformType) {
    const VendarUrlKeys* keys = VendarUrlKeys::GetVendarUrlKeys(platformType);
    return keys ? keys->GetTargetId(url) : std::string();
}

bool VendarPlatForm::IsInstalled(const VendarResponseBodyGameInfo& gameInfo) {
    // The id in the address is used as the installed package's name, so platforms other than
    // Android report false.
    if (GetTargetVendarPlatform() != VendarPlatformType::Android) return false;
    std::string id = GetTargetId(gameInfo.url, VendarPlatformType::Android);
    if (id.empty()) {
        VendarDebug::LogError("Empty Bundle");
        return false;
    }
    if (!Device::IsApplicationInstalled(id)) return false;
    VendarDebug::PrintMessage(id + " has Installed");
    return true;
}

}  // namespace ct
