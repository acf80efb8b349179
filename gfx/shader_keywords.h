// Shader keywords: a keyword space maps keyword names to small dense indices
// and back, and a keyword state set holds which of a space's keywords are
// on. The engine-wide space is the switch registry (gfx/switch_registry.h):
// its names, indices and enabled bits are the global keywords, and its read
// lock is the reader count global lookups hold. Every shader-like object
// (shaders, compute and dispatch programs) embeds a local space of its own;
// a local keyword also knows its global index, so global state can be
// translated into the local space.
//
//   KeywordSpace space;
//   const uint16_t fog = KeywordSpace_Add(&space, {"FOG", 3});
//   KeywordStateSet enabled;
//   KeywordStateSet_Resize(&enabled, KeywordSpace_NameCount(&space));
//   KeywordStateSet_Assign(&enabled, fog, true);
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "gfx/switch_registry.h"
#include "objects/identity/held_objects.h"

namespace orrery {

inline constexpr uint16_t kKeywordIndexNone = 0xFFFF;
// Kinds a keyword index has in a space.
inline constexpr uint32_t kKeywordKindBuiltin = 2;
inline constexpr uint32_t kKeywordKindUser = 0x10;
inline constexpr uint32_t kKeywordKindInvalid = 0x20;
// The global keywords below this index are the engine's own, and a local
// space that has built-in keywords keeps them below kLocalBuiltinKeywordLimit.
inline constexpr uint32_t kGlobalBuiltinKeywordCount = 59;
inline constexpr uint32_t kLocalBuiltinKeywordLimit = 4;
// Names copied out of a space for a caller.
inline constexpr MemoryLabel kKeywordNameLabel = 75;
inline constexpr MemoryLabel kKeywordSpaceLabel = 77;

// Scripts hold a program's space by address: it is entered as held while
// it lives, so one that is gone, or an address that never was one, is
// refused before it is read.
inline constexpr HeldKind kKeywordSpaceHeld{"keyword space"};
struct KeywordSpace {
    static constexpr const HeldKind& kHeldByScripts = kKeywordSpaceHeld;
    KeywordSpace();
    ~KeywordSpace();
    KeywordSpace(const KeywordSpace&) = delete;
    KeywordSpace& operator=(const KeywordSpace&) = delete;

    SwitchNameTable nameIndex;        // bucket value: the local index
    LabeledArray<ShortString> names;  // by local index
    // Global keywords from kGlobalBuiltinKeywordCount on: their local index
    // and, at the same position, their global index.
    LabeledArray<uint16_t> localIndices;
    LabeledArray<uint32_t> globalIndices;
    // The local index of each of the first global keywords (kKeywordIndexNone
    // where the space has none).
    uint16_t globalTable[kGlobalBuiltinKeywordCount];
    uint64_t keywordCount = 0;       // what the kind query counts
    uint8_t hasBuiltinKeywords = 0;  // the first local indices are built in
};

// Names count.
uint32_t KeywordSpace_NameCount(const KeywordSpace* space);
// The local index of the name, kKeywordIndexNone when it is not a keyword
// of the space (the empty name never is).
uint16_t KeywordSpace_Find(const KeywordSpace* space, SwitchName name);
// The name's local index, added when new (and registered as a global
// keyword, whose index the space records); kKeywordIndexNone for the empty
// name or a space that holds 0xFFFF keywords.
uint16_t KeywordSpace_Add(KeywordSpace* space, SwitchName name);
// The local index of a global keyword, kKeywordIndexNone when the space has
// none.
uint16_t KeywordSpace_LocalIndexOfGlobal(const KeywordSpace* space, uint32_t globalIndex);
// Built in below the limit (when the space has built-in keywords), invalid
// at or beyond the keyword count, else a user keyword. A null space is
// logged and answers a user keyword.
uint32_t KeywordSpace_KindOf(const KeywordSpace* space, uint32_t index);
// Global keywords: the engine's own below kGlobalBuiltinKeywordCount.
uint32_t GlobalKeyword_Kind(uint32_t index);

// One keyword as the engine hands it out: its space, name and index.
struct KeywordRecord {
    const KeywordSpace* space;
    ShortString name;
    int32_t index;
};
static_assert(sizeof(KeywordRecord) == 56);
void LabeledArrayElement_Destroy(KeywordRecord& record);
// One record per keyword of the space, in index order, into `out` (which is
// initialised here with the name label).
void KeywordSpace_ListKeywords(LabeledArray<KeywordRecord>* out, const KeywordSpace* space);

// A keyword's description: its name, its index, and three flags: built in,
// also a global keyword, and on in the global state.
struct KeywordDescriptorRecord {
    ShortString name;
    uint32_t value;
    uint8_t flags[3];
};
static_assert(sizeof(KeywordDescriptorRecord) == 48);
void LabeledArrayElement_Destroy(KeywordDescriptorRecord& record);
void KeywordSpace_ListDescriptors(LabeledArray<KeywordDescriptorRecord>* out, const KeywordSpace* space);

// The engine-wide space, each call under its read lock (the reader count).
uint64_t GlobalKeywordSpace_Count();
// -1 when the name is not a global keyword.
int32_t GlobalKeywordSpace_Find(SwitchName name);
// Adds the name when it is not a global keyword yet.
void GlobalKeywordSpace_Register(SwitchName name);
// A copy of the name of the index (label 75) into `out`, which is
// constructed here; false, with the empty string, past the names.
bool GlobalKeywordSpace_CopyName(uint64_t index, ShortString* out);
// Enters and leaves the read side of the global space.
void ReaderCount_Enter(SwitchRegistry* registry);
void ReaderCount_Leave(SwitchRegistry* registry);

// Which keywords of a space are on: bit i for local index i. Up to 128 bits
// live in the set itself; beyond that the first inline word holds the
// address of heap words (freed with the set).
struct KeywordStateSet {
    KeywordStateSet() = default;
    ~KeywordStateSet();
    KeywordStateSet(const KeywordStateSet&) = delete;
    KeywordStateSet& operator=(const KeywordStateSet&) = delete;

