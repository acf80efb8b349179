#include "bindings/components/grid/grid_record_list_bindings.h"

#include <cstring>

#include "bindings/components/grid/cell_grid_array_bindings.h"
#include "objects/identity/change_notification.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

const ScriptArgDescriptor kInstancePrototypeElement = {"prototypes", kGridRecordImage, kGridRecordNamespace,
                                                       kInstancePrototypeClassName};
const ScriptArgDescriptor kScatterPrototypeElement = {"prototypes", kGridRecordImage, kGridRecordNamespace,
                                                      kScatterPrototypeClassName};
const ScriptArgDescriptor kLayerDescElement = {"layers", kGridRecordImage, kGridRecordNamespace, kLayerDescClassName};

ScriptClass* RecordClass(const char* name) { return ManagedClass_Require(kGridRecordImage, kGridRecordNamespace, name); }

template <class Fields>
Fields* FieldsOf(ScriptObject* object) {
    return static_cast<Fields*>(ScriptObject_FirstField(object));
}

// A reference field's instance id (0 for null or a wrapper whose object is gone).
int32_t IdOf(ScriptObject* const* field) { return CellGrid_WrapperInstanceId(field); }

// A new managed object of the class in the slot, the slot kept rooted.
ScriptObject* NewRecordObject(ScriptObject** slot, ScriptClass* klass) {
    ScriptSlot_Store(slot, ScriptRuntimeApi_NewObject(ScriptRuntimeApi_CurrentContext(), klass));
    return *slot;
}

ScriptObject* NewRecordArray(ScriptObject** slot, ScriptClass* klass, uint64_t count) {
    if (count > static_cast<uint64_t>(INT32_MAX))
        ManagedArray_RaiseBadLength("Record array", static_cast<int64_t>(count), INT32_MAX);
    ScriptSlot_Store(slot, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), klass,
                                                     static_cast<uint32_t>(count)));
    return *slot;
}

// The setters' conversion: every element that passes its slot check adds a
// default record, then fills it from the element object when that passes
// too (a null element keeps the defaults).
template <class Record, class Grow, class Convert>
void ConvertElements(LabeledArray<Record>* list, ScriptObject* const* slot, ScriptError* error,
                     const ScriptArgDescriptor* descriptor, const Record& defaults, Grow&& grow, Convert&& convert) {
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, *slot);
    const uint32_t length = ManagedArray_CheckedLength(array, kScriptReferenceSize);
    if (length == 0) return;
    grow(length);
    for (uint32_t i = 0; i < length; ++i) {
        ScriptObject* const* element = ScriptArray_ReferenceSlot(array, i);
        if (ScriptValue_Validate(element, error, descriptor)) break;
        if (list->count == list->Capacity()) grow(0);
        Record* record = &list->data[list->count++];
        std::memcpy(static_cast<void*>(record), &defaults, sizeof(Record));
        ScriptObject* object = nullptr;
        ScriptSlot_Store(&object, *element);
        if (object == nullptr || ScriptValue_Validate(&object, error, descriptor)) continue;
        convert(record, &object);
    }
}

// ---- Instance prototypes ------------------------------------------------------------------

ScriptObject* GetInstancePrototypes(GridData* data) {
    const LabeledArray<InstancePrototype>& source = data->instances.prototypes;
    LabeledArray<InstancePrototype> copy;
    LabeledArray_Init(copy, source.label);
    LabeledArray_AssignRange(copy, source.begin(), source.end());
    ScriptObject* result = nullptr;
    InstancePrototypeArray_ToScript(&result, &copy);
    LabeledArray_FreeAndReset(copy);
    return result;
}

