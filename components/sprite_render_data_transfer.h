// The transfers of SpriteDrawData: what a sprite stores for drawing (two textures, named
// references, value groups) and the shared, copy-on-write geometry block,
// with its four transfers and the remap of its named references.
//
// Every read and the binary write make the geometry block private first, so
// a block shared with another record is never written through. The checked
// read upgrades two older layouts: version 1 kept the geometry as a vertex
// list and a 16-bit index list, versions up to 2 kept skin entries apart
// from the vertices.
#pragma once

#include <cstdint>

#include "components/sprite_draw_data.h"
#include "core/containers/labeled_array.h"
#include "gfx/device/shared_vertex_data.h"
#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/checked_field_reader.h"
#include "serialize/object_reference_transfer.h"
#include "serialize/schema_tree_writer.h"
#include "serialize/transfer_array_helpers.h"

namespace orrery {

inline constexpr int16_t kSpriteRenderDataVersion = 3;
inline constexpr int16_t kGeometrySubRangeVersion = 2;
inline constexpr int16_t kLegacyVertexVersion = 2;
inline constexpr MemoryLabel kLegacyGeometryLabel = 1;
inline constexpr MemoryLabel kLegacySkinLabel = 77;
inline constexpr const char* kSpriteRenderDataTypeName = "SpriteRenderData";

void SpriteRenderData_SchemaTree(SpriteDrawData* data, SchemaTreeWriter* writer);
void SpriteRenderData_CheckedRead(SpriteDrawData* data, CheckedFieldReader* reader);
void SpriteRenderData_BinaryRead(SpriteDrawData* data, BinaryStreamReader* reader);
void SpriteRenderData_BinaryWrite(SpriteDrawData* data, BinaryStreamWriter* writer);

// Named references: each reference through the remapper; names untouched.
void NamedObjectRefs_Remap(RemapContext* context, LabeledArray<NamedObjectRef>& refs);
// An array member without references: only its remap flags.
void RemapContext_ReferenceFreeMember(RemapContext* context);

// Geometry sub-ranges grow with zero values and the default bounds;
// matrices are always written whole after a resize.
template <>
struct TransferElementTraits<SubMeshRecord> {
    static constexpr bool kOwnsStorage = false;
    static constexpr bool kInitialise = true;
    static void Construct(SubMeshRecord* element, MemoryLabel);
};
template <>
struct TransferElementTraits<VertexDataMatrix> : TransferElementUninitialised {};

}  // namespace orrery
