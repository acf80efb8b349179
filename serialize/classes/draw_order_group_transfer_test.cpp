/*
 * Writes a group into a memory buffer, checks the exact bytes of its own fields and reads them
 * back into a second group.
 */
#include "serialize/classes/draw_order_group_transfer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "serialize/streams/stream_block_source.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 302;

TEST(DrawOrderGroupTransfer, BinaryFormIsTenBytesAndTwoOfPadding) {
    DrawOrderGroup g(kLabel);
    g.storedValue = 0x01020304;
    g.orderLayerValue = -2;
    g.orderInLayer = 0x0506;
    g.sortAsRoot = 1;
    g.storedFlag = 0x7F;
    struct Sink final : StreamWriteSink {
        std::vector<uint8_t> bytes = std::vector<uint8_t>(256);
        // Hands out the whole 256-byte buffer on the first call and refuses any later one, so a
        // longer form would get no more room.
        bool Extend(CachedWriter* cache, uint64_t) override {
            if (cache->blockBase != nullptr) return false;
            cache->blockBase = cache->cursor = bytes.data();
            cache->capacityEnd = bytes.data() + bytes.size();
            return true;
        }
    } sink;
    BinaryStreamWriter writer;
    BinaryStreamWriter_Open(&writer, &sink, 0);
    DrawOrderGroup_BinaryWriteTransfer(&g, &writer);
    const uint64_t size = BinaryStreamWriter_Offset(&writer);
    ASSERT_GE(size, 12u);
    // Measured from the end, so the length of the base component in front does not matter: 4 + 2 +
    // 2 + 1 + 1 field bytes and 2 of padding make 12.
    const std::vector<uint8_t> tail(sink.bytes.begin() + static_cast<long>(size - 12),
                                    sink.bytes.begin() + static_cast<long>(size));
    // The low byte comes first: the order layer -2 is 0xFFFE in 16 bits and appears as FE FF.
    EXPECT_EQ(tail,
              (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0x06, 0x05, 0x01, 0x7F, 0x00, 0x00}));
    EXPECT_EQ(size % 4, 0u);

    MemoryBlockSource source(std::span<const uint8_t>(sink.bytes.data(), size));
    BinaryStreamReader reader;
    BinaryStreamReader_Open(&reader, &source, 0);
    DrawOrderGroup back(kLabel);
    DrawOrderGroup_BinaryReadTransfer(&back, &reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&reader));
    EXPECT_EQ(back.storedValue, g.storedValue);
    EXPECT_EQ(back.orderLayerValue, -2);
    EXPECT_EQ(back.storedFlag, 0x7F);
    // Ending at the full size shows that the reader consumes the two padding bytes too.
    EXPECT_EQ(BinaryStreamReader_Position(&reader.cache), static_cast<int64_t>(size));
}

}  // namespace
}  // namespace orrery
