/*
 * Calls a bound entry point on one thread while four others allocate managed objects, to show that
 * the check of a call's target word holds while the set of live objects changes. One engine object
 * gets a real wrapper and a hand-built look-alike, and the loop passes each of them in turn to the
 * same entry point. Wrong outcomes are tallied in plain counters, which only the calling thread
 * touches, and asserted once the jobs have joined.
 */
#include "scripting/native_object_wrapper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>
#include <vector>

#include "core/memory/memory_label.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_record.h"
#include "scripting/binding_table.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

constexpr uint16_t kObjectLabel = 302;
ClassRecord g_lamp{nullptr, nullptr, "Lamp", "", "", 20, 0, 1, 1, {}, {}, nullptr, 0};

class LampObject : public EngineObject {
public:
    explicit LampObject(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override { return &g_lamp; }
};

int32_t LampInstanceId(LampObject* lamp) { return lamp->instanceId; }

// Engine jobs make managed objects on their own threads while the runtime's
// thread calls entry points: the runtime's object list grows and its live
// set is rebuilt under the calls, and every call still finds its live target
// and refuses a forged wrapper of the same object.
TEST(WrapperThreads, CallsCheckTargetsWhileOtherThreadsAllocate) {
    IdentityTables_Init();
    {
        StandInRuntime runtime;
        // The jobs keep no reference to what they make, so a collection before each allocation
        // could sweep those objects and the final count of 4 * 20000 = 80000 would not be reached.
        runtime.SetCollectBeforeEveryAllocation(false);
        ScriptClass* lampClass = runtime.DefineClass("Orrery", "Orrery", "Lamp", runtime.engineObjectClass());
        const BindingEntry table[] = {Binding("Orrery.Lamp::get_instanceId", &LampInstanceId)};
        BindingTable_Register(table);
        auto* lamp = new (MemoryLabel_Allocate(sizeof(LampObject), 8, kObjectLabel, __FILE__, __LINE__))
            LampObject(kObjectLabel);
        Object_RegisterNewInstance(lamp);
        ScriptObject* wrapper = nullptr;
        NativeToManagedObject(&wrapper, lamp);
        runtime.Keep(wrapper);
        struct alignas(16) ForgedWrapper {
            ScriptClass* klass;
            uint64_t runtimeWord;
            EngineObject* native;
        };
        // The class and the native pointer are both plausible, so a check that looked only at the
        // contents would accept this word.
        const ForgedWrapper forged{lampClass, 0, lamp};

        constexpr int kThreads = 4;
        constexpr int kObjects = 20000;
        std::atomic<int> running{kThreads};
        std::vector<std::thread> jobs;
        for (int t = 0; t < kThreads; ++t) {
            jobs.emplace_back([&] {
                for (int i = 0; i < kObjects; ++i) ScriptRuntimeApi_NewObject(nullptr, lampClass);
                running.fetch_sub(1);
            });
        }
        const uint64_t live[] = {reinterpret_cast<uintptr_t>(wrapper)};
        const uint64_t fake[] = {reinterpret_cast<uintptr_t>(&forged)};
        int calls = 0, missed = 0, accepted = 0;
        // The floor of 1000 calls keeps the test meaningful when the jobs finish before the loop
        // has got going.
        while (running.load() > 0 || calls < 1000) {
            int32_t id = 0;
            // Resetting id to 0 on each round keeps an earlier answer from hiding a call that
            // wrote nothing.
            if (runtime.CallByName("Orrery.Lamp::get_instanceId", live, &id, sizeof id).exception != nullptr ||
                id != lamp->instanceId)
                ++missed;
            if (runtime.CallByName("Orrery.Lamp::get_instanceId", fake, &id, sizeof id).exception == nullptr)
                ++accepted;
            ++calls;
        }
        // The jobs capture locals by reference and allocate in this runtime, so they must end
        // before either goes away.
        for (std::thread& job : jobs) job.join();
        EXPECT_EQ(missed, 0);
        EXPECT_EQ(accepted, 0);
        EXPECT_GE(runtime.LiveObjectCount(), size_t{kThreads * kObjects});
        BindingTable_ForgetRegistered();
        Object_Destroy(lamp);
    }
    IdentityTables_Shutdown();
}

}  // namespace
}  // namespace orrery
