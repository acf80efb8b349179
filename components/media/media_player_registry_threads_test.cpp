// The registry's shared counts while the deferred release path runs on the
// job system's workers and on a thread of its own: the live count the script
// thread reads never rises, and ends with the direct list alone.
#include "components/media/media_player_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "services/jobs/job_system.h"

namespace orrery {
namespace {

TEST(MediaPlayerRegistryThreadsTest, TheSharedCountsFallOnlyAsTheDeferredPathReleases) {
    MediaPlayerRegistry_Create();
    MediaPlayerRegistry* registry = *MediaPlayerRegistry_Slot();
    ASSERT_NE(registry, nullptr);
    constexpr int kBackends = 300;
    MediaPlayerBackend* shared[kBackends];
    for (MediaPlayerBackend*& backend : shared)
        backend = reinterpret_cast<MediaPlayerBackend*>(
            MediaPlayerRegistry_Open(registry, nullptr, nullptr, nullptr, nullptr, true));
    MediaPlayerBackend* direct = reinterpret_cast<MediaPlayerBackend*>(
        MediaPlayerRegistry_Open(registry, nullptr, nullptr, nullptr, nullptr, false));
    ASSERT_EQ(MediaPlayerRegistry_LiveCount(registry), kBackends + 1);

    std::atomic<bool> stop{false};
    std::thread helper([&] {
        while (!stop.load()) MediaPlayerReleaseShared_RunDeferred(registry->shared);
    });
    int64_t last = MediaPlayerRegistry_LiveCount(registry);
    for (MediaPlayerBackend* backend : shared) {
        MediaPlayerRegistry_Release(registry, backend);
        const int64_t now = MediaPlayerRegistry_LiveCount(registry);
        EXPECT_LE(now, last);
        last = now;
    }
    JobSystem_WaitIdle(JobSystem_Global());
    stop = true;
    helper.join();
    MediaPlayerReleaseShared_RunDeferred(registry->shared);
    EXPECT_EQ(MediaPlayerRegistry_LiveCount(registry), 1);
    EXPECT_EQ(registry->shared->handedOver, 0);
    EXPECT_EQ(registry->shared->releasing, 0);
    MediaPlayerRegistry_Release(registry, direct);
    MediaPlayerRegistry_Destroy();
    EXPECT_EQ(*MediaPlayerRegistry_Slot(), nullptr);
}

}  // namespace
}  // namespace orrery
