#include "library/binding_folders.h"

#include "bindings/core/core_bindings.h"
#include "bindings/objects/objects_bindings.h"
#include "bindings/serialize/serialize_bindings.h"
#include "bindings/math/math_bindings.h"
#include "bindings/scripting/scripting_bindings.h"
#include "bindings/image/image_bindings.h"
#include "bindings/gfx/gfx_bindings.h"
#include "bindings/render/render_bindings.h"
#include "bindings/components/components_bindings.h"
#include "bindings/physics2d/physics2d_bindings.h"
#include "bindings/navigation/navigation_bindings.h"
#include "bindings/simulation/simulation_bindings.h"
#include "bindings/animation/animation_bindings.h"
#include "bindings/audio/audio_bindings.h"
#include "bindings/text/text_bindings.h"
#include "bindings/net/net_bindings.h"
#include "bindings/nodes/nodes_bindings.h"
#include "bindings/display/display_bindings.h"

namespace orrery {

// In the order of the module layers. No entry point name is registered by two
// folders, so the order decides only the order of the registered list, which
// the registered-entry-points test pins.
std::span<const BindingFolder> Library_BindingFolders() {
    static const BindingFolder kFolders[] = {
        CoreBindings_Folder(),
        ObjectsBindings_Folder(),
        SerializeBindings_Folder(),
        MathBindings_Folder(),
        ScriptingBindings_Folder(),
        ImageBindings_Folder(),
        GfxBindings_Folder(),
        RenderBindings_Folder(),
        ComponentsBindings_Folder(),
        Physics2DBindings_Folder(),
        NavigationBindings_Folder(),
        SimulationBindings_Folder(),
        AnimationBindings_Folder(),
        AudioBindings_Folder(),
        TextBindings_Folder(),
        NetBindings_Folder(),
        NodesBindings_Folder(),
        DisplayBindings_Folder(),
    };
    return kFolders;
}

}  // namespace orrery
