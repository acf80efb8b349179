/*
 * Generates small textures in CPU memory by running a function for each texel, and keeps them in
 * one set from which shaders' default and built-in textures are chosen. BuiltinTextures_CreateAll
 * builds the set, fills the table of defaults by dimension and ends in RegisterDeviceResources,
 * which uploads what has no device holder yet and tells the device which texture stands behind
 * each record. The pixels stay in memory after an upload, so releasing the device textures and
 * registering again restores them on another device. Textures the device cannot support stay null
 * and are passed on as id 0.
 */
#include "gfx/textures/builtin_textures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "core/numeric/half_float.h"
#include "core/memory/memory_label.h"
#include "core/numeric/numeric_conversions.h"
#include "core/numeric/random.h"
#include "gfx/device/texture_service.h"
#include "gfx/gfx_report.h"
#include "image/texture_format_table.h"
#include "objects/types/class_declaration.h"
#include "core/graphics_settings.h"
#include "services/logging/log_report.h"

namespace orrery {

ORRERY_ENGINE_CLASS(GeneratedTexture, ImageTexture_Class(), 3077, kClassStored)

TargetModePair DimensionDefaultTable[7];
// A 4x4 matrix stored row by row, with column i & 3 and row i >> 2. Each value from 0 to 15 occurs
// once, which is what makes the number of lit texels per dither level exact.
const uint8_t kDitherMatrix[16] = {0, 12, 3, 15, 8, 4, 11, 7, 2, 14, 1, 13, 10, 6, 9, 5};

namespace {

constexpr uint16_t kBuiltinTextureLabel = 58;
constexpr uint32_t kGeneratedObjectFlags = 0x7D;
constexpr uint32_t kDefaultObjectFlags = 0x3D;
// The four bytes are equal, so the colour is the same whatever the channel order of the format.
constexpr uint32_t kDefaultColor = 0x80808080u;
constexpr uint32_t kOneByteTexelFormat = 54;

// Falloff: a = unit / (t * steepness + unit), bent to 0 over the knee width
// from the knee on.
constexpr float kFalloffUnit = 1.0f;
constexpr float kFalloffSteepness = 25.0f;
constexpr float kFalloffKnee = 0.8f;
constexpr float kFalloffKneeWidth = 0.2f;
// Noise: the 23 random bits scaled to [0, 1), then to an angle.
constexpr float kNoiseBitsToUnit = 1.0f / 8388608.0f;
constexpr float kTwoPi = 6.2831853f;

BuiltinTextureSet g_set;

// Clamps before scaling and rounds to nearest, so out-of-range results of the generators do not
// wrap: 0.5 becomes 128, 1.2 becomes 255 and -0.3 becomes 0.
uint8_t ToByte(float v) {
    v = std::clamp(v, 0.0f, 1.0f) * 255.0f;
    return uint8_t(v + 0.5f);
}
uint16_t ToWord(float v) {
    v = std::clamp(v, 0.0f, 1.0f) * 65535.0f;
    return uint16_t(v + 0.5f);
}

// Textures made with this follow the project's colour space, while those that pass 8 directly keep
// one format in both.
uint32_t SettingFormat() { return GlobalColorSpace() == kColorSpaceLinear ? 4u : 8u; }

// The low byte of the colour goes first: 0xFFFF7F7F is written as 127, 127, 255, 255. Texels
// longer than four bytes repeat the colour, and shorter ones take just its low bytes.
void WriteColor(uint8_t* texel, int32_t bytes, uint32_t color) {
    for (int32_t i = 0; i < bytes; ++i) texel[i] = uint8_t(color >> (8 * (i & 3)));
}

void Fill(GeneratedTexture* texture, uint32_t color) {
    for (size_t at = 0; at + size_t(texture->texelStride) <= texture->pixels.size();
         at += size_t(std::max(texture->texelStride, 1)))
        WriteColor(&texture->pixels[at], texture->texelStride, color);
}

void Register(GeneratedTexture* texture) { Object_RegisterNewInstance(texture); }

// The dither patterns are one byte per texel whatever the table says of
// their format's pixel size: shaders read them as single bytes.
void OneBytePerTexel(GeneratedTexture* t) {
    // Replaces the storage made by InitStorage, so it must run after it, when the dimensions are
    // set, and before texels are written.
    t->texelStride = 1;
    t->pixels.assign(size_t(t->width) * size_t(t->height) * size_t(t->layers), 0);
}

GeneratedTexture* Allocate(uint16_t label) {
    void* memory = MemoryLabel_Allocate(sizeof(GeneratedTexture), 8, label, __FILE__, __LINE__);
    return new (memory) GeneratedTexture(label);
}

// The stride is rounded down to a multiple of strideRound, so a 16-bit generator always sees whole
// values; 0 or 1 leaves it as it is. The buffer is sized with the unrounded pixel size and
// therefore holds the rounded texels as well. A format whose pixel size is 0 still gets one byte
// per texel here but a stride of 0.
void InitStorage(GeneratedTexture* t, int32_t width, int32_t height, int32_t layers, int32_t dimension,
                 uint32_t format, int32_t strideRound) {
    t->width = width;
    t->height = height;
    t->layers = layers;
    t->dimension = dimension;
    t->format = format;
    const int32_t pixel = int32_t(TextureFormat_PixelBytes(format));
    t->texelStride = strideRound > 1 ? pixel / strideRound * strideRound : pixel;
    t->pixels.assign(size_t(width) * size_t(height) * size_t(layers) * size_t(std::max(pixel, 1)), 0);
    t->mipCountOverride = -1;
}

// Texels are visited row by row with x running fastest. Generators that keep state, such as the
// noise, depend on this order for a repeatable result. The texels are packed at the rounded
// stride.
GeneratedTexture* Generate(const char* name, int32_t width, int32_t height, uint32_t format,
                           TexturePixelGenerator generator, bool applyFirst, int32_t strideRound) {
    GeneratedTexture* t = BuiltinTexture_New(4, kBuiltinTextureLabel);
    t->objectFlags = kGeneratedObjectFlags;
    InitStorage(t, width, height, 1, 2, format, strideRound);
    if (name != nullptr) t->SetName(name);
    uint8_t* texel = t->pixels.data();
    for (int32_t y = 0; y < t->height; ++y)
        for (int32_t x = 0; x < t->width; ++x, texel += t->texelStride)
            generator(t, texel, x, y, width, height);
    t->appliedWith = applyFirst ? 1 : 2;
    return t;
}

template <uint32_t Color>
void ConstantGenerator(GeneratedTexture* t, uint8_t* texel, int32_t, int32_t, int32_t, int32_t) {
    WriteColor(texel, t->texelStride, Color);
}

// The value is the column itself, so the 256 texels of a row run from 0 to 255; wider textures
// would start over at 0.
void RampGenerator(GeneratedTexture* t, uint8_t* texel, int32_t x, int32_t, int32_t, int32_t) {
    std::memset(texel, x & 0xFF, size_t(t->texelStride));
}

// Shared by successive noise texels and set to fixed values in BuiltinTextures_CreateAll before
// the noise texture is generated.
RandomState g_noiseState;

// Each texel holds a random direction: the first and last bytes are the sine, the middle two the
// negated and the plain cosine, each moved from [-1, 1] to [0, 1]. For r = 0 the angle is 0 and
// the bytes are 128, 0, 255, 128.
void NoiseGenerator(GeneratedTexture* t, uint8_t* texel, int32_t, int32_t, int32_t, int32_t) {
    const uint32_t r = Random_Next(&g_noiseState) & 0x7FFFFF;
    const float a = float(r) * kNoiseBitsToUnit * kTwoPi;
    const float h = 0.5f, f = std::sin(a), g = std::cos(a);
    const uint8_t bytes[4] = {ToByte(f * h + h), ToByte(h - g * h), ToByte(g * h + h), ToByte(f * h + h)};
    std::memcpy(texel, bytes, size_t(std::min(t->texelStride, 4)));
}

// Brightness is 1 minus the squared distance from the centre. At 64x64, texel (32, 32) gives 255
// and (0, 32) gives 0; the corners come out negative and are clamped to 0. The lower bound of 1 on
// the half sizes avoids dividing by zero for a one-texel side.
void RadialGenerator(GeneratedTexture* t, uint8_t* texel, int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t hw = w >> 1, hh = h >> 1;
    const float dx = float(x - hw) / float(std::max(hw, 1)), dy = float(y - hh) / float(std::max(hh, 1));
    std::memset(texel, ToByte(1.0f - (dx * dx + dy * dy)), size_t(t->texelStride));
}

void FalloffByte(GeneratedTexture* t, uint8_t* texel, int32_t x, int32_t, int32_t w, int32_t) {
    std::memset(texel, ToByte(Falloff_Evaluate(x, w)), size_t(t->texelStride));
}

// Repeats the value in each 16-bit channel of the texel. With an odd stride the last byte is left
// as it was.
void Write16(uint8_t* texel, int32_t stride, uint16_t value) {
    for (int32_t i = 0; i + 2 <= stride; i += 2) std::memcpy(texel + i, &value, 2);
}

void Falloff16(GeneratedTexture* t, uint8_t* texel, int32_t x, int32_t, int32_t w, int32_t) {
    Write16(texel, t->texelStride, ToWord(Falloff_Evaluate(x, w)));
}

// Serves both half-float layouts: the stride decides whether a texel receives one half or several
// equal ones.
void FalloffHalf(GeneratedTexture* t, uint8_t* texel, int32_t x, int32_t, int32_t w, int32_t) {
    const float f = Falloff_Evaluate(x, w);
    Write16(texel, t->texelStride, FloatToHalf(&f));
}

void CurveByte(GeneratedTexture* t, uint8_t* texel, int32_t x, int32_t y, int32_t w, int32_t h) {
    std::memset(texel, ToByte(Curve_Evaluate(x, y, w, h)), size_t(t->texelStride));
}

void Curve16(GeneratedTexture* t, uint8_t* texel, int32_t x, int32_t y, int32_t w, int32_t h) {
    Write16(texel, t->texelStride, ToWord(Curve_Evaluate(x, y, w, h)));
}

// A one-texel default of a layered dimension, filled with the default colour.
GeneratedTexture* LayeredDefault(const char* name, int32_t dimension, int32_t layers) {
    GeneratedTexture* t = Allocate(kBuiltinTextureLabel);
    Register(t);
    t->objectFlags = kDefaultObjectFlags;
    InitStorage(t, 1, 1, layers, dimension, SettingFormat(), 0);
    t->SetName(name);
    Fill(t, kDefaultColor);
    t->appliedWith = 1;
    return t;
}

void SetWrap(GeneratedTexture* t) { t->wrap[0] = t->wrap[1] = t->wrap[2] = 1; }

// A null texture becomes id 0, which is how a default the device does not support is recorded.
uint32_t IdOf(const GeneratedTexture* t) { return t != nullptr ? uint32_t(t->instanceId) : 0; }

}  // namespace

// Texels are ordered by layer, then row, then column. In the 4x4x16 dither volume, (2, 1) of layer
// 3 is texel (3 * 4 + 1) * 4 + 2 = 54. The coordinates are not checked, and the pointer becomes
// invalid when the pixels are assigned again.
uint8_t* GeneratedTexture::Texel(int32_t x, int32_t y, int32_t layer) {
    const size_t stride = size_t(std::max(texelStride, 1));
    return &pixels[((size_t(layer) * size_t(height) + size_t(y)) * size_t(width) + size_t(x)) * stride];
}

const BuiltinTextureSet& BuiltinTextures_Get() { return g_set; }

// Drops steeply from 1 at x = 0: halfway, at t = 0.5, it is 1 / 13.5, about 0.074. From t = 0.8 a
// linear factor bends it towards 0, so at t = 0.9 the 0.043 of the curve is halved to about 0.021.
float Falloff_Evaluate(int32_t x, int32_t width) {
    // x / width never reaches 1, so the bend alone does not end at 0: at width 1024 the last texel
    // would still store 12 of 65535. Forcing it to 0 makes lookups at the far end come out exactly
    // dark.
    if (x >= width - 1) return 0.0f;
    const float t = float(x) / float(width);
    const float a = kFalloffUnit / (t * kFalloffSteepness + kFalloffUnit);
    if (t >= kFalloffKnee && t <= kFalloffUnit)
        return a * (kFalloffUnit - (t - kFalloffKnee) / kFalloffKneeWidth);
    return a;
}

// Each row is a power curve falling from 1 to 0 along x. The exponent goes from 9 in the first row
// to 1 in the last; halfway down it is 1 + 8 * 0.25 = 3. Dividing by size - 1 makes the outer
// texels hit 0 and 1 exactly, and the lower bound of 1 covers one-texel sides.
float Curve_Evaluate(int32_t x, int32_t y, int32_t width, int32_t height) {
    const float s = float(y) / float(std::max(height - 1, 1));
    const float u = float(x) / float(std::max(width - 1, 1));
    const float exponent = 1.0f + 8.0f * (1.0f - s) * (1.0f - s);
    float v = Srgb_FromLinear(std::pow(1.0f - u, exponent));
    // The last columns are also scaled by the row's position, which makes them 0 in the first row
    // and leaves the last row unchanged. At width 256 this starts at x = 250, since 250 / 255 is
    // just above 0.98.
    if (u >= 0.98f) v *= s;
    return v;
}

// The texture is registered at once, because the uploads and the default records identify it by
// its instance id.
GeneratedTexture* BuiltinTexture_New(int32_t kind, uint16_t memoryLabel) {
    GeneratedTexture* t = Allocate(memoryLabel);
    Register(t);
    t->state = uint16_t(kind);
    return t;
}

GeneratedTexture* BuiltinTexture_CreateGenerated(const char* name, int32_t width, int32_t height,
                                                 uint32_t format, TexturePixelGenerator generator,
                                                 bool applyFirst) {
    return Generate(name, width, height, format, generator, applyFirst, 0);
}
GeneratedTexture* BuiltinTexture_CreateGenerated16(const char* name, int32_t width, int32_t height,
                                                   uint32_t format, TexturePixelGenerator generator) {
    return Generate(name, width, height, format, generator, false, 2);
}
GeneratedTexture* BuiltinTexture_CreateGenerated64(const char* name, int32_t width, int32_t height,
                                                   uint32_t format, TexturePixelGenerator generator) {
    // Rounding the stride to 8 bytes leaves room for whole groups of four 16-bit channels.
    return Generate(name, width, height, format, generator, false, 8);
}

GeneratedTexture* BuiltinTexture_NewCube(const char* name, uint32_t color) {
    GeneratedTexture* t = Allocate(kBuiltinTextureLabel);
    Register(t);
    t->state = 4;
    t->objectFlags = kDefaultObjectFlags;
    InitStorage(t, 1, 1, 6, 4, TextureFormatTable_Entry(SettingFormat()).alternateFormat, 0);
    // The alternate format may have no usable pixel size, which shows as a stride of 0. The
    // storage is then set up again in the ordinary format, since Fill could write no colour
    // otherwise.
    if (t->texelStride == 0) InitStorage(t, 1, 1, 6, 4, SettingFormat(), 0);
    t->SetName(name);
    Fill(t, color);
    return t;
}

// Packs red into the lowest byte to match WriteColor, which writes that byte first: {255, 0, 0, 0}
// becomes 0x000000FF.
GeneratedTexture* CreateSolidColorCube(const char* name, int32_t, Color8 color) {
    return BuiltinTexture_NewCube(
        name, uint32_t(color.r) | uint32_t(color.g) << 8 | uint32_t(color.b) << 16 | uint32_t(color.a) << 24);
}

// Follows the format the device prefers. With no preference (0) it takes the 16-bit curve where
// such formats exist and the 8-bit one elsewhere. An unknown preference is logged and served with
// format 54, so the result is a texture in all cases.
GeneratedTexture* CreateAttenuationTexture(const DeviceCapabilities& caps) {
    constexpr int32_t kWidth = 1024;
    GeneratedTexture* t = nullptr;
    switch (caps.preferredAttenuationFormat) {
        case 0:
            t = caps.sixteenBitFormats != 0
                    ? BuiltinTexture_CreateGenerated16("Attenuation", kWidth, 1, 21, Falloff16)
                    : BuiltinTexture_CreateGenerated("Attenuation", kWidth, 1, 5, FalloffByte, false);
            break;
        case 5:
        case 54:
            t = BuiltinTexture_CreateGenerated("Attenuation", kWidth, 1, caps.preferredAttenuationFormat,
                                               FalloffByte, false);
            break;
        case 21:
            t = BuiltinTexture_CreateGenerated16("Attenuation", kWidth, 1, 21, Falloff16);
            break;
        case 48:
            t = BuiltinTexture_CreateGenerated64("Attenuation", kWidth, 1, 48, FalloffHalf);
            break;
        case 45:
            // One half per texel.
            t = BuiltinTexture_CreateGenerated16("Attenuation", kWidth, 1, 45, FalloffHalf);
            break;
        default:
            Gfx_Report(kLogKindWarning, 0,
                       "Unsupported attenuation texture format " +
                           std::to_string(caps.preferredAttenuationFormat) + "; using format 54");
            t = BuiltinTexture_CreateGenerated("Attenuation", kWidth, 1, 54, FalloffByte, false);
            break;
    }
    SetWrap(t);
    return t;
}

void BuildDitherTextures() {
    GeneratedTexture* dither = BuiltinTexture_New(4, kBuiltinTextureLabel);
    dither->objectFlags = kDefaultObjectFlags;
    InitStorage(dither, 4, 4, 1, 2, 1, 0);
    OneBytePerTexel(dither);
    dither->SetName("Dither");
    // The thresholds are spread over the byte range in steps of 16, from 0 to 240.
    for (int32_t i = 0; i < 16; ++i) std::memset(dither->Texel(i & 3, i >> 2), kDitherMatrix[i] * 16, 1);
    dither->appliedWith = 2;
    g_set.dither = dither;

    // Sixteen 4x4 patterns stacked in one 4x64 texture; level L occupies rows 4L to 4L + 3.
    GeneratedTexture* levels = Allocate(kBuiltinTextureLabel);
    Register(levels);
    levels->objectFlags = kDefaultObjectFlags;
    InitStorage(levels, 4, 64, 1, 2, 1, 0);
    OneBytePerTexel(levels);
    levels->SetName("DitherLevels");
    for (int32_t level = 0; level < 16; ++level)
        for (int32_t i = 0; i < 16; ++i) {
            const int32_t d = kDitherMatrix[i];
            // Levels 0 to 7 light as many texels as their number. From 8 on the test is turned
            // round, so level 15 - L is the exact inverse of level L: level 7 lights the values 0
            // to 6, level 8 the values 7 to 15. Level 0 is empty and level 15 is full, and no
            // level lights exactly 8.
            const bool set = level <= 7 ? d < level : d >= 15 - level;
            *levels->Texel(i & 3, level * 4 + (i >> 2)) = set ? 255 : 0;
        }
    g_set.ditherLevels = levels;

    // Copied from the finished level texture, so the two cannot differ. Without volume support the
    // pointer stays null.
    if (GetGraphicsDeviceCapabilities().volumeTextures != 0) {
        GeneratedTexture* volume = Allocate(kBuiltinTextureLabel);
        Register(volume);
        volume->objectFlags = kDefaultObjectFlags;
        InitStorage(volume, 4, 4, 16, 3, 54, 0);
        OneBytePerTexel(volume);
        volume->SetName("DitherVolume");
        // Slice L is level L: the level texture's rows, one byte per texel.
        for (int32_t layer = 0; layer < 16; ++layer)
            for (int32_t y = 0; y < 4; ++y)
                for (int32_t x = 0; x < 4; ++x)
                    *volume->Texel(x, y, layer) = *levels->Texel(x, layer * 4 + y);
        volume->appliedWith = 1;
        g_set.ditherVolume = volume;
    }
    levels->appliedWith = 1;
}

namespace {

// Every texture of the set, for the uploads and their release.
template <class Visit>
void ForEachTexture(const BuiltinTextureSet& set, Visit visit) {
    // A texture added to the set must be listed here as well, or it is neither uploaded nor
    // released with the others. anyDimensionDefault is absent because it is the same object as
    // defaultFlat.
    GeneratedTexture* const all[] = {
        set.flatNormal,  set.white,           set.clear,        set.noise,       set.red,
        set.grey,        set.greyLinear,      set.ramp,         set.radial,      set.attenuation,
        set.clearCube,   set.defaultFlat,     set.defaultVolume, set.defaultArray, set.defaultCubeArray,
        set.defaultCube, set.dither,          set.ditherLevels, set.ditherVolume, set.curveLookup};
    for (GeneratedTexture* t : all)
        if (t != nullptr) visit(t);
}

}  // namespace

// Returns false, with no holder left on the texture, when there is no device, no pixels, or the
// device refuses the texture or its data. A repeated call replaces the earlier device texture.
bool GeneratedTexture_Upload(GeneratedTexture* t) {
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device == nullptr || t == nullptr || t->pixels.empty()) return false;
    GeneratedTexture_ReleaseDevice(t, device);
    TextureVolumeDesc desc;
    desc.width = t->width;
    desc.height = t->height;
    // The dither patterns keep one byte per texel whatever their format's
    // pixel size: the device gets them in the one-byte format shaders read.
    desc.format = t->texelStride == 1 && TextureFormat_PixelBytes(t->format) != 1 ? kOneByteTexelFormat : t->format;
    desc.dimension = t->dimension;
    // Layers are a volume's depth, an array's slices, or the faces of a
    // cube or a cube array, six to each of the device's cube layers.
    constexpr int32_t kCubeFaces = 6;
    if (t->dimension == 3)
        desc.depth = t->layers;
    else if (t->dimension == 4 || t->dimension == 6)
        desc.slices = std::max(t->layers / kCubeFaces, 1);
    else
        desc.slices = t->layers;
    DeviceTextureHolder* holder = DeviceTextureHolder_New(uint32_t(t->instanceId));
    DeviceTextureHolder_SetDebugName(holder, t->GetName());
    if (!DeviceTextureHolder_Create(device, holder, desc)) {
        DeviceTextureHolder_Release(holder);
        return false;
    }
    // The box spans all layers, so faces, slices or depth go up in one call from the contiguous
    // pixels.
    const DeviceBox box{0, 0, 0, t->width, t->height, t->layers};
    if (!device->UpdateTexture(holder->nativeTexture, 0, box, t->pixels.data(), t->pixels.size())) {
        // The native texture exists by now, so it has to be destroyed as well as the holder; when
        // the creation itself failed, releasing the holder was enough.
        GfxTextureService_Destroy(device, holder);
        DeviceTextureHolder_Release(holder);
        return false;
    }
    holder->state = kHolderClaimed;
    holder->claimingTextureId = uint32_t(t->instanceId);
    // The registry keeps the device texture from here on.
    GfxTextureService_Register(uint32_t(t->instanceId), holder, holder->nativeTexture);
    holder->nativeTexture = {};
    t->deviceHolder = holder;
    return true;
}

