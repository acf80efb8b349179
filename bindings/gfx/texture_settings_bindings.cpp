/*
 * Script entry points for a texture's settings and for the state shared by all textures: sampler
 * fields, sizes and formats, built-in textures, the anisotropy limits, a device switch and the mip
 * streaming manager. Each entry that takes a texture passes it through Script_RequireObject before
 * using it, then reads a field or forwards to the texture or a manager. The sampler setters share
 * one path: an unchanged value returns early, a new one is stored, sent to the device and then
 * announced to listeners. The streaming entries fetch the manager anew on each call and hold no
 * state here. TextureSettingsBindings gathers the entry points into the table handed to the script
 * runtime.
 */
#include "bindings/gfx/texture_settings_bindings.h"

#include <cstring>

#include "core/graphics_settings.h"
#include "core/memory/ref_counted.h"
#include "gfx/device/texture_service.h"
#include "gfx/render_settings.h"

#include "gfx/textures/builtin_textures.h"
#include "gfx/textures/sampler_state.h"
#include "gfx/textures/texture_streaming.h"
#include "image/format_queries.h"
#include "objects/identity/change_notification.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace {

// A change is applied to the device before listeners hear of it, so they
// see the texture as it now samples.
void Applied(TextureBase* texture) {
    texture->UpdateSampler();
    // Listeners are told only when the texture has a non-zero instance id and change tracking is
    // on; the sampler update above happens either way.
    if (texture->instanceId != 0 && ChangeTrackingEnabled != 0) ChangeNotify_Fire(texture);
}

// One body for the integer sampler fields, with the field picked at compile time by a member
// pointer. Setting the value already held returns before Applied, so a script that writes the same
// mode every frame causes neither a sampler update nor a notification.
template <int32_t SamplerSettings6::*Field>
void SetSamplerInt(TextureBase* texture, int32_t value) {
    Script_RequireObject(texture, "texture");
    if (texture->sampler.*Field == value) return;
    // Stored before Applied, because UpdateSampler takes no value and can only work from what the
    // texture holds.
    texture->sampler.*Field = value;
    Applied(texture);
}

// Checks and hands back the same pointer, so that the one-line entries below can check and use the
// texture in one expression.
TextureBase* Required(TextureBase* texture) {
    Script_RequireObject(texture, "texture");
    return texture;
}

// Null stays null, so a built-in texture that does not exist reaches the script as a null object.
// The conversion answers a pointer to a wrapper slot, which is read here while the local it was
// given is still alive.
ScriptObject* WrapperOf(GeneratedTexture* texture) {
    if (texture == nullptr) return nullptr;
    ScriptObject* wrapper = nullptr;
    return *NativeToManagedObject(&wrapper, texture);
}

}  // namespace

// Sets the three axes in one go, so the device and the listeners hear of one change, not three. It
// returns early only when all three already match: with U = 1, V = 1, W = 0 and mode 1 the call
// still goes through, for W's sake.
void Texture_SetAxisModes(TextureBase* texture, int32_t mode) {
    Script_RequireObject(texture, "texture");
    SamplerSettings6& s = texture->sampler;
    if (s.addressModeU == mode && s.addressModeV == mode && s.addressModeW == mode) return;
    s.addressModeU = s.addressModeV = s.addressModeW = mode;
    Applied(texture);
}
void Texture_SetAxisModeU(TextureBase* texture, int32_t mode) {
    SetSamplerInt<&SamplerSettings6::addressModeU>(texture, mode);
}
void Texture_SetAxisModeV(TextureBase* texture, int32_t mode) {
    SetSamplerInt<&SamplerSettings6::addressModeV>(texture, mode);
}
void Texture_SetAxisModeW(TextureBase* texture, int32_t mode) {
    SetSamplerInt<&SamplerSettings6::addressModeW>(texture, mode);
}
// Changes the sampler's filterMode, through the same compare, store and apply steps as the axis
// modes.
void Texture_SetModeA(TextureBase* texture, int32_t mode) {
    SetSamplerInt<&SamplerSettings6::filterMode>(texture, mode);
}
// Changes the sampler's samplerLevel, again only when the value differs.
void Texture_SetModeB(TextureBase* texture, int32_t mode) {
    SetSamplerInt<&SamplerSettings6::samplerLevel>(texture, mode);
}
// The floating-point twin of SetSamplerInt, working on mipBias. Since 0.0 and -0.0 compare equal,
// a call that changes only the sign of zero counts as no change and the stored value stays.
void Texture_SetFloatSetting(TextureBase* texture, float value) {
    Script_RequireObject(texture, "texture");
    // Equal only when ordered and equal: NaN always counts as a change.
    if (texture->sampler.mipBias == value) return;
    texture->sampler.mipBias = value;
    Applied(texture);
}

