/*
 * Reads rig recipes, builds them into bone objects under a model, and draws each bone's part.
 * Rig::Read stores bones so that a parent's index is lower than its children's, and InverseBinds
 * and Skeleton::Build rely on that to work in one forward pass. Bone indices are shared by the
 * rig's bones, the skeleton's `bones_` and the inverse bind matrices, so the three must stay in
 * step. BonePart fetches its mesh lazily from a cache keyed by its geometry, and
 * Skeleton::SkinMatrices combines the current pose with the rig's bind pose for skinned meshes.
 */
#include "platform/animation/skeleton.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/animation/library.h"
#include "platform/core/application.h"
#include "platform/core/log.h"

namespace ct {

CT_COMPONENT(BonePart, Renderer);
CT_COMPONENT(Skeleton);

// The position in the name table is the enum value, so the table must keep the order of the enum:
// "Neck" is found at 3, which is HumanBone::Neck. The match is exact, including case.
std::optional<HumanBone> HumanBoneByName(std::string_view name) {
    const auto& names = EnumText<HumanBone>::names;
    for (size_t i = 0; i < std::size(names); ++i)
        if (name == names[i]) return static_cast<HumanBone>(i);
    return std::nullopt;
}

void BonePart::Describe(Type<BonePart>& type) {
    type.Field("shape", &BonePart::shape)
        .Field("size", &BonePart::size)
        .Field("center", &BonePart::center)
        .Field("taper", &BonePart::taper)
        .Field("color", &BonePart::color)
        .Field("slot", &BonePart::slot);
}

namespace {
using PartKey = std::array<uint32_t, 8>;  // shape, size, centre, taper, as bits (a NaN compares too)

// Every field that BuildPartMesh reads must be in the key, or two different parts would share one
// mesh. Colour and slot stay out because they don't alter the geometry.
PartKey KeyOf(const BonePart& part) {
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    return {static_cast<uint32_t>(part.shape),
            bits(part.size.x),
            bits(part.size.y),
            bits(part.size.z),
            bits(part.center.x),
            bits(part.center.y),
            bits(part.center.z),
            bits(part.taper)};
}
}  // namespace

// The key travels with the mesh so that BuildMesh can tell when the part's fields have changed
// since.
struct BonePart::MeshKind {
    PartKey key;
    MeshPtr mesh;
};

MeshPtr BonePart::DrawnMesh() const {
    BuildMesh();
    return mesh_->mesh;
}

// The part itself keeps the mesh alive through `mesh_`, so the caller's holder is left untouched.
// The raw pointer is good until a changed field makes BuildMesh take another mesh.
const Mesh* BonePart::PeekMesh(MeshPtr&) const {
    BuildMesh();
    return mesh_->mesh.get();
}

/// The part meshes of a run, one for each shape, size, centre and taper: a crowd of people of the same
/// rig holds one mesh for each kind of limb, not one for each limb. A part's colour is its renderer's
/// tint, never the mesh's, so one mesh serves people dressed differently. Held weakly: a kind that no
/// part shows any more goes with its last part.
struct BonePart::PartMeshes {
    std::map<PartKey, std::weak_ptr<const MeshKind>> kinds;
    size_t sweepAt = 64;  ///< the entries at which the expired ones are dropped next

