/*
 * Runs a client and a server session against each other on one thread, over a memory pipe, a
 * socket pair or a transport that misbehaves on purpose. Pair builds both ends and Handshake
 * alternates them; Echo then pushes a known byte pattern to the server and back and returns what
 * arrived. The tests compare that result, or the statuses and error state after a refusal, failure
 * or close. Transports refer to their pipe, wrapper or descriptors by address, so the tests
 * declare those before the Pair that uses them.
 */
#include "net/tls_session.h"

#include <gtest/gtest.h>
#include <mbedtls/ssl.h>
#include <mbedtls/debug.h>
#include <mbedtls/x509.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/tls_test_peer.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

using tls_test::Certificates;

// Made on first use and kept for the whole run, so the tests share one set and may hold references
// into it.
const Certificates& TestCertificates() {
    static const Certificates certificates = tls_test::MakeCertificates();
    return certificates;
}

// A connection per end over one pipe; the server end is driven through the
// same connection layer as the client.
struct Pair {
    // The default transports point into this member, so a Pair must stay where it was built.
    MemoryPipe pipe;
    SecureConnection* client = SecureConnection_Create(kTlsRoleClient, 0);
    SecureConnection* server = SecureConnection_Create(kTlsRoleServer, 0);

    Pair(const SecureStreamSettings& clientSettings, const SecureStreamSettings& serverSettings,
         TlsTransport clientTransport = {}, TlsTransport serverTransport = {}) {
        // An empty send pointer means the test gave no transport for that end. A test that passes
        // its own transports for both ends leaves the member pipe unused.
        if (clientTransport.send == nullptr) clientTransport = MemoryPipe_Transport(&pipe, 0);
        if (serverTransport.send == nullptr) serverTransport = MemoryPipe_Transport(&pipe, 1);
        SecureConnection_Attach(client, SecureEndpoint_Create(clientSettings, kTlsRoleClient, clientTransport));
        SecureConnection_Attach(server, SecureEndpoint_Create(serverSettings, kTlsRoleServer, serverTransport));
    }
    ~Pair() {
        SecureConnection_Destroy(client);
        SecureConnection_Destroy(server);
    }
    SecureEndpoint* ClientEnd() const { return client->state->endpoint; }
    SecureEndpoint* ServerEnd() const { return server->state->endpoint; }
    // Takes both ends through the handshake together, since each needs the other's messages to get
    // on.
    uint32_t Handshake(int* code = nullptr) { return tls_test::HandshakeBoth(ClientEnd(), ServerEnd(), code); }
};

// The shift makes each block of 256 differ from the one before: byte 0 is 0 and byte 256 is 1,
// where i * 131 alone would give 0 for both. Lost or swapped blocks therefore show up in a
// comparison.
std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 131 + (i >> 8));
    return bytes;
}

// Sends `data` from one end while the other reads it in pieces of at most
// `piece` bytes and echoes them back; returns what came back.
std::vector<uint8_t> Echo(SecureConnection* from, SecureConnection* to, const std::vector<uint8_t>& data,
                          size_t piece) {
    std::vector<uint8_t> back;
    size_t sent = 0;
    std::vector<uint8_t> pending;  // read by `to`, not yet echoed
    size_t inFlight = 0;
    std::vector<uint8_t> buffer(piece);
    // The limit on rounds turns a stalled stream into a short result instead of an endless loop.
    for (int round = 0; round < 100000 && back.size() < data.size(); ++round) {
        if (sent < data.size()) {
            // After a would-block, sent has not moved, so the next round offers the same bytes
            // with the same length.
            const size_t n = std::min<size_t>(4096, data.size() - sent);
            const uint32_t status = SecureConnection_Send(from, data.data() + sent, n);
            if (status == kTlsStatus_Ok) sent += n;
            else if (status != kTlsStatus_WouldBlock) return back;
        }
        uint64_t got = 0;
        uint32_t status = SecureConnection_Receive(to, buffer.data(), piece, &got);
        // The bytes are copied out at once because the second receive below reuses the buffer.
        if (status == kTlsStatus_Ok) pending.insert(pending.end(), buffer.begin(), buffer.begin() + got);
        else if (status != kTlsStatus_WouldBlock) return back;
        // A send that would block is repeated with the same bytes, as the
        // library wants.
        if (inFlight == 0) inFlight = std::min<size_t>(pending.size(), 4096);
        // The length is fixed when an echo is first tried. If 1000 bytes would block and pending
        // then grows to 2000, the retry still offers the first 1000, and the rest follows once
        // they are gone.
        if (inFlight != 0) {
            status = SecureConnection_Send(to, pending.data(), inFlight);
            if (status == kTlsStatus_Ok) {
                pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(inFlight));
                inFlight = 0;
            } else if (status != kTlsStatus_WouldBlock) {
                return back;
            }
        }
        // Closes the circle in the same round. On any status other than Ok or would-block the
        // function returns early, and back holds what had arrived by then.
        status = SecureConnection_Receive(from, buffer.data(), piece, &got);
        if (status == kTlsStatus_Ok) back.insert(back.end(), buffer.begin(), buffer.begin() + got);
        else if (status != kTlsStatus_WouldBlock) return back;
    }
    return back;
}

