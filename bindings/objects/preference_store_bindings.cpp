/*
 * Turns script calls into reads and writes on a preference store. Each entry point converts its
 * UTF-16 key to a local text, picks a store by selector and passes pointer and length on. The
 * setters share one write helper that takes a type code and raw bytes, and the float setters also
 * send notifications once the write has succeeded. The table at the end lists the functions by
 * name for binding.
 */
#include "bindings/objects/preference_store_bindings.h"

#include <string>

#include "objects/global_settings_record.h"
#include "platform/preference_sync.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/utf16_text.h"
#include "services/settings/preference_store.h"

namespace orrery {
namespace {

// The value travels as untyped bytes, so type and size must describe what value points to. keyText
// owns the converted characters and has to live until the store call returns.
bool Write(uint8_t selector, const ScriptStringView* key, int32_t type, const void* value, size_t size) {
    ScriptTextArg keyText(key);
    return PreferenceStore_Write(PreferenceStore_Get(selector), keyText.c_str(), keyText.size(), type, value, size);
}

// Floats are stored as doubles. Widening is exact, so 0.1f goes in as about 0.100000001490116, not
// as 0.1.
bool WriteFloat(uint8_t selector, const ScriptStringView* key, float value) {
    const double wide = value;
    return Write(selector, key, kPreferenceDouble, &wide, sizeof wide);
}

}  // namespace

bool Prefs_SetInt(const ScriptStringView* key, int32_t value) {
    return Write(kPlayerPreferences, key, kPreferenceInteger, &value, sizeof value);
}

// Shares its type code with the 32-bit setter; only the size, 8 bytes against 4, tells them apart.
bool Prefs_SetInt64(const ScriptStringView* key, int64_t value) {
    return Write(kPlayerPreferences, key, kPreferenceInteger, &value, sizeof value);
}

bool Prefs_SetString(const ScriptStringView* key, const ScriptStringView* value) {
    ScriptTextArg text(value);
    return Write(kPlayerPreferences, key, kPreferenceString, text.c_str(), text.size());
}

bool Prefs_SetFloat(const ScriptStringView* key, float value) {
    if (!WriteFloat(kEnginePreferences, key, value)) return false;
    // Reached only after a successful write, so a refused one neither announces nor flushes
    // anything.
    Platform_PreferencesChanged();
    Platform_PreferencesFlush();
    return true;
}

// Returns nothing, so a script cannot tell a refused write from a stored one.
void Prefs_SetFloatAlt(const ScriptStringView* key, float value) {
    if (!WriteFloat(kPlayerPreferences, key, value)) return;
    Platform_PreferencesChanged();
    if (GlobalSettingsTextRecord* record = GlobalSettingsTextRecord_Get(); record != nullptr && record->refresh)
        record->refresh(record);
}

int32_t Prefs_GetInt(const ScriptStringView* key, int32_t fallback) {
    ScriptTextArg keyText(key);
    return PreferenceStore_ReadInt(PreferenceStore_Get(kPlayerPreferences), keyText.c_str(), keyText.size(),
                                   fallback);
}

void Prefs_GetString(const ScriptStringView* key, const ScriptStringView* fallback, ScriptStringView* out) {
    ScriptTextArg keyText(key);
    ScriptTextArg fallbackText(fallback);
    // The result is held in a local string because its bytes must stay valid while they are
    // converted into out.
    const std::string value = PreferenceStore_ReadString(PreferenceStore_Get(kPlayerPreferences), keyText.c_str(),
                                                         keyText.size(), fallbackText.c_str(), fallbackText.size());
    Utf16Buffer_FromUtf8(out, value.data(), value.size());
}

bool Prefs_HasKey(const ScriptStringView* key) {
    ScriptTextArg keyText(key);
    return PreferenceStore_HasKey(PreferenceStore_Get(kPlayerPreferences), keyText.c_str(), keyText.size());
}

void Prefs_PassKey(const ScriptStringView* key) { ScriptTextArg unused(key); }
void Prefs_PassKeyB(const ScriptStringView* key) { ScriptTextArg unused(key); }

void Prefs_KeyInfo(const ScriptStringView* key, int32_t* out) {
    ScriptTextArg keyText(key);
    const int32_t info = PreferenceStore_KeyType(PreferenceStore_Get(kPlayerPreferences), keyText.c_str(),
                                                 keyText.size());
    // A null out is accepted and the answer is dropped.
    if (out != nullptr) *out = info;
}

BindingTable PreferenceStoreBindings() {
    // Static storage keeps the entries alive after the return. A new entry point must be added
    // here to be part of the table.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(Prefs_SetInt),      ORRERY_ENTRY_POINT(Prefs_SetInt64),
        ORRERY_ENTRY_POINT(Prefs_SetString),   ORRERY_ENTRY_POINT(Prefs_SetFloat),
        ORRERY_ENTRY_POINT(Prefs_SetFloatAlt), ORRERY_ENTRY_POINT(Prefs_GetInt),
        ORRERY_ENTRY_POINT(Prefs_GetString),   ORRERY_ENTRY_POINT(Prefs_HasKey),
        ORRERY_ENTRY_POINT(Prefs_PassKey),     ORRERY_ENTRY_POINT(Prefs_PassKeyB),
        ORRERY_ENTRY_POINT(Prefs_KeyInfo),
    };
    return kTable;
}

}  // namespace orrery
