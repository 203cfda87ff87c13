/*
 * Turns each appended message into finished, tagged lines and keeps them in two places: the list
 * of lines and the text box's own string. The wrap width is measured anew every frame from the
 * box's rectangle and the font size, but is read only while a message is split, so lines already
 * shown keep the wrapping they got. Starting the component clears both places, so anything
 * appended before its start is lost. The box's height follows the number of lines, with the page
 * size as its floor.
 */
#include "ui/widgets/scrollable_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/text.h"

namespace ct {

CT_COMPONENT(ScrollableText);

namespace {
// Clamps first, so that a channel outside 0…1 cannot wrap round in the narrowing cast, then
// rounds: 0.5 gives 127.5 and so 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

/// Fills {0} and {1} of a format given in scene data (never used as a format string itself).
std::string FillFormat(const std::string& format, const std::string& colour, const std::string& line) {
    // The line goes in last, so a "{0}" typed in a message is not taken for the colour's place.
    return ReplaceAll(ReplaceAll(format, "{0}", colour), "{1}", line);
}

/// Characters [from, from + count) of UTF-8 text.
std::string CharSlice(std::string_view utf8, size_t from, size_t count) {
    // The prefix is needed only for its length in bytes: a character can take several, so `from`
    // cannot index the string directly.
    std::string head = CharPrefix(utf8, from);
    return CharPrefix(utf8.substr(head.size()), count);
}
}  // namespace

int ScrollableText::fontSize() const { return textCompoment ? textCompoment->fontSize : 14; }

float ScrollableText::GetTargetHeight(int count) const { return fontSizeScale.y * fontSize() * count; }

void ScrollableText::UpdateLimits() {
    Text* text = textCompoment.get();
    if (!text) return;
    rectSize = text->rectTransform().rect().size();
    float w = fontSizeScale.x * fontSize(), h = fontSizeScale.y * fontSize();
    // Held to a million before becoming whole numbers: a character of almost no size fits "any" count.
    auto fit = [](float length, float unit) {
        // Part of a character does not count: 300 units at 14 each hold 21. A unit of zero or less
        // gives 0, which for the width turns wrapping off.
        return unit > 0 ? static_cast<int>(std::clamp(length / unit, 0.f, 1e6f)) : 0;
    };
    widthCharLimit = fit(rectSize.x, w);
    heightLineCountLimit = fit(rectSize.y, h);
}

void ScrollableText::SetHeight(int lines) {
    if (Text* text = textCompoment.get())
        text->rectTransform().SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                                        GetTargetHeight(lines));
}

std::string ScrollableText::TenToHex(int value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Only the low byte counts: 300 is cut to 44 and gives "2C".
    int b = value & 0xFF;
    return {kDigits[b >> 4], kDigits[b & 0xF]};
}

std::string ScrollableText::GetColorHexString(Color c) {
    return "#" + TenToHex(Byte(c.r)) + TenToHex(Byte(c.g)) + TenToHex(Byte(c.b)) + TenToHex(Byte(c.a));
}

// Wraps the plain text first and colours the finished pieces afterwards, so the tag's characters
// take no room from the width and no tag is cut in two.
void ScrollableText::SplitMessage(const std::string& message, Color color) {
    nowMessage.clear();
    if (message.empty()) return;
    for (const std::string& raw : Split(message, '\n')) {
        // Trailing white space goes, including the '\r' of a Windows line end. A line left with no
        // characters yields no output line.
        std::string rest = raw;
        while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
        size_t count = CharCount(rest);
        // A width of less than one character wraps nothing: no line could hold a piece.
        size_t limit = widthCharLimit > 0 ? static_cast<size_t>(widthCharLimit) : count;
        bool first = true;
        // With a limit of 10, a line of 23 characters becomes pieces of 10, 10 and 3, the last two
        // indented. A blank line has a count of 0 and does not enter the loop, so a limit of 0
        // cannot stall it.
        for (size_t at = 0; at < count; at += limit) {
            nowMessage.push_back(GetStringLine(CharSlice(rest, at, std::min(limit, count - at)), !first));
            first = false;
        }
    }
    std::string colour = GetColorHexString(color);
    for (std::string& line : nowMessage) line = FillFormat(colorFormat, colour, line);
}

void ScrollableText::Append(const std::string& message, Color color) {
    SplitMessage(message, color);
    messages.insert(messages.end(), nowMessage.begin(), nowMessage.end());
    // Measured from the whole list, not from this message: 3 lines in all with a pageCount of 10
    // still give a box 10 lines high, and the 11th makes it grow.
    SetHeight(std::max(pageCount, static_cast<int>(messages.size())));
    Text* text = textCompoment.get();
    if (!text) return;
    std::string added = "\n";
    for (size_t i = 0; i < nowMessage.size(); ++i) added += (i ? "\n" : "") + nowMessage[i];
    text->text += added;
}

void ScrollableText::ClearMessage() {
    if (Scrollbar* bar = scrollbar.get()) bar->SetValue(1);
    messages.clear();
    nowMessage.clear();
    if (Text* text = textCompoment.get()) text->text.clear();
    SetHeight(pageCount);
}

// Append is overloaded, so its address alone would be ambiguous here: two lambdas pick the
// overloads and give them separate names.
void ScrollableText::Describe(Type<ScrollableText>& type) {
    type.Field("messages", &ScrollableText::messages)
        .Field("nowMessage", &ScrollableText::nowMessage)
        .Field("pageCount", &ScrollableText::pageCount)
        .Field("textCompoment", &ScrollableText::textCompoment)
        .Field("heightLineCountLimit", &ScrollableText::heightLineCountLimit)
        .Field("widthCharLimit", &ScrollableText::widthCharLimit)
        .Field("fontSizeScale", &ScrollableText::fontSizeScale)
        .Field("rectSize", &ScrollableText::rectSize)
        .Field("scrollbar", &ScrollableText::scrollbar)
        .Field("colorFormat", &ScrollableText::colorFormat)
        .Method("Append", [](ScrollableText& s, const std::string& message) { s.Append(message); })
        .Method("AppendColored",
                [](ScrollableText& s, const std::string& message, Color color) { s.Append(message, color); })
        .Method("ClearMessage", &ScrollableText::ClearMessage)
        .Method("GetTargetHeight", &ScrollableText::GetTargetHeight)
        .Method("GetColorHexString", &ScrollableText::GetColorHexString)
        .Method("TenToHex", &ScrollableText::TenToHex);
}

}  // namespace ct
