// A sprite's geometry as scripts read and write it on a started library:
// strided views of channels, indices and records, writes that make a shared
// block private first, the count checks, and the offset of shape paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "bindings/components/sprite_data_bindings.h"
#include "components/sprite.h"
#include "components/sprite_atlas.h"
#include "components/sprite_draw_data.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/device/shared_vertex_data.h"
#include "gfx/gpu_buffer_object.h"
#include "gfx/render_settings.h"
#include "library/script_call_test_support.h"
#include "objects/identity/engine_object.h"
#include "serialize/streams/stream_test_support.h"
#include "serialize/streams/lent_stream_writer.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Calls native entry points by the names scripts use, then checks both the answer and what the
// native objects hold afterwards. The fixture makes two sprites; the first gets a built quad and
// cleared rebuild flags, and Share puts the second on the same block. Block pointers, reference
// counts and the flag pair then tell whether a write detached the first sprite or was refused
// before touching it. The collector is set to run before allocations, so a script object has to be
// kept, rooted or read at once. Later tests take path geometry, atlases, render settings, stream
// records and graphics buffers through the same call helpers.
constexpr uint16_t kLabel = 31;

class SpriteDataCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        // With a collection before each allocation, a script object that nothing holds is lost at
        // the next allocation instead of at some later, random one. Tests therefore use Keep or
        // AddRoot, or read a returned object before calling again. TearDown switches this off
        // before the base class takes the runtime down.
        runtime->SetCollectBeforeEveryAllocation(true);
        const float rect[4] = {0, 0, 32, 16}, pivot[2] = {0.5f, 0.5f};
        first = Sprite_CreateQuick(kLabel, rect, pivot, 100, 0);
        second = Sprite_CreateQuick(kLabel, rect, pivot, 100, 0);
        // The quad gives the first sprite the four vertices that later tests count on. The flags
        // are cleared after it, so a set flag seen in a test comes from the call being tested and
        // not from this setup.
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
        // The second sprite's own reference goes back before its pointer is overwritten, since
        // nothing else here could release that block afterwards. The added reference pays for the
        // second holder: the count is then 2, and both sprites can give one back when they are
        // destroyed.
        SharedVertexData_Release(second->renderData.meshBlock);
        second->renderData.meshBlock = first->renderData.meshBlock;
        SharedVertexData_AddRef(second->renderData.meshBlock);
    }
    SharedVertexData* Block(const Sprite* sprite) const { return sprite->renderData.meshBlock; }
    // Packs both flags into one number so that a single comparison covers them: flag 0 is the low
    // byte and flag 1 the high one. Both at 1 read as 0x0101, and only the second at 1 would read
    // as 0x0100.
    uint16_t RebuildPair(const Sprite* sprite) const {
        return static_cast<uint16_t>(sprite->geometryDirty[0] | sprite->geometryDirty[1] << 8);
    }

    Sprite* first = nullptr;
    Sprite* second = nullptr;
};

TEST_F(SpriteDataCallsTest, EveryEntryPointIsFoundByName) {
    // Walks the binding list itself, so a new entry is checked without a change here. Comparing
    // the function, not just whether the name is found, also catches two entries with one name and
    // different functions.
    for (const BindingEntry& entry : SpriteDataBindings())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(SpriteDataCallsTest, TheNameComesBackAsAView) {
    ScriptStringView out{};
    Call<void>("Sprite_GetNameUtf16", first, &out);
    EXPECT_EQ(TakeText(&out), "");
    // The 9 is the length of hero_idle without its terminator. The unnamed sprite above has to
    // come back as empty text.
    RefString_Assign(&first->name, "hero_idle", 9, kLabel);
    Call<void>("Sprite_GetNameUtf16", first, &out);
    EXPECT_EQ(TakeText(&out), "hero_idle");
}

TEST_F(SpriteDataCallsTest, WritingIndicesGivesTheSpriteAPrivateBlockOfSixteenBitIndices) {
    Share();
    SharedVertexData* shared = Block(first);
    // Taken before the write, so that the shared block can be compared with its earlier size once
    // the first sprite has moved off it.
    const uint64_t sharedIndexBytes = shared->indexBuffer.bytes.count;
    ASSERT_EQ(shared->refCount.load(), 2);

    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    Call<void>("SpriteData_SetIndices", first, indices, 6);
    SharedVertexData* own = Block(first);
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->refCount.load(), 1);
    // Six indices of two bytes each make 12 bytes. The one submesh has to follow with an index
    // count of 6, or it would go on describing the indices that were replaced.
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
    // The block has a single holder by now, so this write stays in place and own still points at
    // the sprite's block. Three indices leave 6 bytes, which the view counts as 3 only if the
    // 32-bit mark was cleared as well.
    Call<void>("SpriteData_SetIndices", first, indices, 3);
    EXPECT_EQ(own->indexBuffer.is32Bit, 0u);
    EXPECT_EQ(Call<StridedDataView>("SpriteData_GetIndexView", first).count, 3u);
}

