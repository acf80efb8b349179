// Sub-mesh draw arguments: the sub-mesh picked, alternative ranges by device
// capability, the default stream rule with its room check, variant ranges,
// and the record callback's state object.
#include "gfx/commands/submesh_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <variant>
#include <vector>

#include "gfx/device/recording_device_testing.h"
#include "objects/identity/engine_object.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Every sub-mesh gets the same alternative range, first 100 and count 7, values that no sub-mesh
// in the fixture uses for its own range. A draw that reports 100 and 7 therefore took the
// alternative range, and any other pair came from the sub-mesh itself.
SubMeshRecord Sub(uint32_t first, uint32_t count, uint32_t topology, uint32_t vertices) {
    SubMeshRecord s{};
    s.indexRangeStart[0] = 100;  // the alternative range
    s.indexRangeStart[1] = 7;
    s.firstIndex = first;
    s.indexCount = count;
    s.topology = topology;
    s.vertexCount = vertices;
    return s;
}

// The recording device becomes the current one while the fixture lives, and the one it displaced
// is kept in `previous`. The destructor body puts that one back before the members go, so the
// global never points at a destroyed device. Tests change `mesh`, `vertexData` and `source`
// freely, as each test gets a new fixture.
struct DrawFixture : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    // One sub-mesh for each path: a plain one with topology 0, one with topology 2 that may switch
    // to the alternative range, and one without vertices. The last has an index count of 3, so
    // only its vertex count can make a draw skip it.
    SubMeshRecord subs[3] = {Sub(0, 6, 0, 4), Sub(12, 9, 2, 8), Sub(40, 3, 0, 0)};
    SubMeshDrawData mesh;
    VertexLayoutSet vertexData;
    DrawSource source;
    DrawFixture() {
        device.BeginFrame();  // the engine draws meshes within a frame
        mesh.subMeshes = subs;
        mesh.subMeshCount = 3;
        vertexData.channelMask = 0x0011;  // position and tex coord 0
        source.mesh = &mesh;
        source.vertexData[0] = &vertexData;
        source.header = 0xAB;
        source.streamCount = 1;
        source.streams[0] = 5;
    }
    ~DrawFixture() override { SetGraphicsDevice(previous); }
    // Drops the layout, for tests that look only at the streams and the range.
    bool Build(uint16_t requested, uint32_t index, DeviceStreamSet* set, DrawRange* range) {
        uint32_t layout = 0;
        return DrawArgs_BuildForSubMesh(&source, &device, requested, &layout, set, range, index);
    }
};

using SubMeshDraw = DrawFixture;

TEST_F(SubMeshDraw, PicksTheSubMeshAndItsAlternativeRangeByCapability) {
    struct Case {
        uint32_t index, capabilityBits;
        uint32_t first, count, topology;
    };
    // Index 9 is past the three sub-meshes and gives the last one, first 40 and count 3. Sub-mesh
    // 1 has topology 2: without capability bit 4 it draws its alternative range as topology 0, and
    // with the bit its own 12 and 9 as topology 2. Sub-mesh 0 keeps its own range although the bit
    // is clear, so the switch depends on the topology too.
    for (const Case& c :
         {Case{0, 0, 0, 6, 0}, Case{9, 0, 40, 3, 0}, Case{1, 0, 100, 7, 0}, Case{1, 1u << 4, 12, 9, 2}}) {
        SCOPED_TRACE(c.index);
        EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.capabilityBits = c.capabilityBits; });
        DeviceStreamSet set;
        DrawRange range;
        ASSERT_TRUE(Build(0x1, c.index, &set, &range));
        EXPECT_EQ(range.firstIndex, c.first);
        EXPECT_EQ(range.indexCount, c.count);
        EXPECT_EQ(DrawRange_Topology(range), c.topology);
        EXPECT_EQ(set.header, 0xABu);
    }
    // The mesh still has its three sub-meshes and index 0 is valid, so the refusal can only come
    // from the drawable word.
    mesh.drawable = 0;
    DeviceStreamSet set;
    DrawRange range;
    EXPECT_FALSE(Build(0x1, 0, &set, &range));
}

