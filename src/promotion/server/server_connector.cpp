/*
 * Builds the requests to the promotion server, signs text and prepares text for display. The
 * Request and Send methods only pack their arguments into a body record and pass it, with an API
 * path and both callbacks, to ConnectAPI, whose Routine they return. Connection settings are read
 * from the environment at each use, so no copy of them is kept here. A signature runs from GetSign
 * through GetSHA1 to SortedForSigning, which uses the UTF-16 helpers.
 */
#include "promotion/server/server_connector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/application.h"
#include "platform/core/text.h"
#include "platform/device/device.h"
#include "platform/net/digest.h"

namespace ct {

namespace {
// Held by the current Application, so the flag is shared by all requests of that application.
struct ConnectorState {
    bool inActioning = false;
};

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    // Unset and empty therefore look the same to callers.
    return v ? v : "";
}

/// UTF-8 into UTF-16 code units; bytes that are no UTF-8 become U+FFFD.
std::u16string ToUtf16(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        // The lead byte's high bits give the sequence length, and 0 marks a byte that cannot start
        // one.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 1) {
            cp = c;
        } else if (n && i + n <= s.size()) {
            // The mask keeps the payload bits of the lead byte, and each following byte adds six
            // more. For C3 A9, C3 & 1F is 3, and 3 << 6 joined with 29 hex gives E9, the letter é.
            cp = c & (0x7F >> n);
            for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        } else {
            // A bad lead byte or a sequence cut off by the end of the text uses up one byte only,
            // so the loop moves on and cp keeps its U+FFFD.
            n = 1;
        }
        i += n;
        if (cp >= 0x10000) {
            // Code points past FFFF need a surrogate pair. U+1F600 leaves F600 after the
            // subtraction; its upper bits 3D give D83D and its lower ten bits 200 give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

/// UTF-16 code units into UTF-8; a surrogate that is not half of a pair becomes U+FFFD.
std::string ToUtf8(const std::u16string& s) {
    std::string out;
    // Picks one to four bytes by the size of the code point; E9 falls in the second range and
    // becomes C3 A9.
    auto put = [&](uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t u = s[i];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            put(0x10000 + ((uint32_t(u) - 0xD800) << 10) + (uint32_t(s[i + 1]) - 0xDC00));
            // The low half was consumed together with the high one, so it is skipped here.
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            put(0xFFFD);
        } else {
            put(u);
        }
    }
    return out;
}
}  // namespace

PromotionServerSettings PromotionServerSettings::FromEnvironment() {
    PromotionServerSettings s;
    s.host = Env("CROSSTOWN_PROMO_HOST");
    // An unset or empty variable leaves the port that the settings struct starts with.
    if (std::string port = Env("CROSSTOWN_PROMO_PORT"); !port.empty()) s.port = port;
    s.secretId = Env("CROSSTOWN_PROMO_SECRET_ID");
    s.appKey = Env("CROSSTOWN_PROMO_APP_KEY");
    return s;
}

std::string ServerConnector::address() {
    auto s = PromotionServerSettings::FromEnvironment();
    return std::string(addressHeader) + "://" + s.host + ":" + s.port;
}

std::string ServerConnector::appKey() { return PromotionServerSettings::FromEnvironment().appKey; }

bool ServerConnector::inActioning() { return Application::Current().Get<ConnectorState>().inActioning; }

void ServerConnector::SetInActioning(bool flag) {
    Application::Current().Get<ConnectorState>().inActioning = flag;
}

WebRequest ServerConnector::Post(const std::string& url, const std::string& body) {
    auto s = PromotionServerSettings::FromEnvironment();
    // This looks at the configured host, not at the url, which address() would fill even with an
    // empty host.
    if (s.host.empty()) {
        // No server is configured: nothing is sent, and the request fails at once.
        auto t = std::make_shared<WebTransfer>();
        // The transfer is handed over as already done, with its error set, so the caller gets an
        // ordinary WebRequest that has failed.
        t->done = true;
        t->reply.error = "no promotion server is set";
        return WebRequest(std::move(t));
    }
    WebRequestOptions o;
    o.method = "POST";
    o.url = url;
    o.body = body;
    // Puts an upper limit on the size of the reply.
    o.maxReplyBytes = kMaxReplyBytes;
    return WebRequest::Send(std::move(o));
}

// Swaps the scheme, host and port for a placeholder and keeps the path after them. A url that does
// not begin with the configured address is returned without the swap.
std::string ServerConnector::Shown(const std::string& url) {
    std::string base = address();
    std::string path = Web::WithoutQuery(url);
    if (path.starts_with(base))
        return std::string(addressHeader) + "://<promotion server>" + path.substr(base.size());
    return path;
}

std::string ServerConnector::Scrubbed(const std::string& error) {
    std::string host = PromotionServerSettings::FromEnvironment().host;
    std::string out = error;
    // An empty host must be skipped: find would match it at position 0 every time and the loop
    // would never end.
    if (!host.empty())
        for (size_t at; (at = out.find(host)) != std::string::npos;)
            out.replace(at, host.size(), "<promotion server>");
    return out;
}

// The limit counts bytes, and the ellipsis comes on top of the 2048 that are kept.
std::string ServerConnector::Clip(const std::string& text) {
    return text.size() > 2048 ? text.substr(0, 2048) + "…" : text;
}

// The value is narrowed to float before it is turned into text.
std::string ServerConnector::TimeText(double seconds) { return ToText(static_cast<float>(seconds)); }

std::string ServerConnector::GetTimeStamp() { return GetTimeStamp(Web::UnixSeconds()); }

