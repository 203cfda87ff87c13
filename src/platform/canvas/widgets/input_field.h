#pragma once
// A one- or many-line text box: tap it to edit, type, and Return (on one line) or a tap elsewhere
// ends the edit. Its limit and positions are counted in characters, never bytes.
#include <string>

#include "platform/canvas/text.h"
#include "platform/canvas/widgets/selectable.h"

namespace ct {

class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
public:
    enum class ContentType {
        Standard,
        Autocorrected,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        Name,
        EmailAddress,
        Password,
        Pin
    };
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;  ///< shown while the text is empty
    int characterLimit = 0;    ///< 0: none
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    bool readOnly = false;
    char asteriskChar = '*';
    Color caretColor{0.2f, 0.2f, 0.2f, 1};
    float caretBlinkRate = 0.85f;  ///< blinks a second
    int caretWidth = 1;            ///< units
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    /// Sets the text (cut to the limit and checked against the content type) and tells the listeners.
    void SetText(const std::string& t) { Set(t, true); }
    void SetTextWithoutNotify(const std::string& t) { Set(t, false); }
    bool isFocused() const { return focused_; }
    /// The caret, in characters from the start.
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int p);
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& d) override;
    void OnUpdateSelected() override;
    void OnDeselect() override;

    static void Describe(Type<InputField>& type);

private:
    void OnEnable() override;
    void OnDisable() override;
    void Set(const std::string& t, bool notify);
    /// Whether `c` may go in at character `pos` of `current`.
    bool Accepts(const std::u32string& current, size_t pos, char32_t c) const;
    void Insert(const std::u32string& typed);
    void Show();
    void PlaceCaret();

    std::string text_;
    std::string original_;
    int caret_ = 0;
    bool focused_ = false;
    Ref<Image> caretImage_;
    double blinkStart_ = 0;
};

template <>
struct EnumText<InputField::ContentType> {
    static constexpr const char* names[] = {"Standard",      "Autocorrected", "IntegerNumber",
                                            "DecimalNumber", "Alphanumeric",  "Name",
                                            "EmailAddress",  "Password",      "Pin"};
};
template <>
struct EnumText<InputField::LineType> {
    static constexpr const char* names[] = {"SingleLine", "MultiLineSubmit", "MultiLineNewline"};
};

}  // namespace ct
