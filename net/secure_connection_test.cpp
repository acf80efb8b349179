/*
 * Drives the scripts' connection calls and checks the status, the sticky error and the log lines
 * that come back. The first tests use bare handles, null handles and states without an endpoint.
 * The rest share a fixture that builds a real endpoint, marks its session established and swaps
 * the session's read and write calls for functions that replay queued results. Each such test
 * queues results, calls send or receive, then looks at the status, at the connection's error
 * record and at how many calls reached the library level.
 */
#include "net/secure_connection.h"

#include <gtest/gtest.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/ssl.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/tls_session.h"
#include "net/tls_test_peer.h"

namespace orrery {
namespace {

// Filling the struct with 0xAB first makes any byte the initialiser leaves alone show up in the
// comparison. That includes the padding at 148 to 151, 164 to 167 and 186 to 191, which has to
// come out as zero.
TEST(SecureStreamSettings, InitWritesTheDefaultBytes) {
    SecureStreamSettings settings;
    std::memset(&settings, 0xAB, sizeof settings);
    SecureStreamSettings_Init(&settings);

    // The offsets are written as plain numbers, so a field that moves or changes size fails here
    // even when the initialiser still compiles. For example, wordF starts at 152 and takes 8
    // bytes, which puts optionG at 160.
    uint8_t expected[192] = {};
    auto put32 = [&](size_t offset, uint32_t value) { std::memcpy(expected + offset, &value, 4); };
    put32(48, 1);      // optionA
    put32(52, 1);      // optionB
    put32(136, 1);     // optionC
    put32(140, 1);     // optionD
    put32(160, 2);     // optionG
    put32(176, 1000);  // handshakeTimeoutMin
    put32(180, 60000); // handshakeTimeoutMax
    EXPECT_EQ(0, std::memcmp(&settings, expected, sizeof expected));
}

TEST(SecureConnection, CreateKeepsRoleAndUserValueWithoutState) {
    // The user value has eight different bytes, so cutting it to 32 bits or swapping its halves
    // would be noticed.
    SecureConnection* connection = SecureConnection_Create(1, 0x1122334455667788ull);
    EXPECT_EQ(1, connection->role);
    EXPECT_EQ(0, connection->reserved);
    EXPECT_EQ(0u, connection->pending);
    EXPECT_EQ(0x1122334455667788ull, connection->userValue);
    EXPECT_EQ(nullptr, connection->state);
    EXPECT_TRUE(SecureConnection_IsRole1(connection));
    SecureConnection_Destroy(connection);

    connection = SecureConnection_Create(2, 0);
    EXPECT_FALSE(SecureConnection_IsRole1(connection));
    SecureConnection_Destroy(connection);
}

// Before the engine side attaches a state, every operation answers as one
// without a session instead of following a null state.
TEST(SecureConnection, WithoutStateAnswersAsWithoutSession) {
    SecureConnection* connection = SecureConnection_Create(0, 0);
    // The same expectations run for a live handle without a state and for a null handle, since
    // both must give the same answers.
    for (SecureConnection* c : {connection, static_cast<SecureConnection*>(nullptr)}) {
        uint8_t bytes[4] = {1, 2, 3, 4};
        // The odd starting values tell a written output from an untouched one: received must go
        // from 99 to 0, while detail must still be 77 because there is no error record to read it
        // from.
        uint64_t received = 99;
        EXPECT_EQ(kTlsStatus_SendFailed, SecureConnection_Send(c, bytes, 4));
        EXPECT_EQ(kTlsStatus_ReceiveFailed, SecureConnection_Receive(c, bytes, 4, &received));
        EXPECT_EQ(0u, received);
        uint64_t detail = 77;
        EXPECT_EQ(kTlsStatus_NoConnection, SecureConnection_GetErrorState(c, &detail));
        EXPECT_EQ(77u, detail);
        // Neither call has a state to work on, so both must return without effect; the two reads
        // after them still see an empty list.
        SecureConnection_PushValue(c, 5);
        SecureConnection_Reset(c);
        EXPECT_EQ(0, SecureConnection_GetValue(c, 0));
        EXPECT_EQ(0, SecureConnection_GetValueCount(c));
        EXPECT_EQ(0u, SecureConnection_GetEndpointFieldA(c));
        EXPECT_EQ(0u, SecureConnection_GetEndpointFieldB(c));
        EXPECT_EQ(0u, SecureConnection_GetEndpointFieldC(c));
    }
    // A state without an endpoint: the endpoint fields are 0, the list works.
    SecureConnection_Attach(connection, nullptr);
    EXPECT_EQ(0u, SecureConnection_GetEndpointFieldA(connection));
    SecureConnection_PushValue(connection, 5);
    EXPECT_EQ(1, SecureConnection_GetValueCount(connection));
    uint8_t byte = 0;
    // With a state attached there is somewhere to keep the failure. The missing session is
    // therefore recorded as an invalid argument, where a handle without a state reports only that
    // there is no connection.
    EXPECT_EQ(kTlsStatus_SendFailed, SecureConnection_Send(connection, &byte, 1));
    uint64_t detail = 0;
    EXPECT_EQ(kTlsStatus_InvalidArgument, SecureConnection_GetErrorState(connection, &detail));
    SecureConnection_Destroy(connection);
}

TEST(SecureConnection, ValueListHoldsTenAndReadsOnlySlotsZeroToNine) {
    SecureConnection* connection = SecureConnection_Create(0, 0);
    SecureConnection_Attach(connection, nullptr);
    // Twelve pushes go into ten slots: 100 to 109 are kept, 110 and 111 are dropped, and the count
    // stops at 10.
    for (int i = 0; i < 12; ++i) SecureConnection_PushValue(connection, 100 + i);
    EXPECT_EQ(10, SecureConnection_GetValueCount(connection));
    const struct {
        int32_t index;
        int32_t value;
    } cases[] = {{0, 100}, {9, 109}, {10, 0}, {-1, 0}, {INT32_MIN, 0}, {INT32_MAX, 0}};
    // Index 9 is the last slot and 10 is one past it. The negative and extreme indexes check that
    // the range test covers both ends and that a bad index reads as 0.
    for (const auto& c : cases) EXPECT_EQ(c.value, SecureConnection_GetValue(connection, c.index)) << c.index;
    SecureConnection_Destroy(connection);

    connection = SecureConnection_Create(0, 0);
    SecureConnection_Attach(connection, nullptr);
    SecureConnection_PushValue(connection, 7);
    EXPECT_EQ(0, SecureConnection_GetValue(connection, 3));  // unused slots read 0
    SecureConnection_Destroy(connection);
}

// The library's record calls replaced by a script of results; the transport
// record each call leaves behind is scripted too.
struct ScriptedCall {
    int result;
    TlsErrorState transport;  // what the call leaves in sendError / receiveError
};

// Results are taken in the order they were queued. count goes up before the result is fetched, so
// a call beyond the end of the script is still counted, and at() then throws instead of reading
// past the vector.
struct Script {
    std::vector<ScriptedCall> calls;
    size_t next = 0;
    int count = 0;
};
// The replaced library calls receive only the library's context, so they find the running test's
// script through this global. The fixture sets it before each test and clears it afterwards, which
// means one scripted fixture can be live at a time.
Script* g_script = nullptr;

int ScriptedWrite(mbedtls_ssl_context* ssl, const unsigned char*, size_t) {
    // This cast holds only while the library's context has the same address as the TlsSession it
    // belongs to.
    auto* session = reinterpret_cast<TlsSession*>(ssl);
    ++g_script->count;
    const ScriptedCall call = g_script->calls.at(g_script->next++);
    // The record is overwritten on every call, so an error scripted for one call can't leak into
    // the next. A default record has code 0 and stands for a transport that reported nothing.
    session->sendError = call.transport;
    return call.result;
}
int ScriptedRead(mbedtls_ssl_context* ssl, unsigned char* buffer, size_t capacity) {
    auto* session = reinterpret_cast<TlsSession*>(ssl);
    ++g_script->count;
    const ScriptedCall call = g_script->calls.at(g_script->next++);
    session->receiveError = call.transport;
    // The fill is capped at the caller's capacity, so a script may claim more bytes than the
    // buffer holds without overrunning it. A result of 40 with capacity 100 writes 40 bytes; zero
    // and negative results write none.
    if (call.result > 0) std::memset(buffer, 0x5A, std::min<size_t>(capacity, static_cast<size_t>(call.result)));
    return call.result;
}

// Keeps its own copy of the text, so a line can be searched after the callback has returned.
struct LogLine {
    uint32_t level;
    std::string text;
};

class ScriptedConnection : public ::testing::Test {
protected:
    void SetUp() override {
        g_script = &script_;
        connection_ = SecureConnection_Create(0, 0);
        const SecureStreamSettings settings = tls_test::ClientSettings(certificates_.caPem);
        // Both directions return -1 and move no bytes, so nothing here depends on a network. Being
        // static, the transport outlives every endpoint built on it.
        static const TlsTransport kNoTransport{nullptr, [](void*, const uint8_t*, size_t) -> int64_t { return -1; },
                                               [](void*, uint8_t*, size_t) -> int64_t { return -1; }};
        SecureEndpoint* endpoint = SecureEndpoint_Create(settings, kTlsRoleClient, kNoTransport);
        // A failure here leaves SetUp at once and the test body is skipped, but TearDown still
        // runs and destroys the handle.
        ASSERT_NE(nullptr, endpoint);
        SecureConnection_Attach(connection_, endpoint);
        // Borrowed: the attached state owns the endpoint and its session, so this pointer is valid
        // until the connection is destroyed or another state is attached.
        session_ = endpoint->session;
        // Setting the flag by hand stands in for a handshake, which could not complete over this
        // transport. Without it, send and receive would stop at the invalid state check and never
        // reach the scripted calls.
        session_->established = 1;
        session_->writeCall = ScriptedWrite;
        session_->readCall = ScriptedRead;
        TlsSession_SetLog(
            session_,
            [](void* user, TlsSession*, uint32_t level, const char*, int, const char* text) {
                static_cast<std::vector<LogLine>*>(user)->push_back({level, text});
            },
            &log_, 5);
    }
    void TearDown() override {
        // Takes the session with it, so session_ dangles from here on. The log vector is a member
        // and outlives this call, which keeps the callback's user pointer valid.
        SecureConnection_Destroy(connection_);
        g_script = nullptr;
    }
    void Expect(int result, TlsErrorState transport = TlsErrorState{}) { script_.calls.push_back({result, transport}); }
    // A fresh session state and a script of one call.
    void Restart(int result) {
        // Reset clears the sticky error but not the session's memory of a peer close, so that flag
        // is cleared separately. Assigning a new Script in place also zeroes the call count, and
        // g_script keeps pointing at the same object.
        SecureConnection_Reset(connection_);
        session_->peerClosed = 0;
        script_ = Script{};
        Expect(result);
    }
    TlsErrorState Error() const { return connection_->state->error; }
    // The level must match exactly. Lines pile up for the whole test and Restart does not clear
    // them, so a match may come from an earlier call.
    bool Logged(uint32_t level, const std::string& part) const {
        for (const LogLine& line : log_)
            if (line.level == level && line.text.find(part) != std::string::npos) return true;
        return false;
    }

