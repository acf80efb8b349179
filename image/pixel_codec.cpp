#include "image/pixel_codec.h"

#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "core/numeric/half_float.h"
#include "image/pack_rgb9e5.h"
#include "image/texture_format_table.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

constexpr float kByteScale = 255.0f;
constexpr float kSigned8Scale = 127.0f;
constexpr float kUnsigned16Scale = 65535.0f;
constexpr float kSigned16Scale = 32767.0f;
constexpr float kRoundBias = 0.5f;

template <class T>
T Load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}
template <class T>
void Store(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof(T));
}

void LogUnsupported(uint32_t code, int line) {
    std::string text;
    FormatString(text, "Unsupported texture format %u for pixel access", code);
    LogReport_Simple(text.c_str(), __FILE__, line);
}

float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }
float ClampSigned(float v) { return v > -1.0f ? (v < 1.0f ? v : 1.0f) : -1.0f; }

// Rounds half away from zero: the inverse of dividing by the scale.
int32_t SignedFromFloat(float v, float scale) {
    const float r = ClampSigned(v) * scale;
    return static_cast<int32_t>(r < 0.0f ? r - kRoundBias : r + kRoundBias);
}
uint32_t UnsignedFromFloat(float v, float scale) {
    return static_cast<uint32_t>(Clamp01(v) * scale + kRoundBias);
}

// What every stored channel of a layout is.
enum class Element : uint8_t {
    kUnorm8,
    kSnorm8,
    kUnorm16,
    kSnorm16,
    kHalf,
    kFloat,
    kPackedWord16,  // bit fields of one 16-bit word
    kPackedRGB9E5,  // three mantissas sharing an exponent in one 32-bit word
};

inline constexpr int8_t kNotStored = -1;

// How one storage code keeps a pixel, channel by channel (red, green, blue,
// alpha): the element index each is stored at, or for a packed word the
// field's lowest bit and its width. A channel the layout does not store
// reads as full intensity.
struct ChannelLayout {
    uint32_t code;
    Element element;
    int8_t at[4];
    uint8_t fieldBits[4] = {};
    bool encodesFromBytes = true;  // the A R G B float layout is written from floats only
};

constexpr int8_t N = kNotStored;  // keeps the rows readable
constexpr ChannelLayout kChannelLayouts[] = {
    {5, Element::kUnorm8, {0, N, N, N}},
    {6, Element::kUnorm8, {0, 1, N, N}},
    {7, Element::kUnorm8, {0, 1, 2, N}},
    {8, Element::kUnorm8, {0, 1, 2, 3}},
    {9, Element::kSnorm8, {0, N, N, N}},
    {10, Element::kSnorm8, {0, 1, N, N}},
    {11, Element::kSnorm8, {0, 1, 2, N}},
    {12, Element::kSnorm8, {0, 1, 2, 3}},
    {21, Element::kUnorm16, {0, N, N, N}},
    {22, Element::kUnorm16, {0, 1, N, N}},
    {23, Element::kUnorm16, {0, 1, 2, N}},
    {24, Element::kUnorm16, {0, 1, 2, 3}},
    {25, Element::kSnorm16, {0, N, N, N}},
    {26, Element::kSnorm16, {0, 1, N, N}},
    {27, Element::kSnorm16, {0, 1, 2, N}},
    {28, Element::kSnorm16, {0, 1, 2, 3}},
    {45, Element::kHalf, {0, N, N, N}},
    {46, Element::kHalf, {0, 1, N, N}},
    {48, Element::kHalf, {0, 1, 2, 3}},
    {49, Element::kFloat, {0, N, N, N}},
    {50, Element::kFloat, {0, 1, N, N}},
    {51, Element::kFloat, {0, 1, 2, N}},
    {52, Element::kFloat, {0, 1, 2, 3}},
    {54, Element::kUnorm8, {N, N, N, 0}},
    {58, Element::kUnorm8, {2, 1, 0, N}},  // B G R
    {59, Element::kUnorm8, {2, 1, 0, 3}},  // B G R A
    {66, Element::kPackedWord16, {12, 8, 4, 0}, {4, 4, 4, 4}},
    {67, Element::kPackedWord16, {8, 4, 0, 12}, {4, 4, 4, 4}},
    {69, Element::kPackedWord16, {11, 5, 0, N}, {5, 6, 5, 0}},
    {73, Element::kPackedRGB9E5, {0, 1, 2, N}},
    {88, Element::kUnorm8, {1, 2, 3, 0}},            // A R G B
    {89, Element::kFloat, {1, 2, 3, 0}, {}, false},  // A R G B
};

