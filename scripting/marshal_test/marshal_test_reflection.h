// Marshalling self-test entry points for reflection objects: type, field and
// method objects made in native code (one at a time and in arrays of two,
// along every production path), and the names of reflection values received
// from scripts, as a UTF-16 text result or a managed array of two strings.
#pragma once

#include <cstdint>

#include "scripting/script_runtime_api.h"

namespace orrery {

// A static type descriptor of the module: names a class of the module's record.
struct MarshalTestTypeDescriptor {
    ScriptClass* const* klass;
};
extern const MarshalTestTypeDescriptor kMarshalTestTypeDescriptorA;
extern const MarshalTestTypeDescriptor kMarshalTestTypeDescriptorB;

// {runtime field; class}: the native form of a field object.
struct ScriptFieldPair {
    ScriptField* field;
    ScriptClass* klass;
};
static_assert(sizeof(ScriptFieldPair) == 16);

ScriptObject** ManagedType_FromClass(ScriptObject** slot, ScriptClass* klass);
ScriptObject** ManagedType_FromDescriptor(ScriptObject** slot, const MarshalTestTypeDescriptor* descriptor);
ScriptObject** ManagedMethodObject_FromMethod(ScriptObject** slot, ScriptMethod* method);

ScriptObject* MarshalTest_GetType();
void MarshalTest_GetTypeOut(ScriptObject** out);
ScriptObject* MarshalTest_GetTypeFromDescriptor();
ScriptObject* MarshalTest_GetTypeArray();
ScriptObject* MarshalTest_GetTypeArrayViaRefs();
ScriptObject* MarshalTest_GetTypeArrayViaDescriptors();
ScriptObject* MarshalTest_GetTypeArrayViaClasses();
void MarshalTest_GetTypeArrayOut(ScriptObject** out);
ScriptObject* MarshalTest_GetField();
void MarshalTest_GetFieldOut(ScriptObject** out);
ScriptObject* MarshalTest_GetFieldArray();
ScriptObject* MarshalTest_GetFieldArrayViaRefs();
ScriptObject* MarshalTest_GetFieldArrayViaPairs();
void MarshalTest_GetFieldArrayOut(ScriptObject** out);
ScriptObject* MarshalTest_GetMethod();
void MarshalTest_GetMethodOut(ScriptObject** out);
ScriptObject* MarshalTest_GetMethodInline();
ScriptObject* MarshalTest_GetMethodArray();
ScriptObject* MarshalTest_GetMethodArrayViaRefs();
ScriptObject* MarshalTest_GetMethodArrayViaMethods();
void MarshalTest_GetMethodArrayOut(ScriptObject** out);

void MarshalTest_TypeName(ScriptObject* type, Utf16TextSpan* result);
void MarshalTest_TypeNameByRef(ScriptObject** slot, Utf16TextSpan* result);
void MarshalTest_FieldName(ScriptObject* field, Utf16TextSpan* result);
void MarshalTest_FieldNameByRef(ScriptObject** slot, Utf16TextSpan* result);
void MarshalTest_MethodName(uintptr_t method, Utf16TextSpan* result);
void MarshalTest_MethodNameByRef(const uintptr_t* method, Utf16TextSpan* result);
ScriptObject* MarshalTest_TypeNames(ScriptObject* array);
ScriptObject* MarshalTest_TypeNamesInline(ScriptObject* array);
ScriptObject* MarshalTest_TypeNamesFromPointers(ScriptObject* array);
ScriptObject* MarshalTest_TypeNamesDirect(ScriptObject* array);
ScriptObject* MarshalTest_FieldNames(ScriptObject* array);
ScriptObject* MarshalTest_FieldNamesInline(ScriptObject* array);
ScriptObject* MarshalTest_FieldNamesViaPairs(ScriptObject* array);
ScriptObject* MarshalTest_MethodNames(ScriptObject* array);
ScriptObject* MarshalTest_MethodNamesInline(ScriptObject* array);
ScriptObject* MarshalTest_MethodNamesDirect(ScriptObject* array);

}  // namespace orrery
