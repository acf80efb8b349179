/*
 * Exercises pointer fields and the owner reference against a small installed loader table with one
 * entity and one light. Nearly every read targets the entity class, so the entity must come back
 * and the light must turn into null, whichever way the reference was resolved. The fixture
 * registers both objects first, because the table entries and the stored bytes are built from
 * their instance ids. Further tests cover the skip-owner flag, the written bytes, the schema nodes
 * and the remap flags.
 */
#include "serialize/transfer/object_ref_field.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "core/memory/memory_label.h"
#include "objects/identity/instance_id_map.h"
#include "serialize/loader_table.h"
#include "serialize/streams/stream_test_support.h"

namespace orrery {
namespace {

using testing::ReaderFixture;
using testing::WriterFixture;

// Entity 1 (count 1); Light 2 (count 1): a field for entities must refuse lights.
ClassRecord g_entity{nullptr, nullptr, "Entity", "", "", 1, 0, 1, 1, {}, {}, nullptr, 0};
ClassRecord g_light{nullptr, nullptr, "Light", "", "", 2, 0, 2, 1, {}, {}, nullptr, 0};

// Reports whichever class record it was built with, so one C++ type can stand for both an entity
// and a light.
class RefObject : public EngineObject {
public:
    RefObject(uint16_t label, const ClassRecord* record) : EngineObject(label), record_(record) {}
    const ClassRecord* ClassDescriptor() const override { return record_; }

private:
    const ClassRecord* record_;
};

class ObjectRefFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The identity tables must be up before Make registers an object, and the ids from Make
        // are needed for the table entries below.
        IdentityTables_Init();
        entity_ = Make(&g_entity);
        light_ = Make(&g_light);
        files_[0] = LoaderFileRecord{pairs_, pairs_ + 1, {0, 0}};
        table_.files = files_;
        // Four records cover indexes 0 to 3, and global file 3 is where the light is listed.
        table_.fileCount = 4;
        LoaderTable_AddReference(&table_, 0, 5, entity_->instanceId);
        LoaderTable_AddReference(&table_, 3, 6, light_->instanceId);
        LoaderTable_Install(&table_);
    }
    void TearDown() override {
        // Teardown runs in the reverse order: the table goes first, then the objects, and the
        // identity tables last, since the objects are registered in them.
        LoaderTable_Install(nullptr);
        Object_Destroy(entity_);
        Object_Destroy(light_);
        IdentityTables_Shutdown();
    }
    // Builds the object in memory taken under label 301, the same label its constructor receives,
    // and registers it so that it has an instance id.
    static EngineObject* Make(const ClassRecord* record) {
        auto* o = new (MemoryLabel_Allocate(sizeof(RefObject), 8, 301, __FILE__, 15)) RefObject(301, record);
        Object_RegisterNewInstance(o);
        return o;
    }
    // Packs the two parts back to back, with the second at offset 4. Copying an ObjectReference
    // whole could bring in padding before its 8-byte member.
    static std::vector<uint8_t> Ref(int32_t first, int64_t second) {
        std::vector<uint8_t> bytes(12);
        std::memcpy(bytes.data(), &first, 4);
        std::memcpy(bytes.data() + 4, &second, 8);
        return bytes;
    }
    EngineObject* ReadTyped(std::vector<uint8_t> bytes, StreamFlags flags,
                            ReferenceRemapper* remapper = nullptr) {
        ReaderFixture r(std::move(bytes), 4, flags);
        r.reader.remapper = remapper;
        EngineObject* field = reinterpret_cast<EngineObject*>(0x1);  // must be overwritten
        ObjectRefField_ReadTyped(&field, &r.reader, &g_entity);
        // Refused and unresolved references must also consume all 12 bytes, or the next field
        // would be read from the wrong place.
        EXPECT_EQ(r.Position(), 12);
        return field;
    }

    EngineObject* entity_ = nullptr;
    EngineObject* light_ = nullptr;
    FileIdPair pairs_[1] = {{1, 3}};  // the current file's local id 1 is global file 3
    LoaderFileRecord files_[4] = {};
    LoaderTable table_;
};

TEST_F(ObjectRefFieldTest, TypedReadChecksTheClass) {
    EXPECT_EQ(ReadTyped(Ref(entity_->instanceId, 0x5555), 0), entity_);  // path id ignored
    EXPECT_EQ(ReadTyped(Ref(light_->instanceId, 0), 0), nullptr);        // wrong class
    // File id 0 is the current file, where path id 5 is the entity. In the next case local file 1
    // maps to global file 3, whose path id 6 is the light, so the lookup succeeds and the class
    // check makes it null.
    EXPECT_EQ(ReadTyped(Ref(0, 5), kStreamFlagPersistentReferences), entity_);
    EXPECT_EQ(ReadTyped(Ref(1, 6), kStreamFlagPersistentReferences), nullptr);  // a light: refused
    EXPECT_EQ(ReadTyped(Ref(0, 0), kStreamFlagPersistentReferences), nullptr);
    EXPECT_EQ(ReadTyped(Ref(9, 5), kStreamFlagPersistentReferences), nullptr);  // unknown local file id
}

class ObjectRemapper final : public ReferenceRemapper {
public:
    explicit ObjectRemapper(EngineObject* answer) : answer_(answer) {}
    // Answers 0 so that a typed read that went through this method instead of ResolveObject would
    // give null and fail the entity case.
    const int32_t* RemapReference(int32_t* scratch, const ObjectReference*) override {
        *scratch = 0;
        return scratch;
    }
    void* ResolveObject(const ObjectReference*) override { return answer_; }

private:
    EngineObject* answer_;
};

