// Culling providers: engine parts outside the renderer groups that answer a
// camera's culling with three words of their own (visible counts, handles),
// and keep timed entries that age out after a timeout. Registered and asked
// on the main thread.
#pragma once

#include <cstdint>

namespace orrery {

struct CullingProvider {
    // Answers for one camera: its instance id, its culling parameters and the
    // frame time scaled by the time scale.
    void (*answer)(CullingProvider* provider, int32_t cameraId, const void* parameters, float scaledTime,
                   uint64_t out[3]);
    // Drops the entries older than the timeout, measured back from now.
    void (*expire)(CullingProvider* provider, double now, double timeout);
    double timeout;
};

void CullingProviders_Register(CullingProvider* provider);
void CullingProviders_Unregister(CullingProvider* provider);
uint32_t CullingProviders_Count();
CullingProvider* CullingProviders_Get(uint32_t index);

}  // namespace orrery
