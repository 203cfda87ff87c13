#pragma once
// Text on a canvas: UTF-8, counted in characters; wrapped at spaces (and between wide characters, or
// anywhere in a word too long for a line), aligned nine ways, with line spacing, best fit and
// overflow; rich-text tags <color=#rrggbb[aa]>…</color> (or a colour's name) and <b>…</b>.
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/font.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/layout/layout.h"

namespace ct {

/// One character after the tags are read.
struct RichChar {
    char32_t c;
    Color color;
    bool colored = false;  ///< a tag gave it a colour; else the text's colour is used
    bool bold = false;
};

/// The characters of `text`; with `rich`, the known tags become colours and weights and are dropped.
/// Broken UTF-8 reads as U+FFFD, a character for each bad byte.
std::vector<RichChar> ParseRichText(std::string_view text, bool rich, bool bold);

struct TextLayoutSettings {
    int pixelSize = 14;
    float lineSpacing = 1;
    float maxWidth = -1;  ///< pixels; negative: no wrapping
};

struct PlacedChar {
    RichChar ch;
    float x = 0;  ///< pixels from the line's left
    float advance = 0;
};

struct TextLine {
    std::vector<PlacedChar> chars;
    float width = 0;  ///< pixels, without trailing blanks
};

struct TextLayout {
    std::vector<TextLine> lines;
    float lineHeight = 0, ascender = 0, descender = 0;  ///< pixels
    float width = 0;                                    ///< the widest line
    float height() const {
        return lines.empty() ? 0 : lineHeight * (lines.size() - 1) + ascender - descender;
    }
};

TextLayout LayoutText(const std::vector<RichChar>& chars, const TextLayoutSettings& settings,
                      FontLibrary& fonts);

class Text : public Graphic, public ILayoutElement {
public:
    enum class HorizontalOverflow { Wrap, Overflow };
    enum class VerticalOverflow { Truncate, Overflow };

    std::string text;
    FontStyle fontStyle = FontStyle::Normal;
    int fontSize = 14;
    float lineSpacing = 1;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10, resizeTextMaxSize = 40;

    std::shared_ptr<const Texture> mainTexture() const override;
    bool alphaTexture() const override { return true; }
    void PopulateMesh(UiMesh& mesh) override;

    /// Characters shown (tags not counted).
    int characterCount() const;
    /// The text of each line as laid out in the current rect (for the tests and the tools).
    std::vector<std::string> Lines();
    /// The font size that best fit chose in the last layout, or fontSize.
    int fontSizeUsedForBestFit() const { return usedSize_; }

    float preferredWidth() const override;
    float preferredHeight() const override;
    float flexibleWidth() const override { return -1; }
    float flexibleHeight() const override { return -1; }

    static void Describe(Type<Text>& type);

private:
    /// Pixels per unit where the text is drawn.
    float PixelScale() const;
    TextLayout Layout(float widthUnits, int size) const;
    /// The layout for the current rect, with best fit applied.
    TextLayout Fit();
    mutable int usedSize_ = 14;
    /// The last layouts made, by what they depend on: layout runs several times a frame.
    struct Cached {
        std::string text;
        int pixelSize;
        float maxWidth, lineSpacing;
        bool rich, bold;
        TextLayout layout;
    };
    mutable std::vector<Cached> cache_;
    mutable int cacheGeneration_ = -1;
};

template <>
struct EnumText<FontStyle> {
    static constexpr const char* names[] = {"Normal", "Bold"};
};
template <>
struct EnumText<Text::HorizontalOverflow> {
    static constexpr const char* names[] = {"Wrap", "Overflow"};
};
template <>
struct EnumText<Text::VerticalOverflow> {
    static constexpr const char* names[] = {"Truncate", "Overflow"};
};

}  // namespace ct
