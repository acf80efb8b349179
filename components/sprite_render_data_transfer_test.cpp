/*
 * Checks the schema, checked read, binary read, binary write and remap of a sprite's draw data
 * against bytes and schema trees built in memory. Fill puts recognisable values into a record,
 * WriteBinary turns it into bytes, and ExpectFilled compares what a read puts into a second, fresh
 * record. A checked read also needs a tree that describes the same bytes: BuildTree gives it for
 * the current layout, WriteVersion1 and WriteVersion2 for the older ones. The fixed offsets in the
 * tests follow from the sizes chosen in Fill, so a change there moves them.
 */
#include "components/sprite_render_data_transfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/vertex_data_transfer.h"
#include "serialize/streams/stream_test_support.h"
#include "serialize/transfer/value_type_transfer.h"

namespace orrery {
namespace {

using namespace orrery::testing;

// Differs from the legacy labels 1 and 77 in the header.
constexpr MemoryLabel kLabel = 42;

// Ties construction and destruction of the draw data to scope, so a test that leaves early through
// a failed ASSERT still destroys it.
struct Record {
    Record() { SpriteDrawData_Construct(&data, kLabel); }
    ~Record() { SpriteDrawData_Destroy(&data); }
    SpriteDrawData data;
};

// Expects a freshly constructed record whose geometry block is not shared, since it writes
// straight through meshBlock. The values differ from field to field, so a swapped or skipped field
// shows up in a comparison.
void Fill(SpriteDrawData& d) {
    TransferArray_Resize(d.namedReferences, 2);
    ShortString_Assign(d.namedReferences[0].name, "left", 4);
    ShortString_Assign(d.namedReferences[1].name, "a longer name than fits inline", 30);
    SharedVertexData* g = d.meshBlock;
    SharedVertexData_ResizeVertices(g, 3);
    for (uint64_t i = 0; i < g->vertexBytes.count; ++i) g->vertexBytes[i] = static_cast<uint8_t>(i);
    // The count is in 16-bit indices: 3 of them give the 6 bytes filled below.
    FloatPairArray_Resize(g, 3);
    for (int i = 0; i < 6; ++i) g->indexBuffer.bytes[i] = static_cast<uint8_t>(0xA0 + i);
    TransferArray_Resize(g->subMeshes, 1);
    // After the leading pair come the two bounds triples and then the six integers 1 to 6; the
    // stored form puts the integers first.
    g->subMeshes[0] = {{0, 0}, {7, 8, 9}, {10, 11, 12}, 1, 2, 3, 4, 5, 6};
    TransferArray_Resize(g->matrices, 1);
    for (int i = 0; i < 16; ++i) g->matrices[0].m[i] = static_cast<float>(i);
    const float rect[4] = {1.5f, 2.5f, 3.5f, 4.5f};
    std::memcpy(d.pixelRect, rect, 16);
    d.rectOffset[0] = 5;
    d.rectOffset[1] = 6;
    d.secondaryOffset[0] = 7;
    d.secondaryOffset[1] = 8;
    d.renderFlags = 0x12345678;
    for (int i = 0; i < 4; ++i) d.texCoordMapping[i] = 20.0f + static_cast<float>(i);
    d.texCoordScale = 0.75f;
}

// The ASSERT on each count comes before the indexing that relies on it. A failed ASSERT leaves
// only this helper, and the calling test carries on.
void ExpectFilled(const SpriteDrawData& d) {
    ASSERT_EQ(d.namedReferences.count, 2u);
    EXPECT_EQ(std::string(ShortString_CStr(d.namedReferences[1].name)), "a longer name than fits inline");
    const SharedVertexData* g = d.meshBlock;
    EXPECT_EQ(g->vertexCount, 3u);
    // Three vertices of 20 bytes each, 12 for the position and 8 for the texture coordinate.
    ASSERT_EQ(g->vertexBytes.count, 60u);
    EXPECT_EQ(g->vertexBytes[59], 59);
    ASSERT_EQ(g->indexBuffer.bytes.count, 6u);
    EXPECT_EQ(g->indexBuffer.bytes[5], 0xA5);
    ASSERT_EQ(g->subMeshes.count, 1u);
    EXPECT_EQ(g->subMeshes[0].vertexCount, 6u);
    EXPECT_EQ(g->subMeshes[0].topology, 3u);
    EXPECT_EQ(g->subMeshes[0].boundsExtent[2], 12.0f);
    ASSERT_EQ(g->matrices.count, 1u);
    EXPECT_EQ(g->matrices[0].m[13], 13.0f);
    EXPECT_EQ(d.pixelRect[3], 4.5f);
    EXPECT_EQ(d.secondaryOffset[1], 8.0f);
    EXPECT_EQ(d.renderFlags, 0x12345678u);
    EXPECT_EQ(d.texCoordMapping[3], 23.0f);
    EXPECT_EQ(d.texCoordScale, 0.75f);
}

// Takes the record by non-const reference because writing can replace its meshBlock with a private
// copy.
std::vector<uint8_t> WriteBinary(SpriteDrawData& d) {
    WriterFixture w;
    SpriteRenderData_BinaryWrite(&d, &w.writer);
    return w.Bytes();
}

// The transfer adds its fields to the node that is open, so the enclosing node is begun and ended
// here. ReadChecked looks up the same "Base" name and type name.
void BuildTree(SpriteDrawData& d, SchemaTree* tree) {
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, tree, 0);
    Stream_BeginNode(&sw, "Base", kSpriteRenderDataTypeName, &d, 0);
    SpriteRenderData_SchemaTree(&d, &sw);
    Stream_EndNode(&sw);
}

// Opens the outer field, runs the body on the reader inside it and then aligns, as an enclosing
// record would. The bytes and the tree must describe the same fields in the same order. The body
// has to leave its result in something it captures, because nothing is returned.
template <class Body>
void ReadChecked(const std::vector<uint8_t>& bytes, const SchemaTree& tree, Body&& body,
                 uint8_t legacySkip = 0) {
    MemoryBlockSource source(bytes);
    CheckedFieldReader checked;
    CheckedFieldReader_Open(&checked, &source, &tree, 0);
    // Set after opening and before the first field, so that it is in force for the whole read.
    checked.legacySkip = legacySkip;
    ASSERT_GT(Stream_BeginNamedField(&checked, "Base", kSpriteRenderDataTypeName, nullptr, 1), 0);
    body(&checked);
    Stream_AlignAfterField(&checked);
    EXPECT_FALSE(BinaryStreamReader_Failed(&checked));
}

// Copies the value out because an offset need not suit the alignment of T. The caller must keep
// offset plus sizeof(T) within the vector.
template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

TEST(SpriteRenderDataTransfer, BinaryRoundTripInEveryBlockSize) {
    Record in;
    Fill(in.data);
    const std::vector<uint8_t> bytes = WriteBinary(in.data);
    // Blocks of 4 and 24 bytes are smaller than the 60 vertex bytes, so one list has to be
    // gathered from several blocks.
    for (uint64_t blockSize : {4u, 24u, 0u}) {
        SCOPED_TRACE(blockSize);
        ReaderFixture r(bytes, blockSize);
        Record out;
        SpriteRenderData_BinaryRead(&out.data, &r.reader);
        EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
        // Ending exactly at the last byte shows that the read consumes as much as the write
        // produced, padding included.
        EXPECT_EQ(static_cast<size_t>(r.Position()), bytes.size());
        ExpectFilled(out.data);
    }
}

TEST(SpriteRenderDataTransfer, StoredLayoutOfGeometryMembers) {
    Record in;
    Fill(in.data);
    // Without the names, whose lengths vary, every later offset is a fixed number.
    TransferArray_Resize(in.data.namedReferences, 0);
    const std::vector<uint8_t> bytes = WriteBinary(in.data);
    // Two references of 12 bytes, an empty named-reference list.
    EXPECT_EQ(At<int32_t>(bytes, 24), 0);
    // The sub-range: count, its six values, then the bounds.
    size_t p = 28;
    EXPECT_EQ(At<int32_t>(bytes, p), 1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(At<uint32_t>(bytes, p + 4 + 4 * i), static_cast<uint32_t>(i + 1));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(At<float>(bytes, p + 28 + 4 * i), static_cast<float>(7 + i));
    p += 4 + 48;
    // Index bytes, padded to 4.
    EXPECT_EQ(At<int32_t>(bytes, p), 6);
    EXPECT_EQ(bytes[p + 4 + 5], 0xA5);
    // Count and data end at 4 + 6 = 10, so bytes 10 and 11 are padding and the next member starts
    // at 12.
    EXPECT_EQ(bytes[p + 10], 0);
    p += 12;
    // Vertex data: count, two channel words (position, texture coordinate), bytes.
    EXPECT_EQ(At<uint32_t>(bytes, p), 3u);
    // Five channel words are stored, 20 bytes in all, and the two in use are the first and the
    // fifth, at p + 8 and p + 24.
    EXPECT_EQ(At<int32_t>(bytes, p + 4), 5);
    EXPECT_EQ(At<uint32_t>(bytes, p + 8), 0x03000000u);
    // Read from the low byte up, the word is 0, 12, 0, 2: the texture coordinate starts at byte
    // 12, behind the position, and has 2 components. The position word above has offset 0 and 3
    // components.
    EXPECT_EQ(At<uint32_t>(bytes, p + 24), 0x02000C00u);
    p += 28;
    EXPECT_EQ(At<int32_t>(bytes, p), 60);
    // 4 bytes of count and 60 of data; 64 is already a multiple of 4, so no padding follows.
    p += 64;
    // The matrix by rows: row 0 is elements 0, 4, 8, 12 of the column-major array.
    EXPECT_EQ(At<int32_t>(bytes, p), 1);
    const float rows[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    for (int k = 0; k < 16; ++k) EXPECT_EQ(At<float>(bytes, p + 4 + 4 * k), rows[k]) << k;
    p += 68;
    EXPECT_EQ(At<float>(bytes, p), 1.5f);
    // The rectangle takes 16 bytes and the two offset pairs 8 each, which puts the flags at 32.
    // The four mapping floats then fill 36 to 51 and the scale sits at 52.
    EXPECT_EQ(At<uint32_t>(bytes, p + 32), 0x12345678u);
    EXPECT_EQ(At<float>(bytes, p + 52), 0.75f);
    EXPECT_EQ(bytes.size(), p + 56);
}

TEST(SpriteRenderDataTransfer, WritingASharedBlockMakesItUniqueFirst) {
    Record a;
    Fill(a.data);
    Record b;
    // Gives up the block b was built with and takes a counted reference to a's, so that each
    // record's destruction releases one reference it really holds.
    SharedVertexData_Release(b.data.meshBlock);
    SharedVertexData_AddRef(a.data.meshBlock);
    b.data.meshBlock = a.data.meshBlock;
    SharedVertexData* shared = a.data.meshBlock;
    WriteBinary(b.data);
    EXPECT_NE(b.data.meshBlock, shared);
    EXPECT_EQ(a.data.meshBlock, shared);
    // The count was 2 while both records held the block; making b's copy dropped b's share.
    EXPECT_EQ(shared->refCount.load(), 1);
    // Reading into the private copy leaves the other record's block alone.
    ReaderFixture r(WriteBinary(b.data));
    // Changes the private copy so that the 0 expected at the end can only come from the read, not
    // from a value left over.
    b.data.meshBlock->vertexBytes[0] = 0xEE;
    SpriteRenderData_BinaryRead(&b.data, &r.reader);
    EXPECT_EQ(shared->vertexBytes[0], 0);
    EXPECT_EQ(b.data.meshBlock->vertexBytes[0], 0);
}

TEST(SpriteRenderDataTransfer, SchemaAndCheckedReadRoundTrip) {
    Record in;
    Fill(in.data);
    SchemaTree tree;
    BuildTree(in.data, &tree);
    // BuildTree sets no version itself, so the 3 comes from the schema transfer.
    EXPECT_EQ(tree.nodes[0].version, kSpriteRenderDataVersion);
    const std::vector<uint8_t> bytes = WriteBinary(in.data);
    Record out;
    ReadChecked(bytes, tree, [&](CheckedFieldReader* r) { SpriteRenderData_CheckedRead(&out.data, r); });
    ExpectFilled(out.data);
}

TEST(SpriteRenderDataTransfer, TruncatedAndInconsistentDataFailTheStream) {
    Record in;
    Fill(in.data);
    const std::vector<uint8_t> bytes = WriteBinary(in.data);
    // The cuts fall inside the first texture reference, twice within the named reference list, and
    // one byte before the end, so the last one loses only part of the final float.
    for (size_t cut : {size_t{3}, size_t{30}, size_t{70}, bytes.size() - 1}) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        ReaderFixture r(part);
        Record out;
        SpriteRenderData_BinaryRead(&out.data, &r.reader);
        EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader)) << cut;
    }
    // A vertex count that disagrees with the stored bytes leaves no vertices.
    TransferArray_Resize(in.data.namedReferences, 0);
    std::vector<uint8_t> bad = WriteBinary(in.data);
    // The vertex count follows 28 bytes of references and empty list, 52 of sub-range and 12 of
    // padded indices, which makes 92, as in the layout test.
    const size_t vertexCountAt = 28 + 52 + 12;
    // Overwrites the low byte, turning 3 into 200. At 20 bytes each, 200 vertices would need 4000
    // bytes, while 60 are stored.
    bad[vertexCountAt] = 200;
    ReaderFixture r(bad);
    Record out;
    SpriteRenderData_BinaryRead(&out.data, &r.reader);
    EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader));
    // Count and bytes are cleared together, so the block never claims vertices it has no data for.
    EXPECT_EQ(out.data.meshBlock->vertexCount, 0u);
    EXPECT_EQ(out.data.meshBlock->vertexBytes.count, 0u);
}

