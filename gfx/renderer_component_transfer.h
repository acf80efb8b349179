// The stored form of RendererComponent: the base component, the twelve bit
// groups of rendererFlags (each a byte, masked to its width on reading), the
// probe anchor, three settings, the lightmap pair, two blocks, the material
// list as object references and the settings after it. One transfer, four
// back ends; absent fields of a checked read keep their values.
#pragma once

#include "objects/entities/renderer_component.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

inline constexpr const char* kRendererComponentTypeName = "Renderer";

// The one transfer, for the derived renderers' own: instantiated for the
// schema, binary, checked and JSON back ends. Its references are never
// remapped on a copy (the transform field holds an index).
template <class T>
void RendererComponent_Transfer(RendererComponent& r, T& t);

void RendererComponent_SchemaTransfer(RendererComponent* r, SchemaTreeWriter* writer);
void RendererComponent_BinaryReadTransfer(RendererComponent* r, BinaryStreamReader* reader);
void RendererComponent_BinaryWriteTransfer(RendererComponent* r, BinaryStreamWriter* writer);
void RendererComponent_CheckedReadTransfer(RendererComponent* r, CheckedFieldReader* reader);

}  // namespace orrery
