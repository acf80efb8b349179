// The least a camera's render path reads of a command buffer attached to one
// of its camera events; the command-buffer recorder fills it. Main thread.
#pragma once

#include <cstdint>

namespace orrery {

struct CameraCommandBuffer {
    uint32_t commandCount;
    uint8_t blocksDirectTarget;  // its commands need the camera to render through an intermediate
};

}  // namespace orrery
