// Script entry points of the render batch exports: the sphere-entry export
// and the renderer batch filter hand their id lists as {pointer, count} with
// their managed objects; the filter's settings object is a native record
// whose pointer sits in its wrapper's first field.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// A negative count is an empty list.
void SphereEntryBatch_ExportScript(const int32_t* ids, int32_t count, ScriptObject* target,
                                   ScriptObject* extra);

// A material rule as scripts hand it: the six values, then the keyword as a
// managed string (null: no keyword test).
struct MaterialRuleScript {
    int32_t operation;
    int32_t queueMin;
    int32_t queueMax;
    int32_t tagKey;
    int32_t tagValue;
    uint32_t bits;
    ScriptObject* keyword;
};
static_assert(sizeof(MaterialRuleScript) == 32);

// The settings object: made for and bound to a wrapper, destroyed with it
// (a wrapper without one raises a null-reference error in every other entry).
void RendererFilterSettings_CreateScript(ScriptObject* self);
void RendererFilterSettings_DestroyScript(ScriptObject* self);
uint8_t RendererFilterSettings_GetAllowPartialScript(ScriptObject* self);
void RendererFilterSettings_SetAllowPartialScript(ScriptObject* self, uint8_t value);
uint8_t RendererFilterSettings_GetUseRulesScript(ScriptObject* self);
void RendererFilterSettings_SetUseRulesScript(ScriptObject* self, uint8_t value);
// Appends copies of the rules; a negative count or a null pointer appends nothing.
void RendererFilterSettings_AppendRulesScript(ScriptObject* self, const MaterialRuleScript* rules,
                                              int32_t count);
void RendererFilterSettings_ClearRulesScript(ScriptObject* self);

// settings null: no rules, no partial renderers.
void RendererBatch_FilterScript(ScriptObject* settings, const int32_t* ids, int32_t count,
                                ScriptObject* receiver, ScriptObject* materialList, ScriptObject* secondList,
                                ScriptObject* extra, uint8_t withoutMaterialData);


BindingTable RenderBatchBindings();

}  // namespace orrery
