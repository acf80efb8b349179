/*
 * Answers whether a format can be used on the running graphics tier by testing a usage mask
 * against the words of the capability record first and the device's own format bits second. The
 * kind queries turn a kind into a format id, from a table or from the record's defaults, and then
 * share one check; the other queries take the id directly. The record must be filled before a
 * query runs, since nothing here fills it. Creating a render texture stands apart from this: it
 * stores its arguments and counts the call.
 */
#include "gfx/capability_queries.h"

#include "gfx/device/graphics_device.h"
#include "image/texture_format_table.h"

namespace orrery {

// Rows past the formats the tier names are 0 (no format).
const std::array<uint32_t, kRenderFormatKindCount> kRenderFormatKindFormats = {
    8, 0, 48, 0, 13, 14, 7, 0, 73, 0, 62, 65, 68, 74, 71, 60, 63, 66, 69, 72, 10, 11, 52, 67, 9, 0, 0, 0};
const std::array<uint32_t, kTextureKindCount> kTextureKindFormats = {
    0, 54, 7, 8, 8, 9, 11, 13, 14, 48, 62, 65, 68, 74, 71, 60, 10, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66};

uint8_t g_capabilityGlobalFlags = 0;
int32_t g_capabilityReferencedObjectId = 0;
RenderTextureDescRequest g_lastRenderTextureDescRequest;

namespace {

// An id past the table reads as a format with no capabilities, so a nonzero mask fails on it
// without an out-of-range read.
uint32_t UsageWord(const CapabilityRecord* record, uint32_t format) {
    return format < kTextureFormatCount ? record->formatCapabilities[format] : 0;
}

// Every bit of the mask must be present: word 0x11 passes mask 0x10 but fails 0x410. A mask of 0
// passes for any word.
bool HasAll(uint32_t word, uint32_t mask) { return (word & mask) == mask; }

// Steps shared by the render and texture kind queries once the kind has a
// format: the usage word first, the device only for formats that need it.
bool FormatSupported(const CapabilityRecord* record, uint32_t format, uint32_t usageMask, uint32_t deviceMask) {
    const bool needsDeviceQuery = Format_NeedsDeviceQuery(format);
    // Id 0 stands for "no format", so it is refused before entry 0 of the record or the device can
    // answer for it.
    if (format == 0) return false;
    const bool ok = HasAll(UsageWord(record, format), usageMask);
    if (!needsDeviceQuery || ok) return ok;
    return CapabilityRecord_DeviceSupportsFormat(record, format, deviceMask);
}

}  // namespace

bool Format_NeedsDeviceQuery(uint32_t format) {
    const uint32_t flags = TextureFormatTable_Entry(format).flags;
    return (flags & (kFormatFlagFloat | kFormatFlagCompressed)) == 0;
}

bool CapabilityRecord_DeviceSupportsFormat(const CapabilityRecord*, uint32_t format, uint32_t usageMask) {
    if (format >= kTextureFormatCount) return false;
    return HasAll(GetGraphicsDeviceCapabilities().formatCaps[format], usageMask);
}

bool CapabilityRecord_FormatUsable(const CapabilityRecord* record, uint32_t format, uint32_t usageMask,
                                   bool needsDeviceQuery) {
    if (HasAll(UsageWord(record, format), usageMask)) return true;
    return needsDeviceQuery && CapabilityRecord_DeviceSupportsFormat(record, format, usageMask);
}

uint32_t CapabilityRecord_MapFormat(const CapabilityRecord* record, uint32_t format, uint32_t usageMask) {
    return CapabilityRecord_FormatUsable(record, format, usageMask, Format_NeedsDeviceQuery(format)) ? format : 0;
}

uint32_t Format_MapCompanion(uint32_t companion, uint32_t, bool) { return companion; }

bool Capability_EngineQuery(int32_t feature) { return GraphicsFeature_Query(feature); }

bool Capability_QueryFormatKind(int32_t kind, uint32_t usageMask, bool fixedAnswer, uint32_t alsoRecorded) {
    if (kind == kRenderFormatKindDepth || kind == kRenderFormatKindShadowMap) return fixedAnswer;
    const CapabilityRecord* record = &g_capabilityRecord;
    uint32_t format = 0;
    if (kind == kRenderFormatKindDefaultA) {
        format = record->defaultFormatA;
    } else if (kind == kRenderFormatKindDefaultB) {
        format = record->defaultFormatB;
    } else if (kind >= 0 && kind < kRenderFormatKindCount) {
        // Kinds 1, 3, 7 and 9 hold 0 in this table but are settled by the branches above. Kinds 25
        // to 27 also hold 0, reach FormatSupported with it and answer false.
        format = kRenderFormatKindFormats[kind];
    } else {
        return false;
    }
    // alsoRecorded is tested against the record alone, so a format that only the device vouched
    // for still fails when the record lacks those bits. The default of 0 adds no condition.
    return FormatSupported(record, format, usageMask, usageMask) && HasAll(UsageWord(record, format), alsoRecorded);
}

bool Capability_QueryTextureKind(int32_t kind) {
    if (kind < 0 || kind >= kTextureKindCount) return false;
    return FormatSupported(&g_capabilityRecord, kTextureKindFormats[kind], kFormatUsageSampled, 1);
}

bool Capability_QueryGraphicsFormat(int32_t format, bool variant) {
    if ((format >= 90 && format <= 95) || format == 141 || format == 151) return false;
    const CapabilityRecord* record = &g_capabilityRecord;
    // A negative format turns into a large id, -1 into 4294967295, so the single upper-bound
    // checks below reject both ends.
    const uint32_t id = static_cast<uint32_t>(format);
    const int32_t deviceKind = GetGraphicsDeviceCapabilities().deviceKind;
    if (deviceKind == kDeviceKindFormatTablesA || deviceKind == kDeviceKindFormatTablesB) {
        // Ids outside the tables (negative ones too) are not graphics formats.
        if (id >= kTextureFormatCount) return false;
        if (deviceKind == kDeviceKindFormatTablesA)
            return (variant ? record->formatTableA1[id] : record->formatTableA2[id]) != 0;
        return (variant ? record->formatTableB1[id] : record->formatTableB2[id]) != 0;
    }
    const bool needsDeviceQuery = Format_NeedsDeviceQuery(id);
    // The device can vouch for the render-target bit but not for random write. Word 0x410 passes
    // by itself; word 0x400 passes only when the format needs the device query and the device
    // reports 0x10.
    return CapabilityRecord_FormatUsable(record, id, kFormatUsageRenderTarget, needsDeviceQuery) && id != 0 &&
           (UsageWord(record, id) & kFormatUsageRandomWrite) != 0;
}

uint64_t RenderTexture_CreateFromDesc(uint32_t a, uint32_t format, uint32_t companion, uint32_t c) {
    static uint64_t requests = 0;
    g_lastRenderTextureDescRequest = {a, format, companion, c};
    return ++requests;
}

}  // namespace orrery
