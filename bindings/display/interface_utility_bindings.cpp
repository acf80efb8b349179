#include "bindings/display/interface_utility_bindings.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/memory/memory_label.h"
#include "display/interface_layer/interface_utilities.h"
#include "display/interface_layer/per_context_manager.h"
#include "math/projective_point.h"
#include "platform/clipboard.h"
#include "platform/thread.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/utf16_text.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace script {
namespace {

constexpr int32_t kClipboardOpenAttempts = 5;
constexpr uint32_t kClipboardRetryMilliseconds = 10;
constexpr MemoryLabel kClipboardTextLabel = 75;
constexpr float kRatioNumerator = 96.0f;

// Another program may hold the clipboard for a moment: try a few times.
bool OpenClipboard() {
    for (int32_t attempt = 1;; ++attempt) {
        if (Clipboard_Open()) return true;
        if (attempt == kClipboardOpenAttempts) return false;
        Platform_SleepMilliseconds(kClipboardRetryMilliseconds);
    }
}

// The clipboard block's text up to its zero, never past the block.
void ReadClipboardText(ShortString& text) {
    ClipboardMemory* memory = Clipboard_GetData(kClipboardUnicodeText);
    if (memory == nullptr) return;
    const auto* units = static_cast<const char16_t*>(ClipboardMemory_Lock(memory));
    if (units == nullptr) return;
    const size_t limit = ClipboardMemory_Size(memory) / sizeof(char16_t);
    size_t u = 0;
    while (u < limit && units[u] != 0) ++u;
    const size_t bytes = 4 * u + 1;
    char* buffer = static_cast<char*>(MemoryLabel_Allocate(bytes, 1, kClipboardTextLabel, __FILE__, __LINE__));
    const size_t written = Utf16_EncodeUtf8Into(units, u, buffer);
    buffer[written] = 0;
    ShortString_Assign(text, buffer, std::strlen(buffer));
    MemoryLabel_Release(buffer, kClipboardTextLabel, __FILE__, __LINE__);
    ClipboardMemory_Unlock(memory);
}

void Clipboard_GetText(ScriptStringView* out) {
    ShortString text;
    ShortString_InitWithLabel(text, kClipboardTextLabel);
    if (Clipboard_IsFormatAvailable(kClipboardUnicodeText) && OpenClipboard()) {
        ReadClipboardText(text);
        Clipboard_Close();
    }
    Utf16Buffer_FromUtf8(out, ShortString_CStr(text), ShortString_Size(text));
    ShortString_Destroy(text);
}

void Clipboard_SetText(const ScriptStringView* value) {
    ScriptTextArg text(value);
    const size_t n = text.size();
    if (!OpenClipboard()) return;
    Clipboard_Empty();
    ClipboardMemory* memory = ClipboardMemory_Allocate(kClipboardMovableMemory, 2 * (n + 1));
    if (memory == nullptr) {
        Clipboard_Close();
        return;
    }
    auto* units = static_cast<char16_t*>(ClipboardMemory_Lock(memory));
    Utf16_ConvertInto({text.c_str(), n}, units, n + 1);
    ClipboardMemory_Unlock(memory);
    if (!Clipboard_SetData(kClipboardUnicodeText, memory)) ClipboardMemory_Free(memory);
    Clipboard_Close();
}

// Objects go to scripts as their cached wrappers (made on first use).
ScriptObject* Wrapper(EngineObject* object) {
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, object);
    return wrapper;
}
ScriptObject* InterfaceLayer_GetContextDefaultObject() { return Wrapper(ContextDefaultObject_Get()); }
template <int32_t Which>
ScriptObject* GetBuiltin() {
    return Wrapper(InterfaceBuiltin_Get(Which));
}
void InterfaceLayer_SetDefaultObject(const EngineObject* object) {
    g_interfaceDefaultObjectId = object != nullptr ? object->instanceId : 0;
}
ScriptObject* InterfaceLayer_GetDefaultObject() { return Wrapper(InterfaceDefaultObject_Get()); }
void InterfaceLayer_GetInstanceId(int32_t* out, const EngineObject* object) {
    *out = object != nullptr ? object->instanceId : 0;
}

// A context without an owner record is reported; it then has no owner object.
ScriptObject* OwnerObject(int32_t key) {
    const ContextOwnerRecord* owner = ContextOwner_Find(key);
    if (owner == nullptr) {
        std::string message;
        FormatString(message, "The interface context %d has no owner record", key);
        LogRecord record;
        record.message = message.c_str();
        record.file = __FILE__;
        record.line = 77;
        record.kind = 17;
        record.instanceId = -1;
        LogReport(record);
        return nullptr;
    }
    return ManagedHandle_Target(owner->managedHandle);
}
ScriptObject* InterfaceLayer_GetOwnerObject() { return OwnerObject(0); }
ScriptObject* InterfaceLayer_GetOwnerEngineObject(int32_t key) {
    ScriptObject* managed = nullptr;
    ScriptText_HoldReference(&managed, OwnerObject(key));
    // The owner may be any managed object; only a wrapper has a native one.
    EngineObject* native = ManagedObject_IsEngineWrapper(managed) ? ManagedToNativeObject(managed) : nullptr;
    return native != nullptr ? Wrapper(native) : nullptr;
}

