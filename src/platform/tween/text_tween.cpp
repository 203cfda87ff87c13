/*
 * Reveals a string through a setter, character by character. Start measures the text once into a
 * table of byte lengths, one per character count. Apply then turns the tween's fraction into a
 * count, looks up its length and passes on that prefix.
 */
#include "platform/tween/text_tween.h"

#include <string_view>
#include <vector>

#include "platform/core/text.h"

namespace ct {

namespace {

class TypewriterDriver final : public TweenDriver {
public:
    TypewriterDriver(std::function<void(const std::string&)> set, std::string text, bool rich)
        : set_(std::move(set)), text_(std::move(text)), rich_(rich) {}

    void Start(bool) override {
        // cuts_[n]: bytes that show n characters.
        cuts_.clear();
        const std::string_view s = text_;
        size_t i = SkipTags(0);
        // In rich text, a 3-byte tag, two one-byte letters and a 4-byte tag give cuts 3, 4 and 9.
        cuts_.push_back(i);
        while (i < s.size()) {
            i += CharPrefix(s.substr(i), 1).size();
            i = SkipTags(i);
            cuts_.push_back(i);
        }
        // No count equals kNone, so the first Apply after a Start calls the setter even for 0
        // characters.
        shown_ = kNone;
    }
    void Apply(float f, int) override {
        const size_t count = cuts_.size() - 1;
        // Of 10 characters, f = 0.35 shows 3; an ease that dips below 0 shows none.
        const size_t n =
            f >= 1 ? count : std::min(count, static_cast<size_t>(std::max(0.f, f) * float(count)));
        if (n == shown_) return;
        shown_ = n;
        set_(text_.substr(0, cuts_[n]));
    }
    float Extent() const override { return static_cast<float>(cuts_.size() - 1); }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    size_t SkipTags(size_t i) const {
        while (rich_ && i < text_.size() && text_[i] == '<') {
            const size_t close = text_.find('>', i);
            // A '<' with no '>' after it counts as an ordinary character.
            if (close == std::string::npos) break;
            i = close + 1;
        }
        return i;
    }

    std::function<void(const std::string&)> set_;
    std::string text_;
    bool rich_;
    // Never empty, so the `size() - 1` in Extent and Apply cannot wrap, even before Start.
    std::vector<size_t> cuts_{0};
    size_t shown_ = kNone;
};

}  // namespace

Tween TweenText(std::function<void(const std::string&)> setter, std::string text, float duration,
                bool richText) {
    return Tween::Make(std::make_unique<TypewriterDriver>(std::move(setter), std::move(text), richText),
                       duration);
}

}  // namespace ct
