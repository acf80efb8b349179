/*
 * Keeps the table of named callbacks and holds small helpers for the render loop. The table is
 * created by the first registration made while an owner registry is installed, and lives until it
 * is unregistered; in between, one entry on a global callback list clears the flags. The
 * camera-pass forwarding reaches its routine through a hook slot and does nothing while the slot
 * is empty. The rest works on records the caller passes in and keeps no state here.
 */
#include "render/passes/render_registrations.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/containers/callback_list.h"
#include "core/hashing/crc32.h"
#include "core/memory/memory_label.h"
#include "objects/identity/object_id_queries.h"
#include "services/logging/log_report.h"

namespace orrery {

ORRERY_HOOK_SLOT(NamedCallbackOwner, g_namedCallbackOwner, NamedCallbackOwner,
                 ORRERY_HOST_HOOK_FIELD(NamedCallbackOwner, registry,
                                        "a host scripting side's registry that owns the named callback table; without it no table is kept"),
                 ORRERY_HOST_HOOK_FIELD(NamedCallbackOwner, registerName,
                                        "a host scripting side told of each registered name; without it names go nowhere"))

namespace {

// Null before the first stored registration and again after unregistering, so the functions below
// test it.
NamedCallbackTable* g_table = nullptr;

void ResetFlagCallback() { NamedCallbackTable_ResetFlag(); }

}  // namespace

void NamedCallbackTable_Register(const NamedCallbackDesc& entry) {
    // Comes before the table checks, so a name is announced even when its entry is then refused
    // for lack of room.
    g_namedCallbackOwner.Call(&NamedCallbackOwner::registerName, g_namedCallbackOwner->registry, entry.name,
                              entry.name);
    if (g_namedCallbackOwner->registry != nullptr && g_table == nullptr) {
        void* block = MemoryLabel_Allocate(sizeof(NamedCallbackTable), alignof(NamedCallbackTable),
                                           kNamedCallbackTableLabel, __FILE__, __LINE__);
        // The empty braces zero the whole table, so count starts at 0.
        g_table = new (block) NamedCallbackTable{};
    }
    // Without the owning service there is no table to store into.
    if (g_table == nullptr) return;
    if (g_table->count >= kNamedCallbackCapacity) {
        LogReport_Simple("The named callback table is full; the registration is ignored", __FILE__, __LINE__);
        return;
    }
    const int32_t i = g_table->count;
    // The terminating zero is not hashed. A name registered twice takes two slots, and a search by
    // key returns the earlier one.
    g_table->keys[i] = Crc32_Hash(entry.name, std::strlen(entry.name));
    // Keeps the pointer, not a copy: the string must live as long as the table.
    g_table->names[i] = entry.name;
    g_table->first[i] = entry.first;
    g_table->second[i] = entry.second;
    g_table->data[i] = entry.data;
    g_table->flags[i] = 0;
    g_table->count = i + 1;
    CallbackList* list = &GlobalCallbacks_Get()->lists[kNamedCallbackResetListIndex];
    CallbackList_Remove(list, &ResetFlagCallback, nullptr);  // once, however many entries
    CallbackList_Add(list, &ResetFlagCallback, nullptr, nullptr);
}

void NamedCallbackTable_Unregister() {
    // Done before the null check, so the callback comes off the list even when there is no table.
    CallbackList_Remove(&GlobalCallbacks_Get()->lists[kNamedCallbackResetListIndex], &ResetFlagCallback,
                        nullptr);
    if (g_table == nullptr) return;
    g_table->~NamedCallbackTable();
    MemoryLabel_Release(g_table, kNamedCallbackTableLabel, __FILE__, __LINE__);
    g_table = nullptr;
}

void NamedCallbackTable_ResetFlag() {
    if (g_table == nullptr) return;
    std::memset(g_table->flags, 0, sizeof(g_table->flags));
}

NamedCallbackTable* NamedCallbackTable_Get() { return g_table; }

int32_t NamedCallbackTable_Find(uint32_t key) {
    if (g_table == nullptr) return -1;
    for (int32_t i = 0; i < g_table->count; ++i)
        if (g_table->keys[i] == key) return i;
    return -1;
}

bool LookupTable_WithFallback(const LookupTable& t, int32_t row, int32_t column, int32_t* out) {
    // Six entries make three rows; an odd entry at the end belongs to no row and cannot be
    // reached.
    const size_t rows = t.entries.size() / 2;
    if (row < 0 || static_cast<size_t>(row) >= rows || column < 0 || column > 1) return false;
    // With entries {5, 0, 7, 9}, (1, 1) reads 9, while (0, 1) reads 0 and falls back to 5. A 0 in
    // column 0 is returned as it is.
    const int32_t value = t.entries[static_cast<size_t>(row) * 2 + static_cast<size_t>(column)];
    *out = value == 0 && column != 0 ? t.entries[static_cast<size_t>(row) * 2] : value;
    return true;
}

Vector3f* Vector3_Normalize(Vector3f* out, const Vector3f* v) {
    // All three quotients are computed before out is written, so out may be the same vector as v.
    const float length = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    *out = {v->x / length, v->y / length, v->z / length};
    return out;
}

BitSet* BitSet_ConstructCleared(BitSet* set, uint64_t bitCount, uint16_t label) {
    BitSet_Construct(set, bitCount, label);
    return set;
}

ORRERY_HOOK_SLOT(CameraPassHooks, g_cameraPassHooks, CameraPass, ORRERY_HOOK_FIELD(CameraPassHooks, run))

void CameraPass_ForwardToPipeline(const CameraPassOwner* object, int32_t mode, void* target) {
    if (object == nullptr || target == nullptr || g_cameraPassHooks->run == nullptr) return;
    g_cameraPassHooks->run(object->pipeline, mode, target, object->second);
}

LabeledArray<int32_t>* IdList_SortByOrder(SortedIdList* list) {
    // Code that changes ids must clear this byte, or the list is handed out unsorted. The result
    // points at the list's own array, so changes made through it count too.
    if (list->sorted == 0) {
        std::sort(list->ids.begin(), list->ids.end(), IdOrder_Less);
        list->sorted = 1;
    }
    return &list->ids;
}

RenderLoopState* RenderLoopState_Construct(RenderLoopState* r) {
    r->leading = RenderLoopLeading{nullptr, 1, {1, 0}, {0, 0, 0, 0}, 0};
    LabeledArray_Init(r->scratch, 1);
    // Both groups start with a null pointer and the handle at -1.
    for (RenderLoopHandleGroup& g : r->groups) g = RenderLoopHandleGroup{nullptr, 1, 0, -1};
    return r;
}

}  // namespace orrery
