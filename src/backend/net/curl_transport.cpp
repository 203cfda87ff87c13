/*
 * Runs web requests without blocking, over one curl multi handle driven from Poll. Start sets up
 * an easy handle and files its Transfer under it; Collect gathers the reply as it arrives; Poll
 * moves the transfers on and, for those that ended, writes the outcome to the shared WebTransfer
 * and frees the handle. Requests advance only inside Poll, so it has to be called repeatedly.
 */
#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "backend/net/net_backend.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/net/web_request.h"

namespace ct {

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One request and what curl points into while it runs: the body, the header list and the error
// buffer. It lives on the heap so that these addresses hold when the map of transfers grows.
struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    WebRequestOptions options;
    std::shared_ptr<WebTransfer> state;
    bool tooLong = false;
    char error[CURL_ERROR_SIZE] = {};
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    size_t n = size * count;
    auto& bytes = t.state->reply.bytes;
    // Checked before the bytes are added, so a reply never grows past the limit: with 90 bytes
    // held and a limit of 100, a block of 11 ends the transfer.
    if (bytes.size() + n > t.options.maxReplyBytes) {
        t.tooLong = true;
        return 0;  // ends the transfer with a write error
    }
    bytes.insert(bytes.end(), data, data + n);
    return n;
}

class CurlTransport : public WebTransport {
public:
    explicit CurlTransport(std::string authorities) : authorities_(std::move(authorities)) {
        GlobalInit();
        multi_ = curl_multi_init();
    }
    ~CurlTransport() override {
        // Easy handles have to leave the multi handle before it is cleaned up.
        for (auto& [easy, t] : transfers_) Release(*t);
        curl_multi_cleanup(multi_);
    }

    void Start(const WebRequestOptions& options, std::shared_ptr<WebTransfer> state) override {
        auto t = std::make_unique<Transfer>();
        t->options = options;
        t->state = std::move(state);
        CURL* e = t->easy = curl_easy_init();
        if (!e) {
            // Such a request never enters transfers_, so Poll would not finish it; it is marked
            // done here.
            t->state->done = true;
            t->state->reply.error = "the request could not be made";
            return;
        }
        curl_easy_setopt(e, CURLOPT_URL, t->options.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // Zero turns off curl's cache of the authority store, so each new TLS setup loads its own
        // before AddAuthorities adds to it.
        curl_easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t->options.connectTimeout * 1000));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(t->options.timeout * 1000));
        // This stops a reply whose announced length is too great; Collect stops one that announces
        // none.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->options.maxReplyBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
        if (!authorities_.empty()) {
            curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &AddAuthorities);
            curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &authorities_);
        }
        if (t->options.method == "POST") {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // curl keeps this pointer and does not copy the body, so it must point into the
            // Transfer's own options, not the caller's.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->options.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->options.body.size()));
            t->headers = curl_slist_append(t->headers, ("Content-Type: " + t->options.contentType).c_str());
            // A header name with no value removes the header: curl then does not wait for a "100
            // Continue" before it sends a larger body.
            t->headers = curl_slist_append(t->headers, "Expect:");
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        }
        curl_multi_add_handle(multi_, e);
        transfers_.emplace(e, std::move(t));
    }

    void Cancel(uint64_t id) override {
        // The map is keyed by curl handle, so an id is found by a walk. The state of a cancelled
        // request is not marked done, and an unknown id changes nothing.
        for (auto it = transfers_.begin(); it != transfers_.end(); ++it)
            if (it->second->state->id == id) {
                Release(*it->second);
                transfers_.erase(it);
                return;
            }
    }

    void Poll() override {
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = transfers_.find(msg->easy_handle);
            if (it == transfers_.end()) continue;
            // The result is read before Release, because removing the handle from the multi handle
            // invalidates the message.
            Finish(*it->second, msg->data.result);
            Release(*it->second);
            transfers_.erase(it);
        }
    }

    size_t inFlight() const override { return transfers_.size(); }

private:
    static CURLcode AddAuthorities(CURL*, void* sslContext, void* user) {
        auto& pem = *static_cast<const std::string*>(user);
        X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
        BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
        if (!bio) return CURLE_OUT_OF_MEMORY;
        // A PEM file may hold several certificates; the loop ends when no further one can be read.
        // The store takes its own reference to each, so ours is freed.
        while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
            X509_STORE_add_cert(store, cert);
            X509_free(cert);
        }
        BIO_free(bio);
        return CURLE_OK;
    }

    void Finish(Transfer& t, CURLcode code) {
        auto& reply = t.state->reply;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &reply.status);
        // Collect's refusal reaches curl as a plain write error, so tooLong is tested first to
        // give the real reason. The partial reply is dropped.
        if (t.tooLong || code == CURLE_FILESIZE_EXCEEDED) {
            reply.error = "the reply is longer than " + std::to_string(t.options.maxReplyBytes) + " bytes";
            reply.bytes.clear();
        } else if (code != CURLE_OK) {
            reply.error = t.error[0] ? t.error : curl_easy_strerror(code);
        } else if (reply.status >= 400) {
            // The bytes stay, so the caller can still read the body that came with an HTTP error.
            reply.error = "HTTP " + std::to_string(reply.status);
        }
        t.state->done = true;
    }

    void Release(Transfer& t) {
        if (t.easy) {
            curl_multi_remove_handle(multi_, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        curl_slist_free_all(t.headers);
        t.headers = nullptr;
    }

    CURLM* multi_ = nullptr;
    // Each handle's TLS callback gets this string's address, so it must not move or go before the
    // transfers do.
    std::string authorities_;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace

CurlTransportOptions CurlTransportOptions::FromEnvironment() {
    CurlTransportOptions o;
    if (const char* file = std::getenv("CROSSTOWN_CA_FILE")) o.extraAuthorityFile = file;
    return o;
}

std::unique_ptr<WebTransport> MakeCurlTransport(const CurlTransportOptions& options) {
    std::string pem;
    if (!options.extraAuthorityFile.empty()) {
        std::ifstream in(options.extraAuthorityFile, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        pem = text.str();
        // The file's name is a setting of the deployment and is not written to the log.
        if (!in || pem.empty())
            Log::Warning("the certificate authority file of CROSSTOWN_CA_FILE cannot be read");
    }
    return std::make_unique<CurlTransport>(std::move(pem));
}

void InstallNetBackend(Application& app) {
    InstallDigests(app);
    Web::SetTransport(MakeCurlTransport(CurlTransportOptions::FromEnvironment()));
}

}  // namespace ct
