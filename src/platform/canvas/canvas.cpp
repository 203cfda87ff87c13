/*
 * Fits the root canvases to the screen, flattens their object trees into a list of graphics from
 * back to front, and turns that list into as few draw calls as the overlaps permit. Hit tests read
 * the same list backwards, so what is drawn on top is hit first. UpdateCanvases must run before
 * BuildDrawList, because clips and positions come from the finished layout. The list is stamped
 * with its frame, and a hit test in a later frame builds it again.
 */
#include "platform/canvas/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/events/event_system.h"
#include "platform/canvas/font.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/layout/layout.h"
#include "platform/core/application.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/scene/game_object.h"

namespace ct {

// ---- Canvas ---------------------------------------------------------------------------------------

float Canvas::scaleFactor() const {
    if (isRootCanvas()) return scaleFactor_;
    return const_cast<Canvas*>(this)->rootCanvas().scaleFactor_;
}

bool Canvas::isRootCanvas() const {
    // The search starts at the parent, so that the canvas does not find itself.
    Transform* p = transform().parent();
    return !p || !p->gameObject().GetComponentInParent<Canvas>();
}

Canvas& Canvas::rootCanvas() {
    // Climbs to the very top instead of stopping at the first hit, so the outermost enabled canvas
    // wins. Disabled ones are passed over, and with none above the canvas is its own root.
    Canvas* root = this;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) root = c;
    return *root;
}

// Null while the object has a plain Transform.
RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

void Canvas::OnEnable() {
    // UpdateCanvases skips a root without a RectTransform, so one is provided before the canvas is
    // registered.
    if (!rectTransform()) gameObject().AddComponent<RectTransform>();
    Application::Current().Get<CanvasSystem>().Register(this);
}

void Canvas::OnDisable() {
    // Looked up with Find and tested, as the system may already be gone when the canvas is
    // disabled.
    if (auto* s = Application::Current().Find<CanvasSystem>()) s->Unregister(this);
}

void Canvas::Describe(Type<Canvas>& type) {
    type.Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit)
        .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::SetScaleFactor);
}

// ---- CanvasScaler ---------------------------------------------------------------------------------

float CanvasScaler::ScaleFor(vec2 screen, float dpi) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            return scaleFactor > 0 ? scaleFactor : 1;
        case ScaleMode::ConstantPhysicalSize: {
            // A screen of 192 dpi with a default of 96 gives a scale of 2. The fallback stands in
            // when the screen reports no density.
            float d = dpi > 0 ? dpi : fallbackScreenDPI;
            return defaultSpriteDPI > 0 ? d / defaultSpriteDPI : 1;
        }
        case ScaleMode::ScaleWithScreenSize:
            break;
    }
    // A side of 0 would lead to a division by zero or the logarithm of 0 below.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // A 1920x1080 screen with a 960x1080 reference gives k = (2, 1): Expand takes 1 and so keeps
    // the whole reference visible, Shrink takes 2 and lets the canvas become smaller than the
    // reference.
    vec2 k = screen / referenceResolution;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(k.x, k.y);
        case ScreenMatchMode::Shrink:
            return std::max(k.x, k.y);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Blended in log space, so that halving one side and doubling the other cancel out.
    float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    // For k = (0.5, 2) and m = 0.5 the logarithms -1 and 1 average to 0, a scale of 1; a plain
    // average would give 1.25.
    return std::exp2(std::log2(k.x) * (1 - m) + std::log2(k.y) * m);
}

