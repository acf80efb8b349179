/*
 * Creates the manager and the settings that the rest of navigation reaches through two global
 * pointers, and registers the module's classes for serialization. Install fills in only what is
 * missing, so a repeated call keeps the existing objects. Uninstall clears each pointer before
 * freeing its object and unregisters the classes last.
 */
#include "navigation/navigation_module.h"

#include "navigation/nav_agent.h"
#include "navigation/nav_obstacle.h"
#include "navigation/nav_link_component.h"
#include "navigation/nav_data.h"
#include "navigation/navigation_transfers.h"
#include "serialize/engine_classes.h"
#include "serialize/json/json_transfer.h"

#include <new>

#include "core/memory/memory_label.h"
#include "navigation/nav_scene_queries.h"
#include "objects/identity/engine_object.h"

namespace orrery {
namespace {
// Allocation and release of the settings must name the same label.
constexpr uint16_t kSettingsLabel = 58;
}  // namespace

std::span<const EngineClass> Navigation_Classes() {
    // Static, because the returned span only refers to the table.
    static const EngineClass kClasses[] = {
        {NavAgentComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(NavAgentComponent, NavAgentComponent_Transfer)},
        {NavObstacleComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(NavObstacleComponent, NavObstacleComponent_Transfer)},
        {NavLinkComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(NavLinkComponent, NavLinkComponent_Transfer)},
        {NavDataAsset_Class(), ORRERY_STORED_CLASS_ENTRIES(NavDataAsset, NavDataAsset_Transfer)},
        {NavigationSettings_Class(), ORRERY_STORED_CLASS_ENTRIES(NavigationSettings, NavigationSettings_Transfer)},
    };
    return kClasses;
}

bool Navigation_Install() {
    EngineClasses_Register(Navigation_Classes());
    if (g_navigationManager == nullptr) {
        g_navigationManager = new NavigationManager();
        g_navigationManager->buildQueue = new NavBuildQueue();
        LabeledArray_Init(g_navigationManager->buildQueue->operations, 77);
    }
    if (g_navigationSettings == nullptr) {
        void* memory =
            MemoryLabel_Allocate(sizeof(NavigationSettings), 8, kSettingsLabel, __FILE__, __LINE__);
        // Built in labelled memory, so uninstalling runs the destructor by hand and then releases
        // the block; plain delete would not match.
        NavigationSettings* settings = new (memory) NavigationSettings(kSettingsLabel);
        // Types and names are parallel lists: entry 0 needs one element in each.
        LabeledArray_PushBack(settings->agentTypes, kNavBuildDefaults);
        static const char* const kNoName = "";
        ShortStringArray_EmplaceBackCStr(settings->agentTypeNames, &kNoName);
        g_navigationSettings = settings;
    }
    return true;
}

void Navigation_Uninstall() {
    if (NavigationSettings* settings = g_navigationSettings) {
        g_navigationSettings = nullptr;
        settings->~NavigationSettings();
        MemoryLabel_Release(settings, kSettingsLabel, __FILE__, __LINE__);
    }
    if (NavigationManager* manager = g_navigationManager) {
        g_navigationManager = nullptr;
        if (manager->buildQueue != nullptr) {
            LabeledArray_Free(manager->buildQueue->operations);
            delete manager->buildQueue;
        }
        for (auto& [id, entry] : manager->dataInstances) LabeledArray_Free(entry.polygonRefs);
        // The mesh must come from new, as in NavigationManager_CreateMesh; a borrowed one has to
        // be detached beforehand.
        if (manager->navMesh != nullptr) {
            LabeledArray_Free(manager->navMesh->dependencies);
            delete manager->navMesh;
        }
        delete manager;
    }
    EngineClasses_Unregister(Navigation_Classes());
}

}  // namespace orrery