// A requested channel that the data lack calls for the default stream, with one exception: bit 5
// is satisfied when bit 4 is held. So 0x0031 over 0x0011 adds nothing, and 0x0021 over 0x0001 does
// add the stream. The exception does not work the other way, as 0x0031 over 0x0021 lacks bit 4 and
// adds it.
TEST_F(SubMeshDraw, DefaultStreamOnlyForChannelsThatNeedIt) {
    struct Case {
        uint16_t requested;
        uint32_t available;
        bool appended;
    };
    for (const Case& c :
         {Case{0x0011, 0x0011, false}, Case{0x0013, 0x0011, true}, Case{0x0031, 0x0011, false},
          Case{0x0021, 0x0021, false}, Case{0x0031, 0x0021, true}, Case{0x0021, 0x0001, true}}) {
        // Packs both masks into one number for the failure message: 0x0013 over 0x0011 reads as
        // 0x00130011 in hexadecimal.
        SCOPED_TRACE(c.requested * 0x10000 + c.available);
        vertexData.channelMask = c.available;
        DeviceStreamSet set;
        DrawRange range;
        ASSERT_TRUE(Build(c.requested, 0, &set, &range));
        // The default stream goes behind the mesh's own, so with one mesh stream it sits at index
        // 1 and the count is 2.
        EXPECT_EQ(set.count, c.appended ? 2u : 1u);
        if (c.appended) {
            EXPECT_EQ(set.streams[1], RecordingGraphicsDevice::kDefaultStream);
        }
    }
}

// The first draw of a key makes its layout; the draws after it take the
// cached one by a shorter way. Both must give the same arguments, over
// whatever the caller's outputs held before.
TEST_F(SubMeshDraw, ACachedLayoutGivesTheArgumentsTheFirstDrawGave) {
    struct Case {
        const char* name;
        uint16_t requested;
        uint32_t index;
        bool vertexData;
        uint32_t primaryMask = 0x0011;
        uint32_t secondMask = 0;  // 0: no second data
        uint16_t warmed = 0;      // drawn first, so that another key's layout is cached too
    };
    for (const Case& c :
         {Case{"plain list", 0x0011, 0, true}, Case{"index past the end", 0x0011, 9, true},
          Case{"alternative topology", 0x0011, 1, true}, Case{"default stream added", 0x0013, 0, true},
          Case{"set top bit", 0x8001, 2, true}, Case{"no vertex data", 0x0011, 0, false},
          Case{"fewer channels than the data hold", 0x0001, 0, true},
          Case{"skin channels held", 0x3011, 0, true, 0x3011, 0, 0x0011},
          Case{"a channel only the second data hold", 0x0013, 0, true, 0x0011, 0x0002},
          Case{"a channel no data hold beside a second", 0x0017, 0, true, 0x0011, 0x0002}}) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that each case starts with new layout sets and its first
        // draw has to take the long way. `source` points at these locals only until the pass ends,
        // and the next pass sets both pointers again.
        VertexLayoutSet fresh, second;
        fresh.channelMask = c.primaryMask;
        second.channelMask = c.secondMask;
        source.vertexData[0] = c.vertexData ? &fresh : nullptr;
        source.vertexData[1] = c.secondMask != 0 ? &second : nullptr;
        uint32_t other = 0;
        // Draws with another channel mask first, so that the later calls find a cached layout that
        // is not theirs. With 0x0011 warmed, a request for 0x3011 must still get a layout of its
        // own.
        if (c.warmed != 0) {
            DeviceStreamSet set;
            DrawRange range;
            ASSERT_TRUE(DrawArgs_BuildForSubMesh(&source, &device, c.warmed, &other, &set, &range, c.index));
        }
        DeviceStreamSet sets[2];
        DrawRange ranges[2];
        uint32_t layouts[2] = {0xA5A5A5A5u, 0xA5A5A5A5u};
        bool built[2];
        // Both copies of the outputs start from the same byte pattern instead of zeros. A field
        // that only one of the two ways writes then differs in the byte comparison below, while
        // bytes that neither writes, such as padding, stay equal.
        std::memset(static_cast<void*>(sets), 0xA5, sizeof sets);
        std::memset(static_cast<void*>(ranges), 0xA5, sizeof ranges);
        // Two calls with equal arguments: pass 0 makes the layout and pass 1 finds it cached.
        for (int i = 0; i < 2; ++i)
            built[i] = DrawArgs_BuildForSubMesh(&source, &device, c.requested, &layouts[i], &sets[i],
                                                &ranges[i], c.index);
        EXPECT_TRUE(built[0]);
        EXPECT_EQ(built[1], built[0]);
        EXPECT_NE(layouts[0], 0u);
        EXPECT_EQ(layouts[1], layouts[0]);
        // Guards against a lookup that takes the warmed layout for a different channel mask.
        if (c.warmed != 0) {
            EXPECT_NE(layouts[0], other);
        }
        EXPECT_EQ(std::memcmp(&sets[0], &sets[1], sizeof sets[0]), 0);
        EXPECT_EQ(std::memcmp(&ranges[0], &ranges[1], sizeof ranges[0]), 0);
        EXPECT_EQ(sets[1].header, 0xABu);
    }
    // The pointers still name locals of the last pass, which are gone by now, so they return to
    // the fixture's own data.
    source.vertexData[0] = &vertexData;
    source.vertexData[1] = nullptr;
}

