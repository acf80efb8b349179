// Shared vertex data blocks as scripts read and write them through a
// started library: layout answers for absent and out-of-table channels and
// streams, submesh descriptors, index buffer sizes against the device's
// largest buffer, new blocks with their release, and meshes: their blocks
// acquired, copied and applied, their submeshes' topology, and meshes
// combined into one.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "bindings/gfx/mesh_data_bindings.h"
#include "display/draw_element.h"
#include "gfx/device/shared_vertex_data.h"
#include "gfx/mesh_like.h"
#include "gfx/render_settings.h"
#include "library/script_call_test_support.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// Gives each test a fresh block of three vertices, the only block these tests get without asking
// for it. Tests push submeshes or resize the index buffer themselves, and may lower the device's
// largest buffer, because TearDown puts it back.
class MeshDataCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        // The base fixture goes first here and last in TearDown, so the block is made and released
        // while whatever the base sets up is in place.
        ScriptCallTest::SetUp();
        block = SharedVertexData_New(kMeshDataBlockLabel);
        // This leaves stream 0 with 3 floats of position at byte 0 and 2 floats of texture
        // coordinate at byte 12. That is 20 bytes a vertex and 60 in all, and the offsets written
        // out by hand in the tests below depend on it.
        SharedVertexData_SetVertexCount(block, 3);  // position and first texture coordinate in stream 0
    }
    void TearDown() override {
        SharedVertexData_Release(block);
        // Restoring here as well as in the test bodies matters when a fatal assertion leaves a
        // test early. The record is global, so a lowered maximum would otherwise carry over into
        // later tests.
        g_capabilityRecord.maxBufferBytes = savedMaximum;
        ScriptCallTest::TearDown();
    }
    SharedVertexData* block = nullptr;
    // Read while the fixture is constructed, before SetUp and before the test body can lower the
    // value. GoogleTest constructs a new fixture for each test, so every one captures it again.
    const uint64_t savedMaximum = g_capabilityRecord.maxBufferBytes;
};

// Queries each layout answer once for a channel and stream that exist, then for indices outside
// the tables. The out-of-table queries must return a neutral value instead of raising, unlike the
// submesh calls tested below.
TEST_F(MeshDataCallsTest, LayoutAnswersStayInsideTheirTables) {
    EXPECT_TRUE(Call<bool>("VertexLayout_HasChannel", block, int32_t{0}));
    EXPECT_EQ(Call<int32_t>("VertexLayout_ChannelDimension", block, int32_t{0}), 3);
    EXPECT_EQ(Call<int32_t>("VertexLayout_ChannelStream", block, int32_t{0}), 0);
    EXPECT_EQ(Call<uint32_t>("VertexLayout_VertexCount", block), 3u);
    EXPECT_EQ(Call<int64_t>("VertexLayout_StreamCount", block), 1);
    const uint32_t stride = Call<uint32_t>("VertexLayout_StreamStride", block, int32_t{0});
    EXPECT_EQ(stride, 20u);
    EXPECT_EQ(Call<int64_t>("VertexLayout_StreamSize", block, int32_t{0}), 60);
    // StreamOffset answers an address, not a distance in bytes: for stream 0 it is the start of
    // the vertex bytes.
    EXPECT_EQ(Call<uint8_t*>("VertexLayout_StreamOffset", block, int32_t{0}), block->vertexBytes.data);

    // Absent (normal), before and past the table.
    for (int32_t channel : {1, -1, 14, 1 << 30}) {
        // The value 1 << 30 catches an index that is scaled before it is checked: times four it is
        // 2^32, which wraps to 0 in 32 bits and would look like channel 0.
        SCOPED_TRACE(channel);
        EXPECT_FALSE(Call<bool>("VertexLayout_HasChannel", block, channel));
        EXPECT_EQ(Call<int32_t>("VertexLayout_ChannelStream", block, channel), -1);
        EXPECT_EQ(Call<int32_t>("VertexLayout_ChannelOffset", block, channel), -1);
    }
    // Format and dimension answer 0 here, whereas stream and offset answer -1, since 0 is a real
    // stream and a real offset. Dimension 0 is the clearer sign of a missing channel, because
    // format 0 is also what the channel copy test uses for stored floats.
    EXPECT_EQ(Call<int32_t>("VertexLayout_ChannelFormat", block, int32_t{99}), 0);
    EXPECT_EQ(Call<int32_t>("VertexLayout_ChannelDimension", block, int32_t{-3}), 0);
    for (int32_t stream : {4, -1}) {
        SCOPED_TRACE(stream);
        EXPECT_EQ(Call<uint32_t>("VertexLayout_StreamStride", block, stream), 0u);
        EXPECT_EQ(Call<int64_t>("VertexLayout_StreamSize", block, stream), 0);
        EXPECT_EQ(Call<uint8_t*>("VertexLayout_StreamOffset", block, stream), nullptr);
    }
}

// The record keeps its first index as a byte position, and the descriptor handed to scripts counts
// it in indices. The division happens on each read, using the index size the block has at that
// moment.
TEST_F(MeshDataCallsTest, SubmeshDescriptorsCountTheFirstIndexInIndices) {
    SubMeshRecord record{};
    record.firstIndex = 400;
    record.indexCount = 30;
    record.topology = 2;
    record.boundsExtent[1] = 5.0f;
    LabeledArray_PushBack56A4(block->subMeshes, record);
    EXPECT_EQ(Call<uint32_t>("MeshData_SubmeshCount", block), 1u);
    SubmeshDescriptor out{};
    Call<void>("MeshData_GetSubmesh", block, int32_t{0}, &out);
    EXPECT_EQ(out.firstIndex, 200u);  // 16-bit indices
    EXPECT_EQ(out.indexCount, 30u);
    EXPECT_EQ(out.topology, 2u);
    EXPECT_EQ(out.boundsExtent[1], 5.0f);
    // Only the index size changes, not the record: the same 400 bytes are now 400 / 4 = 100
    // indices, where 16-bit indices gave 400 / 2 = 200.
    block->indexBuffer.is32Bit = 1;
    Call<void>("MeshData_GetSubmesh", block, int32_t{0}, &out);
    EXPECT_EQ(out.firstIndex, 100u);
    // With one submesh the valid index is 0, so -1 and 1 are its nearest neighbours on either
    // side.
    for (int32_t submesh : {-1, 1})
        EXPECT_EQ(RaisedClass("MeshData_GetSubmesh", block, submesh, &out), "System.ArgumentException") << submesh;
}

