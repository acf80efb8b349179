// What the render side needs from the renderable components above it,
// reached through a table the components module fills at start-up
// (Components_Install) and clears at shutdown. A null entry answers with the
// documented fallback.
#pragma once

#include "render/lighting/light_settings.h"

namespace orrery {

struct RenderComponentHooks {
    // Half size of the box around an area light (types 3 and 7); null: no box.
    float (*lightExtent)(const LightSettings* light) = nullptr;
};

RenderComponentHooks& RenderComponentHooks_Get();

}  // namespace orrery
