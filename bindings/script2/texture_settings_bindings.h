// Script entry points of the settings every texture shares: the six sampling
// values (a setter stores only a change, applies it to the device and then
// notifies), the size and state queries, the six built-in textures scripts
// can name, and the global anisotropic filtering mode with its level limits.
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

BindingTable TextureSettingsBindings();

}  // namespace orrery
