/*
 * Edits a UTF-8 string by character: each edit widens text_ to UTF-32, changes it at caret_ and
 * converts it back. Whole texts enter through Set and typed ones through Insert; both filter with
 * Accepts and finish in Show, which refreshes the text component, the placeholder and the caret.
 * Keys are handled only between ActivateInputField and DeactivateInputField, and losing the
 * selection or being disabled also ends the edit.
 */
#include "platform/canvas/widgets/input_field.h"

#include <utf8.h>

#include <algorithm>
#include <cmath>

#include "platform/core/application.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/scene/game_object.h"

namespace ct {

namespace {
// Parsing with rich off keeps tags as plain characters and turns bad bytes into U+FFFD, so the
// result can always be encoded again by ToU8.
std::u32string ToU32(std::string_view s) {
    std::u32string out;
    for (const RichChar& c : ParseRichText(s, false, false)) out.push_back(c.c);
    return out;
}

std::string ToU8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) utf8::append(static_cast<uint32_t>(c), std::back_inserter(out));
    return out;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
// Everything above 0x7F counts as a letter; callers that want ASCII alone add their own test.
bool IsLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c > 0x7F; }
}  // namespace

// Judges one character against the text so far. The newline test precedes the control range, which
// would otherwise reject it, and it applies whatever the content type.
bool InputField::Accepts(const std::u32string& s, size_t pos, char32_t c) const {
    if (c == U'\r') return false;
    if (c == U'\n') return lineType == LineType::MultiLineNewline;
    if (c < 0x20 || c == 0x7F) return false;
    switch (contentType) {
        case ContentType::IntegerNumber:
            return IsDigit(c) || (c == U'-' && pos == 0 && s.find(U'-') == std::u32string::npos);
        case ContentType::DecimalNumber:
            return IsDigit(c) || (c == U'-' && pos == 0 && s.find(U'-') == std::u32string::npos) ||
                   ((c == U'.' || c == U',') && s.find(U'.') == std::u32string::npos &&
                    s.find(U',') == std::u32string::npos);
        case ContentType::Pin:
            return IsDigit(c);
        case ContentType::Alphanumeric:
            return IsDigit(c) || (c < 0x80 && IsLetter(c));
        case ContentType::Name:
            return IsLetter(c) || c == U' ' || c == U'\'' || c == U'-';
        case ContentType::EmailAddress:
            if (c == U'@') return s.find(U'@') == std::u32string::npos;
            return IsDigit(c) || (c < 0x80 && IsLetter(c)) ||
                   std::u32string_view(U"!#$%&'*+-/=?^_`{|}~.").find(c) != std::u32string_view::npos;
        default:
            return true;
    }
}

