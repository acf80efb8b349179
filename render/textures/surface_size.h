// Size operations of the display surfaces cameras render into: a surface
// answers its width, height and depth, tells whether it is ready, and is
// re-created by a resize. A pending size (-1: the surface's own value)
// waits until the surface is ready.
//
//   SurfaceSize_SetPending(surface, 1280, 720, -1, nullptr);
//   ... each frame ...
//   SurfaceSize_ApplyPending(surface);
#pragma once

#include <cstdint>

namespace orrery {

// The extra word a resize gets when none is given: low word 0, high word 1.
inline constexpr uint64_t kSurfaceExtraDefault = 0x100000000ull;
// Resize mode of a surface switched off.
inline constexpr int32_t kSurfaceModeOff = 3;

struct SurfacePendingSize {
    int32_t width = -1;
    int32_t height = -1;
    int32_t depth = -1;
    const uint64_t* extra = nullptr;
    uint8_t extraValid = 0;
    int32_t further = -1;  // unset
};

class DisplaySurface {
public:
    virtual ~DisplaySurface() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual int32_t Depth() const = 0;
    virtual bool IsReady() const = 0;
    virtual void Resize(int32_t width, int32_t height, int32_t depth, uint64_t extra) = 0;
    // Returns the previous state.
    virtual bool SwapEnabled(bool on) = 0;

    SurfacePendingSize pending;
};

// Resizes to the pending values, each -1 taking the surface's own.
void SurfaceSize_Apply(DisplaySurface* surface);
void SurfaceSize_SetPending(DisplaySurface* surface, int32_t width, int32_t height, int32_t depth,
                            const uint64_t* extra);
// False when the surface is not ready or nothing is pending; otherwise the
// pending values are taken (and reset) and the surface resized.
bool SurfaceSize_ApplyPending(DisplaySurface* surface);

struct SurfaceSizeRecord {
    int32_t reserved;
    int32_t width;
    int32_t height;
};
// From the display table for a display index inside it other than the main
// screen's; otherwise the surface's own size.
SurfaceSizeRecord* SurfaceSize_Get(const DisplaySurface* surface, SurfaceSizeRecord* out, int32_t display);
// On a change of state the surface is resized at its size, with mode 3 when
// switched off, else the settings' mode (3 read as 1).
void Surface_SetEnabled(DisplaySurface* surface, bool on, int32_t settingsMode);

}  // namespace orrery
