#include "platform/render/render_system.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/assets/asset_check.h"
#include "platform/assets/assets.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/render/assets/render_assets.h"
#include "platform/render/components/camera.h"
#include "platform/render/components/light.h"
#include "platform/render/components/mesh_renderer.h"
#include "platform/render/mesh_merge.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"

namespace ct {

namespace {
/// The six planes of a view, from its matrix: inside where dot(plane.xyz, p) + plane.w >= 0.
struct Frustum {
    vec4 planes[6];
    explicit Frustum(const mat4& m) {
        auto row = [&](int i) { return vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (int i = 0; i < 6; ++i) planes[i] = p[i] / glm::length(vec3(p[i]));
    }
    bool Sees(const Bounds& b) const {
        for (auto& p : planes) {
            vec3 n(p);
            float r = glm::dot(glm::abs(n), b.extents);
            if (glm::dot(n, b.center) + p.w < -r) return false;
        }
        return true;
    }
};

vec3 Rgb(Color c) { return {c.r, c.g, c.b}; }

/// The material of a renderer's sub-mesh: its own of that index, else its last, else the default.
MaterialPtr SubMeshMaterial(const std::vector<MaterialPtr>& materials, int s) {
    if (static_cast<size_t>(s) < materials.size() && materials[static_cast<size_t>(s)])
        return materials[static_cast<size_t>(s)];
    if (!materials.empty() && materials.back()) return materials.back();
    return RenderAssets::Get().DefaultMaterial();
}

/// What materials must share to be drawn at once: those that differ only in their main colour (when it
/// fits in vertex colours) and texture placement are folded into one plain material.
struct FoldKey {
    const std::string* shader;
    const Texture* texture;
    bool doubleSided;
    int queue;
    const Material* own;  ///< set when the material cannot be folded
    bool operator==(const FoldKey& o) const {
        return *shader == *o.shader && texture == o.texture && doubleSided == o.doubleSided &&
               queue == o.queue && own == o.own;
    }
};
FoldKey KeyOf(const Material& m, const TexturePtr& texture) {
    return {&m.shader(), texture.get(), m.doubleSided, m.EffectiveQueue(),
            FitsVertexColor(m.color()) ? nullptr : &m};
}

/// Makes the batch's mesh of these members, in world space, unless it is made of them as they stand
/// and can be drawn: its lists are there, or the device holds its copy.
void Merge(RenderBatch& batch, const std::vector<Renderer*>& members, const RenderDevice* device) {
    std::vector<RenderBatch::Member> now;
    std::vector<const Material*> materials;
    std::vector<std::vector<MaterialPtr>> drawn;
    now.reserve(members.size());
    drawn.reserve(members.size());
    for (Renderer* r : members) {
        MeshPtr mesh = r->DrawnMesh();
        now.push_back({r, mesh.get(), mesh->version(), r->DrawMatrix(), r->Tint()});
        drawn.push_back(r->DrawnMaterials());
        for (int s = 0; s < mesh->subMeshCount(); ++s)
            materials.push_back(SubMeshMaterial(drawn.back(), s).get());
    }
    if (now == batch.built && materials == batch.builtMaterials &&
        (!batch.mesh->released() || (device && device->Holds(*batch.mesh))))
        return;
    // The pieces (a member's sub-mesh) by slot: one slot for each set of materials drawn at once.
    struct Piece {
        size_t member;
        int subMesh;
        MaterialPtr material;
    };
    std::vector<FoldKey> keys;
    std::vector<std::vector<Piece>> slots;
    for (size_t k = 0; k < members.size(); ++k)
        for (int s = 0; s < now[k].mesh->subMeshCount(); ++s) {
            if (now[k].mesh->GetTriangles(s).empty()) continue;
            MaterialPtr material = SubMeshMaterial(drawn[k], s);
            const FoldKey key = KeyOf(*material, material->mainTexture());
            size_t slot = 0;
            while (slot < keys.size() && !(keys[slot] == key)) ++slot;
            if (slot == keys.size()) {
                keys.push_back(key);
                slots.emplace_back();
            }
            slots[slot].push_back({k, s, std::move(material)});
        }
    batch.materials.clear();
    MergedVertices merged;
    std::vector<std::vector<uint32_t>> triangles(slots.size());
    // The lists are kept by the mesh: sized once, they hold no room to spare.
    size_t most = 0;
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        size_t indices = 0;
        for (const Piece& p : slots[slot]) {
            const Mesh& m = *now[p.member].mesh;
            indices += m.GetTriangles(p.subMesh).size();
            most += std::min(m.GetTriangles(p.subMesh).size(), m.vertices().size());
        }
        triangles[slot].reserve(indices);
    }
    merged.positions.reserve(most);
    merged.normals.reserve(most);
    merged.uvs.reserve(most);
    merged.colors.reserve(most);
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        const std::vector<Piece>& pieces = slots[slot];
        bool shared = true;
        for (const Piece& p : pieces) shared = shared && p.material == pieces.front().material;
        batch.materials.push_back(MergedMaterial(pieces.front().material, shared));
        for (const Piece& p : pieces) {
            PieceLook look = PieceLook::Of(*p.material, shared);
            look.tint = now[p.member].tint * look.tint;
            merged.Append(*now[p.member].mesh, p.subMesh, now[p.member].matrix, look, triangles[slot]);
        }
    }
    Mesh& mesh = *batch.mesh;
    mesh.Clear();
    mesh.SetVertices(std::move(merged.positions));
    mesh.SetNormals(std::move(merged.normals));
    mesh.SetUVs(std::move(merged.uvs));
    mesh.SetColors(std::move(merged.colors));
    mesh.SetSubMeshCount(static_cast<int>(triangles.size()));
    for (size_t s = 0; s < triangles.size(); ++s)
        mesh.SetTriangles(std::move(triangles[s]), static_cast<int>(s));
    batch.built = std::move(now);
    batch.builtMaterials = std::move(materials);
}

/// Whether every texel of the picture is opaque. Only small pictures are read (a plain white one, say):
/// a large one is taken as not opaque, which only costs drawing what it hides.
bool Opaque(const Texture* t) {
    if (!t) return true;
    constexpr size_t kMostPixels = 64 * 64;
    const size_t pixels = static_cast<size_t>(t->width()) * static_cast<size_t>(t->height());
    if (pixels == 0 || pixels > kMostPixels || t->byteSize() != pixels * 4) return false;
    const uint8_t* p = t->data();
    for (size_t i = 0; i < pixels; ++i)
        if (p[i * 4 + 3] != 255) return false;
    return true;
}

/// Whether the batch draws an opaque rectangle over the whole screen: two triangles of a draw call,
/// unclipped, with opaque vertices and picture, whose corners are those of a rectangle that holds the
/// screen and that share its diagonal. What was drawn before it is then wholly hidden: the blend
/// replaces a pixel under an opaque one.
bool CoversScreen(const UiBatch& batch) {
    const vec2 screen(static_cast<float>(batch.screenWidth), static_cast<float>(batch.screenHeight));
    for (const UiDrawCall& call : batch.calls) {
        if (call.alphaTexture || call.vertexCount < 6) continue;
        if (call.clip && (call.clip->x > 0 || call.clip->y > 0 || call.clip->x + call.clip->z < screen.x ||
                          call.clip->y + call.clip->w < screen.y))
            continue;
        bool opaqueChecked = false, opaque = false;
        for (uint32_t t = 0; t + 6 <= call.vertexCount; t += 3) {
            const UiVertex* v = &batch.vertices[call.firstVertex + t];
            vec2 lo = v[0].position, hi = v[0].position;
            bool solid = true;
            for (int i = 0; i < 6; ++i) {
                lo = glm::min(lo, v[i].position);
                hi = glm::max(hi, v[i].position);
                solid = solid && v[i].color.a >= 1;
            }
            if (!solid || lo.x > 0 || lo.y > 0 || hi.x < screen.x || hi.y < screen.y) continue;
            // Each triangle: the rectangle's corner it leaves out (bit 0: right, bit 1: top), or -1
            // when its corners are not three distinct corners of the rectangle.
            auto missing = [&](const UiVertex* tri) {
                int used = 0;
                for (int i = 0; i < 3; ++i) {
                    const vec2 p = tri[i].position;
                    const bool right = p.x == hi.x, top = p.y == hi.y;
                    if ((!right && p.x != lo.x) || (!top && p.y != lo.y)) return -1;
                    used |= 1 << ((right ? 1 : 0) | (top ? 2 : 0));
                }
                if (std::popcount(static_cast<unsigned>(used)) != 3) return -1;
                for (int c = 0; c < 4; ++c)
                    if (!(used & (1 << c))) return c;
                return -1;
            };
            const int a = missing(v), b = missing(v + 3);
            if (a < 0 || b != (a ^ 3)) continue;
            if (!opaqueChecked) {
                opaque = Opaque(call.texture.get());
                opaqueChecked = true;
            }
            if (opaque) return true;
        }
    }
    return false;
}

void ReadSceneSettings(Scene& scene, RenderSettings& settings) {
    settings = RenderSettings{};
    if (scene.path().empty()) return;
    const Json* file = Application::Current().assets().LoadJson(scene.path());
    if (!file || !file->is_object() || !file->contains("settings")) return;
    ReadContext ctx;
    ctx.file = scene.path();
    ReadContext::Scope s(ctx, "settings");
    Codec<RenderSettings>::Read((*file)["settings"], settings, ctx);
    for (auto& e : ctx.errors) Log::Error(e.ToText());
}

// The "settings" of every scene read as the renderer reads them.
const bool kSettingsCheck = [] {
    RegisterAssetCheck({"scene settings", [](Assets& assets, std::vector<AssetError>& errors) {
                            for (const std::string& name : SceneManager::AllSceneNames()) {
                                std::string file = "scenes/" + name + ".json";
                                const Json* j = assets.LoadJson(file);
                                if (!j || !j->is_object() || !j->contains("settings")) continue;
                                ReadContext ctx;
                                ctx.file = file;
                                ReadContext::Scope s(ctx, "settings");
                                RenderSettings rs;
                                Codec<RenderSettings>::Read((*j)["settings"], rs, ctx);
                                errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
                            }
                        }});
    return true;
}();

/// A camera's layers, whether it draws each and its reach for each, squared; read once for a pass.
struct LayerReach {
    bool draws[32];
    float sqrLimit[32];
    explicit LayerReach(const Camera& cam) {
        for (int l = 0; l < 32; ++l) {
            draws[l] = cam.DrawsLayer(l);
            const float limit = cam.CullDistance(l);
            sqrLimit[l] = limit * limit;
        }
    }
};

/// Whether the camera whose layers `reach` holds draws the renderer's mesh: a mesh with vertices, on a
/// layer the camera draws, in its frustum and within the layer's reach. `box` is then the mesh's world
/// box. Drawing and the culling with no display both ask this, so that what is visible is the same with
/// and without a window.
bool Draws(const LayerReach& reach, const Frustum& frustum, vec3 eye, const Renderer& r, const Mesh* mesh,
           Bounds& box) {
    const int layer = r.gameObject().layer() & 31;
    if (!mesh || mesh->vertexCount() == 0 || !reach.draws[layer]) return false;
    box = r.BoundsOf(mesh);
    // The distance first: it is the cheaper test, and most of a city is beyond it.
    return box.SqrDistance(eye) <= reach.sqrLimit[layer] && frustum.Sees(box);
}
}  // namespace