void CanvasScaler::Describe(Type<CanvasScaler>& type) {
    type.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI)
        .Field("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI)
        .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

void CanvasGroup::Describe(Type<CanvasGroup>& type) {
    type.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

// Combines the groups from the object itself upwards: alphas multiply, so two of 0.5 leave a
// quarter, and one group that refuses interaction or raycasts is enough to refuse them.
GroupState GroupsAbove(const GameObject& object) {
    GroupState s;
    for (Transform* t = &object.transform(); t; t = t->parent()) {
        if (!t->gameObject().activeInHierarchy()) continue;
        bool stop = false;
        for (auto* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            s.alpha *= g->alpha;
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            // A group that ignores its parents still counts itself, as do the others on its
            // object; the climb ends after them.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return s;
}

// ---- CanvasSystem ---------------------------------------------------------------------------------

CanvasSystem::CanvasSystem() {
    auto& app = Application::Current();
    app.Get<EventSystem>();
    app.Get<UiSources>().Add(this);
}

CanvasSystem::~CanvasSystem() {
    if (auto* s = Application::Current().Find<UiSources>()) s->Remove(this);
}

void CanvasSystem::Register(Canvas* c) {
    // Registering twice keeps one entry, otherwise the canvas would be walked and drawn twice.
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void CanvasSystem::Unregister(Canvas* c) { std::erase(canvases_, c); }

void CanvasSystem::UpdateCanvases() {
    vec2 screen(Screen::width(), Screen::height());
    // Runs over a copy, since a canvas enabled or disabled during layout changes the list itself.
    for (Canvas* c : std::vector<Canvas*>(canvases_)) {
        if (!c->isRootCanvas()) continue;
        RectTransform* rt = c->rectTransform();
        if (!rt) continue;
        float k = 1;
        if (auto* scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->enabled())
            k = scaler->ScaleFor(screen, Screen::dpi());
        c->SetScaleFactor(k);
        k = c->scaleFactor();
        if (c->renderMode != Canvas::RenderMode::WorldSpace) {
            // The root covers the screen: its pivot at the centre, one unit = k pixels.
            rt->SetPivot(vec2(0.5f));
            rt->SetAnchorMin(vec2(0.5f));
            rt->SetAnchorMax(vec2(0.5f));
            // On a 1920x1080 screen with k = 2 the canvas is 960x540 units, which the scale of 2
            // brings back to the full screen.
            rt->SetSizeDelta(screen / k);
            if (rt->localScale() != vec3(k, k, 1)) rt->SetLocalScale({k, k, 1});
            vec3 centre(screen / 2.f, 0);
            if (rt->position() != centre) rt->SetPosition(centre);
            if (rt->rotation() != quat(1, 0, 0, 0)) rt->SetRotation(quat(1, 0, 0, 0));
        }
        // Comes last because the children are arranged within the size set above. World-space
        // roots keep their own placement but are laid out too.
        RunLayout(*rt);
    }
}

// Adds the graphics of one subtree to the list, parents before children and siblings in order, so
// later items cover earlier ones. Clip, alpha and blocking are passed by value: what an object
// changes reaches its descendants but not its siblings.
void CanvasSystem::Walk(Transform& t, std::optional<Rect> clip, float alpha, bool blocks, bool top) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    // A nested canvas that overrides sorting gets its own walk from BuildDrawList, so it is left
    // out here to avoid a second copy. `top` marks the object a walk starts from, which would
    // otherwise turn itself away.
    if (!top)
        if (auto* c = go.GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting) return;
    bool hideOwn = false;
    for (auto* g : go.GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        // A group that ignores its parents starts again from its own values, dropping what was
        // inherited.
        alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
        blocks = (g->ignoreParentGroups || blocks) && g->blocksRaycasts;
    }
    auto* rt = dynamic_cast<RectTransform*>(&t);
    std::optional<Rect> inner = clip;
    bool masks = false;
    if (auto* m = go.GetComponent<Mask>(); m && m->enabled()) {
        masks = true;
        // The mask's own graphic stays in the list with drawing off, so it can still be hit.
        hideOwn = !m->showMaskGraphic;
    }
    if (auto* m = go.GetComponent<RectMask2D>(); m && m->enabled()) masks = true;
    if (masks && rt) {
        Rect own = rt->WorldRect();
        // Masks clip by rectangle, each narrowing the one above. The result goes to the children;
        // the object's own graphics keep the clip it was given.
        inner = clip ? clip->Intersect(own) : own;
    }
    for (auto* g : go.GetComponents<Graphic>())
        if (g->enabled() && rt) items_.push_back({g, clip, alpha, blocks, !hideOwn});
    for (Transform* child : t.children()) Walk(*child, inner, alpha, blocks, false);
}

const std::vector<UiDrawItem>& CanvasSystem::BuildDrawList() {
    items_.clear();
    // Lets RaycastAll tell whether the list belongs to the current frame.
    builtFrame_ = Time::FrameCount();
    std::vector<Canvas*> own;
    for (Canvas* c : canvases_)
        // A world-space canvas needs a camera's projection, which the UI batch (screen pixels) has
        // no room for; such canvases are neither drawn nor hit here.
        if (c->isActiveAndEnabled() && c->sortsOnItsOwn() &&
            c->rootCanvas().renderMode != Canvas::RenderMode::WorldSpace)
            own.push_back(c);
    // Stable, so that canvases of equal order stay in the order they were registered.
    std::stable_sort(own.begin(), own.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : own) {
        // A nested canvas keeps the clip and groups of what is above it.
        std::optional<Rect> clip;
        float alpha = 1;
        bool blocks = true;
        if (!c->isRootCanvas()) {
            // Starts at the parent because Walk applies the canvas's own groups; starting at the
            // canvas would count their alpha twice.
            GroupState g = GroupsAbove(c->transform().parent()->gameObject());
            alpha = g.alpha;
            blocks = g.blocksRaycasts;
            for (Transform* t = c->transform().parent(); t; t = t->parent()) {
                GameObject& go = t->gameObject();
                bool m = (go.GetComponent<Mask>() && go.GetComponent<Mask>()->enabled()) ||
                         (go.GetComponent<RectMask2D>() && go.GetComponent<RectMask2D>()->enabled());
                if (auto* rt = dynamic_cast<RectTransform*>(t); m && rt)
                    clip = clip ? clip->Intersect(rt->WorldRect()) : rt->WorldRect();
            }
        }
        Walk(c->transform(), clip, alpha, blocks, true);
    }
    return items_;
}

std::vector<UiRaycastHit> CanvasSystem::RaycastAll(vec2 screen) {
    // A list from an earlier frame may name graphics destroyed since (a scene change, say), and
    // shows where things were then: build it again.
    if (builtFrame_ != Time::FrameCount()) {
        UpdateCanvases();
        BuildDrawList();
    }
    std::vector<UiRaycastHit> hits;
    // The list runs from back to front, so going backwards puts the topmost hit first, as Raycast
    // expects.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        Graphic* g = it->graphic;
        // Neither `draw` nor alpha is tested, so invisible graphics can still be hit. Being
        // enabled is checked again, as it may have changed since the list was built.
        if (!it->blocksRaycasts || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
        if (it->clip && !it->clip->Contains(screen)) continue;
        if (!g->Raycast(screen)) continue;
        hits.push_back({g, &g->gameObject()});
    }
    return hits;
}

UiRaycastHit CanvasSystem::Raycast(vec2 screen) {
    auto all = RaycastAll(screen);
    return all.empty() ? UiRaycastHit{} : all.front();
}

void CanvasSystem::FillUi(UiBatch& batch) {
    UpdateCanvases();
    BuildDrawList();
    // Every graphic's triangles in screen pixels, with what a call needs to share.
    struct Piece {
        std::shared_ptr<const Texture> texture;
        std::optional<vec4> clip;
        bool alphaTexture;
        std::vector<UiVertex> vertices;
        Rect bounds;
        int depth = 0;
    };
    std::vector<Piece> pieces;
    UiMesh mesh;
    // Starts by clearing its result, so that it can be run a second time when the font atlas
    // changes.
    auto gather = [&] {
        pieces.clear();
        for (const UiDrawItem& item : items_) {
            if (!item.draw || item.alpha <= 0) continue;
            if (item.clip && (item.clip->width <= 0 || item.clip->height <= 0)) continue;
            Graphic* g = item.graphic;
            mesh.Clear();
            g->PopulateMesh(mesh);
            if (mesh.vertices.empty()) continue;
            Piece p;
            p.texture = g->mainTexture();
            p.alphaTexture = g->alphaTexture();
            if (item.clip) p.clip = vec4(item.clip->x, item.clip->y, item.clip->width, item.clip->height);
            const mat4& m = g->transform().localToWorld();
            // An inside-out box: the first vertex sets both corners.
            vec2 lo(1e30f), hi(-1e30f);
            p.vertices.reserve(mesh.vertices.size());
            for (UiVertex v : mesh.vertices) {
                // Vertices are moved to screen pixels here, so graphics with different transforms
                // can share one call.
                v.position = vec2(m * vec4(v.position, 0, 1));
                v.color.a *= item.alpha;
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
                p.vertices.push_back(v);
            }
            p.bounds = Rect::MinMax(lo, hi);
            // Parts cut away by the clip must not count as overlaps, which would force needless
            // levels.
            if (item.clip) p.bounds = p.bounds.Intersect(*item.clip);
            pieces.push_back(std::move(p));
        }
    };
    // A text that brings new glyphs may grow or clear the atlas, moving the glyphs of texts laid out
    // before it: then they are gathered again, over the glyphs as they now lie.
    const FontLibrary& fonts = Application::Current().Get<FontLibrary>();
    const int atlas = fonts.generation();
    gather();
    // Repeated once at most.
    if (fonts.generation() != atlas) gather();
    // Graphics that overlap nothing drawn between them may share a call: each piece goes one level
    // above the highest earlier piece it overlaps that needs another call, or level with one that
    // shares its call. Within a level nothing of different calls overlaps, so order there is free.
    auto sameCall = [](const Piece& a, const Piece& b) {
        return a.texture == b.texture && a.clip == b.clip && a.alphaTexture == b.alphaTexture;
    };
    auto overlap = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    int levels = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        int depth = 0;
        // Compares each piece with those before it, so the cost grows with the square of their
        // number. Take A, B of another texture over A, and C like A but apart from both: they get
        // levels 0, 1 and 0, and A and C share a call.
        for (size_t j = 0; j < i; ++j)
            if (overlap(pieces[i].bounds, pieces[j].bounds))
                depth = std::max(depth, pieces[j].depth + (sameCall(pieces[i], pieces[j]) ? 0 : 1));
        pieces[i].depth = depth;
        levels = std::max(levels, depth + 1);
    }
    std::vector<std::vector<size_t>> byLevel(levels);
    for (size_t i = 0; i < pieces.size(); ++i) byLevel[pieces[i].depth].push_back(i);
    size_t calls = 0;
    for (auto& level : byLevel) {
        std::vector<bool> done(level.size(), false);
        for (size_t a = 0; a < level.size(); ++a) {
            if (done[a]) continue;
            const Piece& first = pieces[level[a]];
            UiDrawCall call;
            call.texture = first.texture;
            call.clip = first.clip;
            call.alphaTexture = first.alphaTexture;
            // Must be taken before the vertices are appended, as it is where this call's share
            // begins.
            call.firstVertex = static_cast<uint32_t>(batch.vertices.size());
            // Goes through the level in list order, so pieces of the same call that overlap keep
            // their back-to-front order.
            for (size_t b = a; b < level.size(); ++b) {
                const Piece& p = pieces[level[b]];
                if (done[b] || !sameCall(first, p)) continue;
                done[b] = true;
                batch.vertices.insert(batch.vertices.end(), p.vertices.begin(), p.vertices.end());
                call.vertexCount += static_cast<uint32_t>(p.vertices.size());
            }
            // A call that goes on from the last one with the same texture and clip joins it.
            UiDrawCall* last = batch.calls.empty() ? nullptr : &batch.calls.back();
            // The previous call may come from the level below or may already have been in the
            // batch. Its vertices must end exactly where these begin, since a call is one unbroken
            // range.
            if (last && last->texture == call.texture && last->clip == call.clip &&
                last->alphaTexture == call.alphaTexture &&
                last->firstVertex + last->vertexCount == call.firstVertex) {
                last->vertexCount += call.vertexCount;
            } else {
                batch.calls.push_back(call);
                ++calls;
            }
        }
    }
    // Counts the calls added here; those that joined an earlier one are not included.
    lastCallCount = calls;
}

CT_COMPONENT(Canvas);
CT_COMPONENT(CanvasScaler);
CT_COMPONENT(CanvasGroup);

}  // namespace ct
