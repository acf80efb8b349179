/*
 * Turns script calls on a grid data object into reads and changes of its layers, its scatter and
 * its placed instances, and lists the objects it holds. The region, span and instance index checks
 * run before the work they guard and raise through FatalError, which does not return, so a call
 * that fails one has changed nothing. Results go back as new managed arrays, through out pointers
 * or as plain values. Setters that also mark, rebuild or notify store the new value first, because
 * the later steps start from the stored state. The table at the end ties the functions to the
 * names scripts call.
 */
#include "bindings/components/grid/grid_part_bindings.h"

#include <cmath>
#include <cstring>

#include "bindings/components/grid/cell_grid_array_bindings.h"
#include "components/grid/grid_data.h"
#include "components/grid/surface_layer.h"
#include "gfx/textures/builtin_textures.h"
#include "math/int_rect.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/binding_array.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

using Data = GridData;

// Control does not come back from here, so callers need no return after it. The two numbers are
// widened to long long to match the %lld in the format, whatever integer type the caller had.
[[noreturn]] void RaiseArgument(const char* what, int64_t a, int64_t b) {
    ScriptError error{};
    Script_MakeArgumentError(&error, "%s (%lld, %lld)", what, static_cast<long long>(a), static_cast<long long>(b));
    FatalError(&error);
}
// The caller works out whether the region fits, using the test of the part it is about to touch,
// because layers and scatter each have their own. The coordinates only go into the message.
void RequireRegion(bool inside, int32_t x, int32_t y) {
    if (!inside) RaiseArgument("The region leaves the grid at", x, y);
}
// The setters behind this check get a bare data pointer and no count, so the length must be
// settled before they run. A span longer than needed passes, and null data passes only when
// nothing is needed. For a region of 4 by 2 with one value per cell, 8 are needed: 7 elements
// raise, 10 are accepted.
void RequireSpan(const ScriptArraySpan& span, int64_t needed) {
    if (span.count < 0 || span.count < needed || (needed > 0 && span.data == nullptr))
        RaiseArgument("The array is too short: elements and needed", span.count, needed);
}
// The reference comes back through a slot that starts as null, not as a return value, so the slot
// has to be a local that outlives the call.
ScriptObject* ObjectWrapper(EngineObject* object) {
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, object);
    return wrapper;
}

// ---- Layers ---------------------------------------------------------------------------

ScriptObject* GetWeightsRegion(Data* data, int32_t x, int32_t y, int32_t width, int32_t height) {
    GridLayers& layers = data->layers;
    RequireRegion(GridLayers_RegionInside(&layers, x, y, width, height), x, y);
    ScriptObject* array = nullptr;
    // The dimensions run height, width, layer, so the layer index varies fastest. A region 4 wide
    // and 2 high over 3 layers makes a 2 x 4 x 3 array of 24 floats, which the call below fills in
    // place.
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray3D(ScriptRuntimeApi_CurrentContext(),
                                                         ScriptBuiltinClasses->singleClass, static_cast<uint32_t>(height),
                                                         static_cast<uint32_t>(width),
                                                         static_cast<uint32_t>(layers.layerObjects.count)));
    GridLayers_GetWeights(&layers, x, y, width, height, reinterpret_cast<float*>(ScriptArray_Data(array)));
    return array;
}
void SetWeightsRegion(Data* data, int32_t x, int32_t y, int32_t width, int32_t height, ScriptArraySpan span) {
    GridLayers& layers = data->layers;
    RequireRegion(GridLayers_RegionInside(&layers, x, y, width, height), x, y);
    // The product is taken in 64 bits, so a large region cannot wrap to a small number and let a
    // short span through. A 4 by 2 region with 3 layers needs 24 floats, the same layout
    // GetWeightsRegion returns.
    RequireSpan(span, int64_t{width} * height * static_cast<int64_t>(layers.layerObjects.count));
    LabeledArray<float> view;
    // The view refers to the span's elements and is not freed here, unlike the temporary arrays
    // elsewhere that are set up with kBindingTempLabel.
    LabeledArray_InitView(&span, &view);
    GridLayers_SetWeights(&layers, x, y, width, height, view.data);
}
float GetWeightResolution(Data* data) { return static_cast<float>(data->layers.weightResolution); }
void SetSecondResolution(Data* data, int32_t value) {
    data->layers.secondResolution = value;
    // The notification goes to the owner recorded in the layers part. It follows the store, so
    // whoever reacts to it finds the new resolution.
    ChangeNotify_Fire(data->layers.owner);
    GridLayers_MarkTiles(&data->layers);
}
void MarkWeightTiles(Data* data) { GridLayers_MarkTiles(&data->layers); }

