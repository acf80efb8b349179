// Layout lookup data of the current face and the result tables that the
// collect queries fill and the drains empty.
//
// The lookup list holds entries {kind; subtables}; a subtable maps a glyph
// index to the run of records that glyph starts. A collect walks the
// subtables of one lookup for every glyph of a list (up to the first 0) and
// appends the records to the kind's result table; a drain copies the table
// out and clears it (owned storage kept for reuse, borrowed storage
// forgotten). Drains never write past the array they are given.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "scripting/nested_arrays.h"

namespace orrery {

inline constexpr MemoryLabel kLayoutLabel = 77;

inline constexpr uint32_t kLookupPairAdjust = 0x4002;    // R44 records
inline constexpr uint32_t kLookupAttach = 0x4004;        // R24 records
inline constexpr uint32_t kLookupKeyedRecords = 0x4005;  // KeyedArray16 records
inline constexpr uint32_t kLookupAttachB = 0x4006;       // R24 records
// The lookups whose records go to the tables without a collect entry point
// of their own: positioning by a single adjustment, and substitutions.
inline constexpr uint32_t kLookupSingleAdjust = 0x4001;    // R20 {glyph, four adjustments}
inline constexpr uint32_t kLookupSingleSubst = 0x1001;     // R8 {glyph, replacement}
inline constexpr uint32_t kLookupMultipleSubst = 0x1002;   // KeyedArray {glyph, sequence}
inline constexpr uint32_t kLookupAlternateSubst = 0x1003;  // KeyedArray {glyph, alternates}, second table
inline constexpr uint32_t kLookupLigatureSubst = 0x1004;   // TaggedArray {components, ligature}
inline constexpr uint32_t kLookupContextSubst = 0x1005;    // JaggedPair {input sequences, (index, lookup)}
inline constexpr uint32_t kLookupChainedSubst = 0x1006;    // JaggedQuad {backtrack, input, lookahead, ...}

struct LayoutRecord8 {
    int32_t a, b;
};
struct LayoutRecord12 {
    int32_t a, b, c;
};
struct LayoutRecord20 {
    alignas(4) uint8_t bytes[20];
};
// A pair adjustment: the first glyph's placement and advance change, the
// second glyph's, and the lookup flags.
struct LayoutRecord44 {
    uint32_t firstGlyph;
    float firstValues[4];  // x placement, y placement, x advance, y advance
    uint32_t secondGlyph;
    float secondValues[4];
    uint32_t flags;
};
// An attachment of the second glyph to the first at the given anchors.
struct LayoutRecord24 {
    uint32_t firstGlyph;
    float firstX, firstY;
    uint32_t secondGlyph;
    float secondX, secondY;
};
static_assert(sizeof(LayoutRecord8) == 8 && sizeof(LayoutRecord12) == 12 && sizeof(LayoutRecord20) == 20);
static_assert(sizeof(LayoutRecord44) == 44 && sizeof(LayoutRecord24) == 24);
static_assert(offsetof(LayoutRecord24, secondGlyph) == 12 && offsetof(LayoutRecord24, secondY) == 20);

// Where a glyph's records lie in a subtable's record array.
struct RecordRun {
    uint32_t first;
    uint32_t count;
};
struct LookupSubtable {
    DenseHashMapU32<RecordRun> byGlyph{kLayoutLabel};
    LabeledArray<LayoutRecord44> pairRecords;
    LabeledArray<LayoutRecord24> attachRecords;
    LabeledArray<KeyedArray16> keyedRecords;
    LabeledArray<LayoutRecord8> singleRecords;
    LabeledArray<LayoutRecord20> adjustRecords;
    LabeledArray<KeyedArray> keyedLists;
    LabeledArray<TaggedArray> taggedLists;
    LabeledArray<JaggedPair> pairRules;
    LabeledArray<JaggedQuad> quadRules;
};
struct LookupEntry {
    uint32_t kind;
    LabeledArray<LookupSubtable*> subtables;
    uint64_t subtableCount;
};

// The two lookup containers of a face: the two keyed arrays, and the
// lookup list.
struct LookupContainerA {
    LabeledArray<NestedKeyedArray> arrayA;
    LabeledArray<FlaggedKeyedArray> arrayB;
};
struct LookupContainerB {
    LabeledArray<LookupEntry> lookups;
};
// Empties a container (null: nothing); its storage is freed.
void LookupContainer_Clear(LookupContainerA* container);
void LookupContainer_Clear(LookupContainerB* container);
// The module's containers, made on first use.
LookupContainerA* LookupContainers_A();
LookupContainerB* LookupContainers_B();
void LookupContainers_Destroy();

// Building a lookup list (the module's table readers and tests).
LookupEntry* LookupList_AddLookup(LookupContainerB* container, uint32_t kind);
LookupSubtable* LookupEntry_AddSubtable(LookupEntry* entry);
// Appends records under the glyph (its run must be the subtable's last).
void LookupSubtable_AddPairs(LookupSubtable* subtable, uint32_t glyph, const LayoutRecord44* records, uint32_t n);
void LookupSubtable_AddAttach(LookupSubtable* subtable, uint32_t glyph, const LayoutRecord24* records, uint32_t n);
void LookupSubtable_AddKeyed(LookupSubtable* subtable, uint32_t glyph, const KeyedArray16& record);
// One record of the subtable's kind under the glyph (copied, members under
// the layout label).
void LookupSubtable_Add(LookupSubtable* subtable, uint32_t glyph, const LayoutRecord8& record);
void LookupSubtable_Add(LookupSubtable* subtable, uint32_t glyph, const LayoutRecord20& record);
void LookupSubtable_Add(LookupSubtable* subtable, uint32_t glyph, const KeyedArray& record);
void LookupSubtable_Add(LookupSubtable* subtable, uint32_t glyph, const TaggedArray& record);
void LookupSubtable_Add(LookupSubtable* subtable, uint32_t glyph, const JaggedPair& record);
void LookupSubtable_Add(LookupSubtable* subtable, uint32_t glyph, const JaggedQuad& record);

// ---- Result tables -----------------------------------------------------------------

struct LayoutResultTables {
    LabeledArray<LayoutRecord8> r8;
    LabeledArray<LayoutRecord20> r20;
    LabeledArray<LayoutRecord44> r44;   // kind 0x4002
    LabeledArray<LayoutRecord24> r24;   // kind 0x4004
    LabeledArray<LayoutRecord24> r24b;  // kind 0x4006
    LabeledArray<KeyedArray16> keyed16;
    LabeledArray<KeyedArray> keyed;
    LabeledArray<KeyedArray> keyedB;
    LabeledArray<TaggedArray> tagged;
    LabeledArray<JaggedPair> jaggedPairs;
    LabeledArray<JaggedQuad> jaggedQuads;
};
LayoutResultTables& LayoutResultTables_Get();
void LayoutResultTables_Destroy();

// Collects of one kind at the lookup index for the glyphs (up to the first
// 0): the layout-ready status when not ready; 0x74 for an index outside the
// list or a lookup of another kind (count untouched); else 0 with the
// table's count in *count. A pair collect that finds nothing on a face with
// kerning falls back to the face's kerning pairs.
int32_t FaceService_CollectPairRecords(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex, int32_t* count);
int32_t FaceService_CollectAttachRecords(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex,
                                         int32_t* count);
int32_t FaceService_CollectAttachRecordsB(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex,
                                          int32_t* count);
int32_t FaceService_CollectKeyedRecords(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex,
                                        int32_t* count);
// The collects of the other tables, the same way: single adjustments (R20),
// single substitutions (R8), multiple and alternate substitutions (the two
// keyed tables), ligatures (tagged), context and chained rules (jagged pairs
// and quads).
int32_t FaceService_CollectSingleAdjust(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex, int32_t* count);
int32_t FaceService_CollectSingleSubst(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex, int32_t* count);
int32_t FaceService_CollectMultipleSubst(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex, int32_t* count);
int32_t FaceService_CollectAlternateSubst(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex,
                                          int32_t* count);
int32_t FaceService_CollectLigatureSubst(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex, int32_t* count);
int32_t FaceService_CollectContextSubst(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex, int32_t* count);
int32_t FaceService_CollectChainedSubst(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex, int32_t* count);
// The same collects over every lookup of the kind in list order (no lookup
// index): pair records (with the kerning fallback), both attachment kinds,
// keyed records and single adjustments; the layout-ready status when not
// ready, else 0 with the table's count.
int32_t FaceService_CollectAllPairRecords(const LabeledArray<uint32_t>* glyphs, int32_t* count);
int32_t FaceService_CollectAllAttachRecords(const LabeledArray<uint32_t>* glyphs, int32_t* count);
int32_t FaceService_CollectAllAttachRecordsB(const LabeledArray<uint32_t>* glyphs, int32_t* count);
int32_t FaceService_CollectAllKeyedRecords(const LabeledArray<uint32_t>* glyphs, int32_t* count);
int32_t FaceService_CollectAllSingleAdjust(const LabeledArray<uint32_t>* glyphs, int32_t* count);
// Replaces each glyph (up to the first 0) by its single substitution (the
// first lookup and subtable that has one) in place; *replaced = how many
// changed (0 when not ready).
void FaceService_ApplySingleSubst(LabeledArray<uint32_t>* glyphs, int32_t* replaced);
// The attachments (kind 0x4004) of each pair (first[i], second[i]), up to
// the shorter list or the first 0, appended to the first R24 table; status
// and count as the collects.
int32_t FaceService_CollectAttachPairs(const LabeledArray<uint32_t>* firstGlyphs,
                                       const LabeledArray<uint32_t>* secondGlyphs, int32_t* count);
// The face's kerning between consecutive glyphs as pair records (in pixels).
void FaceService_KerningFallback(const LabeledArray<uint32_t>* glyphs, int32_t* count);

// The first attachment of kind (0x4004 or 0x4006) for the ordered pair,
// anchors scaled to the current size; zeros when none or not ready.
void FaceService_FindAttachRecord(uint32_t kind, uint32_t firstGlyph, uint32_t secondGlyph, LayoutRecord24* out);

// Plain drains: at most the view's length copied, the table cleared.
template <class T>
int32_t LayoutTable_DrainPlain(LabeledArray<T>* table, T* destination, int64_t destinationLength) {
    uint64_t n = destinationLength > 0 ? static_cast<uint64_t>(destinationLength) : 0;
    if (table->count < n) n = table->count;
    if (n != 0 && destination != nullptr) std::memcpy(static_cast<void*>(destination), table->data, n * sizeof(T));
    if (table->IsBorrowed()) LabeledArray_Init(*table, table->label);
    table->count = 0;
    return 0;
}
// Keyed drain: working entry i (what the script passed, at most its length)
// := table entry i, members copied under the working array's label; entries
// past the table keep their values. The table is cleared.
template <class T>
void LayoutTable_DrainKeyed(LabeledArray<T>* table, LabeledArray<T>* working) {
    const uint64_t n = table->count < working->count ? table->count : working->count;
    for (uint64_t i = 0; i < n; ++i) {
        LabeledArrayElement_Destroy(working->data[i]);
        LabeledArrayElement_ConstructCopy(&working->data[i], table->data[i], working->label);
    }
    NestedArray_RemoveAll(table);
}
// Replacing drain: the working array becomes a copy of the whole table.
void LayoutTable_DrainReplacing(LabeledArray<KeyedArray16>* table, LabeledArray<KeyedArray16>* working);

// What a layout query by key answers: copies of the first container's
// nested and flagged keyed lists under the key, and one record per flagged
// list {key, flag, value count}.
struct LayoutRecord96 {
    LabeledArray<NestedKeyedArray> nested;
    LabeledArray<FlaggedKeyedArray> flagged;
    LabeledArray<LayoutRecord12> records;
};
static_assert(sizeof(LayoutRecord96) == 96);
// Where the pair adjustments of (a, b) lie: one record {lookup, subtable,
// record index, flags} per pair record of a pair lookup.
struct LayoutRecordAB {
    uint32_t a;
    uint32_t b;
    LabeledArray<Record16> records;
};
static_assert(sizeof(LayoutRecordAB) == 40 && offsetof(LayoutRecordAB, records) == 8);
// Empty when the layout data is not ready; the arrays under label 77.
void FaceService_FillLayoutRecordByKey(int32_t key, LayoutRecord96* out);
void FaceService_LayoutRecordOp(uint32_t a, uint32_t b, LayoutRecordAB* out);
void LayoutRecord96_Destroy(LayoutRecord96* record);
void LayoutRecordAB_Destroy(LayoutRecordAB* record);

// List queries of the lookup data (nothing appended when not ready):
// {kind, subtable count} per lookup; {key, flag, value count} per flagged
// keyed list of the first container; the pair records of every pair lookup
// (lookupIndex −1) or of the one at the index; the attachment records of
// kind 0x4004 or 0x4006 likewise. The first pair record of (a, b), or
// zeros, stored or scaled to the current size.
void FaceService_BuildLookupKinds(LabeledArray<LayoutRecord8>* out);
void FaceService_BuildKeyedSummary(LabeledArray<LayoutRecord12>* out);
void FaceService_BuildPairList(int32_t lookupIndex, LabeledArray<LayoutRecord44>* out);
void FaceService_BuildAttachList(uint32_t kind, int32_t lookupIndex, LabeledArray<LayoutRecord24>* out);
// The records of every lookup of the kind (lookupIndex −1) or of the one at
// the index, copied under the list's label: multiple or alternate
// substitutions, ligatures, context and chained rules, and the keyed
// records of kind 0x4005.
void FaceService_BuildKeyedLists(uint32_t kind, int32_t lookupIndex, LabeledArray<KeyedArray>* out);
void FaceService_BuildTaggedLists(int32_t lookupIndex, LabeledArray<TaggedArray>* out);
void FaceService_BuildContextRules(int32_t lookupIndex, LabeledArray<JaggedPair>* out);
void FaceService_BuildChainedRules(int32_t lookupIndex, LabeledArray<JaggedQuad>* out);
void FaceService_BuildKeyedRecords(int32_t lookupIndex, LabeledArray<KeyedArray16>* out);
LayoutRecord44 FaceService_FindPairRecord(uint32_t firstGlyph, uint32_t secondGlyph, bool scaled);

// Copies of the first container's arrays (label 77; empty when not ready).
void FaceService_CopyLookupArrayA(LabeledArray<NestedKeyedArray>* out);
void FaceService_CopyLookupArrayB(LabeledArray<FlaggedKeyedArray>* out);

}  // namespace orrery
