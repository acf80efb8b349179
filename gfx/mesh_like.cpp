#include "gfx/mesh_like.h"

#include "objects/types/class_declaration.h"

namespace orrery {

MeshLike::MeshLike(uint16_t label) : EngineObject(label), data(SharedVertexData_New(label)) {}

MeshLike::~MeshLike() { SharedVertexData_Release(data); }

void MeshLike_SetData(MeshLike* mesh, SharedVertexData* block) {
    // Taken before the old one goes: the block may be the mesh's own.
    SharedVertexData_AddRef(block);
    SharedVertexData_Release(mesh->data);
    mesh->data = block;
}

ORRERY_ENGINE_CLASS_NAMED(MeshLike, "Mesh", ::orrery::RootClassDescriptor_Get(), 3520, kClassPlain)

}  // namespace orrery
