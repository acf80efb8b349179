/*
 * Implements the script calls that create, resize, read, write, apply and upload textures. A
 * typical call rejects a null texture through Required, lets a check or a texture service produce
 * a validation kind, and has TextureScript_RaiseIfInvalid turn a failing kind into a script error;
 * a few calls log and return false or null instead. Pixel reads allocate the managed array first
 * and let the service fill it, while pixel writes hand the script's span to the service with its
 * count. Creation goes through one shared routine that binds the script wrapper after the native
 * texture has been initialised. The table at the end fixes which functions scripts can reach and
 * which parameters describe their arrays.
 */
#include "bindings/gfx/texture_data_bindings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bindings/gfx/texture_validation_script.h"
#include "bindings/gfx/texture_settings_bindings.h"
#include "gfx/device/texture_service.h"
#include "gfx/gfx_report.h"
#include "gfx/render_settings.h"
#include "gfx/textures/cube_array_texture.h"
#include "gfx/textures/texture_pixel_data.h"
#include "core/numeric/numeric_conversions.h"
#include "image/atlas/rect_pack.h"
#include "image/format_queries.h"
#include "image/texture_format_table.h"
#include "objects/identity/change_notification.h"
#include "render/textures/cube_texture.h"
#include "scripting/managed_strings.h"
#include "scripting/script_errors.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The dimension value that marks a cube texture, both when TextureDimension() is compared and when
// an upload is described; the other uploads below pass 2 and 3.
constexpr int32_t kCubeDimension = 4;

// Returns its argument so that the check can sit inside a call expression. Callers dereference the
// texture straight afterwards, so they rely on Script_RequireObject not returning for null.
TextureBase* Required(TextureBase* texture) {
    Script_RequireObject(texture, "texture");
    return texture;
}

// Readable: the texture keeps its CPU copy, has one, and it can be used now.
int32_t ReadableKind(const TextureBase* texture) {
    // The three tests share one error kind, so a script cannot tell a texture marked unreadable
    // from one whose CPU copy is absent.
    if (!texture->IsReadable() || texture->CpuData() == nullptr || !texture->CheckCpuData())
        return kValidationNoCpuData;
    return kValidationOk;
}
int32_t LevelKind(const TextureBase* texture, int32_t level) {
    // Levels count from 0: with a mipCount of 5, levels 0 to 4 pass, while -1 and 5 give
    // kValidationBadMip.
    return level >= 0 && level < texture->mipCount ? kValidationOk : int32_t(kValidationBadMip);
}
// The first failing kind of the checks, in their order.
int32_t FirstFailing(std::initializer_list<int32_t> kinds) {
    // The list is built before this loop starts, so each check has already run even when an
    // earlier one failed. A check added to a list must therefore not depend on the ones before it
    // having passed.
    for (const int32_t kind : kinds)
        if (kind != kValidationOk) return kind;
    return kValidationOk;
}

// Halves the size once per level and stops at 1: 256 at level 3 gives 32, and 256 at level 10
// gives 1. The clamp keeps the shift count defined for a 32-bit value, so a negative level reads
// as level 0 here and the caller must have the real level judged elsewhere.
int32_t LevelSize(int32_t size, int32_t level) { return std::max(size >> std::clamp(level, 0, 30), 1); }

// A new managed array of `length` elements of the class, rooted in `slot`;
// null when the length is no 32-bit count or the runtime made none.
template <class T>
T* NewArray(ScriptObject** slot, ScriptClass* klass, int64_t length) {
    // Tested in 64 bits before the cast to uint32_t below, which would otherwise turn a negative
    // or oversized length into a wrong but plausible one.
    if (length < 0 || length > INT32_MAX) return nullptr;
    // The array goes into the slot before its data address is taken, so it is already rooted while
    // the caller fills it.
    ScriptSlot_Store(slot, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), klass, uint32_t(length)));
    return *slot != nullptr ? reinterpret_cast<T*>(ScriptArray_Data(*slot)) : nullptr;
}
// Paired with ColorF in the reads below: the service writes ColorF values straight into the
// array's storage, so the managed struct and ColorF must keep the same layout.
ScriptClass* ColorClass() { return ManagedClass_Require("Orrery", "Orrery", "Color"); }
// Paired with Color8 in Texture_GetPixels32, under the same layout rule as ColorClass.
ScriptClass* Color32Class() { return ManagedClass_Require("Orrery", "Orrery", "Color32"); }

// The colours of a read: made first (15 when they cannot be), then filled
// by the service, whose kind is raised.
template <class Color, class Fill>
ScriptObject* ReadInto(TextureBase* texture, ScriptClass* klass, int64_t length, const char* operation,
                       Fill&& fill) {
    // Holds the array for the length of the call; NewArray writes to it through the slot address.
    ScriptObject* result = nullptr;
    Color* data = NewArray<Color>(&result, klass, length);
    // The fill runs only when there is storage to write to. Either failure is raised before the
    // return, so a script does not receive a partly filled array.
    TextureScript_RaiseIfInvalid(data == nullptr ? int32_t(kValidationResultArray) : fill(data), texture, operation);
    return result;
}

