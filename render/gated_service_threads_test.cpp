#include "render/gated_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace orrery {
namespace {

// Readers of the size settings take the service's recursive mutex; a thread
// that changes both settings under the same mutex (re-entered once, as a
// nested engine call does) is never seen halfway.
TEST(GatedServiceThreadsTest, SizeSettingReadsNeverSeeAHalfDoneChange) {
    GatedService service;
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread writer([&] {
        for (int32_t i = 1; i <= 20000; ++i) {
            RecursiveMutex_Lock(&service.mutex, 200);
            RecursiveMutex_Lock(&service.mutex, 200);
            service.sizeSetting1 = i;
            service.sizeSetting2 = -i;
            RecursiveMutex_Unlock(&service.mutex);
            RecursiveMutex_Unlock(&service.mutex);
        }
        stop = true;
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!stop) {
                RecursiveMutex_Lock(&service.mutex, 200);  // the pair as one read
                const int32_t first = GatedService_ReadSizeSetting(&service, 0);
                const int32_t second = GatedService_ReadSizeSetting(&service, 1);
                RecursiveMutex_Unlock(&service.mutex);
                if (first != 1 && first != -second) ++torn;
            }
        });
    }
    writer.join();
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(GatedService_ReadSizeSetting(&service, 0), 20000);
    EXPECT_EQ(service.mutex.lockWord.load(), 0u);
}

}  // namespace
}  // namespace orrery
