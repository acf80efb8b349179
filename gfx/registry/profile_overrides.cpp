/*
 * Works out which object the graphics settings and the current profile name, gathers the objects
 * that accept a key, and prepares listed objects in time slices. Objects are held as instance ids
 * and resolved at the moment of use, so an id whose object is gone is passed over. The slices
 * share their position through the settings object and report the end of the list by clearing one
 * flag that is raised from outside.
 */
#include "gfx/registry/profile_overrides.h"

#include <chrono>

#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"

namespace orrery {

// Abstract: the settings name objects of its subclasses.
ORRERY_ENGINE_CLASS_NO_SETTINGS(ProfileOverrideObject, RootClassDescriptor_Get(), 3770,
                                "abstract base: only the prepared data it caches")

namespace {

constexpr MemoryLabel kCollectedIdsLabel = 77;

bool g_preparationPending = false;

// Null for id 0, for an id that resolves to nothing, and for a live object of another class, which
// the cast turns away.
ProfileOverrideObject* Resolve(int32_t id) {
    if (id == 0) return nullptr;
    return dynamic_cast<ProfileOverrideObject*>(ResolveInstanceId(&id));
}

}  // namespace

bool SettingsObjects_PreparationPending() { return g_preparationPending; }
void SettingsObjects_SetPreparationPending(bool pending) { g_preparationPending = pending; }

int32_t* ProfileOverrideId_Get(const GraphicsSettingsObject* settings, int32_t* outId) {
    *outId = settings != nullptr ? settings->defaultObjectId : 0;
    const SettingsProfileEntry* current = SettingsProfileTable_Current(SettingsProfileTable_Global());
    if (current == nullptr) return outId;
    const int32_t overrideId = current->overrideObjectId;
    if (overrideId != 0 && ResolveInstanceId(&overrideId) != nullptr) *outId = overrideId;
    return outId;
}

LabeledArray<int32_t>* ProfileObjects_CollectMatching(LabeledArray<int32_t>* outIds,
                                                      const GraphicsSettingsObject* settings, uint32_t key) {
    // The list is initialised, not emptied, so a caller that reuses one frees it first.
    LabeledArray_Init(*outIds, kCollectedIdsLabel);
    auto consider = [&](int32_t id) {
        const ProfileOverrideObject* object = Resolve(id);
        if (object != nullptr && object->AcceptsKey(key)) LabeledArray_PushBack(*outIds, id);
    };
    if (settings != nullptr) consider(settings->defaultObjectId);
    if (const SettingsProfileTable* table = SettingsProfileTable_Global(); table != nullptr)
        for (const SettingsProfileEntry& profile : table->profiles) consider(profile.overrideObjectId);
    return outIds;
}

void SettingsObjects_PrepareSliced(GraphicsSettingsObject* settings) {
    if (settings == nullptr) return;
    const auto start = std::chrono::steady_clock::now();
    // A copy: preparing an object may change the settings' list.
    LabeledArray<int32_t> ids;
    LabeledArray_Init(ids, kCollectedIdsLabel);
    LabeledArray_AssignRange(ids, settings->objectsToPrepare.begin(), settings->objectsToPrepare.end());
    while (settings->preparationProgress < ids.count) {
        if (ProfileOverrideObject* object = Resolve(ids[settings->preparationProgress]); object != nullptr) {
            object->preparedData = object->CreatePreparedData();
            object->prepared = 1;
        }
        // Counts ids that resolved to nothing too; otherwise a dead id would hold the loop at its
        // place.
        ++settings->preparationProgress;
        // Checked after an id is handled, so a call with work left moves on by at least one. With
        // a budget of 5 and objects that take 3 ms each, the slice stops after the second, at 6
        // ms.
        if (settings->preparationBudgetMs >= 1) {
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            if (elapsed.count() >= settings->preparationBudgetMs) break;
        }
    }
    // Also true for an empty list and when the budget ran out on the last id.
    if (settings->preparationProgress >= ids.count) g_preparationPending = false;
    LabeledArray_FreeAndReset(ids);
}

ORRERY_HOOK_SLOT(ProfileOverrideHooks, g_profileOverrideHooks, ProfileOverride,
                 ORRERY_HOOK_FIELD(ProfileOverrideHooks, findObject))

// Through the checked call: the graphics module's own tests run without the
// bindings that install it.
EngineObject* ProfileOverrideObject_Find(int32_t slot) {
    return g_profileOverrideHooks.Call(&ProfileOverrideHooks::findObject, slot);
}

}  // namespace orrery
