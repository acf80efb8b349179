// Size operations of the display surfaces cameras render into: a surface
// answers its width, height and depth, tells whether it is ready, and is
// re-created by a resize. A pending size (-1: the surface's own value)
// waits until the surface is ready.
//
//   SurfaceSize_SetPending(surface, 1280, 720, -1, nullptr);
//   ... each frame ...
//   SurfaceSize_ApplyPending(surface);
#pragma once

#include "services/hooks/hook_registry.h"

#include <cstdint>

#include "core/numeric/numeric_conversions.h"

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
    // Brings the surface's requested values up to date.
    virtual void Update() {}
    // Takes a new effective value of the change gate.
    virtual void ApplyValue(int32_t) {}
    // Rebuilds what depends on the mode (the argument: the mode byte, or
    // whether the surface can be refreshed now).
    virtual void Refresh(int32_t) {}
    // Asks the surface about itself; may change its flag byte.
    virtual bool Query() { return true; }
    // 1: a surface kind that is not refreshed after a mode change.
    virtual int32_t Kind() const { return 0; }
    virtual int32_t State() const { return 0; }

    SurfacePendingSize pending;
    uint32_t flagWord = 0;
    uint8_t modeByte = 0;
    uint8_t flagByte = 0;
    uint8_t byteFlag = 0;
    uint8_t secondByteFlag = 0;
    uint8_t overrideSet = 0;     // the change gate's effective value is 0
    int32_t requestedValue = 0;  // what the change gate follows
    int32_t storedValue = 0;     // what it last applied
    int32_t qualityMode = 0;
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
// The surface's whole area, (0, 0, width, height), from its own size.
RectF* TargetRect_FromSize(const DisplaySurface* surface, RectF* out);
// On a change of state the surface is resized at its size, with mode 3 when
// switched off, else the settings' mode (3 read as 1).
void Surface_SetEnabled(DisplaySurface* surface, bool on, int32_t settingsMode);

// What a quality-mode change needs of the display side, a host's (the
// library keeps no display surfaces); without the first two there is no
// display service.
struct SurfaceDisplayService {
    DisplaySurface* (*mainSurface)() = nullptr;
    // The current target when it resolves, else null.
    const void* (*currentTarget)() = nullptr;
    void (*surfacesChanged)() = nullptr;  // tells the surface manager
};
extern HookSlot<SurfaceDisplayService> g_surfaceDisplayService;
void SurfaceDisplay_InstallHooks(const SurfaceDisplayService& hooks);
void SurfaceDisplay_UninstallHooks();

inline constexpr int32_t kSurfaceQualityModeCount = 9;
// Stores a mode below 9, re-applies the main surface's size and tells the
// surface manager; a mode of 9 or more, no display service or no current
// target is reported and changes nothing.
bool Surface_SetQualityMode(DisplaySurface* surface, int32_t value);
// After the surface's update: the effective value (0 under an override, else
// the requested one) is applied and the surface refreshed with its mode byte
// when it differs from the stored one.
void Surface_RunChangeGate(DisplaySurface* surface);
// Stores the mode byte and refreshes the surface (with whether its query
// succeeded on a kind other than 1); the flag byte the query may change is
// put back.
void Surface_SetModeByte(DisplaySurface* surface, uint8_t mode);
void Surface_SetFlagBits(DisplaySurface* surface, uint32_t bits, bool on);
inline uint8_t Surface_ModeByte(const DisplaySurface* surface) { return surface->modeByte; }
inline void Surface_SetByteFlag(DisplaySurface* surface, bool on) { surface->byteFlag = on ? 1 : 0; }
// Clearing it refreshes the surface with 1.
void Surface_SetSecondByteFlag(DisplaySurface* surface, bool on);
// True for the state results 0, 1 and -1.
bool Surface_StateIsSettled(const DisplaySurface* surface);

}  // namespace orrery