    uint64_t header = 0;
    uint64_t inlineWords[2] = {0, 0};
    uint64_t bitCount = 0;
    MemoryLabel label = kKeywordSpaceLabel;  // of the heap words
};
static_assert(sizeof(KeywordStateSet) == 40);
inline constexpr uint64_t kKeywordStateInlineBits = 128;

// The words the bits live in: inline up to 128 bits, else the heap words.
inline uint64_t* KeywordStateSet_Words(KeywordStateSet* set) {
    return set->bitCount <= kKeywordStateInlineBits ? set->inlineWords
                                                    : reinterpret_cast<uint64_t*>(set->inlineWords[0]);
}
inline const uint64_t* KeywordStateSet_Words(const KeywordStateSet* set) {
    return KeywordStateSet_Words(const_cast<KeywordStateSet*>(set));
}
// Sizes the set for `bits` bits, all off.
void KeywordStateSet_Resize(KeywordStateSet* set, uint64_t bits);
// Bits at or past the count: tests answer false and writes do nothing.
bool KeywordStateSet_Test(const KeywordStateSet* set, uint64_t index);
void KeywordStateSet_Assign(KeywordStateSet* set, uint64_t index, bool on);
// Every bit off.
void KeywordStateSet_Clear(KeywordStateSet* set);

// Keyword states of a space's keywords in a set. A name or index the space
// does not have, or an index at or past the set's bits, changes nothing
// and tests false.
void KeywordState_EnableByName(const KeywordSpace* space, SwitchName name, KeywordStateSet* set);
void KeywordState_DisableByName(const KeywordSpace* space, SwitchName name, KeywordStateSet* set);
bool KeywordState_IsEnabledByName(const KeywordSpace* space, SwitchName name, const KeywordStateSet* set);
void KeywordState_EnableIndex(const KeywordSpace* space, uint16_t index, KeywordStateSet* set);
// Through the global keyword's local index in the space.
void KeywordState_EnableGlobalIndex(const KeywordSpace* space, uint32_t globalIndex, KeywordStateSet* set);
void KeywordState_DisableGlobalIndex(const KeywordSpace* space, uint32_t globalIndex, KeywordStateSet* set);
bool KeywordState_IsEnabledGlobalIndex(const KeywordSpace* space, uint32_t globalIndex,
                                       const KeywordStateSet* set);
// The set becomes exactly the named keywords (unknown names are skipped).
void KeywordState_SetEnabledByNames(const KeywordSpace* space, const LabeledArray<ShortString>& names,
                                    KeywordStateSet* set);
// The names of the keywords that are on, in index order, into `out`
// (initialised here, label 77).
void KeywordStateSet_CollectNames(const KeywordStateSet* set, const LabeledArray<ShortString>& names,
                                  LabeledArray<ShortString>* out);
// Adds the name to the space (KeywordSpace_Add) and grows the set to the
// space's count, the keywords already on staying on.
uint16_t KeywordSpace_AddKeepingSet(KeywordSpace* space, KeywordStateSet* set, SwitchName name);
// One record per keyword that is on, in index order, into `out`
// (initialised here).
void KeywordState_ListEnabled(LabeledArray<KeywordRecord>* out, const KeywordSpace* space,
                              const KeywordStateSet* set);

}  // namespace orrery
