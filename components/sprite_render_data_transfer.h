// The transfers of SpriteDrawData: what a sprite stores for drawing (two textures, named
// references, value groups) and the shared, copy-on-write geometry block,
// with its four transfers and its reference remap.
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
#include "gfx/vertex_data_transfer.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/transfer/transfer_array_helpers.h"

namespace orrery {

inline constexpr int16_t kSpriteRenderDataVersion = 3;
inline constexpr int16_t kLegacyVertexVersion = 2;
inline constexpr MemoryLabel kLegacyGeometryLabel = 1;
inline constexpr MemoryLabel kLegacySkinLabel = 77;
inline constexpr const char* kSpriteRenderDataTypeName = "SpriteRenderData";

void SpriteRenderData_SchemaTree(SpriteDrawData* data, SchemaTreeWriter* writer);
void SpriteRenderData_CheckedRead(SpriteDrawData* data, CheckedFieldReader* reader);
void SpriteRenderData_BinaryRead(SpriteDrawData* data, BinaryStreamReader* reader);
void SpriteRenderData_BinaryWrite(SpriteDrawData* data, BinaryStreamWriter* writer);
// The stored fields as members of a JSON record, the vertex block's counts
// among them; a record without a vertex block writes none of the block's.
struct JsonWriteTransfer;
void SpriteRenderData_JsonWrite(SpriteDrawData* data, JsonWriteTransfer& t);

// The references of the record: the two textures, then the named references
// (whose remap leaves the touched byte clear); the geometry members hold
// none and only have their flags pushed.
void SpriteRenderData_Remap(SpriteDrawData* data, RemapContext* context);

}  // namespace orrery