TEST_F(SpriteDataCallsTest, TheIndexViewCountsFourByteIndicesOnlyForFormatOne) {
    SharedVertexData* block = Block(first);
    // The same 24 bytes are read under three format values: 24 / 4 gives 6 indices for format 1,
    // and 24 / 2 gives 12 for formats 0 and 2. A test for any nonzero format would wrongly answer
    // 6 for format 2.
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
    // The values -1, 14 and 1000 lie outside the table. Channel 1 lies inside it but is one the
    // quad does not carry, so being in range is not enough to be present.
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
    // The view's data is the start of the whole vertex block, not of the channel. The offset adds
    // the channel's place within a vertex to the start of its stream, so element i lies at data +
    // offset + i * stride.
    EXPECT_EQ(uv.offset, table.channels[kVertexChannelTexCoord0].offset + table.streamOffsets[0]);
    EXPECT_EQ(uv.stride, table.strides[0]);
    for (int32_t channel : {-1, 14}) {
        const StridedDataView none = Call<StridedDataView>("SpriteData_GetChannelView", first, channel);
        // An absent channel is told by a null address and a count of zero, not by an exception, so
        // a caller has to look at the count before reading.
        EXPECT_EQ(none.data, 0u);
        EXPECT_EQ(none.count, 0u);
    }

    // Out-of-range writes leave even a shared block alone.
    Share();
    // Enough floats for four vertices of two. Both writes have to be turned away before a private
    // copy is made, which the equal block pointers show.
    const float values[8] = {};
    Call<void>("SpriteData_SetChannel", first, 14, static_cast<const void*>(values));
    Call<void>("SpriteData_SetChannel", first, -1, static_cast<const void*>(values));
    EXPECT_EQ(Block(first), Block(second));
    EXPECT_EQ(RebuildPair(first), 0);
}

TEST_F(SpriteDataCallsTest, WrittenTextureCoordinatesAreKept) {
    const float uv[8] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    Call<void>("SpriteData_SetChannel", first, kVertexChannelTexCoord0, static_cast<const void*>(uv));
    // The write also sets the flag that stops generated coordinates from replacing these. Without
    // it, the read below, which refreshes the generated ones, would bring back other values.
    EXPECT_NE(first->renderData.renderFlags & kSpriteFlagNoTexCoordUpdate, 0u);
    EXPECT_EQ(RebuildPair(first), 0x0101);
    // Reading them brings the generated ones up to date, which leaves these alone.
    const StridedDataView view = Call<StridedDataView>("SpriteData_GetChannelView", first, kVertexChannelTexCoord0);
    for (uint32_t i = 0; i < view.count; ++i) {
        float pair[2];
        // Steps through the view as a script would: for i = 2 the pair has to be uv[4] and uv[5],
        // which are 0.5 and 0.6. The comparison is exact because the floats are copied, not
        // computed.
        std::memcpy(pair, reinterpret_cast<const uint8_t*>(view.data) + view.offset + i * view.stride, sizeof pair);
        EXPECT_EQ(pair[0], uv[2 * i]) << i;
        EXPECT_EQ(pair[1], uv[2 * i + 1]) << i;
    }
}

TEST_F(SpriteDataCallsTest, RecordsAndTheVertexCountAreWrittenThroughThePrivateBlock) {
    Share();
    std::vector<VertexDataMatrix> records(3);
    // Gives the records first values of 1, 2 and 3. Reading 3.0 back from the last one shows that
    // the copy covered all three records at the right stride.
    for (size_t i = 0; i < records.size(); ++i) records[i].m[0] = static_cast<float>(i + 1);
    Call<void>("SpriteData_SetRecords", first, static_cast<const void*>(records.data()), 3);
    ASSERT_NE(Block(first), Block(second));
    EXPECT_EQ(Block(second)->matrices.count, 0u);
    const StridedDataView view = Call<StridedDataView>("SpriteData_GetRecordView", first);
    EXPECT_EQ(view.count, 3u);
    EXPECT_EQ(view.stride, 64u);
    EXPECT_EQ(view.offset, 0u);
    // The storage has to start on a 16-byte boundary, stricter than float alignment. As a record
    // is 64 bytes, four times 16, the later records then fall on such a boundary too.
    EXPECT_EQ(reinterpret_cast<uint64_t>(Block(first)->matrices.data) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<const VertexDataMatrix*>(view.data)[2].m[0], 3.0f);

    // The first sprite already has its own block, so the new count lands there and in its submesh,
    // while the second sprite's block keeps its 4 vertices.
    Call<void>("SpriteData_SetVertexCount", first, 9);
    EXPECT_EQ(Call<uint32_t>("SpriteData_GetVertexCount", first), 9u);
    EXPECT_EQ(Block(first)->subMeshes.data[0].vertexCount, 9u);
    EXPECT_EQ(Block(second)->vertexCount, 4u);
}