const ColorF* Colors(const ScriptArraySpan* span) {
    return span != nullptr ? static_cast<const ColorF*>(span->data) : nullptr;
}
// A span with a null data pointer counts as empty whatever its count says, which keeps this in
// agreement with Colors: a null pointer is paired with a count of 0.
int64_t Count(const ScriptArraySpan* span) { return span != nullptr && span->data != nullptr ? span->count : 0; }

// The linear variant the format is stored as.
int32_t LinkedFormat(int32_t format) {
    return int32_t(TextureFormatTable_Entry(uint32_t(format)).relatedFormatB);
}

// Shared construction: create makes the native object and init gives it size and format. The
// wrapper is checked first, so a bad one is refused before a native object exists. The order
// register, set up, init, bind, final set-up matters, because init works on a registered object
// and binding must wait until init has succeeded.
template <class Create, class Init>
bool CreateForWrapper(ScriptObject* managed, Create&& create, Init&& init) {
    ScriptObject* self = nullptr;
    ScriptSlot_Store(&self, managed);
    ManagedObject_RequireWrapperToBind(self, "self");
    TextureBase* texture = create();
    Object_RegisterNewInstance(texture);
    EngineObject_SetUp(texture);
    if (!init(texture)) {
        // The wrapper has not been bound yet, so destroying the native object leaves no script
        // object pointing at it.
        Object_Destroy(texture);
        return false;
    }
    ScriptObject* bound = nullptr;
    NativeObject_BindWrapper(&bound, self, texture);
    // The construct-mode set-up comes last, when the texture is initialised and already has its
    // wrapper.
    EngineObject_SetUpWithMode(texture, kScriptConstructSetUpMode);
    return true;
}

}  // namespace

// The requested format is swapped for its linked one before validation, and the linear flag
// travels separately in the description. False means that the validation refused the description
// and the new texture was destroyed.
bool Texture_CreateCubeLike(ScriptObject* self, int32_t width, int32_t height, int32_t format, bool linear,
                            int32_t mipCount) {
    return CreateForWrapper(
        self, [] { return CubeTexture_Create(kCubeLikeTextureLabel); },
        [&](TextureBase* texture) {
            const CubeTextureCreateDesc desc{width, height, uint32_t(LinkedFormat(format)), linear, mipCount};
            return CubeTexture_ValidateCreate(static_cast<CubeTexture*>(texture), desc);
        });
}

bool Texture_CreateImage(ScriptObject* self, int32_t width, int32_t height, int32_t format, bool mipChain,
                         bool linear) {
    return CreateForWrapper(
        self, [] { return static_cast<TextureBase*>(ImageTexture_Create(kTextureObjectLabel, 0)); },
        [&](TextureBase* texture) {
            // Scripts pass linear while Reinitialize takes an sRGB flag, hence the negation.
            if (!texture->Reinitialize(width, height, format, !linear, mipChain)) return false;
            // Set after Reinitialize has succeeded; a refused texture is destroyed by
            // CreateForWrapper without reaching this line.
            static_cast<ImageTexture*>(texture)->readableFlag = 1;
            return true;
        });
}

bool Texture_CreateImageB(ScriptObject* self, int32_t width, int32_t height, int32_t depth, int32_t format,
                          bool mipChain) {
    return CreateForWrapper(
        self, [] { return static_cast<TextureBase*>(ImageTexture_Create(kTextureObjectLabel, 0)); },
        [&](TextureBase* texture) {
            auto* image = static_cast<ImageTexture*>(texture);
            // The mip argument is a number here rather than a flag: 1 asks for the chain and 0
            // does not.
            if (!Texture3D_InitStorage(image, width, height, depth, format, false, mipChain ? 1 : 0, 0, 0, true))
                return false;
            image->readableFlag = 1;
            return true;
        });
}

// Same construction as Texture_CreateImage, but a refusal is raised as an argument error instead
// of being returned, so a script calling this form has no result to test.
void Texture_CreateImageC(ScriptObject* self, int32_t width, int32_t height, int32_t format, bool mipChain,
                          bool linear) {
    if (!Texture_CreateImage(self, width, height, format, mipChain, linear))
        Script_RaiseArgumentError("Failed to create the texture: its size or format is not supported");
}

bool Texture_Reinitialize(TextureBase* texture, int32_t width, int32_t height, int32_t format, bool mipChain) {
    Required(texture);
    // An unreadable texture is logged and answered with false rather than raised, so the script
    // continues with the texture unchanged.
    if (!texture->IsReadable()) {
        Gfx_Report(kLogKindError, texture->instanceId,
                   "Texture " + Gfx_ObjectName(texture) + " is not readable; it cannot be reinitialised");
        return false;
    }
    // The sRGB reading comes from the format the caller asked for. It has to be taken here,
    // because the format passed on below has been replaced through the table's links.
    const bool srgb = (TextureFormatTable_Entry(uint32_t(format)).flags & kFormatFlagSrgbVariant) != 0;
    return texture->Reinitialize(width, height, LinkedFormat(LinkedFormat(format)), srgb, mipChain);
}

