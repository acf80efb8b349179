/*
 * Lets scripts create array and cube-array textures, write and read their pixels, apply them, and
 * copy between textures. Apart from creation, an entry point first turns the script's wrapper into
 * a native texture of the expected class. Pixel writes then call a native routine and raise what
 * it reports, as a validation kind or as a pending ValidationError. Pixel reads hand the native
 * routine a callback that makes the managed array, so the colors land straight in it. The copies
 * check both sides before they start, and creation binds the wrapper only once the native texture
 * is ready.
 */
#include "bindings/gfx/layered_texture_bindings.h"

#include <algorithm>

#include "bindings/gfx/texture_validation_script.h"
#include "gfx/gfx_report.h"
#include "gfx/textures/array_texture.h"
#include "gfx/textures/cube_array_texture.h"
#include "gfx/textures/texture_copy.h"
#include "gfx/textures/texture_pixel_data.h"
#include "gfx/textures/validation.h"
#include "image/texture_format_table.h"
#include "objects/identity/change_notification.h"
#include "render/textures/cube_texture.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

constexpr int32_t kPostCreateMode = 4;

// The wrapper's kind is tested before the conversion, so ManagedToNativeObject is given only null
// or an engine wrapper. A null wrapper skips that test and is left to Script_RequireObject.
// Callers use the result without a null test, which relies on the raises not returning.
template <class T>
T* Native(ScriptObject* wrapper, const char* argument, const char* className) {
    if (wrapper != nullptr && !ManagedObject_IsEngineWrapper(wrapper))
        Script_RaiseArgumentError("The object passed as '%s' is not a %s", argument, className);
    EngineObject* native = ManagedToNativeObject(wrapper);
    Script_RequireObject(native, argument);
    // A wrapper of some other engine class gets past the first test and is refused here, by the
    // type of the native object itself, with the same message.
    auto* typed = dynamic_cast<T*>(native);
    if (typed == nullptr)
        Script_RaiseArgumentError("The object passed as '%s' is not a %s", argument, className);
    return typed;
}
ArrayTexture* Array(ScriptObject* wrapper) {
    return Native<ArrayTexture>(wrapper, "texture", "Texture2DArray");
}
CubeArrayTexture* CubeArray(ScriptObject* wrapper) {
    return Native<CubeArrayTexture>(wrapper, "texture", "CubemapArray");
}
// The argument's name is a parameter because a copy takes two textures, and the message has to say
// whether "src" or "dst" was wrong.
TextureBase* AnyTexture(ScriptObject* wrapper, const char* argument) {
    return Native<TextureBase>(wrapper, argument, "Texture");
}

void RaiseIfInvalid(int32_t kind, const EngineObject* texture, const char* operation) {
    TextureScript_RaiseIfInvalid(kind, texture, operation);
}
void RaiseIfPending(const ValidationError& error) {
    // The message goes in as an argument of "%s", not as the format itself, so a percent sign
    // inside it is printed and not interpreted.
    if (error.pending) Script_RaiseArgumentError("%s", error.message.c_str());
}

// The creation shape: the new texture is registered and initialised before
// it is bound, so a refused one never reaches the wrapper.
bool BindCreated(ScriptObject** self, EngineObject* texture) {
    // A null texture means that creation was refused; the script gets false and its wrapper stays
    // unbound.
    if (texture == nullptr) return false;
    ScriptObject* bound = nullptr;
    NativeObject_BindWrapper(&bound, *self, texture);
    EngineObject_SetUpWithMode(texture, kPostCreateMode);
    return true;
}

// A managed array for a read, rooted in `slot`.
template <class Color>
struct ManagedColors {
    ScriptObject* slot = nullptr;
    ScriptClass* klass;
    // Static, with the object passed as `user`, because the maker carries a function pointer and a
    // user value; `user` must be the ManagedColors that Maker put there.
    static Color* Make(void* user, uint64_t count) {
        auto* self = static_cast<ManagedColors*>(user);
        // The limit is tested before the count is narrowed to uint32_t: 4294967297 would otherwise
        // become 1, and the reader would write far past a one-element array. A class that was not
        // found also ends here, with no array made.
        if (self->klass == nullptr || count > uint64_t(INT32_MAX)) return nullptr;
        ScriptSlot_Store(&self->slot, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(),
                                                                self->klass, uint32_t(count)));
        // The reader writes into the array's own elements through this pointer, so `Color` must
        // have the same layout as the elements of `klass`.
        return self->slot != nullptr ? reinterpret_cast<Color*>(ScriptArray_Data(self->slot)) : nullptr;
    }
    // The maker holds `this`, so it is valid only while this object stays in place; ReadColors
    // keeps it as a local across the read.
    ColorArrayMaker<Color> Maker() { return {&Make, this}; }
};
// Looked up on each read, never kept: a class belongs to the runtime that is
// attached now, and one attached later has classes of its own.
ScriptClass* ColorClass() {
    ScriptClass* klass = nullptr;
    Script_FindClass(&klass, "Orrery", "Orrery", "Color");
    return klass;
}
ScriptClass* Color32Class() {
    ScriptClass* klass = nullptr;
    Script_FindClass(&klass, "Orrery", "Orrery", "Color32");
    return klass;
}

