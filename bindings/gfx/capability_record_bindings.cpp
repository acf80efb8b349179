/*
 * Answers script queries about what the graphics device can do, mostly by reading fields of the
 * shared g_capabilityRecord. Lists of field names, written as macros, generate the simple getters
 * and later their table rows, so the two cannot drift apart. The remaining functions test single
 * bits, combine fields with the graphics settings or a live object, or pass a format question to
 * the query and mapping functions. Nothing here writes to the record.
 */
#include "bindings/gfx/capability_record_bindings.h"

#include "core/graphics_settings.h"
#include "gfx/capability_queries.h"
#include "gfx/device/graphics_device.h"
#include "image/texture_format_table.h"
#include "objects/identity/instance_id_map.h"

namespace orrery {

// The simple getters, by the width they return.
#define ORRERY_CAPABILITY_BYTES(X)                                                                                   \
    X(cap01) X(cap23) X(cap24) X(cap25) X(cap26) X(cap27) X(cap28) X(cap29) X(cap30) X(cap33) X(cap34) X(cap35)      \
    X(cap36) X(cap38) X(cap41) X(cap42) X(cap43) X(cap44) X(cap45) X(cap46) X(cap47) X(cap49) X(cap50) X(cap51)      \
    X(cap52) X(cap53) X(cap54) X(cap55) X(cap56) X(cap57) X(cap63) X(cap64) X(cap66)
// A name added to one of these lists gets both its getter and its table row, since each list is
// expanded twice. It must be in one list only, or the getter is defined twice.
#define ORRERY_CAPABILITY_WORDS(X)                                                                                   \
    X(cap02) X(cap03) X(cap05) X(cap06) X(cap07) X(cap08) X(cap09) X(cap10) X(cap11) X(cap12) X(cap13) X(cap14)      \
    X(cap15) X(cap16) X(cap17) X(cap18) X(cap19) X(cap20) X(cap21) X(cap22) X(cap31) X(cap37) X(cap58) X(cap59)      \
    X(cap62) X(cap65)
// The numbers are bit positions in graphicsFeatures. Position 35 needs that field to be wider than
// 32 bits.
#define ORRERY_CAPABILITY_FEATURE_BITS(X) X(10) X(12) X(13) X(14) X(17) X(35)

#define ORRERY_DEFINE_BYTE_GETTER(field) \
    uint8_t Capability_Get_##field() { return g_capabilityRecord.field; }
#define ORRERY_DEFINE_WORD_GETTER(field) \
    uint32_t Capability_Get_##field() { return g_capabilityRecord.field; }
// Shifts the wanted bit down to position 0 and masks off the rest. With graphicsFeatures at
// 0x1400, bits 10 and 12 are set: shifting by 10 leaves 5, whose low bit is 1, so the answer is
// true, while shifting by 13 leaves 0 and answers false.
#define ORRERY_DEFINE_FEATURE_GETTER(bit) \
    bool Capability_GetFeatureBit##bit() { return ((g_capabilityRecord.graphicsFeatures >> (bit)) & 1u) != 0; }
ORRERY_CAPABILITY_BYTES(ORRERY_DEFINE_BYTE_GETTER)
ORRERY_CAPABILITY_WORDS(ORRERY_DEFINE_WORD_GETTER)
ORRERY_CAPABILITY_FEATURE_BITS(ORRERY_DEFINE_FEATURE_GETTER)

uint64_t Capability_Get_cap04() { return g_capabilityRecord.cap04; }
bool Capability_Get_cap32() { return g_capabilityRecord.cap32 != 0; }
bool Capability_Get_cap48() { return g_capabilityRecord.cap48 > 0; }
// Only the exact value 3 counts; 2 and 4 both answer false, unlike the nonzero tests beside it.
bool Capability_Get_cap60() { return g_capabilityRecord.cap60 == 3; }
bool Capability_Get_cap61() { return g_capabilityRecord.cap61 != 0; }

namespace {
bool OptionEnabled() {
    // Missing graphics settings count as the option being off.
    const GraphicsSettingsObject* settings = GlobalSettings_Get();
    return settings != nullptr && settings->optionEnabled != 0;
}
}  // namespace

bool Capability_QueryOptionA() { return OptionEnabled() && g_capabilityRecord.cap39 != 0; }
// The conditions of option A with cap40 added, so this can be true only when option A is too.
bool Capability_QueryOptionB() {
    return g_capabilityRecord.cap40 != 0 && OptionEnabled() && g_capabilityRecord.cap39 != 0;
}

bool Capability_QueryReferencedObject() {
    // The id is copied once, so the zero test and the lookup work on the same value.
    const int32_t id = g_capabilityReferencedObjectId;
    if (id == 0 || ResolveInstanceId(&id) == nullptr) return false;
    // The record's bit counts only while the referenced object still resolves. Bit 4 is the mask
    // 16, so flagsB of 0x30 answers true and 0x20 answers false.
    return (g_capabilityRecord.flagsB & (1u << 4)) != 0;
}

bool Capability_GetGlobalBit() { return (g_capabilityGlobalFlags & 1u) != 0; }
bool Capability_GetFalse() { return false; }

bool Capability_SupportsRenderFormat(int32_t kind) {
    return Capability_QueryFormatKind(kind, kFormatUsageRenderTarget, true);
}
// Both usages go into one mask, while the next function passes random write as a separate
// argument.
bool Capability_SupportsRenderFormatFull(int32_t kind) {
    return Capability_QueryFormatKind(kind, kFormatUsageRenderTarget | kFormatUsageBlended, false);
}
bool Capability_SupportsRenderFormatAndBit(int32_t kind) {
    return Capability_QueryFormatKind(kind, kFormatUsageRenderTarget, false, kFormatUsageRandomWrite);
}
bool Capability_SupportsTextureFormat(int32_t kind) { return Capability_QueryTextureKind(kind); }
bool Capability_SupportsGraphicsFormat(int32_t format, bool variant) {
    return Capability_QueryGraphicsFormat(format, variant);
}

bool Capability_TestKindBit(int32_t kind, uint8_t level) {
    // Levels run from 1 to 32 and map to bits 0 to 31, so level 8 reads bit 7. Level 0 has to be
    // refused, because the shift below would otherwise be by -1.
    if (kind < 0 || kind >= kCapabilityKindCount || level == 0 || level > 32) return false;
    return ((g_capabilityRecord.kindBitsets[kind] >> (level - 1)) & 1u) != 0;
}

bool Capability_GetBothFlag() {
    // Either source alone is enough, whatever the name suggests.
    return g_capabilityRecord.cap54 != 0 || ((g_capabilityRecord.graphicsFeatures >> 35) & 1u) != 0;
}

bool Capability_ForwardQuery(int32_t feature) { return Capability_EngineQuery(feature); }

uint32_t Capability_MapFormat(int32_t format, int32_t usage) {
    // The casts turn a negative format into a large unsigned one, -1 into 4294967295; no range is
    // checked here.
    return CapabilityRecord_MapFormat(&g_capabilityRecord, static_cast<uint32_t>(format),
                                      static_cast<uint32_t>(usage));
}

uint32_t Capability_GetKindValue(int32_t kind) {
    // A kind out of range answers 0, the same as a kind whose stored value is 0.
    return kind >= 0 && kind < kCapabilityKindCount ? g_capabilityRecord.kindValues[kind] : 0;
}

uint64_t Capability_ResolveDescriptor(const ScriptRenderTextureDesc* desc) {
    uint32_t format = desc->format;
    uint32_t companion = desc->companion;
    // Unless the descriptor asks to keep its formats, both are mapped to ones for render target
    // use. The mapping works on local copies, so the script's descriptor is not changed.
    if ((desc->flags & kRenderTextureDescKeepFormats) == 0) {
        format = CapabilityRecord_MapFormat(&g_capabilityRecord, format, kFormatUsageRenderTarget);
        companion = Format_MapCompanion(companion, kFormatUsageRenderTarget, true);
    }
    return RenderTexture_CreateFromDesc(desc->a, format, companion, desc->c);
}

int32_t Capability_GetFormatBlockBytes(int32_t format, int32_t n) {
    // Wraps as 32-bit arithmetic does instead of overflowing for huge counts.
    const uint32_t bytes = TextureFormatTable_Entry(static_cast<uint32_t>(format)).blockBytes;
    // For a block of 16 bytes, n of 100 gives 1600, while n of 268435456 reaches exactly 2 to the
    // power 32 and wraps to 0.
    return static_cast<int32_t>(bytes * static_cast<uint32_t>(n));
}

bool Capability_IsDeviceKindNot14() {
    // Reads the graphics device's own capabilities and not g_capabilityRecord.
    return GetGraphicsDeviceCapabilities().deviceKind != kDeviceKindWithoutOption;
}

BindingTable CapabilityRecordBindings() {
// The comma is part of the row macro because the lists put only spaces between their items.
#define ORRERY_GETTER_ENTRY(field) ORRERY_ENTRY_POINT(Capability_Get_##field),
#define ORRERY_FEATURE_ENTRY(bit) ORRERY_ENTRY_POINT(Capability_GetFeatureBit##bit),
    // Static, so the rows outlive the call and later calls return the same table.
    static const BindingEntry kTable[] = {
        ORRERY_CAPABILITY_FEATURE_BITS(ORRERY_FEATURE_ENTRY)
        ORRERY_CAPABILITY_BYTES(ORRERY_GETTER_ENTRY)
        ORRERY_CAPABILITY_WORDS(ORRERY_GETTER_ENTRY)
        ORRERY_ENTRY_POINT(Capability_Get_cap04),
        ORRERY_ENTRY_POINT(Capability_Get_cap32),
        ORRERY_ENTRY_POINT(Capability_Get_cap48),
        ORRERY_ENTRY_POINT(Capability_Get_cap60),
        ORRERY_ENTRY_POINT(Capability_Get_cap61),
        ORRERY_ENTRY_POINT(Capability_QueryOptionA),
        ORRERY_ENTRY_POINT(Capability_QueryOptionB),
        ORRERY_ENTRY_POINT(Capability_QueryReferencedObject),
        ORRERY_ENTRY_POINT(Capability_GetGlobalBit),
        ORRERY_ENTRY_POINT(Capability_GetFalse),
        ORRERY_ENTRY_POINT(Capability_SupportsRenderFormat),
        ORRERY_ENTRY_POINT(Capability_SupportsRenderFormatFull),
        ORRERY_ENTRY_POINT(Capability_SupportsRenderFormatAndBit),
        ORRERY_ENTRY_POINT(Capability_SupportsTextureFormat),
        ORRERY_ENTRY_POINT(Capability_SupportsGraphicsFormat),
        ORRERY_ENTRY_POINT(Capability_TestKindBit),
        ORRERY_ENTRY_POINT(Capability_GetBothFlag),
        ORRERY_ENTRY_POINT(Capability_ForwardQuery),
        ORRERY_ENTRY_POINT(Capability_MapFormat),
        ORRERY_ENTRY_POINT(Capability_GetKindValue),
        ORRERY_ENTRY_POINT(Capability_ResolveDescriptor),
        ORRERY_ENTRY_POINT(Capability_GetFormatBlockBytes),
        ORRERY_ENTRY_POINT(Capability_IsDeviceKindNot14),
    };
#undef ORRERY_GETTER_ENTRY
#undef ORRERY_FEATURE_ENTRY
    return kTable;
}

}  // namespace orrery
