#pragma once
// A certificate of the server's own, made at start: an EC key and a self-signed certificate for
// 127.0.0.1 and localhost, written as PEM so that a client can trust it.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <string>

namespace promo {

struct Certificate {
    X509* cert = nullptr;
    EVP_PKEY* key = nullptr;
    std::filesystem::path pemFile;  ///< the certificate (not the key)

    Certificate() = default;
    Certificate(const Certificate&) = delete;
    Certificate& operator=(const Certificate&) = delete;
    ~Certificate();
};

/// Makes the key and certificate and writes the certificate into `folder`; false with the reason.
bool MakeCertificate(const std::filesystem::path& folder, Certificate& out, std::string& error);

}  // namespace promo
