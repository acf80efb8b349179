/*
 * Checks class registration, duplicate reports, index numbering, key masks, placeholders, derived
 * function tables and class names, with a fresh global registry for each registry test. The
 * fixture passes records built by MakeRecord through Add and restores the built-in records
 * afterwards, since numbering writes into them. Tests that look at index ranges call
 * RuntimeTypeRegistry_AssignClassIndices after their last Add, because indices and descendant
 * counts come from that pass and not from Add. The BitSet test stands apart and needs no registry.
 */
#include "objects/types/class_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "objects/containers/bit_set.h"
#include "objects/identity/engine_object.h"
#include "objects/entities/game_entity.h"
#include "objects/entities/tag_layer_registry.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The index starts as kClassIndexUnassigned, so a test can tell a record that the numbering passed
// over from one it reached.
ClassRecord MakeRecord(const ClassRecord* parent, const char* name, int32_t id, bool hidden = false) {
    ClassRecord r{parent, nullptr,      name,         "",      "", id, 0, kClassIndexUnassigned,
                  0,      {0, 0, 0, 0}, {0, 0, 0, 0}, nullptr, 0};
    r.settings[3] = hidden ? 1 : 0;
    return r;
}

// The root, entity and tag registry records outlive the registry, so each test has to put them
// back, or its indices and counts would leak into the next one.
class ClassRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The const is cast away because the fixture must write the saved root back; the numbering
        // changes the root's index and count even when no test adds it.
        root_ = const_cast<ClassRecord*>(RootClassDescriptor_Get());
        savedRoot_ = *root_;
        savedEntity_ = *GameEntity_Class();
        savedTags_ = *TagLayerRegistry_Class();
        registry_ = RuntimeTypeRegistry_Create();
    }
    void TearDown() override {
        // The records are restored last, so that the copies overwrite whatever the test or the
        // destruction itself left in them.
        RuntimeTypeRegistry_Destroy();
        *root_ = savedRoot_;
        *GameEntity_Class() = savedEntity_;
        *TagLayerRegistry_Class() = savedTags_;
    }

    // The value-initialised registration has null arrays, so it makes no entry in the id tree. The
    // lookups later return storage itself, never the address of record, which may be a temporary.
    ClassRecord* Add(ClassRecord* storage, const ClassRecord& record) {
        ClassRegistration r{};
        r.record = record;
        r.storage = storage;
        RuntimeTypeRegistry_Add(registry_, r);
        return storage;
    }

    ClassRecord* root_ = nullptr;
    ClassRecord savedRoot_{};
    ClassRecord savedEntity_{};
    ClassRecord savedTags_{};
    RuntimeTypeRegistry* registry_ = nullptr;
};

TEST_F(ClassRegistryTest, ChildrenAreNumberedByNameInOneRangePerClass) {
    ClassRecord a, b, childOfA;
    // B is added before A, so index 1 for A cannot come from the order of registration.
    Add(&b, MakeRecord(root_, "B", 2000));
    Add(&a, MakeRecord(root_, "A", 1000));
    RuntimeTypeRegistry_AssignClassIndices(registry_);
    EXPECT_EQ(a.classIndex, 1u);
    EXPECT_EQ(b.classIndex, 2u);
    EXPECT_EQ(root_->classIndex, 0u);
    // A record's count includes the record itself: root, A and B make 3.
    EXPECT_EQ(root_->descendantCount, 3u);

    // A second pass renumbers the whole tree. Children directly follow their parent, so A now
    // covers 1 and 2 and B moves from 2 to 3; an index read before the pass is stale after it.
    Add(&childOfA, MakeRecord(&a, "AChild", 1001));
    RuntimeTypeRegistry_AssignClassIndices(registry_);
    EXPECT_EQ(a.classIndex, 1u);
    EXPECT_EQ(a.descendantCount, 2u);
    EXPECT_EQ(childOfA.classIndex, 2u);
    EXPECT_EQ(b.classIndex, 3u);
    EXPECT_EQ(registry_->table->classCount, 4u);
    EXPECT_EQ(registry_->table->records[3], &b);

    EXPECT_TRUE(ClassIndex_IsDerivedFrom(a.classIndex, &a));
    EXPECT_TRUE(ClassIndex_IsDerivedFrom(childOfA.classIndex, &a));
    // A has first index 1 and count 2. Index 3 gives 3 - 1 = 2, which is not below 2, and index 0
    // gives 0xFFFFFFFF as an unsigned difference, so one comparison rejects both sides of the
    // range.
    EXPECT_FALSE(ClassIndex_IsDerivedFrom(a.classIndex + a.descendantCount, &a));
    EXPECT_FALSE(ClassIndex_IsDerivedFrom(a.classIndex - 1, &a));  // below: wraps
    EXPECT_TRUE(ClassIndex_IsDerivedFrom(b.classIndex, root_));
}

