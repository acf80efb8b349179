// Script entry points of command lists and handle registries. A script's
// command list or registry is a managed object whose first field holds the
// native list or registry; engine objects arrive as their wrappers, matrices
// by pointer, arrays as {pointer, count} and strings as text views. Errors of
// the recording operations are raised into the calling script once the
// operation has finished (for some, after the record was appended).
#pragma once

#include <cstdint>

#include "gfx/commands/command_stream_record.h"
#include "gfx/registry/handle_registry.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// Besides the entry points declared here, the table holds one forwarder per
// recording operation whose arguments are scalars, engine objects and
// records by pointer, named after the operation with "Script" appended.

// Raises a recording error into the calling script (nothing when none).
void CommandStreamScript_RaiseIfError(const RecordError& error);

void CommandStream_CreateScript(ScriptObject* self);
void CommandStream_ReleaseScript(ScriptObject* self);
void CommandStream_ClearScript(ScriptObject* self);
void CommandStream_GetNameScript(ScriptObject* self, ScriptStringView* out);
void CommandStream_SetNameScript(ScriptObject* self, const ScriptStringView* name);
int32_t CommandStream_GetSizeInBytesScript(ScriptObject* self);
void CommandStream_SetExecutionFlagsScript(ScriptObject* self, uint32_t flags);

void RecordDrawWithMatrixScript(ScriptObject* self, ScriptObject* drawn, const RecordMatrix* matrix,
                                ScriptObject* material, uint16_t indexA, uint16_t indexB);
// Raw 16- and 24-byte values by pointer (null raises).
void RecordRawValue16Script(ScriptObject* self, const void* value);
void RecordRawValue24Script(ScriptObject* self, const void* value);
void RecordTwoMatricesScript(ScriptObject* self, const RecordMatrix* matrices, int32_t count);
void RecordDispatchScript(ScriptObject* self, ScriptObject* object, int32_t kernel, uint32_t x, uint32_t y,
                          uint32_t z);
void RecordNamedDispatchScript(ScriptObject* self, ScriptObject* object, const ScriptStringView* name,
                               uint32_t x, uint32_t y, uint32_t z, ScriptObject* second);
// A slot outside the limit keeps its record and raises a range error.
void RecordSlotTargetScript(ScriptObject* self, int32_t slot, const TargetIdentifier* target);
void RecordObjectNameScript(ScriptObject* self, ScriptObject* object, const ScriptStringView* name);
void RecordGlobalKeywordScript(ScriptObject* self, const ScriptStringView* name, uint8_t enable);
// A local keyword as scripts hand it: the 64-bit word, the keyword's name
// (a managed string or null) and its index.
struct LocalKeywordScript {
    uint64_t word;
    ScriptObject* name;
    int32_t index;
};
static_assert(sizeof(LocalKeywordScript) == 24);
// The keyword of an object (kinds A, B and the third kind C), on or off.
void RecordObjectKeywordAScript(ScriptObject* self, ScriptObject* object, const LocalKeywordScript* keyword,
                                uint8_t enabled);
void RecordObjectKeywordBScript(ScriptObject* self, ScriptObject* object, const LocalKeywordScript* keyword,
                                uint8_t enabled);
void RecordObjectKeywordCScript(ScriptObject* self, ScriptObject* object, const LocalKeywordScript* keyword,
                                uint8_t enabled);
void RecordArrayUploadScript(ScriptObject* self, uint32_t id, const uint8_t* data, int32_t count);
// The managed list's materials by instance id; a null element or an element
// that is not a material stops the conversion with an argument error and
// nothing is recorded.
void RecordMaterialListScript(ScriptObject* self, ScriptObject* list);
void RecordTextureRequestScript(ScriptObject* self, ScriptObject* texture, int32_t mip,
                                ScriptObject* callback, uint64_t userValue);
int32_t RecordNameOnlyScript(ScriptObject* self, const ScriptStringView* name);

// Registries: the wrapper is the owning script object.
void HandleRegistry_CreateScript(ScriptObject* self, uint64_t userValue);
void HandleRegistry_DestroyScript(ScriptObject* self);
uint32_t HandleRegistry_RegisterResourceScript(ScriptObject* self, ScriptObject* source);
void HandleRegistry_ReleaseResourceScript(ScriptObject* self, uint32_t handle);
uint32_t HandleRegistry_RegisterGeometryScript(ScriptObject* self, ScriptObject* source);
void HandleRegistry_ReleaseGeometryScript(ScriptObject* self, uint32_t handle);
// The wrapper of a live resource entry's source object; null otherwise.
ScriptObject* HandleRegistry_GetResourceSourceScript(ScriptObject* self, uint32_t handle);
uint32_t HandleRegistry_AddBatchScript(ScriptObject* self, const BatchPair* pairs, int32_t count,
                                       uint32_t parameter, uint32_t bufferOffset, uint32_t windowSize);
void HandleRegistry_RemoveBatchScript(ScriptObject* self, uint32_t handle);
void HandleRegistry_QueueRequestScript(ScriptObject* self, uint32_t batch, uint32_t parameter);
void HandleRegistry_SetPassMaskScript(ScriptObject* self, uint32_t mask);

BindingTable CommandStreamBindings();

}  // namespace orrery