void SetInstancePrototypes(GridData* data, ScriptObject* prototypes) {
    LabeledArray<InstancePrototype> converted;
    LabeledArray_Init(converted, kBindingTempLabel);
    ScriptError error{};
    ConvertElements(
        &converted, &prototypes, &error, &kInstancePrototypeElement, kInstancePrototypeDefault,
        [&](uint32_t n) { n != 0 ? LabeledArray_SetCapacity(converted, n) : LabeledArray_ReserveOwned(&converted); },
        [&](InstancePrototype* record, ScriptObject* const* object) {
            InstancePrototype_FromScript(record, object, &error);
        });
    if (ScriptError_IsPending(error)) {
        LabeledArray_FreeAndReset(converted);
        FatalError(&error);
    }
    LabeledArray<InstancePrototype> moved;
    LabeledArray_Init(moved, kBindingTempLabel);
    LabeledArray_MoveAssign12(&moved, &converted);
    GridInstances& part = data->instances;
    GridInstances_AssignPrototypes(&part.prototypes, moved.begin(), moved.end());
    GridInstances_Refresh(&part);
    GridInstances_RefreshPrototypes(&part);
    ChangeNotify_Fire(part.owner);
    LabeledArray_FreeAndReset(moved);
    LabeledArray_FreeAndReset(converted);
}

// ---- Scatter prototypes -------------------------------------------------------------------

ScriptObject* GetScatterPrototypes(GridData* data) {
    const LabeledArray<ScatterPrototype>& source = data->scatter.prototypes;
    LabeledArray<ScatterPrototype> copy;
    LabeledArray_Init(copy, source.label);
    if (source.count != 0) LabeledArray_Realloc288(&copy, source.count);
    for (uint64_t i = 0; i < source.count; ++i) ScatterPrototype_CopyConstruct(&copy.data[i], source.data[i]);
    copy.count = source.count;
    ScriptObject* array = nullptr;
    NewRecordArray(&array, RecordClass(kScatterPrototypeClassName), copy.count);
    for (uint64_t i = 0; i < copy.count; ++i) ScatterPrototype_ToScript(ScriptArray_ReferenceSlot(array, i), &copy.data[i]);
    LabeledArray_Clear288(&copy);
    return array;
}

void SetScatterPrototypes(GridData* data, ScriptObject* prototypes) {
    LabeledArray<ScatterPrototype> converted;
    LabeledArray_Init(converted, kBindingTempLabel);
    ScriptError error{};
    ScatterPrototype defaults;
    ScatterPrototype_InitDefault(&defaults);
    // Each default record gets lists of its own: the defaults' lists are
    // empty, so the byte copy shares no storage.
    ConvertElements(
        &converted, &prototypes, &error, &kScatterPrototypeElement, defaults,
        [&](uint32_t n) { n != 0 ? LabeledArray_Realloc288(&converted, n) : LabeledArray_Grow288(&converted); },
        [&](ScatterPrototype* record, ScriptObject* const* object) {
            ScatterPrototype_FromScript(record, object, &error);
        });
    if (ScriptError_IsPending(error)) {
        LabeledArray_Clear288(&converted);
        FatalError(&error);
    }
    LabeledArray<ScatterPrototype> moved;
    LabeledArray_Init(moved, kBindingTempLabel);
    LabeledArray_MoveAssign288(&moved, &converted);
    GridScatter& part = data->scatter;
    const int32_t removed = static_cast<int32_t>(part.prototypes.count) - static_cast<int32_t>(moved.count);
    for (int32_t i = 0; i < removed; ++i) GridScatter_OnPrototypeRemoved();
    GridScatter_AssignPrototypes(&part.prototypes, moved.begin(), moved.end());
    GridScatter_Refresh(&part);
    GridScatter_Rebuild(&part);
    GridData_NotifyChanged(part.owner, 8);
    LabeledArray_Clear288(&moved);
    LabeledArray_Clear288(&converted);
}

// ---- Layer descriptions --------------------------------------------------------------------

ScriptObject* GetLayerDescs(GridData* data) {
    LabeledArray<LayerDesc> descs;
    GridLayers_GetLayerDescs(&descs, data);
    ScriptObject* result = nullptr;
    LayerDescArray_ToScript(&result, &descs);
    LabeledArray_FreeAndReset(descs);
    return result;
}

