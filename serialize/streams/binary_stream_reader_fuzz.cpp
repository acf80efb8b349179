// Untrusted streams through the readers. Input: byte 0 selects the reader
// (0: binary, 1: checked, 2: the tag and layer registry's binary read, 3:
// binary, 4: checked, of the record of every value kind instead of the sample
// class, 5: binary, 6: checked, of a draw-order group; modulo 7), byte 1 the stream flags (bit 0: persistent
// references) and the block size (bits 1-3, times 4; 0: one block). The
// binary readers take the rest as data. The checked reader takes a u16 node
// count, a u16 name byte count, the nodes (32 bytes each), the name text and
// then the data.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "serialize/classes/draw_order_group_transfer.h"
#include "serialize/loader_table.h"
#include "serialize/streams/stream_sample_test_support.h"
#include "serialize/classes/tag_layer_registry_transfer.h"
#include "serialize/transfer/value_type_sample_test_support.h"

namespace {

using namespace orrery;

LoaderTable* FuzzLoaderTable() {
    static FileIdPair pairs[] = {{1, 0}, {2, 1}};
    static LoaderFileRecord files[] = {{pairs, pairs + 2, {0, 0}}, {nullptr, nullptr, {0, 0}}};
    static LoaderTable* table = [] {
        auto* t = new LoaderTable();
        t->files = files;
        t->fileCount = 2;
        t->currentFileIndex = 0;
        LoaderTable_AddReference(t, 0, 1, 11);
        LoaderTable_AddReference(t, 1, 2, 12);
        return t;
    }();
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    LoaderTable_Install(FuzzLoaderTable());
    const int mode = data[0] % 7;
    const bool checked = mode == 1 || mode == 4 || mode == 6;
    const bool values = mode == 3 || mode == 4;
    const bool group = mode >= 5;
    const StreamFlags flags = data[1] & 1;
    const uint64_t blockSize = ((data[1] >> 1) & 7) * 4;
    data += 2;
    size -= 2;
    if (mode == 2) {
        static TagLayerRegistry* registry = TagLayerRegistry_Create(77);
        MemoryBlockSource source(std::span<const uint8_t>(data, size), blockSize);
        BinaryStreamReader reader;
        BinaryStreamReader_Open(&reader, &source, flags);
        TagLayerRegistry_BinaryReadTransfer(registry, &reader);
        return 0;
    }
    testing::StreamSample sample;
    if (!checked) {
        MemoryBlockSource source(std::span<const uint8_t>(data, size), blockSize);
        BinaryStreamReader reader;
        BinaryStreamReader_Open(&reader, &source, flags);
        if (group) {
            DrawOrderGroup g(58);
            DrawOrderGroup_BinaryReadTransfer(&g, &reader);
        } else if (values) {
            testing::Values v;
            testing::Transfer(v, testing::BinaryRead{&reader});
        } else {
            testing::StreamSample_BinaryRead(sample, &reader);
        }
        return 0;
    }
    if (size < 4) return 0;
    uint16_t nodeCount, nameBytes;
    std::memcpy(&nodeCount, data, 2);
    std::memcpy(&nameBytes, data + 2, 2);
    data += 4;
    size -= 4;
    const size_t treeBytes = size_t{nodeCount} * sizeof(SchemaNode) + nameBytes;
    if (nodeCount > 1024 || treeBytes > size) return 0;
    SchemaNode* nodes = nodeCount != 0 ? new SchemaNode[nodeCount] : nullptr;
    if (nodeCount != 0) std::memcpy(nodes, data, size_t{nodeCount} * sizeof(SchemaNode));
    SchemaTree tree;
    SchemaTree_Assign(&tree, nodes, nodeCount,
                      reinterpret_cast<const char*>(data) + nodeCount * sizeof(SchemaNode), nameBytes);
    delete[] nodes;
    MemoryBlockSource source(std::span<const uint8_t>(data + treeBytes, size - treeBytes), blockSize);
    CheckedFieldReader reader;
    CheckedFieldReader_Open(&reader, &source, &tree, flags);
    if (group) {
        DrawOrderGroup g(58);
        DrawOrderGroup_CheckedReadTransfer(&g, &reader);
    } else if (values) {
        testing::Values v;
        if (Stream_BeginNamedField(&reader, "Base", "Values", nullptr, 1) > 0) {
            testing::Transfer(v, testing::CheckedRead{&reader});
            Stream_AlignAfterField(&reader);
        }
    } else {
        testing::StreamSample_CheckedRead(sample, &reader);
    }
    return 0;
}
