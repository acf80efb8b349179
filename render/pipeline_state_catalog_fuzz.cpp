// Untrusted stored catalogs through the binary read. Byte 0 gives the block
// size (bits 0-2, times 4; 0: one block); the rest is the stored catalog.
#include <cstddef>
#include <cstdint>
#include <span>

#include "render/pipeline_state_catalog.h"
#include "serialize/pipeline_state_catalog_transfer.h"
#include "serialize/stream_block_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orrery;
    if (size < 1) return 0;
    const uint64_t blockSize = (data[0] & 7) * 4;
    MemoryBlockSource source(std::span<const uint8_t>(data + 1, size - 1), blockSize);
    BinaryStreamReader reader;
    BinaryStreamReader_Open(&reader, &source, 0);
    PipelineStateCatalog* catalog = PipelineStateCatalog_Create(300);
    PipelineStateCatalog_BinaryRead(catalog, &reader);
    PipelineStateCatalog_Destroy(catalog);
    return 0;
}
