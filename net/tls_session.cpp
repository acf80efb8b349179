/*
 * Builds mbed TLS sessions from settings and steps them through handshake, reads, writes and
 * closing. SecureEndpoint_Create allocates a session, has Configure apply the settings and wraps
 * the result, or tears the session down when a setting is refused. After that the library moves
 * encrypted bytes through SendThroughTransport and ReceiveThroughTransport, which call the
 * session's transport and leave their outcome in sendError and receiveError. The pipe and socket
 * transports keep one contract: a byte count, would-block or failed. The library holds pointers
 * into the session, so it must stay at one address until it is deleted.
 */
#include "net/tls_session.h"

#include <mbedtls/debug.h>
#include <mbedtls/net_sockets.h>

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>

#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr char kRandomPersonalisation[] = "orrery secure stream";
// Below kTlsLibraryLogLevel, so a failed handshake is reported at a lower level than the library's
// debug text.
constexpr uint32_t kHandshakeFailureLevel = 1;

// The library's send callback. Clearing sendError first makes it describe the latest call alone.
// Of 100 bytes offered, an answer of 60 is passed on and the library offers the other 40 later,
// while 0 or 101 counts as a failure.
int SendThroughTransport(void* context, const unsigned char* data, size_t length) {
    auto* session = static_cast<TlsSession*>(context);
    session->sendError = TlsErrorState{};
    const int64_t result = session->transport.send(session->transport.context, data, length);
    if (result == kTransportWouldBlock) {
        session->sendError.code = kTlsStatus_WouldBlock;
        return MBEDTLS_ERR_SSL_WANT_WRITE;
    }
    // The negative test comes first, so the cast to unsigned never sees a negative answer.
    if (result < 0 || (result == 0 && length > 0) || static_cast<uint64_t>(result) > length) {
        session->sendError.code = kTlsStatus_LibraryError;
        // The negative library code is stored sign-extended; casting detail back to int64_t gives
        // the code again.
        session->sendError.detail = static_cast<uint64_t>(int64_t{MBEDTLS_ERR_NET_SEND_FAILED});
        return MBEDTLS_ERR_NET_SEND_FAILED;
    }
    return static_cast<int>(result);
}

// The library's receive callback, built like the send side except for 0, which is passed on as end
// of stream instead of becoming an error code.
int ReceiveThroughTransport(void* context, unsigned char* buffer, size_t capacity) {
    auto* session = static_cast<TlsSession*>(context);
    session->receiveError = TlsErrorState{};
    const int64_t result = session->transport.receive(session->transport.context, buffer, capacity);
    if (result == kTransportWouldBlock) {
        session->receiveError.code = kTlsStatus_WouldBlock;
        return MBEDTLS_ERR_SSL_WANT_READ;
    }
    if (result < 0 || static_cast<uint64_t>(result) > capacity) {
        session->receiveError.code = kTlsStatus_LibraryError;
        session->receiveError.detail = static_cast<uint64_t>(int64_t{MBEDTLS_ERR_NET_RECV_FAILED});
        return MBEDTLS_ERR_NET_RECV_FAILED;
    }
    if (result == 0 && capacity > 0) {
        // End of stream without a close notification: the peer went away.
        // The library answers it as a read of no bytes, which a read loop
        // cannot tell from an idle peer, so the failure is recorded here.
        session->receiveError.code = kTlsStatus_LibraryError;
        session->receiveError.detail = static_cast<uint64_t>(int64_t{MBEDTLS_ERR_SSL_CONN_EOF});
    }
    return static_cast<int>(result);
}

// The library's own level is dropped and its text goes out at kTlsLibraryLogLevel. The text is an
// argument to "%s", so a percent sign in it is not read as a format.
void LibraryDebugToLog(void* context, int /*level*/, const char* file, int line, const char* text) {
    SecureLog_Write(static_cast<TlsSession*>(context), kTlsLibraryLogLevel, file, line, "%s", text);
}

// A pointer without a length, or a length without a pointer, counts as not given.
bool Given(const SecureStreamData& data) { return data.pointer != nullptr && data.length != 0; }

const unsigned char* Bytes(const SecureStreamData& data) {
    return static_cast<const unsigned char*>(data.pointer);
}

// Logs the reason and answers false, so Configure can refuse in one statement. Code 0 marks a
// refusal decided here from the settings rather than by a library call.
bool Refuse(const char* what, int code) {
    std::string message = std::string("Secure stream set-up failed: ") + what + " (library code " +
                          std::to_string(code) + ")";
    LogReport_Simple(message.c_str(), __FILE__, __LINE__);
    return false;
}