int32_t Texture_MipCount(TextureBase* texture) { return Required(texture)->mipCount; }
int32_t Texture_Width(TextureBase* texture) { return Required(texture)->DataWidth(); }
int32_t Texture_Height(TextureBase* texture) { return Required(texture)->DataHeight(); }
int32_t Texture_ElementCount(TextureBase* texture) { return Required(texture)->ElementCount(); }
int32_t Texture_Dimension(TextureBase* texture) { return Required(texture)->TextureDimension(); }
bool Texture_IsReadable(TextureBase* texture) { return Required(texture)->IsReadable(); }
// The flag is masked out and compared with zero, so the answer is a plain true or false whatever
// bit the flag occupies.
bool Texture_IsScriptLocked(TextureBase* texture) {
    return (Required(texture)->textureFlags & kTextureFlagNoCpuAccess) != 0;
}
// Copies the whole of texelSize, so `out` must have room for all of it. The sizeof is not
// evaluated at run time, so the only read of the texture comes after the Required check.
void Texture_FloatPair(TextureBase* texture, float* out) {
    std::memcpy(out, Required(texture)->texelSize, sizeof(texture->texelSize));
}
int32_t Texture_UpdateCount(TextureBase* texture) { return Required(texture)->updateCount; }
// Only the counter moves: no device update and no notification follow from here.
void Texture_IncrementUpdateCount(TextureBase* texture) { ++Required(texture)->updateCount; }