struct RenderSystem::CullView {
    Frustum frustum;
    vec3 eye;
    LayerReach reach;
    explicit CullView(const Camera& cam)
        : frustum(cam.projectionMatrix() * cam.worldToCameraMatrix()),
          eye(cam.transform().position()),
          reach(cam) {}
};

RenderSettings& RenderSettings::Current() { return RenderSystem::Get().settings; }

RenderSystem& RenderSystem::Get() { return Application::Current().Get<RenderSystem>(); }

RenderSystem::RenderSystem() {
    auto& app = Application::Current();
    phase_ = app.AddPhase(Phase::Draw, [this] {
        if (Drawing())
            DrawFrame();
        else
            UpdateVisibility();
    });
    sceneListener_ = SceneManager::OnSceneLoaded([this](Scene& s, LoadMode mode) {
        if (mode == LoadMode::Single) ReadSceneSettings(s, settings);
    });
    settledListener_ = SceneManager::OnSceneSettled([this](Scene&) {
        if (Drawing()) Prepare();
    });
    // Made after the scene loaded (nothing there drew): its settings still count.
    if (SceneManager::sceneCount() > 0) ReadSceneSettings(SceneManager::GetActiveScene(), settings);
}

RenderSystem::~RenderSystem() {
    if (Application* app = Application::TryCurrent()) {
        app->RemovePhase(phase_);
        SceneManager::RemoveListener(sceneListener_);
        SceneManager::RemoveListener(settledListener_);
    }
}

