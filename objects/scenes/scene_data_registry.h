// The scene data registry: per loaded scene, the scene's anchor object (the
// one that carries its scene-wide settings), its secondary object and the
// data object the anchor refers to. Four handlers in the global callback
// lists keep it, the scene settings and the probe data holder in step with
// scene loads, unloads, merges of settings objects and resets.
//
//   SceneDataRegistry_Create();                       // start-up
//   SceneDataRegistry_OnSceneLoaded(scene, roots, 0);  // raised by the scene loader
//   SceneDataRegistry_Destroy();                      // shutdown
//
// The scene settings, the loaded-scene list and the listeners belong to other
// subsystems, which install SceneDataServices; a missing service is skipped.
// Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/containers/labeled_array.h"
#include "objects/identity/change_notification.h"
#include "objects/types/class_record.h"
#include "objects/identity/engine_object.h"
#include "objects/containers/int_key_dense_map.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr MemoryLabel kSceneDataRegistryLabel = 59;

// Lists of the global callback block that carry the four handlers.
inline constexpr size_t kSceneUnloadedListIndex = 42;
inline constexpr size_t kSceneLoadedListIndex = 43;
inline constexpr size_t kObjectsMergedListIndex = 44;
inline constexpr size_t kSceneDataResetListIndex = 45;

struct SceneDataRegistry {
    SceneObjectMap secondaryByScene;
    SceneObjectMap anchorByScene;
    SceneObjectMap dataByScene;
    uint64_t words[2] = {0, 0};
};

// One entry of a loaded scene's root list; the third field is the object.
struct SceneRootEntry {
    int32_t first;
    int32_t second;
    int32_t instanceId;
    int32_t fourth;
};
static_assert(sizeof(SceneRootEntry) == 16);

// Which classes play which part.
struct SceneDataClassRanges {
    ClassIndexRange anchor{0, 0};
    ClassIndexRange secondary{0, 0};
    ClassIndexRange collectFirst{0, 0};
    ClassIndexRange collectSecond{0, 0};
    // The two class sets collected after an unload.
    const ClassRecord* unloadSetFirst = nullptr;
    const ClassRecord* unloadSetSecond = nullptr;
};
extern SceneDataClassRanges g_sceneDataClasses;

// Data parts an anchor or the scene settings may hold.
inline constexpr uint32_t kSceneDataPartsMask = 0x7;      // the three data parts
inline constexpr uint32_t kSceneTexturePartsMask = 0x18;  // the two texture parts
// Names of the two settings modes, for the mixed-modes warning.
extern const char* const kSceneDataModeNames[2];

struct SceneDataServices {
    // The global scene settings object, or null.
    EngineObject* (*sceneSettings)() = nullptr;
    // The instance id of the data object an anchor refers to.
    int32_t (*anchorDataId)(const EngineObject* anchor) = nullptr;
    // The instance id of the settings object a merged object names.
    int32_t (*settingsIdOf)(const EngineObject* object) = nullptr;
    // Empties the settings' per-scene list and refills it for the scene; a
    // non-zero per-scene count sets the one-element record {scene, count}.
    void (*rebuildSceneList)(EngineObject* settings, uint32_t scene) = nullptr;
    // Index of the scene's item in the settings' per-scene list, or -1.
    int32_t (*findSceneItem)(EngineObject* settings, uint32_t scene) = nullptr;
    void (*removeSceneItem)(EngineObject* settings, int32_t index) = nullptr;
    void (*removeScene)(EngineObject* settings, uint32_t scene) = nullptr;
    void (*updateFromObjects)(std::span<EngineObject* const> objects) = nullptr;
    // True when an entry of the loaded-scene list is in state 2.
    bool (*anySceneInState2)() = nullptr;
    // The global scene-object map: id -> object, or null (the objects module's
    // lookup of live objects).
    EngineObject* (*sceneObject)(int32_t instanceId) = nullptr;
    // Parts and mode of an anchor or of the settings; merge of the anchor's
    // data (the texture data too when `withTextures`); the target settings
    // absorbing the source's tables.
    uint32_t (*dataParts)(const EngineObject* object) = nullptr;
    int32_t (*mode)(const EngineObject* object) = nullptr;
    void (*setMode)(EngineObject* object, int32_t mode) = nullptr;
    void (*mergeData)(EngineObject* settings, EngineObject* anchor, std::span<EngineObject* const> first,
                      std::span<EngineObject* const> second, bool withTextures) = nullptr;
    void (*absorbTables)(EngineObject* target, EngineObject* source) = nullptr;
    // Listeners, a host's.
    void (*sceneLoaded)(uint32_t scene) = nullptr;
    void (*sceneItemRemoved)(uint32_t scene, const char* name, EngineObject* settings) = nullptr;
    void (*environmentChanged)(std::span<EngineObject* const> objects) = nullptr;
};
extern HookSlot<SceneDataServices> g_sceneData;
void SceneDataServices_InstallHooks(const SceneDataServices& hooks);
void SceneDataServices_UninstallHooks();

// The global registry, or null before SceneDataRegistry_Create.
SceneDataRegistry* SceneDataRegistry_Get();
void SceneDataRegistry_Create();
void SceneDataRegistry_Destroy();

// Removes the scene from the secondary and anchor maps.
void SceneDataRegistry_RemoveScene(SceneDataRegistry* registry, uint32_t scene);
// The data object stored for the scene, or null.
EngineObject* SceneDataRegistry_FindLinked(SceneDataRegistry* registry, uint32_t scene);

void SceneDataRegistry_CollectAdditive(std::span<const SceneRootEntry> roots,
                                       LabeledArray<EngineObject*>& first,
                                       LabeledArray<EngineObject*>& second);
void SceneDataRegistry_MergeAnchor(const LabeledArray<EngineObject*>& first,
                                   const LabeledArray<EngineObject*>& second, EngineObject* settings,
                                   EngineObject* anchor, uint32_t scene);

// Load modes 0 and 2 replace the loaded scenes, 1 and 5 add to them.
inline constexpr int32_t kSceneLoadAdditive = 1;

// The scene events: every listener of the loaded (unloaded) list hears the
// scene handle, and for a load its root list and load mode. Raised by the
// object groups as they are loaded and unloaded.
void SceneEvents_RaiseLoaded(uint32_t scene, std::span<const SceneRootEntry> roots, int32_t loadMode);
void SceneEvents_RaiseUnloaded(uint32_t scene);

// The handlers. Load modes 0 and 2 replace the loaded scenes, 1 and 5 add.
void SceneDataRegistry_OnSceneLoaded(uint32_t scene, std::span<const SceneRootEntry> roots, int32_t loadMode);
void SceneDataRegistry_OnSceneUnloaded(uint32_t scene);
void SceneDataRegistry_OnObjectsMerged(EngineObject* source, EngineObject* target);
void SceneDataRegistry_OnReset();

}  // namespace orrery
