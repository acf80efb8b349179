// Shared vertex data blocks as scripts read and write them through a
// started library: layout answers for absent and out-of-table channels and
// streams, submesh descriptors, index buffer sizes against the device's
// largest buffer, and new blocks with their release.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "bindings/script2/mesh_data_bindings.h"
#include "gfx/device/shared_vertex_data.h"
#include "gfx/render_settings.h"
#include "library/script_call_test_support.h"

namespace orrery {
namespace {

class MeshDataCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        block = SharedVertexData_New(kMeshDataBlockLabel);
        SharedVertexData_SetVertexCount(block, 3);  // position and first texture coordinate in stream 0
    }
    void TearDown() override {
        SharedVertexData_Release(block);
        g_capabilityRecord.maxBufferBytes = savedMaximum;
        ScriptCallTest::TearDown();
    }
    SharedVertexData* block = nullptr;
    const uint64_t savedMaximum = g_capabilityRecord.maxBufferBytes;
};

TEST_F(MeshDataCallsTest, LayoutAnswersStayInsideTheirTables) {
    EXPECT_TRUE(Call<bool>("VertexLayout_HasChannel", block, int32_t{0}));
    EXPECT_EQ(Call<int32_t>("VertexLayout_ChannelDimension", block, int32_t{0}), 3);
    EXPECT_EQ(Call<int32_t>("VertexLayout_ChannelStream", block, int32_t{0}), 0);
    EXPECT_EQ(Call<uint32_t>("VertexLayout_VertexCount", block), 3u);
    EXPECT_EQ(Call<int64_t>("VertexLayout_StreamCount", block), 1);
    const uint32_t stride = Call<uint32_t>("VertexLayout_StreamStride", block, int32_t{0});
    EXPECT_EQ(stride, 20u);
    EXPECT_EQ(Call<int64_t>("VertexLayout_StreamSize", block, int32_t{0}), 60);
    EXPECT_EQ(Call<uint8_t*>("VertexLayout_StreamOffset", block, int32_t{0}), block->vertexBytes.data);

    // Absent (normal), before and past the table.
    for (int32_t channel : {1, -1, 14, 1 << 30}) {
        SCOPED_TRACE(channel);
        EXPECT_FALSE(Call<bool>("VertexLayout_HasChannel", block, channel));
        EXPECT_EQ(Call<int32_t>("VertexLayout_ChannelStream", block, channel), -1);
        EXPECT_EQ(Call<int32_t>("VertexLayout_ChannelOffset", block, channel), -1);
    }
    EXPECT_EQ(Call<int32_t>("VertexLayout_ChannelFormat", block, int32_t{99}), 0);
    EXPECT_EQ(Call<int32_t>("VertexLayout_ChannelDimension", block, int32_t{-3}), 0);
    for (int32_t stream : {4, -1}) {
        SCOPED_TRACE(stream);
        EXPECT_EQ(Call<uint32_t>("VertexLayout_StreamStride", block, stream), 0u);
        EXPECT_EQ(Call<int64_t>("VertexLayout_StreamSize", block, stream), 0);
        EXPECT_EQ(Call<uint8_t*>("VertexLayout_StreamOffset", block, stream), nullptr);
    }
}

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
    block->indexBuffer.is32Bit = 1;
    Call<void>("MeshData_GetSubmesh", block, int32_t{0}, &out);
    EXPECT_EQ(out.firstIndex, 100u);
    for (int32_t submesh : {-1, 1})
        EXPECT_EQ(RaisedClass("MeshData_GetSubmesh", block, submesh, &out), "System.ArgumentException") << submesh;
}

TEST_F(MeshDataCallsTest, IndexParamsAreCheckedAgainstTheLargestBuffer) {
    Call<void>("MeshData_SetIndexParams", block, int32_t{1000}, int32_t{1});
    EXPECT_EQ(Call<uint32_t>("MeshData_IndexFormat", block), 1u);
    EXPECT_EQ(Call<int64_t>("MeshData_IndexByteCount", block), 4000);
    uint8_t* data = Call<uint8_t*>("MeshData_IndexData", block);
    Call<void>("MeshData_SetIndexParams", block, int32_t{1000}, int32_t{1});  // the same: nothing
    EXPECT_EQ(Call<uint8_t*>("MeshData_IndexData", block), data);

    g_capabilityRecord.maxBufferBytes = 3999;
    block->indexBuffer.bytes.count = 0;
    block->indexBuffer.is32Bit = 0;
    const std::string message = Raised("MeshData_SetIndexParams", block, int32_t{1000}, int32_t{1});
    EXPECT_NE(message.find("3.9 KB: 3.9 KB for 1000 indices of 4 bytes"), std::string::npos) << message;
    EXPECT_EQ(Call<uint32_t>("MeshData_IndexFormat", block), 0u);  // nothing changed
    EXPECT_EQ(Call<int64_t>("MeshData_IndexByteCount", block), 0);
    g_capabilityRecord.maxBufferBytes = savedMaximum;
    EXPECT_EQ(RaisedClass("MeshData_SetIndexParams", block, int32_t{-1}, int32_t{0}), "System.ArgumentException");
}