// The first argument is the index count and the second the format, where 1 means 4 bytes an index:
// 1000 indices take 4000 bytes.
TEST_F(MeshDataCallsTest, IndexParamsAreCheckedAgainstTheLargestBuffer) {
    Call<void>("MeshData_SetIndexParams", block, int32_t{1000}, int32_t{1});
    EXPECT_EQ(Call<uint32_t>("MeshData_IndexFormat", block), 1u);
    EXPECT_EQ(Call<int64_t>("MeshData_IndexByteCount", block), 4000);
    uint8_t* data = Call<uint8_t*>("MeshData_IndexData", block);
    // Repeating the same parameters must not allocate again, or an index pointer a script took
    // earlier would no longer be the block's.
    Call<void>("MeshData_SetIndexParams", block, int32_t{1000}, int32_t{1});  // the same: nothing
    EXPECT_EQ(Call<uint8_t*>("MeshData_IndexData", block), data);

    // One byte less than the 4000 needed, so this tests the exact edge of the limit.
    g_capabilityRecord.maxBufferBytes = 3999;
    // Emptying the buffer and going back to 16 bits makes the block differ from the request.
    // Otherwise the call could count as a repeat of the same parameters and never reach the size
    // check.
    block->indexBuffer.bytes.count = 0;
    block->indexBuffer.is32Bit = 0;
    const std::string message = Raised("MeshData_SetIndexParams", block, int32_t{1000}, int32_t{1});
    // Both sizes print alike because 3999 / 1024 and 4000 / 1024 are each about 3.9. The index
    // count and size in the text are what make the refusal understandable.
    EXPECT_NE(message.find("3.9 KB: 3.9 KB for 1000 indices of 4 bytes"), std::string::npos) << message;
    EXPECT_EQ(Call<uint32_t>("MeshData_IndexFormat", block), 0u);  // nothing changed
    EXPECT_EQ(Call<int64_t>("MeshData_IndexByteCount", block), 0);
    // With the limit back, the refusal of -1 below is due to the negative count and not to a
    // buffer that is too large.
    g_capabilityRecord.maxBufferBytes = savedMaximum;
    EXPECT_EQ(RaisedClass("MeshData_SetIndexParams", block, int32_t{-1}, int32_t{0}), "System.ArgumentException");
}

