/*
 * Builds meshes from a JSON recipe of parts, each holding shapes and further parts. BuildModel
 * reads the named materials first, then RecipeReader walks the tree; for each shape it calls
 * MeshBuilder::Begin and one of the Add functions, which send their faces through Tri. Finish
 * turns what was gathered into a mesh. FlattenModel merges a finished tree into one mesh, and
 * Shapes makes single-shape meshes through the same builder. Problems in a recipe are reported to
 * the ReadContext, and reading goes on with what is usable.
 */
#include "platform/render/assets/model_recipe.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "platform/render/assets/render_assets.h"
#include "platform/render/material.h"

namespace ct {

namespace {

constexpr float kPi = 3.14159265358979f;

/// Gathers flat-shaded triangles, one sub-mesh per material.
struct MeshBuilder {
    // These four lists run in parallel, one entry per vertex, and must grow together. Likewise
    // subs[i] holds the triangles drawn with materials[i].
    std::vector<vec3> v, n;
    std::vector<vec2> uv;
    std::vector<Color> c;
    std::vector<std::vector<uint32_t>> subs;
    std::vector<MaterialPtr> materials;
    // The shape being added.
    mat4 m{1};
    glm::mat3 normalMatrix{1};
    Color color = Color::White();
    size_t sub = 0;

    // Must come before the first Tri, since `sub` points at nothing until a sub-mesh exists.
    // Materials are compared by pointer, so shapes that share one end up in the same sub-mesh.
    void Begin(const mat4& matrix, Color col, const MaterialPtr& material) {
        m = matrix;
        // The inverse transpose keeps directions square to their surface under uneven scale. With
        // a scale of (2, 1, 1), the normal (1, 1, 0) turns to (0.5, 1, 0).
        normalMatrix = glm::transpose(glm::inverse(glm::mat3(matrix)));
        color = col;
        auto it = std::find(materials.begin(), materials.end(), material);
        sub = static_cast<size_t>(it - materials.begin());
        if (it == materials.end()) {
            materials.push_back(material);
            subs.emplace_back();
        }
    }

    /// A triangle in the shape's space, turned so that its front faces `outward`.
    void Tri(vec3 a, vec3 b, vec3 d, vec3 outward, vec2 ua = {0, 0}, vec2 ub = {0, 1}, vec2 ud = {1, 1}) {
        vec3 A = vec3(m * vec4(a, 1)), B = vec3(m * vec4(b, 1)), D = vec3(m * vec4(d, 1));
        vec3 out = normalMatrix * outward;
        vec3 f = glm::cross(B - A, D - A);
        // A triangle without area has no normal and is dropped. Shapes rely on this where corners
        // coincide, as in the sides of a cone with a zero base radius.
        if (glm::length(f) < 1e-12f) return;
        // Facing is settled after the transform, so callers need not care about corner order and a
        // mirroring scale comes out right as well. The texture coordinates move with their
        // corners.
        if (glm::dot(f, out) < 0) {
            std::swap(B, D);
            std::swap(ub, ud);
            f = -f;
        }
        vec3 normal = glm::normalize(f);
        // Vertices are not shared between triangles, because each triangle has its own flat
        // normal. A box of 12 triangles therefore has 36 vertices.
        auto base = static_cast<uint32_t>(v.size());
        for (auto [p, t] : {std::pair{A, ua}, std::pair{B, ub}, std::pair{D, ud}}) {
            v.push_back(p);
            n.push_back(normal);
            uv.push_back(t);
            c.push_back(color);
        }
        subs[sub].insert(subs[sub].end(), {base, base + 1, base + 2});
    }
    // The corners go around the edge, and a to d is the diagonal both triangles share. Given out
    // of order, they would make a folded face.
    void Quad(vec3 a, vec3 b, vec3 d, vec3 e, vec3 outward) {
        Tri(a, b, d, outward, {0, 0}, {0, 1}, {1, 1});
        Tri(a, d, e, outward, {0, 0}, {1, 1}, {1, 0});
    }