TEST_F(SpriteDataCallsTest, BadCountsRaiseBeforeAnythingIsReserved) {
    Share();
    const uint16_t indices[2] = {0, 1};
    // Nulls held in typed variables: a bare nullptr has the type nullptr_t, not the pointer type
    // these arguments are meant to have.
    const uint16_t* noIndices = nullptr;
    const void* noRecords = nullptr;
    // A negative count and a null source raise different classes: the first is a bad argument, and
    // the second a missing one when there is something to copy.
    EXPECT_EQ(RaisedClass("SpriteData_SetIndices", first, indices, -1), "System.ArgumentException");
    EXPECT_EQ(RaisedClass("SpriteData_SetIndices", first, noIndices, 2), "System.ArgumentNullException");
    EXPECT_EQ(RaisedClass("SpriteData_SetRecords", first, static_cast<const void*>(indices), -3),
              "System.ArgumentException");
    EXPECT_EQ(RaisedClass("SpriteData_SetRecords", first, noRecords, 1), "System.ArgumentNullException");
    // One 64-byte record from a script's array of 32 bytes would be read past its end.
    ScriptObject* bytes = runtime->Keep(runtime->NewArray(runtime->byteClass(), 32));
    EXPECT_EQ(RaisedClass("SpriteData_SetRecords", first, static_cast<const void*>(ScriptArray_Data(bytes)), 1),
              "System.ArgumentOutOfRangeException");
    EXPECT_EQ(RaisedClass("SpriteData_SetVertexCount", first, -5), "System.ArgumentException");
    // Nothing was made private or written.
    EXPECT_EQ(Block(first), Block(second));
    EXPECT_EQ(RebuildPair(first), 0);
    // A null source with nothing to copy is fine.
    Call<void>("SpriteData_SetIndices", first, noIndices, 0);
    // A count of zero is still a write: the quad's indices are gone afterwards, not left as they
    // were.
    EXPECT_EQ(Block(first)->indexBuffer.bytes.count, 0u);
}

TEST_F(SpriteDataCallsTest, OffsetPathsThroughTheEntryPoint) {
    float square[8] = {0, 0, 2, 0, 2, 2, 0, 2};
    int32_t counts[1] = {4};
    OffsetPathRecord types[1] = {{2, 0}};  // miter, closed polygon
    // The first span's length is in points, 4, although the array holds 8 floats. The other two
    // have one element per path. The spans refer to the arrays, so changing counts[0] further down
    // changes what the next call reads through the same countView.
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
    // The square runs from 0 to 2, and a delta of 0.5 moves its sides outward to -0.5 and 2.5. A
    // mitred right angle reaches about 1.41 times the delta, under the limit of 2, so the corners
    // stay sharp and the path keeps its 4 points.
    EXPECT_FLOAT_EQ(minX, -0.5f);
    EXPECT_FLOAT_EQ(maxX, 2.5f);
    // Both arrays go back in one call, and before out is filled again, since the next call
    // overwrites the only copies of their addresses.
    Call<void>("ShapeGeometry_FreeResult", static_cast<void*>(out.points), static_cast<void*>(out.pathCounts));

    // Counts past the points give empty results; a path count past the arrays raises.
    counts[0] = 5;
    Call<void>("ShapeGeometry_OffsetPaths", &out, &points, &countView, &typeView, 1, 0.5f, 2.0f, 0.25f, 0.25f,
               1000.0f, false);
    // With 5 points claimed and 4 given, the path is refused quietly, with no result arrays to
    // free. The call after this one asks for 2 paths where the arrays have 1, and that raises
    // instead.
    EXPECT_EQ(out.pathCount, 0);
    EXPECT_EQ(out.points, nullptr);
    EXPECT_EQ(RaisedClass("ShapeGeometry_OffsetPaths", &out, &points, &countView, &typeView, 2, 0.5f, 2.0f, 0.25f,
                          0.25f, 1000.0f, false),
              "System.ArgumentException");
}

// A join or end kind the offset does not have, or a delta, miter limit or
// tolerance that is not finite, offsets nothing: empty results, nothing
// allocated for the script to free.
TEST_F(SpriteDataCallsTest, AnOffsetWithAnUnknownKindOrANonFiniteAmountGivesNothing) {
    float square[8] = {0, 0, 2, 0, 2, 2, 0, 2};
    int32_t counts[1] = {4};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        OffsetPathRecord type;
        float delta, miterLimit, arcTolerance;
    } cases[] = {
        {"join kind 77", {77, 0}, 0.5f, 2.0f, 0.25f},
        {"end kind 9", {2, 9}, 0.5f, 2.0f, 0.25f},
        {"a NaN delta", {2, 0}, nan, 2.0f, 0.25f},
        {"an infinite delta", {2, 0}, -infinity, 2.0f, 0.25f},
        {"a NaN miter limit", {2, 0}, 0.5f, nan, 0.25f},
        {"an infinite tolerance", {1, 0}, 0.5f, 2.0f, infinity},
    };
    // A case holds a single bad value, so a failure names the check that let it through. These are
    // refusals without an exception: the plain Call has to return normally with the result
    // emptied.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OffsetPathRecord types[1] = {c.type};
        const ScriptArraySpan points{square, 4}, countView{counts, 1}, typeView{types, 1};
        PolygonClipResult out;
        // Starting both counts at 7 makes the zeros below proof that the refused call wrote them,
        // not left-overs of a fresh struct.
        out.pathCount = out.totalPointCount = 7;
        // The case's tolerance is passed for two arguments, so the infinite one reaches both.
        Call<void>("ShapeGeometry_OffsetPaths", &out, &points, &countView, &typeView, 1, c.delta, c.miterLimit,
                   c.arcTolerance, c.arcTolerance, 1000.0f, false);
        EXPECT_EQ(out.pathCount, 0);
        EXPECT_EQ(out.totalPointCount, 0);
        EXPECT_EQ(out.points, nullptr);
        EXPECT_EQ(out.pathCounts, nullptr);
    }
}