void InterfaceLayer_RemoveState(int32_t id) { IdKeyedStateMap_Remove(id); }
void InterfaceLayer_ReleaseState(int32_t id) { IdKeyedStateMap_ReleaseEntry(id); }

void QuadValueRecord_GetValue(const QuadValueRecord* record, void* out) {
    if (record == nullptr) {
        std::memset(out, 0, 16);
        return;
    }
    std::memcpy(out, &record->value, 16);
}
void QuadValueRecord_SetValue(QuadValueRecord* record, const void* value) {
    if (record != nullptr) std::memcpy(&record->value, value, 16);
}

uint8_t InterfaceLayer_GetSettingsFlag() { return InterfaceLayerSettings_Get()->flag; }
void InterfaceLayer_SetSettingsFlag(uint8_t value) { InterfaceLayerSettings_Get()->flag = value != 0 ? 1 : 0; }
uint8_t InterfaceLayer_GetGlobalFlag() { return g_interfaceGlobalFlag; }
void InterfaceLayer_SetGlobalFlag(uint8_t value) { g_interfaceGlobalFlag = value != 0 ? 1 : 0; }

void InterfaceLayer_TransformPoint(const Vector3f* point, const float* matrix, Vector3f* out) {
    Matrix4x4_MultiplyPoint3(matrix, out, point);
}
// The rectangle through the current context's layout transform, with its
// size as whole pixels.
void InterfaceLayer_RectWithIntegerSize(const RectF* rect, int32_t* width, int32_t* height, RectF* out) {
    RectF first;
    float second[4];
    RectLayout_Apply(&first, *rect, PerContextManager_Get()->clipStack.localToOuter, second);
    *width = static_cast<int32_t>(std::fabs(second[2]));
    *height = static_cast<int32_t>(std::fabs(second[3]));
    *out = first;
}

float InterfaceLayer_GetRatio() { return kRatioNumerator / static_cast<float>(Platform_DisplayDotsPerInch()); }
uint32_t InterfaceLayer_GetDoubleClickTime() { return Platform_DoubleClickMilliseconds(); }

// Kept for scripts that still call them: they answer nothing and keep nothing.
void InterfaceLayer_GetTooltip(ScriptObject* a, ScriptObject* b, ScriptStringView* out) {
    ScriptObject* locals[2];
    ScriptText_HoldReference(&locals[0], a);
    ScriptText_HoldReference(&locals[1], b);
    Utf16Buffer_FromUtf8(out, "", 0);
}
void InterfaceLayer_SetTooltip(const ScriptStringView* value) { ScriptTextArg discarded(value); }

}  // namespace
}  // namespace script

namespace {

using namespace script;

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(Clipboard_GetText),
    ORRERY_SCRIPT_ENTRY(Clipboard_SetText),
    ORRERY_SCRIPT_ENTRY(InterfaceLayer_GetContextDefaultObject),
    Binding("InterfaceLayer_GetBuiltinObject1", &GetBuiltin<0>),
    Binding("InterfaceLayer_GetBuiltinObject2", &GetBuiltin<1>),
    Binding("InterfaceLayer_GetBuiltinObject3", &GetBuiltin<2>),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(InterfaceLayer_SetDefaultObject),
    ORRERY_SCRIPT_ENTRY(InterfaceLayer_GetDefaultObject),
    ORRERY_SCRIPT_ENTRY(InterfaceLayer_GetInstanceId),
    ORRERY_SCRIPT_ENTRY(InterfaceLayer_GetOwnerObject),
    ORRERY_SCRIPT_ENTRY(InterfaceLayer_GetOwnerEngineObject),
    ORRERY_SCRIPT_ENTRY(InterfaceLayer_RemoveState),
    ORRERY_SCRIPT_ENTRY(InterfaceLayer_ReleaseState),
    Binding("QuadValueRecord_Create", &ScriptForwarder<&orrery::QuadValueRecord_Create>::Call),
    ORRERY_SCRIPT_ENTRY(QuadValueRecord_GetValue),
    ORRERY_SCRIPT_ENTRY(QuadValueRecord_SetValue),
    ORRERY_SCRIPT_ENTRY(InterfaceLayer_GetSettingsFlag),
    ORRERY_SCRIPT_ENTRY(InterfaceLayer_SetSettingsFlag),
    ORRERY_SCRIPT_ENTRY(InterfaceLayer_GetGlobalFlag),
    ORRERY_SCRIPT_ENTRY(InterfaceLayer_SetGlobalFlag),
    ORRERY_SCRIPT_ENTRY(InterfaceLayer_TransformPoint),
    ORRERY_SCRIPT_ENTRY(InterfaceLayer_RectWithIntegerSize),
    ORRERY_SCRIPT_ENTRY(InterfaceLayer_GetRatio),
    ORRERY_SCRIPT_ENTRY(InterfaceLayer_GetDoubleClickTime),
    ORRERY_SCRIPT_ENTRY(InterfaceLayer_GetTooltip),
    ORRERY_SCRIPT_ENTRY(InterfaceLayer_SetTooltip),
};

}  // namespace

BindingTable InterfaceUtilityBindings_Table() { return kBindings; }

void InterfaceUtilityBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
