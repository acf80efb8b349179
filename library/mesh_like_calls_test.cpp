// The mesh's entry points as scripts call them on a started library:
// present channels counted in table order, submesh ranges per topology and
// level, usage words that copy a shared block before they change it, the
// checks on every index a script passes, device buffers that outlive their
// mesh, index writes, blend-shape frames, the derived skin and the bind
// matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gfx/device/recording_device_testing.h"
#include "gfx/device/shared_vertex_data.h"
#include "gfx/gpu_buffer_object.h"
#include "gfx/mesh_data.h"
#include "gfx/mesh_like.h"
#include "library/change_count_test_support.h"
#include "library/script_call_test_support.h"
#include "scripting/binding_table.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Fixture for the calls a script makes on a mesh. Tests reach the entry points by name through
// Call, and through RaisedClass or Raised when a managed exception is expected. They also write
// straight into mesh->data to set up states, which skips the checks and notifications the entry
// points make.
class MeshLikeCallsTest : public ScriptCallTest {
protected:
    // The base fixture goes first, because host is used straight after it. The managed object
    // comes next, then its native mesh, which is looked up through the managed one.
    void SetUp() override {
        ScriptCallTest::SetUp();
        auto* managed = static_cast<ScriptObject*>(host->newObject("Mesh"));
        const std::u16string name(u"mesh");
        // The text is a named local so that the characters behind the view are still there during
        // the call below.
        const ScriptStringView view = View(name);
        Call<void>("NamedObject_CreateForManaged", managed, &view);
        mesh = static_cast<MeshLike*>(ManagedToNativeObject(managed));
        // A fatal failure in SetUp keeps the test body from running, so tests may use mesh without
        // a null check of their own.
        ASSERT_NE(mesh, nullptr);
    }
    void TearDown() override {
        // The counter ends before the base takes the library down. Left to the fixture's own
        // destruction it would outlive TearDown.
        changes.reset();
        ScriptCallTest::TearDown();
    }
    // Counts change notifications of any object.
    void Watch() { changes.emplace(ClassIndexRange{0, 0xFFFFFFFFu}); }
    // Writes one row of the channel table and nothing else: no stride, no vertex bytes, no upload
    // mark. A test that needs a stride sets it separately. The channel number is not checked here,
    // and a dimension of 0 would leave the channel absent.
    void SetChannel(int channel, uint8_t stream, uint8_t offset, uint8_t format, uint8_t dimension) {
        mesh->data->channelTable.channels[channel] = {stream, offset, format, dimension};
    }
    // Indices of the given width, one submesh per {first index, count, topology, base vertex}.
    struct Range {
        // `first` and `count` are in indices, not bytes; SetIndices turns `first` into the byte
        // offset a submesh record stores.
        uint32_t first, count, topology, baseVertex;
    };
    // Replaces the index bytes and the submesh list directly in the mesh's block. Ranges are
    // stored as given, so a test can describe one that runs past the buffer. Nothing is marked for
    // upload, which is why the buffer tests call MeshLike_UploadGeometry afterwards.
    void SetIndices(const std::vector<uint32_t>& indices, bool wide, const std::vector<Range>& ranges) {
        SharedVertexData* data = mesh->data;
        const uint32_t size = wide ? 4 : 2;
        data->indexBuffer.is32Bit = wide ? 1 : 0;
        LabeledArray_Resize(data->indexBuffer.bytes, indices.size() * size);
        for (size_t i = 0; i < indices.size(); ++i) {
            // In 16-bit form a value keeps its low 16 bits, so 70000 is stored as 4464 (70000 -
            // 65536).
            const uint16_t narrow = static_cast<uint16_t>(indices[i]);
            // The storage is a byte array, so each index is copied in as bytes from either the
            // full value or the narrowed one, with `size` matching the chosen source.
            std::memcpy(data->indexBuffer.bytes.data + i * size, wide ? static_cast<const void*>(&indices[i]) : &narrow,
                        size);
        }
        // Without the reset a second call, as in the narrow and wide passes of one test, would
        // append its submeshes to the earlier ones.
        data->subMeshes.count = 0;
        for (const Range& r : ranges) {
            SubMeshRecord record{};
            // Records hold a byte offset: a range starting at index 6 is stored as 12 with 16-bit
            // indices and as 24 with 32-bit ones.
            record.firstIndex = r.first * size;
            record.indexCount = r.count;
            record.topology = r.topology;
            record.baseVertex = r.baseVertex;
            LabeledArray_PushBack56A4(data->subMeshes, record);
        }
    }

    // Made by SetUp through its managed object, so tests never delete it.
    MeshLike* mesh = nullptr;
    // Empty until Watch is called, so changes a test makes while setting up are left out of the
    // count.
    std::optional<ScopedChangeCounter> changes;
};

// GetChannelInfo takes a position among the present channels, while HasChannel and the other
// getters take the channel number itself. The test covers both ways of counting, since the same
// integer means different things to them.
TEST_F(MeshLikeCallsTest, ChannelsAreCountedAmongThePresentOnes) {
    SetChannel(0, 0, 0, 0, 3);
    SetChannel(3, 0, 12, 0, 4);
    SetChannel(7, 1, 0, 0, 2);
    MeshChannelInfo info;
    // Channels 0, 3 and 7 are present, so position 1 is channel 3.
    Call<void>("MeshLike_GetChannelInfo", mesh, int32_t{1}, &info);
    EXPECT_EQ(info.channel, 3);
    // Three channels are present, so 3 is the first position past the end; -1 and 14 lie further
    // out on either side.
    for (int32_t n : {3, -1, 14}) {
        SCOPED_TRACE(n);
        // Sevens are put in first, so the comparison below shows that the call resets the
        // descriptor even when it raises.
        info = {7, 7, 7, 7};
        EXPECT_EQ(RaisedClass("MeshLike_GetChannelInfo", mesh, n, &info), "System.ArgumentException");
        const MeshChannelInfo fresh{};
        EXPECT_EQ(std::memcmp(&info, &fresh, sizeof info), 0);  // the default descriptor
    }

    // Channels 2 and 5 only: the second present one is 5, in the stream that
    // carries it.
    mesh->data->channelTable = {};
    SetChannel(2, 0, 0, 1, 4);
    // 0x12 has 2 in its low four bits and 1 in the high ones. The getters below must report a
    // dimension of 2, so the high bits have to be masked off.
    SetChannel(5, 2, 8, 2, 0x12);  // dimension in the low 4 bits
    mesh->data->channelTable.strides[2] = 20;
    // Position 1 is now channel 5, as only 2 and 5 are present. It also lies in stream 2, so a
    // lookup that went through stream 0 alone would miss it.
    Call<void>("MeshLike_GetChannelInfo", mesh, int32_t{1}, &info);
    EXPECT_EQ(info.channel, 5);
    EXPECT_EQ(info.format, 2);
    EXPECT_EQ(info.dimension, 2);
    EXPECT_EQ(info.stream, 2);

    struct Case {
        int32_t channel;
        bool has;
        int32_t dimension, format, stream, offset;
    };
    // An absent or out-of-range channel answers 0 for dimension and format but -1 for stream and
    // offset, because 0 is a real stream and a real offset: channel 2 sits at stream 0, offset 0.
    // None of these calls raises for a bad channel number.
    const Case cases[] = {{5, true, 2, 2, 2, 8},    {2, true, 4, 1, 0, 0},      {3, false, 0, 0, -1, -1},
                          {-1, false, 0, 0, -1, -1}, {14, false, 0, 0, -1, -1}, {1000, false, 0, 0, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(Call<bool>("MeshLike_HasChannel", mesh, c.channel), c.has);
        EXPECT_EQ(Call<int32_t>("MeshLike_GetChannelDimension", mesh, c.channel), c.dimension);
        EXPECT_EQ(Call<int32_t>("MeshLike_GetChannelFormat", mesh, c.channel), c.format);
        EXPECT_EQ(Call<int32_t>("MeshLike_GetChannelStream", mesh, c.channel), c.stream);
        EXPECT_EQ(Call<int32_t>("MeshLike_GetChannelOffset", mesh, c.channel), c.offset);
    }
    EXPECT_EQ(Call<int32_t>("MeshLike_GetStreamStride", mesh, int32_t{2}), 20);
    // Streams outside the table answer a stride of 0 instead of raising, for a number too high as
    // well as for a negative one.
    EXPECT_EQ(Call<int32_t>("MeshLike_GetStreamStride", mesh, int32_t{4}), 0);
    EXPECT_EQ(Call<int32_t>("MeshLike_GetStreamStride", mesh, int32_t{-1}), 0);
    // The cast gives the null a mesh pointer type for the call template. A missing mesh raises
    // even for getters that let a bad channel number pass.
    EXPECT_EQ(RaisedClass("MeshLike_HasChannel", static_cast<MeshLike*>(nullptr), int32_t{0}),
              "System.NullReferenceException");
}

TEST_F(MeshLikeCallsTest, SubmeshRangesFollowTheirTopologyAndIndexWidth) {
    // A strip 0 1 2 2 3 4: of its four triangles the two holding the repeated 2 are dropped.
    const std::vector<uint32_t> indices = {0, 1, 2, 0, 2, 3, 0, 1, 2, 2, 3, 4, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 70000};
    // In order: a list, a strip with base vertex 5, quads, a topology with no triangles, and a
    // strip that claims indices 20 to 25 of a buffer that ends at 22.
    const std::vector<Range> ranges = {{0, 6, 0, 0}, {6, 6, 1, 5}, {12, 10, 2, 0}, {0, 6, 3, 0}, {20, 6, 1, 0}};
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        // The same ranges are loaded at both widths. The answers must agree, although the stored
        // byte offsets differ by a factor of two.
        SetIndices(indices, wide, ranges);
        EXPECT_EQ(Call<int32_t>("MeshLike_GetIndexFormat", mesh), wide ? 1 : 0);
        EXPECT_EQ(Call<uint32_t>("MeshLike_GetTotalIndexCount", mesh), 23u);
        EXPECT_EQ(Call<uint32_t>("MeshLike_GetSubmeshCount", mesh), 5u);
        // The list gives 6 / 3 = 2. The strip's windows are 012, 122, 223 and 234, of which two
        // survive. Ten quad indices make two whole quads, so four triangles, and the last two
        // indices are ignored. Topology 3 gives none. The last strip can read only 8, 9 and the
        // final value, which is one triangle.
        const uint32_t triangles[] = {2, 2, 4, 0, 1};  // the last strip is cut at the buffer's end
        for (int32_t s = 0; s < 5; ++s) {
            SCOPED_TRACE(s);
            EXPECT_EQ(Call<uint32_t>("MeshLike_GetTriangleCount", mesh, s, int32_t{-1}), triangles[s]);
            EXPECT_EQ(Call<uint32_t>("MeshLike_GetIndexStart", mesh, s, int32_t{-1}), ranges[s].first);
            // The count comes back as stored, so the last strip still reports 6 here although its
            // triangles were cut at the end of the buffer.
            EXPECT_EQ(Call<uint32_t>("MeshLike_GetIndexCount", mesh, s, int32_t{-1}), ranges[s].count);
        }
        EXPECT_EQ(Call<uint32_t>("MeshLike_GetBaseVertex", mesh, int32_t{1}), 5u);
    }

    // Levels: each submesh's entries relative to its first index; a level is
    // only read with more than one level and lod >= 0.
    SharedVertexData* data = mesh->data;
    data->lodCount = 2;
    // One inner array per submesh, and only the first two submeshes get one. Levels may therefore
    // be read for submeshes 0 and 1 alone in this setup.
    LabeledArrayOfArrays_Resize(data->lodRanges, 2);
    for (int i = 0; i < 2; ++i) LabeledArray_ResizeFill(data->lodRanges[static_cast<uint64_t>(i)], 4, 0);
    // Pairs of start and count, one pair per level: level 0 is the whole range of 6, level 1
    // starts 3 indices in and has 3.
    const int32_t levels1[] = {0, 6, 3, 3};
    std::memcpy(data->lodRanges[1].data, levels1, sizeof levels1);
    // Submesh 1 starts at index 6 and its level 1 starts 3 further on, so the answer is 9, counted
    // from the start of the buffer.
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetIndexStart", mesh, int32_t{1}, int32_t{1}), 9u);
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetIndexCount", mesh, int32_t{1}, int32_t{1}), 3u);
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetTriangleCount", mesh, int32_t{1}, int32_t{1}), 1u);  // count / 3, whatever the topology
    // A level of -1 falls back to the submesh's own range and its topology, which gives the strip
    // count of 2 again.
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetTriangleCount", mesh, int32_t{1}, int32_t{-1}), 2u);

    struct Bad {
        int32_t submesh, lod;
    };
    // Five submeshes make 5 the first bad submesh, and two levels make 2 the first bad level. A
    // level of -1 is accepted by these calls, so Bad{-1, -1} fails for its submesh.
    for (const Bad& b : {Bad{5, -1}, Bad{-1, -1}, Bad{0, 2}, Bad{0, 1000}}) {
        SCOPED_TRACE(std::to_string(b.submesh) + "/" + std::to_string(b.lod));
        for (const char* name : {"MeshLike_GetIndexStart", "MeshLike_GetIndexCount", "MeshLike_GetTriangleCount"})
            EXPECT_EQ(RaisedClass<uint32_t>(name, mesh, b.submesh, b.lod), "System.ArgumentException") << name;
    }
    EXPECT_EQ(RaisedClass<uint32_t>("MeshLike_GetBaseVertex", mesh, int32_t{5}), "System.ArgumentException");
}

