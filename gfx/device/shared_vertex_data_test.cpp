/*
 * Exercises the shared vertex data block through its free functions: laying out and resizing
 * vertex streams, writing channels, appending sub-mesh records, and the reference counting that
 * decides when a block is cloned or freed. Tests that need a block get one from
 * SharedVertexData_New, directly or through PositionsOnly, and give back every reference with
 * SharedVertexData_Release. Vertex values are read back through VertexChannel_View, which turns a
 * channel and a vertex number into an address. Byte counts and offsets are spelled out as numbers,
 * so a change to a stride or to the stream order must be carried into the expectations.
 */
#include "gfx/device/shared_vertex_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr MemoryLabel kLabel = 42;

// The pointer goes stale once the vertex storage is laid out again, so the tests call this anew
// after a resize or an added channel instead of keeping the result.
float* Position(SharedVertexData* d, uint32_t v) {
    VertexChannelView view;
    VertexChannel_View(&view, &d->channelTable, d->vertexBytes.data, kVertexChannelPosition, v);
    return reinterpret_cast<float*>(view.data);
}

TEST(SharedVertexData, ResizeKeepsValuesAndEnsureChannelsAddsASkinStream) {
    SharedVertexData* d = SharedVertexData_New(kLabel);
    SharedVertexData_SetVertexCount(d, 2);
    Position(d, 0)[0] = 1.0f;
    Position(d, 1)[2] = 2.0f;
    SharedVertexData_ResizeVertices(d, 3);
    EXPECT_EQ(d->vertexCount, 3u);
    // Position (12 bytes) and texture coordinate (8 bytes) share stream 0, so the stride is 20 and
    // 3 vertices take 60 bytes.
    EXPECT_EQ(d->vertexBytes.count, 60u);
    EXPECT_EQ(Position(d, 0)[0], 1.0f);
    EXPECT_EQ(Position(d, 1)[2], 2.0f);
    EXPECT_EQ(Position(d, 2)[0], 0.0f);

    const float weights[4] = {1, 0, 0, 0};
    VertexData_EnsureChannels(d, 3, kVertexChannelMaskSkin, 0, weights, nullptr);
    EXPECT_EQ(d->channelTable.channels[kVertexChannelSkinWeights].stream, 1);
    EXPECT_EQ(d->channelTable.strides[1], 32u);
    // The skin stream starts where stream 0 ends, at 3 x 20 = 60. Its vertex is four floats and
    // four 32-bit ints, 32 bytes, which adds 3 x 32 = 96 bytes to the data.
    EXPECT_EQ(d->channelTable.streamOffsets[1], 60u);
    EXPECT_EQ(d->vertexBytes.count, 60u + 96u);
    EXPECT_EQ(Position(d, 1)[2], 2.0f);
    VertexChannelView skin;
    VertexChannel_View(&skin, &d->channelTable, d->vertexBytes.data, kVertexChannelSkinWeights, 2);
    EXPECT_EQ(skin.stride, 32u);
    // Vertex 2 of the skin stream lies two strides into it: 60 + 2 x 32 = 124.
    EXPECT_EQ(skin.data, d->vertexBytes.data + 60 + 64);
    EXPECT_EQ(reinterpret_cast<float*>(skin.data)[0], 1.0f);
    // Int 4 is byte 16 of the record, the first skin index just after the four weights. No default
    // was passed for the indices, so it must be zero.
    EXPECT_EQ(reinterpret_cast<int32_t*>(skin.data)[4], 0);
    SharedVertexData_Release(d);
}

TEST(VertexChannelView, NullForNoDataNoChannelOrAnEmptyDescriptor) {
    // Value-initialised, so every channel entry is all zero and counts as absent; that is what
    // makes the channel 3 lookup below fail even though data is given.
    VertexChannelTable table{};
    uint8_t bytes[8];
    VertexChannelView v;
    VertexChannel_View(&v, &table, nullptr, 0, 0);
    EXPECT_EQ(v.data, nullptr);
    EXPECT_EQ(v.stride, 1u);
    VertexChannel_View(&v, &table, bytes, -1, 0);
    EXPECT_EQ(v.data, nullptr);
    VertexChannel_View(&v, &table, bytes, 3, 0);
    EXPECT_EQ(v.data, nullptr);
    EXPECT_EQ(v.stride, 1u);
}