TEST_F(ClassRegistryTest, DuplicateIdIsReportedAndTheLaterRecordWins) {
    ClassRecord first, second;
    Add(&first, MakeRecord(root_, "First", 77));
    LogCapture capture;
    Add(&second, MakeRecord(root_, "Second", 77));
    ASSERT_EQ(capture.Count(), 1u);
    const LogCapture::Entry entry = capture.Entries()[0];
    EXPECT_NE(entry.message.find("77"), std::string::npos);
    EXPECT_LT(entry.message.find("Second"), entry.message.find("First"));  // new name, then the old one
    // The reported line tells the two cases apart: 271 for an id that already has a record, 275
    // below for an id that is only reserved.
    EXPECT_EQ(entry.line, 271);
    EXPECT_EQ(entry.mode, 0x8011u);
    EXPECT_EQ(RuntimeTypeRegistry_FindRegistered(registry_, 77), &second);

    // Id 88 has a reserved name but no record, and adding a class under it is reported all the
    // same.
    RuntimeTypeRegistry_ReserveId(registry_, 88, "Reserved");
    ClassRecord third;
    Add(&third, MakeRecord(root_, "Third", 88));
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Entries()[1].line, 275);
}

TEST_F(ClassRegistryTest, HiddenRecordIsFoundByIdOnly) {
    ClassRecord hidden, visible;
    Add(&hidden, MakeRecord(root_, "Hidden", 5, true));
    Add(&visible, MakeRecord(root_, "Visible", 6));
    EXPECT_EQ(RuntimeTypeRegistry_FindRegistered(registry_, 5), &hidden);
    EXPECT_EQ(RuntimeTypeRegistry_FindByName(registry_, "Hidden"), nullptr);
    EXPECT_EQ(RuntimeTypeRegistry_FindByName(registry_, "Visible"), &visible);
    RuntimeTypeRegistry_AssignClassIndices(registry_);
    EXPECT_EQ(hidden.classIndex, kClassIndexUnassigned);  // no range of its own
    // Hidden sorts before Visible by name, so index 1 here shows that the hidden record used up no
    // number.
    EXPECT_EQ(visible.classIndex, 1u);
}

TEST_F(ClassRegistryTest, ArraysCreateATreeEntryOnlyWhenGiven) {
    ClassRecord r1, r2;
    Add(&r1, MakeRecord(root_, "R", 9));
    EXPECT_EQ(RuntimeTypeRegistry_FindArrays(registry_, 9), nullptr);
    int storage[3];
    ClassRegistration with{};
    with.record = MakeRecord(root_, "R", 9);
    with.storage = &r2;
    // One element is in use and there is room for three, so the end and the capacity end differ
    // and a mix-up of the two would show.
    with.arrays = {storage, storage + 1, storage + 3};
    // Id 9 is already registered, so the next Add makes a duplicate report, which this capture
    // takes.
    LogCapture quiet;
    RuntimeTypeRegistry_Add(registry_, with);
    const ClassArrayPointers* arrays = RuntimeTypeRegistry_FindArrays(registry_, 9);
    ASSERT_NE(arrays, nullptr);
    EXPECT_EQ(arrays->capacityEnd, storage + 3);
}

TEST_F(ClassRegistryTest, KeyMasksGetTheBitsOfTheirClasses) {
    ClassKeyMask mask{};
    mask.key = 0xABCD;
    // The mask has to be on the global list before the assignment, which is what sets its bits. It
    // is a local object, so it must also leave the list before the test returns; its bits stay
    // readable after that.
    ClassKeyMask_Register(&mask);
    static const ClassKeyEntry keys[] = {{0xABCD, 1}, {0x9999, 2}};  // the second key has no mask
    ClassRecord keyed;
    ClassRecord record = MakeRecord(root_, "Keyed", 10);
    record.keyList = keys;
    record.keyCount = 2;
    Add(&keyed, record);
    RuntimeTypeRegistry_AssignClassIndices(registry_);
    ClassKeyMask_Unregister(&mask);
    EXPECT_TRUE(ClassKeyMask_Has(mask, keyed.classIndex));
    // Counting over all sixteen words shows that the root's bit stayed clear and that the key
    // without a mask set nothing.
    int bits = 0;
    for (uint64_t word : mask.bits) bits += __builtin_popcountll(word);
    EXPECT_EQ(bits, 1);
}