// A block may be held by several owners, so a setter has to copy it before writing. The test also
// pins when a setter does nothing: the comparison is made with the stored word, which is not the
// same as the word passed in.
TEST_F(MeshLikeCallsTest, UsageWordsCopyASharedBlockAndNotifyOnChange) {
    Watch();
    // Written directly, so the setter below is sure to find a different word and there is no
    // notification yet.
    mesh->data->vertexBufferUsage = 4;
    SharedVertexData* shared = mesh->data;
    // A second reference makes the block shared. With a single holder the setter would have no
    // reason to move the mesh to a copy.
    SharedVertexData_AddRef(shared);  // a renderer's reference

    Call<void>("MeshLike_SetVertexBufferUsage", mesh, uint32_t{0});
    EXPECT_NE(mesh->data, shared);                 // written into a copy of its own
    EXPECT_EQ(shared->vertexBufferUsage, 4u);      // the other holder keeps its word
    // The word read back is not the 0 that was passed: the vertex setter stores 1 for it. The
    // index setter below stores 2 for 0 and 10 for 8, which is 8 | 2.
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetVertexBufferUsage", mesh), 1u);
    EXPECT_EQ(mesh->uploadFlags, kMeshVertexUsageChanged);
    EXPECT_EQ(changes->Count(), 1);
    Call<void>("MeshLike_SetVertexBufferUsage", mesh, uint32_t{1});  // the stored word: nothing
    EXPECT_EQ(changes->Count(), 1);
    // Gives back the reference taken above. The mesh has already moved to its own copy, so
    // `shared` must not be read after this line.
    SharedVertexData_Release(shared);

    // A fresh mesh already holds the stored form of 0 for its index buffer, so the call changes
    // nothing and sends nothing.
    Call<void>("MeshLike_SetIndexBufferUsage", mesh, uint32_t{0});  // the stored word: nothing
    EXPECT_EQ(changes->Count(), 1);
    // Writing 4 behind the setter's back makes the same argument of 0 a real change this time.
    mesh->data->indexBufferUsage = 4;
    Call<void>("MeshLike_SetIndexBufferUsage", mesh, uint32_t{0});
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetIndexBufferUsage", mesh), 2u);
    EXPECT_EQ(mesh->uploadFlags, kMeshVertexUsageChanged | kMeshIndexUsageChanged);
    EXPECT_EQ(changes->Count(), 2);

    // With the quiet flag set the new word is still stored, but the change count stays at 2.
    // MeshLike_NotifyChanged treats the flag differently: there the notification still goes out.
    mesh->uploadFlags |= kMeshQuietChanges;
    Call<void>("MeshLike_SetIndexBufferUsage", mesh, uint32_t{8});
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetIndexBufferUsage", mesh), 10u);
    EXPECT_EQ(changes->Count(), 2);
}

TEST_F(MeshLikeCallsTest, SubmeshCountLevelFactorsAndInfluences) {
    SetIndices({0, 1, 2, 0, 2, 3}, false, {{0, 3, 0, 0}, {3, 3, 0, 0}});
    {
        // The capture lives in its own block so that it has ended before the second one, near the
        // end of this test, begins.
        LogCapture log;
        // A negative count is logged, not raised: the script sees no exception and the two
        // submeshes stay.
        Call<void>("MeshLike_SetSubmeshCount", mesh, int32_t{-1});
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, 495);
        EXPECT_EQ(Call<uint32_t>("MeshLike_GetSubmeshCount", mesh), 2u);
    }
    // Growing keeps the submeshes that are there, so submesh 1 still has its 3 indices, and the
    // added ones are empty.
    Call<void>("MeshLike_SetSubmeshCount", mesh, int32_t{4});
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetSubmeshCount", mesh), 4u);
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetIndexCount", mesh, int32_t{3}, int32_t{-1}), 0u);
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetIndexCount", mesh, int32_t{1}, int32_t{-1}), 3u);
    Call<void>("MeshLike_SetSubmeshCount", mesh, int32_t{1});
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetSubmeshCount", mesh), 1u);

    Call<void>("MeshLike_SetLevelFactors", mesh, 2.5f, 0.25f);
    float factors[2] = {};
    Call<void>("MeshLike_GetLevelFactors", mesh, factors);
    EXPECT_EQ(factors[0], 2.5f);
    EXPECT_EQ(factors[1], 0.25f);
    // NaN is tried next to -1 because it compares false with everything; a bare check for less
    // than zero would let it through.
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(RaisedClass("MeshLike_SetLevelFactors", mesh, bad, 1.0f), "System.ArgumentException");
        // Read again after each refusal to show that the earlier pair is still stored, so the
        // check comes before the write.
        Call<void>("MeshLike_GetLevelFactors", mesh, factors);
        EXPECT_EQ(factors[0], 2.5f);
    }

    EXPECT_FALSE(Call<bool>("MeshLike_HasSkinData", mesh));
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetMaxInfluences", mesh), 0u);
    // Four floats take 16 bytes of each vertex, which fit the stride of 32 set next. The mesh has
    // no vertices at all here: both answers come from the channel table.
    SetChannel(kVertexChannelSkinWeights, 1, 0, 0, 4);  // four floats
    mesh->data->channelTable.strides[1] = 32;
    EXPECT_TRUE(Call<bool>("MeshLike_HasSkinData", mesh));
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetMaxInfluences", mesh), 4u);
    // Sixteen bytes of weights cannot lie within a stride of 8. The influence count then falls to
    // 0 with a log entry that carries the mesh's instance id, and no exception is raised.
    mesh->data->channelTable.strides[1] = 8;  // the weights no longer fit their stream
    LogCapture log;
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetMaxInfluences", mesh), 0u);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].line, 3037);
    EXPECT_EQ(log.Entries()[0].instanceId, mesh->instanceId);
}

