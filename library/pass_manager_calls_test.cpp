// The pass manager's entry points as scripts reach them on a started
// library: settings that apply and notify, info records by object, the two
// passes and the current target's attachments.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bindings/components/pass_manager_bindings.h"
#include "components/properties/pass_manager.h"
#include "components/properties/property_sheet_asset.h"
#include "library/change_count_test_support.h"
#include "library/script_call_test_support.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Drives the pass manager through its script entry points while reading and writing the manager's
// fields directly to set up and check each case. The fixture keeps the registered manager's
// pointer and owns the objects and records the tests create, and the handlers write their calls to
// a shared list that SetUp empties. Because the manager belongs to the started library and not to
// a test, tests take baselines of its counters and clear the pointers to locals that they stored
// in it.
std::vector<std::pair<int, void*>> g_handled;
void Kind1Handler(PassManager*, void* target) { g_handled.emplace_back(1, target); }
void Kind2Handler(PassManager*, void* target) { g_handled.emplace_back(2, target); }

class PassManagerCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        manager = g_passManager;
        ASSERT_NE(manager, nullptr);
        g_handled.clear();
    }
    // The counter ends first, so destroying the objects below is not counted. The global is put
    // back before the base class shuts down, because a test that set it to null can return early
    // from a failed assertion and never reach its own restore.
    void TearDown() override {
        counter.reset();
        g_passManager = manager;
        for (PassObjectRecord* record : records) {
            // The array was set up by hand in Record, so its storage is released by hand before
            // the record itself is deleted.
            LabeledArray_FreeAndReset(record->subEntries);
            delete record;
        }
        for (EngineObject* object : objects) Object_Destroy(object);
        ScriptCallTest::TearDown();
    }
    EngineObject* Object() {
        PropertySheetAsset* object = PropertySheetAsset_New();
        objects.push_back(object);
        return object;
    }
    // Builds a record with six consecutive values, so Record(object, 10) holds 10 to 15 and one
    // read shows both which record and which slot came back. The map key is the object's id, the
    // same id that is stored in the info. Everything not set here, such as wide[0], is zero from
    // the value initialisation.
    PassObjectRecord* Record(EngineObject* object, int32_t first) {
        auto* record = new PassObjectRecord{};
        record->info.instanceId = static_cast<uint32_t>(object->instanceId);
        for (int i = 0; i < 6; ++i) record->info.values[i] = first + i;
        record->info.wide[1] = 0x1122334455667788u;
        LabeledArray_Init(record->subEntries, 1);
        manager->objects.FindOrInsert(static_cast<uint32_t>(object->instanceId), record);
        records.push_back(record);
        return record;
    }
    // Kept apart from the global so that a test can set g_passManager to null and still inspect
    // and restore the manager.
    PassManager* manager = nullptr;
    // The change notifications of one class from here to the end of the test.
    ScopedChangeCounter& CountChanges(uint32_t classIndex) {
        // An earlier counter is destroyed by emplace, so a reference returned by a previous call
        // must not be used after this one.
        counter.emplace(classIndex);
        return *counter;
    }
    std::optional<ScopedChangeCounter> counter;
    std::vector<PassObjectRecord*> records;
    std::vector<EngineObject*> objects;
};

