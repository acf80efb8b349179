/*
 * Runs four culling threads against one registry that a fifth thread is still filling, both sides
 * meeting at the registry's lock. The camera threads count broken expectations in their own slots,
 * which the main thread checks after joining them.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "render/culling/item_registry_culling.h"
#include "services/jobs/job_queue.h"

namespace orrery {
namespace {

// Several cameras cull one registry at once while another thread registers
// items under the registry's lock; each camera sees at least the items that
// were there when it started, in order.
TEST(ItemRegistryCullingThreads, CamerasCullWhileItemsAreRegistered) {
    ItemRegistry registry;
    ItemRegistry_Init(&registry, 2);
    LabeledArray_Reserve(registry.bounds, 20000, true);  // no reallocation under the readers
    LabeledArray_Reserve(registry.records, 20000, true);
    auto add = [&registry](int i) {
        ItemRecord record{};
        record.rows[0][0] = record.rows[1][1] = record.rows[2][2] = 1.0f;
        record.cameraMask = 1;
        // Both pushes and the count change under one lock, so a mask scan sees no count beyond the
        // arrays.
        RecursiveMutex_Lock(&registry.lock, kItemRegistrySpinCount);
        LabeledArray_PushBack(registry.bounds,
                              AABB{{static_cast<float>(i % 10), 0, 0}, {0.25f, 0.25f, 0.25f}});
        LabeledArray_PushBack(registry.records, record);
        ++registry.count;
        RecursiveMutex_Unlock(&registry.lock);
    };
    for (int i = 0; i < 10000; ++i) add(i);
    std::thread writer([&] {
        for (int i = 10000; i < 20000; ++i) add(i);
    });
    std::vector<std::thread> cameras;
    std::vector<int> failures(4, 0);
    for (int c = 0; c < 4; ++c)
        cameras.emplace_back([&, c] {
            // Centres sit at x = index % 10 with half-size 0.25: at 4 the box test gives -0.5 +
            // 0.25 < 0 and culls, at 5 it gives 0.5 + 0.25 and keeps.
            const Plane right{1, 0, 0, -4.5f};  // x >= 4.5
            for (int round = 0; round < 5; ++round) {
                ItemCullPass pass;
                ItemCullPass_Init(&pass);
                const JobFence fence = ItemRegistry_ScheduleCulling(&registry, 1, &right, 1, &pass);
                JobFence_Wait(JobSystem_Global(), fence, 1);
                uint64_t previous = 0;
                for (uint64_t k = 0; k < pass.visible.count; ++k) {
                    const uint64_t index = pass.visible.data[k];
                    // Indices must rise strictly, which also catches duplicates; k > 0 exempts the
                    // first, when previous holds no index yet.
                    if ((k > 0 && index <= previous) || index % 10 < 5) ++failures[c];
                    previous = index;
                }
                // Half of the 10000 items added before the threads started: those with indices
                // ending in 5 to 9.
                if (pass.visible.count < 5000) ++failures[c];
                ItemCullPass_Destroy(&pass);
            }
        });
    for (std::thread& t : cameras) t.join();
    writer.join();
    for (int f : failures) EXPECT_EQ(f, 0);
    ItemRegistry_Destroy(&registry);
}

}  // namespace
}  // namespace orrery
