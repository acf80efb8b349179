// Built-in resources by name: the graphics start-up registers the textures
// and objects it creates, and code that needs one by name (overlay images)
// finds it here. Main thread.
#pragma once

#include <cstddef>

namespace orrery {

// The object is an engine object, kept untyped.
void BuiltinResources_Register(const char* name, void* object);
void BuiltinResources_Unregister(const char* name);
void BuiltinResources_Register(const char* name, size_t length, void* object);
// The registered resource, null when none has that name.
void* BuiltinResources_Find(const char* name, size_t length);
// The resource manager's load of a built-in by name: the registered
// resource (callers check its class), null when none has that name.
void* BuiltinResources_Load(const char* name, size_t length);
void BuiltinResources_Clear();

}  // namespace orrery
