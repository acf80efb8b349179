/*
 * Keeps, per engine object id, managed references paired with 64-bit values, and serves the object
 * registry's find and set operations from them. Setting creates the object's entry on first use,
 * then updates or appends a pair; finding hands out the entry, whose handles index two parallel
 * arrays, one of runtime handles and one of values. Pairs are not removed one by one, so a handle
 * stays good until the whole registry is cleared.
 */
#include "bindings/objects/object_value_registry.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "scripting/managed_arrays.h"
#include "scripting/script_runtime_api.h"

namespace orrery {
namespace {

class ObjectValueEntry final : public ObjectRegistryEntry {
public:
    ObjectValueEntry() { LabeledArray_Init(values_, kBindingTempLabel); }
    ~ObjectValueEntry() override {
        // At teardown the runtime's function may be gone already; the handles are then left alone
        // and only the value array is freed.
        if (g_scriptRuntime.ScriptRuntime_FreeHandle != nullptr)
            for (ManagedHandle handle : references_) ScriptRuntimeApi_FreeHandle(handle);
        LabeledArray_Free(values_);
    }
    int32_t HandleFor(ScriptObject* reference) override {
        if (reference == nullptr || g_scriptRuntime.ScriptRuntime_HandleTarget == nullptr) return -1;
        for (size_t i = 0; i < references_.size(); ++i)
            if (ScriptRuntimeApi_HandleTarget(references_[i]) == reference) return static_cast<int32_t>(i);
        return -1;
    }
    bool ValueFor(int32_t handle, uint64_t* value) override {
        if (handle < 0 || static_cast<size_t>(handle) >= values_.count) return false;
        *value = values_[handle];
        return true;
    }
    const LabeledArray<uint64_t>& Values() override { return values_; }

    void Set(ScriptObject* reference, uint64_t value) {
        const int32_t handle = HandleFor(reference);
        if (handle >= 0) {
            values_[handle] = value;
            return;
        }
        // Both arrays grow together, so one index names the same pair in each: after setting A and
        // then B, B has handle 1 in both.
        references_.push_back(ScriptRuntimeApi_NewHandle(reference, 0));
        LabeledArray_PushBack(values_, value);
    }

private:
    std::vector<ManagedHandle> references_;
    LabeledArray<uint64_t> values_;
};

std::unordered_map<int32_t, std::unique_ptr<ObjectValueEntry>>& Entries() {
    static std::unordered_map<int32_t, std::unique_ptr<ObjectValueEntry>> entries;
    return entries;
}

}  // namespace

ObjectRegistryEntry* ObjectValueRegistry_Find(int32_t id) {
    auto found = Entries().find(id);
    // The pointer is borrowed and ends with ObjectValueRegistry_Clear. Entries sit behind
    // unique_ptr, so a rehash of the map does not move them.
    return found != Entries().end() ? found->second.get() : nullptr;
}

void ObjectValueRegistry_Set(int32_t id, ScriptObject* reference, uint64_t value) {
    if (reference == nullptr || g_scriptRuntime.ScriptRuntime_NewHandle == nullptr) return;
    std::unique_ptr<ObjectValueEntry>& entry = Entries()[id];
    if (entry == nullptr) entry = std::make_unique<ObjectValueEntry>();
    entry->Set(reference, value);
}

void ObjectValueRegistry_Clear() { Entries().clear(); }

}  // namespace orrery