TEST(SharedVertexData, UnshareClonesOnlyASharedBlock) {
    SharedVertexData* a = SharedVertexData_New(kLabel);
    FloatPairArray_Resize(a, 3);
    SharedVertexData* slot = a;
    SharedVertexData_Unshare(&slot);
    // With one reference the holder already owns the block alone, so the slot must keep its
    // pointer.
    EXPECT_EQ(slot, a);
    // The second reference stands for `other`. Unsharing then moves `slot` to a clone and drops
    // one of the two, which leaves each block with a count of 1 and one release to make.
    SharedVertexData_AddRef(a);
    SharedVertexData* other = a;
    SharedVertexData_Unshare(&slot);
    EXPECT_NE(slot, a);
    EXPECT_EQ(slot->refCount.load(), 1);
    EXPECT_EQ(other->refCount.load(), 1);
    // Three 16-bit indices take 6 bytes, and the clone must carry them over.
    EXPECT_EQ(slot->indexBuffer.bytes.count, 6u);
    EXPECT_EQ(slot->indexBuffer.bytes.label, kLabel);
    SharedVertexData_Release(slot);
    SharedVertexData_Release(other);
}

// Positions only (channel 0) in stream 0, `count` vertices.
SharedVertexData* PositionsOnly(uint32_t count) {
    SharedVertexData* d = SharedVertexData_New(kLabel);
    d->vertexCount = count;
    // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
    // in a function that returns one. The caller owns the single reference of the result.
    EXPECT_TRUE(VertexData_SetChannels(d, count, 1u, 0));
    return d;
}

