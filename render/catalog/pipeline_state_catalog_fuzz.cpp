// Untrusted stored catalogs through the binary read and the checked read.
// Byte 0: bits 0-2 the block size (times 4; 0: one block), bit 3 the checked
// read (under the schema tree the running code writes). The rest is the data.
#include <cstddef>
#include <cstdint>
#include <span>

#include "render/catalog/pipeline_state_catalog.h"
#include "serialize/streams/checked_field_reader.h"
#include "render/catalog/pipeline_state_catalog_transfer.h"
#include "serialize/transfer/schema_tree.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/streams/stream_block_source.h"

namespace {

// Built on the first call and kept for the life of the process, so later inputs reuse it. An empty
// catalog is enough to describe the fields, and it is destroyed before the tree is used.
const orrery::SchemaTree& CatalogTree() {
    using namespace orrery;
    static SchemaTree* tree = [] {
        auto* t = new SchemaTree;
        PipelineStateCatalog* catalog = PipelineStateCatalog_Create(300);
        SchemaTreeWriter writer;
        SchemaTreeWriter_Open(&writer, t, 0);
        Stream_BeginNode(&writer, "Base", "PipelineStateCatalog", catalog, 0);
        PipelineStateCatalog_SchemaTransferFields(catalog, &writer);
        Stream_EndNode(&writer);
        PipelineStateCatalog_Destroy(catalog);
        return t;
    }();
    return *tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orrery;
    // Byte 0 must exist before it is read; an input of one byte goes on with an empty source.
    if (size < 1) return 0;
    // For example 0x0B gives 3 * 4 = 12-byte blocks and, with bit 3 set, the checked read.
    const uint64_t blockSize = (data[0] & 7) * 4;
    const bool checked = (data[0] & 8) != 0;
    MemoryBlockSource source(std::span<const uint8_t>(data + 1, size - 1), blockSize);
    PipelineStateCatalog* catalog = PipelineStateCatalog_Create(300);
    if (checked) {
        CheckedFieldReader reader;
        CheckedFieldReader_Open(&reader, &source, &CatalogTree(), 0);
        // When the field is not found, the catalog stays as constructed and there is no field to
        // align after.
        if (Stream_BeginNamedField(&reader, "Base", "PipelineStateCatalog", nullptr, 1) > 0) {
            PipelineStateCatalog_CheckedReadFields(catalog, &reader);
            Stream_AlignAfterField(&reader);
        }
    } else {
        BinaryStreamReader reader;
        BinaryStreamReader_Open(&reader, &source, 0);
        PipelineStateCatalog_BinaryRead(catalog, &reader);
    }
    // Runs after a failed read too, when the catalog may be only partly filled.
    PipelineStateCatalog_Destroy(catalog);
    return 0;
}
