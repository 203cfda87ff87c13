/*
 * Keeps placement in a tree of transforms: local position, rotation and scale are stored, and
 * world values are worked out from them on demand. The local setters check their input, store it
 * and mark this transform and its descendants stale; the matrix is rebuilt when next read, parents
 * first. World setters convert into the parent's frame and end in the local setters, so checking
 * and marking stay in one place. Relinking must keep the parent pointer, the child lists and the
 * scene's root list in step.
 */
#include "platform/scene/transform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"

namespace ct {

namespace {
// Infinities fail as well as NaN, and one bad component is enough to refuse the whole value.
template <int N>
bool Finite(glm::vec<N, float> v) {
    for (int i = 0; i < N; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}
}  // namespace

void Transform::Refuse(const char* what) const {
    // A value that is not a number would spread through every child and into the physics.
    Log::Error("{}: a {} that is not a number was refused", name(), what);
}

// Relies on localToWorld cleaning the parents before the child, so nothing under a stale transform
// is ever clean. After a matrix read, three position changes in a row count as one change, because
// the second and third find the flag already set.
void Transform::MarkDirty() {
    // Children of a stale transform are stale already; no need to go on.
    if (dirty_) return;
    dirty_ = true;
    ++changes_;
    // A watched transform is clean when watching begins, so that its first change comes this way.
    if (watched_) Application::Current().world().NoteWatchedChange();
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(vec3 p) {
    if (!Finite(p)) return Refuse("position");
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(quat q) {
    if (!Finite(vec4(q.x, q.y, q.z, q.w))) return Refuse("rotation");
    // Unit length keeps the rotation from adding scale to the matrix. glm turns an all-zero
    // quaternion into the identity here.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(vec3 s) {
    if (!Finite(s)) return Refuse("scale");
    localScale_ = s;
    MarkDirty();
}

const mat4& Transform::localToWorld() const {
    if (dirty_) {
        // Scale applies first, then rotation, then translation. With scale 2, no rotation and
        // position (1, 0, 0), the local point (3, 0, 0) lands at (7, 0, 0).
        mat4 local = glm::translate(mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(mat4(1), localScale_);
        world_ = parent_ ? parent_->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

vec3 Transform::position() const { return parent_ ? vec3(localToWorld()[3]) : localPosition_; }

quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

// Multiplied axis by axis without regard to rotation, so it is only approximate when a rotated
// child sits under an unevenly scaled parent.
vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(vec3 p) {
    SetLocalPosition(parent_ ? vec3(parent_->worldToLocal() * vec4(p, 1)) : p);
}

void Transform::SetRotation(quat q) { SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q); }

void Transform::SetPositionAndRotation(vec3 p, quat q) {
    SetPosition(p);
    SetRotation(q);
}

vec3 Transform::TransformPoint(vec3 local) const { return vec3(localToWorld() * vec4(local, 1)); }
vec3 Transform::InverseTransformPoint(vec3 world) const { return vec3(worldToLocal() * vec4(world, 1)); }
// The zero as fourth component drops the translation; rotation and scale still apply, unlike
// TransformDirection, which only rotates.
vec3 Transform::TransformVector(vec3 local) const { return vec3(localToWorld() * vec4(local, 0)); }
vec3 Transform::InverseTransformVector(vec3 world) const { return vec3(worldToLocal() * vec4(world, 0)); }

void Transform::Translate(vec3 delta, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(vec3 euler, Space relativeTo) {
    quat q = EulerToQuat(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::RotateAround(vec3 point, vec3 axis, float degrees) {
    if (glm::length(axis) < 1e-9f) return;
    quat q = glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
    // Swings the offset from the point, then turns the object by the same angle. From (1, 0, 0),
    // 90 degrees about Y around the origin gives (0, 0, -1).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(vec3 worldPoint, vec3 worldUp) {
    vec3 d = worldPoint - position();
    // At the same spot there is no direction to face, so the rotation stays as it is.
    if (glm::length(d) < 1e-7f) return;
    SetRotation(LookRotation(d, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// A transform counts as a child of itself, which lets SetParent refuse self-parenting with the
// same test that refuses cycles.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("{}: cannot be made a child of its own descendant {}", name(), parent->name());
        return;
    }
    // World values must be read before relinking, while they still come from the old parent.
    vec3 p = position();
    quat r = rotation();
    vec3 s = lossyScale();
    GameObject& go = gameObject();
    if (parent_)
        std::erase(parent_->children_, this);
    else
        std::erase(go.scene().roots_, &go);
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        // An object follows its new parent's scene.
        Scene* scene = parent_->gameObject().scene_;
        std::vector<Transform*> stack{this};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->gameObject().scene_ = scene;
            for (auto* c : t->children_) stack.push_back(c);
        }
    } else {
        go.scene().roots_.push_back(&go);
    }
    // Clearing the flag also makes a transform that was stale already count this change and notify
    // the world if watched.
    dirty_ = false;  // make MarkDirty reach the children
    MarkDirty();
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(r);
        // Divides out the new parent's scale: world scale 6 under a parent of 2 gives local 3. An
        // axis where the parent is 0 takes the world scale unchanged.
        vec3 ps = parent_ ? parent_->lossyScale() : vec3(1);
        SetLocalScale(
            {ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z});
    }
    auto& world = Application::Current().world();
    // Callbacks may destroy components or the object itself, so handles are collected first and
    // each is resolved just before use.
    Handle self = handle();
    std::vector<Handle> comps;
    for (auto& c : go.components()) comps.push_back(c->handle());
    for (Handle h : comps)
        if (auto* c = static_cast<Component*>(Resolve(h)))
            world.Guard(*c, "parent change", [&] { c->OnParentChanged(); });
    if (Resolve(self) && go.activeSelf()) world.RefreshActive(go);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

// Takes one path part per pass and looks only at direct children, entering the first with that
// name. "A/B" finds A, then B below it; an empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t == this ? nullptr : t);
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : std::vector<Transform*>{};
    if (parent_) {
        auto it = std::find(list.begin(), list.end(), this);
        return static_cast<int>(it - list.begin());
    }
    auto& roots = gameObject().scene().roots_;
    auto it = std::find(roots.begin(), roots.end(), &gameObject());
    return static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        // The item is already out of the list, so the index is its final place. Moving A to 1 in
        // A, B, C leaves B, C and then gives B, A, C.
        int i = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + i, item);
    };
    if (parent_)
        move(parent_->children_, this);
    else
        move(gameObject().scene().roots_, &gameObject());
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// SetParent takes the child off the list, which ends the loop. Working from the back, children A,
// B join the scene's roots as B, A.
void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

std::string Transform::Path() const {
    std::string path = gameObject().name();
    for (const Transform* t = parent_; t; t = t->parent_) path = t->gameObject().name() + "/" + path;
    return path;
}

// Writes go through the local setters, so described values get the same checks and marking as
// calls from code.
void Transform::Describe(Type<Transform>& type) {
    type.Property("position", &Transform::localPosition, &Transform::SetLocalPosition)
        .Property("rotation", &Transform::localRotation, &Transform::SetLocalRotation)
        .Property("scale", &Transform::localScale, &Transform::SetLocalScale)
        .Method("SetParentObject", [](Transform& t, Ref<Transform> p) { t.SetParent(p.get()); });
}

CT_COMPONENT(Transform);

}  // namespace ct
