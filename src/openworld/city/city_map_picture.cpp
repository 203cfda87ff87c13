/*
 * Paints a top-down picture of a recipe's city into a square texture, one filled shape at a time.
 * Draw computes the layout and the plan from the recipe, then fills ground, piers, blocks,
 * patches, buildings, containers, ponds and trees in that order; a later fill covers an earlier
 * one, so the order of the loops is the stacking order. Draw is static and needs no component.
 * OnCreate loads the recipe, calls Draw with the component's size and span, and hands the texture
 * to a RawImage on the same object.
 */
#include "openworld/city/city_map_picture.h"

#include <algorithm>
#include <cmath>

#include "openworld/city/city_plan.h"
#include "platform/canvas/graphic.h"

#include "platform/scene/game_object.h"

namespace ct {

CT_COMPONENT(CityMapPicture);

void CityMapPicture::Describe(Type<CityMapPicture>& type) {
    // pixelsPerMetre is worked out from size and span, so its setter ignores the value it is
    // given.
    type.Field("recipe", &CityMapPicture::recipe)
        .Field("size", &CityMapPicture::size)
        .Field("span", &CityMapPicture::span)
        .Property("pixelsPerMetre", &CityMapPicture::pixelsPerMetre, [](CityMapPicture&, float) {});
}

TexturePtr CityMapPicture::Draw(const CityRecipe& r, int size, float span) {
    auto t = std::make_shared<Texture>(size, size, r.water);
    t->name = "City map";
    const float k = static_cast<float>(size) / span;
    // Moves the world origin to the middle of the picture: with size 512 and span 1000, k is 0.512
    // and the origin lands on pixel 256, 256. World z becomes the picture's y.
    auto px = [&](vec2 p) { return (p + vec2(span * 0.5f)) * k; };
    auto fill = [&](vec2 lo, vec2 hi, Color c) {
        const vec2 a = px(lo), b = px(hi);
        // Rounding outwards takes in partly covered edge pixels; the clamps leave an empty loop
        // for a rectangle wholly outside the picture.
        const int x0 = std::max(0, static_cast<int>(std::floor(a.x))),
                  x1 = std::min(size, static_cast<int>(std::ceil(b.x)));
        const int y0 = std::max(0, static_cast<int>(std::floor(a.y))),
                  y1 = std::min(size, static_cast<int>(std::ceil(b.y)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Edge pixels take the part of them that the rectangle covers.
                const float cx = std::min(b.x, x + 1.f) - std::max(a.x, static_cast<float>(x));
                const float cy = std::min(b.y, y + 1.f) - std::max(a.y, static_cast<float>(y));
                // A rectangle from 10.25 to 12.5 covers 0.75 of column 10, all of column 11 and
                // half of column 12.
                const float cover = std::clamp(cx, 0.f, 1.f) * std::clamp(cy, 0.f, 1.f);
                t->SetPixel(x, y, Color::Lerp(t->GetPixel(x, y), c, cover));
            }
    };
    const CityLayout layout = CityLayout::Make(r);
    const CityPlan plan = CityPlan::Make(r, layout);
    const vec2 h = r.size * 0.5f;
    fill(-h, h, Color(0.97f, 0.97f, 0.95f));  // streets and pavements
    for (const vec4& p : r.piers) fill({p.x, p.y}, {p.z, p.w}, Color(0.66f, 0.52f, 0.38f));
    for (const CityBlock& b : layout.blocks) {
        const CityDistrict& d = r.districts[static_cast<size_t>(b.district)];
        fill(b.min, b.max, d.mapColor);
    }
    for (const PlannedPatch& p : plan.patches) fill(p.min, p.max, Color::Lerp(p.color, Color::White(), 0.3f));
    for (const PlannedBuilding& b : plan.buildings) {
        const CityDistrict* d = nullptr;
        // The district is looked up at the building's centre; a negative index means none there,
        // and the building turns grey.
        const int di = layout.DistrictAt((b.min + b.max) * 0.5f);
        if (di >= 0) d = &r.districts[static_cast<size_t>(di)];
        const Color base = d ? d->mapColor : Color(0.8f, 0.8f, 0.8f);
        fill(b.min, b.max, Color::Lerp(base, Color(0.35f, 0.38f, 0.45f), 0.35f));
    }
    for (const PlannedContainer& c : plan.containers)
        fill({c.min.x, c.min.z}, {c.max.x, c.max.z}, Color::Lerp(c.color, Color::White(), 0.25f));
    for (const PlannedPond& p : plan.ponds) {
        const vec2 a = px(p.centre - p.radius), b = px(p.centre + p.radius);
        for (int y = std::max(0, int(a.y)); y < std::min(size, int(b.y) + 1); ++y)
            for (int x = std::max(0, int(a.x)); x < std::min(size, int(b.x) + 1); ++x) {
                // Dividing by the radii turns the ellipse into a unit circle, tested at each
                // pixel's centre, so pond edges are not blended.
                const vec2 q = (vec2(x + 0.5f, y + 0.5f) - px(p.centre)) / (p.radius * k);
                if (glm::dot(q, q) <= 1)
                    t->SetPixel(x, y, Color::Lerp(r.water, Color(0.35f, 0.75f, 0.9f), 0.4f));
            }
    }
    for (const PlannedProp& p : plan.props)
        if (p.kind == PropKind::Tree || p.kind == PropKind::Conifer) {
            const vec2 at(p.position.x, p.position.z);
            fill(at - vec2(1.2f), at + vec2(1.2f), Color(0.3f, 0.6f, 0.3f));
        }
    t->Apply();
    return t;
}

void CityMapPicture::OnCreate() {
    CityRecipe rec;
    // When the recipe cannot be read, the RawImage keeps the texture it had.
    if (!CityRecipe::Load(recipe, rec)) return;
    TexturePtr picture = Draw(rec, size, span);
    if (auto* raw = GetComponent<RawImage>()) raw->texture = picture;
}

}  // namespace ct
