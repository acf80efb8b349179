// Untrusted component streams. Byte 0: bit 0 selects the checked reader (over
// the tree the schema transfer writes), bits 1-2 the class (0 probe volume
// grid, 1 gate box); byte 1: the block size (bits 0-2, times 4; 0: one
// block). The rest is the data. Owner references are skipped, so no loader
// is involved.
#include <cstddef>
#include <cstdint>

#include "components/gate_box.h"
#include "components/probe_grid_volume.h"
#include "serialize/streams/stream_block_source.h"

namespace {

using namespace orrery;

constexpr StreamFlags kFlags = kStreamFlagSkipOwner;

const SchemaTree& Tree(int kind) {
    static SchemaTree* trees[2] = {nullptr, nullptr};
    SchemaTree*& tree = trees[kind];
    if (!tree) {
        tree = new SchemaTree();
        SchemaTreeWriter writer;
        SchemaTreeWriter_Open(&writer, tree, kFlags);
        if (kind == 0) {
            ProbeGridVolume scratch(1);
            Stream_BeginNode(&writer, "Base", "ProbeVolumeGrid", &scratch, 0);
            ProbeGridVolume_SchemaTransfer(&scratch, &writer);
            Stream_EndNode(&writer);
        } else {
            GateBox scratch(1);
            GateBox_SchemaTransfer(&scratch, &writer);
        }
    }
    return *tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool checked = (data[0] & 1) != 0;
    const int kind = (data[0] >> 1) & 1;
    const uint64_t blockSize = (data[1] & 7) * 4;
    MemoryBlockSource source(std::span<const uint8_t>(data + 2, size - 2), blockSize);
    ProbeGridVolume grid(1);
    GateBox gate(1);
    if (!checked) {
        BinaryStreamReader reader;
        BinaryStreamReader_Open(&reader, &source, kFlags);
        if (kind == 0) {
            ProbeGridVolume_BinaryRead(&grid, &reader);
        } else {
            GateBox_BinaryRead(&gate, &reader);
        }
        return 0;
    }
    CheckedFieldReader reader;
    CheckedFieldReader_Open(&reader, &source, &Tree(kind), kFlags);
    if (kind == 0) {
        if (Stream_BeginNamedField(&reader, "Base", "ProbeVolumeGrid", nullptr, 1) > 0) {
            ProbeGridVolume_CheckedRead(&grid, &reader);
            Stream_AlignAfterField(&reader);
        }
    } else {
        GateBox_CheckedRead(&gate, &reader);
    }
    return 0;
}
