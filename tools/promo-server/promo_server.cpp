/*
 * Answers two local protocols from one catalogue: signed promotion requests and media over TLS,
 * and house ads over plain HTTP. Start makes the certificate and catalogue, registers the
 * handlers, binds both ports and runs one listening thread per server. A signed request is
 * recorded, checked with Sign and answered by Reply, whose records point back to the media
 * handler. The current fault changes what these handlers send, so that clients can be tested
 * against broken answers. The mutex guards the request logs, and Stop ends waiting and endless
 * answers before it joins the threads.
 */
#include "tools/promo-server/promo_server.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

namespace promo {

using Json = nlohmann::ordered_json;

namespace {

/// UTF-8 into UTF-16 code units; bytes that are no UTF-8 become U+FFFD.
std::u16string ToUtf16(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        // The lead byte gives the length of the sequence; 0 marks a byte that cannot start one.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 1) {
            cp = c;
        } else if (n && i + n <= s.size()) {
            // The mask keeps the lead byte's payload: 0x0F for three bytes. E2 82 AC gives 2, then
            // 0x82, then 0x20AC.
            cp = c & (0x7F >> n);
            for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        } else {
            // Moves on by a single byte, so decoding resumes right after a bad or cut-off lead
            // byte.
            n = 1;
        }
        i += n;
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and DE00.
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
        // The length check keeps the look ahead inside the string. After sorting, halves are often
        // separated: D83D DE00 D83D DE01 becomes D83D D83D DE00 DE01, where only the middle two
        // still form a pair.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            put(0x10000 + ((uint32_t(u) - 0xD800) << 10) + (uint32_t(s[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            put(0xFFFD);
        } else {
            put(u);
        }
    }
    return out;
}

// Two lower-case digits for each byte, with leading zeros. Signatures are compared as text, so the
// case matters.
std::string Hex(const unsigned char* p, unsigned n) {
    static const char d[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        out += d[p[i] >> 4];
        out += d[p[i] & 15];
    }
    return out;
}

std::string Md5(const std::vector<uint8_t>& bytes) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    EVP_Digest(bytes.data(), bytes.size(), out, &n, EVP_md5(), nullptr);
    return Hex(out, n);
}

// Sent in place of media by the BadPicture and BadClip faults, and also the source of the digest
// announced for them. Both uses must stay the same.
const std::string kNotMedia = "this is neither a picture nor a clip, only text";

Json Ok() { return Json{{"code", "0000"}, {"msg", "ok"}}; }

// Types are expected as strings: ["0","4"] gives 0 and 4, while the numbers [0,4] are skipped and
// leave the list empty, which gameRecord takes as no filter. Text that is no number counts as 0.
std::vector<int> WantedTypes(const Json& body, const char* member = "resource_type") {
    std::vector<int> types;
    if (body.contains(member) && body[member].is_array())
        for (auto& t : body[member])
            if (t.is_string()) types.push_back(std::atoi(t.get<std::string>().c_str()));
    return types;
}

}  // namespace

// Joins the three parts, drops spaces, sorts the characters and hashes the result with SHA-1. Body
// "b a", timestamp "21" and secret "k" give "ba21k", sorted "12abk". A client must follow the same
// steps exactly to get the same 40 digits.
std::string PromoServer::Sign(const std::string& body, const std::string& timestamp,
                              const std::string& secret) {
    std::string text = body + timestamp + secret;
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    std::u16string units = ToUtf16(text);
    // Sorts 16-bit units, not bytes or whole characters. The order differs from that of UTF-8 for
    // characters beyond U+FFFF, whose surrogates sort before U+E000 to U+FFFF.
    std::sort(units.begin(), units.end());
    std::string sorted = ToUtf8(units);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    EVP_Digest(sorted.data(), sorted.size(), out, &n, EVP_sha1(), nullptr);
    return Hex(out, n);
}

PromoServer::PromoServer(ServerOptions options) : options_(std::move(options)) {}

PromoServer::~PromoServer() { Stop(); }

// Usable only after Start has set port_; the path must match the media route.
std::string PromoServer::MediaAddress(const Medium& m) const {
    return "https://127.0.0.1:" + std::to_string(port_) + "/media/" + m.name;
}

