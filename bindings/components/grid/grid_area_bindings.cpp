/*
 * Lets scripts drive a grid area component and the one manager shared by the areas. Plain settings
 * are written directly to fields by templates that take the member as a parameter, while settings
 * with consequences go through functions that compare, store and then call the area, its grid data
 * or the manager. Grid data and neighbours are held as instance ids and looked up when needed, so
 * the code has to cope with an area that has no data. Where a live runtime must follow a change,
 * its state is computed and handed to GridArea_Update at once.
 */
#include "bindings/components/grid/grid_area_bindings.h"

#include <algorithm>
#include <cstring>

#include "bindings/components/grid/cell_grid_array_bindings.h"
#include "components/grid/grid_area.h"
#include "core/memory/memory_label.h"
#include "gfx/registry/settings_profile_table.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_ref.h"
#include "render/culling/bounds_query.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"
#include "services/logging/u16_pair.h"

namespace orrery {
namespace {

using Area = GridAreaComponent;

// ---- Settings and levels ---------------------------------------------------------------

template <auto Field>
void SetFloat(Area* a, float v) {
    a->*Field = v;
}
template <auto Field>
void SetInt(Area* a, int32_t v) {
    a->*Field = v;
}
template <auto Field>
int32_t GetInt(Area* a) {
    return a->*Field;
}
template <auto Field>
void SetFlag(Area* a, uint8_t v) {
    // Stored as exactly 0 or 1, so that later comparisons of flags do not see two different values
    // for true.
    a->*Field = v != 0 ? 1 : 0;
}
template <auto Field>
bool GetFlag(Area* a) {
    return a->*Field != 0;
}
// The current profile's value when it overrides the setting and the area
// does not ignore the profile; else the area's own.
template <auto Field, uint8_t Bit, auto Override>
auto GetOverridable(Area* a) {
    // A null pointer here stands for both cases without overrides: the area ignores the profile,
    // or the table has none to give. The next line then needs a single test. If a profile has mask
    // 0x05, for example, settings A (0x01) and C (0x04) come from it and the others from the area.
    const SettingsProfileOverrides* overrides =
        a->ignoreProfile == 0 ? SettingsProfileTable_CurrentOverrides(SettingsProfileTable_Global()) : nullptr;
    return overrides != nullptr && (overrides->mask & Bit) != 0 ? overrides->*Override : a->*Field;
}

bool GetEnabledViewInverted(Area* a) { return a->enabledView == 0; }
// The inverse view shares the field with the plain one, so a write through either name shows in
// both: setting this to 1 stores 0.
void SetEnabledViewInverted(Area* a, uint8_t v) { a->enabledView = v != 0 ? 0 : 1; }

void SetC(Area* a, float v) {
    // Values below 0 become 0 and values above the detail limit become the limit. The area is then
    // told the clamped value, not the one the script passed, and it is told even if nothing
    // changed.
    a->settingC = v < 0.0f ? 0.0f : std::min(v, kGridAreaDetailLimit);
    GridArea_DetailChanged(a, a->settingC);
}

// A level never goes below 0, even when the cap leaves less than the other level.
void SetLevel(Area* a, int32_t& level, int32_t other, int32_t n) {
    const GridData* data = GridArea_Data(a);
    // The two levels share one cap, which depends on the grid data when there is some. It is held
    // in 64 bits so that cap - other cannot overflow.
    const int64_t cap = data != nullptr ? data->heights.blockQueryParameter : kGridAreaLevelCapWithoutData;
    // With a cap of 8 and the other level at 3, a request for 7 gives min(7, 5) = 5. With the
    // other level at 10 the room is -2, and the outer max turns that into 0. The other level is
    // never reduced to make room.
    level = n < 0 ? 0 : static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(n, cap - other)));
}
void SetLowerLevel(Area* a, int32_t n) { SetLevel(a, a->lowerLevel, a->upperLevel, n); }
void SetUpperLevel(Area* a, int32_t n) { SetLevel(a, a->upperLevel, a->lowerLevel, n); }