TEST_F(SpriteDataCallsTest, ShapePathsBecomeATriangleMesh) {
    // A 4 x 4 square with a 2 x 2 hole wound the other way: the hole stays
    // open, at any size (a small outline keeps its corners).
    const float unitPoints[16] = {0, 0, 4, 0, 4, 4, 0, 4, 1, 1, 1, 3, 3, 3, 3, 1};
    float points[16];
    int32_t counts[2] = {4, 4};
    // The spans point at the two arrays and are built once. Refilling points for a scale, or
    // changing counts for a refused case, is therefore enough to change the next call's input. The
    // 8 points split by counts into 4 for the outline and 4 for the hole.
    const ScriptArraySpan pointView{points, 8}, countView{counts, 2};
    ShapeMeshResult mesh{};
    ShapeMeshCounts sizes{};
    for (float scale : {1.0f, 0.01f, 0.001f, 1000.0f}) {
        SCOPED_TRACE(scale);
        for (int i = 0; i < 16; ++i) points[i] = unitPoints[i] * scale;
        Call<void>("ShapeGeometry_BuildMesh", &mesh, &sizes, &pointView, &countView, 2);
        ASSERT_NE(mesh.vertices, nullptr);
        ASSERT_EQ(sizes.indexCount % 3, 0);
        EXPECT_EQ(sizes.vertexCount, 8);
        double area = 0;
        for (int32_t t = 0; t < sizes.indexCount; t += 3) {
            // Vertices lie as flat x, y pairs, so an index is doubled to reach its floats: index 3
            // starts at float 6.
            const float* a = mesh.vertices + 2 * mesh.indices[t];
            const float* b = mesh.vertices + 2 * mesh.indices[t + 1];
            const float* c = mesh.vertices + 2 * mesh.indices[t + 2];
            ASSERT_LT(mesh.indices[t], sizes.vertexCount);
            // Half the cross product of two edges is a triangle's area. The absolute value keeps
            // triangles of opposite winding from cancelling, so overlaps would add to the sum.
            // Widening to double before subtracting limits the rounding at small and large scales.
            area += std::abs((double{b[0]} - a[0]) * (double{c[1]} - a[1]) - (double{c[0]} - a[0]) * (double{b[1]} - a[1])) / 2;
        }
        // The outline covers 16 and the hole 4, which leaves 12; a filled hole would give 16.
        // Dividing by the scale squared lets one tolerance serve all the scales: at 0.001 the raw
        // area is only 0.000012.
        EXPECT_NEAR(area / (double{scale} * scale), 12.0, 1e-3);
        // Frees the arrays of this pass before the next one replaces them. The struct is not
        // cleared, so after the loop it still holds the last pass's addresses, which the refusal
        // below makes use of.
        Call<void>("ShapeGeometry_FreeResult", static_cast<void*>(mesh.vertices), static_cast<void*>(mesh.indices));
    }
    // The script's addresses name nothing now, and one no result handed out
    // never did: both are refused, and nothing is freed.
    EXPECT_EQ(RaisedClass("ShapeGeometry_FreeResult", static_cast<void*>(mesh.vertices),
                          static_cast<void*>(nullptr)),
              "System.NullReferenceException");
    // Here the bad address is the second argument, with null as the first, so both arguments are
    // shown to be checked. Two nulls, as in the call below, are accepted.
    EXPECT_EQ(
        RaisedClass("ShapeGeometry_FreeResult", static_cast<void*>(nullptr), static_cast<void*>(points)),
        "System.NullReferenceException");
    Call<void>("ShapeGeometry_FreeResult", static_cast<void*>(nullptr), static_cast<void*>(nullptr));
    // The last pass left the outline scaled by 1000. The refused cases start from the unscaled
    // one, so that only what they change can be the cause.
    std::copy(unitPoints, unitPoints + 16, points);

    // Refused input gives an empty mesh; a path count past the counts raises.
    struct Case {
        const char* what;
        int32_t first, pathCount;
        float coordinate;
    };
    for (const Case& c : {Case{"counts past the points", 9, 1, 0}, Case{"a negative count", -1, 1, 0},
                          Case{"no paths", 4, 0, 0}, Case{"a coordinate that is not finite", 4, 1, NAN},
                          Case{"a coordinate past the triangulation's range", 4, 1, 1e15f}}) {
        SCOPED_TRACE(c.what);
        counts[0] = c.first;
        // Replaces the x of the second point. For the count cases the 0 does no harm, since the
        // counts alone have to get them refused.
        points[2] = c.coordinate;
        // A made-up address here and sevens in the sizes must be gone afterwards. A refused call
        // has to clear its results, or a script would take the old address for a mesh.
        mesh = ShapeMeshResult{reinterpret_cast<float*>(1), nullptr};
        sizes = ShapeMeshCounts{7, 7};
        Call<void>("ShapeGeometry_BuildMesh", &mesh, &sizes, &pointView, &countView, c.pathCount);
        EXPECT_EQ(mesh.vertices, nullptr);
        EXPECT_EQ(mesh.indices, nullptr);
        EXPECT_EQ(sizes.vertexCount, 0);
        EXPECT_EQ(sizes.indexCount, 0);
    }
    EXPECT_EQ(RaisedClass("ShapeGeometry_BuildMesh", &mesh, &sizes, &pointView, &countView, 3),
              "System.ArgumentException");
}

