// Test helper: counts the change notifications each object receives while
// it lives (change tracking on, every object tracked).
#pragma once

#include <map>

#include "objects/identity/change_notification.h"
#include "services/hooks/change_tracking.h"

namespace orrery {

// The hooks are captureless and reach the counter through the static current, so one counter can
// be live at a time.
class NotifyCounter {
    static ChangeTrackingHooks Tracking() {
        ChangeTrackingHooks hooks;
        hooks.flags = [](void*) -> uint32_t* {
            static uint32_t tracked = kChangeFlagTracked;
            // Written on each query, because callers get a pointer to this one shared word and
            // could clear the flag in it.
            tracked = kChangeFlagTracked;
            return &tracked;
        };
        hooks.markDirty = [](void* object, uint32_t) { ++current->counts[object]; };
        return hooks;
    }
    ScopedHooks<ChangeTrackingHooks> tracking_{g_changeTrackingHooks, Tracking()};

public:
    NotifyCounter() {
        current = this;
        previousEnabled = ChangeTrackingEnabled;
        ChangeTrackingEnabled = 1;
    }
    // Tracking returns to its earlier state before current is cleared; tracking_ is destroyed
    // after this body.
    ~NotifyCounter() {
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
