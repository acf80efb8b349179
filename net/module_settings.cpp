/*
 * Creates, destroys and edits the settings object that other code reaches through
 * g_connectionSettings. Writes take one of two routes. The options and the retry limit are
 * compared first and fire the change notification on changeTarget only for a new value, while the
 * switches are stored in any case and then passed on to the transport capability if there is one.
 * ModuleSettings_Create only returns the object; its caller puts it into the global.
 */
#include "net/module_settings.h"

#include <new>

#include "core/memory/memory_label.h"
#include "objects/identity/change_notification.h"

namespace orrery {
namespace {

constexpr MemoryLabel kModuleSettingsLabel = 99;

// Tests all 32 bits before narrowing, so 0x100 gives 1 where a plain cast to uint8_t would give 0.
uint8_t Normalise(uint32_t value) { return value != 0 ? 1 : 0; }

template <class T>
void SetTracked(ModuleSettings* settings, T& field, T value) {
    // The comparison is with the stored form, so option setters normalise first: 5 becomes 1 and
    // is no change against a stored 1.
    if (field == value) return;
    field = value;
    ChangeNotify_Fire(settings->changeTarget);
}

void SetSwitch(ModuleSettings* settings, uint8_t& field, uint32_t value) {
    // Stored before the call, because ApplySwitches gets the whole settings object and must find
    // the new byte in it.
    field = Normalise(value);
    if (settings->transportCapability != nullptr) settings->transportCapability->ApplySwitches(*settings);
}

}  // namespace

ModuleSettings* ModuleSettings_Get() { return g_connectionSettings; }

ModuleSettings* ModuleSettings_Create() {
    auto* settings = new (MemoryLabel_Allocate(sizeof(ModuleSettings), alignof(ModuleSettings), kModuleSettingsLabel,
                                               __FILE__, __LINE__)) ModuleSettings();
    ShortString_InitWithLabel(settings->sharedText, kModuleSettingsLabel);
    ShortString_InitWithLabel(settings->displayName, kModuleSettingsLabel);
    return settings;
}

void ModuleSettings_Destroy(ModuleSettings* settings) {
    if (settings == nullptr) return;
    // The object was made with placement new, so it is taken down by hand: texts, destructor, then
    // the memory under the label it was allocated with.
    ShortString_Destroy(settings->sharedText);
    ShortString_Destroy(settings->displayName);
    settings->~ModuleSettings();
    MemoryLabel_Release(settings, kModuleSettingsLabel, __FILE__, __LINE__);
}

uint8_t ModuleSettings_GetOptionA(const ModuleSettings* settings) { return settings->optionA; }
uint8_t ModuleSettings_GetOptionB(const ModuleSettings* settings) { return settings->optionB; }
void ModuleSettings_SetOptionA(ModuleSettings* settings, uint32_t value) {
    SetTracked(settings, settings->optionA, Normalise(value));
}
void ModuleSettings_SetOptionB(ModuleSettings* settings, uint32_t value) {
    SetTracked(settings, settings->optionB, Normalise(value));
}
int32_t ModuleSettings_GetRetryLimit(const ModuleSettings* settings) { return settings->retryLimit; }
void ModuleSettings_SetRetryLimit(ModuleSettings* settings, int32_t value) {
    SetTracked(settings, settings->retryLimit, value);
}

uint8_t ModuleSettings_GetSwitchA(const ModuleSettings* settings) { return settings->transportFlag; }
uint8_t ModuleSettings_GetSwitchB(const ModuleSettings* settings) { return settings->transportSwitchB; }
void ModuleSettings_SetSwitchA(ModuleSettings* settings, uint32_t value) {
    SetSwitch(settings, settings->transportFlag, value);
}
void ModuleSettings_SetSwitchB(ModuleSettings* settings, uint32_t value) {
    SetSwitch(settings, settings->transportSwitchB, value);
}

void ModuleSettings_Refresh(ModuleSettings* settings) {
    if (settings->transportCapability != nullptr) settings->transportCapability->Refresh();
}
void ModuleSettings_SetSuspended(ModuleSettings* settings, uint32_t value) {
    if (settings->transportCapability != nullptr) settings->transportCapability->SetSuspended(Normalise(value) != 0);
}

const ShortString& ModuleSettings_GetSharedText(const ModuleSettings* settings) { return settings->sharedText; }
const ShortString& ModuleSettings_GetDisplayName(const ModuleSettings* settings) { return settings->displayName; }

}  // namespace orrery
