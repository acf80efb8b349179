// The engine side of a secure stream: one mbed TLS session per endpoint,
// configured from SecureStreamSettings, driven through the handshake, and
// fed by a transport below the library (a socket or an in-memory pipe).
//
//   MemoryPipe pipe;
//   SecureEndpoint* client = SecureEndpoint_Create(settings, kTlsRoleClient, MemoryPipe_Transport(&pipe, 0));
//   while (SecureEndpoint_Handshake(client) == kTlsStatus_WouldBlock) { ...pump the peer... }
//
// The transport records the outcome of its latest call in the session's
// sendError / receiveError, which the connection layer copies after every
// library call: a would-block there surfaces as kTlsStatus_WouldBlock.
// A client always verifies the server's certificate chain and its host name
// (a client without trusted certificates or without a host name is refused
// at set-up); a server verifies client certificates when it is given
// certificates to check them against. Nothing falls back to an unverified
// session. One thread uses a session at a time.
#pragma once

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/pk.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

#include <cstddef>
#include <cstdint>
#include <deque>

#include "net/secure_connection.h"

namespace orrery {


// Transport calls answer a byte count, or one of these.
inline constexpr int64_t kTransportWouldBlock = -1;
inline constexpr int64_t kTransportFailed = -2;

struct TlsTransport {
    void* context = nullptr;
    // Sends up to length bytes; 0 is not a valid answer for length > 0.
    int64_t (*send)(void* context, const uint8_t* data, size_t length) = nullptr;
    // Receives up to capacity bytes; 0 means the peer closed the transport.
    int64_t (*receive)(void* context, uint8_t* buffer, size_t capacity) = nullptr;
};

// Two byte queues, one per direction; side 0 writes what side 1 reads and
// back. An empty queue answers would-block; a closed side answers end of stream.
struct MemoryPipe;
struct MemoryPipeEnd {
    MemoryPipe* pipe = nullptr;
    int side = 0;
};
struct MemoryPipe {
    std::deque<uint8_t> toSide[2];
    bool closed[2] = {false, false};  // side i closed its sending direction
    MemoryPipeEnd ends[2];            // the transports' contexts; the pipe must not move
};
TlsTransport MemoryPipe_Transport(MemoryPipe* pipe, int side);
void MemoryPipe_Close(MemoryPipe* pipe, int side);

// A connected, non-blocking stream socket; the descriptor stays the caller's.
TlsTransport SocketTransport_Make(int* descriptor);

using TlsWriteCall = int (*)(mbedtls_ssl_context* ssl, const unsigned char* data, size_t length);
using TlsReadCall = int (*)(mbedtls_ssl_context* ssl, unsigned char* buffer, size_t capacity);

inline constexpr int32_t kTlsRoleClient = 0;
inline constexpr int32_t kTlsRoleServer = 1;
// The level the library's own debug output is delivered at.
inline constexpr uint32_t kTlsLibraryLogLevel = 2;

struct TlsSession {
    mbedtls_ssl_context ssl;  // first: the connection layer addresses the session through it
    mbedtls_ssl_config config;
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context random;
    mbedtls_x509_crt trusted;
    mbedtls_x509_crt ownCertificate;
    mbedtls_pk_context ownKey;
    TlsLogCallback logCallback = nullptr;
    void* logUserData = nullptr;
    uint32_t logLevel = 0;
    TlsErrorState receiveError;
    TlsErrorState sendError;
    uint8_t established = 0;
    uint8_t peerClosed = 0;
    uint8_t locallyClosed = 0;  // this side sent its close notification: nothing more is sent
    TlsTransport transport;
    // The record calls, the library's unless a test or benchmark replaces them.
    TlsWriteCall writeCall = nullptr;
    TlsReadCall readCall = nullptr;
};

// Sets the log sink. The library's own debug output is formatted only while
// the level lets level-2 messages through.
void TlsSession_SetLog(TlsSession* session, TlsLogCallback callback, void* userData, uint32_t level);

// Writes through the session's write call after clearing sendError, so
// what the connection copies afterwards is this call's transport outcome.
int TlsSession_Write(TlsSession* session, const void* data, size_t length);
int TlsSession_Read(TlsSession* session, void* buffer, size_t capacity);

struct SecureEndpoint {
    uint32_t endpointFieldA = 0;  // the role
    uint32_t endpointFieldB = 0;  // 1 once the handshake completed
    uint32_t endpointFieldC = 0;  // the negotiated cipher suite id, once established
    TlsSession* session = nullptr;
};
static_assert(offsetof(SecureEndpoint, session) == 16);

// Settings read: dataA the trusted certificates, dataB the own certificate
// chain, dataC its private key (PEM with the terminating zero counted, or
// DER), dataD the peer's host name, the handshake time-outs (datagram
// retransmission bounds, kept for the library). Null when they do not
// configure a usable session (a certificate, key or trust chain that does not
// parse, a client without trusted certificates or host name, a server
// without a certificate); the reason goes to the log.
SecureEndpoint* SecureEndpoint_Create(const SecureStreamSettings& settings, int32_t role, TlsTransport transport);
void SecureEndpoint_Destroy(SecureEndpoint* endpoint);
// One step of the handshake: kTlsStatus_Ok once established (and after),
// kTlsStatus_WouldBlock while the transport has to move, kTlsStatus_LibraryError
// on failure (a peer whose certificate does not verify, among others), with
// the library code in *libraryCode when given.
uint32_t SecureEndpoint_Handshake(SecureEndpoint* endpoint, int* libraryCode = nullptr);
// Sends the close notification.
uint32_t SecureEndpoint_Close(SecureEndpoint* endpoint);

}  // namespace orrery