// Index 0 without a texture reads full weight, any other index none.
ScriptObject* GetWeightTexture(Data* data, int32_t index) {
    const LabeledArray<int32_t>& ids = data->layers.weightTextures;
    EngineObject* texture = nullptr;
    // Widening to signed 64 bits and then to unsigned turns a negative index into a huge number,
    // so one comparison rejects both ends: -1 becomes 18446744073709551615, which is never below
    // the count.
    if (static_cast<uint64_t>(static_cast<int64_t>(index)) < ids.count) {
        texture = ResolveInstanceId(&ids.data[index]);
    } else {
        const BuiltinTextureSet& builtins = BuiltinTextures_Get();
        texture = index == 0 ? builtins.white : builtins.clear;
    }
    return ObjectWrapper(texture);
}

// The layers as wrappers of the surface layer class (null for 0 or an id
// that no longer resolves).
ScriptObject* GetLayerObjects(Data* data) {
    const LabeledArray<int32_t>& ids = data->layers.layerObjects;
    // The array is typed by the managed class registered for surface layers. When there is none,
    // the general engine object class is used, so the call still returns an array.
    ScriptClass* klass = ManagedClassCache_ByClassIndex(SurfaceLayer_Class()->classIndex);
    if (klass == nullptr) klass = ScriptBuiltinClasses->engineObjectClass;
    // The count is 64 bits wide but the array length passed below is 32, so an oversized list
    // raises here instead of being cut short by the cast.
    if (ids.count > static_cast<uint64_t>(INT32_MAX))
        ManagedArray_RaiseBadLength("Layer array", static_cast<int64_t>(ids.count), INT32_MAX);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), klass,
                                                       static_cast<uint32_t>(ids.count)));
    for (uint64_t i = 0; i < ids.count; ++i) {
        ScriptObject* wrapper = nullptr;
        ScriptSlot_Store(&wrapper, InstanceId_ToManagedWrapper(ids.data[i]));
        // Each wrapper goes to the index of its id, so a layer that resolves to null leaves a gap
        // and the layers after it keep their positions.
        ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), wrapper);
    }
    return array;
}
// The layer list becomes the ids of the array's objects; one the check
// rejects raises with the list unchanged.
void GridLayers_SetLayerObjects(Data* data, ScriptObject* const* layers) {
    // The ids are gathered in a temporary list first. The stored list is replaced only once the
    // whole array has been converted, which is what keeps it unchanged after an error.
    LabeledArray<int32_t> ids;
    LabeledArray_Init(ids, kBindingTempLabel);
    ScriptError error{};
    ManagedObjectArray_ToInstanceIds(&ids, layers, &error, &ScriptValue_Validate, &kCellGridObjectElement);
    if (ScriptError_IsPending(error)) {
        // The temporary list is freed before raising, because FatalError does not return to the
        // free further down.
        LabeledArray_FreeAndReset(ids);
        FatalError(&error);
    }
    LabeledArray_AssignRange(data->layers.layerObjects, ids.begin(), ids.end());
    LabeledArray_FreeAndReset(ids);
    GridLayers_MarkTiles(&data->layers);
}
void SetLayerObjects(Data* data, ScriptObject* layers) {
    ScriptObject* local = nullptr;
    // The setter takes the address of a reference, so the argument is first put in a local slot
    // whose address can be passed.
    ScriptSlot_Store(&local, layers);
    GridLayers_SetLayerObjects(data, &local);
}

