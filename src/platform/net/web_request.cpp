/*
 * Starts requests on the application's transport and follows each through a WebTransfer shared by
 * the handle and the transport. Send returns a handle that is already done, with an error, when it
 * refuses a request; otherwise the transport receives the transfer and is polled in the input
 * phase. Destroying an unfinished handle or assigning over it cancels the transfer by its id.
 */
#include "platform/net/web_request.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "platform/core/application.h"

namespace ct {

namespace {
Web* CurrentWeb() {
    Application* app = Application::TryCurrent();
    return app ? &app->Get<Web>() : nullptr;
}

// Gives a refusal the shape of a finished request, so callers poll and read it like any other.
WebRequest Failed(std::string error) {
    auto t = std::make_shared<WebTransfer>();
    t->done = true;
    t->reply.error = std::move(error);
    return WebRequest(std::move(t));
}
}  // namespace

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    if (this != &other) {
        // The request held so far is cancelled before its transfer is replaced; the self-check
        // keeps a handle from aborting itself here.
        Abort();
        transfer_ = std::move(other.transfer_);
    }
    return *this;
}

WebRequest::~WebRequest() { Abort(); }

const WebReply& WebRequest::reply() const {
    static const WebReply none;
    return transfer_ ? transfer_->reply : none;
}

void WebRequest::Abort() {
    if (transfer_ && !transfer_->done) {
        // A handle may be destroyed when no application is left; the transfer is then only marked
        // done.
        Application* app = Application::TryCurrent();
        if (Web* web = app ? app->Find<Web>() : nullptr; web && web->transport)
            web->transport->Cancel(transfer_->id);
        // Seen by whoever else shares the transfer. This handle lets go of it below, so its own
        // reply() is the empty one afterwards.
        transfer_->done = true;
        transfer_->reply.error = "aborted";
    }
    transfer_.reset();
}

WebRequest WebRequest::Send(WebRequestOptions options) {
    Web* web = CurrentWeb();
    if (!web || !web->transport) return Failed("no network");
    if (!Web::IsWebAddress(options.url)) return Failed("not an http or https address");
    if (options.method != "GET" && options.method != "POST") return Failed("unsupported method");
    auto t = std::make_shared<WebTransfer>();
    t->id = web->nextId++;
    web->transport->Start(options, t);
    return WebRequest(std::move(t));
}

WebRequest WebRequest::Get(std::string url) {
    WebRequestOptions o;
    o.url = std::move(url);
    return Send(std::move(o));
}

WebRequest WebRequest::Post(std::string url, std::string body) {
    WebRequestOptions o;
    o.method = "POST";
    o.url = std::move(url);
    o.body = std::move(body);
    return Send(std::move(o));
}

void Web::SetTransport(std::unique_ptr<WebTransport> transport) {
    auto& app = Application::Current();
    Web& web = app.Get<Web>();
    web.transport = std::move(transport);
    // One phase serves every transport: it reads `web.transport` on each poll, so a replacement
    // needs no second phase.
    if (!web.phase)
        web.phase = app.AddPhase(Phase::Input, [&web] {
            if (web.transport) web.transport->Poll();
        });
}

size_t Web::InFlight() {
    Application* app = Application::TryCurrent();
    Web* web = app ? app->Find<Web>() : nullptr;
    return web && web->transport ? web->transport->inFlight() : 0;
}

bool Web::IsWebAddress(const std::string& url) {
    std::string lower(url.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    size_t start = lower.starts_with("https://") ? 8 : lower.starts_with("http://") ? 7 : 0;
    if (!start || url.size() <= start) return false;
    char first = url[start];
    return first != '/' && first != '?' && first != '#' && first != ':' && first != '@';
}

double Web::UnixSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Without a '?' the find gives npos, and the whole address is kept.
std::string Web::WithoutQuery(const std::string& url) { return url.substr(0, url.find('?')); }

}  // namespace ct