// ---- Data, reference and manager ---------------------------------------------------------

ScriptObject* GetData(Area* a) { return InstanceId_ToManagedWrapper(a->data.instanceId); }
// The area receives an instance id and not a pointer; comparing and reacting is left to
// GridArea_SetData.
void SetData(Area* a, ScriptObject* object) {
    const InstanceIdRef ref{CellGrid_WrapperInstanceId(&object)};
    GridArea_SetData(a, &ref);
}
void SetReference(Area* a, ScriptObject* object) {
    const int32_t id = CellGrid_WrapperInstanceId(&object);
    // Identity is compared by instance id, so a second wrapper for the same object would not count
    // as a change.
    if (id == a->reference.instanceId) return;
    a->reference.instanceId = id;
    // An unregistered area only remembers the new reference; none of the reactions below run for
    // it.
    if (a->registered == 0) return;
    GridArea_ReferenceChanged(a);
    uint8_t scratch[16];
    // The scratch buffer must outlive the call, because the computed state may live in it while
    // GridArea_Update reads it. An area without a runtime has nothing to update.
    if (a->runtime != nullptr) GridArea_Update(a, GridArea_ComputeState(a, scratch, true));
}
// The value is kept on this area, but the manager is told, since it is the manager that reacts to
// it. The early return matters because SettingsChanged is a call on the shared manager and not on
// one area.
void SetManagerFlag(Area* a, uint8_t flag) {
    const uint8_t v = flag != 0 ? 1 : 0;
    if (a->managerFlag == v) return;
    a->managerFlag = v;
    GridAreaManager_Get()->SettingsChanged();
}
void SetManagerSetting(Area* a, int32_t v) {
    if (a->managerSetting == v) return;
    a->managerSetting = v;
    GridAreaManager_Get()->SettingsChanged();
}
// Sets one flag on each area in the manager's list, not just on the area that was called. Whether
// there is a change is judged by this area alone: if it already holds the value, the others are
// left as they are even where they differ. Without grid data nothing happens.
void SetBroadcast(Area* a, uint8_t flag) {
    GridData* data = GridArea_Data(a);
    const uint8_t b = flag != 0 ? 1 : 0;
    if (data == nullptr || a->broadcast == b) return;
    uint8_t scratch[16];
    // The flag is stored on an instance before its state is computed, so the computation sees the
    // new value. Instances without a runtime only get the flag.
    for (GridAreaComponent* instance : GridAreaManager_Get()->instances) {
        instance->broadcast = b;
        if (instance->runtime != nullptr) GridArea_Update(instance, GridArea_ComputeState(instance, scratch, true));
    }
    ChangeNotify_Fire(data);
    GridData_NotifyChanged(data, 4);
    // This covers an area that is not in the manager's list; for one that is, it repeats the value
    // stored in the loop.
    a->broadcast = b;
}
// An area has no runtime object until it has a runtime, so the null case is tested before the
// member is read.
ScriptObject* GetRuntimeObject(Area* a) {
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, a->runtime != nullptr ? a->runtime->object : nullptr);
    return wrapper;
}

// ---- Vectors and indices -----------------------------------------------------------------

void GetVector(const float (&v)[4], float* out) { std::memcpy(out, v, sizeof(v)); }
void SetVector(Area* a, float (&v)[4], const float* value, int32_t which) {
    // The comparison is exact, component by component, so the smallest difference counts as a
    // change. A vector holding a NaN never compares equal and is stored and announced each time.
    if (value[0] == v[0] && value[1] == v[1] && value[2] == v[2] && value[3] == v[3]) return;
    std::memcpy(v, value, sizeof(v));
    GridArea_VectorChanged(a, which);
    ChangeNotify_Fire(a);
}
void GetVector1(Area* a, float* out) { GetVector(a->vector1, out); }
void GetVector2(Area* a, float* out) { GetVector(a->vector2, out); }
// The last argument tells GridArea_VectorChanged which vector moved: 0 for the first, 1 for the
// second. It has to match the field passed beside it.
void SetVector1(Area* a, const float* v) { SetVector(a, a->vector1, v, 0); }
void SetVector2(Area* a, const float* v) { SetVector(a, a->vector2, v, 1); }

