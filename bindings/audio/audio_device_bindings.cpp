/*
 * Lets scripts find input devices, run input sessions and move the audio context in and out of its
 * capture mode. The calls look up the context each time and keep no state here. Results that are
 * not plain numbers or flags are converted on the way out: device names become a managed string
 * array, a started input's id becomes an object reference, and capture records are rebuilt as
 * managed ones.
 */
#include "bindings/audio/audio_device_bindings.h"

#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_context.h"
#include "audio/audio_emitter.h"
#include "bindings/audio/audio_script_support.h"
#include "scripting/binding_support.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace script {
namespace {

// Outside the audio module's lifetime every call answers its neutral value.
AudioContext* Context() { return orrery::AudioContext_Get(); }

int32_t AudioContext_FindDeviceIndex(ScriptStringView* name) {
    // Holds the converted text, so it has to stay alive until the engine call that uses its c_str
    // has returned.
    ScriptTextArg text(name);
    AudioContext* c = Context();
    // The neutral value is -1 because 0 would read as the first device.
    return c != nullptr ? orrery::AudioContext_FindDeviceIndex(c, text.c_str()) : -1;
}
ScriptObject* AudioContext_GetDeviceNames() {
    AudioContext* c = Context();
    // Owns the strings until the function returns. The pointers collected below lead into them, so
    // this vector must stay unchanged until the managed array has been built.
    const std::vector<std::string> names =
        c != nullptr ? orrery::AudioContext_GetDeviceNames(c) : std::vector<std::string>{};
    std::vector<const char*> texts;
    texts.reserve(names.size());
    // The loop variable has to be a reference: with a copy, each stored pointer would dangle as
    // soon as its iteration ended.
    for (const std::string& name : names) texts.push_back(name.c_str());
    const CStringArray native{texts.data(), texts.size()};
    ScriptObject* array = nullptr;
    CStringArray_ToManaged(&array, &native);
    return array;
}
ScriptObject* AudioContext_StartInput(int32_t device, uint8_t loop, float seconds, int32_t rate) {
    AudioContext* c = Context();
    if (c == nullptr) return nullptr;
    const int32_t id = orrery::AudioContext_StartInput(c, device, Script_BoolArgument(loop), seconds, rate);
    // The engine answers with an instance id, and the script receives the object that id stands
    // for.
    return ObjectReferenceProperty::Get(id);
}
void AudioContext_EndInput(int32_t device) {
    if (AudioContext* c = Context()) orrery::AudioContext_EndInput(c, device);
}
bool AudioContext_IsInputActive(int32_t device) {
    AudioContext* c = Context();
    return c != nullptr && orrery::AudioContext_IsInputActive(c, device);
}
int32_t AudioContext_GetInputPosition(int32_t device) {
    AudioContext* c = Context();
    return c != nullptr ? orrery::AudioContext_GetInputPosition(c, device) : 0;
}
void AudioContext_GetInputCaps(int32_t device, int32_t* a, int32_t* b) {
    // Takes the value of an output the caller left null, so the engine gets two writable addresses
    // in every case. If both are null they share this variable, which does no harm because its
    // content is dropped.
    int32_t none = 0;
    if (AudioContext* c = Context())
        orrery::AudioContext_GetInputCaps(c, device, a != nullptr ? a : &none, b != nullptr ? b : &none);
}
bool AudioContext_HasInputState() {
    AudioContext* c = Context();
    return c != nullptr && orrery::AudioContext_HasInputState(c);
}
bool AudioContext_BeginCapture() {
    AudioContext* c = Context();
    return c != nullptr && orrery::AudioContext_BeginCapture(c);
}
// The way back out of the capture mode: the saved output settings return.
void AudioContext_EndCapture() {
    if (AudioContext* c = Context()) orrery::AudioContext_EndCapture(c);
}
int32_t AudioContext_GetCaptureFrames() {
    AudioContext* c = Context();
    return c != nullptr ? orrery::AudioContext_GetCaptureFrames(c) : 0;
}
// The emitter, value and number are passed on unchanged; only the flag is converted, from a byte
// to a bool.
bool AudioContext_AttachCaptureRecord(AudioEmitter* emitter, void* value, int32_t number, uint8_t flag) {
    AudioContext* c = Context();
    return c != nullptr && orrery::AudioContext_AttachCaptureRecord(c, emitter, value, number,
                                                                    Script_BoolArgument(flag));
}
// The engine's records become managed ones of the same 32-byte layout; the
// three references go through the write barrier, the native list is freed.
inline constexpr char kAudioCaptureListClassName[] = "AudioCaptureListRecord";
// The two integers share one 8-byte word between the references, which with 8-byte pointers gives
// 8 + 8 + 4 + 4 + 8 = 32 bytes and no padding.
struct ManagedCaptureListRecord {
    ScriptObject* referenceA;
    ScriptObject* referenceB;
    int32_t valueA;
    int32_t valueB;
    ScriptObject* referenceC;
};
// Compares sizes only. A change in the order of the fields would pass unnoticed, so the order must
// be kept in step with the managed class by hand.
static_assert(sizeof(ManagedCaptureListRecord) == sizeof(AudioCaptureListRecord));
ScriptObject* AudioContext_GetCaptureList() {
    LabeledArray<AudioCaptureListRecord> records;
    LabeledArray_Init(records, kMemoryLabelTemp);
    // Without a context the list stays empty as initialised, and the script gets an array of
    // length zero rather than null.
    if (AudioContext* c = Context()) orrery::AudioContext_GetCaptureList(c, &records);
    if (records.count > static_cast<uint64_t>(INT32_MAX)) {
        // The count is saved and the list freed before the error is raised, because the free at
        // the end of the function is not reached on this path.
        const auto n = static_cast<int64_t>(records.count);
        LabeledArray_Free(records);
        ManagedArray_RaiseBadLength("Capture list", n, INT32_MAX);
    }
    ScriptClass* recordClass =
        ManagedClass_Require(kAudioClassImage, kAudioClassNamespace, kAudioCaptureListClassName);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), recordClass,
                                                       static_cast<uint32_t>(records.count)));
    auto* elements = reinterpret_cast<ManagedCaptureListRecord*>(ScriptArray_Data(array));
    for (uint64_t i = 0; i < records.count; ++i) {
        const AudioCaptureListRecord& record = records.data[i];
        ManagedCaptureListRecord& element = elements[i];
        // The integers can be assigned directly; only the references need the slot store.
        element.valueA = record.valueA;
        element.valueB = record.valueB;
        ScriptSlot_Store(&element.referenceA, static_cast<ScriptObject*>(record.referenceA));
        ScriptSlot_Store(&element.referenceB, static_cast<ScriptObject*>(record.referenceB));
        ScriptSlot_Store(&element.referenceC, static_cast<ScriptObject*>(record.referenceC));
    }
    LabeledArray_Free(records);
    return array;
}

}  // namespace
}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(AudioContext_FindDeviceIndex),   ORRERY_SCRIPT_ENTRY(AudioContext_GetDeviceNames),
    ORRERY_SCRIPT_ENTRY(AudioContext_StartInput),        ORRERY_SCRIPT_ENTRY(AudioContext_EndInput),
    ORRERY_SCRIPT_ENTRY(AudioContext_IsInputActive),     ORRERY_SCRIPT_ENTRY(AudioContext_GetInputPosition),
    ORRERY_SCRIPT_ENTRY(AudioContext_GetInputCaps),      ORRERY_SCRIPT_ENTRY(AudioContext_HasInputState),
    ORRERY_SCRIPT_ENTRY(AudioContext_BeginCapture),      ORRERY_SCRIPT_ENTRY(AudioContext_EndCapture),
    ORRERY_SCRIPT_ENTRY(AudioContext_GetCaptureFrames),
    ORRERY_SCRIPT_ENTRY(AudioContext_AttachCaptureRecord), ORRERY_SCRIPT_ENTRY(AudioContext_GetCaptureList),
};

}  // namespace

// Refers to the static table above, so it remains valid after the call and matches what is
// registered.
BindingTable AudioDeviceBindings_Table() { return kBindings; }

void AudioDeviceBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
