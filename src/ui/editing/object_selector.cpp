/*
 * Builds a list of components found under chosen roots and narrows it in steps, so that an edit
 * can be applied to what is left. A GameObjectSelector fills `results` by type name; each
 * condition points at a selector and erases from that same list whatever fails its test, so
 * conditions run one after another combine as a logical AND. A search has to come before any cull,
 * and a new search discards the earlier culls. MaterialReplace comes last: it reaches the list
 * through a renderer condition's selector and swaps materials on the renderers still in it.
 */
#include "ui/editing/object_selector.h"

#include <algorithm>

#include "foundation/util/corvane_method.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/render/assets/render_assets.h"
#include "platform/render/components/mesh_renderer.h"

namespace ct {

// The second argument, where given, is the base class. The selector and the material swap stand
// alone, while each concrete condition hangs off SelectorCondition.
CT_COMPONENT(GameObjectSelector);
CT_COMPONENT(SelectorCondition);
CT_COMPONENT(SelectorComponentCondition, SelectorCondition);
CT_COMPONENT(SelectorEditorFlagCondition, SelectorCondition);
CT_COMPONENT(SelectorImageCondition, SelectorCondition);
CT_COMPONENT(SelectorMeshFilterCondition, SelectorCondition);
CT_COMPONENT(SelectorNameCondition, SelectorCondition);
CT_COMPONENT(SelectorRendererCondition, SelectorCondition);
CT_COMPONENT(SelectorTagAndLayerCondition, SelectorCondition);
CT_COMPONENT(SelectorTextCondition, SelectorCondition);
CT_COMPONENT(SelectorTransformCondition, SelectorCondition);
CT_COMPONENT(MaterialReplace);

namespace {
// Indexed by the numeric value of AssetType, and indices found here are cast back to it, so the
// order must follow that enumeration exactly. A new value needs its name at the same position.
constexpr const char* kAssetTypeNames[] = {
    "All",           "Scene",      "Model",         "Prefab",
    "Script",        "AudioMixer", "AudioClip",     "Mesh",
    "Material",      "Shader",     "Texture",       "Sprite",
    "Font",          "GUISkin",    "AnimationClip", "RuntimeAnimatorController",
    "PhysicMaterial"};

// Linear, case-sensitive lookup; -1 means the name is not in the table, and callers must test for
// it before casting to AssetType.
int AssetTypeIndex(const std::string& name) {
    for (int i = 0; i < static_cast<int>(std::size(kAssetTypeNames)); ++i)
        if (name == kAssetTypeNames[i]) return i;
    return -1;
}

// Cuts at the first dot only: "Engine.Mesh" gives "Mesh", but "A.B.Mesh" gives "B.Mesh", which the
// asset table does not hold. Text without a dot comes back whole.
std::string AfterFirstDot(const std::string& s) {
    auto dot = s.find('.');
    return dot == std::string::npos ? s : s.substr(dot + 1);
}

/// An empty or missing word matches nothing in an except step and everything in an expect step.
bool Holds(const std::string& text, const std::string& word) { return text.find(word) != std::string::npos; }
}  // namespace

// ---- The selector ---------------------------------------------------------------------------------

void GameObjectSelector::SearchType() {
    // Every search starts from an empty list, so running it again undoes all culling done so far.
    results.clear();
    for (size_t i = 0; i < roots.size(); ++i) {
        Transform* root = roots[i].get();
        // An empty root slot is logged with its index and skipped; the remaining roots are still
        // searched.
        if (!root) {
            Log::Error("Null Root Item Elemnt At Index" + std::to_string(i));
            continue;
        }
        // Matches are appended root by root with no check for duplicates, so a component reachable
        // from two nested roots can be listed twice.
        for (Component* c :
             CorvaneMethod::GetComponentsInChildren(root->gameObject(), targetTypeName, includeInactive))
            results.emplace_back(c);
    }
}

// Builds a type filter from the table name, for example "t:Mesh". `All` is answered first because
// its table name is no type to filter by. Unlike the overload taking a type name, this one adds no
// trailing space.
std::string GameObjectSelector::GetFilterStr(AssetType targetType) {
    if (targetType == AssetType::All) return "t:object";
    return std::string("t:") + kAssetTypeNames[static_cast<int>(targetType)];
}

// Strips the prefix up to the first dot and ends the filter with a space, so that more terms can
// follow: "Engine.Material" becomes "t:Material ".
std::string GameObjectSelector::GetFilterStr(const std::string& fullTypeName) {
    std::string name = AfterFirstDot(fullTypeName);
    // Only names outside the table are mapped: "Engine.GameObject" becomes "t:Prefab " and
    // "Engine.Component" becomes "t:Script ". Any other unknown name goes into the filter as it
    // is.
    if (AssetTypeIndex(name) < 0) {
        if (name == "Component" || name == "ScriptAsset") name = "Script";
        if (name == "GameObject") name = "Prefab";
    }
    return "t:" + name + " ";
}

bool GameObjectSelector::IsSubAssetType(AssetType assetType) {
    return assetType == AssetType::Mesh || assetType == AssetType::Sprite ||
           assetType == AssetType::AnimationClip;
}

bool GameObjectSelector::IsSubAssetType(const std::string& fullTypeName) {
    const int i = AssetTypeIndex(AfterFirstDot(fullTypeName));
    // The range test must come first: a name outside the table yields -1, which is no AssetType,
    // and counts as not being a sub-asset.
    return i >= 0 && IsSubAssetType(static_cast<AssetType>(i));
}

// Climbs from `currentRoot` until it meets a transform that is `targetChild` or one of its
// ancestors, which is the nearest common ancestor of the two. Without a child the current root
// stands; the result is null when the climb passes the top, as with two separate hierarchies.
Transform* GameObjectSelector::GetRootParent(Transform* currentRoot, Transform* targetChild) {
    if (!targetChild) return currentRoot;
    for (Transform* t = currentRoot; t; t = t->parent())
        if (targetChild == t || targetChild->IsChildOf(*t)) return t;
    return nullptr;
}

// True when the list holds `target` itself or any of its ancestors. Empty references in the list
// never match, because `t` is non-null inside the loop.
bool GameObjectSelector::IsParentContain(const std::vector<Ref<Transform>>& list, const Transform* target) {
    for (const Transform* t = target; t; t = t->parent())
        for (auto& r : list)
            if (r.get() == t) return true;
    return false;
}

// Position of the last colon when a number follows it, otherwise -1. "Cube:12" gives 4; "Cube",
// "Cube:" and "Cube:left" all give -1.
int GameObjectSelector::indexOfCountId(const std::string& str) {
    auto colon = str.rfind(':');
    if (colon == std::string::npos || colon + 1 >= str.size()) return -1;
    long long n;
    return ParseInt(str.substr(colon + 1), n) ? static_cast<int>(colon) : -1;
}

// Drops an earlier count before adding the new one, so repeated calls don't pile up suffixes:
// "Cube:12" with three children becomes "Cube:3". A number that was part of the original name
// after a colon is replaced in the same way.
void GameObjectSelector::RenameWithChildCount(GameObject& object) {
    std::string name = object.name();
    if (int i = indexOfCountId(name); i != -1) name = name.substr(0, static_cast<size_t>(i));
    object.SetName(name + ":" + std::to_string(object.transform().childCount()));
}

// Chooses by parity: an even index gives the first child, an odd one the last. With four children,
// index 2 gives child 0 and index 3 gives child 3. A missing root or one without children gives
// null.
GameObject* GameObjectSelector::FirstOrLastChildren(Transform* root, int index) {
    if (!root || root->childCount() == 0) return nullptr;
    return &root->GetChild(index % 2 == 0 ? 0 : root->childCount() - 1)->gameObject();
}

void GameObjectSelector::Describe(Type<GameObjectSelector>& type) {
    type.Field("targetTypeName", &GameObjectSelector::targetTypeName)
        .Field("results", &GameObjectSelector::results)
        .Field("includeInactive", &GameObjectSelector::includeInactive)
        .Field("roots", &GameObjectSelector::roots)
        .Command("SearchType", &GameObjectSelector::SearchType);
}

// ---- Conditions -----------------------------------------------------------------------------------

void SelectorCondition::OnReset() {
    // Binds to the selector on the same object, if there is one. A condition whose ResetTypeName
    // is non-empty also overwrites the selector's search type; an empty one leaves it alone. The
    // returned pointer is dereferenced, so an override must never return null.
    targetSelector = GetComponent<GameObjectSelector>();
    if (GameObjectSelector* s = targetSelector.get(); s && *ResetTypeName())
        s->targetTypeName = ResetTypeName();
}

// Narrows the current results without searching, which is what lets several conditions be chained.
// Dead references are cleared first, then the subclass's Cull does the filtering. Without a
// selector nothing happens.
void SelectorCondition::CullResult() {
    GameObjectSelector* s = targetSelector.get();
    if (!s) return;
    CorvaneMethod::ClearNullItem(s->results);
    Cull(s->results);
}

// Searches afresh before culling, so only this condition's filter shows in the outcome. To combine
// conditions, use this for the first one at most and CullResult for the rest.
void SelectorCondition::CullResultWithResearch() {
    if (GameObjectSelector* s = targetSelector.get()) s->SearchType();
    CullResult();
}

// The filtering primitive of the Cull steps: erases dead references and whatever the predicate
// rejects, keeping the order of the survivors. The predicate therefore always receives a live
// component.
void SelectorCondition::Keep(std::vector<Ref<Component>>& results,
                             const std::function<bool(Component&)>& keep) {
    std::erase_if(results, [&](const Ref<Component>& r) { return !r || !keep(*r); });
}

void SelectorCondition::Describe(Type<SelectorCondition>& type) {
    type.Field("targetSelector", &SelectorCondition::targetSelector)
        .Command("Cull Result With Research", &SelectorCondition::CullResultWithResearch);
}

// A type name that can't be found counts as a component the object lacks. With `requireFlag` set,
// such a name removes every result; with it clear, it keeps them all.
bool SelectorComponentCondition::CheckComponentWithRequire(const GameObject& target, const std::string& name,
                                                           bool requireFlag) {
    const TypeInfo* type = TypeInfo::Find(name);
    const bool has = type && target.GetComponent(*type);
    return requireFlag ? has : !has;
}

void SelectorComponentCondition::Cull(std::vector<Ref<Component>>& results) {
    Keep(results, [&](Component& c) {
        return CheckComponentWithRequire(c.gameObject(), targetComponentName, expectComponent);
    });
}

void SelectorComponentCondition::Describe(Type<SelectorComponentCondition>& type) {
    type.Field("targetComponentName", &SelectorComponentCondition::targetComponentName)
        .Field("expectComponent", &SelectorComponentCondition::expectComponent)
        .Command("Cull Result", &SelectorComponentCondition::CullResult);
}

// Matches on the sprite reference held by the image, not on the sprite's name.
void SelectorImageCondition::Cull(std::vector<Ref<Component>>& results) {
    // Results that are not images are left to other conditions.
    ExceptExpect<SpritePtr>(results, exceptSprites, expectSprites, [](Component& c, const SpritePtr& s) {
        auto* image = dynamic_cast<Image*>(&c);
        return image && image->sprite == s;
    });
}

void SelectorImageCondition::Describe(Type<SelectorImageCondition>& type) {
    type.Field("exceptSprites", &SelectorImageCondition::exceptSprites)
        .Field("expectSprites", &SelectorImageCondition::expectSprites)
        .Command("Cull Result", &SelectorImageCondition::CullResult);
}

void SelectorMeshFilterCondition::Cull(std::vector<Ref<Component>>& results) {
    // Null both for a result that is not a mesh filter and for a filter without a mesh, so the
    // steps below treat the two alike.
    auto mesh = [](Component& c) -> Mesh* {
        auto* f = dynamic_cast<MeshFilter*>(&c);
        return f ? f->sharedMesh.get() : nullptr;
    };
    // The two flags cancel out: with both set or both clear, the sub-mesh count is not checked. A
    // result without a mesh counts as 0, so it passes the single test and fails the multi test.
    if (requireSingleSubMesh != requireMultiSubMesh)
        Keep(results, [&](Component& c) {
            const int n = mesh(c) ? mesh(c)->subMeshCount() : 0;
            return requireSingleSubMesh ? n <= 1 : n > 1;
        });
    ExceptExpect<MeshPtr>(results, exceptMeshs, expectMeshs,
                          [&](Component& c, const MeshPtr& m) { return mesh(c) == m.get(); });
    // One matching word is enough to drop a result, and one without a mesh stays. Empty words are
    // skipped because `find` locates an empty string in any text, which would drop everything that
    // has a mesh. Matching is case-sensitive here, unlike in the name condition.
    for (const std::string& w : selfExceptWords)
        if (!w.empty()) Keep(results, [&](Component& c) { return !(mesh(c) && Holds(mesh(c)->name, w)); });
    ExceptExpect<std::string>(results, {}, selfExpectWords, [&](Component& c, const std::string& w) {
        return mesh(c) && Holds(mesh(c)->name, w);
    });
}

void SelectorMeshFilterCondition::Describe(Type<SelectorMeshFilterCondition>& type) {
    type.Field("exceptMeshs", &SelectorMeshFilterCondition::exceptMeshs)
        .Field("expectMeshs", &SelectorMeshFilterCondition::expectMeshs)
        .Field("selfExceptWords", &SelectorMeshFilterCondition::selfExceptWords)
        .Field("selfExpectWords", &SelectorMeshFilterCondition::selfExpectWords)
        .Field("requireSingleSubMesh", &SelectorMeshFilterCondition::requireSingleSubMesh)
        .Field("requireMultiSubMesh", &SelectorMeshFilterCondition::requireMultiSubMesh)
        .Command("Cull Result", &SelectorMeshFilterCondition::CullResult);
}

void SelectorNameCondition::Cull(std::vector<Ref<Component>>& results) {
    // Keeps results whose direct parent's name contains at least one of the words, ignoring case:
    // "wall" accepts a parent called "BigWall_02". Objects at the top of the hierarchy have no
    // parent to test and are kept.
    if (!parentKeyWords.empty())
        Keep(results, [&](Component& c) {
            Transform* parent = c.transform().parent();
            if (!parent) return true;
            const std::string name = ToUpper(parent->gameObject().name());
            for (auto& w : parentKeyWords)
                if (Holds(name, ToUpper(w))) return true;
            return false;
        });
    // Each word is a separate pass, so a result must be free of all of them. The empty-word guard
    // matters here as well: without it a single blank entry would empty the list.
    for (const std::string& w : selfExceptWords)
        if (!w.empty())
            Keep(results, [&](Component& c) { return !Holds(ToUpper(c.gameObject().name()), ToUpper(w)); });
    ExceptExpect<std::string>(results, {}, selfExpectWords, [](Component& c, const std::string& w) {
        return Holds(ToUpper(c.gameObject().name()), ToUpper(w));
    });
}

void SelectorNameCondition::Describe(Type<SelectorNameCondition>& type) {
    type.Field("parentKeyWords", &SelectorNameCondition::parentKeyWords)
        .Field("selfExceptWords", &SelectorNameCondition::selfExceptWords)
        .Field("selfExpectWords", &SelectorNameCondition::selfExpectWords)
        .Command("Cull Result", &SelectorNameCondition::CullResult);
}

// Compares by reference across all slots; one hit is enough. A null `m` matches a renderer that
// has an empty slot.
bool SelectorRendererCondition::ContainTargetMaterial(const Renderer& r, const MaterialPtr& m) {
    return std::any_of(r.sharedMaterials.begin(), r.sharedMaterials.end(),
                       [&](const MaterialPtr& s) { return s == m; });
}

// Empty material slots are skipped before the property is read. One material with this texture
// under `property` is enough.
bool SelectorRendererCondition::ContainTargetTexture(const Renderer& r, const std::string& property,
                                                     const TexturePtr& t) {
    return std::any_of(r.sharedMaterials.begin(), r.sharedMaterials.end(),
                       [&](const MaterialPtr& s) { return s && s->GetTexture(property) == t; });
}

// Compares the shader's whole name, case included, rather than a part of it.
bool SelectorRendererCondition::ContainTargetShader(const Renderer& r, const std::string& shader) {
    return std::any_of(r.sharedMaterials.begin(), r.sharedMaterials.end(),
                       [&](const MaterialPtr& s) { return s && s->shader() == shader; });
}

void SelectorRendererCondition::Cull(std::vector<Ref<Component>>& results) {
    auto renderer = [](Component& c) { return dynamic_cast<Renderer*>(&c); };
    // Works only when exactly one flag is set. Slots are counted, empty ones included, so a
    // renderer with two slots passes only the multi test. A result that is not a renderer counts
    // as 0 and passes the single test.
    if (requireSingleMatetrial != requireMultiMatetrial)
        Keep(results, [&](Component& c) {
            const size_t n = renderer(c) ? renderer(c)->sharedMaterials.size() : 0;
            return requireSingleMatetrial ? n <= 1 : n > 1;
        });
    // The material, texture and shader steps run in turn on what the previous one left. The
    // `renderer(c) &&` guard makes a result that is not a renderer match no entry, and keeps the
    // null pointer from being dereferenced.
    ExceptExpect<MaterialPtr>(results, exceptMaterials, expectMaterials,
                              [&](Component& c, const MaterialPtr& m) {
                                  return renderer(c) && ContainTargetMaterial(*renderer(c), m);
                              });
    ExceptExpect<TexturePtr>(results, exceptTextures, expectTextures, [&](Component& c, const TexturePtr& t) {
        return renderer(c) && ContainTargetTexture(*renderer(c), texturePropertyName, t);
    });
    ExceptExpect<std::string>(results, exceptShaders, expectShaders, [&](Component& c, const std::string& s) {
        return renderer(c) && ContainTargetShader(*renderer(c), s);
    });
}

void SelectorRendererCondition::Describe(Type<SelectorRendererCondition>& type) {
    type.Field("exceptMaterials", &SelectorRendererCondition::exceptMaterials)
        .Field("expectMaterials", &SelectorRendererCondition::expectMaterials)
        .Field("exceptTextures", &SelectorRendererCondition::exceptTextures)
        .Field("expectTextures", &SelectorRendererCondition::expectTextures)
        .Field("exceptShaders", &SelectorRendererCondition::exceptShaders)
        .Field("expectShaders", &SelectorRendererCondition::expectShaders)
        .Field("requireSingleMatetrial", &SelectorRendererCondition::requireSingleMatetrial)
        .Field("requireMultiMatetrial", &SelectorRendererCondition::requireMultiMatetrial)
        .Field("texturePropertyName", &SelectorRendererCondition::texturePropertyName)
        .Command("Cull Result", &SelectorRendererCondition::CullResult);
}

void SelectorTagAndLayerCondition::Cull(std::vector<Ref<Component>>& results) {
    // Tags are matched by substring and case: the word "Enemy" also drops an object tagged
    // "EnemyBoss".
    for (const std::string& w : exceptTags)
        if (!w.empty()) Keep(results, [&](Component& c) { return !Holds(c.gameObject().tag(), w); });
    ExceptExpect<std::string>(results, {}, expectTags, [](Component& c, const std::string& w) {
        return Holds(c.gameObject().tag(), w);
    });
    // A mask of 0 switches its layer step off. With both masks set, a result has to be outside the
    // first and inside the second.
    if (exceptLayers != 0)
        Keep(results,
             [&](Component& c) { return !CorvaneMethod::IsInLayerMask(c.gameObject(), exceptLayers); });
    if (expectLayers != 0)
        Keep(results,
             [&](Component& c) { return CorvaneMethod::IsInLayerMask(c.gameObject(), expectLayers); });
}

void SelectorTagAndLayerCondition::Describe(Type<SelectorTagAndLayerCondition>& type) {
    type.Field("exceptTags", &SelectorTagAndLayerCondition::exceptTags)
        .Field("expectTags", &SelectorTagAndLayerCondition::expectTags)
        .Field("exceptLayers", &SelectorTagAndLayerCondition::exceptLayers)
        .Field("expectLayers", &SelectorTagAndLayerCondition::expectLayers)
        .Command("Cull Result", &SelectorTagAndLayerCondition::CullResult);
}

void SelectorTextCondition::Cull(std::vector<Ref<Component>>& results) {
    // The font is not read from a field of its own: its name is derived from the text's
    // `fontStyle` and must equal the entry in full.
    ExceptExpect<std::string>(results, exceptFonts, expectFonts, [](Component& c, const std::string& font) {
        auto* t = dynamic_cast<Text*>(&c);
        return t && font == FontName(t->fontStyle);
    });
    // One pass for each excluded style; results that are not texts pass through untouched.
    for (FontStyle style : exceptFontsStyle)
        Keep(results, [&](Component& c) {
            auto* t = dynamic_cast<Text*>(&c);
            return !(t && t->fontStyle == style);
        });
    // Needed because the search below finds nothing in an empty list, which would remove every
    // text when no style is asked for.
    if (expectFontsStyle.empty()) return;
    Keep(results, [&](Component& c) {
        auto* t = dynamic_cast<Text*>(&c);
        if (!t) return true;  // the expect-style step leaves what is not a text
        return std::find(expectFontsStyle.begin(), expectFontsStyle.end(), t->fontStyle) !=
               expectFontsStyle.end();
    });
}

void SelectorTextCondition::Describe(Type<SelectorTextCondition>& type) {
    type.Field("exceptFonts", &SelectorTextCondition::exceptFonts)
        .Field("expectFonts", &SelectorTextCondition::expectFonts)
        .Field("exceptFontsStyle", &SelectorTextCondition::exceptFontsStyle)
        .Field("expectFontsStyle", &SelectorTextCondition::expectFontsStyle)
        .Command("Cull Result", &SelectorTextCondition::CullResult);
}

// `flag` picks the relation: 0 equal, 1 greater, -1 less. Equality is exact, with no tolerance, so
// a computed position or angle may miss by a rounding error. Any other flag holds for nothing.
bool SelectorTransformCondition::CompareFloat(float a, float b, int flag) {
    switch (flag) {
        case 0:
            return a == b;
        case 1:
            return a > b;
        case -1:
            return a < b;
        default:
            return false;
    }
}

// Shared by the per-axis commands, each supplying a function that reads one number from the
// transform. It edits the selector's list directly instead of going through CullResult, so it
// drops dead references itself. With targetValue 2 and flag 1, a result reading 2.5 stays and one
// reading 2 goes; with flag 2 the list ends up empty.
void SelectorTransformCondition::CullBy(float (*value)(Transform&)) {
    GameObjectSelector* s = targetSelector.get();
    if (!s) return;
    std::erase_if(s->results, [&](const Ref<Component>& r) {
        return !r || !CompareFloat(value(r->transform()), targetValue, flag);
    });
}

void SelectorTransformCondition::Describe(Type<SelectorTransformCondition>& type) {
    using S = SelectorTransformCondition;
    // Each axis has its own command and all share `targetValue` and `flag`, so set both before
    // every command when filtering on several axes in a row.
    type.Field("targetValue", &S::targetValue)
        .Field("flag", &S::flag)
        .Command("CullTranformLocalPositionX", &S::CullTranformLocalPositionX)
        .Command("CullTranformLocalPositionY", &S::CullTranformLocalPositionY)
        .Command("CullTranformLocalPositionZ", &S::CullTranformLocalPositionZ)
        .Command("CullTranformLocalRotationX", &S::CullTranformLocalRotationX)
        .Command("CullTranformLocalRotationY", &S::CullTranformLocalRotationY)
        .Command("CullTranformLocalRotationZ", &S::CullTranformLocalRotationZ)
        .Command("CullTranformLocalScaleX", &S::CullTranformLocalScaleX)
        .Command("CullTranformLocalScaleY", &S::CullTranformLocalScaleY)
        .Command("CullTranformLocalScaleZ", &S::CullTranformLocalScaleZ);
}

// ---- Material swap --------------------------------------------------------------------------------

void MaterialReplace::ReplaceMaterial(std::vector<MaterialPtr>& array, const MaterialPtr& oldMaterial,
                                      const MaterialPtr& newMaterial) {
    // Replaces every slot that holds the old material, not just the first. A null old material
    // fills the empty slots.
    for (auto& slot : array)
        if (slot == oldMaterial) slot = newMaterial;
}

// Works on the results as they stand, running neither a search nor a cull, so both must be done
// beforehand. If the condition or its selector is missing, nothing is changed.
void MaterialReplace::Replace() {
    SelectorRendererCondition* condition = selector.get();
    GameObjectSelector* s = condition ? condition->targetSelector.get() : nullptr;
    if (!s) return;
    // Pairs go as far as both lists do: an old material without a new one is left in place.
    const size_t pairs = std::min(oldMaterials.size(), newMaterials.size());
    for (auto& r : s->results) {
        auto* renderer = dynamic_cast<Renderer*>(r.get());
        // The list may hold components of any type; those that are not renderers are passed over.
        if (!renderer) continue;
        std::vector<MaterialPtr> slots = renderer->sharedMaterials;
        // Pairs are applied in order to the same copy, so a later pair sees what an earlier one
        // wrote. With pairs A to B and B to C, a slot holding A ends as C; listed the other way
        // round, it ends as B.
        for (size_t k = 0; k < pairs; ++k) ReplaceMaterial(slots, oldMaterials[k], newMaterials[k]);
        // The edited copy is written back as a whole; the number of slots and their order stay the
        // same.
        renderer->sharedMaterials = std::move(slots);
    }
}

void MaterialReplace::Describe(Type<MaterialReplace>& type) {
    type.Field("oldMaterials", &MaterialReplace::oldMaterials)
        .Field("newMaterials", &MaterialReplace::newMaterials)
        .Field("selector", &MaterialReplace::selector)
        .Command("Replace", &MaterialReplace::Replace);
}

}  // namespace ct