// Grows the dirty rectangle to cover the new region and records which layers it concerns. A
// negative layer means all of them. Otherwise layers 32 apart share a bit: layer 3 and layer 35
// both set bit 3, so a set bit can stand for either one.
void MarkDirtyRegion(Data* data, int32_t layer, int32_t x, int32_t y, int32_t width, int32_t height) {
    GridLayers& layers = data->layers;
    IntRect dirty{layers.dirtyRect[0], layers.dirtyRect[1], layers.dirtyRect[2], layers.dirtyRect[3]};
    dirty = IntRect_Union(dirty, {x, y, width, height});
    // The rectangle is stored as four plain integers in the order x, y, width, height, so IntRect
    // must keep exactly that layout and size for this copy to be right.
    std::memcpy(layers.dirtyRect, &dirty, sizeof(dirty));
    if (layer < 0)
        layers.dirtyLayerMask = 0xFFFFFFFFu;
    else
        layers.dirtyLayerMask |= 1u << (layer % 32);
}
// A negative layer clears the rectangle and the whole mask. Clearing a single layer drops only its
// bit and leaves the rectangle alone, even when the mask becomes 0, because the rectangle is
// shared by all layers.
void ClearDirty(Data* data, int32_t layer) {
    GridLayers& layers = data->layers;
    if (layer < 0) {
        std::memset(layers.dirtyRect, 0, sizeof(layers.dirtyRect));
        layers.dirtyLayerMask = 0;
    } else {
        layers.dirtyLayerMask &= ~(1u << (layer % 32));
    }
}
void LayersOperation1(Data* data, int32_t resolution) { GridLayers_Operation1(&data->layers, resolution); }
float LayersOperation2(Data* data, int32_t layer) { return GridLayers_Operation2(&data->layers, layer); }

// ---- Scatter --------------------------------------------------------------------------

template <int I>
void SetScatterSetting(Data* data, float value) {
    // The index is a template argument, so each setting gets its own function to bind; the table
    // uses 0, 1 and 2.
    data->scatter.settings[I] = value;
    ChangeNotify_Fire(data);
}
// The size copied is that of the stored tint, so the caller's buffer must have room for at least
// that many floats. SetTint reads the same amount.
void GetTint(Data* data, float* out) { std::memcpy(out, data->scatter.tint, sizeof(data->scatter.tint)); }
void SetTint(Data* data, const float* tint) {
    std::memcpy(data->scatter.tint, tint, sizeof(data->scatter.tint));
    ChangeNotify_Fire(data);
}
int32_t GetScatterResolution(Data* data) { return GridScatter_Resolution(&data->scatter); }
int32_t GetPatchCount(Data* data) { return data->scatter.patchCount; }
int32_t GetResolutionPerPatch(Data* data) { return data->scatter.resolutionPerPatch; }
int32_t GetValueLimit(Data* data) { return GridScatter_ValueLimit(&data->scatter); }

