// Transfers of the tag and layer registry: the binary read (which resets
// first) and the write of the same layout, the schema tree and the remap
// pass (no references).
#pragma once

#include "objects/entities/tag_layer_registry.h"
#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/object_reference_transfer.h"
#include "serialize/schema_tree_writer.h"

namespace orrery {

inline constexpr const char* kTagLayerRegistryTypeName = "TagLayerRegistry";
inline constexpr int16_t kTagLayerRegistryVersion = 3;

void TagLayerRegistry_BinaryReadTransfer(TagLayerRegistry* registry, BinaryStreamReader* reader);
void TagLayerRegistry_BinaryWriteTransfer(TagLayerRegistry* registry, BinaryStreamWriter* writer);
void TagLayerRegistry_SchemaTreeTransfer(TagLayerRegistry* registry, SchemaTreeWriter* writer);
void TagLayerRegistry_SchemaTreeFields(TagLayerRegistry* registry, SchemaTreeWriter* writer);
void TagLayerRegistry_RemapTransfer(TagLayerRegistry* registry, RemapContext* context);

}  // namespace orrery
