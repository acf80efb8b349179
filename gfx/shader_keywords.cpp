/*
 * Implements the name-to-index tables of keyword spaces and the bit sets those indices address.
 * Adding a name gives it the next dense index, which is both its position in the name array and
 * its bit in a state set, and also enters the name in the switch registry. State calls by name or
 * by global index first turn their argument into a local index, then pass one shared check against
 * the space and the set before a bit is touched. A set does not follow its space as it grows: size
 * it after the names are added, or add names through KeywordSpace_AddKeepingSet.
 */
#include "gfx/shader_keywords.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory/memory_label.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

// A null name becomes the empty string with length zero, whatever length it came with, so a null
// pointer is never paired with a count.
ShortString ViewOf(SwitchName name) {
    ShortString key;
    ShortString_SetExternal(key, name.data != nullptr ? name.data : "", name.data != nullptr ? name.length : 0);
    return key;
}

ShortString CopyOf(const ShortString& source, MemoryLabel label) {
    ShortString copy;
    ShortString_ConstructFromBuffer(copy, ShortString_CStr(source), ShortString_Size(source), label);
    return copy;
}

SwitchName NameOf(const ShortString& text) { return {ShortString_CStr(text), ShortString_Size(text)}; }

// Rounds up to whole 64-bit words: 128 bits take 2 words, 129 take 3, and 0 take none.
uint64_t WordCount(uint64_t bits) { return (bits + 63) / 64; }

}  // namespace

KeywordSpace::KeywordSpace() : nameIndex(kKeywordSpaceLabel) {
    LabeledArray_Init(names, kKeywordSpaceLabel);
    LabeledArray_Init(localIndices, kKeywordSpaceLabel);
    LabeledArray_Init(globalIndices, kKeywordSpaceLabel);
    // Zero is a real local index, so an empty slot needs kKeywordIndexNone; KeywordSpace_Add fills
    // a slot when the space takes that global keyword.
    std::fill(std::begin(globalTable), std::end(globalTable), kKeywordIndexNone);
    // Entered last, once the members are set up, and left first in the destructor, so the space is
    // not held while its arrays are being freed.
    HeldObject_Enter(this);
}

KeywordSpace::~KeywordSpace() {
    HeldObject_Leave(this);
    OwningArray_Destroy(names);
    LabeledArray_FreeAndReset(localIndices);
    LabeledArray_FreeAndReset(globalIndices);
}

uint32_t KeywordSpace_NameCount(const KeywordSpace* space) { return uint32_t(space->names.count); }

uint16_t KeywordSpace_Find(const KeywordSpace* space, SwitchName name) {
    if (name.data == nullptr || name.length == 0) return kKeywordIndexNone;
    const SwitchRegistryBucket* bucket = space->nameIndex.Find(ViewOf(name));
    // The probe can stop on a deleted or empty bucket: neither is a keyword.
    if (bucket == space->nameIndex.End() || bucket->hash >= 0xFFFFFFFEu) return kKeywordIndexNone;
    return uint16_t(bucket->value);
}

uint16_t KeywordSpace_Add(KeywordSpace* space, SwitchName name) {
    if (name.data == nullptr || name.length == 0) return kKeywordIndexNone;
    // A repeated name returns the index it got the first time and leaves every table as it was, so
    // indices stay stable for the life of the space.
    if (const uint16_t known = KeywordSpace_Find(space, name); known != kKeywordIndexNone) return known;
    // Stopping at 0xFFFF names makes 0xFFFE the highest index given out, so no real index equals
    // kKeywordIndexNone.
    if (space->names.count >= kKeywordIndexNone) return kKeywordIndexNone;
    const uint16_t index = uint16_t(space->names.count);
    auto result = space->nameIndex.FindOrInsert(ViewOf(name));
    // The index was read from the count before the push below, so bucket and array agree: with 3
    // names stored, the new one gets index 3 and lands in names[3].
    result.bucket->value = index;
    LabeledArray_PushBack(space->names, CopyOf(result.bucket->key, kKeywordSpaceLabel));
    ++space->keywordCount;

    SwitchRegistry* global = SwitchRegistry_Global();
    // The index is copied out of the returned pointer before SwitchRegistry_EndCreate, and the
    // pointer is not used after that call.
    const uint32_t globalIndex = *SwitchRegistry_GetOrCreate(global, name);
    SwitchRegistry_EndCreate(global);
    // Global index 58 has a slot of its own in the table, while 59 goes to the two arrays. Those
    // must be pushed together, because KeywordSpace_LocalIndexOfGlobal pairs them by position.
    if (globalIndex < kGlobalBuiltinKeywordCount) {
        space->globalTable[globalIndex] = index;
    } else {
        LabeledArray_PushBack(space->localIndices, index);
        LabeledArray_PushBack(space->globalIndices, globalIndex);
    }
    return index;
}

