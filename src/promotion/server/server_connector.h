#pragma once
// The client of the promotion server. Each operation builds its request record, writes it as JSON,
// signs it (a timestamp and a SHA-1 over the body, the timestamp and the secret), posts it and hands
// the decoded reply to a success callback or a failure text to a fail callback. Every operation is a
// routine that its caller runs. The server's host and the secret are settings of the deployment
// (CROSSTOWN_PROMO_HOST, CROSSTOWN_PROMO_PORT, CROSSTOWN_PROMO_SECRET_ID, CROSSTOWN_PROMO_APP_KEY);
// they never reach the log. With no host set every request fails at once and opens no connection.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/time.h"
#include "platform/net/web_request.h"
#include "platform/scene/routine.h"
#include "promotion/records/vendar_records.h"
#include "promotion/server/json_custom.h"
#include "promotion/server/vendar_debug.h"

namespace ct {

struct PromotionServerSettings {
    std::string host;
    std::string port = "8090";
    std::string secretId;  ///< 32 hexadecimal digits; never sent
    std::string appKey;    ///< 32 hexadecimal digits; sent as `appkey`
    static PromotionServerSettings FromEnvironment();
};

struct ServerConnector {
    using Fail = std::function<void(const std::string&)>;
    template <class R>
    using Success = std::function<void(std::shared_ptr<R>)>;

    static constexpr const char* addressHeader = "https";
    static constexpr const char* getGameVendarFlagAPI = "/game/promote/enable";
    static constexpr const char* getVendarGameListAPI = "/game/promote/active/list";
    static constexpr const char* getUnVendarGameListAPI = "/game/promote/inactive/list";
    static constexpr const char* getGameResourceListAPI = "/game/resource/list";
    static constexpr const char* sendGameStartEventApi = "/statistic/game/start";
    static constexpr const char* sendResourceClickEventApi = "/statistic/resource/click";
    static constexpr const char* sendResourceDisplayedEventApi = "/statistic/resource/show";
    /// Longest reply read, in bytes.
    static constexpr size_t kMaxReplyBytes = 2u << 20;

    /// addressHeader + "://" + host + ":" + port.
    static std::string address();
    static std::string appKey();
    /// The in-flight flag shared by the guarded requests.
    static bool inActioning();
    static void SetInActioning(bool flag);

    static Routine RequestGameVendarFlag(std::string bundle, int platform,
                                         Success<VendarResponseBodyVendarFlag> success, Fail fail);
    static Routine RequestVendarGameList(std::string bundle, int platform,
                                         Success<VendarResponseBodyOnVendarGames> success, Fail fail,
                                         std::vector<VendarResourceType> types);
    static Routine RequestUnVendarGameList(std::string bundle, int platform, int page,
                                           Success<VendarResponseBodyUnVendarGames> success, Fail fail,
                                           std::vector<VendarResourceType> types);
    static Routine RequestGameVendarResources(Success<VendarResponseBodyAdditionVendarGames> success,
                                              Fail fail, std::vector<VendarRequestBodyGameResource> games);
    static Routine SendGameStartEvent(std::string bundle, int platform,
                                      Success<VendarResponseBodyMessage> success, Fail fail,
                                      bool checkActioning);
    static Routine SendClickEvenst(Success<VendarResponseBodyMessage> success, Fail fail, bool checkActioning,
                                   std::vector<VendarEventBodyVendarIDs> ids);
    static Routine SendDisplayedEvenst(Success<VendarResponseBodyMessage> success, Fail fail,
                                       bool checkActioning, std::vector<VendarEventBodyVendarIDs> ids);
    static Routine SendVendarEvent(std::string path, std::string bundle, int platform,
                                   Success<VendarResponseBodyMessage> success, Fail fail,
                                   bool checkActioning);
    static Routine SendVendarEvent(std::string path, Success<VendarResponseBodyMessage> success, Fail fail,
                                   bool checkActioning, std::vector<VendarEventBodyVendarIDs> ids);