// Covers a session's whole life: handshake, 64 KiB there and back, then a close by the server as
// the client sees it.
TEST(TlsSession, HandshakeEchoAndCloseNotification) {
    const Certificates& certificates = TestCertificates();
    Pair pair(tls_test::ClientSettings(certificates.caPem), tls_test::ServerSettings(certificates));
    ASSERT_EQ(kTlsStatus_Ok, pair.Handshake());
    EXPECT_EQ(1u, pair.ClientEnd()->session->established);
    EXPECT_EQ(static_cast<uint32_t>(kTlsRoleClient), SecureConnection_GetEndpointFieldA(pair.client));
    EXPECT_EQ(1u, SecureConnection_GetEndpointFieldB(pair.client));
    EXPECT_NE(0u, SecureConnection_GetEndpointFieldC(pair.client));
    // Both ends must report the same cipher suite, as it is the outcome of one negotiation.
    EXPECT_EQ(SecureConnection_GetEndpointFieldC(pair.client), SecureConnection_GetEndpointFieldC(pair.server));

    const std::vector<uint8_t> data = Pattern(64 * 1024);
    EXPECT_EQ(data, Echo(pair.client, pair.server, data, 1000));

    ASSERT_EQ(kTlsStatus_Ok, SecureEndpoint_Close(pair.ServerEnd()));
    uint8_t buffer[16];
    // Starts at 7 so that the 0 expected below proves the call wrote the count even though it
    // failed.
    uint64_t got = 7;
    EXPECT_EQ(kTlsStatus_ReceiveFailed, SecureConnection_Receive(pair.client, buffer, sizeof buffer, &got));
    EXPECT_EQ(0u, got);
    // The peer's close notification also stops the client's sending, and the error state then
    // names a closed stream with detail 0 rather than a library code.
    EXPECT_EQ(kTlsStatus_SendFailed, SecureConnection_Send(pair.client, buffer, sizeof buffer));
    uint64_t detail = 1;
    EXPECT_EQ(kTlsStatus_StreamClosed, SecureConnection_GetErrorState(pair.client, &detail));
    EXPECT_EQ(0u, detail);
}

// After a handshake with nothing sent, a receive answers would-block and sets the count to 0. The
// error state read afterwards is Ok, so waiting for data does not count as a lasting error.
TEST(TlsSession, ReceiveBeforeDataWouldBlockAndIsConsumed) {
    const Certificates& certificates = TestCertificates();
    Pair pair(tls_test::ClientSettings(certificates.caPem), tls_test::ServerSettings(certificates));
    ASSERT_EQ(kTlsStatus_Ok, pair.Handshake());
    uint8_t buffer[16];
    uint64_t got = 7;
    EXPECT_EQ(kTlsStatus_WouldBlock, SecureConnection_Receive(pair.client, buffer, sizeof buffer, &got));
    EXPECT_EQ(0u, got);
    uint64_t detail = 0;
    EXPECT_EQ(kTlsStatus_Ok, SecureConnection_GetErrorState(pair.client, &detail));
}

