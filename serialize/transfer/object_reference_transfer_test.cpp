/*
 * Checks how stored references become instance ids and back, using a loader table whose current
 * file is not file 0, so that local and global file ids differ. The fixture installs the table and
 * records each load request, which lets tests tell resolving an id from loading its object. Both
 * stream forms go through the binary reader, the binary writer and the checked reader. The
 * remaining tests cover the schema nodes of a reference and the flags stack of the remap pass.
 */
#include "serialize/transfer/object_reference_transfer.h"

#include <gtest/gtest.h>

#include <vector>

#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"
#include "platform/platform.h"
#include "serialize/loader_table.h"
#include "serialize/streams/stream_test_support.h"

namespace orrery {
namespace {

using testing::ReaderFixture;
using testing::WriterFixture;

// Lays out a reference as the stream holds it: for (2, 55), the 2 takes bytes 0 to 3 and the 55
// takes bytes 4 to 11, in host byte order.
std::vector<uint8_t> RefBytes(int32_t first, int64_t second) {
    std::vector<uint8_t> bytes(12);
    std::memcpy(bytes.data(), &first, 4);
    std::memcpy(bytes.data() + 4, &second, 8);
    return bytes;
}

// A loader table whose current file (index 1) lists local file ids 1 and 2
// as global files 10 and 12.
class LoaderTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        files_[1] = LoaderFileRecord{pairs_, pairs_ + 2, {0, 0}};
        table_.files = files_;
        // Thirteen records cover indexes 0 to 12, and 12 is the highest global file id used below.
        table_.fileCount = 13;
        table_.currentFileIndex = 1;
        // The lambda captures nothing, so it can serve as a plain callback; the fixture reaches it
        // through loadUserData. It records each id and loads nothing.
        table_.loadObject = [](int32_t id, void* self) -> void* {
            auto* test = static_cast<LoaderTableTest*>(self);
            test->requested_.push_back(id);
            // Requested after the loader mutex was released.
            test->mutexHeldDuringRequest_ |=
                test->table_.loaderMutex.owner.load() == Platform_CurrentThreadId();
            return nullptr;
        };
        table_.loadUserData = this;
        // Path id 55 is listed in both file 12 and file 1 with different instance ids, so a lookup
        // that ignored the file id would be caught.
        LoaderTable_AddReference(&table_, 12, 55, 1201);
        LoaderTable_AddReference(&table_, 1, 55, 101);
        LoaderTable_AddReference(&table_, 10, 7, 1007);
        LoaderTable_Install(&table_);
    }
    // The table is a member of the fixture, so it must be uninstalled before the fixture is
    // destroyed, or the installed pointer would dangle.
    void TearDown() override { LoaderTable_Install(nullptr); }

    int32_t Read(std::vector<uint8_t> bytes, StreamFlags flags, ReferenceRemapper* remapper = nullptr) {
        ReaderFixture r(std::move(bytes), 4, flags);
        r.reader.remapper = remapper;
        // No case expects -99, so a read that never assigns its destination shows up as a mismatch
        // and not as a plausible null.
        int32_t id = -99;
        BinaryStreamReader_ReadObjectRef(&id, &r.reader);
        EXPECT_EQ(r.Position(), 12);
        return id;
    }

    FileIdPair pairs_[2] = {{1, 10}, {2, 12}};
    LoaderFileRecord files_[13] = {};
    LoaderTable table_;
    std::vector<int32_t> requested_;
    bool mutexHeldDuringRequest_ = false;
};

