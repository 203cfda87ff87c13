#pragma once
// Skeletons: bones are child objects of a model, in a hierarchy, each with a bind pose. A rig is the
// recipe of a skeleton (resources "Anim/Rigs/…"), built on load:
//
//   { "bones": [
//       { "name": "Hips", "position": [0, 0.92, 0],
//         "part": { "size": [0.3, 0.16, 0.18], "center": [0, 0.02, 0], "color": "#3B4A6B", "slot": "bottom" }
//         },
//       { "name": "Spine", "parent": "Hips", "position": [0, 0.1, 0] }, … ] }
//
// Parents come before their children. Positions are metres in the parent's frame, rotations Euler
// degrees. A bone's "part" is its own low-poly piece (a jointed limb), so a person needs no skinning.
#include <any>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/clip.h"
#include "platform/animation/library.h"
#include "platform/render/components/mesh_renderer.h"
#include "platform/scene/game_object.h"

namespace ct {

/// The bones of a person that IK, look-at and masks know by role. A rig bone takes the role of its
/// name.
enum class HumanBone {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    Count
};
template <>
struct EnumText<HumanBone> {
    static constexpr const char* names[] = {
        "Hips",          "Spine",         "Chest",         "Neck",         "Head",
        "LeftShoulder",  "LeftUpperArm",  "LeftLowerArm",  "LeftHand",     "RightShoulder",
        "RightUpperArm", "RightLowerArm", "RightHand",     "LeftUpperLeg", "LeftLowerLeg",
        "LeftFoot",      "RightUpperLeg", "RightLowerLeg", "RightFoot"};
};
std::optional<HumanBone> HumanBoneByName(std::string_view name);

enum class PartShape { Box, Wedge };
template <>
struct EnumText<PartShape> {
    static constexpr const char* names[] = {"Box", "Wedge"};
};

/// A bone's own rigid piece of a low-poly body, drawn with the bone's transform.
/// A bone's own low-poly part, drawn with its bone: people are jointed limbs.
class BonePart : public Renderer {
public:
    PartShape shape = PartShape::Box;
    vec3 size{0.1f};  ///< metres
    vec3 center{0};   ///< in the bone's frame, metres
    float taper = 1;  ///< width and depth of the bottom (−y) face against the top's
    Color color{0.8f, 0.8f, 0.8f};
    std::string slot;  ///< what the colour stands for ("skin", "top", "bottom", "shoes", "hair"), for tints

    /// The part's mesh, shared with every part of the same shape, size, centre and taper (its colour is
    /// the tint, not the mesh's): never to be changed. A change of shape takes another.
    MeshPtr DrawnMesh() const override;
    const Mesh* PeekMesh(MeshPtr& hold) const override;
    std::vector<MaterialPtr> DrawnMaterials() const override;
    Color Tint() const override { return color; }

    static void Describe(Type<BonePart>& type);

private:
    /// A shared mesh with the shape, size, centre and taper it was made for.
    struct MeshKind;
    struct PartMeshes;
    void BuildMesh() const;
    mutable std::shared_ptr<const MeshKind> mesh_;
};

/// A triangle mesh in plain arrays: what the renderer uploads.
struct PartMesh {
    std::vector<vec3> positions;
    std::vector<vec3> normals;
    std::vector<uint32_t> indices;  ///< three to a triangle, clockwise seen from outside
};
/// The part's mesh in its bone's frame: flat-shaded faces, 24 or fewer vertices.
PartMesh BuildPartMesh(const BonePart& part);

struct RigBone {
    std::string name;
    int parent = -1;  ///< index of an earlier bone, -1 for the root
    BonePose bind;
    std::optional<Json> part;  ///< fields of its BonePart
    /// The same fields as read once, in the order given: what reading `part` into a new BonePart sets.
    std::vector<std::pair<const FieldInfo*, std::any>> partFields;
    std::optional<HumanBone> human;  ///< its role, by its name
};

struct Rig {
    std::string name;
    std::vector<RigBone> bones;
    /// Inverse bind matrices in the root's frame, one per bone: the same for every skeleton of the rig.
    std::vector<mat4> inverseBind;
    int Find(std::string_view bone) const;
    /// Whether `bone` is `ancestor` or lies under it.
    bool InSubtree(int bone, int ancestor) const;

    static std::shared_ptr<Rig> Read(const Json& recipe, std::string name, ReadContext& ctx);
};

/// The bones of a model. Set `rig` in scene data, and the model's bones are built from it when it is
/// created (bones that are already there, by name, are kept and used).
/// A colour for every part of a slot ("skin", "top", …): one rig dressed as different people.
struct PartTint {
    std::string slot;
    Color color{1, 1, 1};
    static void Describe(Type<PartTint>& type) {
        type.Field("slot", &PartTint::slot).Field("color", &PartTint::color);
    }
};

class Skeleton : public Component {
public:
    AnimationAsset rig;           ///< the rig recipe
    std::vector<PartTint> tints;  ///< replace the rig's colours of these slots

    /// Builds the bones of `rig` under this object, or binds those that exist by name.
    void Build(std::shared_ptr<const Rig> rig);
    const Rig* rigData() const { return rig_.get(); }
    int boneCount() const { return static_cast<int>(bones_.size()); }
    /// A bone by index in the rig, or none when it was destroyed.
    Transform* bone(int index) const { return bones_[index].get(); }
    const BonePose& bindPose(int index) const { return rig_->bones[index].bind; }
    int FindBone(std::string_view name) const { return rig_ ? rig_->Find(name) : -1; }
    /// -1 when the rig has no bone of that role.
    int HumanBoneIndex(HumanBone b) const { return human_[static_cast<int>(b)]; }
    Transform* GetBoneTransform(HumanBone b) const;
    /// Puts every bone back into its bind pose.
    void ResetToBindPose();
    /// Inverse bind matrices in the skeleton object's frame, for skinning.
    const std::vector<mat4>& InverseBindMatrices() const { return inverseBind_; }
    /// The skin matrices (see SkinMatrices) of a mesh drawn with `mesh`'s transform whose bind-pose
    /// vertices lie in this object's frame; one per bone. A destroyed bone keeps its bind pose.
    void SkinMatrices(const Transform& mesh, std::span<mat4> out) const;

    static void Describe(Type<Skeleton>& type);

private:
    void OnCreate() override;
    void OnPreload() override;
    /// The parts (and whatever is held) are drawn merged: a person costs a draw, not one a limb.
    void OnStart() override { BatchRenderers(gameObject()); }
    std::shared_ptr<const Rig> rig_;
    std::vector<Ref<Transform>> bones_;
    std::vector<mat4> inverseBind_;
    int human_[static_cast<int>(HumanBone::Count)];
};

}  // namespace ct
