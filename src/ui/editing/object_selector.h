#pragma once
// A scene query for the developers: a GameObjectSelector collects the components of a named type
// under its roots; condition components on the same object narrow that list by names, tags, layers,
// attached components, sprites, meshes, materials, textures, shaders, fonts, font styles and transform
// values; MaterialReplace swaps shared materials on the renderers that remain. All run from editor
// commands.
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas/graphic.h"
#include "platform/canvas/text.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/game_object.h"

namespace ct {

class Renderer;

class GameObjectSelector : public Component {
public:
    enum class AssetType {
        All,
        Scene,
        Model,
        Prefab,
        Script,
        AudioMixer,
        AudioClip,
        Mesh,
        Material,
        Shader,
        Texture,
        Sprite,
        Font,
        GUISkin,
        AnimationClip,
        RuntimeAnimatorController,
        PhysicMaterial
    };

    std::string targetTypeName = "Transform";
    std::vector<Ref<Component>> results;
    bool includeInactive = true;
    std::vector<Ref<Transform>> roots;

    /// Rebuilds `results` from every root, depth first; a missing root is logged and skipped.
    void SearchType();

    // Utilities for scene and asset work.
    static std::string GetFilterStr(AssetType targetType);
    /// From a type's full name ("Kind.Name"): the part after the first "." as a filter, with a blank after.
    static std::string GetFilterStr(const std::string& fullTypeName);
    static bool IsSubAssetType(AssetType assetType);
    static bool IsSubAssetType(const std::string& fullTypeName);
    static vec3 CheckMinPosiiton(vec3 current, vec3 min) { return glm::min(current, min); }
    static vec3 CheckMaxPosiiton(vec3 current, vec3 max) { return glm::max(current, max); }
    static Transform* GetRootParent(Transform* currentRoot, Transform* targetChild);
    static bool IsParentContain(const std::vector<Ref<Transform>>& list, const Transform* targetTransform);
    /// Where a ":count" suffix starts; -1 when the name has none.
    static int indexOfCountId(const std::string& str);
    /// Renames to the name without its count suffix, then ":" and the number of children.
    static void RenameWithChildCount(GameObject& object);
    static GameObject* FirstOrLastChildren(Transform* root, int index);
    static void SetParent(Transform& current, Transform* targetParent) {
        current.SetParent(targetParent, true);
    }

    static void Describe(Type<GameObjectSelector>& type);

private:
    void OnReset() override { roots.emplace_back(&transform()); }
};

/// The base of the conditions: narrows the selector's results on the same object.
class SelectorCondition : public Component {
public:
    Ref<GameObjectSelector> targetSelector;

    void CullResultWithResearch();
    /// Removes missing results, then applies the condition's own steps.
    void CullResult();

    /// Removes missing entries, then every entry that occurs again later: the last of each survives.
    template <class T>
    static void CullDuplicateItems(std::vector<Ref<T>>& list) {
        std::erase_if(list, [](const Ref<T>& r) { return !r; });
        std::vector<Ref<T>> kept;
        for (size_t i = 0; i < list.size(); ++i) {
            bool later = false;
            for (size_t j = i + 1; j < list.size() && !later; ++j) later = list[j].get() == list[i].get();
            if (!later) kept.push_back(list[i]);
        }
        list = std::move(kept);
    }

    static void Describe(Type<SelectorCondition>& type);

protected:
    /// The condition's steps over the results (already free of missing entries).
    virtual void Cull(std::vector<Ref<Component>>&) {}
    /// The type the selector searches for once this condition is added ("" leaves it).
    virtual const char* ResetTypeName() const { return ""; }
    /// Keeps the results for which `keep` holds.
    static void Keep(std::vector<Ref<Component>>& results, const std::function<bool(Component&)>& keep);
    /// An except step (each entry removes what matches it) and an expect step (kept when any entry
    /// matches; skipped for an empty list).
    template <class E>
    static void ExceptExpect(std::vector<Ref<Component>>& results, const std::vector<E>& except,
                             const std::vector<E>& expect,
                             const std::function<bool(Component&, const E&)>& matches) {
        for (const E& e : except) Keep(results, [&](Component& c) { return !matches(c, e); });
        if (expect.empty()) return;
        Keep(results, [&](Component& c) {
            for (const E& e : expect)
                if (matches(c, e)) return true;
            return false;
        });
    }

private:
    void OnReset() override;
};

class SelectorComponentCondition : public SelectorCondition {
public:
    std::string targetComponentName = "Collider";
    bool expectComponent = false;