void RenderSystem::Add(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void RenderSystem::Remove(Camera* c) { std::erase(cameras_, c); }
void RenderSystem::Add(Renderer* r) {
    if (r->drawSlot_ >= 0) return;
    r->drawSlot_ = static_cast<int>(renderers_.size());
    renderers_.push_back(r);
}
void RenderSystem::Remove(Renderer* r) {
    if (r->drawSlot_ < 0) return;
    if (r->stillCell_ >= 0) LeaveGrid(*r);
    if (r->shownSlot_ >= 0) LeaveShown(*r);
    r->passed_ = false;
    r->stillPasses_ = 0;
    renderers_[static_cast<size_t>(r->drawSlot_)] = nullptr;
    r->drawSlot_ = -1;
    ++removals_;
    if (++gaps_ > 64 && gaps_ * 2 > renderers_.size()) Compact();
}
void RenderSystem::LeaveShown(Renderer& r) {
    const auto slot = static_cast<size_t>(r.shownSlot_);
    if (slot + 1 != shown_.size()) {
        shown_[slot] = shown_.back();
        shown_[slot]->shownSlot_ = static_cast<int>(slot);
    }
    shown_.pop_back();
    r.shownSlot_ = -1;
}

void RenderSystem::Mark(Renderer& r) {
    if (r.seenPass_ == pass_) return;
    r.seenPass_ = pass_;
    if (!r.visible_) appearing_.push_back(&r);
}

void RenderSystem::HandOver(const MeshPtr& mesh) {
    if (mesh->drawOnly && device_ && !mesh->released() && mesh->vertexCount() > 0 && device_->Upload(mesh))
        mesh->ReleaseLists();
}

void RenderSystem::Compact() const {
    if (gaps_ == 0) return;
    std::erase(renderers_, nullptr);
    for (size_t i = 0; i < renderers_.size(); ++i) renderers_[i]->drawSlot_ = static_cast<int>(i);
    gaps_ = 0;
}
void RenderSystem::Add(Light* l) {
    if (std::find(lights_.begin(), lights_.end(), l) == lights_.end()) lights_.push_back(l);
}
void RenderSystem::Remove(Light* l) { std::erase(lights_, l); }

std::vector<Camera*> RenderSystem::cameras() const {
    std::vector<Camera*> list = cameras_;
    std::stable_sort(list.begin(), list.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return list;
}

RenderDevice* RenderSystem::EnsureDevice(std::string* error) {
    if (device_) return device_.get();
    std::string e = "no graphics backend is installed";
    if (deviceFactory) device_ = deviceFactory(e);
    if (!device_ && error) *error = e;
    return device_.get();
}

Environment RenderSystem::MakeEnvironment() const {
    Environment env;
    const RenderSettings& s = settings;
    env.ambient = Rgb(s.ambient);
    env.fog = s.fog;
    env.fogColor = Rgb(s.fogColor);
    env.fogStart = s.fogStart;
    env.fogEnd = std::max(s.fogEnd, s.fogStart + 0.01f);
    env.skyTop = Rgb(s.skyTop);
    env.skyHorizon = Rgb(s.skyHorizon);
    env.skyGround = Rgb(s.skyGround);
    if (const Light* sun = Sun()) {
        env.sunDirection = glm::normalize(sun->transform().forward());
        env.sunColor = Rgb(sun->color) * sun->intensity;
    }
    return env;
}

const Light* RenderSystem::Sun() const {
    // The strongest directional light; the first of equals.
    const Light* sun = nullptr;
    float best = -1;
    for (const Light* l : lights_) {
        if (l->lightType != LightType::Directional) continue;
        const float power = l->intensity * (l->color.r + l->color.g + l->color.b);
        if (power <= best) continue;
        best = power;
        sun = l;
    }
    return sun;
}

vec3 RenderSystem::SunDirection() const {
    const Light* sun = Sun();
    return sun ? glm::normalize(sun->transform().forward()) : Environment{}.sunDirection;
}

void RenderSystem::Collect(const Camera& cam, std::vector<DrawItem>& opaque,
                           std::vector<DrawItem>& transparent, std::vector<Renderer*>* seen) {
    opaque.clear();
    transparent.clear();
    const mat4 view = cam.worldToCameraMatrix();
    const Frustum frustum(cam.projectionMatrix() * view);
    const vec3 eye = cam.transform().position();
    const vec3 forward = cam.transform().forward();
    const LayerReach reach(cam);
    // The point and spot lights, once for all renderers.
    struct Reach {
        Light* light;
        vec3 position;
        float range;
    };
    std::vector<Reach> reaches;
    for (Light* l : lights_)
        if (l->lightType != LightType::Directional && l->intensity > 0)
            reaches.push_back({l, l->transform().position(), l->range});
    std::vector<std::pair<float, Light*>> near;
    // One draw of a mesh for each of its sub-meshes, with the point and spot lights that reach its box.
    auto emit = [&](const MeshPtr& mesh, const mat4& model, Color tint, const Bounds& b,
                    const std::vector<MaterialPtr>& materials) {
        // Point and spot lights that reach the box, nearest first.
        near.clear();
        for (const Reach& l : reaches)
            if (b.SqrDistance(l.position) <= l.range * l.range)
                near.push_back({glm::distance(l.position, b.center), l.light});
        std::sort(near.begin(), near.end(), [](auto& a, auto& b) { return a.first < b.first; });
        DrawItem item;
        item.mesh = mesh;
        item.model = model;
        item.tint = tint;
        item.distance = glm::dot(b.center - eye, forward);
        item.lightCount = static_cast<int>(std::min<size_t>(near.size(), 4));
        for (int i = 0; i < item.lightCount; ++i) {
            Light& l = *near[static_cast<size_t>(i)].second;
            LightData& d = item.lights[i];
            d.position = l.transform().position();
            d.range = std::max(l.range, 1e-3f);
            d.color = Rgb(l.color) * l.intensity;
            if (l.lightType == LightType::Spot) {
                d.direction = glm::normalize(l.transform().forward());
                const float angle = std::clamp(l.spotAngle, 1.f, 179.f);
                d.spotCos = std::cos(glm::radians(angle * 0.5f));
                if (l.cookie && item.cookieLight < 0) {
                    item.cookieLight = i;
                    item.cookie = l.cookie;
                    mat4 pose =
                        glm::translate(mat4(1), d.position) * glm::mat4_cast(l.transform().rotation());
                    item.cookieMatrix =
                        glm::perspectiveLH_NO(glm::radians(angle), 1.f, 0.05f, d.range) * glm::inverse(pose);
                }
            }
        }
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            if (mesh->IndexCount(s) == 0) continue;
            item.subMesh = s;
            item.material = SubMeshMaterial(materials, s);
            (item.material->transparent() ? transparent : opaque).push_back(item);
        }
    };
    // The drawn members of each batch, merged after the walk.
    struct Group {
        RenderBatch* batch;
        std::vector<Renderer*> members;
        Bounds bounds;
    };
    std::vector<Group> groups;
    Compact();
    for (Renderer* r : renderers_) {
        MeshPtr mesh = r->DrawnMesh();
        // A mesh only drawn goes to the device when its renderer is first gathered, seen or not, so that
        // the device's copy is the only one: the lists of a whole city stay in memory otherwise.
        if (mesh) HandOver(mesh);
        Bounds b;
        if (!Draws(reach, frustum, eye, *r, mesh.get(), b)) {
            ++stats_.culled;
            continue;
        }
        if (r->batch && FitsVertexColor(r->Tint())) {
            auto g = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group& g) { return g.batch == r->batch.get(); });
            if (g == groups.end())
                groups.push_back({r->batch.get(), {r}, b});
            else {
                g->members.push_back(r);
                g->bounds.Encapsulate(b);
            }
        } else {
            emit(mesh, r->DrawMatrix(), r->Tint(), b, r->DrawnMaterials());
        }
        if (seen) seen->push_back(r);
    }
    for (Group& g : groups) {
        if (g.members.size() == 1) {
            Renderer* r = g.members[0];
            emit(r->DrawnMesh(), r->DrawMatrix(), r->Tint(), g.bounds, r->DrawnMaterials());
            continue;
        }
        Merge(*g.batch, g.members, device_.get());
        // Handed to the device at once, so that the lists of only one group are held at a time (a
        // crowded street merges many a frame).
        if (device_ && !g.batch->mesh->released() && device_->Upload(g.batch->mesh))
            g.batch->mesh->ReleaseLists();
        emit(g.batch->mesh, mat4(1), Color::White(), g.bounds, g.batch->materials);
    }
    std::stable_sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        int qa = a.material->EffectiveQueue(), qb = b.material->EffectiveQueue();
        return qa != qb ? qa < qb : a.distance < b.distance;
    });
    std::stable_sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        int qa = a.material->EffectiveQueue(), qb = b.material->EffectiveQueue();
        return qa != qb ? qa < qb : a.distance > b.distance;
    });
}

