/*
 * Collects what the immediate-mode calls draw into runs of vertices and hands the previous frame's
 * runs to the UI batch. The static calls all go to one system held by the application, which turns
 * shapes and text into screen-space triangles and appends them to the list being built. At the
 * input phase that list becomes the shown one and a new one starts. Controls keep no state of
 * their own: they compare the pointer with the remembered place where the press began, and the
 * caller stores the values they return.
 */
#include "platform/canvas/gui.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/graphic.h"
#include "platform/canvas/text.h"
#include "platform/core/application.h"
#include "platform/input/input.h"

namespace ct {

namespace {
GuiSystem& G() { return Application::Current().Get<GuiSystem>(); }
}  // namespace

GuiSystem::GuiSystem() {
    auto& app = Application::Current();
    app.Get<InputState>();
    order = 100;  // above the canvases
    app.Get<UiSources>().Add(this);
    phase_ = app.AddPhase(Phase::Input, [this] { Begin(); });
}

// The phase callback holds `this`, so it has to go before the object does. The application and the
// source list are looked up with null checks, as either may be gone by now.
GuiSystem::~GuiSystem() {
    if (Application* app = Application::TryCurrent()) {
        app->RemovePhase(phase_);
        if (auto* s = app->Find<UiSources>()) s->Remove(this);
    }
}

void GuiSystem::Begin() {
    // Last frame's hooks drew this; the new frame's hooks draw afresh.
    shown_ = std::move(building_);
    // A moved-from vector is valid but its content is unspecified; clearing makes it surely empty.
    building_.clear();
    color = Color::White();
    const InputState& in = Application::Current().Get<InputState>();
    // The start of the press outlives the release frame, because a click is decided in that frame
    // and needs it. It is dropped on the first frame with the button neither held nor just
    // released.
    if (in.MouseDown(0))
        pressStart_ = in.mousePosition;
    else if (!in.MouseHeld(0) && !in.MouseUp(0))
        pressStart_.reset();
}

bool GuiSystem::Held() const { return Application::Current().Get<InputState>().MouseHeld(0); }
bool GuiSystem::Released() const { return Application::Current().Get<InputState>().MouseUp(0); }
vec2 GuiSystem::pointer() const { return Application::Current().Get<InputState>().mousePosition; }

void GuiSystem::Add(std::shared_ptr<const ct::Texture> texture, bool alpha, const std::vector<UiVertex>& v) {
    if (v.empty()) return;
    // Only the last run may be extended: joining an earlier one would change what covers what. A
    // panel, its label and another panel thus make three runs.
    if (building_.empty() || building_.back().texture != texture || building_.back().alphaTexture != alpha)
        building_.push_back({std::move(texture), alpha, {}});
    auto& out = building_.back().vertices;
    out.insert(out.end(), v.begin(), v.end());
}

void GuiSystem::Quad(Rect r, Color c, const char* spriteName) {
    UiMesh m;
    c = c * color;
    SpritePtr s = spriteName ? Sprites::Load(spriteName) : nullptr;
    // A bordered sprite is nine-sliced to keep its corners; others, and no sprite, stretch over
    // the whole rect.
    if (s && s->border != vec4(0))
        AppendSliced(m, r, *s, c);
    else
        m.AddQuad(r.min(), r.max(), vec2(0), vec2(1), c);
    Add(s ? s->texture : nullptr, false, m.vertices);
}

void GuiSystem::Texture(Rect r, std::shared_ptr<const ct::Texture> texture, Color c) {
    UiMesh m;
    m.AddQuad(r.min(), r.max(), vec2(0), vec2(1), c * color);
    Add(std::move(texture), false, m.vertices);
}

void GuiSystem::Label(Rect r, std::string_view text, TextAnchor anchor, Color c) {
    if (text.empty()) return;
    auto& fonts = Application::Current().Get<FontLibrary>();
    TextLayoutSettings s;
    s.pixelSize = std::max(1, style.fontSize);
    s.maxWidth = std::max(0.f, r.width);
    TextLayout l = LayoutText(ParseRichText(text, true, style.bold), s, fonts);
    int a = static_cast<int>(anchor);
    // The anchor is read as a cell of a 3 × 3 grid, row by row from the top. Value 7 gives h = 0.5
    // and v = 1: centred, with the text block resting on the rect's bottom.
    float h = (a % 3) * 0.5f, v = (a / 3) * 0.5f;
    float top = r.y + r.height - (r.height - l.height()) * v;
    UiMesh m;
    c = c * color;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        const TextLine& line = l.lines[i];
        // Baseline and left edge are rounded to whole pixels, so the glyph bitmaps are not blurred
        // between two.
        float baseline = std::round(top - l.ascender - l.lineHeight * i);
        float left = std::round(r.x + (r.width - line.width) * h);
        for (const PlacedChar& pc : line.chars) {
            const AtlasGlyph& g =
                fonts.Glyph(pc.ch.bold ? FontStyle::Bold : FontStyle::Normal, s.pixelSize, pc.ch.c);
            // Glyphs without a picture, such as those of the fallback face, need no quad; the
            // positions come from the layout.
            if (g.width <= 0) continue;
            // Bottom left of the bitmap: a glyph 12 high whose top is 9 above the baseline starts
            // 3 below it.
            vec2 p0(std::round(left + pc.x) + g.left, baseline + g.top - g.height);
            // A character with its own colour keeps its red, green and blue, but takes the label's
            // alpha so that it fades with the rest.
            Color k = pc.ch.colored ? Color(pc.ch.color.r, pc.ch.color.g, pc.ch.color.b, c.a) : c;
            m.AddQuad(p0, p0 + vec2(g.width, g.height), g.uvMin, g.uvMax, k);
        }
    }
    Add(fonts.atlas(), true, m.vertices);
}

