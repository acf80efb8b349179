// The asset service that stores objects as asset files, and the project
// folder they go into. The editor side installs the service; without it
// nothing can be stored. Main thread.
//
//   std::string path;
//   if (ProjectPath_Join(ProjectFolder_Get(), name, &path))
//       AssetService_StoreObject(id, path.c_str());
#pragma once

#include <cstdint>
#include <string>

namespace orrery {

struct AssetService {
    // The stored text of the object with this instance id.
    std::string (*objectText)(int32_t instanceId);
    // Writes the text to the path; answers whether it was stored.
    bool (*store)(const char* path, const std::string& text);
};

// Null uninstalls.
void AssetService_Install(const AssetService* service);
// False with a report when no service is installed; otherwise the service's answer.
bool AssetService_StoreObject(int32_t instanceId, const char* path);

// "" until set.
const char* ProjectFolder_Get();
void ProjectFolder_Set(const char* folder);

// folder + "/" + name with "." and empty components dropped and ".." taken
// back. False (out untouched) for an absolute name or one whose ".." leave
// the folder: a name can only reach files inside it.
bool ProjectPath_Join(const char* folder, const char* name, std::string* out);

}  // namespace orrery