// Scripts see -1 for an unset index, while the field holds the 16-bit sentinel. An ordinary value
// such as 12 passes through unchanged.
int32_t IndexOf(uint16_t v) { return v == kU16PairNone ? -1 : v; }
int32_t GetFirstIndex(Area* a) { return IndexOf(a->indexPair[0]); }
int32_t GetSecondIndex(Area* a) { return IndexOf(a->indexPair[1]); }
// The edit is made on a local pair so that U16Pair_SetValidated can check the new value with the
// other index beside it. Whatever the pair holds afterwards is written back and announced, so a
// value it turns away must be dealt with there.
void SetIndex(Area* a, int32_t which, int32_t v) {
    uint16_t pair[2] = {a->indexPair[0], a->indexPair[1]};
    U16Pair_SetValidated(pair, which, v);
    a->indexPair[0] = pair[0];
    a->indexPair[1] = pair[1];
    // The first index goes into the low half and the second into the high half: {3, 5} becomes 3 +
    // 5 * 65536 = 327683. The cast comes before the shift because a uint16_t would otherwise be
    // promoted to a signed int.
    GridArea_SetIndexPair(a, static_cast<uint32_t>(pair[0]) | static_cast<uint32_t>(pair[1]) << 16);
}
void SetFirstIndex(Area* a, int32_t v) { SetIndex(a, 0, v); }
void SetSecondIndex(Area* a, int32_t v) { SetIndex(a, 1, v); }

void GetDataVector(Area* a, GridVector3* out) {
    const GridData* data = GridArea_Data(a);
    *out = data != nullptr ? data->dataVector : kGridAreaDefaultDataVector;
}
void SetDataVector(Area* a, const GridVector3* v) {
    GridData* data = GridArea_Data(a);
    // The vector belongs to the grid data and not to the area, so without data the write is
    // dropped, and with data it affects other areas that use the same data.
    if (data == nullptr) return;
    data->dataVector = *v;
    GridData_NotifyChanged(data, 1);
}

// ---- Positions and sampling --------------------------------------------------------------

void GetOwnerPosition(Area* a, float* out) { GridArea_OwnerPosition(a, out); }
// Turns a world position into a fraction of the grid's extent along x and z and samples the
// heights there. The y of the point is not used, and the owner's y is not added to the result.
// Only the owner's position is taken off, so no rotation or scale enters.
float Sample(Area* a, const float* p) {
    GridData* data = GridArea_Data(a);
    if (data == nullptr) {
        // A missing grid is reported in the log against this area and gives 0, so a script cannot
        // tell it from a real height of 0 by the result alone.
        Binding_LogError(__FILE__, kGridAreaSampleLine, kLogModeLookup, a->instanceId,
                         "The grid area has no grid data to sample");
        return 0.0f;
    }
    float q[3];
    GetOwnerPosition(a, q);
    const GridHeights& h = data->heights;
    // A side with 33 samples has 32 cells. With a spacing of 2 it is 64 long, and a point 16 away
    // from the owner gets the fraction 0.25.
    const float cells = static_cast<float>(h.resolution - 1);
    // The sampler clamps its coordinates, so a grid without extent samples its edge.
    const float u = (p[0] - q[0]) / (cells * h.spacing.x);
    const float w = (p[2] - q[2]) / (cells * h.spacing.z);
    return GridHeights_Operation3(&h, u, w);
}
void DataOperation(Area* a, const float* point, float radius, int32_t value) {
    GridData* data = GridArea_Data(a);
    if (data == nullptr) return;
    const float copy[2] = {point[0], point[1]};
    // A result of 0 ends the call here, so the children are refreshed only when the operation
    // reports something else.
    if (GridInstances_Operation(&data->instances, copy, radius, value) == 0) return;
    // Children without a spread object are skipped; they have nothing to refresh.
    for (const GridAreaChild& child : a->children)
        if (child.spreadObject != nullptr) GridAreaChild_Refresh(child.spreadObject);
}

