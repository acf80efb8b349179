// Test helper: counts the change notifications each object receives while
// it lives (change tracking on, every object tracked).
#pragma once

#include <map>

#include "objects/identity/change_notification.h"
#include "services/hooks/change_tracking.h"

namespace orrery {

class NotifyCounter {
public:
    NotifyCounter() {
        current = this;
        ChangeTrackingHooks hooks;
        hooks.flags = [](void*) -> uint32_t* {
            static uint32_t tracked = kChangeFlagTracked;
            tracked = kChangeFlagTracked;
            return &tracked;
        };
        hooks.markDirty = [](void* object, uint32_t) { ++current->counts[object]; };
        ChangeTracking_SetHooks(&hooks);
        previousEnabled = ChangeTrackingEnabled;
        ChangeTrackingEnabled = 1;
    }
    ~NotifyCounter() {
        ChangeTracking_SetHooks(nullptr);
        ChangeTrackingEnabled = previousEnabled;
        current = nullptr;
    }
    int Of(const void* object) const {
        auto it = counts.find(const_cast<void*>(object));
        return it == counts.end() ? 0 : it->second;
    }

    std::map<void*, int> counts;

private:
    uint8_t previousEnabled;
    static inline NotifyCounter* current = nullptr;
};

}  // namespace orrery
