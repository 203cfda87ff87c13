/*
 * Looks up the application's hash functions on each call and writes the raw digest they return as
 * hexadecimal text.
 */
#include "platform/net/digest.h"

#include <stdexcept>

#include "platform/core/application.h"

namespace ct::Digest {

namespace {
const DigestFunctions& Functions() {
    Application* app = Application::TryCurrent();
    DigestFunctions* f = app ? app->Find<DigestFunctions>() : nullptr;
    // Both functions must be set, even for a caller that needs only one.
    if (!f || !f->sha1 || !f->md5) throw std::runtime_error("no digest functions are installed");
    return *f;
}
}  // namespace

std::string ToHex(std::string_view raw) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(raw.size() * 2);
    // Read as unsigned, since a negative char would index outside the table. The high half goes
    // first: 0x4F becomes "4f".
    for (unsigned char c : raw) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string Sha1Hex(std::string_view text) {
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return ToHex(Functions().sha1(bytes));
}

std::string Md5Hex(std::span<const uint8_t> bytes) { return ToHex(Functions().md5(bytes)); }

}  // namespace ct::Digest
