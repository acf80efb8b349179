/*
 * Gives scripts their entry points for render textures: creation, descriptor access, pixel upload,
 * binding, release, and the extra state of the updatable kind. Calls arrive through the rows that
 * RenderTextureBindings returns; small templates there check the texture argument and forward to
 * an engine function or a field, while the longer operations have bodies of their own.
 * Configuration lives in the texture's desc and surfaces are created from it later, so a whole
 * descriptor can be set only while no surfaces exist. Updatable textures compare a new setting
 * with the stored one first, and an unchanged value causes no update.
 */
#include "bindings/gfx/render_texture_bindings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "scripting/wrapped_natives.h"
#include "core/memory/memory_label.h"
#include "gfx/device/texture_service.h"
#include "gfx/gfx_report.h"
#include "gfx/render_settings.h"
#include "gfx/targets/render_target_setup.h"
#include "gfx/targets/render_target_surfaces.h"
#include "gfx/targets/render_target_validate.h"
#include "gfx/targets/render_texture_target.h"
#include "image/conversion_chain.h"
#include "image/image_size.h"
#include "image/pixel_converter_matrix.h"
#include "image/texture_format_table.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/object_factory.h"
#include "render/loop/render_loop_context.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"
#include "services/logging/log_report.h"

namespace orrery {

// CreateForWrapper allocates these constant sizes rather than sizeof, so a type that outgrows its
// constant would be constructed past the end of its memory. The asserts stop the build first.
static_assert(sizeof(RenderTargetTexture) <= kRenderTextureObjectSize);
static_assert(sizeof(UpdatableRenderTargetTexture) <= kUpdatableRenderTextureObjectSize);

namespace {

using Updatable = UpdatableRenderTargetTexture;

// Hands the pointer back so that the check can sit inside an expression. Callers dereference the
// result at once, which relies on the null case raising and not returning here.
template <class T>
T* Required(T* texture) {
    Script_RequireObject(texture, "texture");
    return texture;
}

// The engine operation on a texture that must be given (a null one raises
// the null-reference error for "texture"), the other arguments unchanged.
template <auto kOperation>
struct OnTexture;
// Deduces the texture type, result and remaining arguments from the operation's own signature, so
// a forwarding row needs no hand-written wrapper. Only a free function whose first parameter is a
// pointer matches; anything else leaves OnTexture undefined and fails to compile.
template <class T, class R, class... A, R (*kOperation)(T*, A...)>
struct OnTexture<kOperation> {
    static R Call(T* texture, A... arguments) { return kOperation(Required(texture), arguments...); }
};
// A reference to the static function, so that &TextureCall<...> in the table yields a plain
// function pointer with the exact signature.
template <auto kOperation>
inline constexpr auto& TextureCall = OnTexture<kOperation>::Call;

// One field of a texture that must be given, read as Result.
template <auto kField, class Result>
struct TextureFieldOf;
// The member pointer supplies both the owning class and the stored type. Result is what the script
// receives, which is how a flag byte is returned as bool while other fields default to int32_t.
template <class T, class V, V T::*kField, class Result>
struct TextureFieldOf<kField, Result> {
    static Result Get(T* texture) { return static_cast<Result>(Required(texture)->*kField); }
};
template <auto kField, class Result = int32_t>
inline constexpr auto& TextureField = TextureFieldOf<kField, Result>::Get;

// Shared path of both creation entry points. The size and the construct callback must belong to
// the same type, because the callback builds its object in exactly that many bytes.
template <class Construct>
void CreateForWrapper(ScriptObject* managed, size_t size, Construct&& construct) {
    ScriptObject* self = nullptr;
    ScriptSlot_Store(&self, managed);
    // The wrapper is checked before anything is allocated, so a bad one leaves no half-made
    // texture behind.
    ManagedObject_RequireWrapperToBind(self, "self");
    void* memory = MemoryLabel_Allocate(size, 8, kRenderTextureObjectLabel, __FILE__, __LINE__);
    RenderTargetTexture* texture = construct(memory);
    // Registration precedes set-up and binding, so both of those already work on a registered
    // object.
    Object_RegisterNewInstance(texture);
    // Set before the set-up call so that set-up already sees the texture as made by a script.
    // RenderTexture_OpE sets the same flag on a texture it links.
    texture->desc.flags |= kRtFlagScriptCreated;
    EngineObject_SetUp(texture);
    ScriptObject* bound = nullptr;
    // The wrapper is tied to the native object between the two set-up steps; the second one, with
    // the script-construct mode, therefore runs on a texture that has its wrapper.
    NativeObject_BindWrapper(&bound, self, texture);
    EngineObject_SetUpWithMode(texture, kScriptConstructSetUpMode);
}

bool FlagBit(const RenderTargetTexture* texture, uint32_t bit) { return (Required(texture)->desc.flags & bit) != 0; }
// Subtracting one flips the lowest set bit and those below it, so a lone bit leaves nothing in
// common: 8 & 7 is 0, while 12 & 11 is 8. Zero passes as well.
bool PowerOfTwo(int32_t value) { return (value & (value - 1)) == 0; }
bool FormatFlag(int32_t format, uint32_t bit) {
    return (TextureFormatTable_Entry(uint32_t(format)).flags & bit) != 0;
}

// Reference fields hold instance ids, not pointers. Id 0 means no object and returns null without
// a lookup.
ScriptObject* WrapperOfId(int32_t id) {
    if (id == 0) return nullptr;
    return Script_WrapNative(ResolveInstanceId(&id));
}
// Stores the object's id; true when it changed.
bool StoreId(int32_t* field, ScriptObject* object) {
    // Comparing ids rather than wrappers means that two wrappers giving the same id count as no
    // change, and the caller then skips its update.
    const int32_t id = ManagedWrapper_ToInstanceId(object);
    if (*field == id) return false;
    *field = id;
    return true;
}
// Both parameters must deduce the same V, which is why the byte setters below cast their value to
// uint8_t before calling.
template <class V>
bool Store(V* field, V value) {
    if (*field == value) return false;
    *field = value;
    return true;
}

// A value of the updated texture stored; a change runs the profiled update.
template <int32_t Updatable::*kField>
void StoreThenUpdate(Updatable* texture, int32_t value) {
    // The field is written before the update runs, so the update works with the new value. Storing
    // the value already held does nothing.
    if (Store(&(Required(texture)->*kField), value)) RenderTargetTexture_ProfiledUpdate(texture);
}

// Fires only for an object that has an instance id, and only while change tracking is switched on.
void Notify(EngineObject* object) {
    if (object->instanceId != 0 && ChangeTrackingEnabled != 0) ChangeNotify_Fire(object);
}

// The colour the initialisation starts from until a script sets one.
constexpr float kDefaultInitColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

void RenderTexture_Create(ScriptObject* self) {
    CreateForWrapper(self, kRenderTextureObjectSize, [](void* memory) {
        return RenderTargetTexture_Construct(memory, kRenderTextureObjectLabel);
    });
}

void RenderTexture_CreateDerived(ScriptObject* self) {
    CreateForWrapper(self, kUpdatableRenderTextureObjectSize, [](void* memory) -> RenderTargetTexture* {
        return UpdatableRenderTargetTexture_Construct(memory, kRenderTextureObjectLabel);
    });
}

int32_t RenderTexture_GetWidthField(RenderTargetTexture* texture) { return Required(texture)->desc.width; }
int32_t RenderTexture_GetHeightField(RenderTargetTexture* texture) { return Required(texture)->desc.height; }
bool RenderTexture_IsPowerOfTwo(RenderTargetTexture* texture) {
    // The left side runs first and has already refused null, so the right side can use texture
    // directly.
    return PowerOfTwo(Required(texture)->desc.width) && PowerOfTwo(texture->desc.height);
}
bool RenderTexture_GetFlagBit0(RenderTargetTexture* texture) { return FlagBit(texture, 1u << 0); }
bool RenderTexture_GetFlagBit1(RenderTargetTexture* texture) { return FlagBit(texture, 1u << 1); }
bool RenderTexture_GetFlagBit4(RenderTargetTexture* texture) { return FlagBit(texture, 1u << 4); }
bool RenderTexture_GetFlagBit11(RenderTargetTexture* texture) { return FlagBit(texture, 1u << 11); }
bool RenderTexture_GetFlagBit14(RenderTargetTexture* texture) { return FlagBit(texture, 1u << 14); }
bool RenderTexture_DepthFormatHasFlag2(RenderTargetTexture* texture) {
    // Tests the depth format as stored in the descriptor, whereas
    // RenderTexture_FormatSupportsFlag9 tests the resolved one; the two can therefore look at
    // different formats for one texture.
    return FormatFlag(Required(texture)->desc.depthFormat, kFormatFlagSrgbVariant);
}
bool RenderTexture_FormatSupportsFlag9(RenderTargetTexture* texture) {
    // Null is a valid argument here and asks about the device's default depth format. The table
    // binds this entry with the null-target form for that reason.
    const int32_t format = texture != nullptr ? RenderTargetTexture_ResolveDepthFormat(texture)
                                              : int32_t(GetGraphicsDeviceCapabilities().defaultDepthFormat);
    return FormatFlag(format, kFormatFlagStencil);
}
int32_t RenderTexture_GetValueA(RenderTargetTexture* texture) { return Required(texture)->desc.volumeDepth; }
int32_t RenderTexture_GetValueB(RenderTargetTexture* texture) { return Required(texture)->desc.usageMode; }
void RenderTexture_GetDescriptor(RenderTargetTexture* texture, RenderTargetTextureDesc* out) {
    std::memcpy(static_cast<void*>(out), &Required(texture)->desc, sizeof(RenderTargetTextureDesc));
}

namespace {

// Uploads return nothing to the script, so this error, logged against the texture's instance id,
// is how a refused upload becomes visible.
void ReportUpload(const RenderTargetTexture* texture, const std::string& why) {
    Gfx_Report(kLogKindError, texture->instanceId,
               "Cannot upload pixels into render texture " + Gfx_ObjectName(texture) + ": " + why);
}
// Formats whose texels can be written one by one.
bool PlainFormat(uint32_t format) {
    const TextureFormatDescriptor& entry = TextureFormatTable_Entry(format);
    return format != 0 && format < kTextureFormatCount && TextureFormat_PixelBytes(format) != 0 &&
           (entry.flags & (kFormatFlagCompressed | kFormatFlagDepth | kFormatFlagStencil)) == 0;
}
const void* SpanData(const ScriptArraySpan* span) { return span != nullptr ? span->data : nullptr; }
// The element count is used as a byte count, so the span must be an array of bytes. A null span,
// null data or a negative count gives 0, which then fails the size check for a non-empty
// rectangle.
uint64_t SpanBytes(const ScriptArraySpan* span) {
    return span != nullptr && span->data != nullptr && span->count > 0 ? uint64_t(span->count) : 0;
}

}  // namespace

// Checks the target, rectangle, source format and data size in that order, then uploads directly
// or through a converted copy. Each refusal is reported and leaves the texture unchanged.
void RenderTexture_UploadConverted(RenderTargetTexture* texture, int32_t x, int32_t y, int32_t width,
                                   int32_t height, int32_t format, const ScriptArraySpan* pixels) {
    const RenderSurface* surface = RenderTexture_GetColorSurface(Required(texture));
    if (surface == nullptr) return ReportUpload(texture, "its surfaces have not been created");
    // The target format comes from the surface that exists, not from the texture's descriptor,
    // since the surface is what receives the texels.
    const uint32_t target = surface->desc.format, source = uint32_t(format);
    if (!PlainFormat(target)) return ReportUpload(texture, "its colour format holds no plain texels");
    // The sums are made in 64 bits so that a large offset cannot wrap to a negative number. On a
    // surface 64 wide, x = 56 with width 8 ends at 64 and fits; x = 60 ends at 68 and is refused.
    if (x < 0 || y < 0 || width < 1 || height < 1 || int64_t(x) + width > surface->desc.width ||
        int64_t(y) + height > surface->desc.height)
        return ReportUpload(texture, "the rectangle does not fit in the texture");
    if (!PlainFormat(source)) return ReportUpload(texture, "the pixels' format holds no plain texels");
    const uint64_t sourceBytes = ComputeImageByteSize(width, height, source);
    if (SpanBytes(pixels) < sourceBytes) return ReportUpload(texture, "the data holds fewer bytes than the rectangle");
    // With equal formats the script's memory goes to the device without a copy. The length passed
    // is what the rectangle needs, so surplus bytes at the end of the array are ignored.
    if (source == target) {
        if (!RenderTargetTexture_Upload(texture, x, y, width, height, SpanData(pixels), sourceBytes))
            ReportUpload(texture, "the device refused the upload");
        return;
    }
    // The converters are set up before the chain lookup that depends on them. An incomplete chain
    // means that no route leads from source to target, and it is caught before the buffer is
    // allocated.
    PixelConverters_InitOnce();
    if (!ConversionChain_IsComplete(ConverterChainFor(source, target)))
        return ReportUpload(texture, "the pixels' format cannot be converted to its colour format");
    std::vector<uint8_t> converted(ComputeImageByteSize(width, height, target));
    // The row stride is the byte size of an image one row high, so rows are taken as they follow
    // one another in the script's array. The const_cast is there because ImageDesc holds a mutable
    // pointer for both roles; this one is the source.
    const ImageDesc from{source, width, height, int32_t(ComputeImageByteSize(width, 1, source)),
                         static_cast<uint8_t*>(const_cast<void*>(SpanData(pixels)))};
    const ImageDesc to{target, width, height, int32_t(ComputeImageByteSize(width, 1, target)), converted.data()};
    if (!ConvertImage(from, to)) return;  // the converter reported why
    if (!RenderTargetTexture_Upload(texture, x, y, width, height, converted.data(), converted.size()))
        ReportUpload(texture, "the device refused the upload");
}

// Does no conversion: the bytes must already be in the texture's own format. The rectangle and
// size checks are left to RenderTargetTexture_Upload, whose single false result is why the message
// lists several possible causes.
void RenderTexture_UploadRaw(RenderTargetTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height,
                             const ScriptArraySpan* pixels) {
    if (!RenderTargetTexture_Upload(Required(texture), x, y, width, height, SpanData(pixels), SpanBytes(pixels)))
        ReportUpload(texture, "no surface yet, a rectangle outside it, or fewer bytes than the rectangle holds");
}

void RenderTexture_SetDescriptor(RenderTargetTexture* t, const RenderTargetTextureDesc* desc) {
    Required(t);
    Script_RequireObject(desc, "desc");
    // Existing surfaces were made from the old descriptor, and replacing it would leave the two
    // disagreeing. The call reports and keeps the old descriptor; RenderTexture_Release clears the
    // way.
    if (t->HasSurfaces()) {
        Gfx_Report(kLogKindError, t->instanceId,
                   "Setting the descriptor of render texture " + Gfx_ObjectName(t) +
                       " is not supported after its surfaces were created; release them first");
        return;
    }
    RenderTargetTexture_SetDesc(t, *desc);
}

bool RenderTexture_CreateSurfaces(RenderTargetTexture* texture) {
    return RenderTargetTexture_CreateSurfaces(Required(texture));
}
bool RenderTexture_IsCreated(RenderTargetTexture* texture) { return Required(texture)->HasSurfaces(); }
void RenderTexture_Release(RenderTargetTexture* texture) {
    // Releasing a texture without surfaces does nothing, so repeated calls are harmless.
    if (Required(texture)->HasSurfaces()) RenderTargetTexture_Release(texture);
}
ScriptObject* RenderTexture_GetActive() { return Script_WrapNative(GetSurfaceForId(0)); }
// Binds in two steps: the checked call prepares setup, and the second call binds what it holds.
// Null is accepted and goes through the same steps with no target.
void RenderTexture_SetActive(RenderTargetTexture* texture) {
    RenderTargetSetup setup{};
    if (texture == nullptr) {
        BindRenderTargetsChecked(&setup, nullptr, 0, -1, 0, 0);
        BindRenderTargets(setup, nullptr, 0);
        return;
    }
    // This record lives on the stack and both calls receive its address, so it has to stay in
    // scope until the second one returns.
    RenderTextureTarget target(texture);
    BindRenderTargetsChecked(&setup, &target, 0, -1, 0, 0);
    BindRenderTargets(setup, &target, 0);
}

void RenderTexture_VirtualOp1(RenderTargetTexture* texture) { Required(texture)->UpdateSampler(); }
bool RenderTexture_VirtualOp2(RenderTargetTexture* texture) { return Required(texture)->IsReadyForRendering(); }
int32_t RenderTexture_VirtualOp3(RenderTargetTexture* texture) { return Required(texture)->GetResolvedColorFormat(); }
int32_t RenderTexture_VirtualOp4(RenderTargetTexture* texture) { return Required(texture)->GetMainFormat(); }
int32_t RenderTexture_VirtualOp5(RenderTargetTexture* texture) { return Required(texture)->GetVolumeDepth(); }
bool RenderTexture_VirtualOp6(RenderTargetTexture* texture) { return Required(texture)->IsMultisampled(); }
bool RenderTexture_VirtualOp7(RenderTargetTexture* texture) { return Required(texture)->IsSizeScaled(); }
// True while the device holder is claimed or in use. A texture without a holder gives false.
bool RenderTexture_HolderKindIs3Or4(RenderTargetTexture* texture) {
    const DeviceTextureHolder* holder = Required(texture)->DeviceRecord();
    return holder != nullptr && (holder->state == kHolderClaimed || holder->state == kHolderInUse);
}
bool RenderTexture_CreateAndOpA(RenderTargetTexture* texture) {
    // The null check happens inside this call, so the sampler update below can use texture
    // directly. The script receives the creation result, not that of the update.
    const bool created = RenderTexture_CreateSurfaces(texture);
    texture->UpdateSampler();
    return created;
}
bool RenderTexture_CreateAndOpB(RenderTargetTexture* texture) {
    const bool created = RenderTexture_CreateSurfaces(texture);
    RenderTargetTexture_GenerateMips(texture);
    return created;
}
void RenderTexture_Blit(RenderTargetTexture* texture, TextureBase* source, int32_t pass) {
    Script_RequireObject(source, "source");
    // Drawing needs surfaces, so a target that was configured but not yet created gets them here,
    // after the source has been checked.
    RenderTargetTexture_EnsureCreated(Required(texture));
    Blit_WithDefaultScaleOffset(source, pass, texture);
}
void RenderTexture_OpE(RenderTargetTexture* texture) {
    RenderTargetTexture_LinkGlobal(Required(texture));
    texture->desc.flags |= kRtFlagScriptCreated;
}
// Sets the vertical texel size from the current screen height, not the texture's own. A height of
// 1000 gives 0.001, or -0.001 where texture targets are not upright; a height of 0 gives 0, which
// avoids the division and keeps its sign.
void RenderTexture_UpdateFloatFromDevice(RenderTargetTexture* texture) {
    Required(texture);
    const int32_t height = g_screenState.height;
    float value = height > 0 ? 1.0f / float(height) : 0.0f;
    if (g_capabilityRecord.textureTargetsUpright == 0 && value > 0.0f) value = -value;
    texture->texelSize[1] = value;
}
ScriptObject* RenderTexture_GetGlobalContextTexture() {
    const RenderLoopContext* context = RenderLoopCurrent.context;
    return context != nullptr ? Script_WrapNative(context->key.targetTexture) : nullptr;
}
void RenderTexture_SetGlobalContextTexture(RenderTargetTexture* texture) {
    RenderLoopContext* context = RenderLoopCurrent.context;
    // Needs a current context, and a given texture must already have surfaces. Null passes this
    // test and is handed to the context as its target.
    if (context == nullptr || (texture != nullptr && !texture->HasSurfaces())) {
        Gfx_Report(kLogKindError, texture != nullptr ? texture->instanceId : 0,
                   context == nullptr ? std::string("There is no current render context to take a render texture")
                                      : "Render texture " + Gfx_ObjectName(texture) +
                                            " cannot become the current target before its surfaces exist");
        return;
    }
    RenderLoopContext_SetTargetTexture(context, texture);
}
// A resolved depth format of 0 means there is no depth to release. Otherwise only the device
// surface is destroyed; the texture keeps its depthSurface record.
void RenderTexture_ReleaseDepth(RenderTargetTexture* texture) {
    if (RenderTargetTexture_ResolveDepthFormat(Required(texture)) == 0) return;
    RenderSurface_DestroyDeviceSurface(texture->depthSurface.get());
}
void RenderTexture_PropertyToDevice(RenderTargetTexture* texture) {
    Texture_UpdateTexelSize(Required(texture), (texture->desc.flags & kRtFlagMipmapped) != 0);
    texture->UpdateSampler();
}

ScriptObject* DerivedRT_GetReference1(Updatable* t) { return WrapperOfId(Required(t)->materialRef); }
ScriptObject* DerivedRT_GetReference2(Updatable* t) { return WrapperOfId(Required(t)->initMaterialRef); }
ScriptObject* DerivedRT_GetReference3(Updatable* t) { return WrapperOfId(Required(t)->initTextureRef); }
void DerivedRT_SetReference1(Updatable* t, ScriptObject* object) {
    if (StoreId(&Required(t)->materialRef, object)) RenderTargetTexture_ProfiledUpdate(t);
}
// A new object here restarts the initialisation state: the texture reference, the recorded version
// and the colour return to their defaults before the texture is registered and updated. Setting
// the same object again returns early and keeps them all.
void DerivedRT_SetReference2(Updatable* t, ScriptObject* object) {
    if (!StoreId(&Required(t)->initMaterialRef, object)) return;
    t->initTextureRef = 0;
    t->initMaterialVersion = 0;
    std::copy(std::begin(kDefaultInitColor), std::end(kDefaultInitColor), t->initColor);
    UpdatableRenderTargetTexture_Register(t);
    RenderTargetTexture_ProfiledUpdate(t);
}
void DerivedRT_SetReference3(Updatable* t, ScriptObject* object) {
    // Clears the recorded version without running an update, unlike the first two reference
    // setters. DerivedRT_SetValue1 does the same for the initialisation source.
    if (StoreId(&Required(t)->initTextureRef, object)) t->initMaterialVersion = 0;
}
void DerivedRT_SetValue1(Updatable* t, int32_t value) {
    if (Store(&Required(t)->initSource, value)) t->initMaterialVersion = 0;
}
void DerivedRT_SetValue5(Updatable* t, int32_t value) {
    if (!Store(&Required(t)->zoneSpace, value)) return;
    // Zones depend on the space they are given in, so they are marked stale and regenerated at
    // once; the notification goes out last, after the new zones are in place.
    t->zonesDirty = 1;
    UpdatableRenderTargetTexture_GenerateZones(t);
    Notify(t);
}
// The stored byte is kept at exactly 0 or 1. The changed result is ignored, so neither byte setter
// triggers an update or a notification.
void DerivedRT_SetByte1(Updatable* t, bool value) { Store(&Required(t)->doubleBuffered, uint8_t(value ? 1 : 0)); }
void DerivedRT_SetByte2(Updatable* t, bool value) { Store(&Required(t)->wrapZones, uint8_t(value ? 1 : 0)); }
void DerivedRT_SetFloat(Updatable* t, float value) {
    // NaN needs its own test because std::max(NaN, 0.0f) returns NaN, the comparison being false.
    // Negative periods become 0, so -2.5 is stored as 0.
    Required(t)->updatePeriod = std::isnan(value) ? 0.0f : std::max(value, 0.0f);
}
void DerivedRT_GetVector(Updatable* t, float* out) {
    std::memcpy(out, Required(t)->initColor, sizeof(t->initColor));
}
// The script's value type of an update zone, laid out as UpdateZone.
inline constexpr char kZoneClassImage[] = "Orrery";
inline constexpr char kZoneClassNamespace[] = "Orrery";
inline constexpr char kZoneClassName[] = "UpdateZone";
// Returns a new script array holding a copy of the zones, so edits to it reach the texture only
// through DerivedRT_SetRecordArray. No zones gives an empty array.
ScriptObject* DerivedRT_GetRecordArray(Updatable* t) {
    Required(t);
    ScriptObject* result = nullptr;
    ScriptClass* klass = ManagedClass_Require(kZoneClassImage, kZoneClassNamespace, kZoneClassName);
    ScriptSlot_Store(&result,
                     ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), klass, uint32_t(t->zones.count)));
    // The copy is skipped when the array could not be made or there is nothing to copy, since the
    // zone data need not exist for an empty list.
    if (result != nullptr && t->zones.count != 0)
        std::memcpy(ScriptArray_Data(result), t->zones.data, size_t(t->zones.count) * sizeof(UpdateZone));
    return result;
}
void DerivedRT_SetRecordArray(Updatable* t, const ScriptArraySpan* records) {
    Required(t);
    // A null array, null data or a negative count all become 0, which empties the zone list
    // instead of failing.
    const int32_t count = records != nullptr && records->data != nullptr ? std::max(records->count, 0) : 0;
    // Resizing comes before the copy because it may move zones.data. The zones are then only
    // marked stale; unlike DerivedRT_SetValue5, nothing is regenerated here.
    LabeledArray_Resize(t->zones, uint64_t(count));
    if (count != 0) std::memcpy(t->zones.data, records->data, size_t(count) * sizeof(UpdateZone));
    t->zonesDirty = 1;
}
ScriptObject* DerivedRT_GetAttachedObject(Updatable* t) { return Script_WrapNative(Required(t)->secondBuffer); }