TEST_F(ClassRegistryTest, PlaceholderPerIdEvenFromManyThreads) {
    std::vector<std::thread> threads;
    // The vector has its full size before the threads start, so each one writes its own element
    // and no reallocation can move them.
    std::vector<ClassRecord*> found(8);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] { found[t] = RuntimeTypeRegistry_FindById(4242); });
    for (std::thread& th : threads) th.join();
    // One shared pointer means that racing first requests still created a single placeholder.
    for (ClassRecord* r : found) EXPECT_EQ(r, found[0]);
    EXPECT_EQ(found[0]->classId, 4242);
    EXPECT_EQ(found[0]->relatedId, -1);
    EXPECT_EQ(found[0]->classIndex, kClassIndexUnassigned);
    EXPECT_EQ(RuntimeTypeRegistry_FindById(4242), found[0]);
}

TEST_F(ClassRegistryTest, BuiltinsRegisterTheReservedRecords) {
    RuntimeTypeRegistry_RegisterBuiltins();
    for (int32_t id : {100000, 100011, 100006}) {
        ClassRecord* r = RuntimeTypeRegistry_FindRegistered(registry_, id);
        ASSERT_NE(r, nullptr);
        // Without a factory these records can be looked up and numbered, but no object can be made
        // through them.
        EXPECT_EQ(r->factory, nullptr);
    }
    EXPECT_EQ(RuntimeTypeRegistry_FindRegistered(registry_, root_->classId), root_);
    RuntimeTypeRegistry_AssignClassIndices(registry_);
    EXPECT_EQ(root_->classIndex, 0u);
    EXPECT_EQ(registry_->table->classCount, 15u);   // root, entity, tag registry and the twelve reserved
    EXPECT_EQ(GameEntity_Class()->classIndex, 1u);  // children of the root by name
    EXPECT_EQ(TagLayerRegistry_Class()->classIndex, 2u);
    ClassRecord* byName = RuntimeTypeRegistry_FindByName(registry_, "TagLayerRegistry");
    ASSERT_NE(byName, nullptr);
    EngineObject* made = byName->factory(306, 0);
    // The label 306 is below 4096, so the mask drops nothing. The top 11 bits hold the class index
    // and are all set, because the factory leaves the object without a class.
    EXPECT_EQ(made->headerWord, (306u & 0xFFFu) | 0xFFE00000u);
    TagLayerRegistry_Destroy(static_cast<TagLayerRegistry*>(made), 1);
}

TEST(BitSet, ResizeKeepsBitsAndFillsNewOnes) {
    BitSet set;
    // 33 bits need two 32-bit words, and bits 0 and 32 lie on either side of the word boundary.
    BitSet_Construct(&set, 33, 1);
    BitSet_Set(set, 0, true);
    BitSet_Set(set, 32, true);
    // The new bits 33 to 63 fall into the second word, which already exists, so the fill has to
    // begin in the middle of a word and leave bit 32 alone.
    BitSet_Resize(&set, 64, true);
    EXPECT_TRUE(BitSet_Test(set, 0));
    EXPECT_FALSE(BitSet_Test(set, 1));
    EXPECT_TRUE(BitSet_Test(set, 32));
    for (int bit = 33; bit < 64; ++bit) EXPECT_TRUE(BitSet_Test(set, bit)) << bit;
    BitSet_Resize(&set, 40, false);
    EXPECT_EQ(set.wordCount, 2u);
    EXPECT_EQ(set.words[1], 0xFFu);  // bits 32..39 kept, the rest of the word cleared
    BitSet_Resize(&set, 100, false);
    // Bit 41 was set before the set shrank to 40 bits. It must read as clear after growing with
    // false, so old contents may not come back.
    EXPECT_FALSE(BitSet_Test(set, 41));
    BitSet_Resize(&set, 0, false);
    EXPECT_EQ(set.words, nullptr);
    EXPECT_EQ(set.bitCount, 0u);
    BitSet_Free(&set);
}

}  // namespace
}  // namespace orrery

