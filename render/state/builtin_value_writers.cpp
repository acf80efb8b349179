/*
 * Writes built-in shader values (item value, ambient, reflection pair, probe volume) into the
 * device's global constant block and, where a context is given, also records them in its property
 * sheet. The functions that take an id drop one of the wrong family or past the slot limit, and
 * each write to the block marks it dirty. The context functions sit on top of these writers, while
 * the direct and default ones change the block alone. Several groups share one slot layout, so the
 * recorded and direct paths have to stay in step.
 */
#include "render/state/builtin_value_writers.h"

#include <cstring>

#include "render/state/texture_binding.h"

namespace orrery {
namespace {

// Copies four floats with no range check: callers test the slot first or pass a compile-time
// constant. The dirty mark belongs to the copy, so new code should write vectors through here.
void Store4(GlobalConstantBlock* block, int slot, const float* v) {
    std::memcpy(GlobalConstantBlock_Vector(block, slot), v, 16);
    block->dirty = 1;
}

// Recording is the default; it is turned off only when owner flags exist and their direct-write
// bit is set.
bool RecordsValues(const BuiltinValueContext* context) {
    return context->ownerFlags == nullptr || (*context->ownerFlags & kOwnerFlagDirectWrite) == 0;
}

// Writes and records one vector slot.
void WriteRecorded(BuiltinValueContext* context, int slot, const float* v) {
    Store4(context->block, slot, v);
    // The sheet is keyed by the full id, not the slot: slot 64 is stored as 0x40000040.
    // RecordsValues is not asked here; ItemValue_Apply handles the direct-write flag before it
    // gets this far.
    PropertySheet_SetVector(&context->sheet, static_cast<int32_t>(BuiltinVectorId(slot)), v,
                            kRecordedVectorKind);
}

void Set3W(float out[4], const float* xyz, float w) {
    out[0] = xyz[0];
    out[1] = xyz[1];
    out[2] = xyz[2];
    out[3] = w;
}

// Box corner vectors of one probe: centre - half-size and centre + half-size.
void Corners(const ReflectionProbeTerms& p, float low[3], float high[3]) {
    for (int i = 0; i < 3; ++i) {
        low[i] = p.centre[i] - p.halfSize[i];
        high[i] = p.centre[i] + p.halfSize[i];
    }
}

// The ten reflection slots in their write order.
template <class Write>
void WriteReflectionSlots(const ReflectionPairRecord& r, Write&& write) {
    // The buffer v is reused from one write to the next, so a callback must take the four floats
    // before it returns and not keep the pointer.
    float low[3], high[3], v[4];
    write(kSlotReflectionA, r.a.vectors[0]);
    Corners(r.a, low, high);
    // The spare fourth component carries a scalar. In A's slots the low corner (102) takes the
    // trailing value and the high corner (101) the blend weight.
    Set3W(v, low, r.trailing);
    write(kSlotReflectionA + 2, v);
    Set3W(v, high, r.a.blendWeight);
    write(kSlotReflectionA + 1, v);
    write(kSlotReflectionA + 3, r.a.vectors[1]);
    write(kSlotReflectionA + 4, r.a.vectors[2]);
    write(kSlotReflectionB, r.b.vectors[0]);
    Corners(r.b, low, high);
    // Becomes 1 when a is the more important probe, -1 when b is and 0 when they are equal, and
    // travels in the fourth component of B's low corner, slot 107.
    const int order = r.a.importance > r.b.importance ? 1 : (r.a.importance < r.b.importance ? -1 : 0);
    Set3W(v, low, static_cast<float>(order));
    write(kSlotReflectionB + 2, v);
    Set3W(v, high, r.b.blendWeight);
    write(kSlotReflectionB + 1, v);
    write(kSlotReflectionB + 3, r.b.vectors[1]);
    write(kSlotReflectionB + 4, r.b.vectors[2]);
}

// Returns null when there is no device, so callers need only one test.
GlobalConstantBlock* GlobalBlock() {
    GraphicsDevice* device = GetGraphicsDevice();
    return device != nullptr ? device->GetGlobalConstantBlock() : nullptr;
}

}  // namespace

// All zero except the fourth component of the last vector, so slot 74 receives (0, 0, 0, 1).
const float kDefaultAmbientVectors[kAmbientVectorCount][4] = {
    {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
const float kProbeVolumeDefaultInverseSize[4] = {1.0f, 1.0f, 1.0f, 0.0f};
const float kProbeVolumeDefaultFlags[4] = {0.0f, 0.0f, 0.0f, 0.0f};

// The hook is optional; a context without one has nothing to run here.
void BuiltinValueContext_FlushPending(BuiltinValueContext* context) {
    if (context->flushPending != nullptr) context->flushPending(context);
}

void GlobalConstantBlock_WriteVector(GlobalConstantBlock* block, BuiltinPropertyId id, const float* value4) {
    if (id == kNoBuiltinProperty || BuiltinPropertyId_Family(id) != kBuiltinFamilyVector) return;
    const uint32_t slot = BuiltinPropertyId_Slot(id);
    // The limit is kGlobalVectorAddressCount, whereas PropertyId_IsBuiltinVector tests against
    // kGlobalVectorSlotCount. Keep the difference in mind when changing either.
    if (slot >= static_cast<uint32_t>(kGlobalVectorAddressCount)) return;
    Store4(block, static_cast<int>(slot), value4);
}

void GlobalConstantBlock_WriteMatrix(GlobalConstantBlock* block, BuiltinPropertyId id, const float* value16) {
    if (id == kNoBuiltinProperty || BuiltinPropertyId_Family(id) != kBuiltinFamilyMatrix) return;
    const uint32_t slot = BuiltinPropertyId_Slot(id);
    if (slot >= static_cast<uint32_t>(kGlobalMatrixSlotCount)) return;
    // Sixteen floats are copied in the order given, without transposing.
    std::memcpy(GlobalConstantBlock_Matrix(block, static_cast<int>(slot)), value16, 64);
    block->dirty = 1;
}

void GlobalConstantBlock_BindTexture(GlobalConstantBlock* block, BuiltinPropertyId id, int32_t textureId,
                                     int32_t dimension) {
    // The all-ones id carries the texture family bits with slot 0x3FFFFFFF, so the family test
    // alone would let it through.
    if (id == kNoBuiltinProperty || BuiltinPropertyId_Family(id) != kBuiltinFamilyTexture) return;
    const uint32_t slot = BuiltinPropertyId_Slot(id);
    if (slot >= static_cast<uint32_t>(kGlobalTextureSlotCount)) return;
    block->dirty = 1;
    const int32_t propertyId = static_cast<int32_t>(id);
    TargetModePair_SetChecked(&block->textures[slot], textureId, dimension, 0, 0, &propertyId);
}

void DrawBatchContext_SetVectorSlot(BuiltinValueContext* context, BuiltinPropertyId id, const float* value4) {
    // Repeats the checks of GlobalConstantBlock_WriteVector because that function returns nothing:
    // without them an ignored id would still be recorded in the sheet.
    if (id == kNoBuiltinProperty || BuiltinPropertyId_Family(id) != kBuiltinFamilyVector ||
        BuiltinPropertyId_Slot(id) >= static_cast<uint32_t>(kGlobalVectorAddressCount))
        return;
    GlobalConstantBlock_WriteVector(context->block, id, value4);
    if (RecordsValues(context))
        PropertySheet_SetVector(&context->sheet, static_cast<int32_t>(id), value4, kRecordedVectorKind);
}

void DrawBatchContext_SetMatrixSlot(BuiltinValueContext* context, int slot, const float* value16) {
    // Callers pass a bare slot number, not an id; slot 18 becomes 0x80000012.
    const BuiltinPropertyId id = BuiltinMatrixId(static_cast<uint32_t>(slot));
    GlobalConstantBlock_WriteMatrix(context->block, id, value16);
    if (RecordsValues(context))
        PropertySheet_SetMatrix(&context->sheet, static_cast<int32_t>(id), value16, kRecordedMatrixKind);
}

void DrawBatchContext_SetTextureSlot(BuiltinValueContext* context, int slot, int32_t textureId,
                                     int32_t dimension, int32_t flags) {
    const BuiltinPropertyId id = BuiltinTextureId(static_cast<uint32_t>(slot));
    GlobalConstantBlock_BindTexture(context->block, id, textureId, dimension);
    // The flags reach only the sheet; the binding in the block is made without them.
    if (RecordsValues(context))
        PropertySheet_SetTexture(&context->sheet, static_cast<int32_t>(id), static_cast<uint32_t>(textureId),
                                 dimension, flags);
}

void ItemValue_Compute(uint16_t value, uint8_t mode, float out[4]) {
    float x = static_cast<float>(value) * kItemValueScale;
    // Keeps only the top four bits: for 0xABCD, x is scaled from 43981 and y from 0xA000 = 40960.
    // Mode 3 then scales both once more, and the mode itself goes out as the fourth component.
    float y = static_cast<float>(value & 0xF000u) * kItemValueScale;
    if (mode == 3) {
        x *= kItemValueMode3Scale;
        y *= kItemValueMode3Scale;
    }
    out[0] = x;
    out[1] = y;
    out[2] = 0.0f;
    out[3] = static_cast<float>(mode);
}

void ItemValue_Apply(ItemValueCache* cache, uint16_t value, uint8_t mode) {
    float v[4];
    BuiltinValueContext* context = cache->context;
    // With the direct-write flag the slot is written on every call, with no comparison, flush or
    // recording. The cache is still updated, so that a later call without the flag compares
    // against what the block holds.
    if (context->ownerFlags != nullptr && (*context->ownerFlags & kOwnerFlagDirectWrite) != 0) {
        cache->value = value;
        cache->mode = mode;
        ItemValue_Compute(value, mode, v);
        Store4(cache->block, kSlotItemValue, v);
        return;
    }
    // Which bits matter depends on the mode the shaders were last given: the
    // high nibble in modes 2 and 3, bits 4-15 in mode 1, none in mode 0.
    const uint16_t diff = static_cast<uint16_t>(value ^ cache->value);
    bool changed = mode != cache->mode;
    if (cache->mode == 2 || cache->mode == 3) changed = changed || (diff & 0xF000u) != 0;
    if (cache->mode == 1) changed = changed || (diff & 0xFFF0u) != 0;
    // The cache is left alone here, so small steps add up against the last value written. In mode
    // 1, 0x1230 to 0x1238 is skipped, and a following 0x1240 is still compared with 0x1230 and
    // written.
    if (!changed) return;
    cache->value = value;
    cache->mode = mode;
    // Runs before the slot is overwritten, so pending work is flushed while the block still holds
    // the old value. The cache already has the new one by then.
    BuiltinValueContext_FlushPending(context);
    ItemValue_Compute(value, mode, v);
    WriteRecorded(context, kSlotItemValue, v);
}

void ItemValue_ApplyGlobal(GraphicsDevice* device, ShaderGlobals* globals, uint16_t value, uint8_t mode) {
    float v[4];
    ItemValue_Compute(value, mode, v);
    // Neither the device nor its block is tested for null, so both must exist. No ItemValueCache
    // is updated by this write.
    Store4(device->GetGlobalConstantBlock(), kSlotItemValue, v);
    // Cleared first and set again for modes 2 and 3, so any other mode leaves the keyword off.
    KeywordMask_Set(globals, kKeywordItemValue, false);
    if (mode == 2 || mode == 3) KeywordMask_Set(globals, kKeywordItemValue, true);
}

void DrawBatchContext_SetAmbientSlots(BuiltinValueContext* context, ShaderGlobals* globals,
                                      const float (*vectors)[4], uint8_t flag) {
    KeywordMask_Set(globals, kKeywordItemAmbient, flag != 0);
    // Makes room for all seven entries before the loop adds them. The flag steers only the
    // keyword: the vectors are written either way, and must point to seven rows of four floats.
    PropertySheet_ReserveEntries(&context->sheet, kAmbientVectorCount);
    for (int i = 0; i < kAmbientVectorCount; ++i) WriteRecorded(context, kSlotAmbient + i, vectors[i]);
}

void AmbientSlots_WriteDirect(GlobalConstantBlock* block, ShaderGlobals* globals, const float (*vectors)[4],
                              uint8_t flag) {
    KeywordMask_Set(globals, kKeywordItemAmbient, flag != 0);
    for (int i = 0; i < kAmbientVectorCount; ++i) Store4(block, kSlotAmbient + i, vectors[i]);
}

AmbientDefaultScope* AmbientSlots_ApplyDefaultScope(AmbientDefaultScope* scope, BuiltinValueContext* context,
                                                    GlobalConstantBlock* block, ShaderGlobals* globals,
                                                    void* userData) {
    // The scope gets its own copy of the defaults, and the block is then filled from that copy
    // with the ambient keyword off.
    std::memcpy(scope->vectors, kDefaultAmbientVectors, sizeof(scope->vectors));
    scope->active = 1;
    scope->context = context;
    scope->block = block;
    scope->globals = globals;
    scope->userData = userData;
    AmbientSlots_WriteDirect(block, globals, scope->vectors, 0);
    return scope;
}

// Covers the ten vector slots only; the two reflection textures are not bound here.
void DrawBatchContext_SetReflectionPair(BuiltinValueContext* context, const ReflectionPairRecord* record) {
    WriteReflectionSlots(*record, [&](int slot, const float* v) { WriteRecorded(context, slot, v); });
}

void ReflectionPairSlots_Reset(ReflectionPairRecord* record, void* userData, void* owner,
                               GlobalConstantBlock* block) {
    // Clearing comes first because owner and userData are stored in the same record. The zeroed
    // terms then give zero corners, weights and order in the slots below.
    std::memset(static_cast<void*>(record), 0, sizeof(*record));
    record->owner = owner;
    record->userData = userData;
    // A block passed by the caller wins over the current device's. With neither, the record is
    // still reset and only the slot writes are left out.
    if (block == nullptr) block = GlobalBlock();
    if (block == nullptr) return;
    WriteReflectionSlots(*record, [&](int slot, const float* v) { Store4(block, slot, v); });
    GlobalConstantBlock_BindTexture(block, BuiltinTextureId(kTextureSlotReflectionA), 0,
                                    kTextureDimensionCube);
    GlobalConstantBlock_BindTexture(block, BuiltinTextureId(kTextureSlotReflectionB), 0,
                                    kTextureDimensionCube);
}

void DrawBatchContext_SetProbeVolume(BuiltinValueContext* context, const ProbeVolumeRecord* volume,
                                     uint8_t enabled) {
    float v[4];
    // A position of 10 and a size of 4 on one axis give 6.
    for (int i = 0; i < 3; ++i) v[i] = volume->position[i] - volume->size[i];
    v[3] = 0.0f;
    WriteRecorded(context, kSlotProbeVolumeOffset, v);

    const float* s = volume->size;
    const float lengthSquared = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
    // Starts from (1, 1, 1, 0), which stays in place when the volume is disabled or too small to
    // invert.
    std::memcpy(v, kProbeVolumeDefaultInverseSize, sizeof(v));
    // The threshold keeps a degenerate volume away from the reciprocals.
    if (enabled != 0 && lengthSquared > kProbeVolumeMinSizeSquared && s[0] != 0.0f && s[1] != 0.0f &&
        s[2] != 0.0f) {
        for (int i = 0; i < 3; ++i) v[i] = kProbeVolumeInverseScale / s[i];
        v[3] = 0.0f;
    }
    WriteRecorded(context, kSlotProbeVolumeInverseSize, v);

    DrawBatchContext_SetMatrixSlot(context, kMatrixSlotProbeVolume, volume->matrix);

    // The first component tells shaders whether the volume is on. The offset and matrix are
    // written even when it is off, so the record must be valid in both cases.
    const float flags[4] = {enabled != 0 ? 1.0f : 0.0f, static_cast<float>(volume->mode), volume->flagValue,
                            0.0f};
    WriteRecorded(context, kSlotProbeVolumeFlags, flags);
}

ProbeVolumeDefaults* ProbeVolumeDefaults_Get() {
    // One object for the whole process, made on the first call and handed out by non-const
    // pointer: a change made through it shows in later ProbeVolumeSlots_ApplyDefaults calls.
    static ProbeVolumeDefaults defaults{
        {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 0};
    return &defaults;
}

ProbeVolumeScope* ProbeVolumeSlots_ApplyDefaults(ProbeVolumeScope* scope, void* owner, void* userData,
                                                 GlobalConstantBlock* block) {
    // Filled before the block is looked up, so the caller gets a complete scope even when there is
    // no block to write to.
    scope->marker = -1;
    scope->kind = 4;
    scope->owner = owner;
    scope->userData = userData;
    if (block == nullptr) block = GlobalBlock();
    if (block == nullptr) return scope;
    const ProbeVolumeDefaults* d = ProbeVolumeDefaults_Get();
    float v[4];
    // With the initial defaults this is 0 - 1, so the offset slot receives (-1, -1, -1, 0).
    for (int i = 0; i < 3; ++i) v[i] = d->position[i] - d->size[i];
    v[3] = 0.0f;
    Store4(block, kSlotProbeVolumeOffset, v);
    Store4(block, kSlotProbeVolumeInverseSize, kProbeVolumeDefaultInverseSize);
    Store4(block, kSlotProbeVolumeFlags, kProbeVolumeDefaultFlags);
    GlobalConstantBlock_WriteMatrix(block, BuiltinMatrixId(kMatrixSlotProbeVolume), d->matrix);
    GlobalConstantBlock_BindTexture(block, BuiltinTextureId(kTextureSlotProbeVolume), d->textureId,
                                    kTextureDimensionVolume);
    return scope;
}

}  // namespace orrery
