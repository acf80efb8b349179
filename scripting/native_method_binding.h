// Binding managed methods to native implementations exported by the loaded
// native modules: the method's symbol name is built from runtime queries and
// looked up in every module in load order.
#pragma once

#include <cstdint>

#include "core/strings/short_string.h"
#include "objects/native_call_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// Symbol name of a managed method: owner type name, '_', method name.
ShortString* NativeCall_MethodName(ShortString* out, ScriptMethod* method);
uint32_t NativeCall_MethodKey(ScriptMethod* method);

using NativeCallResolvedCallback = void (*)(uint32_t key, int32_t kind, void* function);
void NativeCall_FindInPluginModules(NativeCallTable* table, ScriptMethod* method, uint32_t key,
                                    int32_t unused, NativeCallResolvedCallback callback);

struct NativeCallError {
    int32_t kind;  // 0 none; 2 the managed object names no method
    const char* text;
};
inline constexpr char kNativeCallNoMethodText[] = "The object does not name a managed method";

// method: a managed method object. Its implementation, when a loaded module
// exports it, goes into the resolved-method map.
void NativeCall_BindMethod(NativeCallTable* table, ScriptObject* method, NativeCallError* error);

}  // namespace orrery
