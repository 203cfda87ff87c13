/*
 * Draws glyphs for the canvas through FreeType. InstallFreeTypeFonts sets the font library's
 * opener, which looks through the folders for the style's file and returns a face that owns its
 * own FreeType library. Metrics, glyphs and kerning set the pixel size on that one face before
 * reading it, so the size is state they share.
 */
#include "backend/text/freetype_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace ct {

namespace {
// Tried in this order, after the caller's folder if one is given.
const char* const kFolders[] = {
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF",
    "/usr/share/fonts/truetype/roboto/unhinted",
    "/usr/share/fonts/truetype/roboto",
};

class FreeTypeFace : public FontFace {
public:
    // The face is released before the library that made it. The null checks cover an Open that
    // failed partway.
    ~FreeTypeFace() override {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }

    bool Open(const std::filesystem::path& file) {
        if (FT_Init_FreeType(&library_) != 0) return false;
        return FT_New_Face(library_, file.c_str(), 0, &face_) == 0;
    }

    FontMetrics Metrics(int px) override {
        // Without a usable size, rough proportions stand in: px 20 gives 16 up, -4 down and a line
        // height of 24.
        if (!SetSize(px)) return {px * 0.8f, px * -0.2f, px * 1.2f};
        const FT_Size_Metrics& m = face_->size->metrics;
        // FreeType measures in 64ths of a pixel, so an ascender of 1216 is 19 pixels.
        return {m.ascender / 64.f, m.descender / 64.f, m.height / 64.f};
    }

    bool Glyph(char32_t c, int px, GlyphBitmap& out) override {
        out = {};
        if (!SetSize(px)) return false;
        FT_UInt index = FT_Get_Char_Index(face_, c);
        // Index 0 means the font lacks the character, which is refused for everything but a space.
        if (index == 0 && c != U' ') return false;
        if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return false;
        FT_GlyphSlot g = face_->glyph;
        const FT_Bitmap& b = g->bitmap;
        out.width = static_cast<int>(b.width);
        out.height = static_cast<int>(b.rows);
        out.left = g->bitmap_left;
        out.top = g->bitmap_top;
        out.advance = g->advance.x / 64.f;
        // Bitmap rows lie pitch bytes apart, which can be more than the width, and the copy packs
        // them tightly. With width 5 and pitch 8, the pixel at x 2, y 1 moves from byte 10 to byte
        // 7.
        out.coverage.resize(size_t(out.width) * out.height);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                out.coverage[size_t(y) * out.width + x] = b.buffer[y * b.pitch + x];
        return true;
    }

    float Kerning(char32_t a, char32_t b, int px) override {
        if (!FT_HAS_KERNING(face_) || !SetSize(px)) return 0;
        FT_Vector k;
        if (FT_Get_Kerning(face_, FT_Get_Char_Index(face_, a), FT_Get_Char_Index(face_, b),
                           FT_KERNING_DEFAULT, &k) != 0)
            return 0;
        return k.x / 64.f;
    }

private:
    bool SetSize(int px) {
        if (px == size_) return true;
        if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(std::max(1, px))) != 0) return false;
        // Remembered only after success, so a size that failed is tried again on the next call.
        size_ = px;
        return true;
    }
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    int size_ = 0;
};
}  // namespace

std::unique_ptr<FontFace> OpenFreeTypeFace(FontStyle style, const std::filesystem::path& folder) {
    const std::string file = std::string(FontName(style)) + ".ttf";
    std::vector<std::filesystem::path> places;
    if (!folder.empty()) places.push_back(folder);
    for (const char* f : kFolders) places.emplace_back(f);
    std::error_code ec;
    for (auto& p : places) {
        // The error code keeps an unreadable folder from throwing; it counts as a miss. A file
        // that exists but does not open also passes the search on to the next folder.
        if (!std::filesystem::exists(p / file, ec)) continue;
        auto face = std::make_unique<FreeTypeFace>();
        if (face->Open(p / file)) return face;
    }
    Log::Warning("The font {} was not found; text is laid out without being drawn", file);
    return nullptr;
}

void InstallFreeTypeFonts() {
    Application::Current().Get<FontLibrary>().open = [](FontStyle style) { return OpenFreeTypeFace(style); };
}

}  // namespace ct