// Covers reading ranges with and without level data, the order in which a store checks its
// arguments, and the float pair. Reading is lenient and answers an empty range for a missing
// level, while storing raises.
TEST_F(MeshDataCallsTest, LevelOfDetailRangesAreCheckedInOrderAndStored) {
    SubMeshRecord record{};
    record.indexCount = 30;
    LabeledArray_PushBack56A4(block->subMeshes, record);
    // Starting at 9 shows that the call really writes both fields, since the expected first index
    // is 0 and a zeroed struct would hide a missing write.
    MeshIndexRange out{9, 9};
    // Without level-of-detail data: the submesh's own range, for any level.
    Call<void>("MeshData_GetLodRange", block, int32_t{0}, int32_t{0}, &out);
    EXPECT_EQ(out.firstIndex, 0u);
    EXPECT_EQ(out.indexCount, 30u);
    EXPECT_EQ(Call<uint32_t>("MeshData_LodIndexCount", block, int32_t{0}, int32_t{-1}), 30u);
    EXPECT_EQ(Call<uint32_t>("MeshData_LodIndexCount", block, int32_t{5}, int32_t{0}), 0u);  // no such submesh

    // Three levels make 0 to 2 valid, so the table below tries 3 and -1 as the nearest bad levels.
    block->lodCount = 3;
    // The range ends at 20 + 20 = 40, past the submesh's 30 indices, so it is refused unless the
    // unchecked flag is passed.
    const MeshIndexRange past{20, 20};
    const struct {
        int32_t submesh, level, flags;
        const char* error;  // start of the message, "" when stored
    } cases[] = {
        {-1, 99, 0, "Submesh index -1"},  // the submesh is checked first
        {1, 0, 0, "Submesh index 1"},
        {0, 3, 0, "Level-of-detail level 3"},
        {0, -1, 0, "Level-of-detail level -1"},
        {0, 1, 0, "The index range (first 20, count 20) runs past the 30"},
        {0, 1, kMeshDataLodUncheckedRange, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const std::string raised = Raised("MeshData_SetLodRange", block, c.submesh, c.level, &past, c.flags);
        EXPECT_EQ(raised.find(c.error), 0u) << raised;
        // The call is made a second time for error cases because one helper gives the message and
        // the other the exception's class. A refused call can be repeated like this since it
        // leaves nothing behind that changes the next answer.
        if (*c.error != '\0') {
            EXPECT_EQ(RaisedClass("MeshData_SetLodRange", block, c.submesh, c.level, &past, c.flags),
                      "System.ArgumentException");
        }
    }
    // The unchecked range comes back exactly as given, not cut to the submesh's 30 indices, so a
    // reader of level ranges can't assume they lie inside the submesh.
    Call<void>("MeshData_GetLodRange", block, int32_t{0}, int32_t{1}, &out);
    EXPECT_EQ(out.firstIndex, 20u);
    EXPECT_EQ(out.indexCount, 20u);
    EXPECT_EQ(Call<uint32_t>("MeshData_LodIndexCount", block, int32_t{0}, int32_t{1}), 20u);
    // Level 0 is within the three levels but was never stored, so it reads as empty. The fallback
    // to the submesh's own range applies only while the block has no level data.
    Call<void>("MeshData_GetLodRange", block, int32_t{0}, int32_t{0}, &out);  // never stored
    EXPECT_EQ(out.indexCount, 0u);
    Call<void>("MeshData_GetLodRange", block, int32_t{0}, int32_t{7}, &out);  // past the table
    EXPECT_EQ(out.indexCount, 0u);
    EXPECT_EQ(Call<uint32_t>("MeshData_LodCount", block), 3u);

    const float good[2] = {2.5f, -1.0f};
    Call<void>("MeshData_SetFloatPair", block, good);
    float pair[2] = {};
    Call<void>("MeshData_GetFloatPair", block, pair);
    EXPECT_EQ(pair[0], 2.5f);
    EXPECT_EQ(pair[1], -1.0f);
    // Only the first value has to be above zero; the second was accepted as -1 above. NaN is
    // included because it compares false with everything, so a check written as "first <= 0" would
    // let it through.
    for (float first : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const float bad[2] = {first, 7.0f};
        EXPECT_EQ(RaisedClass("MeshData_SetFloatPair", block, bad), "System.ArgumentException") << first;
    }
    Call<void>("MeshData_GetFloatPair", block, pair);
    EXPECT_EQ(pair[0], 2.5f);  // nothing stored
}

// Each case asks for indices at 2 or 4 bytes, optionally with the base vertex added, and compares
// every byte of the output so that stray writes show up too. Requests that make no sense write
// nothing and raise nothing.
TEST_F(MeshDataCallsTest, IndicesComeOutAtTheAskedSizeFromTheSubmeshOrItsLevel) {
    // Indices 0..9 at 16 bits; the submesh starts at index 2 (byte 4), holds
    // 6, and has base vertex 65530 so that 16-bit results wrap.
    Call<void>("MeshData_SetIndexParams", block, int32_t{10}, int32_t{0});
    // Each index holds its own position, so a value in the output tells directly where in the
    // buffer it was read from.
    for (uint16_t i = 0; i < 10; ++i) std::memcpy(block->indexBuffer.bytes.data + 2 * i, &i, 2);
    SubMeshRecord record{};
    record.firstIndex = 4;
    record.indexCount = 6;
    // Added to the submesh's indices 2 to 7 this gives 65532 to 65537. In 16 bits the last two
    // become 65536 - 65536 = 0 and 65537 - 65536 = 1.
    record.baseVertex = 65530;
    LabeledArray_PushBack56A4(block->subMeshes, record);
    struct Case {
        const char* what;
        int32_t submesh, level, size;
        uint8_t addBase;
        uint32_t lodCount;
        std::vector<uint32_t> expected;  // elements written, the rest stay 0xAB..
    };
    const Case cases[] = {
        {"whole submesh, 32-bit", 0, -1, 4, 0, 1, {2, 3, 4, 5, 6, 7}},
        {"whole submesh, 16-bit", 0, 0, 2, 0, 1, {2, 3, 4, 5, 6, 7}},
        {"base vertex, 32-bit", 0, -1, 4, 1, 1, {65532, 65533, 65534, 65535, 65536, 65537}},
        {"base vertex wraps at 16 bits", 0, -1, 2, 1, 1, {65532, 65533, 65534, 65535, 0, 1}},
        {"level 1 of 2", 0, 1, 4, 0, 2, {5, 6}},
        {"level past the table", 0, 2, 4, 0, 2, {}},
        {"submesh past the table", 1, -1, 4, 0, 1, {}},
        {"negative submesh", -1, -1, 4, 0, 1, {}},
        {"other element size", 0, -1, 3, 0, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The block is shared by all cases, so the level count is set anew for each. It has to
        // come before the range is stored, because level 1 is refused while there is only one
        // level.
        block->lodCount = c.lodCount;
        if (c.lodCount > 1) {
            // A level's first index counts from the start of its submesh, not of the buffer: the
            // submesh starts at index 2, so first 3 and count 2 read indices 5 and 6.
            const MeshIndexRange second{3, 2};
            Call<void>("MeshData_SetLodRange", block, int32_t{0}, int32_t{1}, &second, int32_t{0});
        }
        std::vector<uint8_t> out(64, 0xAB);
        Call<void>("MeshData_IndicesBySize", block, c.submesh, c.level, c.addBase, c.size,
                   static_cast<void*>(out.data()));
        // Size 3 falls to width 4 here, which is harmless because that case expects no elements:
        // the whole buffer is then checked for the fill byte.
        const size_t width = c.size == 2 ? 2 : 4;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            // Zeroed first because a 2-byte copy fills only part of the value; leftover bytes
            // would make the comparison fail.
            uint32_t value = 0;
            std::memcpy(&value, out.data() + width * i, width);
            EXPECT_EQ(value, width == 2 ? c.expected[i] & 0xFFFF : c.expected[i]) << i;
        }
        for (size_t b = c.expected.size() * width; b < out.size(); ++b) ASSERT_EQ(out[b], 0xAB) << b;
    }
    // A range past the end of the index buffer is cut there.
    block->lodCount = 1;
    // From index 2 a ten-index buffer has 8 left, so of the 100 asked for only out[0] to out[7]
    // are written, the last being 9, and out[8] keeps its fill.
    block->subMeshes[0].indexCount = 100;
    std::vector<uint32_t> out(120, 0xABABABABu);
    Call<void>("MeshData_IndicesBySize", block, int32_t{0}, int32_t{-1}, uint8_t{0}, int32_t{4},
               static_cast<void*>(out.data()));
    EXPECT_EQ(out[7], 9u);
    EXPECT_EQ(out[8], 0xABABABABu);
}

// The output is packed per vertex with no stride of the source left in it. Missing components, an
// absent channel and a differing format give zeros, while a bad channel index or no components
// leaves the buffer alone.
TEST_F(MeshDataCallsTest, AChannelComesOutPackedInTheAskedFormatAndDimension) {
    // Three vertices of position (3 floats at 0) and texture coordinate
    // (2 floats at 12), 20 bytes each: value 100·v + byte offset / 4.
    for (uint32_t v = 0; v < 3; ++v)
        for (uint32_t f = 0; f < 5; ++f) {
            // The hundreds digit is the vertex and the unit the float within it: 103 is vertex 1,
            // float 3, the first texture coordinate component.
            const float value = static_cast<float>(100 * v + f);
            std::memcpy(block->vertexBytes.data + 20 * v + 4 * f, &value, 4);
        }
    constexpr float z = 0.0f;
    struct Case {
        const char* what;
        int32_t channel;
        uint8_t format, dimension;
        std::vector<float> expected;  // as floats; the rest of the buffer untouched
    };
    // Channel 4 is the texture coordinate, channel 0 the position. Widening two components to four
    // gives 3, 4, 0, 0 for vertex 0. The zeros for an absent channel cover exactly one float for
    // each of the three vertices.
    const Case cases[] = {
        {"position as stored", 0, 0, 3, {0, 1, 2, 100, 101, 102, 200, 201, 202}},
        {"position, two components", 0, 0, 2, {0, 1, 100, 101, 200, 201}},
        {"coordinate widened", 4, 0, 4, {3, 4, z, z, 103, 104, z, z, 203, 204, z, z}},
        {"absent channel", 1, 0, 1, {z, z, z}},
        {"another format is not converted", 0, 10, 1, {z, z, z}},
        {"channel past the table", 14, 0, 3, {}},
        {"negative channel", -1, 0, 3, {}},
        {"no components", 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The largest case writes 3 vertices of 4 floats, 12 in all, so at least four floats at
        // the end always act as a guard against writing too far.
        std::vector<float> out(16, -7.0f);
        Call<void>("MeshData_CopyChannel", block, c.channel, c.format, c.dimension, static_cast<void*>(out.data()));
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i], i < c.expected.size() ? c.expected[i] : -7.0f) << i;
    }
}

