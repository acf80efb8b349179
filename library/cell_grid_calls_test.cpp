// The cell grid's entry points as scripts call them on a started library:
// batches of objects and change records turned into native arrays, single
// cells read and changed, animations, boxes and the refresh of changed cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "bindings/script7/cell_grid_array_bindings.h"
#include "components/grid/cell_grid.h"
#include "library/script_call_test_support.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

class CellGridCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        owner = runtime->Keep(NewEntity(u"grid"));
        ScriptObject* wrapper =
            runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", owner, Type("CellGridComponent")));
        grid = static_cast<CellGridComponent*>(ManagedToNativeObject(wrapper));
        ASSERT_NE(grid, nullptr);
        changeClass = runtime->DefineValueType("Orrery", "Orrery", "CellChange", sizeof(ScriptCellChange), 8);
        runtime->AddFieldAt(changeClass, "object", runtime->engineObjectClass(), offsetof(ScriptCellChange, object));
    }

    ScriptObject* Object(const char16_t* name) { return runtime->Keep(NewEntity(name)); }
    ScriptObject* Objects(const std::vector<ScriptObject*>& elements) {
        ScriptObject* array = runtime->Keep(
            runtime->NewArray(runtime->engineObjectClass(), static_cast<uint32_t>(elements.size())));
        for (size_t i = 0; i < elements.size(); ++i)
            ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), elements[i]);
        return array;
    }
    static ScriptCellChange Change(CellPosition at, ScriptObject* object, uint32_t word, uint8_t fill) {
        ScriptCellChange change{};
        change.position = at;
        change.padding = 0xDEADBEEF;
        change.object = object;
        change.valueWord = word;
        change.values[0] = 0.25f * fill;
        change.values[1] = -1.5f;
        change.values[2] = 8.0f + fill;
        for (size_t i = 0; i < sizeof(change.block); ++i) change.block[i] = static_cast<uint8_t>(fill + i);
        return change;
    }
    ScriptObject* Changes(const std::vector<ScriptCellChange>& items) {
        ScriptObject* array = runtime->Keep(runtime->NewArray(changeClass, static_cast<uint32_t>(items.size())));
        for (size_t i = 0; i < items.size(); ++i) {
            auto& element = StandInRuntime::Element<ScriptCellChange>(array, i);
            std::memcpy(static_cast<void*>(&element), &items[i], sizeof(ScriptCellChange));
            ScriptSlot_Store(&element.object, items[i].object);
        }
        return array;
    }
    static int32_t Id(ScriptObject* wrapper) { return ManagedWrapper_ToInstanceId(wrapper); }
    int32_t CellObject(CellPosition at) {
        const GridCellRecord* cell = CellGrid_FindCell(grid, &at);
        return cell != nullptr ? CellGrid_CellObjectId(grid, *cell) : -1;
    }
    // A wrapper whose native object is gone.
    ScriptObject* Stale() { return runtime->Keep(runtime->NewObject(runtime->engineObjectClass())); }

    ScriptObject* owner = nullptr;
    CellGridComponent* grid = nullptr;
    ScriptClass* changeClass = nullptr;
};

// ---- Batches of objects and change records --------------------------------------

