// Untrusted named-container streams. Byte 0: bit 0 selects the checked reader
// (over the tree the schema transfer writes); byte 1: the block size (bits
// 0-2, times 4; 0: one block). The rest is the data.
#include <cstddef>
#include <cstdint>

#include "serialize/classes/named_container_transfer.h"
#include "serialize/streams/stream_block_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orrery;
    if (size < 2) return 0;
    const bool checked = (data[0] & 1) != 0;
    const uint64_t blockSize = (data[1] & 7) * 4;
    MemoryBlockSource source(std::span<const uint8_t>(data + 2, size - 2), blockSize);
    auto* container = static_cast<NamedContainer*>(NamedContainer_Create(58, 0));
    if (!checked) {
        BinaryStreamReader reader;
        BinaryStreamReader_Open(&reader, &source, 0);
        NamedContainer_BinaryReadTransfer(container, &reader);
    } else {
        static SchemaTree* tree = [] {
            auto* t = new SchemaTree();
            SchemaTreeWriter writer;
            SchemaTreeWriter_Open(&writer, t, 0);
            auto* scratch = static_cast<NamedContainer*>(NamedContainer_Create(58, 0));
            NamedContainer_SchemaTransfer(scratch, &writer);
            Object_DeleteLabeled(scratch);
            return t;
        }();
        CheckedFieldReader reader;
        CheckedFieldReader_Open(&reader, &source, tree, 0);
        NamedContainer_CheckedReadTransfer(container, &reader);
    }
    Object_DeleteLabeled(container);
    return 0;
}
