// Questions scripts ask about the graphics tier that combine values of the
// capability record with the texture-format table and the device: which
// render and texture format kinds are usable, which graphics formats the
// device kinds with their own format tables accept, and the per-kind values
// and level bits. The record is filled at start-up and only read here (main
// thread).
#pragma once

#include <array>
#include <cstdint>

#include "gfx/render_settings.h"

namespace orrery {

// Usage bits of the record's per-format words.
inline constexpr uint32_t kFormatUsageSampled = 0x01;
inline constexpr uint32_t kFormatUsageRenderTarget = 0x10;
inline constexpr uint32_t kFormatUsageBlended = 0x20;
inline constexpr uint32_t kFormatUsageRandomWrite = 0x400;

// Render format kinds with a fixed answer, and those that take the record's
// default formats.
inline constexpr int32_t kRenderFormatKindDepth = 1;
inline constexpr int32_t kRenderFormatKindShadowMap = 3;
inline constexpr int32_t kRenderFormatKindDefaultA = 7;
inline constexpr int32_t kRenderFormatKindDefaultB = 9;

// Device kinds that answer graphics formats from the record's byte tables.
inline constexpr int32_t kDeviceKindFormatTablesA = 2;
inline constexpr int32_t kDeviceKindFormatTablesB = 18;
inline constexpr int32_t kDeviceKindWithoutOption = 14;

// The format id of each render format kind and of each texture kind (0: none).
inline constexpr int32_t kRenderFormatKindCount = 28;
extern const std::array<uint32_t, kRenderFormatKindCount> kRenderFormatKindFormats;
inline constexpr int32_t kTextureKindCount = 32;
extern const std::array<uint32_t, kTextureKindCount> kTextureKindFormats;

// Whether the device offers every bit of usageMask for the format (ids above
// 151: no).
bool CapabilityRecord_DeviceSupportsFormat(const CapabilityRecord* record, uint32_t format, uint32_t usageMask);
// Whether the record's usage word of the format holds every bit of
// usageMask, or, when the format needs one, the device query says yes.
bool CapabilityRecord_FormatUsable(const CapabilityRecord* record, uint32_t format, uint32_t usageMask,
                                   bool needsDeviceQuery);
// The format itself when usable under usageMask, else 0 (none usable).
uint32_t CapabilityRecord_MapFormat(const CapabilityRecord* record, uint32_t format, uint32_t usageMask);
// The depth or stencil companion chosen for a colour format mapped with
// usageMask; the tier keeps the companion as requested.
uint32_t Format_MapCompanion(uint32_t companion, uint32_t usageMask, bool renderTarget);
// The engine's own feature query (see GraphicsFeature_Query).
bool Capability_EngineQuery(int32_t feature);
// Whether a format needs the device asked: formats flagged block-coded or
// float (bits 0 and 7) do not. Ids above 151 read descriptor 0.
bool Format_NeedsDeviceQuery(uint32_t format);

// The render format kind queries: kinds 1 and 3 answer fixedAnswer; other
// kinds map to a format whose usage word must hold usageMask, or else the
// device is asked when the format needs it. Kinds outside the table: false.
// The bits of alsoRecorded must then be in the record's usage word as well.
bool Capability_QueryFormatKind(int32_t kind, uint32_t usageMask, bool fixedAnswer, uint32_t alsoRecorded = 0);
// The same over the texture kind table with the sampled bit, no fixed kinds.
bool Capability_QueryTextureKind(int32_t kind);
// Whether graphics format `format` is usable as a random-write render target;
// device kinds 2 and 18 answer from their byte tables (variant: table 1).
bool Capability_QueryGraphicsFormat(int32_t format, bool variant);

// A flag byte beside the record; bit 0 is read by scripts.
extern uint8_t g_capabilityGlobalFlags;
// The object whose use the record's flagsB bit 4 reports (an instance id,
// 0: none).
extern int32_t g_capabilityReferencedObjectId;

// The render texture a resolved descriptor asks for. Creation from a bare
// descriptor does not reach the device yet: the last request is kept as it
// came, for the caller to see what was asked.
struct RenderTextureDescRequest {
    uint32_t a = 0;
    uint32_t format = 0;
    uint32_t companion = 0;
    uint32_t c = 0;
};
extern RenderTextureDescRequest g_lastRenderTextureDescRequest;
// Records the request; the number of requests so far.
uint64_t RenderTexture_CreateFromDesc(uint32_t a, uint32_t format, uint32_t companion, uint32_t c);

}  // namespace orrery