namespace {
constexpr int kStillPasses = 30;       ///< passes with the same box before a renderer joins the grid
constexpr float kStillCellSize = 64;   ///< metres, along x and z
constexpr float kStillMargin = 0.05f;  ///< metres added round a member's box, more than the rounding of
                                       ///< the cell's box and of its tests could take off
}  // namespace

bool RenderSystem::KeyOf(const Renderer& r, StillKey& key, Bounds& box) {
    if (!r.DrawsAtTransform()) return false;
    MeshPtr hold;
    const Mesh* mesh = r.PeekMesh(hold);
    // A mesh held for the call is made from the renderer's fields, which nothing watches.
    if (!mesh || hold || mesh->vertexCount() == 0) return false;
    box = r.BoundsOf(mesh);  // reads the matrix: the transform is clean now
    const Transform& t = r.transform();
    key = {mesh,
           mesh->id(),
           mesh->bounds(),
           &t,
           t.changeCount(),
           r.gameObject().componentsRevision(),
           r.gameObject().layer() & 31};
    return true;
}

void RenderSystem::NoteStill(Renderer& r) {
    if (r.stillPasses_ < kStillPasses) return;
    StillKey key;
    Bounds box;
    if (!KeyOf(r, key, box) || !r.WatchWhatItDraws()) {
        r.stillPasses_ = 0;
        return;
    }
    JoinGrid(r, key, box);
}