TEST_F(CellGridCallsTest, ChangeRecordsArriveFieldForFieldWithTheObjectsIds) {
    ScriptObject* first = Object(u"first");
    const ScriptCellChange a = Change({1, 2, 3}, first, 0x40000005, 10);
    const ScriptCellChange b = Change({-4, 0, 7}, nullptr, 0x12, 40);
    ScriptObject* array = Changes({a, b});

    // The conversion itself: 96-byte records matching the managed ones.
    LabeledArray<CellChangeRecord> records;
    LabeledArray_Init(records, kBindingTempLabel);
    ScriptError error{};
    ScriptCellChangeArray_ToRecords(&records, &array, &error);
    EXPECT_FALSE(ScriptError_IsPending(error));
    ASSERT_EQ(records.count, 2u);
    const ScriptCellChange* sources[] = {&a, &b};
    const int32_t ids[] = {Id(first), 0};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CellChangeRecord& r = records.data[i];
        EXPECT_EQ(std::memcmp(&r.position, &sources[i]->position, 12), 0);
        EXPECT_EQ(r.instanceId, ids[i]);
        EXPECT_EQ(r.valueWord, sources[i]->valueWord);
        EXPECT_EQ(std::memcmp(r.values, sources[i]->values, 12), 0);
        EXPECT_EQ(std::memcmp(r.block, sources[i]->block, 64), 0);
    }
    LabeledArray_FreeAndReset(records);

    // Through the entry point with the flag set: both cells made from them.
    Call<void>("CellGrid_ApplyChangeRecords", grid, array, uint8_t{1});
    ASSERT_EQ(grid->cells.size(), 2u);
    EXPECT_EQ(CellObject(a.position), Id(first));
    EXPECT_EQ(CellObject(b.position), 0);
    const GridCellRecord* cell = CellGrid_FindCell(grid, &a.position);
    EXPECT_EQ(cell->flags, 0x40000005u);
    ASSERT_LT(cell->matrixIndex, grid->matrixPalette.count);
    EXPECT_EQ(std::memcmp(&grid->matrixPalette.data[cell->matrixIndex].value, a.block, 64), 0);
    ASSERT_LT(cell->colourIndex, grid->colourPalette.count);
    const CellColour colour = grid->colourPalette.data[cell->colourIndex].value;
    EXPECT_EQ(colour.rgba[0], a.values[0]);
    EXPECT_EQ(colour.rgba[2], a.values[2]);
    EXPECT_EQ(colour.rgba[3], 1.0f);
}

TEST_F(CellGridCallsTest, TheFlagChoosesBetweenMakingCellsAndChangingExistingOnes) {
    ScriptObject* object = Object(u"tile");
    const ScriptCellChange change = Change({5, 5, 0}, object, 3, 1);
    // Flag 0: the alternate form, which changes only cells that exist.
    Call<void>("CellGrid_ApplyChangeRecords", grid, Changes({change}), uint8_t{0});
    EXPECT_TRUE(grid->cells.empty());
    Call<void>("CellGrid_ApplyChangeRecord", grid, &change, uint8_t{0x80});
    EXPECT_EQ(CellObject(change.position), Id(object));
    ScriptCellChange again = change;
    again.object = nullptr;
    again.valueWord = 9;
    Call<void>("CellGrid_ApplyChangeRecord", grid, &again, uint8_t{0});
    EXPECT_EQ(CellObject(change.position), 0);
    EXPECT_EQ(CellGrid_FindCell(grid, &change.position)->flags, 9u);
    // A null or empty record array changes nothing.
    Call<void>("CellGrid_ApplyChangeRecords", grid, static_cast<ScriptObject*>(nullptr), uint8_t{1});
    Call<void>("CellGrid_ApplyChangeRecords", grid, Changes({}), uint8_t{1});
    EXPECT_EQ(grid->cells.size(), 1u);
}

TEST_F(CellGridCallsTest, ARejectedRecordRaisesBeforeTheGridChanges) {
    ScriptObject* object = Object(u"tile");
    ScriptObject* notAnObject = runtime->Keep(runtime->NewStringFromUtf8("text"));
    ScriptObject* array =
        Changes({Change({0, 0, 0}, object, 1, 1), Change({1, 0, 0}, nullptr, 1, 2), Change({2, 0, 0}, notAnObject, 1, 3)});
    EXPECT_EQ(RaisedClass("CellGrid_ApplyChangeRecords", grid, array, uint8_t{1}), "System.ArgumentException");
    EXPECT_TRUE(grid->cells.empty());
    // An array of another element type is refused as a whole.
    EXPECT_NE(RaisedClass("CellGrid_ApplyChangeRecords", grid, Objects({object}), uint8_t{1}), "");
    EXPECT_TRUE(grid->cells.empty());
}

