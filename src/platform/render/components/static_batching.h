#pragma once
// Static batching: the meshes under a root, merged by layer and by what their materials must share to
// be drawn at once (shader, main texture, sides, queue), and, when `cellSize` is set, by square cells
// of the ground, so that culling still leaves far blocks out. Materials that differ only in their
// main colour or texture offset and scale are merged too: those are baked into the vertices (colours
// above 1 are not, and keep their own batch). The merged meshes hang under the root on objects of
// their own; the originals' renderers are switched off, their objects (and colliders) stay. Later
// changes to the originals' materials do not reach a merged mesh.
#include "platform/scene/component.h"

namespace ct {

class GameObject;

struct StaticBatching {
    /// Merges now; returns how many merged meshes were made.
    static int Combine(GameObject& root, float cellSize = 0);
};

/// Merges the meshes under its object when the object first runs.
class StaticBatchRoot : public Component {
public:
    float cellSize = 0;  ///< metres; 0: one cell
    static void Describe(Type<StaticBatchRoot>& type) { type.Field("cellSize", &StaticBatchRoot::cellSize); }

private:
    void OnStart() override;
};

}  // namespace ct