// Verification stays on: a server the client cannot verify ends the
// handshake with a failure, never with an unverified session.
TEST(TlsSession, HandshakeFailsAgainstAServerThatDoesNotVerify) {
    const Certificates& trusted = TestCertificates();
    // A separate authority that the client in the first case does not trust.
    const Certificates stranger = tls_test::MakeCertificates("CN=Another CA");
    // Here the client is given this set's own authority, so the chain is accepted and the server's
    // name is what has to fail.
    const Certificates wrongName = tls_test::MakeCertificates("CN=Orrery Test CA", "CN=elsewhere");
    const struct {
        const char* what;
        const std::string& clientTrust;
        const Certificates& server;
    } cases[] = {
        {"untrusted issuer", trusted.caPem, stranger},
        {"other host name", wrongName.caPem, wrongName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pair pair(tls_test::ClientSettings(c.clientTrust), tls_test::ServerSettings(c.server));
        int code = 0;
        EXPECT_EQ(kTlsStatus_LibraryError, pair.Handshake(&code));
        // The exact code matters: a handshake that broke for some other reason would also answer
        // kTlsStatus_LibraryError.
        EXPECT_EQ(MBEDTLS_ERR_X509_CERT_VERIFY_FAILED, code);
        EXPECT_EQ(0u, pair.ClientEnd()->session->established);
        uint8_t byte = 0;
        // The failed handshake must leave a connection that refuses to carry even one byte.
        EXPECT_EQ(kTlsStatus_SendFailed, SecureConnection_Send(pair.client, &byte, 1));
        uint64_t detail = 0;
        EXPECT_EQ(kTlsStatus_InvalidState, SecureConnection_GetErrorState(pair.client, &detail));
    }
}

// Most cases start from settings made by the helpers and spoil one item, so each reaches a
// different refusal in the set-up.
TEST(TlsSession, SettingsThatCannotVerifyOrDoNotParseAreRefused) {
    const Certificates& certificates = TestCertificates();
    MemoryPipe pipe;
    const std::string garbage = "not a certificate";
    SecureStreamSettings noTrust = tls_test::ClientSettings(certificates.caPem);
    noTrust.dataA = {};
    SecureStreamSettings noHost = tls_test::ClientSettings(certificates.caPem, nullptr);
    SecureStreamSettings badTrust = tls_test::ClientSettings(garbage);
    SecureStreamSettings keyWithoutCertificate = tls_test::ServerSettings(certificates);
    // The key stays in dataC, so this fails the check that certificate and key come together, not
    // the one for a server without either.
    keyWithoutCertificate.dataB = {};
    SecureStreamSettings badKey = tls_test::ServerSettings(certificates);
    badKey.dataC = tls_test::DataOf(garbage);
    // Initialised but given no data, which leads a server past the pairing check to its missing
    // certificate.
    SecureStreamSettings noCertificate;
    SecureStreamSettings_Init(&noCertificate);
    const struct {
        const char* what;
        const SecureStreamSettings& settings;
        int32_t role;
    } cases[] = {
        {"client without trusted certificates", noTrust, kTlsRoleClient},
        {"client without host name", noHost, kTlsRoleClient},
        {"trust that does not parse", badTrust, kTlsRoleClient},
        {"key without certificate", keyWithoutCertificate, kTlsRoleServer},
        {"key that does not parse", badKey, kTlsRoleServer},
        {"server without certificate", noCertificate, kTlsRoleServer},
    };
    LogCapture log;  // each refusal may say why
    // One pipe end serves each case, since a refused endpoint never sends or receives on it.
    for (const auto& c : cases)
        EXPECT_EQ(nullptr, SecureEndpoint_Create(c.settings, c.role, MemoryPipe_Transport(&pipe, 0))) << c.what;
    // Valid settings with an empty transport, so the missing functions are the one thing left to
    // refuse.
    EXPECT_EQ(nullptr, SecureEndpoint_Create(tls_test::ClientSettings(certificates.caPem), kTlsRoleClient, {}));
}

// A transport that refuses every third call, and one that fails at a chosen
// call: the handshake and the stream go on through would-block, and a
// failure anywhere ends in a failure status, never in wrong data.
struct FlakyTransport {
    // The real transport, called when Intercept lets a call through.
    TlsTransport inner;
    // Counts sends and receives together, starting from 0, so failAt can hit either kind.
    int calls = 0;
    int failAt = -1;  // -1: never fails
    bool blockSome = false;

    // Static, because a transport holds plain function pointers; the object arrives through the
    // context.
    static int64_t Send(void* context, const uint8_t* data, size_t length) {
        auto* self = static_cast<FlakyTransport*>(context);
        if (const int64_t r = self->Intercept(); r != 0) return r;
        return self->inner.send(self->inner.context, data, length);
    }
    static int64_t Receive(void* context, uint8_t* buffer, size_t capacity) {
        auto* self = static_cast<FlakyTransport*>(context);
        if (const int64_t r = self->Intercept(); r != 0) return r;
        return self->inner.receive(self->inner.context, buffer, capacity);
    }
    // Answers 0 to let the call through, otherwise the transport result to return in its place.
    // With blockSome set, calls 1, 4 and 7 would block and 0, 2 and 3 pass. A blocked call uses up
    // its number, so a retry straight after it goes through.
    int64_t Intercept() {
        const int call = calls++;
        if (call == failAt) return kTransportFailed;
        if (blockSome && call % 3 == 1) return kTransportWouldBlock;
        return 0;
    }
    // The transport carries this object's address, so the object must outlive the endpoint and not
    // move.
    TlsTransport Transport() { return TlsTransport{this, Send, Receive}; }
};

// Blocks on the client's side alone. Reads of 777 bytes do not divide the 4096-byte sends evenly,
// so some reads end inside a chunk.
TEST(TlsSession, BlockingTransportStillCompletes) {
    const Certificates& certificates = TestCertificates();
    MemoryPipe pipe;
    FlakyTransport flaky{MemoryPipe_Transport(&pipe, 0)};
    flaky.blockSome = true;
    Pair pair(tls_test::ClientSettings(certificates.caPem), tls_test::ServerSettings(certificates),
              flaky.Transport(), MemoryPipe_Transport(&pipe, 1));
    ASSERT_EQ(kTlsStatus_Ok, pair.Handshake());
    const std::vector<uint8_t> data = Pattern(20000);
    EXPECT_EQ(data, Echo(pair.client, pair.server, data, 777));
}

TEST(TlsSession, TransportFailureAtAnyStepEndsInAFailure) {
    const Certificates& certificates = TestCertificates();
    const std::vector<uint8_t> data = Pattern(3000);
    // Moves the failure one call later each round, with a fresh pipe and session, so that it falls
    // in the handshake at first and can reach the stream later.
    for (int failAt = 0; failAt < 40; ++failAt) {
        SCOPED_TRACE(failAt);
        MemoryPipe pipe;
        FlakyTransport flaky{MemoryPipe_Transport(&pipe, 0)};
        flaky.failAt = failAt;
        Pair pair(tls_test::ClientSettings(certificates.caPem), tls_test::ServerSettings(certificates),
                  flaky.Transport(), MemoryPipe_Transport(&pipe, 1));
        // A handshake that ends in failure is an accepted outcome, and there is no stream to check
        // after it.
        if (pair.Handshake() != kTlsStatus_Ok) continue;
        const std::vector<uint8_t> back = Echo(pair.client, pair.server, data, 500);
        if (back.size() == data.size()) {
            EXPECT_EQ(data, back);
            // Calls are numbered from 0, so 39 calls made means the last was number 38 and a
            // failure planned for 39 has not happened.
            EXPECT_LE(flaky.calls, failAt);  // the failure was never reached
        } else {
            // Whatever came back before the failure must be a correct beginning of the data, and
            // the client must hold an error to explain the rest.
            EXPECT_TRUE(std::equal(back.begin(), back.end(), data.begin()));
            uint64_t detail = 0;
            EXPECT_NE(kTlsStatus_Ok, SecureConnection_GetErrorState(pair.client, &detail));
        }
    }
}

TEST(TlsSession, SocketTransportCarriesTheStream) {
    const Certificates& certificates = TestCertificates();
    int sockets[2];
    // These sockets are created in blocking mode. Both ends run on this one thread, so the test
    // relies on the transport's own non-blocking flag: a receive that waited would never return.
    ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets));
    {
        // The inner block ends the Pair before the descriptors are closed, as its transports still
        // point at them.
        Pair pair(tls_test::ClientSettings(certificates.caPem), tls_test::ServerSettings(certificates),
                  SocketTransport_Make(&sockets[0]), SocketTransport_Make(&sockets[1]));
        ASSERT_EQ(kTlsStatus_Ok, pair.Handshake());
        const std::vector<uint8_t> data = Pattern(50000);
        EXPECT_EQ(data, Echo(pair.client, pair.server, data, 4096));
    }
    ::close(sockets[0]);
    ::close(sockets[1]);
}