template <class Color, class Read>
ScriptObject* ReadColors(ScriptClass* klass, Read&& read) {
    ManagedColors<Color> colors{nullptr, klass};
    ValidationError error;
    Color* data = read(colors.Maker(), &error);
    // A pending error is raised before the data is looked at. Null data without an error reaches
    // the script as a null array.
    RaiseIfPending(error);
    return data != nullptr ? colors.slot : nullptr;
}

template <class Texture, class ApplyFn>
void ApplyChecked(Texture* texture, uint8_t updateMips, uint8_t makeUnreadable, ApplyFn apply) {
    // This test comes before the readable flag is changed, so a refused texture keeps its state.
    // The refusal is reported, not raised, and the script carries on.
    if ((texture->textureFlags & kTextureFlagNoCpuAccess) != 0) {
        Gfx_Report(kLogKindError, texture->instanceId,
                   "Texture " + Gfx_ObjectName(texture) + " does not allow CPU access and cannot be applied");
        return;
    }
    // The notification marks the change from readable to unreadable. A second call with
    // makeUnreadable finds the flag already 0 and fires nothing, as does a texture whose instance
    // id is 0.
    if (makeUnreadable != 0 && texture->readable != 0) {
        texture->readable = 0;
        if (texture->instanceId != 0 && ChangeTrackingEnabled != 0) ChangeNotify_Fire(texture);
    }
    // `apply` is told only about the mips. The readable flag has to be written above this call for
    // the native routine to find it already cleared.
    apply(texture, updateMips != 0);
}

bool Locked(const TextureBase* texture) { return (texture->textureFlags & kTextureFlagNoCpuAccess) != 0; }

// The whole copy's checks of one side.
int32_t WholeCopyCheck(const TextureBase* texture) {
    // The access flag outranks missing data: a texture with both problems answers
    // kValidationNoCpuAccess.
    if (Locked(texture)) return kValidationNoCpuAccess;
    if (texture->CpuData() == nullptr) return kValidationNoCpuData;
    return kValidationOk;
}
// The element copy's checks of one side: the mip, an element count at all,
// a cube texture that stands for a single flat image (its faces cannot be
// copied one by one), then the element itself (a cube's faces count as its
// elements).
int32_t ElementCopyCheck(const TextureBase* texture, int32_t element, int32_t mip) {
    if (mip < 0 || mip >= texture->mipCount) return kValidationBadMip;
    const int32_t count = texture->ElementCount();
    if (count <= 0) return kValidationBadElement;
    const bool cube = dynamic_cast<const CubeTexture*>(texture) != nullptr;
    if (cube && texture->TextureDimension() == 2 && count == 1) return kValidationElementFormat;
    // For dimension 4 the element count is in cubes, so two cubes of six faces allow elements 0 to
    // 11. The product is taken in 64 bits so that a large count cannot overflow.
    const int64_t elements = texture->TextureDimension() == 4 ? int64_t(count) * kCubeFaceCount : count;
    if (element < 0) return kValidationBadMip;
    if (element >= elements) return kValidationBadElement;
    return kValidationOk;
}
// A rectangle of a mip of one side: the mip (6), then the rectangle (kind).
int32_t RegionCheck(const TextureBase* texture, int32_t mip, int32_t x, int32_t y, int64_t width,
                    int64_t height, int32_t kind) {
    if (mip < 0 || mip >= texture->mipCount) return kValidationBadMip;
    // Each mip halves the size, rounded down but not below 1: a width of 10 gives 5, 2 and 1 for
    // mips 1 to 3, then stays at 1. Shifting an int by 32 or more is undefined, hence the cap at
    // 30, which leaves the result the same because it has reached 1 by then.
    const int64_t w = std::max(1, texture->DataWidth() >> std::min(mip, 30));
    const int64_t h = std::max(1, texture->DataHeight() >> std::min(mip, 30));
    // The sums are 64-bit because width and height are, so x + width cannot wrap. In a mip 16
    // wide, x 12 with width 4 passes and width 5 answers `kind`. A size of zero passes, even at x
    // 16.
    if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > w || y + height > h) return kind;
    return kValidationOk;
}
// Blocks of the source format in blocks of the destination's, rounded up.
int64_t ToDestinationBlocks(int64_t size, uint32_t from, uint32_t to, bool horizontal) {
    const TextureFormatDescriptor& a = TextureFormatTable_Entry(from);
    const TextureFormatDescriptor& b = TextureFormatTable_Entry(to);
    // The floor of 1 keeps a table entry with a block size of 0 from causing a division by zero.
    const int64_t fromBlock = std::max<int64_t>(horizontal ? a.blockWidth : a.blockHeight, 1);
    const int64_t toBlock = std::max<int64_t>(horizontal ? b.blockWidth : b.blockHeight, 1);
    // Ten pixels in blocks 4 wide are (10 + 3) / 4 = 3 blocks, which take 3 pixels in a format
    // with blocks 1 wide. The other way, 3 pixels are 3 blocks and take 12. The division must come
    // first, as it does the rounding to whole blocks.
    return (size + fromBlock - 1) / fromBlock * toBlock;
}

}  // namespace