int32_t Texture_PropertyA(TextureBase* texture) { return Required(texture)->PropertyA(); }
int32_t Texture_PropertyB(TextureBase* texture) { return Required(texture)->PropertyB(); }
// Looks up the class of the format the texture says it stores, which may differ from the one a
// script asked for.
int32_t Texture_FormatClass(TextureBase* texture) {
    return static_cast<int32_t>(FormatTable_WordA(static_cast<int32_t>(Required(texture)->StoredFormat())));
}
// For a render target the format comes from the colour format of its descriptor, not from
// StoredFormat. The check is written out because Required answers a TextureBase pointer, through
// which `desc` of the derived type could not be reached.
int32_t Texture_FormatClassB(RenderTargetTexture* texture) {
    Script_RequireObject(texture, "texture");
    return static_cast<int32_t>(FormatTable_WordA(texture->desc.colorFormat));
}
// The sRGB state counts only in a linear project. With srgbActive at 1, this answers 1 under
// linear colour space but 0 under another one, or when there is no settings object. The settings
// are read on each call, so a change of colour space shows at the next one.
int32_t Texture_ModeGatedValue(TextureBase* texture) {
    Required(texture);
    const GraphicsSettingsObject* settings = GlobalSettings_Get();
    return settings != nullptr && settings->colorSpace == kColorSpaceLinear ? texture->srgbActive : 0;
}
// The stored sRGB state without regard to the project's colour space, so it can be 1 where
// Texture_ModeGatedValue answers 0.
int32_t Texture_ModeGatedValueRaw(TextureBase* texture) { return Required(texture)->srgbActive; }
uint8_t Texture_BytePropertyGet(TextureBase* texture) { return Required(texture)->applyPending; }
int32_t Texture_IntPropertyGet(TextureBase* texture) { return Required(texture)->decodeMode; }
// A texture without a name gives an empty text of length 0. The length passed on is the count of
// UTF-8 bytes, not of characters.
void Texture_GetText(TextureBase* texture, ScriptStringView* out) {
    const char* text = Required(texture)->GetName();
    Utf16Buffer_FromUtf8(out, text != nullptr ? text : "", text != nullptr ? std::strlen(text) : 0);
}
// The caller owns one reference to a holder it gets here and has to release it. A null answer, for
// a texture with no device record, carries no reference.
DeviceTextureHolder* Texture_SharedHolder(TextureBase* texture) {
    DeviceTextureHolder* holder = Required(texture)->DeviceRecord();
    if (holder == nullptr) return nullptr;
    // One reference for the caller, taken the way the holder's other users
    // take theirs: two up, one of them given back.
    RefCounted_Retain(&holder->refHeader);
    // Starting from a count of 3 the calls go to 4, 5 and back to 4, a net gain of one. The
    // release comes last, so the count cannot reach zero on the way.
    RefCounted_Retain(&holder->refHeader);
    RefCounted_Release(&holder->refHeader);
    return holder;
}
bool Texture_PairedPropertyGet(TextureBase* texture) { return Required(texture)->StreamsMipLevels(); }
// A texture that is not readable is left as it was, without an error. The state is read back after
// the set and compared with the one before, instead of trusting the argument, so a request the
// texture did not take up tells nobody.
void Texture_SetPairedProperty(TextureBase* texture, bool streams) {
    if (!Required(texture)->IsReadable()) return;
    const bool before = texture->StreamsMipLevels();
    texture->SetStreamsMipLevels(streams);
    if (texture->StreamsMipLevels() == before) return;
    // The streaming manager hears of the change before the listeners do, so it has already been
    // told when they run. The sampler is not sent, as none of its fields changed here.
    TextureStreamingManager_TextureChanged(TextureStreaming_Manager(), texture);
    if (texture->instanceId != 0 && ChangeTrackingEnabled != 0) ChangeNotify_Fire(texture);
}
// Sends the sampler unconditionally, without the comparison the setters make and without notifying
// listeners.
void Texture_ForwardA(TextureBase* texture) { Required(texture)->UpdateSampler(); }
// The two applies are separate operations of the texture's class; this only chooses between them.
void Texture_ForwardB(TextureBase* texture, bool withLevels) {
    if (withLevels)
        Required(texture)->ApplyWithLevels();
    else
        Required(texture)->ApplyWithoutLevels();
}
// Takes no format, unlike Texture_ForwardD, which passes the caller's format, sRGB choice and mip
// choice on as they come.
bool Texture_ForwardC(TextureBase* texture, int32_t width, int32_t height) {
    return Texture_ReinitKeepFormat(Required(texture), width, height);
}
bool Texture_ForwardD(TextureBase* texture, int32_t width, int32_t height, int32_t format, bool srgb,
                      bool mipChain) {
    return Required(texture)->Reinitialize(width, height, format, srgb, mipChain);
}
void Texture_ForwardE(TextureBase* texture) { Required(texture)->ClearReadable(); }
bool Texture_ForwardF(TextureBase* texture) { return Required(texture)->CheckCpuData(); }
int32_t Texture_ForwardG(TextureBase* texture) { return Required(texture)->DroppedMipCount(); }

// The built-in textures are looked up on every call and wrapped by WrapperOf, so nothing is cached
// on this side.
ScriptObject* BuiltinTexture_1() { return WrapperOf(BuiltinTextures_Get().white); }
ScriptObject* BuiltinTexture_2() { return WrapperOf(BuiltinTextures_Get().clear); }
ScriptObject* BuiltinTexture_3() { return WrapperOf(BuiltinTextures_Get().red); }
ScriptObject* BuiltinTexture_4() { return WrapperOf(BuiltinTextures_Get().grey); }
ScriptObject* BuiltinTexture_5() { return WrapperOf(BuiltinTextures_Get().greyLinear); }
ScriptObject* BuiltinTexture_6() { return WrapperOf(BuiltinTextures_Get().flatNormal); }

int32_t TextureGlobalMode_Get() { return TextureGlobalMode; }
void TextureGlobalMode_Set(int32_t mode) { TextureGlobalMode_Apply(mode, false); }
// An argument of -1 stands for the default, 9 for the minimum and 16 for the maximum. The defaults
// go in before the comparison, so (-1, -1) does nothing while the limits are already 9 and 16.
void TextureGlobalMode_SetLimits(int32_t minimum, int32_t maximum) {
    if (minimum == -1) minimum = 9;
    if (maximum == -1) maximum = 16;
    if (minimum == AnisotropyMin && maximum == AnisotropyMax) return;
    // The limits have to be in place before the mode is applied again. The mode itself is
    // unchanged, and the second argument is true here where the plain setter passes false.
    SetAnisotropyLimits(minimum, maximum);
    TextureGlobalMode_Apply(TextureGlobalMode, true);
}

