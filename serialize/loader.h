// The loader's answers to the queries that object identity makes
// (objects/identity/loader_queries.h): objects already loaded by instance id, loading
// on demand, the table of objects being loaded, and the two recursive mutexes
// that guard them. Serialize_Install hands them to object identity.
//
//   RecursiveMutexLock guard(Loader_LoadMutex(), 200);
//   if (Loader_LoadState() == -1) {
//       if (void* object = Loader_LoadObject(id, 1)) Loader_CompleteLoad(1);
//   }
//
// Objects are kept as untyped pointers: the loader does not know their type.
// Reading objects from files belongs to the stream code; until a source of
// objects is installed (Loader_SetObjectSource), loading finds nothing.
#pragma once

#include <cstdint>

#include "core/threading/recursive_mutex.h"
#include "objects/identity/loader_queries.h"

namespace orrery {

// The loader's first mutex: file references and loads (spin count 200).
RecursiveMutex* Loader_LoadMutex();
// The loader's second mutex: the tables of loaded and loading objects.
RecursiveMutex* Loader_TableMutex();

// Already loaded object with this id, or null. Caller holds the table mutex.
void* Loader_FindLoadedObject(int32_t instanceId);
// The object found by Loader_FindLoadedObject is being used again.
void Loader_MarkUsed(void* object);
// -1 when no load is in progress.
int32_t Loader_LoadState();
// Loads the object with this id (flag 1: on demand), null when it cannot.
// Caller holds the load mutex.
void* Loader_LoadObject(int32_t instanceId, int flag);
// Completion step after a successful load.
void Loader_CompleteLoad(int flag);
// A persistent object is gone: drop it from the loaded table.
void Loader_ForgetObject(int32_t instanceId, int flag);
// Whether the reference remapper knows the id.
bool Loader_RemapperHasId(int32_t instanceId);

// Objects being loaded, keyed by id. The entry for the id, or null. Caller holds the table mutex.
const LoaderPendingEntry* Loader_PendingTable_Find(int32_t instanceId);

// Where loads find their objects: returns the object for an id or null.
using LoaderObjectSource = void* (*)(int32_t instanceId, void* userData);
void Loader_SetObjectSource(LoaderObjectSource source, void* userData);
// Makes Loader_LoadState report a load in progress (state >= 0) or idle (-1).
void Loader_SetLoadState(int32_t state);
void Loader_SetPending(int32_t instanceId, void* object, bool ready);
void Loader_ClearPending(int32_t instanceId);
void Loader_SetRemapperIds(const int32_t* ids, int count);

// The queries above as object identity asks them (installed by Serialize_Install).
const LoaderQueries* Loader_Queries();

// Counters the tests and the host read.
struct LoaderStats {
    uint64_t loads;
    uint64_t completions;
    uint64_t markedUsed;
    uint64_t forgotten;
};
LoaderStats Loader_Stats();
// Forgets every table and the source (for tests and shutdown).
void Loader_Reset();

}  // namespace orrery
