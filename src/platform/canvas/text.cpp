/*
 * Turns a UTF-8 string into textured quads in three stages: ParseRichText makes styled characters,
 * LayoutText places them on lines in pixels, and PopulateMesh aligns those lines and adds a quad
 * for each glyph that has an area. Layout scales units to pixels and caches recent results, which
 * drawing, best fit and the preferred sizes share. Fit has to run before quads are built, because
 * it sets the font size they are drawn at.
 */
#include "platform/canvas/text.h"

#include <utf8.h>

#include <algorithm>
#include <cmath>

#include "platform/core/application.h"
#include "platform/core/text.h"

namespace ct {

namespace {
// Takes a name in either case, or # with six or eight hex digits; `out` is written only on
// success. "#ff8000" gives 255, 128 and 0, and alpha keeps its preset 255.
bool ReadColor(std::string_view v, Color& out) {
    static const std::pair<const char*, Color> named[] = {
        {"red", {1, 0, 0}},
        {"green", {0, 0.5f, 0}},
        {"lime", {0, 1, 0}},
        {"blue", {0, 0, 1}},
        {"white", {1, 1, 1}},
        {"black", {0, 0, 0}},
        {"yellow", {1, 0.92f, 0.016f}},
        {"cyan", {0, 1, 1}},
        {"magenta", {1, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f}},
        {"gray", {0.5f, 0.5f, 0.5f}},
        {"orange", {1, 0.65f, 0}},
    };
    if (!v.empty() && v.front() == '"' && v.size() >= 2 && v.back() == '"') v = v.substr(1, v.size() - 2);
    for (auto& [n, c] : named)
        if (EqualsIgnoreCase(v, n)) {
            out = c;
            return true;
        }
    if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return false;
    unsigned vals[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 + 1 < v.size(); ++i) {
        unsigned x = 0;
        for (int k = 0; k < 2; ++k) {
            char ch = v[1 + i * 2 + k];
            int d = ch >= '0' && ch <= '9'   ? ch - '0'
                    : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                    : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                             : -1;
            if (d < 0) return false;
            x = x * 16 + d;
        }
        vals[i] = x;
    }
    out = {vals[0] / 255.f, vals[1] / 255.f, vals[2] / 255.f, vals[3] / 255.f};
    return true;
}

std::u32string Decode(std::string_view s) {
    std::u32string out;
    auto it = s.begin();
    while (it != s.end()) {
        try {
            out.push_back(static_cast<char32_t>(utf8::next(it, s.end())));
        } catch (const utf8::exception&) {
            out.push_back(U'\uFFFD');
            // When utf8::next throws, it leaves the iterator at the start of the bad sequence, so
            // this step skips one byte and keeps the loop from repeating forever.
            ++it;
        }
    }
    return out;
}

std::string Encode(char32_t c) {
    std::string s;
    utf8::append(static_cast<uint32_t>(c), std::back_inserter(s));
    return s;
}
}  // namespace

// Open colours form a stack and bold tags a counter, so closing a nested tag returns to the outer
// state. What isn't a known tag stays visible: a stray "</b>", an unreadable colour or a '<' with
// no '>' comes out as written.
std::vector<RichChar> ParseRichText(std::string_view text, bool rich, bool bold) {
    std::u32string u = Decode(text);
    std::vector<RichChar> out;
    out.reserve(u.size());
    std::vector<Color> colors;
    int boldDepth = 0;
    for (size_t i = 0; i < u.size(); ++i) {
        if (rich && u[i] == U'<') {
            size_t close = u.find(U'>', i);
            if (close != std::u32string::npos) {
                std::string tag;
                bool ascii = true;
                for (size_t k = i + 1; k < close; ++k) {
                    // Narrowing to char can turn a wide code point into another letter, so a tag
                    // holding one is ruled out and never compared.
                    if (u[k] > 127) ascii = false;
                    tag += static_cast<char>(u[k]);
                }
                bool known = ascii;
                Color c;
                if (!ascii) {
                } else if (StartsWith(tag, "color=") && ReadColor(std::string_view(tag).substr(6), c)) {
                    colors.push_back(c);
                } else if (tag == "/color" && !colors.empty()) {
                    colors.pop_back();
                } else if (tag == "b") {
                    ++boldDepth;
                } else if (tag == "/b" && boldDepth > 0) {
                    --boldDepth;
                } else if (tag == "i" || tag == "/i") {
                    // one face each weight: italics are read and not shown
                } else {
                    known = false;
                }
                if (known) {
                    // The loop's own increment steps past the '>'. For an unknown tag only the '<'
                    // is emitted and reading resumes right after it, so "<<b>" shows one '<' and
                    // still turns bold on.
                    i = close;
                    continue;
                }
            }
        }
        RichChar rc{u[i], colors.empty() ? Color::White() : colors.back(), !colors.empty(),
                    bold || boldDepth > 0};
        out.push_back(rc);
    }
    return out;
}

// Fills lines from left to right with one pen position, x. Line metrics come from the normal face
// even when bold characters are present. The result has at least one line: empty input gives one
// empty line, and a final newline adds another.
TextLayout LayoutText(const std::vector<RichChar>& chars, const TextLayoutSettings& s, FontLibrary& fonts) {
    TextLayout out;
    int px = std::max(1, s.pixelSize);
    FontMetrics m = fonts.Face(FontStyle::Normal).Metrics(px);
    out.ascender = m.ascender;
    out.descender = m.descender;
    out.lineHeight = m.lineHeight * s.lineSpacing;
    auto advance = [&](const RichChar& c) {
        if (c.c == U'\n') return 0.f;
        return fonts.Glyph(c.bold ? FontStyle::Bold : FontStyle::Normal, px, c.c).advance;
    };
    auto finish = [&](TextLine& line) {
        // Trailing blanks take no room.
        float w = 0;
        for (auto& pc : line.chars)
            if (pc.ch.c != U' ' && pc.ch.c != U'\t') w = pc.x + pc.advance;
        line.width = w;
        out.width = std::max(out.width, w);
        out.lines.push_back(std::move(line));
        line = {};
    };
    TextLine line;
    float x = 0;
    int lastBreak = -1;  ///< index in line.chars after which the line may break
    for (const RichChar& c : chars) {
        if (c.c == U'\n') {
            finish(line);
            x = 0;
            lastBreak = -1;
            continue;
        }
        float a = advance(c);
        // Kerning enters x before the width test, and only between characters of one weight, since
        // it is looked up in a single face.
        if (!line.chars.empty()) {
            const RichChar& prev = line.chars.back().ch;
            if (prev.bold == c.bold)
                x += fonts.Face(c.bold ? FontStyle::Bold : FontStyle::Normal).Kerning(prev.c, c.c, px);
        }
        bool blank = c.c == U' ' || c.c == U'\t';
        // Blanks never wrap but hang past the edge, as finish leaves them out of the width. With
        // advances of 10, no kerning and maxWidth 50, the second b of "aaa bbb" would end at 60,
        // so the line closes as "aaa " with width 30 and the first b moves from 40 to 0. If the
        // carried part still leaves no room, a second pass breaks right before the character.
        while (s.maxWidth >= 0 && !blank && !line.chars.empty() && x + a > s.maxWidth + 0.01f) {
            // Break at the last opportunity, or before this character when the word fills the line.
            // Every line keeps one character at least, so a zero width still ends.
            TextLine next;
            if (lastBreak >= 0 && lastBreak + 1 < static_cast<int>(line.chars.size())) {
                next.chars.assign(line.chars.begin() + lastBreak + 1, line.chars.end());
                line.chars.resize(lastBreak + 1);
            }
            finish(line);
            line = std::move(next);
            float shift = line.chars.empty() ? 0 : line.chars.front().x;
            for (auto& pc : line.chars) pc.x -= shift;
            x = line.chars.empty() ? 0 : line.chars.back().x + line.chars.back().advance;
            lastBreak = -1;
            // Blanks that began the new line are dropped.
            while (!line.chars.empty() && (line.chars.front().ch.c == U' ')) {
                float w = line.chars.front().advance;
                line.chars.erase(line.chars.begin());
                for (auto& pc : line.chars) pc.x -= w;
                x -= w;
            }
        }
        bool wide = IsWideCharacter(c.c);
        if (wide && !line.chars.empty()) lastBreak = static_cast<int>(line.chars.size()) - 1;
        line.chars.push_back({c, x, a});
        x += a;
        if (blank || wide) lastBreak = static_cast<int>(line.chars.size()) - 1;
    }
    finish(line);
    return out;
}

// ---- Text -----------------------------------------------------------------------------------------

std::shared_ptr<const Texture> Text::mainTexture() const {
    return Application::Current().Get<FontLibrary>().atlas();
}

// A flipped transform counts like an upright one. A scale near zero gives 1, because callers
// divide by this value.
float Text::PixelScale() const {
    float k = std::abs(transform().lossyScale().y);
    return k > 1e-6f ? k : 1.f;
}

// Takes units and returns pixels: at scale 1.5, size 14 becomes 21 and width 100 becomes 150.
// Negative widths all turn into -1, so unwrapped layouts share one cache key.
TextLayout Text::Layout(float widthUnits, int size) const {
    float k = PixelScale();
    TextLayoutSettings s;
    s.pixelSize = std::max(1, static_cast<int>(std::lround(size * k)));
    s.lineSpacing = lineSpacing;
    s.maxWidth = widthUnits < 0 ? -1 : widthUnits * k;
    auto& fonts = Application::Current().Get<FontLibrary>();
    if (cacheGeneration_ != fonts.generation()) {
        cache_.clear();
        cacheGeneration_ = fonts.generation();
    }
    bool bold = fontStyle == FontStyle::Bold;
    for (const Cached& c : cache_)
        if (c.pixelSize == s.pixelSize && c.maxWidth == s.maxWidth && c.lineSpacing == s.lineSpacing &&
            c.rich == supportRichText && c.bold == bold && c.text == text)
            return c.layout;
    TextLayout l = LayoutText(ParseRichText(text, supportRichText, bold), s, fonts);
    // At most eight layouts are kept; the one added first is dropped first, however recently it
    // was used.
    if (cache_.size() >= 8) cache_.erase(cache_.begin());
    cache_.push_back({text, s.pixelSize, s.maxWidth, s.lineSpacing, supportRichText, bold, l});
    return l;
}

TextLayout Text::Fit() {
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    Rect r = rt ? rt->rect() : Rect{};
    float wrapWidth = horizontalOverflow == HorizontalOverflow::Wrap ? std::max(0.f, r.width) : -1.f;
    usedSize_ = fontSize;
    if (!resizeTextForBestFit) return Layout(wrapWidth, fontSize);
    float k = PixelScale();
    // The layout is in pixels and the rect in units, hence the factor k. Wrapped lines were
    // already broken to the width, so height alone decides for them.
    auto fits = [&](const TextLayout& l) {
        return l.height() <= r.height * k + 0.01f && (wrapWidth >= 0 || l.width <= r.width * k + 0.01f);
    };
    // Swapped limits collapse to the smaller: a minimum of 40 and a maximum of 10 leave just size
    // 10.
    int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize)),
        hi = std::max(lo, resizeTextMaxSize);
    // The largest size that fits, found by halving; the smallest when none does.
    int best = lo;
    // Halving relies on smaller sizes fitting whenever a larger one does. From 10 to 40 the first
    // try is 25, and five tries at most settle it.
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (fits(Layout(wrapWidth, mid))) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    usedSize_ = best;
    return Layout(wrapWidth, best);
}

