#pragma once
// Meshes, models, materials, textures and sprites by asset path, loaded once per run and shared, and
// the codecs that let scene data name them.
//   meshes:    "builtin/cube", "builtin/sphere", "builtin/cylinder", "builtin/plane" (10 × 10 m),
//              "builtin/quad", or a model recipe "models/tree.json" (all its parts in one mesh)
//   materials: a resource path ("Materials/Glass"), or written in place:
//              { "shader": "Transparent", "_Color": "#88CCFF80", "_MainTex": "pictures/glass.png" }
//   textures:  "pictures/brick.png", "pictures/sign.jpg", "pictures/icon.svg" or "pictures/icon.svg@64x64"
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/assets/model_recipe.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"
#include "platform/scene/codec.h"

namespace ct {

class RenderAssets {
public:
    static RenderAssets& Get();

    /// None, with the reason in `error`, when the path names nothing that can be built.
    MeshPtr LoadMesh(std::string_view path, std::string* error = nullptr);
    std::shared_ptr<const ModelPart> LoadModel(std::string_view path, std::string* error = nullptr);
    MaterialPtr LoadMaterial(std::string_view path, std::string* error = nullptr);
    TexturePtr LoadTexture(std::string_view path, std::string* error = nullptr);
    /// A material from its description; errors go to `ctx`.
    static MaterialPtr ReadMaterial(const Json& j, ReadContext& ctx);
    static Json WriteMaterial(const Material& m);
    /// The plain lit white material that draws whatever names none.
    MaterialPtr DefaultMaterial();

private:
    std::map<std::string, MeshPtr, std::less<>> meshes_;
    std::map<std::string, std::shared_ptr<const ModelPart>, std::less<>> models_;
    std::map<std::string, MaterialPtr, std::less<>> materials_;
    std::map<std::string, TexturePtr, std::less<>> textures_;
    MaterialPtr default_;
};

template <>
struct Codec<MeshPtr> {
    static std::string Kind() { return "mesh"; }
    static void Read(const Json& j, MeshPtr& v, ReadContext& ctx);
    static Json Write(const MeshPtr& v, WriteContext&);
};
template <>
struct Codec<MaterialPtr> {
    static std::string Kind() { return "material"; }
    static void Read(const Json& j, MaterialPtr& v, ReadContext& ctx);
    static Json Write(const MaterialPtr& v, WriteContext&);
};
template <>
struct Codec<TexturePtr> {
    static std::string Kind() { return "texture"; }
    static void Read(const Json& j, TexturePtr& v, ReadContext& ctx);
    static Json Write(const TexturePtr& v, WriteContext&);
};
}  // namespace ct