// Clearing the pointer makes a second call do nothing and lets RegisterDeviceResources upload the
// texture again from its pixels.
void GeneratedTexture_ReleaseDevice(GeneratedTexture* t, GraphicsDevice* device) {
    if (t == nullptr || t->deviceHolder == nullptr) return;
    GfxTextureService_Destroy(device, t->deviceHolder);
    DeviceTextureHolder_Release(t->deviceHolder);
    t->deviceHolder = nullptr;
}

void BuiltinTextures_ReleaseDeviceTextures(GraphicsDevice* device) {
    ForEachTexture(g_set, [device](GeneratedTexture* t) { GeneratedTexture_ReleaseDevice(t, device); });
}

void BuiltinTextures_Reset() {
    // The device textures' registry entries go; the device, which may be
    // gone already, keeps what it was given.
    BuiltinTextures_ReleaseDeviceTextures(nullptr);
    // The set is emptied after the release, which still needs its pointers to reach the holders.
    g_set = BuiltinTextureSet{};
    for (TargetModePair& record : DimensionDefaultTable) TargetModePair_Reset(&record);
}

// Can be called again: the earlier set is reset first. The order matters in places, since the
// default records read the ids of textures already made and the registration at the end covers the
// finished set.
void BuiltinTextures_CreateAll() {
    if (g_set.created != 0) BuiltinTextures_Reset();
    g_set.created = 1;
    // Starting from the same state each time gives the same noise texture on each run.
    g_noiseState = {123456789u, 362436069u, 521288629u, 88675123u};
    const uint32_t setting = SettingFormat();
    const DeviceCapabilities caps = GetGraphicsDeviceCapabilities();

    g_set.flatNormal =
        BuiltinTexture_CreateGenerated("FlatNormal", 4, 4, 8, ConstantGenerator<0xFFFF7F7Fu>, false);
    g_set.white =
        BuiltinTexture_CreateGenerated("White", 4, 4, setting, ConstantGenerator<0xFFFFFFFFu>, false);
    g_set.clear = BuiltinTexture_CreateGenerated("Clear", 4, 4, setting, ConstantGenerator<0u>, false);
    g_set.noise = BuiltinTexture_CreateGenerated("Noise", 16, 16, 8, NoiseGenerator, false);
    g_set.red = BuiltinTexture_CreateGenerated("Red", 4, 4, setting, ConstantGenerator<0x000000FFu>, true);
    g_set.grey = BuiltinTexture_CreateGenerated("Grey", 4, 4, setting, ConstantGenerator<0x7F7F7F7Fu>, false);
    g_set.greyLinear =
        BuiltinTexture_CreateGenerated("GreyLinear", 4, 4, 8, ConstantGenerator<0x7F7F7F7Fu>, false);
    g_set.ramp = BuiltinTexture_CreateGenerated("Ramp", 256, 2, 8, RampGenerator, false);
    g_set.radial = BuiltinTexture_CreateGenerated("Radial", 64, 64, 54, RadialGenerator, false);
    SetWrap(g_set.ramp);
    SetWrap(g_set.radial);

    g_set.attenuation = CreateAttenuationTexture(caps);
    g_set.clearCube = BuiltinTexture_NewCube("ClearCube", 0);
    g_set.defaultFlat = BuiltinTexture_CreateGenerated("DefaultFlat", 16, 16, setting,
                                                       ConstantGenerator<kDefaultColor>, false);
    // These three depend on device support. Where it is missing the pointer stays null and the
    // default record below gets id 0.
    if (caps.volumeTextures != 0) g_set.defaultVolume = LayeredDefault("DefaultVolume", 3, 1);
    if (caps.textureArrays != 0) g_set.defaultArray = LayeredDefault("DefaultArray", 5, 1);
    if (caps.cubeArrays != 0) g_set.defaultCubeArray = LayeredDefault("DefaultCubeArray", 6, 6);
    g_set.defaultCube = BuiltinTexture_NewCube("DefaultCube", kDefaultColor);

    // The index is the texture dimension, the same number InitStorage was given: 2 flat, 3 volume,
    // 4 cube, 5 array, 6 cube array.
    const GeneratedTexture* defaults[7] = {
        nullptr,           g_set.anyDimensionDefault, g_set.defaultFlat,     g_set.defaultVolume,
        g_set.defaultCube, g_set.defaultArray,        g_set.defaultCubeArray};
    for (uint32_t i = 0; i < 7; ++i) {
        TargetModePair& record = DimensionDefaultTable[i];
        record.textureId = IdOf(defaults[i]);
        record.dimension = i;
        // A required dimension of 1 accepts any texture, and entry 0 is not checked while it has
        // none. A mismatch is only logged; the record keeps the texture.
        if ((record.textureId != 0 || i != 0) && record.requiredDimension != 1 &&
            record.requiredDimension != i)
            LogReport_Simple(("Default texture of dimension " + std::string(TextureDimension_Name(i)) +
                              " does not fit its shader property, which needs " +
                              TextureDimension_Name(record.requiredDimension))
                                 .c_str(),
                             __FILE__, __LINE__);
        record.value = 0;
        record.flag = 0;
    }
    TargetModePair_SetChecked(&g_set.flatDefaultRecord, IdOf(g_set.defaultFlat), 2, 0, 1, "DefaultFlat");
    TargetModePair_SetChecked(&g_set.arrayDefaultRecord, IdOf(g_set.defaultArray), 5, 0, 1, "DefaultArray");

    BuildDitherTextures();
    // Chosen as for the attenuation: 16 bits per channel where supported, else the same curve in
    // bytes.
    g_set.curveLookup = caps.sixteenBitFormats != 0
                            ? BuiltinTexture_CreateGenerated16("CurveLookup", 256, 64, 21, Curve16)
                            : BuiltinTexture_CreateGenerated("CurveLookup", 256, 64, 5, CurveByte, false);
    SetWrap(g_set.curveLookup);
    g_set.anyDimensionDefault = g_set.defaultFlat;
    // Comes last because it uploads the whole set. Without a current device it returns at once,
    // and the pixels wait for a later call.
    RegisterDeviceResources();
}

