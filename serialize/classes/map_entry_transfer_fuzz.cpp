// Untrusted keyed-entry streams. Byte 0: bit 0 selects the checked reader
// (over the tree the schema transfer writes), bit 1 the key instead of the
// value; byte 1: the block size (bits 0-2, times 4; 0: one block). The rest is
// the data.
#include <cstddef>
#include <cstdint>

#include "serialize/classes/map_entry_transfer.h"
#include "serialize/streams/stream_block_source.h"

namespace {

using namespace orrery;

// Builds the schema tree for the key or the value on first use and keeps it for the life of the
// process, so later inputs reuse it and the returned reference stays valid.
const SchemaTree& Tree(bool key) {
    static SchemaTree* trees[2] = {nullptr, nullptr};
    SchemaTree*& tree = trees[key ? 1 : 0];
    if (!tree) {
        tree = new SchemaTree();
        SchemaTreeWriter writer;
        SchemaTreeWriter_Open(&writer, tree, 0);
        if (key) {
            const MapEntryKey scratch{};
            // The checked path below asks for the same field and type names, which is how it finds
            // this node.
            Stream_BeginNode(&writer, "Base", "Holder", &scratch, 0);
            MapEntryKey_SchemaTransfer(&writer, &scratch, "key");
        } else {
            const MapEntryValue scratch{};
            Stream_BeginNode(&writer, "Base", kMapEntryValueTypeName, &scratch, 0);
            MapEntryValue_SchemaTransfer(&writer, &scratch);
        }
        Stream_EndNode(&writer);
    }
    return *tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Both control bytes must be present; an input of exactly two bytes is an empty stream and is
    // still run.
    if (size < 2) return 0;
    const bool checked = (data[0] & 1) != 0;
    const bool key = (data[0] & 2) != 0;
    // The three low bits give 0 to 28 in steps of 4, so 0x0B gives 3 * 4 = 12.
    const uint64_t blockSize = (data[1] & 7) * 4;
    MemoryBlockSource source(std::span<const uint8_t>(data + 2, size - 2), blockSize);
    MapEntryKey k{};
    MapEntryValue v{};
    if (!checked) {
        BinaryStreamReader reader;
        BinaryStreamReader_Open(&reader, &source, 0);
        if (key) {
            MapEntryKey_Read(&k, &reader);
        } else {
            MapEntryValue_Read(&v, &reader);
        }
        return 0;
    }
    CheckedFieldReader reader;
    CheckedFieldReader_Open(&reader, &source, &Tree(key), 0);
    const char* type = key ? "Holder" : kMapEntryValueTypeName;
    // The fields are read and the alignment done only when the reader enters the root node; a
    // result of 0 or less ends the run with no field transfer.
    if (Stream_BeginNamedField(&reader, "Base", type, nullptr, 1) > 0) {
        if (key) {
            MapEntryKey_CheckedRead(&reader, &k, "key");
        } else {
            MapEntryValue_CheckedRead(&reader, &v);
        }
        Stream_AlignAfterField(&reader);
    }
    return 0;
}
