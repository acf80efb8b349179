// Untrusted component streams for the frustum projector and the capture
// probe. Byte 0: bit 0 selects the checked reader (over the tree the schema
// transfer writes), bit 1 the class (0 frustum projector, 1 capture probe);
// byte 1: the block size (bits 0-2, times 4; 0: one block). The rest is the
// data. Owner references are skipped, so no loader is involved; the texture
// and material references are plain instance ids here.
#include <cstddef>
#include <cstdint>

#include "render/probes/environment_probe_transfer.h"
#include "components/components_module.h"
#include "components/frustum_projector.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/streams/stream_block_source.h"

namespace {

using namespace orrery;

constexpr StreamFlags kFlags = kStreamFlagSkipOwner;

const char* TypeName(int kind) { return kind == 0 ? kFrustumProjectorTypeName : kEnvironmentProbeTypeName; }

const SchemaTree& Tree(int kind) {
    static SchemaTree* trees[2] = {nullptr, nullptr};
    SchemaTree*& tree = trees[kind];
    if (tree == nullptr) {
        tree = new SchemaTree();
        SchemaTreeWriter writer;
        SchemaTreeWriter_Open(&writer, tree, kFlags);
        if (kind == 0) {
            FrustumProjector scratch(1);
            SchemaTree_ClassRoot(&writer, TypeName(kind), &scratch,
                                 [&] { FrustumProjector_SchemaTransfer(&scratch, &writer); });
        } else {
            EnvironmentProbe scratch(1);
            SchemaTree_ClassRoot(&writer, TypeName(kind), &scratch,
                                 [&] { EnvironmentProbe_TransferSchema(&scratch, &writer); });
        }
    }
    return *tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const bool registered = [] {
        Components_Install();
        return true;
    }();
    (void)registered;
    const bool checked = (data[0] & 1) != 0;
    const int kind = (data[0] >> 1) & 1;
    const uint64_t blockSize = (data[1] & 7) * 4;
    MemoryBlockSource source(std::span<const uint8_t>(data + 2, size - 2), blockSize);
    FrustumProjector projector(1);
    EnvironmentProbe probe(1);
    if (!checked) {
        BinaryStreamReader reader;
        BinaryStreamReader_Open(&reader, &source, kFlags);
        if (kind == 0)
            FrustumProjector_BinaryRead(&projector, &reader);
        else
            EnvironmentProbe_TransferBinaryRead(&probe, &reader);
        return 0;
    }
    CheckedFieldReader reader;
    CheckedFieldReader_Open(&reader, &source, &Tree(kind), kFlags);
    if (kind == 0)
        CheckedFieldReader_ClassRoot(&reader, TypeName(kind), &projector,
                                     [&] { FrustumProjector_CheckedRead(&projector, &reader); });
    else
        CheckedFieldReader_ClassRoot(&reader, TypeName(kind), &probe,
                                     [&] { EnvironmentProbe_TransferChecked(&probe, &reader); });
    return 0;
}
