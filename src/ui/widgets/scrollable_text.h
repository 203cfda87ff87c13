#pragma once
// An append-only, coloured log in a text box inside a scroll view: each message is split at line
// breaks, wrapped to the characters that fit the box's width (continuation lines indented), coloured
// with a colour tag and added below, and the box grows so that the view scrolls through it all.
#include <string>
#include <vector>

#include "platform/canvas/text.h"
#include "platform/canvas/widgets/slider.h"

namespace ct {

class ScrollableText : public Component {
public:
    std::vector<std::string> messages;    ///< every line shown, already coloured
    std::vector<std::string> nowMessage;  ///< the lines of the latest append
    int pageCount = 10;                   ///< least height of the box, in lines
    Ref<Text> textCompoment;
    int heightLineCountLimit = 2;  ///< lines that fit the box's height
    int widthCharLimit = 0;        ///< characters that fit its width; below 1 nothing is wrapped
    vec2 fontSizeScale{1, 1};      ///< one character's width and height, in font sizes
    vec2 rectSize{0};              ///< the box's size, units
    Ref<Scrollbar> scrollbar;      ///< the view's vertical bar (optional)
    std::string colorFormat = "<color={0}>{1}</color>";

    void Append(const std::string& message) { Append(message, Color::White()); }
    void Append(const std::string& message, Color color);
    void ClearMessage();
    float GetTargetHeight(int count) const;
    static std::string GetColorHexString(Color color);
    static std::string TenToHex(int value);
    static std::string GetStringLine(const std::string& line, bool indent) {
        return indent ? "    " + line : line;
    }

    static void Describe(Type<ScrollableText>& type);

private:
    void OnStart() override { ClearMessage(); }
    void OnFrame() override { UpdateLimits(); }
    void UpdateLimits();
    void SplitMessage(const std::string& message, Color color);
    void SetHeight(int lines);
    int fontSize() const;
};

}  // namespace ct
