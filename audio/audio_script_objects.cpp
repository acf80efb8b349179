#include "audio/audio_script_objects.h"

#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(AudioPlainObject, RootClassDescriptor_Get(), 3960, kClassPlain)
ORRERY_ENGINE_CLASS(AudioEngineObject, RootClassDescriptor_Get(), 3961, kClassPlain)

AudioEngineObject::AudioEngineObject(uint16_t label) : AudioScriptObject(label) { ShortString_InitWithLabel(name, label); }

AudioEngineObject::~AudioEngineObject() { ShortString_Destroy(name); }

AudioPlainObject* AudioPlainObject_Create(uint16_t label) {
    return static_cast<AudioPlainObject*>(AudioPlainObject_Class()->factory(label, 0));
}

AudioEngineObject* AudioEngineObject_Create(uint16_t label) {
    return static_cast<AudioEngineObject*>(AudioEngineObject_Class()->factory(label, 0));
}

}  // namespace orrery