    std::shared_ptr<const MeshKind> For(const BonePart& part, const PartKey& key) {
        // Creates an empty entry for a new key. The reference stays valid while the mesh is built,
        // since map nodes don't move.
        std::weak_ptr<const MeshKind>& slot = kinds[key];
        if (auto held = slot.lock()) return held;
        PartMesh m = BuildPartMesh(part);
        auto mesh = std::make_shared<Mesh>();
        mesh->name = "part";
        mesh->SetVertices(std::move(m.positions));
        mesh->SetNormals(std::move(m.normals));
        mesh->SetTriangles(std::move(m.indices));
        auto kind = std::make_shared<const MeshKind>(MeshKind{key, std::move(mesh)});
        slot = kind;
        // Swept only after the new kind is stored and held by `kind`, so the sweep can't remove
        // it. Doubling the threshold keeps sweeps rare: 50 live entries put the next one at 100,
        // while 10 put it at 64.
        if (kinds.size() >= sweepAt) {
            std::erase_if(kinds, [](const auto& e) { return e.second.expired(); });
            sweepAt = std::max<size_t>(64, kinds.size() * 2);
        }
        return kind;
    }
};

void BonePart::BuildMesh() const {
    const PartKey key = KeyOf(*this);
    // Comparing on every call lets fields be edited freely, with no need to announce the change.
    if (!mesh_ || key != mesh_->key) mesh_ = Application::Current().Get<PartMeshes>().For(*this, key);
}

std::vector<MaterialPtr> BonePart::DrawnMaterials() const {
    if (!sharedMaterials.empty()) return sharedMaterials;
    // One plain lit material for every part; the part's colour tints it.
    struct PartMaterial {
        MaterialPtr material = std::make_shared<Material>("Lit");
    };
    return {Application::Current().Get<PartMaterial>().material};
}

PartMesh BuildPartMesh(const BonePart& part) {
    vec3 h = part.size * 0.5f;
    float t = part.taper;
    // Top (+y) face corners, then bottom; the wedge's top covers the back 40% only.
    float topFront = part.shape == PartShape::Wedge ? -h.z + 0.8f * h.z : h.z;
    // Corners 0 to 3 are the top and 4 to 7 lie below them in the same order. For a wedge 1 m
    // deep, h.z is 0.5 and topFront is -0.1, so the top runs from -0.5 to -0.1. Taper scales only
    // x and z of the bottom corners.
    vec3 c[8] = {{-h.x, h.y, -h.z},        {h.x, h.y, -h.z},           {h.x, h.y, topFront},
                 {-h.x, h.y, topFront},    {-h.x * t, -h.y, -h.z * t}, {h.x * t, -h.y, -h.z * t},
                 {h.x * t, -h.y, h.z * t}, {-h.x * t, -h.y, h.z * t}};
    // The faces need not be wound alike, because the loop below tests each one and flips it if
    // necessary.
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {3, 2, 6, 7},
                             {0, 4, 5, 1}, {1, 5, 6, 2}, {0, 3, 7, 4}};
    PartMesh m;
    // Corners are copied for each face, 24 vertices and 36 indices in all, because a flat-shaded
    // face needs its own normal at every corner.
    for (auto& f : faces) {
        vec3 q[4];
        vec3 mid(0);
        for (int i = 0; i < 4; ++i) mid += (q[i] = c[f[i]] + part.center) * 0.25f;
        vec3 n = glm::cross(q[1] - q[0], q[2] - q[0]);
        // The first triangle may have no area: with a taper of 0, corners 4 and 5 coincide, so
        // face 0, 4, 5, 1 takes its normal from the second triangle.
        if (glm::length(n) < 1e-12f) n = glm::cross(q[2] - q[0], q[3] - q[0]);
        // Measured from the part's centre, as the corners already include that offset. On a box's
        // top face the cross product points down, so the normal is negated and the triangles
        // become 0, 2, 1 and 0, 3, 2.
        bool outward = glm::dot(n, mid - part.center) > 0;
        n = glm::normalize(outward ? n : -n);
        auto base = static_cast<uint32_t>(m.positions.size());
        for (auto& p : q) {
            m.positions.push_back(p);
            m.normals.push_back(n);
        }
        // Clockwise seen from outside, as every mesh of the renderer: in this left-handed space that
        // is the order whose cross product points outward.
        uint32_t tri[6] = {0, 1, 2, 0, 2, 3};
        if (!outward) std::swap(tri[1], tri[2]), std::swap(tri[4], tri[5]);
        for (uint32_t i : tri) m.indices.push_back(base + i);
    }
    return m;
}

int Rig::Find(std::string_view bone) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == bone) return static_cast<int>(i);
    return -1;
}

// Climbs the parent links, which end because each parent has a lower index. A bone counts as
// within its own subtree, and a negative `bone` gives false.
bool Rig::InSubtree(int bone, int ancestor) const {
    for (int b = bone; b >= 0; b = bones[b].parent)
        if (b == ancestor) return true;
    return false;
}

