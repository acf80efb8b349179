// Settings-profile override objects: the graphics settings name one default
// object by instance id, and each settings profile (one per quality level) may
// name an override (gfx/registry/settings_profile_table.h). The effective object is the current profile's override
// when it is set and alive, else the default.
//
// Main thread: the settings, the profile table and the preparation progress
// are changed and read there only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/graphics_settings.h"
#include "gfx/registry/settings_profile_table.h"
#include "objects/identity/engine_object.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// Objects that settings and profiles may name.
class ProfileOverrideObject : public EngineObject {
public:
    explicit ProfileOverrideObject(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;
    // Whether the object serves the given key (ProfileObjects_CollectMatching).
    virtual bool AcceptsKey(uint32_t key) const = 0;
    // The device data made for the object by the sliced preparation.
    virtual void* CreatePreparedData() = 0;

    void* preparedData = nullptr;
    uint8_t prepared = 0;
};
ClassRecord* ProfileOverrideObject_Class();

// Set while listed objects still wait for their preparation.
bool SettingsObjects_PreparationPending();
void SettingsObjects_SetPreparationPending(bool pending);

// The effective id: the current profile's override when non-zero and
// resolving to a live object, else the settings' default (which may itself
// be 0 or stale). Returns outId.
int32_t* ProfileOverrideId_Get(const GraphicsSettingsObject* settings, int32_t* outId);
// The ids of the default object and of every profile's override object that
// accept key, in that order; duplicates are kept. outIds is initialised here.
LabeledArray<int32_t>* ProfileObjects_CollectMatching(LabeledArray<int32_t>* outIds,
                                                      const GraphicsSettingsObject* settings, uint32_t key);
// Prepares listed objects from the progress index on until the list is done
// or the budget (when at least 1 ms) is used up; clears the pending flag at
// the end of the list.
void SettingsObjects_PrepareSliced(GraphicsSettingsObject* settings);

// The override object of a settings-profile slot comes from a managed call
// that the script bindings make; they sit above this module and install the
// call at start-up. With no call installed there is no override object.
struct ProfileOverrideHooks {
    EngineObject* (*findObject)(int32_t slot);
};
extern HookSlot<ProfileOverrideHooks> g_profileOverrideHooks;
void ProfileOverride_InstallHooks(const ProfileOverrideHooks& hooks);
void ProfileOverride_UninstallHooks();
EngineObject* ProfileOverrideObject_Find(int32_t slot);

}  // namespace orrery
