// The library's only exported symbol: orrery_GetExportTable. The host opens
// liborrery.so, looks this symbol up and calls everything else through the
// table, so this header is all the host includes of the library.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define ORRERY_EXPORT_TABLE_SYMBOL "orrery_GetExportTable"
#define ORRERY_EXPORT_TABLE_VERSION 2u

enum OrreryStatus {
    ORRERY_OK = 0,
    ORRERY_ALREADY_INITIALISED = 1,
    ORRERY_STARTUP_FAILED = 2,
};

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
};

struct OrreryExportTable {
    uint32_t tableSize;     // sizeof(OrreryExportTable) of the library
    uint32_t tableVersion;  // ORRERY_EXPORT_TABLE_VERSION of the library
    const char* (*version)(void);
    // Runs the start-up sequence once; ORRERY_ALREADY_INITIALISED when it ran.
    int (*initialise)(void);
    // Undoes start-up in reverse order; harmless when not initialised.
    void (*shutdown)(void);
    // A registered binding entry point by name, or null.
    void* (*findEntryPoint)(const char* name);
    // Writes a text summary of what start-up registered, like snprintf: at most
    // capacity - 1 characters and a terminator; returns the full length.
    size_t (*describe)(char* buffer, size_t capacity);
    // Attaches the stand-in managed runtime (after initialise; again: the same
    // table): every registered entry point is bound with it, and engine objects
    // get managed wrappers. Shutdown detaches it first. Null before initialise.
    // A script error raised by an entry point unwinds as a C++ exception to
    // the host's call.
    const struct OrreryScriptHost* (*attachScriptRuntime)(void);
    // Runs one frame of the given length: advances the clocks and the frame
    // counter, runs the update passes, the timed callbacks that are due and
    // the engine's update hook. Returns the timed callbacks that ran; -1 before
    // initialise.
    int32_t (*runFrame)(double seconds);
};

typedef const struct OrreryExportTable* (*OrreryGetExportTableFn)(void);

#ifdef __cplusplus
extern "C" {
#endif
__attribute__((visibility("default"))) const struct OrreryExportTable* orrery_GetExportTable(void);
#ifdef __cplusplus
}
#endif