uint16_t KeywordSpace_LocalIndexOfGlobal(const KeywordSpace* space, uint32_t globalIndex) {
    if (globalIndex < kGlobalBuiltinKeywordCount) return space->globalTable[globalIndex];
    for (uint64_t i = 0; i < space->globalIndices.count && i < space->localIndices.count; ++i)
        if (space->globalIndices.data[i] == globalIndex) return space->localIndices.data[i];
    return kKeywordIndexNone;
}

uint32_t KeywordSpace_KindOf(const KeywordSpace* space, uint32_t index) {
    if (space == nullptr) {
        LogReport_Simple("The keyword space is null; its keywords have no kind", __FILE__, __LINE__);
        return kKeywordKindUser;
    }
    // Without built-in keywords the limit is 0, which no unsigned index is below, so the first
    // test drops out and the count alone decides.
    const uint32_t builtinLimit = space->hasBuiltinKeywords != 0 ? kLocalBuiltinKeywordLimit : 0;
    if (index < builtinLimit) return kKeywordKindBuiltin;
    if (index >= space->keywordCount) return kKeywordKindInvalid;
    return kKeywordKindUser;
}

uint32_t GlobalKeyword_Kind(uint32_t index) {
    return index < kGlobalBuiltinKeywordCount ? kKeywordKindBuiltin : kKeywordKindUser;
}

void LabeledArrayElement_Destroy(KeywordRecord& record) { ShortString_Destroy(record.name); }
void LabeledArrayElement_Destroy(KeywordDescriptorRecord& record) { ShortString_Destroy(record.name); }

void KeywordSpace_ListKeywords(LabeledArray<KeywordRecord>* out, const KeywordSpace* space) {
    LabeledArray_Init(*out, kKeywordNameLabel);
    for (uint64_t i = 0; i < space->names.count; ++i)
        LabeledArray_PushBack(*out, KeywordRecord{space, CopyOf(space->names.data[i], kKeywordNameLabel), int32_t(i)});
}

void KeywordSpace_ListDescriptors(LabeledArray<KeywordDescriptorRecord>* out, const KeywordSpace* space) {
    LabeledArray_Init(*out, kKeywordNameLabel);
    SwitchRegistry* global = SwitchRegistry_Global();
    for (uint64_t i = 0; i < space->names.count; ++i) {
        const ShortString& name = space->names.data[i];
        // A keyword's local and global indices are unrelated numbers, so the global one is found
        // by name. The enabled state is asked for only when that succeeds, since kSwitchIndexNone
        // is no index to query.
        const uint32_t globalIndex = GlobalSwitch_FindIndex(global, NameOf(name));
        KeywordDescriptorRecord record{CopyOf(name, kKeywordNameLabel), uint32_t(i), {0, 0, 0}};
        record.flags[0] = KeywordSpace_KindOf(space, uint32_t(i)) == kKeywordKindBuiltin ? 1 : 0;
        record.flags[1] = globalIndex != kSwitchIndexNone ? 1 : 0;
        record.flags[2] = globalIndex != kSwitchIndexNone && GlobalSwitchSet_IsEnabled(global, globalIndex) ? 1 : 0;
        LabeledArray_PushBack(*out, record);
    }
}

void ReaderCount_Enter(SwitchRegistry* registry) { SpinRwLock_AcquireRead(&registry->lock); }
void ReaderCount_Leave(SwitchRegistry* registry) { SpinRwLock_ReleaseRead(&registry->lock); }

uint64_t GlobalKeywordSpace_Count() { return SwitchRegistry_Count(SwitchRegistry_Global()); }

