// Script entry points of the settings every texture shares: the six sampling
// values (a setter stores only a change, applies it to the device and then
// notifies), the size and state queries, the six built-in textures scripts
// can name, the global anisotropic filtering mode with its level limits, and
// the texture streaming manager's totals, switches and per-texture levels.
// Textures arrive as their native objects. Script thread.
#pragma once

#include <cstdint>

#include "gfx/render_target_texture.h"
#include "gfx/texture_base.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

void Texture_SetAxisModes(TextureBase* texture, int32_t mode);
void Texture_SetAxisModeU(TextureBase* texture, int32_t mode);
void Texture_SetAxisModeV(TextureBase* texture, int32_t mode);
void Texture_SetAxisModeW(TextureBase* texture, int32_t mode);
void Texture_SetModeA(TextureBase* texture, int32_t mode);
void Texture_SetModeB(TextureBase* texture, int32_t mode);
void Texture_SetFloatSetting(TextureBase* texture, float value);

int32_t Texture_MipCount(TextureBase* texture);
int32_t Texture_Width(TextureBase* texture);
int32_t Texture_Height(TextureBase* texture);
int32_t Texture_ElementCount(TextureBase* texture);
int32_t Texture_Dimension(TextureBase* texture);
bool Texture_IsReadable(TextureBase* texture);
// Scripts may not touch the texture's CPU pixels.
bool Texture_IsScriptLocked(TextureBase* texture);
// One texel's size in texture coordinates, as one 8-byte value.
void Texture_FloatPair(TextureBase* texture, float* out);
int32_t Texture_UpdateCount(TextureBase* texture);
void Texture_IncrementUpdateCount(TextureBase* texture);
int32_t Texture_PropertyA(TextureBase* texture);
int32_t Texture_PropertyB(TextureBase* texture);
// The class of the stored format (an image texture's) and of the colour
// format (a render texture's): word A of the format's table entry, entry 0
// for codes above 151.
int32_t Texture_FormatClass(TextureBase* texture);
int32_t Texture_FormatClassB(RenderTargetTexture* texture);
// Whether reads of the texture convert from sRGB, in force only while the
// project renders in linear colour space (0 otherwise, and without
// settings); the raw form answers the stored flag.
int32_t Texture_ModeGatedValue(TextureBase* texture);
int32_t Texture_ModeGatedValueRaw(TextureBase* texture);
// Whether a script's apply awaits its upload, and how shaders decode the
// stored texels.
uint8_t Texture_BytePropertyGet(TextureBase* texture);
int32_t Texture_IntPropertyGet(TextureBase* texture);
// The texture's name, as a new UTF-16 buffer for the caller.
void Texture_GetText(TextureBase* texture, ScriptStringView* out);
// The shared device texture record with a reference for the caller; null
// for a texture without one.
DeviceTextureHolder* Texture_SharedHolder(TextureBase* texture);
// Whether the texture streams its mip levels. Only a readable texture
// changes; a change adds it to or takes it from the streaming manager and
// is reported as a change of the texture.
bool Texture_PairedPropertyGet(TextureBase* texture);
void Texture_SetPairedProperty(TextureBase* texture, bool streams);
// Forwarders to the texture's own services: send the sampler, apply the
// CPU copy with (true) or without the mip levels, re-make at a new size in
// its format, re-make with a format, sRGB and chain choice, let go of the
// readable copy, test the CPU copy, and the top levels the device lacks.
void Texture_ForwardA(TextureBase* texture);
void Texture_ForwardB(TextureBase* texture, bool withLevels);
bool Texture_ForwardC(TextureBase* texture, int32_t width, int32_t height);
bool Texture_ForwardD(TextureBase* texture, int32_t width, int32_t height, int32_t format, bool srgb,
                      bool mipChain);
void Texture_ForwardE(TextureBase* texture);
bool Texture_ForwardF(TextureBase* texture);
int32_t Texture_ForwardG(TextureBase* texture);

// The wrappers of the built-in white, clear, red, grey, linear grey and flat
// normal textures (device ids 0xC0000000, …01, …02, …03, …05, …09); null
// before start-up made them.
ScriptObject* BuiltinTexture_1();
ScriptObject* BuiltinTexture_2();
ScriptObject* BuiltinTexture_3();
ScriptObject* BuiltinTexture_4();
ScriptObject* BuiltinTexture_5();
ScriptObject* BuiltinTexture_6();

int32_t TextureGlobalMode_Get();
void TextureGlobalMode_Set(int32_t mode);
// -1 asks for the defaults: 9 for the minimum, 16 for the maximum.
void TextureGlobalMode_SetLimits(int32_t minimum, int32_t maximum);

// The scripts' texture switch: on only where the tier honours it. Both ask
// the device first, as reading it brings the device up.
bool TextureDevice_GetSwitch();
void TextureDevice_SetSwitch(bool on);

// The texture streaming manager. Totals and counters in bytes or counts;
// memory totals and the counted values refresh the manager first.
int64_t TextureStreaming_TotalMemory();
int64_t TextureStreaming_NonStreamedMemory();
int64_t TextureStreaming_Counter1();
int64_t TextureStreaming_Counter2();
int64_t TextureStreaming_Counter3();
int64_t TextureStreaming_Counter4();
int64_t TextureStreaming_Counter5();
// The textures the manager streams, 0 while streaming is off.
int64_t TextureStreaming_CountIfActive();
int64_t TextureStreaming_Count32();
int64_t TextureStreaming_LockedValue();
bool TextureStreaming_GetOverride();
// Turning it on resets the manager and asks for both resets.
void TextureStreaming_SetOverride(bool value);
bool TextureStreaming_GetFlag();
void TextureStreaming_SetFlag(bool value);
// Forgets the cached streamed total; recounts it (the second form also
// storing the locked value).
void TextureStreaming_Op0();
void TextureStreaming_Op1();
void TextureStreaming_Op2(int32_t lockedValue);
// Per texture: add, remove, set and read the priority, read and set the
// loaded level, force and test forcing, and the loaded level's bytes.
void TextureStreaming_ForTexture1(TextureBase* texture);
void TextureStreaming_ForTexture2(TextureBase* texture);
void TextureStreaming_ForTexture3(TextureBase* texture, float priority);
float TextureStreaming_ForTexture4(TextureBase* texture);
int32_t TextureStreaming_ForTexture5(TextureBase* texture);
void TextureStreaming_ForTexture6(TextureBase* texture, int32_t level);
void TextureStreaming_ForTexture7(TextureBase* texture, bool forced);
bool TextureStreaming_ForTexture8(TextureBase* texture);
int64_t TextureStreaming_ForTexture9(TextureBase* texture);
// Per texture: -1 for one that is not streamed.
int32_t TextureStreaming_GetRequestedLevel(TextureBase* texture);
void TextureStreaming_SetRequestedLevel(TextureBase* texture, int32_t level);
void TextureStreaming_ClearRequestedLevel(TextureBase* texture);
int32_t TextureStreaming_GetLoadedLevelB(TextureBase* texture);

BindingTable TextureSettingsBindings();

}  // namespace orrery
