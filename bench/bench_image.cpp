// Image blits, row conversion and scaling beside memcpy of the same bytes and
// stb_image_resize, in one binary so the ratios mean something; each memcpy
// takes the operation name of the work it stands beside. The scalar row
// conversion is our own reference for the fast path, not a baseline, and is
// named so that it pairs with nothing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "image/conversion_chain.h"
#include "image/image_blit.h"
#include "image/pixel_converter_matrix.h"

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

namespace {

using namespace orrery;

// Times a 1024x1024 copy, 4096-pixel row conversions and a 1024 to 512 downscale, with comparable
// routines close together. Buffers are filled from fixed seeds and converters are looked up before
// the timed loops, so repeated runs see the same data and pay no setup cost. Both sides of a
// comparison report one unit, bytes for the copies and the ARGB8 to RGBA8 swap, pixels for float
// conversion and scaling, because rates in different units cannot be divided.
std::vector<uint8_t> RandomBytes(size_t n) {
    std::mt19937 random(1);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(random());
    return v;
}

constexpr int kSide = 1024;
// Rows are packed without padding: 1024 pixels of 4 bytes give a pitch of 4096 bytes and an image
// of 4 MiB.
constexpr int kPitch = kSide * 4;

void BM_BlitImage_SameFormat(benchmark::State& state) {
    std::vector<uint8_t> src = RandomBytes(size_t(kPitch) * kSide), dst(src.size());
    const ImageDesc s{88, kSide, kSide, kPitch, src.data()}, d{88, kSide, kSide, kPitch, dst.data()};
    for (auto _ : state) {
        BlitImage(s, d, kImageScaleNone);
        // Handing over the pointer lets the buffer escape, so the compiler must assume its
        // contents are read and cannot drop the writes.
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPitch * kSide);
}
BENCHMARK(BM_BlitImage_SameFormat)->Name("BM_BlitImage_SameFormat/1024x1024");

// Copies 1024 separate rows of 4096 bytes, as a pitched image needs, instead of making one 4 MiB
// call.
void BM_Memcpy_Rows(benchmark::State& state) {
    std::vector<uint8_t> src = RandomBytes(size_t(kPitch) * kSide), dst(src.size());
    for (auto _ : state) {
        for (int y = 0; y < kSide; ++y) std::memcpy(dst.data() + y * kPitch, src.data() + y * kPitch, kPitch);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPitch * kSide);
}
BENCHMARK(BM_Memcpy_Rows)->Name("BM_Memcpy_SameFormat/1024x1024");

constexpr int kRow = 4096;

// Value-initialization zeroes the fields not set here. The count and source width are both kRow,
// so the row is equally wide on both sides. The job borrows its pointers: the buffers must outlive
// it and hold kRow pixels of the given sizes, 4096 * 4 = 16384 bytes for the callers here.
RowScaleJob RowJob(const void* src, void* dst, uint8_t srcBytes, uint8_t dstBytes) {
    RowScaleJob job{};
    job.src = static_cast<const uint8_t*>(src);
    job.dst = static_cast<uint8_t*>(dst);
    job.srcPixelBytes = srcBytes;
    job.dstPixelBytes = dstBytes;
    job.count = kRow;
    job.srcWidth = kRow;
    return job;
}

// The range reaches 0.25 past both ends of 0 to 1, so about a third of the values (0.5 of 1.5) lie
// outside it and the conversion meets out-of-range input on either side.
std::vector<float> RandomUnitFloats() {
    std::mt19937 random(2);
    std::uniform_real_distribution<float> unit(-0.25f, 1.25f);
    std::vector<float> v(kRow);
    for (auto& f : v) f = unit(random);
    return v;
}

void BM_ConvertRowFast_R32FToARGB8(benchmark::State& state) {
    // Called before the lookup in each converter benchmark, since a filter may run one of them
    // alone and none can count on another having done it.
    PixelConverters_InitOnce();
    const std::vector<float> src = RandomUnitFloats();
    std::vector<uint8_t> dst(kRow * 4);
    const RowConverter converter = RowConverterFor(49, 88);  // with the four-pixel fast path
    const RowScaleJob job = RowJob(src.data(), dst.data(), 4, 4);
    for (auto _ : state) {
        RowConverter_Call(converter, &job);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRow);
}
BENCHMARK(BM_ConvertRowFast_R32FToARGB8)->Name("BM_ConvertRowFast_R32FToARGB8/4096");

void BM_ConvertRowScalar_R32FToARGB8(benchmark::State& state) {
    PixelConverters_InitOnce();
    const std::vector<float> src = RandomUnitFloats();
    std::vector<uint8_t> dst(kRow * 4);
    // The matrix is flat with the source format as the row: source id 2 and destination id 5 would
    // land at 2 * kPixelFormatIdLimit + 5. Swapping the ids would select the opposite conversion.
    const RowFn scalar =
        PixelConverterMatrix[PixelFormatId_Of(49) * kPixelFormatIdLimit + PixelFormatId_Of(88)].rowFn;
    const RowScaleJob job = RowJob(src.data(), dst.data(), 4, 4);
    for (auto _ : state) {
        scalar(&job);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRow);
}
BENCHMARK(BM_ConvertRowScalar_R32FToARGB8)->Name("BM_ConvertRowScalar_R32FToARGB8/4096");

void BM_ConvertRow_ARGB8ToRGBA8(benchmark::State& state) {
    PixelConverters_InitOnce();
    const std::vector<uint8_t> src = RandomBytes(kRow * 4);
    std::vector<uint8_t> dst(kRow * 4);
    const RowConverter converter = RowConverterFor(88, 8);
    const RowScaleJob job = RowJob(src.data(), dst.data(), 4, 4);
    for (auto _ : state) {
        RowConverter_Call(converter, &job);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRow * 4);
}
BENCHMARK(BM_ConvertRow_ARGB8ToRGBA8)->Name("BM_ConvertRow_ARGB8ToRGBA8/4096");

void BM_Memcpy_Row(benchmark::State& state) {
    const std::vector<uint8_t> src = RandomBytes(kRow * 4);
    std::vector<uint8_t> dst(kRow * 4);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), dst.size());
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRow * 4);
}
BENCHMARK(BM_Memcpy_Row)->Name("BM_Memcpy_ARGB8ToRGBA8/4096");

