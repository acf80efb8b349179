/*
 * Routes reads and writes of global shader values to one of two stores: the device's constant
 * block for built-in vector and matrix ids, and the global property sheet for the rest. The
 * ShaderGlobals setters look up the current device's block and forward to the GlobalProperty
 * functions, which take the block from their caller. The GlobalProperties functions go straight to
 * the sheet. A per-thread pointer lets a job replace the engine's keyword mask for the draws on
 * its own thread.
 */
#include "render/state/shader_globals.h"

#include <cstring>

#include "gfx/commands/command_stream_execute.h"
#include "gfx/device/graphics_device.h"

namespace orrery {

// Both statics are created on the first call, and globals keeps the address of keywords, so every
// caller shares one mask, which starts with no bits set.
ShaderGlobals* ShaderGlobals_Get() {
    static KeywordMask keywords = 0;
    static ShaderGlobals globals{PropertySheet_Global(), &keywords};
    return &globals;
}

namespace {

// The device's block of built-in values; null without a device.
BuiltinPropertyBlock* DeviceBlock() {
    // Asked for on each call, so a block is not kept beyond a change of device.
    GraphicsDevice* device = GetGraphicsDevice();
    return device != nullptr ? device->GetGlobalConstantBlock() : nullptr;
}

}  // namespace

void ShaderGlobals_SetFloat(PropertyId id, float value) {
    PropertySheet_SetFloat(ShaderGlobals_Get()->properties, static_cast<int32_t>(id), value, 0);
}

void ShaderGlobals_SetVector(PropertyId id, const float* value4) {
    BuiltinPropertyBlock* block = DeviceBlock();
    // Without a device a built-in value has nowhere to go and is dropped. Other ids carry on with
    // a null block, which the store function does not touch for them.
    if (block == nullptr && PropertyId_IsBuiltinVector(id)) return;
    GlobalProperty_StoreVector(ShaderGlobals_Get(), block, id, value4);
}

void ShaderGlobals_SetMatrix(PropertyId id, const float* value16) {
    BuiltinPropertyBlock* block = DeviceBlock();
    if (block == nullptr && PropertyId_IsBuiltinMatrix(id)) return;
    GlobalProperty_StoreMatrix(ShaderGlobals_Get(), block, id, value16);
}

// The lambdas capture nothing and so convert to plain function pointers. The table is static, so
// the returned pointer stays valid.
const CommandReplayGlobals* ShaderGlobals_ReplaySetters() {
    static const CommandReplayGlobals kSetters{
        [](int32_t id, float value) { ShaderGlobals_SetFloat(static_cast<PropertyId>(id), value); },
        [](int32_t id, const float* value4) { ShaderGlobals_SetVector(static_cast<PropertyId>(id), value4); },
        [](int32_t id, const float* value16) { ShaderGlobals_SetMatrix(static_cast<PropertyId>(id), value16); },
    };
    return &kSetters;
}

namespace {

// Null on a new thread, which means the engine's mask is used.
thread_local const KeywordMask* t_jobKeywords = nullptr;

}  // namespace

const KeywordMask* ShaderGlobals_DrawKeywords() {
    return t_jobKeywords != nullptr ? t_jobKeywords : ShaderGlobals_Get()->keywords;
}

// Saving the earlier pointer lets scopes nest. They must end in reverse order on the thread that
// opened them, and the mask must outlive the scope, since only its address is kept.
JobKeywordScope::JobKeywordScope(const KeywordMask* jobKeywords) : previous_(t_jobKeywords) {
    t_jobKeywords = jobKeywords;
}
JobKeywordScope::~JobKeywordScope() { t_jobKeywords = previous_; }

namespace {

// Copies the first value of the id's kind into out; false when absent.
bool ReadFirst(const PropertySheet* sheet, PropertyId id, int kind, void* out) {
    PropertyValuesView v;
    PropertySheet_FindValues(sheet, &v, static_cast<int32_t>(id), kind);
    // On failure out is left untouched, so callers either preset a default or copy one in
    // afterwards.
    if (v.data == nullptr || v.count == 0) return false;
    std::memcpy(out, v.data, PropertyKind_ValueSize(kind));
    return true;
}

void StoreFirst(PropertySheet* sheet, PropertyId id, int kind, const void* value) {
    void* at = PropertySheet_FindOrAddValue(sheet, static_cast<int32_t>(id), kind);
    // The value is silently dropped when the sheet yields no place for it.
    if (at != nullptr) std::memcpy(at, value, PropertyKind_ValueSize(kind));
}

}  // namespace

void GlobalProperty_StoreInteger(GlobalShaderState* state, PropertyId id, int32_t value) {
    StoreFirst(state->properties, id, kPropertyKindInteger, &value);
}

void GlobalProperty_StoreVector(GlobalShaderState* state, BuiltinPropertyBlock* block, PropertyId id,
                                const float* value4) {
    if (PropertyId_IsBuiltinVector(id)) {
        // The block must not be null on this branch. Without the dirty byte the new value would
        // sit in the block unnoticed.
        block->dirty = 1;
        std::memcpy(GlobalConstantBlock_Vector(block, static_cast<int>(BuiltinPropertyId_Slot(id))), value4, 16);
        return;
    }
    PropertySheet_SetVector(state->properties, static_cast<int32_t>(id), value4, 0);
}

void GlobalProperty_StoreMatrix(GlobalShaderState* state, BuiltinPropertyBlock* block, PropertyId id,
                                const float* value16) {
    if (PropertyId_IsBuiltinMatrix(id)) {
        block->dirty = 1;
        std::memcpy(GlobalConstantBlock_Matrix(block, static_cast<int>(BuiltinPropertyId_Slot(id))), value16, 64);
        return;
    }
    StoreFirst(state->properties, id, kPropertyKindMatrix, value16);
}

int32_t GlobalProperty_ReadInteger(const GlobalShaderState* state, PropertyId id) {
    int32_t value = 0;
    ReadFirst(state->properties, id, kPropertyKindInteger, &value);
    return value;
}

float GlobalProperty_ReadFloat(const GlobalShaderState* state, PropertyId id) {
    float value = 0.0f;
    ReadFirst(state->properties, id, kPropertyKindFloat, &value);
    return value;
}

void GlobalProperty_ReadVector(const GlobalShaderState* state, const BuiltinPropertyBlock* block, PropertyId id,
                               float* out4) {
    if (PropertyId_IsBuiltinVector(id)) {
        // One row of the block is four floats, so a vector slot is directly a row index.
        std::memcpy(out4, block->words[BuiltinPropertyId_Slot(id)], 16);
        return;
    }
    if (!ReadFirst(state->properties, id, kPropertyKindVector, out4))
        std::memcpy(out4, kPropertyDefaultVector, 16);
}

void GlobalProperty_ReadMatrix(const GlobalShaderState* state, const BuiltinPropertyBlock* block, PropertyId id,
                               float* out16) {
    if (PropertyId_IsBuiltinMatrix(id)) {
        // Matrices follow the vector rows and take four rows each, so matrix slot 2 begins at row
        // kGlobalVectorSlotCount + 8. The 64 bytes run across all four rows.
        std::memcpy(out16, block->words[kGlobalVectorSlotCount + 4 * BuiltinPropertyId_Slot(id)], 64);
        return;
    }
    if (!ReadFirst(state->properties, id, kPropertyKindMatrix, out16))
        std::memcpy(out16, kPropertyDefaultMatrix, 64);
}

void GlobalProperties_SetFloat(ShaderGlobals* globals, int32_t propertyId, float value) {
    PropertySheet_SetFloat(globals->properties, propertyId, value, 0);
}

// Makes no test for built-in ids, unlike ShaderGlobals_SetVector: whatever the id, the value lands
// in the sheet and the device block is unchanged.
void GlobalProperties_SetVector(ShaderGlobals* globals, int32_t propertyId, const float* value4) {
    PropertySheet_SetVector(globals->properties, propertyId, value4, 0);
}

void GlobalProperties_BindTexture(ShaderGlobals* globals, int32_t propertyId, uint32_t texture,
                                  int32_t dimension) {
    PropertySheet_SetTexture(globals->properties, propertyId, texture, dimension, 0);
}

void GlobalTextureProperty_Set(ShaderGlobals* globals, int32_t propertyId, uint32_t textureHandle,
                               int32_t dimension, int32_t value) {
    PropertySheet_SetTexture(globals->properties, propertyId, textureHandle, dimension, value);
    // Runs after the texture is set, so the derived entries are ensured for a property that is
    // already in the sheet. GlobalProperties_BindTexture leaves this step out.
    PropertySheet_EnsureTextureDerivedEntries(globals->properties, propertyId);
}

int64_t PropertySheet_FindSlot(const PropertySheet* sheet, const PropertySlotKey& key, int kind) {
    // Any other kind counts as not found, as does a null sheet. Only propertyId takes part in the
    // search; the key's other words are ignored.
    if (sheet == nullptr || kind != kPropertySlotKindGlobalTexture) return -1;
    return SortedIndexRange_Find(sheet, key.propertyId, kPropertyKindTexture);
}

void GlobalProperties_SetTextureAt(ShaderGlobals* globals, int64_t, const PropertySlotKey& key,
                                   uint32_t texture, int32_t) {
    // The sheet keeps one texture entry per id: setting by id reaches the
    // slot that was found, or adds it.
    PropertySheet_SetTexture(globals->properties, key.propertyId, texture, 2, 0);
}

}  // namespace orrery
