/*
 * Checks pictures before and after they pass through the coders installed in ImageCodecs, and
 * moves them between files and memory. Load reads a file and hands its bytes to Decode or
 * DecodeSvg; Save encodes first and then writes. The kind of picture is told from its bytes by
 * Sniff, and ReadSize takes the declared size from the header, so that an oversized picture is
 * refused before a decoder runs. Failures come back as a null texture, an empty byte list or
 * false, with the reason in the optional error string.
 */
#include "platform/render/image_io.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "platform/core/application.h"

namespace ct::ImageIo {

namespace {
// Returns false in every case, so that a bool function can report and leave in one statement; the
// others use a comma expression to return their own empty result.
bool SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// A service without a decode function counts as none, for the encoders as well. DecodeSvg does its
// own lookup, since it needs only decodeSvg.
ImageCodecs* Codecs() {
    Application* app = Application::TryCurrent();
    if (!app) return nullptr;
    ImageCodecs* c = app->Find<ImageCodecs>();
    return c && c->decode ? c : nullptr;
}

// The caller must have checked that four bytes are there. Each byte is widened to unsigned before
// the shift, because a byte promoted to int could run into the sign bit at 24.
uint32_t Big32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

std::string Lower(std::string s) {
    // std::tolower is undefined for negative values other than EOF, which a plain char above 127
    // may be, hence the unsigned step.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Both limits count: 8192×2048 is exactly kMaxPixels and passes, while 8192×8192 keeps to the side
// limit but has four times the pixels allowed.
bool SizeAllowed(int w, int h, std::string* error) {
    if (w <= 0 || h <= 0) return SetError(error, "the picture has no size");
    if (w > kMaxSide || h > kMaxSide || int64_t(w) * h > kMaxPixels)
        return SetError(error, "the picture is too large (" + std::to_string(w) + "×" + std::to_string(h) +
                                   "; at most " + std::to_string(kMaxSide) + " a side and " +
                                   std::to_string(kMaxPixels) + " pixels)");
    return true;
}
}  // namespace

Format Sniff(std::span<const uint8_t> b) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() >= 8 && std::equal(png, png + 8, b.begin())) return Format::Png;
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return Format::Jpeg;
    // SVG has no fixed signature and may open with an XML declaration or comments, so the tag is
    // looked for in the first 1024 bytes; one that starts later leaves the format Unknown.
    std::string head(b.begin(), b.begin() + static_cast<long>(std::min<size_t>(b.size(), 1024)));
    if (head.find("<svg") != std::string::npos) return Format::Svg;
    return Format::Unknown;
}

// On false, width and height are left as they were.
bool ReadSize(std::span<const uint8_t> b, int& width, int& height) {
    switch (Sniff(b)) {
        case Format::Png:
            // The first chunk is IHDR: length, "IHDR", width, height.
            if (b.size() < 24 || !std::equal(b.begin() + 12, b.begin() + 16, "IHDR")) return false;
            // Held to the largest int, so that a huge declared side does not turn negative in the
            // cast and SizeAllowed reports it as too large.
            width = static_cast<int>(std::min<uint32_t>(Big32(&b[16]), 0x7FFFFFFF));
            height = static_cast<int>(std::min<uint32_t>(Big32(&b[20]), 0x7FFFFFFF));
            return true;
        case Format::Jpeg: {
            // Walks the markers to the first start-of-frame.
            size_t i = 2;
            while (i + 4 <= b.size()) {
                if (b[i] != 0xFF) return false;
                uint8_t m = b[i + 1];
                // A marker may be preceded by any number of 0xFF fill bytes; step over one and
                // look again.
                if (m == 0xFF) {
                    ++i;
                    continue;
                }
                // These markers stand alone, without a length field, so only their two bytes are
                // skipped.
                if (m == 0xD8 || (m >= 0xD0 && m <= 0xD7) || m == 0x01) {
                    i += 2;
                    continue;
                }
                // The length counts its own two bytes but not the marker, so below 2 it is
                // invalid. A segment at 2 with length 16 puts the next marker at 2 + 2 + 16 = 20.
                size_t len = (size_t(b[i + 2]) << 8) | b[i + 3];
                if (len < 2) return false;
                // C4, C8 and CC lie in the same range but are no frame headers: Huffman tables, a
                // reserved code and arithmetic coding conditions.
                bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
                if (sof) {
                    // The frame holds marker, length and one precision byte, then height before
                    // width, so the last byte read is i + 8.
                    if (i + 9 > b.size()) return false;
                    height = (b[i + 5] << 8) | b[i + 6];
                    width = (b[i + 7] << 8) | b[i + 8];
                    return true;
                }
                // Scan data or the end of the image came before any frame header, so there is no
                // size to find.
                if (m == 0xDA || m == 0xD9) return false;
                i += 2 + len;
            }
            return false;
        }
        default:
            return false;
    }
}

