/*
 * Holds an RGBA picture's bytes and the version marks by which a renderer can tell what to upload
 * again. Reads go through Held, which brings released pixels back from the source; writes go
 * through ForWriting, which also forgets that source. Writing pixels does not raise the version,
 * so Apply or ApplyRows has to follow SetPixel, SetPixels or a write through data(), while Resize
 * and assignment raise it themselves.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

namespace ct {

namespace {
std::atomic<uint64_t> gNextId{1};
// Clamps before scaling, so 1.5 gives 255 instead of wrapping; 0.5 gives 127.5, rounded to 128.
uint8_t Byte(float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.f, 1.f) * 255.f)); }
constexpr int kMaxSide = 16384;
}  // namespace

Texture::Texture(int width, int height, Color fill) : width_(0), height_(0), id_(gNextId++) {
    Resize(width, height, fill);
}

// Reads the pixels through Held, so copying a released picture reloads it. The copy gets no source
// and so cannot release its own pixels.
Texture::Texture(const Texture& o)
    : filter(o.filter),
      wrap(o.wrap),
      mipmaps(o.mipmaps),
      name(o.name),
      width_(o.width_),
      height_(o.height_),
      pixels_(o.Held()),
      id_(gNextId++) {}

Texture& Texture::operator=(const Texture& o) {
    if (this != &o) {
        filter = o.filter;
        wrap = o.wrap;
        mipmaps = o.mipmaps;
        name = o.name;
        width_ = o.width_;
        height_ = o.height_;
        pixels_ = o.Held();
        released_ = false;
        source_ = nullptr;
        rowsFrom_ = ++version_;  // keeps its id: the renderer uploads the new pixels
    }
    return *this;
}

uint8_t* Texture::data() { return ForWriting().data(); }

bool Texture::ReleasePixels() const {
    if (!source_ || released_) return false;
    released_ = true;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(pixels_);
    return true;
}

const std::vector<uint8_t>& Texture::Held() const {
    if (released_) {
        // A source that no longer gives this picture (its file gone or changed) leaves it clear: the
        // size stays what every reader was told.
        std::shared_ptr<Texture> again = source_();
        if (again && again->width_ == width_ && again->height_ == height_)
            pixels_ = std::move(again->ForWriting());
        else
            pixels_.assign(byteSize(), 0);
        // Cleared last: if the source throws, the picture still counts as released and the next
        // read tries again.
        released_ = false;
    }
    return pixels_;
}

std::vector<uint8_t>& Texture::ForWriting() {
    // Must come before the source is dropped, as released pixels can only be reloaded from it.
    Held();
    source_ = nullptr;
    return pixels_;
}

void Texture::ApplyRows(int y0, int y1) {
    y0 = std::clamp(y0, 0, height_);
    y1 = std::clamp(y1, y0, height_);
    if (y0 == y1) return;
    // No row change since the last full one, so the range starts afresh; otherwise it widens.
    // After a full change at version 5, rows 2 to 4 and then 10 to 12 give version 7 and the range
    // 2 to 12.
    if (version_ == rowsFrom_) {
        rowsLo_ = y0;
        rowsHi_ = y1;
    } else {
        rowsLo_ = std::min(rowsLo_, y0);
        rowsHi_ = std::max(rowsHi_, y1);
    }
    ++version_;
}

std::optional<std::pair<int, int>> Texture::RowsChangedSince(uint64_t since) const {
    if (since < rowsFrom_ || since >= version_) return std::nullopt;
    return std::pair(rowsLo_, rowsHi_);
}

void Texture::Resize(int width, int height, Color fill) {
    // Checked before any member changes, so a refused size leaves the picture as it was.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        throw std::invalid_argument("a texture is 1 to 16384 pixels a side");
    width_ = width;
    height_ = height;
    released_ = false;
    source_ = nullptr;
    pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
    const uint8_t c[4] = {Byte(fill.r), Byte(fill.g), Byte(fill.b), Byte(fill.a)};
    for (size_t i = 0; i < pixels_.size(); i += 4)
        std::copy(c, c + 4, pixels_.begin() + static_cast<long>(i));
    rowsFrom_ = ++version_;
}

Color Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &Held()[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void Texture::SetPixel(int x, int y, Color c) {
    // Leaves before ForWriting, so a write outside the picture keeps the source.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &ForWriting()[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = Byte(c.r);
    p[1] = Byte(c.g);
    p[2] = Byte(c.b);
    p[3] = Byte(c.a);
}

Color Texture::GetPixelBilinear(float u, float v) const {
    // Pixel centres lie at halves: with width 4, u = 0.5 gives x = 1.5, an even mix of pixels 1
    // and 2. At u = 0, floor gives -1, which GetPixel clamps to the edge whatever wrap says.
    float x = u * width_ - 0.5f, y = v * height_ - 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    Color a = Color::Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), fx);
    Color b = Color::Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), fx);
    return Color::Lerp(a, b, fy);
}

std::vector<Color> Texture::GetPixels() const {
    std::vector<Color> out;
    out.reserve(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.push_back(GetPixel(x, y));
    return out;
}

void Texture::SetPixels(const std::vector<Color>& pixels) {
    if (pixels.size() != static_cast<size_t>(width_) * height_)
        throw std::invalid_argument("SetPixels wants one colour for each pixel");
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(x, y, pixels[static_cast<size_t>(y) * width_ + x]);
}

}  // namespace ct