// A resize keeps the format and level chain; the sRGB reading is the one the
// project's colour space gives (a gamma project never samples as sRGB).
bool Texture_Resize(TextureBase* texture, int32_t width, int32_t height) {
    Required(texture);
    // The level chain is carried over as a yes or no: a texture with one level stays without a
    // chain, and one with several asks for a chain at the new size rather than for its old level
    // count.
    return texture->Reinitialize(width, height, int32_t(texture->StoredFormat()),
                                 Texture_ModeGatedValue(texture) != 0, texture->mipCount > 1);
}

// Takes the format in script numbering and translates it before use. The sRGB reading comes from
// Texture_ModeGatedValue as in Texture_Resize, not from the format.
bool Texture_ReinitializeMapped(TextureBase* texture, int32_t width, int32_t height, int32_t formatCode,
                                bool mipChain) {
    Required(texture);
    return texture->Reinitialize(width, height, FormatCode_TranslateScriptCode(formatCode),
                                 Texture_ModeGatedValue(texture) != 0, mipChain);
}

// Writes the whole buffer and renames the texture when that succeeds. A failure is logged with the
// name that was asked for, the old name stays, and the script gets false instead of an error.
bool Texture_SetDataWithName(TextureBase* texture, const ScriptStringView* name, const ScriptArraySpan* data) {
    Required(texture);
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, const_cast<ScriptStringView*>(name));
    ScriptStringArg_Marshal(&arg);
    const int32_t kind =
        TextureBuffer_WriteAll(texture, data != nullptr ? data->data : nullptr, data != nullptr ? data->count : 0);
    if (kind == kValidationOk) {
        texture->SetName(ShortString_CStr(arg.text));
    } else {
        ValidationError error;
        FormatValidationError(kind, texture, "SetData", &error);
        Gfx_Report(kLogKindError, texture->instanceId,
                   error.message + " (data '" + ShortString_CStr(arg.text) + "')");
    }
    // Both branches above read arg.text, so the marshalled name is released after them, once for
    // either outcome.
    ShortString_Destroy(arg.text);
    return kind == kValidationOk;
}

// Reads from the current target into the texture at x, y. The rectangle arrives as floats and is
// cut to whole pixels before the service checks it.
void Texture_ReadPixels(TextureBase* texture, const RectF* rect, int32_t x, int32_t y, bool updateLevels) {
    Required(texture);
    Script_RequireObject(rect, "source");
    // Truncated toward zero; values past the 32-bit range saturate rather
    // than wrap (the bound is the largest float below 2^31), NaN reads 0.
    static constexpr float kLargestBelowTwo31 = 2147483520.0f;
    // -1.7 becomes -1 and 3e9 becomes 2147483520. The NaN test comes first because std::clamp
    // would let NaN through, and converting it to an integer is undefined.
    const auto truncated = [](float value) {
        if (std::isnan(value)) return int32_t{0};
        return int32_t(std::clamp(std::trunc(value), float(INT32_MIN), kLargestBelowTwo31));
    };
    // Level 0 is the one written. The flip argument is true when the device's texture targets are
    // not upright, and updateLevels goes on to the service.
    TextureScript_RaiseIfInvalid(Texture_ReadTargetPixels(texture, 0, truncated(rect->x), truncated(rect->y),
                                                    truncated(rect->width), truncated(rect->height), x, y,
                                                    g_capabilityRecord.textureTargetsUpright == 0, updateLevels),
                           texture, "ReadPixels");
}

// Errors come by two routes: readability and level are checked up front and raised as kinds, while
// the write itself reports through a ValidationError that is raised afterwards.
void Texture_SetPixelsSpan(TextureBase* texture, const ScriptArraySpan* colors, int32_t level) {
    constexpr const char* kOperation = "SetPixels";
    Required(texture);
    TextureScript_RaiseIfInvalid(FirstFailing({ReadableKind(texture), LevelKind(texture, level)}), texture, kOperation);
    ValidationError error;
    Texture_SetPixelsF(texture, Colors(colors), Count(colors), level, &error);
    // The message is passed as an argument to "%s", so a percent sign inside it, for instance from
    // a texture name, is not read as a format.
    if (error.pending) Script_RaiseArgumentError("%s", error.message.c_str());
}

