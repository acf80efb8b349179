#pragma once

#include <cstdint>
#include <unordered_map>

#include "core/threading/recursive_mutex.h"
#include "serialize/transfer/object_reference.h"

namespace orrery {

// One local file id of a file and the global index of the file it names.
struct FileIdPair {
    int32_t localFileId;
    int32_t globalFileIndex;
};
static_assert(sizeof(FileIdPair) == 8);

// Per loaded file: its local file ids, ascending by local id.
struct LoaderFileRecord {
    const FileIdPair* pairsBegin;
    const FileIdPair* pairsEnd;
    uint64_t reserved[2];
};
static_assert(sizeof(LoaderFileRecord) == 32);

// Maps {global file index, path id} to the instance id standing for it, and
// back.
struct LoaderIdMap {
    struct KeyHash {
        size_t operator()(const ObjectReference& r) const {
            return std::hash<int64_t>()(r.pathId) * 31 + static_cast<size_t>(static_cast<uint32_t>(r.fileId));
        }
    };
    struct KeyEqual {
        bool operator()(const ObjectReference& a, const ObjectReference& b) const {
            return a.fileId == b.fileId && a.pathId == b.pathId;
        }
    };
    std::unordered_map<ObjectReference, int32_t, KeyHash, KeyEqual> ids;
    std::unordered_map<int32_t, ObjectReference> references;
};

// The loader's global record of what is stored where.
struct LoaderTable {
    const LoaderFileRecord* files = nullptr;  // indexed by global file index
    int32_t fileCount = 0;
    LoaderIdMap idMap;
    int32_t currentFileIndex = 0;  // file whose local file ids are being resolved
    RecursiveMutex loaderMutex;
    uint8_t immediateLoad = 0;  // request resolved objects at once
    // Loads the object of an id on request; without one, the object model
    // resolves the id (LoaderTable_RequestLoad).
    void* (*loadObject)(int32_t instanceId, void* userData) = nullptr;
    void* loadUserData = nullptr;
};

// The global table: the installed one, or the loader's own default table.
LoaderTable* LoaderTable_Get();
// Installs a table (null: back to the default). Only while no reader runs.
void LoaderTable_Install(LoaderTable* table);

// The instance id standing for {global file index, path id}: a pointer to
// the id in the map, or to `scratch` holding 0 when the loader does not know
// the reference. Called under the loader mutex.
const int32_t* LoaderTable_IdForReference(const LoaderIdMap* map, int32_t* scratch,
                                          const ObjectReference* key);

// The object of an id, loaded when needed, or null. Called without the
// loader mutex held.
void* LoaderTable_RequestLoad(LoaderTable* table, int32_t instanceId, int flags);

// Records that the object with this id is stored at {file index, path id}.
void LoaderTable_AddReference(LoaderTable* table, int32_t globalFileIndex, int64_t pathId,
                              int32_t instanceId);

// Resolves a persistent reference read in the current file: 0 for a null
// path id, a local file id the current file does not list, or a reference
// the loader does not know.
int32_t LoaderTable_ResolveReference(LoaderTable* table, int32_t fileId, int64_t pathId);

// Where the object of an id is stored, relative to the current file; {0, 0}
// for id 0 and for ids the loader does not know. Under the loader mutex.
void InstanceId_ToFileRef(int32_t instanceId, ObjectReference* out);

}  // namespace orrery
