#include "library/script_host.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "bindings/objects/object_value_registry.h"
#include "objects/types/class_registry.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/binding_table.h"
#include "scripting/class_script_names.h"
#include "scripting/script_methods.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

constexpr char kWrapperNamespace[] = "Orrery";

std::unique_ptr<StandInRuntime> g_runtime;

// A class's wrapper, by its registered name or by the other name scripts may
// know it by.
ScriptClass* WrapperClass(const char* className) {
    if (g_runtime == nullptr || className == nullptr) return nullptr;
    return g_runtime->FindClass(kWrapperNamespace, kWrapperNamespace, ClassScriptName_Registered(className));
}

void* NewObject(const char* className) {
    ScriptClass* klass = WrapperClass(className);
    if (klass == nullptr) return nullptr;
    ScriptObject* object = g_runtime->NewObject(klass);
    g_runtime->NewHandle(object);  // kept alive until the runtime goes
    return object;
}

void* TypeOf(const char* className) {
    ScriptClass* klass = WrapperClass(className);
    return klass != nullptr ? g_runtime->ReflectionObject(klass) : nullptr;
}

size_t CopyText(const std::string& text, char* buffer, size_t capacity) {
    if (buffer != nullptr && capacity != 0) std::snprintf(buffer, capacity, "%s", text.c_str());
    return text.size();
}

size_t StringText(void* string, char* buffer, size_t capacity) {
    auto* object = static_cast<ScriptObject*>(string);
    if (object == nullptr || !StandInRuntime::IsString(object)) {
        if (buffer != nullptr && capacity != 0) buffer[0] = '\0';
        return 0;
    }
    return CopyText(StandInRuntime::StringUtf8(object), buffer, capacity);
}

// The host is not managed code: nothing may unwind into it. A script error
// comes back from the runtime's call path; anything else the engine throws
// becomes a managed exception here.
void* CallEntryPoint(const char* name, const uint64_t* arguments, size_t argumentCount, void* result,
                     size_t resultSize) {
    if (g_runtime == nullptr) return nullptr;
    ScriptObject* exception = nullptr;
    try {
        exception = g_runtime->CallByName(name, {arguments, argumentCount}, result, resultSize).exception;
    } catch (const std::exception& error) {
        exception = g_runtime->NewException("System", "Exception", error.what());
    } catch (...) {
        exception = g_runtime->NewException("System", "Exception", "the engine failed during the call");
    }
    if (exception != nullptr) g_runtime->NewHandle(exception);  // kept alive until the runtime goes
    return exception;
}

size_t ExceptionText(void* exception, char* buffer, size_t capacity) {
    auto* object = static_cast<ScriptObject*>(exception);
    if (object == nullptr) return CopyText("", buffer, capacity);
    return CopyText(
        StandInRuntime::ClassName(object->klass) + ": " + StandInRuntime::ExceptionMessage(object), buffer,
        capacity);
}

void* TakeTextResult(void* view) {
    if (g_runtime == nullptr || view == nullptr) return nullptr;
    ScriptObject* string = g_runtime->TakeStringResult(static_cast<ScriptStringView*>(view));
    if (string != nullptr) g_runtime->NewHandle(string);  // kept alive until the runtime goes
    return string;
}

constexpr OrreryScriptHost kScriptHost = {sizeof(OrreryScriptHost), &NewObject,     &TypeOf,
                                          &StringText,               &CallEntryPoint, &ExceptionText,
                                          &TakeTextResult};

// One managed class per numbered engine class, under its parent's class (the
// numbering puts every parent before its descendants); the root class is the
// runtime's own engine object class.
void DefineWrapperClasses() {
    const RuntimeTypeRegistry* registry = RuntimeTypeRegistry_Get();
    if (registry == nullptr) return;
    const ClassTableByIndex* table = registry->table;
    for (uint32_t index = 0; index < table->classCount && index < kScriptClassIndexCount; ++index) {
        const ClassRecord* record = table->records[index];
        if (record == nullptr) continue;
        ScriptClass* klass = g_runtime->engineObjectClass();
        if (record != RootClassDescriptor_Get()) {
            ScriptClass* parent = nullptr;
            if (record->parent != nullptr && record->parent->classIndex < kScriptClassIndexCount)
                parent = ScriptBuiltinClasses->byClassIndex[record->parent->classIndex];
            klass = g_runtime->DefineClass(kWrapperNamespace, kWrapperNamespace, record->name,
                                           parent != nullptr ? parent : g_runtime->engineObjectClass());
        }
        ScriptBuiltinClasses->byClassIndex[index] = klass;
    }
}

}  // namespace

namespace {

// The stand-in's side of the engine's managed methods: no game scripts
// listen, so each returns at once (the probe rotation query leaves its
// answer no).
void DefineEngineCallbacks() {
    ScriptClass* callbacks =
        g_runtime->DefineClass(kScriptMethodsImage, kScriptMethodsNamespace, kScriptMethodsClass, g_runtime->objectClass());
    for (int32_t i = 0; i < kEngineScriptMethodCount; ++i)
        g_runtime->AddMethod(callbacks, ScriptMethods_Name(static_cast<EngineScriptMethod>(i)),
                             [](ScriptObject*, void**) -> ScriptObject* { return nullptr; });
}

}  // namespace

const OrreryScriptHost* ScriptHost_Attach() {
    if (g_runtime == nullptr) {
        g_runtime = std::make_unique<StandInRuntime>();
        DefineWrapperClasses();
        DefineEngineCallbacks();
        BindingTable_AttachRuntime();
        ScriptMethods_Resolve();
    }
    return &kScriptHost;
}

void ScriptHost_Detach() {
    if (g_runtime == nullptr) return;
    ScriptMethods_Clear();
    // The references scripts left in the object registry go with their runtime.
    ObjectValueRegistry_Clear();
    // The handles die with the runtime; objects that outlive it start afresh.
    if (InstanceIdMap* map = InstanceIdMap_Get()) {
        for (auto& bucket : *map)
            if (bucket.value != nullptr) bucket.value->managedHandle = 0;
    }
    g_runtime.reset();
}

}  // namespace orrery
