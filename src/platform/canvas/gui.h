#pragma once
// The immediate-mode GUI: labels, boxes, buttons, toggles and sliders that components draw from their
// OnGui hook, in screen pixels (origin bottom left), over the canvases. What one frame's hooks draw
// is shown from the next frame's drawing on, since those hooks run after the frame is drawn.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/canvas/layout/layout.h"
#include "platform/canvas/rect_transform.h"
#include "platform/render/ui_batch.h"

namespace ct {

struct GuiStyle {
    Color box{0.12f, 0.16f, 0.24f, 0.85f};
    Color button{0.25f, 0.55f, 0.3f, 1};
    Color buttonPressed{0.16f, 0.36f, 0.2f, 1};
    Color text = Color::White();
    Color track{0.3f, 0.34f, 0.45f, 1};
    Color thumb{1, 0.8f, 0.1f, 1};
    int fontSize = 18;  ///< pixels
    bool bold = false;
};

/// The GUI of the running game; a service and a UI source drawn above the canvases.
class GuiSystem : public UiSource {
public:
    GuiSystem();
    ~GuiSystem() override;
    void FillUi(UiBatch& batch) override;

    GuiStyle style;
    Color color = Color::White();  ///< tints everything drawn after it is set, this frame

    void Quad(Rect r, Color c, const char* sprite = "builtin/rounded");
    void Texture(Rect r, std::shared_ptr<const ct::Texture> texture, Color c);
    void Label(Rect r, std::string_view text, TextAnchor anchor, Color c);

    // The pointer as the GUI sees it: the left button or the first finger.
    bool Held() const;
    bool Released() const;
    bool PressedIn(Rect r) const { return pressStart_ && r.Contains(*pressStart_); }
    vec2 pointer() const;

private:
    struct Part {
        std::shared_ptr<const ct::Texture> texture;
        bool alphaTexture = false;
        std::vector<UiVertex> vertices;
    };
    void Add(std::shared_ptr<const ct::Texture> texture, bool alpha, const std::vector<UiVertex>& v);
    void Begin();
    std::vector<Part> building_, shown_;
    std::optional<vec2> pressStart_;
    int phase_ = 0;
};

struct Gui {
    static GuiStyle& style();
    static void SetColor(Color c);
    static void Label(Rect r, std::string_view text, TextAnchor anchor = TextAnchor::MiddleLeft);
    static void Box(Rect r, std::string_view text = {});
    /// True in the frame the pointer is released on it, having come down on it.
    static bool Button(Rect r, std::string_view text);
    static bool Toggle(Rect r, bool value, std::string_view text);
    static float HorizontalSlider(Rect r, float value, float min, float max);
    static void DrawTexture(Rect r, std::shared_ptr<const Texture> texture);
};

}  // namespace ct
