/*
 * Binds the catalog's four transfer functions into ClassTransferEntries at compile time and
 * exposes the result as the class's schema, checked, binary-read and binary-write entries. Each
 * public entry calls the template, which is given a local wrapper that passes the catalog and the
 * stream on unchanged.
 */
#include "render/catalog/pipeline_state_catalog_entries.h"

#include "serialize/transfer/class_transfer_entries.h"
#include "render/catalog/pipeline_state_catalog_transfer.h"

namespace orrery {

// The template takes the address of this pointer, as a string literal cannot be a template
// argument. The checked entry does not find data stored under another type name.
const char* g_pipelineStateCatalogTypeName = "PipelineStateCatalog";

namespace {

// Local bodies: their addresses are constants here, which the entries'
// checks need even in position-independent builds.
void SchemaFields(PipelineStateCatalog* c, SchemaTreeWriter* w) {
    PipelineStateCatalog_SchemaTransferFields(c, w);
}
void CheckedFields(PipelineStateCatalog* c, CheckedFieldReader* r) {
    PipelineStateCatalog_CheckedReadFields(c, r);
}
void ReadFields(PipelineStateCatalog* c, BinaryStreamReader* r) { PipelineStateCatalog_BinaryRead(c, r); }
void WriteFields(PipelineStateCatalog* c, BinaryStreamWriter* w) { PipelineStateCatalog_BinaryWrite(c, w); }

using Entries = ClassTransferEntries<PipelineStateCatalog, &g_pipelineStateCatalogTypeName, SchemaFields,
                                     CheckedFields, ReadFields, WriteFields>;

}  // namespace

void PipelineStateCatalog_TransferEntries::Schema(PipelineStateCatalog* c, SchemaTreeWriter* w) {
    Entries::Schema(c, w);
}
void PipelineStateCatalog_TransferEntries::Checked(PipelineStateCatalog* c, CheckedFieldReader* r) {
    Entries::Checked(c, r);
}
void PipelineStateCatalog_TransferEntries::BinaryRead(PipelineStateCatalog* c, BinaryStreamReader* r) {
    Entries::BinaryRead(c, r);
}
void PipelineStateCatalog_TransferEntries::BinaryWrite(PipelineStateCatalog* c, BinaryStreamWriter* w) {
    Entries::BinaryWrite(c, w);
}

}  // namespace orrery