TEST_F(SpriteDataCallsTest, AChannelArrayHoldsWhatSetChannelWrote) {
    const float uv[8] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    Call<void>("SpriteData_SetChannel", first, kVertexChannelTexCoord0, static_cast<const void*>(uv));
    ScriptObject* array = Call<ScriptObject*>("SpriteData_GetChannelArray", first, kVertexChannelTexCoord0);
    ASSERT_NE(array, nullptr);
    // The array's length is in bytes: four vertices of two floats make 32. Its elements are packed
    // without gaps, unlike the strided view, which is why one comparison against uv covers them.
    ASSERT_EQ(ScriptArray_RawLength(array), static_cast<int32_t>(sizeof uv));
    EXPECT_EQ(std::memcmp(ScriptArray_Data(array), uv, sizeof uv), 0);
    for (int32_t channel : {-1, 1, 14}) {
        ScriptObject* none = Call<ScriptObject*>("SpriteData_GetChannelArray", first, channel);
        ASSERT_NE(none, nullptr) << channel;
        // A channel that is missing or out of range gives an empty array and not null, so a script
        // can use the result without a null check.
        EXPECT_EQ(ScriptArray_RawLength(none), 0) << channel;
    }
}

TEST_F(SpriteDataCallsTest, ASpriteIsReadyOnceCompletedWithWhatItDrawsFrom) {
    // No texture and no leave to build without one: completion fails, once.
    first->renderData.renderFlags &= ~kSpriteFlagBuildWithoutTexture;
    // Asking for readiness runs completion, and the failed attempt still marks the sprite as
    // completed. That is why the next question fails even with the flag set, and only the explicit
    // Complete below tries again.
    EXPECT_FALSE(Call<bool>("SpriteData_IsReady", first));
    EXPECT_NE(first->completionState & kSpriteStateCompleted, 0u);
    first->renderData.renderFlags |= kSpriteFlagBuildWithoutTexture;
    EXPECT_FALSE(Call<bool>("SpriteData_IsReady", first)) << "completion is not asked again";
    Call<void>("SpriteData_Complete", first);
    EXPECT_TRUE(Call<bool>("SpriteData_IsReady", first));
}

TEST_F(SpriteDataCallsTest, ASpriteMadeFromASourceIsOwnedByItUntilItsGeometryIsReset) {
    RefString_Assign(&first->name, "hero_idle", 9, kLabel);
    // Built in steps: memory taken under the label, the constructor run in that memory, then
    // registration. Registration comes before the calls that look the atlas up by its instance id.
    SpriteAtlas* atlas = new (MemoryLabel_Allocate(sizeof(SpriteAtlas), alignof(SpriteAtlas), kLabel, __FILE__, __LINE__))
        SpriteAtlas(kLabel);
    Object_RegisterNewInstance(atlas);
    // The key has to be set before SetEntry, which files the entry under the value the key has at
    // that moment.
    first->renderKey.keyId[0] = 7;
    SpriteAtlasEntry entry{};
    // The sprite's own rectangle is 32 wide, so a copy that reports 48 can only have taken its
    // fields from this entry.
    entry.pixelRect[2] = 48;
    LabeledArray_Init(entry.namedReferences, kLabel);
    SpriteAtlas_SetEntry(atlas, first->renderKey, entry);

    const std::u16string name = u"hero_idle", missing = u"villain";
    const ScriptStringView nameView = View(name), missingView = View(missing);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Sprite_FindByName", &nameView)), first);
    EXPECT_EQ(Call<ScriptObject*>("Sprite_FindByName", &missingView), nullptr);
    EXPECT_EQ(Call<ScriptObject*>("Sprite_CreateFromSource", &missingView, 0), nullptr);

    // Each wrapper is read at once: the collector may take it at the next allocation.
    std::vector<Sprite*> made;
    // One copy is made by name and the other by object ids. They go through the same checks, as
    // both routes have to end in the same ownership.
    made.push_back(dynamic_cast<Sprite*>(
        ManagedToNativeObject(Call<ScriptObject*>("Sprite_CreateFromSource", &nameView, atlas->instanceId))));
    made.push_back(dynamic_cast<Sprite*>(ManagedToNativeObject(
        Call<ScriptObject*>("Sprite_CreateFromObjects", first->instanceId, atlas->instanceId))));
    for (Sprite* copy : made) {
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, first);
        EXPECT_EQ(copy->renderData.pixelRect[2], 48.0f) << "the atlas's render fields";
        EXPECT_TRUE(Call<bool>("SpriteData_IsOwnedBy", copy, static_cast<const void*>(first)));
        EXPECT_FALSE(Call<bool>("SpriteData_IsOwnedBy", copy, static_cast<const void*>(second)));
        EXPECT_NE(copy->geometryFlags & kSpriteGeometryFromOwner, 0u);
    }
    {
        LogCapture log;
        EXPECT_EQ(Call<ScriptObject*>("Sprite_CreateFromObjects", second->instanceId + 1000, 0), nullptr);
        // The second sprite does exist but is no atlas, so an id of the wrong type is refused like
        // one that names nothing. The capture lives only in this block and counts one report for
        // each of the two calls.
        EXPECT_EQ(Call<ScriptObject*>("Sprite_CreateFromObjects", first->instanceId, second->instanceId), nullptr);
        EXPECT_EQ(log.Count(), 2u) << "a source and an atlas that do not resolve are reported";
    }

    Sprite* copy = made[0];
    // The slot and the vertex count are moved off their usual values first, so that -1 and 4
    // afterwards show that the reset really ran.
    copy->geometrySlot = 3;
    Call<void>("SpriteData_SetVertexCount", copy, 9);
    Call<void>("SpriteData_ResetGeometry", copy);
    EXPECT_FALSE(Call<bool>("SpriteData_IsOwnedBy", copy, static_cast<const void*>(first)));
    EXPECT_TRUE(Call<bool>("SpriteData_IsOwnedBy", copy, static_cast<const void*>(nullptr)));
    EXPECT_EQ(copy->geometrySlot, -1);
    EXPECT_EQ(copy->geometryFlags & kSpriteGeometryFromOwner, 0u);
    EXPECT_EQ(Call<uint32_t>("SpriteData_GetVertexCount", copy), 4u) << "the rectangle again";
    // The fixture destroys only its own two sprites, so the copies and the atlas have to be
    // destroyed here.
    for (Sprite* s : made) Object_Destroy(s);
    Object_Destroy(atlas);
}

