/*
 * Fills DigestFunctions with SHA-1 and MD5, both through one helper that returns raw digest bytes,
 * not hex text, and throws when OpenSSL fails.
 */
#include <openssl/evp.h>

#include <stdexcept>

#include "backend/net/net_backend.h"
#include "platform/core/application.h"
#include "platform/net/digest.h"

namespace ct {

namespace {
std::string Hash(const EVP_MD* kind, std::span<const uint8_t> bytes) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), out, &size, kind, nullptr))
        throw std::runtime_error("the digest could not be computed");
    // The length is passed since a digest may contain zero bytes: 20 for SHA-1, 16 for MD5.
    return std::string(reinterpret_cast<const char*>(out), size);
}
}  // namespace

void InstallDigests(Application& app) {
    auto& d = app.Get<DigestFunctions>();
    d.sha1 = [](std::span<const uint8_t> b) { return Hash(EVP_sha1(), b); };
    d.md5 = [](std::span<const uint8_t> b) { return Hash(EVP_md5(), b); };
}

}  // namespace ct
