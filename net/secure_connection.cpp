/*
 * Runs sends and receives over a TLS session and keeps their outcome in the connection's error
 * record. Both find the session through the state and its endpoint, let RunTransfer check the
 * conditions and make at most one library call, and let ErrorOutcome turn the record into a
 * status. A would-block is cleared once reported, while another error stays and stops later
 * transfers until the record is reset. The connection owns its state, and the state destroys the
 * endpoint it was given.
 */
#include "net/secure_connection.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include <mbedtls/ssl.h>

#include "net/tls_session.h"

namespace orrery {

// MapLibraryFailure compares results with the project's own constants, so the build stops if they
// differ from the library's.
static_assert(kTlsLibraryWantRead == MBEDTLS_ERR_SSL_WANT_READ);
static_assert(kTlsLibraryWantWrite == MBEDTLS_ERR_SSL_WANT_WRITE);
static_assert(kTlsLibraryPeerCloseNotify == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY);

namespace {

// A message is written when the session's logLevel is at least its level: at 4 failures and
// transfers appear, calls do not.
constexpr uint32_t kLogFailure = 1;
constexpr uint32_t kLogTransfer = 4;
constexpr uint32_t kLogCall = 5;

// A state without an endpoint gives null, which RunTransfer records as an invalid argument.
TlsSession* SessionOf(SecureConnectionState* state) {
    return state->endpoint != nullptr ? state->endpoint->session : nullptr;
}

// The first error wins; a later cause does not replace it.
void SetIfClear(TlsErrorState& error, uint32_t code) {
    if (error.code == 0) error.code = code;
}

// Maps a negative library result onto the error record after the session's
// own transport outcome was copied over it.
void MapLibraryFailure(TlsSession* session, TlsErrorState& error, int result) {
    if (result == kTlsLibraryPeerCloseNotify) {
        // Kept in the session and not only in the record, so later transfers are still refused
        // after SecureConnection_Reset has cleared the error.
        session->peerClosed = 1;
        SetIfClear(error, kTlsStatus_StreamClosed);
    } else if (result == kTlsLibraryWantRead || result == kTlsLibraryWantWrite) {
        SetIfClear(error, kTlsStatus_WouldBlock);
    } else if (error.code == 0) {
        error.code = kTlsStatus_LibraryError;
        // Widened through int64_t so that the sign survives: -1 is stored with all 64 bits set,
        // and the cast to long long in ErrorOutcome logs it as -1 again.
        error.detail = static_cast<uint64_t>(static_cast<int64_t>(result));
    }
}

enum class Direction { kSend, kReceive };

// Steps 2 and 3 of a transfer; returns the byte count moved.
uint64_t RunTransfer(Direction direction, TlsSession* session, TlsErrorState& error, void* data,
                     uint64_t length) {
    // Tested before the length, so even an empty transfer needs a non-null pointer.
    if (data == nullptr) SetIfClear(error, kTlsStatus_InvalidArgument);
    if (session == nullptr) SetIfClear(error, kTlsStatus_InvalidArgument);
    // An error from an earlier call, or a record without the magic, ends the transfer before the
    // session is touched.
    if (error.code != 0 || error.magic != kTlsErrorMagic) return 0;
    if (session->established == 0) {
        error.code = kTlsStatus_InvalidState;
        error.detail = 0;
        return 0;
    }
    if (session->peerClosed != 0) {
        SetIfClear(error, kTlsStatus_StreamClosed);
        error.detail = 0;
        return 0;
    }
    // A local close bars sending only; receiving goes on.
    if (direction == Direction::kSend && session->locallyClosed != 0) {
        SetIfClear(error, kTlsStatus_InvalidState);
        return 0;
    }
    // Comes after the state checks, so an empty transfer still fails on a closed session, and on
    // an open one it succeeds without a library call.
    if (length == 0) return 0;
    // The library moves at most one record per call; a length past size_t
    // cannot occur on this platform, the clamp only keeps the cast exact.
    const size_t request = length > SIZE_MAX ? SIZE_MAX : static_cast<size_t>(length);
    int result;
    if (direction == Direction::kSend) {
        result = TlsSession_Write(session, data, request);
        // The session's own outcome replaces the record before the result is judged, so
        // MapLibraryFailure keeps a transport error already noted there and fills in a code only
        // when there is none.
        error = session->sendError;
    } else {
        result = TlsSession_Read(session, data, request);
        error = session->receiveError;
    }
    // The copied record may carry an error even here. ErrorOutcome looks at it next, so such a
    // count is not reported as a success.
    if (result >= 0) return static_cast<uint64_t>(result);
    MapLibraryFailure(session, error, result);
    return 0;
}

// The outcomes of an error state after a transfer, the same for both
// directions: a would-block is reported once and consumed; any other code
// stays and fails the call. 0 when the state holds no error.
uint32_t ErrorOutcome(TlsSession* session, TlsErrorState& error, const char* direction, uint32_t failed) {
    if (error.code == kTlsStatus_WouldBlock) {
        if (session != nullptr && session->logCallback != nullptr && session->logLevel >= kLogCall) {
            char text[64];
            std::snprintf(text, sizeof text, "%s would block", direction);
            session->logCallback(session->logUserData, session, kLogCall, __FILE__, __LINE__, text);
        }
        // A code left in the record would make RunTransfer refuse the retry.
        error.code = 0;
        error.detail = 0;
        return kTlsStatus_WouldBlock;
    }
    if (error.code == 0) return 0;
    SecureLog_Write(session, kLogFailure, __FILE__, __LINE__, "%s failed: code %u, detail %lld", direction, error.code,
                    static_cast<long long>(error.detail));
    // The caller gets only the status for the direction; the code and detail stay in the record
    // for SecureConnection_GetErrorState.
    return failed;
}

}  // namespace

void SecureLog_Write(TlsSession* session, uint32_t level, const char* file, int line, const char* format, ...) {
    // Filtered before formatting, so a muted message costs no formatting work.
    if (session == nullptr || session->logCallback == nullptr || session->logLevel < level) return;
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    // Longer messages are cut to 255 characters and the terminator.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    session->logCallback(session->logUserData, session, level, file, line, text);
}

SecureConnectionState::~SecureConnectionState() { SecureEndpoint_Destroy(endpoint); }

// Clears the error record alone and ignores both arguments; the session's closed flags and the
// pushed values remain.
void SecureConnectionState::Reset(uint64_t /*a*/, uint64_t /*b*/) { error = TlsErrorState{}; }

void SecureStreamSettings_Init(SecureStreamSettings* settings) {
    // Fields not set below start at 0.
    std::memset(settings, 0, sizeof *settings);
    settings->optionA = 1;
    settings->optionB = 1;
    settings->optionD = 1;
    settings->optionC = 1;
    settings->optionE = 0;
    settings->optionG = 2;
    settings->handshakeTimeoutMin = 1000;
    settings->handshakeTimeoutMax = 60000;
    settings->flagsI = 0;
}

SecureConnection* SecureConnection_Create(int32_t role, uint64_t userValue) {
    void* memory =
        MemoryLabel_Allocate(sizeof(SecureConnection), 8, kSecureConnectionLabel, __FILE__, __LINE__);
    // The initialisers go by position, so moving a field in SecureConnection changes what they
    // set. The state is null until SecureConnection_Attach, and until then transfers fail and the
    // value and endpoint getters answer 0.
    auto* connection = new (memory) SecureConnection{role, 0, 0, userValue, nullptr, 0};
    HeldObject_Enter(connection);
    return connection;
}

void SecureConnection_Destroy(SecureConnection* connection) {
    if (connection == nullptr) return;
    // Taken off the held objects first, while the address is still valid.
    HeldObject_Leave(connection);
    if (SecureConnectionState* state = connection->state) {
        state->~SecureConnectionState();
        MemoryLabel_Release(state, kSecureConnectionLabel, __FILE__, __LINE__);
        connection->state = nullptr;
    }
    MemoryLabel_Release(connection, kSecureConnectionLabel, __FILE__, __LINE__);
}

void SecureConnection_Attach(SecureConnection* connection, SecureEndpoint* endpoint) {
    if (SecureConnectionState* old = connection->state) {
        // The old state destroys its endpoint here, so the endpoint passed in must be a different
        // one.
        old->~SecureConnectionState();
        MemoryLabel_Release(old, kSecureConnectionLabel, __FILE__, __LINE__);
    }
    void* memory = MemoryLabel_Allocate(sizeof(SecureConnectionState), alignof(SecureConnectionState),
                                        kSecureConnectionLabel, __FILE__, __LINE__);
    // The new state takes over the endpoint and destroys it in its destructor, so the caller must
    // not do so as well.
    connection->state = new (memory) SecureConnectionState(endpoint);
}

uint32_t SecureConnection_Send(SecureConnection* connection, const void* data, uint64_t length) {
    if (connection == nullptr || connection->state == nullptr) return kTlsStatus_SendFailed;
    SecureConnectionState* state = connection->state;
    TlsErrorState& error = state->error;
    TlsSession* session = SessionOf(state);
    SecureLog_Write(session, kLogTransfer, __FILE__, __LINE__, "send of %llu bytes",
                    static_cast<unsigned long long>(length));
    // The library takes the data as const; the shared step does not write it.
    const uint64_t written = RunTransfer(Direction::kSend, session, error, const_cast<void*>(data), length);
    if (const uint32_t status = ErrorOutcome(session, error, "send", kTlsStatus_SendFailed); status != 0)
        return status;
    // A partial write fails even with no error recorded: if 100 of 150 bytes are taken, the caller
    // gets kTlsStatus_SendFailed and the count appears only in the log.
    if (written != length) {
        SecureLog_Write(session, kLogFailure, __FILE__, __LINE__, "send wrote %llu of %llu bytes",
                        static_cast<unsigned long long>(written), static_cast<unsigned long long>(length));
        return kTlsStatus_SendFailed;
    }
    SecureLog_Write(session, kLogTransfer, __FILE__, __LINE__, "sent %llu bytes",
                    static_cast<unsigned long long>(written));
    return kTlsStatus_Ok;
}

uint32_t SecureConnection_Receive(SecureConnection* connection, void* buffer, uint64_t capacity,
                                  uint64_t* received) {
    uint64_t none = 0;
    // The local takes the place of a missing pointer, so the code below writes without testing.
    // Zeroing it first leaves 0 on every failure path.
    uint64_t& out = received != nullptr ? *received : none;
    out = 0;
    if (connection == nullptr || connection->state == nullptr) return kTlsStatus_ReceiveFailed;
    SecureConnectionState* state = connection->state;
    TlsErrorState& error = state->error;
    TlsSession* session = SessionOf(state);
    SecureLog_Write(session, kLogCall, __FILE__, __LINE__, "receive into %llu bytes",
                    static_cast<unsigned long long>(capacity));
    const uint64_t count = RunTransfer(Direction::kReceive, session, error, buffer, capacity);
    // A record that was never initialised ran nothing; a send reports that
    // through its short count, a receive must not answer it as an empty read.
    if (error.magic != kTlsErrorMagic) {
        SecureLog_Write(session, kLogFailure, __FILE__, __LINE__, "receive on an uninitialised error state");
        return kTlsStatus_ReceiveFailed;
    }
    if (const uint32_t status = ErrorOutcome(session, error, "receive", kTlsStatus_ReceiveFailed); status != 0)
        return status;
    SecureLog_Write(session, kLogTransfer, __FILE__, __LINE__, "received %llu bytes",
                    static_cast<unsigned long long>(count));
    // A count of 0 with kTlsStatus_Ok is possible, for a capacity of 0 or when the library read
    // returns 0 with no error recorded.
    out = count;
    return kTlsStatus_Ok;
}

uint32_t SecureConnection_GetErrorState(SecureConnection* connection, uint64_t* detail) {
    if (connection == nullptr || connection->state == nullptr) return kTlsStatus_NoConnection;
    // Left unwritten when there is no connection or state. After a reported would-block both
    // detail and code read 0, as ErrorOutcome has cleared them.
    if (detail != nullptr) *detail = connection->state->error.detail;
    return connection->state->error.code;
}

void SecureConnection_PushValue(SecureConnection* connection, int32_t value) {
    if (connection == nullptr || connection->state == nullptr) return;
    SecureConnectionState* state = connection->state;
    // Once the slots are full, further values are dropped and the count stays at the limit.
    if (state->valueCount < kSecureConnectionValueSlots) state->values[state->valueCount++] = value;
}

int32_t SecureConnection_GetValue(SecureConnection* connection, int32_t index) {
    if (connection == nullptr || connection->state == nullptr) return 0;
    // Bounded by the slots and not by valueCount, so an index beyond the pushed values reads the
    // slot as it stands.
    if (index < 0 || index >= kSecureConnectionValueSlots) return 0;
    return connection->state->values[index];
}

int32_t SecureConnection_GetValueCount(SecureConnection* connection) {
    if (connection == nullptr || connection->state == nullptr) return 0;
    return static_cast<int32_t>(connection->state->valueCount);
}

bool SecureConnection_IsRole1(SecureConnection* connection) {
    return connection != nullptr && connection->role == 1;
}

void SecureConnection_Reset(SecureConnection* connection, uint64_t a, uint64_t b) {
    if (connection == nullptr || connection->state == nullptr) return;
    connection->state->Reset(a, b);
}

namespace {
// Shared by the three getters below. They answer 0 when the connection, state or endpoint is null,
// which a caller cannot tell from a stored 0.
const SecureEndpoint* EndpointOf(SecureConnection* connection) {
    if (connection == nullptr || connection->state == nullptr) return nullptr;
    return connection->state->endpoint;
}
}  // namespace

uint32_t SecureConnection_GetEndpointFieldA(SecureConnection* connection) {
    const SecureEndpoint* endpoint = EndpointOf(connection);
    return endpoint != nullptr ? endpoint->endpointFieldA : 0;
}
uint32_t SecureConnection_GetEndpointFieldB(SecureConnection* connection) {
    const SecureEndpoint* endpoint = EndpointOf(connection);
    return endpoint != nullptr ? endpoint->endpointFieldB : 0;
}
uint32_t SecureConnection_GetEndpointFieldC(SecureConnection* connection) {
    const SecureEndpoint* endpoint = EndpointOf(connection);
    return endpoint != nullptr ? endpoint->endpointFieldC : 0;
}

}  // namespace orrery