void Text::PopulateMesh(UiMesh& mesh) {
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    if (!rt || text.empty()) return;
    TextLayout l = Fit();
    float k = PixelScale();
    Rect r = rt->rect();
    vec2 lo = r.min() * k, size = r.size() * k;  // pixels of this text's own space
    // The value encodes a grid of three columns: the remainder picks the column and the quotient
    // the row, so 5 gives 1 (right) and 0.5 (middle).
    int a = static_cast<int>(alignment);
    float hAlign = (a % 3) * 0.5f, vAlign = (a / 3) * 0.5f;  // vertical: 0 top
    // Lines that do not fit are cut when truncating; the block is placed on what is kept.
    size_t shown = l.lines.size();
    if (verticalOverflow == VerticalOverflow::Truncate) {
        shown = 0;
        // With line height 20, ascender 15, descender -5 and a box 50 high, two lines need 40 and
        // three need 60, so two are shown.
        while (shown < l.lines.size() && l.lineHeight * shown + l.ascender - l.descender <= size.y + 0.01f)
            ++shown;
    }
    float blockHeight = shown ? l.lineHeight * (shown - 1) + l.ascender - l.descender : 0;
    float top = lo.y + size.y - (size.y - blockHeight) * vAlign;
    auto& fonts = Application::Current().Get<FontLibrary>();
    // Has to equal the pixel size Layout derived from the same font size, or the glyphs would not
    // match their positions.
    int px = std::max(1, static_cast<int>(std::lround(usedSize_ * k)));
    Color base = drawColor();
    for (size_t i = 0; i < shown; ++i) {
        const TextLine& line = l.lines[i];
        float baseline = std::round(top - l.ascender - l.lineHeight * i);
        float left = std::round(lo.x + (size.x - line.width) * hAlign);
        for (const PlacedChar& pc : line.chars) {
            const AtlasGlyph& g = fonts.Glyph(pc.ch.bold ? FontStyle::Bold : FontStyle::Normal, px, pc.ch.c);
            if (g.width <= 0 || g.height <= 0) continue;
            vec2 p0(std::round(left + pc.x) + g.left, baseline + g.top - g.height);
            vec2 p1 = p0 + vec2(g.width, g.height);
            // A tag replaces the colour, but its alpha is multiplied by the text's, so fading the
            // text fades tagged words too.
            Color c = pc.ch.colored
                          ? Color(pc.ch.color.r, pc.ch.color.g, pc.ch.color.b, pc.ch.color.a * base.a)
                          : base;
            mesh.AddQuad(p0 / k, p1 / k, g.uvMin, g.uvMax, c);
        }
    }
}

