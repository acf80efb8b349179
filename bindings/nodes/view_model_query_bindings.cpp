#include "bindings/nodes/view_model_query_bindings.h"

#include <cstring>

#include "bindings/nodes/node_errors.h"
#include "nodes/node_view_model.h"
#include "scripting/managed_arrays.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_strings.h"
#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace {

struct ManagedStringPair {
    ScriptObject* first;
    ScriptObject* second;
    int32_t valueA;
    int32_t valueB;
};
static_assert(sizeof(ManagedStringPair) == kManagedStringPairSize);

ScriptClass* QueryClass() { return ManagedClass_Require(kNodeQueryImage, kNodeQueryNamespace, kNodeQueryClassName); }
ScriptClass* PairClass() { return ManagedClass_Require(kNodeQueryImage, kNodeQueryNamespace, kStringPairClassName); }

// Where a field of the query object lies, by its name.
char* FieldOf(ScriptObject* object, const char* name) {
    ScriptField* field = ScriptRuntimeApi_FindField(ScriptRuntimeApi_ObjectClass(object), name);
    if (field == nullptr) Script_RaiseArgumentError("Invalid argument: %s", "the query object lacks a field");
    return reinterpret_cast<char*>(object) + ScriptRuntimeApi_FieldOffset(field);
}
ScriptObject* ReferenceField(ScriptObject* object, const char* name) {
    ScriptObject* value;
    std::memcpy(&value, FieldOf(object, name), sizeof value);
    return value;
}

void TextFromManaged(ShortString* target, ScriptObject* string) {
    if (string == nullptr) {
        ShortString_Assign(*target, "", 0);
        return;
    }
    ShortString temporary;
    ScriptString_ToShortString(&temporary, string);
    ShortString_CopyFrom(*target, temporary);
    ShortString_Destroy(temporary);
}

}  // namespace

void StringPairArray_FromManaged(StringPairArray* destination, ScriptObject* const* slot) {
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, *slot);
    const uint32_t length = ManagedArray_CheckedLength(array, kManagedStringPairSize);
    StringPairArray working;
    LabeledArray_Init(working, destination->label);
    if (length > 0) LabeledArray_SetCapacity88(&working, length);
    for (uint32_t i = 0; i < length; ++i) {
        ManagedStringPair element;
        std::memcpy(&element, ScriptArray_Data(array) + i * kManagedStringPairSize, sizeof element);
        StringPair* pair = working.data + i;
        ShortString_InitWithLabel(pair->first, kMemoryLabelString);
        ShortString_InitWithLabel(pair->second, kMemoryLabelString);
        TextFromManaged(&pair->first, element.first);
        TextFromManaged(&pair->second, element.second);
        pair->valueA = element.valueA;
        pair->valueB = element.valueB;
        working.count = i + 1;
    }
    StringPairArray_MoveAssign(destination, &working);
    StringPairArray_Destroy(&working);
}

ScriptObject** StringPairArray_ToManaged(ScriptObject** outSlot, const StringPairArray* pairs) {
    ScriptSlot_Store(outSlot, nullptr);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), PairClass(),
                                                       static_cast<uint32_t>(pairs->count)));
    for (uint64_t i = 0; i < pairs->count; ++i) {
        char* element = ScriptArray_Data(array) + i * kManagedStringPairSize;
        ScriptObject* text = nullptr;
        ShortString_ToScriptString(&text, &pairs->data[i].first);
        ScriptSlot_Store(element + offsetof(ManagedStringPair, first), text);
        ShortString_ToScriptString(&text, &pairs->data[i].second);
        ScriptSlot_Store(element + offsetof(ManagedStringPair, second), text);
        std::memcpy(element + offsetof(ManagedStringPair, valueA), &pairs->data[i].valueA, 4);
        std::memcpy(element + offsetof(ManagedStringPair, valueB), &pairs->data[i].valueB, 4);
    }
    ScriptSlot_Store(outSlot, array);
    return outSlot;
}

