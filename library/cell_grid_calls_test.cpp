// The cell grid's entry points as scripts call them on a started library:
// batches of objects and change records turned into native arrays, single
// cells read and changed, animations, boxes and the refresh of changed cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "bindings/components/grid/cell_grid_array_bindings.h"
#include "components/grid/cell_grid.h"
#include "library/script_call_test_support.h"
#include "objects/identity/change_notification.h"
#include "scripting/binding_array.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "services/hooks/change_tracking.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Shared fixture: one kept entity with a cell grid component, plus helpers that build the managed
// arguments. The tests call entry points by name through Call and then read the native grid's own
// fields, so a result is checked on the native side and not just through another entry point.
class CellGridCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        owner = runtime->Keep(NewEntity(u"grid"));
        ScriptObject* wrapper =
            runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", owner, Type("CellGridComponent")));
        grid = static_cast<CellGridComponent*>(ManagedToNativeObject(wrapper));
        ASSERT_NE(grid, nullptr);
        // The element size is the size of the C++ struct, which lets Changes write whole structs
        // into the array's elements. The object field is declared at its real offset, so the class
        // describes where the reference lies inside an element.
        changeClass = runtime->DefineValueType("Orrery", "Orrery", "CellChange", sizeof(ScriptCellChange), 8);
        runtime->AddFieldAt(changeClass, "object", runtime->engineObjectClass(), offsetof(ScriptCellChange, object));
    }

    ScriptObject* Object(const char16_t* name) { return runtime->Keep(NewEntity(name)); }
    // Derives the float and byte contents from fill, so two records with different fills differ.
    // Fill 10 gives values 2.5, -1.5 and 18 and block bytes 10 to 73. The floats are exact in
    // binary, which permits plain equality checks later. The padding holds a non-zero pattern, so
    // it cannot pass for an id of 0.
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
    // Builds a managed array of change records. An empty vector gives an array of length 0, which
    // is a different input from a null array; the tests pass both.
    ScriptObject* Changes(const std::vector<ScriptCellChange>& items) {
        ScriptObject* array = runtime->Keep(runtime->NewArray(changeClass, static_cast<uint32_t>(items.size())));
        for (size_t i = 0; i < items.size(); ++i) {
            auto& element = StandInRuntime::Element<ScriptCellChange>(array, i);
            std::memcpy(static_cast<void*>(&element), &items[i], sizeof(ScriptCellChange));
            // The raw copy has already put the reference's bytes in place, but it bypasses the
            // runtime's slot function. Storing the reference again goes through that function.
            ScriptSlot_Store(&element.object, items[i].object);
        }
        return array;
    }
    static int32_t Id(ScriptObject* wrapper) { return ManagedWrapper_ToInstanceId(wrapper); }
    // Tells three states apart: -1 when no cell exists at the position, 0 when a cell exists but
    // names no object, and otherwise the object's instance id. Expectations of 0 therefore also
    // prove that the cell is there.
    int32_t CellObject(CellPosition at) {
        const CellGridEntry* cell = CellGrid_FindCell(grid, &at);
        return cell != nullptr ? CellGrid_CellObjectId(grid, *cell) : -1;
    }
    // A wrapper whose native object is gone.
    ScriptObject* Stale() { return runtime->Keep(runtime->NewObject(runtime->engineObjectClass())); }

    ScriptObject* owner = nullptr;
    // Native side of the component added in SetUp. It belongs to the entity, so the tests never
    // free it.
    CellGridComponent* grid = nullptr;
    ScriptClass* changeClass = nullptr;
};

// ---- Batches of objects and change records --------------------------------------

TEST_F(CellGridCallsTest, ChangeRecordsArriveFieldForFieldWithTheObjectsIds) {
    ScriptObject* first = Object(u"first");
    // One record names an object and the other has null, which covers both a real id and id 0. The
    // first word also has bit 0 set, the bit that locks a cell's colour against the colour setter;
    // the colour checks further down show that it does not keep out the record's own colour.
    const ScriptCellChange a = Change({1, 2, 3}, first, 0x40000005, 10);
    const ScriptCellChange b = Change({-4, 0, 7}, nullptr, 0x12, 40);
    ScriptObject* array = Changes({a, b});

    // The conversion itself: 96-byte records matching the managed ones.
    LabeledArray<CellChangeRecord> records;
    // The array must be initialized before the conversion fills it, and it is released by hand
    // once the records have been compared.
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
        // Fields are compared one by one because the managed struct has padding and an object
        // reference where the native record has an id. The native sizes are 12 for the position, 4
        // for the id, 4 for the word, 12 for the values and 64 for the block, which add up to 96.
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
    const CellGridEntry* cell = CellGrid_FindCell(grid, &a.position);
    // The record's word becomes the cell's flags unchanged, including bit 30, which the flag
    // setters would mask off.
    EXPECT_EQ(cell->flags, 0x40000005u);
    // A cell stores an index into the shared palette, not the matrix itself. The index is asserted
    // first because the next check reads the palette through it.
    ASSERT_LT(cell->matrixIndex, grid->matrixPalette.count);
    EXPECT_EQ(std::memcmp(&grid->matrixPalette.data[cell->matrixIndex].value, a.block, 64), 0);
    ASSERT_LT(cell->colourIndex, grid->colourPalette.count);
    const CellColour colour = grid->colourPalette.data[cell->colourIndex].value;
    EXPECT_EQ(colour.rgba[0], a.values[0]);
    EXPECT_EQ(colour.rgba[2], a.values[2]);
    // A record carries three values for four colour components; the fourth is filled in as 1.
    EXPECT_EQ(colour.rgba[3], 1.0f);
}

