#pragma once
// The development promotion server. It listens on 127.0.0.1 only: over TLS (a certificate of its own,
// made at start) for the promotion protocol and its media, and over plain HTTP for the house-ad
// protocol. Requests of the promotion protocol must carry a valid signature. A fault can be switched
// on to make it answer the way a broken or hostile server would.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/promo-server/catalogue.h"
#include "tools/promo-server/certificate.h"

namespace httplib {
class Server;
class SSLServer;
}  // namespace httplib

namespace promo {

enum class Fault {
    None,
    WrongKinds,    ///< members of the wrong JSON kinds
    CutOff,        ///< the reply stops half-way
    DeepNesting,   ///< a reply nested a hundred thousand levels deep
    EndlessBody,   ///< a reply that never ends
    EndlessMedia,  ///< media that never end (the lists are sound)
    WrongDigest,   ///< media listed with digests that do not match
    BadPicture,    ///< pictures that are no pictures (their digests match)
    BadClip,       ///< clips that are no video (their digests match)
    PathTricks,    ///< resource ids and names that try to leave a folder
    Expired,       ///< media addresses answer 403 with an expiry notice
    Code2001,      ///< the flag request is refused with code 2001
    Disabled,      ///< the flag says promotion is off
};

struct ServerOptions {
    std::string secretId;           ///< 32 hexadecimal digits
    std::string appKey;             ///< 32 hexadecimal digits
    std::filesystem::path workDir;  ///< a folder for the certificate and clips; made when missing
    int port = 0;                   ///< TLS port; 0: a free one
    int housePort = 0;              ///< plain HTTP port for house ads; 0: a free one
};

struct Received {
    std::string path, body;
    bool signatureOk = false;
};

class PromoServer {
public:
    explicit PromoServer(ServerOptions options);
    ~PromoServer();
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    /// Makes the certificate and media, binds both ports and starts serving.
    bool Start(std::string& error);
    void Stop();

    int port() const { return port_; }
    int housePort() const { return housePort_; }
    std::filesystem::path caFile() const { return certificate_.pemFile; }
    const Catalogue& catalogue() const { return catalogue_; }

    void SetFault(Fault fault) { fault_ = fault; }
    std::vector<Received> received() const;
    int Count(const std::string& path) const;
    /// Media files fetched so far, by name.
    int MediaFetches(const std::string& name) const;

    /// The signature of a request as the protocol defines it.
    static std::string Sign(const std::string& body, const std::string& timestamp, const std::string& secret);

private:
    void Routes();
    std::string Reply(const std::string& path, const std::string& body);
    std::string MediaAddress(const Medium& m) const;

    ServerOptions options_;
    Catalogue catalogue_;
    Certificate certificate_;
    std::unique_ptr<httplib::SSLServer> tls_;
    std::unique_ptr<httplib::Server> plain_;
    std::thread tlsThread_, plainThread_;
    int port_ = 0, housePort_ = 0;
    std::atomic<Fault> fault_{Fault::None};
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    std::vector<Received> received_;
    std::vector<std::string> mediaFetches_;
};

}  // namespace promo