void GuiSystem::FillUi(UiBatch& batch) {
    for (const Part& p : shown_) {
        UiDrawCall call;
        call.texture = p.texture;
        call.alphaTexture = p.alphaTexture;
        // Read before the vertices are appended, since the batch may already hold those of other
        // sources.
        call.firstVertex = static_cast<uint32_t>(batch.vertices.size());
        call.vertexCount = static_cast<uint32_t>(p.vertices.size());
        batch.vertices.insert(batch.vertices.end(), p.vertices.begin(), p.vertices.end());
        batch.calls.push_back(call);
    }
}

// ---- Facade ---------------------------------------------------------------------------------------

GuiStyle& Gui::style() { return G().style; }
void Gui::SetColor(Color c) { G().color = c; }

void Gui::Label(Rect r, std::string_view text, TextAnchor anchor) {
    G().Label(r, text, anchor, G().style.text);
}

void Gui::Box(Rect r, std::string_view text) {
    GuiSystem& g = G();
    // The background goes first, as later parts are drawn over earlier ones.
    g.Quad(r, g.style.box);
    g.Label(r, text, TextAnchor::UpperCenter, g.style.text);
}

bool Gui::Button(Rect r, std::string_view text) {
    GuiSystem& g = G();
    bool over = r.Contains(g.pointer());
    // Sliding off the button shows it unpressed, and a release there is no click; sliding back
    // presses it again.
    bool down = g.Held() && g.PressedIn(r) && over;
    g.Quad(r, down ? g.style.buttonPressed : g.style.button);
    g.Label(r, text, TextAnchor::MiddleCenter, g.style.text);
    return g.Released() && g.PressedIn(r) && over;
}

bool Gui::Toggle(Rect r, bool value, std::string_view text) {
    GuiSystem& g = G();
    float side = std::min(r.height, 24.f);
    // In a rect 40 high the mark is 24 wide and sits 8 above the bottom; the text starts 32 from
    // the left.
    Rect mark{r.x, r.y + (r.height - side) / 2, side, side};
    g.Quad(mark, g.style.track);
    if (value)
        g.Quad({mark.x + side * 0.2f, mark.y + side * 0.2f, side * 0.6f, side * 0.6f}, g.style.thumb,
               "builtin/circle");
    g.Label({r.x + side + 8, r.y, std::max(0.f, r.width - side - 8), r.height}, text, TextAnchor::MiddleLeft,
            g.style.text);
    // The whole rect takes the click, text included. This call still draws the old value, and the
    // caller must pass the returned one next time.
    bool clicked = g.Released() && g.PressedIn(r) && r.Contains(g.pointer());
    return clicked ? !value : value;
}

float Gui::HorizontalSlider(Rect r, float value, float min, float max) {
    GuiSystem& g = G();
    // Only the press has to begin inside, so a drag goes on when the pointer leaves the rect, held
    // to the ends. With a range of 0 to 10, a pointer 50 into a width of 200 gives 2.5.
    if (g.Held() && g.PressedIn(r) && r.width > 0) {
        float k = std::clamp((g.pointer().x - r.x) / r.width, 0.f, 1.f);
        value = min + (max - min) * k;
    }
    // An empty range puts the knob at the left and avoids dividing by zero. A value outside the
    // range is drawn at the nearer end but returned unchanged unless dragged.
    float k = max != min ? std::clamp((value - min) / (max - min), 0.f, 1.f) : 0.f;
    float thick = std::min(r.height, 8.f);
    g.Quad({r.x, r.y + (r.height - thick) / 2, r.width, thick}, g.style.track);
    float knob = std::min(r.height, 24.f);
    g.Quad({r.x + r.width * k - knob / 2, r.y + (r.height - knob) / 2, knob, knob}, g.style.thumb,
           "builtin/circle");
    return value;
}

void Gui::DrawTexture(Rect r, std::shared_ptr<const ct::Texture> texture) {
    // White leaves the texture's colours to the tint set through SetColor.
    G().Texture(r, std::move(texture), Color::White());
}

}  // namespace ct
