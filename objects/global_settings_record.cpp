/*
 * Keeps the pointers through which the rest of the program reaches the settings record and the
 * text record, and implements the operations on them. Installing a record only stores its pointer,
 * so ownership stays with the installer. The one record owned here is made by the create function,
 * which also installs it, and is freed by the matching destroy function. There is no locking
 * around this shared state.
 */
#include "objects/global_settings_record.h"

namespace orrery {
namespace {
GlobalSettingsRecord* g_record = nullptr;
GlobalSettingsTextRecord* g_textRecord = nullptr;
// The owned record is tracked apart from the installed one, because another record may be
// installed over it and the owned one must still be found and freed.
GlobalSettingsRecord* g_created = nullptr;

// The size is passed explicitly, so a key containing a zero byte is kept whole instead of being
// cut there.
std::string Key(const ShortString& key) { return std::string(ShortString_CStr(key), ShortString_Size(key)); }
}  // namespace

GlobalSettingsRecord* GlobalSettingsRecord_Get() { return g_record; }
void GlobalSettingsRecord_Install(GlobalSettingsRecord* record) { g_record = record; }
GlobalSettingsTextRecord* GlobalSettingsTextRecord_Get() { return g_textRecord; }
void GlobalSettingsTextRecord_Install(GlobalSettingsTextRecord* record) { g_textRecord = record; }
ORRERY_HOOK_SLOT(GlobalSettingsServices, g_globalSettingsServices, GlobalSettingsServices,
                 ORRERY_HOST_HOOK_FIELD(GlobalSettingsServices, captureShutdown,
                                        "what ends the host's capture when scripts switch it off; without it the "
                                        "flag alone changes"),
                 ORRERY_HOST_HOOK_FIELD(GlobalSettingsServices, apply,
                                        "the host applies a settings text; without it the text is dropped"))

void GlobalSettingsRecord_Init(GlobalSettingsRecord* record) {
    record->captureEnabled = 0;
    ShortString_InitWithLabel(record->text, kGlobalSettingsTextLabel);
    record->sizeValue = 0;
    record->metadata.clear();
    record->namedValueSwitch = 0;
    record->namedValues.clear();
    record->preferredDisplayMode = 1;
    record->displayFlag = 0;
    record->displayValue = 0;
    for (ShortString& text : record->appTexts) ShortString_InitWithLabel(text, kGlobalSettingsTextLabel);
    record->appByteA = 0;
    record->appByteB = 0;
}

// Releases what the record holds but not the record itself, so it also suits a record on the
// stack.
void GlobalSettingsRecord_Destroy(GlobalSettingsRecord* record) {
    ShortString_Destroy(record->text);
    for (ShortString& text : record->appTexts) ShortString_Destroy(text);
    record->metadata.clear();
    record->namedValues.clear();
}

void GlobalSettingsRecord_CreateGlobal() {
    // A repeated call returns before the install below, so it does not displace a record installed
    // since the first call.
    if (g_created != nullptr) return;
    g_created = new GlobalSettingsRecord();
    GlobalSettingsRecord_Init(g_created);
    g_record = g_created;
}

void GlobalSettingsRecord_DestroyGlobal() {
    if (g_created == nullptr) return;
    // The global pointer is cleared only while it still refers to the record about to be deleted;
    // a record installed by another owner stays reachable.
    if (g_record == g_created) g_record = nullptr;
    GlobalSettingsRecord_Destroy(g_created);
    delete g_created;
    g_created = nullptr;
}

const char* GlobalSettingsRecord_SetSizeValue(GlobalSettingsRecord* record, int32_t value) {
    // The check precedes the cast, since -1 would become 4294967295 as an unsigned value. A
    // refused value leaves the old one in place.
    if (value < 0) return "The size value must not be negative.";
    record->sizeValue = static_cast<uint32_t>(value);
    return nullptr;
}

const char* GlobalSettingsRecord_SetMetadata(GlobalSettingsRecord* record, const ShortString& key,
                                             const char* value) {
    if (value == nullptr) {
        record->metadata.erase(Key(key));
    } else {
        record->metadata[Key(key)] = value;
    }
    return nullptr;
}

// The pointer refers to the string inside the map: it sees later writes to the same key and
// dangles once that key is removed.
const std::string* GlobalSettingsRecord_FindMetadata(const GlobalSettingsRecord* record,
                                                     const ShortString& key) {
    const auto found = record->metadata.find(Key(key));
    return found != record->metadata.end() ? &found->second : nullptr;
}

int32_t GlobalSettings_LookupNamedValue(const GlobalSettingsRecord* record, const ShortString& name) {
    if (record == nullptr) return 0;
    const auto found = record->namedValues.find(Key(name));
    return found != record->namedValues.end() ? found->second : 0;
}

void GlobalSettingsTextRecord_Refresh() {
    GlobalSettingsTextRecord* record = g_textRecord;
    if (record != nullptr && record->refresh != nullptr) record->refresh(record);
}

const ShortString* GlobalSettingsTextRecord_Refreshed() {
    GlobalSettingsTextRecord_Refresh();
    // The global is read again after the refresh, because the routine could have installed another
    // record or none.
    return g_textRecord != nullptr ? &g_textRecord->text : nullptr;
}

}  // namespace orrery
