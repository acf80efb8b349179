// The library's only exported symbol: orrery_GetExportTable. The host opens
// liborrery.so, looks this symbol up and calls everything else through the
// table, so this header is all the host includes of the library.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define ORRERY_EXPORT_TABLE_SYMBOL "orrery_GetExportTable"
#define ORRERY_EXPORT_TABLE_VERSION 6u

enum OrreryStatus {
    ORRERY_OK = 0,
    ORRERY_ALREADY_INITIALISED = 1,
    ORRERY_STARTUP_FAILED = 2,
};

// One hook a host hands the library: the named field of the named hook
// boundary takes the value, a function of this build with the field's
// signature (or, for a field that holds data, the pointer it holds).
struct OrreryHook {
    const char* boundary;  // "ScriptForwardTarget"
    const char* field;     // "plainFirst"
    const void* value;
};

// What a host may hand initialise in place of the library's defaults. A null
// configuration, a null field, or a field past the host's `size` keeps the
// default.
struct OrreryConfiguration {
    uint32_t size;  // sizeof(OrreryConfiguration) of the host
    // The graphics device the engine draws on: a GraphicsDevice of this build
    // (gfx/device/graphics_device.h) that the host keeps alive until shutdown.
    // Default: the library's in-memory recording device.
    void* graphicsDevice;
    // Receives every log report from start-up to shutdown (kind 1: error,
    // 4: warning), on the thread that reported it. Default: one line per
    // report on stderr.
    void (*logSink)(void* context, int32_t kind, const char* message, const char* file, int32_t line);
    void* logContext;
    // The managed runtime scripts run on: a filled ScriptRuntimeApi of this
    // build (scripting/script_runtime_api.h) and its write barrier. Start-up
    // installs it, binds every registered entry point with it and takes the
    // engine's managed methods from its class Orrery.EngineCallbacks
    // (scripting/script_methods.h: a missing one is never called); shutdown
    // clears it. attachScriptRuntime then answers null. Default: no runtime
    // until attachScriptRuntime attaches the stand-in, whose own
    // EngineCallbacks methods return at once.
    const void* scriptRuntime;
    void (*scriptWriteBarrier)(void* owner, void* slot, void* value);
    // The host's hooks: fields describe lists as "host hook", which the
    // library leaves empty without a host, and the stand-ins' fields, which
    // the host's replace. They are set once every module is installed, in
    // order (a later one for the same field wins). A boundary or field the
    // library does not know, or one the library implements itself, fails
    // start-up with a logged error. Default: none.
    const struct OrreryHook* hooks;
    size_t hookCount;
};

// Records a host passes to entry points (by address, through callEntryPoint)
// as the entry points read them; the library holds each to its own record.
#ifdef __cplusplus
typedef char16_t OrreryChar16;
#else
typedef uint16_t OrreryChar16;
#endif
// A string argument or result: UTF-16 code units (null for a null string)
// and their count, no terminator relied on.
typedef struct OrreryStringView {
    const OrreryChar16* data;
    int32_t length;
} OrreryStringView;
// A node container's node and link handles: {1-based index, version}.
typedef struct OrreryContainerNodeHandle {
    int32_t index;
    int32_t version;
} OrreryContainerNodeHandle;
typedef struct OrreryLinkHandle {
    int32_t index;
    int32_t version;
} OrreryLinkHandle;
// A node tree's node handle: {1-based index, generation}.
typedef struct OrreryTreeNodeHandle {
    int32_t index;
    int32_t generation;
} OrreryTreeNodeHandle;