    // Moves the lists out, so the builder is spent afterwards. The tangents come after normals and
    // texture coordinates, from which they are worked out.
    MeshPtr Finish(std::string name) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = std::move(name);
        mesh->SetVertices(std::move(v));
        mesh->SetNormals(std::move(n));
        mesh->SetUVs(std::move(uv));
        mesh->SetColors(std::move(c));
        mesh->SetSubMeshCount(static_cast<int>(subs.size()));
        for (size_t i = 0; i < subs.size(); ++i) mesh->SetTriangles(std::move(subs[i]), static_cast<int>(i));
        mesh->RecalculateTangents();
        mesh->defaultMaterials = materials;
        return mesh;
    }
};

void AddBox(MeshBuilder& b, vec3 size) {
    vec3 h = size * 0.5f;
    // Each axis gives two faces, with the other two axes spanning them. For size (2, 4, 6) the +x
    // face is centred at (1, 0, 0) and reaches ±2 in y and ±3 in z.
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.f, 1.f}) {
            vec3 nrm(0);
            nrm[axis] = s;
            vec3 t1(0), t2(0);
            t1[(axis + 1) % 3] = 1;
            t2[(axis + 2) % 3] = 1;
            vec3 c = nrm * h;
            vec3 e1 = t1 * h, e2 = t2 * h;
            b.Quad(c - e1 - e2, c - e1 + e2, c + e1 + e2, c + e1 - e2, nrm);
        }
}

// Lays a grid over each face of the full box, then pulls the points onto the rounded surface with
// `place`.
void AddRoundedBox(MeshBuilder& b, vec3 size, float radius, int segments) {
    vec3 h = glm::max(size * 0.5f, vec3(1e-4f));
    // Kept just below the smallest half size, so the inner box has some width on each axis and the
    // two rounded bands of a face do not meet.
    float r = std::clamp(radius, 0.f, std::min({h.x, h.y, h.z}) * 0.999f);
    if (r <= 0) return AddBox(b, size);
    segments = std::clamp(segments, 1, 8);
    vec3 inner = h - r;
    // Grid lines along an axis: dense in the rounded bands, one span across the flat middle.
    auto lines = [&](int axis) {
        std::vector<float> l;
        // Runs from the outer face inwards, then the second loop goes back out. With a half size
        // of 1, radius 0.2 and 2 segments the lines are -1, -0.941, -0.8, 0.8, 0.941 and 1.
        for (int i = 0; i <= segments; ++i)
            l.push_back(-(inner[axis] + r * std::cos(i * kPi / 2 / segments)));
        for (int i = segments; i >= 0; --i) l.push_back(inner[axis] + r * std::cos(i * kPi / 2 / segments));
        return l;
    };
    auto place = [&](vec3 q) {
        // The nearest point of the inner box is the centre of the rounding, and the result lies r
        // away from it. On the flat middle that distance is already r, so the point stays put.
        vec3 c = glm::clamp(q, -inner, inner), d = q - c;
        return glm::length(d) > 1e-7f ? c + glm::normalize(d) * r : q;
    };
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.f, 1.f}) {
            int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
            auto l1 = lines(a1), l2 = lines(a2);
            for (size_t i = 0; i + 1 < l1.size(); ++i)
                for (size_t j = 0; j + 1 < l2.size(); ++j) {
                    auto at = [&](size_t x, size_t y) {
                        vec3 q(0);
                        q[axis] = s * h[axis];
                        q[a1] = l1[x];
                        q[a2] = l2[y];
                        return place(q);
                    };
                    vec3 p0 = at(i, j), p1 = at(i, j + 1), p2 = at(i + 1, j + 1), p3 = at(i + 1, j);
                    // The box is convex and centred on the origin, so the middle of a cell also
                    // serves as its outward direction.
                    vec3 mid = (p0 + p1 + p2 + p3) * 0.25f;
                    b.Tri(p0, p1, p2, mid);
                    b.Tri(p0, p2, p3, mid);
                }
        }
}

