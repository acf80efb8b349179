// Untrusted component streams. Byte 0: bit 0 selects the checked reader (over
// the tree the schema transfer writes), bits 1-2 the class (0 probe volume
// grid, 1 gate box, 2 frustum projector, 3 capture probe); byte 1: the block size (bits 0-2, times 4; 0: one
// block). The rest is the data. Owner references are skipped, so no loader
// is involved.
#include <cstddef>
#include <cstdint>

#include "components/capture_probe.h"
#include "components/frustum_projector.h"
#include "components/gate_box.h"
#include "components/probe_volume_grid.h"
#include "serialize/stream_block_source.h"

namespace {

using namespace orrery;

constexpr StreamFlags kFlags = kStreamFlagSkipOwner;

template <class T, class Schema>
void ComponentTree(SchemaTreeWriter* writer, const char* typeName, Schema schema) {
    T scratch(1);
    Stream_BeginNode(writer, "Base", typeName, &scratch, 0);
    schema(&scratch, writer);
    Stream_EndNode(writer);
}

template <class T, class Read>
void ReadComponent(CheckedFieldReader* reader, const char* typeName, T* object, Read read) {
    if (Stream_BeginNamedField(reader, "Base", typeName, nullptr, 1) > 0) {
        read(object, reader);
        Stream_AlignAfterField(reader);
    }
}

const SchemaTree& Tree(int kind) {
    static SchemaTree* trees[4] = {nullptr, nullptr, nullptr, nullptr};
    SchemaTree*& tree = trees[kind];
    if (!tree) {
        tree = new SchemaTree();
        SchemaTreeWriter writer;
        SchemaTreeWriter_Open(&writer, tree, kFlags);
        if (kind == 0) {
            ComponentTree<ProbeVolumeGrid>(&writer, "ProbeVolumeGrid", ProbeVolumeGrid_SchemaTransfer);
        } else if (kind == 1) {
            GateBox scratch(1);
            GateBox_SchemaTransfer(&scratch, &writer);
        } else if (kind == 2) {
            ComponentTree<FrustumProjector>(&writer, kFrustumProjectorTypeName, FrustumProjector_SchemaTransfer);
        } else {
            ComponentTree<CaptureProbe>(&writer, kCaptureProbeTypeName, CaptureProbe_SchemaTransfer);
        }
    }
    return *tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool checked = (data[0] & 1) != 0;
    const int kind = (data[0] >> 1) & 3;
    const uint64_t blockSize = (data[1] & 7) * 4;
    MemoryBlockSource source(std::span<const uint8_t>(data + 2, size - 2), blockSize);
    ProbeVolumeGrid grid(1);
    GateBox gate(1);
    FrustumProjector projector(1);
    CaptureProbe probe(1);
    if (!checked) {
        BinaryStreamReader reader;
        BinaryStreamReader_Open(&reader, &source, kFlags);
        if (kind == 0) {
            ProbeVolumeGrid_BinaryRead(&grid, &reader);
        } else if (kind == 1) {
            GateBox_BinaryRead(&gate, &reader);
        } else if (kind == 2) {
            FrustumProjector_BinaryRead(&projector, &reader);
        } else {
            CaptureProbe_BinaryRead(&probe, &reader);
        }
        return 0;
    }
    CheckedFieldReader reader;
    CheckedFieldReader_Open(&reader, &source, &Tree(kind), kFlags);
    if (kind == 0) {
        ReadComponent(&reader, "ProbeVolumeGrid", &grid, ProbeVolumeGrid_CheckedRead);
    } else if (kind == 1) {
        GateBox_CheckedRead(&gate, &reader);
    } else if (kind == 2) {
        ReadComponent(&reader, kFrustumProjectorTypeName, &projector, FrustumProjector_CheckedRead);
    } else {
        ReadComponent(&reader, kCaptureProbeTypeName, &probe, CaptureProbe_CheckedRead);
    }
    return 0;
}