TEST_F(LoaderTableTest, PersistentReferencesResolveThroughTheCurrentFile) {
    struct Case {
        int32_t fileId;
        int64_t pathId;
        int32_t expected;
    };
    // Local file 2 is global file 12, so {2, 55} gives 1201, while {0, 55} stays in file 1 and
    // gives 101. References that cannot be resolved give id 0, the null id, and not an error.
    const Case cases[] = {
        {2, 55, 1201},              // local 2 -> global 12
        {0, 55, 101},               // the current file itself
        {1, 7, 1007},  {3, 55, 0},  // not listed by the current file
        {-1, 55, 0},   {1, 8, 0},   // path id the loader does not know
        {2, 0, 0},                  // null path id
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileId);
        EXPECT_EQ(Read(RefBytes(c.fileId, c.pathId), kStreamFlagPersistentReferences), c.expected);
    }
    // With immediateLoad left unset, resolving must not request any object. The lock word shows
    // that the lookups released the mutex, including those that found nothing.
    EXPECT_TRUE(requested_.empty());
    EXPECT_EQ(table_.loaderMutex.lockWord.load(), 0u);
}

// A table with no loader of its own still hands out the object of a live
// id, so a field read for immediate loading gets the object rather than null.
TEST(LoaderTableRequestTest, WithoutItsOwnLoaderTheObjectModelAnswers) {
    IdentityTables_Init();
    // This table has no loadObject callback and is passed directly, so it need not be installed.
    LoaderTable table;
    EngineObject object(58);
    Object_RegisterNewInstance(&object);
    EXPECT_EQ(LoaderTable_RequestLoad(&table, object.instanceId, 0), &object);
    EXPECT_EQ(LoaderTable_RequestLoad(&table, 0, 0), nullptr);
    // Copied before unregistering, so the last request uses the very id that found the object a
    // moment ago.
    const int32_t id = object.instanceId;
    Object_UnregisterInstance(&object);
    EXPECT_EQ(LoaderTable_RequestLoad(&table, id, 0), nullptr);
    IdentityTables_Shutdown();
}

TEST_F(LoaderTableTest, RawReferenceIgnoresItsPathIdBytes) {
    // The path id bytes are deliberately nonzero, and the read must still consume them. The id
    // passes through unchanged, even a negative one, without a table lookup.
    EXPECT_EQ(Read(RefBytes(-42, 0x0102030405060708), 0), -42);
}

TEST_F(LoaderTableTest, ImmediateLoadIsRequestedAfterUnlocking) {
    table_.immediateLoad = 1;
    EXPECT_EQ(Read(RefBytes(2, 55), kStreamFlagPersistentReferences), 1201);
    // Local file 3 is not listed, so the id is 0 and no load follows; the list below therefore
    // holds 1201 alone.
    EXPECT_EQ(Read(RefBytes(3, 55), kStreamFlagPersistentReferences), 0);  // null: nothing requested
    EXPECT_EQ(requested_, (std::vector<int32_t>{1201}));
    // The callback compares the mutex owner with its own thread, so this would be true if the
    // request had been made while the lock was still held.
    EXPECT_FALSE(mutexHeldDuringRequest_);
}

// Gives 900 for every reference, an id the loader table does not contain, and keeps the pairs it
// was handed.
class FixedRemapper final : public ReferenceRemapper {
public:
    const int32_t* RemapReference(int32_t* scratch, const ObjectReference* reference) override {
        seen.push_back(*reference);
        *scratch = 900;
        return scratch;
    }
    void* ResolveObject(const ObjectReference*) override { return nullptr; }
    std::vector<ObjectReference> seen;
};

TEST_F(LoaderTableTest, InstalledRemapperAnswersAlone) {
    // Immediate loading is on so that a detour through the loader would leave a trace: it would
    // request 1201 for this pair.
    table_.immediateLoad = 1;
    FixedRemapper remapper;
    EXPECT_EQ(Read(RefBytes(2, 55), kStreamFlagPersistentReferences, &remapper), 900);
    ASSERT_EQ(remapper.seen.size(), 1u);
    // The remapper receives the file id as stored, 2, and not the global id 12 that the loader
    // table would map it to.
    EXPECT_EQ(remapper.seen[0].fileId, 2);
    EXPECT_EQ(remapper.seen[0].pathId, 55);
    EXPECT_TRUE(requested_.empty());
}

