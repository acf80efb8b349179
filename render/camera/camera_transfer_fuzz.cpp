// Untrusted camera streams. Byte 0: bit 0 selects the checked reader (over
// the tree the schema transfer writes); byte 1: the block size (bits 0-2,
// times 4; 0: one block). The rest is the data. Owner references are
// skipped, so no loader is involved.
#include <cstddef>
#include <cstdint>

#include "render/camera/camera_transfer.h"
#include "serialize/stream_block_source.h"

namespace {

using namespace orrery;

constexpr StreamFlags kFlags = kStreamFlagSkipOwner;
constexpr uint16_t kLabel = 40;

const SchemaTree& Tree() {
    static SchemaTree* tree = [] {
        auto* t = new SchemaTree();
        SchemaTreeWriter writer;
        SchemaTreeWriter_Open(&writer, t, kFlags);
        Camera* scratch = Camera_Create(kLabel);
        Camera_TransferSchema(scratch, &writer);
        Camera_Destroy(scratch);
        return t;
    }();
    return *tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool checked = (data[0] & 1) != 0;
    const uint64_t blockSize = (data[1] & 7) * 4;
    const SchemaTree& tree = Tree();
    MemoryBlockSource source(std::span<const uint8_t>(data + 2, size - 2), blockSize);
    Camera* camera = Camera_Create(kLabel);
    if (checked) {
        CheckedFieldReader reader;
        CheckedFieldReader_Open(&reader, &source, &tree, kFlags);
        Camera_TransferCheckedRead(camera, &reader);
    } else {
        BinaryStreamReader reader;
        BinaryStreamReader_Open(&reader, &source, kFlags);
        Camera_TransferBinaryRead(camera, &reader);
    }
    Camera_Destroy(camera);
    return 0;
}