TEST_F(CellGridCallsTest, PositionsAndObjectsPairUpToTheShorterList) {
    ScriptObject* a = Object(u"a");
    ScriptObject* b = Object(u"b");
    std::vector<CellPosition> positions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    struct Case {
        std::vector<ScriptObject*> objects;
        size_t positionCount;
        std::vector<int32_t> expected;  // -1: no cell
    };
    // A null element and a wrapper without a native object both give id 0.
    ScriptObject* stale = Stale();
    const Case cases[] = {
        {{a, nullptr, stale, b}, 5, {Id(a), 0, 0, Id(b), -1}},
        {{b, a, b, a, b, a}, 2, {Id(b), Id(a), -1, -1, -1}},
        {{}, 5, {-1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects.size());
        CellGrid_ClearAll(grid);
        grid->regionUpdates = 0;
        RegionQueue_Add(&grid->regionQueue, nullptr, 77);
        const ScriptArraySpan span{positions.data(), static_cast<int32_t>(c.positionCount)};
        Call<void>("CellGrid_SetObjectsAtPositions", grid, span, Objects(c.objects));
        for (size_t i = 0; i < positions.size(); ++i) EXPECT_EQ(CellObject(positions[i]), c.expected[i]) << i;
        // The batch ended once: both counters back to 0, the queued update run.
        EXPECT_EQ(grid->deferralCounter, 0);
        EXPECT_EQ(grid->refreshSuppression, 0);
        EXPECT_EQ(grid->regionUpdates, 1u);
        EXPECT_EQ(grid->regionQueue.count, 0u);
    }
    // A null object array applies nothing and still ends the batch.
    Call<void>("CellGrid_SetObjectsAtPositions", grid, ScriptArraySpan{positions.data(), 5},
               static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(grid->cells.size(), 0u);
    EXPECT_EQ(grid->refreshSuppression, 0);
}

TEST_F(CellGridCallsTest, ARejectedObjectRaisesWithTheBatchCountersUntouched) {
    ScriptObject* a = Object(u"a");
    ScriptObject* notAnObject = runtime->Keep(runtime->NewStringFromUtf8("text"));
    std::vector<CellPosition> positions = {{0, 0, 0}, {1, 0, 0}};
    grid->deferralCounter = 2;
    EXPECT_EQ(RaisedClass("CellGrid_SetObjectsAtPositions", grid, ScriptArraySpan{positions.data(), 2},
                          Objects({a, notAnObject})),
              "System.ArgumentException");
    EXPECT_EQ(RaisedClass("CellGrid_ObjectArrayOperation", grid, uint64_t{0}, uint64_t{0}, Objects({notAnObject})),
              "System.ArgumentException");
    EXPECT_EQ(grid->deferralCounter, 2);
    EXPECT_EQ(grid->refreshSuppression, 0);
    EXPECT_TRUE(grid->cells.empty());
    EXPECT_EQ(grid->thirdObjects.count, 0u);
    // A negative span count is refused before anything is converted.
    EXPECT_EQ(RaisedClass("CellGrid_SetObjectsAtPositions", grid, ScriptArraySpan{positions.data(), -1}, Objects({a})),
              "System.ArgumentException");
    grid->deferralCounter = 0;
}

TEST_F(CellGridCallsTest, SingleObjectsAndTheObjectArrayOperation) {
    ScriptObject* a = Object(u"a");
    ScriptObject* b = Object(u"b");
    const CellPosition at{7, -3, 1};
    Call<void>("CellGrid_SetObjectAtPosition", grid, &at, a);
    EXPECT_EQ(CellObject(at), Id(a));
    Call<void>("CellGrid_SetObjectAtPosition", grid, &at, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(CellObject(at), 0);

    // The arguments pass through: from index 1 on, after clearing.
    Call<void>("CellGrid_ObjectArrayOperation", grid, uint64_t{0}, uint64_t{0}, Objects({a, b}));
    Call<void>("CellGrid_ObjectArrayOperation", grid, uint64_t{1}, uint64_t{0}, Objects({nullptr, a}));
    ASSERT_EQ(grid->thirdObjects.count, 3u);
    EXPECT_EQ(grid->thirdObjects.data[0].instanceId, Id(a));
    EXPECT_EQ(grid->thirdObjects.data[1].instanceId, 0);
    EXPECT_EQ(grid->thirdObjects.data[2].instanceId, Id(a));
    Call<void>("CellGrid_ObjectArrayOperation", grid, uint64_t{5}, uint64_t{1}, Objects({b}));
    ASSERT_EQ(grid->thirdObjects.count, 1u);
    EXPECT_EQ(grid->thirdObjects.data[0].instanceId, Id(b));
}

TEST_F(CellGridCallsTest, ObjectsBetweenPositionsComeBackAsWrappers) {
    std::vector<ScriptObject*> objects;
    const char16_t* names[] = {u"o0", u"o1", u"o2", u"o3", u"o4"};
    for (const char16_t* name : names) objects.push_back(Object(name));
    std::vector<CellPosition> positions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    Call<void>("CellGrid_SetObjectsAtPositions", grid, ScriptArraySpan{positions.data(), 5}, Objects(objects));
    const CellPosition outside{9, 9, 9};
    Call<void>("CellGrid_SetObjectAtPosition", grid, &outside, objects[0]);

    const CellPosition from{0, 0, 0}, to{2, 1, 0};
    ScriptObject* all = runtime->Keep(Call<ScriptObject*>("CellGrid_ObjectsBetweenPositions", grid, &from, &to));
    ASSERT_EQ(ScriptArray_RawLength(all), 5);
    // Map order: by y, then x.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(*ScriptArray_ReferenceSlot(all, i), objects[i]) << i;

    ScriptObject* two = Objects({nullptr, nullptr});
    EXPECT_EQ(Call<int32_t>("CellGrid_FillObjectsBetweenPositions", grid, &from, &to, two), 2);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(two, 0), objects[0]);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(two, 1), objects[1]);
    EXPECT_EQ(Call<int32_t>("CellGrid_FillObjectsBetweenPositions", grid, &from, &to,
                            static_cast<ScriptObject*>(nullptr)),
              0);
    ScriptObject* eight = Objects(std::vector<ScriptObject*>(8, nullptr));
    EXPECT_EQ(Call<int32_t>("CellGrid_FillObjectsBetweenPositions", grid, &from, &to, eight), 5);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(eight, 5), nullptr);
}

