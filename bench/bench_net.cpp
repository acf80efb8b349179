// The secure connection's send against the library's own write on the same
// established in-memory session, the message queue's post against a locked
// deque of the same payloads, and a transfer channel's message exchange
// against a mutex, deque and condition variable doing the same.
#include <mbedtls/ssl.h>

#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/bench_pair.h"
#include "net/message_queue.h"
#include "net/secure_connection.h"
#include "net/tls_session.h"
#include "net/tls_test_peer.h"
#include "net/transfer_channel.h"

namespace orrery {
namespace {

// One established client/server pair; what the client sends is dropped from
// the pipe unread, so only the client's side is timed.
struct EstablishedPair {
    tls_test::Certificates certificates = tls_test::MakeCertificates();
    MemoryPipe pipe;
    SecureConnection* client = SecureConnection_Create(kTlsRoleClient, 0);
    SecureConnection* server = SecureConnection_Create(kTlsRoleServer, 0);
    EstablishedPair() {
        SecureConnection_Attach(client, SecureEndpoint_Create(tls_test::ClientSettings(certificates.caPem),
                                                              kTlsRoleClient, MemoryPipe_Transport(&pipe, 0)));
        SecureConnection_Attach(server, SecureEndpoint_Create(tls_test::ServerSettings(certificates),
                                                              kTlsRoleServer, MemoryPipe_Transport(&pipe, 1)));
        if (tls_test::HandshakeBoth(client->state->endpoint, server->state->endpoint) != kTlsStatus_Ok) std::abort();
    }
    ~EstablishedPair() {
        SecureConnection_Destroy(client);
        SecureConnection_Destroy(server);
    }
};

struct SecureConnectionOps {
    static bool Send(EstablishedPair& pair, const uint8_t* data, size_t n) {
        return SecureConnection_Send(pair.client, data, n) == kTlsStatus_Ok;
    }
};
struct MbedtlsSslWriteOps {
    static bool Send(EstablishedPair& pair, const uint8_t* data, size_t n) {
        return mbedtls_ssl_write(&pair.client->state->endpoint->session->ssl, data, n) == static_cast<int>(n);
    }
};

template <class Ops>
void Send(benchmark::State& state) {
    static EstablishedPair pair;
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> data(n, 0x42);
    for (auto _ : state) {
        if (!Ops::Send(pair, data.data(), n)) state.SkipWithError("send failed");
        pair.pipe.toSide[1].clear();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}
ORRERY_BENCH_PAIR(Send, SecureConnection, MbedtlsSslWrite, ->Arg(16384));

// Eight threads post 16-byte messages into one queue; what they posted is
// drained before the next run, outside the timing (iterations are fixed so
// that the queue stays within memory). The baseline allocates the same
// payload block through the same allocator.
constexpr int kPostBytes = 16;

struct MessageQueueOps {
    static MessageChannel* Channel() {
        static MessageChannel* channel = [] {
            auto* c = new MessageChannel;
            MessageChannel_Init(c);
            return c;
        }();
        return channel;
    }
    // Empties the queue and leaves a spent node for every post of a run, as
    // a queue that a consumer drains has (its nodes come back to freeNodes).
    static void Drain(int64_t posts) {
        static int64_t spare = 0;
        while (MessagePayload* payload = MessageChannel_Take(Channel())) MessagePayload_Free(payload);
        for (; spare < posts; ++spare) Post(0, nullptr, 0);
        while (MessagePayload* payload = MessageChannel_Take(Channel())) MessagePayload_Free(payload);
    }
    static void Post(uint64_t tag, const uint8_t* bytes, int32_t length = kPostBytes) {
        static HandleEntry entry{};
        MessageSender sender{&entry, Channel()};
        MessageQueue_Post(&sender, tag, bytes, length);
    }
};

struct MutexDequeOps {
    struct Message {
        HandleEntry* sender;
        uint64_t tag;
        uint8_t* bytes;
    };
    static inline std::mutex mutex;
    static inline std::deque<Message> queue;
    static void Drain(int64_t) {
        for (Message& m : queue) MemoryLabel_Release(m.bytes, kMessagePayloadLabel, __FILE__, __LINE__);
        queue.clear();
    }
    static void Post(uint64_t tag, const uint8_t* bytes) {
        auto* copy = static_cast<uint8_t*>(MemoryLabel_Allocate(kPostBytes + kMessagePayloadExtra, 16,
                                                                kMessagePayloadLabel, __FILE__, __LINE__));
        std::memcpy(copy + sizeof(MessagePayload), bytes, kPostBytes);
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back({nullptr, tag, copy});
    }
};

template <class Ops>
void Post(benchmark::State& state) {
    // The other threads wait at the loop's start barrier meanwhile.
    if (state.thread_index() == 0) Ops::Drain(state.max_iterations * state.threads());
    uint8_t bytes[kPostBytes] = {};
    uint64_t tag = 0;
    for (auto _ : state) Ops::Post(++tag, bytes);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
ORRERY_BENCH_PAIR(Post, MessageQueue, MutexDeque, ->Threads(8)->Iterations(200000)->UseRealTime());

// One producer (the timed thread) sends copied messages; one consumer thread
// takes them off the queue as a channel worker does, sleeping when the queue
// is empty, and frees each copy. The run ends when the consumer has taken
// everything.
struct TransferChannelOps {
    TransferChannel* channel = TransferChannel_Create(nullptr, nullptr, 0, false);
    std::atomic<bool> stop{false};
    std::thread consumer{[this] { Consume(); }};
    void Consume() {
        FutexMutex_Lock(&channel->mutex);
        for (;;) {
            ChannelMessage message;
            if (TransferFifo_PopFront(&channel->outbound, &message)) {
                FutexMutex_Unlock(&channel->mutex);
                benchmark::DoNotOptimize(static_cast<uint8_t*>(message.data)[0]);
                MemoryLabel_Release(message.data, kChannelDataLabel, __FILE__, __LINE__);
                FutexMutex_Lock(&channel->mutex);
                continue;
            }
            if (stop.load(std::memory_order_acquire)) break;
            WaiterSemaphore_WaitUnlocking(&channel->wake, &channel->mutex);
            FutexMutex_Lock(&channel->mutex);
        }
        FutexMutex_Unlock(&channel->mutex);
    }
    void Send(const uint8_t* data, uint32_t n) { TransferChannel_Send(channel, data, n, kChannelSendCopy); }
    ~TransferChannelOps() {
        stop.store(true, std::memory_order_release);
        FutexMutex_Lock(&channel->mutex);
        WaiterSemaphore_Release(&channel->wake, 1);
        FutexMutex_Unlock(&channel->mutex);
        consumer.join();
        TransferChannel_Destroy(channel);
    }
};

struct StdMutexDequeOps {
    struct Message {
        uint32_t length;
        uint8_t* data;
    };
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Message> queue;
    bool stop = false;
    std::thread consumer{[this] { Consume(); }};
    void Consume() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            ready.wait(lock, [this] { return stop || !queue.empty(); });
            if (queue.empty()) break;
            const Message message = queue.front();
            queue.pop_front();
            lock.unlock();
            benchmark::DoNotOptimize(message.data[0]);
            std::free(message.data);
            lock.lock();
        }
    }
    void Send(const uint8_t* data, uint32_t n) {
        auto* copy = static_cast<uint8_t*>(std::malloc(n));
        std::memcpy(copy, data, n);
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back({n, copy});
        ready.notify_one();
    }
    ~StdMutexDequeOps() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        ready.notify_one();
        consumer.join();
    }
};

template <class Ops>
void SendReceive(benchmark::State& state) {
    Bench_StartOneThread();
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    std::vector<uint8_t> data(n, 0x5A);
    {
        Ops ops;
        for (auto _ : state) ops.Send(data.data(), n);
    }  // the consumer has drained the queue and left
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n);
}
ORRERY_BENCH_PAIR(SendReceive, TransferChannel, StdMutexDeque, ->Arg(1024)->UseRealTime());

}  // namespace
}  // namespace orrery
