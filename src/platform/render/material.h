#pragma once
// How a surface is drawn: a shader by name and named properties (colours, numbers, textures with
// their offset and scale). Shaders: "Lit" (sun, ambient and point lights), "Unlit", "Transparent"
// (lit and blended), "UnlitTransparent" and "Sprite". The main colour is "_Color", the main texture
// "_MainTex"; a missing colour reads as white, a missing number as 0, a missing texture as none.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace ct {

class Material {
public:
    explicit Material(std::string shader = "Lit");
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    std::string name;
    /// The asset path the material was loaded from; empty for materials made at run time.
    std::string assetPath;

    const std::string& shader() const { return shader_; }
    /// Unknown names are kept (and drawn as "Lit"), so that data can name shaders yet to come.
    void SetShader(std::string shader) { shader_ = std::move(shader); }
    static bool KnownShader(std::string_view shader);

    bool HasProperty(std::string_view name) const;
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, Color c) { colors_[std::string(name)] = c; }
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float v) { floats_[std::string(name)] = v; }
    TexturePtr GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, TexturePtr t) {
        textures_[std::string(name)].texture = std::move(t);
    }
    /// Texture offset and scale in texture space (u, v).
    vec2 GetTextureOffset(std::string_view name) const;
    void SetTextureOffset(std::string_view name, vec2 offset) {
        textures_[std::string(name)].offset = offset;
    }
    vec2 GetTextureScale(std::string_view name) const;
    void SetTextureScale(std::string_view name, vec2 scale) { textures_[std::string(name)].scale = scale; }

    Color color() const { return GetColor("_Color"); }
    void SetColorMain(Color c) { SetColor("_Color", c); }
    TexturePtr mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(TexturePtr t) { SetTexture("_MainTex", std::move(t)); }

    /// Drawn after opaque surfaces, far to near, blended.
    bool transparent() const;
    /// Not lit by the sun or lights.
    bool unlit() const;
    /// Draw order: below 2500 opaque, from 2500 blended. -1 takes the shader's.
    int renderQueue = -1;
    int EffectiveQueue() const;
    /// Whether back faces are drawn too.
    bool doubleSided = false;

    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    struct TextureSlot {
        TexturePtr texture;
        vec2 offset{0};
        vec2 scale{1};
    };
    const std::map<std::string, TextureSlot, std::less<>>& textures() const { return textures_; }

    uint64_t id() const { return id_; }

private:
    std::string shader_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, TextureSlot, std::less<>> textures_;
    uint64_t id_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace ct