// Scripts pass their own array as {data, length, status}. The call writes into it, sets the
// length, and leaves a status that tells the script side what happened: 0 for filled at the same
// length, 1 for filled with fewer elements, 4 for nothing to give.
TEST_F(MeshLikeCallsTest, IndicesAndTrianglesReachTheScriptsStorage) {
    // Submeshes: a list with base vertex 10, a strip, two quads, an empty range.
    const std::vector<uint32_t> indices = {2, 1, 3, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7};
    // Three, four and eight indices make the 15 above. The last submesh is empty but valid, which
    // the status check further down relies on.
    SetIndices(indices, false, {{0, 3, 0, 10}, {3, 4, 1, 0}, {7, 8, 2, 0}, {0, 0, 0, 0}});
    uint32_t storage[16] = {};
    ScriptOutArray out{storage, 3, 0};
    // The uint8_t argument asks for the base vertex to be added: 2, 1, 3 with base 10 become 12,
    // 11, 13. The -1 after it asks for the submesh without a level.
    Call<void>("MeshLike_GetIndices", mesh, int32_t{0}, uint8_t{1}, int32_t{-1}, &out);
    EXPECT_EQ(std::vector<uint32_t>(storage, storage + 3), (std::vector<uint32_t>{12, 11, 13}));
    EXPECT_EQ(out.status, 0);  // same length, copied in place
    out = {storage, 16, 0};
    // A submesh of -1 stands for all of them here. Without the base vertex the stored values come
    // back as they are, so the result equals the whole index list.
    Call<void>("MeshLike_GetIndices", mesh, int32_t{-1}, uint8_t{0}, int32_t{-1}, &out);
    EXPECT_EQ(out.length, 15);  // every submesh in turn
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(std::vector<uint32_t>(storage, storage + 15), indices);

    struct Case {
        int32_t submesh;
        std::vector<uint32_t> triangles;
    };
    // Strip 0 1 2 3 gives 012 and then 123, whose first two indices are swapped to 213 so that
    // both face the same way. Each quad is split along its first and third corner: 0 1 2 3 becomes
    // 012 and 023.
    const Case cases[] = {{0, {2, 1, 3}},
                          {1, {0, 1, 2, 2, 1, 3}},  // the odd triangle keeps the first one's winding
                          {2, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.submesh);
        // Set anew in every round, because the call shortens out.length to what it wrote and the
        // next submesh may need more.
        out = {storage, 16, 0};
        Call<void>("MeshLike_GetTriangles", mesh, c.submesh, uint8_t{0}, int32_t{-1}, &out);
        // Fatal on a mismatch, since the next line builds a vector from out.length elements of the
        // storage.
        ASSERT_EQ(out.length, static_cast<int32_t>(c.triangles.size()));
        EXPECT_EQ(std::vector<uint32_t>(storage, storage + out.length), c.triangles);
    }
    out = {storage, 16, 0};
    // An empty submesh is not an error: it answers with status 4. Submesh 4, one past the last,
    // raises below.
    Call<void>("MeshLike_GetTriangles", mesh, int32_t{3}, uint8_t{0}, int32_t{-1}, &out);
    EXPECT_EQ(out.status, 4);
    for (const char* name : {"MeshLike_GetIndices", "MeshLike_GetTriangles"})
        EXPECT_EQ(RaisedClass(name, mesh, int32_t{4}, uint8_t{0}, int32_t{-1}, &out), "System.ArgumentException")
            << name;
}

// A list record carries its storage, the room in it, a status and a size, in that order. The fill
// calls write at most as many elements as there is room for and set the size to that number; they
// cut the result short and do not raise.
TEST_F(MeshLikeCallsTest, FilledListsNeverGrowPastTheirStorage) {
    SetIndices({70000, 1, 2}, true, {{0, 3, 0, 0}, {0, 0, 0, 0}});
    uint16_t narrow[4] = {9, 9, 9, 9};
    ScriptListRecord list{narrow, 2, 0, 0};  // room for two of the three
    Call<void>("MeshLike_FillIndices16", mesh, &list, int32_t{0}, uint8_t{0}, int32_t{-1});
    EXPECT_EQ(list.size, 2);
    EXPECT_EQ(list.status, 1);
    // A 32-bit index read into 16-bit storage keeps its low bits, 70000 becoming 4464, without an
    // error.
    EXPECT_EQ(narrow[0], 70000 % 65536);
    EXPECT_EQ(narrow[1], 1);
    EXPECT_EQ(narrow[2], 9);  // past the storage: untouched

    uint32_t wide[4] = {};
    // The same three indices with room for four: everything fits, the size becomes 3 and the
    // status stays 0.
    list = {wide, 4, 0, 0};
    Call<void>("MeshLike_FillIndices32", mesh, &list, int32_t{0}, uint8_t{0}, int32_t{-1});
    EXPECT_EQ(list.size, 3);
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(std::vector<uint32_t>(wide, wide + 3), (std::vector<uint32_t>{70000, 1, 2}));
    list = {wide, 4, 0, 0};
    Call<void>("MeshLike_FillIndices32", mesh, &list, int32_t{1}, uint8_t{0}, int32_t{-1});
    EXPECT_EQ(list.status, 4);
    // A null pointer counts as no room even though the record claims five places, so the call
    // writes nothing and leaves a size of 0.
    list = {nullptr, 5, 0, 0};  // no storage at all
    Call<void>("MeshLike_FillIndices32", mesh, &list, int32_t{0}, uint8_t{0}, int32_t{-1});
    EXPECT_EQ(list.size, 0);
    // A negative room cannot be cut to fit and is refused with an exception.
    list = {wide, -1, 0, 0};
    EXPECT_EQ(RaisedClass("MeshLike_FillIndices32", mesh, &list, int32_t{0}, uint8_t{0}, int32_t{-1}),
              "System.ArgumentException");
}

TEST_F(MeshLikeCallsTest, BlendShapesAreFoundByNameAndIndexChecked) {
    // A null text pointer stands for a null string from the script. Whether it is refused depends
    // on the mesh: with no shapes the lookup answers -1 first, with shapes it raises.
    const ScriptStringView none{nullptr, 0};
    EXPECT_EQ(Call<int32_t>("MeshLike_GetBlendShapeIndex", mesh, &none), -1);  // no shapes: no check
    const char* names[2] = {"smile", "blink"};
    NamedMeshValue shapes[2]{};
    for (int i = 0; i < 2; ++i) {
        // Each name is set up with the label of the block before it is assigned text, as the
        // strings need initialising before use and destroying afterwards.
        ShortString_InitWithLabel(shapes[i].name, mesh->data->label);
        ShortString_Assign(shapes[i].name, names[i], std::strlen(names[i]));
    }
    // The array takes copies of the two entries: the originals are destroyed on the next line, and
    // the lookups below still find the names.
    StringIntArray_AssignRange48(mesh->data->namedValues, shapes, shapes + 2);
    for (NamedMeshValue& shape : shapes) ShortString_Destroy(shape.name);
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetBlendShapeCount", mesh), 2u);
    const std::u16string blink(u"blink"), missing(u"frown");
    ScriptStringView name = View(blink);
    // The result is the position in the array, so blink, stored second, is 1. A name that is not
    // there gives -1 without raising.
    EXPECT_EQ(Call<int32_t>("MeshLike_GetBlendShapeIndex", mesh, &name), 1);
    name = View(missing);
    EXPECT_EQ(Call<int32_t>("MeshLike_GetBlendShapeIndex", mesh, &name), -1);
    EXPECT_EQ(RaisedClass<int32_t>("MeshLike_GetBlendShapeIndex", mesh, &none), "System.NullReferenceException");
    // The message has to name the parameter. Raised makes the failing call a second time in order
    // to read its text.
    EXPECT_NE(Raised("MeshLike_GetBlendShapeIndex", mesh, &none).find("blendShapeName"), std::string::npos);

    ScriptStringView text{};
    Call<void>("MeshLike_GetBlendShapeName", mesh, int32_t{0}, &text);
    EXPECT_EQ(TakeText(&text), "smile");
    // Two shapes make 2 the first index past the end.
    for (int32_t bad : {-1, 2})
        EXPECT_EQ(RaisedClass("MeshLike_GetBlendShapeName", mesh, bad, &text), "System.ArgumentException");
}

// The level getters need a real level. Unlike MeshLike_GetIndexStart, where -1 means the submesh
// without levels, they refuse -1, and their message quotes whichever index was wrong.
TEST_F(MeshLikeCallsTest, LevelIndicesCheckBothIndicesAgainstTheirLimits) {
    SetIndices({0, 1, 2, 2, 1, 3, 3, 1, 0}, false, {{0, 9, 0, 100}});
    SharedVertexData* data = mesh->data;
    data->lodCount = 2;
    // One submesh, so a single inner array, holding a start and count pair for each of the two
    // levels.
    LabeledArrayOfArrays_Resize(data->lodRanges, 1);
    LabeledArray_ResizeFill(data->lodRanges[0], 4, 0);
    const int32_t levels[] = {0, 9, 3, 3};  // level 1: the second triangle
    std::memcpy(data->lodRanges[0].data, levels, sizeof levels);

    uint32_t wide[9] = {};
    ScriptOutArray out{wide, 9, 0};
    // Level 1 covers indices 3 to 5, which are 2, 1, 3. With base vertex 100 added they arrive as
    // 102, 101, 103, and the length drops from 9 to 3.
    Call<void>("MeshLike_GetLevelIndices32", mesh, int32_t{0}, int32_t{1}, uint8_t{1}, &out);
    EXPECT_EQ(out.length, 3);
    EXPECT_EQ(std::vector<uint32_t>(wide, wide + 3), (std::vector<uint32_t>{102, 101, 103}));
    uint16_t narrow[9] = {};
    out = {narrow, 9, 0};
    // Level 0 is the whole range of nine, read without the base vertex into 16-bit storage.
    Call<void>("MeshLike_GetLevelIndices16", mesh, int32_t{0}, int32_t{0}, uint8_t{0}, &out);
    EXPECT_EQ(out.length, 9);
    EXPECT_EQ(narrow[8], 0);
    EXPECT_EQ(narrow[5], 3);

    struct Bad {
        int32_t submesh, level;
        const char* quoted;  // the index the message quotes
    };
    for (const Bad& b : {Bad{1, 0, "Submesh index 1"}, Bad{-1, 0, "Submesh index -1"}, Bad{0, 2, "Level index 2"},
                         Bad{0, -1, "Level index -1"}}) {
        SCOPED_TRACE(b.quoted);
        // `out` still names the 16-bit storage when it is passed to the 32-bit call. That works
        // here because a bad index is refused before anything is written.
        for (const char* name : {"MeshLike_GetLevelIndices32", "MeshLike_GetLevelIndices16"}) {
            EXPECT_EQ(RaisedClass(name, mesh, b.submesh, b.level, uint8_t{0}, &out), "System.ArgumentException");
            EXPECT_NE(Raised(name, mesh, b.submesh, b.level, uint8_t{0}, &out).find(b.quoted), std::string::npos);
        }
        ScriptListRecord list{wide, 9, 0, 0};
        EXPECT_NE(Raised("MeshLike_GetLevelIndicesList", mesh, b.submesh, b.level, uint8_t{0}, &list).find(b.quoted),
                  std::string::npos);
    }

    // Into a list: its size follows the level's count.
    std::fill(std::begin(wide), std::end(wide), 0u);
    ScriptListRecord list{wide, 9, 0, 0};
    Call<void>("MeshLike_GetLevelIndicesList", mesh, int32_t{0}, int32_t{1}, uint8_t{1}, &list);
    EXPECT_EQ(list.size, 3);
    // The status is 1 although the list had room to spare, where MeshLike_FillIndices32 leaves 0
    // in the same situation. The two results cannot be read alike.
    EXPECT_EQ(list.status, 1);
    // The fourth element was cleared above and is still 0, so nothing was written past the level's
    // three indices.
    EXPECT_EQ(std::vector<uint32_t>(wide, wide + 4), (std::vector<uint32_t>{102, 101, 103, 0}));
}

