#include "bindings/serialize/script_object_json.h"

#include <map>
#include <string>

#include "scripting/binding_support.h"
#include "serialize/transfer/class_transfer_table.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

std::map<const ClassRecord*, JsonTransferFn>& Transfers() {
    static auto* transfers = new std::map<const ClassRecord*, JsonTransferFn>();
    return *transfers;
}

}  // namespace

void JsonTransfer_RegisterFn(const ClassRecord* record, JsonTransferFn transfer) {
    if (transfer == nullptr)
        Transfers().erase(record);
    else
        Transfers()[record] = transfer;
}

JsonTransferFn JsonTransfer_Find(const ClassRecord* record) {
    for (; record != nullptr; record = record->parent) {
        const auto found = Transfers().find(record);
        if (found != Transfers().end()) return found->second;
    }
    return nullptr;
}

ScriptObject* ScriptObject_ToJsonText(ScriptObject* managed, bool pretty) {
    ValueWriter writer;
    ValueWriter_Init(writer, kScriptObjectJsonFlags, kMemoryLabelTemp);
    // The root is already the empty object the fields become members of.
    if (EngineObject* object = ManagedToNativeObject(managed)) {
        // The class's one transfer writes what it stores; the object model's
        // classes without one have JSON bodies of their own.
        const ClassRecord* record = object->ClassDescriptor();
        const CloneTransferEntries* entries = ClassTransferTable_Find(record);
        if (entries != nullptr && entries->json != nullptr) {
            entries->json(object, &writer);
        } else if (JsonTransferFn transfer = JsonTransfer_Find(record)) {
            transfer(object, &writer);
        }
    }
    ShortString text;
    if (!ValueWriter_ToText(writer, pretty, text)) {
        // A NaN or infinite field has no JSON text: the script hears which
        // field, rather than getting empty text it would take for an object.
        const std::string field = ValueWriter_NonFiniteFieldPath(writer);
        ValueWriter_Destroy(writer);
        ShortString_Destroy(text);
        Script_RaiseArgumentError("The object cannot be written as JSON text: field '%s' is not a finite number",
                                  field.c_str());
    }
    ValueWriter_Destroy(writer);
    ScriptObject* result = nullptr;
    ShortString_ToManagedString(text, &result);
    ShortString_Destroy(text);
    return result;
}

}  // namespace orrery