// Centred on the origin along y. Equal radii make a cylinder, and a top radius near zero makes a
// pointed cone.
void AddCone(MeshBuilder& b, float radius, float topRadius, float height, int segments) {
    segments = std::clamp(segments, 3, 64);
    float y0 = -height / 2, y1 = height / 2;
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        vec3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
        vec3 out = glm::normalize(d0 + d1);
        vec3 b0 = d0 * radius + vec3(0, y0, 0), b1 = d1 * radius + vec3(0, y0, 0);
        vec3 t0 = d0 * topRadius + vec3(0, y1, 0), t1 = d1 * topRadius + vec3(0, y1, 0);
        // The side leans upwards by the difference in radius over the height: radius 1, top 0 and
        // height 2 give 0.5. The lower bound on the height avoids dividing by zero.
        vec3 sideOut = out + vec3(0, (radius - topRadius) / std::max(height, 1e-4f), 0);
        // With no top ring to speak of, the side is one triangle per segment and needs no cap.
        if (topRadius > 1e-5f) {
            b.Quad(b0, t0, t1, b1, sideOut);
            b.Tri(vec3(0, y1, 0), t0, t1, {0, 1, 0});
        } else {
            b.Tri(b0, vec3(0, y1, 0), b1, sideOut);
        }
        if (radius > 1e-5f) b.Tri(vec3(0, y0, 0), b0, b1, {0, -1, 0});
    }
}

void AddSphere(MeshBuilder& b, float radius, int segments, int rings) {
    segments = std::clamp(segments, 3, 64);
    rings = std::clamp(rings, 2, 48);
    // Ring 0 is the pole at -y and the last ring the pole at +y; with 8 rings, ring 4 is the
    // equator. Segment 0 faces +z.
    auto at = [&](int ring, int seg) {
        float th = kPi * ring / rings, ph = 2 * kPi * seg / segments;
        return vec3(std::sin(th) * std::sin(ph), -std::cos(th), std::sin(th) * std::cos(ph)) * radius;
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            vec3 p0 = at(r, s), p1 = at(r + 1, s), p2 = at(r + 1, s + 1), p3 = at(r, s + 1);
            vec3 mid = (p0 + p1 + p2 + p3) * 0.25f;
            if (r > 0) b.Tri(p0, p1, p2, mid);
            if (r + 1 < rings) b.Tri(p0, p2, p3, mid);
        }
}

// Positive for a counterclockwise outline with x right and y up: (0,0), (1,0), (1,1), (0,1) gives
// 1, and the reverse order gives -1.
float SignedArea(const std::vector<vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        vec2 u = p[i], w = p[(i + 1) % p.size()];
        a += u.x * w.y - w.x * u.y;
    }
    return a * 0.5f;
}