// ---- Device buffers, index writes, notification ---------------------------------

class MeshBufferCallsTest : public MeshLikeCallsTest {
protected:
    // The tests below read back what the device was asked to do, so the current graphics device
    // has to be the recording one. The cast gives null for any other, and the assertion stops the
    // test there.
    void SetUp() override {
        MeshLikeCallsTest::SetUp();
        device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
        ASSERT_NE(device, nullptr);
    }
    // Buffers the test still holds are released while the device and library are up, hence before
    // the base TearDown.
    void TearDown() override {
        for (GpuBufferObject* buffer : wrapped) GpuBufferObject_Release(buffer);
        MeshLikeCallsTest::TearDown();
    }
    // Three vertices of position and texture coordinate, six 16-bit indices
    // in two submeshes, owed to the device.
    void Geometry(uint32_t vertices = 3) {
        SharedVertexData_SetVertexCount(mesh->data, vertices);
        // Each byte gets its position modulo 256, so a wrong offset or length in an upload shows
        // up when the bytes are compared.
        for (uint64_t i = 0; i < mesh->data->vertexBytes.count; ++i) mesh->data->vertexBytes.data[i] = uint8_t(i);
        SetIndices({0, 1, 2, 2, 1, 0}, false, {{0, 3, 0, 0}, {3, 3, 0, 0}});
        // Only marks the data as owed. The device buffers are made at the first access, so a test
        // can clear the device's records after this and still see their creation.
        MeshLike_UploadGeometry(mesh);
    }
    // Every buffer object a script receives carries a reference that must be given back. Keep
    // notes it for TearDown; a null passes through unrecorded, so the caller can still assert on
    // the result.
    GpuBufferObject* Keep(GpuBufferObject* buffer) {
        if (buffer != nullptr) wrapped.push_back(buffer);
        return buffer;
    }
    // buffer->device is the block behind this buffer object, not the fixture's own device. A
    // handle the device does not know gives an empty vector, which then fails a comparison instead
    // of crashing.
    std::vector<uint8_t> DeviceBytes(const GpuBufferObject* buffer) {
        const std::vector<uint8_t>* bytes = device->BufferBytes(buffer->device->handle);
        return bytes != nullptr ? *bytes : std::vector<uint8_t>();
    }
    // Reads the stored bytes as 16-bit values, so it suits only a mesh in the narrow format. The
    // empty case skips the copy, as the data pointer may be null then.
    std::vector<uint16_t> Indices16() {
        const LabeledArray<uint8_t>& bytes = mesh->data->indexBuffer.bytes;
        std::vector<uint16_t> out(bytes.count / 2);
        if (!out.empty()) std::memcpy(out.data(), bytes.data, bytes.count);
        return out;
    }

    RecordingGraphicsDevice* device = nullptr;
    // References the test still owes. A test that releases one itself must also take it out of
    // here, or TearDown would release it twice.
    std::vector<GpuBufferObject*> wrapped;
};

// The device holds a mesh's vertices as a vertex stream of the stream's own
// channels, made empty and filled by the upload; its indices are a plain
// buffer.
TEST_F(MeshBufferCallsTest, VerticesAreAVertexStreamOfTheirChannelsAndIndicesAPlainBuffer) {
    Geometry();
    // Cleared after Geometry, so the records hold what the first access does: it is the count call
    // below that creates the buffers and uploads.
    device->ClearRecords();
    EXPECT_EQ(Call<int32_t>("MeshLike_GetVertexBufferCount", mesh), 1);
    const uint32_t channels = VertexChannelTable_Stream(mesh->data->channelTable, 0).channelMask;
    ASSERT_NE(channels, 0u);
    const auto streams = device->Calls<device_call::CreateVertexStreams>();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_FALSE(streams[0].hasData);
    EXPECT_EQ(streams[0].bytes, mesh->data->vertexBytes.count);
    // Bit c of the mask and a nonzero dimension must agree for every channel, so the description
    // neither lacks a channel of the stream nor lists one that belongs elsewhere.
    for (int c = 0; c < kVertexChannelCount; ++c)
        EXPECT_EQ(streams[0].desc.channels[c].dimension != 0, (channels >> c & 1u) != 0) << "channel " << c;
    EXPECT_EQ(streams[0].result, mesh->buffers->vertex[0]->handle);
    // The stream was created without data, so these bytes can only have come from the update that
    // followed.
    EXPECT_EQ(*device->BufferBytes(streams[0].result),
              std::vector<uint8_t>(mesh->data->vertexBytes.begin(), mesh->data->vertexBytes.end()));
    const auto plain = device->Calls<device_call::CreateBuffer>();
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].result, mesh->buffers->index->handle);
    // Six indices of two bytes each.
    EXPECT_EQ(plain[0].size, 12u);
}

TEST_F(MeshBufferCallsTest, BuffersHoldTheMeshOnTheDeviceAndOutliveIt) {
    Geometry();
    EXPECT_EQ(Call<int32_t>("MeshLike_GetVertexBufferCount", mesh), 1);
    // The two pending marks are added up, so a sum of 0 means that neither upload is still owed.
    EXPECT_EQ(mesh->pendingVertexUpload + mesh->pendingIndexUpload, 0);  // uploaded on the first access

    GpuBufferObject* vertices = Keep(Call<GpuBufferObject*>("MeshLike_GetVertexBuffer", mesh, int32_t{0}));
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices->elementCount, 3u);
    EXPECT_EQ(vertices->elementSize, 20u);
    EXPECT_EQ(DeviceBytes(vertices), std::vector<uint8_t>(mesh->data->vertexBytes.begin(), mesh->data->vertexBytes.end()));
    EXPECT_TRUE(Call<bool>("GpuBufferObject_IsValid", vertices));
    GpuBufferObject* indices = Keep(Call<GpuBufferObject*>("MeshLike_GetIndexBuffer", mesh));
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(indices->elementCount, 6u);
    EXPECT_EQ(indices->elementSize, 2u);
    // The native pointer is compared with the address of the recorded bytes, which is what the
    // recording device gives as its native buffer.
    EXPECT_EQ(Call<void*>("MeshLike_GetNativeVertexBuffer", mesh, int32_t{0}),
              device->BufferBytes(vertices->device->handle)->data());
    EXPECT_EQ(Call<void*>("MeshLike_GetNativeIndexBuffer", mesh), device->BufferBytes(indices->device->handle)->data());

    // Kinds: at most 0 the vertices, 1 the indices; the rest the mesh does not keep.
    struct Kind {
        int32_t kind;
        const GpuBufferObject* same;  // null: raises
    };
    // Kinds below 0 count as the vertices, hence -3 next to 0.
    for (const Kind& k : {Kind{-3, vertices}, Kind{0, vertices}, Kind{1, indices}, Kind{2, nullptr}, Kind{3, nullptr},
                          Kind{9, nullptr}}) {
        SCOPED_TRACE(k.kind);
        if (k.same == nullptr) {
            EXPECT_EQ(RaisedClass<GpuBufferObject*>("MeshLike_GetBufferByKind", mesh, k.kind), "System.ArgumentException");
            continue;
        }
        GpuBufferObject* byKind = Keep(Call<GpuBufferObject*>("MeshLike_GetBufferByKind", mesh, k.kind));
        ASSERT_NE(byKind, nullptr);
        // Compared through the block behind the buffer objects, not through the objects
        // themselves, as each call hands over a reference of its own.
        EXPECT_EQ(byKind->device, k.same->device);
    }
    // The mesh has a single vertex stream, so 1 is already past the end.
    for (int32_t bad : {-1, 1, 4}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(RaisedClass<GpuBufferObject*>("MeshLike_GetVertexBuffer", mesh, bad), "System.ArgumentException");
        EXPECT_EQ(RaisedClass<void*>("MeshLike_GetNativeVertexBuffer", mesh, bad), "System.ArgumentException");
    }
    EXPECT_NE(Raised("MeshLike_GetVertexBuffer", mesh, int32_t{4}).find("mesh"), std::string::npos);  // names the mesh

    // Vertices of another count: new device buffers; the old ones stay for
    // their holders but are no longer usable.
    SharedVertexData_ResizeVertices(mesh->data, 5);
    // The resize went straight to the block. This mark is what makes the next access bring the
    // device up to date.
    MeshLike_MarkVerticesChanged(mesh);
    GpuBufferObject* larger = Keep(Call<GpuBufferObject*>("MeshLike_GetVertexBuffer", mesh, int32_t{0}));
    EXPECT_EQ(larger->elementCount, 5u);
    EXPECT_FALSE(Call<bool>("GpuBufferObject_IsValid", vertices));
    EXPECT_TRUE(Call<bool>("GpuBufferObject_IsValid", larger));
    // Taken after the new buffers exist and before any release, so the loop below measures only
    // what the releases destroy.
    const size_t destroyed = device->Calls<device_call::DestroyBuffer>().size();
    // `larger` belongs to the new block. Taking it out leaves the five references to the old one:
    // vertices, indices and the three found by kind.
    std::erase(wrapped, larger);
    for (size_t i = 0; i < wrapped.size(); ++i) {
        Call<void>("GpuBufferObject_Release", wrapped[i]);
        // The old block's two device buffers go with its last holder only.
        EXPECT_EQ(device->Calls<device_call::DestroyBuffer>().size(), destroyed + (i + 1 == wrapped.size() ? 2 : 0));
    }
    // The old references are gone now, so the list is rebuilt with the one still held. Otherwise
    // TearDown would release the others again.
    wrapped = {larger};

    // A mesh that goes while scripts hold its buffer.
    GpuBufferObject* orphan = nullptr;
    {
        // A mesh with automatic lifetime: the end of the block destroys it while `orphan` is still
        // held.
        MeshLike local(58);
        SharedVertexData_SetVertexCount(local.data, 2);
        orphan = Call<GpuBufferObject*>("MeshLike_GetVertexBuffer", &local, int32_t{0});
        ASSERT_NE(orphan, nullptr);
    }
    // The buffer object itself is still there to be asked; it answers that the mesh behind it is
    // gone.
    EXPECT_FALSE(Call<bool>("GpuBufferObject_IsValid", orphan));
    // This buffer never went through Keep, so the test gives its reference back itself.
    Call<void>("GpuBufferObject_Release", orphan);
}

