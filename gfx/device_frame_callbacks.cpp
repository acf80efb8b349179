/*
 * Keeps one process-wide list of function pointers under a mutex and runs a snapshot of it in the
 * order of adding.
 */
#include "gfx/device_frame_callbacks.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace orrery {

namespace {

std::mutex g_lock;
std::vector<DeviceFrameEndCallback>& Callbacks() {
    static auto* callbacks = new std::vector<DeviceFrameEndCallback>();  // lives for the process
    return *callbacks;
}

}  // namespace

void DeviceFrameCallbacks_Add(DeviceFrameEndCallback callback) {
    std::lock_guard<std::mutex> lock(g_lock);
    auto& callbacks = Callbacks();
    if (std::find(callbacks.begin(), callbacks.end(), callback) == callbacks.end())
        callbacks.push_back(callback);
}

// Removing a callback that is not in the list changes nothing.
void DeviceFrameCallbacks_Remove(DeviceFrameEndCallback callback) {
    std::lock_guard<std::mutex> lock(g_lock);
    auto& callbacks = Callbacks();
    callbacks.erase(std::remove(callbacks.begin(), callbacks.end(), callback), callbacks.end());
}

void DeviceFrameCallbacks_Run(int32_t event) {
    std::vector<DeviceFrameEndCallback> copy;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // The lock covers only the copying: add and remove take the same non-recursive mutex, so a
        // callback calling them under it would block itself.
        copy = Callbacks();  // a callback may add or remove callbacks
    }
    // Changes made during a run count from the next one; a callback removed by an earlier one is
    // still called here.
    for (DeviceFrameEndCallback callback : copy) callback(event);
}

}  // namespace orrery
