// Meshes: engine objects whose whole geometry (vertex layout and data,
// indices, submeshes, level-of-detail ranges) is one shared vertex data
// block, which renderers and scripts may hold too. A mesh always holds one
// reference to a block; what it is handed is copied or shared, never taken
// from the giver.
//
//   MeshLike* mesh = ...;
//   SharedVertexData_AddRef(mesh->data);   // a reader's own reference
#pragma once

#include <cstdint>

#include "gfx/device/shared_vertex_data.h"
#include "objects/identity/engine_object.h"

namespace orrery {

class MeshLike : public EngineObject {
public:
    const ClassRecord* ClassDescriptor() const override;
    // Starts with an empty block of its own label.
    explicit MeshLike(uint16_t label);
    ~MeshLike() override;
    SharedVertexData* data = nullptr;  // one reference held; never null
};

ClassRecord* MeshLike_Class();

// The mesh holds `block` (one reference taken) in place of its own, whose
// reference it gives back.
void MeshLike_SetData(MeshLike* mesh, SharedVertexData* block);

}  // namespace orrery