constexpr uint32_t kCodeLimit = 90;
constexpr auto kLayoutIndex = [] {
    std::array<int8_t, kCodeLimit> index{};
    index.fill(-1);
    for (size_t i = 0; i < std::size(kChannelLayouts); ++i) {
        const uint32_t code = kChannelLayouts[i].code;
        if (code >= kCodeLimit || index[code] >= 0) throw "a code outside the index, or listed twice";
        index[code] = static_cast<int8_t>(i);
    }
    return index;
}();

// One element kind a channel at a time: read as a byte or a float, written
// from a byte or a float; `at` is the element index.
struct Unorm8 {
    static uint8_t ReadByte(const uint8_t* p, int at) { return p[at]; }
    static float ReadFloat(const uint8_t* p, int at) { return p[at] / kByteScale; }
    static void WriteByte(uint8_t* p, int at, uint8_t c) { p[at] = c; }
    static void WriteFloat(uint8_t* p, int at, const float& c) { p[at] = UnitFloatToByte(c); }
};

struct Snorm8 {
    static uint8_t ReadByte(const uint8_t* p, int at) {
        const int v = static_cast<int8_t>(p[at]);
        return static_cast<uint8_t>((v > 0 ? v : 0) * 2);
    }
    static float ReadFloat(const uint8_t* p, int at) { return static_cast<int8_t>(p[at]) / kSigned8Scale; }
    static void WriteByte(uint8_t* p, int at, uint8_t c) { p[at] = static_cast<uint8_t>(c >> 1); }
    static void WriteFloat(uint8_t* p, int at, const float& c) {
        p[at] = static_cast<uint8_t>(SignedFromFloat(c, kSigned8Scale));
    }
};

struct Unorm16 {
    static uint8_t ReadByte(const uint8_t* p, int at) {
        return static_cast<uint8_t>(Load<uint16_t>(p + 2 * at) >> 8);
    }
    static float ReadFloat(const uint8_t* p, int at) { return Load<uint16_t>(p + 2 * at) / kUnsigned16Scale; }
    static void WriteByte(uint8_t* p, int at, uint8_t c) {
        Store<uint16_t>(p + 2 * at, static_cast<uint16_t>(c * 257));
    }
    static void WriteFloat(uint8_t* p, int at, const float& c) {
        Store<uint16_t>(p + 2 * at, static_cast<uint16_t>(UnsignedFromFloat(c, kUnsigned16Scale)));
    }
};

struct Snorm16 {
    static uint8_t ReadByte(const uint8_t* p, int at) {
        const int v = Load<int16_t>(p + 2 * at);
        return static_cast<uint8_t>((v > 0 ? v : 0) >> 7);
    }
    static float ReadFloat(const uint8_t* p, int at) { return Load<int16_t>(p + 2 * at) / kSigned16Scale; }
    static void WriteByte(uint8_t* p, int at, uint8_t c) {
        Store<uint16_t>(p + 2 * at, static_cast<uint16_t>((c << 7) | (c >> 1)));
    }
    static void WriteFloat(uint8_t* p, int at, const float& c) {
        Store<int16_t>(p + 2 * at, static_cast<int16_t>(SignedFromFloat(c, kSigned16Scale)));
    }
};

struct Half {
    static float ReadFloat(const uint8_t* p, int at) { return HalfToFloat(Load<uint16_t>(p + 2 * at)); }
    static uint8_t ReadByte(const uint8_t* p, int at) { return UnitFloatToByte(ReadFloat(p, at)); }
    static void WriteFloat(uint8_t* p, int at, const float& c) {
        Store<uint16_t>(p + 2 * at, FloatToHalf(&c));
    }
    static void WriteByte(uint8_t* p, int at, uint8_t c) { WriteFloat(p, at, c / kByteScale); }
};

struct Float {
    static float ReadFloat(const uint8_t* p, int at) { return Load<float>(p + 4 * at); }
    static uint8_t ReadByte(const uint8_t* p, int at) { return UnitFloatToByte(ReadFloat(p, at)); }
    // Copied, not converted, so every bit pattern survives.
    static void WriteFloat(uint8_t* p, int at, const float& c) { std::memcpy(p + 4 * at, &c, 4); }
    static void WriteByte(uint8_t* p, int at, uint8_t c) { Store<float>(p + 4 * at, c / kByteScale); }
};

