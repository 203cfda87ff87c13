#pragma once
// Position, rotation and scale in a hierarchy. Every game object has exactly one, as its first
// component. Local values are relative to the parent; world values to the scene.
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace ct {

enum class Space { Self, World };

class Transform : public Component {
public:
    // Local frame.
    vec3 localPosition() const { return localPosition_; }
    quat localRotation() const { return localRotation_; }
    vec3 localScale() const { return localScale_; }
    vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalPosition(vec3 p);
    void SetLocalRotation(quat q);
    void SetLocalScale(vec3 s);
    void SetLocalEulerAngles(vec3 degrees) { SetLocalRotation(EulerToQuat(degrees)); }

    // World frame.
    vec3 position() const;
    quat rotation() const;
    vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    vec3 lossyScale() const;
    void SetPosition(vec3 p);
    void SetRotation(quat q);
    void SetEulerAngles(vec3 degrees) { SetRotation(EulerToQuat(degrees)); }
    void SetPositionAndRotation(vec3 p, quat q);

    vec3 forward() const { return rotation() * vec3(0, 0, 1); }
    vec3 right() const { return rotation() * vec3(1, 0, 0); }
    vec3 up() const { return rotation() * vec3(0, 1, 0); }
    void SetForward(vec3 f) { SetRotation(LookRotation(f)); }

    const mat4& localToWorld() const;
    mat4 worldToLocal() const;
    vec3 TransformPoint(vec3 local) const;
    vec3 InverseTransformPoint(vec3 world) const;
    vec3 TransformDirection(vec3 local) const { return rotation() * local; }
    vec3 InverseTransformDirection(vec3 world) const { return glm::inverse(rotation()) * world; }
    vec3 TransformVector(vec3 local) const;
    vec3 InverseTransformVector(vec3 world) const;

    void Translate(vec3 delta, Space relativeTo = Space::Self);
    void Rotate(vec3 eulerDegrees, Space relativeTo = Space::Self);
    void RotateAround(vec3 point, vec3 axis, float degrees);
    void LookAt(vec3 worldPoint, vec3 worldUp = {0, 1, 0});
    void LookAt(const Transform& target, vec3 worldUp = {0, 1, 0}) { LookAt(target.position(), worldUp); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform& root();
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    /// A descendant by name or by a "Child/Grandchild" path.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;
    void DetachChildren();
    /// "Root/Child/Grandchild".
    std::string Path() const;

    /// Counts the times the world matrix went stale. Read right after the matrix, the same count
    /// later means that no local value here or on the way to the root has changed since.
    uint32_t changeCount() const { return changes_; }

    static void Describe(Type<Transform>& type);

private:
    void MarkDirty();
    void Refuse(const char* what) const;
    friend class GameObject;
    friend class World;

    // What marking the matrix stale reads and writes lies together, ahead of the local values.
    mutable bool dirty_ = true;
    bool watched_ = false;  ///< as its object is (GameObject::SetWatched)
    uint32_t changes_ = 0;
    std::vector<Transform*> children_;
    Transform* parent_ = nullptr;
    vec3 localPosition_{0};
    quat localRotation_{1, 0, 0, 0};
    vec3 localScale_{1};
    mutable mat4 world_{1};
};

}  // namespace ct