TEST(CellChangeRecordArrays, MovingABorrowedSourceLeavesTheDestinationViewingItsRecords) {
    CellChangeRecord records[2] = {};
    records[1].valueWord = 42;
    LabeledArray<CellChangeRecord> view;
    LabeledArray_Init(view, kBindingTempLabel);
    LabeledArray_AssignView(view, records, records + 2);
    LabeledArray<CellChangeRecord> destination;
    LabeledArray_Init(destination, 5);
    LabeledArray_Realloc96A4(&destination, 4);
    LabeledArray_MoveAssign96(&destination, &view);
    EXPECT_EQ(destination.data, records);
    EXPECT_EQ(destination.count, 2u);
    EXPECT_EQ(destination.capacityWord, 5u);
    EXPECT_EQ(destination.label, 5);
    EXPECT_EQ(view.data, nullptr);
    // Growing a view copies it into owned storage; the records stay.
    LabeledArray_Grow96(&destination);
    EXPECT_NE(destination.data, records);
    EXPECT_EQ(destination.Capacity(), 4u);
    EXPECT_EQ(destination.data[1].valueWord, 42u);
    LabeledArray_FreeAndReset(destination);
    EXPECT_EQ(records[1].valueWord, 42u);
}

}  // namespace
}  // namespace orrery
