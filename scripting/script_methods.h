// The managed methods the engine itself calls (camera hooks, probe events),
// resolved once when the managed side is loaded, and their invocation with
// an argument frame: exceptions are caught into an out slot and reported
// when the frame asks for it, never passed on. Main thread.
//
//   ScriptArguments frame;
//   ScriptArguments_Begin(&frame, ScriptMethods_Get()->methods[kScriptMethodCameraPreRender]);
//   ScriptArguments_Add(&frame, &wrapper, kScriptArgumentObject);
//   ScriptObject* exception = nullptr;
//   ScriptMethod_Invoke(frame.method, nullptr, &frame, &exception);
#pragma once

#include <cstddef>
#include <cstdint>

#include "scripting/script_runtime_api.h"

namespace orrery {

enum EngineScriptMethod : int32_t {
    kScriptMethodCameraPreCull,
    kScriptMethodCameraPreRender,
    kScriptMethodCameraPostRender,
    kScriptMethodCameraDepthTextureModeChanged,
    kScriptMethodProbeEvent,
    kScriptMethodProbeRotationQuery,
    kScriptMethodReflectionChanged,
    kEngineScriptMethodCount
};

// Null entries: the managed side has no such method; calls are skipped.
struct ScriptMethodTable {
    ScriptMethod* methods[kEngineScriptMethodCount];
};
ScriptMethodTable* ScriptMethods_Get();

// The managed class that holds the engine's methods, and each method's name
// in it ("OnPreCull").
inline constexpr char kScriptMethodsImage[] = "Orrery";
inline constexpr char kScriptMethodsNamespace[] = "Orrery";
inline constexpr char kScriptMethodsClass[] = "EngineCallbacks";
const char* ScriptMethods_Name(EngineScriptMethod which);
// Fills the table from the managed side once it is loaded: each method by
// its name in that class, null where the class or the method is missing
// (or no runtime is installed). Clear empties it again when the managed
// side goes.
void ScriptMethods_Resolve();
void ScriptMethods_Clear();

inline constexpr int32_t kScriptArgumentObject = 11;
inline constexpr int32_t kScriptArgumentInt32 = 8;
inline constexpr int32_t kScriptArgumentBoolOut = 2;
inline constexpr int kScriptArgumentSlots = 4;

// An argument frame: the addresses of the arguments, in order, with their kinds.
struct ScriptArguments {
    ScriptMethod* method;
    void* slots[kScriptArgumentSlots];
    int32_t kinds[kScriptArgumentSlots];
    int32_t count;
    uint8_t reportException;
};

void ScriptArguments_Begin(ScriptArguments* frame, ScriptMethod* method);
// Beyond kScriptArgumentSlots arguments are dropped (false).
bool ScriptArguments_Add(ScriptArguments* frame, void* argument, int32_t kind);

// Runs the method; a thrown exception lands in *exception (through the write
// barrier) and, when the frame asks for it, is reported. Null method or no
// runtime: nothing runs, null result.
ScriptObject* ScriptMethod_Invoke(ScriptMethod* method, ScriptObject* target, ScriptArguments* frame,
                                  ScriptObject** exception);

// A script's delayed invoke: the method named by the entry's data (a copy
// from ScriptInvoke_CopyName) is called on the target's managed object
// without arguments; a target class without that method, or no name, runs
// nothing. An exception the method throws is reported. Main thread.
class EngineObject;
int ScriptInvoke_ByNameCallback(EngineObject* target, void* name);
// The copy of the method name an invoke entry keeps (label 1), null for
// null, and the entry's clean-up that frees it.
char* ScriptInvoke_CopyName(const char* name, size_t length);
void ScriptInvoke_FreeName(void* name);

}  // namespace orrery