TEST_F(PassManagerCallsTest, AttachmentsTakeOneMaskBitAndTheParametersAlways) {
    // Only the addresses of these locals are used, as two distinct target identities.
    int currentTarget = 0;
    int otherTarget = 0;
    manager->currentTarget = &currentTarget;
    // Lives on the stack and is not added to objects, so TearDown does not try to destroy it.
    PropertySheetAsset holder(9);  // an object that only lends its id
    holder.instanceId = 77;
    Call<void>("PassManager_AttachToTarget", static_cast<void*>(&currentTarget), 2u, static_cast<EngineObject*>(&holder),
               uint64_t{0}, uint64_t{0}, 5u, 6u);
    // The slot is the position of the mask's single bit: mask 2 is bit 1 and fills slot 1, mask 4
    // below is bit 2 and fills slot 2.
    EXPECT_EQ(manager->attachments[1], 77u);
    EXPECT_EQ(manager->targetParameters[0], 5u);
    EXPECT_EQ(manager->targetParameters[1], 6u);
    Call<void>("PassManager_AttachToTarget", static_cast<void*>(&currentTarget), 4u, static_cast<EngineObject*>(nullptr),
               uint64_t{0}, uint64_t{0}, 1u, 2u);
    // A null object is accepted and stores id 0 in the slot.
    EXPECT_EQ(manager->attachments[2], 0u);

    // Masks 6 and 3 have two bits set and 0 has none, so none of them names one slot. Each call
    // logs one entry and leaves the attachments alone, yet still stores the parameters: the first
    // becomes 11, 8 and then 5.
    for (uint32_t mask : {6u, 3u, 0u}) {
        SCOPED_TRACE(mask);
        LogCapture log;
        Call<void>("PassManager_AttachToTarget", static_cast<void*>(&currentTarget), mask,
                   static_cast<EngineObject*>(&holder), uint64_t{0}, uint64_t{0}, 5u + mask, 6u);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, 1828);
        EXPECT_EQ(log.Entries()[0].kind, 1);
        EXPECT_EQ(manager->attachments[0], 0u);
        EXPECT_EQ(manager->attachments[1], 77u);
        EXPECT_EQ(manager->attachments[2], 0u);
        EXPECT_EQ(manager->targetParameters[0], 5u + mask);
    }
    // Another target changes nothing at all.
    Call<void>("PassManager_AttachToTarget", static_cast<void*>(&otherTarget), 1u, static_cast<EngineObject*>(&holder),
               uint64_t{0}, uint64_t{0}, 9u, 9u);
    EXPECT_EQ(manager->attachments[0], 0u);
    // Still the 6 from the loop, not the 9 just passed.
    EXPECT_EQ(manager->targetParameters[1], 6u);
    manager->targetValue = 31;
    EXPECT_EQ(Call<uint32_t>("PassManager_GetTargetValue", static_cast<void*>(&currentTarget)), 31u);
    EXPECT_EQ(Call<uint32_t>("PassManager_GetTargetValue", static_cast<void*>(&otherTarget)), 0u);
    // The manager outlives this test, so it must not keep the address of a local.
    manager->currentTarget = nullptr;
}

TEST_F(PassManagerCallsTest, SettingsApplyAndNotifyAsEachOneShould) {
    ScopedChangeCounter& changes = CountChanges(Object_ClassIndex(manager));
    // A baseline, since the manager may already have applied settings before the test.
    const int32_t applied = manager->applyCount;
    Call<void>("PassManager_SetFloatA", 1.5f);
    Call<void>("PassManager_SetFloatB", 2.5f);
    EXPECT_EQ(manager->applyCount, applied + 2);
    // Take starts the count again: it gives 2 here and 3 after the next three setters, not 5.
    EXPECT_EQ(changes.Take(), 2);
    Call<void>("PassManager_SetFloatC", 3.5f);
    Call<void>("PassManager_SetIntegerD", 4);
    Call<void>("PassManager_SetIntegerE", 5);
    // C, D and E notify without applying, so the count stays where A and B left it.
    EXPECT_EQ(manager->applyCount, applied + 2);
    EXPECT_EQ(changes.Take(), 3);
    EXPECT_EQ(Call<float>("PassManager_GetFloatA"), 1.5f);
    EXPECT_EQ(Call<float>("PassManager_GetFloatB"), 2.5f);
    EXPECT_EQ(Call<float>("PassManager_GetFloatC"), 3.5f);
    EXPECT_EQ(Call<int32_t>("PassManager_GetIntegerD"), 4);
    EXPECT_EQ(Call<int32_t>("PassManager_GetIntegerE"), 5);
    Call<void>("PassManager_SetSwitch", uint8_t{9});
    // Any nonzero byte is stored as 1: 9 here, and 4 for the next setter.
    EXPECT_EQ(manager->engineSwitch, 1);
    Call<void>("PassManager_SetBooleanH", uint8_t{4});
    EXPECT_EQ(manager->h, 1);
    manager->f = 12;
    Call<void>("PassManager_LatchValue");
    // Latching copies the current f into g.
    EXPECT_EQ(manager->g, 12u);
    ShortString_Assign(manager->text, "passes", 6);
    ScriptStringView text{nullptr, 0};
    Call<void>("PassManager_GetText", &text);
    EXPECT_EQ(TakeText(&text), "passes");

    // With no manager registered: answers of nothing, and no effect.
    g_passManager = nullptr;
    Call<void>("PassManager_SetFloatA", 9.0f);
    EXPECT_EQ(Call<float>("PassManager_GetFloatA"), 0.0f);
    EXPECT_EQ(Call<ScriptObject*>("PassManager_GetDesignatedObject"), nullptr);
    ScriptObject* none = Call<ScriptObject*>("PassManager_GetRegisteredObjects");
    ASSERT_NE(none, nullptr);
    // The list of registered objects is an empty array here, not null, so scripts can read its
    // length without a check.
    EXPECT_EQ(ScriptArray_RawLength(none), 0);
    int target = 0;
    Call<void>("PassManager_AttachToTarget", static_cast<void*>(&target), 1u, static_cast<EngineObject*>(nullptr),
               uint64_t{0}, uint64_t{0}, 1u, 1u);
    Call<void>("PassManager_RunKind1Pass", static_cast<void*>(nullptr));
    g_passManager = manager;
    // Still the value set at the start, not 9. The zero count below also covers the switch, the
    // boolean and the latch, which ran after the last Take and notified nobody.
    EXPECT_EQ(manager->a, 1.5f);
    EXPECT_EQ(changes.Take(), 0);
}

