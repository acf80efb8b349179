// The transforms that renderers name as the anchors of their lighting
// probes: a reference-counted set of instance ids with each anchor's world
// position cached. An interest bit of the transform-change service limits
// recomputation to anchors that moved (in a job); a hierarchy callback bit
// turns an anchor whose node left its hierarchy back into a pending id.
//
//   WatchedTransformSet* set = WatchedTransformSet_Create();
//   WatchedTransformSet_Add(set, &anchorId);
//   WatchedTransformSet_Update(set);               // once a frame
//   WatchedTransformSet_GetPosition(set, out, transform);
//
// Main thread; the gathering job writes positions, and every operation waits
// for it first.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "core/containers/dense_hash.h"
#include "math/culling.h"
#include "math/transform_change_service.h"
#include "objects/identity/change_notification.h"
#include "services/hooks/hook_registry.h"
#include "services/jobs/job_fence.h"

namespace orrery {

class Component;
class GameEntity;
class TransformComponent;

inline constexpr MemoryLabel kWatchedTransformSetLabel = 9;
inline constexpr MemoryLabel kWatchedTransformTableLabel = 78;
inline constexpr uint32_t kWatchedTransformNoBit = 0xFFFFFFFFu;
inline constexpr float kWatchedTransformDefaultPosition[3] = {0.0f, 0.0f, 0.0f};

struct WatchedTransformEntry {
    uint8_t pending;
    uint32_t referenceCount;
    float position[3];
};

struct WatchedTransformSet {
    DenseHashSetU32 pendingIds{kWatchedTransformTableLabel};
    JobFence jobFence{};
    DenseHashMapU32<WatchedTransformEntry> entries{kWatchedTransformTableLabel};
    // The hierarchy keeps no component pointers: the instance id at each
    // resolved node.
    std::map<std::pair<const TransformTree*, uint32_t>, uint32_t> nodeIds;
};

extern WatchedTransformSet* WatchedTransformSet_Instance;
extern uint32_t WatchedTransformSet_InterestBit;
extern uint32_t WatchedTransformSet_CallbackBit;

// Builds the set, claims the interest bit (logged, 0xFFFFFFFF when none is
// free) and registers the detach callback.
WatchedTransformSet* WatchedTransformSet_Create();
// Waits for the job, gives both bits back and frees the set.
void WatchedTransformSet_Destroy();

// One more reference (id 0 ignored); the first resolves the transform or
// leaves the id pending.
void WatchedTransformSet_Add(WatchedTransformSet* set, const uint32_t* id);
// One reference less (id 0 ignored); the last clears the node's bits and the
// entry.
void WatchedTransformSet_Remove(WatchedTransformSet* set, const uint32_t* id);
// Resolves pending ids, then gathers the moved anchors in a job.
void WatchedTransformSet_Update(WatchedTransformSet* set);
float* WatchedTransformSet_GetPosition(WatchedTransformSet* set, float out[3],
                                       const TransformComponent* transform);

// The gathering callback and the detach callback.
void WatchedTransformSet_OnTransformsChanged(WatchedTransformSet* set, const ChangedTransformEntry* records,
                                             uint64_t count);
void WatchedTransformSet_OnTransformsDetached(const ChangedTransformNode* records, uint64_t count);

// The world position by the parent walk: scale by the parent, rotate by it,
// add its position, up to the root.
void WatchedTransform_WorldPosition(const TransformTree* hierarchy, uint32_t node, float out[3]);

// What the probe-bounds resolution reads of a bounds component of an
// anchor's owner: a host's, as no class of the library provides bounds.
// Absent, an item keeps its own extents about the anchor.
struct WatchedProbeHooks {
    // The anchor bounds service: the bounds of a component when it is a
    // bounds component, false for any other component.
    bool (*anchorBounds)(const Component* component, AABB* out) = nullptr;
};
extern HookSlot<WatchedProbeHooks> g_watchedProbeHooks;
void WatchedProbe_InstallHooks(const WatchedProbeHooks& hooks);
void WatchedProbe_UninstallHooks();

// The bounds the anchor bounds service gives for the owner's first bounds
// component, moved to the anchor position; false when the owner has none or
// there is no service.
bool WatchedProbe_AnchorBounds(const GameEntity* owner, const float position[3], AABB* out);

// The probe bounds of an item at an anchor. The owner's first environment
// probe decides when it is a cube probe with a record: the item bounds, the
// record's low 16 bits as the first index, no second index, and the probe is
// returned. Otherwise the bounds component's reported bounds moved to the
// anchor, else the item's extents about the anchor (indices 0xFFFF, null).
Component* WatchedTransformSet_ResolveProbeBounds(const TransformComponent* anchor, const float position[3],
                                                  const AABB& itemBounds, AABB* out, uint16_t* indexA,
                                                  uint16_t* indexB);

}  // namespace orrery
