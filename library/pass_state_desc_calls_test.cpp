// The pass-variant collection's native object, record submits and the
// render registry's tear-down as scripts call them through a started library.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bindings/render/pass_description_script.h"
#include "bindings/render/pass_state_builder_bindings.h"
#include "bindings/render/pass_state_desc_bindings.h"
#include "components/accessor_components.h"
#include "services/logging/log_report.h"
#include "library/script_call_test_support.h"
#include "objects/identity/instance_id_map.h"
#include "render/render_records.h"
#include "render/state/pass_variant_collection.h"

namespace orrery {
namespace {

// Fixture for calls made by entry point name through Call, after which the tests read the native
// objects, globals or returned records directly. It adds builders for the managed arrays and
// classes those calls take, and one reader for the lists that come back.
class PassStateDescCallsTest : public ScriptCallTest {
protected:
    // Makes a kept array with one 16-byte element per entry of firstBytes, writing just byte 0 of
    // an element. For {5, 6, 7} the bytes 0, 16 and 32 become 5, 6 and 7. The class is looked up
    // first so that it is not defined twice in one runtime.
    ScriptObject* Records(const std::vector<uint8_t>& firstBytes) {
        ScriptClass* klass = runtime->FindClass("Orrery", "Orrery", "Record16");
        if (klass == nullptr) klass = runtime->DefineValueType("Orrery", "Orrery", "Record16", 16, 4);
        ScriptObject* array = runtime->Keep(runtime->NewArray(klass, static_cast<uint32_t>(firstBytes.size())));
        for (size_t i = 0; i < firstBytes.size(); ++i) ScriptArray_Data(array)[i * 16] = static_cast<char>(firstBytes[i]);
        return array;
    }
    // The managed list classes a description comes back in.
    void DefinePassClasses() {
        // Element sizes in bytes, in the order of kPassListClassNames. The reads below depend on
        // them: record 2 of list 0 starts at byte 32, attachment 1 of list 1 at byte 120.
        const uint32_t sizes[3] = {16, 120, 76};
        for (int i = 0; i < 3; ++i)
            if (runtime->FindClass(kPassClassImage, kPassClassNamespace, kPassListClassNames[i]) == nullptr)
                runtime->DefineValueType(kPassClassImage, kPassClassNamespace, kPassListClassNames[i], sizes[i], 4);
    }
    // A null list counts as length 0, so a check for 0 does not tell a missing list from an empty
    // one.
    static uint32_t ListLength(const ManagedPassRecord& record, int list) {
        return record.lists[list] != nullptr ? uint32_t(ScriptArray_RawLength(record.lists[list])) : 0;
    }
};

TEST_F(PassStateDescCallsTest, ANewCollectionIsBoundToItsWrapperAndRegistered) {
    ScriptObject* wrapper = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
    Call<void>("PassVariantCollection_Create", wrapper);
    auto* collection = static_cast<PassVariantCollection*>(ManagedToNativeObject(wrapper));
    ASSERT_NE(collection, nullptr);
    EXPECT_EQ(Object_Label(collection), kPassVariantCollectionLabel);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(collection) % 64, 0u);
    // The id is negative and resolves back to this same object, so the wrapper and the id map lead
    // to one instance.
    EXPECT_LT(collection->instanceId, 0);
    EXPECT_EQ(ResolveInstanceId(&collection->instanceId), collection);
    EXPECT_EQ(Call<uint32_t>("PassVariantCollection_GetEntryCount", collection), 0u);
    Object_Destroy(collection);
}

struct RecordingListener : RenderTimingListener {
    void ReportSubmitTime(double seconds) override {
        ++reports;
        last = seconds;
    }
    int reports = 0;
    // Starts below zero, so the later check for at least 0.0 cannot pass unless a report came in.
    double last = -1.0;
};

TEST_F(PassStateDescCallsTest, RecordsReachTheRenderSideAndTimedSubmitsAreReported) {
    int self = 0;
    // The submit record is a global that earlier calls may have advanced, so the test compares
    // against a starting value instead of 1.
    const uint64_t calls = g_renderRecordSubmits.calls;
    Call<void>("RenderRecords_Submit", static_cast<void*>(&self), 7u, Records({5, 6, 7}));
    EXPECT_EQ(g_renderRecordSubmits.calls, calls + 1);
    EXPECT_EQ(g_renderRecordSubmits.lastSelf, &self);
    EXPECT_EQ(g_renderRecordSubmits.lastWord, 7u);
    EXPECT_EQ(g_renderRecordSubmits.lastCount, 3u);
    EXPECT_EQ(static_cast<uint8_t>(g_renderRecordSubmits.lastFirst.bytes[0]), 5);

    Call<void>("RenderRecords_SubmitTimed", static_cast<void*>(&self), Records({9}));  // no listener: no report
    EXPECT_EQ(g_renderRecordSubmits.lastCount, 1u);
    RecordingListener listener;
    RenderTimingListener* previous = RenderTiming_SetListener(&listener);
    // A null array is submitted as zero records and still timed. The listener ends with one
    // report, because the timed submit above ran before it was set.
    Call<void>("RenderRecords_SubmitTimed", static_cast<void*>(&self), static_cast<ScriptObject*>(nullptr));
    // The listener lives on this stack frame, so the previous one must be back in place before the
    // test returns.
    RenderTiming_SetListener(previous);
    EXPECT_EQ(g_renderRecordSubmits.lastCount, 0u);
    EXPECT_EQ(listener.reports, 1);
    EXPECT_GE(listener.last, 0.0);
}

int g_destroyed = 0;
struct CountedObject : RenderRegistryObject {
    ~CountedObject() override { ++g_destroyed; }
};

TEST_F(PassStateDescCallsTest, TheRegistryDestroysEachOwnedObjectOnce) {
    RenderRegistry* registry = RenderRegistry_Get();
    // The counter is a global because the destructor has no other way to reach the test; it
    // restarts here.
    g_destroyed = 0;
    for (int i = 0; i < 3; ++i) {
        void* memory = MemoryLabel_Allocate(sizeof(CountedObject), alignof(CountedObject), kRenderRegistryObjectLabel,
                                            __FILE__, __LINE__);
        // Round 1 registers a null object, so its block never reaches the registry and is released
        // by hand in the next line, under the label it was allocated with.
        RenderRegistry_Add(registry, i == 1 ? nullptr : new (memory) CountedObject(), static_cast<uint64_t>(i), 0);
        if (i == 1) MemoryLabel_Release(memory, kRenderRegistryObjectLabel, __FILE__, __LINE__);
    }
    Call<void>("RenderRegistry_DestroyAll");
    // Three entries went in, but the null one has nothing to destroy: 3 - 1 = 2.
    EXPECT_EQ(g_destroyed, 2);
    EXPECT_EQ(registry->entries.count, 0u);
    Call<void>("RenderRegistry_DestroyAll");  // nothing left to free
    EXPECT_EQ(g_destroyed, 2);
}

TEST_F(PassStateDescCallsTest, DescriptionsAreBuiltFromTheirArgumentsAndComeBackManaged) {
    DefinePassClasses();
    ScriptObject* renderer = Call<ScriptObject*>("GameEntity_AddComponent", NewEntity(u"drawn"),
                                                 Type("SpriteDrawComponent"));
    ASSERT_NE(renderer, nullptr);
    uint8_t records[3][16] = {{1}, {2}, {3}};
    ScriptArraySpan span{records, 3};
    ManagedPassRecord out{};
    {
        LogCapture log;
        Call<void>("PassStateDesc_Build", &out, renderer, &span, 4);
        EXPECT_EQ(log.Count(), 0u);
    }
    ASSERT_EQ(ListLength(out, 0), 3u);
    // Byte 32 is 2 * 16, the first byte of the third record, which was set to 3.
    EXPECT_EQ(ScriptArray_Data(out.lists[0])[32], 3);
    EXPECT_EQ(ListLength(out, 1), 0u);
    // The call's last argument, 4, arrives in this setting.
    EXPECT_EQ(out.settings[kPassSettingPassSampleCount], 4);

    // Not a renderer: reported, built all the same.
    std::vector<EngineObject*> made;
    ScriptObject* plain = NewWrappedObject(made, 58);
    PassAttachment attachments[9] = {};
    // The ids run from 100 to 108, so a copied attachment tells which index it came from.
    for (int i = 0; i < 9; ++i) attachments[i].instanceId = 100 + i;
    ScriptArraySpan two{attachments, 2};
    {
        LogCapture log;
        Call<void>("PassStateDesc_BuildFromRecords", &out, plain, &two);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_NE(log.Entries()[0].message.find("not a renderer"), std::string::npos);
    }
    ASSERT_EQ(ListLength(out, 1), 2u);
    PassAttachment back{};
    // Skips one 120-byte element to read attachment 1, whose id is 100 + 1.
    std::memcpy(&back, ScriptArray_Data(out.lists[1]) + 120, sizeof back);
    EXPECT_EQ(back.instanceId, 101);
    for (EngineObject* object : made) Object_Destroy(object);

    // The checked form sets the pass up, or refuses what it cannot hold.
    Call<void>("PassStateDesc_BuildChecked", &out, &two, 1);
    EXPECT_EQ(ListLength(out, 1), 2u);
    EXPECT_EQ(out.settings[kPassSettingSecondSurfaceIndex], 1);
    const ScriptArraySpan nine{attachments, 9};
    // Both spans share this array, so the change also spoils the two attachments that were
    // accepted a moment ago. The span of nine contains the bad attachment too, yet its message
    // names the count.
    attachments[1].targetKind = -3;
    attachments[1].surface = reinterpret_cast<void*>(uintptr_t{0xDEAD0});  // never followed
    const struct {
        const ScriptArraySpan* span;
        const char* message;
    } kRefused[] = {{&nine, "9 attachments"}, {&two, "attachment 1 names a surface"}};
    for (const auto& c : kRefused) {
        SCOPED_TRACE(c.message);
        LogCapture log;
        Call<void>("PassStateDesc_BuildChecked", &out, c.span, 1);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_NE(log.Entries()[0].message.find(c.message), std::string::npos);
        // Before the first refusal the record still held two attachments, so 0 shows that a
        // refused build does not leave the old list behind.
        EXPECT_EQ(ListLength(out, 1), 0u);
    }
}

TEST_F(PassStateDescCallsTest, TheRenderPassForwardRefreshesTheRecord) {
    RenderHandleComponent component(58);
    Call<void>("RenderPass_ForwardToEngine", &component);
    EXPECT_EQ(component.recordUpdates, 1u);
    // A null component surfaces as a managed exception, whose class name RaisedClass returns.
    EXPECT_EQ(RaisedClass("RenderPass_ForwardToEngine", static_cast<RenderHandleComponent*>(nullptr)),
              "System.NullReferenceException");
}

}  // namespace
}  // namespace orrery
