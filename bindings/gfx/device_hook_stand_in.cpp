// The library's stand-in for the graphics device's layer where it makes
// device hook objects: each is entered as held while it lives.
#include "bindings/gfx/format_script_entry_points.h"

namespace orrery {

DeviceHookObject* DeviceHookObjectStandIn_Create() {
    auto* object = new DeviceHookObject{};
    ShortString_InitDefault(object->name);
    HeldObject_Enter(object);
    return object;
}

void DeviceHookObjectStandIn_Destroy(DeviceHookObject* object) {
    if (object == nullptr) return;
    HeldObject_Leave(object);
    if (g_currentDeviceHookObject == object) g_currentDeviceHookObject = nullptr;
    ShortString_Destroy(object->name);
    delete object;
}

}  // namespace orrery