TEST_F(ObjectRefFieldTest, RemapperAnswerIsClassCheckedToo) {
    // The pair {7, 7} is not in the loader table, so an entity coming back can only be the
    // remapper's answer.
    ObjectRemapper toEntity(entity_), toLight(light_);
    EXPECT_EQ(ReadTyped(Ref(7, 7), kStreamFlagPersistentReferences, &toEntity), entity_);
    EXPECT_EQ(ReadTyped(Ref(7, 7), kStreamFlagPersistentReferences, &toLight), nullptr);
}

TEST_F(ObjectRefFieldTest, SkipOwnerFlagLeavesEverythingOut) {
    EngineObject* owner = entity_;
    WriterFixture w(kStreamFlagSkipOwner);
    OwnerRef_BinaryWrite(&owner, &w.writer);
    EXPECT_TRUE(w.Bytes().empty());

    ReaderFixture r(Ref(entity_->instanceId, 0), 4, kStreamFlagSkipOwner);
    EngineObject* read = nullptr;
    OwnerRef_BinaryRead(&read, &r.reader, &g_entity);
    EXPECT_EQ(read, nullptr);
    // Besides leaving the pointer alone, the read must consume nothing, because the writer above
    // emitted nothing under the same flag.
    EXPECT_EQ(r.Position(), 0);

    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, kStreamFlagSkipOwner);
    OwnerRef_SchemaNodes(&owner, &sw);
    EXPECT_EQ(tree.nodes.count, 0u);
}

TEST_F(ObjectRefFieldTest, InstanceIdFormWritesTwelveBytes) {
    EngineObject* owner = entity_;
    WriterFixture w(0);
    OwnerRef_BinaryWrite(&owner, &w.writer);
    EXPECT_EQ(w.Bytes(), Ref(entity_->instanceId, 0));
    // A null owner still takes its full 12 bytes, all zero, so the layout does not depend on
    // whether the owner is set.
    EngineObject* none = nullptr;
    WriterFixture empty(0);
    OwnerRef_BinaryWrite(&none, &empty.writer);
    EXPECT_EQ(empty.Bytes(), Ref(0, 0));
}

TEST_F(ObjectRefFieldTest, OwnerSchemaAndCheckedRead) {
    EngineObject* owner = entity_;
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    // The owner needs an enclosing node because the checked read below opens "Base" before it
    // looks for the owner by name. With the owner node and its two parts that makes four nodes.
    Stream_BeginNode(&sw, "Base", "Component", nullptr, 0);
    OwnerRef_SchemaNodes(&owner, &sw);
    Stream_EndNode(&sw);
    ASSERT_EQ(tree.nodes.count, 4u);
    EXPECT_EQ(tree.nodes[1].flags, 0x41u);
    EXPECT_EQ(tree.nodes[2].flags, 1u);
    EXPECT_EQ(tree.nodes[2].byteSize, 4);
    EXPECT_EQ(tree.nodes[3].flags, 1u);
    EXPECT_EQ(tree.nodes[3].byteSize, 8);

    for (EngineObject* stored : {entity_, light_}) {
        std::vector<uint8_t> bytes = Ref(stored->instanceId, 0);
        MemoryBlockSource source(bytes);
        CheckedFieldReader r;
        CheckedFieldReader_Open(&r, &source, &tree, 0);
        ASSERT_EQ(Stream_BeginNamedField(&r, "Base", "Component", nullptr, 1), 1);
        // The pointer starts as neither null nor a real object, so a read that never assigned it
        // would fail for the entity and for the light alike.
        EngineObject* read = reinterpret_cast<EngineObject*>(0x1);
        OwnerRef_CheckedRead(&read, &r, &g_entity);
        // Closes "Base"; the owner field was already closed inside ObjectRefField_CheckedRead.
        Stream_AlignAfterField(&r);
        EXPECT_EQ(read, stored == entity_ ? entity_ : nullptr);
    }
}

// Replaces one id with another, passes other ids through, and keeps the flags of its latest call
// for the test to inspect.
class SwapRemapper final : public InstanceIdRemapper {
public:
    SwapRemapper(int32_t from, int32_t to) : from_(from), to_(to) {}
    const int32_t* Remap(int32_t* scratch, int32_t id, uint32_t flags) override {
        seenFlags = flags;
        *scratch = id == from_ ? to_ : id;
        return scratch;
    }
    uint32_t seenFlags = 0;

private:
    int32_t from_, to_;
};

TEST_F(ObjectRefFieldTest, OwnerRemapPushesItsFlags) {
    EngineObject* other = Make(&g_entity);
    SwapRemapper remapper(entity_->instanceId, other->instanceId);
    RemapContext context;
    context.remapper = &remapper;
    context.writeBack = 1;
    // The outer flags 7 differ from the owner's 0x41, so the checks can tell the pushed value from
    // the restored one.
    RemapContext_PushFlags(&context, 7);
    EngineObject* owner = entity_;
    OwnerRef_Remap(&owner, &context);
    EXPECT_EQ(owner, other);
    EXPECT_EQ(remapper.seenFlags, 0x41u);
    EXPECT_EQ(context.currentFlags, 7u);
    EXPECT_EQ(context.touched, 1);
    // TearDown destroys only the fixture's own two objects, so this one must go before the
    // identity tables shut down.
    Object_Destroy(other);
}

}  // namespace
}  // namespace orrery