// ---- older layouts -------------------------------------------------------------

struct LegacyGeometry {
    // The element is the real LegacyVertex of the upgrade code; the indices are 16 bits wide.
    std::vector<LegacyVertex> vertices;
    std::vector<uint16_t> indices;
};

// Version 1: two references, then the vertex and index lists.
void WriteVersion1(const LegacyGeometry& g, SchemaTree* tree, std::vector<uint8_t>* bytes) {
    // The tree and the bytes are produced separately here, so both halves must list the same
    // members in the same order: a reference, the vertices, the indices.
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, tree, 0);
    const int32_t ref = 0;
    Stream_BeginNode(&sw, "Base", kSpriteRenderDataTypeName, nullptr, 0);
    SchemaTree_FieldOf<ValueKind::ObjectRef>(&sw, ref, "texture", 0);
    SchemaTree_ArrayField(&sw, "vertices", schema_type::kVector, nullptr, [](SchemaTreeWriter* w) {
        const LegacyVertex scratch{};
        Stream_BeginNode(w, kSchemaArrayDataName, "LegacyVertex", &scratch, 0);
        // The element node carries a version of its own, separate from the record's version on
        // node 0 that the tests set.
        SchemaTreeWriter_Current(w).version = 2;
        SchemaTree_Struct3x4Nodes(w, scratch.position, "position", 0);
        SchemaTree_Struct2x4Nodes(w, scratch.uv, "uv", 0);
        Stream_EndNode(w);
    });
    // The schema depends on the element type and not on the contents, so an empty list describes
    // the indices.
    LabeledArray<uint16_t> none;
    SchemaTree_Field(&sw, none, "indices");
    Stream_EndNode(&sw);

    WriterFixture w;
    BinaryStreamWriter_WriteObjectRef(&ref, &w.writer);
    BinaryStreamWriter_WriteArrayWith<LegacyVertex>(&w.writer, std::span<const LegacyVertex>(g.vertices),
                                                    [](const LegacyVertex& v, BinaryStreamWriter* bw) {
                                                        // Position and texture coordinate are written as
                                                        // 4-byte words, 20 bytes per vertex, and the test
                                                        // later compares their bits exactly.
                                                        BinaryStreamWriter_WriteInt32x3(bw, v.position);
                                                        BinaryStreamWriter_WriteInt32x2(bw, v.uv);
                                                    });
    BinaryStreamWriter_WritePlainArray<uint16_t>(&w.writer, std::span<const uint16_t>(g.indices));
    *bytes = w.Bytes();
}