namespace {
std::vector<mat4> InverseBinds(const std::vector<RigBone>& bones) {
    std::vector<mat4> bindWorld(bones.size()), inverse(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        const RigBone& rb = bones[i];
        mat4 local = glm::translate(mat4(1), rb.bind.position) * glm::mat4_cast(rb.bind.rotation) *
                     glm::scale(mat4(1), rb.bind.scale);
        // The parent's matrix is already there because parents come first. With Hips at height
        // 0.92 and Spine 0.1 above it, Spine binds at 1.02 and its inverse moves points down by
        // 1.02.
        bindWorld[i] = rb.parent < 0 ? local : bindWorld[rb.parent] * local;
        inverse[i] = glm::inverse(bindWorld[i]);
    }
    return inverse;
}
}  // namespace

// Errors are collected and reading continues where it can, so one pass reports as much as
// possible. The result is never null, but it is fit for use only when `ctx` holds no errors.
std::shared_ptr<Rig> Rig::Read(const Json& j, std::string name, ReadContext& ctx) {
    auto rig = std::make_shared<Rig>();
    rig->name = std::move(name);
    CheckFields(j, {"bones"}, ctx);
    if (!j.is_object() || !j.contains("bones") || !j["bones"].is_array() || j["bones"].empty()) {
        ctx.Error("expected a rig recipe with a list of bones");
        return rig;
    }
    ReadContext::Scope s(ctx, "bones");
    const Json& bones = j["bones"];
    for (size_t i = 0; i < bones.size(); ++i) {
        ReadContext::Scope b(ctx, "[" + std::to_string(i) + "]");
        const Json& bj = bones[i];
        CheckFields(bj, {"name", "parent", "position", "rotation", "part"}, ctx);
        RigBone bone;
        if (!bj.is_object() || !bj.contains("name") || !bj["name"].is_string()) {
            ctx.Error("a bone needs a name");
            // A skipped bone shifts the indices of those after it, so from here on rig indices and
            // recipe positions may differ; the error scopes use the recipe's.
            continue;
        }
        bone.name = bj["name"].get<std::string>();
        if (rig->Find(bone.name) >= 0) ctx.Error("a second bone named \"" + bone.name + "\"");
        if (bj.contains("parent")) {
            ReadContext::Scope f(ctx, "parent");
            std::string parent;
            Codec<std::string>::Read(bj["parent"], parent, ctx);
            // Find sees only the bones read so far, so a bone naming itself or a later one gets -1
            // and an error. This is what guarantees the parent-first order.
            bone.parent = rig->Find(parent);
            if (bone.parent < 0) ctx.Error("unknown bone \"" + parent + "\" (parents come first)");
        } else if (!rig->bones.empty()) {
            ctx.Error("only the first bone may lack a parent");
            bone.parent = 0;
        }
        if (bj.contains("position")) {
            ReadContext::Scope f(ctx, "position");
            Codec<vec3>::Read(bj["position"], bone.bind.position, ctx);
        }
        if (bj.contains("rotation")) {
            ReadContext::Scope f(ctx, "rotation");
            Codec<quat>::Read(bj["rotation"], bone.bind.rotation, ctx);
        }
        if (bj.contains("part")) {
            ReadContext::Scope f(ctx, "part");
            // Checked against the part's description now, built with the bone later.
            BonePart probe;
            // Reading into a throwaway part reports bad fields now and yields typed values, which
            // Build can copy into each new part without parsing the JSON again.
            const TypeInfo& type = TypeOf<BonePart>();
            detail::ReadRecord(bj["part"], &probe, type, ctx);
            bone.part = bj["part"];
            // What the read left in each field it named is what it leaves in every new part.
            if (bone.part->is_object())
                for (auto& [key, value] : bone.part->items())
                    if (const FieldInfo* f = type.FindField(key))
                        bone.partFields.emplace_back(f, f->get(&probe));
        }
        bone.human = HumanBoneByName(bone.name);
        rig->bones.push_back(std::move(bone));
    }
    rig->inverseBind = InverseBinds(rig->bones);
    return rig;
}

