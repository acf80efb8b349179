/*
 * Lets scripts read and write the fields of a group of small components, build two kinds of native
 * object, query the name registry and thin out point lists. Getters copy a field out, widen a
 * colour or turn a stored instance id back into an object. Setters write the field first and only
 * then run what the component needs, such as a dirty mark, a change notification, a render update
 * or a new registration, because those steps are handed the component and must find the new value
 * in it. The point-list calls run managed list, native index array, managed list. The table near
 * the end ties the functions to script, and a function without a row there is not part of it.
 */
#include "bindings/components/component_accessor_bindings.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "components/accessor_components.h"
#include "objects/entities/game_entity.h"
#include "core/memory/memory_label.h"
#include "math/point_list_simplify.h"
#include "objects/id_registries.h"
#include "math/transform_component.h"
#include "math/transform_ops.h"
#include "objects/entities/entity_hierarchy.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// --- Level mask ------------------------------------------------------------------

void LevelMask_SetLevel(LevelMaskComponent* component, int32_t level) {
    // A registration of -1 means not registered: the call logs a warning carrying the component's
    // instance id and returns, so the mask stays as it was and nobody is notified.
    if (component->registration == -1) {
        LogRecord record;
        record.message = "the level of a component that is not registered cannot be set";
        record.file = __FILE__;
        // A fixed number from the header rather than __LINE__, so edits to this file do not change
        // the reported position.
        record.line = kLevelMaskUnregisteredLine;
        record.kind = kLogKindValueWarning;
        record.instanceId = component->instanceId;
        LogReport(record);
        return;
    }
    // The component holds a mask, not the level, so the level is converted on the way in.
    component->mask = LevelMask_FromLevel(level);
    // The owner is what gets notified here, whereas the other setters in this file that notify
    // pass the component itself.
    ChangeNotify_Fire(component->owner);
}

// --- Colour ----------------------------------------------------------------------

void Colour_Get(const ColourComponent* component, ColorRGBAf* out) {
    // Channels are kept as bytes, so a colour read back is the nearest stored step and may differ
    // slightly from the float that was set.
    const ColorRGBA32& c = component->colour;
    *out = {c.r / kColourScale, c.g / kColourScale, c.b / kColourScale, c.a / kColourScale};
}

// There is no equality test, so setting the same colour again still updates the render list and
// notifies.
void Colour_Set(ColourComponent* component, const ColorRGBAf* colour) {
    // All four channels are converted before the render list is touched, so the update never works
    // from a half-written colour.
    component->colour = {Colour_ChannelToByte(colour->r), Colour_ChannelToByte(colour->g),
                         Colour_ChannelToByte(colour->b), Colour_ChannelToByte(colour->a)};
    // Zero means no render handle for this component. The render-handle component below uses -1
    // for the same state, so the two tests cannot be swapped.
    if (component->renderHandle != 0) RenderList_UpdateComponent(component);
    ChangeNotify_Fire(component);
}

// --- Dirty-tracked settings ------------------------------------------------------

bool Differs(const Vector3f& stored, const Vector3f& value) {
    // One differing axis is enough. The per-axis test is the one the scalar setter uses, so
    // vectors and scalars agree on what counts as a change.
    return DirtyTracked_Differs(stored.x, value.x) || DirtyTracked_Differs(stored.y, value.y) ||
           DirtyTracked_Differs(stored.z, value.z);
}

