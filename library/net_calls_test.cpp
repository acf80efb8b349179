// The secure connection and message queue entry points as scripts call
// them on a started library: found by name, on handles made through entry
// points, over an in-memory TLS pipe to an in-process server.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bindings/script4/message_queue_bindings.h"
#include "bindings/script4/secure_connection_bindings.h"
#include "core/lockfree/handle_entry_pool.h"
#include "library/script_call_test_support.h"
#include "net/message_queue.h"
#include "net/secure_connection.h"
#include "net/tls_session.h"
#include "net/tls_test_peer.h"

namespace orrery {
namespace {

class NetCallsTest : public ScriptCallTest {};

TEST_F(NetCallsTest, EveryEntryPointIsFoundByName) {
    for (BindingTable bindings : {SecureConnectionBindings_Table(), MessageQueueBindings_Table()}) {
        ASSERT_FALSE(bindings.empty());
        for (const BindingEntry& entry : bindings)
            EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    }
}

TEST_F(NetCallsTest, SettingsDefaultsMatchTheEngineRecord) {
    SecureStreamSettings fromScript;
    std::memset(&fromScript, 0xEE, sizeof fromScript);
    SecureStreamSettings expected;
    std::memset(&expected, 0xEE, sizeof expected);
    Call<void>("SecureStreamSettings_Init", &fromScript);
    SecureStreamSettings_Init(&expected);
    EXPECT_EQ(std::memcmp(&fromScript, &expected, sizeof expected), 0);
}

// A handle without an attached state answers as one without a session.
TEST_F(NetCallsTest, ConnectionWithoutStateAnswersNeutrally) {
    auto* connection = Call<SecureConnection*>("SecureConnection_Create", int32_t{1}, uint64_t{42});
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(Call<bool>("SecureConnection_IsRole1", connection));
    const uint8_t data[4] = {1, 2, 3, 4};
    EXPECT_EQ(Call<uint32_t>("SecureConnection_Send", connection, static_cast<const void*>(data), uint64_t{4}),
              kTlsStatus_SendFailed);
    uint8_t buffer[4];
    uint64_t received = 99;
    EXPECT_EQ(Call<uint32_t>("SecureConnection_Receive", connection, static_cast<void*>(buffer), uint64_t{4},
                             &received),
              kTlsStatus_ReceiveFailed);
    EXPECT_EQ(received, 0u);
    uint64_t detail = 7;
    EXPECT_EQ(Call<uint32_t>("SecureConnection_GetErrorState", connection, &detail), kTlsStatus_NoConnection);
    EXPECT_EQ(detail, 7u);
    Call<void>("SecureConnection_PushValue", connection, int32_t{5});
    EXPECT_EQ(Call<int32_t>("SecureConnection_GetValueCount", connection), 0);
    EXPECT_EQ(Call<uint32_t>("SecureConnection_GetEndpointFieldA", connection), 0u);
    Call<void>("SecureConnection_Reset", connection);
    Call<void>("SecureConnection_Destroy", connection);
}

TEST_F(NetCallsTest, SendAndReceiveOverAnEstablishedSession) {
    const tls_test::Certificates certificates = tls_test::MakeCertificates();
    MemoryPipe pipe;
    SecureEndpoint* client = SecureEndpoint_Create(tls_test::ClientSettings(certificates.caPem), kTlsRoleClient,
                                                   MemoryPipe_Transport(&pipe, 0));
    SecureEndpoint* server = SecureEndpoint_Create(tls_test::ServerSettings(certificates), kTlsRoleServer,
                                                   MemoryPipe_Transport(&pipe, 1));
    ASSERT_NE(client, nullptr);
    ASSERT_NE(server, nullptr);
    ASSERT_EQ(tls_test::HandshakeBoth(client, server), kTlsStatus_Ok);

    auto* sender = Call<SecureConnection*>("SecureConnection_Create", int32_t{0}, uint64_t{0});
    auto* receiver = Call<SecureConnection*>("SecureConnection_Create", int32_t{0}, uint64_t{0});
    SecureConnection_Attach(sender, client);
    SecureConnection_Attach(receiver, server);

    std::vector<uint8_t> message(300);
    for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(Call<uint32_t>("SecureConnection_Send", sender, static_cast<const void*>(message.data()),
                             uint64_t{message.size()}),
              kTlsStatus_Ok);
    std::vector<uint8_t> got;
    uint8_t buffer[128];
    for (int step = 0; step < 20 && got.size() < message.size(); ++step) {
        uint64_t count = 0;
        const uint32_t status = Call<uint32_t>("SecureConnection_Receive", receiver, static_cast<void*>(buffer),
                                               uint64_t{sizeof buffer}, &count);
        ASSERT_TRUE(status == kTlsStatus_Ok || status == kTlsStatus_WouldBlock) << status;
        ASSERT_LE(count, sizeof buffer);
        got.insert(got.end(), buffer, buffer + count);
    }
    EXPECT_EQ(got, message);
    uint64_t detail = 1;
    EXPECT_EQ(Call<uint32_t>("SecureConnection_GetErrorState", receiver, &detail), kTlsStatus_Ok);

    Call<void>("SecureConnection_Destroy", sender);
    Call<void>("SecureConnection_Destroy", receiver);
}

TEST_F(NetCallsTest, PostedMessagesArriveInTheQueueAndRefusedOnesDoNot) {
    MessageChannel channel;
    MessageChannel_Init(&channel);
    HandleEntryPool pool;
    HandleEntryPool_Init(&pool, 1);
    HandleEntry* entry = HandleEntryPool_Acquire(&pool);
    entry->version.store(4);
    MessageSender sender{entry, &channel};

    const uint8_t bytes[3] = {9, 8, 7};
    Call<void>("MessageQueue_Post", &sender, uint64_t{0x55}, static_cast<const void*>(bytes), int32_t{3});
    Call<void>("MessageQueue_Post", &sender, uint64_t{1}, static_cast<const void*>(bytes), int32_t{-1});
    Call<void>("MessageQueue_Post", &sender, uint64_t{2}, static_cast<const void*>(nullptr), int32_t{8});

    MessagePayload* payload = MessageChannel_Take(&channel);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->tag, 0x55u);
    EXPECT_EQ(payload->senderVersion, 4);
    EXPECT_EQ(payload->length, 3);
    EXPECT_EQ(std::memcmp(MessagePayload_Bytes(payload), bytes, 3), 0);
    MessagePayload_Free(payload);
    EXPECT_EQ(MessageChannel_Take(&channel), nullptr);

    MessageChannel_Destroy(&channel);
    HandleEntryPool_Destroy(&pool);
}

}  // namespace
}  // namespace orrery
