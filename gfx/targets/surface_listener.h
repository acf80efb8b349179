// An optional listener told about the surfaces of render textures whose
// surfaces are listened to, as they are destroyed: it receives what the
// device answered for each surface. Absent unless a layer installs one.
// Main thread.
#pragma once

#include <cstdint>

namespace orrery {

class SurfaceListener {
public:
    virtual ~SurfaceListener() = default;
    virtual void SurfaceDestroyed(uint64_t deviceValue) = 0;
};

// Null when none is installed; Set returns the previous one.
SurfaceListener* SurfaceListener_Get();
SurfaceListener* SurfaceListener_Set(SurfaceListener* listener);

}  // namespace orrery
