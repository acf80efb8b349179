// The node-tree module's text log: one file at a path scripts choose, opened
// for appending on the first write after the path is set, and a module
// service that keeps the native side of a script's callback object.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "core/strings/short_string.h"
#include "nodes/node_error.h"

namespace orrery {

struct ModuleLogFile {
    ShortString path;
    std::FILE* stream;  // open while non-null
};

// The module's log and callback service; null before install.
ModuleLogFile* ModuleLogFile_Get();
void ModuleLogFile_Install();
void ModuleLogFile_Uninstall();

// A path that differs from the current one flushes and closes an open file
// first; the same path again changes nothing.
void ModuleLog_SetPath(ModuleLogFile* log, std::string_view path);
// Appends the text as one line, opening the file when it is closed.
void ModuleLog_Write(ModuleLogFile* log, std::string_view text, NodeError* error);
void ModuleLog_Flush(ModuleLogFile* log);

// The native counterpart of the script's callback object, or null.
void ModuleService_SetCallbackObject(void* native);
void* ModuleService_CallbackObject();

extern const NodeErrorDescriptor kNodeErrorLogFile;

}  // namespace orrery
