/*
 * Stores a material's named properties in three maps and answers lookups with a neutral default
 * when a name is absent, so reading never adds an entry. Draw order and blending are both derived
 * from EffectiveQueue. Each object, copies included, takes a fresh id from an atomic counter.
 */
#include "platform/render/material.h"

#include <atomic>

namespace ct {

namespace {
std::atomic<uint64_t> gNextMaterialId{1};
}

Material::Material(std::string shader) : shader_(std::move(shader)), id_(gNextMaterialId++) {}

// The copy shares the textures but owns its property maps. It leaves assetPath empty, as it was
// not itself loaded from a file.
Material::Material(const Material& o)
    : name(o.name),
      renderQueue(o.renderQueue),
      doubleSided(o.doubleSided),
      shader_(o.shader_),
      colors_(o.colors_),
      floats_(o.floats_),
      textures_(o.textures_),
      id_(gNextMaterialId++) {}

bool Material::KnownShader(std::string_view s) {
    return s == "Lit" || s == "Unlit" || s == "Transparent" || s == "UnlitTransparent" || s == "Sprite";
}

bool Material::HasProperty(std::string_view n) const {
    return colors_.contains(n) || floats_.contains(n) || textures_.contains(n);
}

Color Material::GetColor(std::string_view n) const {
    auto it = colors_.find(n);
    return it == colors_.end() ? Color::White() : it->second;
}

float Material::GetFloat(std::string_view n) const {
    auto it = floats_.find(n);
    return it == floats_.end() ? 0.f : it->second;
}

TexturePtr Material::GetTexture(std::string_view n) const {
    auto it = textures_.find(n);
    return it == textures_.end() ? nullptr : it->second.texture;
}

vec2 Material::GetTextureOffset(std::string_view n) const {
    auto it = textures_.find(n);
    return it == textures_.end() ? vec2(0) : it->second.offset;
}

vec2 Material::GetTextureScale(std::string_view n) const {
    auto it = textures_.find(n);
    return it == textures_.end() ? vec2(1) : it->second.scale;
}

bool Material::transparent() const { return EffectiveQueue() >= 2500; }

bool Material::unlit() const {
    return shader_ == "Unlit" || shader_ == "UnlitTransparent" || shader_ == "Sprite";
}

// Any queue from 0 up overrides the shader's: "Transparent" with renderQueue 2000 counts as
// opaque, and "Lit" with 2500 as blended.
int Material::EffectiveQueue() const {
    if (renderQueue >= 0) return renderQueue;
    return shader_ == "Transparent" || shader_ == "UnlitTransparent" || shader_ == "Sprite" ? 3000 : 2000;
}

}  // namespace ct