TEST_F(SubMeshDraw, AFullStreamSetRefusesTheDefaultStream) {
    // Eight streams fill the set. Entries 1 to 7 are zero but still count here, unlike in a direct
    // draw, which skips empty entries.
    source.streamCount = 8;
    DeviceStreamSet set;
    DrawRange range;
    LogCapture log;
    // Channel bit 1 is not in the data's 0x0011, so the build would need a ninth stream; it fails
    // and logs the reason.
    EXPECT_FALSE(Build(0x0003, 0, &set, &range));
    EXPECT_TRUE(log.Contains("no room"));
    EXPECT_TRUE(Build(0x0001, 0, &set, &range));  // nothing missing: the eight streams draw
    EXPECT_EQ(set.count, 8u);
}

// A variant's range starts from the sub-mesh's own first index, and the word's index offset is
// scaled to bytes. Word 0 holds offset 3 and count 5, so sub-mesh 1 at byte 12 starts at 12 + 3 x
// 2 = 18 with 2-byte indices and at 12 + 3 x 4 = 24 with 4-byte ones. With a variant count of 1,
// or with no table, the variants are ignored and the alternative range 100 and 7 is drawn.
TEST_F(SubMeshDraw, SubmitUsesVariantRangesAndSkipsEmptySubMeshes) {
    const uint64_t words[2] = {(uint64_t(5) << 32) | 3, 0};
    IndexRangeVariant variants[1];
    variants[0].ranges = words;
    DeviceStreamSet set;
    set.count = 1;
    struct Case {
        int32_t variantCount;
        const IndexRangeVariant* table;
        uint64_t entries;
        uint32_t indexFormat, first, count;
    };
    for (const Case& c : {Case{2, variants, 1, 0, 12 + 6, 5}, Case{2, variants, 1, 1, 12 + 12, 5},
                          Case{1, variants, 1, 0, 100, 7}, Case{3, nullptr, 0, 0, 100, 7}}) {
        mesh.variantCount = c.variantCount;
        mesh.variants = c.table;
        mesh.variantEntryCount = c.entries;
        mesh.indexFormat = c.indexFormat;
        device.ClearRecords();
        // Layout 3 is an arbitrary number: the submit must hand it to the device unchanged.
        DrawArgs_SubmitSubMesh(&device, set, 3, &source, 1);
        const auto draw = ExpectCall<device_call::DrawStreams>(device);
        ASSERT_EQ(draw.ranges.size(), 1u);
        EXPECT_EQ(draw.ranges[0].firstIndex, c.first);
        EXPECT_EQ(draw.ranges[0].indexCount, c.count);
        EXPECT_EQ(draw.layout, 3u);
    }
    device.ClearRecords();
    DrawArgs_SubmitSubMesh(&device, set, 3, &source, 2);  // no vertices
    ExpectCallCount<device_call::DrawStreams>(device, 0);
}

// State byte 0x28 has the value 2 in bits 4-5 and bit 3 set, which picks entry 2 of table A with
// mode 129. Byte 0x20 has the same entry number with bit 3 clear, which picks entry 2 of table B
// with mode 1.
TEST_F(SubMeshDraw, RecordCallbackSetsDataStateAndDraws) {
    const uint8_t bytes[2] = {1, 2};
    const StateObjectHandle a = device.CreateStateObject(DeviceStateKind::kBlend, bytes, 2);
    const StateObjectHandle b = device.CreateStateObject(DeviceStateKind::kBlend, bytes, 2);
    g_subMeshStateTableA[2] = {1, a};
    g_subMeshStateTableB[2] = {1, b};
    const int payload = 9;
    SubMeshDrawRecord records[1];
    records[0].source = &source;
    records[0].data = &payload;
    for (const auto& [stateByte, id, flag] :
         {std::tuple{uint8_t(0x28), a, 129}, std::tuple{uint8_t(0x20), b, 1}}) {
        records[0].stateByte = stateByte;
        device.ClearRecords();
        ASSERT_TRUE(MeshRecord_DrawSubMesh(records, 0, 0x1, 0));
        const auto state = ExpectCall<device_call::ApplyStateObject>(device);
        EXPECT_EQ(state.stateObject, id);
        EXPECT_EQ(state.mode, flag);
        ExpectCallCount<device_call::SetDrawRecordData>(device, 1);
        ExpectCallCount<device_call::DrawStreams>(device, 1);
    }
    // The tables are globals and the handles were made by this fixture's device, so the entries
    // are cleared before that device goes away.
    g_subMeshStateTableA[2] = {};
    g_subMeshStateTableB[2] = {};
}

