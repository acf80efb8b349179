// The two further audio objects scripts construct beside the components:
// a small plain object (120 bytes) whose factory only clears it, and a
// larger one (224 bytes) whose engine constructor keeps a name under the
// object's label. Neither carries engine behaviour of its own in this build;
// their set-up steps record that they ran, so the construction order the
// script bindings follow stays observable.
//
//   AudioPlainObject* a = AudioPlainObject_Create(58);   // text "", enabled 1
//   AudioEngineObject* b = AudioEngineObject_Create(58); // name "" under 58
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"
#include "objects/types/class_record.h"

namespace orrery {

// The one empty text objects point at until they get one of their own.
inline constexpr char kAudioEmptyText[] = "";

// What both kinds share: their set-up steps only record that they ran (and
// whether a managed object was bound by the time of the state step).
class AudioScriptObject : public EngineObject {
public:
    using EngineObject::EngineObject;
    void SetUp() override { ++setUps; }
    void SetUpWithMode(int32_t mode) override {
        stateMode = mode;
        boundAtStateMode = managedHandle != 0 ? 1 : 0;
    }

    int32_t setUps = 0;
    int32_t stateMode = 0;
    uint8_t boundAtStateMode = 0;
};

class AudioPlainObject : public AudioScriptObject {
public:
    explicit AudioPlainObject(uint16_t label) : AudioScriptObject(label) {}
    const ClassRecord* ClassDescriptor() const override;

    const char* text = kAudioEmptyText;
    uint8_t enabled = 1;
    // Engine-side fields scripts never read; cleared by the factory.
    uint64_t cleared[7] = {};
};
inline constexpr size_t kAudioPlainObjectSize = 120;
static_assert(sizeof(AudioPlainObject) == kAudioPlainObjectSize);
ClassRecord* AudioPlainObject_Class();

class AudioEngineObject : public AudioScriptObject {
public:
    explicit AudioEngineObject(uint16_t label);
    ~AudioEngineObject() override;
    const ClassRecord* ClassDescriptor() const override;
    const char* GetName() const override { return ShortString_CStr(name); }
    void SetName(const char* text) override { ShortString_AssignCString(name, text != nullptr ? text : ""); }

    ShortString name;
    uint64_t cleared[17] = {};
};
inline constexpr size_t kAudioEngineObjectSize = 224;
static_assert(sizeof(AudioEngineObject) == kAudioEngineObjectSize);
ClassRecord* AudioEngineObject_Class();

// The classes' factories: the object under the label, not yet registered.
AudioPlainObject* AudioPlainObject_Create(uint16_t label);
AudioEngineObject* AudioEngineObject_Create(uint16_t label);

}  // namespace orrery