// Runs body(channel, at) for each channel the row's layout stores, in
// channel order; the positions are constants, so the loop unrolls into the
// code of one layout.
template <size_t Row, class Body, int... I>
void ForStoredChannels(Body& body, std::integer_sequence<int, I...>) {
    constexpr const ChannelLayout& layout = kChannelLayouts[Row];
    ((layout.at[I] != kNotStored ? body(I, layout.at[I]) : void()), ...);
}
template <size_t Row, class Body>
void ForStoredChannels(Body&& body) {
    ForStoredChannels<Row>(body, std::make_integer_sequence<int, 4>{});
}

// Whole-pixel conversions of one table row. Colours travel by value, so
// the channels stay in registers; unstored ones read as full intensity.
template <size_t Row, class E>
struct ChannelByChannel {
    static Color8 ReadBytes(const uint8_t* p) {
        uint8_t c[4] = {255, 255, 255, 255};
        ForStoredChannels<Row>([&](int i, int at) { c[i] = E::ReadByte(p, at); });
        return Color8{c[0], c[1], c[2], c[3]};
    }
    static ColorF ReadFloats(const uint8_t* p) {
        float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        ForStoredChannels<Row>([&](int i, int at) { c[i] = E::ReadFloat(p, at); });
        return ColorF{c[0], c[1], c[2], c[3]};
    }
    static void WriteBytes(uint8_t* p, Color8 color) {
        const uint8_t c[4] = {color.r, color.g, color.b, color.a};
        ForStoredChannels<Row>([&](int i, int at) { E::WriteByte(p, at, c[i]); });
    }
    static void WriteFloats(uint8_t* p, ColorF color) {
        const float c[4] = {color.r, color.g, color.b, color.a};
        ForStoredChannels<Row>([&](int i, int at) { E::WriteFloat(p, at, c[i]); });
    }
};

// Bit fields of one 16-bit word, `at` the field's lowest bit; an n-bit field
// reads as a byte with its bits repeated downwards (n x 17 for four bits).
template <size_t Row>
struct PackedWord16 {
    static constexpr const ChannelLayout& kLayout = kChannelLayouts[Row];
    static uint32_t Field(uint32_t word, int i, int at) {
        return (word >> at) & ((1u << kLayout.fieldBits[i]) - 1);
    }
    static float FieldMax(int i) { return static_cast<float>((1u << kLayout.fieldBits[i]) - 1); }
    static Color8 ReadBytes(const uint8_t* p) {
        const uint32_t word = Load<uint16_t>(p);
        uint8_t c[4] = {255, 255, 255, 255};
        ForStoredChannels<Row>([&](int i, int at) {
            const uint32_t n = Field(word, i, at), bits = kLayout.fieldBits[i];
            c[i] = static_cast<uint8_t>((n << (8 - bits)) | (n >> (2 * bits - 8)));
        });
        return Color8{c[0], c[1], c[2], c[3]};
    }
    static ColorF ReadFloats(const uint8_t* p) {
        const uint32_t word = Load<uint16_t>(p);
        float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        ForStoredChannels<Row>(
            [&](int i, int at) { c[i] = static_cast<float>(Field(word, i, at)) / FieldMax(i); });
        return ColorF{c[0], c[1], c[2], c[3]};
    }
    static void WriteBytes(uint8_t* p, Color8 color) {
        const uint8_t c[4] = {color.r, color.g, color.b, color.a};
        uint32_t word = 0;
        ForStoredChannels<Row>(
            [&](int i, int at) { word |= static_cast<uint32_t>(c[i] >> (8 - kLayout.fieldBits[i])) << at; });
        Store<uint16_t>(p, static_cast<uint16_t>(word));
    }
    static void WriteFloats(uint8_t* p, ColorF color) {
        const float c[4] = {color.r, color.g, color.b, color.a};
        uint32_t word = 0;
        ForStoredChannels<Row>([&](int i, int at) { word |= UnsignedFromFloat(c[i], FieldMax(i)) << at; });
        Store<uint16_t>(p, static_cast<uint16_t>(word));
    }
};