// A changed usage word and an owed upload are separate marks. The usage change alone does not
// start an upload; it waits until indices or vertices are owed and is then cleared together with
// them.
TEST_F(MeshBufferCallsTest, AChangedUsageWithAnUploadOwedSyncsBeforeTheAccess) {
    Geometry();
    // Makes and fills the device buffers first, so that later updates can be told from the initial
    // ones.
    Call<int32_t>("MeshLike_GetVertexBufferCount", mesh);
    GpuBufferObject* before = Keep(Call<GpuBufferObject*>("MeshLike_GetIndexBuffer", mesh));
    Call<void>("MeshLike_SetIndexBufferUsage", mesh, uint32_t{4});
    EXPECT_EQ(mesh->uploadFlags & kMeshIndexUsageChanged, kMeshIndexUsageChanged);
    const size_t updates = device->Calls<device_call::UpdateBuffer>().size();
    // The usage flag is set at this point but no data is owed, so the access must leave the update
    // count as it was.
    Call<int32_t>("MeshLike_GetVertexBufferCount", mesh);  // nothing owed: nothing uploaded
    EXPECT_EQ(device->Calls<device_call::UpdateBuffer>().size(), updates);
    // Owing the indices is what makes the next access act on the changed usage.
    MeshLike_MarkIndicesChanged(mesh);
    Call<int32_t>("MeshLike_GetVertexBufferCount", mesh);
    EXPECT_EQ(mesh->uploadFlags & kMeshIndexUsageChanged, 0u);
    EXPECT_EQ(mesh->pendingIndexUpload, 0);
    EXPECT_GT(device->Calls<device_call::UpdateBuffer>().size(), updates);
    EXPECT_TRUE(Call<bool>("GpuBufferObject_IsValid", before));  // same sizes: the same buffers, refilled
}

// A renderer draws the mesh from its device buffers: data a script changed
// is uploaded once, before the first draw after the change, and the draws
// after it upload nothing.
TEST_F(MeshBufferCallsTest, DrawsReadTheDeviceBuffersAndAChangeUploadsOnce) {
    // Four vertices are needed: the second submesh's indices 2, 1, 0 with base vertex 1 reach
    // vertices 3, 2 and 1.
    Geometry(4);
    // The second submesh's indices name vertices from the second on.
    SubmeshDescriptor shifted{{}, {}, 0, 3, 3, 1, 1, 3};
    // Moves the second submesh to base vertex 1 while keeping its three indices from index 3 on.
    Call<void>("MeshLike_SetSubmeshData", mesh, int32_t{1}, &shifted);
    device->BeginFrame();
    // The first draw also creates the buffers, which is why mesh->buffers is checked only after
    // it.
    ASSERT_TRUE(MeshLike_DrawSubmesh(mesh, 1, -1));
    ASSERT_NE(mesh->buffers, nullptr);
    // Both handles are kept to show later that the same buffers were refilled and not replaced.
    const BufferHandle vertices = mesh->buffers->vertex[0]->handle, indices = mesh->buffers->index->handle;
    auto draws = device->Calls<device_call::DrawStreams>();
    ASSERT_EQ(draws.size(), 1u);
    // The index buffer travels in the header place of the draw, and the vertex streams follow in
    // their own array.
    EXPECT_EQ(draws[0].streams.header, DeviceStream_FromBuffer(indices));
    ASSERT_EQ(draws[0].streams.count, 1u);
    EXPECT_EQ(draws[0].streams.streams[0], DeviceStream_FromBuffer(vertices));
    ASSERT_EQ(draws[0].ranges.size(), 1u);
    // Ranges are given to the device in indices: 3 here, where the submesh record holds 6 bytes.
    EXPECT_EQ(draws[0].ranges[0].firstIndex, 3u);
    EXPECT_EQ(draws[0].ranges[0].indexCount, 3u);
    EXPECT_EQ(draws[0].ranges[0].baseVertex, 1u);
    EXPECT_EQ(draws[0].ranges[0].firstVertex, 1u);
    EXPECT_TRUE(draws[0].drawn);

    // The script writes indices: owed, and uploaded by the next draw only.
    const uint16_t written[3] = {3, 2, 1};
    // Source start 0, destination start 3, count 3: the second half of the buffer is overwritten
    // and the first stays 0, 1, 2.
    Call<void>("MeshLike_SetIndexData", mesh, static_cast<const void*>(written), int32_t{0}, int32_t{3}, int32_t{3});
    EXPECT_EQ(mesh->pendingIndexUpload, 1);
    size_t updates = device->Calls<device_call::UpdateBuffer>().size();
    // The owed upload happens inside this draw, before it reads the buffer, so the draw already
    // sees the new indices.
    ASSERT_TRUE(MeshLike_DrawSubmesh(mesh, 1, -1));
    EXPECT_EQ(mesh->pendingIndexUpload, 0);
    const auto uploaded = device->Calls<device_call::UpdateBuffer>();
    EXPECT_GT(uploaded.size(), updates);
    // Six 16-bit values with the low byte first: 0, 1, 2 from before and 3, 2, 1 as written.
    EXPECT_EQ(*device->BufferBytes(indices), (std::vector<uint8_t>{0, 0, 1, 0, 2, 0, 3, 0, 2, 0, 1, 0}));
    updates = uploaded.size();
    // The other submesh is drawn on purpose: the upload covered the whole mesh, so this draw has
    // nothing left to send either.
    ASSERT_TRUE(MeshLike_DrawSubmesh(mesh, 0, -1));
    EXPECT_EQ(device->Calls<device_call::UpdateBuffer>().size(), updates) << "nothing owed: nothing uploaded";
    draws = device->Calls<device_call::DrawStreams>();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[2].streams.streams[0], DeviceStream_FromBuffer(vertices)) << "the same buffers, refilled";
    EXPECT_EQ(draws[2].ranges[0].baseVertex, 0u) << "the first submesh has none";

    // A submesh the mesh lacks draws nothing.
    EXPECT_FALSE(MeshLike_DrawSubmesh(mesh, 2, -1));
    EXPECT_EQ(device->Calls<device_call::DrawStreams>().size(), 3u);
    device->EndFrame();
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