namespace {

// count elements of elementSize bytes from source (available bytes there),
// at element x of face y (cube textures) or of the level.
void SetPixelDataBody(TextureBase* texture, int32_t x, int32_t y, int32_t count, int32_t elementSize,
                      const void* source, int64_t available, int32_t level) {
    constexpr const char* kOperation = "SetPixelData";
    Required(texture);
    // Widened before multiplying: 70000 elements of 70000 bytes come to 4.9 billion, which would
    // overflow 32 bits and could slip past the size test.
    const int64_t bytes = int64_t(count) * elementSize;
    // 100 elements of 4 bytes need 400 available bytes; with 399 the call is refused as source too
    // small. The same kind covers negative counts or element sizes and totals above
    // kTextureDataMaxBytes.
    const bool sized = count >= 0 && elementSize >= 0 && available >= bytes && bytes <= kTextureDataMaxBytes;
    TextureScript_RaiseIfInvalid(FirstFailing({ReadableKind(texture), LevelKind(texture, level),
                                         sized ? int32_t(kValidationOk) : int32_t(kValidationSourceTooSmall)}),
                           texture, kOperation);
    ValidationError error;
    // In a cube texture y selects the face. Other textures have no use for it here, so a nonzero y
    // is turned into a bad-element error, raised below like the errors of the two write calls.
    if (texture->TextureDimension() == kCubeDimension)
        CubeTexture_SetRawFaceData(texture, source, level, y, elementSize, count, x, &error);
    else if (y != 0)
        FormatValidationError(kValidationBadElement, texture, kOperation, &error);
    else
        Texture_SetRawMipData(texture, source, level, elementSize, count, x, &error);
    if (error.pending) Script_RaiseArgumentError("%s", error.message.c_str());
}

}  // namespace

// The span's count is used as a byte count, which matches the uint8_t element type declared for it
// in the table. A null span gives a null source with 0 bytes available.
void Texture_SetPixelDataChecked(TextureBase* texture, int32_t x, int32_t y, int32_t count, int32_t elementSize,
                                 const ScriptArraySpan* data, int32_t level) {
    SetPixelDataBody(texture, x, y, count, elementSize, data != nullptr ? data->data : nullptr, Count(data), level);
}

void Texture_SetPixelData(TextureBase* texture, ScriptObject* data, int32_t x, int32_t y, int32_t count,
                          int32_t level) {
    Script_RequireObject(data, "data");
    // Asking the runtime for the element size lets one entry serve arrays of different element
    // types. An array of 10 four-byte elements offers 40 bytes, and count is then in elements, not
    // bytes.
    const int32_t elementSize = int32_t(g_scriptRuntime.ScriptRuntime_ArrayElementSize(data));
    SetPixelDataBody(texture, x, y, count, elementSize, ScriptArray_Data(data),
                     int64_t(ScriptArray_RawLength(data)) * elementSize, level);
}

// Nothing tells how far raw memory reaches: the caller's count is taken as
// what it holds.
void Texture_SetPixelDataRaw(TextureBase* texture, const void* data, int32_t x, int32_t y, int32_t count,
                             int32_t level) {
    Script_RequireObject(data, "data");
    // With an element size of 1, count is in bytes. Passing it as the available size too means the
    // size test refuses just a negative count or one above kTextureDataMaxBytes.
    SetPixelDataBody(texture, x, y, count, 1, data, count, level);
}

// Only readability is checked here. The rectangle, level and element reach the service as given,
// and the kind it returns is raised.
void Texture_SetPixelsRegion(TextureBase* texture, int32_t x, int32_t y, int32_t width, int32_t height,
                             const ScriptArraySpan* colors, int32_t level, int32_t element) {
    constexpr const char* kOperation = "SetPixels";
    Required(texture);
    TextureScript_RaiseIfInvalid(ReadableKind(texture), texture, kOperation);
    // The caller's count goes through: the service refuses fewer colours
    // than the region holds.
    TextureScript_RaiseIfInvalid(
        Texture_WriteRegionF(texture, x, y, width, height, Count(colors), Colors(colors), level, element), texture,
        kOperation);
}

void Texture_SetPixelsFace(TextureBase* texture, const ScriptArraySpan* colors, int32_t face, int32_t level) {
    constexpr const char* kOperation = "SetPixels";
    Required(texture);
    TextureScript_RaiseIfInvalid(ReadableKind(texture), texture, kOperation);
    // Faces are square, so the width serves for both sides: a 128-wide cube at level 2 writes 32
    // by 32, or 1024 colours. LevelSize clamps a bad level for this sum only; the level itself
    // goes to the service unclamped, to be judged there.
    const int32_t size = LevelSize(texture->DataWidth(), level);
    TextureScript_RaiseIfInvalid(
        Texture_WriteRegionF(texture, 0, 0, size, size, Count(colors), Colors(colors), level, face), texture,
        kOperation);
}

// Returns a copy of the CPU bytes, so later changes to the texture do not show in the array. Null
// is returned only for an unreadable texture without CPU data; a readable one without data gives
// an empty array.
ScriptObject* Texture_GetRawData(TextureBase* texture) {
    constexpr const char* kOperation = "GetRawTextureData";
    Required(texture);
    const uint8_t* data = texture->CpuData();
    if (data == nullptr && !texture->IsReadable()) {
        Gfx_Report(kLogKindError, texture->instanceId,
                   "Texture " + Gfx_ObjectName(texture) + " is not readable; its raw data cannot be read");
        return nullptr;
    }
    const uint64_t size = data != nullptr ? texture->CpuDataSize() : 0;
    // Checked while the size is still unsigned, before the cast to int64_t in the allocation
    // below.
    if (size > uint64_t(kTextureDataMaxBytes)) TextureScript_RaiseIfInvalid(kValidationResultArray, texture, kOperation);
    ScriptObject* result = nullptr;
    uint8_t* bytes = NewArray<uint8_t>(&result, ScriptBuiltinClasses->byteClass, int64_t(size));
    if (bytes == nullptr) TextureScript_RaiseIfInvalid(kValidationResultArray, texture, kOperation);
    // An empty texture may have a null data pointer, which must not be handed to memcpy even for 0
    // bytes.
    if (size != 0) std::memcpy(bytes, data, size_t(size));
    return result;
}