TEST_F(SubMeshDraw, DrawMeshNowDrawsTheChosenSubMeshesAndRestoresTheWorldMatrix) {
    float world[16] = {};
    // Sixteen different values, so that a matrix restored with elements missing or out of place
    // fails the comparison.
    for (int i = 0; i < 16; ++i) world[i] = float(i + 1);
    struct Case {
        int32_t index;
        std::vector<uint32_t> firsts;  // first index of each draw, in order
    };
    // With -1 the draws are sub-mesh 0 at 0 and sub-mesh 1 at its alternative 100; sub-mesh 2 has
    // no vertices and gives none. Index 9 falls back to that empty last one, so nothing is drawn,
    // yet the event and the matrix restore are still expected.
    for (const Case& c : {Case{-1, {0, 100}}, Case{0, {0}}, Case{9, {}}}) {
        SCOPED_TRACE(c.index);
        // Set before the records are cleared, so a world matrix call found afterwards was made by
        // DrawMeshNow itself.
        device.SetWorldMatrix(world, 0);
        device.ClearRecords();
        DrawMeshNow(&source, 3, c.index, 0x1);
        // The event has to be the first record and the matrix restore the last, with the draws
        // between them. The check for an empty list comes first because front() and back() need an
        // element.
        ASSERT_FALSE(device.Records().empty());
        const auto* mark = std::get_if<device_call::AnnotateEvent>(&device.Records().front().call);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->eventId, 3u);
        const auto draws = device.Calls<device_call::DrawStreams>();
        ASSERT_EQ(draws.size(), c.firsts.size());
        for (size_t i = 0; i < draws.size(); ++i) EXPECT_EQ(draws[i].ranges[0].firstIndex, c.firsts[i]);
        const auto* restore = std::get_if<device_call::SetWorldMatrix>(&device.Records().back().call);
        ASSERT_NE(restore, nullptr);
        EXPECT_EQ(std::memcmp(restore->matrix, world, sizeof world), 0);
    }
}

// The hook is a plain function pointer and can't capture, so the count lives outside the test.
int g_updates = 0;
void CountUpdate(DirectDrawable*) { ++g_updates; }

TEST_F(SubMeshDraw, DirectDrawBindsFourStreamsAddsTheDefaultOneAndUpdatesFirst) {
    DirectDrawable drawable;
    drawable.source = source;
    drawable.source.streamCount = 6;
    // Six entries with a hole at index 1: the four streams bound are 5, 6, 7 and 8, and 9 is left
    // out. The limit counts bound streams, not entries looked at.
    const uint64_t held[6] = {5, 0, 6, 7, 8, 9};
    std::memcpy(drawable.source.streams, held, sizeof held);
    ScopedHooks<DirectDrawableHooks> update(g_directDrawableHooks, {&CountUpdate});
    struct Case {
        uint16_t requested;
        uint64_t header;
        uint8_t pending, flags;
        uint32_t streams;  // bound, 0: no draw
        int updates;
    };
    // An update runs only when one is pending and its kind bits are set, so pending 0 with flags 1
    // and pending 1 with flags 0 both give none. The fourth stream limit does not cover the
    // default stream, which makes five for request 0x3. In the last case the header is 0: the
    // update still runs, then nothing is drawn.
    for (const Case& c : {Case{0x1, 0xAB, 0, 1, 4, 0}, Case{0x3, 0xAB, 1, 0, 5, 0},
                          Case{0x1, 0xAB, 1, 2, 4, 1}, Case{0x1, 0, 1, 1, 0, 1}}) {
        SCOPED_TRACE(c.requested);
        drawable.source.header = c.header;
        drawable.pendingUpdate[1] = c.pending;
        drawable.updateFlags = c.flags;
        device.ClearRecords();
        g_updates = 0;
        SubMesh_DrawWithChannels(c.requested, &drawable, 0);
        EXPECT_EQ(g_updates, c.updates);
        const auto draws = device.Calls<device_call::DrawStreams>();
        ASSERT_EQ(draws.size(), c.streams != 0 ? 1u : 0u);
        if (c.streams == 0) continue;
        EXPECT_EQ(draws[0].streams.count, c.streams);
        EXPECT_EQ(draws[0].streams.streams[1], 6u);  // the empty entry is skipped
        EXPECT_EQ(draws[0].streams.streams[3], 8u);
    }
}