/// Ear clipping of a simple polygon; indices three by three.
std::vector<size_t> Triangulate(const std::vector<vec2>& p) {
    std::vector<size_t> idx(p.size()), out;
    for (size_t i = 0; i < p.size(); ++i) idx[i] = i;
    // Multiplying the corner tests by this sign lets outlines of either direction through the same
    // code.
    const float orient = SignedArea(p) >= 0 ? 1.f : -1.f;
    auto cross = [](vec2 a, vec2 b, vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    size_t guard = 0;
    while (idx.size() > 3 && guard++ < p.size() * p.size()) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            size_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            // A corner that bends inwards or runs straight cannot be cut off as an ear.
            if (cross(p[ia], p[ib], p[ic]) * orient <= 0) continue;
            bool inside = false;
            for (size_t k : idx) {
                if (k == ia || k == ib || k == ic) continue;
                // A remaining point inside the ear, or on its edge, blocks it, since cutting there
                // would cover space outside the outline.
                if (cross(p[ia], p[ib], p[k]) * orient >= 0 && cross(p[ib], p[ic], p[k]) * orient >= 0 &&
                    cross(p[ic], p[ia], p[k]) * orient >= 0) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            out.insert(out.end(), {ia, ib, ic});
            // Taking out the tip leaves a polygon with one point fewer, so five points end as
            // three triangles.
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not a simple polygon: what is left stays open
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

// The outline lies in the xy plane, and the depth is split evenly to both sides of z = 0.
void AddExtrusion(MeshBuilder& b, const std::vector<vec2>& pts, float depth) {
    if (pts.size() < 3) return;
    float z0 = -depth / 2, z1 = depth / 2;
    auto tris = Triangulate(pts);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        vec2 a = pts[tris[i]], c = pts[tris[i + 1]], d = pts[tris[i + 2]];
        b.Tri({a, z0}, {c, z0}, {d, z0}, {0, 0, -1});
        b.Tri({a, z1}, {c, z1}, {d, z1}, {0, 0, 1});
    }
    const float orient = SignedArea(pts) >= 0 ? 1.f : -1.f;
    for (size_t i = 0; i < pts.size(); ++i) {
        vec2 a = pts[i], c = pts[(i + 1) % pts.size()], e = c - a;
        // For a counterclockwise outline the outside is to the right of each edge: a bottom edge
        // (1, 0) gives (0, -1). The sign turns it round for a clockwise one.
        vec3 out = vec3(e.y, -e.x, 0) * orient;
        b.Quad({a, z0}, {a, z1}, {c, z1}, {c, z0}, out);
    }
}

template <class T>
bool Get(const Json& j, const char* key, T& out, ReadContext& ctx) {
    if (!j.contains(key)) return false;
    ReadContext::Scope s(ctx, key);
    Codec<T>::Read(j[key], out, ctx);
    return true;
}

struct RecipeReader {
    ReadContext& ctx;
    std::map<std::string, MaterialPtr> named;
    MaterialPtr first;

    // Without a "material" key the shape takes the first material read from the recipe, or the
    // default one if there is none. A string is looked up among the recipe's names first; anything
    // else, or an unmatched name, goes to the codec.
    MaterialPtr Material(const Json& shape) {
        if (!shape.contains("material")) return first ? first : RenderAssets::Get().DefaultMaterial();
        ReadContext::Scope s(ctx, "material");
        const Json& m = shape["material"];
        if (m.is_string()) {
            auto it = named.find(m.get<std::string>());
            if (it != named.end()) return it->second;
        }
        MaterialPtr mat;
        Codec<MaterialPtr>::Read(m, mat, ctx);
        return mat ? mat : RenderAssets::Get().DefaultMaterial();
    }

    void Shape(MeshBuilder& b, const Json& s) {
        if (!s.is_object()) return ctx.Error("expected a shape");
        static const char* known[] = {"shape",    "size",  "radius", "topRadius", "height",
                                      "segments", "rings", "points", "depth",     "position",
                                      "rotation", "scale", "color",  "material",  "name"};
        // Unknown keys are reported but do not stop the shape from being built.
        for (const auto& item : s.items()) {
            const std::string& k = item.key();
            if (std::none_of(std::begin(known), std::end(known), [&](const char* x) { return k == x; })) {
                ReadContext::Scope e(ctx, k);
                ctx.Error("unknown key");
            }
        }
        std::string kind;
        if (!Get(s, "shape", kind, ctx)) return ctx.Error("a shape needs \"shape\"");
        vec3 pos{0}, scale{1}, size{1};
        quat rot{1, 0, 0, 0};
        Color color = Color::White();
        float radius = 0.5f, topRadius = 0, height = 1, depth = 0.2f;
        // A rounded box counts segments across one rounded band, the round shapes count them
        // around the whole circle, hence the different defaults. `kind` has to be read before
        // this.
        int segments = kind == "roundedBox" ? 2 : 12, rings = 8;
        std::vector<vec2> points;
        Get(s, "position", pos, ctx);
        Get(s, "rotation", rot, ctx);
        Get(s, "scale", scale, ctx);
        Get(s, "size", size, ctx);
        Get(s, "color", color, ctx);
        Get(s, "radius", radius, ctx);
        Get(s, "topRadius", topRadius, ctx);
        Get(s, "height", height, ctx);
        Get(s, "depth", depth, ctx);
        Get(s, "segments", segments, ctx);
        Get(s, "rings", rings, ctx);
        Get(s, "points", points, ctx);
        // Scale acts first, then rotation, then position. Unrotated, the point (1, 0, 0) with
        // scale 2 and position (0, 3, 0) lands at (2, 3, 0).
        mat4 m = glm::translate(mat4(1), pos) * glm::mat4_cast(rot) * glm::scale(mat4(1), scale);
        b.Begin(m, color, Material(s));
        if (kind == "box")
            AddBox(b, size);
        else if (kind == "roundedBox")
            AddRoundedBox(b, size, radius, segments);
        else if (kind == "cylinder")
            AddCone(b, radius, radius, height, segments);
        else if (kind == "cone")
            AddCone(b, radius, topRadius, height, segments);
        else if (kind == "sphere")
            AddSphere(b, radius, segments, rings);
        else if (kind == "extrusion") {
            if (points.size() < 3) ctx.Error("an extrusion needs three points or more");
            AddExtrusion(b, points, depth);
        } else {
            ReadContext::Scope e(ctx, "shape");
            ctx.Error("unknown shape \"" + kind + "\"");
        }
    }

    // Calls itself for nested parts; the recipe's root is read as a part too, which is why
    // "materials" is accepted here although BuildModel has read it already. "note" is accepted and
    // not read.
    void Part(const Json& j, ModelPart& part) {
        if (!j.is_object()) return ctx.Error("expected a part");
        for (auto& [k, v] : j.items())
            if (k != "name" && k != "position" && k != "rotation" && k != "scale" && k != "shapes" &&
                k != "parts" && k != "materials" && k != "note") {
                ReadContext::Scope e(ctx, k);
                ctx.Error("unknown key");
            }
        Get(j, "name", part.name, ctx);
        Get(j, "position", part.position, ctx);
        Get(j, "rotation", part.rotation, ctx);
        Get(j, "scale", part.scale, ctx);
        if (j.contains("shapes")) {
            ReadContext::Scope s(ctx, "shapes");
            if (!j["shapes"].is_array()) {
                ctx.Error("expected a list of shapes");
            } else {
                // One builder for the whole part, so its shapes become a single mesh in the part's
                // own space.
                MeshBuilder b;
                for (size_t i = 0; i < j["shapes"].size(); ++i) {
                    ReadContext::Scope e(ctx, "[" + std::to_string(i) + "]");
                    Shape(b, j["shapes"][i]);
                }
                // A part that yields no triangles keeps a null mesh, which Flatten tests for.
                if (!b.v.empty()) part.mesh = b.Finish(part.name);
            }
        }
        if (j.contains("parts")) {
            ReadContext::Scope s(ctx, "parts");
            if (!j["parts"].is_array()) return ctx.Error("expected a list of parts");
            // Sized before the loop, so the references handed to the nested calls stay valid while
            // the children are filled in.
            part.parts.resize(j["parts"].size());
            for (size_t i = 0; i < j["parts"].size(); ++i) {
                ReadContext::Scope e(ctx, "[" + std::to_string(i) + "]");
                Part(j["parts"][i], part.parts[i]);
            }
        }
    }
};

void Flatten(const ModelPart& part, const mat4& parent, MeshBuilder& b) {
    mat4 m = parent * glm::translate(mat4(1), part.position) * glm::mat4_cast(part.rotation) *
             glm::scale(mat4(1), part.scale);
    if (part.mesh) {
        const Mesh& mesh = *part.mesh;
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            MaterialPtr mat =
                static_cast<size_t>(s) < mesh.defaultMaterials.size() ? mesh.defaultMaterials[s] : nullptr;
            // Called here to pick the sub-mesh for the material; the vertices below are
            // transformed and coloured directly, without Tri. Parts that use the same material
            // pointer are merged.
            b.Begin(m, Color::White(), mat);
            auto base = static_cast<uint32_t>(b.v.size());
            // Maps old vertex numbers to new ones within this sub-mesh, so shared vertices stay
            // shared. The triangles 7 8 9 and 9 8 10 add four vertices, not six.
            std::map<uint32_t, uint32_t> remap;
            for (uint32_t i : mesh.GetTriangles(s)) {
                auto [it, added] = remap.emplace(i, 0);
                if (added) {
                    it->second = static_cast<uint32_t>(b.v.size());
                    b.v.push_back(vec3(m * vec4(mesh.vertices()[i], 1)));
                    b.n.push_back(i < mesh.normals().size() ? glm::normalize(nm * mesh.normals()[i])
                                                            : vec3(0, 1, 0));
                    b.uv.push_back(i < mesh.uv().size() ? mesh.uv()[i] : vec2(0));
                    b.c.push_back(i < mesh.colors().size() ? mesh.colors()[i] : Color::White());
                }
                b.subs[b.sub].push_back(it->second);
            }
            (void)base;
        }
    }
    for (auto& p : part.parts) Flatten(p, m, b);
}

}  // namespace

