/*
 * Maps switch names to indices and keeps one on/off bit per index, all under one reader-writer
 * lock. A lookup by name finds a bucket through a key that only views the caller's text, and the
 * index stored there selects a word and a bit. Registration takes the write lock, adds the name,
 * its list entry and any new word together, and leaves the lock held until
 * SwitchRegistry_EndCreate. Nothing here removes a name, so an index once found stays valid after
 * the lock is dropped.
 */
#include "gfx/switch_registry.h"

#include <cstring>

#include "services/hashing/seeded_hash.h"

namespace orrery {

namespace {

constexpr uint32_t kSwitchNameSeed = 0x5EED5717u;

SwitchRegistry* g_switchRegistry = nullptr;

// A key that views the caller's text: no copy, nothing to release.
ShortString ViewOf(SwitchName name) {
    ShortString key;
    // The text must outlive the key. A null pointer gives an empty key, whatever length came with
    // it.
    ShortString_SetExternal(key, name.data != nullptr ? name.data : "", name.data != nullptr ? name.length : 0);
    return key;
}

// Callers hold the lock and have checked the index against count, since adding words may move the
// array. Index 65 lies in word 1, bit 1.
uint64_t* WordOf(SwitchRegistry* registry, uint32_t index) { return &registry->enabledWords.data[index / 64]; }
uint64_t BitOf(uint32_t index) { return uint64_t{1} << (index % 64); }

}  // namespace

uint32_t SwitchNameHash::Hash(const ShortString& name) {
    return SeededBytesHash(ShortString_CStr(name), ShortString_Size(name), kSwitchNameSeed);
}

// The name passed in may be a view of the caller's text, so the bucket takes its own copy. The
// index stays kSwitchIndexNone until SwitchRegistry_GetOrCreate assigns one.
void SwitchNameEntry::Construct(SwitchRegistryBucket& bucket, const ShortString& name, uint16_t label) {
    ShortString_ConstructFromBuffer(bucket.key, ShortString_CStr(name), ShortString_Size(name), label);
    bucket.value = kSwitchIndexNone;
}

void SwitchNameEntry::Destroy(SwitchRegistryBucket& bucket, uint16_t) { ShortString_Destroy(bucket.key); }

SwitchRegistry::SwitchRegistry() : names(kSwitchRegistryLabel) {
    LabeledArray_Init(enabledWords, kSwitchRegistryLabel);
    LabeledArray_Init(nameList, kSwitchRegistryLabel);
}

SwitchRegistry::~SwitchRegistry() {
    OwningArray_Destroy(nameList);
    LabeledArray_FreeAndReset(enabledWords);
}

SwitchRegistry* SwitchRegistry_Global() {
    static SwitchRegistry* engine = new SwitchRegistry();  // lives for the process
    return g_switchRegistry != nullptr ? g_switchRegistry : engine;
}

SwitchRegistry* SwitchRegistry_SetGlobal(SwitchRegistry* registry) {
    // Asks for the registry in effect rather than the raw pointer, so the result is never null and
    // can be passed back to restore it. Passing null brings the engine's own registry back.
    SwitchRegistry* previous = SwitchRegistry_Global();
    g_switchRegistry = registry;
    return previous;
}

SwitchRegistryBucket* SwitchRegistry_Find(SwitchRegistry* registry, SwitchName name) {
    return registry->names.Find(ViewOf(name));
}

SwitchRegistryBucket* SwitchRegistry_End(const SwitchRegistry* registry) { return registry->names.End(); }

uint32_t* SwitchRegistry_GetOrCreate(SwitchRegistry* registry, SwitchName name) {
    SpinRwLock_AcquireWrite(&registry->lock);
    auto result = registry->names.FindOrInsert(ViewOf(name));
    if (result.inserted) {
        result.bucket->value = static_cast<uint32_t>(registry->count++);
        ShortString copy;
        ShortString_ConstructFromBuffer(copy, ShortString_CStr(result.bucket->key), ShortString_Size(result.bucket->key),
                                        kSwitchRegistryLabel);
        LabeledArray_PushBack(registry->nameList, copy);  // the element owns the text now
        // Rounds up: 64 switches need one word, the 65th a second. New words are zero, so a new
        // switch starts off.
        const uint64_t words = (registry->count + 63) / 64;
        while (registry->enabledWords.count < words) LabeledArray_PushBack(registry->enabledWords, uint64_t{0});
    }
    // The address points into the table, so the index must be read before
    // SwitchRegistry_EndCreate; a later insertion may move the bucket.
    return &result.bucket->value;
}

void SwitchRegistry_EndCreate(SwitchRegistry* registry) { SpinRwLock_ReleaseWrite(&registry->lock); }

uint64_t SwitchRegistry_Count(SwitchRegistry* registry) {
    SpinRwLock_AcquireRead(&registry->lock);
    const uint64_t count = registry->count;
    SpinRwLock_ReleaseRead(&registry->lock);
    return count;
}

void GlobalSwitchSet_SetEnabled(SwitchRegistry* registry, uint32_t index, bool enabled) {
    SpinRwLock_AcquireWrite(&registry->lock);
    // Tested under the write lock, so the word for an accepted index is known to exist.
    if (index < registry->count) {
        uint64_t* word = WordOf(registry, index);
        *word = enabled ? (*word | BitOf(index)) : (*word & ~BitOf(index));
    }
    SpinRwLock_ReleaseWrite(&registry->lock);
}

void GlobalSwitchSet_Enable(SwitchRegistry* registry, uint32_t index) {
    GlobalSwitchSet_SetEnabled(registry, index, true);
}

void GlobalSwitchSet_Disable(SwitchRegistry* registry, uint32_t index) {
    // The count under a read lock first: an index never handed out takes no
    // write lock at all.
    if (static_cast<uint64_t>(index) >= SwitchRegistry_Count(registry)) return;
    GlobalSwitchSet_SetEnabled(registry, index, false);
}

bool GlobalSwitchSet_IsEnabled(SwitchRegistry* registry, uint32_t index) {
    // The lock is released between this test and the read below. That works because count never
    // falls and enabledWords never shrinks while the registry lives.
    if (static_cast<uint64_t>(index) >= SwitchRegistry_Count(registry)) return false;
    SpinRwLock_AcquireRead(&registry->lock);
    const bool on = (*WordOf(registry, index) & BitOf(index)) != 0;
    SpinRwLock_ReleaseRead(&registry->lock);
    return on;
}

void GlobalSwitchSet_DisableAll(SwitchRegistry* registry) {
    SpinRwLock_AcquireWrite(&registry->lock);
    // Clears bits only: names, indices and the number of words stay.
    for (uint64_t& word : registry->enabledWords) word = 0;
    SpinRwLock_ReleaseWrite(&registry->lock);
}

uint32_t GlobalSwitch_FindIndex(SwitchRegistry* registry, SwitchName name) {
    SpinRwLock_AcquireRead(&registry->lock);
    const SwitchRegistryBucket* bucket = SwitchRegistry_Find(registry, name);
    const uint32_t index = bucket != SwitchRegistry_End(registry) ? bucket->value : kSwitchIndexNone;
    SpinRwLock_ReleaseRead(&registry->lock);
    return index;
}

void GlobalSwitch_EnableNamed(SwitchRegistry* registry, SwitchName name) {
    uint32_t index = GlobalSwitch_FindIndex(registry, name);
    // Another thread may register the name once the read lock is gone; SwitchRegistry_GetOrCreate
    // then finds it and returns that index instead of making a second one.
    if (index == kSwitchIndexNone) {
        index = *SwitchRegistry_GetOrCreate(registry, name);
        SwitchRegistry_EndCreate(registry);
    }
    // This takes the write lock itself, so it has to come after SwitchRegistry_EndCreate.
    GlobalSwitchSet_Enable(registry, index);
}

void GlobalSwitch_DisableNamed(SwitchRegistry* registry, SwitchName name) {
    // An unknown name yields kSwitchIndexNone, which fails the count test in
    // GlobalSwitchSet_Disable, so nothing changes.
    GlobalSwitchSet_Disable(registry, GlobalSwitch_FindIndex(registry, name));
}

bool GlobalSwitch_IsEnabledNamed(SwitchRegistry* registry, SwitchName name) {
    // Lookup and bit test share one read lock, so the bucket cannot move between them and the
    // answer describes a single moment.
    SpinRwLock_AcquireRead(&registry->lock);
    const SwitchRegistryBucket* bucket = SwitchRegistry_Find(registry, name);
    const bool on = bucket != SwitchRegistry_End(registry) && bucket->value < registry->count &&
                    (*WordOf(registry, bucket->value) & BitOf(bucket->value)) != 0;
    SpinRwLock_ReleaseRead(&registry->lock);
    return on;
}

namespace {
// Stops at count, so the unused high bits of the last word are not reported as off. With switch 0
// off and switch 1 on, true gives [1] and false gives [0].
LabeledArray<int32_t>* Collect(LabeledArray<int32_t>* out, bool on) {
    LabeledArray_Init(*out, kSwitchRegistryLabel);
    SwitchRegistry* registry = SwitchRegistry_Global();
    SpinRwLock_AcquireRead(&registry->lock);
    for (uint64_t i = 0; i < registry->count; ++i) {
        const auto index = static_cast<uint32_t>(i);
        if (((*WordOf(registry, index) & BitOf(index)) != 0) == on)
            LabeledArray_PushBack(*out, static_cast<int32_t>(index));
    }
    SpinRwLock_ReleaseRead(&registry->lock);
    return out;
}
}  // namespace

LabeledArray<int32_t>* GlobalSwitch_CollectA(LabeledArray<int32_t>* out) { return Collect(out, true); }
LabeledArray<int32_t>* GlobalSwitch_CollectB(LabeledArray<int32_t>* out) { return Collect(out, false); }

int32_t KeywordRegistry_Find(const char* name) {
    if (name == nullptr) return kKeywordNone;
    // strlen ends the name at its first zero byte, so a name registered with an embedded zero
    // cannot be reached from here.
    const uint32_t index = GlobalSwitch_FindIndex(SwitchRegistry_Global(), {name, std::strlen(name)});
    return index == kSwitchIndexNone ? kKeywordNone : static_cast<int32_t>(index);
}

int32_t KeywordRegistry_FindOrCreate(const char* name) {
    if (name == nullptr) return kKeywordNone;
    SwitchRegistry* registry = SwitchRegistry_Global();
    const uint32_t index = *SwitchRegistry_GetOrCreate(registry, {name, std::strlen(name)});
    SwitchRegistry_EndCreate(registry);
    return static_cast<int32_t>(index);
}

}  // namespace orrery