    template <class R, class B>
    static Routine ConnectAPI(std::string path, B body, Success<R> success, Fail fail, bool checkActioning) {
        return Connect<R, B>(address() + path, std::move(body), std::move(success), std::move(fail),
                             checkActioning);
    }

    /// The request routine.
    template <class R, class B>
    static Routine Connect(std::string url, B body, Success<R> success, Fail fail, bool checkActioning) {
        if (checkActioning) {
            if (inActioning()) InvokeAction(fail, std::string(VendarDebug::WaitForLastOneRequest));
            SetInActioning(true);
        }
        const std::string unsignedUrl = url;
        VendarDebug::Log("Start Connect:" + Shown(unsignedUrl));
        std::string text = SignConnectUrl(url, body);
        double start = Time::RealSinceStartup();
        VendarDebug::Log("Start Connect Body:" + text);
        WebRequest request = Post(url, text);
        WaitUntil done{[&request] { return request.isDone(); }};
        if (!request.isDone()) co_await done;
        try {
            const WebReply& reply = request.reply();
            if (reply.error.empty()) {
                std::string replyText = reply.text();
                VendarDebug::Log("url:" + Shown(unsignedUrl) + " -> Result Text:" + Clip(replyText));
                bool success_ = false;
                auto record = JsonCustom::ToObject<R>(replyText, success_);
                if (checkActioning) SetInActioning(false);
                VendarDebug::Log(Shown(unsignedUrl) +
                                 " Use Time:" + TimeText(Time::RealSinceStartup() - start));
                if (record && success_ && record->code == "0000") {
                    try {
                        record->CheckAndFixNullError();
                        if (!success) throw std::runtime_error("no success callback");
                        success(record);
                    } catch (const std::exception& e) {
                        VendarDebug::LogError("End Connect:" + Shown(unsignedUrl) +
                                              " success callback Error:" + e.what());
                    }
                } else {
                    // The reply is outside text of any length: callers log the failure, so it is cut.
                    InvokeAction(fail, " www.Text " + Clip(replyText));
                }
            } else {
                if (checkActioning) SetInActioning(false);
                InvokeAction(fail, "www.Error:" + Scrubbed(reply.error) + " www.Text " + Clip(reply.text()));
            }
        } catch (const std::exception& e) {
            VendarDebug::LogError("Connect " + Shown(unsignedUrl) + ", Exception:" + e.what());
        }
        if (checkActioning) SetInActioning(false);
    }

    /// Writes the body and appends the signed query to `url`; returns the body.
    template <class B>
    static std::string SignConnectUrl(std::string& url, const B& body) {
        std::string text = JsonCustom::ToJson(body);
        std::string timestamp = GetTimeStamp();
        url += "?timestamp=" + timestamp + "&sign=" + GetSign(text, timestamp) + "&appkey=" + appKey();
        return text;
    }

    static std::string GetTimeStamp();
    /// The timestamp of a moment given in seconds since 1970 UTC.
    static std::string GetTimeStamp(double unixSeconds);
    static std::string GetSign(const std::string& first, const std::string& second);
    /// SHA-1 of the text with its blanks removed and its UTF-16 code units sorted, in lower-case hex.
    static std::string GetSHA1(const std::string& text);
    /// The text that GetSHA1 hashes.
    static std::string SortedForSigning(const std::string& text);

    static void InvokeAction(const std::function<void()>& action) {
        if (action) action();
    }
    template <class T>
    static void InvokeAction(const std::function<void(T)>& action, std::type_identity_t<T> value) {
        if (action) action(value);
    }

    /// An address as a log line may show it: without the query and with the host hidden.
    static std::string Shown(const std::string& url);

private:
    static WebRequest Post(const std::string& url, const std::string& body);
    static std::string Scrubbed(const std::string& error);
    static std::string Clip(const std::string& text);
    static std::string TimeText(double seconds);
};

}  // namespace ct
