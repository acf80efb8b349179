// Binding entry points by name: the binding hook installed at start-up records
// each entry point the managed runtime may call, and the export table's
// lookup answers from here.
// Registration happens on the main thread during start-up; lookups may come
// from any thread afterwards.
#pragma once

#include <cstddef>

namespace orrery {

// Returns false (and keeps the first) when the name is already registered.
bool EntryPoints_Register(const char* name, void* function);
// EntryPoints_Register in the shape of a binding hook.
void EntryPoints_RecordBinding(const char* name, void* function);
// Registered entry points first; a name not registered here is asked of the
// fallback (the native function table, once it exists).
void* EntryPoints_Find(const char* name);
using EntryPointsFallback = void* (*)(const char* name);
void EntryPoints_SetFallback(EntryPointsFallback fallback);
size_t EntryPoints_Count();
// Name of the index-th registered entry point, in registration order.
const char* EntryPoints_NameAt(size_t index);
void EntryPoints_Clear();

}  // namespace orrery
