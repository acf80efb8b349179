// Script entry points that read the graphics tier's capability record: one
// static getter per simple value (Capability_Get_<field>, the feature bits
// as Capability_GetFeatureBit<n>), and the queries that combine the record
// with the format table and the device. None of them writes the record.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"

namespace orrery {

// The render texture descriptor scripts resolve (all fields as stored).
struct ScriptRenderTextureDesc {
    uint32_t a;
    uint32_t format;
    uint32_t companion;
    uint32_t c;
    uint32_t flags;  // bit 13: the formats are used as they are, unmapped
};
static_assert(sizeof(ScriptRenderTextureDesc) == 20);
inline constexpr uint32_t kRenderTextureDescKeepFormats = 1u << 13;

BindingTable CapabilityRecordBindings();

}  // namespace orrery