// The last slot holds a made-up address which is only compared, never followed: it shows that
// allocation stops at the count it was given.
TEST_F(MeshDataCallsTest, NewBlocksAreAllocatedAndReleased) {
    SharedVertexData* blocks[3] = {nullptr, nullptr, reinterpret_cast<SharedVertexData*>(0x10)};
    Call<void>("MeshData_AllocateArray", blocks, int32_t{0});
    EXPECT_EQ(blocks[0], nullptr);
    Call<void>("MeshData_AllocateArray", blocks, int32_t{2});
    ASSERT_NE(blocks[0], nullptr);
    ASSERT_NE(blocks[1], nullptr);
    EXPECT_EQ(blocks[2], reinterpret_cast<SharedVertexData*>(0x10));
    EXPECT_EQ(blocks[0]->refCount.load(), 1);
    EXPECT_EQ(blocks[0]->label, kMeshDataBlockLabel);
    // A second reference brings this block to 2, so releasing the array takes it down to 1 and it
    // can still be read. The other block had just one reference and must not be touched after the
    // release.
    SharedVertexData_AddRef(blocks[1]);
    Call<void>("MeshData_ReleaseArray", blocks, int32_t{2});
    EXPECT_EQ(blocks[1]->refCount.load(), 1);  // still held once
    SharedVertexData_Release(blocks[1]);
}

// A block the heap refuses is a null slot, the others are made.
TEST_F(MeshDataCallsTest, ABlockTheHeapRefusesIsANullSlot) {
    SharedVertexData* blocks[3] = {};
    {
        // The 2 selects the second matching allocation, which is why slot 1 ends up null. The
        // scope closes before the blocks are checked and released, so nothing later is refused.
        ScopedAllocationRefusal refusal(kMeshDataBlockLabel, 2, sizeof(SharedVertexData));
        Call<void>("MeshData_AllocateArray", blocks, int32_t{3});
    }
    ASSERT_NE(blocks[0], nullptr);
    EXPECT_EQ(blocks[1], nullptr);
    ASSERT_NE(blocks[2], nullptr);
    // The array is passed on with its null slot, which the release has to skip. A script can
    // therefore hand back a partly filled array without sorting it first.
    Call<void>("MeshData_ReleaseArray", blocks, int32_t{3});
}

TEST_F(MeshDataCallsTest, TheGlobalValueCountsTheBlocksNotGivenBack) {
    // Compared with a starting value instead of absolute numbers, since the fixture's own block
    // and others may already be counted.
    const uint32_t before = Call<uint32_t>("MeshData_GlobalValue");
    SharedVertexData* blocks[2] = {};
    Call<void>("MeshData_AllocateArray", blocks, int32_t{2});
    EXPECT_EQ(Call<uint32_t>("MeshData_GlobalValue"), before + 2);
    SharedVertexData_AddRef(blocks[0]);  // a second holder keeps it alive
    // The count falls when a block is really freed, not when an array is released: one of the two
    // is still held, so the value drops from before + 2 only to before + 1.
    Call<void>("MeshData_ReleaseArray", blocks, int32_t{2});
    EXPECT_EQ(Call<uint32_t>("MeshData_GlobalValue"), before + 1);
    SharedVertexData_Release(blocks[0]);
    EXPECT_EQ(Call<uint32_t>("MeshData_GlobalValue"), before);
}

TEST_F(MeshDataCallsTest, IndexRangesAreWrittenOnlyWithinTheIndexBuffer) {
    // Twelve bytes hold six 16-bit or three 32-bit indices, so 3 + 3 just fits at 16 bits and 2 +
    // 2 is one too many at 32. A count of 0 is accepted even at the very end. The last case adds
    // up to -2 in signed 32-bit arithmetic, which would slip under an upper limit if the sum were
    // not widened.
    const struct {
        const char* name;
        uint32_t format;
        int32_t first, count;
        bool written;
    } kCases[] = {
        {"inside, 16-bit", 0, 2, 3, true},   {"to the end", 0, 3, 3, true},     {"inside, 32-bit", 1, 1, 2, true},
        {"nothing", 0, 6, 0, true},          {"past the end", 0, 4, 3, false},  {"32-bit past the end", 1, 2, 2, false},
        {"negative first", 0, -1, 1, false}, {"negative count", 0, 0, -1, false},
        {"a sum past 32 bits", 0, 0x7FFFFFFF, 0x7FFFFFFF, false},
    };
    // Both halves of each word are equal, so read as 16-bit indices the data is 7, 7, 8, 8, 9, 9
    // and read as 32-bit it is three whole words. The same source therefore serves both formats.
    const uint32_t values[3] = {0x00070007u, 0x00080008u, 0x00090009u};
    // Both entry points, one taking a pointer and a count and the other a span, must accept and
    // refuse the same ranges.
    for (bool span : {false, true})
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (span ? " (span)" : ""));
            // Despite its name this sizes the index buffer, counted in 16-bit units. It is
            // repeated for each case together with the fill, so that no bytes from an earlier case
            // remain.
            FloatPairArray_Resize(block, 6);  // 12 bytes: six 16-bit or three 32-bit indices
            block->indexBuffer.is32Bit = c.format;
            std::memset(block->indexBuffer.bytes.data, 0xEE, 12);
            const std::string raised =
                span ? Raised("MeshData_RangeOpSpan", block, c.first, MeshDataSpan{values, c.count})
                     : Raised("MeshData_RangeOp", block, c.first, static_cast<const void*>(values), c.count);
            EXPECT_EQ(raised.empty(), c.written) << raised;
            const uint64_t size = c.format == 1 ? 4 : 2;
            for (uint64_t byte = 0; byte < 12; ++byte) {
                // The written flag is tested first, so negative values are never turned into huge
                // unsigned ones. For first 2 and count 3 at 16 bits, bytes 4 to 9 must equal bytes
                // 0 to 5 of the source, and every other byte must still be 0xEE.
                const bool inRange = c.written && byte >= uint64_t(c.first) * size &&
                                     byte < (uint64_t(c.first) + uint64_t(c.count)) * size;
                const uint8_t expected =
                    inRange ? reinterpret_cast<const uint8_t*>(values)[byte - uint64_t(c.first) * size] : 0xEE;
                ASSERT_EQ(block->indexBuffer.bytes.data[byte], expected) << "byte " << byte;
            }
        }
    EXPECT_EQ(RaisedClass("MeshData_RangeOp", block, int32_t{0}, static_cast<const void*>(nullptr), int32_t{1}),
              "System.ArgumentException");
}

