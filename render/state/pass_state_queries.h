// What scripts ask of a pass-state collection about one variant, addressed
// by (shader, pass and sub-pass index, switch string), and saving the
// collection as an asset inside the project folder. A null shader answers
// false or 0 and changes nothing. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/pipeline_state_catalog.h"

namespace orrery {

struct PassIndexPair {
    int32_t pass;
    int32_t subpass;
};

struct VariantAddress {
    const Shader* shader;
    PassIndexPair indices;
    const char* switches;
    size_t switchLength;
};

bool PassStateCollection_HasVariant(PassStateCollection* collection, const VariantAddress& variant);
uint64_t PassStateCollection_UsageCount(PassStateCollection* collection, const VariantAddress& variant);
// True when the variant existed; its entry is destroyed.
bool PassStateCollection_RemoveVariant(PassStateCollection* collection, const VariantAddress& variant);
// Empties the variant's usages and restarts the collection's warm-up (both
// counters 0); true when the variant existed.
bool PassStateCollection_ClearVariant(PassStateCollection* collection, const VariantAddress& variant);

// Stores the collection (by instance id) at the project folder joined with
// the name. A name that is absolute or leaves the folder is reported and
// refused, as is a store without an asset service.
bool PassStateCollection_SaveToPath(int32_t collectionId, const char* name);

}  // namespace orrery