// Setting indices replaces one submesh's range within the shared buffer, so later submeshes move
// with it. Every refusal is followed by a look at the buffer, because a bad write must leave the
// indices as they were.
TEST_F(MeshBufferCallsTest, IndexWritesReplaceOneSubmeshAndRefuseWhatNamesNoVertex) {
    Geometry(4);
    uint16_t narrow[4] = {3, 2, 1, 0};
    // Room for four and a size of four: for the set calls the size, the last field, says how many
    // indices to take.
    ScriptListRecord list{narrow, 4, 0, 4};
    Call<void>("MeshLike_SetIndices16", mesh, &list, int32_t{0}, uint8_t{0}, int32_t{0});
    // Submesh 0 grows from three indices to four, and the old 2, 1, 0 of submesh 1 follow it
    // unchanged.
    EXPECT_EQ(Indices16(), (std::vector<uint16_t>{3, 2, 1, 0, 2, 1, 0}));
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetIndexStart", mesh, int32_t{1}, int32_t{-1}), 4u);  // the next submesh moved on
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetIndexCount", mesh, int32_t{0}, int32_t{-1}), 4u);
    EXPECT_EQ(mesh->pendingIndexUpload, 1);

    uint32_t wide[2] = {0, 1};
    list = {wide, 2, 0, 2};
    // Indices 0 and 1 with base vertex 2 name vertices 2 and 3, the last of the four, so this is
    // accepted. The 32-bit values are stored in the buffer's 16-bit format.
    Call<void>("MeshLike_SetIndices32", mesh, &list, int32_t{1}, uint8_t{0}, int32_t{2});
    EXPECT_EQ(Indices16(), (std::vector<uint16_t>{3, 2, 1, 0, 0, 1}));
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetBaseVertex", mesh, int32_t{1}), 2u);

    struct Bad {
        uint32_t value;
        int32_t submesh, baseVertex;
        const char* why;
    };
    // The limit applies to index plus base vertex: 2 + 2 = 4 is past the last vertex, 3. The last
    // case adds up to 70000 - 69999 = 1, a real vertex, but 70000 does not fit a 16-bit buffer.
    for (const Bad& b : {Bad{0, 2, 0, "no such submesh"}, Bad{4, 0, 0, "past the vertices"},
                         Bad{2, 0, 2, "past them with the base vertex"}, Bad{0, 0, -1, "negative base vertex"},
                         Bad{70000, 0, -70000 + 1, "too wide"}}) {
        SCOPED_TRACE(b.why);
        uint32_t one[1] = {b.value};
        list = {one, 1, 0, 1};
        EXPECT_EQ(RaisedClass("MeshLike_SetIndices32", mesh, &list, b.submesh, uint8_t{0}, b.baseVertex),
                  "System.ArgumentException");
        EXPECT_EQ(Indices16(), (std::vector<uint16_t>{3, 2, 1, 0, 0, 1}));
    }
    list = {narrow, 2, 0, 3};  // a size past the storage
    EXPECT_EQ(RaisedClass("MeshLike_SetIndices16", mesh, &list, int32_t{0}, uint8_t{0}, int32_t{0}),
              "System.ArgumentException");

    // Raw writes in the buffer's format, from native memory and from a managed array.
    const uint16_t raw[3] = {9, 8, 7};
    // Takes raw[1] and raw[2] and puts them at places 4 and 5. Raw writes copy values as they are:
    // 8 and 7 are stored although the mesh has four vertices.
    Call<void>("MeshLike_SetIndexData", mesh, static_cast<const void*>(raw), int32_t{1}, int32_t{4}, int32_t{2});
    EXPECT_EQ(Indices16(), (std::vector<uint16_t>{3, 2, 1, 0, 8, 7}));
    // Keep roots the array, so it stays alive over the calls that use it.
    ScriptObject* managed = runtime->Keep(runtime->NewArray(runtime->FindClass("mscorlib", "System", "UInt16"), 2));
    reinterpret_cast<uint16_t*>(ScriptArray_Data(managed))[1] = 5;
    // One element from position 1 of the array, the 5, goes to place 0 of the buffer.
    Call<void>("MeshLike_SetIndexDataManaged", mesh, managed, int32_t{1}, int32_t{0}, int32_t{1});
    EXPECT_EQ(Indices16()[0], 5);
    struct Range {
        int32_t dataStart, bufferStart, count;
    };
    // Both ends are checked: 5 + 2 = 7 is past the six indices of the buffer, 1 + 2 = 3 is past
    // the two elements of the array, and a negative start is refused on either side.
    for (const Range& r : {Range{0, 5, 2}, Range{0, -1, 1}, Range{-1, 0, 1}, Range{1, 0, 2}}) {
        SCOPED_TRACE(std::to_string(r.dataStart) + " " + std::to_string(r.bufferStart) + " " + std::to_string(r.count));
        EXPECT_EQ(RaisedClass("MeshLike_SetIndexDataManaged", mesh, managed, r.dataStart, r.bufferStart, r.count),
                  "System.ArgumentException");
    }
    EXPECT_EQ(Indices16(), (std::vector<uint16_t>{5, 2, 1, 0, 8, 7}));
    // The range would fit, but 4-byte elements do not match the buffer's 16-bit format, so the
    // element size is checked as well.
    ScriptObject* wrongWidth = runtime->Keep(runtime->NewArray(runtime->int32Class(), 2));
    EXPECT_EQ(RaisedClass("MeshLike_SetIndexDataManaged", mesh, wrongWidth, int32_t{0}, int32_t{0}, int32_t{1}),
              "System.ArgumentException");

    // A submesh from the script's descriptor: first index counted in indices.
    SubmeshDescriptor descriptor{{1, 2, 3}, {4, 5, 6}, 1, 2, 4, 1, 0, 4};
    Call<void>("MeshLike_SetSubmeshData", mesh, int32_t{1}, &descriptor);
    const SubMeshRecord& stored = mesh->data->subMeshes[1];
    // The descriptor's first index of 2 becomes a byte offset of 4 with 16-bit indices.
    EXPECT_EQ(stored.firstIndex, 4u);  // bytes
    EXPECT_EQ(stored.indexCount, 4u);
    EXPECT_EQ(stored.topology, 1u);
    EXPECT_EQ(stored.baseVertex, 1u);
    EXPECT_EQ(stored.boundsExtent[2], 6.0f);
    // The first asks for indices 3 to 6 of a buffer that ends at 5; the second has a topology
    // number that is not accepted. In both cases the record written before has to stay.
    for (SubmeshDescriptor bad : {SubmeshDescriptor{{}, {}, 0, 3, 4, 0, 0, 0}, SubmeshDescriptor{{}, {}, 6, 0, 3, 0, 0, 0}}) {
        EXPECT_EQ(RaisedClass("MeshLike_SetSubmeshData", mesh, int32_t{1}, &bad), "System.ArgumentException");
        EXPECT_EQ(mesh->data->subMeshes[1].indexCount, 4u);
    }
    EXPECT_EQ(RaisedClass("MeshLike_SetSubmeshData", mesh, int32_t{2}, &descriptor), "System.ArgumentException");
}

// Counts the two calls a mesh makes to its listeners. The counters are plain members, so one
// listener can be attached to several meshes and add up their calls.
class CountingMeshListener : public MeshLikeListener {
public:
    void OnMeshDestroyed(MeshLike*) override { ++destroyed; }
    void OnMeshChanged(MeshLike*) override { ++changed; }
    int destroyed = 0;
    int changed = 0;
};

TEST_F(MeshBufferCallsTest, ChangesReachTheNotificationAndThenTheListeners) {
    Watch();
    CountingMeshListener first, second;
    MeshLike_AddListener(mesh, &first);
    MeshLike_AddListener(mesh, &second);
    Call<void>("MeshLike_NotifyChanged", mesh);
    EXPECT_EQ(changes->Count(), 1);
    // Two listeners, one call each; with the quiet flag set below, the sum has to stay at 2.
    EXPECT_EQ(first.changed + second.changed, 2);
    mesh->uploadFlags |= kMeshQuietChanges;  // the listeners are kept out, the notification is not
    Call<void>("MeshLike_NotifyChanged", mesh);
    EXPECT_EQ(changes->Count(), 2);
    EXPECT_EQ(first.changed + second.changed, 2);
    // The listeners are locals of this test and the mesh lives on until TearDown, so both have to
    // be taken off before they go out of scope.
    MeshLike_RemoveListener(mesh, &first);
    MeshLike_RemoveListener(mesh, &second);
    {
        // Destroying a mesh tells the listeners still attached to it. `first` has been taken off
        // the other mesh, so its single call comes from this one.
        MeshLike local(58);
        MeshLike_AddListener(&local, &first);
    }
    EXPECT_EQ(first.destroyed, 1);
}

// ---- Blend-shape frames, skin, bind matrices ------------------------------------

class MeshShapeCallsTest : public MeshLikeCallsTest {
protected:
    // Frames are passed as managed arrays of vectors, so the class has to exist: it is defined, at
    // 12 bytes for three floats, only when the runtime does not know it. Two vertices mean that
    // each full set of deltas below has six floats.
    void SetUp() override {
        MeshLikeCallsTest::SetUp();
        vector3 = runtime->FindClass("Orrery", "Orrery", "Vector3");
        if (vector3 == nullptr) vector3 = runtime->DefineValueType("Orrery", "Orrery", "Vector3", 12, 4);
        SharedVertexData_SetVertexCount(mesh->data, 2);
    }
    // A managed array of vectors, rooted for the test.
    ScriptObject* Vectors(const std::vector<float>& values) {
        // Three floats make one element, so the number of values must be a multiple of three: the
        // copy below takes all of them, while the array has room for whole vectors only.
        ScriptObject* array = runtime->Keep(runtime->NewArray(vector3, static_cast<uint32_t>(values.size() / 3)));
        if (!values.empty()) std::memcpy(ScriptArray_Data(array), values.data(), values.size() * sizeof(float));
        return array;
    }
    // The length is the array's own count of vectors times three, so elements a call left
    // untouched are returned as well.
    std::vector<float> Floats(ScriptObject* array) {
        const auto* data = reinterpret_cast<const float*>(ScriptArray_Data(array));
        return {data, data + 3 * ScriptArray_RawLength(array)};
    }
    // Adds a frame with position deltas only; the two null arrays leave out the others, and those
    // then read back as zero.
    void AddFrame(const char16_t* name, float weight, const std::vector<float>& deltas) {
        const std::u16string text(name);
        const ScriptStringView view = View(text);
        Call<void>("MeshLike_AddBlendShapeFrame", mesh, &view, weight, Vectors(deltas), static_cast<ScriptObject*>(nullptr),
                   static_cast<ScriptObject*>(nullptr));
    }

    ScriptClass* vector3 = nullptr;
};