// Fractions are dropped downwards, so 12.9 gives "12".
std::string ServerConnector::GetTimeStamp(double unixSeconds) {
    auto whole = static_cast<int32_t>(std::floor(unixSeconds));
    return std::to_string(whole);
}

// Both arguments are joined with the secret id and the app key before hashing. Since the
// characters are sorted afterwards, the order of joining does not affect the result.
std::string ServerConnector::GetSign(const std::string& first, const std::string& second) {
    auto s = PromotionServerSettings::FromEnvironment();
    return GetSHA1(first + second + s.secretId + s.appKey);
}

// Removes spaces (no other white space) and sorts by UTF-16 code unit, so "b a1" becomes "1ab".
// The sort is by unit and not by character: with two emoji, both high surrogates move ahead of
// both low ones, and ToUtf8 turns the unpaired outer two into U+FFFD. Sorting code points or UTF-8
// bytes instead would give a different digest for such text.
std::string ServerConnector::SortedForSigning(const std::string& text) {
    std::string noBlanks = text;
    std::erase(noBlanks, ' ');
    std::u16string units = ToUtf16(noBlanks);
    std::sort(units.begin(), units.end());
    return ToUtf8(units);
}

// A failure while hashing is logged and gives an empty string, so callers see no exception.
std::string ServerConnector::GetSHA1(const std::string& text) {
    try {
        return Digest::Sha1Hex(SortedForSigning(text));
    } catch (const std::exception& e) {
        VendarDebug::LogError(std::string("SHA1 Error:") + e.what());
        return "";
    }
}

Routine ServerConnector::RequestGameVendarFlag(std::string bundle, int platform,
                                               Success<VendarResponseBodyVendarFlag> success, Fail fail) {
    // The closing true takes the place where the event senders pass their checkActioning. The flag
    // and the paged list pass true, while the game list and the resource request pass false.
    return ConnectAPI<VendarResponseBodyVendarFlag>(getGameVendarFlagAPI,
                                                    VendarRequestBodyGameKey(bundle, platform),
                                                    std::move(success), std::move(fail), true);
}

Routine ServerConnector::RequestVendarGameList(std::string bundle, int platform,
                                               Success<VendarResponseBodyOnVendarGames> success, Fail fail,
                                               std::vector<VendarResourceType> types) {
    return ConnectAPI<VendarResponseBodyOnVendarGames>(getVendarGameListAPI,
                                                       VendarRequestBodyResourceType(bundle, platform, types),
                                                       std::move(success), std::move(fail), false);
}

// The page number goes into the body as given, with no range check here.
Routine ServerConnector::RequestUnVendarGameList(std::string bundle, int platform, int page,
                                                 Success<VendarResponseBodyUnVendarGames> success, Fail fail,
                                                 std::vector<VendarResourceType> types) {
    return ConnectAPI<VendarResponseBodyUnVendarGames>(
        getUnVendarGameListAPI, VendarRequestBodyResourceTypeAndPage(bundle, platform, page, types),
        std::move(success), std::move(fail), true);
}

Routine ServerConnector::RequestGameVendarResources(Success<VendarResponseBodyAdditionVendarGames> success,
                                                    Fail fail,
                                                    std::vector<VendarRequestBodyGameResource> games) {
    return ConnectAPI<VendarResponseBodyAdditionVendarGames>(
        getGameResourceListAPI, VendarRequestBodyGameResourceList(std::move(games)), std::move(success),
        std::move(fail), false);
}

Routine ServerConnector::SendGameStartEvent(std::string bundle, int platform,
                                            Success<VendarResponseBodyMessage> success, Fail fail,
                                            bool checkActioning) {
    return SendVendarEvent(sendGameStartEventApi, std::move(bundle), platform, std::move(success),
                           std::move(fail), checkActioning);
}

Routine ServerConnector::SendClickEvenst(Success<VendarResponseBodyMessage> success, Fail fail,
                                         bool checkActioning, std::vector<VendarEventBodyVendarIDs> ids) {
    return SendVendarEvent(sendResourceClickEventApi, std::move(success), std::move(fail), checkActioning,
                           std::move(ids));
}

Routine ServerConnector::SendDisplayedEvenst(Success<VendarResponseBodyMessage> success, Fail fail,
                                             bool checkActioning, std::vector<VendarEventBodyVendarIDs> ids) {
    return SendVendarEvent(sendResourceDisplayedEventApi, std::move(success), std::move(fail), checkActioning,
                           std::move(ids));
}

// This overload reports the device with a bundle and platform, and serves the start event. The one
// below reports the device with a list of ids, and serves the click and displayed events.
Routine ServerConnector::SendVendarEvent(std::string path, std::string bundle, int platform,
                                         Success<VendarResponseBodyMessage> success, Fail fail,
                                         bool checkActioning) {
    return ConnectAPI<VendarResponseBodyMessage>(
        std::move(path), VendarEventBodyClientDevice(Device::UniqueIdentifier(), std::move(bundle), platform),
        std::move(success), std::move(fail), checkActioning);
}

Routine ServerConnector::SendVendarEvent(std::string path, Success<VendarResponseBodyMessage> success,
                                         Fail fail, bool checkActioning,
                                         std::vector<VendarEventBodyVendarIDs> ids) {
    // The ids are sent as one list in a single request, and an empty list is not filtered out
    // here.
    return ConnectAPI<VendarResponseBodyMessage>(
        std::move(path), VendarEventBodyDeviceAndVendarIds(Device::UniqueIdentifier(), std::move(ids)),
        std::move(success), std::move(fail), checkActioning);
}

}  // namespace ct