TEST_F(SubMeshDraw, ProceduralRecordsDrawTheirCountsFromTheDefaultStream) {
    const BufferHandle indexBuffer = device.CreateBuffer(64, 0);
    const GpuBuffer indices{30, 4, indexBuffer, 0};
    // Entry 0 holds a null pointer and entry 1 a real one. Sub-item 5 with a first sub-item of 4
    // is entry 5 - 4 = 1, whose pointer gives the one record data call expected.
    const MeshRecordSubItem subItems[2] = {{nullptr, 0}, {&indices, 0}};
    ProceduralDrawRecord records[1];
    records[0].params = {3, 12, nullptr};
    struct Case {
        const GpuBuffer* source;
        uint32_t flags;
        uint32_t indexCount;
        bool headerIsIndexBuffer;
        int recordData;  // SetDrawRecordData calls
    };
    // With an index source the index count is the source's 30, not the record's 12, which remains
    // the vertex count. Without one the index count and the header are both 0.
    for (const Case& c : {Case{nullptr, 0, 0, false, 0}, Case{&indices, 0, 30, true, 0},
                          Case{nullptr, kMeshRecordHasSubItems, 0, false, 1}}) {
        records[0].params.indexSource = c.source;
        records[0].flags = c.flags;
        records[0].data = c.flags != 0 ? subItems : nullptr;
        records[0].firstSubItem = 4;
        device.ClearRecords();
        MeshRecord_DrawProcedural(records, 0, 0x0013, 5);  // sub-item 5 is entry 1
        ExpectCallCount<device_call::SetDrawRecordData>(device, c.recordData);
        const auto draw = ExpectCall<device_call::DrawStreams>(device);
        EXPECT_TRUE(draw.drawn);
        ASSERT_EQ(draw.streams.count, 1u);
        EXPECT_EQ(draw.streams.streams[0], RecordingGraphicsDevice::kDefaultStream);
        EXPECT_EQ(draw.streams.header != 0, c.headerIsIndexBuffer);
        ASSERT_EQ(draw.ranges.size(), 1u);
        EXPECT_EQ(DrawRange_Topology(draw.ranges[0]), 3u);
        EXPECT_EQ(draw.ranges[0].vertexCount, 12u);
        EXPECT_EQ(draw.ranges[0].indexCount, c.indexCount);
    }
    // The requested channels decide the layout, all read from the default stream.
    device.ClearRecords();
    records[0].params.indexSource = nullptr;
    // The last case left the sub-item flag set. It must be cleared before drawing with sub-item 0,
    // because 0 less the first sub-item 4 lies outside the two entries.
    records[0].flags = 0;
    MeshRecord_DrawProcedural(records, 0, 0x0001, 0);
    MeshRecord_DrawProcedural(records, 0, 0x0031, 0);
    MeshRecord_DrawProcedural(records, 0, 0x0001, 0);
    const auto draws = device.Calls<device_call::DrawStreams>();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_NE(draws[0].layout, draws[1].layout);
    EXPECT_EQ(draws[0].layout, draws[2].layout);
}