ScriptObject* Texture_GetPixelsRegion(TextureBase* texture, int32_t x, int32_t y, int32_t width, int32_t height,
                                      int32_t level) {
    constexpr const char* kOperation = "GetPixels";
    Required(texture);
    TextureScript_RaiseIfInvalid(ReadableKind(texture), texture, kOperation);
    const int64_t length = int64_t(width) * height;
    // A region too large for a managed array returns null instead of raising: 50000 by 50000 is
    // 2.5 billion colours, above INT32_MAX.
    if (width != 0 && (length < 0 || length > INT32_MAX)) return nullptr;
    return ReadInto<ColorF>(texture, ColorClass(), length, kOperation, [&](ColorF* out) {
        return Texture_ReadRegionF(texture, x, y, width, height, level, out, 0);
    });
}

ScriptObject* Texture_GetPixels32(TextureBase* texture, int32_t level) {
    constexpr const char* kOperation = "GetPixels32";
    Required(texture);
    // The level has to be proven valid before it is used as a shift count below, since the
    // std::min there limits it from above but not from below.
    TextureScript_RaiseIfInvalid(FirstFailing({ReadableKind(texture), LevelKind(texture, level)}), texture, kOperation);
    const TextureFormatDescriptor& format = TextureFormatTable_Entry(texture->StoredFormat());
    // Block-compressed levels do not shrink below one block. With 4 by 4 blocks, a 16-wide texture
    // at level 3 would be 2 wide but counts as 4. The lower bound of 1 covers formats whose table
    // entry gives no block size.
    const int32_t block = std::max<int32_t>(std::min(format.blockWidth, format.blockHeight), 1);
    const int64_t w = std::max(texture->DataWidth() >> std::min(level, 30), block);
    const int64_t h = std::max(texture->DataHeight() >> std::min(level, 30), block);
    // The same w * h sizes the array and is given to the service as its capacity, so the two must
    // be changed together.
    return ReadInto<Color8>(texture, Color32Class(), w * h, kOperation,
                            [&](Color8* out) { return Texture_ReadLevel8(texture, level, out, w * h); });
}

ScriptObject* Texture_GetPixelsFace(TextureBase* texture, int32_t face, int32_t level) {
    constexpr const char* kOperation = "GetPixels";
    Required(texture);
    TextureScript_RaiseIfInvalid(ReadableKind(texture), texture, kOperation);
    // Same square-face sizing as Texture_SetPixelsFace, so a face that was read can be written
    // back with an array of the same length.
    const int32_t size = LevelSize(texture->DataWidth(), level);
    return ReadInto<ColorF>(texture, ColorClass(), int64_t(size) * size, kOperation, [&](ColorF* out) {
        return Texture_ReadRegionF(texture, 0, 0, size, size, level, out, face);
    });
}

ScriptObject* Texture_GetPixelsVolume(TextureBase* texture, int32_t level) {
    constexpr const char* kOperation = "GetPixels";
    Required(texture);
    TextureScript_RaiseIfInvalid(ReadableKind(texture), texture, kOperation);
    // All three sides shrink with the level: 32 by 32 by 16 at level 2 is 8 * 8 * 4 = 256 colours.
    // The first factor is widened so that the product is formed in 64 bits; a length above
    // INT32_MAX then fails in NewArray and is raised.
    const int64_t length = int64_t(LevelSize(texture->DataWidth(), level)) * LevelSize(texture->DataHeight(), level) *
                           LevelSize(texture->DataDepth(), level);
    return ReadInto<ColorF>(texture, ColorClass(), length, kOperation,
                            [&](ColorF* out) { return Texture_ReadVolumeF(texture, level, out, length); });
}

// Reads element 0 and returns the colour through out. Just the null texture is checked here;
// coordinates and level are left to Texture_ReadPixel.
void Texture_GetPixel(TextureBase* texture, int32_t x, int32_t y, int32_t level, ColorF* out) {
    *out = Texture_ReadPixel(Required(texture), x, y, level, 0);
}

// Scripts pass level and element before u and v, while Texture_SamplePixel takes u and v first.
// The reordering must be kept, because the int and float arguments would convert into each other
// without an error.
void Texture_GetPixelFiltered(TextureBase* texture, int32_t level, int32_t element, float u, float v,
                              ColorF* out) {
    *out = Texture_SamplePixel(Required(texture), u, v, level, element);
}

// Like Texture_GetPixel, but with the element chosen by the caller.
void Texture_PixelRead2(TextureBase* texture, int32_t x, int32_t y, int32_t level, int32_t element, ColorF* out) {
    *out = Texture_ReadPixel(Required(texture), x, y, level, element);
}