// After a failure the object may be partly started; Stop, which the destructor also calls, copes
// with servers and threads that were never created.
bool PromoServer::Start(std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(options_.workDir, ec);
    // Comes first because the TLS server is constructed from this certificate and key.
    if (!MakeCertificate(options_.workDir, certificate_, error)) return false;
    if (!catalogue_.Build(options_.workDir, error)) return false;
    tls_ = std::make_unique<httplib::SSLServer>(certificate_.cert, certificate_.key);
    plain_ = std::make_unique<httplib::Server>();
    if (!tls_->is_valid()) {
        error = "the TLS server cannot be set up";
        return false;
    }
    // The catalogue is complete by now and is not changed while serving, so the handlers read it
    // without the lock.
    Routes();
    // Binding happens here and not in the thread, so that a taken port is reported to the caller
    // and the chosen port is known before any address is built. A failed bind leaves -1.
    port_ = options_.port ? (tls_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1)
                          : tls_->bind_to_any_port("127.0.0.1");
    housePort_ = options_.housePort
                     ? (plain_->bind_to_port("127.0.0.1", options_.housePort) ? options_.housePort : -1)
                     : plain_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0 || housePort_ <= 0) {
        error = "the ports cannot be bound";
        return false;
    }
    tlsThread_ = std::thread([this] { tls_->listen_after_bind(); });
    plainThread_ = std::thread([this] { plain_->listen_after_bind(); });
    // A stop asked for before a server's loop runs would find nothing to stop, and the loop would then
    // run for ever: the start returns once both loops run.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(tls_->is_running() && plain_->is_running())) {
        if (std::chrono::steady_clock::now() > until) {
            error = "the servers did not start listening";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Can be called again: the second call finds nothing left to join.
void PromoServer::Stop() {
    {
        // The flag is set under the mutex so that the /silent handler cannot test it, miss the
        // notification and then wait out its 30 seconds. The lock is released before the joins,
        // because handlers still running may need it.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    if (tls_) tls_->stop();
    if (plain_) plain_->stop();
    if (tlsThread_.joinable()) tlsThread_.join();
    if (plainThread_.joinable()) plainThread_.join();
}

// Returns a copy, so the caller can read it while requests keep arriving.
std::vector<Received> PromoServer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

// Includes requests whose signature was refused.
int PromoServer::Count(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(received_.begin(), received_.end(), [&](auto& r) { return r.path == path; }));
}

// Counts requests, not successes: unknown names and answers spoilt by a fault are included, but
// pictures fetched under /house/ are not.
int PromoServer::MediaFetches(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(mediaFetches_.begin(), mediaFetches_.end(), name));
}