// Stops at the first problem and leaves the session partly configured; the caller then deletes it.
// The defaults have to be loaded before the individual options, since loading them later would
// overwrite choices made here.
bool Configure(TlsSession* session, const SecureStreamSettings& settings, int32_t role) {
    int code = mbedtls_ctr_drbg_seed(&session->random, mbedtls_entropy_func, &session->entropy,
                                     reinterpret_cast<const unsigned char*>(kRandomPersonalisation),
                                     sizeof kRandomPersonalisation - 1);
    if (code != 0) return Refuse("no random source", code);
    // Any role value other than kTlsRoleServer is set up as a client, and the checks below treat
    // it the same way.
    const int endpoint = role == kTlsRoleServer ? MBEDTLS_SSL_IS_SERVER : MBEDTLS_SSL_IS_CLIENT;
    code = mbedtls_ssl_config_defaults(&session->config, endpoint, MBEDTLS_SSL_TRANSPORT_STREAM,
                                       MBEDTLS_SSL_PRESET_DEFAULT);
    if (code != 0) return Refuse("no default configuration", code);
    mbedtls_ssl_conf_rng(&session->config, mbedtls_ctr_drbg_random, &session->random);
    mbedtls_ssl_conf_handshake_timeout(&session->config, settings.handshakeTimeoutMin,
                                       settings.handshakeTimeoutMax);

    if (Given(settings.dataA)) {
        code = mbedtls_x509_crt_parse(&session->trusted, Bytes(settings.dataA), settings.dataA.length);
        // The parser answers a negative code on failure and a positive count when some
        // certificates of a PEM bundle failed, so one bad certificate among several is enough to
        // refuse.
        if (code != 0) return Refuse("the trusted certificates do not parse", code);
        mbedtls_ssl_conf_ca_chain(&session->config, &session->trusted, nullptr);
    }
    // A client always verifies its peer, chain and name: without either it
    // could only talk to whoever answers. A server asks for the client's
    // certificate only when it was given certificates to check it against.
    if (role != kTlsRoleServer) {
        if (!Given(settings.dataA)) return Refuse("a client needs trusted certificates", 0);
        if (!Given(settings.dataD)) return Refuse("a client needs the server's host name", 0);
    }
    if (role != kTlsRoleServer || Given(settings.dataA))
        mbedtls_ssl_conf_authmode(&session->config, MBEDTLS_SSL_VERIFY_REQUIRED);
    else
        mbedtls_ssl_conf_authmode(&session->config, MBEDTLS_SSL_VERIFY_NONE);

    // Certificate and key come together or not at all. With neither, a client goes on without a
    // certificate of its own, while a server is refused in the last branch.
    if (Given(settings.dataB) != Given(settings.dataC))
        return Refuse("a certificate needs its key and a key its certificate", 0);
    if (Given(settings.dataB)) {
        code = mbedtls_x509_crt_parse(&session->ownCertificate, Bytes(settings.dataB), settings.dataB.length);
        if (code != 0) return Refuse("the own certificate does not parse", code);
        // No password is passed, so an encrypted private key ends in a refusal.
        code = mbedtls_pk_parse_key(&session->ownKey, Bytes(settings.dataC), settings.dataC.length, nullptr, 0);
        if (code != 0) return Refuse("the private key does not parse", code);
        code = mbedtls_ssl_conf_own_cert(&session->config, &session->ownCertificate, &session->ownKey);
        if (code != 0) return Refuse("the own certificate is not usable", code);
    } else if (role == kTlsRoleServer) {
        return Refuse("a server needs a certificate", 0);
    }

    // The library context keeps a pointer to the configuration, which is why both live in the same
    // session.
    code = mbedtls_ssl_setup(&session->ssl, &session->config);
    if (code != 0) return Refuse("the session does not set up", code);
    if (Given(settings.dataD)) {
        // The setting is a pointer with a length and need not end in a zero. The copy adds one,
        // and the library duplicates the name, so the local string may go out of scope.
        const std::string host(static_cast<const char*>(settings.dataD.pointer), settings.dataD.length);
        code = mbedtls_ssl_set_hostname(&session->ssl, host.c_str());
        if (code != 0) return Refuse("the host name is not usable", code);
    }
    // The session itself is the callbacks' context. The null is the receive callback with a
    // time-out; without it the library uses ReceiveThroughTransport.
    mbedtls_ssl_set_bio(&session->ssl, session, SendThroughTransport, ReceiveThroughTransport, nullptr);
    return true;
}