// Old patches are cleared before the list is resized to count times count, and the rebuild then
// works on the new list. Callers must store the new count or mode beforehand, since both the size
// and the rebuild take their input from the scatter part. A count of 64 gives 4096 patches.
void RebuildPatches(GridScatter& scatter) {
    GridScatter_ClearPatches(&scatter.patches);
    GridScatter_ResizePatches(&scatter.patches, int64_t{scatter.patchCount} * scatter.patchCount);
    GridScatter_Rebuild(&scatter);
}
// The patch grid holds count x count patches: a count the stored form would
// read back as 0 (outside 0..4097) is refused with nothing stored, before
// anything is allocated.
void SetScatterResolution(Data* data, int32_t count, int32_t perPatch) {
    // The square is computed before the range check, because the message reports it, so it needs
    // 64 bits: a count of 65536 gives 4294967296, which 32 bits cannot hold.
    const int64_t patches = int64_t{count} * count;
    if (count < 0 || count > kGridWeightResolutionLimit)
        RaiseArgument("The patch count and its square are out of range:", count, patches);
    data->scatter.patchCount = count;
    data->scatter.resolutionPerPatch = perPatch;
    RebuildPatches(data->scatter);
}
void SetScatterMode(Data* data, int32_t mode) {
    // Setting the current mode again keeps the existing patches. SetScatterResolution has no such
    // shortcut and rebuilds even when the numbers are the same.
    if (data->scatter.mode == mode) return;
    data->scatter.mode = mode;
    RebuildPatches(data->scatter);
}
void ClearPatchesBuilt(Data* data) {
    // Only the flag is reset; the patch list keeps its size and, unlike in RebuildPatches, nothing
    // is rebuilt by this call.
    for (GridScatterPatch& patch : data->scatter.patches) patch.built = 0;
}
void RefreshScatter(Data* data) {
    GridScatter_Refresh(&data->scatter);
    GridInstances_RefreshPrototypes(&data->instances);
}
void GetLayerValuesList(Data* data, int32_t x, int32_t y, int32_t width, int32_t height, BindingArrayOut* out) {
    RequireRegion(GridScatter_RegionInside(&data->scatter, x, y, width, height), x, y);
    // The values are collected in two passes. With a null destination the call only returns how
    // many there are; the second call, with the same region, fills an array of that size. Nothing
    // may change the scatter part in between, or the count would no longer fit.
    const int32_t n = GridScatter_CollectValues(&data->scatter, x, y, width, height, nullptr);
    LabeledArray<int32_t> values;
    LabeledArray_Construct4(values, static_cast<uint64_t>(static_cast<int64_t>(n)), kBindingTempLabel);
    GridScatter_CollectValues(&data->scatter, x, y, width, height, values.data);
    // The values are written out before the temporary array is freed on the next line; the order
    // matters.
    BindingArray_EndWrite4(&values, out);
    LabeledArray_Free(values);
}
ScriptObject* GetLayerValuesRegion(Data* data, int32_t x, int32_t y, int32_t width, int32_t height, int32_t layer) {
    RequireRegion(GridScatter_RegionInside(&data->scatter, x, y, width, height), x, y);
    ScriptObject* array = nullptr;
    // Rows come first: a region 4 wide and 2 high gives a 2 x 4 array, whose 8 values are written
    // directly into the array's storage.
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray2D(ScriptRuntimeApi_CurrentContext(),
                                                         ScriptBuiltinClasses->int32Class, static_cast<uint32_t>(height),
                                                         static_cast<uint32_t>(width)));
    GridScatter_GetLayerValues(&data->scatter, x, y, width, height, layer,
                               reinterpret_cast<int32_t*>(ScriptArray_Data(array)));
    return array;
}
void SetLayerValuesRegion(Data* data, int32_t x, int32_t y, int32_t width, int32_t height, int32_t layer,
                          ScriptArraySpan span) {
    RequireRegion(GridScatter_RegionInside(&data->scatter, x, y, width, height), x, y);
    // One layer is set at a time, so the span needs one value per cell, without the layer factor
    // that SetWeightsRegion uses.
    RequireSpan(span, int64_t{width} * height);
    LabeledArray<int32_t> view;
    LabeledArray_InitView(&span, &view);
    GridScatter_SetLayerValues(&data->scatter, x, y, width, height, layer, view.data);
}
// Gives two results: a record copied to the caller's pointer, and the list of hits. The query
// writes into locals and returns a pointer to the record, which is copied before the locals go
// away.
void QueryWithList(Data* data, int32_t x, int32_t y, int32_t layer, float radius, GridScatterQueryResult* out,
                   BindingArrayOut* list) {
    LabeledArray<GridScatterHit> hits;
    LabeledArray_Init(hits, kBindingTempLabel);
    GridScatterQueryResult result;
    *out = *GridScatter_Query(&data->scatter, &result, &hits, x, y, layer, radius);
    BindingArray_EndWrite(&hits, list, 0);
    LabeledArray_Free(hits);
}
float GetPrototypeValue(Data* data, int32_t index) {
    const GridScatter& scatter = data->scatter;
    // An index outside the list is logged against this object and answered with 0, not raised, so
    // the script carries on. A returned 0 therefore does not tell a failed lookup from a prototype
    // whose value is 0.
    if (index < 0 || static_cast<uint64_t>(index) >= scatter.prototypes.count) {
        Binding_LogError(__FILE__, kScatterPrototypeIndexLine, kLogModeLookup, data->instanceId,
                         "The scatter prototype index %d is out of range", index);
        return 0.0f;
    }
    if (scatter.mode == 1) {
        Binding_LogError(__FILE__, kScatterPrototypeModeLine, kLogModeLookup, data->instanceId,
                         "Scatter prototypes have no value in this mode");
        return 0.0f;
    }
    return ScatterPrototype_Value(&scatter.prototypes.data[index]);
}
// The object is not passed on: the step takes no argument and is not told which grid data the call
// came from.
void PrototypeRemovalStep(Data*) { GridScatter_OnPrototypeRemoved(); }
int32_t ResourceValue(Data* data) {
    const GridScatterResource* resource = data->scatter.resource;
    // Without a resource the answer is 0, and the lookups below are not reached.
    if (resource == nullptr) return 0;
    return GridScatter_ResourceValue(resource->VariantCount(), resource->variantLimit);
}

// ---- Placed instances -----------------------------------------------------------------