TEST(SpriteRenderDataTransfer, Version1VertexListBecomesChannelsAndOneSubRange) {
    LegacyGeometry g;
    for (int i = 0; i < 4; ++i)
        g.vertices.push_back({{float(i), float(i) + 0.5f, -1.0f}, {float(i) / 4, 1.0f - float(i) / 4}});
    g.indices = {0, 1, 2, 2, 3, 0};
    SchemaTree tree;
    std::vector<uint8_t> bytes;
    WriteVersion1(g, &tree, &bytes);
    // The checked read takes the stored version from the tree, so marking the root node is what
    // selects the old route.
    tree.nodes[0].version = 1;
    Record out;
    ReadChecked(bytes, tree, [&](CheckedFieldReader* r) { SpriteRenderData_CheckedRead(&out.data, r); });
    SharedVertexData* d = out.data.meshBlock;
    ASSERT_EQ(d->indexBuffer.bytes.count, 12u);
    uint16_t indices[6];
    // Copied out because the index buffer is a plain byte array: 12 bytes are six 16-bit indices.
    std::memcpy(indices, d->indexBuffer.bytes.data, 12);
    EXPECT_EQ(indices[4], 3);
    ASSERT_EQ(d->vertexCount, 4u);
    for (uint32_t k = 0; k < 4; ++k) {
        VertexChannelView pos, uv;
        // The view resolves channel and vertex number to an address, so the test does not depend
        // on how the upgrade laid the channels out.
        VertexChannel_View(&pos, &d->channelTable, d->vertexBytes.data, kVertexChannelPosition, k);
        VertexChannel_View(&uv, &d->channelTable, d->vertexBytes.data, kVertexChannelTexCoord0, k);
        EXPECT_EQ(std::memcmp(pos.data, g.vertices[k].position, 12), 0) << k;
        EXPECT_EQ(std::memcmp(uv.data, g.vertices[k].uv, 8), 0) << k;
    }
    ASSERT_EQ(d->subMeshes.count, 1u);
    const SubMeshRecord& s = d->subMeshes[0];
    const uint32_t six[6] = {s.firstIndex, s.indexCount,  s.topology,
                             s.baseVertex, s.firstVertex, s.vertexCount};
    // The one sub-range covers everything: 6 indices from 0, topology 0, base and first vertex 0,
    // and 4 vertices.
    const uint32_t expected[6] = {0, 6, 0, 0, 0, 4};
    EXPECT_EQ(std::memcmp(six, expected, sizeof(six)), 0);
}

