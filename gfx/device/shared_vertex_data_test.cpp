#include "gfx/device/shared_vertex_data.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orrery {
namespace {

constexpr MemoryLabel kLabel = 42;

float* Position(SharedVertexData* d, uint32_t v) {
    VertexChannelView view;
    VertexChannel_View(&view, &d->channelTable, d->vertexBytes.data, kVertexChannelPosition, v);
    return reinterpret_cast<float*>(view.data);
}

TEST(SharedVertexData, ResizeKeepsValuesAndEnsureChannelsAddsASkinStream) {
    SharedVertexData* d = SharedVertexData_Create(kLabel);
    SharedVertexData_SetVertexCount(d, 2);
    Position(d, 0)[0] = 1.0f;
    Position(d, 1)[2] = 2.0f;
    SharedVertexData_ResizeVertices(d, 3);
    EXPECT_EQ(d->vertexCount, 3u);
    EXPECT_EQ(d->vertexBytes.count, 60u);
    EXPECT_EQ(Position(d, 0)[0], 1.0f);
    EXPECT_EQ(Position(d, 1)[2], 2.0f);
    EXPECT_EQ(Position(d, 2)[0], 0.0f);

    const float weights[4] = {1, 0, 0, 0};
    VertexData_EnsureChannels(d, 3, kVertexChannelMaskSkin, 0, weights, nullptr);
    EXPECT_EQ(d->channelTable.channels[kVertexChannelSkinWeights].stream, 1);
    EXPECT_EQ(d->channelTable.strides[1], 32u);
    EXPECT_EQ(d->channelTable.streamOffsets[1], 60u);
    EXPECT_EQ(d->vertexBytes.count, 60u + 96u);
    EXPECT_EQ(Position(d, 1)[2], 2.0f);
    VertexChannelView skin;
    VertexChannel_View(&skin, &d->channelTable, d->vertexBytes.data, kVertexChannelSkinWeights, 2);
    EXPECT_EQ(skin.stride, 32u);
    EXPECT_EQ(skin.data, d->vertexBytes.data + 60 + 64);
    EXPECT_EQ(reinterpret_cast<float*>(skin.data)[0], 1.0f);
    EXPECT_EQ(reinterpret_cast<int32_t*>(skin.data)[4], 0);
    SharedVertexData_Release(d);
}

TEST(VertexChannelView, NullForNoDataNoChannelOrAnEmptyDescriptor) {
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
    SharedVertexData* a = SharedVertexData_Create(kLabel);
    FloatPairArray_Resize(a, 3);
    SharedVertexData* slot = a;
    SharedVertexData_Unshare(&slot);
    EXPECT_EQ(slot, a);
    SharedVertexData_Retain(a);
    SharedVertexData* other = a;
    SharedVertexData_Unshare(&slot);
    EXPECT_NE(slot, a);
    EXPECT_EQ(slot->refCount.load(), 1);
    EXPECT_EQ(other->refCount.load(), 1);
    EXPECT_EQ(slot->indexBuffer.bytes.count, 6u);
    EXPECT_EQ(slot->indexBuffer.bytes.label, kLabel);
    SharedVertexData_Release(slot);
    SharedVertexData_Release(other);
}

}  // namespace
}  // namespace orrery
