// The engine's keyed records that cameras point at, held by key for the
// life of the start-up.
#include <map>
#include <memory>
#include <new>

#include "core/memory/memory_label.h"
#include "render/camera/camera.h"

namespace orrery {

CameraKeyedRecordRegistry* g_cameraKeyedRecordRegistry = nullptr;

namespace {

class KeyedRecordTable final : public CameraKeyedRecordRegistry {
public:
    const CameraKeyedRecord* Lookup(int32_t key) const override {
        const auto found = records_.find(key);
        return found == records_.end() ? nullptr : found->second.get();
    }
    const CameraKeyedRecord* Add(int32_t key, int32_t value, const void* owner) {
        std::unique_ptr<CameraKeyedRecord>& record = records_[key];
        if (!record) record = std::make_unique<CameraKeyedRecord>();
        record->owner = owner;
        record->value = value;
        return record.get();
    }

private:
    // Each record in its own block: a camera's pointer survives later additions.
    std::map<int32_t, std::unique_ptr<CameraKeyedRecord>> records_;
};

constexpr MemoryLabel kKeyedRecordTableLabel = 77;
KeyedRecordTable* g_keyedRecordTable = nullptr;

}  // namespace

void CameraKeyedRecords_Create() {
    if (g_keyedRecordTable != nullptr) return;
    void* block = MemoryLabel_Allocate(sizeof(KeyedRecordTable), alignof(KeyedRecordTable), kKeyedRecordTableLabel,
                                       __FILE__, __LINE__);
    g_keyedRecordTable = new (block) KeyedRecordTable();
    g_cameraKeyedRecordRegistry = g_keyedRecordTable;
}

void CameraKeyedRecords_Destroy() {
    // Cameras that outlive the start-up must not read freed records.
    CameraRegistryLock_Enter();
    for (Camera* camera : CameraRegistry) camera->keyedRecord = nullptr;
    CameraRegistryLock_Leave();
    g_cameraKeyedRecordRegistry = nullptr;
    if (g_keyedRecordTable == nullptr) return;
    g_keyedRecordTable->~KeyedRecordTable();
    MemoryLabel_Release(g_keyedRecordTable, kKeyedRecordTableLabel, __FILE__, __LINE__);
    g_keyedRecordTable = nullptr;
}

const CameraKeyedRecord* CameraKeyedRecords_Add(int32_t key, int32_t value, const void* owner) {
    return g_keyedRecordTable != nullptr ? g_keyedRecordTable->Add(key, value, owner) : nullptr;
}

}  // namespace orrery