bool ArrayTexture_CreateScript(ScriptObject* self, int32_t width, int32_t height, int32_t sliceCount,
                               int32_t format, int32_t colorSpace, uint32_t flags, int32_t mipLimit,
                               uint8_t extraFlags) {
    ScriptObject* managed = nullptr;
    ScriptSlot_Store(&managed, self);
    // Checked before anything is created, so a missing `self` does not leave behind a texture that
    // no wrapper owns.
    Script_RequireObject(managed, "self");
    const ArrayTextureCreateArgs args{width,      height, sliceCount, format,
                                      colorSpace, flags,  mipLimit,   extraFlags};
    return BindCreated(&managed, ArrayTexture_CreateForScript(kTextureObjectLabel, args));
}

bool CubeArrayTexture_CreateScript(ScriptObject* self, int32_t faceSize, int32_t cubeCount, int32_t format,
                                   uint32_t flags, int32_t mipLimit, uint8_t linear) {
    ScriptObject* managed = nullptr;
    ScriptSlot_Store(&managed, self);
    Script_RequireObject(managed, "self");
    auto* texture = static_cast<CubeArrayTexture*>(CubeArrayTexture_Create(kTextureObjectLabel, 0));
    Object_RegisterNewInstance(texture);
    texture->SetUp();
    // The texture is already registered when Init refuses it, and no wrapper is bound to it yet,
    // so it has to be destroyed here.
    if (!CubeArrayTexture_Init(texture, faceSize, cubeCount, format, flags, mipLimit, linear != 0)) {
        Object_Destroy(texture);
        return false;
    }
    return BindCreated(&managed, texture);
}

void ArrayTexture_SetPixelsScript(ScriptObject* wrapper, const ScriptArraySpan* colors, int32_t slice,
                                  int32_t mip) {
    ArrayTexture* texture = Array(wrapper);
    // A missing span becomes a count of 0 with null data; ArrayTexture_SetPixels decides what that
    // means, and its answer is what gets raised.
    const int64_t count = colors != nullptr ? colors->count : 0;
    const auto* data = colors != nullptr ? static_cast<const Color8*>(colors->data) : nullptr;
    RaiseIfInvalid(ArrayTexture_SetPixels(texture, count, data, slice, mip), texture, "SetPixels32");
}

void CubeArrayTexture_SetPixelsScript(ScriptObject* wrapper, const ScriptArraySpan* colors, int32_t face,
                                      int32_t cubeIndex, int32_t mip) {
    CubeArrayTexture* texture = CubeArray(wrapper);
    const int64_t count = colors != nullptr ? colors->count : 0;
    const auto* data = colors != nullptr ? static_cast<const Color8*>(colors->data) : nullptr;
    RaiseIfInvalid(CubeArrayTexture_SetPixels(texture, count, data, face, cubeIndex, mip), texture,
                   "SetPixels32");
}

