// Dense maps keyed by a 32-bit unsigned integer.
//
//   SharedRefMap jobs(kMyLabel);
//   SharedRefHolder h{0, texture};                 // holds one reference
//   jobs.InsertMove(jobId, h);                     // h.object is now null
//   if (auto* b = jobs.Find(jobId); b != jobs.End()) use(b->value.object);
//   jobs.Remove(jobId);                            // drops the reference
//
// One template serves the shared-reference map, the probe contribution map
// and the scene-keyed object maps. They share the dense-hash header, the
// Jenkins hash with its low 2 bits cleared, triangular probing and the growth
// rule; they differ in the bucket unit (which hash bits pick the home bucket)
// and in how a value is made and destroyed, which a small policy gives.
// Removal never shrinks: the never-used budget is left as it was, so the next
// rebuild happens only when an insertion finds it spent.
// No lock inside; every owner serialises access itself.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

#include "core/containers/dense_hash.h"
#include "core/memory/ref_counted.h"

namespace orrery {

template <class Value, uint32_t Unit, class Policy>
class IntKeyDenseMap
    : public DenseHashTable<DenseHashTraits<DenseMapBucket<uint32_t, Value>, Unit, Jenkins32KeyHash>> {
public:
    using Base = DenseHashTable<DenseHashTraits<DenseMapBucket<uint32_t, Value>, Unit, Jenkins32KeyHash>>;
    using Bucket = typename Base::Bucket;
    using Result = typename Base::Result;

    explicit IntKeyDenseMap(uint16_t label = Policy::kLabel) : Base(label) {}
    IntKeyDenseMap(const IntKeyDenseMap&) = delete;
    IntKeyDenseMap& operator=(const IntKeyDenseMap&) = delete;
    ~IntKeyDenseMap() { Destroy(); }

    // Adds the key with a value built by make(Value* slot) when it is new;
    // an existing key is returned untouched with inserted = false.
    template <class Make>
    Result InsertWith(uint32_t key, Make&& make) {
        this->ResizeIfFull();
        const uint32_t h = Base::HashOf(key);
        const uint32_t stored = h & kDenseHashLiveMask;
        Bucket* reuse = nullptr;
        uint32_t i = h & this->mask;
        for (uint32_t step = Unit;; step += Unit) {
            Bucket* b = At(i);
            if (b->hash == stored && b->key == key) return {b, this->End(), false};
            if (b->hash == kDenseHashEmpty) {
                if (reuse == nullptr) {
                    reuse = b;
                    --this->free;
                }
                break;
            }
            if (b->hash == kDenseHashDeleted && reuse == nullptr) reuse = b;
            i = (i + step) & this->mask;
        }
        reuse->key = key;
        make(&reuse->value);
        reuse->hash = stored;
        ++this->count;
        return {reuse, this->End(), true};
    }

    // The key's value; a missing key is first added with the policy's default.
    Value& FindOrInsertDefault(uint32_t key) {
        if (Bucket* b = this->Find(key); b != this->End()) return b->value;
        this->ResizeIfFull();
        const uint32_t h = Base::HashOf(key);
        uint32_t i = h & this->mask;
        Bucket* b = At(i);
        for (uint32_t step = Unit; b->hash < kDenseHashDeleted; step += Unit) {
            i = (i + step) & this->mask;
            b = At(i);
        }
        if (b->hash == kDenseHashEmpty) --this->free;
        ++this->count;
        b->hash = h & kDenseHashLiveMask;
        b->key = key;
        Policy::ConstructDefault(&b->value);
        return b->value;
    }

    // 1 when the key was present; its value is destroyed and its bucket
    // marked deleted.
    int Remove(uint32_t key) {
        Bucket* b = this->Find(key);
        if (b == this->End()) return 0;
        Policy::Destroy(b->value);
        b->hash = kDenseHashDeleted;
        --this->count;
        return 1;
    }

    // Destroys every value and returns to the shared empty bucket.
    void Destroy() {
        for (Bucket& b : *this) Policy::Destroy(b.value);
        this->Clear();
    }

private:
    Bucket* At(uint32_t maskedIndex) const { return this->buckets + maskedIndex / Unit; }
};

// The shared-reference map: key -> one strong reference.
struct SharedRefHolder {
    uint64_t reserved;  // not used by the map
    RefCountedObject* object;
};
static_assert(sizeof(SharedRefHolder) == 16);

struct SharedRefPolicy {
    static constexpr uint16_t kLabel = 0;  // given by the owner
    static void ConstructDefault(SharedRefHolder* holder) { *holder = {0, nullptr}; }
    static void Destroy(SharedRefHolder& holder) {
        if (holder.object != nullptr) RefCounted_Release(&holder.object->refHeader);
    }
};

class SharedRefMap : public IntKeyDenseMap<SharedRefHolder, 32, SharedRefPolicy> {
public:
    using IntKeyDenseMap::IntKeyDenseMap;

    // A new key takes over the holder's reference and clears the holder.
    Result InsertMove(uint32_t key, SharedRefHolder& holder) {
        return InsertWith(key, [&](SharedRefHolder* slot) {
            *slot = holder;
            holder.object = nullptr;
        });
    }
    // A new key gets a reference of its own; the holder keeps its pointer.
    Result InsertCopy(uint32_t key, const SharedRefHolder& holder) {
        return InsertWith(key, [&](SharedRefHolder* slot) {
            *slot = holder;
            if (holder.object != nullptr) RefCounted_Retain(&holder.object->refHeader);
        });
    }
};
static_assert(sizeof(DenseMapBucket<uint32_t, SharedRefHolder>) == 32);

inline auto* SharedRefMap_Find(const SharedRefMap& map, const uint32_t* key) { return map.Find(*key); }
inline SharedRefMap::Result SharedRefMap_InsertMove(SharedRefMap& map, const uint32_t* key,
                                                    SharedRefHolder& holder) {
    return map.InsertMove(*key, holder);
}
inline SharedRefMap::Result SharedRefMap_InsertCopy(SharedRefMap& map, const uint32_t* key,
                                                    const SharedRefHolder& holder) {
    return map.InsertCopy(*key, holder);
}
inline SharedRefHolder& SharedRefMap_FindOrInsertDefault(SharedRefMap& map, const uint32_t* key) {
    return map.FindOrInsertDefault(*key);
}
inline int SharedRefMap_Remove(SharedRefMap& map, const uint32_t* key) { return map.Remove(*key); }
inline void SharedRefMap_Destroy(SharedRefMap& map) { map.Destroy(); }
inline void SharedRefMap_Rehash(SharedRefMap& map, uint32_t newMask) { map.Rehash(newMask); }

void SharedRefHolder_Init(void* holder);
// The global holder behind the slot, created on first use.
SharedRefHolder* SharedRefHolder_GetGlobal(void** slot);

// Scene-keyed object maps: scene handle -> object pointer. The maps do not
// own the objects.
inline constexpr uint16_t kSceneObjectMapLabel = 78;
struct SceneObjectPolicy {
    static constexpr uint16_t kLabel = kSceneObjectMapLabel;
    static void ConstructDefault(void** slot) { *slot = nullptr; }
    static void Destroy(void*&) {}
};
using SceneObjectMap = IntKeyDenseMap<void*, 8, SceneObjectPolicy>;
static_assert(sizeof(DenseMapBucket<uint32_t, void*>) == 24);

// The value slot of the key, a null value added when absent.
inline void** SceneObjectMap_FindOrInsert(SceneObjectMap& map, const uint32_t* key) {
    return &map.FindOrInsertDefault(*key);
}

}  // namespace orrery