// The handlers keep a pointer to this object, so it must outlive both listening threads; the
// destructor ensures that by joining them.
void PromoServer::Routes() {
    static const char* paths[] = {"/game/promote/enable",        "/game/promote/active/list",
                                  "/game/promote/inactive/list", "/game/resource/list",
                                  "/statistic/game/start",       "/statistic/resource/click",
                                  "/statistic/resource/show"};
    for (const char* path : paths) {
        std::string p = path;
        tls_->Post(path, [this, p](const httplib::Request& req, httplib::Response& res) {
            std::string secret = options_.secretId + options_.appKey;
            // The signature covers the body exactly as received, so it is checked before any
            // parsing.
            bool signedOk =
                req.get_param_value("appkey") == options_.appKey &&
                req.get_param_value("sign") == Sign(req.body, req.get_param_value("timestamp"), secret);
            {
                // Recorded before the refusal below, so that tests can also see badly signed
                // requests.
                std::lock_guard lock(mutex_);
                received_.push_back({p, req.body, signedOk});
            }
            if (!signedOk) {
                res.set_content(R"({"code":"1001","msg":"the signature does not match"})",
                                "application/json");
                return;
            }
            Fault f = fault_;
            if (f == Fault::EndlessBody) {
                // The provider is called again and again until it returns false, which happens
                // when the server stops or the client has gone.
                res.set_chunked_content_provider("application/json", [this](size_t, httplib::DataSink& sink) {
                    static const std::string chunk(64 * 1024, '[');
                    return !stopping_ && sink.write(chunk.data(), chunk.size());
                });
                return;
            }
            res.set_content(Reply(p, req.body), "application/json");
        });
    }
    tls_->Get(R"(/media/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        std::string name = req.matches[1];
        {
            std::lock_guard lock(mutex_);
            // Logged before the fault checks, so failed fetches are counted too.
            mediaFetches_.push_back(name);
        }
        if (fault_ == Fault::Expired) {
            res.status = 403;
            res.set_content(
                "<Error><Code>AccessDenied</Code><Message>Request has expired</Message>"
                "<Expires>2020-01-01T00:00:00Z</Expires></Error>",
                "application/xml");
            return;
        }
        if (fault_ == Fault::EndlessMedia) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [this](size_t, httplib::DataSink& sink) {
                                                 static const std::string chunk(256 * 1024, 'x');
                                                 return !stopping_ && sink.write(chunk.data(), chunk.size());
                                             });
            return;
        }
        const Medium* m = catalogue_.FindMedium(name);
        if (!m) {
            res.status = 404;
            return;
        }
        std::string bytes(m->bytes.begin(), m->bytes.end());
        // Only the body is replaced: the content type stays that of the real medium, and the
        // digest in the listing matches the replacement, so a client can find the problem only by
        // looking at the content.
        if ((fault_ == Fault::BadPicture && m->type != 4) || (fault_ == Fault::BadClip && m->type == 4))
            bytes = kNotMedia;
        res.set_content(bytes, m->type == 4 ? "video/mp4" : "image/png");
    });
    // House ads, plain HTTP: the reply names a click address and a picture.
    plain_->Get("/md.request.php", [this](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex_);
            // This protocol has no signature, so the entry is always marked as signed.
            received_.push_back({"/md.request.php", req.get_param_value("s"), true});
        }
        // The same value of s picks the same game throughout a run. The remainder stays among the
        // first five games, which are promoted and so have a third medium, the 300 × 250
        // rectangle.
        const Game& g = catalogue_.games[std::hash<std::string>{}(req.get_param_value("s")) % 5];
        std::string base = "http://127.0.0.1:" + std::to_string(housePort_);
        // Three fields separated by "-vg-": a fixed word, the click address and the picture
        // address.
        res.set_content(
            "house-vg-" + base + "/click?game=" + g.id + "-vg-" + base + "/house/" + g.media[2].name,
            "text/plain");
    });
    plain_->Get(R"(/house/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        const Medium* m = catalogue_.FindMedium(req.matches[1]);
        if (!m) {
            res.status = 404;
            return;
        }
        res.set_content(std::string(m->bytes.begin(), m->bytes.end()), "image/png");
    });
    // For clients' tests: a redirect to any address, and an answer that never comes.
    plain_->Get("/redirect", [](const httplib::Request& req, httplib::Response& res) {
        res.set_redirect(req.get_param_value("to"));
    });
    plain_->Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink&) {
            std::unique_lock lock(mutex_);
            // Waiting releases the mutex, so other handlers go on working. The wait ends after 30
            // seconds or at Stop, and returning false then ends the answer without a body.
            stopped_.wait_for(lock, std::chrono::seconds(30), [this] { return stopping_.load(); });
            return false;
        });
    });
    plain_->Get("/click", [this](const httplib::Request& req, httplib::Response& res) {
        for (auto& g : catalogue_.games)
            if (g.id == req.get_param_value("game")) {
                res.set_content("https://store.example/store/apps/details?id=" + g.bundle, "text/plain");
                return;
            }
        res.status = 404;
    });
}