void ArrayTexture_SetPixelDataScript(ScriptObject* wrapper, const void* data, int32_t elementSize,
                                     int32_t count, int32_t slice, int32_t mip) {
    ArrayTexture* texture = Array(wrapper);
    // The native call takes the mip before the slice, the reverse of this function's order and of
    // ArrayTexture_SetPixels. Both are int32_t, so swapping them would compile without complaint.
    RaiseIfInvalid(ArrayTexture_SetRawSliceData(texture, data, mip, slice, elementSize, count, 0), texture,
                   "SetPixelData");
}

void CubeArrayTexture_SetPixelDataScript(ScriptObject* wrapper, const void* data, int32_t elementSize,
                                         int32_t count, int32_t face, int32_t cubeIndex, int32_t mip) {
    CubeArrayTexture* texture = CubeArray(wrapper);
    ValidationError error;
    // The outcome arrives through `error` here, not as a returned kind, hence RaiseIfPending. The
    // mip again goes ahead of the face and the cube index.
    CubeArrayTexture_SetRawFaceData(texture, data, mip, face, cubeIndex, elementSize, count, 0, &error);
    RaiseIfPending(error);
}

ScriptObject* ArrayTexture_GetPixelsScript(ScriptObject* wrapper, int32_t slice, int32_t mip) {
    ArrayTexture* texture = Array(wrapper);
    // ColorF and ColorClass() belong together, since the array is made from the class and filled
    // as ColorF; change one only with the other. The lambda can capture `texture` by reference
    // because ReadColors runs it before returning.
    return ReadColors<ColorF>(ColorClass(), [&](ColorArrayMaker<ColorF> maker, ValidationError* error) {
        return ArrayTexture_GetPixelsF(texture, slice, mip, maker, error);
    });
}

ScriptObject* ArrayTexture_GetPixels32Script(ScriptObject* wrapper, int32_t slice, int32_t mip) {
    ArrayTexture* texture = Array(wrapper);
    // The same pairing holds for Color8 and Color32Class().
    return ReadColors<Color8>(Color32Class(), [&](ColorArrayMaker<Color8> maker, ValidationError* error) {
        return ArrayTexture_GetPixels8(texture, slice, mip, maker, error);
    });
}

ScriptObject* CubeArrayTexture_GetPixelsScript(ScriptObject* wrapper, int32_t face, int32_t cubeIndex,
                                               int32_t mip) {
    CubeArrayTexture* texture = CubeArray(wrapper);
    return ReadColors<ColorF>(ColorClass(), [&](ColorArrayMaker<ColorF> maker, ValidationError* error) {
        return CubeArrayTexture_GetPixelsF(texture, face, cubeIndex, mip, maker, error);
    });
}

ScriptObject* CubeArrayTexture_GetPixels32Script(ScriptObject* wrapper, int32_t face, int32_t cubeIndex,
                                                 int32_t mip) {
    CubeArrayTexture* texture = CubeArray(wrapper);
    return ReadColors<Color8>(Color32Class(), [&](ColorArrayMaker<Color8> maker, ValidationError* error) {
        return CubeArrayTexture_GetPixels8(texture, face, cubeIndex, mip, maker, error);
    });
}

void ArrayTexture_ApplyScript(ScriptObject* wrapper, uint8_t updateMips, uint8_t makeUnreadable) {
    // A wrong wrapper raises in Array, whereas a texture without CPU access is only reported by
    // ApplyChecked.
    ApplyChecked(Array(wrapper), updateMips, makeUnreadable, &ArrayTexture_Apply);
}

void CubeArrayTexture_ApplyScript(ScriptObject* wrapper, uint8_t updateMips, uint8_t makeUnreadable) {
    ApplyChecked(CubeArray(wrapper), updateMips, makeUnreadable, &CubeArrayTexture_Apply);
}

void TextureCopy_Whole(ScriptObject* sourceWrapper, ScriptObject* destinationWrapper) {
    TextureBase* source = AnyTexture(sourceWrapper, "src");
    TextureBase* destination = AnyTexture(destinationWrapper, "dst");
    // With both sides at fault, the script hears about the source. Either raise leaves before the
    // copy, so the destination is unchanged.
    RaiseIfInvalid(WholeCopyCheck(source), source, "CopyTexture");
    RaiseIfInvalid(WholeCopyCheck(destination), destination, "CopyTexture");
    Texture_CopyWhole(source, destination);
}