    static inline tls_test::Certificates certificates_ = tls_test::MakeCertificates();
    Script script_;
    std::vector<LogLine> log_;
    SecureConnection* connection_ = nullptr;
    TlsSession* session_ = nullptr;
    uint8_t data_[100] = {};
};

TEST_F(ScriptedConnection, SendOutcomesByLibraryResult) {
    const struct {
        int result;
        uint32_t status;
        uint32_t code;
        uint64_t detail;
        uint8_t peerClosed;
    } cases[] = {
        {100, kTlsStatus_Ok, 0, 0, 0},
        {60, kTlsStatus_SendFailed, 0, 0, 0},  // a short write is a failure, nothing sticks
        {MBEDTLS_ERR_SSL_WANT_WRITE, kTlsStatus_WouldBlock, 0, 0, 0},
        {MBEDTLS_ERR_SSL_WANT_READ, kTlsStatus_WouldBlock, 0, 0, 0},
        {MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY, kTlsStatus_SendFailed, kTlsStatus_StreamClosed, 0, 1},
        {-0x7100, kTlsStatus_SendFailed, kTlsStatus_LibraryError, static_cast<uint64_t>(int64_t{-0x7100}), 0},
    };
    // Library errors are kept sign-extended to 64 bits: -0x7100 becomes 0xFFFFFFFFFFFF8F00 in
    // detail. Would-block results and the short write leave code 0, which is what lets the
    // following send through.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        Restart(c.result);
        EXPECT_EQ(c.status, SecureConnection_Send(connection_, data_, 100));
        EXPECT_EQ(c.code, Error().code);
        EXPECT_EQ(c.detail, Error().detail);
        EXPECT_EQ(kTlsErrorMagic, Error().magic);
        EXPECT_EQ(c.peerClosed, session_->peerClosed);
        // Whatever stuck stops the next send before the library.
        Expect(100);
        // Rows with code 0 use the newly queued result, giving success and a count of 2. Rows with
        // a sticky code leave it unused and the count stays at 1.
        const uint32_t next = SecureConnection_Send(connection_, data_, 100);
        EXPECT_EQ(c.code == 0 ? kTlsStatus_Ok : kTlsStatus_SendFailed, next);
        EXPECT_EQ(c.code == 0 ? 2 : 1, script_.count);
    }
}

TEST_F(ScriptedConnection, ShortWriteLogsBothCountsAtLevelOne) {
    Expect(60);
    EXPECT_EQ(kTlsStatus_SendFailed, SecureConnection_Send(connection_, data_, 100));
    EXPECT_TRUE(Logged(1, "60 of 100"));
    EXPECT_TRUE(Logged(4, "100"));  // the call itself
}

TEST_F(ScriptedConnection, LibraryErrorSticksForSendAndReceive) {
    Expect(-0x7100);
    EXPECT_EQ(kTlsStatus_SendFailed, SecureConnection_Send(connection_, data_, 100));
    uint64_t detail = 0;
    EXPECT_EQ(kTlsStatus_LibraryError, SecureConnection_GetErrorState(connection_, &detail));
    EXPECT_EQ(static_cast<uint64_t>(int64_t{-0x7100}), detail);
    uint64_t received = 5;
    EXPECT_EQ(kTlsStatus_SendFailed, SecureConnection_Send(connection_, data_, 100));
    EXPECT_EQ(kTlsStatus_ReceiveFailed, SecureConnection_Receive(connection_, data_, 100, &received));
    EXPECT_EQ(0u, received);
    // Three operations were tried, but only the first reached the library; the error it left
    // turned the other two away.
    EXPECT_EQ(1, script_.count);
    EXPECT_TRUE(Logged(1, "code 7"));
    // Reset clears it for the script.
    SecureConnection_Reset(connection_);
    EXPECT_EQ(kTlsStatus_Ok, SecureConnection_GetErrorState(connection_, &detail));
    // detail still held the library error from the earlier read, so 0 shows that a connection with
    // a state writes it even when there is no error.
    EXPECT_EQ(0u, detail);
}

TEST_F(ScriptedConnection, ReceiveOutcomesByLibraryResult) {
    const struct {
        int result;
        uint32_t status;
        uint64_t received;
        uint32_t code;
        uint64_t detail;
    } cases[] = {
        {40, kTlsStatus_Ok, 40, 0, 0},  // a short read is success
        {0, kTlsStatus_Ok, 0, 0, 0},
        {MBEDTLS_ERR_SSL_WANT_READ, kTlsStatus_WouldBlock, 0, 0, 0},
        {MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY, kTlsStatus_ReceiveFailed, 0, kTlsStatus_StreamClosed, 0},
        {-0x7200, kTlsStatus_ReceiveFailed, 0, kTlsStatus_LibraryError, static_cast<uint64_t>(int64_t{-0x7200})},
    };
    // Unlike a send, a receive may return fewer bytes than asked and succeed, and 0 bytes is also
    // a success. Starting received at 1234 proves that the failing and would-block rows set it to
    // 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        Restart(c.result);
        uint64_t received = 1234;
        EXPECT_EQ(c.status, SecureConnection_Receive(connection_, data_, 100, &received));
        EXPECT_EQ(c.received, received);
        EXPECT_EQ(c.code, Error().code);
        EXPECT_EQ(c.detail, Error().detail);
    }
    EXPECT_TRUE(Logged(5, "100"));  // a receive logs its call at level 5
}