TEST_F(SpriteDataCallsTest, TheRegistryFindsTheAtlasOfASpritesKey) {
    std::vector<EngineObject*> objects;
    ScriptObject* plain = NewWrappedObject(objects, kLabel);
    ScriptObject* sprite = nullptr;
    // The root is the variable's address, registered while it is still null. The wrapper stored
    // next is therefore held from the start, and through the collections that the later calls set
    // off.
    runtime->AddRoot(&sprite);
    NativeToManagedObject(&sprite, first);
    SpriteAtlas* atlas = new (MemoryLabel_Allocate(sizeof(SpriteAtlas), alignof(SpriteAtlas), kLabel, __FILE__, __LINE__))
        SpriteAtlas(kLabel);
    Object_RegisterNewInstance(atlas);
    ScriptObject* none = nullptr;
    EXPECT_EQ(Call<ScriptObject*>("SpriteRegistry_Find", sprite), nullptr) << "no key";
    // A nonzero key word turns a sprite with no key into one with a key that no atlas is
    // registered for. Both answer with nothing, and only the registration below changes that.
    first->renderKey.keyId[1] = 3;
    EXPECT_FALSE(Call<bool>("SpriteRegistry_Query", sprite)) << "a key nothing packs";
    SpriteAtlasRegistry_Register(SpriteAtlasRegistry_Global(), first->renderKey, atlas);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("SpriteRegistry_Find", sprite)), atlas);
    EXPECT_TRUE(Call<bool>("SpriteRegistry_Query", sprite));
    // Null and a wrapper of another kind of object are answered like a sprite that has no atlas;
    // neither raises.
    for (ScriptObject* other : {none, plain}) {
        EXPECT_EQ(Call<ScriptObject*>("SpriteRegistry_Find", other), nullptr);
        EXPECT_FALSE(Call<bool>("SpriteRegistry_Query", other));
    }
    // The registry is global and outlives this test. Left registered, the key would still lead to
    // the atlas after it is destroyed.
    SpriteAtlasRegistry_Unregister(SpriteAtlasRegistry_Global(), atlas);
    Object_Destroy(atlas);
    for (EngineObject* o : objects) Object_Destroy(o);

    // The forward refreshes from the atlas and tags the sprite.
    first->atlasTag = 0;
    // The atlas is unregistered and destroyed by now, so the sprite gets its tag even though its
    // key leads to no atlas.
    Call<void>("SpriteData_ForwardToEngine", first, kSpriteRefreshNoResolve);
    EXPECT_NE(first->atlasTag, 0u);
}

TEST_F(SpriteDataCallsTest, TheFeatureIsOnOnlyWithSettingsThatTurnItOn) {
    // The pointer is global and is aimed at a local record below, so it has to be put back before
    // returning. The loop uses EXPECT, which does not leave the test early, so a failed case still
    // reaches the restore.
    RenderSettingsRecord* saved = g_globalRenderSettings;
    RenderSettingsRecord settings;
    // Without a record the feature is off even though the word is 1. The value 5 has to count as
    // on, so a comparison with 1 would not do.
    for (const auto& [record, word, on] : {std::tuple{static_cast<RenderSettingsRecord*>(nullptr), 1u, false},
                                           std::tuple{&settings, 0u, false}, std::tuple{&settings, 5u, true}}) {
        settings.scriptFeature = word;
        g_globalRenderSettings = record;
        EXPECT_EQ(Call<bool>("RenderSettings_IsFeatureOn"), on) << word;
    }
    g_globalRenderSettings = saved;
}