TEST(SpriteRenderDataTransfer, Version1WithLegacySkipTakesTheNewerRoute) {
    LegacyGeometry g;
    g.vertices.push_back({{1, 2, 3}, {0, 0}});
    g.indices = {0, 0, 0};
    SchemaTree tree;
    std::vector<uint8_t> bytes;
    WriteVersion1(g, &tree, &bytes);
    // The same version 1 data as in the test before, but legacySkip is 1 this time. The old lists
    // are then passed over, the stream still does not fail, and the block stays empty.
    tree.nodes[0].version = 1;
    Record out;
    ReadChecked(
        bytes, tree, [&](CheckedFieldReader* r) { SpriteRenderData_CheckedRead(&out.data, r); }, 1);
    EXPECT_EQ(out.data.meshBlock->vertexCount, 0u);
    EXPECT_EQ(out.data.meshBlock->indexBuffer.bytes.count, 0u);
    EXPECT_EQ(out.data.meshBlock->subMeshes.count, 0u);
}

// Version 2: the current layout plus skin entries stored apart.
void WriteVersion2(SpriteDrawData& d, const std::vector<LegacySkinEntry>& skin, SchemaTree* tree,
                   std::vector<uint8_t>* bytes) {
    // Skin entries come last in both the tree and the bytes. The schema transfer stamps the
    // current version 3 on the root, so the 2 can only be set once it has run.
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, tree, 0);
    Stream_BeginNode(&sw, "Base", kSpriteRenderDataTypeName, &d, 0);
    SpriteRenderData_SchemaTree(&d, &sw);
    SchemaTree_ArrayField(&sw, "skin", schema_type::kVector, nullptr, [](SchemaTreeWriter* w) {
        Stream_BeginNode(w, kSchemaArrayDataName, "SkinEntry", nullptr, 0);
        // Eight 4-byte members make an entry of 32 bytes, four weights before four indices. They
        // are all declared as plain words, which is enough because only their bits are compared.
        const char* names[8] = {"weight0", "weight1", "weight2", "weight3",
                                "index0",  "index1",  "index2",  "index3"};
        for (const char* n : names) SchemaTree_ValueNode(w, n, uint32_t{0});
        Stream_EndNode(w);
    });
    Stream_EndNode(&sw);
    (*tree).nodes[0].version = 2;
    WriterFixture w;
    SpriteRenderData_BinaryWrite(&d, &w.writer);
    BinaryStreamWriter_WritePlainArray<LegacySkinEntry>(&w.writer, std::span<const LegacySkinEntry>(skin));
    *bytes = w.Bytes();
}

