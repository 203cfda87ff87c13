#pragma once
// HTTP requests that never hold up a frame. A request is started at once and its transfer advances
// in the frame loop's input phase; the caller polls `isDone()` (a routine waits on it). Only http and
// https addresses are fetched, redirects included; certificates are verified; every request has a
// size limit on its reply and time-outs. Dropping the handle cancels the transfer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ct {

struct WebRequestOptions {
    std::string method = "GET";  ///< GET or POST
    std::string url;
    std::string body;                                               ///< posted bytes
    std::string contentType = "application/x-www-form-urlencoded";  ///< of the posted bytes
    size_t maxReplyBytes = 16u << 20;  ///< a longer reply is cut off and is an error
    float connectTimeout = 10;         ///< seconds to reach the server
    float timeout = 60;                ///< seconds for the whole transfer
};

/// What a finished request brought back.
struct WebReply {
    long status = 0;    ///< the HTTP status; 0 when no answer came
    std::string error;  ///< empty on success; the transport's reason, or "HTTP <status>" for an error status
    std::vector<uint8_t> bytes;
    std::string text() const { return {bytes.begin(), bytes.end()}; }
};

/// The state of one transfer, shared by the handle and the transport.
struct WebTransfer {
    uint64_t id = 0;
    bool done = false;
    WebReply reply;
};

/// A request in flight; move-only. Destroying it before it is done cancels the transfer.
class WebRequest {
public:
    WebRequest() = default;
    explicit WebRequest(std::shared_ptr<WebTransfer> transfer) : transfer_(std::move(transfer)) {}
    WebRequest(WebRequest&&) noexcept = default;
    WebRequest& operator=(WebRequest&& other) noexcept;
    ~WebRequest();

    bool isDone() const { return !transfer_ || transfer_->done; }
    /// The reply once done (an empty error-free reply for a handle that was never started).
    const WebReply& reply() const;
    void Abort();

    /// Starts a request; one that cannot be made (no transport, an address that is not http or
    /// https) is done at once with an error.
    static WebRequest Send(WebRequestOptions options);
    static WebRequest Get(std::string url);
    static WebRequest Post(std::string url, std::string body);

private:
    std::shared_ptr<WebTransfer> transfer_;
};

/// The transport under the requests; the backend installs it.
class WebTransport {
public:
    virtual ~WebTransport() = default;
    virtual void Start(const WebRequestOptions& options, std::shared_ptr<WebTransfer> transfer) = 0;
    virtual void Cancel(uint64_t id) = 0;
    /// Advances the transfers without waiting and marks the finished ones done.
    virtual void Poll() = 0;
    virtual size_t inFlight() const = 0;
};

/// The running game's transport.
struct Web {
    std::unique_ptr<WebTransport> transport;
    int phase = 0;
    uint64_t nextId = 1;

    static void SetTransport(std::unique_ptr<WebTransport> transport);
    /// Requests not done yet (the playtest driver keeps to real time while there are any).
    static size_t InFlight();
    /// Whether an address is one the game fetches: http:// or https:// with a host.
    static bool IsWebAddress(const std::string& url);
    /// The address without its query (what a log line may show).
    static std::string WithoutQuery(const std::string& url);
    /// Seconds since 1970-01-01 00:00:00 UTC by the system's clock, with the fraction (for the
    /// timestamps that servers check against their own clocks).
    static double UnixSeconds();
};

}  // namespace ct
