// A sprite's geometry as scripts read and write it on a started library:
// strided views of channels, indices and records, writes that make a shared
// block private first, the count checks, and the offset of shape paths.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bindings/script2/sprite_data_bindings.h"
#include "components/sprite.h"
#include "components/sprite_draw_data.h"
#include "gfx/device/shared_vertex_data.h"
#include "library/script_call_test_support.h"
#include "objects/identity/engine_object.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 31;

class SpriteDataCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        runtime->SetCollectBeforeEveryAllocation(true);
        const float rect[4] = {0, 0, 32, 16}, pivot[2] = {0.5f, 0.5f};
        first = Sprite_CreateQuick(kLabel, rect, pivot, 100, 0);
        second = Sprite_CreateQuick(kLabel, rect, pivot, 100, 0);
        SpriteDrawData_BuildQuad(&first->renderData, rect, first->offset, 100);
        first->geometryDirty[0] = first->geometryDirty[1] = 0;
    }
    void TearDown() override {
        Object_Destroy(first);
        Object_Destroy(second);
        runtime->SetCollectBeforeEveryAllocation(false);
        ScriptCallTest::TearDown();
    }
    // The second sprite drawn with the first one's block.
    void Share() {
        SharedVertexData_Release(second->renderData.meshBlock);
        second->renderData.meshBlock = first->renderData.meshBlock;
        SharedVertexData_AddRef(second->renderData.meshBlock);
    }
    SharedVertexData* Block(const Sprite* sprite) const { return sprite->renderData.meshBlock; }
    uint16_t RebuildPair(const Sprite* sprite) const {
        return static_cast<uint16_t>(sprite->geometryDirty[0] | sprite->geometryDirty[1] << 8);
    }

    Sprite* first = nullptr;
    Sprite* second = nullptr;
};

TEST_F(SpriteDataCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : SpriteDataBindings())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(SpriteDataCallsTest, WritingIndicesGivesTheSpriteAPrivateBlockOfSixteenBitIndices) {
    Share();
    SharedVertexData* shared = Block(first);
    const uint64_t sharedIndexBytes = shared->indexBuffer.bytes.count;
    ASSERT_EQ(shared->refCount.load(), 2);

    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    Call<void>("SpriteData_SetIndices", first, indices, 6);
    SharedVertexData* own = Block(first);
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->refCount.load(), 1);
    EXPECT_EQ(own->indexBuffer.bytes.count, 12u);
    EXPECT_EQ(std::memcmp(own->indexBuffer.bytes.data, indices, 12), 0);
    ASSERT_EQ(own->subMeshes.count, 1u);
    EXPECT_EQ(own->subMeshes.data[0].indexCount, 6u);
    EXPECT_EQ(RebuildPair(first), 0x0101);
    // The other sprite's block is as it was.
    EXPECT_EQ(Block(second), shared);
    EXPECT_EQ(shared->refCount.load(), 1);
    EXPECT_EQ(shared->indexBuffer.bytes.count, sharedIndexBytes);
    EXPECT_EQ(RebuildPair(second), 0);

    // Written indices are 16-bit even over a block that held 32-bit ones.
    own->indexBuffer.is32Bit = 1;
    Call<void>("SpriteData_SetIndices", first, indices, 3);
    EXPECT_EQ(own->indexBuffer.is32Bit, 0u);
    EXPECT_EQ(Call<StridedDataView>("SpriteData_GetIndexView", first).count, 3u);
}

TEST_F(SpriteDataCallsTest, TheIndexViewCountsFourByteIndicesOnlyForFormatOne) {
    SharedVertexData* block = Block(first);
    LabeledArray_Resize(block->indexBuffer.bytes, 24);
    for (const auto& [format, count] : {std::pair{1u, 6u}, std::pair{0u, 12u}, std::pair{2u, 12u}}) {
        block->indexBuffer.is32Bit = format;
        const StridedDataView view = Call<StridedDataView>("SpriteData_GetIndexView", first);
        EXPECT_EQ(view.data, reinterpret_cast<uint64_t>(block->indexBuffer.bytes.data)) << format;
        EXPECT_EQ(view.count, count) << format;
        EXPECT_EQ(view.offset, 0u) << format;
        EXPECT_EQ(view.stride, 2u) << format;
    }
    EXPECT_EQ(block->refCount.load(), 1);  // the read's reference is dropped again
}

