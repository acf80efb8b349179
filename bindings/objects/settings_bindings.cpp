/*
 * Connects scripts to the global settings record, a second text record, an apply hook and a
 * labelled block allocator. Entry points on the settings record fetch it anew through Record on
 * each call, so a replaced or removed record takes effect at once. Incoming text is converted to a
 * local ScriptTextArg that lives for the call, and failures are turned into script errors inside
 * Script_CallWithErrorPair.
 */
#include "bindings/objects/settings_bindings.h"

#include "objects/global_settings_record.h"
#include "core/memory/memory_label.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace {

// The record every settings entry point works on; a missing record is a
// script error, not a null dereference.
GlobalSettingsRecord* Record() {
    GlobalSettingsRecord* record = GlobalSettingsRecord_Get();
    Script_RequireObject(record, "settings");
    return record;
}

// The record's setters answer with a message on failure and null on success, so a null message
// leaves the error untouched.
void ReportIfFailed(ScriptError* error, const char* message) {
    if (message != nullptr) Script_MakeExceptionFromMessage(error, message);
}

const BindingEntry kSettingsBindings[] = {
    Binding("Orrery.GlobalSettings::get_captureEnabled", &Settings_GetCaptureEnabled),
    Binding("Orrery.GlobalSettings::set_captureEnabled", &Settings_SetCaptureEnabled),
    Binding("Orrery.GlobalSettings::get_sizeValue", &Settings_GetSizeValue),
    Binding("Orrery.GlobalSettings::set_sizeValue", &Settings_SetSizeValue),
    Binding("Orrery.GlobalSettings::get_text", &Settings_GetText),
    Binding("Orrery.GlobalSettings::set_text", &Settings_SetText),
    Binding("Orrery.GlobalSettings::GetMetadata", &Settings_GetMetadata),
    Binding("Orrery.GlobalSettings::SetMetadata", &Settings_SetMetadata),
};

}  // namespace

uint8_t Settings_GetCaptureEnabled() { return Record()->captureEnabled; }

void Settings_SetCaptureEnabled(uint32_t value) {
    GlobalSettingsRecord* record = Record();
    // The old value is read before the store because the shutdown hook is for the change from set
    // to clear alone; clearing a flag that is already clear must not run it again.
    const uint8_t was = record->captureEnabled;
    record->captureEnabled = Script_NormaliseBool(value);
    SettingsCaptureShutdownFn shutdown = g_globalSettingsServices->captureShutdown;
    // The normalised field is tested, not value: 0x100 is stored as 0 and so counts as clearing.
    // The hook runs after the store and sees the flag already clear.
    if (was != 0 && record->captureEnabled == 0 && shutdown != nullptr) shutdown(record);
}

uint32_t Settings_GetSizeValue() { return Record()->sizeValue; }

void Settings_SetSizeValue(int32_t value) {
    GlobalSettingsRecord* record = Record();
    Script_CallWithErrorPair(
        [&](ScriptError* error) { ReportIfFailed(error, GlobalSettingsRecord_SetSizeValue(record, value)); });
}

void Settings_GetText(Utf16TextSpan* result) { ScriptText_SetResult(result, Record()->text); }

void Settings_SetText(Utf16TextSpan* text) {
    GlobalSettingsRecord* record = Record();
    ScriptTextArg arg(text);  // a null string is the empty text
    ShortString_Assign(record->text, arg.c_str(), arg.size());
}

void Settings_GetMetadata(Utf16TextSpan* key, Utf16TextSpan* result) {
    GlobalSettingsRecord* record = Record();
    Script_CallWithErrorPair([&](ScriptError* error) {
        ScriptTextArg keyArg(key);
        // The limit applies to the converted key in bytes. A refused key returns before the
        // lookup, leaving result as the caller passed it.
        if (keyArg.size() > kSettingsMetadataKeyLimit) {
            Script_MakeArgumentError(error, "The metadata key is longer than %d bytes.",
                                     static_cast<int>(kSettingsMetadataKeyLimit));
            return;
        }
        const std::string* value = GlobalSettingsRecord_FindMetadata(record, keyArg.text());
        // An absent key yields a null string, which scripts can tell apart from a stored empty
        // value.
        if (value == nullptr) {
            *result = {nullptr, 0};
        } else {
            Utf16Buffer_FromUtf8(result, value->data(), value->size());
        }
    });
}

void Settings_SetMetadata(Utf16TextSpan* key, Utf16TextSpan* value) {
    GlobalSettingsRecord* record = Record();
    Script_CallWithErrorPair([&](ScriptError* error) {
        ScriptTextArg keyArg(key);
        ScriptTextArg valueArg(value);
        // A value without data is passed on as a null pointer instead of an empty text; for the
        // record that means removing the key.
        const char* text = ScriptText_HasData(value) ? valueArg.c_str() : nullptr;
        ReportIfFailed(error, GlobalSettingsRecord_SetMetadata(record, keyArg.text(), text));
    });
}

void Settings_GetRecordText(Utf16TextSpan* result) {
    const ShortString* text = GlobalSettingsTextRecord_Refreshed();
    // Without a second record there is no text to refresh, and the script gets an empty string,
    // not null.
    ScriptText_SetResult(result, text != nullptr ? ShortString_CStr(*text) : "");
}

void Settings_Apply(Utf16TextSpan* text) {
    ScriptTextArg arg(text);
    SettingsApplyFn apply = g_globalSettingsServices->apply;
    // The hook is optional, and it receives null for a text without data so that it can tell this
    // from converted text.
    if (apply != nullptr) apply(ScriptText_HasData(text) ? arg.c_str() : nullptr);
}

void* Module_Alloc(int32_t size, int32_t alignment) {
    // Both arrive as i32 and widen with their sign; a negative size or
    // alignment would ask for an impossible block.
    if (size < 0 || alignment < 0) {
        Script_CallWithErrorPair([&](ScriptError* error) {
            Script_MakeArgumentError(error, "Module_Alloc: size %d and alignment %d must not be negative.",
                                     size, alignment);
        });
    }
    // A script's request the allocator cannot serve is answered with null,
    // never with the out-of-memory stop of engine allocations.
    const auto bytes = static_cast<size_t>(static_cast<int64_t>(size));
    const auto align = static_cast<size_t>(static_cast<int64_t>(alignment));
    // A power of two shares no bit with its predecessor: 16 & 15 is 0 and passes, 3 & 2 is 2 and
    // is refused. Zero passes as well, since 0 & anything is 0.
    if (align > kAllocMaxAlignment || (align & (align - 1)) != 0) return nullptr;
    // The block carries kModuleBlockLabel, and Module_Free releases under the same label; the two
    // must change together.
    return AllocLabeled(LabelledAllocator_Instance(), bytes, align, kModuleBlockLabel, 0, __FILE__,
                        kModuleAllocLine);
}

void Module_Free(void* block) {
    // Freeing null is allowed and does nothing, so scripts may pass on the null of a refused
    // allocation.
    if (block == nullptr) return;
    MemoryLabel_Release(block, kModuleBlockLabel, __FILE__, __LINE__);
}

void Settings_RefreshRecordText() { ScriptForwarder<&GlobalSettingsTextRecord_Refresh>::Call(); }

BindingTable Settings_Bindings() { return kSettingsBindings; }

void Settings_RegisterBindings() { BindingTable_Register(kSettingsBindings); }

}  // namespace orrery
