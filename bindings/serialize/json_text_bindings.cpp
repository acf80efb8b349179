/*
 * Converts between managed objects and JSON text for scripts. Writing builds a JSON tree in a
 * temporary context, turns it into UTF-8 bytes and then into the UTF-16 result; reading converts
 * the script's text and lets the parser fill or produce an object. Both hold the managed objects
 * they work on in local slots, and the temporary pieces are released before a result or an error
 * leaves.
 */
#include "bindings/serialize/json_text_bindings.h"

#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"
#include "core/strings/short_string.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_object_json.h"
#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace script {
namespace {

// A null object has no text at all, not the text of an empty object.
void Json_ObjectToText(ScriptObject* object, uint8_t pretty, Utf16Out* out) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, object);
    if (held == nullptr) {
        *out = {EmptyUtf16Text, 0};
        return;
    }
    // Declared outside the block because it must outlive the context and the byte array, which are
    // both gone before the UTF-16 conversion.
    ShortString text;
    {
        ManagedJsonContext context(kMemoryLabelTemp);
        ManagedObjectJson_Write(context, held, ScriptRuntimeApi_ObjectClass(held), 0);
        LabeledArray<char> bytes;
        LabeledArray_Init(bytes, kMemoryLabelTemp);
        ManagedJson_WriteText(context.root, pretty != 0, bytes);
        // Built from the pointer and count, and before the bytes are freed on the next line.
        ShortString_ConstructFromBuffer(text, bytes.data, bytes.count, kMemoryLabelTemp);
        LabeledArray_FreeAndReset(bytes);
    }
    Utf16Buffer_FromUtf8(out, ShortString_CStr(text), ShortString_Size(text));
    ShortString_Destroy(text);
}

ScriptObject* Json_TextToObject(ScriptStringView* json, ScriptObject* object, ScriptObject* type) {
    ScriptObject* heldObject = nullptr;
    ScriptSlot_Store(&heldObject, object);
    ScriptObject* heldType = nullptr;
    ScriptClass* klass = TypeArgument(&heldType, type);
    ScriptError error{};
    ScriptObject* result = nullptr;
    {
        ScriptTextArg text(json);
        ScriptSlot_Store(&result, ManagedObjectJson_ParseAndFill(text.c_str(), text.size(), heldObject, klass, &error));
    }
    // Comes after the block so that the converted text is already released if this raises; the
    // result is then not returned.
    Script_RaiseIfPending(error);
    return result;
}

}  // namespace
}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(Json_ObjectToText),
    ORRERY_SCRIPT_ENTRY(Json_TextToObject),
};

}  // namespace

BindingTable JsonTextBindings_Table() { return kBindings; }

void JsonTextBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
