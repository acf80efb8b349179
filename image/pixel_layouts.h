/*
 * Moves a pixel through three steps: LoadPixel unpacks the source into four 32-bit slots in R, G,
 * B, A order, ConvertChannel computes each destination slot, and StorePixel packs them.
 * ConvertChannel tests the special pairs before it falls back to ConvertValue, so the order of its
 * branches is part of the result. Layouts are template arguments, so all these choices are made at
 * compile time. Pairs of four-byte layouts let ShuffleBytePixels convert most of the row, and the
 * scalar loop finishes it. PairsFrom and Concat turn the instances into lists for registration.
 */
#pragma once
// Compile-time descriptions of the 35 uncompressed pixel layouts and the
// channel value rules between them. Every row converter of the converter
// matrix is one instantiation of ConvertRow<source, destination>, so a pair's
// function is fixed by its two layouts and a handful of named exceptions.
// Internal to the image module.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/numeric/half_float.h"
#include "image/image_desc.h"
#include "image/pack_rgb9e5.h"
#include "image/row_converters.h"

namespace orrery::pixel {

// Kind and width of one stored channel.
enum class Ch : uint8_t { None, U2, U4, U5, U6, U8, U10, U16, S8, S16, F16, F32 };

// None has width 0, which makes LowMask and MaxValue give 0 for it too.
constexpr int Bits(Ch k) {
    switch (k) {
        case Ch::U2:
            return 2;
        case Ch::U4:
            return 4;
        case Ch::U5:
            return 5;
        case Ch::U6:
            return 6;
        case Ch::U8:
        case Ch::S8:
            return 8;
        case Ch::U10:
            return 10;
        case Ch::U16:
        case Ch::S16:
        case Ch::F16:
            return 16;
        case Ch::F32:
            return 32;
        case Ch::None:
            return 0;
    }
    return 0;
}
constexpr bool IsUnsigned(Ch k) {
    return k == Ch::U2 || k == Ch::U4 || k == Ch::U5 || k == Ch::U6 || k == Ch::U8 || k == Ch::U10 ||
           k == Ch::U16;
}
constexpr bool IsSignedInt(Ch k) { return k == Ch::S8 || k == Ch::S16; }
constexpr bool IsInteger(Ch k) { return IsUnsigned(k) || IsSignedInt(k); }
// Shifting a 32-bit value by 32 is undefined, so the full width is handled apart.
constexpr uint32_t LowMask(int bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u; }

enum class Storage : uint8_t {
    Bytes,          // each channel a whole 1-, 2- or 4-byte element at a byte offset
    Packed16,       // bit fields of one little-endian 16-bit word
    Packed32,       // bit fields of one little-endian 32-bit word
    SharedExp9E5,   // three 9-bit mantissas sharing a 5-bit exponent (read as floats)
    Float11_11_10,  // three small unsigned floats (read as floats)
};

// `at` is a byte offset for Storage::Bytes, a bit shift for the packed words.
struct Channel {
    // None marks a channel the layout lacks. Loading and storing skip it, and ConvertChannel
    // supplies a value when only the source lacks it.
    Ch kind = Ch::None;
    uint8_t at = 0;
};

// Channels are named R, G, B, A in that order whatever their memory order.
struct Layout {
    uint32_t code;  // texture format code whose images use this layout
    uint8_t bytes;
    Storage storage;
    Channel ch[4];
};

using enum Ch;
inline constexpr Layout kARGB8{88, 4, Storage::Bytes, {{U8, 1}, {U8, 2}, {U8, 3}, {U8, 0}}};
inline constexpr Layout kA8{54, 1, Storage::Bytes, {{}, {}, {}, {U8, 0}}};
inline constexpr Layout kRGB565{69, 2, Storage::Packed16, {{U5, 11}, {U6, 5}, {U5, 0}, {}}};
inline constexpr Layout kRGB8{7, 3, Storage::Bytes, {{U8, 0}, {U8, 1}, {U8, 2}, {}}};
inline constexpr Layout kARGB4444{67, 2, Storage::Packed16, {{U4, 8}, {U4, 4}, {U4, 0}, {U4, 12}}};
inline constexpr Layout kBGR8{58, 3, Storage::Bytes, {{U8, 2}, {U8, 1}, {U8, 0}, {}}};
inline constexpr Layout kRGBA4444{66, 2, Storage::Packed16, {{U4, 12}, {U4, 8}, {U4, 4}, {U4, 0}}};
inline constexpr Layout kBGRA8{59, 4, Storage::Bytes, {{U8, 2}, {U8, 1}, {U8, 0}, {U8, 3}}};
inline constexpr Layout kRGBA8{8, 4, Storage::Bytes, {{U8, 0}, {U8, 1}, {U8, 2}, {U8, 3}}};
inline constexpr Layout kR8{5, 1, Storage::Bytes, {{U8, 0}, {}, {}, {}}};
inline constexpr Layout kRG8{6, 2, Storage::Bytes, {{U8, 0}, {U8, 1}, {}, {}}};
inline constexpr Layout kR16{21, 2, Storage::Bytes, {{U16, 0}, {}, {}, {}}};
inline constexpr Layout kR32F{49, 4, Storage::Bytes, {{F32, 0}, {}, {}, {}}};
inline constexpr Layout kRG32F{50, 8, Storage::Bytes, {{F32, 0}, {F32, 4}, {}, {}}};
inline constexpr Layout kRGB32F{51, 12, Storage::Bytes, {{F32, 0}, {F32, 4}, {F32, 8}, {}}};
inline constexpr Layout kRGBA32F{52, 16, Storage::Bytes, {{F32, 0}, {F32, 4}, {F32, 8}, {F32, 12}}};
inline constexpr Layout kARGB32F{89, 16, Storage::Bytes, {{F32, 4}, {F32, 8}, {F32, 12}, {F32, 0}}};
inline constexpr Layout kR16F{45, 2, Storage::Bytes, {{F16, 0}, {}, {}, {}}};
inline constexpr Layout kRG16F{46, 4, Storage::Bytes, {{F16, 0}, {F16, 2}, {}, {}}};
inline constexpr Layout kRGBA16F{48, 8, Storage::Bytes, {{F16, 0}, {F16, 2}, {F16, 4}, {F16, 6}}};
// F32 names the kind of the decoded value here, not the stored bits. The offsets are unused, since
// the load and store code for this storage knows the field positions; the same holds for the
// 11:11:10 layout.
inline constexpr Layout kRGB9E5{73, 4, Storage::SharedExp9E5, {{F32, 0}, {F32, 0}, {F32, 0}, {}}};
inline constexpr Layout kR11G11B10F{74, 4, Storage::Float11_11_10, {{F32, 0}, {F32, 0}, {F32, 0}, {}}};
// Bits 30 and 31 belong to no channel: a load ignores them and a store writes them as 0.
inline constexpr Layout kX2RGB10{84, 4, Storage::Packed32, {{U10, 20}, {U10, 10}, {U10, 0}, {}}};
inline constexpr Layout kA2BGR10{75, 4, Storage::Packed32, {{U10, 0}, {U10, 10}, {U10, 20}, {U2, 30}}};
inline constexpr Layout kRG16{22, 4, Storage::Bytes, {{U16, 0}, {U16, 2}, {}, {}}};
inline constexpr Layout kRGB16{23, 6, Storage::Bytes, {{U16, 0}, {U16, 2}, {U16, 4}, {}}};
inline constexpr Layout kRGBA16{24, 8, Storage::Bytes, {{U16, 0}, {U16, 2}, {U16, 4}, {U16, 6}}};
inline constexpr Layout kR16S{25, 2, Storage::Bytes, {{S16, 0}, {}, {}, {}}};
inline constexpr Layout kRG16S{26, 4, Storage::Bytes, {{S16, 0}, {S16, 2}, {}, {}}};
inline constexpr Layout kRGB16S{27, 6, Storage::Bytes, {{S16, 0}, {S16, 2}, {S16, 4}, {}}};
inline constexpr Layout kRGBA16S{28, 8, Storage::Bytes, {{S16, 0}, {S16, 2}, {S16, 4}, {S16, 6}}};
inline constexpr Layout kR8S{9, 1, Storage::Bytes, {{S8, 0}, {}, {}, {}}};
inline constexpr Layout kRG8S{10, 2, Storage::Bytes, {{S8, 0}, {S8, 1}, {}, {}}};
inline constexpr Layout kRGB8S{11, 3, Storage::Bytes, {{S8, 0}, {S8, 1}, {S8, 2}, {}}};
inline constexpr Layout kRGBA8S{12, 4, Storage::Bytes, {{S8, 0}, {S8, 1}, {S8, 2}, {S8, 3}}};

// The code alone identifies a layout, so two layouts must never share one; the exceptions in
// ConvertChannel would otherwise hit both.
constexpr bool SameLayout(const Layout& a, const Layout& b) { return a.code == b.code; }

// Float constants of the converters, each named by its role.
struct PixelConstants {
    float roundHalf = 0.5f;
    float roundHalfNegative = -0.5f;
    // Used when S16 narrows to S8: 0.5 has already been added, and taking 1.0 away turns it into
    // -0.5 for negative values.
    float negativeRoundStep = 1.0f;
    float unitMax = 1.0f;
    float signedUnitMin = -1.0f;
    float scaleU4 = 15.0f, scaleU5 = 31.0f, scaleU6 = 63.0f, scaleU8 = 255.0f, scaleU16 = 65535.0f;
    float scaleS8 = 127.0f, scaleS16 = 32767.0f;
    // 65535 / 255 = 257 exactly, so the full 16-bit value maps to the full byte.
    float u16ToU8Divisor = 257.0f;
    float invScaleU4 = 1.0f / 15.0f, invScaleU5 = 1.0f / 31.0f, invScaleU6 = 1.0f / 63.0f;
    float invScaleU8 = 1.0f / 255.0f, invScaleU16 = 1.0f / 65535.0f;
    float invScaleS8 = 1.0f / 127.0f, invScaleS16 = 1.0f / 32767.0f;
};
inline constexpr PixelConstants kPixel{};

// Only the kinds listed have a scale; for the others, such as U10, the result is 0.0.
constexpr float FullScale(Ch k) {
    switch (k) {
        case Ch::U4:
            return kPixel.scaleU4;
        case Ch::U5:
            return kPixel.scaleU5;
        case Ch::U6:
            return kPixel.scaleU6;
        case Ch::U8:
            return kPixel.scaleU8;
        case Ch::U16:
            return kPixel.scaleU16;
        case Ch::S8:
            return kPixel.scaleS8;
        case Ch::S16:
            return kPixel.scaleS16;
        default:
            return 0.0f;
    }
}
// Multiplying by these rounded reciprocals can differ in the last bit from dividing by the scale.
// Replacing one with the other changes output bits.
constexpr float InverseScale(Ch k) {
    switch (k) {
        case Ch::U4:
            return kPixel.invScaleU4;
        case Ch::U5:
            return kPixel.invScaleU5;
        case Ch::U6:
            return kPixel.invScaleU6;
        case Ch::U8:
            return kPixel.invScaleU8;
        case Ch::U16:
            return kPixel.invScaleU16;
        case Ch::S8:
            return kPixel.invScaleS8;
        case Ch::S16:
            return kPixel.invScaleS16;
        default:
            return 0.0f;
    }
}

// Largest value of a channel kind, as stored bits (1.0 for floats and halves).
constexpr uint32_t MaxValue(Ch k) {
    switch (k) {
        case Ch::F32:
            return 0x3F800000u;
        case Ch::F16:
            return 0x3C00u;
        case Ch::S8:
            return 127;
        case Ch::S16:
            return 32767;
        default:
            return LowMask(Bits(k));
    }
}

inline float AsFloat(uint32_t bits) { return std::bit_cast<float>(bits); }
inline uint32_t AsBits(float value) { return std::bit_cast<uint32_t>(value); }

// Conversion toward zero; a NaN gives 0. Inputs are already clamped.
inline int32_t Truncate(float x) { return x != x ? 0 : static_cast<int32_t>(x); }

// Source bits repeated from the top until `to` bits are filled.
constexpr uint32_t Replicate(uint32_t v, int from, int to) {
    uint32_t r = 0;
    // Each pass places one more copy of the field, to the right of the one before, until a copy
    // would be shifted out completely. For 25 from 5 to 8 bits, s is 3 and then -2: 25 << 3 = 200,
    // 25 >> 2 = 6, together 206. A full field gives a full result, 31 becoming 255.
    for (int s = to - from; s > -from; s -= from) r |= s >= 0 ? v << s : v >> -s;
    return r & LowMask(to);
}

inline float ClampUnsignedUnit(float x) {
    if (x < 0.0f) return 0.0f;
    return x > kPixel.unitMax ? kPixel.unitMax : x;  // a NaN passes through
}

// One channel value from kind S to kind D. Values travel as 32-bit patterns:
// unsigned fields zero-extended, signed ones sign-extended, floats and halves
// as their bits.
template <Ch S, Ch D>
inline uint32_t ConvertValue(uint32_t v) {
    // Equal kinds pass through untouched, so float to float keeps NaNs and values outside the unit
    // range.
    if constexpr (S == D) {
        return v;
    } else if constexpr (S == Ch::F16 && D == Ch::F32) {
        return AsBits(HalfToFloat(static_cast<uint16_t>(v)));
    } else if constexpr (S == Ch::F16) {
        // Halves widen exactly to float and then follow the float rules, which spares a second set
        // of clamps and roundings.
        return ConvertValue<Ch::F32, D>(AsBits(HalfToFloat(static_cast<uint16_t>(v))));
    } else if constexpr (S == Ch::F32 && D == Ch::F16) {
        const float x = AsFloat(v);
        return FloatToHalf(&x);
    } else if constexpr (IsInteger(S) && D == Ch::F32) {
        // The signed cast suits both families, since unsigned fields have at most 16 bits and
        // signed ones were sign-extended on load. Nothing is clamped: -128 in S8 gives about
        // -1.008.
        return AsBits(static_cast<float>(static_cast<int32_t>(v)) * InverseScale(S));
    } else if constexpr (IsInteger(S) && D == Ch::F16) {
        const float x = static_cast<float>(static_cast<int32_t>(v)) * InverseScale(S);
        return FloatToHalf(&x);
    } else if constexpr (S == Ch::F32 && IsUnsigned(D)) {
        // Adding a half before truncation rounds to nearest: 0.5 to U8 is 127.5 + 0.5 = 128. A NaN
        // slips through the clamp and becomes 0 in Truncate.
        const float x = ClampUnsignedUnit(AsFloat(v)) * FullScale(D) + kPixel.roundHalf;
        return static_cast<uint32_t>(Truncate(x)) & LowMask(Bits(D));
    } else if constexpr (S == Ch::F32 && IsSignedInt(D)) {
        float x = AsFloat(v);
        // Truncation goes toward zero, so the half must carry the sign of the value. -0.25 to S8
        // gives -31.75 - 0.5 = -32.25, stored as -32; adding +0.5 would give -31.
        const float addend = x < 0.0f ? kPixel.roundHalfNegative : kPixel.roundHalf;
        x = x < kPixel.signedUnitMin ? kPixel.signedUnitMin : (x > kPixel.unitMax ? kPixel.unitMax : x);
        return static_cast<uint32_t>(Truncate(x * FullScale(D) + addend));
    } else if constexpr (IsUnsigned(S) && IsUnsigned(D)) {
        if constexpr (Bits(D) > Bits(S)) {
            // Repeating the bits maps full to full, where a plain shift would leave 255 at 65280
            // in 16 bits.
            return Replicate(v, Bits(S), Bits(D));
        } else if constexpr (S == Ch::U16) {
            // Sixteen-bit sources are rounded, unlike the narrower ones below, which are cut. 511
            // to U8 is 1.99 + 0.5, truncated to 2, while a shift would give 1.
            const float x = static_cast<float>(v) / kPixel.scaleU16 * FullScale(D) + kPixel.roundHalf;
            return static_cast<uint32_t>(Truncate(x));
        } else {
            // Drops the low bits without rounding: U8 to U5 turns 200 into 25, and so does 207.
            return v >> (Bits(S) - Bits(D));
        }
    } else if constexpr (IsUnsigned(S) && IsSignedInt(D)) {
        // Into the magnitude, without replication.
        constexpr int shift = Bits(D) - 1 - Bits(S);
        // The source goes directly below the sign bit. U8 to S8 shifts right by 1, 200 becoming
        // 100; U8 to S16 shifts left by 7, so 255 becomes 32640 and not 32767.
        if constexpr (shift >= 0)
            return v << shift;
        else
            return v >> -shift;
    } else if constexpr (IsSignedInt(S) && IsUnsigned(D)) {
        const int32_t sv = static_cast<int32_t>(v);
        // Unsigned kinds cannot hold a negative value. The early return also lets the rules below
        // work with magnitudes only.
        if (sv < 0) return 0;
        if constexpr (S == Ch::S8) {
            // Doubling turns the 7-bit magnitude into a byte, and the U8 rule does the rest. The
            // largest source value, 127, becomes 254 and not 255.
            return ConvertValue<Ch::U8, D>(static_cast<uint32_t>(sv) * 2u);
        } else if constexpr (D == Ch::U16) {
            // The same doubling for 16 bits: 32767 becomes 65534.
            return static_cast<uint32_t>(sv) * 2u;
        } else {
            const float x = static_cast<float>(sv) / kPixel.scaleS16 * FullScale(D) + kPixel.roundHalf;
            return static_cast<uint32_t>(Truncate(x));
        }
    } else if constexpr (S == Ch::S8 && D == Ch::S16) {
        const int32_t sv = static_cast<int32_t>(v);
        const uint32_t m = static_cast<uint32_t>(sv < 0 ? -sv : sv);
        // -128 has no 15-bit widening; it saturates at the 16-bit minimum.
        if (m >= 128) return static_cast<uint32_t>(-32768);
        // Fills 15 bits from 7 by repeating them. For 127 the parts 0x7F00, 0xFE and 0x7F join to
        // 0x7FFF; for 1 they give 0x0103 = 259.
        const uint32_t widened = ((m << 8) | (m << 1) | m) & 0xFFFFu;
        // A negative value becomes 1 - widened, one step nearer zero than the plain negation: 127
        // gives 32767, while -127 gives -32766.
        return sv >= 0 ? widened : 1u - widened;
    } else if constexpr (S == Ch::S16 && D == Ch::S8) {
        float x =
            static_cast<float>(static_cast<int32_t>(v)) / kPixel.scaleS16 * kPixel.scaleS8 + kPixel.roundHalf;
        // Turns the half already added into a half subtracted, so negatives round to nearest. For
        // -16384, x is -63.5 + 0.5, just below -63; less 1 it truncates to -64.
        if (x < 0.0f) x = x - kPixel.negativeRoundStep;
        return static_cast<uint32_t>(Truncate(x));
    } else {
        static_assert(S == D, "no value rule for this pair of channel kinds");
        return v;
    }
}

// Reads one whole element into a 32-bit slot. Signed kinds go through a signed type so that the
// sign fills the upper bits, as ConvertValue expects. Memcpy is used because wider elements need
// not be aligned within a row.
template <Ch K>
inline uint32_t LoadElement(const uint8_t* p) {
    if constexpr (K == Ch::U8) {
        return p[0];
    } else if constexpr (K == Ch::S8) {
        return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(p[0])));
    } else if constexpr (K == Ch::U16 || K == Ch::F16) {
        uint16_t w;
        std::memcpy(&w, p, 2);
        return w;
    } else if constexpr (K == Ch::S16) {
        int16_t w;
        std::memcpy(&w, p, 2);
        return static_cast<uint32_t>(static_cast<int32_t>(w));
    } else {
        static_assert(K == Ch::F32);
        uint32_t w;
        std::memcpy(&w, p, 4);
        return w;
    }
}