void DirtyTracked_GetVectorA(const DirtyTrackedComponent* c, Vector3f* out) { *out = c->vectorA; }
void DirtyTracked_GetVectorB(const DirtyTrackedComponent* c, Vector3f* out) { *out = c->vectorB; }
// These setters do not notify; the dirty flag is the only trace of a change, so whoever consumes
// the settings has to look at it.
void DirtyTracked_SetVectorA(DirtyTrackedComponent* c, const Vector3f* v) {
    // Returning early leaves the flag alone: a component already dirty from another field stays
    // dirty.
    if (!Differs(c->vectorA, *v)) return;
    c->vectorA = *v;
    c->dirty = 1;
}
void DirtyTracked_SetVectorB(DirtyTrackedComponent* c, const Vector3f* v) {
    if (!Differs(c->vectorB, *v)) return;
    c->vectorB = *v;
    c->dirty = 1;
}
float DirtyTracked_GetScalar(const DirtyTrackedComponent* c) { return c->scalar; }
void DirtyTracked_SetScalar(DirtyTrackedComponent* c, float value) {
    // Uses the same difference test as the vectors, so a value it treats as equal is dropped and
    // the old one is kept.
    if (!DirtyTracked_Differs(c->scalar, value)) return;
    c->scalar = value;
    c->dirty = 1;
}
// Words outside the nine read 0 and are not stored.
uint32_t DirtyTracked_GetWord(const DirtyTrackedComponent* c, int32_t index) {
    // The range test runs before the array is read. Index 8 is the last word; 9 and -1 both give
    // 0, which a caller cannot tell from a stored 0.
    return index >= 0 && index < 9 ? c->words[index] : 0;
}
void DirtyTracked_SetWord(DirtyTrackedComponent* c, int32_t index, uint32_t value) {
    // The order of the tests matters: the comparison reads words[index], and short-circuiting
    // keeps it from running for an index outside 0 to 8.
    if (index < 0 || index >= 9 || c->words[index] == value) return;
    c->words[index] = value;
    c->dirty = 1;
}
bool DirtyTracked_GetDirty(const DirtyTrackedComponent* c) { return c->dirty != 0; }
// Writes the flag directly, so a script can clear it after consuming the settings or raise it
// without changing any of them.
void DirtyTracked_SetDirty(DirtyTrackedComponent* c, bool on) { c->dirty = on ? 1 : 0; }

// --- Vector pair, flags, record ----------------------------------------------------

void VectorPair_GetA(const VectorPairComponent* c, Vector3f* out) { *out = c->vectorA; }
void VectorPair_GetB(const VectorPairComponent* c, Vector3f* out) { *out = c->vectorB; }
// Both setters go through the shared tracked store, which is given the component along with the
// field so that it can notify for it.
void VectorPair_SetA(VectorPairComponent* c, const Vector3f* v) { Script_StoreTracked(c, c->vectorA, *v); }
void VectorPair_SetB(VectorPairComponent* c, const Vector3f* v) { Script_StoreTracked(c, c->vectorB, *v); }

bool FlagWord_GetFlag(const FlagWordComponent* c) { return c->flag != 0; }
// The setters of this component are plain stores, with no notification and no dirty mark. Flags
// are normalised to 0 or 1 on writing, while the getters accept any nonzero value as true.
void FlagWord_SetFlag(FlagWordComponent* c, bool on) { c->flag = on ? 1 : 0; }
uint32_t FlagWord_GetWord(const FlagWordComponent* c) { return c->word; }
void FlagWord_SetWord(FlagWordComponent* c, uint32_t value) { c->word = value; }
bool FlagWord_GetFlagTwo(const FlagWordComponent* c) { return c->flagTwo != 0; }
void FlagWord_SetFlagTwo(FlagWordComponent* c, bool on) { c->flagTwo = on ? 1 : 0; }
// Copies a fixed 24 bytes, so the caller's buffer must hold at least that many; no length is
// passed to check against.
void FlagWord_GetRecord24(const FlagWordComponent* c, uint8_t* out) { std::memcpy(out, c->record24, 24); }

// --- Referencing and render-handle components -----------------------------------------

ScriptObject* Referencing_GetObject(const ReferencingComponent* c) { return ObjectResult(InstanceIdRef{c->reference}); }
// Keeps an instance id instead of a pointer. The getter resolves the id anew on every call, so it
// reports what the id stands for at that moment.
void Referencing_SetObject(ReferencingComponent* c, ScriptObject* object) {
    c->reference = ManagedWrapper_ToInstanceId(object);
}

