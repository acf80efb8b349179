// The interface layer's appearance records and content calls as scripts
// call them on a started library.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "bindings/display/appearance_bindings.h"
#include "display/interface_layer/appearance_record.h"
#include "core/memory/memory_label.h"
#include "library/script_call_test_support.h"
#include "objects/identity/engine_object.h"

namespace orrery {
namespace {

// Drives the appearance entry points by name through the script call path, then looks at the
// native record to see what each call did. A test creates a record, calls into it with Call or
// expects an error class from RaisedClass, and destroys the record at the end. The fixture adds a
// script class whose instances serve as record owners. Content calls are observed through one
// shared "last apply" record, so every check on it has to follow its own call before the next one
// overwrites it.
class AppearanceCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        // The class is defined on the base fixture's runtime, so the base SetUp has to run first.
        ownerClass = runtime->DefineClass("Orrery", "Orrery", "AppearanceOwner", runtime->objectClass());
    }
    // The object already has a handle when it is returned, so tests identify a record's owner
    // through HandleTarget and not by comparing handle values.
    ScriptObject* Owner() {
        ScriptObject* owner = runtime->NewObject(ownerClass);
        runtime->NewHandle(owner);
        return owner;
    }
    ScriptClass* ownerClass = nullptr;
};

TEST_F(AppearanceCallsTest, EveryEntryPointIsFoundByName) {
    // Comparing function pointers also catches two rows that share a name but not a function,
    // since the lookup can return only one of them.
    for (const BindingEntry& entry : AppearanceBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(AppearanceCallsTest, RecordsStartFromTheirDefaultsAndCopiesTakeNoHandle) {
    ScriptObject* owner = Owner();
    AppearanceRecord* record = Call<AppearanceRecord*>("AppearanceRecord_Create", owner);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(record) % 16, 0u);
    // The owner is stored as a handle, not as an object pointer, so it has to be resolved before
    // it can be compared.
    EXPECT_NE(record->owner, 0u);
    EXPECT_EQ(runtime->HandleTarget(record->owner), owner);
    for (int32_t i = 0; i < kAppearanceStateCount; ++i) {
        const AppearanceState* state = Call<AppearanceState*>("AppearanceRecord_GetState", record, i);
        EXPECT_EQ(state->objectId, 0);
        // Alpha starts at 1 while red and the object id start at 0, so a record that was merely
        // zero-filled would fail here.
        EXPECT_EQ(state->colour.a, 1.0f);
        EXPECT_EQ(state->colour.r, 0.0f);
    }
    EXPECT_EQ(Call<uint8_t>("AppearanceRecord_GetFlagR", record), 1);
    EXPECT_EQ(record->flagA, 1);
    EXPECT_EQ(Call<uint8_t>("AppearanceRecord_GetFlagQ", record), 0);
    EXPECT_EQ(Call<uint8_t>("AppearanceRecord_GetFlagB", record), 0);
    EXPECT_EQ(Call<uint8_t>("AppearanceRecord_GetFlagC", record), 0);

    const std::u16string name = u"a button appearance with a long name";
    const ScriptStringView view = View(name);
    Call<void>("AppearanceRecord_SetName", record, &view);
    const AppearanceState state{5, {0.1f, 0.2f, 0.3f, 0.4f}};
    // State 7 and box 3 are the last valid indices of their tables, so these writes also cover the
    // upper edge.
    Call<void>("AppearanceRecord_SetState", record, 7, &state);
    const AppearanceBox box{{1, 2, 3, 4}};
    Call<void>("AppearanceRecord_SetBox", record, 3, &box);
    Call<void>("AppearanceRecord_SetFlagQ", record, uint8_t{9});
    // The setter reduces a nonzero byte to 1: the 9 passed in is stored as 1.
    EXPECT_EQ(record->flagQ, 1);
    const Vector2f point{2.0f, 3.0f};
    Call<void>("AppearanceRecord_SetPointV", record, &point);
    Vector2f out{};
    Call<void>("AppearanceRecord_GetPointV", record, &out);
    EXPECT_EQ(out.y, 3.0f);
    Call<void>("AppearanceRecord_SetValueW", record, 1.25f);
    EXPECT_EQ(Call<float>("AppearanceRecord_GetValueW", record), 1.25f);

    // A null owner is allowed. The copy then holds no handle, even though the source record has
    // one.
    AppearanceRecord* copy = Call<AppearanceRecord*>("AppearanceRecord_CreateCopy",
                                                     static_cast<ScriptObject*>(nullptr), record);
    EXPECT_EQ(copy->owner, 0u);  // never the source's handle
    EXPECT_EQ(copy->states[7].objectId, 5);
    EXPECT_EQ(copy->states[7].colour.g, 0.2f);
    EXPECT_EQ(copy->boxes[3].values[2], 3);
    EXPECT_EQ(copy->flagQ, 1);
    EXPECT_EQ(copy->valueW, 1.25f);
    EXPECT_NE(ShortString_CStr(copy->name), ShortString_CStr(record->name));  // a name of its own
    ScriptStringView result{nullptr, 0};
    Call<void>("AppearanceRecord_GetName", copy, &result);
    EXPECT_EQ(TakeText(&result), "a button appearance with a long name");

    ScriptObject* newOwner = Owner();
    AppearanceRecord* owned = Call<AppearanceRecord*>("AppearanceRecord_CreateCopy", newOwner, record);
    // With an owner given, the copy makes a handle for that new owner and leaves the source's
    // handle alone.
    EXPECT_EQ(runtime->HandleTarget(owned->owner), newOwner);
    EXPECT_NE(owned->owner, record->owner);

    // Bit 0 clear keeps the memory (the owner's handle and the name go);
    // the record is destroyed all the same, and its memory is its owner's.
    Call<AppearanceRecord*>("AppearanceRecord_DestroyInPlace", owned, 0);
    EXPECT_EQ(owned->owner, 0u);
    // The destroyed record is still recognised in its memory, so a later call is refused before it
    // can use the released name.
    EXPECT_EQ(RaisedClass("AppearanceRecord_SetName", owned, &view), "System.NullReferenceException");
    // Bit 0 is set this time, but the refusal comes first and the memory is not freed. That is why
    // the release below is still the one that frees it.
    EXPECT_EQ(RaisedClass<AppearanceRecord*>("AppearanceRecord_DestroyInPlace", owned, 1),
              "System.NullReferenceException");
    MemoryLabel_Release(owned, kAppearanceRecordLabel, __FILE__, __LINE__);
    Call<void>("AppearanceRecord_Destroy", copy);
    Call<void>("AppearanceRecord_Destroy", record);
    // Destroying a null record is accepted and does nothing the test has to undo.
    Call<void>("AppearanceRecord_Destroy", static_cast<AppearanceRecord*>(nullptr));
}

TEST_F(AppearanceCallsTest, StateAndBoxIndicesOutsideTheTablesRaiseAndTouchNothing) {
    AppearanceRecord* record = Call<AppearanceRecord*>("AppearanceRecord_Create", static_cast<ScriptObject*>(nullptr));
    const AppearanceState state{9, {1, 1, 1, 1}};
    const AppearanceBox box{{7, 7, 7, 7}};
    // With eight states, 8 is one past the end. 1 << 30 is big enough to wrap if it were scaled by
    // a four-byte or larger element in 32 bits, which could make a bad index look valid.
    for (int32_t index : {8, -1, 1 << 30}) {
        EXPECT_EQ(RaisedClass("AppearanceRecord_SetState", record, index, &state), "System.IndexOutOfRangeException");
        EXPECT_EQ(RaisedClass<AppearanceState*>("AppearanceRecord_GetState", record, index),
                  "System.IndexOutOfRangeException");
    }
    for (int32_t index : {4, -1}) {
        EXPECT_EQ(RaisedClass("AppearanceRecord_SetBox", record, index, &box), "System.IndexOutOfRangeException");
        EXPECT_EQ(RaisedClass<AppearanceBox*>("AppearanceRecord_GetBox", record, index),
                  "System.IndexOutOfRangeException");
    }
    // The message gives the highest valid index, one less than the table's size: four boxes, so 3.
    const std::string message = Raised("AppearanceRecord_SetBox", record, 4, &box);
    EXPECT_NE(message.find("highest valid index 3"), std::string::npos) << message;
    // The refused values were 9 and 7, so a write that landed in either table in spite of the
    // error would show up as a nonzero entry.
    for (const AppearanceState& s : record->states) EXPECT_EQ(s.objectId, 0);
    for (const AppearanceBox& b : record->boxes) EXPECT_EQ(b.values[0], 0);
    Call<void>("AppearanceRecord_Destroy", record);
}

TEST_F(AppearanceCallsTest, TheReferencedObjectIsKeptByIdAndReadsNullOnceGone) {
    AppearanceRecord* record = Call<AppearanceRecord*>("AppearanceRecord_Create", static_cast<ScriptObject*>(nullptr));
    ScriptObject* entity = NewEntity(u"referenced");
    // Reads the native pointer straight from byte 16 of the wrapper, so this line depends on the
    // wrapper's layout.
    EngineObject* native = *reinterpret_cast<EngineObject**>(reinterpret_cast<char*>(entity) + 16);
    Call<void>("AppearanceRecord_SetReferencedObject", record, native);
    // The record keeps the instance id and no pointer, which is what lets a lookup answer null
    // after the object has gone.
    EXPECT_EQ(record->referencedObject, native->instanceId);
    EXPECT_EQ(Call<ScriptObject*>("AppearanceRecord_GetReferencedObject", record), entity);
    Call<void>("AppearanceRecord_SetReferencedObject", record, static_cast<EngineObject*>(nullptr));
    EXPECT_EQ(record->referencedObject, 0);
    EXPECT_EQ(Call<ScriptObject*>("AppearanceRecord_GetReferencedObject", record), nullptr);
    record->referencedObject = 0x7FFFFF00;  // an id nothing holds
    EXPECT_EQ(Call<ScriptObject*>("AppearanceRecord_GetReferencedObject", record), nullptr);
    // Reading an id that resolves to nothing leaves the stored id as it was; the getter does not
    // reset it to 0.
    EXPECT_EQ(record->referencedObject, 0x7FFFFF00);
    Call<void>("AppearanceRecord_Destroy", record);
}

TEST_F(AppearanceCallsTest, ContentCallsConvertTheContentAndPassCopies) {
    AppearanceRecord* record = Call<AppearanceRecord*>("AppearanceRecord_Create", static_cast<ScriptObject*>(nullptr));
    record->boxes[0] = {{1, 2, 3, 4}};  // padding left, top, right, bottom
    // These two values are what MinMaxForContent answers further down, as 5 and 50.
    record->valueW = 5.0f;
    record->valueX = 50.0f;
    ScriptObject* content = runtime->NewString(u"label");
    runtime->NewHandle(content);
    const RectF rect{10, 20, 30, 40};
    const Vector2f point{1.0f, 1.5f};
    // The pointer is fetched once and read again after each call, because the calls write into the
    // same record.
    AppearanceApplyRecord* last = AppearanceApply_Last();

    Call<void>("AppearanceRecord_ApplyWithFlags", record, &rect, content, uint8_t{1}, uint8_t{0}, uint8_t{2},
               uint8_t{0});
    EXPECT_EQ(last->kind, 1);
    EXPECT_EQ(last->record, record);
    EXPECT_EQ(last->rect.width, 30.0f);
    // Each flag byte becomes one bit, first argument lowest. The bytes 1, 0, 2, 0 give bits 0 and
    // 2, and the 2 counts simply as set.
    EXPECT_EQ(last->flags, 0b0101);
    Call<void>("AppearanceRecord_ApplyWithId", record, &rect, content, 33, uint8_t{1});
    EXPECT_EQ(last->kind, 2);
    EXPECT_EQ(last->value, 33);
    Call<void>("AppearanceRecord_ApplyWithRange", record, &rect, content, uint8_t{0}, uint8_t{0}, uint8_t{0},
               uint8_t{0}, uint8_t{1}, &point, &point, 6, 7);
    EXPECT_EQ(last->kind, 4);
    // The fifth flag byte is bit 4, so it alone gives 0b10000.
    EXPECT_EQ(last->flags, 0b10000);
    EXPECT_EQ(last->point.y, 1.5f);

    // Apply at point runs only while the manager is enabled; the content is converted either way.
    PerContextManager* manager = PerContextManager_Get();
    manager->enabled = 0;
    // The ring position is saved because it is the visible trace that the content was converted.
    const uint64_t slot = g_contentScratchRing.next;
    Call<void>("AppearanceRecord_ApplyAtPoint", record, &rect, content, &point, 8);
    // The kind is still 4 from the range call, which shows that the disabled manager stopped the
    // apply step.
    EXPECT_EQ(last->kind, 4);
    // The ring has four slots and wraps with the mask: from slot 3 the next is (3 + 1) & 3 = 0.
    EXPECT_EQ(g_contentScratchRing.next, (slot + 1) & 3);
    manager->enabled = 1;
    Call<void>("AppearanceRecord_ApplyAtPoint", record, &rect, content, &point, 8);
    EXPECT_EQ(last->kind, 3);
    EXPECT_EQ(last->value, 8);
    EXPECT_EQ(last->point.x, 1.0f);

    Vector2f size{};
    Call<void>("AppearanceRecord_SizeForContent", record, content, &size);
    // The size here is padding alone: left 1 + right 3 = 4 across, and top 2 + bottom 4 = 6 down.
    EXPECT_EQ(size.x, 4.0f);
    EXPECT_EQ(size.y, 6.0f);
    const Vector2f extra{10.0f, 20.0f};
    Call<void>("AppearanceRecord_SizeForContentWithExtra", record, content, &extra, &size);
    // The extra width is added to the padded width: 4 + 10 = 14.
    EXPECT_EQ(size.x, 14.0f);
    // The 100 passed in grows by the horizontal padding of 4.
    EXPECT_EQ(Call<float>("AppearanceRecord_ExtentForContent", record, content, 100.0f), 104.0f);
    Call<void>("AppearanceRecord_MinMaxForContent", record, content, &size);
    EXPECT_EQ(size.x, 5.0f);
    EXPECT_EQ(size.y, 50.0f);
    Call<void>("AppearanceRecord_PointForContent", record, &rect, content, &point, &size);
    // Rect origin, leading padding and point add up: 10 + 1 + 1 = 12 across, and 20 + 2 + 1.5 =
    // 23.5 down.
    EXPECT_EQ(size.x, 12.0f);
    EXPECT_EQ(size.y, 23.5f);
    Call<void>("AppearanceRecord_Destroy", record);
}

}  // namespace
}  // namespace orrery