TEST_F(ScriptedConnection, PeerCloseSticksForBothDirections) {
    Expect(MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY);
    uint64_t received = 0;
    EXPECT_EQ(kTlsStatus_ReceiveFailed, SecureConnection_Receive(connection_, data_, 100, &received));
    SecureConnection_Reset(connection_);  // the session remembers the close
    // Reset emptied the error record, yet the session's closed flag makes this send fail before
    // the library and records the stream-closed code again.
    EXPECT_EQ(kTlsStatus_SendFailed, SecureConnection_Send(connection_, data_, 100));
    EXPECT_EQ(kTlsStatus_ReceiveFailed, SecureConnection_Receive(connection_, data_, 100, &received));
    uint64_t detail = 1;
    EXPECT_EQ(kTlsStatus_StreamClosed, SecureConnection_GetErrorState(connection_, &detail));
    EXPECT_EQ(0u, detail);
    EXPECT_EQ(1, script_.count);
}

TEST_F(ScriptedConnection, TransportRecordIsCopiedWholeAndWinsOverTheLibraryCode) {
    TlsErrorState transport;
    transport.code = kTlsStatus_LibraryError;
    transport.detail = 0x4E;
    Expect(MBEDTLS_ERR_NET_SEND_FAILED, transport);
    EXPECT_EQ(kTlsStatus_SendFailed, SecureConnection_Send(connection_, data_, 100));
    EXPECT_EQ(kTlsStatus_LibraryError, Error().code);
    // Had the library's own result been stored, detail would be a sign-extended negative number;
    // 0x4E can come only from the transport's record.
    EXPECT_EQ(0x4Eu, Error().detail);

    // A transport would-block surfaces as would-block and is consumed.
    SecureConnection_Reset(connection_);
    transport.code = kTlsStatus_WouldBlock;
    transport.detail = 0;
    Expect(MBEDTLS_ERR_SSL_WANT_WRITE, transport);
    EXPECT_EQ(kTlsStatus_WouldBlock, SecureConnection_Send(connection_, data_, 100));
    // Would-block must not become sticky, or the caller's retry would be refused.
    EXPECT_EQ(0u, Error().code);
    EXPECT_TRUE(Logged(5, "would block"));
}

