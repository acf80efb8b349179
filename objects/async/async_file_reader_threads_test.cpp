// Several threads submit reads to the running worker; every request
// completes once with its bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "objects/async/async_file_reader.h"
#include "platform/thread.h"

namespace orrery {
namespace {

std::atomic<int> g_completed{0};
void CountCompletion(FileReadRequest* request, int32_t status) {
    // The status is stored before the counter rises, so once the main thread sees the full count,
    // every status is in place.
    __atomic_store_n(&request->status, status, __ATOMIC_RELEASE);
    g_completed.fetch_add(1);
}

TEST(AsyncFileReaderThreads, SubmittersFromManyThreadsAllComplete) {
    char pattern[] = "/tmp/orrery_reader_threads_XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string path = dir + "/f.bin";
    FILE* f = std::fopen(path.c_str(), "wb");
    // Each byte equals its offset, so the first byte of a read tells where it came from.
    for (int i = 0; i < 256; ++i) std::fputc(i, f);
    std::fclose(f);

    AsyncFileReader* reader = AsyncFileReader_Create(30);
    constexpr int kThreads = 4;
    constexpr int kPerThread = 50;
    // Sized once and never grown, because the worker holds pointers into it.
    std::vector<FileReadRequest> requests(kThreads * kPerThread);
    std::vector<unsigned char> buffers(requests.size() * 4);
    for (size_t i = 0; i < requests.size(); ++i) {
        FileReadRequest_Init(&requests[i], 30);
        ShortString_Assign(requests[i].path, path.data(), path.size());
        // Offsets stop at 249, so the last byte read is 252 and no request runs past the 256-byte
        // file.
        requests[i].offset = i % 250;
        requests[i].size = 4;
        requests[i].destination = &buffers[i * 4];
        // Every third request is urgent, which mixes both priorities.
        requests[i].priority = static_cast<int32_t>(i % 3 == 0);
        requests[i].completion = CountCompletion;
    }
    g_completed = 0;
    std::vector<std::thread> submitters;
    for (int t = 0; t < kThreads; ++t)
        submitters.emplace_back([&, t] {
            // Each thread submits its own block of 50, so no request is submitted twice; thread 2
            // takes 100 to 149.
            for (int k = 0; k < kPerThread; ++k) AsyncFileReader_SubmitMarked(&requests[t * kPerThread + k]);
        });
    // Joining the submitters only proves that everything was submitted; the loop below waits for
    // the reads.
    for (std::thread& s : submitters) s.join();
    while (g_completed.load() < static_cast<int>(requests.size())) Platform_ThreadYield();
    // The worker is joined here, before the requests it pointed to are destroyed.
    AsyncFileReader_Shutdown(reader);

    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(__atomic_load_n(&requests[i].status, __ATOMIC_ACQUIRE), kFileReadComplete) << i;
        EXPECT_EQ(buffers[i * 4], static_cast<unsigned char>(i % 250));
        FileReadRequest_Destroy(&requests[i]);
    }
    // Checked again after the worker has stopped: a request completed twice would push the count
    // above 200.
    EXPECT_EQ(g_completed.load(), static_cast<int>(requests.size()));
    std::remove(path.c_str());
    rmdir(dir.c_str());
}

}  // namespace
}  // namespace orrery
