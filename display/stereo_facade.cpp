/*
 * Keeps the single global bridge between scripts and one stereo display, and copies name lists to
 * and from the installed device. Enabling a display replaces whatever bridge exists, while
 * disabling or releasing frees it only for the display that owns it. Every removal goes through
 * one helper, which keeps the pointer and the presence byte in step.
 */
#include "display/stereo_facade.h"

#include <new>

#include "core/memory/memory_label.h"
#include "display/stereo_display.h"
#include "gfx/stereo/stereo_display_device.h"

namespace orrery {

StereoDisplayBridge* g_stereoDisplayBridge = nullptr;
uint8_t g_stereoBridgePresent = 0;
StereoDeviceHook* g_stereoDeviceHook = nullptr;
SecondaryDisplayDevice* g_secondaryDisplayDevice = nullptr;
const void* g_stereoDeviceGate = nullptr;

namespace {

// Both globals are cleared before the destructor runs, so nothing can reach a bridge that is being
// torn down. The bridge was built by placement new in labelled memory, hence the explicit
// destructor call and the release under the same label.
void FreeBridge() {
    StereoDisplayBridge* bridge = g_stereoDisplayBridge;
    g_stereoDisplayBridge = nullptr;
    g_stereoBridgePresent = 0;
    if (bridge == nullptr) return;
    bridge->~StereoDisplayBridge();
    MemoryLabel_Release(bridge, kStereoBridgeLabel, __FILE__, __LINE__);
}

}  // namespace

const StereoTextureDescription* StereoDisplayBridge::Operation11(StereoTextureDescription* local) {
    *local = RenderTargetTextureDesc_Default();
    return local;
}

// Reads through owner on each call, so the owner must outlive the bridge.
float StereoDisplayBridge::Operation25() { return StereoDisplay_GetOverrideFloat(owner); }

StereoDevice* StereoDevice_Installed() { return StereoDisplayDevice_Get(); }

bool StereoDevice_IsAbsent() { return StereoDevice_Installed() == nullptr; }

void StereoDisplay_EnablePrepare(StereoDisplay* display) { StereoDisplayBridge_ReleaseFor(display); }

void StereoDisplay_DisablePrepare(StereoDisplay*) {}

void StereoDisplay_DisableFinish(StereoDisplay* display) { StereoDisplayBridge_ReleaseFor(display); }

void StereoDisplayBridge_ReleaseFor(StereoDisplay* display) {
    if (g_stereoDisplayBridge != nullptr && g_stereoDisplayBridge->owner == display) FreeBridge();
}

void StereoDisplay_SetBridgeEnabled(StereoDisplay* display, bool enable) {
    if (enable) {
        if (StereoDevice_IsAbsent()) return;
        StereoDisplay_EnablePrepare(display);
        // A bridge another display made is replaced; it is that display's
        // to free, so it must not be left behind unreachable either.
        if (g_stereoDisplayBridge != nullptr) FreeBridge();
        void* memory = AllocLabeled(LabelledAllocator_Instance(), sizeof(StereoDisplayBridge), 8,
                                    kStereoBridgeLabel, 0, __FILE__, kStereoBridgeAllocLine);
        // A failed allocation leaves no bridge at all, since the previous one is already freed.
        g_stereoDisplayBridge = memory != nullptr ? new (memory) StereoDisplayBridge(display) : nullptr;
        g_stereoBridgePresent = g_stereoDisplayBridge != nullptr ? 1 : 0;
        return;
    }
    if (!StereoDevice_IsAbsent()) return;
    StereoDisplay_DisablePrepare(display);
    StereoDisplay_DisableFinish(display);
}

// Without replace the names are appended and duplicates stay: a device holding a, b that is given
// b ends with a, b, b.
void StereoDevice_ApplyNameList(LabeledArray<ShortString>* names, bool flag, bool replace) {
    StereoDevice* device = StereoDevice_Installed();
    if (device == nullptr) return;
    if (replace) device->names.clear();
    for (uint64_t i = 0; i < names->count; ++i)
        device->names.emplace_back(ShortString_CStr(names->data[i]), ShortString_Size(names->data[i]));
    device->namesApplied[0] = flag ? 1 : 0;
    device->namesApplied[1] = replace ? 1 : 0;
}

LabeledArray<ShortString>* StereoDevice_GetNameList(LabeledArray<ShortString>* out) {
    StereoDevice* device = StereoDevice_Installed();
    if (device == nullptr) return out;
    // Names are added behind what out already holds: 2 present and 3 from the device reserve 5.
    LabeledArray_Reserve(*out, out->count + device->names.size(), true);
    for (const std::string& name : device->names) {
        ShortString* element = LabeledArray_EmplaceBack(*out);
        // The new element is initialised with the array's label before text is assigned to it.
        ShortString_InitWithLabel(*element, out->label);
        ShortString_Assign(*element, name.data(), name.size());
    }
    return out;
}

}  // namespace orrery
