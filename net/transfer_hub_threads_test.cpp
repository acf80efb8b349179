// The hub on the engine's job system, posting from several threads.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "net/loopback_http_server.h"
#include "net/transfer_hub.h"

namespace orrery {
namespace {

// Four threads post six items each, 24 in all, while the job may be starting, running or about to
// stop. A post missed around the moment the job clears the state would show up as an item whose
// done stays 0.
TEST(TransferHubThreads, EveryPostedTransferFinishesAndTheStateReturnsToZero) {
    http_test::LoopbackHttpServer server;
    server.Answer("/item", http_test::LoopbackHttpServer::Response(200, "OK", ""));
    TransferHub* hub = TransferHub_Create();
    constexpr int kThreads = 4;
    constexpr int kPerThread = 6;
    // Sized once and not resized: the hub keeps the items' addresses, and an item with an atomic
    // member cannot be moved.
    std::vector<TransferItem> items(kThreads * kPerThread);
    const std::string url = server.Url("/item");
    for (TransferItem& item : items) {
        item.handle = TransferLibrary_CreateHandle();
        TransferLibrary_SetUrl(item.handle, url.c_str());
    }
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            // Each thread has its own range, thread 3 for example items 18 to 23, so no item is
            // posted twice.
            for (int i = 0; i < kPerThread; ++i) TransferHub_Post(hub, &items[t * kPerThread + i]);
        });
    for (std::thread& poster : posters) poster.join();
    for (TransferItem& item : items) {
        // Gives up after 10000 sleeps of at least 1 ms, so a lost item fails the test instead of
        // hanging it.
        for (int i = 0; i < 10000 && item.done.load(std::memory_order_acquire) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(item.done.load(std::memory_order_acquire), 1);
        EXPECT_EQ(item.result, 0);
        long code = 0;
        EXPECT_EQ(TransferLibrary_GetInfo(item.handle, kTransferInfoResponseCode, &code), 0);
        EXPECT_EQ(code, 200);
    }
    EXPECT_EQ(server.Requests().size(), items.size());
    // Destroy waits for the job to have cleared the bits.
    TransferHub_Destroy(hub);
    for (TransferItem& item : items) TransferLibrary_DestroyHandle(item.handle);
}

}  // namespace
}  // namespace orrery
