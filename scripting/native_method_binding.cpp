/*
 * Connects a managed method to a function exported by a native module. The managed object yields
 * the method, the method yields a symbol name and a hash key, and the first module exporting that
 * symbol supplies the function, which a callback receives together with the key. A symbol found in
 * no module is silent: no callback and no error.
 */
#include "scripting/native_method_binding.h"

#include <mutex>

#include "core/strings/ref_string.h"

namespace orrery {
namespace {
constexpr char kMethodNameSeparator[] = "_";
}

// Initialises out itself, so the caller must destroy the string afterwards. Type Door and method
// Open give Door_Open.
ShortString* NativeCall_MethodName(ShortString* out, ScriptMethod* method) {
    ShortString_InitWithLabel(*out, kMemoryLabelTemp);
    const char* owner = ScriptRuntimeApi_TypeName(ScriptRuntimeApi_MethodClass(method));
    const char* name = ScriptRuntimeApi_MethodName(method);
    ShortString_Append(*out, owner, CStr_Length(owner));
    ShortString_Append(*out, kMethodNameSeparator, sizeof kMethodNameSeparator - 1);
    ShortString_Append(*out, name, CStr_Length(name));
    return out;
}

// The hash covers the symbol name alone, so overloads of one method share a key.
uint32_t NativeCall_MethodKey(ScriptMethod* method) {
    ShortString name;
    NativeCall_MethodName(&name, method);
    const uint32_t key = InternedString_Hash(ShortString_CStr(name), ShortString_Size(name));
    ShortString_Destroy(name);
    return key;
}

void NativeCall_FindInPluginModules(NativeCallTable* table, ScriptMethod* method, uint32_t key, int32_t,
                                    NativeCallResolvedCallback callback) {
    NativeCall_LoadPluginModulesOnce(table);
    ShortString symbol;
    NativeCall_MethodName(&symbol, method);
    for (uint64_t i = 0; i < table->moduleHandles.count; ++i) {
        if (void* function =
                DynamicModule_FindSymbol(table->moduleHandles.data[i], ShortString_CStr(symbol))) {
            callback(key, kNativeCallResolvedKind, function);
            // The first module in the list wins. Leaving by break rather than return lets the
            // symbol string be destroyed below.
            break;
        }
    }
    ShortString_Destroy(symbol);
}

void NativeCall_BindMethod(NativeCallTable* table, ScriptObject* methodObject, NativeCallError* error) {
    ScriptMethod* method = nullptr;
    if (methodObject != nullptr) {
        method = ScriptRuntimeApi_MethodFromHandle(
            *static_cast<uintptr_t*>(ScriptObject_FirstField(methodObject)));
    }
    if (method == nullptr) {
        *error = {2, kNativeCallNoMethodText};
        return;
    }
    RecursiveMutexLock lock(&table->moduleLock, kNativeCallLockSpin);
    // An empty list is final only once loading has been done. Before that it must go on, because
    // the search below is what triggers the loading.
    if (table->allLoaded && table->moduleHandles.count == 0) return;
    NativeCall_FindInPluginModules(table, method, NativeCall_MethodKey(method), 0, &NativeCall_StoreResolved);
}

}  // namespace orrery