bool TextureDevice_GetSwitch() {
    (void)GetGraphicsDevice();
    // Both conditions must hold: the device allows the switch and it is turned on. A script that
    // sets it to true can therefore still read back false.
    return g_capabilityRecord.textureSwitchAllowed != 0 && g_textureDeviceSwitch != 0;
}
void TextureDevice_SetSwitch(bool on) {
    (void)GetGraphicsDevice();
    // Stored whether or not the device allows it; the capability is weighed only when the switch
    // is read.
    g_textureDeviceSwitch = on ? 1 : 0;
}

int64_t TextureStreaming_TotalMemory() { return TextureStreamingManager_TotalMemory(TextureStreaming_Manager()); }
int64_t TextureStreaming_NonStreamedMemory() {
    TextureStreamingManager* m = TextureStreaming_Manager();
    // The refresh comes first, so that the figure read next is the one it leaves behind. The
    // counters below are read as they stand, without a refresh.
    TextureStreamingManager_Refresh(m);
    return m->nonStreamedMemory;
}
int64_t TextureStreaming_Counter1() { return TextureStreaming_Manager()->counters[0]; }
int64_t TextureStreaming_Counter2() { return TextureStreaming_Manager()->counters[1]; }
int64_t TextureStreaming_Counter3() { return TextureStreaming_Manager()->counters[2]; }
int64_t TextureStreaming_Counter4() { return TextureStreaming_Manager()->counters[3]; }
int64_t TextureStreaming_Counter5() { return TextureStreaming_Manager()->counters[4]; }
// Answers 0 while streaming is disabled or inactive, even if textures are registered, so 0 does
// not mean that none are.
int64_t TextureStreaming_CountIfActive() {
    const TextureStreamingManager* m = TextureStreaming_Manager();
    return TextureStreamingManager_IsEnabledAndActive(m) ? m->registeredCount : 0;
}
int64_t TextureStreaming_Count32() {
    TextureStreamingManager* m = TextureStreaming_Manager();
    TextureStreamingManager_Refresh(m);
    return m->count32;
}
int64_t TextureStreaming_LockedValue() {
    TextureStreamingManager* m = TextureStreaming_Manager();
    TextureStreamingManager_Refresh(m);
    // The lock covers only the read; the refresh has finished before it is taken. The return value
    // is copied out before `hold` is destroyed, so the read itself stays under the mutex.
    RecursiveMutexLock hold(&m->valueMutex, kStreamingLockSpins);
    return m->lockedValue;
}
bool TextureStreaming_GetOverride() { return TextureStreaming_Manager()->overrideFlag != 0; }
// Turning the override off only clears the flag. Turning it on also resets the service, and does
// so again on each call with true, since the old value is not compared.
void TextureStreaming_SetOverride(bool value) {
    TextureStreamingManager* m = TextureStreaming_Manager();
    m->overrideFlag = value ? 1 : 0;
    if (!value) return;
    TextureStreamingManager_ResetService(m);
    // Both requests are set after the reset returns, so they stand at 1 whatever the reset did to
    // them.
    m->resetRequests[0] = m->resetRequests[1] = 1;
}
bool TextureStreaming_GetFlag() { return TextureStreaming_Manager()->flag != 0; }
void TextureStreaming_SetFlag(bool value) { TextureStreaming_Manager()->flag = value ? 1 : 0; }
// The same reset as turning on the override, but leaving the override flag and the two reset
// requests out of it.
void TextureStreaming_Op0() { TextureStreamingManager_ResetService(TextureStreaming_Manager()); }
// Null tells the update that no locked value is supplied; TextureStreaming_Op2 is the form that
// supplies one.
void TextureStreaming_Op1() { TextureStreamingManager_UpdateCache(TextureStreaming_Manager(), nullptr); }
void TextureStreaming_Op2(int32_t lockedValue) {
    // The address is that of this function's own parameter, so it is valid only until the call
    // returns and must not be kept.
    TextureStreamingManager_UpdateCache(TextureStreaming_Manager(), &lockedValue);
}
// In this and the following entries the manager and the checked texture are both arguments of one
// call. C++ leaves open which is evaluated first, so neither may depend on the other, but both are
// done before the manager's function starts.
void TextureStreaming_ForTexture1(TextureBase* texture) {
    TextureStreamingManager_AddTexture(TextureStreaming_Manager(), Required(texture));
}
void TextureStreaming_ForTexture2(TextureBase* texture) {
    TextureStreamingManager_RemoveTexture(TextureStreaming_Manager(), Required(texture));
}
void TextureStreaming_ForTexture3(TextureBase* texture, float priority) {
    TextureStreamingManager_SetPriority(TextureStreaming_Manager(), Required(texture), priority);
}
float TextureStreaming_ForTexture4(TextureBase* texture) {
    return TextureStreamingManager_GetPriority(TextureStreaming_Manager(), Required(texture));
}
int32_t TextureStreaming_ForTexture5(TextureBase* texture) {
    return TextureStreamingManager_GetLoadedLevel(TextureStreaming_Manager(), Required(texture));
}
// The level goes to the manager as given; TextureStreaming_ForTexture5 is the matching read.
void TextureStreaming_ForTexture6(TextureBase* texture, int32_t level) {
    TextureStreamingManager_SetLoadedLevel(TextureStreaming_Manager(), Required(texture), level);
}
void TextureStreaming_ForTexture7(TextureBase* texture, bool forced) {
    TextureStreamingManager_SetForced(TextureStreaming_Manager(), Required(texture), forced);
}
bool TextureStreaming_ForTexture8(TextureBase* texture) {
    return TextureStreamingManager_IsForced(TextureStreaming_Manager(), Required(texture));
}
int64_t TextureStreaming_ForTexture9(TextureBase* texture) {
    return TextureStreamingManager_LoadedBytes(TextureStreaming_Manager(), Required(texture));
}
int32_t TextureStreaming_GetRequestedLevel(TextureBase* texture) {
    return TextureStreamingManager_GetRequestedLevel(TextureStreaming_Manager(), Required(texture));
}
void TextureStreaming_SetRequestedLevel(TextureBase* texture, int32_t level) {
    TextureStreamingManager_SetRequestedLevel(TextureStreaming_Manager(), Required(texture), level);
}
// Dropping a request is an operation of its own in the manager, not a special level passed to
// TextureStreaming_SetRequestedLevel.
void TextureStreaming_ClearRequestedLevel(TextureBase* texture) {
    TextureStreamingManager_ClearRequestedLevel(TextureStreaming_Manager(), Required(texture));
}
// Asks a different query of the manager than TextureStreaming_ForTexture5, so the two answers
// should not be taken as interchangeable.
int32_t TextureStreaming_GetLoadedLevelB(TextureBase* texture) {
    return TextureStreamingManager_GetLoadedLevelB(TextureStreaming_Manager(), Required(texture));
}

