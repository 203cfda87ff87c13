/*
 * Implements scene-building helpers that work largely apart from one another: each component acts
 * on its own object or on references held in its fields, and the Describe functions bind those
 * fields and actions to the names they go by. The template list is the part with the most internal
 * order: sorting first drops unusable entries, then orders and compares the rest through one
 * naming function, which the lookup by name also uses. The transform copy depends on its order
 * too, as parenting has to come before the sibling place and the local values.
 */
#include "ui/editing/scene_building.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio_source.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/render/components/static_batching.h"
#include "platform/render/gizmos.h"

namespace ct {

CT_COMPONENT(QervPaint);
CT_COMPONENT(QervPaintItem);
CT_COMPONENT(BatchScene);
CT_COMPONENT(SceneObjectPrefabList);
CT_COMPONENT(SceneObjectPrefabReplace);
CT_COMPONENT(AnimatorStatePreview);

void QervPaint::Describe(Type<QervPaint>& type) {
    type.Field("paintting", &QervPaint::paintting)
        .Field("issnap", &QervPaint::issnap)
        .Field("xsnap", &QervPaint::xsnap)
        .Field("zsnap", &QervPaint::zsnap)
        .Field("offset", &QervPaint::offset)
        .Field("paint", &QervPaint::paint)
        .Field("paintlay", &QervPaint::paintlay)
        .Field("addSound", &QervPaint::addSound)
        .Field("changeSound", &QervPaint::changeSound)
        .Field("paintview", &QervPaint::paintview)
        .Field("resetScale", &QervPaint::resetScale)
        .Field("resetRotation", &QervPaint::resetRotation)
        .Field("group", &QervPaint::group)
        .Field("groupitems", &QervPaint::groupitems);
}

// The offset is added in world axes, so the sphere doesn't swing round when the item is rotated.
void QervPaintItem::OnDrawGizmosSelected() {
    Gizmos::color = Color(1, 0, 0, 1);
    Gizmos::DrawSphere(transform().position() + offset, 0.1f);
}

void QervPaintItem::Describe(Type<QervPaintItem>& type) {
    type.Field("offset", &QervPaintItem::offset)
        .Field("pivotRang", &QervPaintItem::pivotRang)
        .Method("OnDrawGizmosSelected", &QervPaintItem::OnDrawGizmosSelected);
}

void BatchScene::OnStart() { StaticBatching::Combine(gameObject()); }

void BatchScene::clear() { TemplateLinks::Clear(gameObject()); }

// ---- Template list --------------------------------------------------------------------------------

std::string SceneObjectPrefabList::NameOf(const TemplateRef& prefab) {
    // A template that can't be loaded, has no "name" or has one that isn't a string falls through
    // to the file name.
    if (const Json* j = Application::Current().assets().LoadResourceJson(prefab.path))
        if (auto n = j->find("name"); n != j->end() && n->is_string()) return n->get<std::string>();
    // The extension stays: "props/tree.json" gives "tree.json". Without a slash, rfind returns
    // npos and adding 1 wraps to 0, so the whole path is the name.
    return prefab.path.substr(prefab.path.rfind('/') + 1);
}

void SceneObjectPrefabList::SortPrefabList() {
    // Goes first so that the sort and the comparison below don't ask for the name of an empty
    // entry. Entries whose template no longer exists are dropped as well.
    std::erase_if(prefabs, [](const TemplateRef& p) { return p.empty() || !TemplateExists(p.path); });
    // The stable sort keeps entries of equal name in their earlier order, and so keeps which of
    // them GetPrefab returns.
    std::stable_sort(prefabs.begin(), prefabs.end(),
                     [](const TemplateRef& a, const TemplateRef& b) { return NameOf(a) < NameOf(b); });
    // Sorting has put equal names side by side, so comparing neighbours finds them all. Three
    // equal names at 0, 1 and 2 log two pairs: 0 and 1, 1 and 2.
    for (size_t i = 1; i < prefabs.size(); ++i)
        if (NameOf(prefabs[i - 1]) == NameOf(prefabs[i]))
            Log::Error(gameObject().name() + "Error name Conflict with element index " +
                       std::to_string(i - 1) + " and " + std::to_string(i));
}

TemplateRef SceneObjectPrefabList::GetPrefab(const std::string& name) const {
    TemplateRef found;
    // The loop runs on after a match, which is what makes the last entry win.
    for (const TemplateRef& p : prefabs)
        if (!p.empty() && NameOf(p) == name) found = p;
    return found;
}

void SceneObjectPrefabList::Describe(Type<SceneObjectPrefabList>& type) {
    type.Field("prefabs", &SceneObjectPrefabList::prefabs)
        .Command("SortPrefabList", &SceneObjectPrefabList::SortPrefabList)
        .Method("GetPrefab", &SceneObjectPrefabList::GetPrefab);
}

void SceneObjectPrefabReplace::CopyTransformInfo(Transform& source, Transform& target, bool usePrefabName,
                                                 bool ignoreLocalScale) {
    if (!usePrefabName) target.gameObject().SetName(source.gameObject().name());
    // Read before the parenting below, which can alter the local scale; this is the value put back
    // when ignoreLocalScale is set.
    const vec3 scale = target.localScale();
    target.SetParent(source.parent(), true);
    // The index counts among the new parent's children, so it's set only after SetParent. The
    // local values follow for the same reason: they are relative to that parent.
    target.SetSiblingIndex(source.GetSiblingIndex());
    target.SetLocalPosition(source.localPosition());
    target.SetLocalRotation(source.localRotation());
    target.SetLocalScale(ignoreLocalScale ? scale : source.localScale());
}

void SceneObjectPrefabReplace::Describe(Type<SceneObjectPrefabReplace>& type) {
    type.Field("targetPrefab", &SceneObjectPrefabReplace::targetPrefab)
        .Field("prefabList", &SceneObjectPrefabReplace::prefabList)
        .Field("usePrefabName", &SceneObjectPrefabReplace::usePrefabName)
        .Field("ignoreLocalScale", &SceneObjectPrefabReplace::ignoreLocalScale);
}

// ---- Animator preview -----------------------------------------------------------------------------

void AnimatorStatePreview::PlayState(const std::string& stateName) {
    if (Animator* a = targetAnimator.get()) a->Play(stateName);
}

void AnimatorStatePreview::CrossState(const std::string& stateName, float transitionDuration) {
    if (Animator* a = targetAnimator.get()) a->CrossFade(stateName, transitionDuration);
}

std::string AnimatorStatePreview::GetFileName(const std::string& source) {
    // A forward slash takes precedence wherever it stands: "a\b/c.anim" gives "c.anim", but
    // "a/b\c.anim" gives "b\c.anim".
    if (auto slash = source.rfind('/'); slash != std::string::npos) return source.substr(slash + 1);
    if (auto back = source.rfind('\\'); back != std::string::npos) return source.substr(back + 1);
    return source;
}

void AnimatorStatePreview::Describe(Type<AnimatorStatePreview>& type) {
    type.Field("stateList", &AnimatorStatePreview::stateList)
        .Field("animationClips", &AnimatorStatePreview::animationClips)
        .Field("targetAnimator", &AnimatorStatePreview::targetAnimator)
        .Field("crossfadeTime", &AnimatorStatePreview::crossfadeTime)
        .Method("PlayState", &AnimatorStatePreview::PlayState)
        .Method("CrossState", &AnimatorStatePreview::CrossState);
}

}  // namespace ct
