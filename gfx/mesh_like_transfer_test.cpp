// The mesh's stored form: the round-trip suite over a mesh holding every
// stored part, a read that wakes the mesh owing both uploads, and stored
// data that does not hold together failing the read and leaving the mesh
// empty rather than half read.
#include "gfx/mesh_like_transfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "serialize/streams/stream_test_support.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;
const char* const kMeshName = "Mesh";

using Placed = testing::RoundTripPlacedObject<MeshLike, kLabel>;
using Members = testing::OneTransferMembers<MeshLike, kMeshName, decltype([](auto& o, auto& t) { MeshLike_Transfer(o, t); })>;

// Gives the stored form of a mesh, which the tests use as its value: two meshes count as equal
// when they write the same bytes.
std::vector<uint8_t> Bytes(MeshLike& mesh) {
    testing::WriterFixture w;
    Members::Write(&mesh, &w.writer);
    return w.Bytes();
}

// Three vertices of position and texture coordinate, 32-bit indices, two
// submeshes with levels, a bind matrix, two blend shapes, level factors and
// usage words: a value other than the default in every stored part.
void FillMesh(MeshLike& mesh) {
    SharedVertexData* g = mesh.data;
    SharedVertexData_SetVertexCount(g, 3);
    // Each byte is its offset plus one, so a shifted or missing byte changes the result.
    for (uint64_t i = 0; i < g->vertexBytes.count; ++i) g->vertexBytes.data[i] = static_cast<uint8_t>(i + 1);
    g->indexBuffer.is32Bit = 1;
    const uint32_t indices[6] = {0, 1, 2, 2, 1, 0};
    // Six 32-bit indices make 24 bytes, which suits the format set just above; the read would
    // refuse a length that is not a whole number of indices.
    LabeledArray_Resize(g->indexBuffer.bytes, sizeof indices);
    std::memcpy(g->indexBuffer.bytes.data, indices, sizeof indices);
    // The submesh count has to be set before the loop, which writes into records that must already
    // exist.
    MeshLike_SetSubmeshCount(&mesh, 2);
    for (uint32_t s = 0; s < 2; ++s) {
        SubMeshRecord& r = g->subMeshes[s];
        // The terms in s make the two records differ, so swapped records would show. The step of
        // 12 is the size of three 32-bit indices, putting the second submesh at byte 12.
        r = SubMeshRecord{{0, 0}, {1.0f + s, 2, 3}, {0.5f, 0.5f, 0.5f}, 12 * s, 3, s, s, 0, 3};
    }
    VertexDataMatrix m{};
    for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i) * 0.5f;
    // Room is made first, then the element is written, and the count is set by hand last.
    LabeledArray_Realloc64A16(g->matrices, 1);
    g->matrices.data[0] = m;
    g->matrices.count = 1;
    const float deltas[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::string error;
    // Two frames for "smile" and one for "frown" give three weights. At three vertices a frame
    // that is 9 deltas, or 81 stored floats, the totals the spoiled cases below are measured
    // against. The frames differ in which of the optional arrays they pass, so absent ones are
    // covered as well.
    ASSERT_TRUE(MeshLike_AddBlendShapeFrame(&mesh, "smile", 5, 0.5f, deltas, 3, deltas, 3, nullptr, 0, &error)) << error;
    ASSERT_TRUE(MeshLike_AddBlendShapeFrame(&mesh, "smile", 5, 1.0f, deltas, 3, nullptr, 0, deltas, 3, &error)) << error;
    ASSERT_TRUE(MeshLike_AddBlendShapeFrame(&mesh, "frown", 5, 1.0f, deltas, 3, nullptr, 0, nullptr, 0, &error)) << error;
    g->lodCount = 2;
    // Only the first submesh gets ranges; the second keeps an empty array, so a level list of
    // length zero is stored too.
    LabeledArrayOfArrays_Resize(g->lodRanges, 2);
    const int32_t levels[4] = {0, 3, 0, 2};
    LabeledArray_AssignRange(g->lodRanges[0], levels, levels + 4);
    ASSERT_TRUE(MeshLike_SetFloatPairValue(&mesh, 0, 2.0f));
    ASSERT_TRUE(MeshLike_SetFloatPairValue(&mesh, 1, 0.25f));
    g->vertexBufferUsage = 5;
    g->indexBufferUsage = 6;
}

