// Row scalers: nearest-neighbour by pixel size, and bilinear by pixel layout
// with truncating fixed-point weights (8, 5, 4 or 16 bits) for integer layouts
// and float weights for float, half and shared-exponent layouts.
//
// Source positions are 16.16 values, x = startX + i x stepX, computed in 64
// bits so that wide rows never wrap. The right neighbour is clamped at the
// last column; a source of one pixel (or none) uses column 0 only.
#include <cstring>
#include <type_traits>

#include "core/numeric/half_float.h"
#include "image/image_scaler.h"
#include "image/pack_rgb9e5.h"

namespace orrery {

namespace {

// The float weights: a 16-bit fraction times fractionScale, subtracted from weightOne.
constexpr float kFractionScale = 1.0f / 65536.0f;
constexpr float kWeightOne = 1.0f;

// One step of the walk: the left column, its right neighbour and the weight of that neighbour.
// Both indices count pixels, so every scaler multiplies them by its own pixel size before it
// reads.
struct Column {
    uint64_t xi;
    uint64_t xn;
    uint32_t fraction;  // 16 bits
};

// Yields the source columns of one destination row in order. Next advances the state, so it must
// be called exactly once per destination pixel; a second call for the same pixel would skip a
// source position.
class ColumnWalk {
public:
    explicit ColumnWalk(const RowScaleJob& job)
        : position_(job.startX), step_(job.stepX), last_(job.srcWidth > 0 ? job.srcWidth - 1 : 0) {}
    Column Next() {
        Column c;
        // With startX 0x8000, stepX 0x18000 and four source pixels, the positions are 0.5, 2.0,
        // 3.5 and 5.0, which give xi 0, 2, 3, 3 and xn 1, 3, 3, 3.
        c.xi = position_ >> 16;
        if (c.xi > last_) c.xi = last_;
        c.xn = c.xi < last_ ? c.xi + 1 : c.xi;
        // The fraction is kept even where the columns were clamped. Both neighbours are then the
        // same pixel, and a x (S - f) + a x f is a x S, so integer scalers return that pixel
        // unchanged whatever the weight.
        c.fraction = static_cast<uint32_t>(position_ & 0xFFFF);
        position_ += step_;
        return c;
    }

private:
    uint64_t position_;
    uint64_t step_;
    uint64_t last_;
};

// Takes the column at the whole part of the position and drops the fraction. No rounding is added
// here, so a half-pixel shift would have to be in startX already. Only job->src is read, not the
// second row.
template <int Size>
void ScaleRowNearest(const RowScaleJob* job) {
    ColumnWalk walk(*job);
    uint8_t* dst = job->dst;
    for (uint64_t i = 0; i < job->count; ++i, dst += Size)
        std::memcpy(dst, job->src + walk.Next().xi * Size, Size);
}

// (a x (S - f) + b x f) >> s, truncating; arithmetic for signed values.
template <int WeightBits, class T>
inline T Lerp(T a, T b, T f) {
    // The result lies between a and b, and the shift rounds down, for signed values towards minus
    // infinity: -1 and 0 at half weight with 16 bits give -32768 >> 16, which is -1, not 0.
    return static_cast<T>((a * ((T{1} << WeightBits) - f) + b * f) >> WeightBits);
}

// Keeps the leading bits of a 16-bit fraction, so 0xC000 at 5 bits becomes 24 of 32. The result
// stays below 1 << bits, so the left or upper sample always keeps a weight of at least one.
inline uint32_t TopBits(uint32_t fraction16, int bits) { return (fraction16 & 0xFFFFu) >> (16 - bits); }

// Channel arrays of bytes or 16-bit values, 16-bit weights.
template <class Channel, int Channels>
void ScaleRowBilinearW16(const RowScaleJob* job) {
    using Wide = std::conditional_t<std::is_signed_v<Channel>, int32_t, uint32_t>;
    // Pixels are copied through local arrays with memcpy because the byte rows need not be aligned
    // for 16-bit channels.
    constexpr int kPixel = Channels * static_cast<int>(sizeof(Channel));
    const Wide fy = static_cast<Wide>(TopBits(job->rowWeight, 16));
    ColumnWalk walk(*job);
    uint8_t* dst = job->dst;
    for (uint64_t i = 0; i < job->count; ++i, dst += kPixel) {
        const Column col = walk.Next();
        const Wide fx = static_cast<Wide>(col.fraction);
        Channel u0[Channels], u1[Channels], l0[Channels], l1[Channels], out[Channels];
        std::memcpy(u0, job->src + col.xi * kPixel, kPixel);
        std::memcpy(u1, job->src + col.xn * kPixel, kPixel);
        std::memcpy(l0, job->srcNextRow + col.xi * kPixel, kPixel);
        std::memcpy(l1, job->srcNextRow + col.xn * kPixel, kPixel);
        for (int c = 0; c < Channels; ++c) {
            // 32 bits are just enough at 16-bit weights: 65535 x 65536 is 0xFFFF0000 unsigned, and
            // -32768 x 65536 is exactly the lowest int32_t. A wider channel or weight would need a
            // wider Wide.
            const Wide upper = Lerp<16, Wide>(u0[c], u1[c], fx);
            const Wide lower = Lerp<16, Wide>(l0[c], l1[c], fx);
            out[c] = static_cast<Channel>(Lerp<16, Wide>(upper, lower, fy));
        }
        std::memcpy(dst, out, kPixel);
    }
}

// Two 8-bit channels per 0x00FF00FF lane pair: each lane holds at most
// 255 x 256, so the lanes never carry into each other.
inline uint32_t LerpPacked8(uint32_t a, uint32_t b, uint32_t f) {
    // f must be 0 to 255, as TopBits with 8 bits gives it, so g is 1 to 256 and the two weights
    // add up to 256.
    const uint32_t g = 256 - f;
    // The low lanes are shifted back into place, and the mask removes fraction bits that slid down
    // from the upper lane. Bytes 200 and 100 with f = 64 give (200 x 192 + 100 x 64) >> 8 = 175.
    const uint32_t low = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    // These bytes were moved down by 8 before the multiply, so the products already sit at their
    // final position and need only the mask, no shift.
    const uint32_t high = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return low | high;
}

// Unsigned 8-bit channels, 8-bit weights; four-byte pixels in one word.
template <int Size>
void ScaleRowBilinear8(const RowScaleJob* job) {
    const uint32_t fy = TopBits(job->rowWeight, 8);
    ColumnWalk walk(*job);
    uint8_t* dst = job->dst;
    for (uint64_t i = 0; i < job->count; ++i, dst += Size) {
        const Column col = walk.Next();
        const uint32_t fx = TopBits(col.fraction, 8);
        if constexpr (Size == 4) {
            uint32_t u0, u1, l0, l1;
            std::memcpy(&u0, job->src + col.xi * 4, 4);
            std::memcpy(&u1, job->src + col.xn * 4, 4);
            std::memcpy(&l0, job->srcNextRow + col.xi * 4, 4);
            std::memcpy(&l1, job->srcNextRow + col.xn * 4, 4);
            // Columns are blended first, then rows, as in the byte loop below. All four bytes are
            // treated alike and are loaded and stored the same way, so neither channel order nor
            // byte order matters.
            const uint32_t out = LerpPacked8(LerpPacked8(u0, u1, fx), LerpPacked8(l0, l1, fx), fy);
            std::memcpy(dst, &out, 4);
        } else {
            for (int c = 0; c < Size; ++c) {
                // Each row's blend is truncated to a whole value before the row weight is applied.
                // Merging both steps into one product would change results by a unit in places.
                const uint32_t upper =
                    Lerp<8, uint32_t>(job->src[col.xi * Size + c], job->src[col.xn * Size + c], fx);
                const uint32_t lower = Lerp<8, uint32_t>(job->srcNextRow[col.xi * Size + c],
                                                         job->srcNextRow[col.xn * Size + c], fx);
                dst[c] = static_cast<uint8_t>(Lerp<8, uint32_t>(upper, lower, fy));
            }
        }
    }
}

// Bit fields of one 16-bit word: {shift, width} per field, weights of WeightBits.
template <int WeightBits, int Fields, const int (&Shift)[Fields], const int (&Width)[Fields]>
void ScaleRowBilinearPacked16(const RowScaleJob* job) {
    const uint32_t fy = TopBits(job->rowWeight, WeightBits);
    ColumnWalk walk(*job);
    uint8_t* dst = job->dst;
    // Goes through memcpy because a row pointer may be odd; the word is used in the machine's byte
    // order, which the store below matches.
    const auto load = [](const uint8_t* row, uint64_t x) {
        uint16_t w;
        std::memcpy(&w, row + x * 2, 2);
        return static_cast<uint32_t>(w);
    };
    for (uint64_t i = 0; i < job->count; ++i, dst += 2) {
        const Column col = walk.Next();
        const uint32_t fx = TopBits(col.fraction, WeightBits);
        const uint32_t u0 = load(job->src, col.xi), u1 = load(job->src, col.xn);
        const uint32_t l0 = load(job->srcNextRow, col.xi), l1 = load(job->srcNextRow, col.xn);
        uint32_t out = 0;
        for (int f = 0; f < Fields; ++f) {
            // Each field is blended at its own width, moved down to bit 0. A 5-bit field of 31
            // beside 0 with fx = 8 gives (31 x 24) >> 5 = 23.
            const uint32_t mask = (1u << Width[f]) - 1u;
            const auto field = [&](uint32_t w) { return (w >> Shift[f]) & mask; };
            const uint32_t upper = Lerp<WeightBits, uint32_t>(field(u0), field(u1), fx);
            const uint32_t lower = Lerp<WeightBits, uint32_t>(field(l0), field(l1), fx);
            out |= (Lerp<WeightBits, uint32_t>(upper, lower, fy) & mask) << Shift[f];
        }
        const uint16_t w = static_cast<uint16_t>(out);
        std::memcpy(dst, &w, 2);
    }
}

// These arrays are template arguments by reference, so they must stay at namespace scope with
// static storage. Shift and width at the same index describe one field, and the fields must not
// overlap.
constexpr int kShift565[3] = {11, 5, 0};
constexpr int kWidth565[3] = {5, 6, 5};
constexpr int kShift4444[4] = {12, 8, 4, 0};
constexpr int kWidth4444[4] = {4, 4, 4, 4};

void ScaleRowBilinear565(const RowScaleJob* job) {
    ScaleRowBilinearPacked16<5, 3, kShift565, kWidth565>(job);
}
void ScaleRowBilinear4444(const RowScaleJob* job) {
    ScaleRowBilinearPacked16<4, 4, kShift4444, kWidth4444>(job);
}

inline float LerpFloat(float u0, float u1, float l0, float l1, float fx, float fy) {
    // Nothing is rounded to an integer between the two steps, unlike in the integer scalers. With
    // finite samples, weights of zero return u0 exactly.
    return (u0 * (kWeightOne - fx) + u1 * fx) * (kWeightOne - fy) + (l0 * (kWeightOne - fx) + l1 * fx) * fy;
}

// Float, half and shared-exponent pixels: read as floats, interpolated,
// written back in the layout.
template <class Codec>
void ScaleRowBilinearFloatFamily(const RowScaleJob* job) {
    // A Codec supplies kChannels, kBytes, Load and Store; kBytes must match what Load reads and
    // Store writes, since it is also the stride of both rows and of dst.
    constexpr int kChannels = Codec::kChannels;
    const float fy = RowScaleJob_FloatWeight(*job);
    ColumnWalk walk(*job);
    uint8_t* dst = job->dst;
    for (uint64_t i = 0; i < job->count; ++i, dst += Codec::kBytes) {
        const Column col = walk.Next();
        // A 16-bit fraction fits a float exactly, so fx carries no rounding and stays below one:
        // 0xC000 becomes 0.75.
        const float fx = static_cast<float>(col.fraction) * kFractionScale;
        float u0[kChannels], u1[kChannels], l0[kChannels], l1[kChannels], out[kChannels];
        Codec::Load(job->src + col.xi * Codec::kBytes, u0);
        Codec::Load(job->src + col.xn * Codec::kBytes, u1);
        Codec::Load(job->srcNextRow + col.xi * Codec::kBytes, l0);
        Codec::Load(job->srcNextRow + col.xn * Codec::kBytes, l1);
        for (int c = 0; c < kChannels; ++c) out[c] = LerpFloat(u0[c], u1[c], l0[c], l1[c], fx, fy);
        Codec::Store(dst, out);
    }
}

template <int N>
struct FloatCodec {
    static constexpr int kChannels = N;
    static constexpr int kBytes = 4 * N;
    static void Load(const uint8_t* p, float (&v)[N]) { std::memcpy(v, p, kBytes); }
    static void Store(uint8_t* p, const float (&v)[N]) { std::memcpy(p, v, kBytes); }
};

template <int N>
struct HalfCodec {
    static constexpr int kChannels = N;
    static constexpr int kBytes = 2 * N;
    static void Load(const uint8_t* p, float (&v)[N]) {
        uint16_t h[N];
        std::memcpy(h, p, kBytes);
        for (int c = 0; c < N; ++c) v[c] = HalfToFloat(h[c]);
    }
    static void Store(uint8_t* p, const float (&v)[N]) {
        uint16_t h[N];
        for (int c = 0; c < N; ++c) h[c] = FloatToHalf(&v[c]);
        std::memcpy(p, h, kBytes);
    }
};

// The word has no room for alpha: three 9-bit mantissas and a 5-bit exponent fill its 32 bits.
struct Rgb9e5Codec {
    static constexpr int kChannels = 4;  // R, G, B and an alpha of one
    static constexpr int kBytes = 4;
    static void Load(const uint8_t* p, float (&v)[4]) {
        uint32_t w;
        std::memcpy(&w, p, 4);
        // The scale is built directly as float bits: a biased exponent of e + 103 means 2^(e -
        // 24). With e = 16, a mantissa of 256 gives 256 x 2^-8 = 1.0. The sum runs from 103 to
        // 134, so the scale is always a normal float.
        const int exponent = static_cast<int>(w >> 27);
        for (int c = 0; c < 3; ++c)
            v[c] = static_cast<float>((w >> (9 * c)) & 0x1FFu) *
                   std::bit_cast<float>(static_cast<uint32_t>(exponent + 103) << 23);
        v[3] = 1.0f;
    }
    static void Store(uint8_t* p, const float (&v)[4]) { PackRGB9E5(v, p); }
};

}  // namespace

// Indexed by bytes per pixel minus one: six-byte pixels use entry 5. Sizes 5 and 7 hold null, and
// larger sizes are outside the table, so a caller must check both before calling.
const RowFn NearestScalerTable[8] = {
    &ScaleRowNearest<1>,
    &ScaleRowNearest<2>,
    &ScaleRowNearest<3>,
    &ScaleRowNearest<4>,
    nullptr,
    &ScaleRowNearest<6>,
    nullptr,
    &ScaleRowNearest<8>,
};

namespace {
// The numbers are not in ascending order, so a lookup has to scan rather than bisect. Several
// numbers share one scaler where the channels are blended identically.
constexpr ScalerTableEntry kBilinearScalers[] = {
    {88, &ScaleRowBilinear8<4>},
    {8, &ScaleRowBilinear8<4>},
    {59, &ScaleRowBilinear8<4>},
    {7, &ScaleRowBilinear8<3>},
    {58, &ScaleRowBilinear8<3>},
    {5, &ScaleRowBilinear8<1>},
    {54, &ScaleRowBilinear8<1>},
    {69, &ScaleRowBilinear565},
    {67, &ScaleRowBilinear4444},
    {66, &ScaleRowBilinear4444},
    {6, &ScaleRowBilinearW16<uint8_t, 2>},
    {9, &ScaleRowBilinearW16<int8_t, 1>},
    {10, &ScaleRowBilinearW16<int8_t, 2>},
    {11, &ScaleRowBilinearW16<int8_t, 3>},
    {12, &ScaleRowBilinearW16<int8_t, 4>},
    {21, &ScaleRowBilinearW16<uint16_t, 1>},
    {22, &ScaleRowBilinearW16<uint16_t, 2>},
    {23, &ScaleRowBilinearW16<uint16_t, 3>},
    {24, &ScaleRowBilinearW16<uint16_t, 4>},
    {25, &ScaleRowBilinearW16<int16_t, 1>},
    {26, &ScaleRowBilinearW16<int16_t, 2>},
    {27, &ScaleRowBilinearW16<int16_t, 3>},
    {28, &ScaleRowBilinearW16<int16_t, 4>},
};

// None of these numbers occurs in kBilinearScalers, so a number selects at most one scaler across
// the two tables.
constexpr ScalerTableEntry kFloatScalers[] = {
    {49, &ScaleRowBilinearFloatFamily<FloatCodec<1>>}, {50, &ScaleRowBilinearFloatFamily<FloatCodec<2>>},
    {51, &ScaleRowBilinearFloatFamily<FloatCodec<3>>}, {52, &ScaleRowBilinearFloatFamily<FloatCodec<4>>},
    {89, &ScaleRowBilinearFloatFamily<FloatCodec<4>>}, {45, &ScaleRowBilinearFloatFamily<HalfCodec<1>>},
    {46, &ScaleRowBilinearFloatFamily<HalfCodec<2>>},  {48, &ScaleRowBilinearFloatFamily<HalfCodec<4>>},
    {73, &ScaleRowBilinearFloatFamily<Rgb9e5Codec>},
};
}  // namespace

// The spans view constant arrays with static storage, so they stay valid for the whole run and own
// nothing.
std::span<const ScalerTableEntry> BilinearScalerTable() { return kBilinearScalers; }
std::span<const ScalerTableEntry> FloatScalerTable() { return kFloatScalers; }

}  // namespace orrery