namespace {

// The texture behind built-in record k.
const GeneratedTexture* RecordTexture(int32_t k) {
    const BuiltinTextureSet& s = g_set;
    const GeneratedTexture* const table[kBuiltinTextureRecordCount] = {
        s.white,      s.clear,        s.red,          s.grey,       s.grey,        s.greyLinear,
        s.greyLinear, s.ramp,         s.ramp,         s.flatNormal, s.clearCube,   s.clear,
        s.clear,      s.clear,        s.white,        s.clear,      s.clear,       s.clear,
        s.dither,     s.ditherVolume, s.ditherLevels, s.noise,      s.curveLookup, s.clearCube};
    return table[k];
}

}  // namespace

// May be repeated: textures that already have a holder are not uploaded again, and one whose
// upload failed is tried anew. The records are all set each time.
void RegisterDeviceResources() {
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device == nullptr) return;
    ForEachTexture(g_set, [](GeneratedTexture* t) {
        if (t->deviceHolder == nullptr) GeneratedTexture_Upload(t);
    });
    for (int32_t k = 0; k < kBuiltinTextureRecordCount; ++k) {
        const GeneratedTexture* t = RecordTexture(k);
        // A record whose texture is missing is still set, with id 0 and dimension 0, so the device
        // does not keep an earlier entry.
        device->SetBuiltinTexture(k, EngineTextureId{IdOf(t)}, t != nullptr ? t->dimension : 0);
    }
}

bool BuiltinResource_Find(uint32_t builtinId, BuiltinResourceRecord* out) {
    const uint32_t k = builtinId - kBuiltinTexturePropertyBase;
    // The subtraction is unsigned and wraps for ids below the base, hence the separate test. When
    // the id is outside the range, out is left untouched.
    if (builtinId < kBuiltinTexturePropertyBase || k >= uint32_t(kBuiltinTextureRecordCount)) return false;
    const GeneratedTexture* t = RecordTexture(int32_t(k));
    *out = BuiltinResourceRecord{IdOf(t), t != nullptr ? uint32_t(t->dimension) : 0};
    return true;
}

}  // namespace orrery