// An entry point without a body above is a row over its shape: an engine
// setter or operation, or a field, on a texture that must be given.
BindingTable RenderTextureBindings() {
    // Built once, on the first call. Three rows use the null-target form because their bodies give
    // null a meaning. DerivedRT_SetRecordArray names argument 1, counting the texture as 0, as an
    // array of UpdateZone, which ties the script class to the native element type.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(RenderTexture_Create),
        ORRERY_ENTRY_POINT(RenderTexture_CreateDerived),
        ORRERY_ENTRY_POINT(RenderTexture_GetWidthField),
        ORRERY_ENTRY_POINT(RenderTexture_GetHeightField),
        ORRERY_ENTRY_POINT(RenderTexture_IsPowerOfTwo),
        ORRERY_ENTRY_POINT(RenderTexture_GetFlagBit0),
        ORRERY_ENTRY_POINT(RenderTexture_GetFlagBit1),
        ORRERY_ENTRY_POINT(RenderTexture_GetFlagBit4),
        ORRERY_ENTRY_POINT(RenderTexture_GetFlagBit11),
        ORRERY_ENTRY_POINT(RenderTexture_GetFlagBit14),
        ORRERY_ENTRY_POINT(RenderTexture_DepthFormatHasFlag2),
        ORRERY_ENTRY_POINT_NULL_TARGET(RenderTexture_FormatSupportsFlag9),
        ORRERY_ENTRY_POINT(RenderTexture_GetValueA),
        ORRERY_ENTRY_POINT(RenderTexture_GetValueB),
        ORRERY_ENTRY_POINT(RenderTexture_GetDescriptor),
        Binding("RenderTexture_SetValueA", &TextureCall<&RenderTargetTexture_SetVolumeDepth>),
        ORRERY_ENTRY_POINT(RenderTexture_UploadConverted),
        ORRERY_ENTRY_POINT(RenderTexture_UploadRaw),
        Binding("RenderTexture_SetWidth", &TextureCall<&RenderTargetTexture_SetWidth>),
        Binding("RenderTexture_SetHeight", &TextureCall<&RenderTargetTexture_SetHeight>),
        Binding("RenderTexture_SetMipCount", &TextureCall<&RenderTargetTexture_SetMipCount>),
        Binding("RenderTexture_SetMipmapped", &TextureCall<&RenderTargetTexture_SetMipmapped>),
        Binding("RenderTexture_SetSampleCount", &TextureCall<&RenderTargetTexture_SetSampleCount>),
        Binding("RenderTexture_SetColorFormat", &TextureCall<&RenderTargetTexture_SetColorFormat>),
        Binding("RenderTexture_SetDepthFormat", &TextureCall<&RenderTargetTexture_SetDepthFormat>),
        Binding("RenderTexture_SetDimension", &TextureCall<&RenderTargetTexture_SetDimension>),
        Binding("RenderTexture_SetDepthSamplingMode", &TextureCall<&RenderTargetTexture_SetDepthSamplingMode>),
        Binding("RenderTexture_SetUsageMode", &TextureCall<&RenderTargetTexture_SetUsageMode>),
        Binding("RenderTexture_SetSurfaceHintMask", &TextureCall<&RenderTargetTexture_SetSurfaceHintMask>),
        Binding("RenderTexture_SetDescFlagBit1", &TextureCall<&RenderTargetTexture_SetDescFlagBit1>),
        Binding("RenderTexture_SetDescFlagBit2", &TextureCall<&RenderTargetTexture_SetDescFlagBit2>),
        Binding("RenderTexture_SetRandomWrite", &TextureCall<&RenderTargetTexture_SetRandomWrite>),
        Binding("RenderTexture_SetFlagBit10", &TextureCall<&RenderTargetTexture_SetFlagBit10>),
        Binding("RenderTexture_SetBindMultisampled", &TextureCall<&RenderTargetTexture_SetBindMultisampled>),
        Binding("RenderTexture_SetFlagBit14", &TextureCall<&RenderTargetTexture_SetFlagBit14>),
        Binding("RenderTexture_SetFlagBit16", &TextureCall<&RenderTargetTexture_SetFlagBit16>),
        Binding("RenderTexture_SetFlagBit17", &TextureCall<&RenderTargetTexture_SetFlagBit17>),
        ORRERY_ENTRY_POINT(RenderTexture_SetDescriptor),
        ORRERY_ENTRY_POINT(RenderTexture_CreateSurfaces),
        ORRERY_ENTRY_POINT(RenderTexture_IsCreated),
        ORRERY_ENTRY_POINT(RenderTexture_Release),
        ORRERY_ENTRY_POINT(RenderTexture_GetActive),
        ORRERY_ENTRY_POINT_NULL_TARGET(RenderTexture_SetActive),
        Binding("RenderTexture_Resolve", &TextureCall<&RenderTargetTexture_ResolveSurfaces>),
        ORRERY_ENTRY_POINT(RenderTexture_VirtualOp1),
        ORRERY_ENTRY_POINT(RenderTexture_VirtualOp2),
        ORRERY_ENTRY_POINT(RenderTexture_VirtualOp3),
        ORRERY_ENTRY_POINT(RenderTexture_VirtualOp4),
        ORRERY_ENTRY_POINT(RenderTexture_VirtualOp5),
        ORRERY_ENTRY_POINT(RenderTexture_VirtualOp6),
        ORRERY_ENTRY_POINT(RenderTexture_VirtualOp7),
        ORRERY_ENTRY_POINT(RenderTexture_HolderKindIs3Or4),
        ORRERY_ENTRY_POINT(RenderTexture_CreateAndOpA),
        ORRERY_ENTRY_POINT(RenderTexture_CreateAndOpB),
        ORRERY_ENTRY_POINT(RenderTexture_Blit),
        Binding("RenderTexture_OpC", &TextureCall<&RenderTargetTexture_Sanitize>),
        Binding("RenderTexture_OpD", &TextureCall<&RenderTargetTexture_ResetDefaults>),
        ORRERY_ENTRY_POINT(RenderTexture_OpE),
        ORRERY_ENTRY_POINT(RenderTexture_UpdateFloatFromDevice),
        ORRERY_ENTRY_POINT(RenderTexture_GetGlobalContextTexture),
        ORRERY_ENTRY_POINT_NULL_TARGET(RenderTexture_SetGlobalContextTexture),
        ORRERY_ENTRY_POINT(RenderTexture_ReleaseDepth),
        ORRERY_ENTRY_POINT(RenderTexture_PropertyToDevice),
        ORRERY_ENTRY_POINT(DerivedRT_GetReference1),
        ORRERY_ENTRY_POINT(DerivedRT_GetReference2),
        ORRERY_ENTRY_POINT(DerivedRT_GetReference3),
        ORRERY_ENTRY_POINT(DerivedRT_SetReference1),
        ORRERY_ENTRY_POINT(DerivedRT_SetReference2),
        ORRERY_ENTRY_POINT(DerivedRT_SetReference3),
        ORRERY_ENTRY_POINT(DerivedRT_SetValue1),
        Binding("DerivedRT_SetValue2", &StoreThenUpdate<&Updatable::updateMode>),
        Binding("DerivedRT_SetValue3", &StoreThenUpdate<&Updatable::initMode>),
        Binding("DerivedRT_SetValue4", &StoreThenUpdate<&Updatable::shaderPass>),
        ORRERY_ENTRY_POINT(DerivedRT_SetValue5),
        Binding("DerivedRT_GetValue1", &TextureField<&Updatable::initSource>),
        Binding("DerivedRT_GetValue2", &TextureField<&Updatable::updateMode>),
        Binding("DerivedRT_GetValue3", &TextureField<&Updatable::initMode>),
        Binding("DerivedRT_GetValue4", &TextureField<&Updatable::shaderPass>),
        Binding("DerivedRT_GetValue5", &TextureField<&Updatable::zoneSpace>),
        Binding("DerivedRT_GetValue6", &TextureField<&Updatable::reservedValue>),
        Binding("DerivedRT_GetByte1", &TextureField<&Updatable::doubleBuffered, bool>),
        Binding("DerivedRT_GetByte2", &TextureField<&Updatable::wrapZones, bool>),
        ORRERY_ENTRY_POINT(DerivedRT_SetByte1),
        ORRERY_ENTRY_POINT(DerivedRT_SetByte2),
        Binding("DerivedRT_GetFloat", &TextureField<&Updatable::updatePeriod, float>),
        ORRERY_ENTRY_POINT(DerivedRT_SetFloat),
        ORRERY_ENTRY_POINT(DerivedRT_GetVector),
        ORRERY_ENTRY_POINT(DerivedRT_GetRecordArray),
        ORRERY_ENTRY_POINT_WITH(DerivedRT_SetRecordArray, ArrayArgument<1, UpdateZone>{},
                                ScriptClassArray<1, UpdateZone, kZoneClassImage, kZoneClassNamespace, kZoneClassName>{}),
        ORRERY_ENTRY_POINT(DerivedRT_GetAttachedObject),
        Binding("DerivedRT_Op1", &TextureCall<&UpdatableRenderTargetTexture_Register>),
        Binding("DerivedRT_Op2", &TextureCall<&UpdatableRenderTargetTexture_Sanitize>),
        Binding("DerivedRT_Op3", &TextureCall<&UpdatableRenderTargetTexture_GenerateZones>),
        Binding("DerivedRT_Op4", &TextureCall<&UpdatableRenderTargetTexture_EnsureSecondBuffer>),
        ORRERY_ENTRY_POINT(DerivedRT_FreeBuffer),
    };
    // The table is static, so its rows remain valid after the function returns.
    return kTable;
}
// Deletes the second buffer and clears the pointer, so that DerivedRT_GetAttachedObject cannot
// wrap a deleted object and a repeated call returns at the first test.
void DerivedRT_FreeBuffer(Updatable* t) {
    if (Required(t)->secondBuffer == nullptr) return;
    Object_DeleteVirtual(t->secondBuffer);
    t->secondBuffer = nullptr;
}

}  // namespace orrery