// Keeps the low bits of the slot only. For sign-extended values these are the two's complement
// form, so S8 and S16 need no branch of their own.
template <Ch K>
inline void StoreElement(uint8_t* p, uint32_t v) {
    if constexpr (Bits(K) == 8) {
        p[0] = static_cast<uint8_t>(v);
    } else if constexpr (Bits(K) == 16) {
        const uint16_t w = static_cast<uint16_t>(v);
        std::memcpy(p, &w, 2);
    } else {
        static_assert(K == Ch::F32);
        std::memcpy(p, &v, 4);
    }
}

inline uint32_t LoadWord(const uint8_t* p, int bytes) {
    // Any size other than 2 is read as four bytes, so callers pass only 2 or 4.
    if (bytes == 2) {
        uint16_t w;
        std::memcpy(&w, p, 2);
        return w;
    }
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// One field of the 11:11:10 layout: exponent re-biased by 112, mantissa at the
// top of the float mantissa; 0 is 0.0.
inline uint32_t DecodeSmallFloat(uint32_t field, int mantissaBits) {
    // The zero field must be caught first, because adding 112 to its exponent would produce a
    // small nonzero number.
    if (field == 0) return 0;
    const uint32_t exponent = field >> mantissaBits;
    const uint32_t mantissa = field & LowMask(mantissaBits);
    // With six mantissa bits, field 0x3C0 has exponent 15 and mantissa 0; 15 + 112 = 127 is the
    // float exponent of 1.0.
    return ((exponent + 112u) << 23) | (mantissa << (23 - mantissaBits));
}

// Exponent modulo 32, mantissa truncated (not rounded); 0.0 gives 0.
inline uint32_t EncodeSmallFloat(float x, int mantissaBits) {
    // Also true for -0.0. Without this return the exponent (0 - 112) & 31 would be 16, and zero
    // would read back as 2.0.
    if (x == 0.0f) return 0;
    const uint32_t f = AsBits(x);
    const uint32_t exponent = (((f >> 23) & 0xFFu) - 112u) & 31u;
    const uint32_t mantissa = (f & 0x7FFFFFu) >> (23 - mantissaBits);
    return (exponent << mantissaBits) | mantissa;
}

template <Layout L, int C>
inline void LoadChannel(const uint8_t* p, uint32_t (&v)[4]) {
    constexpr Channel ch = L.ch[C];
    // Leaves the slot as the caller set it when the channel is absent.
    if constexpr (ch.kind != Ch::None) {
        if constexpr (L.storage == Storage::Bytes) {
            v[C] = LoadElement<ch.kind>(p + ch.at);
        } else if constexpr (L.storage == Storage::Packed16 || L.storage == Storage::Packed32) {
            v[C] = (LoadWord(p, L.bytes) >> ch.at) & LowMask(Bits(ch.kind));
        } else if constexpr (L.storage == Storage::SharedExp9E5) {
            // Example: the word 0x81010100 has exponent 16, so the factor is 2^(16 - 24) = 1/256.
            // The mantissas 256, 128 and 64 then read as 1.0, 0.5 and 0.25.
            const uint32_t w = LoadWord(p, 4);
            // mantissa x 2^(exponent - 24), the factor built from its bit pattern
            const float factor = AsFloat(((w >> 27) << 23) + 0x33800000u);
            v[C] = AsBits(static_cast<float>((w >> (9 * C)) & 0x1FFu) * factor);
        } else {
            static_assert(L.storage == Storage::Float11_11_10);
            const uint32_t w = LoadWord(p, 4);
            // The third field has ten bits, five of them mantissa, and starts at bit 22, so it
            // needs no mask. The first two have eleven bits with six of mantissa, at bits 0 and
            // 11.
            v[C] = C == 2 ? DecodeSmallFloat(w >> 22, 5) : DecodeSmallFloat((w >> (11 * C)) & 0x7FFu, 6);
        }
    }
}

template <Layout L>
inline void LoadPixel(const uint8_t* p, uint32_t (&v)[4]) {
    // The fold expands to four LoadChannel calls with constant indices, which lets each one pick
    // its branch at compile time.
    [&]<int... C>(std::integer_sequence<int, C...>) { (LoadChannel<L, C>(p, v), ...); }
    (std::make_integer_sequence<int, 4>{});
}

template <Layout L, int C>
inline void StoreChannel(uint8_t* p, const uint32_t (&v)[4]) {
    if constexpr (L.ch[C].kind != Ch::None) StoreElement<L.ch[C].kind>(p + L.ch[C].at, v[C]);
}

template <Layout L>
inline void StorePixel(uint8_t* p, const uint32_t (&v)[4]) {
    if constexpr (L.storage == Storage::Bytes) {
        [&]<int... C>(std::integer_sequence<int, C...>) { (StoreChannel<L, C>(p, v), ...); }
        (std::make_integer_sequence<int, 4>{});
    } else if constexpr (L.storage == Storage::Packed16 || L.storage == Storage::Packed32) {
        uint32_t w = 0;
        // Each value is masked to its width before the shift; the upper bits of a wider value
        // would otherwise spill into the neighbouring field.
        for (int c = 0; c < 4; ++c)
            if (L.ch[c].kind != Ch::None) w |= (v[c] & LowMask(Bits(L.ch[c].kind))) << L.ch[c].at;
        if constexpr (L.bytes == 2) {
            const uint16_t h = static_cast<uint16_t>(w);
            std::memcpy(p, &h, 2);
        } else {
            std::memcpy(p, &w, 4);
        }
    } else if constexpr (L.storage == Storage::SharedExp9E5) {
        // This layout has no alpha, so a constant takes the fourth place and v[3] is not used.
        const float rgba[4] = {AsFloat(v[0]), AsFloat(v[1]), AsFloat(v[2]), 1.0f};
        PackRGB9E5(rgba, p);
    } else {
        static_assert(L.storage == Storage::Float11_11_10);
        const uint32_t w = EncodeSmallFloat(AsFloat(v[0]), 6) | (EncodeSmallFloat(AsFloat(v[1]), 6) << 11) |
                           (EncodeSmallFloat(AsFloat(v[2]), 5) << 22);
        std::memcpy(p, &w, 4);
    }
}

// Destination channel C of pair S -> D from the loaded source channels.
template <Layout S, Layout D, int C>
inline uint32_t ConvertChannel(const uint32_t (&in)[4]) {
    // The branches below are tried in order and the first match wins. The named pairs come before
    // the general rules that would also accept them.
    constexpr Ch dk = D.ch[C].kind;
    constexpr Ch sk = S.ch[C].kind;
    if constexpr (dk == Ch::None) {
        // Only a placeholder: StorePixel does not read the slot of an absent channel.
        return 0;
    } else if constexpr (SameLayout(S, kA8) && C < 3) {
        // Must stand before the rule for absent channels, which would fill the colour with the
        // maximum.
        return 0;  // an alpha-only source gives no colour
    } else if constexpr (SameLayout(S, kR16) && SameLayout(D, kARGB8) && C < 3) {
        // grey: the one channel goes to R, G and B alike
        const float x = static_cast<float>(in[0]) / kPixel.u16ToU8Divisor + kPixel.roundHalf;
        // Rounds the 16-bit grey to a byte: 4660 / 257 + 0.5 = 18.6 gives 18. This branch also
        // stands before the rule for absent channels, since G and B are missing in the source and
        // would become 255.
        return static_cast<uint32_t>(Truncate(x));
    } else if constexpr (SameLayout(S, kR11G11B10F) && C == 3 && IsInteger(dk)) {
        // Float and half destinations do not match this branch and receive alpha 1.0 from the next
        // one.
        return 0;  // the packed-float decoder writes alpha 0 into integer layouts
    } else if constexpr (sk == Ch::None) {
        // A channel missing in the source is written at full intensity: 255 for U8, 1.0 for
        // floats, 32767 for S16.
        return MaxValue(dk);
    } else if constexpr (SameLayout(S, kARGB8) && SameLayout(D, kRGBA16S) && C == 3) {
        // Reaches the full signed range for alpha: 255 x 257 = 65535, halved to 32767. The general
        // shift, still used for the colour channels of this pair, would stop at 32640.
        return (in[3] * 257u) >> 1;
    } else if constexpr (D.storage == Storage::SharedExp9E5 && sk == Ch::U8) {
        // Divides where ConvertValue would multiply by the reciprocal, so the float passed to the
        // packer can differ in its last bit.
        return AsBits(static_cast<float>(in[C]) / kPixel.scaleU8);
    } else {
        return ConvertValue<sk, dk>(in[C]);
    }
}

// Four-byte layouts of 8-bit unsigned channels only: a pair of them is a pure
// byte shuffle with 255 for the channels the source lacks.
constexpr bool IsByteQuad(const Layout& l) {
    if (l.storage != Storage::Bytes || l.bytes != 4) return false;
    for (const Channel& c : l.ch)
        if (c.kind != Ch::None && c.kind != Ch::U8) return false;
    return true;
}
template <Layout S, Layout D>
constexpr bool kIsByteShuffle = IsByteQuad(S) && IsByteQuad(D) && !SameLayout(S, kA8) && !SameLayout(D, kA8);

// Shuffles whole groups of pixels with the processor's byte shuffle and
// returns how many it converted (the scalar loop does the rest); the bytes
// are those of the scalar loop.
uint64_t ShuffleBytePixels(const uint8_t* src, uint8_t* dst, uint64_t count, const uint8_t (&order)[4],
                           uint32_t fill);

template <Layout S, Layout D>
void ConvertRow(const RowScaleJob* job) {
    const uint8_t* src = job->src;
    uint8_t* dst = job->dst;
    uint64_t done = 0;
    // Instantiated only for shuffle pairs; for all others done stays 0 and the loop below converts
    // the whole row.
    if constexpr (kIsByteShuffle<S, D>) {
        // order[b]: the source byte of destination byte b (0x80: none, filled with 255).
        static constexpr auto kOrder = [] {
            struct Order {
                // Example for ARGB8 to BGRA8: blue goes to byte 0 from byte 3, green to 1 from 2,
                // red to 2 from 1 and alpha to 3 from 0, giving the order {3, 2, 1, 0} and no
                // fill.
                uint8_t byte[4] = {0x80, 0x80, 0x80, 0x80};
                uint32_t fill = 0;
            } o;
            for (int c = 0; c < 4; ++c) {
                if (D.ch[c].kind == Ch::None) continue;
                if (S.ch[c].kind == Ch::None)
                    o.fill |= 0xFFu << (8 * D.ch[c].at);
                else
                    o.byte[D.ch[c].at] = S.ch[c].at;
            }
            return o;
        }();
        done = ShuffleBytePixels(src, dst, job->count, kOrder.byte, kOrder.fill);
        // Both layouts have four bytes per pixel here, so the two pointers advance by the same
        // amount and stay in step with i.
        src += done * 4;
        dst += done * 4;
    }
    for (uint64_t i = done, n = job->count; i < n; ++i, src += S.bytes, dst += D.bytes) {
        // Zeroed because LoadPixel does not write the slots of channels the source lacks.
        uint32_t in[4] = {0, 0, 0, 0};
        LoadPixel<S>(src, in);
        const uint32_t out[4] = {ConvertChannel<S, D, 0>(in), ConvertChannel<S, D, 1>(in),
                                 ConvertChannel<S, D, 2>(in), ConvertChannel<S, D, 3>(in)};
        StorePixel<D>(dst, out);
    }
}

// In PixelFormatId order: id i + 1 names kAllLayouts[i].
inline constexpr Layout kAllLayouts[35] = {
    kARGB8, kA8,      kRGB565, kRGB8,       kARGB4444, kBGR8,    kRGBA4444, kBGRA8,   kRGBA8,
    kR8,    kRG8,     kR16,    kR32F,       kRG32F,    kRGB32F,  kRGBA32F,  kARGB32F, kR16F,
    kRG16F, kRGBA16F, kRGB9E5, kR11G11B10F, kX2RGB10,  kA2BGR10, kRG16,     kRGB16,   kRGBA16,
    kR16S,  kRG16S,   kRGB16S, kRGBA16S,    kR8S,      kRG8S,    kRGB8S,    kRGBA8S,
};

// Lists one source against many destinations. Taking the address of ConvertRow is what
// instantiates the function for each pair.
template <Layout S, Layout... Ds>
constexpr std::array<PixelConverterPair, sizeof...(Ds)> PairsFrom() {
    return {{{S.code, Ds.code, &ConvertRow<S, Ds>}...}};
}

// Joins the lists in argument order. The order counts, because StoreCells lets the later of two
// equal pairs win.
template <class T, size_t... N>
constexpr auto Concat(const std::array<T, N>&... parts) {
    std::array<T, (N + ...)> all{};
    size_t i = 0;
    (
        (void)[&] {
            for (const T& item : parts) all[i++] = item;
        }(),
        ...);
    return all;
}

}  // namespace orrery::pixel
