#pragma once
// Message digests as lower-case hexadecimal text. The backend supplies the hashing; without it the
// functions throw std::runtime_error.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace ct {

/// The backend's hash functions, a service of the running game; each gives the raw digest.
struct DigestFunctions {
    std::function<std::string(std::span<const uint8_t>)> sha1;
    std::function<std::string(std::span<const uint8_t>)> md5;
};

namespace Digest {
std::string Sha1Hex(std::string_view text);
std::string Md5Hex(std::span<const uint8_t> bytes);
/// Raw digest bytes as hexadecimal, two lower-case digits a byte.
std::string ToHex(std::string_view raw);
}  // namespace Digest

}  // namespace ct