struct MeshLikeRoundTrip : Members, Placed {
    static constexpr size_t kTrailingPadding = 0;
    static void Fill(MeshLike& mesh) { FillMesh(mesh); }
    // Comparing stored bytes leaves out run-time state such as pending uploads, which may differ
    // between the two meshes.
    static void ExpectEqual(MeshLike& a, MeshLike& b) { EXPECT_EQ(Bytes(a), Bytes(b)); }
};

TEST(MeshLikeTransfer, AReadMeshOwesBothUploadsAndKeepsTheShapesByName) {
    MeshLike* source = Placed::Create();
    FillMesh(*source);
    const std::vector<uint8_t> bytes = Bytes(*source);
    MeshLike* read = Placed::Create();
    testing::ReaderFixture r(bytes);
    Members::Read(read, &r.reader);
    ASSERT_FALSE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(read->pendingVertexUpload, 1);
    EXPECT_EQ(read->pendingIndexUpload, 1);
    // "frown" was added second, so its index is 1, and "smile" at index 0 holds two frames.
    EXPECT_EQ(MeshLike_FindBlendShape(read->data, "frown", 5), 1);
    EXPECT_EQ(read->data->namedValues[0].frameCount, 2u);
    float vertices[9] = {};
    // Copies the only frame of "frown" with normals and tangents left out. Its last float is the z
    // of the third vertex, 9 in the source deltas, so a wrong frame offset or stride would be
    // likely to show here.
    EXPECT_EQ(MeshLike_CopyBlendShapeFrame(read->data, 1, 0, vertices, nullptr, nullptr, 3), 3u);
    EXPECT_EQ(vertices[8], 9.0f);
    ASSERT_EQ(read->data->lodRanges.count, 2u);
    // Level 1 of submesh 0 is the second pair in {0, 3, 0, 2}, whose count is 2.
    EXPECT_EQ(MeshLike_IndexCount(read->data, 0, 1), 2u);
    EXPECT_EQ(Bytes(*read), bytes);
    Placed::Destroy(source);
    Placed::Destroy(read);
}

// Spoils one part of a full mesh at a time, writes it, and expects the read to refuse it.
TEST(MeshLikeTransfer, StoredDataThatDoesNotHoldTogetherFailsAndLeavesAnEmptyMesh) {
    struct Case {
        const char* name;
        std::function<void(SharedVertexData*)> spoil;
    };
    // Each case breaks a rule of HoldsTogether. Seven index bytes are no multiple of four; five
    // frames exceed three weights; 8 deltas are not the 9 that three frames of three vertices
    // need; a frame size of 2 asks for 6 deltas where 9 are stored; and three level lists
    // outnumber two submeshes. The counts lowered by hand stay within what FillMesh allocated, so
    // the write reads no memory beyond it.
    const Case cases[] = {
        {"an index format of 2", [](SharedVertexData* g) { g->indexBuffer.is32Bit = 2; }},
        {"index bytes of no whole index", [](SharedVertexData* g) { g->indexBuffer.bytes.count = 7; }},
        {"frames past the weights", [](SharedVertexData* g) { g->namedValues[1].frameCount = 5; }},
        {"deltas for fewer vertices", [](SharedVertexData* g) { g->blendShapeDeltas.count = 8; }},
        {"frames made for other vertices", [](SharedVertexData* g) { g->blendShapeVertexCount = 2; }},
        {"levels of a submesh it lacks", [](SharedVertexData* g) { LabeledArrayOfArrays_Resize(g->lodRanges, 3); }},
        {"a first level factor of 0", [](SharedVertexData* g) { g->floatPair[0] = 0.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshLike* source = Placed::Create();
        FillMesh(*source);
        c.spoil(source->data);
        const std::vector<uint8_t> bytes = Bytes(*source);
        MeshLike* read = Placed::Create();
        // The target is filled first, so the zero counts below prove that the old contents were
        // dropped and not just that nothing was read.
        FillMesh(*read);
        testing::ReaderFixture r(bytes);
        Members::Read(read, &r.reader);
        EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader));
        EXPECT_EQ(read->data->vertexCount, 0u);
        EXPECT_EQ(read->data->subMeshes.count, 0u);
        EXPECT_EQ(read->data->namedValues.count, 0u);
        Placed::Destroy(source);
        Placed::Destroy(read);
    }
}

}  // namespace
}  // namespace orrery

namespace orrery::testing {
// The suite is instantiated in the namespace that holds it. Inside orrery::testing a plain
// testing::Types would look in the wrong namespace, hence the leading colons.
INSTANTIATE_TYPED_TEST_SUITE_P(MeshLike, TransferRoundTrip, ::testing::Types<MeshLikeRoundTrip>);
}  // namespace orrery::testing
