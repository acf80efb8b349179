/*
 * Follows scenes as they load, unload and merge, and keeps per-scene maps of the objects found in
 * them. Create hooks the handlers into the global callback lists; the raise functions below send
 * the load and unload events through those lists. A load fills the maps, then updates the probe
 * holder and the engine's scene settings; an unload reads the maps before dropping the scene's
 * entries. Engine work goes through the hooks in g_sceneData, which may be absent one by one.
 */
#include "objects/scenes/scene_data_registry.h"

#include <array>
#include <cstdio>
#include <new>

#include "core/containers/callback_list.h"
#include "objects/types/class_instance_table.h"
#include "objects/identity/instance_id_map.h"
#include "objects/scenes/probe_data_build.h"
#include "objects/scenes/probe_data_loading.h"
#include "services/logging/log_report.h"

namespace orrery {

// The class ranges and sets by which the handlers recognise the objects they care about; they are
// read at each event, so they have to be filled in before the first scene loads.
SceneDataClassRanges g_sceneDataClasses;
ORRERY_HOOK_SLOT(SceneDataServices, g_sceneData, SceneDataServices,
                 ORRERY_HOST_HOOK_FIELD(SceneDataServices, sceneSettings,
                                        "the engine's global scene settings object; without it a scene's load keeps its data and anchor and an unload stops, as with no scene settings"),
                 ORRERY_HOST_HOOK_FIELD(SceneDataServices, anchorDataId,
                                        "the data object a scene's anchor names; without it a loaded scene has no data object"),
                 ORRERY_HOST_HOOK_FIELD(SceneDataServices, settingsIdOf,
                                        "the settings object a merged object names; without it a merge absorbs nothing"),
                 ORRERY_HOST_HOOK_FIELD(SceneDataServices, rebuildSceneList,
                                        "the scene settings' per-scene list rebuilt for a replacing load; without it the list is the host's to keep"),
                 ORRERY_HOST_HOOK_FIELD(SceneDataServices, findSceneItem,
                                        "a scene's item in the scene settings' per-scene list; without it an unload removes no item"),
                 ORRERY_HOST_HOOK_FIELD(SceneDataServices, removeSceneItem,
                                        "removes an item of the scene settings' per-scene list; without it the item stays"),
                 ORRERY_HOST_HOOK_FIELD(SceneDataServices, removeScene,
                                        "removes a scene from the scene settings; without it the settings keep it"),
                 ORRERY_HOST_HOOK_FIELD(SceneDataServices, updateFromObjects,
                                        "the scene settings updated from the objects live after an unload; without it nothing is updated"),
                 ORRERY_HOST_HOOK_FIELD(SceneDataServices, anySceneInState2,
                                        "whether a loaded scene is in its second state; without it an unload clears the probe contributions"),
                 ORRERY_HOOK_FIELD(SceneDataServices, sceneObject),
                 ORRERY_HOST_HOOK_FIELD(SceneDataServices, dataParts,
                                        "the data parts an anchor or the scene settings hold; without it an additive load merges nothing"),
                 ORRERY_HOST_HOOK_FIELD(SceneDataServices, mode,
                                        "the lighting mode of an anchor or the scene settings; without it no mixed modes are reported"),
                 ORRERY_HOST_HOOK_FIELD(SceneDataServices, setMode,
                                        "sets the scene settings' lighting mode from an anchor's; without it the mode stays"),
                 ORRERY_HOST_HOOK_FIELD(SceneDataServices, mergeData,
                                        "merges an additive scene's anchor data into the scene settings; without it nothing is merged"),
                 ORRERY_HOST_HOOK_FIELD(SceneDataServices, absorbTables,
                                        "the target settings taking in the source's tables on a merge; without it nothing is absorbed"),
                 ORRERY_HOST_HOOK_FIELD(SceneDataServices, sceneLoaded,
                                        "a host told the handle of every scene the registry takes in; without it nobody is told"),
                 ORRERY_HOST_HOOK_FIELD(SceneDataServices, sceneItemRemoved,
                                        "a host told of a scene's item leaving the scene settings; without it nobody is told"),
                 ORRERY_HOST_HOOK_FIELD(SceneDataServices, environmentChanged,
                                        "a host handed the environment objects still live after an unload; without it nobody is told"))
const char* const kSceneDataModeNames[2] = {"Baked", "Realtime"};

namespace {

// Reported as the warning's line in place of __LINE__, so it stays the same when code above the
// report moves.
constexpr int kMixedModesLine = 214;

// Null before Create and after Destroy; the load, unload and reset handlers return early on null.
SceneDataRegistry* g_registry = nullptr;

// The handlers travel through the untyped lists; the raiser of each list
// calls them with the list's own signature.
CallbackFn AsCallback(auto function) { return reinterpret_cast<CallbackFn>(function); }

struct HandlerSlot {
    size_t list;
    CallbackFn function;
};
// One table serves both Create and Destroy, so what is added is also what is removed. A new
// handler needs a row here and the signature its list is raised with, which the cast hides from
// the compiler.
const std::array<HandlerSlot, 4>& Handlers() {
    static const std::array<HandlerSlot, 4> slots = {{
        {kSceneUnloadedListIndex, AsCallback(&SceneDataRegistry_OnSceneUnloaded)},
        {kSceneLoadedListIndex, AsCallback(&SceneDataRegistry_OnSceneLoaded)},
        {kObjectsMergedListIndex, AsCallback(&SceneDataRegistry_OnObjectsMerged)},
        {kSceneDataResetListIndex, AsCallback(&SceneDataRegistry_OnReset)},
    }};
    return slots;
}

// Null counts as out of range, so the result of a lookup can be passed in unchecked.
bool InRange(const EngineObject* object, ClassIndexRange range) {
    return object != nullptr && ClassIndexRange_Contains(range, Object_ClassIndex(object));
}

// Inserts an entry when the scene has none. Write through the pointer at once, as a later
// insertion may move the entries.
void** Slot(SceneObjectMap& map, uint32_t scene) { return SceneObjectMap_FindOrInsert(map, &scene); }

// Null means either no entry or an entry holding null, which a load stores for a scene without a
// data object.
EngineObject* Lookup(const SceneObjectMap& map, uint32_t scene) {
    auto* bucket = map.Find(scene);
    return bucket == map.End() ? nullptr : static_cast<EngineObject*>(bucket->value);
}

// Id 0 stands for no object and skips the lookup.
EngineObject* ResolveId(int32_t id) { return id == 0 ? nullptr : ResolveInstanceId(&id); }

// Appends to `out` without clearing it. Objects with the persistent bit are left out, and a null
// set adds nothing. The temporary array is freed, not the objects it points to.
void CollectLive(const ClassRecord* set, LabeledArray<EngineObject*>& out) {
    if (set == nullptr) return;
    LabeledArray<EngineObject*> all;
    LabeledArray_Init(all, 1);
    ClassInstances_CollectAll(set, all);
    for (EngineObject* object : all)
        if ((object->headerWord & kObjectPersistentBit) == 0) LabeledArray_PushBack(out, object);
    LabeledArray_FreeAndReset(all);
}

// The span borrows the array's storage: it is void once the array grows or is freed.
std::span<EngineObject* const> View(const LabeledArray<EngineObject*>& array) {
    return std::span<EngineObject* const>(array.data, array.count);
}

}  // namespace

// The list stores untyped functions, so these argument types must match OnSceneLoaded exactly; a
// change to one needs the same change to the other.
void SceneEvents_RaiseLoaded(uint32_t scene, std::span<const SceneRootEntry> roots, int32_t loadMode) {
    CallbackList_InvokeWith(&GlobalCallbacks_Get()->lists[kSceneLoadedListIndex], scene, roots, loadMode);
}

void SceneEvents_RaiseUnloaded(uint32_t scene) {
    CallbackList_InvokeWith(&GlobalCallbacks_Get()->lists[kSceneUnloadedListIndex], scene);
}

SceneDataRegistry* SceneDataRegistry_Get() { return g_registry; }

// The registry exists before its handlers are added, so an event raised right afterwards finds it.
void SceneDataRegistry_Create() {
    void* memory = MemoryLabel_Allocate(sizeof(SceneDataRegistry), alignof(SceneDataRegistry),
                                        kSceneDataRegistryLabel, __FILE__, __LINE__);
    g_registry = new (memory) SceneDataRegistry();
    GlobalCallbacks* callbacks = GlobalCallbacks_Get();
    for (const HandlerSlot& h : Handlers())
        CallbackList_Add(&callbacks->lists[h.list], h.function, nullptr, nullptr);
}

// Takes the handlers out first, so that no event reaches a registry being torn down. The object
// was built with placement new in labelled memory, hence the explicit destructor call and the
// release under the same label. With no registry only the handlers are removed.
void SceneDataRegistry_Destroy() {
    GlobalCallbacks* callbacks = GlobalCallbacks_Get();
    for (const HandlerSlot& h : Handlers())
        CallbackList_Remove(&callbacks->lists[h.list], h.function, nullptr);
    if (g_registry != nullptr) {
        g_registry->~SceneDataRegistry();  // frees the three maps' storage
        MemoryLabel_Release(g_registry, kSceneDataRegistryLabel, __FILE__, __LINE__);
    }
    g_registry = nullptr;
}

// Leaves dataByScene alone: the unload handler removes that entry itself.
void SceneDataRegistry_RemoveScene(SceneDataRegistry* registry, uint32_t scene) {
    registry->secondaryByScene.Remove(scene);
    registry->anchorByScene.Remove(scene);
}

EngineObject* SceneDataRegistry_FindLinked(SceneDataRegistry* registry, uint32_t scene) {
    return Lookup(registry->dataByScene, scene);
}

// Appends to both arrays, and an object goes into both if the two ranges overlap. Without the
// sceneObject hook the arrays stay as they were.
void SceneDataRegistry_CollectAdditive(std::span<const SceneRootEntry> roots,
                                       LabeledArray<EngineObject*>& first,
                                       LabeledArray<EngineObject*>& second) {
    if (g_sceneData->sceneObject == nullptr) return;
    for (const SceneRootEntry& entry : roots) {
        EngineObject* object = g_sceneData->sceneObject(entry.instanceId);
        if (InRange(object, g_sceneDataClasses.collectFirst)) LabeledArray_PushBack(first, object);
        if (InRange(object, g_sceneDataClasses.collectSecond)) LabeledArray_PushBack(second, object);
    }
}

// Brings an additively loaded scene's anchor data into the settings in three steps: take over the
// mode if the settings have no data yet, warn if the modes still differ, then merge. It does
// nothing when anchor and settings are the same object, which would merge it into itself.
void SceneDataRegistry_MergeAnchor(const LabeledArray<EngineObject*>& first,
                                   const LabeledArray<EngineObject*>& second, EngineObject* settings,
                                   EngineObject* anchor, uint32_t scene) {
    if (anchor == nullptr || settings == nullptr || anchor == settings || g_sceneData->dataParts == nullptr)
        return;
    const uint32_t anchorParts = g_sceneData->dataParts(anchor);
    // An anchor with none of the masked parts has nothing to merge, so its mode must not touch the
    // settings or raise a warning.
    if ((anchorParts & kSceneDataPartsMask) == 0) return;
    if (g_sceneData->mode != nullptr) {
        // Settings without data adopt the anchor's mode: with settings at 0 and the anchor at 1,
        // both read 1 below and no warning appears. The modes are therefore read only after this
        // step.
        if ((g_sceneData->dataParts(settings) & kSceneDataPartsMask) == 0 && g_sceneData->setMode != nullptr)
            g_sceneData->setMode(settings, g_sceneData->mode(anchor));
        const int32_t settingsMode = g_sceneData->mode(settings), anchorMode = g_sceneData->mode(anchor);
        if (settingsMode != anchorMode) {
            // The record points into this local buffer, so it has to be reported inside this
            // block. A longer text is cut at 199 characters. A mode other than 0 is printed with
            // the second name.
            char message[200];
            std::snprintf(
                message, sizeof(message),
                "The scene %u uses the %s lighting mode while the loaded scenes use %s; its data are merged "
                "anyway",
                scene, kSceneDataModeNames[anchorMode != 0 ? 1 : 0],
                kSceneDataModeNames[settingsMode != 0 ? 1 : 0]);
            LogRecord record;
            record.message = message;
            record.file = __FILE__;
            record.line = kMixedModesLine;
            record.kind = kLogKindWarning;
            record.instanceId = anchor->instanceId;
            LogReport(record);
        }
    }
    // Reached with differing modes too, since the mismatch only warns. The last argument tells
    // whether the anchor has any of the texture parts.
    if (g_sceneData->mergeData != nullptr)
        g_sceneData->mergeData(settings, anchor, View(first), View(second),
                               (anchorParts & kSceneTexturePartsMask) != 0);
}

// Records the scene's objects, then acts on the load mode: 0 and 2 replace what was loaded, 1 and
// 5 add to it. With other modes only the maps change and the host is told.
void SceneDataRegistry_OnSceneLoaded(uint32_t scene, std::span<const SceneRootEntry> roots,
                                     int32_t loadMode) {
    SceneDataRegistry* registry = g_registry;
    if (registry == nullptr) return;
    EngineObject* anchor = nullptr;
    EngineObject* secondary = nullptr;
    // The first match of each kind wins, and the walk ends once both are found. One object may
    // fill both roles if the ranges overlap.
    for (const SceneRootEntry& entry : roots) {
        if (anchor != nullptr && secondary != nullptr) break;
        EngineObject* object = ResolveId(entry.instanceId);
        if (anchor == nullptr && InRange(object, g_sceneDataClasses.anchor)) anchor = object;
        if (secondary == nullptr && InRange(object, g_sceneDataClasses.secondary)) secondary = object;
    }
    // Anchor and secondary get an entry only when found, while the data entry below is written
    // even when null.
    if (anchor != nullptr) *Slot(registry->anchorByScene, scene) = anchor;
    if (secondary != nullptr) *Slot(registry->secondaryByScene, scene) = secondary;
    EngineObject* data = anchor != nullptr && g_sceneData->anchorDataId != nullptr
                             ? ResolveId(g_sceneData->anchorDataId(anchor))
                             : nullptr;
    *Slot(registry->dataByScene, scene) = data;

    ProbeDataHolder* holder = ProbeDataHolder_Global();
    EngineObject* settings = g_sceneData->sceneSettings != nullptr ? g_sceneData->sceneSettings() : nullptr;
    if (loadMode == 0 || loadMode == 2) {
        if (settings != nullptr && g_sceneData->rebuildSceneList != nullptr)
            g_sceneData->rebuildSceneList(settings, scene);
        // Clearing has to come before adding: it resets the use counts and the store, and would
        // otherwise wipe the new scene's contribution. If `data` is null nothing is added and the
        // block stays empty.
        ProbeDataHolder_Clear(holder);
        ProbeDataHolder_AddObject(holder, data, 0);
    } else if (loadMode == 1 || loadMode == 5) {
        // The arrays belong to this branch and are lent to the merge as spans, so they are freed
        // only after it returns.
        LabeledArray<EngineObject*> first, second;
        LabeledArray_Init(first, 1);
        LabeledArray_Init(second, 1);
        SceneDataRegistry_CollectAdditive(roots, first, second);
        SceneDataRegistry_MergeAnchor(first, second, settings, anchor, scene);
        LabeledArray_FreeAndReset(first);
        LabeledArray_FreeAndReset(second);
        // The store is not cleared here: an object already in use gains one more use, a new one
        // its own contribution. The 0 builds directly instead of as a job, so the block is up to
        // date before the host hears of the scene.
        ProbeDataHolder_AddObject(holder, data, 0);
    }
    g_sceneData.Call(&SceneDataServices::sceneLoaded, scene);
}

// Undoes what the load recorded, then refreshes the settings from the objects that remain. Without
// scene settings it returns before touching anything, so the scene's map entries and its probe use
// stay too.
void SceneDataRegistry_OnSceneUnloaded(uint32_t scene) {
    SceneDataRegistry* registry = g_registry;
    EngineObject* settings = g_sceneData->sceneSettings != nullptr ? g_sceneData->sceneSettings() : nullptr;
    if (registry == nullptr || settings == nullptr) return;
    // Looked up first, because the entry is removed further down.
    EngineObject* data = SceneDataRegistry_FindLinked(registry, scene);
    ProbeDataHolder* holder = ProbeDataHolder_Global();
    // While a scene is in that state, only this scene's use is given back: data shared by two
    // scenes go from 2 uses to 1 and stay. Otherwise the contributions of every scene are dropped
    // together.
    if (g_sceneData->anySceneInState2 != nullptr && g_sceneData->anySceneInState2())
        ProbeDataHolder_AttachObject(holder, data, 0);
    else
        ProbeDataHolder_Clear(holder);
    SceneDataRegistry_RemoveScene(registry, scene);
    registry->dataByScene.Remove(scene);
    if (g_sceneData->findSceneItem != nullptr) {
        const int32_t index = g_sceneData->findSceneItem(settings, scene);
        // A negative index means the scene has no item. The host is told after the removal, so it
        // finds the list already without the item.
        if (index >= 0) {
            g_sceneData.Call(&SceneDataServices::removeSceneItem, settings, index);
            g_sceneData.Call(&SceneDataServices::sceneItemRemoved, scene, "", settings);
        }
    }
    // Runs whether or not the scene had an item in the list.
    g_sceneData.Call(&SceneDataServices::removeScene, settings, scene);
    LabeledArray<EngineObject*> first, second;
    LabeledArray_Init(first, 1);
    LabeledArray_Init(second, 1);
    // Collected after the scene has left the maps and the settings. A class set that is null gives
    // an empty array, and the hooks below are then handed an empty span.
    CollectLive(g_sceneDataClasses.unloadSetFirst, first);
    CollectLive(g_sceneDataClasses.unloadSetSecond, second);
    g_sceneData.Call(&SceneDataServices::updateFromObjects, View(first));
    g_sceneData.Call(&SceneDataServices::environmentChanged, View(second));
    // Both hooks above borrow these arrays, so freeing comes last.
    LabeledArray_FreeAndReset(first);
    LabeledArray_FreeAndReset(second);
}

// Follows each merged object to the settings object it names and lets the target's absorb the
// source's. If both name the same settings there is nothing to move. Both must be in the anchor
// range, since the hook gets them as plain objects.
void SceneDataRegistry_OnObjectsMerged(EngineObject* source, EngineObject* target) {
    if (source == nullptr || target == nullptr || g_sceneData->settingsIdOf == nullptr) return;
    EngineObject* from = ResolveId(g_sceneData->settingsIdOf(source));
    EngineObject* into = ResolveId(g_sceneData->settingsIdOf(target));
    if (from == nullptr || into == nullptr || from == into) return;
    if (!InRange(from, g_sceneDataClasses.anchor) || !InRange(into, g_sceneDataClasses.anchor)) return;
    // The receiver goes first, the reverse of this handler's own parameter order.
    g_sceneData.Call(&SceneDataServices::absorbTables, into, from);
}

// Empties the maps and zeroes the words but keeps the registry and its handlers, so later loads
// fill the same maps again. The probe holder is not touched.
void SceneDataRegistry_OnReset() {
    SceneDataRegistry* registry = g_registry;
    if (registry == nullptr) return;
    registry->secondaryByScene.Destroy();
    registry->anchorByScene.Destroy();
    registry->dataByScene.Destroy();
    registry->words[0] = registry->words[1] = 0;
}

}  // namespace orrery