// Store, notify, then the render record when there is one.
template <class T, class V>
void StoreAndUpdateRecord(RenderHandleComponent* c, T& field, V value) {
    Script_StoreTracked(c, field, value);
    // Runs after the store because the update receives only the component and reads the new value
    // from there. A handle of -1 means there is no render record to refresh.
    if (c->renderHandle != -1) RenderRecord_Update(c);
}
float RenderHandle_GetScalarA(const RenderHandleComponent* c) { return c->scalarA; }
float RenderHandle_GetScalarB(const RenderHandleComponent* c) { return c->scalarB; }
void RenderHandle_SetScalarA(RenderHandleComponent* c, float value) { StoreAndUpdateRecord(c, c->scalarA, value); }
void RenderHandle_SetScalarB(RenderHandleComponent* c, float value) { StoreAndUpdateRecord(c, c->scalarB, value); }
void RenderHandle_GetRecord(const RenderHandleComponent* c, uint8_t* out) { std::memcpy(out, c->record, 16); }
// Does by hand what StoreAndUpdateRecord does for single values, since a raw byte array cannot be
// assigned: copy, notify, then update. The source must supply 16 bytes.
void RenderHandle_SetRecord(RenderHandleComponent* c, const uint8_t* record) {
    std::memcpy(c->record, record, 16);
    ChangeNotify_Fire(c);
    if (c->renderHandle != -1) RenderRecord_Update(c);
}
ScriptObject* RenderHandle_GetObject(const RenderHandleComponent* c) { return ObjectResult(InstanceIdRef{c->reference}); }
// The id is what gets stored and tracked, so a changed reference reaches the render record in the
// same way as a changed scalar.
void RenderHandle_SetObject(RenderHandleComponent* c, ScriptObject* object) {
    StoreAndUpdateRecord(c, c->reference, ManagedWrapper_ToInstanceId(object));
}

// --- Applied-settings, transform-backed and registered components ----------------------

// Positions outside the five read 0 and are not stored.
float AppliedSettings_GetScalar(const AppliedSettingsComponent* c, int32_t position) {
    return position >= 0 && position < 5 ? c->scalars[position] : 0.0f;
}
void AppliedSettings_SetScalar(AppliedSettingsComponent* c, int32_t position, float value) {
    // A bad position leaves before ApplySettings, so it causes neither a reapplication nor a
    // notification. Valid positions are 0 to 4.
    if (position < 0 || position >= 5) return;
    c->scalars[position] = value;
    // Applied between the store and the notification, so listeners run when the new setting is
    // already in effect. This happens even if the value is unchanged.
    c->ApplySettings();
    ChangeNotify_Fire(c);
}
bool AppliedSettings_GetFlag(const AppliedSettingsComponent* c) { return c->flag != 0; }
void AppliedSettings_SetFlag(AppliedSettingsComponent* c, bool on) {
    c->flag = on ? 1 : 0;
    c->ApplySettings();
    ChangeNotify_Fire(c);
}
uint32_t AppliedSettings_GetWord(const AppliedSettingsComponent* c) { return c->word; }
// Unlike the scalars and the flag, the word is stored without a call to ApplySettings.
void AppliedSettings_SetWord(AppliedSettingsComponent* c, uint32_t value) { Script_StoreTracked(c, c->word, value); }

void TransformBacked_GetVector(const TransformBackedComponent* c, Vector3f* out) { *out = c->vector; }
void TransformBacked_SetVector(TransformBackedComponent* c, const Vector3f* v) {
    c->vector = *v;
    // The update takes the component and so has to follow the store; notifying last means
    // listeners see the updated state. The scalar setter keeps the same order.
    TransformLike_Update(c);
    ChangeNotify_Fire(c);
}
float TransformBacked_GetScalar(const TransformBackedComponent* c) { return c->scalar; }
void TransformBacked_SetScalar(TransformBackedComponent* c, float value) {
    c->scalar = value;
    TransformLike_Update(c);
    ChangeNotify_Fire(c);
}

