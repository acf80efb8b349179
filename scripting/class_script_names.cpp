#include "scripting/class_script_names.h"

#include <cstring>

namespace orrery {
namespace {

struct ClassScriptName {
    const char* name;        // as the design calls the class
    const char* registered;  // its record's name
};

// Every class whose two names differ. A name here must not be a
// registered name of its own: the record would be hidden from scripts.
constexpr ClassScriptName kClassScriptNames[] = {
    {"BoxProbeComponent", "EnvironmentProbe"},  // the probe as its script accessors see it
    {"CaptureProbe", "EnvironmentProbe"},       // the probe as its stored form sees it
    {"CellGrid", "CellGridComponent"},
    {"LightLike", "LightComponent"},
    {"ProbeVolumeGrid", "ProbeGridVolume"},
    {"PropertySheet", "PropertySheetComponent"},
    {"RectLayoutTransform", "RectLayoutComponent"},
    {"Renderer", "RendererComponent"},
    {"ArrayTexture", "Texture2DArray"},
    {"CubeArrayTexture", "CubemapArray"},
    {"MeshLike", "Mesh"},
    {"ProbeSetAsset", "ProbeSet"},
    {"RenderSettingsAsset", "RenderSettings"},
    {"RenderTargetTexture", "RenderTexture"},
    {"UpdatableRenderTargetTexture", "CustomRenderTexture"},
};

}  // namespace

const char* ClassScriptName_Registered(const char* name) {
    if (name == nullptr) return nullptr;
    for (const ClassScriptName& entry : kClassScriptNames)
        if (std::strcmp(entry.name, name) == 0) return entry.registered;
    return name;
}

}  // namespace orrery
