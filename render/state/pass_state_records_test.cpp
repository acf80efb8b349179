#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "serialize/catalog/render_state_desc.h"
#include "serialize/catalog/vertex_layout_desc.h"
#include "services/hashing/content_hash.h"

namespace orrery {
namespace {

// Keys are taken over every byte, so a fresh record must be all zero bytes,
// whatever memory it was built in.
TEST(PassStateRecords, FreshRecordsKeyLikeZeroBytesAndPaddingIsContent) {
    std::vector<uint8_t> blockMemory(sizeof(RenderStateBlock), 0xCD);
    auto* block = reinterpret_cast<RenderStateBlock*>(blockMemory.data());
    RenderStateBlock_Init(block);
    const std::vector<uint8_t> zeros(sizeof(PassLayoutRecord), 0);
    EXPECT_EQ(ContentHash64(block, 108), ContentHash64(zeros.data(), 108));

    std::vector<uint8_t> layoutMemory(sizeof(PassLayoutRecord), 0xCD);
    auto* layout = reinterpret_cast<PassLayoutRecord*>(layoutMemory.data());
    PassLayoutRecord_Init(layout);
    EXPECT_EQ(ContentHash64(layout, 1344), ContentHash64(zeros.data(), 1344));

    blockMemory[66] = 1;  // a padding byte
    EXPECT_NE(ContentHash64(block, 108), ContentHash64(zeros.data(), 108));
}

}  // namespace
}  // namespace orrery
