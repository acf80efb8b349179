// The pass-variant collection's native object, record submits and the
// render registry's tear-down as scripts call them through a started library.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bindings/script2/pass_state_desc_bindings.h"
#include "library/script_call_test_support.h"
#include "objects/identity/instance_id_map.h"
#include "render/render_records.h"
#include "render/state/pass_variant_collection.h"

namespace orrery {
namespace {

class PassStateDescCallsTest : public ScriptCallTest {
protected:
    ScriptObject* Records(const std::vector<uint8_t>& firstBytes) {
        ScriptClass* klass = runtime->FindClass("Orrery", "Orrery", "Record16");
        if (klass == nullptr) klass = runtime->DefineValueType("Orrery", "Orrery", "Record16", 16, 4);
        ScriptObject* array = runtime->Keep(runtime->NewArray(klass, static_cast<uint32_t>(firstBytes.size())));
        for (size_t i = 0; i < firstBytes.size(); ++i) ScriptArray_Data(array)[i * 16] = static_cast<char>(firstBytes[i]);
        return array;
    }
};

TEST_F(PassStateDescCallsTest, ANewCollectionIsBoundToItsWrapperAndRegistered) {
    ScriptObject* wrapper = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
    Call<void>("PassVariantCollection_Create", wrapper);
    auto* collection = static_cast<PassVariantCollection*>(ManagedToNativeObject(wrapper));
    ASSERT_NE(collection, nullptr);
    EXPECT_EQ(Object_Label(collection), kPassVariantCollectionLabel);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(collection) % 64, 0u);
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
    double last = -1.0;
};

TEST_F(PassStateDescCallsTest, RecordsReachTheRenderSideAndTimedSubmitsAreReported) {
    int self = 0;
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
    Call<void>("RenderRecords_SubmitTimed", static_cast<void*>(&self), static_cast<ScriptObject*>(nullptr));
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
    g_destroyed = 0;
    for (int i = 0; i < 3; ++i) {
        void* memory = MemoryLabel_Allocate(sizeof(CountedObject), alignof(CountedObject), kRenderRegistryObjectLabel,
                                            __FILE__, __LINE__);
        RenderRegistry_Add(registry, i == 1 ? nullptr : new (memory) CountedObject(), static_cast<uint64_t>(i), 0);
        if (i == 1) MemoryLabel_Release(memory, kRenderRegistryObjectLabel, __FILE__, __LINE__);
    }
    Call<void>("RenderRegistry_DestroyAll");
    EXPECT_EQ(g_destroyed, 2);
    EXPECT_EQ(registry->entries.count, 0u);
    Call<void>("RenderRegistry_DestroyAll");  // nothing left to free
    EXPECT_EQ(g_destroyed, 2);
}

}  // namespace
}  // namespace orrery
