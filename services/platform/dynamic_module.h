// Native modules loaded at run time (shared objects over dlopen), and the
// mapping of a module name to its file inside the configured module
// directories. A name never selects a path of its own: names holding a path
// separator or ".." are refused.
#pragma once

#include <string>
#include <vector>

namespace orrery {

using DynamicModuleHandle = void*;

// Null when the module cannot be opened.
DynamicModuleHandle DynamicModule_Open(const char* path);
// Null when the symbol is absent or the handle is null.
void* DynamicModule_FindSymbol(DynamicModuleHandle handle, const char* name);
void DynamicModule_Close(DynamicModuleHandle handle);

// Path of the module called name in the first configured directory that holds
// it (as name, libname.so or name.so); empty when none does or the name is
// refused (the refusal is logged).
std::string DynamicModule_PathForName(const char* name);
bool DynamicModule_IsAcceptableName(const char* name);

void DynamicModule_SetDirectories(std::vector<std::string> directories);
const std::vector<std::string>& DynamicModule_Directories();

}  // namespace orrery
