// Untrusted render-settings streams. Byte 0: bit 0 selects the checked
// reader (over the tree the schema transfer writes); byte 1: the block size
// (bits 0-2, times 4; 0: one block). The rest is the data. References are
// read as stored, so no loader is involved.
#include <cstddef>
#include <cstdint>

#include "objects/instance_id_map.h"
#include "render/lighting/global_render_settings.h"
#include "serialize/stream_block_source.h"

namespace {

using namespace orrery;

const SchemaTree& Tree() {
    static SchemaTree* tree = [] {
        IdentityTables_Init();
        auto* t = new SchemaTree();
        SchemaTreeWriter writer;
        SchemaTreeWriter_Open(&writer, t, 0);
        GlobalRenderSettings* scratch = GlobalRenderSettings_Create(kGlobalRenderSettingsLabel);
        RenderSettings_TransferSchema(scratch, &writer);
        Object_Destroy(scratch);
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
    GlobalRenderSettings* settings = GlobalRenderSettings_Create(kGlobalRenderSettingsLabel);
    if (checked) {
        CheckedFieldReader reader;
        CheckedFieldReader_Open(&reader, &source, &tree, 0);
        RenderSettings_TransferChecked(settings, &reader);
    } else {
        BinaryStreamReader reader;
        BinaryStreamReader_Open(&reader, &source, 0);
        RenderSettings_TransferRead(settings, &reader);
    }
    Object_Destroy(settings);
    return 0;
}
