#pragma once
// A prop drawn as part of its cell's merged mesh while it stands still. When it is knocked loose it
// leaves the batch: its triangles there collapse and its own renderer takes over.
#include "platform/render/mesh.h"
#include "platform/scene/component.h"

namespace ct {

class CityPiece : public Component {
public:
    MeshPtr batch;  ///< the merged mesh holding the prop (shared with its cell's renderer)
    int firstTriangle = 0, lastTriangle = 0;  ///< the prop's triangles in `batch`, [first, last)

    bool released() const { return released_; }
    /// Takes the prop out of the batch; later calls do nothing.
    void Release();
    /// Releases the piece on `object`, if it is one.
    static void ReleaseOn(const GameObject& object);

    static void Describe(Type<CityPiece>& type);

private:
    bool released_ = false;
};

}  // namespace ct
