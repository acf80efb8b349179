// Transfer of the vertex data of a shared geometry block: vertex count,
// channel table and vertex bytes. Strides and stream offsets are not stored;
// they follow from the channels and the count. Stored data whose bytes do not
// match its channels and count fails the stream and leaves no vertices.
#pragma once

#include "gfx/device/shared_vertex_data.h"
#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/checked_field_reader.h"
#include "serialize/schema_tree_writer.h"

namespace orrery {

inline constexpr int16_t kVertexDataVersion = 3;
inline constexpr const char* kVertexDataTypeName = "VertexData";
inline constexpr const char* kVertexDataNote = "vertex data";

void VertexData_SchemaNodes(const SharedVertexData* data, const char* fieldName, SchemaTreeWriter* writer);
void VertexData_CheckedRead(SharedVertexData* data, CheckedFieldReader* reader);
void VertexData_BinaryRead(SharedVertexData* data, BinaryStreamReader* reader);
void VertexData_BinaryWrite(const SharedVertexData* data, BinaryStreamWriter* writer);

}  // namespace orrery