TEST_F(PassManagerCallsTest, InfoRecordsComeBackWithTheObjectsWrapper) {
    EngineObject* object = Object();
    PassObjectRecord* record = Record(object, 10);
    PassObjectInfoManaged out;
    // The fill makes a field the call did not write stand out. The reference is then set back to
    // null so that it never carries the pattern as a pointer.
    std::memset(&out, 0x5A, sizeof out);
    out.object = nullptr;
    Call<void>("PassManager_GetObjectInfo", object, &out);
    EXPECT_EQ(ManagedToNativeObject(out.object), object);
    EXPECT_EQ(out.values[0], 10);
    EXPECT_EQ(out.values[5], 15);
    EXPECT_EQ(out.wide[1], 0x1122334455667788u);

    // A null object and an object without a record get the same answer: a zeroed struct, with the
    // fill overwritten.
    for (EngineObject* absent : {static_cast<EngineObject*>(nullptr), Object()}) {
        std::memset(&out, 0x5A, sizeof out);
        out.object = nullptr;
        Call<void>("PassManager_GetObjectInfo", absent, &out);
        EXPECT_EQ(out.object, nullptr);
        EXPECT_EQ(out.values[3], 0);
        EXPECT_EQ(out.wide[0], 0u);
    }

    PassSubEntry sub{0xAB, 0xCD};
    LabeledArray_PushBack(record->subEntries, &sub);
    uint64_t ids = 99;
    Call<void>("PassManager_GetSubEntryIds", object, 0u, &ids);
    // The second id goes to the upper 32 bits, giving 0x000000CD000000AB.
    EXPECT_EQ(ids, (uint64_t{0xCD} << 32) | 0xAB);
    Call<void>("PassManager_GetSubEntryIds", object, 1u, &ids);  // the count itself is past the end
    // The variable still held the packed ids, so the zero was written by the call.
    EXPECT_EQ(ids, 0u);

    // The whole map as a list, through the info class the runtime knows.
    ScriptClass* infoClass = runtime->DefineValueType("Orrery", "Orrery", "PassObjectInfo", 48, 8);
    runtime->AddFieldAt(infoClass, "object", runtime->objectClass(), 0);
    ScriptObject* list = runtime->Keep(runtime->NewObject(runtime->listClass()));
    Record(Object(), 20);
    Call<void>("PassManager_ListObjectInfo", list);
    ManagedListItems* items = ManagedList_Items(list);
    // One element for each of the two records; the loop reads that many straight from the array's
    // storage.
    ASSERT_EQ(items->size, 2);
    // The order of the map is not assumed: each element adds one for the record it matches,
    // wherever it stands.
    int found = 0;
    for (int i = 0; i < 2; ++i) {
        const auto* element = reinterpret_cast<const PassObjectInfoManaged*>(ScriptArray_Data(items->items)) + i;
        found += element->values[0] == 10 && ManagedToNativeObject(element->object) == object;
        found += element->values[0] == 20;
    }
    EXPECT_EQ(found, 2);
}

