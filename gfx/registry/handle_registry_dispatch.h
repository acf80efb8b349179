// The per-frame dispatch of handle registries: each registry selected by the
// pass gets a culling record and its script owner's callback fills draw
// commands that name registry handles; afterwards the engine-side changes of
// registered source objects are applied. Also the checks of the script's draw
// commands, the custom draw items, and the shared draw constants.
//
// Main thread, except where said.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "gfx/device/device_handles.h"
#include "gfx/pooled_buffer_pool.h"
#include "gfx/registry/handle_registry.h"
#include "serialize/catalog/render_state_desc.h"

namespace orrery {

struct RenderList;
struct ScriptClass;
struct ScriptMethod;
struct ScriptObject;

inline constexpr uint16_t kDispatchLabel = 2;

// Filled by the script side: eight arrays of commands (allocated with label
// 2) and how many commands it wrote.
struct RegistryOutputBlock {
    void* arrays[8];
    uint32_t commandCounts[4];
    uint8_t reserved[16];
};
static_assert(sizeof(RegistryOutputBlock) == 96);

struct RegistryCullRecord {
    PooledBufferHandle pooledBuffer;  // filled by the script side
    uint8_t viewData[64];
    uint32_t entry16Count;
    uint32_t callerValues32[2];  // the caller's first two 32-bit values
    void* entries16;  // copies owned by the dispatch
    void* entries96;
    uint32_t entry96Count;
    uint32_t passIndex;
    uint32_t passCallerValues32[2];  // its other two
    void* callerPointer;
    uint32_t callerValue;
    uint8_t callerFlag;
    uint64_t callerValue64;
    RegistryOutputBlock* output;
    uint32_t placeIndex;
    uint64_t callerValues[2];
};
static_assert(sizeof(RegistryCullRecord) == 184);
static_assert(offsetof(RegistryCullRecord, viewData) == 16);
static_assert(offsetof(RegistryCullRecord, entries16) == 96);
static_assert(offsetof(RegistryCullRecord, callerPointer) == 128);
static_assert(offsetof(RegistryCullRecord, output) == 152);
static_assert(offsetof(RegistryCullRecord, placeIndex) == 160);

struct RegistryDispatch {
    uint16_t label;
    uint32_t referenceCount;
    LabeledArray<RegistryCullRecord> records;  // one per place of the registry list
    uint8_t completionCalled;
};

// What the caller hands one dispatch.
struct RegistryDispatchArguments {
    const void* entries96;  // 96-byte entries
    uint32_t entry96Count;
    const void* entries16;  // 16-byte entries
    uint32_t entry16Count;
    const void* viewData;  // 64 bytes, or null
    int32_t passIndex;     // d: registries whose pass mask has bit d - 1; 0 selects none
    ScriptObject* context;
    uint32_t callerValues32[4];
    void* callerPointer;
    uint32_t callerValue;
    uint8_t callerFlag;
    uint64_t callerValue64;
    uint64_t callerValues[2];
};

// The static script method called for each selected registry with (owner
// object, record pointer, context object, reference to the user value);
// installed by the binding layer. Without one no callback runs.
ScriptMethod* HandleRegistry_SetCallbackMethod(ScriptMethod* method);
// Whether exceptions raised by callbacks are reported (on by default).
void HandleRegistry_SetReportExceptions(bool report);

// The static script method called once per dispatch for every record whose
// registry still exists, with (owner object, record's caller pointer).
ScriptMethod* HandleRegistry_SetCompletionMethod(ScriptMethod* method);
// Calls the completion method once per dispatch (later calls do nothing);
// exceptions are reported.
void RegistryDispatch_CallCompletion(RegistryDispatch* dispatch);
// A new object of the context class in the current domain, initialised by
// its parameterless initialiser (exceptions reported), stored into *slot
// through the write barrier. Nothing without a class.
void HandleRegistry_SetManagedContextClass(ScriptClass* klass, ScriptMethod* initialiser);
void HandleRegistry_NewManagedContext(ScriptObject** slot);

// The next dispatch empties every registry's batch data cache.
void HandleRegistry_RequestClearAll();

// Null (and nothing allocated) when no registry exists.
RegistryDispatch* HandleRegistry_DispatchFrame(const RegistryDispatchArguments& arguments);
// Drops one reference; the last frees the entry copies at once and hands each
// output block and its arrays to the record's registry to free after the
// frame's fence (at once when the registry has gone).
void RegistryDispatch_Release(RegistryDispatch* dispatch);

// Gives every record's pooled buffer back to the global pool and clears its
// handle.
void RegistryDispatch_ReleaseBuffers(RegistryDispatch* dispatch);
// The sum of the four command counts of every output block; 0 (after the
// stale-handle message) when any record's pooled buffer handle is stale.
// Records without a pooled buffer are not checked.
uint32_t RegistryDispatch_CountCommands(const RegistryDispatch* dispatch);
inline constexpr char kStalePooledBufferMessage[] =
    "a handle registry draw names a pooled buffer that was already given back; its commands are skipped";

// Registers the registries' listener object with the render pipeline
// service unless it is registered already (every registry creation asks;
// only the first registers).
void HandleRegistry_RegisterListener();
// Takes the listener back (the graphics module's uninstall).
void HandleRegistry_UnregisterListener();

// The render state every custom registry draw item starts with: one object
// for the process, made on first use.
const RenderStateBlock* HandleRegistry_DefaultRenderState();

void HandleRegistry_ApplySourceChanges(HandleRegistry* registry);
void HandleRegistry_RefreshGeometry(HandleRegistry* registry, GeometryRefEntry* entry);

// A draw command of the script's output: kinds 0 and 2 carry a u32 that must
// not be 0, kinds 1 and 3 a buffer window.
struct DrawCommand {
    uint32_t kind;
    const void* body;
};
struct DrawCommandWindow {
    uint32_t bufferId;
    uint32_t offset;
    uint32_t windowSize;
    uint32_t elementValue;
};
bool DrawCommand_Validate(const DrawCommand& command);
inline constexpr int32_t kDrawCommandErrorKindCount = 27;
// The message of error kind (0 to 26; others get a generic text) naming the
// source objects of the command's resource and geometry handles.
std::string DrawCommand_ReportError(const HandleRegistry* registry, int32_t kind, uint32_t resourceHandle,
                                    uint32_t geometryHandle);

// One custom draw item per registry in the list; each carries a 48-byte
// userdata block (label 2) that the item's release frees.
struct RegistryDrawItemData {
    HandleRegistry* registry;
    uint32_t itemIndex;
    uint64_t callerValue64;
    RegistryOutputBlock* output;
    uint8_t pooledBuffer[16];
};
static_assert(sizeof(RegistryDrawItemData) == 48);
void HandleRegistry_AppendDrawItems(RenderList* list, const RegistryDispatch* dispatch);

// The 160-byte constant buffer shared by registry draws: made on first use,
// uploaded only when the eight view floats or the 112-byte values change.
// Returns the buffer to bind with size 160.
BufferHandle SharedDrawConstants_Update(const float viewFloats[8], const void* values112);
// Destroys the shared buffer (device shutdown and tests).
void SharedDrawConstants_Reset();

// A linear arena: sizes round up to 8; a full arena grows by at least 32768
// bytes. Returns the copy's address.
struct ByteArena {
    uint8_t* data;
    uint32_t used;
    uint32_t capacity;
};
void* ByteArena_Append(ByteArena* arena, const void* bytes, uint32_t size);
void ByteArena_Free(ByteArena* arena);

}  // namespace orrery
