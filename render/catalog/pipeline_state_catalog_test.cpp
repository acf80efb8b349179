/*
 * Tests the catalog from its stored bytes up to live recording. The first tests mostly build
 * streams word by word or write them from a catalog, and hold the binary read, the checked read
 * and the schema tree to them; the round-trip suite then runs a filled catalog through the class's
 * transfer entries. The later fixtures extend each other: CatalogTest owns one catalog,
 * CollectionVariants adds a shader and description values, and the recording and rekey fixtures
 * add a device or the identity tables. The recording target and frame callback are shared by the
 * process, so the recording fixture takes the callback off after each test.
 */
#include "render/catalog/pipeline_state_catalog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/hashing/crc32.h"
#include "core/memory/memory_label.h"
#include "objects/identity/instance_id_map.h"
#include "gfx/material.h"
#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"
#include "serialize/catalog/catalog_schema.h"
#include "serialize/streams/checked_field_reader.h"
#include "render/catalog/pipeline_state_catalog_transfer.h"
#include "serialize/transfer/schema_tree.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/streams/stream_test_support.h"
#include "serialize/transfer/transfer_round_trip_suite.h"
#include "render/catalog/pipeline_state_catalog_entries.h"

namespace orrery {
namespace {

using testing::ReaderFixture;
using testing::WriterFixture;

constexpr uint16_t kLabel = 300;

// Spells out little-endian order, so expected streams do not depend on the host: 0x11223344 is
// pushed as 44 33 22 11.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Lowest byte first as well, so one 64-bit value equals two Put32 words, low word first. The table
// of failing inputs further down relies on this when it spells the pass key {1, 1} as the words 1,
// 0, 1, 0.
void Put64(std::vector<uint8_t>& b, uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Gives each test a catalog of its own. A derived fixture must call this SetUp before it uses the
// catalog, and this TearDown after its own cleanup, since the catalog is created and destroyed
// here and not in the constructor.
class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override { catalog = PipelineStateCatalog_Create(kLabel); }
    void TearDown() override { PipelineStateCatalog_Destroy(catalog); }

    // Returns the stored form through a new writer per call, which lets tests compare two catalogs
    // byte for byte.
    std::vector<uint8_t> Write(const PipelineStateCatalog* c) {
        WriterFixture w;
        PipelineStateCatalog_BinaryWrite(c, &w.writer);
        return w.Bytes();
    }

    PipelineStateCatalog* catalog = nullptr;
};

// Fixes what a new catalog holds before any read. Both request queues already exist and are empty,
// so requests can be posted before recording starts, and the pass map is still the empty array.
TEST_F(CatalogTest, ConstructionDefaults) {
    EXPECT_EQ(Object_ClassIndex(catalog), 2047u);
    EXPECT_EQ(catalog->settingA, 4);
    EXPECT_EQ(catalog->settingB, 54);
    EXPECT_EQ(catalog->settingC, 0);
    EXPECT_TRUE(catalog->passes.IsEmptyArray());
    EXPECT_EQ(catalog->passes.label, kLabel);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(catalog) % 64, 0u);
    EXPECT_EQ(catalog->variantRequests->head.node, kLockFreeQueueEmpty);
    EXPECT_EQ(catalog->usageRequests->head.node, kLockFreeQueueEmpty);
    EXPECT_EQ(catalog->ringSize, 0) << "the default device has no warm-up slots";
}

// The smallest stored catalog is nine 32-bit words, 36 bytes: the name length, settingC, settingA,
// settingB, the description length and one count per map. settingC comes before settingA, unlike
// their order in the class.
TEST_F(CatalogTest, EmptyCatalogWritesFourZeroCountsAfterTheDescription) {
    std::vector<uint8_t> expected;
    Put32(expected, 0);  // name
    Put32(expected, 0);  // settingC
    Put32(expected, 4);  // settingA
    Put32(expected, 54);
    Put32(expected, 0);  // description
    for (int i = 0; i < 4; ++i) Put32(expected, 0);
    EXPECT_EQ(Write(catalog), expected);
    ReaderFixture r(expected);
    PipelineStateCatalog_BinaryRead(catalog, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    // Reading a count of zero must leave a map on the empty array and not give it a table.
    EXPECT_TRUE(catalog->vertexLayouts.IsEmptyArray());
    EXPECT_TRUE(catalog->renderStates.IsEmptyArray());
}

// Pins the byte layout of one pass entry. Each string is a length word, its characters and zero
// padding up to four bytes, so "A" takes 8 bytes and an empty string 4. The whole stream comes to
// 168 bytes, and a change in field order or width shows up as a difference from it.
TEST_F(CatalogTest, OnePassWithOneKeyWritesTheEntryThenThreeZeroCounts) {
    CatalogPassEntry* entry = CatalogPassMap_Subscript(&catalog->passes, {0x1111, 0x2222});
    entry->source = 0;
    ShortString_Assign(entry->textA, "A", 1);
    ShortString_Assign(entry->textB, "BB", 2);
    entry->value64 = 5;
    ShortString_Assign(entry->textC, "", 0);
    entry->indexA = 6;
    entry->indexB = 7;
    // The fields get distinct values because they are not stored in the order assigned here:
    // valueE goes out ahead of kind, and the flags go out as A, B, C, D. A swapped pair would
    // show.
    PipelineStateKey key{};
    key.layoutKey = 1;
    key.renderPassKey = 2;
    key.stateKey = 3;
    key.kind = 4;
    key.valueE = 9;
    key.flagC = 0xC;
    key.flagA = 0xA;
    key.flagB = 0xB;
    key.flagD = 0xD;
    entry->stateKeys.FindOrInsert(key);
    ShortString_Assign(catalog->description, "d", 1);

    std::vector<uint8_t> expected;
    Put32(expected, 0);
    Put32(expected, 0);
    Put32(expected, 4);
    Put32(expected, 54);
    Put32(expected, 1);
    expected.insert(expected.end(), {'d', 0, 0, 0});
    Put32(expected, 1);  // passes
    Put64(expected, 0x1111);
    Put64(expected, 0x2222);
    Put32(expected, 0);  // source: file id 0, path id 0
    Put64(expected, 0);
    Put32(expected, 1);
    expected.insert(expected.end(), {'A', 0, 0, 0});
    Put32(expected, 2);
    expected.insert(expected.end(), {'B', 'B', 0, 0});
    Put64(expected, 5);
    Put32(expected, 0);  // textC
    Put32(expected, 6);
    Put32(expected, 7);
    Put32(expected, 1);  // one key, 60 bytes
    // The 60 bytes are three 8-byte keys, valueE and kind, four enums, two floats and four flag
    // bytes: 24 + 8 + 16 + 8 + 4.
    Put64(expected, 1);
    Put64(expected, 2);
    Put64(expected, 3);
    Put32(expected, 9);  // valueE before kind
    Put32(expected, 4);
    for (int i = 0; i < 4; ++i) Put32(expected, 0);
    Put32(expected, 0);
    Put32(expected, 0);
    expected.insert(expected.end(), {0xA, 0xB, 0xC, 0xD});
    // The three description maps are empty although the key names 1, 2 and 3: a key is written and
    // read back without its descriptions having to exist.
    for (int i = 0; i < 3; ++i) Put32(expected, 0);
    EXPECT_EQ(Write(catalog), expected);

    PipelineStateCatalog* copy = PipelineStateCatalog_Create(kLabel);
    CatalogPassMap_Subscript(&copy->passes, {9, 9});  // discarded by the read
    ReaderFixture r(expected, 16);
    PipelineStateCatalog_BinaryRead(copy, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(copy->passes.count, 1u);
    EXPECT_EQ(CatalogPassMap_Find(&copy->passes, {9, 9}), copy->passes.End());
    const CatalogPassEntry& back = CatalogPassMap_Find(&copy->passes, {0x1111, 0x2222})->value;
    EXPECT_TRUE(ShortString_EqualsCStr(back.textB, "BB"));
    EXPECT_NE(back.stateKeys.Find(key), back.stateKeys.End());
    // Writing the copy again also covers the fields that are not checked one by one above.
    EXPECT_EQ(Write(copy), expected);
    PipelineStateCatalog_Destroy(copy);
}

// Follows one pass through AddState. The unknown pass is refused, the first combination is new,
// repeating it is not, and changing one flag gives a second key that shares the descriptions
// already stored.
TEST_F(CatalogTest, AddStateStoresEachDescriptionOnceAndRoundTrips) {
    VertexLayoutDesc layout{};
    layout.layoutValue = 3;
    RenderPassDesc pass;
    RenderPassDesc_Init(&pass);
    RenderStateDesc state;
    RenderStateBlock_Init(&state);
    PipelineDrawValues values{};
    EXPECT_FALSE(PipelineStateCatalog_AddState(catalog, {1, 1}, layout, pass, state, values));
    CatalogPassMap_Subscript(&catalog->passes, {1, 1});
    EXPECT_TRUE(PipelineStateCatalog_AddState(catalog, {1, 1}, layout, pass, state, values));
    EXPECT_FALSE(PipelineStateCatalog_AddState(catalog, {1, 1}, layout, pass, state, values));
    values.flagD = 1;  // differs only in flagD: a second member
    EXPECT_TRUE(PipelineStateCatalog_AddState(catalog, {1, 1}, layout, pass, state, values));
    EXPECT_EQ(catalog->vertexLayouts.count, 1u);
    EXPECT_EQ(catalog->renderPasses.count, 1u);

    const std::vector<uint8_t> bytes = Write(catalog);
    PipelineStateCatalog* copy = PipelineStateCatalog_Create(kLabel);
    ReaderFixture r(bytes);
    PipelineStateCatalog_BinaryRead(copy, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(CatalogPassMap_Find(&copy->passes, {1, 1})->value.stateKeys.count, 2u);
    EXPECT_EQ(copy->vertexLayouts.begin()->value.desc.layoutValue, 3);
    const std::vector<uint8_t> again = Write(copy);
    // The sizes are checked first because the loop indexes the second stream by the length of the
    // first.
    ASSERT_EQ(again.size(), bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(again[i], bytes[i]) << "first difference at byte " << i;
    PipelineStateCatalog_Destroy(copy);
}

// A stored map may repeat a key. Both elements are taken from the stream, but the second finds key
// 77 present and does not overwrite it, so the count is 1 and the value stays 11, not 22.
TEST_F(CatalogTest, DuplicateKeysKeepTheirFirstValue) {
    std::vector<uint8_t> bytes;
    for (uint32_t v : {0u, 0u, 4u, 54u, 0u, 0u}) Put32(bytes, v);  // header, no passes
    Put32(bytes, 2);                                               // two layouts under one key
    // An element here is the 64-bit key, two zero counts and the value, 20 bytes in all.
    for (int32_t value : {11, 22}) {
        Put64(bytes, 77);
        Put32(bytes, 0);  // no channels
        Put32(bytes, 0);  // no stream bytes
        Put32(bytes, static_cast<uint32_t>(value));
    }
    Put32(bytes, 0);
    Put32(bytes, 0);
    ReaderFixture r(bytes);
    PipelineStateCatalog_BinaryRead(catalog, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(catalog->vertexLayouts.count, 1u);
    EXPECT_EQ(catalog->vertexLayouts.Find(77)->value.desc.layoutValue, 11);
}

// Each stream ends at a length or count that no data follows. The read must fail there rather than
// allocate for it: 0x40000000 keys of 60 bytes would ask for 60 GiB.
TEST_F(CatalogTest, BadCountsAndLengthsFailWithoutSizingAnything) {
    struct Case {
        const char* what;
        std::vector<uint32_t> words;
    } cases[] = {
        {"negative name length", {0xFFFFFFFFu}},
        {"oversized description", {0, 0, 4, 54, 0x7FFFFFFFu}},
        {"negative pass count", {0, 0, 4, 54, 0, 0xFFFFFFFFu}},
        {"oversized layout count", {0, 0, 4, 54, 0, 0, 0x10000000u}},
        {"oversized key set", {0, 0, 4, 54, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40000000u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes;
        for (uint32_t w : c.words) Put32(bytes, w);
        // The cases share the fixture's catalog, so the label's memory is measured again before
        // each read; what an earlier failed read left behind is not counted against the next.
        const MemoryLabelStats before = AllocatorHub_LabelStats(kLabel);
        ReaderFixture r(bytes);
        PipelineStateCatalog_BinaryRead(catalog, &r.reader);
        EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader));
        // Leaves 4096 bytes for what a read may take before it fails, such as the one pass entry
        // of the last case.
        EXPECT_LE(AllocatorHub_LabelStats(kLabel).bytes, before.bytes + 4096);
    }
}

// The tree describes types and not contents: a map contributes one pair node whether it holds an
// entry, like passes here, or none, like the other three.
TEST_F(CatalogTest, SchemaTreeHasVersionTwoAndOnePairPerMap) {
    CatalogPassMap_Subscript(&catalog->passes, {1, 2});  // entries do not add pairs
    SchemaTree tree;
    SchemaTreeWriter w;
    SchemaTreeWriter_Open(&w, &tree, 0);
    Stream_BeginNode(&w, "Base", "PipelineStateCatalog", catalog, 0);
    PipelineStateCatalog_SchemaTransferFields(catalog, &w);
    Stream_EndNode(&w);
    EXPECT_EQ(tree.nodes[0].version, 2);
    std::vector<std::string> pairs;
    std::string lastMap;
    // Relies on a map's node coming before the pair nested in it, so the last map seen is the
    // owner of the pair.
    for (const SchemaNode& n : tree.nodes) {
        const std::string_view type = SchemaTree_Name(tree, n.typeNameOffset);
        const std::string_view field = SchemaTree_Name(tree, n.fieldNameOffset);
        if (type == catalog_type::kMap) lastMap = std::string(field);
        if (type == catalog_type::kPair) pairs.push_back(lastMap);
    }
    EXPECT_EQ(pairs, (std::vector<std::string>{"passes", "vertexLayouts", "renderPasses", "renderStates"}));
}

// Describes single records, each in a tree of its own with no catalog around it. The number of
// alignment marks and the order of the fields belong to the stored form, so a change to either is
// a change of format.
TEST(CatalogSchema, RenderStateHasTwoAlignmentMarksAndLayoutNodesInOrder) {
    SchemaTree tree;
    SchemaTreeWriter w;
    SchemaTreeWriter_Open(&w, &tree, 0);
    RenderStateDesc state{};
    Stream_BeginNode(&w, "desc", catalog_type::kRenderStateDesc, &state, 0);
    RenderStateDesc_SchemaTransfer(&state, &w);
    Stream_EndNode(&w);
    int marks = 0;
    for (const SchemaNode& n : tree.nodes) marks += (n.extra & kSchemaNodeAlignedAfter) != 0;
    EXPECT_EQ(marks, 2);

    SchemaTree layoutTree;
    SchemaTreeWriter lw;
    SchemaTreeWriter_Open(&lw, &layoutTree, 0);
    VertexLayoutDesc layout{};
    Stream_BeginNode(&lw, "second", catalog_type::kLayoutDesc, &layout, 0);
    VertexLayoutDesc_SchemaTransfer(&layout, &lw);
    Stream_EndNode(&lw);
    // Depth 0 is the record's own node, so keeping depth 1 lists its direct fields and leaves out
    // what is nested inside them.
    std::vector<std::string> fields;
    for (const SchemaNode& n : layoutTree.nodes)
        if (n.depth == 1) fields.emplace_back(SchemaTree_Name(layoutTree, n.fieldNameOffset));
    EXPECT_EQ(fields, (std::vector<std::string>{"channels", "streamBytes", "layoutValue"}));
}

// Writes a catalog and its schema tree, then reads the bytes back through the tree into another
// catalog. Values sit at high array indices and some are negative, so a field read with the wrong
// length or sign shows up.
TEST_F(CatalogTest, CheckedReadOfWrittenDataGivesTheSameCatalog) {
    // This pointer is used again near the end. It stays valid because no pass is inserted after
    // it: AddState refuses unknown passes and adds only to the key set and the description maps.
    CatalogPassEntry* entry = CatalogPassMap_Subscript(&catalog->passes, {3, 4});
    ShortString_Assign(entry->textA, "ForwardBase", 11);
    entry->value64 = -12;
    entry->indexB = 2;
    VertexLayoutDesc layout{};
    for (uint32_t i = 0; i < kVertexLayoutChannelCount; ++i)
        layout.channels[i] = {1, static_cast<uint8_t>(i), 2, 3};
    layout.streamBytes[3] = 9;
    layout.layoutValue = 17;
    RenderPassDesc pass;
    RenderPassDesc_Init(&pass);
    pass.attachments[5].format = 33;
    pass.subpasses[15].listB.entries[7] = -1;
    pass.passValues[6] = 8;
    pass.passFlag = 1;
    RenderStateDesc state;
    RenderStateBlock_Init(&state);
    state.targets[7].target[6] = 0x44;
    state.depthFunc = -3;
    state.stencil[11] = 0x55;
    state.stateValueB = 6;
    PipelineDrawValues values{};
    values.flagD = 1;
    values.floats[1] = 2.5f;
    ASSERT_TRUE(PipelineStateCatalog_AddState(catalog, {3, 4}, layout, pass, state, values));
    // Changing one enum makes a second key in the same set while the descriptions stay the same.
    values.enums[2] = 7;
    ASSERT_TRUE(PipelineStateCatalog_AddState(catalog, {3, 4}, layout, pass, state, values));
    ShortString_Assign(catalog->description, "catalog of tests", 16);
    catalog->settingC = 99;

    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    Stream_BeginNode(&sw, "Base", "PipelineStateCatalog", catalog, 0);
    PipelineStateCatalog_SchemaTransferFields(catalog, &sw);
    Stream_EndNode(&sw);
    const std::vector<uint8_t> bytes = Write(catalog);

    PipelineStateCatalog* copy = PipelineStateCatalog_Create(kLabel);
    CatalogPassMap_Subscript(&copy->passes, {8, 8});  // discarded: the stored map replaces it
    MemoryBlockSource source(bytes);
    CheckedFieldReader r;
    CheckedFieldReader_Open(&r, &source, &tree, 0);
    // The reader has to be inside the stored class node before the fields are read. Any result but
    // 1 means the node was not matched as expected, and the test stops.
    ASSERT_EQ(Stream_BeginNamedField(&r, "Base", "PipelineStateCatalog", nullptr, 1), 1);
    PipelineStateCatalog_CheckedReadFields(copy, &r);
    Stream_AlignAfterField(&r);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r));
    EXPECT_EQ(copy->settingC, 99);
    EXPECT_EQ(copy->passes.count, 1u);
    EXPECT_EQ(CatalogPassMap_Find(&copy->passes, {3, 4})->value.stateKeys.count, 2u);
    // Equal up to the table order of the key sets (the copy's set is sized to its count).
    EXPECT_EQ(Write(copy).size(), bytes.size());
    const CatalogPassEntry& back = CatalogPassMap_Find(&copy->passes, {3, 4})->value;
    EXPECT_TRUE(ShortString_EqualsCStr(back.textA, "ForwardBase"));
    EXPECT_EQ(back.value64, -12);
    EXPECT_EQ(back.indexB, 2);
    // Looks each key up instead of comparing in table order, because the two sets may hold the
    // same keys in different buckets.
    for (const PipelineStateKeySet::Bucket& b : entry->stateKeys)
        EXPECT_NE(back.stateKeys.Find(b.key), back.stateKeys.End());
    const VertexLayoutMap::Bucket& l = *copy->vertexLayouts.begin();
    // memcmp compares whole records, any padding included, which is stricter than comparing field
    // by field.
    EXPECT_EQ(std::memcmp(&l.value.desc, &layout, sizeof layout), 0);
    EXPECT_EQ(std::memcmp(&copy->renderPasses.begin()->value, &pass, sizeof pass), 0);
    EXPECT_EQ(std::memcmp(&copy->renderStates.begin()->value.desc, &state, sizeof state), 0);
    EXPECT_TRUE(ShortString_EqualsCStr(copy->description, "catalog of tests"));
    PipelineStateCatalog_Destroy(copy);
}

// A stored map whose elements are not pairs (an older form this reader has
// no conversion for) empties the map and inserts nothing for them.
TEST_F(CatalogTest, CheckedMapReadInsertsNothingForElementsThatAreNotPairs) {
    // This tree is written by hand: the class node holds a single map, whose elements are of type
    // oldPair with one 64-bit field and no second.
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    Stream_BeginNode(&sw, "Base", "PipelineStateCatalog", catalog, 0);
    SchemaTree_ArrayField(&sw, "renderPasses", catalog_type::kMap, nullptr, [](SchemaTreeWriter* w) {
        Stream_BeginNode(w, kSchemaArrayDataName, "oldPair", nullptr, 0);
        SchemaTree_ValueNode<uint64_t>(w, "first", 0);
        Stream_EndNode(w);
    });
    Stream_EndNode(&sw);
    std::vector<uint8_t> bytes;
    // The stored count is 2, with the elements 5 and 6, yet the map must end with a count of 0.
    // The entry inserted under key 9 below has to go as well.
    Put32(bytes, 2);
    Put64(bytes, 5);
    Put64(bytes, 6);

    RenderPassDesc kept;
    RenderPassDesc_Init(&kept);
    catalog->renderPasses.FindOrInsert(9, kept);  // replaced by the stored map
    MemoryBlockSource source(bytes);
    CheckedFieldReader r;
    CheckedFieldReader_Open(&r, &source, &tree, 0);
    ASSERT_EQ(Stream_BeginNamedField(&r, "Base", "PipelineStateCatalog", nullptr, 1), 1);
    PipelineStateCatalog_CheckedReadFields(catalog, &r);
    Stream_AlignAfterField(&r);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r));
    EXPECT_EQ(catalog->renderPasses.count, 0u);
}

// The round-trip suite over the catalog: two variants, each with its usages,
// and the three description maps they fill.
struct CatalogRoundTrip
    : testing::RoundTripTransfers<
          PipelineStateCatalog_TransferEntries::Schema, PipelineStateCatalog_TransferEntries::Checked,
          PipelineStateCatalog_TransferEntries::BinaryRead, PipelineStateCatalog_TransferEntries::BinaryWrite,
          &RemapTransfer_Run<PipelineStateCatalog, &PipelineStateCatalog_Transfer<RemapTransfer>>> {
    using Object = PipelineStateCatalog;
    static Object* Create() { return PipelineStateCatalog_Create(kLabel); }
    static void Destroy(Object* c) { PipelineStateCatalog_Destroy(c); }
    // Moves the stored settings off their defaults and gives the two variants different
    // descriptions. For v = 2 the pass key is {2, 20}, value64 is -2 and source is -32. One field
    // of each description depends on v, so each description map ends with two entries.
    static void Fill(Object& c) {
        RefString_Assign(&c.name, "warm-up", 7, kLabel);
        c.settingA = 7;
        c.settingB = 8;
        c.settingC = 9;
        ShortString_Assign(c.description, "profile", 7);
        for (int32_t v : {1, 2}) {
            // The pointer is fetched anew in each round and not kept, since a later insertion may
            // move the entry.
            CatalogPassEntry* e = CatalogPassMap_Subscript(&c.passes, {uint64_t(v), uint64_t(10 * v)});
            ShortString_Assign(e->textA, "Lit", 3);
            ShortString_Assign(e->textB, "0123", 4);
            ShortString_Assign(e->textC, "FOG", 3);
            e->value64 = -v;
            e->source = -30 - v;
            e->indexA = v;
            e->indexB = v + 1;
            VertexLayoutDesc layout{};
            layout.layoutValue = v;
            RenderPassDesc pass;
            RenderPassDesc_Init(&pass);
            pass.passValues[1] = v;
            RenderStateDesc state;
            RenderStateBlock_Init(&state);
            state.depthFunc = v;
            PipelineDrawValues values{};
            values.valueE = v;
            // Must come after the subscript above, which creates the pass; for an unknown pass
            // nothing would be stored and the maps would stay empty.
            PipelineStateCatalog_AddState(&c, {uint64_t(v), uint64_t(10 * v)}, layout, pass, state, values);
        }
    }
    // Compares by content and not by table layout: when two maps have equal counts and each key of
    // one is found in the other, they hold the same keys, whatever the order of their buckets.
    static void ExpectEqual(const Object& a, const Object& b) {
        // An unset name has null characters. It is taken as equal to an empty one, as both have
        // length 0 in the stored form.
        EXPECT_STREQ(a.name.chars != nullptr ? a.name.chars : "",
                     b.name.chars != nullptr ? b.name.chars : "");
        testing::ExpectSameMembers(a, b, &Object::settingA, &Object::settingB, &Object::settingC);
        EXPECT_STREQ(ShortString_CStr(a.description), ShortString_CStr(b.description));
        ASSERT_EQ(a.passes.count, b.passes.count);
        for (const CatalogPassMap::Bucket& x : a.passes) {
            // The cast is there because this lookup takes a map that is not const; nothing is
            // written through the result.
            const CatalogPassMap::Bucket* y =
                CatalogPassMap_Find(const_cast<CatalogPassMap*>(&b.passes), x.key);
            ASSERT_NE(y, b.passes.End());
            const CatalogPassEntry& p = x.value;
            const CatalogPassEntry& q = y->value;
            EXPECT_EQ(p.source, q.source);
            EXPECT_STREQ(ShortString_CStr(p.textA), ShortString_CStr(q.textA));
            EXPECT_STREQ(ShortString_CStr(p.textB), ShortString_CStr(q.textB));
            EXPECT_STREQ(ShortString_CStr(p.textC), ShortString_CStr(q.textC));
            testing::ExpectSameMembers(p, q, &CatalogPassEntry::value64, &CatalogPassEntry::indexA,
                                       &CatalogPassEntry::indexB);
            ASSERT_EQ(p.stateKeys.count, q.stateKeys.count);
            for (const PipelineStateKeySet::Bucket& k : p.stateKeys)
                EXPECT_NE(q.stateKeys.Find(k.key), q.stateKeys.End());
        }
        ExpectSameMap(a.vertexLayouts, b.vertexLayouts, [](const auto& v) { return &v.desc; });
        ExpectSameMap(a.renderPasses, b.renderPasses, [](const auto& v) { return &v; });
        ExpectSameMap(a.renderStates, b.renderStates, [](const auto& v) { return &v.desc; });
    }
    // The desc argument returns the address of the part to compare: the whole value for render
    // passes, the desc member for the other two maps. A failed ASSERT leaves only this function,
    // so the caller still goes on to the next map.
    template <class Map, class Desc>
    static void ExpectSameMap(const Map& a, const Map& b, Desc desc) {
        ASSERT_EQ(a.count, b.count);
        for (const typename Map::Bucket& x : a) {
            const typename Map::Bucket* y = b.Find(x.key);
            ASSERT_NE(y, b.End());
            EXPECT_EQ(std::memcmp(desc(x.value), desc(y->value), sizeof *desc(x.value)), 0);
        }
    }
    static constexpr size_t kTrailingPadding = 0;
};

}  // namespace

namespace testing {
// Runs the shared suite over CatalogRoundTrip. Inside orrery a plain "testing" means
// orrery::testing, so GoogleTest's own Types needs the leading colons.
INSTANTIATE_TYPED_TEST_SUITE_P(PipelineStateCatalog, TransferRoundTrip, ::testing::Types<CatalogRoundTrip>);
}  // namespace testing
}  // namespace orrery

