// The engine-wide named switches: every name is registered once and gets a
// dense index 0, 1, 2 … in registration order, kept for the process; whether
// switch i is on is bit i % 64 of enabled word i / 64. The names, the count
// and the enabled bits are guarded by the registry's SpinRwLock, so any
// thread may test switches while another registers or flips them.
//
//   SwitchRegistry* registry = SwitchRegistry_Global();
//   GlobalSwitch_EnableNamed(registry, {"FOG", 3});
//   bool on = GlobalSwitch_IsEnabledNamed(registry, {"FOG", 3});
//
// Command lists and materials name the same switches by these indices.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "core/threading/spin_rw_lock.h"

namespace orrery {

inline constexpr int32_t kKeywordNone = -1;
inline constexpr uint32_t kSwitchIndexNone = 0xFFFFFFFFu;
inline constexpr MemoryLabel kSwitchRegistryLabel = 26;

// A switch name's text, not necessarily zero-terminated.
struct SwitchName {
    const char* data;
    size_t length;
};

// The name table's bucket: hash word, the name, its index last.
struct SwitchRegistryBucket {
    uint32_t hash;
    ShortString key;
    uint32_t value;
};
struct SwitchNameHash {
    static uint32_t Hash(const ShortString& name);
};
struct SwitchNameEqual {
    static bool Equal(const ShortString& a, const ShortString& b) { return ShortString_Equals(a, b); }
};
struct SwitchNameEntry {
    static constexpr bool kOwning = true;
    static void Construct(SwitchRegistryBucket& bucket, const ShortString& name, uint16_t label);
    static void Destroy(SwitchRegistryBucket& bucket, uint16_t label);
};
using SwitchNameTable =
    DenseHashTable<DenseHashTraits<SwitchRegistryBucket, 64, SwitchNameHash, SwitchNameEqual, SwitchNameEntry>>;

struct SwitchRegistry {
    SwitchRegistry();
    ~SwitchRegistry();
    SwitchRegistry(const SwitchRegistry&) = delete;
    SwitchRegistry& operator=(const SwitchRegistry&) = delete;

    SwitchNameTable names;
    uint64_t count = 0;                  // registered switches: valid indices are below it
    SpinRwLock lock;                     // guards names, count and enabledWords
    LabeledArray<uint64_t> enabledWords;  // at least count / 64 rounded up
    LabeledArray<ShortString> nameList;   // the names by index, count entries
};

// The engine's registry, made on first use and kept for the process; Set
// puts another in its place (tests) and returns the previous.
SwitchRegistry* SwitchRegistry_Global();
SwitchRegistry* SwitchRegistry_SetGlobal(SwitchRegistry* registry);

// Under the read lock held by the caller: the name's bucket, or the end of
// the bucket array when it was never registered.
SwitchRegistryBucket* SwitchRegistry_Find(SwitchRegistry* registry, SwitchName name);
SwitchRegistryBucket* SwitchRegistry_End(const SwitchRegistry* registry);
// Takes the write lock and answers the address of the name's index,
// registering the name with the next index when it is new; the lock stays
// held until SwitchRegistry_EndCreate.
uint32_t* SwitchRegistry_GetOrCreate(SwitchRegistry* registry, SwitchName name);
void SwitchRegistry_EndCreate(SwitchRegistry* registry);
// The count, read under the read lock.
uint64_t SwitchRegistry_Count(SwitchRegistry* registry);

// Bit operations on the enabled words, each under the lock. Indices the
// registry never handed out change nothing and test false.
void GlobalSwitchSet_Enable(SwitchRegistry* registry, uint32_t index);
void GlobalSwitchSet_Disable(SwitchRegistry* registry, uint32_t index);
void GlobalSwitchSet_SetEnabled(SwitchRegistry* registry, uint32_t index, bool enabled);
bool GlobalSwitchSet_IsEnabled(SwitchRegistry* registry, uint32_t index);
void GlobalSwitchSet_DisableAll(SwitchRegistry* registry);

// By name: enabling registers an unknown name; disabling and testing never do.
uint32_t GlobalSwitch_FindIndex(SwitchRegistry* registry, SwitchName name);  // kSwitchIndexNone: unknown
void GlobalSwitch_EnableNamed(SwitchRegistry* registry, SwitchName name);
void GlobalSwitch_DisableNamed(SwitchRegistry* registry, SwitchName name);
bool GlobalSwitch_IsEnabledNamed(SwitchRegistry* registry, SwitchName name);

// The indices of the switches that are on (A) and of those that are
// registered and off (B), ascending; out is initialised here.
LabeledArray<int32_t>* GlobalSwitch_CollectA(LabeledArray<int32_t>* out);
LabeledArray<int32_t>* GlobalSwitch_CollectB(LabeledArray<int32_t>* out);

// The id of name in the engine's registry, or -1 when it was never created
// (or name is null).
int32_t KeywordRegistry_Find(const char* name);
// The id of name, created when new; -1 for a null name.
int32_t KeywordRegistry_FindOrCreate(const char* name);

}  // namespace orrery