// ServiceB recalculates the submesh bounds, ServiceD changes the vertex count and ServiceC clears
// the block. They run in that order because the clear removes the layout and submeshes the other
// two work on.
TEST_F(MeshDataCallsTest, BlockServicesRecalculateBoundsClearAndResize) {
    // Positions (1, 2, 3), (5, -2, 3), (9, 9, 9); submesh 0 reaches the first
    // two and an index past the vertices, submesh 1 the third by its base vertex.
    const float positions[3][3] = {{1, 2, 3}, {5, -2, 3}, {9, 9, 9}};
    for (uint32_t v = 0; v < 3; ++v) std::memcpy(block->vertexBytes.data + 20 * v, positions[v], sizeof positions[v]);
    FloatPairArray_Resize(block, 4);
    // Index 7 has no vertex, as there are only three, so the bounds must pass over it instead of
    // reading beyond the vertex bytes.
    const uint16_t indices[4] = {0, 1, 7, 0};
    std::memcpy(block->indexBuffer.bytes.data, indices, sizeof indices);
    SubMeshRecord first{};
    first.indexCount = 3;
    SubMeshRecord second{};
    // Byte 6 is the fourth 16-bit index, whose value 0 plus base vertex 2 reaches vertex 2.
    // Ignoring the base vertex would give bounds around (1, 2, 3).
    second.firstIndex = 6;
    second.indexCount = 1;
    second.baseVertex = 2;
    LabeledArray_PushBack56A4(block->subMeshes, first);
    LabeledArray_PushBack56A4(block->subMeshes, second);
    Call<void>("MeshData_ServiceB", block);
    SubmeshDescriptor out{};
    Call<void>("MeshData_GetSubmesh", block, int32_t{0}, &out);
    // On x the two points span 1 to 5, giving center 3 and extent 2; on y they span -2 to 2,
    // giving 0 and 2. The extent is half the size, not the whole of it.
    EXPECT_EQ(std::vector<float>(out.boundsCenter, out.boundsCenter + 3), (std::vector<float>{3, 0, 3}));
    EXPECT_EQ(std::vector<float>(out.boundsExtent, out.boundsExtent + 3), (std::vector<float>{2, 2, 0}));
    Call<void>("MeshData_GetSubmesh", block, int32_t{1}, &out);
    EXPECT_EQ(std::vector<float>(out.boundsCenter, out.boundsCenter + 3), (std::vector<float>{9, 9, 9}));

    // More vertices keep the values of those there were; too many change nothing.
    Call<void>("MeshData_ServiceD", block, int32_t{5});
    EXPECT_EQ(Call<uint32_t>("VertexLayout_VertexCount", block), 5u);
    float x = 0;
    std::memcpy(&x, block->vertexBytes.data + 20 * 2, sizeof x);
    EXPECT_EQ(x, 9.0f);
    // Five vertices need 100 bytes, one more than allowed. The block already has five, so the
    // refusal also shows that an unchanged count does not bypass the limit.
    g_capabilityRecord.maxBufferBytes = 99;  // 20 bytes a vertex
    const std::string message = Raised("MeshData_ServiceD", block, int32_t{5});
    EXPECT_NE(message.find("99 B: 100 B for 5 vertices"), std::string::npos) << message;
    EXPECT_EQ(RaisedClass("MeshData_ServiceD", block, int32_t{-1}), "System.ArgumentException");
    EXPECT_EQ(Call<uint32_t>("VertexLayout_VertexCount", block), 5u);
    g_capabilityRecord.maxBufferBytes = savedMaximum;

    // Set away from the 1 expected after the clear, so that the reset of the level count can be
    // seen.
    block->lodCount = 2;
    Call<void>("MeshData_ServiceC", block);
    EXPECT_EQ(Call<uint32_t>("VertexLayout_VertexCount", block), 0u);
    EXPECT_FALSE(Call<bool>("VertexLayout_HasChannel", block, int32_t{0}));
    EXPECT_EQ(Call<int64_t>("MeshData_IndexByteCount", block), 0);
    EXPECT_EQ(Call<uint32_t>("MeshData_SubmeshCount", block), 0u);
    EXPECT_EQ(Call<uint32_t>("MeshData_LodCount", block), 1u);
    Call<void>("MeshData_ServiceB", block);  // no submeshes, no positions: nothing to do
    EXPECT_EQ(RaisedClass("MeshData_ServiceC", static_cast<SharedVertexData*>(nullptr)),
              "System.NullReferenceException");
}

// Meshes made the way scripts make them, each a triangle whose positions
// start at a given x, in 16-bit indices, with one submesh.
class MeshCallsTest : public ScriptCallTest {
protected:
    // The managed object comes first, then the create call gives it a native mesh, which is read
    // back from the wrapper. Tests that pass meshes in script arrays ask for the wrapper, the
    // others use just the native pointer.
    MeshLike* NewMesh(float x, ScriptObject** wrapper = nullptr) {
        auto* managed = static_cast<ScriptObject*>(host->newObject("Mesh"));
        const std::u16string name(u"mesh");
        const ScriptStringView view = View(name);
        Call<void>("NamedObject_CreateForManaged", managed, &view);
        auto* mesh = static_cast<MeshLike*>(ManagedToNativeObject(managed));
        Fill(mesh->data, x);
        if (wrapper != nullptr) *wrapper = managed;
        return mesh;
    }
    // Vertex v lies at (x + v, v, 0), so an x of 5 gives positions starting at 5, 6 and 7, and
    // tests can recognise a block by its first x. It works on a mesh's own block or a free one,
    // and writes through without checking whether the block is shared.
    static void Fill(SharedVertexData* data, float x) {
        SharedVertexData_SetVertexCount(data, 3);  // position and first texture coordinate, 20 bytes a vertex
        for (uint32_t v = 0; v < 3; ++v) {
            const float position[3] = {x + static_cast<float>(v), static_cast<float>(v), 0.0f};
            std::memcpy(data->vertexBytes.data + 20 * v, position, sizeof position);
        }
        FloatPairArray_Resize(data, 3);
        const uint16_t indices[3] = {0, 1, 2};
        std::memcpy(data->indexBuffer.bytes.data, indices, sizeof indices);
        SharedVertexData_SetSingleSubMesh(data, 3, 3);
    }
    // Takes the stride from the block instead of assuming 20, so it can also read data that a call
    // under test has laid out. It does rely on the position being the first thing in stream 0.
    static float PositionX(const SharedVertexData* data, uint32_t v) {
        float x = 0;
        std::memcpy(&x, data->vertexBytes.data + uint64_t{data->channelTable.strides[0]} * v, sizeof x);
        return x;
    }
    // The array's element class is the general object class, which lets tests mix in entities and
    // nulls. Checking what the elements are is thus left to the calls being tested.
    ScriptObject* Array(std::initializer_list<ScriptObject*> elements) {
        ScriptObject* array = nullptr;
        ScriptSlot_Store(&array, runtime->NewArray(runtime->objectClass(), static_cast<uint32_t>(elements.size())));
        uint32_t i = 0;
        for (ScriptObject* element : elements) ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i++), element);
        return runtime->Keep(array);
    }
};

