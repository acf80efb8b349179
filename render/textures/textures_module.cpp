#include "render/textures/textures_module.h"

#include "render/textures/cube_texture.h"
#include "serialize/class_transfer_table.h"
#include "serialize/engine_classes.h"

namespace orrery {

std::span<const EngineClass> Textures_Classes() {
    static const EngineClass kClasses[] = {
        {CubeTexture_Class(),
         &kCloneEntriesOf<CubeTexture, CubeTexture_TransferWrite, CubeTexture_TransferRead, CubeTexture_RemapIds>},
    };
    return kClasses;
}

bool Textures_Install() {
    EngineClasses_Register(Textures_Classes());
    return true;
}

void Textures_Uninstall() { EngineClasses_Unregister(Textures_Classes()); }

}  // namespace orrery
