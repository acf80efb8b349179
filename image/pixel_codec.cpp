#include "image/pixel_codec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/numeric/half_float.h"
#include "image/pack_rgb9e5.h"
#include "image/texture_format_table.h"
#include "services/format_string.h"
#include "services/log_report.h"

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

// Components stored per code: count and the element width.
int ComponentCount(uint32_t code) {
    switch (code) {
        case 5:
        case 9:
        case 21:
        case 25:
        case 45:
        case 49:
            return 1;
        case 6:
        case 10:
        case 22:
        case 26:
        case 46:
        case 50:
            return 2;
        case 7:
        case 11:
        case 23:
        case 27:
        case 51:
            return 3;
        default:
            return 4;
    }
}

void Channels(ColorF* out, const float* v, int n) {
    out->r = v[0];
    out->g = n > 1 ? v[1] : 1.0f;
    out->b = n > 2 ? v[2] : 1.0f;
    out->a = n > 3 ? v[3] : 1.0f;
}

}  // namespace

uint8_t UnitFloatToByte(float value) {
    return static_cast<uint8_t>(Clamp01(value) * kByteScale + kRoundBias);
}

void DecodePixelToRGBA8(Color8* out, const uint8_t* p, uint32_t code) {
    uint8_t c[4] = {255, 255, 255, 255};
    switch (code) {
        case 5:
        case 6:
        case 7:
        case 8:
            std::memcpy(c, p, ComponentCount(code));
            break;
        case 58:
            c[0] = p[2];
            c[1] = p[1];
            c[2] = p[0];
            break;
        case 59:
            c[0] = p[2];
            c[1] = p[1];
            c[2] = p[0];
            c[3] = p[3];
            break;
        case 88:
            c[0] = p[1];
            c[1] = p[2];
            c[2] = p[3];
            c[3] = p[0];
            break;
        case 54:
            c[3] = p[0];
            break;
        case 9:
        case 10:
        case 11:
        case 12:
            for (int i = 0; i < ComponentCount(code); ++i)
                c[i] = static_cast<uint8_t>(std::max<int>(static_cast<int8_t>(p[i]), 0) * 2);
            break;
        case 21:
        case 22:
        case 23:
        case 24:
            for (int i = 0; i < ComponentCount(code); ++i)
                c[i] = static_cast<uint8_t>(Load<uint16_t>(p + 2 * i) >> 8);
            break;
        case 25:
        case 26:
        case 27:
        case 28:
            for (int i = 0; i < ComponentCount(code); ++i)
                c[i] = static_cast<uint8_t>(std::max<int>(Load<int16_t>(p + 2 * i), 0) >> 7);
            break;
        case 66:
        case 67: {
            const uint16_t w = Load<uint16_t>(p);
            const uint8_t n[4] = {uint8_t(w >> 12), uint8_t((w >> 8) & 15), uint8_t((w >> 4) & 15),
                                  uint8_t(w & 15)};
            // 66 holds R G B A from the top nibble down, 67 A R G B.
            const int order[2][4] = {{0, 1, 2, 3}, {1, 2, 3, 0}};
            for (int i = 0; i < 4; ++i) c[i] = static_cast<uint8_t>(n[order[code == 67][i]] * 17);
            break;
        }
        case 69: {
            const uint16_t w = Load<uint16_t>(p);
            const uint32_t r = w >> 11, g = (w >> 5) & 63, b = w & 31;
            c[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
            c[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
            c[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
            break;
        }
        case 45:
        case 46:
        case 48:
        case 49:
        case 50:
        case 51:
        case 52:
        case 73:
        case 89: {
            ColorF f;
            DecodePixel(&f, p, code);
            c[0] = UnitFloatToByte(f.r);
            c[1] = UnitFloatToByte(f.g);
            c[2] = UnitFloatToByte(f.b);
            c[3] = UnitFloatToByte(f.a);
            break;
        }
        default:
            LogUnsupported(code, __LINE__);
            return;
    }
    *out = Color8{c[0], c[1], c[2], c[3]};
}

void DecodePixel(ColorF* out, const uint8_t* p, uint32_t code) {
    float v[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    switch (code) {
        case 5:
        case 6:
        case 7:
        case 8:
        case 54:
        case 58:
        case 59:
        case 88: {
            Color8 c;
            DecodePixelToRGBA8(&c, p, code);
            *out = ColorF{c.r / kByteScale, c.g / kByteScale, c.b / kByteScale, c.a / kByteScale};
            return;
        }
        case 9:
        case 10:
        case 11:
        case 12:
            for (int i = 0; i < ComponentCount(code); ++i) v[i] = static_cast<int8_t>(p[i]) / kSigned8Scale;
            break;
        case 21:
        case 22:
        case 23:
        case 24:
            for (int i = 0; i < ComponentCount(code); ++i)
                v[i] = Load<uint16_t>(p + 2 * i) / kUnsigned16Scale;
            break;
        case 25:
        case 26:
        case 27:
        case 28:
            for (int i = 0; i < ComponentCount(code); ++i) v[i] = Load<int16_t>(p + 2 * i) / kSigned16Scale;
            break;
        case 45:
        case 46:
        case 48:
            for (int i = 0; i < ComponentCount(code); ++i) v[i] = HalfToFloat(Load<uint16_t>(p + 2 * i));
            break;
        case 49:
        case 50:
        case 51:
        case 52:
            for (int i = 0; i < ComponentCount(code); ++i) v[i] = Load<float>(p + 4 * i);
            break;
        case 66:
        case 67: {
            const uint16_t w = Load<uint16_t>(p);
            const float n[4] = {float(w >> 12), float((w >> 8) & 15), float((w >> 4) & 15), float(w & 15)};
            const int order[2][4] = {{0, 1, 2, 3}, {1, 2, 3, 0}};
            for (int i = 0; i < 4; ++i) v[i] = n[order[code == 67][i]] / 15.0f;
            break;
        }
        case 69: {
            const uint16_t w = Load<uint16_t>(p);
            v[0] = (w >> 11) / 31.0f;
            v[1] = ((w >> 5) & 63) / 63.0f;
            v[2] = (w & 31) / 31.0f;
            break;
        }
        case 73:
            UnpackRGB9E5(p, v);
            v[3] = 1.0f;
            break;
        case 89:
            v[0] = Load<float>(p + 4);
            v[1] = Load<float>(p + 8);
            v[2] = Load<float>(p + 12);
            v[3] = Load<float>(p);
            break;
        default:
            LogUnsupported(code, __LINE__);
            return;
    }
    Channels(out, v, code == 54 ? 4 : ComponentCount(code));
}

void EncodePixel(uint8_t* p, const Color8& color, uint32_t code) {
    const uint8_t c[4] = {color.r, color.g, color.b, color.a};
    switch (code) {
        case 5:
        case 6:
        case 7:
        case 8:
            std::memcpy(p, c, ComponentCount(code));
            return;
        case 54:
            p[0] = c[3];
            return;
        case 58:
            p[0] = c[2];
            p[1] = c[1];
            p[2] = c[0];
            return;
        case 59:
            p[0] = c[2];
            p[1] = c[1];
            p[2] = c[0];
            p[3] = c[3];
            return;
        case 88:
            p[0] = c[3];
            p[1] = c[0];
            p[2] = c[1];
            p[3] = c[2];
            return;
        case 9:
        case 10:
        case 11:
        case 12:
            for (int i = 0; i < ComponentCount(code); ++i) p[i] = static_cast<uint8_t>(c[i] >> 1);
            return;
        case 21:
        case 22:
        case 23:
        case 24:
            for (int i = 0; i < ComponentCount(code); ++i)
                Store<uint16_t>(p + 2 * i, static_cast<uint16_t>(c[i] * 257));
            return;
        case 25:
        case 26:
        case 27:
        case 28:
            for (int i = 0; i < ComponentCount(code); ++i)
                Store<uint16_t>(p + 2 * i, static_cast<uint16_t>((c[i] << 7) | (c[i] >> 1)));
            return;
        case 45:
        case 46:
        case 48:
            for (int i = 0; i < ComponentCount(code); ++i) {
                const float f = c[i] / kByteScale;
                Store<uint16_t>(p + 2 * i, FloatToHalf(&f));
            }
            return;
        case 49:
        case 50:
        case 51:
        case 52:
            for (int i = 0; i < ComponentCount(code); ++i) Store<float>(p + 4 * i, c[i] / kByteScale);
            return;
        case 66:
            Store<uint16_t>(p, static_cast<uint16_t>((c[0] & 0xF0) << 8 | (c[1] & 0xF0) << 4 | (c[2] & 0xF0) |
                                                     (c[3] >> 4)));
            return;
        case 67:
            Store<uint16_t>(p, static_cast<uint16_t>((c[3] & 0xF0) << 8 | (c[0] & 0xF0) << 4 | (c[1] & 0xF0) |
                                                     (c[2] >> 4)));
            return;
        case 69:
            Store<uint16_t>(p, static_cast<uint16_t>((c[0] & 0xF8) << 8 | (c[1] & 0xFC) << 3 | (c[2] >> 3)));
            return;
        case 73: {
            const float f[4] = {c[0] / kByteScale, c[1] / kByteScale, c[2] / kByteScale, 1.0f};
            PackRGB9E5(f, p);
            return;
        }
        default:
            LogUnsupported(code, __LINE__);
            return;
    }
}

void EncodePixelFromFloat(uint8_t* p, const ColorF& color, uint32_t formatCode) {
    const uint32_t code = TextureFormat_StorageCode(formatCode);
    const float c[4] = {color.r, color.g, color.b, color.a};
    switch (code) {
        case 5:
        case 6:
        case 7:
        case 8:
        case 58:
        case 59:
        case 88:
            EncodePixel(p,
                        Color8{UnitFloatToByte(c[0]), UnitFloatToByte(c[1]), UnitFloatToByte(c[2]),
                               UnitFloatToByte(c[3])},
                        code);
            return;
        case 54:
            p[0] = UnitFloatToByte(c[3]);
            return;
        case 9:
        case 10:
        case 11:
        case 12:
            for (int i = 0; i < ComponentCount(code); ++i)
                p[i] = static_cast<uint8_t>(SignedFromFloat(c[i], kSigned8Scale));
            return;
        case 25:
        case 26:
        case 27:
        case 28:
            for (int i = 0; i < ComponentCount(code); ++i)
                Store<int16_t>(p + 2 * i, static_cast<int16_t>(SignedFromFloat(c[i], kSigned16Scale)));
            return;
        case 21:
        case 22:
        case 23:
        case 24:
            for (int i = 0; i < ComponentCount(code); ++i)
                Store<uint16_t>(p + 2 * i, static_cast<uint16_t>(UnsignedFromFloat(c[i], kUnsigned16Scale)));
            return;
        case 45:
        case 46:
        case 48:
            for (int i = 0; i < ComponentCount(code); ++i) Store<uint16_t>(p + 2 * i, FloatToHalf(&c[i]));
            return;
        case 49:
        case 50:
        case 51:
        case 52:
            std::memcpy(p, c, 4 * static_cast<size_t>(ComponentCount(code)));
            return;
        case 66:
        case 67: {
            uint32_t n[4];
            for (int i = 0; i < 4; ++i) n[i] = UnsignedFromFloat(c[i], 15.0f);
            const uint32_t w = code == 66 ? (n[0] << 12 | n[1] << 8 | n[2] << 4 | n[3])
                                          : (n[3] << 12 | n[0] << 8 | n[1] << 4 | n[2]);
            Store<uint16_t>(p, static_cast<uint16_t>(w));
            return;
        }
        case 69:
            Store<uint16_t>(p, static_cast<uint16_t>(UnsignedFromFloat(c[0], 31.0f) << 11 |
                                                     UnsignedFromFloat(c[1], 63.0f) << 5 |
                                                     UnsignedFromFloat(c[2], 31.0f)));
            return;
        case 73:
            PackRGB9E5(c, p);
            return;
        case 89: {
            const float argb[4] = {c[3], c[0], c[1], c[2]};
            std::memcpy(p, argb, 16);
            return;
        }
        default:
            LogUnsupported(formatCode, __LINE__);
            return;
    }
}

}  // namespace orrery