void SetLayerDescs(GridData* data, ScriptObject* layers) {
    LabeledArray<LayerDesc> converted;
    LabeledArray_Init(converted, kBindingTempLabel);
    ScriptError error{};
    ConvertElements(
        &converted, &layers, &error, &kLayerDescElement, kLayerDescDefault,
        [&](uint32_t n) { n != 0 ? LabeledArray_SetCapacity(converted, n) : LabeledArray_Grow44(&converted); },
        [&](LayerDesc* record, ScriptObject* const* object) {
            auto* fields = FieldsOf<ScriptLayerDesc>(*object);
            record->objectAId = IdOf(&fields->objectA);
            record->objectBId = IdOf(&fields->objectB);
            std::memcpy(record->tiling, fields->tiling, sizeof(record->tiling));
            std::memcpy(record->values, fields->values, sizeof(record->values));
            record->floatValue = fields->floatValue;
        });
    if (ScriptError_IsPending(error)) {
        LabeledArray_FreeAndReset(converted);
        FatalError(&error);
    }
    LabeledArray<LayerDesc> moved;
    LabeledArray_Init(moved, kBindingTempLabel);
    LabeledArray_MoveAssign44(&moved, &converted);
    GridLayers_SetLayerDescs(&data->layers, &moved);
    LabeledArray_FreeAndReset(moved);
    LabeledArray_FreeAndReset(converted);
}

const BindingEntry kBindings[] = {
    Binding("GridData_GetInstancePrototypes", &GetInstancePrototypes),
    Binding("GridData_SetInstancePrototypes", &SetInstancePrototypes,
            ScriptClassArray<1, ScriptInstancePrototype, kGridRecordImage, kGridRecordNamespace,
                             kInstancePrototypeClassName, true>{},
            ReferenceWord<1, offsetof(ScriptInstancePrototype, prototype), EngineObject*>{}),
    Binding("GridData_GetScatterPrototypes", &GetScatterPrototypes),
    Binding("GridData_SetScatterPrototypes", &SetScatterPrototypes,
            ScriptClassArray<1, ScriptScatterPrototype, kGridRecordImage, kGridRecordNamespace,
                             kScatterPrototypeClassName, true>{},
            ReferenceWord<1, offsetof(ScriptScatterPrototype, objectA), EngineObject*>{},
            ReferenceWord<1, offsetof(ScriptScatterPrototype, objectB), EngineObject*>{}),
    Binding("GridData_GetLayerDescs", &GetLayerDescs),
    Binding("GridData_SetLayerDescs", &SetLayerDescs,
            ScriptClassArray<1, ScriptLayerDesc, kGridRecordImage, kGridRecordNamespace, kLayerDescClassName, true>{},
            ReferenceWord<1, offsetof(ScriptLayerDesc, objectA), EngineObject*>{},
            ReferenceWord<1, offsetof(ScriptLayerDesc, objectB), EngineObject*>{}),
};

}  // namespace

ScriptScatterPrototype* ScriptScatterPrototype_Copy(ScriptScatterPrototype* destination,
                                                    const ScriptScatterPrototype* source) {
    ScriptSlot_Store(&destination->objectA, source->objectA);
    ScriptSlot_Store(&destination->objectB, source->objectB);
    std::memcpy(destination->colourA, source->colourA, kScriptScatterPrototypeSize - offsetof(ScriptScatterPrototype, colourA));
    return destination;
}

void InstancePrototype_FromScript(InstancePrototype* destination, ScriptObject* const* slot, ScriptError*) {
    auto* fields = FieldsOf<ScriptInstancePrototype>(*slot);
    destination->prototypeId = IdOf(&fields->prototype);
    destination->floatParameter = fields->floatParameter;
    destination->intParameter = fields->intParameter;
}

