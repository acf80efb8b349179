#include "scripting/managed_array_arg.h"

#include <cstring>

#include "objects/identity/engine_object.h"
#include "scripting/managed_arrays.h"
#include "scripting/managed_strings.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace {

// Non-null elements must be engine object wrappers. A null element is not
// checked: it converts to id 0, which a fresh in/out array is full of.
const ScriptArgDescriptor kObjectElement = {"element", "Orrery", "Orrery", "Object"};
const ScriptArgDescriptor kLocalSwitchElement = {"localSwitch", nullptr, nullptr, nullptr};

}  // namespace

bool ManagedArrayArg_Convert(ObjectArrayArg* arg, ScriptObject* managedArray, ScriptError* error) {
    ScriptSlot_Store(&arg->managedArray, managedArray);
    if (arg->managedArray == nullptr) return true;
    const uint32_t length = ManagedArray_CheckedLength(arg->managedArray, kScriptReferenceSize);
    if (length == 0) return true;
    LabeledArray_Reserve(arg->scratch, length, true);
    // The element class is looked up once; an element outside it goes to the
    // element check, which records the error.
    ScriptClass* expected = nullptr;
    Script_FindClass(&expected, kObjectElement.image, kObjectElement.nameSpace, kObjectElement.className);
    ScriptClass* lastAccepted = nullptr;
    for (uint32_t i = 0; i < length; ++i) {
        ScriptObject* const* element = ScriptArray_ReferenceSlot(arg->managedArray, i);
        if (*element != nullptr) {
            ScriptClass* klass = ScriptRuntimeApi_ObjectClass(*element);
            if (klass != lastAccepted) {
                if (expected != nullptr && !g_scriptRuntime.ScriptRuntime_ClassIsSubclassOf(klass, expected) &&
                    Script_CheckElement(element, error, &kObjectElement))
                    return false;
                lastAccepted = klass;
            }
        }
        int32_t id = 0;
        if (*element != nullptr) {
            const EngineObject* native = *static_cast<EngineObject* const*>(ScriptObject_FirstField(*element));
            id = native != nullptr ? native->instanceId : 0;
        }
        // Room for every element was reserved above.
        arg->scratch.data[arg->scratch.count++] = id;
    }
    LabeledArray_MoveAssign(arg->callArray, arg->scratch);
    return true;
}

void LabeledArrayElement_Destroy(LocalSwitchArg& element) { ShortString_Destroy(element.name); }

namespace {

// The script's local-switch record: {space address; name; index}.
struct ScriptLocalSwitchRecord {
    const void* space;
    ScriptObject* name;
    int32_t index;
};
static_assert(sizeof(ScriptLocalSwitchRecord) == 24);

}  // namespace

bool ManagedArrayArg_Convert(LocalSwitchArrayArg* arg, ScriptObject* managedArray, ScriptError* error) {
    ScriptSlot_Store(&arg->managedArray, managedArray);
    if (arg->managedArray == nullptr) return true;
    const uint32_t length = ManagedArray_CheckedLength(arg->managedArray, sizeof(ScriptLocalSwitchRecord));
    if (length == 0) return true;
    LabeledArray_Reserve(arg->scratch, length, true);
    for (uint32_t i = 0; i < length; ++i) {
        // Found again each time: converting a name may collect.
        const auto& record = reinterpret_cast<const ScriptLocalSwitchRecord*>(ScriptArray_Data(arg->managedArray))[i];
        // The record's first word is a native space, not a managed object:
        // the check is that it names one.
        if (record.space == nullptr) {
            ScriptError built{};
            ScriptRefPair_Assign(error, Script_MakeNullReferenceError(&built, &kLocalSwitchElement));
            return false;
        }
        LocalSwitchArg* converted = arg->scratch.data + arg->scratch.count;
        converted->space = record.space;
        converted->index = record.index;
        if (record.name != nullptr) {
            ScriptString_ToShortString(&converted->name, record.name);
        } else {
            ShortString_InitWithLabel(converted->name, kMemoryLabelTemp);
        }
        ++arg->scratch.count;
    }
    LabeledArray_MoveAssign(arg->callArray, arg->scratch);
    return true;
}

bool ManagedArrayArg_Convert(StringArrayArg* arg, ScriptObject* managedArray, ScriptError* /*error*/) {
    ScriptSlot_Store(&arg->managedArray, managedArray);
    StringArrayFromManaged(&arg->callArray, &arg->managedArray);
    return true;
}

void StringArrayArg_WriteBack(StringArrayArg* arg) {
    const uint64_t n = arg->callArray.count;
    const uint32_t length =
        arg->managedArray != nullptr ? static_cast<uint32_t>(ScriptArray_RawLength(arg->managedArray)) : 0;
    const uint64_t written = n < length ? n : length;
    for (uint64_t i = 0; i < written; ++i) {
        // Making the string may collect; it is held until stored.
        ScriptObject* string = nullptr;
        ShortString_ToScriptString(&string, &arg->callArray.data[i]);
        ScriptSlot_Store(ScriptArray_ReferenceSlot(arg->managedArray, i), string);
    }
    OwningArray_Clear(arg->scratch);
    LabeledArray_FreeAndReset(arg->scratch);
    OwningArray_Clear(arg->callArray);
    LabeledArray_FreeAndReset(arg->callArray);
}

void ObjectArrayArg_WriteBack(ObjectArrayArg* arg) {
    const uint64_t n = arg->callArray.count;
    const uint32_t length =
        arg->managedArray != nullptr ? static_cast<uint32_t>(ScriptArray_RawLength(arg->managedArray)) : 0;
    if (n != 0 || length != 0) {
        const uint64_t written = n < length ? n : length;
        for (uint64_t i = 0; i < written; ++i) {
            // Making a wrapper may collect: the element's address is taken
            // after it, from the array held in its barriered slot.
            ScriptObject* wrapper = InstanceId_ToManagedWrapper(arg->callArray.data[i]);
            ScriptSlot_Store(ScriptArray_ReferenceSlot(arg->managedArray, i), wrapper);
        }
        if (written < length)
            std::memset(static_cast<void*>(ScriptArray_ReferenceSlot(arg->managedArray, written)), 0,
                        (length - written) * kScriptReferenceSize);
    }
    LabeledArray_FreeAndReset(arg->scratch);
    LabeledArray_FreeAndReset(arg->callArray);
}

}  // namespace orrery