// Filters the text as if typed from the start, so an integer field turns "12-3a" into "123".
// Rejected characters don't use up the limit. An unchanged result still refreshes the display but
// raises no event.
void InputField::Set(const std::string& t, bool notify) {
    std::u32string in = ToU32(t), kept;
    for (char32_t c : in) {
        if (characterLimit > 0 && static_cast<int>(kept.size()) >= characterLimit) break;
        if (Accepts(kept, kept.size(), c)) kept.push_back(c);
    }
    std::string next = ToU8(kept);
    caret_ = std::min<int>(caret_, static_cast<int>(kept.size()));
    if (next == text_) {
        Show();
        return;
    }
    text_ = next;
    Show();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetCaretPosition(int p) {
    caret_ = std::clamp(p, 0, static_cast<int>(ToU32(text_).size()));
    // Restarting the blink makes the caret visible right after it moves.
    blinkStart_ = Time::UnscaledNow();
    PlaceCaret();
}

// Characters past the limit are dropped and those before it kept. Listeners hear once per call,
// after text_ and the display are up to date.
void InputField::Insert(const std::u32string& typed) {
    std::u32string s = ToU32(text_);
    bool changed = false;
    for (char32_t c : typed) {
        if (characterLimit > 0 && static_cast<int>(s.size()) >= characterLimit) break;
        if (!Accepts(s, caret_, c)) continue;
        // In a name field the first letter of each word is raised as it is typed, so "ann lee"
        // becomes "Ann Lee"; Set leaves case alone.
        if (contentType == ContentType::Name && c >= U'a' && c <= U'z' &&
            (caret_ == 0 || s[caret_ - 1] == U' '))
            c = c - U'a' + U'A';
        s.insert(s.begin() + caret_, c);
        ++caret_;
        changed = true;
    }
    if (!changed) return;
    text_ = ToU8(s);
    Show();
    onValueChanged.Invoke(text_);
}

// A masked field shows one mask character for each real one, and rich text is off, so caret_
// counts the same positions in the shown text. PlaceCaret comes last because it reads that text.
void InputField::Show() {
    if (Text* t = textComponent.get()) {
        if (contentType == ContentType::Password || contentType == ContentType::Pin)
            t->text = std::string(ToU32(text_).size(), asteriskChar);
        else
            t->text = text_;
        t->supportRichText = false;
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
    PlaceCaret();
}

void InputField::PlaceCaret() {
    Image* caret = caretImage_.get();
    Text* t = textComponent.get();
    if (!caret) return;
    caret->gameObject().SetActive(focused_ && t);
    if (!focused_ || !t) return;
    // The caret stands after the characters before it on its line, in the text's own space.
    std::u32string shown = ToU32(t->text);
    size_t lineStart = 0;
    int lineIndex = 0;
    for (size_t i = 0; i < static_cast<size_t>(caret_) && i < shown.size(); ++i)
        if (shown[i] == U'\n') {
            lineStart = i + 1;
            ++lineIndex;
        }
    float k = std::abs(t->transform().lossyScale().y);
    if (k < 1e-6f) k = 1;
    TextLayoutSettings s;
    s.pixelSize = std::max(1, static_cast<int>(std::lround(t->fontSize * k)));
    // For "ab\ncd" with the caret at 4, lineStart is 3 and lineIndex 1, which leaves "c" before
    // the caret.
    std::u32string before = shown.substr(lineStart, caret_ - lineStart);
    auto& fonts = Application::Current().Get<FontLibrary>();
    // The added bar marks the caret: its x includes trailing blanks, which a line's width leaves
    // out, and it exists even when nothing precedes the caret. Without a maxWidth the prefix stays
    // on one line.
    TextLayout l = LayoutText(ParseRichText(ToU8(before) + "|", false, false), s, fonts);
    float x = l.lines.empty() || l.lines[0].chars.empty() ? 0 : l.lines[0].chars.back().x / k;
    auto& trt = t->rectTransform();
    Rect r = trt.rect();
    float lineHeight = l.lineHeight / k;
    auto& crt = caret->rectTransform();
    crt.SetAnchorMin(vec2(0, 1));
    crt.SetAnchorMax(vec2(0, 1));
    crt.SetPivot(vec2(0, 1));
    crt.SetSizeDelta({float(caretWidth), lineHeight});
    vec2 topLeft(r.x + x, r.y + r.height - lineHeight * lineIndex);
    vec3 world = trt.TransformPoint({topLeft, 0});
    crt.SetPosition(world);
}

// A call while already focused keeps the caret and the text saved for Escape. The caret image is
// made on first use, before PlaceCaret needs it.
void InputField::ActivateInputField() {
    if (readOnly || !IsInteractable()) return;
    if (!focused_) {
        focused_ = true;
        original_ = text_;
        caret_ = static_cast<int>(ToU32(text_).size());
        blinkStart_ = Time::UnscaledNow();
    }
    if (!caretImage_ && textComponent) {
        GameObject& go = GameObject::Create("Caret", &textComponent->transform());
        go.AddComponent<RectTransform>();
        auto& img = go.AddComponent<Image>();
        img.color = caretColor;
        // Keeps the caret from catching taps meant for the field.
        img.raycastTarget = false;
        caretImage_ = img;
    }
    Select();
    PlaceCaret();
}

// The flag is cleared before the event, so a nested or later call returns at once and onEndEdit
// fires once per edit.
void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    PlaceCaret();
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& d) {
    if (d.button != 0) return;
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
    Selectable::OnDeselect();
}

void InputField::OnUpdateSelected() {
    if (!focused_) return;
    std::u32string s = ToU32(text_);
    int n = static_cast<int>(s.size());
    auto edited = [&] {
        text_ = ToU8(s);
        Show();
        onValueChanged.Invoke(text_);
    };
    if (Input::GetKeyDown("Backspace") && caret_ > 0) {
        // The caret steps back first: in "abc" at 2, index 1 goes and the caret ends at 1. Delete
        // leaves the caret where it is.
        s.erase(s.begin() + --caret_);
        edited();
    } else if (Input::GetKeyDown("Delete") && caret_ < n) {
        s.erase(s.begin() + caret_);
        edited();
    }
    if (Input::GetKeyDown("Left")) SetCaretPosition(caret_ - 1);
    if (Input::GetKeyDown("Right")) SetCaretPosition(caret_ + 1);
    if (Input::GetKeyDown("Home")) SetCaretPosition(0);
    // n may predate a deletion in this same frame; SetCaretPosition clamps it.
    if (Input::GetKeyDown("End")) SetCaretPosition(n);
    if (Input::GetKeyDown("Escape")) {
        // Escape gives the text back as it was before the edit.
        Set(original_, text_ != original_);
        // The old text is restored before the selection is dropped, since OnDeselect passes text_
        // to onEndEdit.
        EventSystem::current().SetSelectedGameObject(nullptr);
        return;
    }
    // Text typed in the same frame as the Return key came before it: a slow frame loses no letter.
    if (!Input::inputString().empty()) Insert(ToU32(Input::inputString()));
    if (Input::GetKeyDown("Return") || Input::GetKeyDown("Keypad Enter")) {
        if (lineType == LineType::MultiLineNewline) {
            Insert(U"\n");
        } else {
            EventSystem::current().SetSelectedGameObject(nullptr);
            return;
        }
    }
    if (Image* caret = caretImage_.get()) {
        // The caret shows for the first half of each cycle: at 0.85 blinks a second, about 0.59 of
        // 1.18 seconds. A rate of zero or less keeps it lit.
        double phase =
            caretBlinkRate > 0 ? std::fmod((Time::UnscaledNow() - blinkStart_) * caretBlinkRate, 1.0) : 0;
        Color c = caretColor;
        c.a = phase < 0.5 ? caretColor.a : 0;
        caret->color = c;
    }
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    Show();
}

// Ends a running edit first, so onEndEdit still fires for a field disabled while focused.
void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Describe(Type<InputField>& type) {
    type.Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("contentType", &InputField::contentType)
        .Field("lineType", &InputField::lineType)
        .Field("readOnly", &InputField::readOnly)
        .Field("caretColor", &InputField::caretColor)
        .Field("caretBlinkRate", &InputField::caretBlinkRate)
        .Field("caretWidth", &InputField::caretWidth)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit)
        .Property("text", &InputField::text,
                  [](InputField& f, const std::string& t) {
                      // Until created() is true, a value set through this property doesn't reach
                      // the listeners.
                      f.created() ? f.SetText(t) : f.SetTextWithoutNotify(t);
                  })
        .Method("isFocused", &InputField::isFocused)
        .Method("ActivateInputField", &InputField::ActivateInputField)
        .Method("DeactivateInputField", &InputField::DeactivateInputField);
}

CT_COMPONENT(InputField, Selectable);

}  // namespace ct
