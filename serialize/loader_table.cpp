/*
 * Keeps a two-way record between stored places {global file index, path id} and instance ids, and
 * translates references read from the current file through it. A local file id first becomes a
 * global index through the current file's pair list, then the id map gives the instance id, and a
 * load may follow once the mutex is free. Recording, resolving and the reverse lookup take the
 * table's loader mutex, because they share the id map and the current file index.
 */
#include "serialize/loader_table.h"

#include <algorithm>
#include <atomic>

#include "objects/identity/instance_id_map.h"

namespace orrery {
namespace {

// Spin count of the loader mutex on the reference paths.
constexpr uint32_t kLoaderSpin = 200;

std::atomic<LoaderTable*> g_loaderTable{nullptr};

// The static is built on the first call, and only once even when several threads arrive together.
LoaderTable* DefaultTable() {
    static LoaderTable* table = new LoaderTable();  // lives until exit
    return table;
}

}  // namespace

LoaderTable* LoaderTable_Get() {
    // Pairs with the release store in LoaderTable_Install: a thread that sees the new pointer also
    // sees the fields written before it was installed.
    LoaderTable* table = g_loaderTable.load(std::memory_order_acquire);
    return table != nullptr ? table : DefaultTable();
}

void LoaderTable_Install(LoaderTable* table) { g_loaderTable.store(table, std::memory_order_release); }

const int32_t* LoaderTable_IdForReference(const LoaderIdMap* map, int32_t* scratch,
                                          const ObjectReference* key) {
    auto found = map->ids.find(*key);
    if (found != map->ids.end()) return &found->second;
    *scratch = 0;
    return scratch;
}

void* LoaderTable_RequestLoad(LoaderTable* table, int32_t instanceId, int /*flags*/) {
    if (table == nullptr || instanceId == 0) return nullptr;
    if (table->loadObject != nullptr) return table->loadObject(instanceId, table->loadUserData);
    // A table without a loader of its own (the default one among them) asks
    // the object model, which loads a stored id through the loader installed
    // at start-up.
    return ResolveInstanceId(&instanceId);
}

void LoaderTable_AddReference(LoaderTable* table, int32_t globalFileIndex, int64_t pathId,
                              int32_t instanceId) {
    // Both directions are written under one lock, so a reader holding the mutex does not find one
    // without the other.
    RecursiveMutexLock lock(&table->loaderMutex, kLoaderSpin);
    table->idMap.ids[ObjectReference{globalFileIndex, pathId}] = instanceId;
    table->idMap.references[instanceId] = ObjectReference{globalFileIndex, pathId};
}

// Example: current file 3 lists {1, 5} and {2, 9}. File id 2 with path id 40 looks up {9, 40};
// file id 0 means the current file itself and looks up {3, 40}.
int32_t LoaderTable_ResolveReference(LoaderTable* table, int32_t fileId, int64_t pathId) {
    if (pathId == 0 || table == nullptr) return 0;
    RecursiveMutex_Lock(&table->loaderMutex, kLoaderSpin);
    int32_t globalIndex;
    if (fileId == 0) {
        globalIndex = table->currentFileIndex;
    } else {
        int32_t current = table->currentFileIndex;
        if (table->files == nullptr || current < 0 || current >= table->fileCount) {
            RecursiveMutex_Unlock(&table->loaderMutex);
            return 0;
        }
        const LoaderFileRecord& file = table->files[current];
        const FileIdPair* pair =
            std::lower_bound(file.pairsBegin, file.pairsEnd, fileId,
                             [](const FileIdPair& p, int32_t id) { return p.localFileId < id; });
        // The search stops at the first pair not below fileId, so an unlisted id lands on a larger
        // pair or on the end.
        if (pair == file.pairsEnd || pair->localFileId != fileId) {
            RecursiveMutex_Unlock(&table->loaderMutex);
            return 0;
        }
        globalIndex = pair->globalFileIndex;
    }
    int32_t scratch = 0;
    ObjectReference key{globalIndex, pathId};
    int32_t id = *LoaderTable_IdForReference(&table->idMap, &scratch, &key);
    // The id and the flag are copied out while the mutex is held; the map entry behind the pointer
    // may change after that.
    const bool loadNow = table->immediateLoad != 0 && id != 0;
    RecursiveMutex_Unlock(&table->loaderMutex);
    // Loading takes the loader's own locks; never call it with ours held.
    if (loadNow) LoaderTable_RequestLoad(table, id, 0);
    return id;
}

void InstanceId_ToFileRef(int32_t instanceId, ObjectReference* out) {
    *out = ObjectReference{0, 0};
    LoaderTable* table = LoaderTable_Get();
    RecursiveMutexLock lock(&table->loaderMutex, kLoaderSpin);
    if (instanceId == 0) return;
    auto found = table->idMap.references.find(instanceId);
    if (found == table->idMap.references.end()) return;
    const ObjectReference& stored = found->second;  // {global file index, path id}
    // The current file is expressed as local file id 0, which LoaderTable_ResolveReference maps
    // back to it.
    if (stored.fileId == table->currentFileIndex) {
        *out = ObjectReference{0, stored.pathId};
        return;
    }
    if (table->files == nullptr || table->currentFileIndex < 0 || table->currentFileIndex >= table->fileCount)
        return;
    const LoaderFileRecord& file = table->files[table->currentFileIndex];
    // The pairs are ordered by local id, not by global index, so this search is linear. A file the
    // current one does not list leaves {0, 0}.
    for (const FileIdPair* p = file.pairsBegin; p != file.pairsEnd; ++p) {
        if (p->globalFileIndex == stored.fileId) {
            *out = ObjectReference{p->localFileId, stored.pathId};
            return;
        }
    }
}

}  // namespace orrery