void TextureCopy_Element(ScriptObject* sourceWrapper, int32_t sourceElement, int32_t sourceMip,
                         ScriptObject* destinationWrapper, int32_t destinationElement,
                         int32_t destinationMip) {
    TextureBase* source = AnyTexture(sourceWrapper, "src");
    TextureBase* destination = AnyTexture(destinationWrapper, "dst");
    // Each side's element and mip are checked against that texture alone, so the numbers may
    // differ between source and destination.
    RaiseIfInvalid(ElementCopyCheck(source, sourceElement, sourceMip), source, "CopyTexture");
    RaiseIfInvalid(ElementCopyCheck(destination, destinationElement, destinationMip), destination, "CopyTexture");
    Texture_CopyElementMip(source, sourceElement, sourceMip, destination, destinationElement, destinationMip);
}

void TextureCopy_Region(ScriptObject* sourceWrapper, int32_t sourceElement, int32_t sourceMip, int32_t x,
                        int32_t y, int32_t width, int32_t height, ScriptObject* destinationWrapper,
                        int32_t destinationElement, int32_t destinationMip, int32_t destinationX,
                        int32_t destinationY) {
    TextureBase* source = AnyTexture(sourceWrapper, "src");
    TextureBase* destination = AnyTexture(destinationWrapper, "dst");
    int64_t destinationWidth = width, destinationHeight = height;
    const uint32_t from = source->StoredFormat(), to = destination->StoredFormat();
    // Format 0 is not looked up in the table. If either side has it, the destination rectangle
    // keeps the source's size, and the comparison of block sizes below is skipped as well.
    if (from != 0 && to != 0) {
        destinationWidth = ToDestinationBlocks(width, from, to, true);
        destinationHeight = ToDestinationBlocks(height, from, to, false);
    }
    // The source is checked with the size as the script gave it, which is where a negative one is
    // caught. Rounding can hide it from the destination's check: -1 in blocks 4 wide becomes (-1 +
    // 3) / 4 = 0.
    RaiseIfInvalid(RegionCheck(source, sourceMip, x, y, width, height, kValidationOutOfBounds), source,
                   "CopyTexture");
    // The same rectangle test answers a different kind for the destination, so the two sides can
    // be told apart; a bad mip gives kValidationBadMip on either.
    RaiseIfInvalid(RegionCheck(destination, destinationMip, destinationX, destinationY, destinationWidth,
                               destinationHeight, kValidationEmptyRequest),
                   destination, "CopyTexture");
    // A region copy moves blocks as they are stored: formats whose blocks
    // differ in size cannot share one.
    if (from != 0 && to != 0 && TextureFormatTable_Entry(from).blockBytes != TextureFormatTable_Entry(to).blockBytes)
        RaiseIfInvalid(kValidationUnsupportedFormat, source, "CopyTexture");
    // The copy takes the original width and height, in the source's pixels; the converted sizes
    // served only the destination's bounds check.
    Texture_CopyRegion(source, sourceElement, sourceMip, x, y, width, height, destination, destinationElement,
                       destinationMip, destinationX, destinationY);
}

BindingTable LayeredTextureBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(ArrayTexture_CreateScript),
        ORRERY_ENTRY_POINT(CubeArrayTexture_CreateScript),
        ORRERY_ENTRY_POINT(ArrayTexture_SetPixelsScript),
        ORRERY_ENTRY_POINT(CubeArrayTexture_SetPixelsScript),
        ORRERY_ENTRY_POINT(ArrayTexture_SetPixelDataScript),
        ORRERY_ENTRY_POINT(CubeArrayTexture_SetPixelDataScript),
        ORRERY_ENTRY_POINT(ArrayTexture_GetPixelsScript),
        ORRERY_ENTRY_POINT(ArrayTexture_GetPixels32Script),
        ORRERY_ENTRY_POINT(CubeArrayTexture_GetPixelsScript),
        ORRERY_ENTRY_POINT(CubeArrayTexture_GetPixels32Script),
        ORRERY_ENTRY_POINT(ArrayTexture_ApplyScript),
        ORRERY_ENTRY_POINT(CubeArrayTexture_ApplyScript),
        ORRERY_ENTRY_POINT(TextureCopy_Whole),
        ORRERY_ENTRY_POINT(TextureCopy_Element),
        ORRERY_ENTRY_POINT(TextureCopy_Region),
    };
    return kTable;
}

}  // namespace orrery