// A change only: marked, notified and, while registered, filed again.
template <class T>
void StoreRegistered(RegisteredComponent* c, T& field, T value) {
    // An equal value stops everything that follows, so repeated writes cost no new registration.
    if (field == value) return;
    field = value;
    c->dirty = 1;
    ChangeNotify_Fire(c);
    // A slot of -1 means the manager does not hold the component, and then only the dirty mark and
    // the notification happen. Otherwise the existing slot is passed along with the current key
    // and priority.
    if (c->managerSlot != -1) ComponentManager_Reregister(&g_componentManager, c->managerSlot, c, c->key, c->priority);
}
bool Registered_GetFlag(const RegisteredComponent* c) { return c->flag != 0; }
// The type is spelled out because the conditional yields an int, which would conflict with the
// uint8_t field when T is deduced.
void Registered_SetFlag(RegisteredComponent* c, bool on) { StoreRegistered<uint8_t>(c, c->flag, on ? 1 : 0); }
uint32_t Registered_GetWord(const RegisteredComponent* c) { return c->word; }
void Registered_SetWord(RegisteredComponent* c, uint32_t value) { StoreRegistered(c, c->word, value); }

// --- Forwarded flag and reloading reference ------------------------------------------------

bool ForwardedFlag_Get(const ForwardedFlagComponent* c) { return c->flag != 0; }
// The simulation sees the flag while the owner is active, and 1 otherwise.
void ForwardedFlag_Set(ForwardedFlagComponent* c, bool on) {
    // Stored before the handle test, so the choice is remembered and readable even while there is
    // no handle to forward it to.
    c->flag = on ? 1 : 0;
    if (c->handle == -1) return;
    // A component without an owner counts as inactive.
    const bool ownerActive = c->owner != nullptr && GameEntity_IsActiveCached(c->owner);
    // With the flag at 0, an active owner sends 0 but an inactive one sends 1; the stored flag is
    // 0 either way, so the getter can differ from what was sent.
    const uint8_t effective = ownerActive ? c->flag : 1;
    ExternalManager_SetFlag(&g_externalManager, g_externalManager.handles[0], g_externalManager.handles[1], c->handle,
                            effective);
}

ScriptObject* ReloadingReference_Get(const ReloadingReferenceComponent* c) {
    return ObjectResult(InstanceIdRef{c->reference});
}
void ReloadingReference_Set(ReloadingReferenceComponent* c, ScriptObject* object) {
    const int32_t id = ManagedWrapper_ToInstanceId(object);
    // Identity is compared by instance id, so assigning the object already referenced does not
    // trigger a reload.
    if (id == c->reference) return;
    c->reference = id;
    // While the component is not added, only the id changes and nothing is loaded or unloaded.
    if (c->added == 0) return;
    // The reference already holds the new id when this runs, so Unload cannot learn the old one
    // from that field.
    c->Unload();
    c->Reload();
}

// --- Record arrays -------------------------------------------------------------------------

// The component keeps its storage: a managed buffer too short is pointed at
// the records (status 2), never handed them.
void RecordArray_Get(const RecordArrayComponent* c, ScriptArrayRecord* out) {
    // The span borrows the component's records; the count is narrowed to 32 bits because script
    // array lengths are signed 32-bit.
    const ScriptArraySpan span{c->records.data, static_cast<int32_t>(c->records.count)};
    LabeledArray<Record32> view;
    LabeledArray_InitView(&span, &view);
    // The 1 is the element count multiplier's place in the call, and the view needs no freeing
    // since it owns no storage.
    BindingArray_EndWrite(&view, out, 1);
}
void RecordArray_Set(RecordArrayComponent* c, const ScriptArraySpan* records) {
    LabeledArray<Record32> view;
    LabeledArray_InitView(records, &view);
    // Replaces the component's records with the half-open range from the script array. An empty
    // array gives equal ends. No notification follows.
    LabeledArray_AssignRange(c->records, view.data, view.data + view.count);
}

