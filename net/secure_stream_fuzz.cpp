// What a peer sends over a secure stream, to a client and to a server, read
// through the connection layer scripts use. Byte 0: bit 0 the role under
// test (0 client, 1 server); bit 1 the form of the rest:
//   0: the rest is every byte the peer sends, in pieces of 1 + (byte 0 >> 2)
//      bytes, then the peer closes without a close notification;
//   1: a real peer of the other role runs the exchange, and the rest is a
//      list of edits to what it sends (a 16-bit little-endian stream offset
//      and a byte to exclusive-or there), so the messages stay close to
//      valid and the parsers past the first record are reached.
// Once the handshake has ended either way, the target reads until it fails
// or the stream ends; a failure is a status and an error state, never a
// crash, a hang or a read past a buffer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/secure_connection.h"
#include "net/tls_session.h"
#include "net/tls_test_peer.h"

namespace {

using namespace orrery;

const tls_test::Certificates& Certificates() {
    static const tls_test::Certificates certificates = tls_test::MakeCertificates();
    return certificates;
}

SecureStreamSettings SettingsOf(int32_t role) {
    return role == kTlsRoleClient ? tls_test::ClientSettings(Certificates().caPem)
                                  : tls_test::ServerSettings(Certificates());
}

struct Edit {
    uint32_t offset;
    uint8_t mask;
};

bool Failed(uint32_t status) { return status != kTlsStatus_Ok && status != kTlsStatus_WouldBlock; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int32_t role = (data[0] & 1) != 0 ? kTlsRoleServer : kTlsRoleClient;
    const bool relayed = (data[0] & 2) != 0;
    const size_t piece = 1 + (data[0] >> 2);
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;

    MemoryPipe pipe;  // the target on side 0, the peer (real or scripted) on side 1
    SecureConnection* target = SecureConnection_Create(role, 0);
    SecureConnection_Attach(target, SecureEndpoint_Create(SettingsOf(role), role, MemoryPipe_Transport(&pipe, 0)));
    SecureEndpoint* targetEnd = target->state->endpoint;
    if (targetEnd == nullptr) {
        SecureConnection_Destroy(target);
        return 0;
    }

    SecureConnection* peer = nullptr;
    std::vector<Edit> edits;
    if (relayed) {
        const int32_t peerRole = role == kTlsRoleClient ? kTlsRoleServer : kTlsRoleClient;
        peer = SecureConnection_Create(peerRole, 0);
        SecureConnection_Attach(peer, SecureEndpoint_Create(SettingsOf(peerRole), peerRole, MemoryPipe_Transport(&pipe, 1)));
        for (size_t i = 0; i + 3 <= restSize; i += 3)
            edits.push_back({uint32_t{rest[i]} | uint32_t{rest[i + 1]} << 8, rest[i + 2]});
    }

    size_t fed = 0;         // scripted bytes handed to the target so far
    uint32_t peerSent = 0;  // bytes the real peer has sent so far
    // Applies the edits to what the real peer has just sent.
    auto editSent = [&](size_t before) {
        for (size_t at = before; at < pipe.toSide[0].size(); ++at, ++peerSent)
            for (const Edit& edit : edits)
                if (edit.offset == peerSent) pipe.toSide[0][at] ^= edit.mask;
    };
    uint32_t status = kTlsStatus_WouldBlock;
    for (int step = 0; step < 64 && status == kTlsStatus_WouldBlock; ++step) {
        if (peer != nullptr) {
            const size_t before = pipe.toSide[0].size();
            SecureEndpoint_Handshake(peer->state->endpoint);
            editSent(before);
        } else if (fed < restSize) {
            const size_t n = std::min(piece, restSize - fed);
            pipe.toSide[0].insert(pipe.toSide[0].end(), rest + fed, rest + fed + n);
            fed += n;
        } else {
            MemoryPipe_Close(&pipe, 1);
        }
        status = SecureEndpoint_Handshake(targetEnd);
        if (peer == nullptr) pipe.toSide[1].clear();  // what the target sends goes nowhere
    }

    if (!Failed(status)) {
        if (peer == nullptr && fed < restSize) {
            pipe.toSide[0].insert(pipe.toSide[0].end(), rest + fed, rest + restSize);
            fed = restSize;
        }
        if (peer != nullptr) {
            // The peer finishes its side and sends a few records of data.
            static const char kText[] = "records a peer sends once the session is up";
            const size_t before = pipe.toSide[0].size();
            for (int step = 0; step < 4; ++step) SecureEndpoint_Handshake(peer->state->endpoint);
            for (int record = 0; record < 3; ++record) SecureConnection_Send(peer, kText, sizeof kText);
            editSent(before);
        }
        MemoryPipe_Close(&pipe, 1);
        uint8_t buffer[512];
        for (int read = 0; read < 64; ++read) {
            uint64_t received = 0;
            const uint32_t r = SecureConnection_Receive(target, buffer, sizeof buffer, &received);
            if (r != kTlsStatus_Ok || received == 0) break;
        }
    }
    uint64_t detail = 0;
    SecureConnection_GetErrorState(target, &detail);
    if (peer != nullptr) SecureConnection_Destroy(peer);
    SecureConnection_Destroy(target);
    return 0;
}