TEST_F(MeshShapeCallsTest, FramesKeepTheirShapeInOrderOfWeight) {
    // One vector per vertex: the first vertex moves by 1 in x, the second by 1 in y.
    AddFrame(u"smile", 0.5f, {1, 0, 0, 0, 1, 0});
    AddFrame(u"blink", 1.0f, {0, 0, 7, 0, 0, 8});
    AddFrame(u"smile", 1.0f, {-3, 0, 0, 0, 2, 0});  // inserted before blink's frame
    // Three frames but two shapes: a name that exists gets another frame, a new name gets a new
    // shape. Shapes are numbered in the order they first appeared, so smile is 0 and blink is 1.
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetBlendShapeCount", mesh), 2u);
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetBlendShapeFrameCount", mesh, int32_t{0}), 2u);
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetBlendShapeFrameCount", mesh, int32_t{1}), 1u);
    EXPECT_EQ(Call<float>("MeshLike_GetBlendShapeFrameWeight", mesh, int32_t{0}, int32_t{1}), 1.0f);
    EXPECT_EQ(Call<float>("MeshLike_GetBlendShapeFrameWeight", mesh, int32_t{1}, int32_t{0}), 1.0f);

    // Filled with nines, so that a value the call did not write can be told from a zero it did.
    ScriptObject* vertices = Vectors(std::vector<float>(6, 9.0f));
    ScriptObject* normals = Vectors(std::vector<float>(9, 9.0f));  // longer than needed
    Call<void>("MeshLike_GetBlendShapeFrameVertices", mesh, int32_t{1}, int32_t{0}, vertices, normals,
               static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(Floats(vertices), (std::vector<float>{0, 0, 7, 0, 0, 8}));
    // The frame was added without normals, so the two vertices read zero, and the third vector,
    // beyond the vertex count, keeps its nines.
    EXPECT_EQ(Floats(normals), (std::vector<float>{0, 0, 0, 0, 0, 0, 9, 9, 9}));
    float extent[3] = {};
    Call<void>("MeshLike_GetBlendShapeExtent", mesh, int32_t{0}, extent);
    // The largest absolute delta per axis over both frames of smile: x from 1 and -3 is 3, y from
    // 1 and 2 is 2, and z never moves.
    EXPECT_EQ(std::vector<float>(extent, extent + 3), (std::vector<float>{3, 2, 0}));

    // Shape and frame indices each raise their own error, naming the index.
    struct Bad {
        int32_t shape, frame;
        const char* quoted;
    };
    // Shape 0 has two frames and shape 1 has one. The last two cases use a valid shape, so the
    // error has to name the frame.
    for (const Bad& b : {Bad{2, 0, "Blend shape 2"}, Bad{-1, 0, "Blend shape -1"}, Bad{0, 2, "Frame 2"},
                         Bad{1, -1, "Frame -1"}}) {
        SCOPED_TRACE(b.quoted);
        EXPECT_NE(Raised("MeshLike_GetBlendShapeFrameWeight", mesh, b.shape, b.frame).find(b.quoted), std::string::npos);
        EXPECT_NE(Raised("MeshLike_GetBlendShapeFrameVertices", mesh, b.shape, b.frame, vertices, normals,
                         static_cast<ScriptObject*>(nullptr))
                      .find(b.quoted),
                  std::string::npos);
    }
    EXPECT_EQ(RaisedClass<uint32_t>("MeshLike_GetBlendShapeFrameCount", mesh, int32_t{2}), "System.ArgumentException");
    EXPECT_EQ(RaisedClass("MeshLike_GetBlendShapeExtent", mesh, int32_t{2}, extent), "System.ArgumentException");
    // One vector for a mesh of two vertices: a longer array is accepted above, a shorter one is
    // refused.
    ScriptObject* tooShort = Vectors({0, 0, 0});
    EXPECT_EQ(RaisedClass("MeshLike_GetBlendShapeFrameVertices", mesh, int32_t{0}, int32_t{0}, tooShort,
                          static_cast<ScriptObject*>(nullptr), static_cast<ScriptObject*>(nullptr)),
              "System.ArgumentException");

    // Refused frames change nothing.
    const std::u16string smile(u"smile");
    const ScriptStringView smileView = View(smile);
    struct Refused {
        float weight;
        std::vector<float> deltas;
        const char* why;
    };
    // A new frame's weight must be strictly above the shape's last one, so an equal 1.0 is
    // refused. NaN has no order at all, and one vector cannot cover two vertices.
    const Refused refused[] = {{1.0f, {0, 0, 0, 0, 0, 0}, "not above the last weight"},
                               {std::numeric_limits<float>::quiet_NaN(), {0, 0, 0, 0, 0, 0}, "NaN"},
                               {2.0f, {0, 0, 0}, "fewer deltas than vertices"}};
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(RaisedClass("MeshLike_AddBlendShapeFrame", mesh, &smileView, r.weight, Vectors(r.deltas),
                              static_cast<ScriptObject*>(nullptr), static_cast<ScriptObject*>(nullptr)),
                  "System.ArgumentException");
        EXPECT_EQ(Call<uint32_t>("MeshLike_GetBlendShapeFrameCount", mesh, int32_t{0}), 2u);
    }
    // The weight of 5 and the two deltas passed below would be accepted by themselves, so the
    // refusal comes from the stored data no longer adding up.
    mesh->data->blendShapeDeltas.count -= 1;  // stored frames that lost a delta
    EXPECT_EQ(RaisedClass("MeshLike_AddBlendShapeFrame", mesh, &smileView, 5.0f, Vectors({0, 0, 0, 0, 0, 0}),
                          static_cast<ScriptObject*>(nullptr), static_cast<ScriptObject*>(nullptr)),
              "System.ArgumentException");
    // The count is put back at once, so the block is whole again for the next call and for its
    // destruction.
    mesh->data->blendShapeDeltas.count += 1;
    const ScriptStringView none{nullptr, 0};
    EXPECT_EQ(RaisedClass("MeshLike_AddBlendShapeFrame", mesh, &none, 2.0f, Vectors({0, 0, 0, 0, 0, 0}),
                          static_cast<ScriptObject*>(nullptr), static_cast<ScriptObject*>(nullptr)),
              "System.NullReferenceException");
}

TEST_F(MeshShapeCallsTest, ClearingShapesLeavesASharedBlockAsItWas) {
    AddFrame(u"smile", 1.0f, {1, 0, 0, 0, 1, 0});
    // Started after the frame was added, so only the clearing is counted.
    Watch();
    SharedVertexData* shared = mesh->data;
    // As with the usage words, a second reference forces the mesh to move to a block of its own
    // before it changes anything.
    SharedVertexData_AddRef(shared);
    Call<void>("MeshLike_ClearBlendShapes", mesh);
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetBlendShapeCount", mesh), 0u);
    // Names and deltas have to go together; deltas left behind would no longer match the frames
    // that describe them.
    EXPECT_EQ(mesh->data->blendShapeDeltas.count, 0u);
    EXPECT_EQ(shared->namedValues.count, 1u);  // the other holder keeps its shapes
    EXPECT_EQ(changes->Count(), 1);
    SharedVertexData_Release(shared);
    AddFrame(u"again", 1.0f, {0, 0, 0, 0, 0, 0});  // a cleared mesh takes new shapes
    EXPECT_EQ(Call<uint32_t>("MeshLike_GetBlendShapeFrameCount", mesh, int32_t{0}), 1u);
}

// The influences are a packed form worked out from the skin channel: one count per vertex and one
// list of bone and weight pairs without the zero weights. GetSkinRecords, by contrast, returns the
// full records of four.
TEST_F(MeshShapeCallsTest, SkinInfluencesAreDerivedFromTheSkinChannels) {
    EXPECT_EQ(Call<uint64_t>("MeshLike_GetSkinInfluenceCount", mesh), 0u);
    // Without a skin the getters answer 0 and null and do not raise, so a caller has to check for
    // null.
    EXPECT_EQ(Call<const void*>("MeshLike_GetSkinInfluences", mesh), nullptr);
    MeshSkinRecord out[4] = {};
    ScriptOutArray records{out, 4, 0};
    Call<void>("MeshLike_GetSkinRecords", mesh, &records);
    EXPECT_EQ(records.status, 4);  // no skin: nothing

    // Vertex 0 has two weights that are not zero, for bones 3 and 1. Vertex 1 has its only one in
    // the second place, for bone 5, so a reader that took just the first entries would miss it.
    const MeshSkinRecord skin[2] = {{{0.75f, 0.25f, 0, 0}, {3, 1, 0, 0}}, {{0, 1, 0, 0}, {0, 5, 0, 0}}};
    Mesh_SetVertexChannel(mesh->data, kVertexChannelSkinWeights, skin);
    records = {out, 4, 0};
    Call<void>("MeshLike_GetSkinRecords", mesh, &records);
    ASSERT_EQ(records.length, 2);
    // Records come back byte for byte, zero weights included.
    EXPECT_EQ(std::memcmp(out, skin, sizeof skin), 0);

    // Two influences of vertex 0 and one of vertex 1.
    EXPECT_EQ(Call<uint64_t>("MeshLike_GetSkinInfluenceCount", mesh), 3u);
    const auto* perVertex = Call<const uint8_t*>("MeshLike_GetSkinInfluencesPerVertex", mesh);
    ASSERT_NE(perVertex, nullptr);
    EXPECT_EQ(perVertex[0], 2);
    EXPECT_EQ(perVertex[1], 1);  // a zero weight is no influence
    const auto* weights = Call<const MeshBoneWeight*>("MeshLike_GetSkinInfluences", mesh);
    ASSERT_NE(weights, nullptr);
    // The list has no gaps: vertex 0 takes entries 0 and 1, so entry 2 is the one influence of
    // vertex 1. The counts per vertex are needed to find where a vertex starts.
    EXPECT_EQ(weights[2].bone, 5);
    EXPECT_EQ(weights[2].weight, 1.0f);

    // Changed vertices are derived again.
    const MeshSkinRecord single[2] = {{{1, 0, 0, 0}, {2, 0, 0, 0}}, {{1, 0, 0, 0}, {2, 0, 0, 0}}};
    Mesh_SetVertexChannel(mesh->data, kVertexChannelSkinWeights, single);
    // The channel was written straight into the block, so this call is what tells the mesh that
    // its vertices changed. The count then falls from 3 to one per vertex.
    MeshLike_MarkVerticesChanged(mesh);
    EXPECT_EQ(Call<uint64_t>("MeshLike_GetSkinInfluenceCount", mesh), 2u);
}

TEST_F(MeshShapeCallsTest, BindMatricesAreTheMeshsOwnAndFillNoMoreThanTheList) {
    VertexDataMatrix matrices[2] = {};
    // One distinct element in each matrix is enough to tell them apart and to see that they are
    // whole.
    matrices[0].m[0] = 1;
    matrices[1].m[15] = 2;
    ScriptArraySpan span{matrices, 2};
    Call<void>("MeshLike_SetBindMatrices", mesh, &span);
    ASSERT_EQ(mesh->data->matrices.count, 2u);
    EXPECT_EQ(mesh->data->matrices[1].m[15], 2.0f);

    VertexDataMatrix out[2] = {};
    // Room for exactly the two matrices: they are copied into the script's storage, with status 0.
    ScriptOutArray result{out, 2, 0};
    Call<void>("MeshLike_GetBindMatrices", mesh, &result);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(out[0].m[0], 1.0f);
    // When the length does not match, the result is pointed at the mesh's own storage. That
    // pointer is good only while the mesh keeps these matrices, so a caller must take what it
    // needs before they change.
    result = {out, 1, 0};
    Call<void>("MeshLike_GetBindMatrices", mesh, &result);
    EXPECT_EQ(result.status, 2);  // pointed at the mesh's own matrices, never handed a copy
    EXPECT_EQ(result.data, mesh->data->matrices.data);

    VertexDataMatrix room[1] = {};
    // A list is never repointed: one place gets the first matrix, and the second is left out.
    ScriptListRecord list{room, 1, 0, 0};
    Call<void>("MeshLike_FillBindMatrices", mesh, &list);
    EXPECT_EQ(list.size, 1);
    EXPECT_EQ(list.status, 1);
    EXPECT_EQ(room[0].m[0], 1.0f);

    // An empty span clears the matrices, and its null pointer is no error. A negative count is
    // refused below.
    span = {nullptr, 0};
    Call<void>("MeshLike_SetBindMatrices", mesh, &span);
    EXPECT_EQ(mesh->data->matrices.count, 0u);
    span = {matrices, -1};
    EXPECT_EQ(RaisedClass("MeshLike_SetBindMatrices", mesh, &span), "System.ArgumentException");
}