TEST_F(ScriptedConnection, ChecksBeforeTheLibrary) {
    // Zero length on an established session: success, no library call.
    EXPECT_EQ(kTlsStatus_Ok, SecureConnection_Send(connection_, data_, 0));
    // A null pointer sets code 1.
    EXPECT_EQ(kTlsStatus_SendFailed, SecureConnection_Send(connection_, nullptr, 10));
    EXPECT_EQ(kTlsStatus_InvalidArgument, Error().code);
    // Handshake not finished: code 4.
    SecureConnection_Reset(connection_);
    // The session exists but is no longer marked established, so the receive is refused with its
    // own code. The script is empty throughout this test, so any library call would throw.
    session_->established = 0;
    uint64_t received = 3;
    EXPECT_EQ(kTlsStatus_ReceiveFailed, SecureConnection_Receive(connection_, data_, 100, &received));
    EXPECT_EQ(kTlsStatus_InvalidState, Error().code);
    EXPECT_EQ(0u, received);
    EXPECT_EQ(0, script_.count);
}

TEST_F(ScriptedConnection, UninitialisedErrorRecordRunsNothing) {
    // A zero magic marks the record as not set up. Operations then fail without reaching the
    // library, and they neither store a code nor repair the magic.
    connection_->state->error = TlsErrorState{0, 0, 0};
    EXPECT_EQ(kTlsStatus_SendFailed, SecureConnection_Send(connection_, data_, 100));
    uint64_t received = 3;
    EXPECT_EQ(kTlsStatus_ReceiveFailed, SecureConnection_Receive(connection_, data_, 100, &received));
    EXPECT_EQ(0u, received);
    EXPECT_EQ(0u, Error().code);
    EXPECT_EQ(0u, Error().magic);
    // Only the code-1 rule touches it.
    EXPECT_EQ(kTlsStatus_SendFailed, SecureConnection_Send(connection_, nullptr, 100));
    EXPECT_EQ(kTlsStatus_InvalidArgument, Error().code);
    EXPECT_EQ(0, script_.count);
}

TEST_F(ScriptedConnection, LogLevelDropsHigherLevels) {
    session_->logLevel = 1;
    Expect(100);
    EXPECT_EQ(kTlsStatus_Ok, SecureConnection_Send(connection_, data_, 100));
    // A successful send logs nothing at level 1, so the log stays empty; the level filters
    // messages and does not change the status.
    EXPECT_TRUE(log_.empty());
    session_->logLevel = 4;
    Expect(MBEDTLS_ERR_SSL_WANT_WRITE);
    EXPECT_EQ(kTlsStatus_WouldBlock, SecureConnection_Send(connection_, data_, 100));
    // At level 4 the line for the call itself gets through, while the would-block line, logged at
    // 5, is dropped.
    EXPECT_FALSE(Logged(5, "would block"));
    EXPECT_TRUE(Logged(4, "100"));
}

}  // namespace
}  // namespace orrery