std::string PromoServer::Reply(const std::string& path, const std::string& body) {
    Fault f = fault_;
    // Written as text and returned before the request is parsed.
    if (f == Fault::DeepNesting) return R"({"code":"0000","msg":)" + std::string(100000, '[') + "]";
    // With exceptions turned off, a parse error gives a discarded value, which is tested next.
    Json request = Json::parse(body, nullptr, false);
    if (request.is_discarded() || !request.is_object())
        return R"({"code":"1002","msg":"the body is no JSON object"})";

    // Builds one game's entry with the media whose type is wanted; an empty list of types lets all
    // through.
    auto gameRecord = [&](const Game& g, const std::vector<int>& types) {
        Json j{{"name", g.name},
               {"game_id", g.id},
               {"price", g.price},
               {"url", "https://store.example/store/apps/details?id=" + g.bundle},
               {"interstitial", g.interstitial},
               {"install", g.install},
               {"rating_value", g.rating},
               {"rating_count", g.ratingCount},
               {"resources", Json::array()}};
        for (auto& m : g.media) {
            if (!types.empty() && std::find(types.begin(), types.end(), m.type) == types.end()) continue;
            Json r{{"resource_id", m.id}, {"resource_type", m.type},
                   {"name", m.name},      {"size", std::to_string(m.bytes.size())},
                   {"md5", Md5(m.bytes)}, {"url", MediaAddress(m)}};
            // Has the length of a real digest, so a client notices only when it compares.
            if (f == Fault::WrongDigest) r["md5"] = std::string(32, '0');
            if ((f == Fault::BadPicture && m.type != 4) || (f == Fault::BadClip && m.type == 4))
                r["md5"] = Md5(std::vector<uint8_t>(kNotMedia.begin(), kNotMedia.end()));
            // The id and name try to climb out of a folder, while the url stays correct: the
            // download works, and the client's choice of file name is what gets tested.
            if (f == Fault::PathTricks) {
                r["resource_id"] = "../../../escape" + m.id;
                r["name"] = "..\\..\\x/../../" + m.name;
            }
            if (f == Fault::WrongKinds) r["resource_type"] = std::to_string(m.type);
            j["resources"].push_back(r);
        }
        if (f == Fault::WrongKinds) {
            j["name"] = 12;
            j["rating_value"] = "five";
        }
        return j;
    };
    Json reply = Ok();
    if (path == "/game/promote/enable") {
        if (f == Fault::Code2001) return R"({"code":"2001","msg":"this game is not known"})";
        reply["enable_promote_other"] = f != Fault::Disabled;
        reply["account_url"] = "https://store.example/store/apps/dev?id=4242424242";
        reply["game_url"] = "https://store.example/store/apps/details?id=" + request.value("bundle", "");
        // Replaces the whole reply: the code becomes a number, the message a list and the flag a
        // string.
        if (f == Fault::WrongKinds)
            reply = Json{{"code", 0}, {"msg", Json::array()}, {"enable_promote_other", "yes"}};
    } else if (path == "/game/promote/active/list") {
        auto types = WantedTypes(request);
        reply["inner_games"] = Json::array();
        reply["ext_games"] = Json::array();
        int i = 0;
        // The counter moves only for promoted games: the first three, g1 to g3, go to the inner
        // list, and g4 and g5 to the other.
        for (auto& g : catalogue_.games)
            if (g.promoted) reply[i++ < 3 ? "inner_games" : "ext_games"].push_back(gameRecord(g, types));
        if (f == Fault::WrongKinds) reply["ext_games"] = "none";
    } else if (path == "/game/promote/inactive/list") {
        auto types = WantedTypes(request);
        // The page is a string and counts from 1. With six unpromoted games, page 1 holds u1 to
        // u4, page 2 holds u5 and u6, and later pages are empty.
        int page = std::atoi(request.value("page", "1").c_str());
        const int size = 4;
        reply["games"] = Json::array();
        int index = 0;
        for (auto& g : catalogue_.games)
            if (!g.promoted) {
                if (index >= (page - 1) * size && index < page * size)
                    reply["games"].push_back(gameRecord(g, types));
                ++index;
            }
    } else if (path == "/game/resource/list") {
        // Results follow the order of the request, each with its own type filter. An unknown id
        // adds nothing, and a repeated id is answered twice. The statistics paths match no branch
        // and get the plain ok reply.
        reply["results"] = Json::array();
        if (request.contains("game_ids") && request["game_ids"].is_array())
            for (auto& want : request["game_ids"]) {
                if (!want.is_object()) continue;
                auto types = WantedTypes(want);
                for (auto& g : catalogue_.games)
                    if (g.id == want.value("game_id", "")) reply["results"].push_back(gameRecord(g, types));
            }
    }
    std::string text = reply.dump();
    // Cuts the JSON in the middle: the plain ok reply of 26 characters ends as {"code":"0000
    // without its closing quote.
    if (f == Fault::CutOff) text.resize(text.size() / 2);
    return text;
}

}  // namespace promo
