#include "scripting/managed_strings.h"

#include "scripting/managed_arrays.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

constexpr MemoryLabel kTempLabel = 1;

[[noreturn]] void RaiseBadText(const char* what, long long value) {
    ScriptError error{};
    Script_MakeArgumentError(&error, "%s: %lld is not a valid length", what, value);
    FatalError(&error);
}

ScriptClass* StringClass() { return ScriptBuiltinClasses->stringClass; }

// A string array's elements must be references that may be strings.
void CheckStringElements(ScriptObject* array) {
    ScriptClass* element = g_scriptRuntime.ScriptRuntime_ArrayElementClass(array);
    if (element != StringClass() && element != ScriptBuiltinClasses->objectClass) {
        ScriptError error{};
        Script_MakeArgumentError(&error, "Expected an array of strings, got an array of %s",
                                 element == nullptr ? "nothing" : ScriptRuntimeApi_TypeName(element));
        FatalError(&error);
    }
}

}  // namespace

void ScriptStringArg_Init(ScriptStringArg* arg, ScriptStringView* view) {
    ShortString_InitWithLabel(arg->text, kTempLabel);
    arg->view = view;
}

void ScriptStringArg_Marshal(ScriptStringArg* arg) {
    const ScriptStringView view = arg->view != nullptr ? *arg->view : ScriptStringView{nullptr, 0};
    if (view.length < 0) RaiseBadText("String argument", view.length);
    // Converted straight into the argument's string: what a temporary moved
    // into it would leave there.
    ShortString_Destroy(arg->text);
    if (view.data != nullptr && view.length != 0) {
        Utf16ToShortString(&arg->text, view.data, view.length);
    } else {
        ShortString_InitWithLabel(arg->text, kTempLabel);
    }
}

void ScriptString_AssignArgument(ShortString* target, const ScriptStringView* view) {
    const ScriptStringView text = view != nullptr ? *view : ScriptStringView{nullptr, 0};
    if (text.length < 0) RaiseBadText("String argument", text.length);
    Utf16_AssignToShortString(target, text.data, text.length);
}

void ScriptStringArg_WriteBack(ScriptStringArg* arg) {
    ScriptStringView result{};
    Utf16Buffer_FromUtf8(&result, ShortString_CStr(arg->text), ShortString_Size(arg->text));
    if (arg->view != nullptr) {
        arg->view->data = result.data;
        arg->view->length = result.length;
    }
    ShortString_Destroy(arg->text);
    ShortString_InitWithLabel(arg->text, kTempLabel);
}

ScriptObject** ShortString_ToScriptString(ScriptObject** outSlot, const ShortString* s) {
    ScriptSlot_Store(outSlot, nullptr);
    const char* text = ShortString_CStr(*s);
    const size_t length = ShortString_Size(*s);
    ScriptObject* result;
    if (text[0] == '\0') {
        result = ScriptRuntimeApi_EmptyString(ScriptRuntimeApi_CurrentContext());
    } else {
        if (length > static_cast<size_t>(INT32_MAX))
            RaiseBadText("String result", static_cast<long long>(length));
        result = ScriptRuntimeApi_NewStringUtf8(ScriptRuntimeApi_CurrentContext(), text,
                                                static_cast<int32_t>(length));
        if (result == nullptr) result = ScriptRuntimeApi_NewStringCStr(kScriptStringFallbackText);
    }
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, result);
    ScriptSlot_Store(outSlot, local);
    return outSlot;
}

void ShortString_AssignFromScriptString(ShortString* target, ScriptObject* const* slot) {
    ScriptObject* string = nullptr;
    ManagedRecordField_Load(&string, slot);
    // Only a string has text to read; any other object is no text.
    if (string == nullptr || ScriptRuntimeApi_ObjectClass(string) != StringClass()) return;
    ShortString temporary;
    ScriptString_ToShortString(&temporary, string);
    ShortString_MoveAssign(*target, temporary);
    ShortString_Destroy(temporary);
}

void StringArrayFromManaged(LabeledArray<ShortString>* target, ScriptObject* const* slot) {
    LabeledArray<ShortString> working;
    LabeledArray_Init(working, kTempLabel);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, *slot);
    const uint32_t length = ManagedArray_CheckedLength(array, kScriptReferenceSize);
    if (length != 0) {
        CheckStringElements(array);
        LabeledArray_Reserve(working, length, true);
        for (uint32_t i = 0; i < length; ++i) {
            ShortString* element = LabeledArray_EmplaceBack(working);
            ShortString_InitWithLabel(*element, working.label);
            ScriptObject* string = nullptr;
            ScriptSlot_Store(&string, *ScriptArray_ReferenceSlot(array, i));
            if (string != nullptr) {
                ShortString temporary;
                ScriptString_ToShortString(&temporary, string);
                ShortString_CopyFrom(*element, temporary);
                ShortString_Destroy(temporary);
            }
        }
    }
    OwningArray_MoveAssign(*target, working);
    OwningArray_Destroy(working);
}

ScriptObject** StringArrayToManaged(ScriptObject** outSlot, const LabeledArray<ShortString>* strings) {
    ScriptSlot_Store(outSlot, nullptr);
    if (strings->count > static_cast<uint64_t>(INT32_MAX)) {
        RaiseBadText("String array", static_cast<long long>(strings->count));
    }
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), StringClass(),
                                                       static_cast<uint32_t>(strings->count)));
    for (uint64_t i = 0; i < strings->count; ++i) {
        ScriptObject* element = nullptr;
        ShortString_ToScriptString(&element, &strings->data[i]);
        ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), element);
    }
    ScriptSlot_Store(outSlot, array);
    return outSlot;
}

void StringArrayBinding_Finish(StringArrayBinding* binding) {
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, binding->managedArray);
    // The working copy came from this array, but an engine that grew it must
    // not write past the managed elements.
    const uint64_t length = ManagedArray_CheckedLength(array, kScriptReferenceSize);
    const uint64_t count = binding->strings.count < length ? binding->strings.count : length;
    for (uint64_t i = 0; i < count; ++i) {
        ScriptObject* element = nullptr;
        ShortString_ToScriptString(&element, &binding->strings.data[i]);
        ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), element);
    }
    OwningArray_Destroy(binding->secondStrings);
    OwningArray_Destroy(binding->strings);
}

}  // namespace orrery