// The world position of the owner's transform; the origin without one.
void Component_GetOwnerWorldPosition(Component* component, Vector3f* out) {
    *out = {0, 0, 0};
    // A missing owner and an owner without a transform are treated alike: the zero vector written
    // above stays as the answer.
    Component* transform = component->owner != nullptr ? Entity_Transform(component->owner) : nullptr;
    if (transform == nullptr) return;
    // The position comes back with four lanes; only x, y and z are passed on.
    const Float4 position = TransformOps_GetPosition(static_cast<TransformComponent*>(transform));
    *out = {position.x, position.y, position.z};
}

// --- Constructors ------------------------------------------------------------------

// Set up twice before the wrapper is bound.
void ScriptConstructed_Create(ScriptObject* managed) {
    ScriptObject* self = nullptr;
    ScriptSlot_Store(&self, managed);
    // Checked before anything is allocated or registered.
    ManagedObject_RequireWrapperToBind(self, "self");
    void* memory = MemoryLabel_Allocate(sizeof(ScriptConstructedObject), alignof(ScriptConstructedObject),
                                        kScriptConstructedLabel, __FILE__, __LINE__);
    // Constructed in place in labelled memory, with the same label given to the allocation and to
    // the object, so the two must be changed together.
    auto* native = new (memory) ScriptConstructedObject(kScriptConstructedLabel);
    Object_RegisterNewInstance(native);
    EngineObject_SetUp(native);
    EngineObject_SetUpWithMode(native, kScriptConstructSetUpMode);
    ScriptObject* bound = nullptr;
    // Binding comes last, so the script object is not connected to the native one until
    // registration and both set-up steps are done.
    NativeObject_BindWrapper(&bound, self, native);
}

// Bound before its post-create step.
void ScriptConstructedRecord_Create(ScriptObject* managed) {
    // The callback only allocates and constructs; joining the result to the managed object is left
    // to Script_ConstructForWrapper. It captures nothing.
    Script_ConstructForWrapper(managed, [] {
        void* memory = MemoryLabel_Allocate(kScriptConstructedRecordBytes, 8, kScriptConstructedLabel, __FILE__,
                                            kScriptConstructedRecordLine);
        return NativeObject_Construct(memory, kScriptConstructedLabel);
    });
}

// --- Statics -------------------------------------------------------------------------

ScriptObject* Object_FromInstanceId(int32_t id) { return ObjectResult(InstanceIdRef{id}); }
float AccessorGlobal_GetScalar() { return g_accessorGlobalScalar; }
// One value for the whole process rather than one per component, stored without a notification.
void AccessorGlobal_SetScalar(float value) { g_accessorGlobalScalar = value; }

// Every name of the name registry, in the order of their ids.
ScriptObject* NameRegistry_GetNames() {
    LabeledArray<ShortString> names;
    LabeledArray_Init(names, kBindingTempLabel);
    // Without a registry the array stays empty and is still converted below, so that case follows
    // the same path as a registry with no names.
    if (NameRegistry* registry = NameRegistry_Get()) {
        LabeledArray<uint64_t> ids;
        LabeledArray_Init(ids, kBindingTempLabel);
        NameRegistry_CollectIds(registry, &ids);
        // Sorting the ids makes the order of the result independent of the order in which the
        // registry hands them out.
        std::sort(ids.data, ids.data + ids.count);
        for (uint64_t i = 0; i < ids.count; ++i) {
            IdNamedEntry** slot = NameRegistry_Slot(registry, ids.data[i]);
            // An id may have no slot, or a slot with no entry. Such ids are skipped, so the result
            // can be shorter than the id list and positions in it are not ids.
            if (slot != nullptr && *slot != nullptr) ShortStringArray_Append(names, (*slot)->name);
        }
        LabeledArray_Free(ids);
    }
    ScriptObject* result = nullptr;
    StringArrayToManaged(&result, &names);
    // The names are released only after the managed array has been built from them, and with the
    // string-array routine because the elements are strings, not plain integers like the ids.
    ShortStringArray_Destroy(names);
    return result;
}

