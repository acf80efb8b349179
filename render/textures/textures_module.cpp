#include "render/textures/textures_module.h"

#include "render/textures/cube_texture.h"
#include "serialize/class_transfer_table.h"

namespace orrery {

bool Textures_Install() {
    ClassTransferTable_Register(CubeTexture_GetClass(),
                                &kCloneEntriesOf<CubeTexture, CubeTexture_TransferWrite,
                                                 CubeTexture_TransferRead, CubeTexture_RemapIds>);
    return true;
}

void Textures_Uninstall() { ClassTransferTable_Unregister(CubeTexture_GetClass()); }

}  // namespace orrery