// Like Texture_GetPixelFiltered, but fixed to element 0 and with u and v ahead of the level.
void Texture_PixelRead3(TextureBase* texture, float u, float v, int32_t level, ColorF* out) {
    *out = Texture_SamplePixel(Required(texture), u, v, level, 0);
}

void Texture_Apply(TextureBase* texture, bool updateLevels, bool makeUnreadable) {
    Required(texture);
    // Logged and skipped before any state changes, so the texture also keeps its readable state
    // when makeUnreadable was asked for.
    if ((texture->textureFlags & kTextureFlagNoCpuAccess) != 0) {
        Gfx_Report(kLogKindError, texture->instanceId,
                   "Texture " + Gfx_ObjectName(texture) + " does not allow CPU access and cannot be applied");
        return;
    }
    if (makeUnreadable && texture->IsReadable()) {
        // Cleared before the apply calls below, so they run on a texture that is already marked
        // unreadable. The IsReadable test keeps a second call from sending another change
        // notification.
        texture->ClearReadable();
        // Listeners are told only about textures that have an instance id, and only while change
        // tracking is on.
        if (texture->instanceId != 0 && ChangeTrackingEnabled != 0) ChangeNotify_Fire(texture);
    }
    // Set ahead of both branches, so either apply call finds the request pending.
    texture->applyPending = 1;
    if (updateLevels)
        texture->ApplyWithLevels();
    else
        texture->ApplyWithoutLevels();
}

// This and the next two are separate entry points with the same behaviour; a change made in
// Texture_Apply reaches all of them.
void Texture_ApplyB(TextureBase* texture, bool updateLevels, bool makeUnreadable) {
    Texture_Apply(texture, updateLevels, makeUnreadable);
}
void Texture_ApplyC(TextureBase* texture, bool updateLevels, bool makeUnreadable) {
    Texture_Apply(texture, updateLevels, makeUnreadable);
}
void Texture_ApplyD(TextureBase* texture, bool updateLevels, bool makeUnreadable) {
    Texture_Apply(texture, updateLevels, makeUnreadable);
}

bool Texture_LoadBytes(TextureBase* texture, const uint8_t* data, int32_t count) {
    return Texture_LoadImage(Required(texture), data, count);
}

// A null span becomes a null pointer with a count of 0, which Texture_LoadImage is left to judge.
bool Texture_LoadBytesSpan(TextureBase* texture, const ScriptArraySpan* data) {
    return Texture_LoadImage(Required(texture), data != nullptr ? static_cast<const uint8_t*>(data->data) : nullptr,
                             Count(data));
}

// Packs rectangles into one square of the given size and writes their placements to out, in input
// order. False means that they did not fit.
bool Texture_PackAtlas(const ScriptArraySpan* sizes, int32_t size, int32_t padding, ScriptArrayRecord* out) {
    Script_RequireObject(out, "rects");
    const int64_t count = std::max<int64_t>(Count(sizes), 0);
    std::vector<PackRectSize> packed(static_cast<size_t>(count));
    // The script's elements are copied as raw bytes, so their layout must match PackRectSize. The
    // count was raised to at least 0 above, which keeps the vector size and this byte count valid.
    if (count != 0) std::memcpy(packed.data(), sizes->data, size_t(count) * sizeof(PackRectSize));
    std::vector<PackRectPosition> positions(packed.size());
    std::vector<int32_t> pages(packed.size());
    int32_t pageCount = 0;
    // A packing that needs a second page counts as not fitting, since the result describes a
    // single atlas. The pageCount test must stay on the right of &&, because PackRects sets the
    // value.
    const bool fitted = PackRects(packed, float(size), float(size), float(padding), positions, pages, &pageCount) &&
                        pageCount <= 1;
    LabeledArray<RectF> rects;
    LabeledArray_Init(rects, kBindingTempLabel);
    if (fitted) {
        LabeledArray_Resize(rects, packed.size());
        // The position comes from the packer, while width and height are the input values without
        // padding.
        for (size_t i = 0; i < packed.size(); ++i)
            rects.data[i] = RectF{positions[i].x, positions[i].y, packed[i].width, packed[i].height};
    }
    // Runs for both outcomes; when the packing failed, the list written back is empty.
    OutArrayWriteBack(&rects, out);
    return fitted;
}

uint8_t* Texture_AllocElements(TextureBase* texture, int64_t n) {
    return ElementAllocator_AllocN(Required(texture), n);
}

uint8_t* Texture_BufferOp1(TextureBase* texture, int32_t level, int32_t element) {
    int32_t kind = kValidationOk;
    // Gives the address of the texture's own bytes, not a copy, so writes through it change the
    // texture. The kind is raised before the pointer is returned.
    uint8_t* data = TextureBuffer_LevelPointer(Required(texture), level, element, &kind);
    TextureScript_RaiseIfInvalid(kind, texture, "GetPixelData");
    return data;
}

