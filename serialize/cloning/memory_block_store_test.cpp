/*
 * Tests the block store first on its own and then under the binary streams. The direct tests check
 * the block count for given sizes, the alignment and fixed addresses of blocks, and that memory
 * goes back to its label. The stream tests write through a sink, call Finish to set the size, and
 * read the same bytes back through a source. Finish has to come before reading, because the source
 * takes its limit from the store's size.
 */
#include "serialize/cloning/memory_block_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"

namespace orrery {
namespace {

constexpr MemoryLabel kLabel = 77;

// Gives the use back before returning, so calls leave UseCount unchanged. The pointer stays good
// afterwards because a release does not free the block; only a lower block count or the store's
// destructor does.
uint8_t* Block(MemoryBlockStore& store, uint64_t index) {
    uint8_t* begin;
    uint8_t* end;
    store.GetBlock(index, &begin, &end);
    EXPECT_EQ(end - begin, 256);
    store.ReleaseBlock();
    return begin;
}

TEST(MemoryBlockStore, BlockCountFollowsSizeWithOneSpare) {
    MemoryBlockStore store(kLabel);
    EXPECT_EQ(store.BlockCount(), 0u);
    struct Case {
        uint64_t size;
        uint64_t blocks;
    };
    // The sizes run in one store, so the list covers growth and shrinking: 600 / 256 + 1 = 3
    // blocks, and the last case drops from 3 back to 1. Size 256 needs 2 because the spare is
    // added even to an exact multiple.
    for (const Case& c : {Case{0, 1}, Case{255, 1}, Case{256, 2}, Case{600, 3}, Case{1, 1}}) {
        SCOPED_TRACE(c.size);
        EXPECT_TRUE(MemoryBlockStore_SetSize(&store, c.size));
        EXPECT_EQ(store.BlockCount(), c.blocks);
        EXPECT_EQ(MemoryBlockStore_GetSize(&store), c.size);
    }
    EXPECT_EQ(MemoryBlockStore_BlockSize(&store), 256u);
    ShortStringView name = MemoryBlockStore_GetName(&store);
    EXPECT_EQ(std::string(name.data, name.length), kMemoryBlockStoreName);
    EXPECT_LE(name.length, 13u);
}

TEST(MemoryBlockStore, BlocksAreAlignedLabelledAndNeverMove) {
    const MemoryLabelStats before = AllocatorHub_LabelStats(kLabel);
    {
        MemoryBlockStore store(kLabel);
        // The table: room for 512 pointers in one 4096-byte block.
        EXPECT_EQ(AllocatorHub_LabelStats(kLabel).bytes - before.bytes, 4096);
        // Asking for index 5 in an empty store creates blocks 0 to 5, hence the count of 6 below.
        uint8_t* fifth = Block(store, 5);
        EXPECT_EQ(store.BlockCount(), 6u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(fifth) % 16, 0u);
        uint8_t* first = Block(store, 0);
        Block(store, 700);  // past the first table: it grows, blocks stay put
        EXPECT_EQ(store.BlockCount(), 701u);
        EXPECT_EQ(Block(store, 0), first);
        EXPECT_EQ(Block(store, 5), fifth);
        store.SetSize(256 * 3 - 1);  // shrink to 3 blocks
        EXPECT_EQ(store.BlockCount(), 3u);
        EXPECT_EQ(Block(store, 0), first);
        EXPECT_EQ(store.UseCount(), 0);
        uint8_t* b;
        uint8_t* e;
        store.GetBlock(1, &b, &e);
        store.GetBlock(2, &b, &e);
        EXPECT_EQ(store.UseCount(), 2);
        store.ReleaseBlock();
        store.ReleaseBlock();
    }
    // Checked after the scope closes, so the blocks and the pointer table must both have been
    // given back to the label.
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, before.blocks);
}

TEST(MemoryBlockStore, StreamsAcrossBlockBoundaries) {
    std::vector<uint8_t> text(600);
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<uint8_t>(i * 7 + 1);
    MemoryBlockStore store(kLabel);
    uint8_t* firstBlock = nullptr;
    {
        MemoryBlockStoreSink sink(store);
        BinaryStreamWriter writer;
        BinaryStreamWriter_Open(&writer, &sink, 0);
        BinaryStreamWriter_Write(&writer, uint8_t{0xAA});
        firstBlock = writer.cache.blockBase;
        BinaryStreamWriter_Align(&writer);  // 3 bytes of padding
        BinaryStreamWriter_WriteSlow(&writer.cache, text.data(), 250);
        // The offset follows from what came before: 1 byte, 3 of padding and 250 of text make 254.
        // Two bytes of the value end block 0 and two begin block 1.
        const uint32_t straddling = 0x11223344;  // bytes 254..257
        BinaryStreamWriter_Write(&writer, straddling);
        BinaryStreamWriter_WriteSlow(&writer.cache, text.data(), text.size());  // across 512
        EXPECT_FALSE(BinaryStreamWriter_Failed(&writer));
        EXPECT_EQ(sink.Written(writer.cache), 4u + 250 + 4 + 600);
        sink.Finish(writer.cache);
        EXPECT_EQ(store.GetSize(), 858u);
        EXPECT_EQ(Block(store, 0), firstBlock);  // earlier blocks stayed where they were
        // Alignment counts from each block base, which lies at a multiple of 256.
        EXPECT_EQ(BinaryStreamWriter_Offset(&writer), 858u - 768);
    }
    // The sink still held its last block until the scope above ended; its destructor brings the
    // count back to zero.
    EXPECT_EQ(store.UseCount(), 0);

    MemoryBlockStoreSource source(store);
    BinaryStreamReader reader;
    BinaryStreamReader_Open(&reader, &source, 0);
    uint8_t first = 0;
    BinaryStreamReader_Read(&reader, &first);
    BinaryStreamReader_Align(&reader);
    std::vector<uint8_t> prefix(250);
    BinaryStreamReader_ReadBytes(&reader.cache, prefix.data(), 250);
    uint32_t straddling = 0;
    BinaryStreamReader_Read(&reader, &straddling);
    std::vector<uint8_t> back(600);
    BinaryStreamReader_ReadBytes(&reader.cache, back.data(), 600);
    EXPECT_FALSE(BinaryStreamReader_Failed(&reader));
    EXPECT_EQ(first, 0xAA);
    EXPECT_EQ(straddling, 0x11223344u);
    EXPECT_EQ(std::vector<uint8_t>(text.begin(), text.begin() + 250), prefix);
    EXPECT_EQ(back, text);
    EXPECT_EQ(BinaryStreamReader_Position(&reader.cache), 858);
    uint8_t past = 0x5A;
    // The 90 bytes of block 3 are used up, and index 4 gives an empty span, so this read has to
    // mark the reader as failed.
    BinaryStreamReader_Read(&reader, &past);  // nothing beyond the size
    EXPECT_TRUE(BinaryStreamReader_Failed(&reader));
}

TEST(MemoryBlockStore, SixHundredBytesReadBackFromTheStart) {
    std::vector<uint8_t> text(600);
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<uint8_t>(255 - i);
    MemoryBlockStore store(kLabel);
    // This sink stays alive while the source reads, so both may hold a use of the same block; uses
    // are counted, not exclusive.
    MemoryBlockStoreSink sink(store);
    BinaryStreamWriter writer;
    BinaryStreamWriter_Open(&writer, &sink, 0);
    BinaryStreamWriter_WriteSlow(&writer.cache, text.data(), text.size());
    sink.Finish(writer.cache);
    EXPECT_EQ(store.BlockCount(), 3u);

    MemoryBlockStoreSource source(store);
    BinaryStreamReader reader;
    BinaryStreamReader_Open(&reader, &source, 0);
    std::vector<uint8_t> back(600);
    // Reads one byte at a time, so the moves to blocks 1 and 2 happen between reads and not inside
    // one.
    for (uint8_t& b : back) BinaryStreamReader_Read(&reader, &b);
    EXPECT_FALSE(BinaryStreamReader_Failed(&reader));
    EXPECT_EQ(back, text);
}

}  // namespace
}  // namespace orrery