void GetPlacedInstances(Data* data, BindingArrayOut* out) {
    LabeledArray<PlacedInstance>& list = data->instances.instances;
    // The list lent as it is: a borrowed view, so nothing is handed over or freed.
    LabeledArray<PlacedInstance> view;
    // The view carries the list's own label and is given its begin and end, so no elements are
    // copied to build it.
    LabeledArray_Init(view, list.label);
    LabeledArray_AssignView(view, list.begin(), list.end());
    BindingArray_EndWrite(&view, out, 0);
}
void SetPlacedInstances(Data* data, ScriptArraySpan span, uint8_t rebuild) {
    LabeledArray<PlacedInstance> view;
    LabeledArray_InitView(&span, &view);
    // The whole list is replaced. The instances part is then rebuilt or merely refreshed, as the
    // caller chose, and the notifications come last so that listeners meet a list already brought
    // up to date.
    GridInstances_AssignInstances(&data->instances.instances, view.begin(), view.end());
    if (rebuild != 0)
        GridInstances_Rebuild(&data->instances);
    else
        GridInstances_Refresh(&data->instances);
    ChangeNotify_Fire(data);
    GridData_NotifyChanged(data, 2);
}
void RequireInstanceIndex(const GridInstances& part, int32_t index) {
    // The negative test comes first so the cast to unsigned sees only valid numbers. With 5
    // instances, 0 to 4 pass and 5 raises; an empty list refuses every index.
    if (index < 0 || static_cast<uint64_t>(index) >= part.instances.count) {
        ScriptError error{};
        Script_MakeIndexRangeError(&error, index, static_cast<int64_t>(part.instances.count));
        FatalError(&error);
    }
}
void GetPlacedInstance(Data* data, int32_t index, PlacedInstance* out) {
    RequireInstanceIndex(data->instances, index);
    *out = data->instances.instances.data[index];
}
// Replaces one record but refuses to change its prototype or position. Every check comes before
// the assignment, so a refused record leaves the instance as it was. To move an instance or change
// its prototype, a script has to set the whole list with SetPlacedInstances.
void SetPlacedInstance(Data* data, int32_t index, const PlacedInstance* record) {
    GridInstances& part = data->instances;
    RequireInstanceIndex(part, index);
    PlacedInstance& instance = part.instances.data[index];
    ScriptError error{};
    if (record->prototypeIndex != instance.prototypeIndex) {
        Script_MakeArgumentError(&error, "A placed instance keeps its prototype");
        FatalError(&error);
    }
    // The comparison is exact, so a position that was rounded on the way is refused. Writing it as
    // a negated equality also refuses NaN, which equals nothing, not even itself.
    for (int i = 0; i < 3; ++i)
        if (!(record->position[i] == instance.position[i])) {
            Script_MakeArgumentError(&error, "A placed instance keeps its position");
            FatalError(&error);
        }
    instance = *record;
    ChangeNotify_Fire(part.owner);
    GridData_NotifyInstanceChanged(part.owner, index);
}
bool CheckPending(Data* data) { return GridInstances_CheckPending(&data->instances); }
void ClearCheckPending(Data* data) {
    data->instances.checkPending = 0;
    // Fires even when the flag was already 0.
    ChangeNotify_Fire(data);
}
int32_t InstancesOperation(Data* data, const float* point, float radius, int32_t prototype) {
    return GridInstances_Operation(&data->instances, point, radius, prototype);
}
int32_t InstancesOperation2(Data* data, int32_t prototype) { return GridInstances_Operation2(&data->instances, prototype); }
// The name stays bound, so a script that still calls it gets a logged error naming the object,
// while nothing changes and nothing is raised.
void RetiredOperation(Data* data) {
    Binding_LogError(__FILE__, kGridRetiredOperationLine, kLogModeLookup, data->instanceId,
                     "This grid data operation is no longer supported");
}

ScriptObject* GetListedObjects(Data* data) {
    // Typed by the managed class cached for class index 0, or by the engine object class when
    // there is none. The list holds object pointers, not ids as the layer list does, so each is
    // wrapped directly.
    ScriptClass* klass = ManagedClassCache_ByClassIndex(0);
    if (klass == nullptr) klass = ScriptBuiltinClasses->engineObjectClass;
    const uint64_t n = data->objects.count;
    if (n > static_cast<uint64_t>(INT32_MAX)) ManagedArray_RaiseBadLength("Object array", static_cast<int64_t>(n), INT32_MAX);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), klass, static_cast<uint32_t>(n)));
    for (uint64_t i = 0; i < n; ++i) {
        ScriptObject* wrapper = nullptr;
        NativeToManagedObject(&wrapper, data->objects.data[i]);
        ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), wrapper);
    }
    return array;
}