#include "objects/types/class_function_table.h"

namespace orrery {
namespace {

// The chain is root, Shape, Circle, Ring with indices 0 to 3. Each slot is inherited separately:
// Ring takes slot 0 from Circle and slot 2 from Shape, while Shape takes slot 0 from the root.
TEST_F(ClassRegistryTest, DerivedTablesInheritFromTheNearestAncestor) {
    ClassRecord shape, circle, ring;
    Add(&shape, MakeRecord(root_, "Shape", 30));
    Add(&circle, MakeRecord(&shape, "Circle", 31));
    Add(&ring, MakeRecord(&circle, "Ring", 32));
    RuntimeTypeRegistry_AssignClassIndices(registry_);
    int a = 0, b = 0, c = 0;
    ClassFunctionTable table;
    ClassFunctionTable_Init(&table, root_);
    ClassFunctionTable_Set(&table, root_, {0}, &a, nullptr);
    ClassFunctionTable_Set(&table, &circle, {0}, &b, nullptr);
    // Shape is set after its descendant Circle, so the result may not depend on setting base
    // classes first.
    ClassFunctionTable_Set(&table, &shape, {2}, &c, &c);
    EXPECT_EQ(table.classes.count, root_->descendantCount);  // the whole covered range
    // Only Shape gets the word, so the build must carry it down two levels to reach Ring.
    table.classes[shape.classIndex].defaultWord = 5;
    RuntimeTypeRegistry_BuildDerivedTables(&table);
    EXPECT_EQ(ClassFunctionTable_Get(&table, ring.classIndex, 0), &b);  // circle, not root
    EXPECT_EQ(ClassFunctionTable_Get(&table, shape.classIndex, 0), &a);
    EXPECT_EQ(ClassFunctionTable_Get(&table, ring.classIndex, 2), &c);
    EXPECT_EQ(ClassFunctionTable_Get(&table, ring.classIndex, 1), nullptr);
    EXPECT_EQ(table.classes[ring.classIndex].defaultWord, 5u);
    EXPECT_EQ(table.classes[ring.classIndex].second.count, table.classes[ring.classIndex].first.count);
    ClassFunctionTable_Free(&table);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// Returns whatever record it was given as its class, so a test can try names with a record made on
// the spot.
class NamedComponent : public Component {
public:
    explicit NamedComponent(const ClassRecord* record) : Component(1), record_(record) {}
    const ClassRecord* ClassDescriptor() const override { return record_; }

private:
    const ClassRecord* record_;
};

TEST_F(ClassRegistryTest, NamesThroughTheClassTable) {
    ClassRecord probe;
    Add(&probe, MakeRecord(root_, "Probe", 40));
    RuntimeTypeRegistry_AssignClassIndices(registry_);
    NamedComponent c(&probe);
    // The header receives the index that the numbering gave the record, so this has to come after
    // RuntimeTypeRegistry_AssignClassIndices.
    Object_SetTypeIndexFromClass(&c);
    EXPECT_STREQ(Object_GetClassName(&c), "Probe");
    // Without an owner the component answers with its class name; once the owner is set below, the
    // owner's name comes first.
    EXPECT_STREQ(Component_GetName(&c), "Probe");
    GameEntity owner(1);
    owner.name = "Lamp";
    c.owner = &owner;
    EXPECT_STREQ(Component_GetName(&c), "Lamp");
    // All 11 index bits set give 2047, beyond the 1024 table entries; the name is then an empty
    // string and not null.
    c.headerWord |= 0xFFE00000u;  // no class
    EXPECT_STREQ(Object_GetClassName(&c), "");

    // The same pointer sits in two entries, so a search that stopped at the first match would
    // leave entry 7 behind.
    g_cachedPointers[3] = &c;
    g_cachedPointers[7] = &c;
    g_cachedPointers[8] = &owner;
    CachedPointers_Forget(&c);
    EXPECT_EQ(g_cachedPointers[3], nullptr);
    EXPECT_EQ(g_cachedPointers[7], nullptr);
    EXPECT_EQ(g_cachedPointers[8], &owner);
    // The entries are global and owner is a local, so the pointer is cleared before the object
    // goes.
    g_cachedPointers[8] = nullptr;
    c.owner = nullptr;  // the owner never listed c and goes first
}

}  // namespace
}  // namespace orrery