int Text::characterCount() const {
    return static_cast<int>(ParseRichText(text, supportRichText, false).size());
}

std::vector<std::string> Text::Lines() {
    std::vector<std::string> out;
    // Binding to a member keeps the whole temporary layout alive for the loop. Trailing blanks are
    // still in the lines; newlines are not.
    for (auto& line : Fit().lines) {
        std::string s;
        for (auto& pc : line.chars) s += Encode(pc.ch.c);
        out.push_back(std::move(s));
    }
    return out;
}

// Measured without wrapping; with best fit on, it asks only for the room the minimum size needs.
float Text::preferredWidth() const {
    int size = resizeTextForBestFit ? resizeTextMinSize : fontSize;
    return Layout(-1, size).width / PixelScale();
}

// Wraps at the rect's present width, so that width has to be settled before the height is asked
// for.
float Text::preferredHeight() const {
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    float w = rt && horizontalOverflow == HorizontalOverflow::Wrap ? std::max(0.f, rt->rect().width) : -1.f;
    int size = resizeTextForBestFit ? resizeTextMinSize : fontSize;
    return Layout(w, size).height() / PixelScale();
}

void Text::Describe(Type<Text>& type) {
    type.Field("text", &Text::text)
        .Field("fontStyle", &Text::fontStyle)
        .Field("fontSize", &Text::fontSize)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("supportRichText", &Text::supportRichText)
        .Field("alignment", &Text::alignment)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow)
        .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::resizeTextMinSize)
        .Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
}

CT_COMPONENT(Text, Graphic);

}  // namespace ct
