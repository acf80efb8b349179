// Scripts size mesh data buffers and read and write their vertex, index and
// submesh storage in place through views. The buffer itself is the first
// argument.
#pragma once

#include <cstdint>

#include "components/mesh_data_buffer.h"
#include "scripting/binding_table.h"

namespace orrery {

// What a view hands the managed side (24 bytes).
struct MeshDataView {
    void* address;
    uint32_t count;
    uint32_t offset;
    uint32_t strideOrKind;
    uint32_t padding;
};
static_assert(sizeof(MeshDataView) == 24);

BindingTable MeshDataBufferBindings_Bindings();
void MeshDataBufferBindings_RegisterBindings();

}  // namespace orrery