TEST_F(LoaderTableTest, WriteEmitsTwelveBytesInEitherForm) {
    struct Case {
        int32_t id;
        StreamFlags flags;
        std::vector<uint8_t> expected;
    };
    // Writing reverses the lookup: 1201 lives in global file 12, which the current file knows as
    // 2, and 101 lives in the current file itself, hence file id 0. An id the loader does not know
    // becomes a null reference; its raw value is not written.
    const Case cases[] = {
        {7, 0, RefBytes(7, 0)},
        {1201, kStreamFlagPersistentReferences, RefBytes(2, 55)},
        {101, kStreamFlagPersistentReferences, RefBytes(0, 55)},
        {555, kStreamFlagPersistentReferences, RefBytes(0, 0)},  // unknown to the loader
        {0, kStreamFlagPersistentReferences, RefBytes(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        WriterFixture w(c.flags);
        BinaryStreamWriter_WriteObjectRef(&c.id, &w.writer);
        EXPECT_EQ(w.Bytes(), c.expected);
    }
}

TEST_F(LoaderTableTest, TruncatedReferenceLeavesDestination) {
    // Six bytes hold the whole file id but only two of the path id's eight, so the read fails
    // before anything is resolved.
    ReaderFixture r({2, 0, 0, 0, 55, 0}, 4, kStreamFlagPersistentReferences);
    int32_t id = 0;
    BinaryStreamReader_ReadObjectRef(&id, &r.reader);
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader));
}

// A class holding two references, a string and a byte.
struct Holder {
    int32_t first = 0;
    int32_t second = 0;
    uint8_t flag = 0;
};

void DescribeHolder(SchemaTreeWriter* w, const Holder& h) {
    Stream_BeginNode(w, "Base", "Holder", &h, 0);
    // SchemaTree_ObjectRefNodes adds only the two parts, so the caller opens and closes the field
    // node around them.
    Stream_BeginNode(w, "first", "ref", &h.first, 0);
    SchemaTree_ObjectRefNodes(&h.first, w);
    Stream_EndNode(w);
    Stream_BeginNode(w, "second", "ref", &h.second, 0);
    SchemaTree_ObjectRefNodes(&h.second, w);
    Stream_EndNode(w);
    // The string is described without an address, which is why Holder needs no member for it.
    SchemaTree_StringField(w, "name");
    SchemaTree_ValueNode(w, "flag", h.flag);
    // Marks the node described last, so the flag node is the one expected to be aligned, and not
    // the enclosing "Base".
    Stream_MarkAligned(w);
    Stream_EndNode(w);
}

TEST(ObjectRefSchema, TreeOfReferencesStringAndByte) {
    SchemaTree tree;
    SchemaTreeWriter w;
    SchemaTreeWriter_Open(&w, &tree, 0);
    DescribeHolder(&w, Holder{});
    struct Expect {
        const char* field;
        int depth;
        int size;
        uint32_t flags;
        bool aligned;
        bool array;
    };
    // The nodes are listed in the order they were opened, parents before children. A reference
    // field has size 12, the sum of its parts 4 and 8, while -1 marks nodes whose size is not
    // fixed: the string, its array, and "Base" because it contains them.
    const Expect expected[] = {
        {"Base", 0, -1, 0, false, false},         {"first", 1, 12, 0, false, false},
        {"fileId", 2, 4, 0x800001, false, false}, {"pathId", 2, 8, 0x800001, false, false},
        {"second", 1, 12, 0, false, false},       {"fileId", 2, 4, 0x800001, false, false},
        {"pathId", 2, 8, 0x800001, false, false}, {"name", 1, -1, 0, false, false},
        {"array", 2, -1, 0, true, true},          {"size", 3, 4, 0, false, false},
        {"data", 3, 1, 0, false, false},          {"flag", 1, 1, 0, true, false},
    };
    ASSERT_EQ(tree.nodes.size(), std::size(expected));
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        SCOPED_TRACE(i);
        const SchemaNode& n = tree.nodes[i];
        EXPECT_EQ(SchemaTree_Name(tree, n.fieldNameOffset), expected[i].field);
        EXPECT_EQ(n.depth, expected[i].depth);
        EXPECT_EQ(n.byteSize, expected[i].size);
        EXPECT_EQ(n.flags, expected[i].flags);
        EXPECT_EQ((n.extra & kSchemaNodeAlignedAfter) != 0, expected[i].aligned);
        EXPECT_EQ((n.arrayFlags & kSchemaNodeIsArray) != 0, expected[i].array);
    }
}