    static bool CheckComponentWithRequire(const GameObject& target, const std::string& componentName,
                                          bool requireFlag);
    static void Describe(Type<SelectorComponentCondition>& type);

private:
    void Cull(std::vector<Ref<Component>>& results) override;
    const char* ResetTypeName() const override { return "Transform"; }
};

class SelectorEditorFlagCondition : public SelectorCondition {
public:
    static void Describe(Type<SelectorEditorFlagCondition>&) {}
};

class SelectorImageCondition : public SelectorCondition {
public:
    std::vector<SpritePtr> exceptSprites, expectSprites;
    static void Describe(Type<SelectorImageCondition>& type);

private:
    void Cull(std::vector<Ref<Component>>& results) override;
    const char* ResetTypeName() const override { return "Image"; }
};

class SelectorMeshFilterCondition : public SelectorCondition {
public:
    std::vector<MeshPtr> exceptMeshs, expectMeshs;
    std::vector<std::string> selfExceptWords, selfExpectWords;
    bool requireSingleSubMesh = false, requireMultiSubMesh = false;
    static void Describe(Type<SelectorMeshFilterCondition>& type);

private:
    void Cull(std::vector<Ref<Component>>& results) override;
    const char* ResetTypeName() const override { return "MeshFilter"; }
};

class SelectorNameCondition : public SelectorCondition {
public:
    std::vector<std::string> parentKeyWords, selfExceptWords, selfExpectWords;
    static void Describe(Type<SelectorNameCondition>& type);

private:
    void Cull(std::vector<Ref<Component>>& results) override;
};

class SelectorRendererCondition : public SelectorCondition {
public:
    std::vector<MaterialPtr> exceptMaterials, expectMaterials;
    std::vector<TexturePtr> exceptTextures, expectTextures;
    std::vector<std::string> exceptShaders, expectShaders;  ///< shaders go by name
    bool requireSingleMatetrial = false, requireMultiMatetrial = false;
    std::string texturePropertyName = "_MainTex";

    static bool ContainTargetMaterial(const Renderer& targetRenderer, const MaterialPtr& targetMaterial);
    static bool ContainTargetTexture(const Renderer& targetRenderer, const std::string& propertyName,
                                     const TexturePtr& targetTexture);
    static bool ContainTargetShader(const Renderer& targetRenderer, const std::string& targetShader);
    static void Describe(Type<SelectorRendererCondition>& type);

private:
    void Cull(std::vector<Ref<Component>>& results) override;
    const char* ResetTypeName() const override { return "Renderer"; }
};

class SelectorTagAndLayerCondition : public SelectorCondition {
public:
    std::vector<std::string> exceptTags, expectTags;
    int exceptLayers = 0, expectLayers = 0;  ///< layer masks: bit n is layer n
    static void Describe(Type<SelectorTagAndLayerCondition>& type);

private:
    void Cull(std::vector<Ref<Component>>& results) override;
};

class SelectorTextCondition : public SelectorCondition {
public:
    std::vector<std::string> exceptFonts, expectFonts;  ///< by name: "Roboto-Regular", "Roboto-Bold"
    std::vector<FontStyle> exceptFontsStyle, expectFontsStyle;
    static void Describe(Type<SelectorTextCondition>& type);

private:
    void Cull(std::vector<Ref<Component>>& results) override;
    const char* ResetTypeName() const override { return "Text"; }
};

class SelectorTransformCondition : public SelectorCondition {
public:
    float targetValue = 0;
    int flag = 0;  ///< 0: equal, 1: greater, -1: less; any other empties the results

    static bool CompareFloat(float a, float b, int flag);
    void CullTranformLocalPositionX() {
        CullBy([](Transform& t) { return t.localPosition().x; });
    }
    void CullTranformLocalPositionY() {
        CullBy([](Transform& t) { return t.localPosition().y; });
    }
    void CullTranformLocalPositionZ() {
        CullBy([](Transform& t) { return t.localPosition().z; });
    }
    void CullTranformLocalRotationX() {
        CullBy([](Transform& t) { return t.eulerAngles().x; });
    }
    void CullTranformLocalRotationY() {
        CullBy([](Transform& t) { return t.eulerAngles().y; });
    }
    void CullTranformLocalRotationZ() {
        CullBy([](Transform& t) { return t.eulerAngles().z; });
    }
    void CullTranformLocalScaleX() {
        CullBy([](Transform& t) { return t.localScale().x; });
    }
    void CullTranformLocalScaleY() {
        CullBy([](Transform& t) { return t.localScale().y; });
    }
    void CullTranformLocalScaleZ() {
        CullBy([](Transform& t) { return t.localScale().z; });
    }
    static void Describe(Type<SelectorTransformCondition>& type);

private:
    void CullBy(float (*value)(Transform&));
};

class MaterialReplace : public Component {
public:
    std::vector<MaterialPtr> oldMaterials, newMaterials;
    Ref<SelectorRendererCondition> selector;

    void Replace();
    /// Every slot holding `oldMaterial` takes `newMaterial`.
    static void ReplaceMaterial(std::vector<MaterialPtr>& array, const MaterialPtr& oldMaterial,
                                const MaterialPtr& newMaterial);
    static void Describe(Type<MaterialReplace>& type);

private:
    void OnReset() override { selector = GetComponent<SelectorRendererCondition>(); }
};

}  // namespace ct
