// What scripts ask of a pass-state collection about one variant, addressed
// by (shader, pass and sub-pass index, switch string), and saving the
// collection as an asset inside the project folder. A null shader answers
// false or 0 and changes nothing. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include <span>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "render/state/pass_description.h"
#include "render/catalog/pipeline_state_catalog.h"
#include "render/state/pass_variant_collection.h"

namespace orrery {

class Material;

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

// The shader's switch text of the list (each record's index is its low 16
// bits); indices outside the shader's switch space are ignored. Empty for a null shader.
ShortString* SwitchString_FromList(ShortString* out, const Shader* shader,
                                   std::span<const NamedVariantRecord> switches);
// The material's variant: its shader (the default shader when the reference
// does not resolve) with the global switches on and then the material's own.
ShortString* SwitchString_FromMaterial(ShortString* out, const Material* material);

// A shader, its pass and the switch text whose sub-passes are to be added.
struct PassVariantBundle {
    const Shader* shader;
    const char* switches;
    size_t switchLength;
};
// Adds a variant per sub-pass of the pass; true when any was new.
bool PassStateCollection_AddPassVariants(PassStateCollection* collection, const PassVariantBundle& bundle,
                                         int32_t pass);
// Adds the target variant and gives it the source's usages: a new or empty
// target takes a copy of the set, otherwise the result says whether any
// usage was new. False without both shaders, a source, or for one key.
bool PassStateCollection_CopyUsages(PassStateCollection* collection, const VariantAddress& source,
                                    const VariantAddress& target);

// 48 bytes: the live shader, the indices and its switch indices (label 25).
struct PassVariantDescription {
    Shader* shader;
    int32_t pass;
    int32_t subpass;
    LabeledArray<uint16_t> switches;
};
static_assert(sizeof(PassVariantDescription) == 48);
// One description per variant in table order; a variant whose shader does
// not resolve is reported and left empty.
void PassStateCollection_ListVariants(PassStateCollection* collection,
                                      LabeledArray<PassVariantDescription>* out);
// Frees the switch lists and empties the array.
void PassVariantDescriptions_Free(LabeledArray<PassVariantDescription>* list);
// The switches of the text the shader knows, through the collection's cache.
void PassStateCollection_SwitchNames(PassStateCollection* collection, const Shader& shader,
                                     const char* switches, size_t switchLength, LabeledArray<uint16_t>* out);

// The variant's usages as pass descriptions, one per usage in set order
// (the array resized: new elements initialised, surplus ones freed).
void PassStateCollection_GetPassStates(PassStateCollection* collection, const VariantAddress& variant,
                                       LabeledArray<PassStateDesc>* out);
// Fills one description from a usage and the records it names; a missing
// pass layout or render state is reported and leaves those parts as they were.
void PassStateCollection_DescribeUsage(PassStateCollection* collection, const PassStateUsage& usage,
                                       PassStateDesc* desc);
// Frees every description's lists and empties the array.
void PassStateDescs_Free(LabeledArray<PassStateDesc>* list);
// Records the description as a usage of the variant (added when new). False
// with a report for a description without attachments or sub-passes, or
// one that does not fit the fixed records (a channel or stream out of
// range, more than 8 attachments or 16 sub-passes, an index list over 8).
bool PassStateCollection_AddPassState(PassStateCollection* collection, const VariantAddress& variant,
                                      const PassStateDesc& desc);

// Stores the collection (by instance id) at the project folder joined with
// the name. A name that is absolute or leaves the folder is reported and
// refused, as is a store without an asset service.
bool PassStateCollection_SaveToPath(int32_t collectionId, const char* name);

}  // namespace orrery
