// The catalog's per-class transfer entries, reached through the class's
// transfer table: the schema entry opens the class node under the class's
// type name, the checked entry finds the catalog as one named field, the
// binary entries forward to the catalog's stored fields.
#pragma once

#include "render/catalog/pipeline_state_catalog.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

extern const char* g_pipelineStateCatalogTypeName;

struct PipelineStateCatalog_TransferEntries {
    static void Schema(PipelineStateCatalog* catalog, SchemaTreeWriter* writer);
    static void Checked(PipelineStateCatalog* catalog, CheckedFieldReader* reader);
    static void BinaryRead(PipelineStateCatalog* catalog, BinaryStreamReader* reader);
    static void BinaryWrite(PipelineStateCatalog* catalog, BinaryStreamWriter* writer);
};

}  // namespace orrery