TEST_F(PassManagerCallsTest, PassesRunOnlyWhenActiveEnabledRegisteredAndHandled) {
    int targetValue = 0;
    int sourceValue = 0;
    void* target = &targetValue;
    void* source = &sourceValue;
    // The order of these two matters: later checks read the target at index 0 and the source at
    // index 1.
    LabeledArray_PushBack(manager->targets, PassTargetEntry{target, 0, nullptr});
    LabeledArray_PushBack(manager->targets, PassTargetEntry{source, 0, nullptr});
    const int32_t begun = manager->beginCount;
    Call<void>("PassManager_RunKind1Pass", static_cast<void*>(nullptr));  // nothing registered
    // With no registered object the pass stops before it begins, and the parameters stay
    // untouched.
    EXPECT_EQ(manager->beginCount, begun);
    EXPECT_EQ(manager->parameters.pair[0], 0u);

    LabeledArray_PushBack(manager->registered, Object());
    Call<void>("PassManager_RunKind1Pass", static_cast<void*>(nullptr));  // no kind-1 handler
    EXPECT_EQ(manager->beginCount, begun);
    // An entry may lack either handler. The kind-1 pass skips this one and calls only the next, so
    // one call is recorded.
    LabeledArray_PushBack(manager->entries, PassEntry{nullptr, &Kind2Handler});
    LabeledArray_PushBack(manager->entries, PassEntry{&Kind1Handler, nullptr});
    int parameter = 0;
    Call<void>("PassManager_RunKind1Pass", static_cast<void*>(&parameter));
    EXPECT_EQ(manager->beginCount, begun + 1);
    EXPECT_EQ(manager->parameters.pair[0], 1u);
    // Null again after the pass, though the call was given a non-null pointer.
    EXPECT_EQ(manager->parameters.first, nullptr);
    ASSERT_EQ(g_handled.size(), 1u);
    EXPECT_EQ(g_handled[0].first, 1);

    // Kind 2 copies the source target first, then runs on the resolved target.
    Call<void>("PassManager_RunKind2Pass", static_cast<void*>(&parameter), static_cast<void*>(nullptr), 7, target, source);
    EXPECT_EQ(manager->targets.data[0].copiedFrom, source);
    // The source is prepared once, for the copy alone.
    EXPECT_EQ(manager->targets.data[1].prepareCount, 1);
    EXPECT_EQ(manager->targets.data[0].prepareCount, 2);  // the copy, then the pass
    EXPECT_EQ(manager->lastBeginValue, 7);
    ASSERT_EQ(g_handled.size(), 2u);
    // The handler is given the manager's entry for the target, not the raw pointer passed by the
    // script.
    EXPECT_EQ(g_handled[1].second, &manager->targets.data[0]);
    EXPECT_EQ(manager->parameters.resolvedTarget, nullptr);

    // Disabled: the copy still happens, the pass does not.
    manager->enabled = 0;
    // Cleared so that the check below sees a new copy and not the one from the previous call.
    manager->targets.data[0].copiedFrom = nullptr;
    Call<void>("PassManager_RunKind2Pass", static_cast<void*>(nullptr), static_cast<void*>(nullptr), 1, target, source);
    EXPECT_EQ(manager->targets.data[0].copiedFrom, source);
    EXPECT_EQ(g_handled.size(), 2u);
    // Enabled again because the manager stays in use after this test.
    manager->enabled = 1;

    ScriptObject* registered = Call<ScriptObject*>("PassManager_GetRegisteredObjects");
    ASSERT_EQ(ScriptArray_RawLength(registered), 1);
    EXPECT_EQ(ManagedToNativeObject(*ScriptArray_ReferenceSlot(registered, 0)), manager->registered.data[0]);
    // The designated object is found by its id, so setting the id of a live object is enough for
    // the call to return its wrapper.
    manager->designatedId = manager->registered.data[0]->instanceId;
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("PassManager_GetDesignatedObject")), manager->registered.data[0]);
    manager->designatedId = 0;
    // These arrays hold addresses of locals and of an object that TearDown destroys, so they are
    // emptied before either goes away.
    LabeledArray_FreeAndReset(manager->registered);
    LabeledArray_FreeAndReset(manager->entries);
    LabeledArray_FreeAndReset(manager->targets);
}

}  // namespace
}  // namespace orrery
