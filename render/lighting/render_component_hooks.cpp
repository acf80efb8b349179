#include "render/lighting/render_component_hooks.h"

namespace orrery {

RenderComponentHooks& RenderComponentHooks_Get() {
    static RenderComponentHooks hooks;
    return hooks;
}

}  // namespace orrery