// Acquire shares the mesh's block and adds a reference, while the writable copy is a new block
// with a single reference of its own. Either way the script owns one reference, and one
// ReleaseArray gives both back.
TEST_F(MeshCallsTest, BlocksAreSharedOrCopiedAndGivenBack) {
    MeshLike* mesh = NewMesh(0);
    SharedVertexData* shared = nullptr;
    Call<void>("MeshData_Acquire", mesh, &shared);
    EXPECT_EQ(shared, mesh->data);
    EXPECT_EQ(shared->refCount.load(), 2);

    SharedVertexData* copy = nullptr;
    Call<void>("MeshData_AcquireWritableCopy", mesh, &copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, mesh->data);
    EXPECT_EQ(copy->refCount.load(), 1);
    EXPECT_EQ(mesh->data->refCount.load(), 2);  // the copy's own reference was given back
    EXPECT_EQ(copy->label, Object_Label(mesh));
    EXPECT_EQ(PositionX(copy, 2), 2.0f);
    const float moved = 40.0f;
    std::memcpy(copy->vertexBytes.data, &moved, sizeof moved);
    EXPECT_EQ(PositionX(mesh->data, 0), 0.0f);  // the copy is private

    SharedVertexData* blocks[2] = {shared, copy};
    Call<void>("MeshData_ReleaseArray", blocks, int32_t{2});
    EXPECT_EQ(mesh->data->refCount.load(), 1);
    EXPECT_EQ(RaisedClass("MeshData_Acquire", static_cast<MeshLike*>(nullptr), &shared),
              "System.NullReferenceException");
}

// A writable copy the heap refuses is handed back as null, the mesh's block
// with its count as it was.
TEST_F(MeshCallsTest, AWritableCopyTheHeapRefusesIsNull) {
    MeshLike* mesh = NewMesh(0);
    // Starts out non-null so that the test notices if a refused copy leaves the output unwritten.
    SharedVertexData* copy = reinterpret_cast<SharedVertexData*>(0x10);
    {
        // Filtered by the mesh's own label, because a writable copy is allocated under that and
        // not under the label of the blocks scripts create.
        ScopedAllocationRefusal refusal(Object_Label(mesh), 1, sizeof(SharedVertexData));
        Call<void>("MeshData_AcquireWritableCopy", mesh, &copy);
    }
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(mesh->data->refCount.load(), 1);
}

TEST_F(MeshCallsTest, MeshArraysAreCheckedBeforeAnyReferenceIsTaken) {
    ScriptObject* a = nullptr;
    ScriptObject* b = nullptr;
    MeshLike* first = NewMesh(0, &a);
    MeshLike* second = NewMesh(10, &b);
    ScriptObject* entity = NewEntity(u"not a mesh");
    SharedVertexData* out[3] = {};
    Call<void>("MeshData_AcquireArray", Array({a, b}), out, int32_t{2});
    EXPECT_EQ(out[0], first->data);
    EXPECT_EQ(out[1], second->data);
    Call<void>("MeshData_ReleaseArray", out, int32_t{2});

    // Class and null are judged over different extents: an element of another class is refused
    // even past the count, while a null matters only within it. That is why count 1 fails with an
    // entity in second place, yet count 0 accepts a null at the end.
    const struct {
        const char* name;
        std::vector<ScriptObject*> elements;
        int32_t count;
        const char* raised;
    } kCases[] = {
        {"count past the array", {a, b}, 3, "System.ArgumentException"},
        {"null mesh in the count", {a, nullptr}, 2, "System.NullReferenceException"},
        {"another class", {a, entity}, 2, "System.ArgumentException"},
        {"another class past the count", {a, entity}, 1, "System.ArgumentException"},
        {"null array with a count", {}, 1, "System.ArgumentException"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ScriptObject* array = nullptr;
        // The case with no elements leaves the array null instead of making an empty one.
        if (!c.elements.empty()) {
            ScriptSlot_Store(&array, runtime->NewArray(runtime->objectClass(), static_cast<uint32_t>(c.elements.size())));
            for (uint32_t i = 0; i < c.elements.size(); ++i)
                ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), c.elements[i]);
            runtime->Keep(array);
        }
        out[0] = nullptr;
        EXPECT_EQ(RaisedClass("MeshData_AcquireArray", array, out, c.count), c.raised);
        // The first mesh is valid in the cases that have elements, so a null output and a count
        // still at 1 show that nothing was taken before the whole array had been checked.
        EXPECT_EQ(out[0], nullptr);
        EXPECT_EQ(first->data->refCount.load(), 1);
        SharedVertexData* blocks[2] = {first->data, second->data};
        EXPECT_EQ(RaisedClass("MeshData_ApplyEach", array, blocks, c.count, int32_t{0}), c.raised);
    }
    Call<void>("MeshData_AcquireArray", Array({a, nullptr}), out, int32_t{0});  // nothing for no count
}

