// Concurrent first calls of BlitImage: every caller sees the complete matrix
// and the fill runs once.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "image/image_blit.h"
#include "image/pixel_converter_matrix.h"

namespace orrery {
namespace {

TEST(BlitImageThreads, FirstCallsSeeTheCompleteMatrix) {
    // The matrix is filled once per process: run first (as CTest runs it, one
    // test a process) the threads race the fill; run again in the same
    // process they find it filled and must still see every cell.
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::vector<int> cellsSeen(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            uint8_t src[16] = {1, 2, 3, 4}, dst[8] = {};
            ready.fetch_add(1);
            while (ready.load() < kThreads) {
            }
            // RGBA8 -> R8 needs the matrix (a chain through ARGB8).
            BlitImage(ImageDesc{8, 2, 2, 8, src}, ImageDesc{5, 2, 2, 2, dst}, kImageScaleNone);
            int cells = 0;
            for (const PixelConverterCell& cell : PixelConverterMatrix) cells += cell.rowFn != nullptr;
            cellsSeen[t] = cells;
            EXPECT_EQ(dst[0], 1);
        });
    for (std::thread& t : threads) t.join();
    for (int cells : cellsSeen) EXPECT_EQ(cells, 334);
    EXPECT_EQ(PixelConverters_RegistrationCount(), 1u);
}

}  // namespace
}  // namespace orrery
