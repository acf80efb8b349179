// The transfer hub and channel entry points as scripts call them on a
// started library, against a loopback HTTP server the test starts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "bindings/script7/transfer_bindings.h"
#include "library/script_call_test_support.h"
#include "net/loopback_http_server.h"
#include "net/transfer_channel.h"
#include "net/transfer_hub.h"

namespace orrery {
namespace {

class TransferCallsTest : public ScriptCallTest {};

TEST_F(TransferCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : TransferBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(TransferCallsTest, PostedTransfersRunOnTheJobSystem) {
    http_test::LoopbackHttpServer server;
    server.Answer("/a", http_test::LoopbackHttpServer::Response(204, "No Content", ""));
    auto* hub = Call<TransferHub*>("TransferHub_Create");
    ASSERT_NE(hub, nullptr);
    TransferItem items[2];
    const std::string url = server.Url("/a");
    for (TransferItem& item : items) {
        item.handle = TransferLibrary_CreateHandle();
        TransferLibrary_SetUrl(item.handle, url.c_str());
        Call<void>("TransferHub_Post", hub, &item);
    }
    for (TransferItem& item : items) {
        for (int i = 0; i < 5000 && item.done.load(std::memory_order_acquire) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(item.done.load(std::memory_order_acquire), 1);
        EXPECT_EQ(item.result, 0);
    }
    Call<void>("TransferHub_Destroy", hub);
    EXPECT_EQ(server.Requests().size(), 2u);
    for (TransferItem& item : items) TransferLibrary_DestroyHandle(item.handle);
    Call<void>("TransferHub_Destroy", static_cast<TransferHub*>(nullptr));
}

TEST_F(TransferCallsTest, ChannelExchangeStatusTextsAndCounters) {
    http_test::LoopbackHttpServer server;
    server.Answer("/missing", http_test::LoopbackHttpServer::Response(404, "Not Found", "absent"));
    const char* texts[] = {"alpha", "a text longer than thirty-one bytes"};
    TransferChannel* channel = TransferChannel_Create(server.Url("/missing").c_str(), texts, 2, true);
    ASSERT_NE(channel, nullptr);

    uint32_t length = 0;
    const char* text = Call<const char*>("TransferChannel_GetText", channel, uint32_t{1}, &length);
    EXPECT_EQ(text, ShortString_CStr(channel->texts.data[1]));
    EXPECT_EQ(length, 35u);
    EXPECT_EQ(Call<const char*>("TransferChannel_GetText", channel, uint32_t{2}, &length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(Call<void*>("TransferChannel_Receive", channel, &length), nullptr);

    char message[] = "hello";
    Call<void>("TransferChannel_Send", channel, static_cast<const void*>(message), uint32_t{5}, int32_t{0});
    std::memset(message, 0, sizeof message);  // mode 0 sent a copy
    void* answer = nullptr;
    for (int i = 0; i < 5000 && answer == nullptr; ++i) {
        answer = Call<void*>("TransferChannel_Receive", channel, &length);
        if (answer == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(answer), length), "absent");
    EXPECT_EQ(Call<int32_t>("TransferChannel_GetStatus", channel), 404);
    uint64_t outA = 0, outB = 0;
    Call<void>("TransferChannel_GetCounters", channel, &outA, &outB);
    EXPECT_EQ(outA, 6u);  // received
    EXPECT_EQ(outB, 5u);  // sent
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].body, "hello");

    Call<void>("TransferChannel_Close", channel);
    Call<void>("TransferChannel_Send", channel, static_cast<const void*>(message), uint32_t{5}, int32_t{0});
    EXPECT_EQ(channel->outbound.count, 0u);
    Call<void>("TransferChannel_Destroy", channel);
    Call<void>("TransferChannel_Destroy", static_cast<TransferChannel*>(nullptr));
}

}  // namespace
}  // namespace orrery