// Whether the name registry holds the name; the empty name never. Bound as
// NameRegistry_ContainsName: the id registry's bindings already answer
// NameRegistry_Contains for an id.
bool NameRegistry_ContainsName(const ScriptStringView* name) {
    ScriptTextArg text(name);
    NameRegistry* registry = NameRegistry_Get();
    // Leaves before the scan, so an entry with an empty name could not make the empty text match.
    if (registry == nullptr || text.size() == 0) return false;
    // The registry is keyed by id, so a lookup by name has to walk the buckets; the cost grows
    // with their number, and unused ones hold null.
    for (const auto& bucket : registry->entries)
        if (bucket.value != nullptr && ShortString_Equals(bucket.value->name, text.text())) return true;
    return false;
}

// --- Point lists ---------------------------------------------------------------------

// A managed list's elements up to its size, never past its items.
template <class T>
std::span<const T> ListElements(ScriptObject* list) {
    // An object that fails this check yields an empty span, which the callers process as a list
    // without points.
    if (!ManagedObject_HasFirstField(list, sizeof(ManagedListItems))) return {};
    const ManagedListItems* items = ManagedList_Items(list);
    const uint32_t capacity = ManagedArray_CheckedLength(items->items, sizeof(T));
    const uint32_t size = items->size < 0 ? 0 : static_cast<uint32_t>(items->size);
    // The smaller of the two wins: size 3 over 8 items gives 3, size 5 over 4 items gives 4, and
    // size -1 becomes 0.
    const uint32_t count = size < capacity ? size : capacity;
    if (count == 0) return {};
    // The span points straight into the managed array without a copy, so it must not be kept
    // beyond the use at hand.
    return {reinterpret_cast<const T*>(ScriptArray_Data(items->items)), count};
}

// Looked up afresh on each call. The class describes the elements of the list to be filled, not
// the list.
ScriptClass* ListClass(const char* nameSpace, const char* name, const char* image) {
    ScriptClass* klass = nullptr;
    Script_FindClass(&klass, image, nameSpace, name);
    return klass;
}

// The element size picks the routine at compile time: 12 bytes means three floats, anything else
// goes to the two-component version. The result is a list of indices into the points, not points.
template <class P>
void Simplify(ScriptObject* points, float tolerance, LabeledArray<int32_t>* kept) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, points);
    const std::span<const P> elements = ListElements<P>(held);
    // The simplifiers take the tolerance as four lanes, so the one value is repeated in each.
    const float lanes[4] = {tolerance, tolerance, tolerance, tolerance};
    if constexpr (sizeof(P) == 12)
        PointList_Simplify3(elements.data(), static_cast<int32_t>(elements.size()), lanes, kept);
    else
        PointList_Simplify2(elements.data(), static_cast<int32_t>(elements.size()), lanes, kept);
}

template <class P>
void SimplifyToIndices(ScriptObject* points, float tolerance, ScriptObject* indices) {
    ScriptObject* heldOut = nullptr;
    ScriptSlot_Store(&heldOut, indices);
    LabeledArray<int32_t> kept;
    LabeledArray_Init(kept, kMemoryLabelTemp);
    Simplify<P>(points, tolerance, &kept);
    // The managed list is filled from the native array, which is why that array is freed only
    // afterwards.
    ManagedList_AssignFromArray(heldOut, ListClass("System", "Int32", "mscorlib"), &kept);
    LabeledArray_FreeAndReset(kept);
}