void RenderSystem::JoinGrid(Renderer& r, const StillKey& key, const Bounds& box) {
    const auto x = static_cast<int32_t>(std::floor(box.center.x / kStillCellSize));
    const auto z = static_cast<int32_t>(std::floor(box.center.z / kStillCellSize));
    const uint64_t at = (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
    auto [it, made] = cellIndex_.try_emplace(at, static_cast<int>(cells_.size()));
    if (made) cells_.emplace_back();
    StillCell& cell = cells_[static_cast<size_t>(it->second)];
    Bounds wide = box;
    wide.extents += vec3(kStillMargin);
    if (cell.members.empty()) {
        cell.box = wide;
        cell.layers = 0;
    } else {
        cell.box.Encapsulate(wide);
    }
    cell.layers |= 1u << key.layer;
    r.stillCell_ = it->second;
    r.stillSlot_ = static_cast<int>(cell.members.size());
    cell.members.push_back({&r, key});
}

void RenderSystem::LeaveGrid(Renderer& r) {
    auto& members = cells_[static_cast<size_t>(r.stillCell_)].members;
    const auto slot = static_cast<size_t>(r.stillSlot_);
    if (slot + 1 != members.size()) {
        members[slot] = members.back();
        members[slot].renderer->stillSlot_ = static_cast<int>(slot);
    }
    members.pop_back();
    r.stillCell_ = r.stillSlot_ = -1;
    r.stillPasses_ = 0;
    // The object is watched for as long as one of its renderers is a member.
    GameObject& go = r.gameObject();
    bool others = false;
    for (const auto& c : go.components())
        if (auto* o = dynamic_cast<const Renderer*>(c.get()); o && o != &r && o->stillCell_ >= 0)
            others = true;
    if (!others) go.SetWatched(false);
}

void RenderSystem::CheckGrid() {
    const World& world = Application::Current().world();
    if (world.watchedChanges() == gridChecked_) return;
    std::vector<Renderer*> changed;
    for (const StillCell& cell : cells_)
        for (const StillMember& m : cell.members) {
            StillKey key;
            Bounds box;
            if (!KeyOf(*m.renderer, key, box) || !(key == m.key)) changed.push_back(m.renderer);
        }
    for (Renderer* r : changed) LeaveGrid(*r);
    gridChecked_ = world.watchedChanges();
}

size_t RenderSystem::stillCount() const {
    size_t n = 0;
    for (const StillCell& cell : cells_) n += cell.members.size();
    return n;
}

bool RenderSystem::Heard(const Renderer& r) {
    const GameObject& go = r.gameObject();
    // Types only ever turn out to lack hooks, so a renderer that nothing heard of stays so while its
    // object's components stay.
    if (!r.heard_ && r.heardRevision_ == go.componentsRevision()) return false;
    r.heard_ = std::ranges::any_of(go.components(), [](const auto& c) {
        return c && Hooks::MayHave(*c, kHookBecameVisible | kHookBecameInvisible);
    });
    r.heardRevision_ = go.componentsRevision();
    return r.heard_;
}

bool RenderSystem::PassBy(Renderer& r, bool heardOnly) {
    if (heardOnly && !Heard(r)) {
        if (r.shownSlot_ >= 0) LeaveShown(r);
        r.visible_ = false;
        r.passed_ = true;
        anyPassed_ = true;
        return true;
    }
    if (r.passed_) CatchUp(r);
    return false;
}

void RenderSystem::CatchUp(Renderer& r) {
    r.passed_ = false;
    if (!SeenInLastPass(r)) return;
    r.visible_ = true;
    r.shownSlot_ = static_cast<int>(shown_.size());
    shown_.push_back(&r);
}

bool RenderSystem::SeenInLastPass(const Renderer& r) const {
    MeshPtr hold;
    const Mesh* mesh = r.PeekMesh(hold);
    Bounds b;
    return std::ranges::any_of(
        views_, [&](const CullView& v) { return Draws(v.reach, v.frustum, v.eye, r, mesh, b); });
}

void RenderSystem::Cull(const Camera& cam, bool heardOnly) {
    // The same tests as Collect's, with nothing gathered to draw.
    const CullView view(cam);
    if (heardOnly) nextViews_.push_back(view);
    const Frustum& frustum = view.frustum;
    const vec3 eye = view.eye;
    const LayerReach& reach = view.reach;
    Compact();
    CheckGrid();
    for (Renderer* r : renderers_) {
        if (r->stillCell_ >= 0) continue;
        if (PassBy(*r, heardOnly)) continue;
        MeshPtr hold;
        Bounds b;
        if (Draws(reach, frustum, eye, *r, r->PeekMesh(hold), b))
            Mark(*r);
        else
            ++stats_.culled;
        NoteStill(*r);
    }
    // A member's box lies inside its cell's: a cell the camera does not reach holds none it draws.
    for (const StillCell& cell : cells_) {
        if (cell.members.empty()) continue;
        float limit = -1;
        for (uint32_t bits = cell.layers; bits; bits &= bits - 1)
            if (const int l = std::countr_zero(bits); reach.draws[l])
                limit = std::max(limit, reach.sqrLimit[l]);
        if (limit < 0 || cell.box.SqrDistance(eye) > limit || !frustum.Sees(cell.box)) {
            stats_.culled += static_cast<int>(cell.members.size());
            continue;
        }
        for (const StillMember& m : cell.members) {
            if (PassBy(*m.renderer, heardOnly)) continue;
            Bounds b;
            if (Draws(reach, frustum, eye, *m.renderer, m.key.mesh, b))
                Mark(*m.renderer);
            else
                ++stats_.culled;
        }
    }
}

void RenderSystem::ApplyVisibility() {
    // The changes are gathered first: the hooks they call may add and remove renderers (a removed one
    // is skipped), and there are few of them in a frame, where there are many renderers. They are the
    // shown renderers not seen in this pass and the ones seen that were not shown, told in the order of
    // the renderers' list.
    std::vector<std::pair<Renderer*, bool>> changes;
    Compact();
    for (Renderer* r : shown_)
        if (r->seenPass_ != pass_) changes.push_back({r, false});
    for (Renderer* r : appearing_)
        if (!r->visible_ && r->drawSlot_ >= 0) changes.push_back({r, true});
    appearing_.clear();
    std::sort(changes.begin(), changes.end(),
              [](const auto& a, const auto& b) { return a.first->drawSlot_ < b.first->drawSlot_; });
    // Every renderer gathered is in the list; only after a hook took one away is the list searched (by
    // address: a renderer destroyed at once is not read).
    const uint64_t removals = removals_;
    for (auto [r, v] : changes)
        if (removals_ == removals || std::find(renderers_.begin(), renderers_.end(), r) != renderers_.end()) {
            // The list follows the flag: set here, before the hooks, which may disable the renderer.
            if (v && !r->visible_) {
                r->shownSlot_ = static_cast<int>(shown_.size());
                shown_.push_back(r);
            } else if (!v && r->visible_ && r->shownSlot_ >= 0) {
                LeaveShown(*r);
            }
            r->SetVisible(v);
        }
}

void RenderSystem::UpdateVisibility() {
    stats_ = {};
    ++pass_;
    appearing_.clear();
    nextViews_.clear();
    for (Camera* cam : cameras()) Cull(*cam, true);
    views_.swap(nextViews_);
    ApplyVisibility();
}

bool RenderSystem::Drawing() {
    const bool display = !Application::Current().options().headless;
    return (display && device_) || (drawWithoutDisplay && EnsureDevice());
}

void RenderSystem::Render(bool ahead) {
    // Every renderer's visibility is worked out here: those the last pass passed by start from what it
    // would have found.
    if (anyPassed_) {
        Compact();
        for (Renderer* r : renderers_)
            if (r->passed_) CatchUp(*r);
        anyPassed_ = false;
    }
    stats_ = {};
    ++pass_;
    appearing_.clear();
    std::vector<Renderer*> seen;
    std::vector<DrawItem> opaque, transparent;
    const Environment env = MakeEnvironment();
    device_->BeginFrame(Screen::width(), Screen::height());
    // The UI is gathered first: while an opaque picture covers the whole screen (the black of a fade,
    // held), nothing of the views beneath it shows, and the cameras that draw on the screen only
    // mark what they see, as with no display. Drawn ahead, every camera draws: its first draw is paid.
    ui_.Clear(Screen::width(), Screen::height());
    if (auto* sources = Application::Current().Find<UiSources>()) {
        auto list = sources->sources;
        std::stable_sort(list.begin(), list.end(),
                         [](UiSource* a, UiSource* b) { return a->order < b->order; });
        for (UiSource* s : list) s->FillUi(ui_);
    }
    const bool covered = !ahead && CoversScreen(ui_);
    bool screenDrawn = false;
    for (Camera* cam : cameras()) {
        if (covered && !cam->targetTexture) {
            Cull(*cam);
            continue;
        }
        Collect(*cam, opaque, transparent, &seen);
        ViewData view = cam->MakeView();
        view.environment = env;
        device_->DrawView(view, opaque, transparent);
        if (!view.target) screenDrawn = true;
        for (auto* list : {&opaque, &transparent})
            for (auto& item : *list) {
                // An opaque lit surface is drawn again for each point or spot light that reaches it.
                const int times = 1 + (list == &opaque && !item.material->unlit() ? item.lightCount : 0);
                stats_.drawCalls += times;
                stats_.triangles += times * static_cast<int>(item.mesh->IndexCount(item.subMesh) / 3);
            }
    }
    if (!screenDrawn) {
        // No camera draws the frame: it is cleared to black, as an empty screen is.
        ViewData view;
        view.clear = ClearFlags::SolidColor;
        view.viewportSize = {Screen::width(), Screen::height()};
        device_->DrawView(view, {}, {});
    }
    // Visibility: seen by at least one camera this frame.
    if (!ahead) {
        for (Renderer* r : seen) Mark(*r);
        ApplyVisibility();
    }
    if (!ui_.calls.empty()) device_->DrawUi(ui_);
}

void RenderSystem::DrawFrame() {
    if (!device_) return UpdateVisibility();
    Render();
    device_->Present();
}

void RenderSystem::Prepare() {
    if (!EnsureDevice()) return;
    Render(true);
    // The driver's own share of the drawing too: a software one does most of it at the next wait.
    device_->Finish();
}

TexturePtr RenderSystem::RenderCameras(std::span<Camera* const> list, int width, int height,
                                       std::string* error) {
    if (!EnsureDevice(error)) return nullptr;
    auto target = std::make_shared<Texture>(std::max(width, 1), std::max(height, 1), Color::Black());
    const Environment env = MakeEnvironment();
    std::vector<DrawItem> opaque, transparent;
    for (Camera* cam : list) {
        if (!cam) continue;
        TexturePtr own = cam->targetTexture;
        cam->targetTexture = target;  // the viewport is then measured in the picture
        Collect(*cam, opaque, transparent);
        ViewData view = cam->MakeView();
        view.environment = env;
        device_->DrawView(view, opaque, transparent);
        cam->targetTexture = std::move(own);
    }
    return target;
}

TexturePtr RenderSystem::Capture(std::string* error) {
    if (!EnsureDevice(error)) return nullptr;
    Render();
    return device_->ReadFrame();
}

}  // namespace ct