template <size_t Row>
struct PackedRGB9E5 {
    static ColorF ReadFloats(const uint8_t* p) {
        float c[4];
        UnpackRGB9E5(p, c);
        return ColorF{c[0], c[1], c[2], 1.0f};
    }
    static Color8 ReadBytes(const uint8_t* p) {
        const ColorF f = ReadFloats(p);
        return Color8{UnitFloatToByte(f.r), UnitFloatToByte(f.g), UnitFloatToByte(f.b), UnitFloatToByte(f.a)};
    }
    static void WriteBytes(uint8_t* p, Color8 c) {
        const float f[4] = {c.r / kByteScale, c.g / kByteScale, c.b / kByteScale, 1.0f};
        PackRGB9E5(f, p);
    }
    static void WriteFloats(uint8_t* p, ColorF color) {
        const float c[4] = {color.r, color.g, color.b, color.a};
        PackRGB9E5(c, p);
    }
};

// The conversions of a table row, by its element kind.
template <size_t Row, Element = kChannelLayouts[Row].element>
struct RowConversions;
template <size_t Row>
struct RowConversions<Row, Element::kUnorm8> : ChannelByChannel<Row, Unorm8> {};
template <size_t Row>
struct RowConversions<Row, Element::kSnorm8> : ChannelByChannel<Row, Snorm8> {};
template <size_t Row>
struct RowConversions<Row, Element::kUnorm16> : ChannelByChannel<Row, Unorm16> {};
template <size_t Row>
struct RowConversions<Row, Element::kSnorm16> : ChannelByChannel<Row, Snorm16> {};
template <size_t Row>
struct RowConversions<Row, Element::kHalf> : ChannelByChannel<Row, Half> {};
template <size_t Row>
struct RowConversions<Row, Element::kFloat> : ChannelByChannel<Row, Float> {};
template <size_t Row>
struct RowConversions<Row, Element::kPackedWord16> : PackedWord16<Row> {};
template <size_t Row>
struct RowConversions<Row, Element::kPackedRGB9E5> : PackedRGB9E5<Row> {};

// The four conversions of every table row, made from the row at compile time.
struct LayoutCodec {
    Color8 (*readBytes)(const uint8_t* p);
    ColorF (*readFloats)(const uint8_t* p);
    void (*writeBytes)(uint8_t* p, Color8 color);  // null where the row says so
    void (*writeFloats)(uint8_t* p, ColorF color);
};

template <size_t... Row>
constexpr std::array<LayoutCodec, sizeof...(Row)> MakeLayoutCodecs(std::index_sequence<Row...>) {
    return {LayoutCodec{&RowConversions<Row>::ReadBytes, &RowConversions<Row>::ReadFloats,
                        kChannelLayouts[Row].encodesFromBytes ? &RowConversions<Row>::WriteBytes : nullptr,
                        &RowConversions<Row>::WriteFloats}...};
}
constexpr auto kLayoutCodecs = MakeLayoutCodecs(std::make_index_sequence<std::size(kChannelLayouts)>{});

// The codec of a storage code, or null for a code without a layout.
const LayoutCodec* FindCodec(uint32_t code) {
    if (code >= kCodeLimit || kLayoutIndex[code] < 0) return nullptr;
    return &kLayoutCodecs[kLayoutIndex[code]];
}

}  // namespace

uint8_t UnitFloatToByte(float value) {
    return static_cast<uint8_t>(Clamp01(value) * kByteScale + kRoundBias);
}

void DecodePixelToRGBA8(Color8* out, const uint8_t* p, uint32_t code) {
    const LayoutCodec* codec = FindCodec(code);
    if (codec == nullptr) return LogUnsupported(code, __LINE__);
    *out = codec->readBytes(p);
}

void DecodePixel(ColorF* out, const uint8_t* p, uint32_t code) {
    const LayoutCodec* codec = FindCodec(code);
    if (codec == nullptr) return LogUnsupported(code, __LINE__);
    *out = codec->readFloats(p);
}

void EncodePixel(uint8_t* p, const Color8& color, uint32_t code) {
    const LayoutCodec* codec = FindCodec(code);
    if (codec == nullptr || codec->writeBytes == nullptr) return LogUnsupported(code, __LINE__);
    codec->writeBytes(p, color);
}

void EncodePixelFromFloat(uint8_t* p, const ColorF& color, uint32_t formatCode) {
    const LayoutCodec* codec = FindCodec(TextureFormat_StorageCode(formatCode));
    if (codec == nullptr) return LogUnsupported(formatCode, __LINE__);
    codec->writeFloats(p, color);
}

}  // namespace orrery