TEST(MeshSetVertexChannel, CopiesTheElementOfEachChannelTypeWithOneStride) {
    struct Case {
        int channel;
        uint32_t bytes;
    };
    // One channel for each element size below the skin record, with both ends of the 8-byte range
    // 4 to 11.
    const Case cases[] = {{1, 12}, {2, 16}, {3, 4}, {4, 8}, {11, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        SharedVertexData* d = PositionsOnly(3);
        const float positions[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        Mesh_SetVertexChannel(d, 0, positions);
        std::vector<uint8_t> source(3 * c.bytes);
        // At most 3 x 16 = 48 bytes, so the values 1 to 48 stay distinct and non-zero; a skipped
        // copy or a wrong step cannot match by chance.
        for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i + 1);
        Mesh_SetVertexChannel(d, c.channel, source.data());
        const VertexChannel& entry = d->channelTable.channels[c.channel];
        ASSERT_TRUE(VertexChannel_IsPresent(entry));
        EXPECT_EQ(VertexChannel_Size(entry), c.bytes);
        // For channel 3 the mask is 1 | 8 = 9: the new channel joins the position and nothing else
        // appears.
        EXPECT_EQ(VertexChannelTable_ChannelMask(d->channelTable), 1u | (1u << c.channel));
        for (uint32_t v = 0; v < 3; ++v) {
            VertexChannelView view;
            VertexChannel_View(&view, &d->channelTable, d->vertexBytes.data, c.channel, v);
            EXPECT_EQ(std::memcmp(view.data, source.data() + v * c.bytes, c.bytes), 0);
            EXPECT_EQ(Position(d, v)[0], positions[3 * v]);  // channel 0 kept
            EXPECT_EQ(Position(d, v)[2], positions[3 * v + 2]);
        }
        SharedVertexData_Release(d);
    }
}

TEST(MeshSetVertexChannel, SkinRecordAddsBothChannelsAndWritesThirtyTwoBytes) {
    SharedVertexData* d = PositionsOnly(2);
    uint8_t source[64];
    for (int i = 0; i < 64; ++i) source[i] = static_cast<uint8_t>(0x40 + i);
    Mesh_SetVertexChannel(d, kVertexChannelSkinWeights, source);
    EXPECT_EQ(VertexChannelTable_ChannelMask(d->channelTable) & kVertexChannelMaskSkin,
              kVertexChannelMaskSkin);
    const VertexStreamInfo skin = VertexChannelTable_Stream(d->channelTable, 1);
    EXPECT_EQ(skin.channelMask, kVertexChannelMaskSkin);
    EXPECT_EQ(skin.stride, 32u);
    EXPECT_EQ(VertexChannelTable_StreamCount(d->channelTable), 2);
    // Stream indices run from 0 to 3, so 4 checks that an index past the end reads as an empty
    // stream.
    EXPECT_EQ(VertexChannelTable_Stream(d->channelTable, 4).stride, 0u);
    VertexChannelView view;
    VertexChannel_View(&view, &d->channelTable, d->vertexBytes.data, kVertexChannelSkinWeights, 1);
    // The source is packed at 32 bytes per vertex, so the record of vertex 1 starts at byte 32.
    EXPECT_EQ(std::memcmp(view.data, source + 32, 32), 0);
    SharedVertexData_Release(d);
}

TEST(MeshSetVertexChannel, BadChannelIdsAndEmptyVerticesChangeNothing) {
    SharedVertexData* d = PositionsOnly(2);
    // A copy of the whole table. It holds only bytes and 32-bit words without padding, so
    // comparing it with memcmp is exact.
    const VertexChannelTable before = d->channelTable;
    const float source[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    {
        LogCapture log;
        // Id 13 is refused although channel 13 exists, because the skin indices are written
        // together with the weights through id 12. Each of the four ids must log once.
        for (int id : {-1, 13, 14, 1000}) Mesh_SetVertexChannel(d, id, source);
        EXPECT_EQ(log.Count(), 4u);
    }
    EXPECT_EQ(std::memcmp(&before, &d->channelTable, sizeof(before)), 0);
    EXPECT_EQ(Position(d, 1)[0], 0.0f);

    SharedVertexData* empty = PositionsOnly(0);
    Mesh_SetVertexChannel(empty, 4, source);  // the channel is added, nothing copied
    EXPECT_EQ(empty->vertexBytes.count, 0u);
    SharedVertexData_Release(empty);
    SharedVertexData_Release(d);
}

TEST(SubMeshRecord, WordsOfTheRecordAndThePushBack) {
    LabeledArray<SubMeshRecord> array;
    LabeledArray_Init(array, kLabel);
    SubMeshRecord r{};
    r.indexCount = 6;
    r.vertexCount = 4;
    for (int i = 0; i < 3; ++i) LabeledArray_PushBack56A4(array, r);
    ASSERT_EQ(array.count, 3u);
    uint32_t words[14];
    std::memcpy(words, &array[2], sizeof(words));
    // Word 9 is byte offset 36 and word 13 is byte offset 52. Reading the last of three records
    // also shows that the array steps by the full 56 bytes.
    EXPECT_EQ(words[9], 6u);
    EXPECT_EQ(words[13], 4u);
    LabeledArray_FreeAndReset(array);
}

TEST(SharedVertexData, ReleaseFreesEverythingOnlyOnTheLastReference) {
    SharedVertexData* d = PositionsOnly(4);
    d->extension = static_cast<SharedVertexDataExtension*>(
        MemoryLabel_Allocate(sizeof(SharedVertexDataExtension), 8, kLabel, __FILE__, __LINE__));
    // The allocation is raw memory, so the arrays must be constructed before use. It carries the
    // block's label because the block's last release frees it.
    new (d->extension) SharedVertexDataExtension{};
    // arrayB and arrayD stay empty, so copying and releasing meet both filled and empty arrays.
    for (LabeledArray<uint8_t>* a : {&d->extension->arrayA, &d->extension->third, &d->extension->arrayE}) {
        LabeledArray_Init(*a, kLabel);
        LabeledArray_Resize(*a, 10);
    }
    LabeledArray_Resize(d->boneParents, 3);
    LabeledArrayOfArrays_Resize(d->lodRanges, 2);
    LabeledArray_Resize(d->lodRanges[1], 5);
    NamedMeshValue named{};
    ShortString_InitWithLabel(named.name, kLabel);
    static const char kName[] = "a name long enough to live on the heap of the string";
    ShortString_Assign(named.name, kName, sizeof(kName) - 1);
    named.value = 7;
    StringIntArray_AssignRange48(d->namedValues, &named, &named + 1);
    // The array holds its own copy of the name, so the local string is destroyed here and the
    // later checks and releases do not depend on it.
    ShortString_Destroy(named.name);
    LabeledArray_Realloc64A16(d->matrices, 2);

    SharedVertexData_AddRef(d);
    SharedVertexData* slot = d;
    SharedVertexData_Unshare(&slot);  // deep copy: the sanitizer build sees any leak or double free
    ASSERT_NE(slot, d);
    ASSERT_NE(slot->extension, nullptr);
    // A clone that shared the extension pointer would have it freed by both releases.
    EXPECT_NE(slot->extension, d->extension);
    EXPECT_EQ(slot->extension->third.count, 10u);
    EXPECT_EQ(slot->lodRanges[1].count, 5u);
    EXPECT_EQ(slot->namedValues[0].value, 7u);
    EXPECT_EQ(d->refCount.load(), 1);
    SharedVertexData_Release(slot);
    EXPECT_EQ(d->boneParents.count, 3u);  // untouched by the copy's release
    SharedVertexData_Release(d);
}

}  // namespace
}  // namespace orrery
