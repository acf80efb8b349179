// The mesh data buffer entry points as scripts call them on a started
// library: the GPU copy dropped first, the storage sized and handed out as
// views, refused counts and kinds logged without a change.
#include <gtest/gtest.h>

#include "bindings/components/mesh_data_buffer_bindings.h"
#include "library/script_call_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Calls the mesh data buffer entry points on a native buffer that the fixture constructs and
// destructs itself, then checks its fields and the views handed back. GiveGpuCopy puts a pooled
// copy on the buffer before a call, and HasGpuCopy tells afterwards whether the call dropped it.
// Allocation and buffer views drop the copy before they judge their arguments, so a refused call
// loses it too, while reading the sub-mesh count keeps it.
class MeshDataBufferCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        MeshDataBuffer_Construct(&buffer, 1);
    }
    // The buffer goes before the library, the reverse of SetUp, because destructing it still calls
    // into the library.
    void TearDown() override {
        MeshDataBuffer_Destruct(&buffer);
        ScriptCallTest::TearDown();
    }
    void GiveGpuCopy() { buffer.gpuCopy = PooledBuffer_Acquire(PooledBufferPool_Global(), 64); }
    bool HasGpuCopy() const { return !PooledBuffer_IsNone(buffer.gpuCopy); }
    MeshDataView View(int32_t kind) {
        // The view starts with a non-null address and nines, so a call that left it unwritten
        // could not pass for one that returned an empty view.
        MeshDataView view{reinterpret_cast<void*>(1), 9, 9, 9, 0};
        Call<void>("MeshDataBuffer_GetBufferView", &buffer, kind, &view);
        return view;
    }
    MeshDataBuffer buffer{};
};

TEST_F(MeshDataBufferCallsTest, AllocateDropsTheCopyAndSizesTheStorageExactly) {
    GiveGpuCopy();
    // Allocate clears the field, so the handle is saved first to ask the pool about it afterwards.
    const PooledBufferHandle copy = buffer.gpuCopy;
    Call<void>("MeshDataBuffer_Allocate", &buffer, int32_t{4}, int32_t{6});
    EXPECT_FALSE(HasGpuCopy());
    EXPECT_FALSE(PooledBuffer_IsValid(PooledBufferPool_Global(), copy)) << "given back to the pool";
    EXPECT_EQ(buffer.channelMask, 0x11u);
    // Six indices of 2 bytes each make 12 bytes; the later call with 3 indices must shrink that to
    // 6.
    EXPECT_EQ(buffer.vertexData->indexBuffer.bytes.count, 12u);
    EXPECT_EQ(buffer.vertexData->vertexCount, 4u);
    EXPECT_NE(buffer.vertexFormat, 0u);

    Call<void>("MeshDataBuffer_Allocate", &buffer, int32_t{4}, int32_t{3});
    EXPECT_EQ(buffer.vertexData->indexBuffer.bytes.count, 6u) << "also when it held more";
    const uint32_t layout = buffer.vertexFormat;
    Call<void>("MeshDataBuffer_AllocateWithChannels", &buffer, int32_t{4}, int32_t{3}, uint32_t{0});
    EXPECT_EQ(buffer.vertexFormat, layout) << "mask 0 is the base layout";
    // The requested bits are added to the base channels: 0x11 with 0x2 gives 0x13, and the vertex
    // format changes with the mask.
    Call<void>("MeshDataBuffer_AllocateWithChannels", &buffer, int32_t{8}, int32_t{3}, uint32_t{0x2});
    EXPECT_EQ(buffer.channelMask, 0x13u);
    EXPECT_NE(buffer.vertexFormat, layout);
}

TEST_F(MeshDataBufferCallsTest, RefusedCountsAreLoggedAndChangeNothingButTheCopy) {
    Call<void>("MeshDataBuffer_Allocate", &buffer, int32_t{4}, int32_t{6});
    struct Case {
        int32_t n, m;
    };
    // A negative count of either sort is refused, and so is INT32_MAX indices, whose size at 2
    // bytes each no longer fits a signed 32-bit integer. The 12 bytes and 4 vertices from the
    // first call must survive each round.
    for (const Case& c : {Case{-1, 6}, Case{4, -1}, Case{4, INT32_MAX}}) {
        SCOPED_TRACE(std::to_string(c.n) + ", " + std::to_string(c.m));
        // Given again in each round, since the refused call before has already dropped it.
        GiveGpuCopy();
        LogCapture log;
        Call<void>("MeshDataBuffer_Allocate", &buffer, c.n, c.m);
        EXPECT_FALSE(HasGpuCopy());
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, 0x2E5);
        EXPECT_EQ(log.Entries()[0].kind, 4);
        EXPECT_EQ(buffer.vertexData->indexBuffer.bytes.count, 12u);
        EXPECT_EQ(buffer.vertexData->vertexCount, 4u);
    }
}

