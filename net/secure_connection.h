// The connection handle scripts hold for an encrypted byte stream, the
// sticky error record every operation reports through, the engine's status
// codes and the default stream settings.
//
//   SecureConnection* c = SecureConnection_Create(role, userValue);
//   SecureConnection_Attach(c, SecureEndpoint_Create(settings, role, transport));
//   uint32_t status = SecureConnection_Send(c, bytes, n);  // 0, kTlsStatus_WouldBlock or kTlsStatus_SendFailed
//
// Nothing here raises: failures are status codes plus the first error kept
// in the state's TlsErrorState until reset. A connection whose state is not
// attached yet answers as one without a session.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/memory/memory_label.h"
#include "objects/identity/held_objects.h"

namespace orrery {

inline constexpr uint32_t kTlsErrorMagic = 0x06CBFAC7u;

struct TlsErrorState {
    uint32_t magic = kTlsErrorMagic;
    uint32_t code = 0;  // first error wins
    uint64_t detail = 0;
};
static_assert(sizeof(TlsErrorState) == 16);

inline constexpr uint32_t kTlsStatus_Ok = 0;
inline constexpr uint32_t kTlsStatus_InvalidArgument = 1;
inline constexpr uint32_t kTlsStatus_InvalidState = 4;
inline constexpr uint32_t kTlsStatus_LibraryError = 7;
inline constexpr uint32_t kTlsStatus_StreamClosed = 10;
inline constexpr uint32_t kTlsStatus_WouldBlock = 0x100001;
inline constexpr uint32_t kTlsStatus_ReceiveFailed = 0x100004;
inline constexpr uint32_t kTlsStatus_SendFailed = 0x100005;
inline constexpr uint32_t kTlsStatus_NoConnection = 0x200000;

// The library codes the connection maps onto its own.
inline constexpr int kTlsLibraryWantRead = -0x6900;
inline constexpr int kTlsLibraryWantWrite = -0x6880;
inline constexpr int kTlsLibraryPeerCloseNotify = -0x7880;

inline constexpr MemoryLabel kSecureConnectionLabel = 114;

struct TlsSession;
struct SecureEndpoint;

using TlsLogCallback = void (*)(void* userData, TlsSession* session, uint32_t level, const char* file,
                                int line, const char* text);

// Formats and delivers one message through the session's log callback when
// the session's level is at least `level`; a null session logs nothing.
void SecureLog_Write(TlsSession* session, uint32_t level, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

inline constexpr int kSecureConnectionValueSlots = 10;

class SecureConnectionState {
public:
    explicit SecureConnectionState(SecureEndpoint* endpoint) : endpoint(endpoint) {}
    // Destroys the endpoint and its session with the state.
    virtual ~SecureConnectionState();
    // Clears the sticky error so the script can go on after reading it; the
    // session and the value list stay.
    virtual void Reset(uint64_t a, uint64_t b);

    SecureEndpoint* endpoint;
    int32_t values[kSecureConnectionValueSlots] = {};
    int32_t valuesEnd = 0;  // stays zero
    uint64_t valueCount = 0;
    TlsErrorState error;
};

// Scripts hold a connection by address from SecureConnection_Create to
// SecureConnection_Destroy; any other address is refused unread.
inline constexpr HeldKind kSecureConnectionHeld{"secure connection"};

struct SecureConnection {
    static constexpr const HeldKind& kHeldByScripts = kSecureConnectionHeld;
    int32_t role;
    int32_t reserved;
    uint64_t pending;
    uint64_t userValue;
    SecureConnectionState* state;  // owned; attached by the engine side after creation
    uint64_t unused;               // scripts size the handle at 40 bytes
};
static_assert(sizeof(SecureConnection) == 40);
static_assert(offsetof(SecureConnection, userValue) == 16 && offsetof(SecureConnection, state) == 24);

// One {pointer, length} pair of the settings.
struct SecureStreamData {
    const void* pointer;
    uint64_t length;
};

// Filled by scripts; SecureEndpoint_Create says which fields the engine side
// reads. The others are carried for scripts.
struct SecureStreamSettings {
    SecureStreamData dataA;
    SecureStreamData dataB;
    SecureStreamData dataC;
    int32_t optionA;
    int32_t optionB;
    SecureStreamData dataD;
    SecureStreamData dataE;
    uint64_t words[6];
    int32_t optionC;
    int32_t optionD;
    int32_t optionE;
    uint64_t wordF;
    int32_t optionG;
    uint64_t wordH;
    uint32_t handshakeTimeoutMin;  // milliseconds
    uint32_t handshakeTimeoutMax;  // milliseconds
    uint16_t flagsI;
};
static_assert(offsetof(SecureStreamSettings, optionA) == 48 && offsetof(SecureStreamSettings, dataD) == 56);
static_assert(offsetof(SecureStreamSettings, optionC) == 136 && offsetof(SecureStreamSettings, wordF) == 152);
static_assert(offsetof(SecureStreamSettings, handshakeTimeoutMin) == 176 && sizeof(SecureStreamSettings) == 192);

// Writes the defaults, padding included (zero).
void SecureStreamSettings_Init(SecureStreamSettings* settings);

SecureConnection* SecureConnection_Create(int32_t role, uint64_t userValue);
void SecureConnection_Destroy(SecureConnection* connection);
// Attaches a new state owning the endpoint (the engine side's step after
// creation); a state attached before is destroyed first.
void SecureConnection_Attach(SecureConnection* connection, SecureEndpoint* endpoint);

uint32_t SecureConnection_Send(SecureConnection* connection, const void* data, uint64_t length);
// *received is written on every path.
uint32_t SecureConnection_Receive(SecureConnection* connection, void* buffer, uint64_t capacity,
                                  uint64_t* received);
uint32_t SecureConnection_GetErrorState(SecureConnection* connection, uint64_t* detail);
void SecureConnection_PushValue(SecureConnection* connection, int32_t value);
int32_t SecureConnection_GetValue(SecureConnection* connection, int32_t index);
int32_t SecureConnection_GetValueCount(SecureConnection* connection);
bool SecureConnection_IsRole1(SecureConnection* connection);
void SecureConnection_Reset(SecureConnection* connection, uint64_t a = 0, uint64_t b = 0);
uint32_t SecureConnection_GetEndpointFieldA(SecureConnection* connection);
uint32_t SecureConnection_GetEndpointFieldB(SecureConnection* connection);
uint32_t SecureConnection_GetEndpointFieldC(SecureConnection* connection);

}  // namespace orrery