// Runs the same index search as SimplifyToIndices, then turns the indices into points. P and
// pointClass describe the same element on the native and managed side and must agree.
template <class P>
void SimplifyToPoints(ScriptObject* points, float tolerance, ScriptObject* out, const char* pointClass) {
    ScriptObject* heldPoints = nullptr;
    ScriptSlot_Store(&heldPoints, points);
    ScriptObject* heldOut = nullptr;
    ScriptSlot_Store(&heldOut, out);
    LabeledArray<int32_t> kept;
    LabeledArray_Init(kept, kMemoryLabelTemp);
    Simplify<P>(heldPoints, tolerance, &kept);
    LabeledArray<P> keptPoints;
    LabeledArray_Init(keptPoints, kMemoryLabelTemp);
    // The elements are fetched again because Simplify keeps its span to itself; the indices fit
    // only if the list is unchanged since then.
    const std::span<const P> elements = ListElements<P>(heldPoints);
    // Kept indices 0, 2 and 4 of a five-point list copy those three points in that order.
    // Collecting them in a separate array before writing lets the input list also serve as the
    // output.
    for (const int32_t index : kept) LabeledArray_PushBack(keptPoints, elements[static_cast<size_t>(index)]);
    ManagedList_AssignFromArray(heldOut, ListClass("Orrery", pointClass, "Orrery"), &keptPoints);
    LabeledArray_FreeAndReset(keptPoints);
    LabeledArray_FreeAndReset(kept);
}

void PointList_SimplifyIndices3(ScriptObject* points, float tolerance, ScriptObject* indices) {
    SimplifyToIndices<Vector3f>(points, tolerance, indices);
}
void PointList_SimplifyIndices2(ScriptObject* points, float tolerance, ScriptObject* indices) {
    SimplifyToIndices<Vector2f>(points, tolerance, indices);
}
void PointList_SimplifyPoints3(ScriptObject* points, float tolerance, ScriptObject* out) {
    SimplifyToPoints<Vector3f>(points, tolerance, out, "Vector3");
}
void PointList_SimplifyPoints2(ScriptObject* points, float tolerance, ScriptObject* out) {
    SimplifyToPoints<Vector2f>(points, tolerance, out, "Vector2");
}