void BM_ScaleImage_Bilinear8(benchmark::State& state) {
    const std::vector<uint8_t> src = RandomBytes(size_t(kPitch) * kSide);
    std::vector<uint8_t> dst(size_t(512) * 512 * 4);
    // The descriptor's data pointer is non-const because the destination is written through the
    // same type, hence the cast for a source that is const here.
    const ImageDesc s{88, kSide, kSide, kPitch, const_cast<uint8_t*>(src.data())},
        d{88, 512, 512, 512 * 4, dst.data()};
    for (auto _ : state) {
        BlitImage(s, d, kImageScaleBilinear);
        benchmark::DoNotOptimize(dst.data());
    }
    // Counts destination pixels, 262144 per pass, not the four times as many source pixels; the
    // stb run must count the same way.
    state.SetItemsProcessed(int64_t(state.iterations()) * 512 * 512);
}
BENCHMARK(BM_ScaleImage_Bilinear8)->Name("BM_ScaleImage_Bilinear8/1024to512");

void BM_StbirResize_Bilinear8(benchmark::State& state) {
    const std::vector<uint8_t> src = RandomBytes(size_t(kPitch) * kSide);
    std::vector<uint8_t> dst(size_t(512) * 512 * 4);
    for (auto _ : state) {
        // Four channels with none marked as alpha and a linear colour space keep stb from
        // weighting by alpha or converting sRGB. When shrinking, stb widens its triangle filter by
        // the scale.
        stbir_resize_uint8_generic(src.data(), kSide, kSide, kPitch, dst.data(), 512, 512, 512 * 4, 4,
                                   STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE,
                                   STBIR_COLORSPACE_LINEAR, nullptr);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 512 * 512);
}
BENCHMARK(BM_StbirResize_Bilinear8)->Name("BM_StbirResize_Bilinear8/1024to512");

}  // namespace