TEST_F(SubMeshDraw, ProceduralListUploadsTwoPropertiesAndDrawsEachArgumentBlock) {
    const BufferHandle arguments = device.CreateBuffer(60, 0);
    const BufferHandle indexBuffer = device.CreateBuffer(64, 0);
    const GpuBuffer indices{30, 2, indexBuffer, 0};
    // The third sequence number is 7 while its position is 2, which shows that argument blocks are
    // found by position.
    const ProceduralDrawListEntry list[3] = {{0, 0}, {1, 0}, {7, 0}};
    ProceduralDrawRecord records[1];
    records[0].list = list;
    records[0].listCount = 3;
    records[0].arguments = arguments;
    records[0].argumentOffset = 4;
    records[0].params.indexSource = &indices;
    struct Case {
        bool instanced;
        std::vector<uint64_t> offsets;
        std::vector<bool> drawn;  // blocks past the buffer's 60 bytes draw nothing
    };
    // Blocks start at 4 + position x size: 16-byte blocks give 4, 20 and 36, and 20-byte ones 4,
    // 24 and 44. The last of the larger blocks would end at 64, past the buffer's 60 bytes, so its
    // call is recorded but marked as not drawn. Its property sheet is uploaded all the same.
    for (const Case& c :
         {Case{false, {4, 20, 36}, {true, true, true}}, Case{true, {4, 24, 44}, {true, true, false}}}) {
        SCOPED_TRACE(c.instanced);
        records[0].instanced = c.instanced;
        device.ClearRecords();
        MeshRecord_DrawProceduralList(records, 0, 0x1, 0);
        const auto sheets = device.Calls<device_call::SetShaderProperties>();
        const auto draws = device.Calls<device_call::DrawStreamsIndirect>();
        ASSERT_EQ(sheets.size(), 3u);
        ASSERT_EQ(draws.size(), 3u);
        for (size_t i = 0; i < draws.size(); ++i) {
            EXPECT_EQ(sheets[i].count, 2u);
            EXPECT_EQ(draws[i].offset, c.offsets[i]);
            EXPECT_EQ(draws[i].drawn, c.drawn[i]);
            // The index source is set in both cases, but only the instanced form draws indexed and
            // binds a header.
            EXPECT_EQ(draws[i].indexed, c.instanced);
            EXPECT_EQ(draws[i].streams.header != 0, c.instanced);
        }
    }
    // The count stays 3, so the null list alone must stop the loop.
    records[0].list = nullptr;  // nothing to draw
    device.ClearRecords();
    MeshRecord_DrawProceduralList(records, 0, 0x1, 0);
    ExpectCallCount<device_call::DrawStreamsIndirect>(device, 0);
}

TEST_F(SubMeshDraw, ReleasingARecordsGeometryDropsItsReferencesOnce) {
    SharedVertexData* vertices = SharedVertexData_New(1);
    // Gives the record a reference beside the test's own. Releasing the record's leaves a count of
    // 1, and the test drops that one at the end.
    SharedVertexData_AddRef(vertices);
    GeometryRefEntry refs{};
    refs.vertexData = vertices;
    SubMeshDrawRecord records[2];
    records[0].geometry = &refs;
    EXPECT_TRUE(MeshRecord_ReleaseGeometry(records, 0));
    EXPECT_EQ(vertices->refCount.load(), 1);
    // Clearing the pointer is what makes a second release harmless: it finds nothing held, returns
    // false and leaves the count at 1.
    EXPECT_EQ(refs.vertexData, nullptr);
    EXPECT_FALSE(MeshRecord_ReleaseGeometry(records, 0));  // already released
    EXPECT_EQ(vertices->refCount.load(), 1);
    EXPECT_FALSE(MeshRecord_ReleaseGeometry(records, 1));  // holds none
    EXPECT_FALSE(MeshRecord_ReleaseGeometry(records, 2));  // no such record
    SharedVertexData_Release(vertices);
}

TEST(DirectDrawables, SetUpdateFlagsMarksEveryLiveDrawableForItsNextDraw) {
    IdentityTables_Init();
    ClassRecord* record = DirectDrawable_Class();
    // The class record is shared by the whole process, so the test changes it from a saved copy
    // and writes that back at the end.
    const ClassRecord saved = *record;
    record->classIndex = 11;  // the start-up numbering gives the class its index
    record->descendantCount = 1;
    DirectDrawable live[2], unregistered;
    for (DirectDrawable& d : live) Object_RegisterNewInstance(&d);
    // Shows that the new value replaces the old flags: merging would give 0x82, and the test
    // expects 2.
    live[1].updateFlags = 0x80;
    ClassInstances_SetUpdateFlags(2);
    for (const DirectDrawable& d : live) {
        EXPECT_EQ(d.pendingUpdate[0], 1);
        EXPECT_EQ(d.pendingUpdate[1], 1);
        EXPECT_EQ(d.updateFlags, 2);
    }
    EXPECT_EQ(unregistered.pendingUpdate[0], 0);
    EXPECT_EQ(unregistered.updateFlags, 0);
    // The tables refer to objects on this test's stack, so they are taken out before those objects
    // are destroyed.
    for (DirectDrawable& d : live) Object_UnregisterInstance(&d);
    *record = saved;
}

}  // namespace
}  // namespace orrery