TEST_F(SpriteDataCallsTest, ChannelsOutsideTheTableAreAbsentAndWriteNothing) {
    SharedVertexData* block = Block(first);
    const VertexChannelTable& table = block->channelTable;
    struct Case {
        int32_t channel;
        bool present;
    };
    for (const Case& c : {Case{-1, false}, Case{14, false}, Case{1000, false}, Case{kVertexChannelPosition, true},
                          Case{kVertexChannelTexCoord0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(Call<bool>("SpriteData_HasChannel", first, c.channel), c.present);
    }
    EXPECT_EQ(Call<uint32_t>("SpriteData_GetVertexCount", first), 4u);
    EXPECT_EQ(Call<uint32_t>("SpriteData_GetStream0ByteSize", first), 4u * table.strides[0]);

    const StridedDataView uv = Call<StridedDataView>("SpriteData_GetChannelView", first, kVertexChannelTexCoord0);
    EXPECT_EQ(uv.data, reinterpret_cast<uint64_t>(block->vertexBytes.data));
    EXPECT_EQ(uv.count, 4u);
    EXPECT_EQ(uv.offset, table.channels[kVertexChannelTexCoord0].offset + table.streamOffsets[0]);
    EXPECT_EQ(uv.stride, table.strides[0]);
    for (int32_t channel : {-1, 14}) {
        const StridedDataView none = Call<StridedDataView>("SpriteData_GetChannelView", first, channel);
        EXPECT_EQ(none.data, 0u);
        EXPECT_EQ(none.count, 0u);
    }

    // Out-of-range writes leave even a shared block alone.
    Share();
    const float values[8] = {};
    Call<void>("SpriteData_SetChannel", first, 14, static_cast<const void*>(values));
    Call<void>("SpriteData_SetChannel", first, -1, static_cast<const void*>(values));
    EXPECT_EQ(Block(first), Block(second));
    EXPECT_EQ(RebuildPair(first), 0);
}

TEST_F(SpriteDataCallsTest, WrittenTextureCoordinatesAreKept) {
    const float uv[8] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    Call<void>("SpriteData_SetChannel", first, kVertexChannelTexCoord0, static_cast<const void*>(uv));
    EXPECT_NE(first->renderData.renderFlags & kSpriteFlagNoTexCoordUpdate, 0u);
    EXPECT_EQ(RebuildPair(first), 0x0101);
    // Reading them brings the generated ones up to date, which leaves these alone.
    const StridedDataView view = Call<StridedDataView>("SpriteData_GetChannelView", first, kVertexChannelTexCoord0);
    for (uint32_t i = 0; i < view.count; ++i) {
        float pair[2];
        std::memcpy(pair, reinterpret_cast<const uint8_t*>(view.data) + view.offset + i * view.stride, sizeof pair);
        EXPECT_EQ(pair[0], uv[2 * i]) << i;
        EXPECT_EQ(pair[1], uv[2 * i + 1]) << i;
    }
}

TEST_F(SpriteDataCallsTest, RecordsAndTheVertexCountAreWrittenThroughThePrivateBlock) {
    Share();
    std::vector<VertexDataMatrix> records(3);
    for (size_t i = 0; i < records.size(); ++i) records[i].m[0] = static_cast<float>(i + 1);
    Call<void>("SpriteData_SetRecords", first, static_cast<const void*>(records.data()), 3);
    ASSERT_NE(Block(first), Block(second));
    EXPECT_EQ(Block(second)->matrices.count, 0u);
    const StridedDataView view = Call<StridedDataView>("SpriteData_GetRecordView", first);
    EXPECT_EQ(view.count, 3u);
    EXPECT_EQ(view.stride, 64u);
    EXPECT_EQ(view.offset, 0u);
    EXPECT_EQ(reinterpret_cast<uint64_t>(Block(first)->matrices.data) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<const VertexDataMatrix*>(view.data)[2].m[0], 3.0f);

    Call<void>("SpriteData_SetVertexCount", first, 9);
    EXPECT_EQ(Call<uint32_t>("SpriteData_GetVertexCount", first), 9u);
    EXPECT_EQ(Block(first)->subMeshes.data[0].vertexCount, 9u);
    EXPECT_EQ(Block(second)->vertexCount, 4u);
}

TEST_F(SpriteDataCallsTest, BadCountsRaiseBeforeAnythingIsReserved) {
    Share();
    const uint16_t indices[2] = {0, 1};
    const uint16_t* noIndices = nullptr;
    const void* noRecords = nullptr;
    EXPECT_EQ(RaisedClass("SpriteData_SetIndices", first, indices, -1), "System.ArgumentException");
    EXPECT_EQ(RaisedClass("SpriteData_SetIndices", first, noIndices, 2), "System.ArgumentNullException");
    EXPECT_EQ(RaisedClass("SpriteData_SetRecords", first, static_cast<const void*>(indices), -3),
              "System.ArgumentException");
    EXPECT_EQ(RaisedClass("SpriteData_SetRecords", first, noRecords, 1), "System.ArgumentNullException");
    EXPECT_EQ(RaisedClass("SpriteData_SetVertexCount", first, -5), "System.ArgumentException");
    // Nothing was made private or written.
    EXPECT_EQ(Block(first), Block(second));
    EXPECT_EQ(RebuildPair(first), 0);
    // A null source with nothing to copy is fine.
    Call<void>("SpriteData_SetIndices", first, noIndices, 0);
    EXPECT_EQ(Block(first)->indexBuffer.bytes.count, 0u);
}

TEST_F(SpriteDataCallsTest, OffsetPathsThroughTheEntryPoint) {
    float square[8] = {0, 0, 2, 0, 2, 2, 0, 2};
    int32_t counts[1] = {4};
    OffsetPathRecord types[1] = {{2, 0}};  // miter, closed polygon
    const ScriptArraySpan points{square, 4}, countView{counts, 1}, typeView{types, 1};
    PolygonClipResult out;
    Call<void>("ShapeGeometry_OffsetPaths", &out, &points, &countView, &typeView, 1, 0.5f, 2.0f, 0.25f, 0.25f,
               1000.0f, false);
    ASSERT_EQ(out.pathCount, 1);
    ASSERT_EQ(out.totalPointCount, 4);
    float minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < 4; ++i) {
        minX = std::min(minX, out.points[2 * i]);
        maxX = std::max(maxX, out.points[2 * i]);
    }
    EXPECT_FLOAT_EQ(minX, -0.5f);
    EXPECT_FLOAT_EQ(maxX, 2.5f);
    Call<void>("ShapeGeometry_FreeResult", static_cast<void*>(out.points), static_cast<void*>(out.pathCounts));

    // Counts past the points give empty results; a path count past the arrays raises.
    counts[0] = 5;
    Call<void>("ShapeGeometry_OffsetPaths", &out, &points, &countView, &typeView, 1, 0.5f, 2.0f, 0.25f, 0.25f,
               1000.0f, false);
    EXPECT_EQ(out.pathCount, 0);
    EXPECT_EQ(out.points, nullptr);
    EXPECT_EQ(RaisedClass("ShapeGeometry_OffsetPaths", &out, &points, &countView, &typeView, 2, 0.5f, 2.0f, 0.25f,
                          0.25f, 1000.0f, false),
              "System.ArgumentException");
}

}  // namespace
}  // namespace orrery