// The tests run from cheap to dear: byte count, signature, declared size, and only then the
// decoder.
TexturePtr Decode(std::span<const uint8_t> bytes, std::string* error) {
    if (bytes.size() > kMaxFileBytes) return SetError(error, "the picture file is too large"), nullptr;
    Format f = Sniff(bytes);
    if (f != Format::Png && f != Format::Jpeg)
        return SetError(error, f == Format::Svg ? "an SVG needs a size to be drawn at"
                                                : "not a PNG or JPEG picture"),
               nullptr;
    int w = 0, h = 0;
    if (!ReadSize(bytes, w, h)) return SetError(error, "the picture's header is damaged"), nullptr;
    if (!SizeAllowed(w, h, error)) return nullptr;
    ImageCodecs* c = Codecs();
    if (!c) return SetError(error, "no picture decoder is installed"), nullptr;
    std::string e;
    TexturePtr t = c->decode(bytes, e);
    if (!t) return SetError(error, e.empty() ? "the picture cannot be decoded" : e), nullptr;
    // The header may lie about the size; the decoded picture is what counts.
    if (!SizeAllowed(t->width(), t->height(), error)) return nullptr;
    return t;
}

TexturePtr DecodeSvg(std::span<const uint8_t> bytes, int width, int height, std::string* error) {
    if (bytes.size() > kMaxFileBytes) return SetError(error, "the picture file is too large"), nullptr;
    if (Sniff(bytes) != Format::Svg) return SetError(error, "not an SVG picture"), nullptr;
    if (!SizeAllowed(width, height, error)) return nullptr;
    Application* app = Application::TryCurrent();
    ImageCodecs* c = app ? app->Find<ImageCodecs>() : nullptr;
    if (!c || !c->decodeSvg) return SetError(error, "no SVG decoder is installed"), nullptr;
    std::string e;
    TexturePtr t = c->decodeSvg(bytes, width, height, e);
    if (!t) return SetError(error, e.empty() ? "the SVG cannot be drawn" : e), nullptr;
    return t;
}

// Whatever an encoder wrote before failing is dropped, because callers such as Save take an empty
// list as the sign of failure.
std::vector<uint8_t> EncodePng(const Texture& texture, std::string* error) {
    std::vector<uint8_t> out;
    ImageCodecs* c = Codecs();
    if (!c || !c->encodePng) return SetError(error, "no PNG encoder is installed"), out;
    std::string e;
    if (!c->encodePng(texture, out, e)) {
        SetError(error, e);
        out.clear();
    }
    return out;
}

std::vector<uint8_t> EncodeJpeg(const Texture& texture, int quality, std::string* error) {
    std::vector<uint8_t> out;
    ImageCodecs* c = Codecs();
    if (!c || !c->encodeJpeg) return SetError(error, "no JPEG encoder is installed"), out;
    std::string e;
    if (!c->encodeJpeg(texture, std::clamp(quality, 1, 100), out, e)) {
        SetError(error, e);
        out.clear();
    }
    return out;
}

TexturePtr Load(const std::filesystem::path& file, std::string* error, int width, int height) {
    std::error_code ec;
    // The size is asked for before reading, so a file over the limit is refused without being
    // loaded into memory.
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return SetError(error, file.string() + ": cannot be read"), nullptr;
    if (size > kMaxFileBytes)
        return SetError(error, file.string() + ": the picture file is too large"), nullptr;
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes(size);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return SetError(error, file.string() + ": cannot be read"), nullptr;
    std::string e;
    // Only the .svg extension picks the SVG path. Anything else is judged by content, so a PNG
    // named .jpg still loads.
    TexturePtr t = Lower(file.extension().string()) == ".svg"
                       ? DecodeSvg(bytes, width > 0 ? width : 256, height > 0 ? height : 256, &e)
                       : Decode(bytes, &e);
    if (!t) return SetError(error, file.string() + ": " + e), nullptr;
    t->name = file.stem().string();
    return t;
}

// Every extension other than .jpg and .jpeg gets PNG bytes. Encoding comes before the file is
// opened, since opening truncates it: a failed encode leaves an existing file as it was.
bool Save(const Texture& texture, const std::filesystem::path& file, std::string* error, int jpegQuality) {
    std::string ext = Lower(file.extension().string()), e;
    auto bytes =
        ext == ".jpg" || ext == ".jpeg" ? EncodeJpeg(texture, jpegQuality, &e) : EncodePng(texture, &e);
    if (bytes.empty()) return SetError(error, e);
    std::error_code ec;
    // The error code only keeps this from throwing; if a folder could not be made, the write below
    // fails and reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return SetError(error, file.string() + ": cannot be written");
    return true;
}

}  // namespace ct::ImageIo