// Returns a part even when the recipe is unusable, so callers learn of failure from the context
// and not from a null result.
std::shared_ptr<ModelPart> BuildModel(const Json& recipe, ReadContext& ctx) {
    auto root = std::make_shared<ModelPart>();
    RecipeReader r{ctx, {}, nullptr};
    if (!recipe.is_object()) {
        ctx.Error("expected a model recipe: an object with \"shapes\" or \"parts\"");
        return root;
    }
    // Has to come before the parts, whose shapes look materials up by name.
    if (recipe.contains("materials")) {
        ReadContext::Scope s(ctx, "materials");
        if (!recipe["materials"].is_object()) {
            ctx.Error("expected named materials");
        } else {
            for (auto& [name, desc] : recipe["materials"].items()) {
                ReadContext::Scope e(ctx, name);
                MaterialPtr m = RenderAssets::ReadMaterial(desc, ctx);
                if (!m) continue;
                // A name given inside the material wins over its key in the recipe, but shapes
                // still find it by the key.
                if (m->name.empty()) m->name = name;
                r.named[name] = m;
                if (!r.first) r.first = m;
            }
        }
    }
    r.Part(recipe, *root);
    return root;
}

// Starts from the identity, so the model's own position, rotation and scale are baked into the
// vertices as well.
MeshPtr FlattenModel(const ModelPart& model) {
    MeshBuilder b;
    Flatten(model, mat4(1), b);
    return b.Finish(model.name);
}

