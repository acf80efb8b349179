// Channels with their worker, against a loopback HTTP server the test starts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "net/loopback_http_server.h"
#include "net/transfer_channel.h"

namespace orrery {
namespace {

using http_test::LoopbackHttpServer;

// With the 5000 rounds of the loops below, 2 ms a round bounds each wait at no less than about ten
// seconds.
void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

// Waits (bounded) for the worker's answer to arrive.
std::string ReceiveAnswer(TransferChannel* channel) {
    // The bytes are copied into a string at once, because the next receive on the channel frees
    // the buffer.
    for (int i = 0; i < 5000; ++i) {
        uint32_t length = 0;
        if (void* data = TransferChannel_Receive(channel, &length))
            return std::string(static_cast<const char*>(data), length);
        Pause();
    }
    // A text no test here uses as a body, so a timeout fails the comparison instead of passing as
    // an empty answer.
    return "<nothing>";
}

// Waits until the worker has finished its exchanges (both counters settle
// after the last answer is queued or dropped).
void WaitForRequests(LoopbackHttpServer& server, size_t count) {
    // Gives up silently after the last round; the caller's own checks have to notice missing
    // requests.
    for (int i = 0; i < 5000 && server.Requests().size() < count; ++i) Pause();
}

TEST(TransferChannelThreads, MessagesArePostedAndAnswersQueued) {
    LoopbackHttpServer server;
    server.Answer("/echo", LoopbackHttpServer::Response(200, "OK", "pong"));
    const char* texts[] = {"X-Channel: seven"};
    TransferChannel* channel = TransferChannel_Create(server.Url("/echo").c_str(), texts, 1, true);
    ASSERT_NE(channel, nullptr);
    TransferChannel_Send(channel, "ping", 4, kChannelSendCopy);
    // Having the answer also settles the checks below: the worker stores the status and adds to
    // both counters before it queues the body.
    EXPECT_EQ(ReceiveAnswer(channel), "pong");
    EXPECT_EQ(TransferChannel_GetStatus(channel), 200);
    uint64_t received = 0, sent = 0;
    TransferChannel_GetCounters(channel, &received, &sent);
    EXPECT_EQ(received, 4u);
    EXPECT_EQ(sent, 4u);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "ping");
    // The text given to Create must appear among the request's header lines.
    EXPECT_NE(requests[0].head.find("X-Channel: seven"), std::string::npos);
    TransferChannel_Destroy(channel);
}

TEST(TransferChannelThreads, StatusOfANotFoundAnswer) {
    LoopbackHttpServer server;
    server.Answer("/missing", LoopbackHttpServer::Response(404, "Not Found", "no such thing"));
    TransferChannel* channel = TransferChannel_Create(server.Url("/missing").c_str(), nullptr, 0, true);
    // An empty message is still posted, and an error status does not count as a failed transfer:
    // the 404 page arrives like any other body.
    TransferChannel_Send(channel, "", 0, kChannelSendCopy);
    EXPECT_EQ(ReceiveAnswer(channel), "no such thing");
    EXPECT_EQ(TransferChannel_GetStatus(channel), 404);
    TransferChannel_Destroy(channel);
}

// What a peer does wrong ends as a status and what data came, never a crash.
TEST(TransferChannelThreads, MisbehavingPeersEndAsStatusAndData) {
    struct Case {
        const char* name;
        std::string raw;
        int status;
        std::string data;  // "" when no answer is queued
    };
    // Each case pairs raw bytes from the peer with the status and data expected. The truncated
    // body keeps its 200 and the 5 bytes that came. The oversized header also keeps the 200 from
    // its status line, but the transfer ends before any body. Where no valid status line came, the
    // status is 0.
    const Case cases[] = {
        {"bad status line", "HTTP/1.1 abc Broken\r\nContent-Length: 2\r\n\r\nhi", 0, ""},
        {"not http", "hello there\r\n\r\n", 0, ""},
        {"truncated body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort", 200, "short"},
        {"oversized header",
         "HTTP/1.1 200 OK\r\nX-Big: " + std::string(300000, 'h') + "\r\nContent-Length: 2\r\n\r\nok", 200, ""},
        {"closed without answer", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server and channel for each case, so no status or counter carries over from the
        // one before.
        LoopbackHttpServer server;
        server.Answer("/peer", c.raw);
        TransferChannel* channel = TransferChannel_Create(server.Url("/peer").c_str(), nullptr, 0, true);
        TransferChannel_Send(channel, "q", 1, kChannelSendCopy);
        WaitForRequests(server, 1);
        // The worker is done with the exchange once its sent counter moved.
        uint64_t received = 0, sent = 0;
        // The sent counter moves to 1 even when the exchange fails, so it can be waited for in
        // cases that queue no answer.
        for (int i = 0; i < 5000 && sent == 0; ++i) {
            TransferChannel_GetCounters(channel, &received, &sent);
            Pause();
        }
        EXPECT_EQ(sent, 1u);
        uint32_t length = 0;
        void* data = TransferChannel_Receive(channel, &length);
        // No answer and an empty expected text compare as equal here.
        EXPECT_EQ(data != nullptr ? std::string(static_cast<const char*>(data), length) : std::string(), c.data);
        EXPECT_EQ(TransferChannel_GetStatus(channel), c.status);
        TransferChannel_Destroy(channel);
    }
}

// The command-line client over the same library, fetching the same URLs,
// sees the same response codes and bodies as the channel.
TEST(TransferChannelThreads, AgreesWithTheCommandLineClient) {
    // Without the command-line client there is nothing to compare with, so the test is skipped and
    // does not fail.
    if (std::system("curl --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no curl client";
    LoopbackHttpServer server;
    server.Answer("/ok", LoopbackHttpServer::Response(200, "OK", "fine"));
    server.Answer("/created", LoopbackHttpServer::Response(201, "Created", "new"));
    server.Answer("/gone", LoopbackHttpServer::Response(410, "Gone", "bye"));
    server.Answer("/broken", LoopbackHttpServer::Response(500, "Internal Server Error", "oops"));
    // Announces 50 bytes and sends 7; both clients should report the 7 that came.
    server.Answer("/short", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\npartial");
    // No answer is set up for the last path; whatever the server replies, both clients must see
    // the same.
    for (const char* path : {"/ok", "/created", "/gone", "/broken", "/short", "/nowhere"}) {
        SCOPED_TRACE(path);
        const std::string url = server.Url(path);
        // Sends the same one-byte POST body as the channel below. The -w option prints a line
        // break and the response code after the body.
        const std::string command = "curl -s -X POST --data q -w '\\n%{http_code}' '" + url + "'";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[256];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        pclose(pipe);
        // The last line break is the one added by -w, so a body may hold line breaks of its own.
        // For "fine\n200" the split is at 4, which gives the body "fine" and the status 200.
        const size_t split = output.rfind('\n');
        ASSERT_NE(split, std::string::npos);
        const std::string clientBody = output.substr(0, split);
        const int clientStatus = std::atoi(output.c_str() + split + 1);

        TransferChannel* channel = TransferChannel_Create(url.c_str(), nullptr, 0, true);
        TransferChannel_Send(channel, "q", 1, kChannelSendCopy);
        // An empty body queues no answer, so waiting for one would run to the bound and return the
        // timeout text.
        const std::string body = clientBody.empty() ? std::string() : ReceiveAnswer(channel);
        uint64_t received = 0, sent = 0;
        // Needed for the empty bodies, where no answer marks the end of the exchange. For the
        // others, both counters were already final when the answer arrived.
        for (int i = 0; i < 5000 && sent == 0; ++i) {
            TransferChannel_GetCounters(channel, &received, &sent);
            Pause();
        }
        EXPECT_EQ(body, clientBody);
        EXPECT_EQ(received, clientBody.size());
        EXPECT_EQ(TransferChannel_GetStatus(channel), clientStatus);
        TransferChannel_Destroy(channel);
    }
}

// Destroying a channel whose worker sleeps, or is in the middle of an
// exchange, waits for it to leave before anything is freed.
TEST(TransferChannelThreads, DestroyJoinsTheWorker) {
    LoopbackHttpServer server;
    server.Answer("/x", LoopbackHttpServer::Response(200, "OK", "a"));
    // Even rounds destroy a channel that was sent nothing. Odd rounds destroy it right after a
    // send, so the worker may be caught before, during or after the exchange; repeating it varies
    // the timing.
    for (int round = 0; round < 20; ++round) {
        TransferChannel* channel = TransferChannel_Create(server.Url("/x").c_str(), nullptr, 0, true);
        if (round % 2 == 1) TransferChannel_Send(channel, "m", 1, kChannelSendCopy);
        TransferChannel_Destroy(channel);
    }
    // Closing first lets the worker leave on its own. The later send must be dropped, and Destroy
    // must still join the finished thread.
    TransferChannel* closing = TransferChannel_Create(server.Url("/x").c_str(), nullptr, 0, true);
    TransferChannel_Close(closing);
    TransferChannel_Send(closing, "m", 1, kChannelSendCopy);
    EXPECT_EQ(closing->outbound.count, 0u);
    TransferChannel_Destroy(closing);
}

// One producer and one consumer on a channel's queues from two threads.
TEST(TransferChannelThreads, ConcurrentSendsAndReceivesKeepEveryMessage) {
    // No worker runs: this thread moves the messages from one queue to the other in its place.
    TransferChannel* channel = TransferChannel_Create(nullptr, nullptr, 0, false);
    constexpr uint32_t kMessages = 20000;
    std::thread producer([&] {
        // Copy mode is needed because i changes on the next pass, while earlier messages are still
        // queued.
        for (uint32_t i = 0; i < kMessages; ++i) TransferChannel_Send(channel, &i, sizeof i, kChannelSendCopy);
    });
    uint32_t next = 0;
    while (next < kMessages) {
        // One hold of the mutex covers the pop and the push, since it guards both queues. It must
        // be released before Receive, which takes it itself.
        FutexMutex_Lock(&channel->mutex);
        ChannelMessage message;
        const bool got = TransferFifo_PopFront(&channel->outbound, &message);
        if (got) ChannelQueue_PushBack(&channel->inbound, &message);
        FutexMutex_Unlock(&channel->mutex);
        uint32_t length = 0;
        // Null only means that the producer is behind; the loop then tries again.
        if (void* data = TransferChannel_Receive(channel, &length)) {
            ASSERT_EQ(length, sizeof next);
            uint32_t value = 0;
            std::memcpy(&value, data, sizeof value);
            // The values must come out as 0, 1, 2 and so on, so a lost, repeated or reordered
            // message fails at once.
            ASSERT_EQ(value, next);
            ++next;
        }
    }
    // The producer must be done with the channel before it is destroyed.
    producer.join();
    TransferChannel_Destroy(channel);
}

}  // namespace
}  // namespace orrery
