// Untrusted renderer streams. Byte 0: bit 0 selects the checked reader (over
// the tree the schema transfer writes); byte 1: the block size (bits 0-2,
// times 4; 0: one block). The rest is the data.
#include <cstddef>
#include <cstdint>

#include "gfx/renderer_component_transfer.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/streams/stream_block_source.h"

namespace {

using namespace orrery;

constexpr uint16_t kLabel = 305;

const SchemaTree& Tree() {
    static SchemaTree* tree = nullptr;
    if (tree == nullptr) {
        tree = new SchemaTree();
        SchemaTreeWriter writer;
        SchemaTreeWriter_Open(&writer, tree, 0);
        RendererComponent scratch(kLabel);
        SchemaTree_ClassRoot(&writer, kRendererComponentTypeName, &scratch,
                             [&] { RendererComponent_SchemaTransfer(&scratch, &writer); });
    }
    return *tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool checked = (data[0] & 1) != 0;
    const uint64_t blockSize = (data[1] & 7) * 4;
    MemoryBlockSource source(std::span<const uint8_t>(data + 2, size - 2), blockSize);
    RendererComponent renderer(kLabel, 1);
    if (!checked) {
        BinaryStreamReader reader;
        BinaryStreamReader_Open(&reader, &source, 0);
        RendererComponent_BinaryReadTransfer(&renderer, &reader);
    } else {
        CheckedFieldReader reader;
        CheckedFieldReader_Open(&reader, &source, &Tree(), 0);
        CheckedFieldReader_ClassRoot(&reader, kRendererComponentTypeName, &renderer,
                                     [&] { RendererComponent_CheckedReadTransfer(&renderer, &reader); });
    }
    // Whatever was read, the two material arrays stay the same length.
    if (renderer.materialIds.size() != renderer.materialRefs.size()) __builtin_trap();
    return 0;
}
