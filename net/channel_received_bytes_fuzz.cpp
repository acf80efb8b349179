// A channel's received bytes: the answer to each message the channel posts
// comes from a server on the loopback interface that sends the input as it
// is (byte 0 even: the raw answer, malformed heads and cut bodies among
// them) or as the body of a complete answer (byte 0 odd). The worker queues
// what it received, the script side takes it: a complete answer's body
// arrives whole and unchanged, and any answer leaves the channel able to be
// destroyed with nothing read past a buffer.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "net/loopback_http_server.h"
#include "net/transfer_channel.h"

using namespace orrery;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static http_test::LoopbackHttpServer* server = new http_test::LoopbackHttpServer();
    if (size == 0) return 0;
    const bool complete = (data[0] & 1) != 0;
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    server->Answer("/channel", complete ? http_test::LoopbackHttpServer::Response(200, "OK", body) : body);
    TransferChannel* channel = TransferChannel_Create(server->Url("/channel").c_str(), nullptr, 0, true);
    if (channel == nullptr) return 0;
    TransferChannel_Send(channel, "ping", 4, kChannelSendCopy);
    // Bounded: a malformed answer may queue nothing. The exchange is over
    // once the posted bytes are counted; its answer is queued right after.
    for (int i = 0, after = 0; i < 2000 && after < 20; ++i) {
        uint32_t length = 0;
        if (const void* received = TransferChannel_Receive(channel, &length)) {
            if (complete && (length != body.size() || std::memcmp(received, body.data(), length) != 0)) std::abort();
            break;
        }
        if (channel->counter1.load(std::memory_order_relaxed) != 0) ++after;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    TransferChannel_Destroy(channel);
    return 0;
}
