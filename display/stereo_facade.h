// What scripts reach of the stereo display without holding an object: the
// installed stereo device (the stand-in XrDevice), the bridge an enabled
// display creates, an optional hook that takes over the name list and the
// device flag, a secondary display device and the device gate. Each is a
// global, null when absent; the engine sets the device, hook, secondary
// device and gate while no script runs, and the display sets the bridge.
// Script thread; nothing here locks.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "gfx/render_target_texture.h"
#include "gfx/stereo/xr_device.h"

namespace orrery {

struct StereoDisplay;

using StereoDevice = XrDevice;

// The first 13 words of a render target texture's descriptor, as a script
// receives them.
using StereoTextureDescription = RenderTargetTextureDesc;

// The display's face towards the facade: operations 1 to 28 in this order
// after the destructor, each acting on the owner display. The display has
// state behind only its override value (operation 25) and its texture
// description (11, a new render texture's); the rest answer what the facade
// answers without a bridge, until the display has something to say there.
class StereoDisplayBridge {
public:
    explicit StereoDisplayBridge(StereoDisplay* display) : owner(display) {}
    virtual ~StereoDisplayBridge() = default;
    virtual bool Operation1() { return false; }
    virtual bool Operation2() { return false; }
    virtual int32_t Operation3() { return 0; }
    virtual void Operation4(int32_t) {}
    virtual bool Operation5() { return false; }
    virtual void Operation6(bool) {}
    virtual float Operation7() { return 0.0f; }
    virtual void Operation8(float) {}
    virtual int32_t Operation9() { return 0; }
    virtual int32_t Operation10() { return 0; }
    // Fills the local record and returns the record the answer is in.
    virtual const StereoTextureDescription* Operation11(StereoTextureDescription* local);
    virtual int32_t Operation12() { return 0; }
    virtual float Operation13() { return 0.0f; }
    virtual void Operation14(float) {}
    virtual float Operation15() { return 0.0f; }
    virtual float Operation16() { return 0.0f; }
    virtual void Operation17(float) {}
    virtual bool Operation18() { return false; }
    virtual void Operation19(bool) {}
    // The device name into the caller's (constructed) string.
    virtual ShortString* Operation20(ShortString* result) { return result; }
    virtual int32_t Operation21() { return 0; }
    virtual int32_t Operation22() { return 0; }
    virtual void Operation23() {}
    virtual void Operation24(float) {}
    virtual float Operation25();
    virtual bool Operation26(uint64_t) { return false; }
    virtual bool Operation27(uint64_t) { return false; }
    virtual bool Operation28(uint64_t) { return false; }

    StereoDisplay* owner;
};
static_assert(sizeof(StereoDisplayBridge) == 16);

// Takes over the name list (operation 0) and the device flag (operation 2)
// from the device when installed. The engine owns it.
class StereoDeviceHook {
public:
    virtual void ApplyNameList(LabeledArray<ShortString>* names) = 0;
    virtual void Operation1() {}
    virtual void SetDeviceFlag(bool value) = 0;

protected:
    ~StereoDeviceHook() = default;
};

// A second display beside the stereo one; scripts read one value of it
// (operation 3). The engine owns it.
class SecondaryDisplayDevice {
public:
    virtual void Operation0() {}
    virtual void Operation1() {}
    virtual void Operation2() {}
    virtual float Operation3() = 0;

protected:
    ~SecondaryDisplayDevice() = default;
};

extern StereoDisplayBridge* g_stereoDisplayBridge;
extern uint8_t g_stereoBridgePresent;
extern StereoDeviceHook* g_stereoDeviceHook;
extern SecondaryDisplayDevice* g_secondaryDisplayDevice;
extern const void* g_stereoDeviceGate;  // only tested for presence

inline constexpr MemoryLabel kStereoBridgeLabel = 100;
inline constexpr int32_t kStereoBridgeAllocLine = 1708;

// The installed device (the one the cameras use), null when none.
StereoDevice* StereoDevice_Installed();
bool StereoDevice_IsAbsent();

// Enabling creates the display's bridge, and only with a device installed;
// disabling removes it, and only with none installed (the device keeps the
// bridge it was given). A bridge the allocation could not make leaves the
// global null.
void StereoDisplay_SetBridgeEnabled(StereoDisplay* display, bool enable);
// The display's steps around its bridge: before one is made (a bridge the
// display already has is freed, so replacing it loses nothing), and the two
// steps of disabling (the second frees the display's bridge).
void StereoDisplay_EnablePrepare(StereoDisplay* display);
void StereoDisplay_DisablePrepare(StereoDisplay* display);
void StereoDisplay_DisableFinish(StereoDisplay* display);
// Frees the bridge when this display owns it; a display being destroyed
// calls it so the global never names a freed display.
void StereoDisplayBridge_ReleaseFor(StereoDisplay* display);

// The device's name list: applied (the two flags kept) and read back as
// copies with the array's label. Nothing and an empty list without a device.
void StereoDevice_ApplyNameList(LabeledArray<ShortString>* names, bool flag, bool replace);
LabeledArray<ShortString>* StereoDevice_GetNameList(LabeledArray<ShortString>* out);

}  // namespace orrery
