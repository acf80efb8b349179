/*
 * Keeps one log object whose file opens lazily: setting a path only stores it, and the next write
 * opens that file for appending. Install must run before the log is used, and uninstall closes the
 * stream and also drops the callback pointer.
 */
#include "nodes/module_log_file.h"

#include <string>

namespace orrery {
namespace {
ModuleLogFile* g_moduleLog = nullptr;
void* g_callbackObject = nullptr;
}  // namespace

const NodeErrorDescriptor kNodeErrorLogFile{NodeErrorKind::Operation, "The module log file cannot be written"};

ModuleLogFile* ModuleLogFile_Get() { return g_moduleLog; }

void ModuleLogFile_Install() {
    if (g_moduleLog != nullptr) return;
    g_moduleLog = new ModuleLogFile;
    ShortString_InitDefault(g_moduleLog->path);
    // A null stream means closed, which is how the first write knows to open the file.
    g_moduleLog->stream = nullptr;
}

void ModuleLogFile_Uninstall() {
    if (g_moduleLog == nullptr) return;
    if (g_moduleLog->stream != nullptr) std::fclose(g_moduleLog->stream);
    ShortString_Destroy(g_moduleLog->path);
    delete g_moduleLog;
    g_moduleLog = nullptr;
    g_callbackObject = nullptr;
}

void ModuleLog_SetPath(ModuleLogFile* log, std::string_view path) {
    // This view borrows the stored path, so the comparison has to come before the assignment
    // below.
    const std::string_view current(ShortString_CStr(log->path), ShortString_Size(log->path));
    if (current == path) return;
    if (log->stream != nullptr) {
        std::fflush(log->stream);
        std::fclose(log->stream);
        log->stream = nullptr;
    }
    ShortString_Assign(log->path, path.data(), path.size());
}

void ModuleLog_Write(ModuleLogFile* log, std::string_view text, NodeError* error) {
    if (log->stream == nullptr && !ShortString_IsEmpty(log->path))
        log->stream = std::fopen(ShortString_CStr(log->path), "a");
    // Reached with an empty path or after a failed open; the next write tries again.
    if (log->stream == nullptr) {
        NodeError_Set(error, kNodeErrorLogFile);
        return;
    }
    if (std::fwrite(text.data(), 1, text.size(), log->stream) != text.size() || std::fputc('\n', log->stream) == EOF)
        NodeError_Set(error, kNodeErrorLogFile);
}

void ModuleLog_Flush(ModuleLogFile* log) {
    if (log->stream != nullptr) std::fflush(log->stream);
}

void ModuleService_SetCallbackObject(void* native) { g_callbackObject = native; }
void* ModuleService_CallbackObject() { return g_callbackObject; }

}  // namespace orrery