namespace orrery {
namespace {

// Adds a shader with recognisable parts and descriptions in their initial state. The id bytes A0
// to AF become the id text "a0a1" up to "af". This fixture does not register the shader, so tests
// hand it over directly.
class CollectionVariants : public CatalogTest {
protected:
    CollectionVariants() : shader(kLabel) {
        shader.name = "Lit/Opaque";
        for (uint8_t i = 0; i < 16; ++i) shader.id[i] = static_cast<uint8_t>(0xA0 + i);
        shader.stamp = 0x1122334455667788ull;
        shader.instanceId = -42;
        RenderPassDesc_Init(&pass);
        RenderStateBlock_Init(&state);
    }
    Shader shader;
    VertexLayoutDesc layout{};
    RenderPassDesc pass;
    RenderStateDesc state;
    PipelineDrawValues values{};
};

// Changes one part of the variant at a time and expects another key each time. A part left out of
// the key would make two variants share one entry.
TEST_F(CollectionVariants, KeyCoversEveryPartOfTheVariant) {
    const VariantKey base = VariantKey_Compute(shader, 0, 0, "FOG", 3);
    const VariantKey same = VariantKey_Compute(shader, 0, 0, "FOG", 3);
    EXPECT_TRUE(base.low == same.low && base.high == same.high);
    auto differs = [&](const VariantKey& k) { return k.low != base.low || k.high != base.high; };
    EXPECT_TRUE(differs(VariantKey_Compute(shader, 1, 0, "FOG", 3)));
    EXPECT_TRUE(differs(VariantKey_Compute(shader, 0, 1, "FOG", 3)));
    EXPECT_TRUE(differs(VariantKey_Compute(shader, 0, 0, "FOG_", 4)));
    // The second shader takes over name and id, so its stamp of 0 is the only difference at first.
    // Then the stamp is restored and one bit of the last id byte is flipped, AF to AE, which tests
    // the id alone.
    Shader other(kLabel);
    other.name = shader.name;
    std::memcpy(other.id, shader.id, 16);
    other.stamp = 0;
    EXPECT_TRUE(differs(VariantKey_Compute(other, 0, 0, "FOG", 3))) << "the stamp is part of the key";
    other.stamp = shader.stamp;
    other.id[15] ^= 1;
    EXPECT_TRUE(differs(VariantKey_Compute(other, 0, 0, "FOG", 3))) << "the id is part of the key";
}

// A usage needs its variant to be there first. Variant a is used with flagA 0 and 1, variant b
// with flagA 1 only, so the total is 2 + 1 = 3 although the repeated usage of b was offered twice.
TEST_F(CollectionVariants, VariantEntryIsInsertedOnceAndUsagesAreCountedAcrossVariants) {
    const VariantKey a = VariantKey_Compute(shader, 0, 0, "FOG", 3);
    const VariantKey b = VariantKey_Compute(shader, 1, 2, "", 0);
    EXPECT_FALSE(PassStateCollection_AddUsage(catalog, a, layout, pass, state, values));
    EXPECT_EQ(catalog->vertexLayouts.count + catalog->renderPasses.count + catalog->renderStates.count, 0u)
        << "a usage of a missing variant stores none of its records";

    ASSERT_TRUE(PassStateCollection_AddVariant(catalog, a, shader, 0, 0, "FOG", 3));
    EXPECT_FALSE(PassStateCollection_AddVariant(catalog, a, shader, 0, 0, "FOG", 3));
    ASSERT_TRUE(PassStateCollection_AddVariant(catalog, b, shader, 1, 2, "", 0));
    // Taken after both insertions, since inserting b could move the entry that this reference
    // points to. Adding usages later inserts no passes.
    const PassVariantEntry& entry = CatalogPassMap_Find(&catalog->passes, a)->value;
    EXPECT_STREQ(ShortString_CStr(entry.textA), "Lit/Opaque");
    EXPECT_STREQ(ShortString_CStr(entry.textB), "a0a1a2a3a4a5a6a7a8a9aaabacadaeaf");
    EXPECT_EQ(entry.value64, 0x1122334455667788ll);
    EXPECT_STREQ(ShortString_CStr(entry.textC), "FOG");
    EXPECT_EQ(entry.source, -42);
    EXPECT_EQ(CatalogPassMap_Find(&catalog->passes, b)->value.indexB, 2);

    EXPECT_TRUE(PassStateCollection_AddUsage(catalog, a, layout, pass, state, values));
    values.flagA = 1;
    EXPECT_TRUE(PassStateCollection_AddUsage(catalog, a, layout, pass, state, values));
    EXPECT_TRUE(PassStateCollection_AddUsage(catalog, b, layout, pass, state, values));
    EXPECT_FALSE(PassStateCollection_AddUsage(catalog, b, layout, pass, state, values));
    EXPECT_EQ(PassStateCollection_TotalUsages(catalog), 3u);
    EXPECT_EQ(catalog->renderStates.count, 1u) << "usages sharing a render state store it once";
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// Puts a recording device in place as the current one for each test, after the base has created
// the catalog.
class CollectionRecording : public CollectionVariants {
protected:
    void SetUp() override {
        CollectionVariants::SetUp();
        // Kind 7 differs from the catalog's default settingA of 4, so a test can see that the
        // value came from the device.
        EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.deviceKind = 7; });
        previous_ = SetGraphicsDevice(&device);
    }
    // The order matters: the callback comes off while its device still exists, then the former
    // device is put back, and the catalog goes last. A callback left on would belong to a device
    // that is destroyed along with this fixture.
    void TearDown() override {
        PassStateCollection_StopFrameCallback();
        SetGraphicsDevice(previous_);
        CollectionVariants::TearDown();
    }
    RecordingGraphicsDevice device;

private:
    GraphicsDevice* previous_ = nullptr;
};

// Two collections record in turn on one device. The second takes over as the target, but the frame
// callback serves whichever collection is the target, so it is added to the device once and not
// once per collection.
TEST_F(CollectionRecording, StartingTakesTheDeviceAndProfileAndAddsTheFrameCallbackOnce) {
    ASSERT_TRUE(PassStateCollection_StartRecording(catalog, &device, "High"));
    EXPECT_FALSE(PassStateCollection_StartRecording(catalog, &device, "High")) << "already the target";
    EXPECT_EQ(PassStateCollection_RecordingTarget(), catalog);
    EXPECT_EQ(catalog->settingA, 7);
    EXPECT_EQ(catalog->settingB, 2);
    EXPECT_EQ(catalog->recording, 1);
    EXPECT_STREQ(ShortString_CStr(catalog->description), "High");

    PipelineStateCatalog* second = PipelineStateCatalog_Create(kLabel);
    ASSERT_TRUE(PassStateCollection_StartRecording(second, &device, "Low"));
    EXPECT_EQ(PassStateCollection_RecordingTarget(), second);
    ExpectCallCount<device_call::AddFrameCallback>(device, 1);
    PassStateCollection_ReleaseQueues(second);
    // The first collection does not become the target again by itself: there is none until a
    // collection starts recording.
    EXPECT_EQ(PassStateCollection_RecordingTarget(), nullptr)
        << "releasing the target's queues ends the recording";
    PassStateCollection_ReleaseQueues(second);  // harmless twice
    PipelineStateCatalog_Destroy(second);
}

// Posting needs only the queues, which exist from construction, so requests may wait before
// recording starts. They are taken in when phase 0 arrives and the collection is the target. Each
// of the two direct calls lacks one of these conditions: the first has no target, the second has
// phase 1.
TEST_F(CollectionRecording, FrameBeginAppliesPostedRequestsAndPendingIdsOfTheTargetOnly) {
    const VariantKey key = VariantKey_Compute(shader, 0, 0, "FOG", 3);
    PassStateCollection_PostVariant(catalog, key, &shader, 0, 0, "FOG", 3);
    PassStateCollection_PostVariant(catalog, key, nullptr, 0, 0, "", 0);  // no shader: dropped
    PassStateCollection_PostUsage(catalog, key, layout, pass, state, values);
    // The values 50 and 60 are what reaches the seen set; 5 and 6 are just the keys they wait
    // under.
    catalog->pendingIds.FindOrInsert(5, 50);
    catalog->pendingIds.FindOrInsert(6, 60);

    PassStateCollection_OnDeviceFrame(nullptr, 0);  // no target yet: nothing happens
    EXPECT_EQ(catalog->passes.count, 0u);

    ASSERT_TRUE(PassStateCollection_StartRecording(catalog, &device, "High"));
    PassStateCollection_OnDeviceFrame(nullptr, 1);  // not the frame-begin phase
    EXPECT_EQ(catalog->passes.count, 0u);
    // Reaches the callback through the device and not by a direct call, which also shows that
    // starting the recording registered it.
    device.BeginFrame();
    device.EndFrame();
    EXPECT_EQ(catalog->passes.count, 1u);
    // Variants are drained before usages. The other way round, the usage would meet an unknown
    // pass and be refused, and the total would be 0.
    EXPECT_EQ(PassStateCollection_TotalUsages(catalog), 1u)
        << "the usage follows its variant in the same frame";
    EXPECT_EQ(catalog->pendingIds.count, 0u);
    EXPECT_EQ(catalog->seenIds.count, 2u);
    EXPECT_NE(catalog->seenIds.Find(60), catalog->seenIds.End());
    EXPECT_EQ(LockFreeQueue_Pop(catalog->variantRequests), nullptr);
    EXPECT_EQ(LockFreeQueue_Pop(catalog->usageRequests), nullptr);
}

// No frame drains these requests, as the collection never records, so its destruction has to free
// them. The long switch string needs storage of its own besides the request block, and both must
// go.
TEST_F(CollectionRecording, RequestsLeftInTheQueuesAreFreedWithTheCollection) {
    const VariantKey key = VariantKey_Compute(shader, 0, 0, "", 0);
    PipelineStateCatalog* doomed = PipelineStateCatalog_Create(kLabel);
    PassStateCollection_PostVariant(doomed, key, &shader, 0, 0, "A long switch string past the inline buffer",
                                    44);
    PassStateCollection_PostUsage(doomed, key, layout, pass, state, values);
    PipelineStateCatalog_Destroy(doomed);  // the leak checker of the asan preset proves the frees
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// Makes the shader live, so that rekeying can find it: the identity tables first, then the
// shader's instance, then the shader registry. Teardown goes the other way round before the base
// destroys the catalog. The tests compare with shader.instanceId and not with the -42 set by the
// base fixture.
class CollectionRekey : public CollectionVariants {
protected:
    void SetUp() override {
        CollectionVariants::SetUp();
        IdentityTables_Init();
        Object_RegisterNewInstance(&shader);
        Shader_Register(&shader);
    }
    void TearDown() override {
        Shader_Unregister(&shader);
        Object_UnregisterInstance(&shader);
        CollectionVariants::TearDown();
    }
    // A variant as loaded: its key computed from what was stored.
    VariantKey AddStored(const char* name, uint64_t storedStamp, int32_t passIndex) {
        // This temporary shader is never registered, so a later lookup cannot find it. It only
        // supplies the name, id and stamp from which the key and the entry are made.
        Shader stored(kLabel);
        stored.name = name;
        std::memcpy(stored.id, shader.id, 16);
        stored.stamp = storedStamp;
        const VariantKey key = VariantKey_Compute(stored, passIndex, 0, "FOG", 3);
        EXPECT_TRUE(PassStateCollection_AddVariant(catalog, key, stored, passIndex, 0, "FOG", 3));
        // The pass index goes into the usage too, so variants added with different indices get
        // different usage keys.
        values.valueE = passIndex;
        PassStateCollection_AddUsage(catalog, key, layout, pass, state, values);
        return key;
    }
    bool Has(const VariantKey& key) {
        return CatalogPassMap_Find(&catalog->passes, key) != catalog->passes.End();
    }
};

// Three loaded variants, told apart by pass index, take three ways through rekeying. Stamp 0 with
// a live shader moves, stamp 0 with the unknown name "Gone" stays, and stamp 5 stays although its
// shader is live. No resolver is set, so shaders are found by name.
TEST_F(CollectionRekey, UnstampedVariantsOfLiveShadersMoveToTheLiveKey) {
    const VariantKey unstamped = AddStored("Lit/Opaque", 0, 0);
    const VariantKey missing = AddStored("Gone", 0, 1);
    const VariantKey stamped = AddStored("Lit/Opaque", 5, 2);
    PassStateCollection_RekeyVariants(catalog);

    const VariantKey live = VariantKey_Compute(shader, 0, 0, "FOG", 3);
    EXPECT_FALSE(Has(unstamped));
    ASSERT_TRUE(Has(live));
    const PassVariantEntry& moved = CatalogPassMap_Find(&catalog->passes, live)->value;
    EXPECT_EQ(moved.value64, static_cast<int64_t>(shader.stamp));
    EXPECT_EQ(moved.source, shader.instanceId);
    EXPECT_EQ(moved.stateKeys.count, 1u) << "the usages move with the variant";
    ASSERT_TRUE(Has(missing)) << "a shader that does not resolve keeps its key";
    EXPECT_EQ(CatalogPassMap_Find(&catalog->passes, missing)->value.source, 0);
    EXPECT_TRUE(Has(stamped)) << "a stamped variant keeps the key it was stored under";
    // Three before and three after: the moved variant is not left behind under its former key.
    EXPECT_EQ(catalog->passes.count, 3u);
}

// Both variants stand for the same live shader and pass, one under the live key and one under the
// key made with stamp 0. Moving the second would collide with the first, so it stays, but it is
// still bound: its source becomes the live instance id.
TEST_F(CollectionRekey, ResolverGoesFirstAndATakenKeyLeavesTheVariantWhereItIs) {
    // The resolver is a plain function pointer, so the lambda can capture nothing and shares its
    // answer and the hash through statics. Both are set anew here because statics keep their
    // values if the test runs again in the same process.
    static Shader* resolverAnswer = nullptr;
    static uint32_t askedHash;
    askedHash = 0;
    resolverAnswer = &shader;
    catalog->resolver = [](uint32_t idTextHash, uint64_t) {
        askedHash = idTextHash;
        return resolverAnswer;
    };
    const VariantKey live = VariantKey_Compute(shader, 0, 0, "FOG", 3);
    ASSERT_TRUE(PassStateCollection_AddVariant(catalog, live, shader, 0, 0, "FOG", 3));
    const VariantKey unstamped = AddStored("Renamed", 0, 0);  // the name no longer finds it
    PassStateCollection_RekeyVariants(catalog);
    // Both entries carry the same id text, so the hash is the same whichever variant was asked
    // about last.
    EXPECT_EQ(askedHash, Crc32_Hash("a0a1a2a3a4a5a6a7a8a9aaabacadaeaf", 32));
    EXPECT_TRUE(Has(unstamped)) << "the live key is taken: the loaded variant stays";
    EXPECT_EQ(CatalogPassMap_Find(&catalog->passes, unstamped)->value.source, shader.instanceId);
    EXPECT_EQ(catalog->passes.count, 2u);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// A collection made for a script can be found by its instance id until Object_Destroy takes it
// down, after which the id resolves to null.
TEST(PassStateCollectionCreate, ScriptCollectionsAreRegisteredInstances) {
    IdentityTables_Init();
    PassStateCollection* collection = PassStateCollection_CreateRegistered(kLabel);
    ASSERT_NE(collection->instanceId, 0);
    // Copied into a local first, because the collection's own field must not be read once it is
    // destroyed.
    int32_t id = collection->instanceId;
    EXPECT_EQ(ResolveInstanceId(&id), collection);
    Object_Destroy(collection);
    EXPECT_EQ(ResolveInstanceId(&id), nullptr);
}

}  // namespace
}  // namespace orrery