// The stand-in managed runtime as a host that plays the script side needs it:
// the managed objects it hands out are opaque, and stay alive until shutdown.
struct OrreryScriptHost {
    uint32_t tableSize;  // sizeof(OrreryScriptHost) of the library
    // A new managed object of the wrapper class of the named engine class
    // ("GameEntity"), for an entry point that constructs its native object;
    // null for a class the engine does not know.
    void* (*newObject)(const char* className);
    // The managed type of the named engine class ("DrawOrderGroup"), or null.
    void* (*typeOf)(const char* className);
    // The UTF-8 text of a managed string, like snprintf: at most capacity - 1
    // bytes and a terminator; returns the full length (0 for null).
    size_t (*stringText)(void* string, char* buffer, size_t capacity);
    // Calls the named entry point the way managed code does, so that an error
    // it raises comes back here instead of unwinding into the host. One
    // 64-bit word per parameter: integers, enums and bools by value, a float
    // by its bits in the low 32, a double by its 64 bits, pointers and
    // managed objects by address, a record passed by value as the address of
    // the record (0: all zero). An engine object is passed as the script
    // holds it, its managed wrapper (or null): the call hands the entry point
    // the native object, null for a null wrapper or a destroyed object, and
    // raises System.NullReferenceException before the entry point runs when
    // that object is the entry point's target (its first parameter), unless
    // the entry point lets its target be null. `result` takes the entry point's result
    // (resultSize bytes, as the entry point returns it) or is null. Returns
    // null when the entry point returned, else the managed exception it
    // raised (alive until shutdown): an unknown name, or words or a result
    // size the entry point does not take, are raised the same way.
    void* (*callEntryPoint)(const char* name, const uint64_t* arguments, size_t argumentCount, void* result,
                            size_t resultSize);
    // "Namespace.Class: message" of a managed exception, like stringText
    // (0 and an empty text for null).
    size_t (*exceptionText)(void* exception, char* buffer, size_t capacity);
    // The managed string of a text an entry point left in a result view (an
    // OrreryStringView out parameter, as the runtime's marshaller receives
    // it): the view's buffer is released and the view cleared. Null for a
    // view without text; alive until shutdown.
    void* (*takeTextResult)(void* view);
};

// What the last frame of runFrame drew.
struct OrreryFrameStats {
    uint32_t size;            // sizeof(OrreryFrameStats) of the host
    int32_t camerasRendered;  // cameras culled and drawn
    int32_t drawCalls;        // draw calls the graphics device was given
    uint64_t deviceFrame;     // the frame's number on the recording device, as dumpFrame takes it
    // Bytes of the records the frame's cameras built to draw their visible
    // renderers (draw items, their pass fields and sort records, the values
    // the draws keep): what a renderer's frame writes and reads again.
    uint64_t drawRecordBytes;
};

struct OrreryExportTable {
    uint32_t tableSize;     // sizeof(OrreryExportTable) of the library
    uint32_t tableVersion;  // ORRERY_EXPORT_TABLE_VERSION of the library
    const char* (*version)(void);
    // Runs the start-up sequence once with the host's configuration (null:
    // the defaults); ORRERY_ALREADY_INITIALISED when it ran.
    int (*initialise)(const struct OrreryConfiguration* configuration);
    // Undoes start-up in reverse order; harmless when not initialised.
    void (*shutdown)(void);
    // A registered binding entry point by name, or null.
    void* (*findEntryPoint)(const char* name);
    // Writes a text summary of what start-up registered, like snprintf: at most
    // capacity - 1 characters and a terminator; returns the full length.
    size_t (*describe)(char* buffer, size_t capacity);
    // Attaches the stand-in managed runtime (after initialise; again: the same
    // table): every registered entry point is bound with it, and engine objects
    // get managed wrappers. Shutdown detaches it first. Null before initialise
    // and when the host configured a runtime of its own. A script error raised
    // by an entry point that the host calls through the returned table's
    // callEntryPoint comes back as the managed exception; one raised by an
    // entry point called through its bare address unwinds as a C++ exception.
    const struct OrreryScriptHost* (*attachScriptRuntime)(void);
    // Runs one frame of the given length: advances the clocks and the frame
    // counter, runs the update passes, the timed callbacks that are due and
    // the engine's update hook, then renders: one graphics-device frame in
    // which every enabled camera is culled and drawn. Returns the timed
    // callbacks that ran; -1 before initialise.
    int32_t (*runFrame)(double seconds);
    // Fills what the last runFrame drew (all zero before the first and
    // before initialise); fields past the host's `size` are left alone.
    void (*lastFrameStats)(struct OrreryFrameStats* out);
    // The library's recording device's dump of one of the frames it keeps
    // (one call per line with its arguments), like snprintf: at most
    // capacity - 1 bytes and a terminator; returns the full length, 0 for a
    // frame not kept, before initialise, or when the host gave a device of
    // its own.
    size_t (*dumpFrame)(uint64_t frame, char* buffer, size_t capacity);
};

typedef const struct OrreryExportTable* (*OrreryGetExportTableFn)(void);

#ifdef __cplusplus
extern "C" {
#endif
__attribute__((visibility("default"))) const struct OrreryExportTable* orrery_GetExportTable(void);
#ifdef __cplusplus
}
#endif
