/*
 * Loads meshes, models, materials and textures by path, keeps each in a map and hands out the same
 * shared object on later calls, while the codecs turn scene JSON into those objects and back. A
 * read goes from codec to loader, except that materials pass through ReadMaterial, which goes to
 * LoadMaterial for a path and builds an object in place. LoadMesh in turn builds on LoadModel for
 * recipes. A loader that fails returns null, fills the optional error text and stores nothing, so
 * the next call tries again. Writing relies on the path that the loader left on the object.
 */
#include "platform/render/assets/render_assets.h"

#include <cstdio>

#include "platform/assets/asset_check.h"
#include "platform/assets/assets.h"
#include "platform/core/application.h"
#include "platform/render/image_io.h"

namespace ct {

namespace {
// The false result only gives callers an expression: in "return Fail(error, text), nullptr" the
// comma operator drops it and the loader returns null. The text is dropped when the caller passed
// no error pointer.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// Makes "models/tree" and "models/tree.json" the same file, and so the same entry in models_.
std::string ModelFile(std::string_view path) {
    std::string p(path);
    if (!p.ends_with(".json")) p += ".json";
    return p;
}
}  // namespace

RenderAssets& RenderAssets::Get() { return Application::Current().Get<RenderAssets>(); }

// Made on first use and then shared, so a change to it shows on everything drawn with it. It has
// no assetPath, so WriteMaterial writes it out in full rather than as a path.
MaterialPtr RenderAssets::DefaultMaterial() {
    if (!default_) {
        default_ = std::make_shared<Material>("Lit");
        default_->name = "Default";
    }
    return default_;
}

std::shared_ptr<const ModelPart> RenderAssets::LoadModel(std::string_view path, std::string* error) {
    std::string file = ModelFile(path);
    // The key is the completed file name, not the path as given. On a hit the model keeps the
    // assetPath of whoever loaded it first.
    if (auto it = models_.find(file); it != models_.end()) return it->second;
    std::string e;
    const Json* j = Application::Current().assets().LoadJson(file, &e);
    if (!j) return Fail(error, e), nullptr;
    ReadContext ctx;
    ctx.file = file;
    auto model = BuildModel(*j, ctx);
    // BuildModel still returns what it could read, but a recipe with any error is refused here,
    // and only its first error is reported.
    if (!ctx.errors.empty()) return Fail(error, ctx.errors[0].ToText()), nullptr;
    if (model->name.empty()) {
        auto slash = file.rfind('/');
        model->name = file.substr(slash == std::string::npos ? 0 : slash + 1);
        // Cuts off ".json", which ModelFile guarantees is there: "models/tree.json" gives
        // "tree.json", 9 characters, then "tree", 4.
        model->name.resize(model->name.size() - 5);
    }
    model->assetPath = std::string(path);
    models_.emplace(file, model);
    return model;
}

MeshPtr RenderAssets::LoadMesh(std::string_view path, std::string* error) {
    // Keyed by the path exactly as given, so two spellings of one recipe give two meshes flattened
    // from one shared model.
    if (auto it = meshes_.find(path); it != meshes_.end()) return it->second;
    MeshPtr m;
    if (path == "builtin/cube")
        m = Shapes::Box(vec3(1));
    else if (path == "builtin/sphere")
        m = Shapes::Sphere(0.5f, 16, 10);
    else if (path == "builtin/cylinder")
        m = Shapes::Cylinder(0.5f, 2, 16);
    else if (path == "builtin/plane")
        m = Shapes::Plane(vec2(10));
    else if (path == "builtin/quad")
        m = Shapes::Quad(vec2(1));
    else if (path.starts_with("builtin/"))
        return Fail(error, "no built-in mesh \"" + std::string(path) + "\""), nullptr;
    else {
        // Only paths outside "builtin/" get here, so a misspelt built-in gets its own message
        // instead of being looked up as a recipe. LoadModel fills in the error itself.
        auto model = LoadModel(path, error);
        if (!model) return nullptr;
        m = FlattenModel(*model);
        m->name = model->name;
    }
    m->assetPath = std::string(path);
    // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole path becomes the
    // name; "builtin/cube" becomes "cube".
    if (m->name.empty()) m->name = std::string(path.substr(path.rfind('/') + 1));
    meshes_.emplace(std::string(path), m);
    return m;
}

MaterialPtr RenderAssets::LoadMaterial(std::string_view path, std::string* error) {
    // Callers share one material that can be changed, so setting a colour on it affects every user
    // of that path.
    if (auto it = materials_.find(path); it != materials_.end()) return it->second;
    std::string e;
    const Json* j = Application::Current().assets().LoadResourceJson(path, &e);
    // The resource loader may fail without a reason, so an empty text is replaced by one that
    // names the path.
    if (!j) return Fail(error, e.empty() ? "no material \"" + std::string(path) + "\"" : e), nullptr;
    ReadContext ctx;
    ctx.file = "resources/" + std::string(path) + ".json";
    MaterialPtr m = ReadMaterial(*j, ctx);
    if (!ctx.errors.empty() || !m)
        return Fail(error, ctx.errors.empty() ? "bad material" : ctx.errors[0].ToText()), nullptr;
    m->assetPath = std::string(path);
    if (m->name.empty()) m->name = std::string(path.substr(path.rfind('/') + 1));
    materials_.emplace(std::string(path), m);
    return m;
}

TexturePtr RenderAssets::LoadTexture(std::string_view path, std::string* error) {
    // The key includes the size suffix, so one picture asked for at two sizes is held as two
    // textures.
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    std::string file(path);
    int w = 0, h = 0;
    if (auto at = file.rfind('@'); at != std::string::npos) {
        // "pictures/icon.svg@64x64" gives w = 64 and h = 64, and the file is cut back to
        // "pictures/icon.svg". "@64" fills only one number and is refused. With no "@" both stay
        // 0, meaning no size was asked for.
        if (std::sscanf(file.c_str() + at + 1, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0)
            return Fail(error, "a size is written \"@WIDTHxHEIGHT\""), nullptr;
        file.resize(at);
    }
    auto full = Application::Current().assets().root() / file;
    std::string e;
    TexturePtr t;
    if (!Application::Current().Find<ImageCodecs>()) {
        // No picture coders (a test of another part runs without the backend): a picture that exists
        // stands in as plain white, so that scene data still loads and checks.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(full, ec))
            return Fail(error, file + ": no such picture"), nullptr;
        t = std::make_shared<Texture>(w > 0 ? w : 1, h > 0 ? h : 1, Color::White());
    } else {
        t = ImageIo::Load(full, &e, w, h);
        // Read whole to check it and learn its size, the picture then lets go of its pixels: they are
        // read again from the file when it is first drawn (most of a scene's pictures lie on panels
        // that may never show), and let go again once the device holds them.
        if (t) {
            // The path and size are captured by value because the lambda runs long after this call
            // has returned. It is set before the pixels are released, as it is the way to get them
            // back.
            t->SetSource([full, w, h] { return ImageIo::Load(full, nullptr, w, h); });
            t->ReleasePixels();
        }
    }
    // Keeps only what follows the last ": " of the loader's message, since the file is already
    // named in front: "x.png: broken" ends as "broken". A message without ": " is kept whole.
    if (!t)
        return Fail(error,
                    file + ": " + e.substr(e.rfind(": ") == std::string::npos ? 0 : e.rfind(": ") + 2)),
               nullptr;
    // Codec<TexturePtr>::Write reads the path back from this name, size suffix included.
    t->name = std::string(path);
    textures_.emplace(std::string(path), t);
    return t;
}

// Problems are gathered in ctx and reading goes on, so an object with a bad key still yields a
// material. Callers that want all or nothing must look at ctx.errors, as LoadMaterial does.
MaterialPtr RenderAssets::ReadMaterial(const Json& j, ReadContext& ctx) {
    if (j.is_string()) {
        std::string e;
        MaterialPtr m = Get().LoadMaterial(j.get<std::string>(), &e);
        if (!m) ctx.Error(e);
        return m;
    }
    if (!j.is_object()) {
        ctx.Error("expected a material: a path or an object");
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    // The fixed keys are matched by name first. Any other key is taken as a shader property, and
    // the type of its value decides whether it is a number, a colour or a texture.
    for (auto& [key, v] : j.items()) {
        ReadContext::Scope s(ctx, key);
        if (key == "shader") {
            std::string shader;
            Codec<std::string>::Read(v, shader, ctx);
            if (!Material::KnownShader(shader)) ctx.Error("unknown shader \"" + shader + "\"");
            m->SetShader(shader);
        } else if (key == "name") {
            Codec<std::string>::Read(v, m->name, ctx);
        } else if (key == "renderQueue") {
            Codec<int>::Read(v, m->renderQueue, ctx);
        } else if (key == "doubleSided") {
            Codec<bool>::Read(v, m->doubleSided, ctx);
        } else if (v.is_number()) {
            float f = 0;
            Codec<float>::Read(v, f, ctx);
            m->SetFloat(key, f);
        } else if ((v.is_string() && v.get<std::string>().starts_with("#")) || v.is_array()) {
            // Strings starting with "#" and arrays are colours; this test has to come before the
            // next one, which takes any remaining string as a picture path.
            Color c;
            Codec<Color>::Read(v, c, ctx);
            m->SetColor(key, c);
        } else if (v.is_string()) {
            TexturePtr t;
            Codec<TexturePtr>::Read(v, t, ctx);
            m->SetTexture(key, t);
        } else if (v.is_object()) {
            for (auto& [k2, v2] : v.items()) {
                ReadContext::Scope s2(ctx, k2);
                if (k2 == "texture") {
                    TexturePtr t;
                    Codec<TexturePtr>::Read(v2, t, ctx);
                    // Null is accepted here without an error, so a property can have an offset and
                    // scale but no picture.
                    m->SetTexture(key, t);
                } else if (k2 == "offset") {
                    vec2 o{0};
                    Codec<vec2>::Read(v2, o, ctx);
                    m->SetTextureOffset(key, o);
                } else if (k2 == "scale") {
                    vec2 o{1};
                    Codec<vec2>::Read(v2, o, ctx);
                    m->SetTextureScale(key, o);
                } else {
                    ctx.Error("unknown key");
                }
            }
        } else {
            ctx.Error("expected a colour, a number or a texture");
        }
    }
    return m;
}

Json RenderAssets::WriteMaterial(const Material& m) {
    // A material loaded by path is written as that path alone, so changes made to it in memory are
    // not saved.
    if (!m.assetPath.empty()) return m.assetPath;
    WriteContext wc;
    Json j = Json::object();
    j["shader"] = m.shader();
    if (!m.name.empty()) j["name"] = m.name;
    // A negative queue counts as unset and is left out.
    if (m.renderQueue >= 0) j["renderQueue"] = m.renderQueue;
    if (m.doubleSided) j["doubleSided"] = true;
    for (auto& [k, c] : m.colors()) j[k] = Codec<Color>::Write(c, wc);
    for (auto& [k, f] : m.floats()) j[k] = f;
    for (auto& [k, t] : m.textures()) {
        Json tex = Codec<TexturePtr>::Write(t.texture, wc);
        // An untouched placement allows the short form, just the path. An offset of (0.5, 0) needs
        // the object form, with "offset" [0.5, 0] and "scale" [1, 1] beside the texture.
        if (t.offset == vec2(0) && t.scale == vec2(1))
            j[k] = tex;
        else
            j[k] = {
                {"texture", tex}, {"offset", {t.offset.x, t.offset.y}}, {"scale", {t.scale.x, t.scale.y}}};
    }
    return j;
}

void Codec<MeshPtr>::Read(const Json& j, MeshPtr& v, ReadContext& ctx) {
    // Cleared first, so a failed read leaves no old mesh behind. A JSON null means no mesh and is
    // not an error.
    v = nullptr;
    if (j.is_null()) return;
    if (!j.is_string()) return ctx.Error("expected the path of a mesh");
    std::string e;
    v = RenderAssets::Get().LoadMesh(j.get<std::string>(), &e);
    if (!v) ctx.Error(e);
}
Json Codec<MeshPtr>::Write(const MeshPtr& v, WriteContext&) {
    // A mesh built in code has no assetPath and is written as null.
    return v && !v->assetPath.empty() ? Json(v->assetPath) : Json(nullptr);
}

void Codec<MaterialPtr>::Read(const Json& j, MaterialPtr& v, ReadContext& ctx) {
    v = j.is_null() ? nullptr : RenderAssets::ReadMaterial(j, ctx);
}
Json Codec<MaterialPtr>::Write(const MaterialPtr& v, WriteContext&) {
    return v ? RenderAssets::WriteMaterial(*v) : Json(nullptr);
}

void Codec<TexturePtr>::Read(const Json& j, TexturePtr& v, ReadContext& ctx) {
    v = nullptr;
    if (j.is_null()) return;
    if (!j.is_string()) return ctx.Error("expected the path of a picture");
    std::string e;
    v = RenderAssets::Get().LoadTexture(j.get<std::string>(), &e);
    if (!v) ctx.Error(e);
}
Json Codec<TexturePtr>::Write(const TexturePtr& v, WriteContext&) {
    // A texture whose name holds no slash is not taken for a picture path and is written as null.
    return v && v->name.find('/') != std::string::npos ? Json(v->name) : Json(nullptr);
}

void Codec<ModelPtr>::Read(const Json& j, ModelPtr& v, ReadContext& ctx) {
    v = nullptr;
    if (j.is_null()) return;
    if (!j.is_string()) return ctx.Error("expected the path of a model recipe");
    std::string e;
    v = RenderAssets::Get().LoadModel(j.get<std::string>(), &e);
    if (!v) ctx.Error(e);
}

namespace {
// Every model recipe builds.
const bool kModelCheck = [] {
    // Registered while static objects are set up; the walk itself runs when the check is called.
    // It builds each recipe directly rather than through LoadModel, which would report only the
    // first error of each.
    RegisterAssetCheck({"models", [](Assets& assets, std::vector<AssetError>& errors) {
                            std::error_code ec;
                            auto dir = assets.root() / "models";
                            // Having no models directory is not an error.
                            if (!std::filesystem::is_directory(dir, ec)) return;
                            for (auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
                                if (entry.path().extension() != ".json") continue;
                                std::string rel =
                                    std::filesystem::relative(entry.path(), assets.root()).generic_string();
                                std::string e;
                                const Json* j = assets.LoadJson(rel, &e);
                                if (!j) {
                                    errors.push_back({rel, "", e});
                                    continue;
                                }
                                ReadContext ctx;
                                ctx.file = rel;
                                BuildModel(*j, ctx);
                                errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
                            }
                        }});
    return true;
}();
}  // namespace

}  // namespace ct