TEST_F(MeshDataCallsTest, LevelOfDetailRangesAreCheckedInOrderAndStored) {
    SubMeshRecord record{};
    record.indexCount = 30;
    LabeledArray_PushBack56A4(block->subMeshes, record);
    MeshIndexRange out{9, 9};
    // Without level-of-detail data: the submesh's own range, for any level.
    Call<void>("MeshData_GetLodRange", block, int32_t{0}, int32_t{0}, &out);
    EXPECT_EQ(out.firstIndex, 0u);
    EXPECT_EQ(out.indexCount, 30u);
    EXPECT_EQ(Call<uint32_t>("MeshData_LodIndexCount", block, int32_t{0}, int32_t{-1}), 30u);
    EXPECT_EQ(Call<uint32_t>("MeshData_LodIndexCount", block, int32_t{5}, int32_t{0}), 0u);  // no such submesh

    block->lodCount = 3;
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
        if (*c.error != '\0') {
            EXPECT_EQ(RaisedClass("MeshData_SetLodRange", block, c.submesh, c.level, &past, c.flags),
                      "System.ArgumentException");
        }
    }
    Call<void>("MeshData_GetLodRange", block, int32_t{0}, int32_t{1}, &out);
    EXPECT_EQ(out.firstIndex, 20u);
    EXPECT_EQ(out.indexCount, 20u);
    EXPECT_EQ(Call<uint32_t>("MeshData_LodIndexCount", block, int32_t{0}, int32_t{1}), 20u);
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
    for (float first : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const float bad[2] = {first, 7.0f};
        EXPECT_EQ(RaisedClass("MeshData_SetFloatPair", block, bad), "System.ArgumentException") << first;
    }
    Call<void>("MeshData_GetFloatPair", block, pair);
    EXPECT_EQ(pair[0], 2.5f);  // nothing stored
}

TEST_F(MeshDataCallsTest, IndicesComeOutAtTheAskedSizeFromTheSubmeshOrItsLevel) {
    // Indices 0..9 at 16 bits; the submesh starts at index 2 (byte 4), holds
    // 6, and has base vertex 65530 so that 16-bit results wrap.
    Call<void>("MeshData_SetIndexParams", block, int32_t{10}, int32_t{0});
    for (uint16_t i = 0; i < 10; ++i) std::memcpy(block->indexBuffer.bytes.data + 2 * i, &i, 2);
    SubMeshRecord record{};
    record.firstIndex = 4;
    record.indexCount = 6;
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
        block->lodCount = c.lodCount;
        if (c.lodCount > 1) {
            const MeshIndexRange second{3, 2};
            Call<void>("MeshData_SetLodRange", block, int32_t{0}, int32_t{1}, &second, int32_t{0});
        }
        std::vector<uint8_t> out(64, 0xAB);
        Call<void>("MeshData_IndicesBySize", block, c.submesh, c.level, c.addBase, c.size,
                   static_cast<void*>(out.data()));
        const size_t width = c.size == 2 ? 2 : 4;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            uint32_t value = 0;
            std::memcpy(&value, out.data() + width * i, width);
            EXPECT_EQ(value, width == 2 ? c.expected[i] & 0xFFFF : c.expected[i]) << i;
        }
        for (size_t b = c.expected.size() * width; b < out.size(); ++b) ASSERT_EQ(out[b], 0xAB) << b;
    }
    // A range past the end of the index buffer is cut there.
    block->lodCount = 1;
    block->subMeshes[0].indexCount = 100;
    std::vector<uint32_t> out(120, 0xABABABABu);
    Call<void>("MeshData_IndicesBySize", block, int32_t{0}, int32_t{-1}, uint8_t{0}, int32_t{4},
               static_cast<void*>(out.data()));
    EXPECT_EQ(out[7], 9u);
    EXPECT_EQ(out[8], 0xABABABABu);
}

TEST_F(MeshDataCallsTest, AChannelComesOutPackedInTheAskedFormatAndDimension) {
    // Three vertices of position (3 floats at 0) and texture coordinate
    // (2 floats at 12), 20 bytes each: value 100·v + byte offset / 4.
    for (uint32_t v = 0; v < 3; ++v)
        for (uint32_t f = 0; f < 5; ++f) {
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
        std::vector<float> out(16, -7.0f);
        Call<void>("MeshData_CopyChannel", block, c.channel, c.format, c.dimension, static_cast<void*>(out.data()));
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i], i < c.expected.size() ? c.expected[i] : -7.0f) << i;
    }
}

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
    SharedVertexData_AddRef(blocks[1]);
    Call<void>("MeshData_ReleaseArray", blocks, int32_t{2});
    EXPECT_EQ(blocks[1]->refCount.load(), 1);  // still held once
    SharedVertexData_Release(blocks[1]);
}

}  // namespace
}  // namespace orrery