TEST(TlsSession, LibraryDebugOutputArrivesAtLevelTwo) {
    const Certificates& certificates = TestCertificates();
    Pair pair(tls_test::ClientSettings(certificates.caPem), tls_test::ServerSettings(certificates));
    std::vector<uint32_t> levels;
    // Captures nothing, so it converts to the plain callback type; the vector comes in through the
    // user pointer.
    auto sink = [](void* user, TlsSession*, uint32_t level, const char*, int, const char*) {
        static_cast<std::vector<uint32_t>*>(user)->push_back(level);
    };
    // At level 1 the library's debug callback is not installed, so the handshake must add no entry
    // above 1.
    TlsSession_SetLog(pair.ClientEnd()->session, sink, &levels, 1);
    ASSERT_EQ(kTlsStatus_Ok, pair.Handshake());
    EXPECT_TRUE(std::none_of(levels.begin(), levels.end(), [](uint32_t l) { return l > 1; }));

    // Two gates have to open: the library's threshold, which is global to the process, and the
    // session's own level. The threshold goes back to 0 after the send so that later tests are not
    // affected.
    mbedtls_debug_set_threshold(2);
    TlsSession_SetLog(pair.ClientEnd()->session, sink, &levels, 2);
    const uint8_t byte = 1;
    EXPECT_EQ(kTlsStatus_Ok, SecureConnection_Send(pair.client, &byte, 1));
    mbedtls_debug_set_threshold(0);
    EXPECT_TRUE(std::count(levels.begin(), levels.end(), 2u) > 0);
}

}  // namespace
}  // namespace orrery
