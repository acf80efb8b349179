/*
 * Defines the two script-made audio classes and the functions that build them through their class
 * record's factory.
 */
#include "audio/audio_script_objects.h"

#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS_NO_SETTINGS(AudioPlainObject, RootClassDescriptor_Get(), 3960,
                                "made by a script, which keeps its state in the managed object")
ORRERY_ENGINE_CLASS_NO_SETTINGS(AudioEngineObject, RootClassDescriptor_Get(), 3961,
                                "made by a script, which keeps its state in the managed object; the name is copied with every object")

AudioEngineObject::AudioEngineObject(uint16_t label) : AudioScriptObject(label) { ShortString_InitWithLabel(name, label); }

// Pairs with ShortString_InitWithLabel in the constructor, which set name up under the object's
// label.
AudioEngineObject::~AudioEngineObject() { ShortString_Destroy(name); }

AudioPlainObject* AudioPlainObject_Create(uint16_t label) {
    // The cast is unchecked, so it holds only while this record's factory builds an
    // AudioPlainObject.
    return static_cast<AudioPlainObject*>(AudioPlainObject_Class()->factory(label, 0));
}

AudioEngineObject* AudioEngineObject_Create(uint16_t label) {
    return static_cast<AudioEngineObject*>(AudioEngineObject_Class()->factory(label, 0));
}

}  // namespace orrery
