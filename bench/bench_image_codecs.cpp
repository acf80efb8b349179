// Block codecs and region reads beside their closest library equivalents, in
// one binary so the ratios mean something: block decoding beside libsquish,
// whole-image DXT5 compression beside stb_dxt on pre-gathered blocks (the
// gather is the only extra work), CRN level unpacking beside zlib inflating
// the same number of bytes, and an RGBA8 region read beside memcpy.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <stb_dxt.h>

#include "image/block_decode.h"
#include "image/crn/crn_test_writer.h"
#include "image/crn/crn_unpack.h"
#include "image/dxt_compress.h"
#include "image/pixel_access.h"

#if ORRERY_BENCH_SQUISH_ZLIB
#include <squish.h>
#include <zlib.h>
#endif

namespace {

using namespace orrery;

// Measures block compression, block decoding, CRN unpacking and whole-image region reads on square
// images whose side comes from the benchmark argument. Inputs are generated from fixed seeds or a
// patterned writer before timing starts, so paired runs work on identical data. Throughput is
// counted on the uncompressed side for compression and decoding, and on the unpacked blocks for
// CRN and zlib. The block arithmetic uses side / 4 without rounding up, so the side must be a
// multiple of 4.
std::vector<uint8_t> RandomPixels(int side) {
    std::mt19937 random(7);
    std::vector<uint8_t> v(static_cast<size_t>(side) * side * 4);
    for (auto& b : v) b = static_cast<uint8_t>(random() & 0xF0);  // some structure for the encoder
    return v;
}

void BM_CompressImageDXT_CompressDxt5(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::vector<uint8_t> src = RandomPixels(side);
    // A DXT5 block packs 4x4 pixels into 16 bytes: side 1024 gives 256 * 256 = 65536 blocks, or 1
    // MiB of output for 4 MiB of input. The reported rate counts the input.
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
    // Lays the blocks out row by row at 64 bytes each (16 pixels of 4 bytes). At side 1024, block
    // bx 3, by 2 starts at (2 * 256 + 3) * 64 = 32960. The compression loop walks the same order.
    for (int by = 0; by < side / 4; ++by)
        for (int bx = 0; bx < side / 4; ++bx)
            DxtGatherBlock(src.data(), side, side, bx, by, &blocks[(size_t(by) * (side / 4) + bx) * 64]);
    std::vector<uint8_t> dst(static_cast<size_t>(side / 4) * (side / 4) * 16);
    for (auto _ : state) {
        // An alpha argument of 1 makes stb write 16-byte DXT5 blocks, and mode 0 is its normal
        // quality. With alpha 0 it would write 8 bytes and leave half of each slot untouched.
        for (size_t b = 0; b < dst.size() / 16; ++b)
            stb_compress_dxt_block(&dst[b * 16], &blocks[b * 64], 1, 0);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}

void BM_Image_ReadRegionRgba8(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::vector<uint8_t> src = RandomPixels(side);
    std::vector<Color8> dst(static_cast<size_t>(side) * side);
    for (auto _ : state) {
        // The region starts at 0, 0 and spans the full side both ways, so the result is as many
        // pixels as the source holds and one plain memcpy can stand beside it.
        benchmark::DoNotOptimize(
            Image_ReadRegionRGBA8(src.data(), side, side, 8, 0, 0, side, side, dst.data()));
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

// Any bit pattern is a decodable DXT1 or DXT5 block, so random bytes need no encoder. Random
// endpoint order also exercises both DXT1 palettes, four-colour and three-colour with transparent
// black. At side 1024 this yields 512 KiB for 8-byte blocks and 1 MiB for 16-byte ones.
std::vector<uint8_t> RandomBlocks(int side, int blockBytes) {
    std::mt19937 random(9);
    std::vector<uint8_t> v(static_cast<size_t>(side / 4) * (side / 4) * blockBytes);
    for (auto& b : v) b = static_cast<uint8_t>(random());
    return v;
}

// The block size must match the format, since it sizes the input buffer: 8 bytes for DXT1, 16 for
// DXT5. The rate counts decoded pixels at 4 bytes, as in DecodeSquish, so the two compare
// directly.
template <uint32_t kFormat, int kBlockBytes>
void DecodeOurs(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::vector<uint8_t> blocks = RandomBlocks(side, kBlockBytes);
    std::vector<uint32_t> out(static_cast<size_t>(side) * side);
    for (auto _ : state) {
        DecodeBlockImage(kFormat, 8, side, side, blocks.data(), blocks.size(), side, out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()) * 4);
}
void BM_DecodeBlockImage_DecodeDxt1(benchmark::State& state) { DecodeOurs<97, 8>(state); }
void BM_DecodeBlockImage_DecodeDxt5(benchmark::State& state) { DecodeOurs<101, 16>(state); }

std::vector<uint8_t> CrnFile(int side) {
    return crn_test::Write(
        crn_test::Patterned(0, static_cast<uint32_t>(side), static_cast<uint32_t>(side), 1, 1));
}

// The context is opened once and the same level unpacked repeatedly, which keeps opening and
// closing out of the timing. The output is still compressed blocks of 8 bytes, 512 KiB at side
// 1024, not pixels. The file buffer stays alive and unchanged until the context is ended.
void BM_CrnDecoder_UnpackLevel(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::vector<uint8_t> file = CrnFile(side);
    CrnUnpackContext* context = CrnDecoder_BeginUnpack(file.data(), static_cast<uint32_t>(file.size()));
    std::vector<uint8_t> out(static_cast<size_t>(side / 4) * (side / 4) * 8);
    void* faces[1] = {out.data()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            CrnDecoder_UnpackLevelAt(context, faces, 1, static_cast<uint32_t>(out.size()), 0, 0));
        benchmark::ClobberMemory();
    }
    CrnDecoder_EndUnpack(context);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}

#if ORRERY_BENCH_SQUISH_ZLIB
template <int kFlags, int kBlockBytes>
void DecodeSquish(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::vector<uint8_t> blocks = RandomBlocks(side, kBlockBytes);
    std::vector<uint8_t> out(static_cast<size_t>(side) * side * 4);
    for (auto _ : state) {
        squish::DecompressImage(out.data(), side, side, blocks.data(), kFlags);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
void BM_Squish_DecodeDxt1(benchmark::State& state) { DecodeSquish<squish::kDxt1, 8>(state); }
void BM_Squish_DecodeDxt5(benchmark::State& state) { DecodeSquish<squish::kDxt5, 16>(state); }

void BM_Zlib_UnpackLevel(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    // The same level's decoded bytes, deflated; inflating them produces as many bytes as the unpack.
    const std::vector<uint8_t> file = CrnFile(side);
    CrnUnpackContext* context = CrnDecoder_BeginUnpack(file.data(), static_cast<uint32_t>(file.size()));
    std::vector<uint8_t> level(static_cast<size_t>(side / 4) * (side / 4) * 8);
    void* faces[1] = {level.data()};
    CrnDecoder_UnpackLevelAt(context, faces, 1, static_cast<uint32_t>(level.size()), 0, 0);
    CrnDecoder_EndUnpack(context);
    // compressBound gives the worst-case size, so the buffer cannot be too small. compress2 then
    // overwrites packedSize with the length actually used, which is why the loop passes packedSize
    // and not packed.size().
    uLongf packedSize = compressBound(static_cast<uLong>(level.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, level.data(), static_cast<uLong>(level.size()),
              Z_DEFAULT_COMPRESSION);
    std::vector<uint8_t> out(level.size());
    for (auto _ : state) {
        // uncompress reads this as the capacity and overwrites it with the length produced, so it
        // is set afresh on each pass.
        uLongf outSize = static_cast<uLongf>(out.size());
        benchmark::DoNotOptimize(uncompress(out.data(), &outSize, packed.data(), packedSize));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}

#endif

// Registration order is run order, so each library equivalent is listed right after the routine it
// is compared with. Both sides take the same argument, which reaches them as state.range(0) and is
// appended to the reported name.
BENCHMARK(BM_DecodeBlockImage_DecodeDxt1)->Arg(1024);
#if ORRERY_BENCH_SQUISH_ZLIB
BENCHMARK(BM_Squish_DecodeDxt1)->Arg(1024);
#endif
BENCHMARK(BM_DecodeBlockImage_DecodeDxt5)->Arg(1024);
#if ORRERY_BENCH_SQUISH_ZLIB
BENCHMARK(BM_Squish_DecodeDxt5)->Arg(1024);
#endif
BENCHMARK(BM_CrnDecoder_UnpackLevel)->Arg(1024);
#if ORRERY_BENCH_SQUISH_ZLIB
BENCHMARK(BM_Zlib_UnpackLevel)->Arg(1024);
#endif
BENCHMARK(BM_CompressImageDXT_CompressDxt5)->Arg(1024);
BENCHMARK(BM_StbDxt_CompressDxt5)->Arg(1024);
BENCHMARK(BM_Image_ReadRegionRgba8)->Arg(1024);
BENCHMARK(BM_Memcpy_ReadRegionRgba8)->Arg(1024);

}  // namespace