// Initialises each library structure before anything can fail, so Session_Delete can free a
// session at whatever step Configure stopped.
TlsSession* Session_New() {
    void* memory = MemoryLabel_Allocate(sizeof(TlsSession), alignof(TlsSession), kSecureConnectionLabel, __FILE__,
                                        __LINE__);
    auto* session = new (memory) TlsSession();
    mbedtls_ssl_init(&session->ssl);
    mbedtls_ssl_config_init(&session->config);
    mbedtls_entropy_init(&session->entropy);
    mbedtls_ctr_drbg_init(&session->random);
    mbedtls_x509_crt_init(&session->trusted);
    mbedtls_x509_crt_init(&session->ownCertificate);
    mbedtls_pk_init(&session->ownKey);
    session->writeCall = mbedtls_ssl_write;
    session->readCall = mbedtls_ssl_read;
    return session;
}

// Frees users before what they use: the context before its configuration, the configuration before
// key and certificates, the generator before its entropy source. The memory came from a labelled
// allocation with placement new, so the destructor is called by hand and the release names the
// same label.
void Session_Delete(TlsSession* session) {
    mbedtls_ssl_free(&session->ssl);
    mbedtls_ssl_config_free(&session->config);
    mbedtls_pk_free(&session->ownKey);
    mbedtls_x509_crt_free(&session->ownCertificate);
    mbedtls_x509_crt_free(&session->trusted);
    mbedtls_ctr_drbg_free(&session->random);
    mbedtls_entropy_free(&session->entropy);
    session->~TlsSession();
    MemoryLabel_Release(session, kSecureConnectionLabel, __FILE__, __LINE__);
}

// Wanting to read and wanting to write become one status: the caller's answer to both is to let
// the transport move and call again.
uint32_t StatusOf(int code) {
    if (code == 0) return kTlsStatus_Ok;
    if (code == MBEDTLS_ERR_SSL_WANT_READ || code == MBEDTLS_ERR_SSL_WANT_WRITE) return kTlsStatus_WouldBlock;
    return kTlsStatus_LibraryError;
}

MemoryPipeEnd& SideOf(void* context) { return *static_cast<MemoryPipeEnd*>(context); }

// Side 0 appends to toSide[1] and side 1 to toSide[0]. The queue has no limit, so a send never
// answers would-block.
int64_t PipeSend(void* context, const uint8_t* data, size_t length) {
    MemoryPipeEnd& s = SideOf(context);
    if (s.pipe->closed[s.side]) return kTransportFailed;
    s.pipe->toSide[1 - s.side].insert(s.pipe->toSide[1 - s.side].end(), data, data + length);
    return static_cast<int64_t>(length);
}

int64_t PipeReceive(void* context, uint8_t* buffer, size_t capacity) {
    MemoryPipeEnd& s = SideOf(context);
    std::deque<uint8_t>& queue = s.pipe->toSide[s.side];
    // Closing is looked at once the queue is empty, so bytes sent before the peer closed are still
    // delivered ahead of the end of stream.
    if (queue.empty()) return s.pipe->closed[1 - s.side] ? 0 : kTransportWouldBlock;
    // With 5 bytes queued and room for 16, 5 are handed over; with 20 queued, 16 go and 4 stay for
    // the next call.
    const size_t n = capacity < queue.size() ? capacity : queue.size();
    std::copy(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(n), buffer);
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(n));
    return static_cast<int64_t>(n);
}

int64_t SocketSend(void* context, const uint8_t* data, size_t length) {
    const int descriptor = *static_cast<int*>(context);
    for (;;) {
        // MSG_DONTWAIT keeps this call from blocking even on a blocking descriptor, and
        // MSG_NOSIGNAL turns a broken connection into an error instead of SIGPIPE. An interrupted
        // call is repeated at once.
        const ssize_t n = ::send(descriptor, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? kTransportWouldBlock : kTransportFailed;
    }
}

// A result of 0 is the peer's orderly shutdown and is returned as it is, matching the transport's
// end of stream.
int64_t SocketReceive(void* context, uint8_t* buffer, size_t capacity) {
    const int descriptor = *static_cast<int*>(context);
    for (;;) {
        const ssize_t n = ::recv(descriptor, buffer, capacity, MSG_DONTWAIT);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? kTransportWouldBlock : kTransportFailed;
    }
}

}  // namespace

// The transport's context points into the pipe, so the pipe must outlive it. The mask keeps the
// index at 0 or 1: side 2 would mean side 0.
TlsTransport MemoryPipe_Transport(MemoryPipe* pipe, int side) {
    MemoryPipeEnd& end = pipe->ends[side & 1];
    end = MemoryPipeEnd{pipe, side & 1};
    return TlsTransport{&end, PipeSend, PipeReceive};
}