TEST(SpriteRenderDataTransfer, Version2SkinEntriesMoveIntoChannel12OnlyWhenCountsMatch) {
    Record in;
    Fill(in.data);  // three vertices
    std::vector<LegacySkinEntry> skin(3);
    for (uint32_t k = 0; k < 3; ++k)
        for (uint32_t j = 0; j < 8; ++j) skin[k].values[j] = 100 * k + j;
    // Three entries match the three vertices and are merged; two do not match and are dropped as a
    // whole, without failing the stream.
    for (size_t entries : {size_t{3}, size_t{2}}) {
        SCOPED_TRACE(entries);
        std::vector<LegacySkinEntry> stored(skin.begin(),
                                            skin.begin() + static_cast<std::ptrdiff_t>(entries));
        SchemaTree tree;
        std::vector<uint8_t> bytes;
        WriteVersion2(in.data, stored, &tree, &bytes);
        Record out;
        ReadChecked(bytes, tree, [&](CheckedFieldReader* r) { SpriteRenderData_CheckedRead(&out.data, r); });
        SharedVertexData* d = out.data.meshBlock;
        ASSERT_EQ(d->vertexCount, 3u);
        if (entries == 2) {
            // A dimension of 0 marks a channel that is not present.
            EXPECT_EQ(d->channelTable.channels[kVertexChannelSkinWeights].dimension, 0);
            continue;
        }
        EXPECT_NE(d->channelTable.channels[kVertexChannelSkinWeights].dimension, 0);
        EXPECT_NE(d->channelTable.channels[kVertexChannelSkinIndices].dimension, 0);
        for (uint32_t k = 0; k < 3; ++k) {
            VertexChannelView v;
            VertexChannel_View(&v, &d->channelTable, d->vertexBytes.data, kVertexChannelSkinWeights, k);
            // One comparison of 32 bytes covers both channels, so the skin indices must lie
            // directly behind the weights. For k = 2 the words run from 200 to 207.
            EXPECT_EQ(std::memcmp(v.data, &skin[k], 32), 0) << k;
        }
        // The vertices kept their positions.
        EXPECT_EQ(d->vertexBytes[59], 59);
    }
}

