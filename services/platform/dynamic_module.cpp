/*
 * Wraps dlopen, dlsym and dlclose with null checks, and finds a module's file from its bare name.
 * The lookup first checks the name, then searches the configured directories and returns a path;
 * it loads nothing, so the caller passes that path to the open function.
 */
#include "services/platform/dynamic_module.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <string_view>

#include "services/logging/log_report.h"

namespace orrery {
namespace {

std::vector<std::string>& Directories() {
    static std::vector<std::string> directories;
    return directories;
}

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

DynamicModuleHandle DynamicModule_Open(const char* path) {
    if (path == nullptr || *path == '\0') return nullptr;
    // RTLD_NOW makes a module with unresolved functions fail here and not at a later call;
    // RTLD_LOCAL keeps its symbols from resolving references in modules loaded afterwards.
    return ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void* DynamicModule_FindSymbol(DynamicModuleHandle handle, const char* name) {
    if (handle == nullptr || name == nullptr) return nullptr;
    return ::dlsym(handle, name);
}

void DynamicModule_Close(DynamicModuleHandle handle) {
    if (handle != nullptr) ::dlclose(handle);
}

bool DynamicModule_IsAcceptableName(const char* name) {
    if (name == nullptr || *name == '\0') return false;
    const std::string_view text(name);
    // Two dots are refused anywhere in the name, so "x..y" fails too.
    return text.find_first_of("/\\") == std::string_view::npos && text.find("..") == std::string_view::npos;
}

std::string DynamicModule_PathForName(const char* name) {
    if (!DynamicModule_IsAcceptableName(name)) {
        std::string message = "Refusing to load native module '";
        message += name == nullptr ? "" : name;
        message += "': a module name may not hold a path";
        LogReport_Simple(message.c_str(), __FILE__, __LINE__);
        return {};
    }
    const std::string base(name);
    // Directory order outranks spelling: for "physics", physics.so in the first directory wins
    // over libphysics.so in the second.
    for (const std::string& directory : Directories()) {
        for (const std::string& file : {base, "lib" + base + ".so", base + ".so"}) {
            std::string path = directory + "/" + file;
            if (IsRegularFile(path)) return path;
        }
    }
    return {};
}

void DynamicModule_SetDirectories(std::vector<std::string> directories) {
    Directories() = std::move(directories);
}

const std::vector<std::string>& DynamicModule_Directories() { return Directories(); }

}  // namespace orrery
