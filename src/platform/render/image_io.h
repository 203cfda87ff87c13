#pragma once
// Pictures in and out: PNG and JPEG decoded into textures, textures encoded as PNG or JPEG, SVG drawn
// at a requested size. The decoding itself is the backend's (it fills `ImageCodecs` when the game
// starts); the size limits and the checks of the input are here. A picture that cannot be decoded,
// or is larger than the limits, is an error and no picture.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace ct {

/// The backend's coders, a service of the running game.
struct ImageCodecs {
    /// PNG or JPEG bytes into a texture (rows from the bottom up); none, with the reason, on failure.
    std::function<TexturePtr(std::span<const uint8_t> bytes, std::string& error)> decode;
    /// SVG text drawn at exactly width × height pixels.
    std::function<TexturePtr(std::span<const uint8_t> bytes, int width, int height, std::string& error)>
        decodeSvg;
    std::function<bool(const Texture&, std::vector<uint8_t>& out, std::string& error)> encodePng;
    /// quality 1…100
    std::function<bool(const Texture&, int quality, std::vector<uint8_t>& out, std::string& error)>
        encodeJpeg;
};

namespace ImageIo {

inline constexpr int kMaxSide = 8192;                 ///< pixels
inline constexpr int64_t kMaxPixels = 4096LL * 4096;  ///< 64 MiB of RGBA
inline constexpr size_t kMaxFileBytes = 64u << 20;    ///< bytes

enum class Format { Unknown, Png, Jpeg, Svg };
/// What the bytes look like, from their first bytes.
Format Sniff(std::span<const uint8_t> bytes);
/// The size a PNG or JPEG header declares; false when the header cannot be read.
bool ReadSize(std::span<const uint8_t> bytes, int& width, int& height);

/// PNG or JPEG bytes into a new texture.
TexturePtr Decode(std::span<const uint8_t> bytes, std::string* error = nullptr);
/// SVG drawn at width × height pixels (each 1…kMaxSide).
TexturePtr DecodeSvg(std::span<const uint8_t> bytes, int width, int height, std::string* error = nullptr);
/// Empty on failure.
std::vector<uint8_t> EncodePng(const Texture& texture, std::string* error = nullptr);
std::vector<uint8_t> EncodeJpeg(const Texture& texture, int quality = 75, std::string* error = nullptr);

/// A file's picture, by extension: .png, .jpg, .jpeg or .svg (the SVG at width × height, or 256 square).
TexturePtr Load(const std::filesystem::path& file, std::string* error = nullptr, int width = 0,
                int height = 0);
/// Writes PNG, or JPEG when the extension says so.
bool Save(const Texture& texture, const std::filesystem::path& file, std::string* error = nullptr,
          int jpegQuality = 90);

}  // namespace ImageIo

}  // namespace ct
