#include "serialize/transfer/base_component_transfer.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "core/memory/memory_label.h"
#include "objects/entities/game_entity.h"
#include "serialize/classes/draw_order_group_transfer.h"
#include "serialize/streams/stream_test_support.h"

namespace orrery {
namespace {

using testing::ReaderFixture;
using testing::WriterFixture;

class Plain : public BaseComponent {
public:
    Plain() : BaseComponent(303) {}
};

class BaseComponentTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        saved_ = *GameEntity_Class();
        GameEntity_Class()->classIndex = 1;
        GameEntity_Class()->descendantCount = 1;
        entity_ = new (MemoryLabel_Allocate(sizeof(GameEntity), 8, 303, __FILE__, 15)) GameEntity(303);
        Object_RegisterNewInstance(entity_);
    }
    void TearDown() override {
        Object_Destroy(entity_);
        *GameEntity_Class() = saved_;
        IdentityTables_Shutdown();
    }
    ClassRecord saved_{};
    GameEntity* entity_ = nullptr;
};

TEST_F(BaseComponentTransferTest, BinaryFormWithAndWithoutOwner) {
    Plain c;
    c.owner = entity_;
    c.enabled = 1;
    const int32_t id = entity_->instanceId;
    std::vector<uint8_t> expected(16, 0);
    std::memcpy(expected.data(), &id, 4);
    expected[12] = 1;
    WriterFixture w(0, 1);
    BaseComponent_BinaryWriteTransfer(&c, &w.writer);
    EXPECT_EQ(w.Bytes(), expected);

    for (uint64_t blockSize : {4u, 0u}) {
        ReaderFixture r(expected, blockSize);
        Plain read;
        read.enabled = 0;
        BaseComponent_BinaryReadTransfer(&read, &r.reader);
        EXPECT_EQ(read.owner, entity_);
        EXPECT_EQ(read.enabled, 1);
        EXPECT_EQ(read.active, 0);  // loading never touches the active flag
        EXPECT_EQ(r.Position(), 16);
    }

    WriterFixture skip(kStreamFlagSkipOwner);
    BaseComponent_BinaryWriteTransfer(&c, &skip.writer);
    EXPECT_EQ(skip.Bytes(), (std::vector<uint8_t>{1, 0, 0, 0}));
    ReaderFixture r(skip.Bytes(), 0, kStreamFlagSkipOwner);
    Plain read;
    BaseComponent_BinaryReadTransfer(&read, &r.reader);
    EXPECT_EQ(read.owner, nullptr);
    EXPECT_EQ(r.Position(), 4);
}

TEST_F(BaseComponentTransferTest, OwnerOfAnotherClassReadsAsNull) {
    Plain other;  // registered, but a component, not an entity
    Object_RegisterNewInstance(&other);
    WriterFixture w;
    Plain c;
    c.owner = reinterpret_cast<GameEntity*>(&other);  // as a stream from elsewhere could say
    BaseComponent_BinaryWriteTransfer(&c, &w.writer);
    ReaderFixture r(w.Bytes());
    Plain read;
    read.owner = entity_;
    BaseComponent_BinaryReadTransfer(&read, &r.reader);
    EXPECT_EQ(read.owner, nullptr);
    c.owner = nullptr;  // the stand-in owner is no entity to leave
    Object_UnregisterInstance(&other);
}

