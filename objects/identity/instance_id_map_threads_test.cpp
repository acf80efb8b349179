#include "objects/identity/instance_id_map.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>
#include <vector>

#include "core/memory/memory_label.h"
#include "objects/identity/engine_object.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 303;

// Threads register, look up and destroy their own objects while probing the
// ids of the others; every lookup answers either the live object or null.
TEST(InstanceIdMapThreads, ManyThreadsRegisterResolveAndDestroy) {
    IdentityTables_Init();
    // Ids keep counting down for the whole process, tables or not.
    const int64_t counterBefore = InstanceIdCounter.load();
    constexpr int kThreads = 8;
    constexpr int kRounds = 300;
    constexpr int kBatch = 40;
    std::atomic<int32_t> lastId{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            std::vector<EngineObject*> mine;
            for (int r = 0; r < kRounds; ++r) {
                for (int i = 0; i < kBatch; ++i) {
                    auto* o = new (MemoryLabel_Allocate(sizeof(EngineObject), 8, kLabel, __FILE__, 15))
                        EngineObject(kLabel);
                    Object_RegisterNewInstance(o);
                    lastId.store(o->instanceId);
                    mine.push_back(o);
                }
                for (EngineObject* o : mine) {
                    const int32_t id = o->instanceId;
                    if (ResolveInstanceId(&id) != o) wrong.fetch_add(1);
                    if (Object_FindByIdLocked(id) != o) wrong.fetch_add(1);
                }
                // Somebody else's id, which may be going away meanwhile: the
                // answer is not dereferenced, only the probe is raced.
                const int32_t other = lastId.load();
                (void)ResolveInstanceId(&other);
                for (EngineObject* o : mine) Object_Destroy(o);
                mine.clear();
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(InstanceIdMap_Get()->count, 0u);
    EXPECT_EQ(InstanceIdCounter.load(), counterBefore - 2ll * kThreads * kRounds * kBatch);
    IdentityTables_Shutdown();
}

}  // namespace
}  // namespace orrery