// Applying copies the block into the mesh, so later writes by the script don't reach it. A block
// whose contents don't agree with its counts is refused and the mesh keeps the data it had.
TEST_F(MeshCallsTest, AppliedBlocksAreCopiedAndBrokenOnesRefused) {
    ScriptObject* a = nullptr;
    ScriptObject* b = nullptr;
    MeshLike* mesh = NewMesh(0, &a);
    MeshLike* other = NewMesh(0, &b);
    SharedVertexData* block = SharedVertexData_New(kMeshDataBlockLabel);
    Fill(block, 5.0f);
    Call<void>("MeshData_Apply", mesh, block, int32_t{0});
    EXPECT_NE(mesh->data, block);
    EXPECT_EQ(block->refCount.load(), 1);  // the script's reference stays its own
    EXPECT_EQ(PositionX(mesh->data, 0), 5.0f);
    const float moved = 40.0f;
    std::memcpy(block->vertexBytes.data, &moved, sizeof moved);
    EXPECT_EQ(PositionX(mesh->data, 0), 5.0f);

    // A submesh past the index buffer, vertex data short of its layout, no block.
    SharedVertexData* pastIndices = SharedVertexData_New(kMeshDataBlockLabel);
    Fill(pastIndices, 7.0f);
    // The buffer has 3 indices and the submesh now claims 4.
    pastIndices->subMeshes[0].indexCount = 4;
    SharedVertexData* shortVertices = SharedVertexData_New(kMeshDataBlockLabel);
    Fill(shortVertices, 7.0f);
    // Four vertices of 20 bytes need 80 bytes, but only 60 are there.
    shortVertices->vertexCount = 4;
    for (const SharedVertexData* broken : {pastIndices, shortVertices, static_cast<SharedVertexData*>(nullptr)}) {
        const SharedVertexData* before = mesh->data;
        EXPECT_EQ(RaisedClass("MeshData_Apply", mesh, broken, int32_t{0}), "System.ArgumentException");
        EXPECT_EQ(mesh->data, before);
    }
    // Each mesh takes its block; the first error is raised after them all.
    SharedVertexData* blocks[2] = {pastIndices, block};
    const std::string message = Raised("MeshData_ApplyEach", Array({a, b}), blocks, int32_t{2}, int32_t{0});
    EXPECT_NE(message.find("Submesh 0"), std::string::npos) << message;
    EXPECT_EQ(PositionX(other->data, 0), 40.0f);
    SharedVertexData* release[3] = {block, pastIndices, shortVertices};
    Call<void>("MeshData_ReleaseArray", release, int32_t{3});
}

TEST_F(MeshCallsTest, SubmeshTopologyIsReadWithinTheSubmeshes) {
    MeshLike* mesh = NewMesh(0);
    mesh->data->subMeshes[0].topology = 2;
    EXPECT_EQ(Call<uint32_t>("Mesh_SubmeshTopology", mesh, int32_t{0}), 2u);
    for (int32_t submesh : {-1, 1})
        EXPECT_EQ(RaisedClass<uint32_t>("Mesh_SubmeshTopology", mesh, submesh), "System.ArgumentException") << submesh;
}