// Ends one direction: this side's later sends fail, while the other side can still send to it.
void MemoryPipe_Close(MemoryPipe* pipe, int side) { pipe->closed[side & 1] = true; }

// Keeps the pointer, not the number, and reads the descriptor anew at each call, so the caller's
// int must outlive the transport.
TlsTransport SocketTransport_Make(int* descriptor) { return TlsTransport{descriptor, SocketSend, SocketReceive}; }

void TlsSession_SetLog(TlsSession* session, TlsLogCallback callback, void* userData, uint32_t level) {
    session->logCallback = callback;
    session->logUserData = userData;
    session->logLevel = level;
    const bool libraryOutput = callback != nullptr && level >= kTlsLibraryLogLevel;
    // A null callback switches the library's output off. The change reaches a session already set
    // up because its context refers to this same configuration.
    mbedtls_ssl_conf_dbg(&session->config, libraryOutput ? LibraryDebugToLog : nullptr, session);
}

int TlsSession_Write(TlsSession* session, const void* data, size_t length) {
    session->sendError = TlsErrorState{};
    return session->writeCall(&session->ssl, static_cast<const unsigned char*>(data), length);
}

// Clearing matters when the library answers from data it has already decrypted: the transport is
// not called then, and an older would-block would otherwise look current.
int TlsSession_Read(TlsSession* session, void* buffer, size_t capacity) {
    session->receiveError = TlsErrorState{};
    return session->readCall(&session->ssl, static_cast<unsigned char*>(buffer), capacity);
}

// Moves no bytes: the handshake starts with the first SecureEndpoint_Handshake call. A missing
// transport function is refused before anything is allocated.
SecureEndpoint* SecureEndpoint_Create(const SecureStreamSettings& settings, int32_t role, TlsTransport transport) {
    if (transport.send == nullptr || transport.receive == nullptr) {
        LogReport_Simple("Secure stream set-up failed: no transport", __FILE__, __LINE__);
        return nullptr;
    }
    TlsSession* session = Session_New();
    session->transport = transport;
    if (!Configure(session, settings, role)) {
        Session_Delete(session);
        return nullptr;
    }
    void* memory = MemoryLabel_Allocate(sizeof(SecureEndpoint), alignof(SecureEndpoint), kSecureConnectionLabel,
                                        __FILE__, __LINE__);
    auto* endpoint = new (memory) SecureEndpoint();
    endpoint->endpointFieldA = static_cast<uint32_t>(role);
    endpoint->session = session;
    return endpoint;
}

// Accepts null. It sends no close notification, so a caller that wants one calls
// SecureEndpoint_Close first, and the transport's context is left to its owner.
void SecureEndpoint_Destroy(SecureEndpoint* endpoint) {
    if (endpoint == nullptr) return;
    if (endpoint->session != nullptr) Session_Delete(endpoint->session);
    endpoint->~SecureEndpoint();
    MemoryLabel_Release(endpoint, kSecureConnectionLabel, __FILE__, __LINE__);
}

uint32_t SecureEndpoint_Handshake(SecureEndpoint* endpoint, int* libraryCode) {
    if (libraryCode != nullptr) *libraryCode = 0;
    if (endpoint == nullptr || endpoint->session == nullptr) return kTlsStatus_InvalidArgument;
    TlsSession* session = endpoint->session;
    // Once established, further calls answer here without entering the library, which lets a
    // polling loop call again freely.
    if (session->established != 0) return kTlsStatus_Ok;
    const int code = mbedtls_ssl_handshake(&session->ssl);
    if (code == 0) {
        session->established = 1;
        endpoint->endpointFieldB = 1;
        endpoint->endpointFieldC = static_cast<uint32_t>(mbedtls_ssl_get_ciphersuite_id(
            mbedtls_ssl_get_ciphersuite(&session->ssl)));
        return kTlsStatus_Ok;
    }
    // Also set on would-block, where it tells whether the library waits to read or to write. That
    // case is part of normal progress and is not logged.
    if (libraryCode != nullptr) *libraryCode = code;
    const uint32_t status = StatusOf(code);
    if (status != kTlsStatus_WouldBlock)
        SecureLog_Write(session, kHandshakeFailureLevel, __FILE__, __LINE__, "handshake failed: library code %d", code);
    return status;
}

uint32_t SecureEndpoint_Close(SecureEndpoint* endpoint) {
    if (endpoint == nullptr || endpoint->session == nullptr) return kTlsStatus_InvalidArgument;
    // Set before the attempt, so it stays 1 even when the notification would block or fails.
    endpoint->session->locallyClosed = 1;
    return StatusOf(mbedtls_ssl_close_notify(&endpoint->session->ssl));
}

}  // namespace orrery