TEST_F(CellGridCallsTest, TheFlagChoosesBetweenMakingCellsAndChangingExistingOnes) {
    ScriptObject* object = Object(u"tile");
    const ScriptCellChange change = Change({5, 5, 0}, object, 3, 1);
    // Flag 0: the alternate form, which changes only cells that exist.
    Call<void>("CellGrid_ApplyChangeRecords", grid, Changes({change}), uint8_t{0});
    EXPECT_TRUE(grid->cells.empty());
    // The flag is a byte tested for non-zero, not for the value 1: 0x80 makes the cell just as 1
    // would.
    Call<void>("CellGrid_ApplyChangeRecord", grid, &change, uint8_t{0x80});
    EXPECT_EQ(CellObject(change.position), Id(object));
    ScriptCellChange again = change;
    // The second record reuses the position with a null object. With flag 0 the existing cell is
    // changed and kept: its id becomes 0, not the -1 of a removed cell.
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

// The whole array is converted before any record is applied. The bad record stands last on
// purpose: if records were applied as they were converted, the first two cells would already exist
// when the exception is raised.
TEST_F(CellGridCallsTest, ARejectedRecordRaisesBeforeTheGridChanges) {
    ScriptObject* object = Object(u"tile");
    // A managed string is a valid managed object but not an engine object. It raises, unlike null
    // or a wrapper whose native object is gone, which both convert to id 0.
    ScriptObject* notAnObject = runtime->Keep(runtime->NewStringFromUtf8("text"));
    ScriptObject* array =
        Changes({Change({0, 0, 0}, object, 1, 1), Change({1, 0, 0}, nullptr, 1, 2), Change({2, 0, 0}, notAnObject, 1, 3)});
    EXPECT_EQ(RaisedClass("CellGrid_ApplyChangeRecords", grid, array, uint8_t{1}), "System.ArgumentException");
    EXPECT_TRUE(grid->cells.empty());
    // An array of another element type is refused as a whole.
    EXPECT_NE(RaisedClass("CellGrid_ApplyChangeRecords", grid, ObjectArray({object}), uint8_t{1}), "");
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
    // The first case runs out of objects, so the fifth position gets no cell. The second runs out
    // of positions, so four objects go unused. The third has no objects at all. The object counts
    // 4, 0 and 6 differ, which is why they can serve as the trace label.
    const Case cases[] = {
        {{a, nullptr, stale, b}, 5, {Id(a), 0, 0, Id(b), -1}},
        {{b, a, b, a, b, a}, 2, {Id(b), Id(a), -1, -1, -1}},
        {{}, 5, {-1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects.size());
        CellGrid_ClearAll(grid);
        // The update count is zeroed and one region is queued before the call. A count of exactly
        // 1 afterwards then means that the end of the batch ran the queue once; ending it without
        // running the queue would leave 0.
        grid->regionUpdates = 0;
        RegionQueue_Add(&grid->regionQueue, nullptr, 77);
        const ScriptArraySpan span{positions.data(), static_cast<int32_t>(c.positionCount)};
        Call<void>("CellGrid_SetObjectsAtPositions", grid, span, ObjectArray(c.objects));
        // The loop covers all five positions even when the span was shorter, so that cells made
        // beyond the span's end would be found.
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
    // Starting from 2 rather than 0 separates a counter that was left alone from one that was
    // reset. It stays 2 because the objects are converted before the batch begins, so an exception
    // cannot leave a batch open.
    grid->deferralCounter = 2;
    EXPECT_EQ(RaisedClass("CellGrid_SetObjectsAtPositions", grid, ScriptArraySpan{positions.data(), 2},
                          ObjectArray({a, notAnObject})),
              "System.ArgumentException");
    EXPECT_EQ(RaisedClass("CellGrid_ObjectArrayOperation", grid, uint64_t{0}, uint64_t{0},
                          ObjectArray({notAnObject})),
              "System.ArgumentException");
    EXPECT_EQ(grid->deferralCounter, 2);
    EXPECT_EQ(grid->refreshSuppression, 0);
    // The first object was valid, yet its cell is missing too: nothing is placed until the whole
    // object array has converted.
    EXPECT_TRUE(grid->cells.empty());
    EXPECT_EQ(grid->thirdObjects.count, 0u);
    // A negative span count is refused before anything is converted.
    EXPECT_EQ(RaisedClass("CellGrid_SetObjectsAtPositions", grid, ScriptArraySpan{positions.data(), -1},
                          ObjectArray({a})),
              "System.ArgumentException");
    // The value was set by hand with no batch behind it, so no batch end would bring it back down.
    grid->deferralCounter = 0;
}

TEST_F(CellGridCallsTest, SingleObjectsAndTheObjectArrayOperation) {
    ScriptObject* a = Object(u"a");
    ScriptObject* b = Object(u"b");
    const CellPosition at{7, -3, 1};
    Call<void>("CellGrid_SetObjectAtPosition", grid, &at, a);
    EXPECT_EQ(CellObject(at), Id(a));
    // Setting null on an existing cell clears its object but keeps the cell, hence the expected 0
    // and not -1.
    Call<void>("CellGrid_SetObjectAtPosition", grid, &at, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(CellObject(at), 0);

    // The arguments pass through: from index 1 on, after clearing.
    Call<void>("CellGrid_ObjectArrayOperation", grid, uint64_t{0}, uint64_t{0}, ObjectArray({a, b}));
    Call<void>("CellGrid_ObjectArrayOperation", grid, uint64_t{1}, uint64_t{0}, ObjectArray({nullptr, a}));
    // The first call writes a and b at 0 and 1. The second starts at 1, so its null replaces b and
    // its a extends the list to index 2, giving a, none, a.
    ASSERT_EQ(grid->thirdObjects.count, 3u);
    EXPECT_EQ(grid->thirdObjects.data[0].instanceId, Id(a));
    EXPECT_EQ(grid->thirdObjects.data[1].instanceId, 0);
    EXPECT_EQ(grid->thirdObjects.data[2].instanceId, Id(a));
    // With the clear argument set, the list is emptied first. The start index 5 then lies past the
    // end, and the object lands at index 0 instead of leaving a gap.
    Call<void>("CellGrid_ObjectArrayOperation", grid, uint64_t{5}, uint64_t{1}, ObjectArray({b}));
    ASSERT_EQ(grid->thirdObjects.count, 1u);
    EXPECT_EQ(grid->thirdObjects.data[0].instanceId, Id(b));
}

TEST_F(CellGridCallsTest, ObjectsBetweenPositionsComeBackAsWrappers) {
    std::vector<ScriptObject*> objects;
    const char16_t* names[] = {u"o0", u"o1", u"o2", u"o3", u"o4"};
    for (const char16_t* name : names) objects.push_back(Object(name));
    // The positions form a row of three and a row of two, leaving (2,1,0) without a cell. The box
    // queried below spans six positions, so a result of five shows that an empty position is
    // skipped and not returned as null.
    std::vector<CellPosition> positions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    Call<void>("CellGrid_SetObjectsAtPositions", grid, ScriptArraySpan{positions.data(), 5},
               ObjectArray(objects));
    // Holds the same object as the first cell but lies outside the box, so it would show up as a
    // sixth entry if the bounds were ignored.
    const CellPosition outside{9, 9, 9};
    Call<void>("CellGrid_SetObjectAtPosition", grid, &outside, objects[0]);

    // Both corners are part of the box: the cells at x 0 and x 2 and in rows 0 and 1 are all
    // returned.
    const CellPosition from{0, 0, 0}, to{2, 1, 0};
    ScriptObject* all = runtime->Keep(Call<ScriptObject*>("CellGrid_ObjectsBetweenPositions", grid, &from, &to));
    ASSERT_EQ(ScriptArray_RawLength(all), 5);
    // Map order: by y, then x.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(*ScriptArray_ReferenceSlot(all, i), objects[i]) << i;

    ScriptObject* two = ObjectArray({nullptr, nullptr});
    // The fill form writes into the caller's array and returns how many slots it wrote. It stops
    // at the array's length, so five matches give 2 here. A null array gives 0, and in a longer
    // array the slots after the fifth are left as they were.
    EXPECT_EQ(Call<int32_t>("CellGrid_FillObjectsBetweenPositions", grid, &from, &to, two), 2);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(two, 0), objects[0]);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(two, 1), objects[1]);
    EXPECT_EQ(Call<int32_t>("CellGrid_FillObjectsBetweenPositions", grid, &from, &to,
                            static_cast<ScriptObject*>(nullptr)),
              0);
    ScriptObject* eight = ObjectArray(std::vector<ScriptObject*>(8, nullptr));
    EXPECT_EQ(Call<int32_t>("CellGrid_FillObjectsBetweenPositions", grid, &from, &to, eight), 5);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(eight, 5), nullptr);
}

TEST(CellChangeRecordArrays, MovingABorrowedSourceLeavesTheDestinationViewingItsRecords) {
    CellChangeRecord records[2] = {};
    records[1].valueWord = 42;
    LabeledArray<CellChangeRecord> view;
    LabeledArray_Init(view, kBindingTempLabel);
    // The view covers the stack array by a begin and an end pointer and owns nothing, so neither
    // the view nor whatever takes it over may free those records.
    LabeledArray_AssignView(view, records, records + 2);
    LabeledArray<CellChangeRecord> destination;
    LabeledArray_Init(destination, 5);
    // The destination gets storage of its own first, so the move has to replace an allocation and
    // not just fill an empty array.
    LabeledArray_Realloc96A4(&destination, 4);
    LabeledArray_MoveAssign96(&destination, &view);
    EXPECT_EQ(destination.data, records);
    EXPECT_EQ(destination.count, 2u);
    EXPECT_EQ(destination.capacityWord, 5u);
    // The label stays the destination's own and is not taken from the source, so later allocations
    // of the destination keep being made under it.
    EXPECT_EQ(destination.label, 5);
    EXPECT_EQ(view.data, nullptr);
    // Growing a view copies it into owned storage; the records stay.
    LabeledArray_Grow96(&destination);
    EXPECT_NE(destination.data, records);
    // Two records were in the view and the growth doubles that to four. The array now owns its
    // storage, which is why it is freed below while the stack records must come through unchanged.
    EXPECT_EQ(destination.Capacity(), 4u);
    EXPECT_EQ(destination.data[1].valueWord, 42u);
    LabeledArray_FreeAndReset(destination);
    EXPECT_EQ(records[1].valueWord, 42u);
}

// ---- Single cells ---------------------------------------------------------------------

// What the owner hears and when the grid notifies, in order: "will <kind>",
// "changed <kind>", "notify" with whether the cell was refreshed by then.
std::vector<std::string>* g_events = nullptr;
// The grid whose changed set the notification hook inspects. It lives at namespace scope, like the
// event list, because the handlers and hooks are lambdas without captures and have no other way to
// reach the running test.
CellGridComponent* g_watched = nullptr;
// The tracking hook hands out the address of this word for whatever object it is asked about, so
// every object appears tracked while these tests run.
uint32_t g_trackedFlags = kChangeFlagTracked;

// Adds a recorder to the grid fixture. A change that goes through yields three events: the message
// before it, the message after it and the change notification. Two successful setters therefore
// give six events, and an empty list means that the call was dropped before it announced anything.
class CellGridCellCallsTest : public CellGridCallsTest {
protected:
    void SetUp() override {
        CellGridCallsTest::SetUp();
        g_events = &events;
        g_watched = grid;
        const uint32_t classIndex = Object_ClassIndex(grid);
        for (const GameMessage* message : {&CellWillChangeMessage, &CellChangedMessage})
            GameMessage_RegisterHandler(*message, classIndex, [](Component*, const GameMessage& m, const void* p) {
                const auto* record = static_cast<const CellChangeMessageRecord*>(p);
                EXPECT_EQ(record->zero, 0u);
                char text[64];
                // The kind is printed in hexadecimal without a prefix, which is how the expected
                // strings spell it. The longest possible text has 54 characters, so the buffer of
                // 64 never cuts one short.
                std::snprintf(text, sizeof(text), "%s %x (%d,%d,%d)", m.index == CellWillChangeMessage.index ? "will" : "changed",
                              record->payload->kind, record->payload->position.x, record->payload->position.y,
                              record->payload->position.z);
                g_events->push_back(text);
            });
        tracking.Edit() = {[](void*) { return &g_trackedFlags; },
                           [](void*, uint32_t) {
                               // "Refreshed" means that the changed set is not empty at this
                               // moment, whichever call filled it. A test that wants to know
                               // whether the current call refreshed before notifying has to clear
                               // the set first.
                               g_events->push_back(g_watched->changedCells.count != 0 ? "notify refreshed"
                                                                                       : "notify");
                           },
                           nullptr, nullptr, nullptr};
        // Tracking is switched on last, once the hooks and the event list they write to are in
        // place.
        ChangeTrackingEnabled = 1;
    }
    void TearDown() override {
        // Tracking and the message handlers are shut off before the list pointer is cleared, since
        // both write through that pointer without checking it. The base teardown follows when
        // nothing can record any more.
        ChangeTrackingEnabled = 0;
        GameMessage_ClearHandlers();
        g_events = nullptr;
        CellGridCallsTest::TearDown();
    }
    // A cell with the object and flags; the refreshes it caused cleared.
    void MakeCell(CellPosition at, ScriptObject* object, uint32_t flags) {
        Call<void>("CellGrid_SetObjectAtPosition", grid, &at, object);
        // Flags are written straight into the entry, past the setters, so that bits the setters
        // would mask can be set and no lock, message or refresh comes into play. The object was
        // set first because the entry must exist by now.
        CellGrid_FindCell(grid, &at)->flags = flags;
        ChangedCellSet_Clear(&grid->changedCells);
        events.clear();
    }
    std::vector<std::string> events;
    ScopedHooks<ChangeTrackingHooks> tracking{g_changeTrackingHooks, ChangeTrackingHooks{}};
};

TEST_F(CellGridCellCallsTest, FlagAndModeChangesAnnounceThemselvesInTheirOrder) {
    const CellPosition at{4, 5, 6};
    MakeCell(at, Object(u"tile"), 0x40000005);
    // The mask has bits 30, 28 and 1. Bit 1 is the one that counts: 5 becomes 7, bit 30 was
    // already set in the cell, and bit 28 does not appear.
    Call<void>("CellGrid_AddCellFlags", grid, &at, uint32_t{0x50000002});
    EXPECT_EQ(CellGrid_FindCell(grid, &at)->flags, 0x40000007u) << "mask bits above 27 are ignored";
    EXPECT_EQ(events, (std::vector<std::string>{"will 200000 (4,5,6)", "notify", "changed 200000 (4,5,6)"}));
    EXPECT_EQ(grid->changedCells.count, 1u) << "refreshed after the notification";

    events.clear();
    Call<void>("CellGrid_SetCellMode", grid, &at, uint32_t{3});
    // The mode occupies the top two bits: 3 shifted left by 30 is 0xC0000000, and the lower flags
    // 7 stay as they were. The two getters split the word again into 3 and 7.
    EXPECT_EQ(CellGrid_FindCell(grid, &at)->flags, 0xC0000007u);
    EXPECT_EQ(Call<uint32_t>("CellGrid_GetCellMode", grid, &at), 3u);
    EXPECT_EQ(Call<uint32_t>("CellGrid_GetCellFlags", grid, &at), 7u);
    // The changed set still holds the cell from the add call above, so "refreshed" here does not
    // tell when the mode change itself refreshed.
    EXPECT_EQ(events, (std::vector<std::string>{"will 800000 (4,5,6)", "notify refreshed", "changed 800000 (4,5,6)"}));

    // Set flags stores, refreshes and announces before it notifies; bit 28
    // of the value is not stored, so the next equal value changes again.
    ChangedCellSet_Clear(&grid->changedCells);
    events.clear();
    Call<void>("CellGrid_SetCellFlags", grid, &at, uint32_t{0x10000001});
    // Setting the flags replaces the low bits, 7 becoming 1, but leaves the mode in the top two
    // bits alone.
    EXPECT_EQ(CellGrid_FindCell(grid, &at)->flags, 0xC0000001u);
    EXPECT_EQ(events, (std::vector<std::string>{"will 200000 (4,5,6)", "changed 200000 (4,5,6)", "notify refreshed"}));
    EXPECT_EQ(Call<uint32_t>("CellGrid_GetCellFlags", grid, &at) & 0x30000000u, 0u);

    // Nothing to change: no message, no notification.
    events.clear();
    // The stored flags are 1 and the mode is 3 at this point, so each call asks for what is
    // already there: the same value, a bit already set, bits already clear, the same mode. The
    // last one addresses a position without a cell.
    Call<void>("CellGrid_SetCellFlags", grid, &at, uint32_t{1});
    Call<void>("CellGrid_AddCellFlags", grid, &at, uint32_t{1});
    Call<void>("CellGrid_RemoveCellFlags", grid, &at, uint32_t{0x6});
    Call<void>("CellGrid_SetCellMode", grid, &at, uint32_t{3});
    const CellPosition none{0, 0, 0};
    Call<void>("CellGrid_AddCellFlags", grid, &none, uint32_t{1});
    EXPECT_TRUE(events.empty());
    // The mask names bits 0 and 1 but just bit 0 is set. One bit that really changes is enough for
    // the full round of three events.
    Call<void>("CellGrid_RemoveCellFlags", grid, &at, uint32_t{0x3});
    EXPECT_EQ(CellGrid_FindCell(grid, &at)->flags, 0xC0000000u);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(CellGridCellCallsTest, BatchedSettersAnnounceButDoNotRefresh) {
    const CellPosition at{1, 1, 1};
    MakeCell(at, Object(u"tile"), 0);
    // Set by hand to the state inside a batch. Messages and notifications still go out, three for
    // the flags and three for the colour, while the changed set stays empty.
    grid->refreshSuppression = 1;
    Call<void>("CellGrid_AddCellFlags", grid, &at, uint32_t{4});
    const CellColour red = {{1, 0, 0, 1}};
    Call<void>("CellGrid_SetCellColour", grid, &at, &red);
    EXPECT_EQ(events.size(), 6u);
    EXPECT_EQ(grid->changedCells.count, 0u);
    grid->refreshSuppression = 0;
}

TEST_F(CellGridCellCallsTest, ColoursAndMatricesComeFromTheirPalettes) {
    const CellPosition at{0, 2, 0}, other{1, 2, 0};
    MakeCell(at, Object(u"a"), 0);
    MakeCell(other, Object(u"b"), 0);
    CellColour colour{};
    // Neither lookup fails: a cell that never had a colour reads as the default colour, and a
    // position without a cell reads as the default matrix.
    Call<void>("CellGrid_GetColourAtCell", grid, &at, &colour);
    EXPECT_EQ(std::memcmp(&colour, &kCellDefaultColour, sizeof colour), 0);
    CellMatrix matrix{};
    const CellPosition missing{9, 9, 9};
    Call<void>("CellGrid_GetMatrixAtCell", grid, &missing, &matrix);
    EXPECT_EQ(std::memcmp(&matrix, &kCellDefaultMatrix, sizeof matrix), 0);

    const CellColour green = {{0, 1, 0, 1}};
    Call<void>("CellGrid_SetCellColour", grid, &at, &green);
    Call<void>("CellGrid_SetCellColour", grid, &other, &green);
    EXPECT_EQ(grid->colourPalette.count, 1u) << "one entry shared";
    Call<void>("CellGrid_GetColourAtCell", grid, &other, &colour);
    EXPECT_EQ(colour.rgba[1], 1.0f);
    events.clear();
    Call<void>("CellGrid_SetCellColour", grid, &at, &green);
    EXPECT_TRUE(events.empty()) << "the same colour again";
    // A NaN never matches an entry: every set proceeds.
    const CellColour odd = {{std::numeric_limits<float>::quiet_NaN(), 0, 0, 1}};
    for (int i = 0; i < 2; ++i) Call<void>("CellGrid_SetCellColour", grid, &at, &odd);
    // Equality with NaN is false, so the second set is not recognized as the same colour. Two sets
    // with three events each give six.
    EXPECT_EQ(events.size(), 6u);
    // Bit 0 locks the colour, bit 1 the matrix.
    CellGrid_FindCell(grid, &other)->flags = kCellFlagColourLocked | kCellFlagMatrixLocked;
    events.clear();
    const CellColour blue = {{0, 0, 1, 1}};
    Call<void>("CellGrid_SetCellColour", grid, &other, &blue);
    CellMatrix scaled = kCellDefaultMatrix;
    scaled.m[0] = 2;
    Call<void>("CellGrid_SetCellMatrix", grid, &other, &scaled);
    // A locked cell drops the set silently, before the first message, and not with an error.
    EXPECT_TRUE(events.empty());

    Call<void>("CellGrid_SetCellMatrix", grid, &at, &scaled);
    EXPECT_EQ(events, (std::vector<std::string>{"will 80000 (0,2,0)", "changed 80000 (0,2,0)", "notify refreshed"}));
    Call<void>("CellGrid_GetMatrixAtCell", grid, &at, &matrix);
    EXPECT_EQ(matrix.m[0], 2.0f);
    scaled.m[0] = 3;
    Call<void>("CellGrid_SetCellMatrix", grid, &at, &scaled);
    // The old entry was released, so the new value takes its place.
    ASSERT_EQ(grid->matrixPalette.count, 1u);
    EXPECT_EQ(grid->matrixPalette.data[0].value.m[0], 3.0f);
    // One user: the cell at (0,2,0). The other cell's set was refused by its lock, so the entry
    // for scale 2 had no user left when this cell moved on, and its slot could be reused.
    EXPECT_EQ(grid->matrixPalette.data[0].useCount, 1u);
}

TEST_F(CellGridCellCallsTest, ObjectReadsFollowTheCellsLists) {
    ScriptObject* a = Object(u"a");
    ScriptObject* b = Object(u"b");
    const CellPosition at{3, 3, 3};
    MakeCell(at, a, 0);
    EXPECT_EQ(Call<ScriptObject*>("CellGrid_GetObjectAtCell", grid, &at), a);
    EXPECT_EQ(Call<ScriptObject*>("CellGrid_GetObjectAtPosition", grid, &at), a);
    // Bit 29 reads the alternate list, when the index reaches an entry.
    CellGridEntry* cell = CellGrid_FindCell(grid, &at);
    // The entry is put into the alternate list by hand, with a use count of 1, and the cell is
    // pointed at it through its alternate index and bit 29. Both are needed for the alternate list
    // to be read.
    LabeledArray_PushBack(grid->alternateObjects, CellObjectUse{1, Id(b)});
    cell->altIndex = 0;
    cell->flags = kCellFlagAlternateList;
    EXPECT_EQ(Call<ScriptObject*>("CellGrid_GetObjectAtCell", grid, &at), b);
    EXPECT_EQ(Call<uint32_t>("CellGrid_GetCellFlags", grid, &at), kCellFlagAlternateList);
    // The list has one entry, so index 5 reaches nothing. The read falls back to the cell's
    // ordinary object instead of returning null.
    cell->altIndex = 5;
    EXPECT_EQ(Call<ScriptObject*>("CellGrid_GetObjectAtCell", grid, &at), a);
    cell->flags = 0;

    const CellPosition missing{0, 0, 0};
    EXPECT_EQ(Call<ScriptObject*>("CellGrid_GetObjectAtCell", grid, &missing), nullptr);
    EXPECT_EQ(Call<ScriptObject*>("CellGrid_GetThirdObjectAtCell", grid, &at), nullptr);
    // The third-object list has to be filled before a cell can refer to it, since the next call
    // stores an index into that list and not an object.
    Call<void>("CellGrid_ObjectArrayOperation", grid, uint64_t{0}, uint64_t{0}, ObjectArray({b}));
    Call<void>("CellGrid_SetThirdObjectAt", grid, &at, uint32_t{0});
    EXPECT_EQ(Call<ScriptObject*>("CellGrid_GetThirdObjectAtCell", grid, &at), b);
    // Placed objects are looked up by position and need no cell there: this position had none when
    // it was read above, and it still accepts b.
    EXPECT_EQ(Call<ScriptObject*>("CellGrid_GetPlacedObject", grid, &missing), nullptr);
    Call<void>("CellGrid_PlaceObject", grid, &missing, b);
    EXPECT_EQ(Call<ScriptObject*>("CellGrid_GetPlacedObject", grid, &missing), b);

    // Swapping objects moves every cell of a to b.
    const CellPosition second{4, 3, 3};
    MakeCell(second, a, 0);
    Call<void>("CellGrid_SwapObjects", grid, a, b);
    EXPECT_EQ(CellObject(at), Id(b));
    EXPECT_EQ(CellObject(second), Id(b));
    // The swap goes one way. Both cells end up with b, none is turned back to a, and so the grid
    // no longer contains a.
    EXPECT_FALSE(Call<bool>("CellGrid_ContainsObject", grid, a));
    EXPECT_TRUE(Call<bool>("CellGrid_ContainsObject", grid, b));
    EXPECT_FALSE(Call<bool>("CellGrid_ContainsObject", grid, static_cast<ScriptObject*>(nullptr)));
}

TEST_F(CellGridCellCallsTest, LiveCountsSkipUnusedEmptyAndVanishedEntries) {
    ScriptObject* a = Object(u"a");
    ScriptObject* b = Object(u"b");
    for (LabeledArray<CellObjectUse>* list : {&grid->firstObjects, &grid->secondObjects}) {
        // Of the five entries two count: a with one use and b with three. The others have no uses,
        // no id, or an id that no object has. An entry counts once however many uses it has.
        LabeledArray_PushBack(*list, CellObjectUse{1, Id(a)});
        LabeledArray_PushBack(*list, CellObjectUse{0, Id(b)});
        LabeledArray_PushBack(*list, CellObjectUse{2, 0});
        LabeledArray_PushBack(*list, CellObjectUse{1, -99998});
        LabeledArray_PushBack(*list, CellObjectUse{3, Id(b)});
    }
    EXPECT_EQ(Call<int32_t>("CellGrid_CountLiveFirstObjects", grid), 2);
    EXPECT_EQ(Call<int32_t>("CellGrid_CountLiveSecondObjects", grid), 2);
    // The managed-list forms hand the live objects to a script list.
    ScriptObject* list = runtime->Keep(runtime->NewObject(runtime->listClass()));
    Call<void>("CellGrid_ListFirstObjects", grid, list);
    Call<void>("CellGrid_ListSecondObjects", grid, list);
    // The second call adds to the list and does not clear it, so two live objects from each source
    // make four. The size is read directly from the managed list's memory.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + kManagedListSizeOffset), 4);
}

TEST_F(CellGridCellCallsTest, FramesAndTimesOfAnimatedCells) {
    const CellPosition at{0, 0, 0};
    grid->frameRate = 10.0f;
    // Without an animation the value reads as -1 but the time as 0, so a time of 0 alone does not
    // tell whether an animation exists.
    EXPECT_EQ(Call<int32_t>("CellGrid_GetAnimationValue", grid, &at), -1);
    EXPECT_EQ(Call<float>("CellGrid_GetAnimationTime", grid, &at), 0.0f);
    Call<void>("CellGrid_SetAnimation", grid, &at, int32_t{5}, 1.0f);
    EXPECT_EQ(Call<int32_t>("CellGrid_GetAnimationFrameCount", grid, &at), 5);
    ChangedCellSet_Clear(&grid->changedCells);
    Call<void>("CellGrid_SetAnimationFrame", grid, &at, int32_t{12});
    CellAnimation& record = grid->animations.at(at);
    EXPECT_EQ(record.timeOffset, 0.2f) << "remainder 2 over 10 frames a second";
    EXPECT_EQ(grid->changedCells.count, 1u) << "the cell was marked changed";

    struct Case {
        int32_t frames;
        int32_t frame;
        float rate;
        float offset;
    };
    // The offset is the frame modulo the frame count, divided by the rate: 6 of 4 frames leaves 2,
    // and 2 over 10 is 0.2. The last case has a quotient that a float cannot hold exactly, which
    // the lower bound below is about.
    const Case cases[] = {
        {4, 6, 10.0f, 0.2f},
        {4, -1, 10.0f, 0.3f},  // 2^64 - 1 leaves 3
        {4, 7, 0.0f, 0.0f},    // no frame rate: no time
        {3, 1, 3.0f, 1.0f / 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        Call<void>("CellGrid_SetAnimation", grid, &at, c.frames, 1.0f);
        grid->frameRate = c.rate;
        Call<void>("CellGrid_SetAnimationFrame", grid, &at, c.frame);
        const CellAnimation& r = grid->animations.at(at);
        EXPECT_NEAR(r.timeOffset, c.offset, 2e-5f);
        // The frame is sign-extended to 64 bits and then taken as unsigned, so -1 becomes 2^64 - 1
        // and leaves 3 of 4 frames. A signed remainder would be -1.
        const uint64_t remainder = static_cast<uint64_t>(static_cast<int64_t>(c.frame)) % c.frames;
        if (c.rate != 0.0f) {
            // The offset may be slightly too large but never too small. If 1/3 were rounded so
            // that times 3 it fell below 1, truncating would give frame 0 in place of frame 1.
            EXPECT_GE(r.timeOffset * c.rate, static_cast<float>(remainder));
        }
    }

    grid->frameRate = 10.0f;
    Call<void>("CellGrid_SetAnimationTime", grid, &at, 4.0f);
    // The time runs on between the two calls, so a range is checked and not an exact value. Four
    // seconds is far beyond three frames at ten a second, which shows that the time is not wrapped
    // to the animation's length.
    const float time = Call<float>("CellGrid_GetAnimationTime", grid, &at);
    EXPECT_GE(time, 4.0f);
    EXPECT_LT(time, 5.0f);
    // Paused: not playing, so no time.
    Call<void>("CellGrid_AddAnimationFlags", grid, &at, kCellAnimationPaused);
    EXPECT_EQ(Call<float>("CellGrid_GetAnimationTime", grid, &at), 0.0f);
    EXPECT_EQ(Call<uint32_t>("CellGrid_GetAnimationFlags", grid, &at), kCellAnimationPaused);
    // Bit 4 restarts the animation from its start.
    Call<void>("CellGrid_SetAnimationFlags", grid, &at, kCellAnimationRestart);
    EXPECT_EQ(grid->animations.at(at).timeOffset, 0.0f);
    Call<void>("CellGrid_RemoveAnimationFlags", grid, &at, kCellAnimationRestart);
    // Setting the flags had replaced the paused bit rather than added to it, so removing the
    // restart bit leaves none.
    EXPECT_EQ(Call<uint32_t>("CellGrid_GetAnimationFlags", grid, &at), 0u);
}

TEST_F(CellGridCellCallsTest, BoxesRegionsAndTheRefreshOfChangedCells) {
    ScriptObject* a = Object(u"a");
    const CellPosition z{0, 0, 2};
    // Over bounds on an empty grid: the bounds are compressed first and
    // nothing is filled.
    grid->boundsOrigin = {5, 5, 5};
    grid->boundsSize = {2, 2, 1};
    Call<void>("CellGrid_BoxFillBounds", grid, &z, a);
    EXPECT_TRUE(grid->cells.empty());
    EXPECT_EQ(grid->boundsSize.x, 0);

    // The plane comes from the position's z and the numbers are the two corners, both included: x
    // 1 to 3 and y 1 to 2 make 3 times 2, six cells.
    Call<void>("CellGrid_BoxFill", grid, &z, a, int32_t{1}, int32_t{1}, int32_t{3}, int32_t{2});
    EXPECT_EQ(grid->cells.size(), 6u);
    const CellPosition corner{3, 2, 2};
    EXPECT_EQ(CellObject(corner), Id(a));
    ScriptObject* b = Object(u"b");
    const CellPosition z0{0, 0, 0};
    // Fills the grid's current bounds, left by the box above, in the plane z 0. That adds six more
    // cells, and x 4 lies just outside.
    Call<void>("CellGrid_BoxFillBounds", grid, &z0, b);
    EXPECT_EQ(grid->boundsOrigin.x, 1);
    EXPECT_EQ(grid->boundsSize.x, 3);
    EXPECT_EQ(CellObject({3, 2, 0}), Id(b));
    EXPECT_EQ(CellObject({4, 2, 0}), -1);
    // A box past the cell limit fills nothing (and says so).
    {
        LogCapture log;
        // Each side spans 2^32 positions, so the area is 2^64 and does not even fit in 64 bits.
        // The limit has to be checked without letting that product wrap to a small number.
        Call<void>("CellGrid_BoxFill", grid, &z, a, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
        EXPECT_EQ(log.Count(), 1u);
    }
    EXPECT_EQ(grid->cells.size(), 12u);

    std::vector<int32_t> ids(4, -7);
    const CellPosition from{0, 0, 0}, to{9, 9, 9};
    // The result is the number of matches, not the number written: six cells hold b while the
    // buffer takes four ids. With a null buffer and a null object the call just counts every cell
    // in the box.
    EXPECT_EQ(Call<int32_t>("CellGrid_CollectBoxObjectIds", grid, &from, &to, ids.data(), int32_t{4}, b), 6);
    EXPECT_EQ(ids, (std::vector<int32_t>(4, Id(b))));
    EXPECT_EQ(Call<int32_t>("CellGrid_CollectBoxObjectIds", grid, &from, &to, static_cast<int32_t*>(nullptr),
                            int32_t{4}, static_cast<ScriptObject*>(nullptr)),
              12);
    const CellPosition p{1, 1, 0}, q{8, 8, 8};
    // One of the two positions is empty, so the swap amounts to a move: the cell appears at the
    // far position and none is left behind.
    Call<void>("CellGrid_SwapCells", grid, &p, &q);
    EXPECT_EQ(CellObject(q), Id(b));
    EXPECT_EQ(CellObject(p), -1);

    // Region updates wait while a batch defers them.
    grid->deferralCounter = 1;
    Call<void>("CellGrid_QueueRegionUpdate", grid, uint64_t{11});
    EXPECT_EQ(grid->regionUpdates, 0u);
    // Brings the counter from 1 back to 0, and that is what runs the waiting update. With the
    // counter at 0 the next queued region is handled at once.
    CellGrid_EndBatch(grid);
    EXPECT_EQ(grid->regionUpdates, 1u);
    Call<void>("CellGrid_QueueRegionUpdate", grid, uint64_t{12});
    EXPECT_EQ(grid->lastRegion, 12u);

    // The guarded span refresh ignores a null address or a count of 0.
    ChangedCellSet_Clear(&grid->changedCells);
    // There are no cells at these positions. The set records positions to look at again, so both
    // are still added and both count as rebuilt below.
    const CellPosition listed[] = {{100, 0, 0}, {101, 0, 0}};
    Call<void>("CellGrid_RefreshCells", grid, listed, int32_t{0});
    Call<void>("CellGrid_RefreshCells", grid, static_cast<const CellPosition*>(nullptr), int32_t{2});
    EXPECT_EQ(grid->changedCells.count, 0u);
    Call<void>("CellGrid_RefreshCells", grid, listed, int32_t{2});
    EXPECT_EQ(grid->changedCells.count, 2u);

    // Refresh and clear: the changed cells are rebuilt, the set emptied in place.
    const uint32_t buckets = grid->changedCells.BucketCount();
    const uint32_t rebuilt = grid->rebuiltCells;
    Call<void>("CellGrid_RefreshAndClear", grid);
    EXPECT_EQ(grid->rebuiltCells, rebuilt + 2);
    EXPECT_EQ(grid->changedCells.count, 0u);
    EXPECT_EQ(grid->changedCells.BucketCount(), buckets);
    // The emptied table keeps its size and gets its full allowance of free slots back, two thirds
    // of the buckets rounded down. A table of 64 would have 42 free and a mask of 63 times 16, or
    // 1008.
    EXPECT_EQ(grid->changedCells.free, 2 * buckets / 3);
    EXPECT_EQ(grid->changedCells.mask, (buckets - 1) * 16);
    for (const auto& bucket : grid->changedCells) ADD_FAILURE() << bucket.key.x;
}

TEST(ChangedCellSetTest, ClearingTheSharedEmptyTableWritesNothing) {
    ChangedCellSet set;
    ASSERT_TRUE(set.IsEmptyArray());
    // A value that clearing must reset, so the check for 0 below cannot pass just because nothing
    // happened.
    set.free = 9;
    ChangedCellSet_Clear(&set);
    EXPECT_TRUE(set.IsEmptyArray());
    EXPECT_EQ(set.count, 0u);
    EXPECT_EQ(set.free, 0u);
    // A set that has never held anything points at one table shared by such sets, so a write
    // during clearing would reach beyond this set. Every word must still be the empty marker.
    for (uint32_t word : EmptyBucketArray) ASSERT_EQ(word, kDenseHashEmpty);
}

// ---- Copies ---------------------------------------------------------------------------------

// A copy of the grid's entity holds the same cells: the objects they name
// (other entities, shared), their colours, flags and animations.
TEST_F(CellGridCallsTest, ACopyOfTheEntityKeepsTheCellsTheirObjectsColoursAndAnimations) {
    ScriptObject* tile = Object(u"tile");
    // The first position gets an object, a colour and flags, and the second nothing but an
    // animation, so the copy has to carry animations even where no object was set.
    const CellPosition at{2, -1, 0}, animated{5, 5, 0};
    Call<void>("CellGrid_SetObjectAtPosition", grid, &at, tile);
    const CellColour red{{1.0f, 0.0f, 0.0f, 0.5f}};
    Call<void>("CellGrid_SetCellColour", grid, &at, &red);
    Call<void>("CellGrid_SetCellFlags", grid, &at, uint32_t{0x6});
    Call<void>("CellGrid_SetAnimation", grid, &animated, int32_t{4}, 2.0f);

    ScriptObject* copyEntity = runtime->Keep(Call<ScriptObject*>("Object_Instantiate", owner));
    ASSERT_NE(copyEntity, nullptr);
    auto* copy = static_cast<CellGridComponent*>(ManagedToNativeObject(
        Call<ScriptObject*>("GameEntity_GetComponent", copyEntity, Type("CellGridComponent"))));
    ASSERT_NE(copy, nullptr);
    // Guards the comparisons that follow: if the lookup returned the original component, they
    // would all hold without anything having been copied.
    ASSERT_NE(copy, grid);
    // The very same wrapper is expected. The tile is an entity of its own outside the copied one,
    // so the copy refers to it and does not duplicate it.
    EXPECT_EQ(Call<ScriptObject*>("CellGrid_GetObjectAtCell", copy, &at), tile);
    CellColour colour{};
    Call<void>("CellGrid_GetColourAtCell", copy, &at, &colour);
    EXPECT_EQ(colour.rgba[0], 1.0f);
    EXPECT_EQ(colour.rgba[3], 0.5f);
    EXPECT_EQ(Call<uint32_t>("CellGrid_GetCellFlags", copy, &at), Call<uint32_t>("CellGrid_GetCellFlags", grid, &at));
    EXPECT_EQ(Call<int32_t>("CellGrid_GetAnimationFrameCount", copy, &animated), 4);
}

}  // namespace
}  // namespace orrery
