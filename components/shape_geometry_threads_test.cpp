// Geometry calls on many threads at once: each thread fills and reads its
// own scratch lists.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "components/shape_geometry.h"

namespace orrery {
namespace {

// Builds `quads` quads at (t, round) into this thread's scratch and reads
// them back: true when the last one is where it was put.
bool BuildsBack(int t, int round, int quads) {
    GeometrySource source{};
    source.rect = {float(t), float(round), 1.0f, 1.0f};
    GeometryScratch* scratch = GeometryScratch_Prepare();
    for (int q = 0; q < quads; ++q) Geometry_BuildFromSourceA(&source, scratch);
    const GeometryResult result = GeometryScratch_Result(scratch);
    const int last = 4 * (quads - 1);
    return result.vertexCount == 4 * quads && result.vertices[last].position.x == float(t) &&
           result.vertices[last + 2].position.y == float(round) + 1.0f;
}

TEST(ShapeGeometryThreadsTest, EveryThreadReadsBackItsOwnGeometry) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int round = 0; round < kRounds; ++round)
                if (!BuildsBack(t, round, 1)) wrong.fetch_add(1);
            GeometryScratch_Trim();
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// The free-memory callback runs on one thread while geometry is built on
// others: it frees only its own thread's scratch, so no other thread's lists
// change under it.
TEST(ShapeGeometryThreadsTest, TheFreeCallbackLeavesOtherThreadsScratchAlone) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::atomic<int> wrong{0};
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &wrong, &running] {
            for (int round = 0; round < kRounds; ++round)
                if (!BuildsBack(t, round, 2)) wrong.fetch_add(1);
            GeometryScratch_Trim();
            running.fetch_sub(1);
        });
    }
    while (running.load() > 0) {
        BuildsBack(0, 0, 1);
        GeometryCallback_C();
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace orrery
