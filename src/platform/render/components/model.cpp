/*
 * Turns a recipe into a tree of objects when the component is created, each child taking its
 * parent's layer, and on start merges the finished tree's renderers into one batch.
 */
#include "platform/render/components/model.h"

#include "platform/core/log.h"
#include "platform/render/assets/render_assets.h"
#include "platform/render/components/mesh_renderer.h"
#include "platform/scene/game_object.h"

namespace ct {

CT_COMPONENT(Model);

void Model::Build(GameObject& target, const ModelPart& part) {
    if (part.mesh) {
        target.GetOrAddComponent<MeshFilter>().sharedMesh = part.mesh;
        target.GetOrAddComponent<MeshRenderer>();
    }
    for (const ModelPart& child : part.parts) {
        GameObject& go = GameObject::Create(child.name.empty() ? "Part" : child.name, &target.transform());
        go.SetLayer(target.layer());
        go.transform().SetLocalPosition(child.position);
        go.transform().SetLocalRotation(child.rotation);
        go.transform().SetLocalScale(child.scale);
        Build(go, child);
    }
}

void Model::OnCreate() {
    if (recipe) Build(gameObject(), *recipe);
}

void Model::OnStart() {
    // A model higher up takes these renderers into its own batch; batching here as well could pull
    // them out of it, since a renderer holds only one.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->GetComponent<Model>()) return;
    BatchRenderers(gameObject());
}

}  // namespace ct
