/*
 * Passes objects to an installed store and builds the paths they are stored under. The service
 * pointer and the project folder are plain globals without a lock, matching main-thread use.
 */
#include "services/platform/asset_service.h"

#include <vector>

#include "services/logging/log_report.h"

namespace orrery {

namespace {

const AssetService* g_installed = nullptr;
std::string g_projectFolder;

}  // namespace

// Only the pointer is kept, so the service must stay alive until it is replaced or uninstalled.
void AssetService_Install(const AssetService* service) { g_installed = service; }

bool AssetService_StoreObject(int32_t instanceId, const char* path) {
    if (g_installed == nullptr) {
        LogReport_Simple("No asset service is installed: the object cannot be stored", __FILE__, __LINE__,
                         instanceId);
        return false;
    }
    return g_installed->store(path, g_installed->objectText(instanceId));
}

const char* ProjectFolder_Get() { return g_projectFolder.c_str(); }

void ProjectFolder_Set(const char* folder) { g_projectFolder = folder != nullptr ? folder : ""; }

// Resolves the name on its text alone, without touching the disk: "./a//b/../c.asset" pushes a and
// b, drops b at "..", then pushes c.asset.
bool ProjectPath_Join(const char* folder, const char* name, std::string* out) {
    const std::string text = name != nullptr ? name : "";
    if (text.empty() || text[0] == '/') return false;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        if (part == "..") {
            // Nothing is left to take back, so this ".." would climb above the folder.
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    // A name such as "a/.." resolves to the folder itself, which is no file.
    if (parts.empty()) return false;
    std::string path = folder != nullptr ? folder : "";
    for (const std::string& part : parts) {
        if (!path.empty() && path.back() != '/') path += '/';
        path += part;
    }
    *out = path;
    return true;
}

}  // namespace orrery