// ---- Neighbours, spread, shared settings, keys -------------------------------------------------

void SetNeighbours(Area* a, ScriptObject* first, ScriptObject* fourth, ScriptObject* second, ScriptObject* third) {
    const int32_t ids[4] = {CellGrid_WrapperInstanceId(&first), CellGrid_WrapperInstanceId(&second),
                            CellGrid_WrapperInstanceId(&third), CellGrid_WrapperInstanceId(&fourth)};
    bool changed = false;
    for (int i = 0; i < 4; ++i) {
        // The comparison uses |= so that the loop goes on to store all four ids after the first
        // difference. The area is then told once, however many of them changed.
        changed |= a->neighbours[i].instanceId != ids[i];
        a->neighbours[i].instanceId = ids[i];
    }
    if (changed) GridArea_NeighboursChanged(a);
}
template <int I>
ScriptObject* GetNeighbour(Area* a) {
    ScriptObject* wrapper = nullptr;
    // The lookup by id happens on each call, so the answer reflects whether the neighbour exists
    // now and not when it was set.
    NativeToManagedObject(&wrapper, FindObjectByInstanceId(&a->neighbours[I]));
    return wrapper;
}

// A spread that is not above 0 (a NaN included) is reported and replaced.
void SetSpread(Area* a, float v) {
    // Written as a negated test because a comparison with NaN is false: v <= 0 would let a NaN
    // through.
    if (!(v > 0.0f)) {
        Binding_LogError(__FILE__, kGridAreaSpreadLine, kLogModePhysics, a->instanceId,
                         "The spread must be above 0; the default is used");
        v = kGridAreaDefaultSpread;
    }
    a->spread = v;
    // The children's spread objects hold their own copy of the value, so it is pushed to those
    // that exist now. They receive the replaced default and not the rejected input.
    for (const GridAreaChild& child : a->children)
        if (child.spreadObject != nullptr) child.spreadObject->spread = v;
}

void SetSharedSettings(Area* a, const SharedSettingsValues* s) { GridArea_StoreSharedSettings(a, s); }
// Reading does not create a shared block: without one the caller's struct is reset and not left as
// it was. A null destination is ignored.
void GetSharedSettings(Area* a, SharedSettingsValues* out) {
    if (out == nullptr) return;
    if (a->sharedBlock != nullptr)
        SharedSettingsBlock_Assign(out, &a->sharedBlock->settings);
    else
        SharedSettingsBlock_Reset(out, true);
}

// Adds the key when the flag is set and removes it otherwise. Removing a key that is not in the
// set does nothing.
void SetKey(Area* a, const uint32_t* key, uint8_t add) {
    if (add != 0) {
        DenseHashSetU32_InsertKey(a->keys, *key);
        return;
    }
    DenseSetBucket<uint32_t>* bucket = DenseHashSetU32_Find(a->keys, *key);
    if (bucket == a->keys.End()) return;
    // The bucket is marked deleted and not empty, because in an open-addressed table a search
    // stops at an empty bucket and would miss keys stored further along the same probe sequence.
    // The count has to be lowered by hand since no erase function is called.
    bucket->hash = kDenseHashDeleted;
    --a->keys.count;
}
bool KeyedOperation(Area* a, const uint32_t* key) { return GridArea_KeyedOperation(a, *key); }

// The element class scripts declare for the records of a nearby query.
constexpr char kNearbyRecordImage[] = "Orrery";
constexpr char kNearbyRecordNamespace[] = "Orrery";
constexpr char kNearbyRecordClass[] = "GridAreaNearbyRecord";

