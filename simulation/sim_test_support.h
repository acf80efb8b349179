// Test helper: counts the change notifications each object receives while
// it lives (change tracking on, every object tracked).
#pragma once

#include <optional>
#include <map>

#include "objects/identity/change_notification.h"
#include "services/hooks/change_tracking.h"

namespace orrery {

class NotifyCounter {
    std::optional<ScopedHooks<ChangeTrackingHooks>> tracking_;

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
        tracking_.emplace(g_changeTrackingHooks, hooks);
        previousEnabled = ChangeTrackingEnabled;
        ChangeTrackingEnabled = 1;
    }
    ~NotifyCounter() {
        tracking_.reset();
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