namespace {

// The level's bytes: the size or the offset.
int64_t LevelBytes(TextureBase* texture, int32_t level, int32_t element, bool offset) {
    // One lookup yields both numbers and the flag picks one. For a level of 64 bytes starting at
    // byte 256, Texture_BufferOp2 returns 64 and Texture_BufferOp3 returns 256.
    uint64_t at = 0, size = 0;
    TextureScript_RaiseIfInvalid(Texture_LocateLevelBytes(Required(texture), level, element, &at, &size), texture,
                           "GetPixelData");
    return int64_t(offset ? at : size);
}

}  // namespace

int64_t Texture_BufferOp2(TextureBase* texture, int32_t level, int32_t element) {
    return LevelBytes(texture, level, element, false);
}
int64_t Texture_BufferOp3(TextureBase* texture, int32_t level, int32_t element) {
    return LevelBytes(texture, level, element, true);
}
int64_t Texture_BufferOp4(TextureBase* texture) {
    // The check comes before the size is read, so a texture without usable data raises an error
    // instead of reporting a size.
    TextureScript_RaiseIfInvalid(TextureBuffer_CheckWhole(Required(texture)), texture, "GetRawTextureData");
    return int64_t(texture->CpuDataSize());
}
// Takes bytes for one level of one element. The byte count goes to the service, and a refusal is
// raised under the SetPixelData name.
void Texture_BufferOp5(TextureBase* texture, const void* data, int64_t byteCount, int32_t level, int32_t element) {
    TextureScript_RaiseIfInvalid(TextureBuffer_WriteLevel(Required(texture), data, byteCount, level, element), texture,
                           "SetPixelData");
}
// The reading counterpart of Texture_BufferOp5: the caller supplies the memory, and capacity tells
// the service how much it may fill.
void Texture_BufferOp6(TextureBase* texture, void* out, int64_t capacity, int32_t level, int32_t element) {
    TextureScript_RaiseIfInvalid(TextureBuffer_ReadLevel(Required(texture), out, capacity, level, element), texture,
                           "GetPixelData");
}
void Texture_BufferOp7(TextureBase* texture, const void* data, int64_t byteCount) {
    TextureScript_RaiseIfInvalid(TextureBuffer_WriteAll(Required(texture), data, byteCount), texture,
                           "LoadRawTextureData");
}
// Copies the whole buffer into the caller's memory; Texture_BufferOp4 gives the size that memory
// needs.
void Texture_BufferOp8(TextureBase* texture, void* out, int64_t capacity) {
    TextureScript_RaiseIfInvalid(TextureBuffer_ReadAll(Required(texture), out, capacity), texture, "GetRawTextureData");
}

namespace {

// The upload shape shared by the three classes: the description, the
// shared record held across the upload, then the sampler.
void UploadDescribed(TextureBase* texture, const TextureVolumeDesc& desc, const ScriptArraySpan* data) {
    DeviceTextureHolder* holder = texture->DeviceRecord();
    // The extra reference keeps the device record alive until the upload call has returned; it is
    // dropped right after.
    if (holder != nullptr) DeviceTextureHolder_Retain(holder);
    const auto* image = dynamic_cast<const ImageTexture*>(texture);
    // Only an ImageTexture supplies a handle of its own. For other classes an empty handle is
    // passed, and the upload has just the device record to go by.
    const TextureHandle native = image != nullptr ? image->deviceTexture : TextureHandle{};
    const bool uploaded = DeviceTexture_UploadDescribed(GetGraphicsDevice(), holder, native, desc,
                                                        data != nullptr ? data->data : nullptr,
                                                        uint64_t(std::max<int64_t>(Count(data), 0)));
    DeviceTextureHolder_Release(holder);
    if (!uploaded)
        Gfx_Report(kLogKindError, texture->instanceId,
                   "Texture " + Gfx_ObjectName(texture) +
                       " was not uploaded: it has no device texture yet or the data holds fewer bytes than its "
                       "first level");
    // Reached after a failed upload as well, so the sampler is brought up to date in both cases.
    texture->UpdateSampler();
}

// Depth and dimension come from the caller because they differ by texture class; size, format and
// level count are read from the texture.
TextureVolumeDesc DescribeTexture(const TextureBase* texture, int32_t depth, int32_t dimension) {
    TextureVolumeDesc desc;
    desc.width = texture->DataWidth();
    desc.height = texture->DataHeight();
    desc.depth = depth;
    desc.slices = 0;
    desc.format = texture->StoredFormat();
    desc.dimension = dimension;
    desc.mipCount = texture->mipCount;
    desc.reserved0 = 1;
    desc.reserved1 = 0;
    return desc;
}

}  // namespace

void Texture_UploadRegion(TextureBase* texture, const ScriptArraySpan* data) {
    Required(texture);
    // Dimension 2 with a depth of 1: a flat texture.
    UploadDescribed(texture, DescribeTexture(texture, 1, 2), data);
}
void Texture_UploadRegionB(TextureBase* texture, const ScriptArraySpan* data) {
    Required(texture);
    // A cube is described with a depth of 1 too; the dimension value is what sets it apart from
    // the flat case.
    UploadDescribed(texture, DescribeTexture(texture, 1, kCubeDimension), data);
}
void Texture_UploadRegionC(TextureBase* texture, const ScriptArraySpan* data) {
    Required(texture);
    // Dimension 3 is the one case that passes the texture's real depth.
    UploadDescribed(texture, DescribeTexture(texture, texture->DataDepth(), 3), data);
}