ScriptObject** NodeQuery_ToManaged(ScriptObject** outSlot, const NodeQuery* query) {
    ScriptSlot_Store(outSlot, nullptr);
    ScriptObject* object = nullptr;
    ScriptSlot_Store(&object, ScriptRuntimeApi_NewObject(ScriptRuntimeApi_CurrentContext(), QueryClass()));
    ScriptObject* value = nullptr;
    ShortString_ToScriptString(&value, &query->text);
    ScriptSlot_Store(FieldOf(object, "text"), value);
    StringPairArray_ToManaged(&value, &query->pairsA);
    ScriptSlot_Store(FieldOf(object, "pairsA"), value);
    StringPairArray_ToManaged(&value, &query->pairsB);
    ScriptSlot_Store(FieldOf(object, "pairsB"), value);
    StringArrayToManaged(&value, &query->words);
    ScriptSlot_Store(FieldOf(object, "words"), value);
    *reinterpret_cast<uint8_t*>(FieldOf(object, "flagA")) = query->flagA;
    *reinterpret_cast<uint8_t*>(FieldOf(object, "flagB")) = query->flagB;
    ScriptSlot_Store(outSlot, object);
    return outSlot;
}

namespace script {
namespace {

NodeViewModel* RequireModel(NodeViewModel* model) {
    if (model == nullptr) {
        NodeError failure;
        NodeError_Set(&failure, kNodeErrorNullViewModel);
        NodeError_RaiseIfSet(failure);
    }
    return model;
}

void ViewModel_SetQuery(NodeViewModel* model, ScriptObject* managed) {
    RequireModel(model);
    ScriptObject* query = nullptr;
    ScriptSlot_Store(&query, managed);
    if (query == nullptr) {
        ScriptError error{};
        Script_MakeArgumentNullError(&error, "The query is null");
        FatalError(&error);
    }
    // Every managed length is checked before a temporary exists, so a raise
    // leaves nothing behind.
    ScriptObject* pairsA = nullptr;
    ScriptObject* pairsB = nullptr;
    ScriptObject* words = nullptr;
    ScriptSlot_Store(&pairsA, ReferenceField(query, "pairsA"));
    ScriptSlot_Store(&pairsB, ReferenceField(query, "pairsB"));
    ScriptSlot_Store(&words, ReferenceField(query, "words"));
    ManagedArray_CheckedLength(pairsA, kManagedStringPairSize);
    ManagedArray_CheckedLength(pairsB, kManagedStringPairSize);
    ManagedArray_CheckedLength(words, kScriptReferenceSize);

    NodeQuery converted;
    NodeQuery_Init(&converted, kMemoryLabelTemp);
    TextFromManaged(&converted.text, ReferenceField(query, "text"));
    StringPairArray_FromManaged(&converted.pairsA, &pairsA);
    StringPairArray_FromManaged(&converted.pairsB, &pairsB);
    StringArrayFromManaged(&converted.words, &words);
    converted.flagA = *reinterpret_cast<uint8_t*>(FieldOf(query, "flagA")) != 0 ? 1 : 0;
    converted.flagB = *reinterpret_cast<uint8_t*>(FieldOf(query, "flagB")) != 0 ? 1 : 0;
    orrery::ViewModel_SetQuery(model, converted);
    NodeQuery_Destroy(&converted);
}

ScriptObject* ViewModel_GetQuery(NodeViewModel* model) {
    RequireModel(model);
    // The copy keeps the model's query unchanged while managed objects are made.
    NodeQuery copy;
    NodeQuery_Init(&copy, kMemoryLabelTemp);
    NodeQuery_Assign(&copy, *orrery::ViewModel_Query(model));
    ScriptObject* result = nullptr;
    NodeQuery_ToManaged(&result, &copy);
    NodeQuery_Destroy(&copy);
    return result;
}

}  // namespace
}  // namespace script

namespace {

using namespace script;

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(ViewModel_SetQuery),
    ORRERY_SCRIPT_ENTRY(ViewModel_GetQuery),
};

}  // namespace

BindingTable ViewModelQueryBindings_Table() { return kBindings; }

void ViewModelQueryBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