TEST_F(BaseComponentTransferTest, SchemaTreeAndCheckedRead) {
    Plain c;
    SchemaTree tree;
    SchemaTreeWriter w;
    SchemaTreeWriter_Open(&w, &tree, 0);
    SchemaTree_ClassRoot(&w, "Plain", &c, [&] { BaseComponent_SchemaTreeTransfer(&c, &w); });
    ASSERT_EQ(tree.nodes.count, 5u);
    const SchemaNode& owner = tree.nodes[1];
    EXPECT_EQ(owner.flags, 0x41u);
    EXPECT_EQ(tree.nodes[2].byteSize, 4);
    EXPECT_EQ(tree.nodes[2].flags, 1u);
    EXPECT_EQ(tree.nodes[3].byteSize, 8);
    EXPECT_EQ(tree.nodes[3].flags, 1u);
    const SchemaNode& enabled = tree.nodes[4];
    EXPECT_EQ(enabled.flags, 0x101u);
    EXPECT_EQ(enabled.byteSize, 1);
    int marks = 0;
    for (const SchemaNode& n : tree.nodes) marks += (n.extra & kSchemaNodeAlignedAfter) != 0;
    EXPECT_EQ(marks, 1);
    EXPECT_NE(enabled.extra & kSchemaNodeAlignedAfter, 0u);

    c.owner = entity_;
    c.enabled = 0;
    WriterFixture bw;
    BaseComponent_BinaryWriteTransfer(&c, &bw.writer);
    std::vector<uint8_t> bytes = bw.Bytes();
    MemoryBlockSource source(bytes);
    CheckedFieldReader r;
    CheckedFieldReader_Open(&r, &source, &tree, 0);
    Plain read;
    read.enabled = 1;
    CheckedFieldReader_ClassRoot(&r, "Plain", &read, [&] { BaseComponent_CheckedReadTransfer(&read, &r); });
    EXPECT_EQ(read.owner, entity_);
    EXPECT_EQ(read.enabled, 0);
    EXPECT_TRUE(r.frames.empty());

    SchemaTree skipTree;
    SchemaTreeWriter_Open(&w, &skipTree, kStreamFlagSkipOwner);
    BaseComponent_SchemaTreeTransfer(&c, &w);
    EXPECT_EQ(skipTree.nodes.count, 1u);
}

TEST_F(BaseComponentTransferTest, OwnerWithId7InRawForm) {
    GameEntity owner(303);
    owner.instanceId = 7;
    Plain c;
    c.owner = &owner;
    c.enabled = 1;
    WriterFixture w(0);
    BaseComponent_BinaryWriteTransfer(&c, &w.writer);
    EXPECT_EQ(w.Bytes(), (std::vector<uint8_t>{7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
}

class ToId final : public InstanceIdRemapper {
public:
    explicit ToId(int32_t id) : id_(id) {}
    const int32_t* Remap(int32_t* scratch, int32_t, uint32_t) override {
        *scratch = id_;
        return scratch;
    }

private:
    int32_t id_;
};

// Every component class's remap keeps the class check of the owner: an owner
// remapped to anything but an entity is dropped.
TEST_F(BaseComponentTransferTest, RemapKeepsOnlyEntityOwners) {
    Plain notAnEntity;
    Object_RegisterNewInstance(&notAnEntity);
    Plain plain;
    DrawOrderGroup group(303);
    struct Case {
        const char* what;
        BaseComponent* component;
        void (*remap)(BaseComponent*, RemapContext*);
    };
    const Case cases[] = {
        {"base component", &plain,
         [](BaseComponent* c, RemapContext* r) { BaseComponent_RemapOwnerTransfer(c, r); }},
        {"draw-order group", &group,
         [](BaseComponent* c, RemapContext* r) {
             DrawOrderGroup_RemapTransfer(static_cast<DrawOrderGroup*>(c), r);
         }},
    };
    for (const Case& c : cases) {
        for (bool toEntity : {true, false}) {
            SCOPED_TRACE(::testing::Message()
                         << c.what << (toEntity ? ", to an entity" : ", to another object"));
            ToId remapper(toEntity ? entity_->instanceId : notAnEntity.instanceId);
            RemapContext context;
            context.remapper = &remapper;
            context.writeBack = 1;
            c.component->owner = entity_;
            c.remap(c.component, &context);
            EXPECT_EQ(c.component->owner, toEntity ? entity_ : nullptr);
            EXPECT_EQ(context.flagsStack.count, 0u);
        }
        c.component->owner = nullptr;
    }
    Object_UnregisterInstance(&notAnEntity);
}

}  // namespace
}  // namespace orrery
