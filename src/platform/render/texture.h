#pragma once
// A picture in memory: RGBA, 8 bits a channel, rows from the bottom up (the origin is bottom left).
// Pixels are read and written here; the renderer uploads a texture again when its version changes.
// A picture that can be read again from where it came (a file) may let go of its pixels once the
// device holds them: whatever asks for them later has them read again, unseen.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"

namespace ct {

class Texture {
public:
    enum class Filter { Point, Bilinear };
    enum class Wrap { Clamp, Repeat };

    Texture(int width, int height, Color fill = Color::Clear());
    /// A copy is a texture of its own, with an id of its own.
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);
    int width() const { return width_; }
    int height() const { return height_; }
    /// Outside the picture: clamped to its edge.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    /// Bilinear sample at u, v in 0…1.
    Color GetPixelBilinear(float u, float v) const;
    std::vector<Color> GetPixels() const;
    void SetPixels(const std::vector<Color>& pixels);
    /// For writing: the picture is no longer what its source holds.
    uint8_t* data();
    const uint8_t* data() const { return Held().data(); }
    size_t byteSize() const { return static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4; }

    /// Where the pixels can be read again, as a picture of the same size; none for a picture made or
    /// changed in memory. Any change of the pixels forgets it.
    using Source = std::function<std::shared_ptr<Texture>()>;
    void SetSource(Source source) { source_ = std::move(source); }
    bool hasSource() const { return static_cast<bool>(source_); }
    /// Lets go of the pixels of a picture that has a source (the device holds its copy), and says
    /// whether it did. Nothing that can be seen changes: they are read again at their next use.
    bool ReleasePixels() const;
    bool pixelsHeld() const { return !released_; }
    void Resize(int width, int height, Color fill = Color::Clear());
    /// Marks the pixels changed, for the renderer.
    void Apply() { rowsFrom_ = ++version_; }
    /// Marks only rows [y0, y1) changed: the renderer uploads those alone (a font atlas adds a glyph).
    void ApplyRows(int y0, int y1);
    /// The rows [first, last) that hold every change made after version `since`, when all changes since
    /// then were marked by rows; none when something else changed, or nothing did.
    std::optional<std::pair<int, int>> RowsChangedSince(uint64_t since) const;
    uint64_t version() const { return version_; }
    /// Unique for the process's run; the renderer keys its copies by it.
    uint64_t id() const { return id_; }

    Filter filter = Filter::Bilinear;
    Wrap wrap = Wrap::Clamp;
    /// Whether a smooth texture gets the smaller copies that drawing it shrunk needs. A picture always
    /// drawn at its own size (a font atlas) does without them: less memory, and a cheaper upload.
    bool mipmaps = true;
    std::string name;

private:
    /// The pixels, read again from the source first if they were let go.
    const std::vector<uint8_t>& Held() const;
    std::vector<uint8_t>& ForWriting();
    int width_, height_;
    // Mutable as a cache is: letting go of pixels that can be read again is no change of the picture.
    mutable std::vector<uint8_t> pixels_;
    mutable bool released_ = false;
    Source source_;
    uint64_t version_ = 1;
    uint64_t rowsFrom_ = 1;        ///< the version of the last change of more than rows
    int rowsLo_ = 0, rowsHi_ = 0;  ///< the rows changed since rowsFrom_
    uint64_t id_;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace ct