// Combines two triangles with and without merging their submeshes, then without matrices and with
// the target among its own parts, and last with bad or no parts.
TEST_F(MeshCallsTest, CombinedMeshesHoldEachPartMovedByItsMatrix) {
    MeshLike* a = NewMesh(0);
    MeshLike* b = NewMesh(10);
    MeshLike* target = NewMesh(100);
    MeshCombineInput parts[2] = {};
    parts[0].meshId = a->instanceId;
    parts[1].meshId = b->instanceId;
    // Elements 0, 5, 10 and 15 are the diagonal, so each part starts with the identity matrix.
    for (MeshCombineInput& part : parts)
        for (int k = 0; k < 4; ++k) part.matrix[5 * k] = 1.0f;
    // The movement sits in elements 12 to 14, the matrix being stored column by column. Part b
    // starts at x 10, so its first vertex lands at 1010.
    parts[1].matrix[12] = 1000.0f;  // moved along x
    parts[1].vectorA[0] = 3.0f;

    // The second round writes over the result of the first, so 6 vertices again shows that the
    // target's old contents are replaced, not added to.
    for (bool merge : {false, true}) {
        SCOPED_TRACE(merge);
        Call<void>("Mesh_Combine", target, MeshCombineSpan{parts, 2}, merge, true, true);
        const SharedVertexData* data = target->data;
        ASSERT_EQ(data->vertexCount, 6u);
        EXPECT_EQ(PositionX(data, 0), 0.0f);
        EXPECT_EQ(PositionX(data, 3), 1010.0f);
        EXPECT_EQ(data->indexBuffer.is32Bit, 1u);
        ASSERT_EQ(data->indexBuffer.bytes.count, 24u);
        uint32_t indices[6];
        std::memcpy(indices, data->indexBuffer.bytes.data, sizeof indices);
        // The parts come in with 16-bit indices 0, 1, 2 each and go out at 32 bits. The second
        // part's are raised by the 3 vertices before it.
        EXPECT_EQ(std::vector<uint32_t>(indices, indices + 6), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
        ASSERT_EQ(data->subMeshes.count, merge ? 1u : 2u);
        const SubMeshRecord& last = data->subMeshes[data->subMeshes.count - 1];
        EXPECT_EQ(last.firstIndex, merge ? 0u : 12u);  // bytes
        EXPECT_EQ(last.indexCount, merge ? 6u : 3u);
        // Merged, x runs from 0 to 1012, with its middle at 506. Apart, the second submesh runs
        // from 1010 to 1012, with its middle at 1011.
        EXPECT_EQ(last.boundsCenter[0], merge ? 506.0f : 1011.0f);
    }
    // Without the matrices the parts stay where they are; the target may be a part.
    parts[1].meshId = target->instanceId;
    Call<void>("Mesh_Combine", target, MeshCombineSpan{parts, 2}, false, false, false);
    EXPECT_EQ(target->data->vertexCount, 9u);
    EXPECT_EQ(PositionX(target->data, 3), 0.0f);  // the target's own first part, unmoved

    // A part without a mesh or with a submesh its mesh lacks changes nothing.
    const SharedVertexData* before = target->data;
    // The first part stays valid and only the second is spoiled, so the target must remain
    // unchanged even after a good part has been seen.
    MeshCombineInput bad[2] = {parts[0], parts[0]};
    bad[1].meshId = 0;
    EXPECT_EQ(RaisedClass("Mesh_Combine", target, MeshCombineSpan{bad, 2}, false, true, false),
              "System.ArgumentException");
    bad[1] = parts[0];
    bad[1].submesh = 1;
    EXPECT_EQ(RaisedClass("Mesh_Combine", target, MeshCombineSpan{bad, 2}, false, true, false),
              "System.ArgumentException");
    EXPECT_EQ(target->data, before);
    // A negative count is taken as no parts and empties the target instead of raising.
    Call<void>("Mesh_Combine", target, MeshCombineSpan{bad, -1}, false, true, false);
    EXPECT_EQ(target->data->vertexCount, 0u);  // no parts: empty
}

// This call takes no count: it covers the whole mesh array, so the block array must have an entry
// for each mesh.
TEST_F(MeshCallsTest, MeshArraysTakeTheirBlocksOverTheWholeArray) {
    ScriptObject* a = nullptr;
    ScriptObject* b = nullptr;
    MeshLike* first = NewMesh(0, &a);
    MeshLike* second = NewMesh(0, &b);
    SharedVertexData* blocks[2] = {SharedVertexData_New(kMeshDataBlockLabel), SharedVertexData_New(kMeshDataBlockLabel)};
    Fill(blocks[0], 5.0f);
    Fill(blocks[1], 6.0f);
    Call<void>("MeshData_ApplyArray", Array({a, b}), blocks, int32_t{0});
    EXPECT_EQ(PositionX(first->data, 0), 5.0f);
    EXPECT_EQ(PositionX(second->data, 0), 6.0f);
    EXPECT_EQ(blocks[0]->refCount.load(), 1);  // copied, the script's reference its own

    Call<void>("MeshData_ApplyArray", static_cast<ScriptObject*>(nullptr), blocks, int32_t{0});
    // A new value in the first block makes a partial apply visible: were the valid first mesh
    // updated before the second was checked, it would read 7 instead of 5.
    Fill(blocks[0], 7.0f);
    EXPECT_EQ(RaisedClass("MeshData_ApplyArray", Array({a, NewEntity(u"not a mesh")}), blocks, int32_t{0}),
              "System.ArgumentException");
    EXPECT_EQ(RaisedClass("MeshData_ApplyArray", Array({a, nullptr}), blocks, int32_t{0}),
              "System.NullReferenceException");
    EXPECT_EQ(PositionX(first->data, 0), 5.0f);  // checked before any mesh changed
    Call<void>("MeshData_ReleaseArray", blocks, int32_t{2});
}

// The block is copied once and that copy is shared by the elements and the mesh, so its count
// equals the number of holders. Nulls and entities without a draw element are passed over.
TEST_F(MeshCallsTest, EntitiesDrawElementsTakeOneCopyOfTheBlock) {
    ScriptObject* drawn = NewEntity(u"drawn");
    auto* element = AddComponent<DrawElement>(drawn, "DrawElement");
    ASSERT_NE(element, nullptr);
    ScriptObject* other = NewEntity(u"also drawn");
    auto* otherElement = AddComponent<DrawElement>(other, "DrawElement");
    ScriptObject* plain = NewEntity(u"draws nothing");
    SharedVertexData* block = SharedVertexData_New(kMeshDataBlockLabel);
    Fill(block, 5.0f);
    // The element takes over the reference from the new block, so the test doesn't release it. The
    // mesh is fetched before the call, which is what makes it a third holder of the copy.
    element->vertexData = SharedVertexData_New(kMeshDataBlockLabel);
    MeshLike* mesh = DrawElement_GetMesh(element);
    // Cleared so that the 1 expected below can only come from the call.
    mesh->pendingVertexUpload = 0;

    Call<void>("MeshData_ApplyToComponents", Array({drawn, nullptr, plain, other}), block);
    ASSERT_NE(element->vertexData, nullptr);
    EXPECT_NE(element->vertexData, block);
    EXPECT_EQ(element->vertexData, otherElement->vertexData);  // one copy for all of them
    EXPECT_EQ(element->vertexData->refCount.load(), 3);       // two elements and the mesh
    EXPECT_EQ(mesh->data, element->vertexData);
    EXPECT_EQ(mesh->pendingVertexUpload, 1);
    EXPECT_EQ(element->changeBits & kDrawElementLayoutBit, kDrawElementLayoutBit);
    EXPECT_EQ(PositionX(element->vertexData, 0), 5.0f);
    EXPECT_EQ(block->refCount.load(), 1);

    // Broken blocks and elements of another class change no element.
    const SharedVertexData* before = element->vertexData;
    block->vertexCount = 4;  // vertex data short of its layout
    EXPECT_EQ(RaisedClass("MeshData_ApplyToComponents", Array({drawn}), block), "System.ArgumentException");
    EXPECT_EQ(RaisedClass("MeshData_ApplyToComponents", Array({drawn}), static_cast<SharedVertexData*>(nullptr)),
              "System.ArgumentException");
    // Made whole again so that the next refusal is due to the mesh in the array and not to the
    // block. The valid entity comes first there, and must still be left unchanged.
    block->vertexCount = 3;
    ScriptObject* meshWrapper = nullptr;
    NewMesh(0, &meshWrapper);
    EXPECT_EQ(RaisedClass("MeshData_ApplyToComponents", Array({drawn, meshWrapper}), block),
              "System.ArgumentException");
    EXPECT_EQ(element->vertexData, before);
    Call<void>("MeshData_ApplyToComponents", static_cast<ScriptObject*>(nullptr), block);  // no entities
    SharedVertexData_Release(block);
}

// The extra reader makes the mesh's block shared. An edit must then give the mesh a block of its
// own, leaving the reader with the values it had.
TEST_F(MeshCallsTest, FinishingEditsForwardToTheMeshServices) {
    MeshLike* mesh = NewMesh(0);
    SharedVertexData* reader = nullptr;
    Call<void>("MeshData_Acquire", mesh, &reader);  // a holder that must keep what it had

    Call<void>("ServiceForward_Pair", mesh, 2.5f);
    EXPECT_EQ(mesh->data->floatPair[0], 2.5f);
    EXPECT_EQ(mesh->data->floatPair[1], 2.5f);
    EXPECT_EQ(reader->floatPair[0], 1.0f);
    for (float refused : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(RaisedClass("ServiceForward_Pair", mesh, refused), "System.ArgumentException");
        EXPECT_EQ(mesh->data->floatPair[0], 2.5f);  // the first entry keeps its value
    }

    // For each call the table says which uploads it marks as pending and whether it recalculates
    // the bounds. TwoStep does what First and Second do together.
    const struct {
        const char* name;
        uint8_t vertices, indices;
        bool bounds;
    } kCases[] = {
        {"ServiceForward_A", 1, 0, false},     {"ServiceForward_B", 0, 1, false},
        {"ServiceForward_First", 0, 0, true},  {"ServiceForward_Second", 1, 1, false},
        {"ServiceForward_TwoStep", 1, 1, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        mesh->pendingVertexUpload = mesh->pendingIndexUpload = 0;
        // By now the pair call above has separated the mesh from the reader, so this write reaches
        // only the mesh's block. With the extent at 0, a recalculation shows as (2 - 0) / 2 = 1.
        mesh->data->subMeshes[0].boundsExtent[0] = 0;
        Call<void>(c.name, mesh);
        EXPECT_EQ(mesh->pendingVertexUpload, c.vertices);
        EXPECT_EQ(mesh->pendingIndexUpload, c.indices);
        EXPECT_EQ(mesh->data->subMeshes[0].boundsExtent[0], c.bounds ? 1.0f : 0.0f);  // x from 0 to 2
        EXPECT_EQ(RaisedClass(c.name, static_cast<MeshLike*>(nullptr)), "System.NullReferenceException");
    }
    EXPECT_EQ(reader->subMeshes[0].boundsExtent[0], 0.0f);
    SharedVertexData_Release(reader);
}

}  // namespace
}  // namespace orrery