// Collects the records near the area's world bounds into a temporary native array and copies them
// into the script's list. The area's own query limit is passed to the query.
void NearbyRecords(Area* a, ScriptObject* list) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, list);
    LabeledArray<BoundsQueryRecord> records;
    LabeledArray_Init(records, kMemoryLabelTemp);
    AABB scratch;
    // The bounds may be returned in the scratch box, so it has to stay in scope until the query
    // has run.
    const AABB* bounds = GridArea_GetWorldBounds(a, &scratch);
    BoundsQuery_Collect(BoundsQuery_Global(), bounds, nullptr, a->queryLimit, &records);
    // A raised error unwinds past this frame: the records go first.
    struct Release {
        LabeledArray<BoundsQueryRecord>& records;
        // The destructor runs on the normal path as well, so the temporary array is freed once in
        // either case and must not be freed again at the end.
        ~Release() { LabeledArray_FreeAndReset(records); }
    } release{records};
    // The record class is looked up only when there is a list to fill. A null list goes on with a
    // null class, and the assignment function deals with it.
    ScriptClass* klass = held != nullptr ? ManagedClass_Require(kNearbyRecordImage, kNearbyRecordNamespace,
                                                                kNearbyRecordClass)
                                         : nullptr;
    ManagedList_AssignFromArray(held, klass, &records);
}

// ---- The manager's static entry points -------------------------------------------------------

ScriptObject* Wrapper(EngineObject* object) {
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, object);
    return wrapper;
}
ScriptObject* ManagerCurrentObject() { return Wrapper(GridAreaManager_Get()->CurrentObject()); }
void ManagerSettingsChanged() { GridAreaManager_Get()->SettingsChanged(); }
// The 64-bit value is written through a pointer and not returned, so the script passes the address
// of its variable.
void ManagerCountValue(uint64_t* out) {
    uint64_t result = GridAreaManager_Get()->CountValue();
    *out = result;
}
ScriptObject* ManagerFindArea(uint64_t id) { return Wrapper(GridAreaManager_Get()->FindArea(id)); }
// A null reference is passed on as a null object and does not skip the call, so scripts can also
// use it to hand the manager no object at all.
void ManagerSetCurrent(ScriptObject* reference) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, reference);
    GridAreaManager_Get()->SetCurrent(held != nullptr ? ManagedToNativeObject(held) : nullptr);
}