TEST_F(MeshDataBufferCallsTest, BufferViewsByKind) {
    Call<void>("MeshDataBuffer_Allocate", &buffer, int32_t{4}, int32_t{6});
    Call<void>("MeshDataBuffer_SetSubMeshCapacity", &buffer, int32_t{5});
    EXPECT_EQ(buffer.vertexData->subMeshes.count, 0u) << "only the capacity grows";
    // A negative capacity is ignored and the 5 stays.
    Call<void>("MeshDataBuffer_SetSubMeshCapacity", &buffer, int32_t{-3});
    EXPECT_EQ(buffer.vertexData->subMeshes.Capacity(), 5u);

    MeshDataView view = View(0);
    EXPECT_EQ(view.address, buffer.vertexData->indexBuffer.bytes.data);
    EXPECT_EQ(view.count, 6u);
    EXPECT_EQ(view.strideOrKind, 2u);
    // The same 12 bytes now count as 3 indices of 4 bytes in place of 6 of 2 bytes.
    buffer.vertexData->indexBuffer.is32Bit = 1;
    EXPECT_EQ(View(0).count, 3u);
    EXPECT_EQ(View(0).strideOrKind, 2u) << "the kind word stays 2";

    view = View(1);
    EXPECT_EQ(view.address, buffer.vertexData->subMeshes.data);
    // The view covers the 5 reserved records, although none had been added.
    EXPECT_EQ(view.count, 5u);
    EXPECT_EQ(view.strideOrKind, 16u);
    view = View(2);
    EXPECT_EQ(view.address, buffer.embedded);
    EXPECT_EQ(view.count, 1u);
    EXPECT_EQ(view.strideOrKind, 24u);

    for (const int32_t kind : {3, -1}) {
        GiveGpuCopy();
        LogCapture log;
        view = View(kind);
        EXPECT_EQ(view.address, nullptr);
        EXPECT_EQ(view.count, 0u);
        EXPECT_EQ(view.strideOrKind, 0u);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_FALSE(HasGpuCopy()) << "dropped for an unknown kind too";
    }
}

TEST_F(MeshDataBufferCallsTest, ChannelViewsReadTheTableAndOutsideItAreEmpty) {
    Call<void>("MeshDataBuffer_AllocateWithChannels", &buffer, int32_t{4}, int32_t{0}, uint32_t{0x2});
    const VertexChannelTable& table = buffer.vertexData->channelTable;
    // These are the bits set in 0x13, the base mask 0x11 with the requested 0x2.
    for (const int32_t channel : {0, 1, 4}) {
        SCOPED_TRACE(channel);
        MeshDataView view{};
        Call<void>("MeshDataBuffer_GetChannelView", &buffer, channel, &view);
        const VertexChannel& entry = table.channels[channel];
        EXPECT_EQ(view.address, buffer.vertexData->vertexBytes.data);
        EXPECT_EQ(view.count, 4u);
        // The address is the start of the vertex bytes for each channel, so the offset has to
        // combine where the stream begins and where the channel lies within a vertex.
        EXPECT_EQ(view.offset, table.streamOffsets[entry.stream] + entry.offset);
        EXPECT_EQ(view.strideOrKind, table.strides[entry.stream]);
    }
    // kVertexChannelCount is the first index past the table, which checks the upper bound exactly.
    for (const int32_t channel : {kVertexChannelCount, -1, INT32_MAX}) {
        MeshDataView view{reinterpret_cast<void*>(1), 9, 9, 9, 0};
        Call<void>("MeshDataBuffer_GetChannelView", &buffer, channel, &view);
        EXPECT_EQ(view.address, nullptr) << channel;
        EXPECT_EQ(view.count + view.offset + view.strideOrKind, 0u) << channel;
    }
}

TEST_F(MeshDataBufferCallsTest, TheSubMeshCountIsReadUnderAReference) {
    GiveGpuCopy();
    SubMeshRecord record{};
    LabeledArray_PushBack56A4(buffer.vertexData->subMeshes, record);
    LabeledArray_PushBack56A4(buffer.vertexData->subMeshes, record);
    EXPECT_EQ(Call<int32_t>("MeshDataBuffer_GetSubMeshCount", &buffer), 2);
    // A count left above 1 would mean that the call kept the reference it took.
    EXPECT_EQ(buffer.shared->refCount.load(), 1) << "the reference is given back";
    EXPECT_TRUE(HasGpuCopy()) << "the count alone keeps the copy";
}

}  // namespace
}  // namespace orrery