void Skeleton::Describe(Type<Skeleton>& type) {
    type.Field("rig", &Skeleton::rig).Field("tints", &Skeleton::tints);
    type.Method("ResetToBindPose", &Skeleton::ResetToBindPose);
}

void Skeleton::OnCreate() {
    // Does nothing if Build has already been called with a rig. When the load fails, the skeleton
    // stays without bones.
    if (rig.empty() || rig_) return;
    if (auto r = Application::Current().Get<AnimationLibrary>().LoadRig(rig.path)) Build(std::move(r));
}

void Skeleton::OnPreload() {
    // The result is dropped on purpose: loading fills the library's cache, so OnCreate finds the
    // rig ready.
    if (!rig.empty()) Application::Current().Get<AnimationLibrary>().LoadRig(rig.path);
}

void Skeleton::Build(std::shared_ptr<const Rig> r) {
    rig_ = std::move(r);
    bones_.clear();
    // -1 marks a role that the rig lacks; clearing first also removes roles left from an earlier
    // rig.
    std::fill(std::begin(human_), std::end(human_), -1);
    for (size_t i = 0; i < rig_->bones.size(); ++i) {
        const RigBone& rb = rig_->bones[i];
        Transform* parent = rb.parent < 0 ? &transform() : bones_[rb.parent].get();
        // A bone whose parent object no longer exists hangs from the model itself.
        if (!parent) parent = &transform();
        Transform* t = nullptr;
        // Only direct children of the expected parent are considered, so a bone declared elsewhere
        // in the model isn't picked up. If several share the name, the last is used.
        for (Transform* c : parent->children())
            if (c->gameObject().name() == rb.name) t = c;
        if (!t) t = &GameObject::Create(rb.name, parent).transform();
        // A bone that scene data declared (to hang something on it) keeps the rig's part too.
        if (rb.part && !t->GetComponent<BonePart>()) {
            auto& part = t->gameObject().AddComponent<BonePart>();
            // Fields go in before the tints, since the slot to match is one of them. If two tints
            // name the same slot, the later one wins. A part that was already on the bone receives
            // neither.
            for (const auto& [field, value] : rb.partFields) field->set(&part, value);
            for (const PartTint& tint : tints)
                if (tint.slot == part.slot) part.color = tint.color;
        }
        // Bones that were found rather than created are moved to the bind pose as well.
        t->SetLocalPosition(rb.bind.position);
        t->SetLocalRotation(rb.bind.rotation);
        t->SetLocalScale(rb.bind.scale);
        bones_.push_back(t);
        if (rb.human) human_[static_cast<int>(*rb.human)] = static_cast<int>(i);
    }
    inverseBind_ = rig_->inverseBind;
}

Transform* Skeleton::GetBoneTransform(HumanBone b) const {
    // `human_` is filled by Build alone, so `rig_` has to be tested before the lookup.
    int i = rig_ ? HumanBoneIndex(b) : -1;
    return i < 0 ? nullptr : bones_[i].get();
}

void Skeleton::ResetToBindPose() {
    for (int i = 0; i < boneCount(); ++i)
        if (Transform* t = bone(i)) {
            t->SetLocalPosition(bindPose(i).position);
            t->SetLocalRotation(bindPose(i).rotation);
            t->SetLocalScale(bindPose(i).scale);
        }
}

void Skeleton::SkinMatrices(const Transform& mesh, std::span<mat4> out) const {
    if (out.size() != bones_.size()) throw std::invalid_argument("skin matrices: one per bone");
    mat4 toMesh = mesh.worldToLocal();
    mat4 bindToWorld = transform().localToWorld();
    for (size_t i = 0; i < bones_.size(); ++i) {
        Transform* t = bones_[i].get();
        // In the bind pose a bone's world matrix is the model's matrix times its bind matrix, and
        // the inverse bind cancels the latter. What remains is toMesh * bindToWorld, so a
        // destroyed bone uses that directly.
        out[i] = t ? toMesh * t->localToWorld() * inverseBind_[i] : toMesh * bindToWorld;
    }
}

}  // namespace ct
