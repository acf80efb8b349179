// Untrusted stored textures through the binary reads. Byte 0 selects the
// class (bit 1: a render texture, else bit 0: cube array or array); byte 1 the
// block size (bits 0-2, times 4; 0: one block). The rest is the data.
#include <cstddef>
#include <cstdint>

#include "gfx/targets/render_target_transfer.h"
#include "gfx/textures/texture_transfer.h"
#include "objects/types/object_factory.h"
#include "serialize/streams/stream_block_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orrery;
    if (size < 2) return 0;
    const uint64_t blockSize = (data[1] & 7) * 4;
    MemoryBlockSource source(std::span<const uint8_t>(data + 2, size - 2), blockSize);
    BinaryStreamReader reader;
    BinaryStreamReader_Open(&reader, &source, 0);
    if ((data[0] & 2) != 0) {
        auto* texture = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(kTextureObjectLabel, 0));
        RenderTargetTexture_BinaryRead(texture, &reader);
        Object_DeleteVirtual(texture);
    } else if ((data[0] & 1) != 0) {
        auto* texture = static_cast<CubeArrayTexture*>(CubeArrayTexture_Create(kTextureObjectLabel, 0));
        CubeArrayTexture_TransferRead(texture, &reader);
        Object_DeleteVirtual(texture);
    } else {
        auto* texture = static_cast<ArrayTexture*>(ArrayTexture_Create(kTextureObjectLabel, 0));
        ArrayTexture_TransferRead(texture, &reader);
        Object_DeleteVirtual(texture);
    }
    return 0;
}