TEST_F(LoaderTableTest, CheckedReadOfBothForms) {
    SchemaTree tree;
    SchemaTreeWriter w;
    // The tree needs only names, types and sizes here, so null stands in for the field addresses.
    SchemaTreeWriter_Open(&w, &tree, 0);
    Stream_BeginNode(&w, "Base", "Holder", nullptr, 0);
    Stream_BeginNode(&w, "first", "ref", nullptr, 0);
    SchemaTree_ObjectRefNodes(nullptr, &w);
    Stream_EndNode(&w);
    Stream_EndNode(&w);
    // The same bytes are read in both forms: without the flag the first part is the id itself, 2,
    // and with it {2, 55} resolves to 1201.
    for (StreamFlags flags : {StreamFlags{0}, StreamFlags{kStreamFlagPersistentReferences}}) {
        SCOPED_TRACE(flags);
        std::vector<uint8_t> bytes = RefBytes(2, 55);
        MemoryBlockSource source(bytes);
        CheckedFieldReader r;
        CheckedFieldReader_Open(&r, &source, &tree, flags);
        ASSERT_EQ(Stream_BeginNamedField(&r, "Base", "Holder", nullptr, 1), 1);
        int32_t id = -1;
        ASSERT_EQ(Stream_BeginNamedField(&r, "first", "ref", nullptr, 1), 1);
        CheckedFieldReader_ReadObjectRef(&id, &r);
        // One call for each field opened, the inner "first" and then "Base".
        Stream_AlignAfterField(&r);
        Stream_AlignAfterField(&r);
        EXPECT_EQ(id, flags != 0 ? 1201 : 2);
    }
}

// Shifts each id by 1000 and logs the flags of every call, so a test can check both what was
// stored and under which flags.
class OffsetRemapper final : public InstanceIdRemapper {
public:
    const int32_t* Remap(int32_t* scratch, int32_t id, uint32_t flags) override {
        flagsSeen.push_back(flags);
        *scratch = id + 1000;
        return scratch;
    }
    std::vector<uint32_t> flagsSeen;
};

TEST(RemapContext, RemapsWithCurrentFlagsAndWritesBackOnlyWhenAsked) {
    OffsetRemapper remapper;
    RemapContext context;
    context.remapper = &remapper;
    RemapContext_PushFlags(&context, 1);
    int32_t field = 5;
    // Set beforehand to show that a call without write-back clears touched and does not merely
    // leave it alone.
    context.touched = 1;
    RemapContext_RemapObjectRef(&field, &context);  // no write-back
    EXPECT_EQ(field, 5);
    EXPECT_EQ(context.touched, 0);
    context.writeBack = 1;
    RemapContext_PushFlags(&context, 0x41);
    // The field still holds 5 after the first call, so one stored remap gives 1005; 2005 would
    // mean the first call had written too.
    RemapContext_RemapObjectRef(&field, &context);
    RemapContext_PopFlags(&context);
    EXPECT_EQ(field, 1005);
    EXPECT_EQ(context.touched, 1);
    EXPECT_EQ(context.currentFlags, 1u);
    // Two entries show that the remapper was also asked in the call that stored nothing.
    EXPECT_EQ(remapper.flagsSeen, (std::vector<uint32_t>{1, 0x41}));
    RemapContext_PopFlags(&context);
    EXPECT_EQ(context.flagsStack.count, 0u);
}

}  // namespace
}  // namespace orrery