int32_t GlobalKeywordSpace_Find(SwitchName name) {
    if (name.data == nullptr || name.length == 0) return -1;
    const uint32_t index = GlobalSwitch_FindIndex(SwitchRegistry_Global(), name);
    return index == kSwitchIndexNone ? -1 : int32_t(index);
}

void GlobalKeywordSpace_Register(SwitchName name) {
    if (name.data == nullptr || name.length == 0 || GlobalKeywordSpace_Find(name) >= 0) return;
    SwitchRegistry* global = SwitchRegistry_Global();
    SwitchRegistry_GetOrCreate(global, name);
    SwitchRegistry_EndCreate(global);
}

bool GlobalKeywordSpace_CopyName(uint64_t index, ShortString* out) {
    SwitchRegistry* global = SwitchRegistry_Global();
    // The read lock spans both the bounds check and the copy, so a writer that takes the lock
    // cannot change the name list between them.
    ReaderCount_Enter(global);
    const bool inside = index < global->count && index < global->nameList.count;
    if (inside)
        *out = CopyOf(global->nameList.data[index], kKeywordNameLabel);
    else
        ShortString_InitWithLabel(*out, kKeywordNameLabel);
    ReaderCount_Leave(global);
    return inside;
}

KeywordStateSet::~KeywordStateSet() {
    // Only the bit count tells whether the first inline word is a heap address or plain bits, so
    // bitCount must not be changed without KeywordStateSet_Resize.
    if (bitCount > kKeywordStateInlineBits)
        MemoryLabel_Release(reinterpret_cast<void*>(inlineWords[0]), label, __FILE__, __LINE__);
}

// Releases the heap words while the old count still identifies them, then stores the new count.
// All bits are lost even when the set grows; KeywordSpace_AddKeepingSet saves and restores them
// around this call.
void KeywordStateSet_Resize(KeywordStateSet* set, uint64_t bits) {
    if (set->bitCount > kKeywordStateInlineBits)
        MemoryLabel_Release(reinterpret_cast<void*>(set->inlineWords[0]), set->label, __FILE__, __LINE__);
    set->inlineWords[0] = set->inlineWords[1] = 0;
    set->bitCount = bits;
    if (bits <= kKeywordStateInlineBits) return;
    // For 200 bits this is 4 words, 32 bytes. They are zeroed below because the new set must start
    // with every keyword off.
    const size_t bytes = size_t(WordCount(bits)) * sizeof(uint64_t);
    void* words = MemoryLabel_Allocate(bytes, 8, set->label, __FILE__, __LINE__);
    std::memset(words, 0, bytes);
    set->inlineWords[0] = reinterpret_cast<uint64_t>(words);
}

bool KeywordStateSet_Test(const KeywordStateSet* set, uint64_t index) {
    if (index >= set->bitCount) return false;
    // Index 70 is bit 6 of word 1. The one being shifted must be 64 bits wide, since shifts here
    // run up to 63.
    return (KeywordStateSet_Words(set)[index / 64] & (uint64_t{1} << (index % 64))) != 0;
}

void KeywordStateSet_Assign(KeywordStateSet* set, uint64_t index, bool on) {
    if (index >= set->bitCount) return;
    uint64_t& word = KeywordStateSet_Words(set)[index / 64];
    const uint64_t mask = uint64_t{1} << (index % 64);
    word = on ? word | mask : word & ~mask;
}

void KeywordStateSet_Clear(KeywordStateSet* set) {
    std::memset(KeywordStateSet_Words(set), 0, size_t(WordCount(set->bitCount)) * sizeof(uint64_t));
}

namespace {

// The gate for reads and writes through a space. The set's own bound is checked as well as the
// space's, because a space can gain names after the set was sized; those keywords then test false
// and cannot be turned on until the set grows.
bool Known(const KeywordSpace* space, uint32_t index, const KeywordStateSet* set) {
    return index != kKeywordIndexNone && index < KeywordSpace_NameCount(space) && index < set->bitCount;
}
void AssignKnown(const KeywordSpace* space, uint16_t index, KeywordStateSet* set, bool on) {
    if (Known(space, index, set)) KeywordStateSet_Assign(set, index, on);
}
bool TestKnown(const KeywordSpace* space, uint16_t index, const KeywordStateSet* set) {
    return Known(space, index, set) && KeywordStateSet_Test(set, index);
}

}  // namespace

