// MediaPlayerRegistry: the back ends opened through it, with three managed
// references each, and the choice, when one is released, between destroying
// it at once, keeping it until it may go, and handing it to the deferred
// release path.
//
// The registry's map and lists belong to the script thread. The shared
// release record is the one structure the deferred path (a job) touches: its
// two counts change and are read only under its FutexMutex.
#pragma once

#include <cstdint>

#include "components/media/media_player_backend.h"
#include "core/containers/labeled_array.h"
#include "core/containers/ordered_tree.h"
#include "core/threading/futex_mutex.h"
#include "core/strings/short_string.h"
#include "objects/identity/held_objects.h"

namespace orrery {

// Source lines of the registry's storage calls.
inline constexpr int kMediaHandleBlockFreeLine = 622;
inline constexpr int kMediaHandleNodeFreeLine = 106;
inline constexpr int kMediaBackendReleaseFreeLine = 671;

struct MediaPlayerReleaseShared {
    int64_t releasing;   // back ends the deferred path is releasing
    int32_t handedOver;  // back ends handed over and not yet taken up
    FutexMutex mutex;    // guards both counts
    // Back ends waiting for the deferred path and the jobs scheduled to take
    // them; under the mutex as well.
    LabeledArray<MediaPlayerBackend*> pending;
    int32_t scheduledJobs;
};

// The three runtime handles kept for a back end (24 bytes, label 103).
struct MediaHandleBlock {
    ManagedHandle handles[3];
};
static_assert(sizeof(MediaHandleBlock) == 24);

struct MediaHandleEntry {
    MediaPlayerBackend* backend;
    MediaHandleBlock* block;
};
using MediaHandleNode = OrderedTreeNode<MediaHandleEntry>;

// Scripts hold the registry by address: one that is not the live registry
// (a zeroed record, the registry after shutdown) is refused before it is read.
inline constexpr HeldKind kMediaPlayerRegistryHeld{"media player registry"};

struct MediaPlayerRegistry {
    static constexpr const HeldKind& kHeldByScripts = kMediaPlayerRegistryHeld;
    OrderedTree handleMap;  // back-end address -> its handle block
    LabeledArray<MediaPlayerBackend*> active;
    LabeledArray<MediaPlayerBackend*> secondary;  // a subset of active
    LabeledArray<MediaPlayerBackend*> direct;
    LabeledArray<MediaPlayerBackend*> waiting;
    MediaPlayerReleaseShared* shared;
};

// The global slot holding the registry (null while there is none).
MediaPlayerRegistry** MediaPlayerRegistry_Slot();
void MediaPlayerRegistry_Create();
// Waits for the deferred path, then destroys every back end still listed.
void MediaPlayerRegistry_Destroy();

// Opens a new back end on the stream named by path and keeps a handle to
// each non-null reference. A shared back end goes into the active and the
// secondary lists (the deferred path releases it), any other into the direct
// list. Answers the back end's address.
uint64_t MediaPlayerRegistry_Open(MediaPlayerRegistry* registry, const ShortString* path, ScriptObject* m1,
                                  ScriptObject* m2, ScriptObject* m3, bool shared);
void MediaPlayerRegistry_Release(MediaPlayerRegistry* registry, MediaPlayerBackend* backend);
// Back ends the registry still answers for: those being released elsewhere
// and handed over, plus the direct and active lists.
int64_t MediaPlayerRegistry_LiveCount(MediaPlayerRegistry* registry);
// The handle block kept for a back end, null for none.
MediaHandleBlock* MediaPlayerRegistry_FindHandles(const MediaPlayerRegistry* registry,
                                                  const MediaPlayerBackend* backend);
// The number of back ends whose handles the registry keeps.
int32_t MediaPlayerRegistry_CountOpen(const MediaPlayerRegistry* registry);

// Takes over a back end that was in the active list: the deferred path
// destroys it on a job and lowers the shared counts when it is done.
void MediaPlayerBackend_HandOver(MediaPlayerBackend* backend, MediaPlayerReleaseShared* shared);
// Runs the deferred path now on the calling thread (what its job does).
void MediaPlayerReleaseShared_RunDeferred(MediaPlayerReleaseShared* shared);

}  // namespace orrery
