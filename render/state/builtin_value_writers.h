// Writers of built-in shader values: each computes its vectors, stores them
// in the device's GlobalConstantBlock by slot, sets the block's dirty byte
// and, when it runs inside a pass, records the same values in the pass's
// property sheet so the pass can replay or compare them.
//
//   ItemValueCache cache{&context, context.block, 0, 0};
//   ItemValue_Apply(&cache, item.value, item.mode);   // writes slot 64 on a change
//
// Render thread only; nothing here fails.
#pragma once

#include <cstdint>

#include "gfx/device/global_constant_block.h"
#include "gfx/device/graphics_device.h"
#include "render/state/builtin_property_id.h"
#include "render/state/shader_globals.h"
#include "serialize/properties/property_sheet.h"

namespace orrery {

// The property side of a pass's render context (the draw-batching context
// extends it): where values go, where they are recorded, and how the
// context's pending batch is drawn before a value it depends on changes.
struct BuiltinValueContext {
    explicit BuiltinValueContext(uint16_t label) : sheet(label) {}
    GlobalConstantBlock* block = nullptr;
    GraphicsDevice* device = nullptr;
    PropertySheet sheet;
    // Draws the pending batch, if any (null: the context never batches).
    void (*flushPending)(BuiltinValueContext* context) = nullptr;
    // The pass owner's flags word; bit 1 selects direct writes (block only,
    // nothing recorded). Null reads as 0.
    const uint32_t* ownerFlags = nullptr;
};
inline constexpr uint32_t kOwnerFlagDirectWrite = 1u << 1;

void BuiltinValueContext_FlushPending(BuiltinValueContext* context);

// Plain writes: store, set dirty. An id of all bits set, or one of another
// family, writes nothing.
void GlobalConstantBlock_WriteVector(GlobalConstantBlock* block, BuiltinPropertyId id, const float* value4);
void GlobalConstantBlock_WriteMatrix(GlobalConstantBlock* block, BuiltinPropertyId id, const float* value16);
// Binds through the slot's checked setter (a dimension the slot does not
// accept is logged and still bound).
void GlobalConstantBlock_BindTexture(GlobalConstantBlock* block, BuiltinPropertyId id, int32_t textureId,
                                     int32_t dimension);

// The same through a context: written and recorded under the id.
void DrawBatchContext_SetVectorSlot(BuiltinValueContext* context, BuiltinPropertyId id, const float* value4);
void DrawBatchContext_SetMatrixSlot(BuiltinValueContext* context, int slot, const float* value16);
void DrawBatchContext_SetTextureSlot(BuiltinValueContext* context, int slot, int32_t textureId,
                                     int32_t dimension, int32_t flags);

// --- Item value (slot 64): (v * C1, (v & 0xF000) * C1, 0, mode), x and y
// times C2 in mode 3.
inline constexpr float kItemValueScale = 1.0f / 65535.0f;  // C1
inline constexpr float kItemValueMode3Scale = 2.0f;        // C2
void ItemValue_Compute(uint16_t value, uint8_t mode, float out[4]);

struct ItemValueCache {
    BuiltinValueContext* context;
    GlobalConstantBlock* block;
    uint16_t value;
    uint8_t mode;  // 0 after a reset
};
// Writes slot 64 when the value counts as changed for the cached mode (see
// the source); draws the pending batch first.
void ItemValue_Apply(ItemValueCache* cache, uint16_t value, uint8_t mode);
// Slot 64 of the device's block, and keyword bit 24 for modes 2 and 3.
// Records nothing.
void ItemValue_ApplyGlobal(GraphicsDevice* device, ShaderGlobals* globals, uint16_t value, uint8_t mode);

// --- Ambient coefficients (slots 68..74): keyword bit 16 on only for a
// non-zero flag.
void DrawBatchContext_SetAmbientSlots(BuiltinValueContext* context, ShaderGlobals* globals,
                                      const float (*vectors)[4], uint8_t flag);
void AmbientSlots_WriteDirect(GlobalConstantBlock* block, ShaderGlobals* globals, const float (*vectors)[4],
                              uint8_t flag);

// Seven packed vectors of the engine's default ambient.
extern const float kDefaultAmbientVectors[kAmbientVectorCount][4];

struct AmbientDefaultScope {
    float vectors[kAmbientVectorCount][4];
    uint8_t active;
    BuiltinValueContext* context;
    GlobalConstantBlock* block;
    ShaderGlobals* globals;
    void* userData;
};
AmbientDefaultScope* AmbientSlots_ApplyDefaultScope(AmbientDefaultScope* scope, BuiltinValueContext* context,
                                                    GlobalConstantBlock* block, ShaderGlobals* globals,
                                                    void* userData);

// --- Two blended reflection probes (slots 100..109).
struct ReflectionProbeTerms {
    float centre[3];
    float halfSize[3];
    int32_t cubeTextureId;
    float vectors[4][4];  // decode terms, then the terms shaders read from slots +3 and +4
    int32_t importance;
    float blendWeight;
};
struct ReflectionPairRecord {
    ReflectionProbeTerms a;
    ReflectionProbeTerms b;
    float trailing;  // w of slot 102
    void* owner;
    void* userData;
};
void DrawBatchContext_SetReflectionPair(BuiltinValueContext* context, const ReflectionPairRecord* record);
// Zeroes the record (its owner and user data set), writes the ten slots from
// it and binds texture slots 23 and 24 to no cube. Writes the global
// device's block; records nothing.
// A draw job passes the block it draws through (null: the global device's).
void ReflectionPairSlots_Reset(ReflectionPairRecord* record, void* userData, void* owner,
                               GlobalConstantBlock* block = nullptr);

// --- Probe volume (slots 113..115, matrix 18, texture 25).
struct ProbeVolumeRecord {
    float flagValue;  // carried into z of slot 115
    float position[3];
    float size[3];
    float matrix[16];
    uint8_t mode;  // carried into y of slot 115
};
inline constexpr float kProbeVolumeInverseScale = 1.0f;  // K
inline constexpr float kProbeVolumeMinSizeSquared = 1e-8f;
extern const float kProbeVolumeDefaultInverseSize[4];
extern const float kProbeVolumeDefaultFlags[4];
void DrawBatchContext_SetProbeVolume(BuiltinValueContext* context, const ProbeVolumeRecord* volume,
                                     uint8_t enabled);

// The global default volume the defaults scope applies.
struct ProbeVolumeDefaults {
    float position[3];
    float size[3];
    float matrix[16];
    int32_t textureId;
};
ProbeVolumeDefaults* ProbeVolumeDefaults_Get();

struct ProbeVolumeScope {
    int16_t marker;  // -1
    int32_t kind;    // 4
    void* owner;
    void* userData;
};
// Writes the defaults into the global device's block; records nothing.
// Writes the defaults into the block (null: the device's global block).
ProbeVolumeScope* ProbeVolumeSlots_ApplyDefaults(ProbeVolumeScope* scope, void* owner, void* userData,
                                                 GlobalConstantBlock* block = nullptr);

}  // namespace orrery
