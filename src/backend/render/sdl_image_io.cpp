/*
 * Turns coded pictures into textures and back, through functions stored in the application's codec
 * table. Decoding goes through an SDL surface, which is converted to RGBA and copied with its rows
 * reversed, since textures start at the bottom row and surfaces at the top. JPEG encoding makes
 * the reverse trip and writes through a custom SDL stream into a byte list; PNG encoding feeds
 * texture rows straight to libpng. Failures come back as a null texture or false, with a reason in
 * the error string.
 */
#include "backend/render/render_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/core/application.h"
#include "platform/render/image_io.h"

namespace ct {

namespace {
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

/// A surface into a texture: RGBA, rows turned bottom up.
TexturePtr FromSurface(Surface s, std::string& error) {
    // The decoders pass a failed load straight in as a null surface, so the reason is still with
    // SDL_image.
    if (!s) {
        error = IMG_GetError();
        return nullptr;
    }
    Surface rgba(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        error = SDL_GetError();
        return nullptr;
    }
    auto t = std::make_shared<Texture>(rgba->w, rgba->h);
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    SDL_LockSurface(rgba.get());
    // Row by row, because a surface's pitch may be wider than its pixels. With a height of 4,
    // surface row 0 goes to texture row 3 and row 3 to row 0.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(t->data() + static_cast<size_t>(rgba->h - 1 - y) * row,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch, row);
    SDL_UnlockSurface(rgba.get());
    t->Apply();
    return t;
}

// The way back from FromSurface, with the same row reversal. The result is empty when SDL cannot
// make the surface, so the caller has to test it.
Surface ToSurface(const Texture& t) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, t.width(), t.height(), 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) return s;
    const size_t row = static_cast<size_t>(t.width()) * 4;
    SDL_LockSurface(s.get());
    for (int y = 0; y < t.height(); ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    t.data() + static_cast<size_t>(t.height() - 1 - y) * row, row);
    SDL_UnlockSurface(s.get());
    return s;
}

/// An SDL stream that appends what is written to a byte list; it frees itself when closed.
struct Sink {
    // Not owned: the list must outlive the stream.
    std::vector<uint8_t>* out;
    size_t pos = 0;
};
Sink& SinkOf(SDL_RWops* r) { return *static_cast<Sink*>(r->hidden.unknown.data1); }

SDL_RWops* VectorWriter(std::vector<uint8_t>& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    // The stream owns its Sink, which the close function below deletes.
    rw->hidden.unknown.data1 = new Sink{&out};
    rw->size = [](SDL_RWops* r) -> Sint64 { return static_cast<Sint64>(SinkOf(r).out->size()); };
    rw->seek = [](SDL_RWops* r, Sint64 offset, int whence) -> Sint64 {
        Sink& k = SinkOf(r);
        Sint64 p = whence == RW_SEEK_SET   ? offset
                   : whence == RW_SEEK_CUR ? static_cast<Sint64>(k.pos) + offset
                                           : static_cast<Sint64>(k.out->size()) + offset;
        // A position before the start is refused and the old one stays; one past the end is
        // allowed, and the next write fills the gap with zeros.
        if (p < 0) return -1;
        k.pos = static_cast<size_t>(p);
        return p;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* r, const void* data, size_t size, size_t n) -> size_t {
        Sink& k = SinkOf(r);
        const size_t bytes = size * n;
        // Grows the list only by what reaches past its end: at position 90 of 100 bytes, 20 more
        // make it 110 and overwrite the last 10.
        if (k.pos + bytes > k.out->size()) k.out->resize(k.pos + bytes);
        std::memcpy(k.out->data() + k.pos, data, bytes);
        k.pos += bytes;
        return n;
    };
    rw->close = [](SDL_RWops* r) -> int {
        delete &SinkOf(r);
        SDL_FreeRW(r);
        return 0;
    };
    return rw;
}

/// libpng's writer: appends to the byte list the coder was given.
void AppendPng(png_structp png, png_bytep data, size_t size) {
    auto& out = *static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bool grown = true;
    try {
        out.insert(out.end(), data, data + size);
    } catch (const std::bad_alloc&) {
        grown = false;  // no exception may pass through the coder
    }
    // Raised outside the handler because png_error does not return: it jumps away, and a jump out
    // of a catch block would skip the exception's cleanup.
    if (!grown) png_error(png, "out of memory");
}

// Stores the message in the string given to png_create_write_struct, then jumps to the setjmp in
// WritePng. libpng requires that an error handler does not return.
void PngError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

/// The picture as PNG, its rows handed to the coder top down straight from the texture: no copy of the
/// picture is made. Nothing here may own memory across the jump an error makes back to setjmp.
bool WritePng(const Texture& t, std::vector<uint8_t>& out, std::string& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, PngError, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info stays null when png could not be made, so one test covers both failures.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    // Zero on the first pass; an error in a libpng call below comes back here with 1. png and info
    // are not changed after this point, so their values still hold after the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendPng, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(t.width()), static_cast<png_uint_32>(t.height()), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t row = static_cast<size_t>(t.width()) * 4;
    for (int y = t.height() - 1; y >= 0; --y) png_write_row(png, t.data() + static_cast<size_t>(y) * row);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
}  // namespace

void InstallImageCodecs(Application& app) {
    // A static, so that SDL_image is started once in the process, however many applications
    // install the coders.
    static const bool started = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
    }();
    (void)started;
    auto& c = app.Get<ImageCodecs>();
    c.decode = [](std::span<const uint8_t> bytes, std::string& error) -> TexturePtr {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // The 1 has IMG_Load_RW close the stream; the SVG loader below has no such option and
        // needs its own close.
        return FromSurface(Surface(IMG_Load_RW(rw, 1)), error);
    };
    c.decodeSvg = [](std::span<const uint8_t> bytes, int w, int h, std::string& error) -> TexturePtr {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        Surface s(IMG_LoadSizedSVG_RW(rw, w, h));
        SDL_RWclose(rw);
        TexturePtr fitted = FromSurface(std::move(s), error);
        if (!fitted || (fitted->width() == w && fitted->height() == h)) return fitted;
        // The picture keeps its proportions: centred on a clear canvas of the size asked for.
        auto t = std::make_shared<Texture>(w, h);
        // A square drawing asked for at 200 by 100 comes back as 100 by 100, so ox is 50 and oy 0:
        // each row starts 50 pixels in.
        const int ox = (w - fitted->width()) / 2, oy = (h - fitted->height()) / 2;
        for (int y = 0; y < fitted->height() && y + oy < h; ++y)
            std::memcpy(t->data() + (static_cast<size_t>(y + oy) * w + ox) * 4,
                        fitted->data() + static_cast<size_t>(y) * fitted->width() * 4,
                        static_cast<size_t>(std::min(fitted->width(), w - ox)) * 4);
        t->Apply();
        return t;
    };
    c.encodePng = [](const Texture& t, std::vector<uint8_t>& out, std::string& error) {
        if (WritePng(t, out, error)) return true;
        error = "PNG encoding failed: " + error;
        return false;
    };
    c.encodeJpeg = [](const Texture& t, int quality, std::vector<uint8_t>& out, std::string& error) {
        Surface s = ToSurface(t);
        SDL_RWops* rw = s ? VectorWriter(out) : nullptr;
        // The 1 closes the stream, which frees its Sink as well.
        if (!rw || IMG_SaveJPG_RW(s.get(), rw, 1, quality) != 0) {
            error = std::string("JPEG encoding failed: ") + IMG_GetError();
            return false;
        }
        return true;
    };
}

}  // namespace ct
