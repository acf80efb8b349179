#include "navigation/navigation_module.h"

#include <new>

#include "core/memory/memory_label.h"
#include "navigation/nav_scene_queries.h"
#include "objects/identity/engine_object.h"

namespace orrery {
namespace {
constexpr uint16_t kSettingsLabel = 58;
}  // namespace

bool Navigation_Install() {
    if (NavigationManager_Instance == nullptr) {
        NavigationManager_Instance = new NavigationManager();
        NavigationManager_Instance->buildQueue = new NavBuildQueue();
        LabeledArray_Init(NavigationManager_Instance->buildQueue->operations, 77);
    }
    if (NavigationSettings_Instance == nullptr) {
        void* memory =
            MemoryLabel_Allocate(sizeof(NavigationSettings), 8, kSettingsLabel, __FILE__, __LINE__);
        NavigationSettings* settings = new (memory) NavigationSettings(kSettingsLabel);
        LabeledArray_PushBack(settings->agentTypes, kNavBuildDefaults);
        static const char* const kNoName = "";
        ShortStringArray_EmplaceBackCStr(settings->agentTypeNames, &kNoName);
        NavigationSettings_Instance = settings;
    }
    return true;
}

void Navigation_Uninstall() {
    if (NavigationSettings* settings = NavigationSettings_Instance) {
        NavigationSettings_Instance = nullptr;
        settings->~NavigationSettings();
        MemoryLabel_Release(settings, kSettingsLabel, __FILE__, __LINE__);
    }
    if (NavigationManager* manager = NavigationManager_Instance) {
        NavigationManager_Instance = nullptr;
        if (manager->buildQueue != nullptr) {
            LabeledArray_Free(manager->buildQueue->operations);
            delete manager->buildQueue;
        }
        for (auto& [id, entry] : manager->dataInstances) LabeledArray_Free(entry.polygonRefs);
        if (manager->navMesh != nullptr) {
            LabeledArray_Free(manager->navMesh->dependencies);
            delete manager->navMesh;
        }
        delete manager;
    }
}

}  // namespace orrery
