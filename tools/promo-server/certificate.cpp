/*
 * Builds a self-signed certificate in memory with OpenSSL and writes its public part to disk.
 * MakeCertificate fills the caller's Certificate step by step: key, fields, extensions, signature,
 * file. The Certificate owns key and certificate from the moment they are assigned, so its
 * destructor also cleans up after a failure halfway.
 */
#include "tools/promo-server/certificate.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace promo {

// Both free functions accept null, so a half-filled or empty object can be destroyed.
Certificate::~Certificate() {
    X509_free(cert);
    EVP_PKEY_free(key);
}

namespace {
bool AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is both issuer and subject. The "hash" value needs the subject's public key,
    // so the key must be set before extensions are added.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext stores a copy, so the extension is freed here whether or not it was added.
    X509_EXTENSION_free(ext);
    return ok;
}
}  // namespace

bool MakeCertificate(const std::filesystem::path& folder, Certificate& out, std::string& error) {
    out.key = EVP_EC_gen("P-256");
    if (!out.key) {
        error = "no key could be made";
        return false;
    }
    out.cert = X509_new();
    // Versions count from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(out.cert, 2);
    unsigned char serial[8];
    for (auto& b : serial) b = static_cast<unsigned char>(std::rand());
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(out.cert));
    BN_free(bn);
    X509_gmtime_adj(X509_getm_notBefore(out.cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(out.cert), 7L * 24 * 3600);
    X509_set_pubkey(out.cert, out.key);
    X509_NAME* name = X509_get_subject_name(out.cert);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC,
        reinterpret_cast<const unsigned char*>("Crosstown development promotion server"), -1, -1, 0);
    // The issuer is a copy of the subject name, so the name must be complete by now.
    X509_set_issuer_name(out.cert, name);
    if (!AddExtension(out.cert, NID_basic_constraints, "critical,CA:TRUE") ||
        !AddExtension(out.cert, NID_key_usage, "critical,digitalSignature,keyCertSign") ||
        !AddExtension(out.cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") ||
        !AddExtension(out.cert, NID_subject_key_identifier, "hash")) {
        error = "the certificate's extensions could not be set";
        return false;
    }
    // The signature covers all fields set above; a change made after it would invalidate it.
    if (!X509_sign(out.cert, out.key, EVP_sha256())) {
        error = "the certificate could not be signed";
        return false;
    }
    out.pemFile = folder / "promo-server-ca.pem";
    FILE* f = std::fopen(out.pemFile.c_str(), "wb");
    if (!f || !PEM_write_X509(f, out.cert)) {
        if (f) std::fclose(f);
        error = "the certificate could not be written";
        return false;
    }
    std::fclose(f);
    return true;
}

}  // namespace promo
