// Untrusted stored screen-item assets through the binary read. Byte 0: bits
// 0-2 the block size (times 4; 0: one block). The rest is the data. Whatever
// it holds, the element array never holds more elements than the bytes could.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "render/lighting/screen_item_asset.h"
#include "serialize/streams/stream_block_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orrery;
    if (size < 1) return 0;
    const uint64_t blockSize = (data[0] & 7) * 4;
    MemoryBlockSource source(std::span<const uint8_t>(data + 1, size - 1), blockSize);
    auto* asset = new ScreenItemAsset(52);
    BinaryStreamReader reader;
    BinaryStreamReader_Open(&reader, &source, 0);
    ScreenItemAsset_BinaryRead(asset, &reader);
    if (asset->elements.count * 32 > size) std::abort();
    delete asset;
    return 0;
}
