// The global shader state the render code writes besides the constant
// block: the named global properties and the word of shader keyword bits.
// Render thread only.
#pragma once

#include <cstdint>

#include "gfx/device/global_constant_block.h"
#include "render/state/builtin_property_id.h"
#include "serialize/properties/property_sheet.h"

namespace orrery {

using KeywordMask = uint64_t;

struct ShaderGlobals {
    PropertySheet* properties;  // the named global properties
    KeywordMask* keywords;
};

// The name the shader-property code gives the engine-wide shader values.
using GlobalShaderState = ShaderGlobals;

// The engine's one instance (properties: the global sheet).
ShaderGlobals* ShaderGlobals_Get();

// Reads and writes of a global property by id. Built-in vector and matrix
// ids address the device block (a write sets its dirty byte, a read leaves
// it); every other id is a property of the global sheet, added on first
// write. Absent properties read as 0, 0.0, the default vector or matrix.
void GlobalProperty_StoreInteger(GlobalShaderState* state, PropertyId id, int32_t value);
void GlobalProperty_StoreVector(GlobalShaderState* state, BuiltinPropertyBlock* block, PropertyId id,
                                const float* value4);
void GlobalProperty_StoreMatrix(GlobalShaderState* state, BuiltinPropertyBlock* block, PropertyId id,
                                const float* value16);
int32_t GlobalProperty_ReadInteger(const GlobalShaderState* state, PropertyId id);
float GlobalProperty_ReadFloat(const GlobalShaderState* state, PropertyId id);
void GlobalProperty_ReadVector(const GlobalShaderState* state, const BuiltinPropertyBlock* block, PropertyId id,
                               float* out4);
void GlobalProperty_ReadMatrix(const GlobalShaderState* state, const BuiltinPropertyBlock* block, PropertyId id,
                               float* out16);

// A script's global value by id, as a global property entry point or a
// replayed command list sets it: floats go to the global sheet; built-in
// vector and matrix ids to the current device's block (nothing without a
// device), other ids to the sheet.
void ShaderGlobals_SetFloat(PropertyId id, float value);
void ShaderGlobals_SetVector(PropertyId id, const float* value4);
void ShaderGlobals_SetMatrix(PropertyId id, const float* value16);
// The three setters as a command list's replay takes them.
struct CommandReplayGlobals;
const CommandReplayGlobals* ShaderGlobals_ReplaySetters();

inline void KeywordMask_Set(ShaderGlobals* globals, int bit, bool on) {
    const KeywordMask m = KeywordMask{1} << bit;
    *globals->keywords = on ? (*globals->keywords | m) : (*globals->keywords & ~m);
}
// Named global properties: a float, a vector, and a texture bound to the
// property's texture entry (added when missing).
void GlobalProperties_SetFloat(ShaderGlobals* globals, int32_t propertyId, float value);
void GlobalProperties_SetVector(ShaderGlobals* globals, int32_t propertyId, const float* value4);
void GlobalProperties_BindTexture(ShaderGlobals* globals, int32_t propertyId, uint32_t texture,
                                  int32_t dimension);

// A texture of the global sheet by the texture's device handle, with its
// two derived vectors (texel size, decode values) made present.
void GlobalTextureProperty_Set(ShaderGlobals* globals, int32_t propertyId, uint32_t textureHandle,
                               int32_t dimension, int32_t value);

// The global slot of a texture property: found by the property id (the
// other three key words are -1 for global properties) among the sheet's
// texture entries; -1 when the sheet has none yet.
struct PropertySlotKey {
    int32_t propertyId;
    int32_t words[3];
};
inline constexpr int kPropertySlotKindGlobalTexture = 6;
int64_t PropertySheet_FindSlot(const PropertySheet* sheet, const PropertySlotKey& key, int kind);
// Binds the texture at the slot found for the key; a slot of -1 adds the
// entry first.
void GlobalProperties_SetTextureAt(ShaderGlobals* globals, int64_t slot, const PropertySlotKey& key,
                                   uint32_t texture, int32_t reserved);

inline bool KeywordMask_Test(const ShaderGlobals* globals, int bit) {
    return ((*globals->keywords >> bit) & 1u) != 0;
}

// The keyword mask a draw on this thread tests: while a render job runs
// under a JobKeywordScope, the job's own copy (jobs run on other threads
// than the one that owns the engine's mask); otherwise the engine's.
const KeywordMask* ShaderGlobals_DrawKeywords();
class JobKeywordScope {
public:
    explicit JobKeywordScope(const KeywordMask* jobKeywords);
    ~JobKeywordScope();
    JobKeywordScope(const JobKeywordScope&) = delete;
    JobKeywordScope& operator=(const JobKeywordScope&) = delete;

private:
    const KeywordMask* previous_;
};

}  // namespace orrery