void KeywordState_EnableByName(const KeywordSpace* space, SwitchName name, KeywordStateSet* set) {
    AssignKnown(space, KeywordSpace_Find(space, name), set, true);
}
void KeywordState_DisableByName(const KeywordSpace* space, SwitchName name, KeywordStateSet* set) {
    AssignKnown(space, KeywordSpace_Find(space, name), set, false);
}
bool KeywordState_IsEnabledByName(const KeywordSpace* space, SwitchName name, const KeywordStateSet* set) {
    return TestKnown(space, KeywordSpace_Find(space, name), set);
}
void KeywordState_EnableIndex(const KeywordSpace* space, uint16_t index, KeywordStateSet* set) {
    AssignKnown(space, index, set, true);
}
void KeywordState_EnableGlobalIndex(const KeywordSpace* space, uint32_t globalIndex, KeywordStateSet* set) {
    AssignKnown(space, KeywordSpace_LocalIndexOfGlobal(space, globalIndex), set, true);
}
void KeywordState_DisableGlobalIndex(const KeywordSpace* space, uint32_t globalIndex, KeywordStateSet* set) {
    AssignKnown(space, KeywordSpace_LocalIndexOfGlobal(space, globalIndex), set, false);
}
bool KeywordState_IsEnabledGlobalIndex(const KeywordSpace* space, uint32_t globalIndex,
                                       const KeywordStateSet* set) {
    return TestKnown(space, KeywordSpace_LocalIndexOfGlobal(space, globalIndex), set);
}

void KeywordState_SetEnabledByNames(const KeywordSpace* space, const LabeledArray<ShortString>& names,
                                    KeywordStateSet* set) {
    // Cleared first so that keywords left on from before and absent from the list go off. The set
    // keeps its size, so a listed keyword beyond its bits stays off.
    KeywordStateSet_Clear(set);
    for (const ShortString& name : names) KeywordState_EnableByName(space, NameOf(name), set);
}

void KeywordStateSet_CollectNames(const KeywordStateSet* set, const LabeledArray<ShortString>& names,
                                  LabeledArray<ShortString>* out) {
    LabeledArray_Init(*out, kKeywordSpaceLabel);
    // Bit i is paired with names[i], so the array must be in the local index order of the space
    // the set was filled from. The shorter of the two ends the walk.
    for (uint64_t i = 0; i < names.count && i < set->bitCount; ++i)
        if (KeywordStateSet_Test(set, i)) LabeledArray_PushBack(*out, CopyOf(names.data[i], kKeywordSpaceLabel));
}

void KeywordState_ListEnabled(LabeledArray<KeywordRecord>* out, const KeywordSpace* space,
                              const KeywordStateSet* set) {
    LabeledArray_Init(*out, kKeywordNameLabel);
    for (uint64_t i = 0; i < space->names.count && i < set->bitCount; ++i)
        if (KeywordStateSet_Test(set, i))
            LabeledArray_PushBack(*out,
                                  KeywordRecord{space, CopyOf(space->names.data[i], kKeywordNameLabel), int32_t(i)});
}

uint16_t KeywordSpace_AddKeepingSet(KeywordSpace* space, KeywordStateSet* set, SwitchName name) {
    const uint16_t index = KeywordSpace_Add(space, name);
    const uint64_t count = KeywordSpace_NameCount(space);
    // A set that already covers the space is left untouched, which also covers a name that was
    // known or refused.
    if (set->bitCount >= count) return index;
    // The positions are saved because resizing turns all bits off and may move them: going from
    // 128 to 129 keywords switches from the inline words to 3 heap words. Local indices never
    // change, so the same positions are set again afterwards.
    std::vector<uint64_t> on;
    for (uint64_t i = 0; i < set->bitCount; ++i)
        if (KeywordStateSet_Test(set, i)) on.push_back(i);
    KeywordStateSet_Resize(set, count);
    for (const uint64_t i : on) KeywordStateSet_Assign(set, i, true);
    return index;
}

}  // namespace orrery
