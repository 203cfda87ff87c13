#pragma once
// The network under the game: libcurl's multi interface for requests, OpenSSL for digests.
#include <memory>
#include <string>

namespace ct {

class Application;
class WebTransport;

struct CurlTransportOptions {
    /// PEM file of further certificate authorities to trust, besides the system's
    /// (CROSSTOWN_CA_FILE). Empty: the system's only.
    std::string extraAuthorityFile;
    static CurlTransportOptions FromEnvironment();
};

std::unique_ptr<WebTransport> MakeCurlTransport(const CurlTransportOptions& options);

/// SHA-1 and MD5.
void InstallDigests(Application& app);
/// The digests and a curl transport set up from the environment.
void InstallNetBackend(Application& app);

}  // namespace ct