// The two record-array rows name argument 1, counted from zero, as an array of Record32: the
// parameter after the component. A changed parameter order has to be repeated there.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(LevelMask_SetLevel),
    ORRERY_ENTRY_POINT(Colour_Get),
    ORRERY_ENTRY_POINT(Colour_Set),
    ORRERY_ENTRY_POINT(DirtyTracked_GetVectorA),
    ORRERY_ENTRY_POINT(DirtyTracked_GetVectorB),
    ORRERY_ENTRY_POINT(DirtyTracked_SetVectorA),
    ORRERY_ENTRY_POINT(DirtyTracked_SetVectorB),
    ORRERY_ENTRY_POINT(DirtyTracked_GetScalar),
    ORRERY_ENTRY_POINT(DirtyTracked_SetScalar),
    ORRERY_ENTRY_POINT(DirtyTracked_GetWord),
    ORRERY_ENTRY_POINT(DirtyTracked_SetWord),
    ORRERY_ENTRY_POINT(DirtyTracked_GetDirty),
    ORRERY_ENTRY_POINT(DirtyTracked_SetDirty),
    ORRERY_ENTRY_POINT(VectorPair_GetA),
    ORRERY_ENTRY_POINT(VectorPair_GetB),
    ORRERY_ENTRY_POINT(VectorPair_SetA),
    ORRERY_ENTRY_POINT(VectorPair_SetB),
    ORRERY_ENTRY_POINT(FlagWord_GetFlag),
    ORRERY_ENTRY_POINT(FlagWord_SetFlag),
    ORRERY_ENTRY_POINT(FlagWord_GetWord),
    ORRERY_ENTRY_POINT(FlagWord_SetWord),
    ORRERY_ENTRY_POINT(FlagWord_GetFlagTwo),
    ORRERY_ENTRY_POINT(FlagWord_SetFlagTwo),
    ORRERY_ENTRY_POINT(FlagWord_GetRecord24),
    ORRERY_ENTRY_POINT(Referencing_GetObject),
    ORRERY_ENTRY_POINT(Referencing_SetObject),
    ORRERY_ENTRY_POINT(RenderHandle_GetScalarA),
    ORRERY_ENTRY_POINT(RenderHandle_GetScalarB),
    ORRERY_ENTRY_POINT(RenderHandle_SetScalarA),
    ORRERY_ENTRY_POINT(RenderHandle_SetScalarB),
    ORRERY_ENTRY_POINT(RenderHandle_GetRecord),
    ORRERY_ENTRY_POINT(RenderHandle_SetRecord),
    ORRERY_ENTRY_POINT(RenderHandle_GetObject),
    ORRERY_ENTRY_POINT(RenderHandle_SetObject),
    ORRERY_ENTRY_POINT(AppliedSettings_GetScalar),
    ORRERY_ENTRY_POINT(AppliedSettings_SetScalar),
    ORRERY_ENTRY_POINT(AppliedSettings_GetFlag),
    ORRERY_ENTRY_POINT(AppliedSettings_SetFlag),
    ORRERY_ENTRY_POINT(AppliedSettings_GetWord),
    ORRERY_ENTRY_POINT(AppliedSettings_SetWord),
    ORRERY_ENTRY_POINT(TransformBacked_GetVector),
    ORRERY_ENTRY_POINT(TransformBacked_SetVector),
    ORRERY_ENTRY_POINT(TransformBacked_GetScalar),
    ORRERY_ENTRY_POINT(TransformBacked_SetScalar),
    ORRERY_ENTRY_POINT(Registered_GetFlag),
    ORRERY_ENTRY_POINT(Registered_SetFlag),
    ORRERY_ENTRY_POINT(Registered_GetWord),
    ORRERY_ENTRY_POINT(Registered_SetWord),
    ORRERY_ENTRY_POINT(ForwardedFlag_Get),
    ORRERY_ENTRY_POINT(ForwardedFlag_Set),
    ORRERY_ENTRY_POINT(ReloadingReference_Get),
    ORRERY_ENTRY_POINT(ReloadingReference_Set),
    ORRERY_ENTRY_POINT_WITH(RecordArray_Get, ArrayArgument<1, Record32>{}),
    ORRERY_ENTRY_POINT_WITH(RecordArray_Set, ArrayArgument<1, Record32>{}),
    ORRERY_ENTRY_POINT(Component_GetOwnerWorldPosition),
    ORRERY_ENTRY_POINT(ScriptConstructed_Create),
    ORRERY_ENTRY_POINT(ScriptConstructedRecord_Create),
    ORRERY_ENTRY_POINT(Object_FromInstanceId),
    ORRERY_ENTRY_POINT(AccessorGlobal_GetScalar),
    ORRERY_ENTRY_POINT(AccessorGlobal_SetScalar),
    ORRERY_ENTRY_POINT(NameRegistry_GetNames),
    ORRERY_ENTRY_POINT(NameRegistry_ContainsName),
    ORRERY_ENTRY_POINT(PointList_SimplifyIndices3),
    ORRERY_ENTRY_POINT(PointList_SimplifyIndices2),
    ORRERY_ENTRY_POINT(PointList_SimplifyPoints3),
    ORRERY_ENTRY_POINT(PointList_SimplifyPoints2),
};

}  // namespace

// Hands out the same static table that the function below registers.
BindingTable ComponentAccessor_Bindings() { return kBindings; }
void ComponentAccessor_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