void ScatterPrototype_FromScript(ScatterPrototype* destination, ScriptObject* const* slot, ScriptError*) {
    ScriptScatterPrototype value{};
    ScriptScatterPrototype_Copy(&value, FieldsOf<ScriptScatterPrototype>(*slot));
    destination->objectAId = IdOf(&value.objectA);
    destination->objectBId = IdOf(&value.objectB);
    std::memcpy(destination->vectorC, value.vectorC, sizeof(value.vectorC));
    destination->n1 = value.n1;
    destination->f1 = value.f1;
    destination->f2 = value.f2;
    destination->f3 = value.f3;
    std::memcpy(destination->colourA, value.colourA, sizeof(value.colourA));
    std::memcpy(destination->colourB, value.colourB, sizeof(value.colourB));
    destination->n2 = value.n2;
    destination->n3 = value.n3;
    destination->n4 = value.n4;
    destination->n5 = value.n5;
    destination->f4 = value.f4;
    destination->f5 = value.f5;
    destination->f6 = value.f6;
}

ScriptObject** InstancePrototypeArray_ToScript(ScriptObject** result, const LabeledArray<InstancePrototype>* records) {
    ScriptObject* array = nullptr;
    NewRecordArray(&array, RecordClass(kInstancePrototypeClassName), records->count);
    for (uint64_t i = 0; i < records->count; ++i) {
        const InstancePrototype& record = records->data[i];
        ScriptObject* reference = nullptr;
        ScriptSlot_Store(&reference, InstanceId_ToManagedWrapper(record.prototypeId));
        ScriptObject* object = nullptr;
        NewRecordObject(&object, RecordClass(kInstancePrototypeClassName));
        auto* fields = FieldsOf<ScriptInstancePrototype>(object);
        ScriptSlot_Store(&fields->prototype, reference);
        fields->floatParameter = record.floatParameter;
        fields->intParameter = record.intParameter;
        ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), object);
    }
    ScriptSlot_Store(result, array);
    return result;
}

ScriptObject** LayerDescArray_ToScript(ScriptObject** result, const LabeledArray<LayerDesc>* records) {
    ScriptObject* array = nullptr;
    NewRecordArray(&array, RecordClass(kLayerDescClassName), records->count);
    for (uint64_t i = 0; i < records->count; ++i) {
        const LayerDesc& record = records->data[i];
        ScriptObject* a = nullptr;
        ScriptObject* b = nullptr;
        ScriptSlot_Store(&a, InstanceId_ToManagedWrapper(record.objectAId));
        ScriptSlot_Store(&b, InstanceId_ToManagedWrapper(record.objectBId));
        ScriptObject* object = nullptr;
        NewRecordObject(&object, RecordClass(kLayerDescClassName));
        auto* fields = FieldsOf<ScriptLayerDesc>(object);
        ScriptSlot_Store(&fields->objectA, a);
        ScriptSlot_Store(&fields->objectB, b);
        std::memcpy(fields->tiling, record.tiling, sizeof(record.tiling));
        std::memcpy(fields->values, record.values, sizeof(record.values));
        fields->floatValue = record.floatValue;
        ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), object);
    }
    ScriptSlot_Store(result, array);
    return result;
}

void ScatterPrototype_ToScript(ScriptObject** destination, const ScatterPrototype* record) {
    ScriptScatterPrototype value{};
    ScriptSlot_Store(&value.objectA, InstanceId_ToManagedWrapper(record->objectAId));
    ScriptSlot_Store(&value.objectB, InstanceId_ToManagedWrapper(record->objectBId));
    std::memcpy(value.colourA, record->colourA, sizeof(value.colourA));
    std::memcpy(value.colourB, record->colourB, sizeof(value.colourB));
    std::memcpy(value.vectorC, record->vectorC, sizeof(value.vectorC));
    value.n1 = record->n1;
    value.f1 = record->f1;
    value.f2 = record->f2;
    value.f3 = record->f3;
    value.n2 = record->n2;
    value.n3 = record->n3;
    value.n4 = record->n4;
    value.n5 = record->n5;
    value.f4 = record->f4;
    value.f5 = record->f5;
    value.f6 = record->f6;
    ScriptObject* object = nullptr;
    NewRecordObject(&object, RecordClass(kScatterPrototypeClassName));
    ScriptScatterPrototype_Copy(FieldsOf<ScriptScatterPrototype>(object), &value);
    ScriptSlot_Store(destination, object);
}

BindingTable GridRecordListBindings_Bindings() { return kBindings; }

void GridRecordListBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
