// Script entry points of the settings every texture shares: the six sampling
// values (a setter stores only a change, applies it to the device and then
// notifies), the size and state queries, the six built-in textures scripts
// can name, the global anisotropic filtering mode with its level limits, and
// the texture streaming manager's totals, switches and per-texture levels.
// Textures arrive as their native objects. Script thread.
#pragma once

#include <cstdint>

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
// Per texture: -1 for one that is not streamed.
int32_t TextureStreaming_GetRequestedLevel(TextureBase* texture);
void TextureStreaming_SetRequestedLevel(TextureBase* texture, int32_t level);
void TextureStreaming_ClearRequestedLevel(TextureBase* texture);
int32_t TextureStreaming_GetLoadedLevelB(TextureBase* texture);

BindingTable TextureSettingsBindings();

}  // namespace orrery