// -1 lies below the valid range, so LevelKind would refuse it as a level.
int32_t Texture_NoLevel() { return -1; }

// Returns the live CPU address, which is null when the texture has no CPU copy; callers must test
// it.
uint8_t* Texture_DataPointer0(TextureBase* texture) { return Required(texture)->CpuData(); }

int32_t Texture_HeightField(TextureBase* texture) { return Required(texture)->DataHeight(); }

BindingTable TextureDataBindings() {
    // The numbers in the array descriptions are parameter positions counted from 0, with the
    // texture as 0. For Texture_SetPixelsRegion, 5 is colors and 1 to 4 are x, y, width and
    // height; for Texture_SetPixelDataChecked, 5, 1, 2, 3, 6, 4 are data, x, y, count, level and
    // elementSize. Reordering a function's parameters means changing its entry here as well.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(Texture_CreateCubeLike),   ORRERY_ENTRY_POINT(Texture_CreateImage),
        ORRERY_ENTRY_POINT(Texture_CreateImageB),     ORRERY_ENTRY_POINT(Texture_CreateImageC),
        ORRERY_ENTRY_POINT(Texture_Reinitialize),     ORRERY_ENTRY_POINT(Texture_Resize),
        ORRERY_ENTRY_POINT_WITH(Texture_SetPixelData, ArrayArgument<1, uint8_t>{}, LevelData<1, 2, 3, 4, 5>{}),
        ORRERY_ENTRY_POINT_WITH(Texture_SetPixelDataRaw, LevelData<1, 2, 3, 4, 5>{}),
        ORRERY_ENTRY_POINT_WITH(Texture_SetPixelsSpan, ArrayArgument<1, ColorF>{}),
        ORRERY_ENTRY_POINT_WITH(Texture_SetPixelDataChecked, ArrayArgument<5, uint8_t>{},
                                LevelData<5, 1, 2, 3, 6, 4>{}),
        ORRERY_ENTRY_POINT_WITH(Texture_SetPixelsRegion, ArrayArgument<5, ColorF>{},
                                RegionArray<5, 1, 2, 3, 4>{}),
        ORRERY_ENTRY_POINT_WITH(Texture_SetPixelsFace, ArrayArgument<1, ColorF>{}),
        ORRERY_ENTRY_POINT(Texture_GetRawData),       ORRERY_ENTRY_POINT(Texture_GetPixelsRegion),
        ORRERY_ENTRY_POINT(Texture_GetPixels32),      ORRERY_ENTRY_POINT(Texture_GetPixelsFace),
        ORRERY_ENTRY_POINT(Texture_GetPixelsVolume),  ORRERY_ENTRY_POINT(Texture_GetPixel),
        ORRERY_ENTRY_POINT(Texture_GetPixelFiltered), ORRERY_ENTRY_POINT(Texture_Apply),
        ORRERY_ENTRY_POINT(Texture_PackAtlas),        ORRERY_ENTRY_POINT_NULL_ADDRESS(Texture_LoadBytes, 1),
        ORRERY_ENTRY_POINT(Texture_LoadBytesSpan),    ORRERY_ENTRY_POINT(Texture_ApplyB),
        ORRERY_ENTRY_POINT(Texture_ApplyC),           ORRERY_ENTRY_POINT(Texture_ApplyD),
        ORRERY_ENTRY_POINT(Texture_PixelRead2),       ORRERY_ENTRY_POINT(Texture_PixelRead3),
        ORRERY_ENTRY_POINT(Texture_NoLevel),          ORRERY_ENTRY_POINT(Texture_DataPointer0),
        ORRERY_ENTRY_POINT(Texture_HeightField),      ORRERY_ENTRY_POINT(Texture_ReinitializeMapped),
        ORRERY_ENTRY_POINT(Texture_SetDataWithName),  ORRERY_ENTRY_POINT(Texture_ReadPixels),
        ORRERY_ENTRY_POINT(Texture_AllocElements),    ORRERY_ENTRY_POINT(Texture_BufferOp1),
        ORRERY_ENTRY_POINT(Texture_BufferOp2),        ORRERY_ENTRY_POINT(Texture_BufferOp3),
        ORRERY_ENTRY_POINT(Texture_BufferOp4),        ORRERY_ENTRY_POINT(Texture_BufferOp5),
        ORRERY_ENTRY_POINT(Texture_BufferOp6),        ORRERY_ENTRY_POINT(Texture_BufferOp7),
        ORRERY_ENTRY_POINT(Texture_BufferOp8),        ORRERY_ENTRY_POINT(Texture_UploadRegion),
        ORRERY_ENTRY_POINT(Texture_UploadRegionB),    ORRERY_ENTRY_POINT(Texture_UploadRegionC),
    };
    return kTable;
}

}  // namespace orrery