// What a mesh's entry points write is its stored form: a copy made with
// Object_Instantiate, a mesh read from the original's content blob and the
// JSON text all keep it. Every registered MeshLike_Set... entry point is
// either set here or named with the reason it is not a stored value, so a
// new setter fails until it is covered.
TEST_F(MeshShapeCallsTest, WhatTheEntryPointsWroteSurvivesACopyABlobAndJsonText) {
    // Only the names are looked up. The text beside them tells the reader whether the test sets
    // the value or why it need not.
    const std::map<std::string, const char*> kSetters = {
        {"MeshLike_SetSubmeshCount", "set"},
        {"MeshLike_SetSubmeshData", "set"},
        {"MeshLike_SetLevelFactors", "set"},
        {"MeshLike_SetVertexBufferUsage", "set"},
        {"MeshLike_SetIndexBufferUsage", "set"},
        {"MeshLike_SetBindMatrices", "set"},
        {"MeshLike_SetIndices16", "set"},
        {"MeshLike_SetIndices32", "writes the same index data as the 16-bit form"},
        {"MeshLike_SetIndexData", "writes the same index data as the 16-bit form"},
        {"MeshLike_SetIndexDataManaged", "writes the same index data as the 16-bit form"},
    };
    for (size_t t = 0; t < BindingTable_RegisteredCount(); ++t)
        for (const BindingEntry& entry : BindingTable_RegisteredAt(t)) {
            const std::string name = entry.name;
            // rfind from position 0 finds the prefix only at the very start, so this reads as
            // "starts with". An entry that merely contains the text further on is left alone.
            if (name.rfind("MeshLike_Set", 0) == 0) {
                EXPECT_EQ(kSetters.count(name), 1u) << name << " is not covered";
            }
        }

    // Submeshes have to exist before indices can be put into one, so the count is set first.
    Call<void>("MeshLike_SetSubmeshCount", mesh, int32_t{2});
    uint16_t narrow[3] = {1, 0, 1};
    ScriptListRecord list{narrow, 3, 0, 3};
    // The fixture gave the mesh two vertices, so 0 and 1 are the index values it can take.
    Call<void>("MeshLike_SetIndices16", mesh, &list, int32_t{1}, uint8_t{0}, int32_t{0});
    SubmeshDescriptor descriptor{{1, 2, 3}, {4, 5, 6}, 1, 0, 3, 1, 0, 1};
    Call<void>("MeshLike_SetSubmeshData", mesh, int32_t{1}, &descriptor);
    Call<void>("MeshLike_SetLevelFactors", mesh, 2.5f, 0.25f);
    Call<void>("MeshLike_SetVertexBufferUsage", mesh, int32_t{4});
    Call<void>("MeshLike_SetIndexBufferUsage", mesh, int32_t{8});
    VertexDataMatrix matrices[1] = {};
    matrices[0].m[5] = 3;
    ScriptArraySpan span{matrices, 1};
    Call<void>("MeshLike_SetBindMatrices", mesh, &span);
    // One shape with two frames and one with a single frame, so that a mix-up of frames and shapes
    // in any of the three forms would show.
    AddFrame(u"smile", 0.5f, {1, 0, 0, 0, 1, 0});
    AddFrame(u"smile", 1.0f, {2, 0, 0, 0, 2, 0});
    AddFrame(u"blink", 1.0f, {0, 0, 7, 0, 0, 8});

    // What the getters read of a mesh.
    auto observed = [&](MeshLike* m) {
        // Everything goes into one flat list of floats, so that two meshes compare with a single
        // ==. The counts here are small enough for a float to hold them exactly.
        std::vector<float> values;
        values.push_back(float(Call<int32_t>("MeshLike_GetSubmeshCount", m)));
        for (int32_t s = 0; s < 2; ++s) {
            values.push_back(float(Call<int32_t>("MeshLike_GetIndexStart", m, s, int32_t{-1})));
            values.push_back(float(Call<int32_t>("MeshLike_GetIndexCount", m, s, int32_t{-1})));
            values.push_back(float(Call<int32_t>("MeshLike_GetBaseVertex", m, s)));
            values.push_back(float(Call<int32_t>("Mesh_SubmeshTopology", m, s)));
        }
        values.push_back(float(Call<int32_t>("MeshLike_GetIndexFormat", m)));
        values.push_back(float(Call<int32_t>("MeshLike_GetTotalIndexCount", m)));
        values.push_back(float(Call<int32_t>("MeshLike_GetVertexCount", m)));
        float factors[2] = {};
        Call<void>("MeshLike_GetLevelFactors", m, factors);
        values.insert(values.end(), factors, factors + 2);
        values.push_back(float(Call<int32_t>("MeshLike_GetVertexBufferUsage", m)));
        values.push_back(float(Call<int32_t>("MeshLike_GetIndexBufferUsage", m)));
        const int32_t shapes = Call<int32_t>("MeshLike_GetBlendShapeCount", m);
        // The number of shapes is part of the list, and the loops below follow the mesh's own
        // counts, so a lost shape or frame changes the list as well as its length.
        values.push_back(float(shapes));
        for (int32_t i = 0; i < shapes; ++i) {
            const int32_t frames = Call<int32_t>("MeshLike_GetBlendShapeFrameCount", m, i);
            for (int32_t j = 0; j < frames; ++j) {
                values.push_back(Call<float>("MeshLike_GetBlendShapeFrameWeight", m, i, j));
                ScriptObject* vertices = Vectors(std::vector<float>(6, 0.0f));
                Call<void>("MeshLike_GetBlendShapeFrameVertices", m, i, j, vertices, static_cast<ScriptObject*>(nullptr),
                           static_cast<ScriptObject*>(nullptr));
                const std::vector<float> deltas = Floats(vertices);
                values.insert(values.end(), deltas.begin(), deltas.end());
            }
        }
        VertexDataMatrix out[1] = {};
        ScriptOutArray result{out, 1, 0};
        Call<void>("MeshLike_GetBindMatrices", m, &result);
        values.push_back(float(result.length));
        // Read through result.data and not from `out`, because the call may point the result at
        // the mesh's own matrices.
        values.insert(values.end(), static_cast<const VertexDataMatrix*>(result.data)->m,
                      static_cast<const VertexDataMatrix*>(result.data)->m + 16);
        return values;
    };
    // Taken once, before any copy is made, as the reference for both the copy and the loaded mesh.
    const std::vector<float> expected = observed(mesh);
    // Wrap supplies the managed object of a mesh, which the JSON call takes. No text comes back as
    // an empty string, so the field checks at the end would fail and not crash.
    auto json = [&](MeshLike* m) {
        auto* text = Call<ScriptObject*>("ScriptObject_ToJsonText", Wrap(m), false);
        return text != nullptr ? StandInRuntime::StringUtf8(text) : std::string();
    };

    // The copy is reached through its managed object. The cast gives null if the result is no
    // mesh, which the assertion catches.
    auto* copy = dynamic_cast<MeshLike*>(ManagedToNativeObject(Call<ScriptObject*>("Object_Instantiate", Wrap(mesh))));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(observed(copy), expected);
    EXPECT_EQ(json(copy), json(mesh));
    // One mark for vertices and one for indices: both uploads are owed, so the copy does not share
    // the original's device buffers.
    EXPECT_EQ(copy->pendingVertexUpload + copy->pendingIndexUpload, 2) << "a copy builds its own device buffers";

    std::vector<uint8_t> blob(1 << 16);
    // Returns the number of bytes used, which is what the read below is given, not the full 65536
    // of the buffer.
    const int32_t used = Call<int32_t>("ContentBlob_Write", static_cast<EngineObject*>(mesh), blob.data(),
                                       static_cast<int32_t>(blob.size()));
    ASSERT_GT(used, 0);
    // A second mesh made the way SetUp makes the first. Its name differs, which does not matter to
    // the comparison, as the name is not among the values read.
    auto* managed = static_cast<ScriptObject*>(host->newObject("Mesh"));
    const std::u16string name(u"loaded");
    const ScriptStringView view = View(name);
    Call<void>("NamedObject_CreateForManaged", managed, &view);
    auto* loaded = static_cast<MeshLike*>(ManagedToNativeObject(managed));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(Call<bool>("ContentBlob_Read", static_cast<EngineObject*>(loaded), blob.data(), used));
    EXPECT_EQ(observed(loaded), expected);
    // The values above hold only the number of vertices, so the size of their stored bytes is
    // compared separately.
    EXPECT_EQ(loaded->data->vertexBytes.count, mesh->data->vertexBytes.count);

    // The text is checked for the presence of its fields, and one shape's name, but it is not read
    // back into a mesh here.
    const std::string text = json(mesh);
    for (const char* field : {"\"subMeshes\"", "\"indexBytes\"", "\"vertexData\"", "\"blendShapes\"", "\"smile\"",
                              "\"levelFactors\"", "\"vertexBufferUsage\""})
        EXPECT_NE(text.find(field), std::string::npos) << field << " in " << text;
}

}  // namespace
}  // namespace orrery
