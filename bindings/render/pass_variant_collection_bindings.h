// Script entry points on a pass-variant collection (the native collection
// itself is the first argument): its counters and warm-up progress, clearing
// it, adding, finding and removing a target material's pass variants, the
// variant queries that take a script's switch list, and the editor's
// variant service.
//
// A switch list is a managed array of the script's 24-byte switch records
// {keyword space, name, index}, each a NamedVariantRecord for the call; a
// record without a space is refused with a null-reference error before the
// collection is touched.
#pragma once

#include <cstdint>

#include "bindings/render/pass_description_script.h"
#include "render/state/pass_state_queries.h"
#include "render/state/pass_variant_collection.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"
#include "services/jobs/job_fence.h"

namespace orrery {

uint32_t PassVariantCollection_GetEntryCount(PassVariantCollection* self);
uint64_t PassVariantCollection_GetItemCount(PassVariantCollection* self);
uint32_t PassVariantCollection_GetProcessedCount(PassVariantCollection* self);
bool PassVariantCollection_IsFinished(PassVariantCollection* self);
// Warm-up after the dependency fence: every remaining variant or usage, or
// at most `budget` of them; the fence to wait on comes back in `out`.
void PassVariantCollection_GetKeyAtProgress(PassVariantCollection* self, const JobFence* dependency,
                                            JobFence* out);
void PassVariantCollection_GetKeyAt(PassVariantCollection* self, uint32_t budget, const JobFence* dependency,
                                    JobFence* out);

bool PassVariantCollection_AddPass(PassVariantCollection* self, const Material* target, PassIndexPair pass);
bool PassVariantCollection_AddSubShaderPasses(PassVariantCollection* self, const Material* target,
                                              int32_t subShader);
bool PassVariantCollection_RemovePass(PassVariantCollection* self, const Material* target, PassIndexPair pass);
bool PassVariantCollection_ContainsPass(PassVariantCollection* self, const Material* target,
                                        PassIndexPair pass);

// The variant of (shader, pass pair, switch list): its usage count, added,
// present, removed, its usages cleared (warm-up restarts).
uint32_t PassVariantCollection_SetNamedVariants(PassVariantCollection* self, const Shader* shader,
                                                PassIndexPair pass, ScriptObject* switches);
bool PassVariantCollection_AddNamedVariantsForPass(PassVariantCollection* self, const Shader* shader,
                                                   PassIndexPair pass, ScriptObject* switches);
bool PassVariantCollection_SetNamedVariantsC(PassVariantCollection* self, const Shader* shader,
                                             PassIndexPair pass, ScriptObject* switches);
bool PassVariantCollection_SetNamedVariantsD(PassVariantCollection* self, const Shader* shader,
                                             PassIndexPair pass, ScriptObject* switches);
bool PassVariantCollection_SetNamedVariantsE(PassVariantCollection* self, const Shader* shader,
                                             PassIndexPair pass, ScriptObject* switches);
// The source variant's usages given to the target variant.
bool PassVariantCollection_SetTwoVariantLists(PassVariantCollection* self, const Shader* sourceShader,
                                              PassIndexPair sourcePass, ScriptObject* sourceSwitches,
                                              const Shader* targetShader, PassIndexPair targetPass,
                                              ScriptObject* targetSwitches);

// The script's pass description recorded as a usage of the variant; false
// for a description the records cannot hold (see PassStateCollection_AddPassState).
bool PassVariantCollection_SetNamedVariantsWithState(PassVariantCollection* self, const Shader* shader,
                                                     PassIndexPair pass, ScriptObject* switches,
                                                     const ManagedPassRecord* description);
// The variant's usages as a new managed array of pass descriptions (class
// kPassDescriptionClassName, one per usage in set order) stored into the
// slot; an empty array for a variant that is not there. An array of
// another element class in the slot is refused before anything is read.
void PassVariantCollection_SetVariantsReadState(PassVariantCollection* self, const Shader* shader,
                                                PassIndexPair pass, ScriptObject* switches,
                                                ScriptObject** descriptions);
// Every variant of the collection as a new managed array in table order,
// stored into the slot: {shader wrapper, pass, sub-pass, switch list} with
// the switch list in the form the other members take (a variant whose
// shader is gone has a null shader and an empty list). What the slot held
// is replaced.
void PassVariantCollection_SetObjectVariantLists(PassVariantCollection* self, ScriptObject** variants);

// The managed element classes of the two written-back arrays.
inline constexpr char kPassDescriptionClassName[] = "PassDescription";
inline constexpr char kShaderVariantClassName[] = "ShaderVariant";
inline constexpr char kShaderKeywordClassName[] = "ShaderKeyword";

// Both service entry points (VariantService_Test and _TestOther) are this call.
bool VariantService_Test(uint64_t value, const ScriptStringView* name);

BindingTable PassVariantCollectionBindings();

}  // namespace orrery
