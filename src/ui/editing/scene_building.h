#pragma once
// Components that the developers use while building scenes and templates: the settings of the
// object painter and its painted-item marker, a root whose meshes are merged when it starts, a named
// list of templates with a lookup by name, the transform copy of the template replacer, and a
// preview of animator states.
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/game_object.h"
#include "platform/scene/prefab.h"

namespace ct {

class AudioSource;
class Animator;

/// The painter's settings and the items it has painted.
class QervPaint : public Component {
public:
    bool paintting = false;
    bool issnap = false;
    float xsnap = 1, zsnap = 1;  ///< grid units on x and z, metres
    vec3 offset{0};
    TemplateRef paint;
    int paintlay = 0;
    Ref<AudioSource> addSound, changeSound;
    Ref<GameObject> paintview;
    vec3 resetScale{1};
    vec3 resetRotation{0};  ///< Euler degrees
    Ref<GameObject> group;
    std::vector<Ref<GameObject>> groupitems;

    static void Describe(Type<QervPaint>& type);
};

/// Marks a painted item; shows its pivot when selected.
class QervPaintItem : public Component {
public:
    vec3 offset{0};
    float pivotRang = 0.1f;

    void OnDrawGizmosSelected();
    static void Describe(Type<QervPaintItem>& type);
};

/// Merges the meshes below it into static batches when it starts.
class BatchScene : public Component {
public:
    /// Editor command: the template uses on this object and its active descendants become plain
    /// objects, so that the scene keeps what it shows whatever later happens to the templates.
    void clear();

    static void Describe(Type<BatchScene>& type) { type.Command("clear", &BatchScene::clear); }

private:
    void OnStart() override;
};

class SceneObjectPrefabList : public Component {
public:
    std::vector<TemplateRef> prefabs;

    /// Drops empty entries, sorts by name, and logs every pair of neighbours with equal names.
    void SortPrefabList();
    /// The last entry bearing exactly that name; none when no entry does.
    TemplateRef GetPrefab(const std::string& name) const;
    /// A template's object name: its root's "name", else its file's.
    static std::string NameOf(const TemplateRef& prefab);

    static void Describe(Type<SceneObjectPrefabList>& type);
};

class SceneObjectPrefabReplace : public Component {
public:
    TemplateRef targetPrefab;
    Ref<SceneObjectPrefabList> prefabList;
    bool usePrefabName = false;
    bool ignoreLocalScale = false;

    /// Puts `target` where `source` is: same parent, sibling place, local position and rotation.
    static void CopyTransformInfo(Transform& source, Transform& target, bool usePrefabName,
                                  bool ignoreLocalScale);

    static void Describe(Type<SceneObjectPrefabReplace>& type);
};

class AnimatorStatePreview : public Component {
public:
    std::vector<std::string> stateList;
    std::vector<std::string> animationClips;
    Ref<Animator> targetAnimator;
    float crossfadeTime = 0.5f;  ///< normalized

    void PlayState(const std::string& stateName);
    void CrossState(const std::string& stateName, float transitionDuration);
    /// The text after the last "/", else after the last backslash, else the whole text.
    static std::string GetFileName(const std::string& source);
    static std::vector<std::string> GetSelectedTypeObject() { return {}; }

    static void Describe(Type<AnimatorStatePreview>& type);
};

}  // namespace ct
