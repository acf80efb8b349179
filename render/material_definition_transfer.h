// The stored form of a material definition, the project's own: its records
// (each a property-name id and the record's fields), version 1.
#pragma once

#include "render/material_slot_lookup.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kMaterialDefinitionVersion = 1;

ORRERY_DECLARE_TRANSFER(MaterialDefinition);

}  // namespace orrery