// An entry point is part of the returned table only if it is listed here, so a new one needs its
// own line as well as its definition.
BindingTable TextureSettingsBindings() {
    // Static, so the entries are built once, on the first call, and outlive it; a table that
    // refers to them stays valid after the return.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(Texture_SetAxisModes),
        ORRERY_ENTRY_POINT(Texture_SetAxisModeU),
        ORRERY_ENTRY_POINT(Texture_SetAxisModeV),
        ORRERY_ENTRY_POINT(Texture_SetAxisModeW),
        ORRERY_ENTRY_POINT(Texture_SetModeA),
        ORRERY_ENTRY_POINT(Texture_SetModeB),
        ORRERY_ENTRY_POINT(Texture_SetFloatSetting),
        ORRERY_ENTRY_POINT(Texture_MipCount),
        ORRERY_ENTRY_POINT(Texture_Width),
        ORRERY_ENTRY_POINT(Texture_Height),
        ORRERY_ENTRY_POINT(Texture_ElementCount),
        ORRERY_ENTRY_POINT(Texture_Dimension),
        ORRERY_ENTRY_POINT(Texture_IsReadable),
        ORRERY_ENTRY_POINT(Texture_IsScriptLocked),
        ORRERY_ENTRY_POINT(Texture_FloatPair),
        ORRERY_ENTRY_POINT(Texture_UpdateCount),
        ORRERY_ENTRY_POINT(Texture_IncrementUpdateCount),
        ORRERY_ENTRY_POINT(Texture_PropertyA),
        ORRERY_ENTRY_POINT(Texture_PropertyB),
        ORRERY_ENTRY_POINT(Texture_FormatClass),
        ORRERY_ENTRY_POINT(Texture_FormatClassB),
        ORRERY_ENTRY_POINT(Texture_ModeGatedValue),
        ORRERY_ENTRY_POINT(Texture_ModeGatedValueRaw),
        ORRERY_ENTRY_POINT(Texture_BytePropertyGet),
        ORRERY_ENTRY_POINT(Texture_IntPropertyGet),
        ORRERY_ENTRY_POINT(Texture_GetText),
        ORRERY_ENTRY_POINT(Texture_SharedHolder),
        ORRERY_ENTRY_POINT(Texture_PairedPropertyGet),
        ORRERY_ENTRY_POINT(Texture_SetPairedProperty),
        ORRERY_ENTRY_POINT(Texture_ForwardA),
        ORRERY_ENTRY_POINT(Texture_ForwardB),
        ORRERY_ENTRY_POINT(Texture_ForwardC),
        ORRERY_ENTRY_POINT(Texture_ForwardD),
        ORRERY_ENTRY_POINT(Texture_ForwardE),
        ORRERY_ENTRY_POINT(Texture_ForwardF),
        ORRERY_ENTRY_POINT(Texture_ForwardG),
        ORRERY_ENTRY_POINT(BuiltinTexture_1),
        ORRERY_ENTRY_POINT(BuiltinTexture_2),
        ORRERY_ENTRY_POINT(BuiltinTexture_3),
        ORRERY_ENTRY_POINT(BuiltinTexture_4),
        ORRERY_ENTRY_POINT(BuiltinTexture_5),
        ORRERY_ENTRY_POINT(BuiltinTexture_6),
        ORRERY_ENTRY_POINT(TextureGlobalMode_Get),
        ORRERY_ENTRY_POINT(TextureGlobalMode_Set),
        ORRERY_ENTRY_POINT(TextureGlobalMode_SetLimits),
        ORRERY_ENTRY_POINT(TextureDevice_GetSwitch),
        ORRERY_ENTRY_POINT(TextureDevice_SetSwitch),
        ORRERY_ENTRY_POINT(TextureStreaming_TotalMemory),
        ORRERY_ENTRY_POINT(TextureStreaming_NonStreamedMemory),
        ORRERY_ENTRY_POINT(TextureStreaming_Counter1),
        ORRERY_ENTRY_POINT(TextureStreaming_Counter2),
        ORRERY_ENTRY_POINT(TextureStreaming_Counter3),
        ORRERY_ENTRY_POINT(TextureStreaming_Counter4),
        ORRERY_ENTRY_POINT(TextureStreaming_Counter5),
        ORRERY_ENTRY_POINT(TextureStreaming_CountIfActive),
        ORRERY_ENTRY_POINT(TextureStreaming_Count32),
        ORRERY_ENTRY_POINT(TextureStreaming_LockedValue),
        ORRERY_ENTRY_POINT(TextureStreaming_GetOverride),
        ORRERY_ENTRY_POINT(TextureStreaming_SetOverride),
        ORRERY_ENTRY_POINT(TextureStreaming_GetFlag),
        ORRERY_ENTRY_POINT(TextureStreaming_SetFlag),
        ORRERY_ENTRY_POINT(TextureStreaming_Op0),
        ORRERY_ENTRY_POINT(TextureStreaming_Op1),
        ORRERY_ENTRY_POINT(TextureStreaming_Op2),
        ORRERY_ENTRY_POINT(TextureStreaming_ForTexture1),
        ORRERY_ENTRY_POINT(TextureStreaming_ForTexture2),
        ORRERY_ENTRY_POINT(TextureStreaming_ForTexture3),
        ORRERY_ENTRY_POINT(TextureStreaming_ForTexture4),
        ORRERY_ENTRY_POINT(TextureStreaming_ForTexture5),
        ORRERY_ENTRY_POINT(TextureStreaming_ForTexture6),
        ORRERY_ENTRY_POINT(TextureStreaming_ForTexture7),
        ORRERY_ENTRY_POINT(TextureStreaming_ForTexture8),
        ORRERY_ENTRY_POINT(TextureStreaming_ForTexture9),
        ORRERY_ENTRY_POINT(TextureStreaming_GetRequestedLevel),
        ORRERY_ENTRY_POINT(TextureStreaming_SetRequestedLevel),
        ORRERY_ENTRY_POINT(TextureStreaming_ClearRequestedLevel),
        ORRERY_ENTRY_POINT(TextureStreaming_GetLoadedLevelB),
    };
    return kTable;
}

}  // namespace orrery