TEST_F(SpriteDataCallsTest, NamePairRecordsAreWrittenInOrderAfterTheirCheck) {
    // The 56 bytes are two 8-byte references, at offsets 0 and 8, followed by 40 plain bytes. Only
    // the references are declared as fields.
    ScriptClass* recordClass = runtime->DefineValueType("Orrery", "Orrery", "NamePair", 56, 8);
    runtime->AddFieldAt(recordClass, "first", runtime->stringClass(), 0);
    runtime->AddFieldAt(recordClass, "second", runtime->stringClass(), 8);
    auto records = [&](std::vector<std::pair<const char16_t*, const char16_t*>> items) {
        ScriptObject* array = runtime->Keep(runtime->NewArray(recordClass, static_cast<uint32_t>(items.size())));
        for (size_t i = 0; i < items.size(); ++i) {
            // The strings are kept because the next allocation may collect before they have been
            // stored in the record.
            ScriptObject* first = items[i].first != nullptr ? runtime->Keep(runtime->NewString(items[i].first)) : nullptr;
            ScriptObject* second = items[i].second != nullptr ? runtime->Keep(runtime->NewString(items[i].second)) : nullptr;
            auto& record = StandInRuntime::Element<ManagedNamePairRecord>(array, i);
            record.first = first;
            record.second = second;
            record.values[0] = static_cast<uint8_t>(i + 1);
            // Marks the last of the 40 bytes, as the line above marks the first, so a copy cut
            // short or shifted shows up in the comparison.
            record.values[39] = 0xEE;
        }
        return array;
    };
    // The writer is lent to the script, as the engine lends one it hands over.
    testing::WriterFixture w;
    const BinaryStreamWriterLoan loan(&w.writer);
    Call<void>("NamePairRecords_Submit", &w.writer, records({{u"hero", u"hero_idle"}, {u"a", nullptr}}));
    std::vector<uint8_t> expected;
    auto put = [&](const void* data, size_t n) {
        const auto* b = static_cast<const uint8_t*>(data);
        expected.insert(expected.end(), b, b + n);
    };
    auto putInt = [&](int32_t v) { put(&v, 4); };
    // Builds the expected text form: length, characters, then zeros up to a multiple of four. For
    // hero_idle that is 4 + 9 + 3 = 16 bytes. Padding by the total size works because the pieces
    // put before a text end on such a multiple.
    auto putText = [&](const std::string& text) {
        putInt(static_cast<int32_t>(text.size()));
        put(text.data(), text.size());
        while (expected.size() % 4 != 0) expected.push_back(0);
    };
    // The record count comes first. The whole stream is then 4 bytes, 64 for the first record (8 +
    // 16 + 40) and 52 for the second (8 + 4 + 40), 120 in all. A null second name is written as a
    // bare length of zero.
    putInt(2);
    for (const auto& [first, second, index] :
         {std::tuple{std::string("hero"), std::string("hero_idle"), 1}, std::tuple{std::string("a"), std::string(), 2}}) {
        putText(first);
        putText(second);
        uint8_t values[40] = {};
        values[0] = static_cast<uint8_t>(index);
        values[39] = 0xEE;
        put(values, 40);
    }
    EXPECT_EQ(w.Bytes(), expected);

    // A record without a first name stops the call before anything is written.
    testing::WriterFixture refused;
    const BinaryStreamWriterLoan refusedLoan(&refused.writer);
    // The bad record comes second on purpose: the good one before it must not be written either,
    // so the names have to be checked in a pass ahead of the writing.
    EXPECT_EQ(RaisedClass("NamePairRecords_Submit", &refused.writer, records({{u"x", u"y"}, {nullptr, u"z"}})),
              "System.ArgumentNullException");
    EXPECT_TRUE(refused.Bytes().empty());
    // The names are the script's words: one that names no live string is no
    // name; a first one stops the call as a missing one does.
    expected.clear();
    putInt(1);
    putText("x");
    putText("");
    uint8_t values[40] = {};
    values[0] = 1;
    values[39] = 0xEE;
    put(values, 40);
    for (uint64_t word : {~uint64_t{0}, uint64_t{0xDEADBEEF}}) {
        SCOPED_TRACE(word);
        ScriptObject* const forged = reinterpret_cast<ScriptObject*>(static_cast<uintptr_t>(word));
        ScriptObject* noFirst = records({{u"x", u"y"}});
        // The array is first built with real strings and one slot is overwritten afterwards, since
        // the helper can only store strings or null.
        StandInRuntime::Element<ManagedNamePairRecord>(noFirst, 0).first = forged;
        testing::WriterFixture stopped;
        const BinaryStreamWriterLoan stoppedLoan(&stopped.writer);
        EXPECT_EQ(RaisedClass("NamePairRecords_Submit", &stopped.writer, noFirst), "System.ArgumentNullException");
        EXPECT_TRUE(stopped.Bytes().empty());
        ScriptObject* noSecond = records({{u"x", u"y"}});
        StandInRuntime::Element<ManagedNamePairRecord>(noSecond, 0).second = forged;
        testing::WriterFixture written;
        const BinaryStreamWriterLoan writtenLoan(&written.writer);
        Call<void>("NamePairRecords_Submit", &written.writer, noSecond);
        EXPECT_EQ(written.Bytes(), expected);
    }
    testing::WriterFixture empty;
    {
        // The inner scope ends the loan while the writer itself lives on, which gives the
        // ended-loan case further down its subject.
        const BinaryStreamWriterLoan emptyLoan(&empty.writer);
        Call<void>("NamePairRecords_Submit", &empty.writer, static_cast<ScriptObject*>(nullptr));
    }
    // A null array is written as an empty one: a count of zero in four bytes, with no exception.
    EXPECT_EQ(empty.Bytes(), (std::vector<uint8_t>{0, 0, 0, 0}));

    // A writer no one lent, or whose loan has ended, is no writer: nothing is
    // written through it, whatever its bytes hold.
    testing::WriterFixture unlent;
    alignas(BinaryStreamWriter) unsigned char forged[sizeof(BinaryStreamWriter)];
    // No writer is ever constructed in this memory, which only has the right size and alignment.
    // Pointers read from it would be all ones, so the refusal has to rest on the address and not
    // on what lies there.
    std::memset(forged, 0xFF, sizeof forged);
    for (BinaryStreamWriter* writer :
         {&unlent.writer, &empty.writer, reinterpret_cast<BinaryStreamWriter*>(forged)}) {
        EXPECT_EQ(RaisedClass("NamePairRecords_Submit", writer, records({{u"x", u"y"}})),
                  "System.NullReferenceException");
    }
    EXPECT_TRUE(unlent.Bytes().empty());
    EXPECT_EQ(empty.Bytes(), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(SpriteDataCallsTest, SkinBuffersReceiveTheVertexStreamsThatFitThem) {
    // The test reads uploads back from this device, so it needs the recording kind; any other
    // makes the cast null and ends the test here.
    auto* device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
    ASSERT_NE(device, nullptr);
    ScriptClass* bufferClass = runtime->DefineClass("Orrery", "Orrery", "GraphicsBuffer", runtime->objectClass());
    runtime->AddField(bufferClass, "m_Ptr", runtime->intPtrClass());
    const SharedVertexData* block = Block(first);
    const uint32_t streamBytes = block->vertexCount * block->channelTable.strides[0];
    ASSERT_GT(streamBytes, 0u);
    // Sized to take stream 0 exactly, as elements of four bytes. The other buffer has a single
    // element and so cannot hold it.
    GpuBufferObject* fits = GpuBufferObject_New(streamBytes / 4, 0, 4, 0);
    GpuBufferObject* small = GpuBufferObject_New(1, 0, 4, 0);
    ScriptObject* array = runtime->Keep(runtime->NewArray(bufferClass, 3));
    for (uint32_t i = 0; i < 3; ++i) {
        ScriptObject* wrapper = runtime->Keep(runtime->NewObject(bufferClass));
        *static_cast<GpuBufferObject**>(ScriptObject_FirstField(wrapper)) = i == 0 ? fits : small;
        // The position in the array is the stream number: slot 0 gets the buffer that fits, slot 1
        // the small one and slot 2 stays null. Only slot 0 can be filled, hence the count of 1
        // below, and passing over the other two is not reported.
        ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), i == 2 ? nullptr : wrapper);
    }
    {
        LogCapture log;
        // Stream 1 has no bytes in a sprite's block: its buffer is left alone.
        EXPECT_EQ(Call<uint32_t>("SpriteData_SetSkinBuffers", first, array), 1u);
        EXPECT_EQ(log.Count(), 0u) << (log.Count() ? log.Entries()[0].message : std::string());
    }
    const std::vector<uint8_t>* bytes = device->BufferBytes(fits->device->handle);
    ASSERT_NE(bytes, nullptr);
    ASSERT_GE(bytes->size(), streamBytes);
    EXPECT_EQ(std::memcmp(bytes->data(), block->vertexBytes.data, streamBytes), 0);

    // A buffer too small for its stream is reported and skipped.
    *static_cast<GpuBufferObject**>(ScriptObject_FirstField(*ScriptArray_ReferenceSlot(array, 0))) = small;
    {
        LogCapture log;
        EXPECT_EQ(Call<uint32_t>("SpriteData_SetSkinBuffers", first, array), 0u);
        // Slots 0 and 1 now both lead to the small buffer, yet there is one report: stream 1 has
        // nothing to upload, so its size is no problem.
        EXPECT_EQ(log.Count(), 1u);
    }
    EXPECT_EQ(Call<uint32_t>("SpriteData_SetSkinBuffers", first, static_cast<ScriptObject*>(nullptr)), 0u);
    // The wrappers hold bare pointers, so the test gives back the two native buffers itself, after
    // the last call that could reach them.
    GpuBufferObject_Release(fits);
    GpuBufferObject_Release(small);
}

}  // namespace
}  // namespace orrery
