/*
 * Keeps, behind one mutex, a flags word for each tracked object, the objects marked dirty and the
 * listeners. Install hands the functions of the unnamed namespace to the change-tracking hooks,
 * and the public functions work on the same state. An object gets its word from Track, is queued
 * by MarkDirty and leaves the queue through TakeDirty or Removed, while Dispatch passes changes on
 * to the listeners. Two atomic counters mirror container sizes so that the idle case needs no
 * lock.
 */
#include "objects/identity/change_tracking_service.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "objects/identity/change_notification.h"
#include "services/hooks/change_tracking.h"

namespace orrery {
namespace {

// Function and user together identify a listener, so one function may serve several users.
struct Listener {
    ChangeListener function;
    void* user;
    bool operator==(const Listener&) const = default;
};

struct TrackingState {
    std::mutex mutex;
    // Node-based, so a word handed out by reference stays where it is while
    // other objects come and go.
    std::unordered_map<const void*, uint32_t> flags;
    // Holds the same objects as the set below: this keeps the order, the set keeps out duplicates,
    // so both change under one lock.
    std::vector<EngineObject*> dirtyOrder;
    std::unordered_set<const void*> dirty;
    std::vector<Listener> listeners;
    // Read without the lock: setters of untracked objects with nobody
    // listening stay as cheap as with tracking off.
    std::atomic<size_t> trackedCount{0};
    std::atomic<size_t> listenerCount{0};
};

TrackingState& State() {
    static TrackingState state;
    return state;
}

uint32_t* FlagsOf(void* object) {
    TrackingState& s = State();
    if (object == nullptr || s.trackedCount.load(std::memory_order_acquire) == 0) return nullptr;
    std::lock_guard lock(s.mutex);
    auto found = s.flags.find(object);
    return found != s.flags.end() ? &found->second : nullptr;
}

void MarkDirty(void* object, uint32_t) {
    if (object == nullptr) return;
    TrackingState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.dirty.insert(object).second) s.dirtyOrder.push_back(static_cast<EngineObject*>(object));
}

void Dispatch(void* object, uint32_t flags) {
    TrackingState& s = State();
    if (s.listenerCount.load(std::memory_order_acquire) == 0) return;
    std::vector<Listener> listeners;
    {
        // The round works on this copy, so a listener added or removed meanwhile does not alter
        // the round under way.
        std::lock_guard lock(s.mutex);
        listeners = s.listeners;
    }
    // Called outside the lock: a listener may track, take or listen itself.
    for (const Listener& l : listeners) l.function(l.user, static_cast<EngineObject*>(object), flags);
}

// A registered object is already marked; the notice has nothing to add.
void Created(void*) {}

void Removed(void* object) {
    TrackingState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.flags.erase(object) != 0) s.trackedCount.fetch_sub(1, std::memory_order_release);
    // The set answers first, so the linear search runs for dirty objects only and then finds its
    // entry.
    if (s.dirty.erase(object) != 0)
        s.dirtyOrder.erase(std::find(s.dirtyOrder.begin(), s.dirtyOrder.end(), object));
}

void Reset() {
    TrackingState& s = State();
    std::lock_guard lock(s.mutex);
    s.flags.clear();
    s.dirty.clear();
    s.dirtyOrder.clear();
    s.listeners.clear();
    s.trackedCount = 0;
    s.listenerCount = 0;
}

}  // namespace

void ChangeTracking_AddListener(ChangeListener listener, void* user) {
    TrackingState& s = State();
    std::lock_guard lock(s.mutex);
    s.listeners.push_back({listener, user});
    s.listenerCount = s.listeners.size();
}

void ChangeTracking_RemoveListener(ChangeListener listener, void* user) {
    TrackingState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase(s.listeners, Listener{listener, user});
    s.listenerCount = s.listeners.size();
}

void ChangeTracking_Track(EngineObject* object) {
    if (object == nullptr) return;
    TrackingState& s = State();
    std::lock_guard lock(s.mutex);
    // A repeated call keeps the word and its other bits. Counting fresh entries only matches the
    // single decrement in Removed.
    auto [entry, fresh] = s.flags.try_emplace(object, 0u);
    entry->second |= kChangeFlagTracked;
    if (fresh) s.trackedCount.fetch_add(1, std::memory_order_release);
}

std::vector<EngineObject*> ChangeTracking_TakeDirty() {
    TrackingState& s = State();
    std::lock_guard lock(s.mutex);
    // After marks A, B, A this returns A, B and leaves both containers empty. The flags words
    // stay, so a later mark queues A again.
    s.dirty.clear();
    return std::exchange(s.dirtyOrder, {});
}

void ChangeTrackingService_Install() {
    // The state is emptied before the hooks can reach it and the switch goes on last; Uninstall
    // goes the opposite way.
    Reset();
    ChangeTracking_InstallHooks({&FlagsOf, &MarkDirty, &Dispatch, &Created, &Removed});
    ChangeTrackingEnabled = 1;
}

void ChangeTrackingService_Uninstall() {
    ChangeTrackingEnabled = 0;
    ChangeTracking_UninstallHooks();
    Reset();
}

}  // namespace orrery