namespace Shapes {
namespace {
MeshPtr One(Color c, const std::function<void(MeshBuilder&)>& add) {
    MeshBuilder b;
    b.Begin(mat4(1), c, nullptr);
    add(b);
    auto m = b.Finish("");
    // Begin needed an entry to open a sub-mesh, but it was null, so the list is emptied and the
    // mesh carries no default material.
    m->defaultMaterials.clear();
    return m;
}
}  // namespace
MeshPtr Box(vec3 size, Color c) {
    return One(c, [&](MeshBuilder& b) { AddBox(b, size); });
}
MeshPtr Sphere(float radius, int segments, int rings, Color c) {
    return One(c, [&](MeshBuilder& b) { AddSphere(b, radius, segments, rings); });
}
MeshPtr Cylinder(float radius, float height, int segments, Color c) {
    return One(c, [&](MeshBuilder& b) { AddCone(b, radius, radius, height, segments); });
}
// Lies flat in xz and has a front towards +y only.
MeshPtr Plane(vec2 size, Color c) {
    return One(c, [&](MeshBuilder& b) {
        vec3 h(size.x / 2, 0, size.y / 2);
        b.Quad({-h.x, 0, -h.z}, {-h.x, 0, h.z}, {h.x, 0, h.z}, {h.x, 0, -h.z}, {0, 1, 0});
    });
}
// Stands upright in xy with its front towards -z. A size of (2, 4) reaches from -1 to 1 in x and
// from -2 to 2 in y.
MeshPtr Quad(vec2 size, Color c) {
    return One(c, [&](MeshBuilder& b) {
        vec2 h = size * 0.5f;
        b.Quad({-h.x, -h.y, 0}, {-h.x, h.y, 0}, {h.x, h.y, 0}, {h.x, -h.y, 0}, {0, 0, -1});
    });
}
}  // namespace Shapes

}  // namespace ct