// The numbers in ArrayArgument and RegionArray count parameters from 0, with the data object as 0.
// In SetWeightsRegion the span is 5 and x, y, width and height are 1 to 4; in SetLayerValuesRegion
// the layer comes before the span, which makes it 6. They must be changed along with the parameter
// list.
const BindingEntry kBindings[] = {
    Binding("GridData_GetWeightsRegion", &GetWeightsRegion),
    // A layer's weight for each cell of the region, the layers of a cell side by side.
    Binding("GridData_SetWeightsRegion", &SetWeightsRegion, ArrayArgument<5, float>{},
            RegionArray<5, 1, 2, 3, 4>{}),
    Binding("GridData_GetWeightResolution", &GetWeightResolution),
    Binding("GridData_SetSecondResolution", &SetSecondResolution),
    Binding("GridData_MarkWeightTiles", &MarkWeightTiles),
    Binding("GridData_GetWeightTexture", &GetWeightTexture),
    Binding("GridData_GetLayerObjects", &GetLayerObjects),
    Binding("GridData_SetLayerObjects", &SetLayerObjects),
    Binding("GridData_MarkDirtyRegion", &MarkDirtyRegion),
    Binding("GridData_ClearDirty", &ClearDirty),
    Binding("GridData_LayersOperation1", &LayersOperation1),
    Binding("GridData_LayersOperation2", &LayersOperation2),
    Binding("GridData_SetScatterSetting1", &SetScatterSetting<0>),
    Binding("GridData_SetScatterSetting2", &SetScatterSetting<1>),
    Binding("GridData_SetScatterSetting3", &SetScatterSetting<2>),
    Binding("GridData_GetScatterTint", &GetTint),
    Binding("GridData_SetScatterTint", &SetTint),
    Binding("GridData_GetScatterResolution", &GetScatterResolution),
    Binding("GridData_GetScatterPatchCount", &GetPatchCount),
    Binding("GridData_GetScatterResolutionPerPatch", &GetResolutionPerPatch),
    Binding("GridData_GetScatterValueLimit", &GetValueLimit),
    Binding("GridData_SetScatterResolution", &SetScatterResolution),
    Binding("GridData_SetScatterMode", &SetScatterMode),
    Binding("GridData_ClearScatterPatchesBuilt", &ClearPatchesBuilt),
    Binding("GridData_RefreshScatter", &RefreshScatter),
    Binding("GridData_GetLayerValuesList", &GetLayerValuesList),
    Binding("GridData_GetLayerValuesRegion", &GetLayerValuesRegion),
    Binding("GridData_SetLayerValuesRegion", &SetLayerValuesRegion, ArrayArgument<6, int32_t>{},
            RegionArray<6, 1, 2, 3, 4>{}),
    Binding("GridData_QueryScatterWithList", &QueryWithList),
    Binding("GridData_GetScatterPrototypeValue", &GetPrototypeValue),
    Binding("GridData_ScatterPrototypeRemovalStep", &PrototypeRemovalStep),
    Binding("GridData_GetScatterResourceValue", &ResourceValue),
    Binding("GridData_GetPlacedInstance", &GetPlacedInstance),
    Binding("GridData_SetPlacedInstance", &SetPlacedInstance),
    Binding("GridData_GetPlacedInstances", &GetPlacedInstances, ArrayArgument<1, PlacedInstance>{}),
    Binding("GridData_SetPlacedInstances", &SetPlacedInstances, ArrayArgument<1, PlacedInstance>{}),
    Binding("GridData_CheckPending", &CheckPending),
    Binding("GridData_ClearCheckPending", &ClearCheckPending),
    Binding("GridData_InstancesOperation", &InstancesOperation),
    Binding("GridData_InstancesOperation2", &InstancesOperation2),
    Binding("GridData_RetiredOperation", &RetiredOperation),
    Binding("GridData_GetListedObjects", &GetListedObjects),
};

}  // namespace

// Gives out the same table that the function below registers, so a caller can go through the
// entries itself.
BindingTable GridPartBindings_Bindings() { return kBindings; }

void GridPartBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
