// Block compression and region reads beside their closest library
// equivalents, in one binary so the ratios mean something: whole-image DXT5
// compression beside stb_dxt on pre-gathered blocks (the gather is the only
// extra work), and an RGBA8 region read beside memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <stb_dxt.h>

#include "image/dxt_compress.h"
#include "image/pixel_access.h"

namespace {

using namespace orrery;

std::vector<uint8_t> RandomPixels(int side) {
  std::mt19937 random(7);
  std::vector<uint8_t> v(static_cast<size_t>(side) * side * 4);
  for (auto& b : v) b = static_cast<uint8_t>(random() & 0xF0);  // some structure for the encoder
  return v;
}

void BM_CompressImageDXT_CompressDxt5(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::vector<uint8_t> src = RandomPixels(side);
  std::vector<uint8_t> dst(static_cast<size_t>(side / 4) * (side / 4) * 16);
  for (auto _ : state) {
    CompressImageDXT(side, side, src.data(), dst.data(), true, 1, 0);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}

void BM_StbDxt_CompressDxt5(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::vector<uint8_t> src = RandomPixels(side);
  // The blocks gathered once, outside the timed loop.
  std::vector<uint8_t> blocks(src.size());
  for (int by = 0; by < side / 4; ++by)
    for (int bx = 0; bx < side / 4; ++bx)
      DxtGatherBlock(src.data(), side, side, bx, by, &blocks[(size_t(by) * (side / 4) + bx) * 64]);
  std::vector<uint8_t> dst(static_cast<size_t>(side / 4) * (side / 4) * 16);
  for (auto _ : state) {
    for (size_t b = 0; b < dst.size() / 16; ++b) stb_compress_dxt_block(&dst[b * 16], &blocks[b * 64], 1, 0);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}

void BM_Image_ReadRegionRgba8(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::vector<uint8_t> src = RandomPixels(side);
  std::vector<Color8> dst(static_cast<size_t>(side) * side);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Image_ReadRegionRGBA8(src.data(), side, side, 8, 0, 0, side, side, dst.data()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}

void BM_Memcpy_ReadRegionRgba8(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::vector<uint8_t> src = RandomPixels(side);
  std::vector<uint8_t> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}

BENCHMARK(BM_CompressImageDXT_CompressDxt5)->Arg(1024);
BENCHMARK(BM_StbDxt_CompressDxt5)->Arg(1024);
BENCHMARK(BM_Image_ReadRegionRgba8)->Arg(1024);
BENCHMARK(BM_Memcpy_ReadRegionRgba8)->Arg(1024);

}  // namespace
