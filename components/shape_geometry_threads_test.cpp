// Geometry calls on many threads at once: each thread fills and reads its
// own scratch lists.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "components/shape_geometry.h"

namespace orrery {
namespace {

TEST(ShapeGeometryThreadsTest, EveryThreadReadsBackItsOwnGeometry) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &wrong] {
            GeometrySource source{};
            for (int round = 0; round < kRounds; ++round) {
                source.rect = {float(t), float(round), 1.0f, 1.0f};
                GeometryScratch* scratch = GeometryScratch_Prepare();
                Geometry_BuildFromSourceA(&source, scratch);
                const GeometryResult result = GeometryScratch_Result(scratch);
                if (result.vertexCount != 4 || result.vertices[0].position.x != float(t) ||
                    result.vertices[2].position.y != float(round) + 1.0f)
                    wrong.fetch_add(1);
            }
            GeometryScratch_Trim();
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace orrery
