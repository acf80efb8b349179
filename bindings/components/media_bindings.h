// Scripts create and drive media player back ends, open and release them
// through the registry, and ask whether a video decoder is available. These
// entry points receive the back end's or the registry's own address.
#pragma once

#include "components/media/versioned_media_object.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// Attaches the back end to the object with its loop flag and answers true;
// a null object fills the error with a null-reference error instead.
bool VersionedMediaObject_Operation(VersionedMediaObject* object, MediaPlayerBackend* backend, bool loop,
                                    ScriptError* error);

// True when the platform's decoder enumeration finds a decoder that
// activates; every object it handed out is released on every path.
bool MediaDecoderProbe();

BindingTable MediaBindings_Bindings();
void MediaBindings_RegisterBindings();

}  // namespace orrery
