// Untrusted stored cube textures through the binary read. Byte 0: bits 0-2
// the block size (times 4; 0: one block). The rest is the data. Whatever it
// holds, the texture keeps exactly six face references.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "render/textures/cube_texture.h"
#include "serialize/streams/stream_block_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orrery;
    if (size < 1) return 0;
    const uint64_t blockSize = (data[0] & 7) * 4;
    MemoryBlockSource source(std::span<const uint8_t>(data + 1, size - 1), blockSize);
    CubeTexture* texture = CubeTexture_Create(93);
    BinaryStreamReader reader;
    BinaryStreamReader_Open(&reader, &source, 0);
    CubeTexture_TransferRead(texture, &reader);
    if (texture->sources.count != kCubeFaceCount) std::abort();
    CubeTexture_Destroy(texture);
    return 0;
}