// ---- remap ---------------------------------------------------------------------

class RecordingRemapper : public InstanceIdRemapper {
public:
    // Logs each id with its flags in call order. Adding 1000 makes a written-back id easy to tell
    // from an untouched one, as when 4 becomes 1004.
    const int32_t* Remap(int32_t* scratch, int32_t id, uint32_t flags) override {
        seen.push_back(id);
        flagsSeen.push_back(flags);
        *scratch = id + 1000;
        return scratch;
    }
    std::vector<int32_t> seen;
    std::vector<uint32_t> flagsSeen;
};

// The textures and then the named references are remapped; a named
// reference never marks the touched byte, and the reference-free geometry
// members only have their flags pushed.
TEST(SpriteRenderDataTransfer, NamedReferenceRemapNeverMarksTouched) {
    Record in;
    in.data.mainTexture = 3;
    in.data.secondTexture = 4;
    TransferArray_Resize(in.data.namedReferences, 2);
    in.data.namedReferences[0].reference = 5;
    in.data.namedReferences[1].reference = 7;
    RecordingRemapper remapper;
    RemapContext context;
    context.remapper = &remapper;
    context.writeBack = 1;
    context.currentFlags = 3;
    // Starts out set, so the 0 expected below shows that the remap cleared it and did not merely
    // leave it alone.
    context.touched = 1;
    SpriteRenderData_Remap(&in.data, &context);
    EXPECT_EQ(remapper.seen, (std::vector<int32_t>{3, 4, 5, 7}));
    EXPECT_EQ(remapper.flagsSeen, (std::vector<uint32_t>{3, 3, 3, 3}));
    EXPECT_EQ(in.data.secondTexture, 1004);
    EXPECT_EQ(in.data.namedReferences[1].reference, 1007);
    EXPECT_EQ(context.touched, 0);
    // An empty stack shows that each push of flags during the remap was matched by a pop.
    EXPECT_EQ(context.flagsStack.count, 0u);
}

}  // namespace
}  // namespace orrery
