// The stored forms of the property sheet component and of its asset, the
// project's own, version 1.
//
// An asset stores its default event name, events, property index, default
// value records, systems, curve and gradient storage and shared object
// entries (their objects as references). A sheet stores its property table
// (ids, kinds, slots, override flags), its value block's words, curves,
// gradients and object entries (objects as references), its asset (a
// reference, so a copy of one entity keeps the shared asset), then its
// event name override, fields A to C, seed, flags and engine switch. Buffer
// bindings hold device buffers of this run, and the systems, system index
// and command streams are what the asset instantiated for this run: none is
// stored; a read leaves the sheet's buffers unbound.
#pragma once

#include "components/properties/property_sheet_asset.h"
#include "components/properties/property_sheet_component.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kPropertySheetFormVersion = 1;

ORRERY_DECLARE_TRANSFER(PropertySheetAsset);
ORRERY_DECLARE_TRANSFER(PropertySheetComponent);

}  // namespace orrery
