#pragma once
// Canvases: the roots of UI trees. A root canvas covers the screen (its rect is the screen divided by
// its scale factor, so under it one unit is scaleFactor pixels); canvases are drawn by sorting order,
// and within a canvas in hierarchy order. A nested canvas draws inline with its parent unless it
// overrides the sorting. CanvasSystem draws them all into the UiBatch and answers raycasts.
#include <optional>
#include <vector>

#include "platform/canvas/rect_transform.h"
#include "platform/render/ui_batch.h"
#include "platform/scene/component.h"

namespace ct {

class Graphic;

class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;  ///< a nested canvas: drawn by its own sorting order
    float planeDistance = 100;     ///< camera mode: metres in front of the camera
    float referencePixelsPerUnit = 100;

    /// Pixels per unit: set on a root canvas by its scaler (1 without one).
    float scaleFactor() const;
    void SetScaleFactor(float f) { scaleFactor_ = f > 0 ? f : 1; }
    bool isRootCanvas() const;
    /// The outermost canvas above (or this one).
    Canvas& rootCanvas();
    /// Whether this canvas draws on its own (a root, or nested with overrideSorting).
    bool sortsOnItsOwn() const { return isRootCanvas() || overrideSorting; }
    RectTransform* rectTransform() const;

    static void Describe(Type<Canvas>& type);

private:
    void OnEnable() override;
    void OnDisable() override;
    float scaleFactor_ = 1;
};

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;               ///< constant pixel size
    vec2 referenceResolution{800, 600};  ///< scale with screen size, in pixels
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  ///< 0 width, 1 height, between: a log-space blend
    float fallbackScreenDPI = 96;  ///< constant physical size, when the screen has no DPI
    float defaultSpriteDPI = 96;
    float referencePixelsPerUnit = 100;

    /// The scale factor for a screen of this size and density.
    float ScaleFor(vec2 screen, float dpi) const;

    static void Describe(Type<CanvasScaler>& type);
};

/// Fades and switches a UI subtree: its alpha multiplies the graphics' alpha below it.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static void Describe(Type<CanvasGroup>& type);
};

/// One graphic as it is drawn this frame.
struct UiDrawItem {
    Graphic* graphic;
    std::optional<Rect> clip;  ///< screen pixels
    float alpha;               ///< of the canvas groups above
    bool blocksRaycasts;
    bool draw;  ///< false for a mask's hidden graphic (still hit by raycasts)
};

struct UiRaycastHit {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
};

/// The canvases of the running game; a service, and the UI source of the canvases.
class CanvasSystem : public UiSource {
public:
    CanvasSystem();
    ~CanvasSystem() override;

    void Register(Canvas* c);
    void Unregister(Canvas* c);

    /// Sizes the root canvases to the screen and runs the layout pass.
    void UpdateCanvases();
    /// Graphics in drawing order, bottom first.
    const std::vector<UiDrawItem>& BuildDrawList();
    const std::vector<UiDrawItem>& drawList() const { return items_; }
    /// Everything under a screen point that takes raycasts, topmost first.
    std::vector<UiRaycastHit> RaycastAll(vec2 screen);
    UiRaycastHit Raycast(vec2 screen);

    void FillUi(UiBatch& batch) override;
    /// Draw calls made by the last fill.
    size_t lastCallCount = 0;

private:
    void Walk(Transform& t, std::optional<Rect> clip, float alpha, bool blocks, bool top);
    std::vector<Canvas*> canvases_;
    std::vector<UiDrawItem> items_;
    int64_t builtFrame_ = -1;  ///< the frame the list was built in: it holds raw pointers
};

template <>
struct EnumText<Canvas::RenderMode> {
    static constexpr const char* names[] = {"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"};
};
template <>
struct EnumText<CanvasScaler::ScaleMode> {
    static constexpr const char* names[] = {"ConstantPixelSize", "ScaleWithScreenSize",
                                            "ConstantPhysicalSize"};
};
template <>
struct EnumText<CanvasScaler::ScreenMatchMode> {
    static constexpr const char* names[] = {"MatchWidthOrHeight", "Expand", "Shrink"};
};

/// The state of the canvas groups above an object: alpha, interactable, blocks raycasts.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupsAbove(const GameObject& object);

}  // namespace ct
