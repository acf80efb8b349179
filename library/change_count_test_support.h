// Counts the change notifications of one class family, or the objects
// marked dirty, for one test, with change tracking on, and restores the
// engine's tracking afterwards. Test-only.
#pragma once

#include <cstdint>
#include <utility>

#include "objects/identity/change_notification.h"
#include "services/hooks/change_tracking.h"

namespace orrery {

class ScopedChangeCounter {
public:
    // onNotify, when given, runs at each notification with the object.
    explicit ScopedChangeCounter(uint32_t classIndex, void (*onNotify)(void* object) = nullptr)
        : ScopedChangeCounter(ClassIndexRange{classIndex, 1}, onNotify) {}
    explicit ScopedChangeCounter(ClassIndexRange family, void (*onNotify)(void* object) = nullptr)
        : savedRange_(ChangeTrackedClassRange),
          savedEnabled_(ChangeTrackingEnabled),
          swap_(g_changeTrackingHooks, CountingHooks()) {
        t_count = 0;
        t_onNotify = onNotify;
        ChangeTrackedClassRange = family;
        ChangeTrackingEnabled = 1;
    }
    ~ScopedChangeCounter() {
        ChangeTrackingEnabled = savedEnabled_;
        ChangeTrackedClassRange = savedRange_;
    }
    ScopedChangeCounter(const ScopedChangeCounter&) = delete;
    ScopedChangeCounter& operator=(const ScopedChangeCounter&) = delete;

    // Notifications since the last call.
    int Take() { return std::exchange(t_count, 0); }
    // Notifications since the counter started (or since the last Take).
    int Count() const { return t_count; }

private:
    static ChangeTrackingHooks CountingHooks() {
        ChangeTrackingHooks hooks;
        hooks.flags = [](void*) { return &t_flags; };
        hooks.dispatch = [](void* object, uint32_t) {
            ++t_count;
            if (t_onNotify != nullptr) t_onNotify(object);
        };
        return hooks;
    }
    static inline int t_count = 0;
    static inline uint32_t t_flags = 0;
    static inline void (*t_onNotify)(void*) = nullptr;
    ClassIndexRange savedRange_;
    uint8_t savedEnabled_;
    ScopedHooks<ChangeTrackingHooks> swap_;
};

// Counts the objects marked dirty for one test: every object's flags ask
// for the mark and tracking is on; the engine's tracking is restored
// afterwards. Made after start-up, which installs the engine's own hooks.
class ScopedMarkCounter {
public:
    ScopedMarkCounter()
        : savedEnabled_(ChangeTrackingEnabled), swap_(g_changeTrackingHooks, CountingHooks()) {
        g_marks = 0;
        g_markedFlags = kChangeFlagTracked;
        ChangeTrackingEnabled = 1;
    }
    ~ScopedMarkCounter() { ChangeTrackingEnabled = savedEnabled_; }
    ScopedMarkCounter(const ScopedMarkCounter&) = delete;
    ScopedMarkCounter& operator=(const ScopedMarkCounter&) = delete;

    // Marks since the counter started or was last reset.
    int Count() const { return g_marks; }
    void Reset() { g_marks = 0; }

private:
    static ChangeTrackingHooks CountingHooks() {
        ChangeTrackingHooks hooks;
        hooks.flags = [](void*) { return &g_markedFlags; };
        hooks.markDirty = [](void*, uint32_t) { ++g_marks; };
        return hooks;
    }
    static inline int g_marks = 0;
    static inline uint32_t g_markedFlags = kChangeFlagTracked;
    uint8_t savedEnabled_;
    ScopedHooks<ChangeTrackingHooks> swap_;
};

}  // namespace orrery