// For an overridable getter the field, the mask bit and the override member have to belong
// together; the compiler does not notice a wrong bit. The eight bits run from 0x01 for A to 0x80
// for H. The setters beside them write the area's own field, so while a profile overrides a
// setting, the getter does not return what was just set.
const BindingEntry kBindings[] = {
    Binding("GridAreaManager_GetCurrentObject", &ManagerCurrentObject),
    Binding("GridAreaManager_SettingsChanged", &ManagerSettingsChanged),
    Binding("GridAreaManager_GetCountValue", &ManagerCountValue),
    Binding("GridAreaManager_FindArea", &ManagerFindArea),
    Binding("GridAreaManager_SetCurrent", &ManagerSetCurrent),
    Binding("GridArea_SetA", &SetFloat<&Area::settingA>),
    Binding("GridArea_GetA", &GetOverridable<&Area::settingA, 0x01, &SettingsProfileOverrides::a>),
    Binding("GridArea_SetB", &SetFloat<&Area::settingB>),
    Binding("GridArea_GetB", &GetOverridable<&Area::settingB, 0x02, &SettingsProfileOverrides::b>),
    Binding("GridArea_SetC", &SetC),
    Binding("GridArea_GetC", &GetOverridable<&Area::settingC, 0x04, &SettingsProfileOverrides::c>),
    Binding("GridArea_GetD", &GetOverridable<&Area::settingD, 0x08, &SettingsProfileOverrides::d>),
    Binding("GridArea_SetE", &SetFloat<&Area::settingE>),
    Binding("GridArea_GetE", &GetOverridable<&Area::settingE, 0x10, &SettingsProfileOverrides::e>),
    Binding("GridArea_SetF", &SetFloat<&Area::settingF>),
    Binding("GridArea_GetF", &GetOverridable<&Area::settingF, 0x20, &SettingsProfileOverrides::f>),
    Binding("GridArea_SetG", &SetFloat<&Area::settingG>),
    Binding("GridArea_GetG", &GetOverridable<&Area::settingG, 0x40, &SettingsProfileOverrides::g>),
    Binding("GridArea_SetH", &SetInt<&Area::settingH>),
    Binding("GridArea_GetH", &GetOverridable<&Area::settingH, 0x80, &SettingsProfileOverrides::h>),
    Binding("GridArea_SetInteger1", &SetInt<&Area::integer1>),
    Binding("GridArea_SetInteger2", &SetInt<&Area::integer2>),
    Binding("GridArea_GetInteger2", &GetInt<&Area::integer2>),
    Binding("GridArea_SetInteger3", &SetInt<&Area::integer3>),
    Binding("GridArea_SetFlag1", &SetFlag<&Area::flag1>),
    Binding("GridArea_GetFlag1", &GetFlag<&Area::flag1>),
    Binding("GridArea_SetFlag2", &SetFlag<&Area::flag2>),
    Binding("GridArea_GetFlag2", &GetFlag<&Area::flag2>),
    Binding("GridArea_SetFlag3", &SetFlag<&Area::flag3>),
    Binding("GridArea_SetFlag4", &SetFlag<&Area::flag4>),
    Binding("GridArea_SetFlag5", &SetFlag<&Area::flag5>),
    Binding("GridArea_GetFlag5", &GetFlag<&Area::flag5>),
    Binding("GridArea_SetIgnoreProfile", &SetFlag<&Area::ignoreProfile>),
    Binding("GridArea_GetEnabledView", &GetFlag<&Area::enabledView>),
    Binding("GridArea_SetEnabledView", &SetFlag<&Area::enabledView>),
    Binding("GridArea_GetDisabledView", &GetEnabledViewInverted),
    Binding("GridArea_SetDisabledView", &SetEnabledViewInverted),
    Binding("GridArea_SetLowerLevel", &SetLowerLevel),
    Binding("GridArea_SetUpperLevel", &SetUpperLevel),
    Binding("GridArea_GetData", &GetData),
    Binding("GridArea_SetData", &SetData),
    Binding("GridArea_SetReference", &SetReference),
    Binding("GridArea_SetManagerFlag", &SetManagerFlag),
    Binding("GridArea_SetManagerSetting", &SetManagerSetting),
    Binding("GridArea_SetBroadcast", &SetBroadcast),
    Binding("GridArea_GetRuntimeObject", &GetRuntimeObject),
    Binding("GridArea_GetVector1", &GetVector1),
    Binding("GridArea_GetVector2", &GetVector2),
    Binding("GridArea_SetVector1", &SetVector1),
    Binding("GridArea_SetVector2", &SetVector2),
    Binding("GridArea_GetFirstIndex", &GetFirstIndex),
    Binding("GridArea_GetSecondIndex", &GetSecondIndex),
    Binding("GridArea_SetFirstIndex", &SetFirstIndex),
    Binding("GridArea_SetSecondIndex", &SetSecondIndex),
    Binding("GridArea_GetDataVector", &GetDataVector),
    Binding("GridArea_SetDataVector", &SetDataVector),
    Binding("GridArea_Sample", &Sample),
    Binding("GridArea_GetOwnerPosition", &GetOwnerPosition),
    Binding("GridArea_DataOperation", &DataOperation),
    Binding("GridArea_SetNeighbours", &SetNeighbours),
    Binding("GridArea_GetFirstNeighbour", &GetNeighbour<0>),
    Binding("GridArea_GetSecondNeighbour", &GetNeighbour<1>),
    Binding("GridArea_GetThirdNeighbour", &GetNeighbour<2>),
    Binding("GridArea_GetFourthNeighbour", &GetNeighbour<3>),
    Binding("GridArea_SetSpread", &SetSpread),
    Binding("GridArea_SetSharedSettings", &SetSharedSettings, NullAddress<1>{}),
    Binding("GridArea_GetSharedSettings", &GetSharedSettings),
    Binding("GridArea_SetKey", &SetKey),
    Binding("GridArea_KeyedOperation", &KeyedOperation),
    Binding("GridArea_NearbyRecords", &NearbyRecords),
};

}  // namespace

BindingTable GridAreaBindings_Bindings() { return kBindings; }

void GridAreaBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
