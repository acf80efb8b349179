// Character-to-glyph lookups on DejaVu Sans: the face service's query over
// 4,096 code points beside FreeType's own lookup on the same face.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/bench_pair.h"
#include "text/face_service.h"

namespace {

using namespace orrery;

constexpr char kFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Opens the font once for the whole program; false when it is not installed.
bool OpenFont() {
    static const bool opened = FaceService_LoadFromSource(kFontPath, 24, 0, 0) == 0;
    return opened;
}

struct FaceServiceOps {
    static uint32_t Index(uint32_t code) { return FaceService_GetGlyphIndex(code); }
};
struct FTGetCharIndexOps {
    static uint32_t Index(uint32_t code) { return FT_Get_Char_Index(g_faceService.currentFace, code); }
};

template <class Ops>
void GetGlyphIndex(benchmark::State& state) {
    if (!OpenFont()) {
        state.SkipWithError("DejaVuSans.ttf is not installed");
        return;
    }
    const auto n = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        uint32_t sum = 0;
        for (uint32_t code = 0x20; code < 0x20 + n; ++code) sum += Ops::Index(code);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
ORRERY_BENCH_PAIR(GetGlyphIndex, FaceService, FTGetCharIndex, ->Arg(4096));

}  // namespace
