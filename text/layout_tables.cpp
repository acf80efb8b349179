#include "text/layout_tables.h"

#include <new>

#include "core/memory/memory_label.h"
#include "text/face_service.h"

namespace orrery {
namespace {

LookupContainerA* g_lookupA = nullptr;
LookupContainerB* g_lookupB = nullptr;
LayoutResultTables* g_tables = nullptr;

template <class T>
T* NewLabeled() {
    void* memory = MemoryLabel_Allocate(sizeof(T), alignof(T), kLayoutLabel, __FILE__, __LINE__);
    return new (memory) T();
}
template <class T>
void DeleteLabeled(T* object) {
    object->~T();
    MemoryLabel_Release(object, kLayoutLabel, __FILE__, __LINE__);
}

void Subtable_Destroy(LookupSubtable* subtable) {
    LabeledArray_FreeAndReset(subtable->pairRecords);
    LabeledArray_FreeAndReset(subtable->attachRecords);
    KeyedArrayArray_Clear(&subtable->keyedRecords);
    LabeledArray_FreeAndReset(subtable->singleRecords);
    LabeledArray_FreeAndReset(subtable->adjustRecords);
    KeyedArrayArray_Clear(&subtable->keyedLists);
    TaggedArrayArray_Clear(&subtable->taggedLists);
    JaggedPairArray_Clear(&subtable->pairRules);
    JaggedQuadArray_Clear(&subtable->quadRules);
    DeleteLabeled(subtable);
}

// A record appended by value, or, for the kinds that own arrays, as a copy
// under the array's label.
template <class T>
void AppendCopy(LabeledArray<T>& records, const T& record) {
    if constexpr (requires(T& element) { LabeledArrayElement_Destroy(element); })
        LabeledArrayElement_ConstructCopy(LabeledArray_EmplaceBack(records), record, records.label);
    else
        LabeledArray_PushBack(records, record);
}

// The run of a glyph in a subtable, opened at the end of the record array.
RecordRun* RunFor(LookupSubtable* subtable, uint32_t glyph, uint64_t recordCount) {
    RecordRun* run = subtable->byGlyph.GetOrAdd(glyph);
    if (run->count == 0) run->first = static_cast<uint32_t>(recordCount);
    return run;
}

// The lookup at the index, when it is of the kind.
const LookupEntry* LookupOfKind(int32_t index, uint32_t kind) {
    const LookupContainerB* list = g_lookupB;
    if (list == nullptr || index < 0 || static_cast<uint64_t>(index) >= list->lookups.count) return nullptr;
    const LookupEntry& entry = list->lookups.data[index];
    return entry.kind == kind ? &entry : nullptr;
}

template <class Append>
void WalkGlyphs(const LookupEntry& entry, const LabeledArray<uint32_t>* glyphs, Append append) {
    for (uint64_t s = 0; s < entry.subtableCount && s < entry.subtables.count; ++s) {
        const LookupSubtable* subtable = entry.subtables.data[s];
        for (uint64_t g = 0; g < glyphs->count && glyphs->data[g] != 0; ++g) {
            auto* bucket = subtable->byGlyph.Find(glyphs->data[g]);
            if (bucket == subtable->byGlyph.End()) continue;
            for (uint32_t r = 0; r < bucket->value.count; ++r) append(*subtable, bucket->value.first + r);
        }
    }
}

// Not ready answers the last FreeType error, or the readiness status when
// there is none, so that a collect without a face never reads as success.
int32_t NotReadyStatus() {
    if (const int32_t ready = FaceService_LayoutReady(); ready != 0)
        return g_faceService.lastError != 0 ? g_faceService.lastError : ready;
    return 0;
}

// A collect at one lookup index (kEveryLookup: every lookup of the kind, in
// list order).
inline constexpr int32_t kEveryLookup = -1;
template <class CountOf, class Append>
int32_t CollectAt(uint32_t kind, const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex, bool every,
                  int32_t* count, CountOf tableCount, Append append) {
    if (const int32_t status = NotReadyStatus(); status != 0) return status;
    if (every) {
        if (g_lookupB != nullptr)
            for (const LookupEntry& entry : g_lookupB->lookups)
                if (entry.kind == kind) WalkGlyphs(entry, glyphs, append);
    } else {
        const LookupEntry* entry = LookupOfKind(lookupIndex, kind);
        if (entry == nullptr) return kFaceStatusWrongLookupKind;
        WalkGlyphs(*entry, glyphs, append);
    }
    *count = static_cast<int32_t>(tableCount());
    return 0;
}
template <class CountOf, class Append>
int32_t Collect(uint32_t kind, const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex, int32_t* count,
                CountOf tableCount, Append append) {
    return CollectAt(kind, glyphs, lookupIndex, false, count, tableCount, append);
}

}  // namespace

void LookupContainer_Clear(LookupContainerA* container) {
    if (container == nullptr) return;
    NestedKeyedArrayArray_Destroy(&container->arrayA);
    LabeledArray_Init(container->arrayA, kLayoutLabel);
    KeyedArrayArray_Clear(&container->arrayB);
}

void LookupContainer_Clear(LookupContainerB* container) {
    if (container == nullptr) return;
    for (LookupEntry& entry : container->lookups) {
        for (LookupSubtable* subtable : entry.subtables) Subtable_Destroy(subtable);
        LabeledArray_FreeAndReset(entry.subtables);
    }
    LabeledArray_FreeAndReset(container->lookups);
}

LookupContainerA* LookupContainers_A() {
    if (g_lookupA == nullptr) {
        g_lookupA = NewLabeled<LookupContainerA>();
        LabeledArray_Init(g_lookupA->arrayA, kLayoutLabel);
        LabeledArray_Init(g_lookupA->arrayB, kLayoutLabel);
        g_faceService.lookupA = g_lookupA;
    }
    return g_lookupA;
}

LookupContainerB* LookupContainers_B() {
    if (g_lookupB == nullptr) {
        g_lookupB = NewLabeled<LookupContainerB>();
        LabeledArray_Init(g_lookupB->lookups, kLayoutLabel);
        g_faceService.lookupB = g_lookupB;
    }
    return g_lookupB;
}

void LookupContainers_Destroy() {
    if (g_lookupA != nullptr) {
        LookupContainer_Clear(g_lookupA);
        DeleteLabeled(g_lookupA);
    }
    if (g_lookupB != nullptr) {
        LookupContainer_Clear(g_lookupB);
        DeleteLabeled(g_lookupB);
    }
    g_lookupA = nullptr;
    g_lookupB = nullptr;
    g_faceService.lookupA = nullptr;
    g_faceService.lookupB = nullptr;
    LayoutResultTables_Destroy();
}

LookupEntry* LookupList_AddLookup(LookupContainerB* container, uint32_t kind) {
    LookupEntry* entry = LabeledArray_EmplaceBack(container->lookups);
    entry->kind = kind;
    LabeledArray_Init(entry->subtables, kLayoutLabel);
    entry->subtableCount = 0;
    return entry;
}

LookupSubtable* LookupEntry_AddSubtable(LookupEntry* entry) {
    LookupSubtable* subtable = NewLabeled<LookupSubtable>();
    LabeledArray_Init(subtable->pairRecords, kLayoutLabel);
    LabeledArray_Init(subtable->attachRecords, kLayoutLabel);
    LabeledArray_Init(subtable->keyedRecords, kLayoutLabel);
    LabeledArray_Init(subtable->singleRecords, kLayoutLabel);
    LabeledArray_Init(subtable->adjustRecords, kLayoutLabel);
    LabeledArray_Init(subtable->keyedLists, kLayoutLabel);
    LabeledArray_Init(subtable->taggedLists, kLayoutLabel);
    LabeledArray_Init(subtable->pairRules, kLayoutLabel);
    LabeledArray_Init(subtable->quadRules, kLayoutLabel);
    LabeledArray_PushBack(entry->subtables, subtable);
    entry->subtableCount = entry->subtables.count;
    return subtable;
}

void LookupSubtable_AddPairs(LookupSubtable* subtable, uint32_t glyph, const LayoutRecord44* records, uint32_t n) {
    RecordRun* run = RunFor(subtable, glyph, subtable->pairRecords.count);
    for (uint32_t i = 0; i < n; ++i) LabeledArray_PushBack(subtable->pairRecords, records[i]);
    run->count += n;
}

void LookupSubtable_AddAttach(LookupSubtable* subtable, uint32_t glyph, const LayoutRecord24* records, uint32_t n) {
    RecordRun* run = RunFor(subtable, glyph, subtable->attachRecords.count);
    for (uint32_t i = 0; i < n; ++i) LabeledArray_PushBack(subtable->attachRecords, records[i]);
    run->count += n;
}

void LookupSubtable_AddKeyed(LookupSubtable* subtable, uint32_t glyph, const KeyedArray16& record) {
    RecordRun* run = RunFor(subtable, glyph, subtable->keyedRecords.count);
    KeyedArray16* copy = LabeledArray_EmplaceBack(subtable->keyedRecords);
    LabeledArrayElement_ConstructCopy(copy, record, kLayoutLabel);
    run->count += 1;
}

namespace {
template <class T>
void AddOne(LookupSubtable* subtable, LabeledArray<T>& records, uint32_t glyph, const T& record) {
    RecordRun* run = RunFor(subtable, glyph, records.count);
    AppendCopy(records, record);
    run->count += 1;
}
}  // namespace

void LookupSubtable_Add(LookupSubtable* s, uint32_t glyph, const LayoutRecord8& r) { AddOne(s, s->singleRecords, glyph, r); }
void LookupSubtable_Add(LookupSubtable* s, uint32_t glyph, const LayoutRecord20& r) { AddOne(s, s->adjustRecords, glyph, r); }
void LookupSubtable_Add(LookupSubtable* s, uint32_t glyph, const KeyedArray& r) { AddOne(s, s->keyedLists, glyph, r); }
void LookupSubtable_Add(LookupSubtable* s, uint32_t glyph, const TaggedArray& r) { AddOne(s, s->taggedLists, glyph, r); }
void LookupSubtable_Add(LookupSubtable* s, uint32_t glyph, const JaggedPair& r) { AddOne(s, s->pairRules, glyph, r); }
void LookupSubtable_Add(LookupSubtable* s, uint32_t glyph, const JaggedQuad& r) { AddOne(s, s->quadRules, glyph, r); }

// ---- Result tables -----------------------------------------------------------------

LayoutResultTables& LayoutResultTables_Get() {
    if (g_tables == nullptr) {
        g_tables = NewLabeled<LayoutResultTables>();
        LabeledArray_Init(g_tables->r8, kLayoutLabel);
        LabeledArray_Init(g_tables->r20, kLayoutLabel);
        LabeledArray_Init(g_tables->r44, kLayoutLabel);
        LabeledArray_Init(g_tables->r24, kLayoutLabel);
        LabeledArray_Init(g_tables->r24b, kLayoutLabel);
        LabeledArray_Init(g_tables->keyed16, kLayoutLabel);
        LabeledArray_Init(g_tables->keyed, kLayoutLabel);
        LabeledArray_Init(g_tables->keyedB, kLayoutLabel);
        LabeledArray_Init(g_tables->tagged, kLayoutLabel);
        LabeledArray_Init(g_tables->jaggedPairs, kLayoutLabel);
        LabeledArray_Init(g_tables->jaggedQuads, kLayoutLabel);
    }
    return *g_tables;
}

void LayoutResultTables_Destroy() {
    if (g_tables == nullptr) return;
    LayoutResultTables& t = *g_tables;
    LabeledArray_FreeAndReset(t.r8);
    LabeledArray_FreeAndReset(t.r20);
    LabeledArray_FreeAndReset(t.r44);
    LabeledArray_FreeAndReset(t.r24);
    LabeledArray_FreeAndReset(t.r24b);
    KeyedArrayArray_Clear(&t.keyed16);
    KeyedArrayArray_Clear(&t.keyed);
    KeyedArrayArray_Clear(&t.keyedB);
    TaggedArrayArray_Clear(&t.tagged);
    JaggedPairArray_Clear(&t.jaggedPairs);
    JaggedQuadArray_Clear(&t.jaggedQuads);
    DeleteLabeled(g_tables);
    g_tables = nullptr;
}

namespace {

int32_t CollectPairs(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex, bool every, int32_t* count) {
    LabeledArray<LayoutRecord44>& table = LayoutResultTables_Get().r44;
    const int32_t status = CollectAt(
        kLookupPairAdjust, glyphs, lookupIndex, every, count, [] { return LayoutResultTables_Get().r44.count; },
        [&](const LookupSubtable& s, uint32_t r) { LabeledArray_PushBack(table, s.pairRecords.data[r]); });
    if (status == 0 && *count == 0 && (g_faceService.currentFace->face_flags & kFaceFlagKerning) != 0)
        FaceService_KerningFallback(glyphs, count);
    return status;
}

template <LabeledArray<LayoutRecord24> LayoutResultTables::*Table>
int32_t CollectAttach(uint32_t kind, const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex, bool every,
                      int32_t* count) {
    LabeledArray<LayoutRecord24>& table = LayoutResultTables_Get().*Table;
    return CollectAt(
        kind, glyphs, lookupIndex, every, count, [&] { return table.count; },
        [&](const LookupSubtable& s, uint32_t r) { LabeledArray_PushBack(table, s.attachRecords.data[r]); });
}

int32_t CollectKeyed(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex, bool every, int32_t* count) {
    LabeledArray<KeyedArray16>& table = LayoutResultTables_Get().keyed16;
    return CollectAt(kLookupKeyedRecords, glyphs, lookupIndex, every, count, [&] { return table.count; },
                     [&](const LookupSubtable& s, uint32_t r) {
                         KeyedArray16* copy = LabeledArray_EmplaceBack(table);
                         LabeledArrayElement_ConstructCopy(copy, s.keyedRecords.data[r], table.label);
                     });
}

}  // namespace

int32_t FaceService_CollectPairRecords(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex, int32_t* count) {
    return CollectPairs(glyphs, lookupIndex, false, count);
}
int32_t FaceService_CollectAttachRecords(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex,
                                         int32_t* count) {
    return CollectAttach<&LayoutResultTables::r24>(kLookupAttach, glyphs, lookupIndex, false, count);
}
int32_t FaceService_CollectAttachRecordsB(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex,
                                          int32_t* count) {
    return CollectAttach<&LayoutResultTables::r24b>(kLookupAttachB, glyphs, lookupIndex, false, count);
}
int32_t FaceService_CollectKeyedRecords(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex,
                                        int32_t* count) {
    return CollectKeyed(glyphs, lookupIndex, false, count);
}

namespace {
// A collect of one kind into one table from the subtables' records of that kind.
template <class T>
int32_t CollectIntoAt(uint32_t kind, LabeledArray<T> LookupSubtable::*records,
                      LabeledArray<T> LayoutResultTables::*table, const LabeledArray<uint32_t>* glyphs,
                      int32_t lookupIndex, bool every, int32_t* count) {
    LabeledArray<T>& out = LayoutResultTables_Get().*table;
    return CollectAt(
        kind, glyphs, lookupIndex, every, count, [&] { return out.count; },
        [&](const LookupSubtable& s, uint32_t r) { AppendCopy(out, (s.*records).data[r]); });
}
template <class T>
int32_t CollectInto(uint32_t kind, LabeledArray<T> LookupSubtable::*records, LabeledArray<T> LayoutResultTables::*table,
                    const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex, int32_t* count) {
    return CollectIntoAt(kind, records, table, glyphs, lookupIndex, false, count);
}
}  // namespace

int32_t FaceService_CollectSingleAdjust(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex, int32_t* count) {
    return CollectInto(kLookupSingleAdjust, &LookupSubtable::adjustRecords, &LayoutResultTables::r20, glyphs,
                       lookupIndex, count);
}
int32_t FaceService_CollectSingleSubst(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex, int32_t* count) {
    return CollectInto(kLookupSingleSubst, &LookupSubtable::singleRecords, &LayoutResultTables::r8, glyphs,
                       lookupIndex, count);
}
int32_t FaceService_CollectMultipleSubst(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex, int32_t* count) {
    return CollectInto(kLookupMultipleSubst, &LookupSubtable::keyedLists, &LayoutResultTables::keyed, glyphs,
                       lookupIndex, count);
}
int32_t FaceService_CollectAlternateSubst(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex,
                                          int32_t* count) {
    return CollectInto(kLookupAlternateSubst, &LookupSubtable::keyedLists, &LayoutResultTables::keyedB, glyphs,
                       lookupIndex, count);
}
int32_t FaceService_CollectLigatureSubst(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex, int32_t* count) {
    return CollectInto(kLookupLigatureSubst, &LookupSubtable::taggedLists, &LayoutResultTables::tagged, glyphs,
                       lookupIndex, count);
}
int32_t FaceService_CollectContextSubst(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex, int32_t* count) {
    return CollectInto(kLookupContextSubst, &LookupSubtable::pairRules, &LayoutResultTables::jaggedPairs, glyphs,
                       lookupIndex, count);
}
int32_t FaceService_CollectChainedSubst(const LabeledArray<uint32_t>* glyphs, int32_t lookupIndex, int32_t* count) {
    return CollectInto(kLookupChainedSubst, &LookupSubtable::quadRules, &LayoutResultTables::jaggedQuads, glyphs,
                       lookupIndex, count);
}

void FaceService_KerningFallback(const LabeledArray<uint32_t>* glyphs, int32_t* count) {
    FT_Face face = g_faceService.currentFace;
    LabeledArray<LayoutRecord44>& table = LayoutResultTables_Get().r44;
    if (face != nullptr) {
        for (uint64_t i = 0; i + 1 < glyphs->count && glyphs->data[i + 1] != 0 && glyphs->data[i] != 0; ++i) {
            FT_Vector kerning{};
            if (FT_Get_Kerning(face, glyphs->data[i], glyphs->data[i + 1], FT_KERNING_DEFAULT, &kerning) != 0)
                continue;
            if (kerning.x == 0 && kerning.y == 0) continue;
            LayoutRecord44 record{};
            record.firstGlyph = glyphs->data[i];
            record.secondGlyph = glyphs->data[i + 1];
            record.firstValues[2] = static_cast<float>(kerning.x) * kGlyphAdvanceScale;
            record.firstValues[3] = static_cast<float>(kerning.y) * kGlyphAdvanceScale;
            LabeledArray_PushBack(table, record);
        }
    }
    *count = static_cast<int32_t>(table.count);
}

void FaceService_FindAttachRecord(uint32_t kind, uint32_t firstGlyph, uint32_t secondGlyph, LayoutRecord24* out) {
    *out = LayoutRecord24{};
    if (FaceService_LayoutReady() != 0 || g_lookupB == nullptr) return;
    FT_Face face = g_faceService.currentFace;
    const float scale = face->units_per_EM != 0
                            ? static_cast<float>(g_faceService.currentSize) / static_cast<float>(face->units_per_EM)
                            : 0.0f;
    for (const LookupEntry& entry : g_lookupB->lookups) {
        if (entry.kind != kind) continue;
        for (const LookupSubtable* subtable : entry.subtables) {
            for (const LayoutRecord24& r : subtable->attachRecords) {
                if (r.firstGlyph != firstGlyph || r.secondGlyph != secondGlyph) continue;
                *out = {r.firstGlyph, r.firstX * scale,  r.firstY * scale,
                        r.secondGlyph, r.secondX * scale, r.secondY * scale};
                return;
            }
        }
    }
}

void LayoutTable_DrainReplacing(LabeledArray<KeyedArray16>* table, LabeledArray<KeyedArray16>* working) {
    OwningArray_Clear(*working);
    OwningArray_AssignRange(*working, table->begin(), table->end());
    KeyedArrayArray_RemoveAll(table);
}

void FaceService_CopyLookupArrayA(LabeledArray<NestedKeyedArray>* out) {
    LabeledArray_Init(*out, kLayoutLabel);
    if (FaceService_LayoutReady() != 0 || g_lookupA == nullptr) return;
    OwningArray_AssignRange(*out, g_lookupA->arrayA.begin(), g_lookupA->arrayA.end());
}

void FaceService_CopyLookupArrayB(LabeledArray<FlaggedKeyedArray>* out) {
    LabeledArray_Init(*out, kLayoutLabel);
    if (FaceService_LayoutReady() != 0 || g_lookupA == nullptr) return;
    OwningArray_AssignRange(*out, g_lookupA->arrayB.begin(), g_lookupA->arrayB.end());
}

void FaceService_FillLayoutRecordByKey(int32_t key, LayoutRecord96* out) {
    LabeledArray_Init(out->nested, kLayoutLabel);
    LabeledArray_Init(out->flagged, kLayoutLabel);
    LabeledArray_Init(out->records, kLayoutLabel);
    if (FaceService_LayoutReady() != 0 || g_lookupA == nullptr) return;
    for (const NestedKeyedArray& entry : g_lookupA->arrayA) {
        if (entry.key != key) continue;
        LabeledArrayElement_ConstructCopy(LabeledArray_EmplaceBack(out->nested), entry, out->nested.label);
    }
    for (const FlaggedKeyedArray& entry : g_lookupA->arrayB) {
        if (entry.key != key) continue;
        LabeledArrayElement_ConstructCopy(LabeledArray_EmplaceBack(out->flagged), entry, out->flagged.label);
        LabeledArray_PushBack(out->records,
                              LayoutRecord12{entry.key, entry.flag, static_cast<int32_t>(entry.values.count)});
    }
}

void FaceService_LayoutRecordOp(uint32_t a, uint32_t b, LayoutRecordAB* out) {
    if (out == nullptr) return;  // scripts reach this through a plain forwarder
    out->a = a;
    out->b = b;
    LabeledArray_Init(out->records, kLayoutLabel);
    if (FaceService_LayoutReady() != 0 || g_lookupB == nullptr) return;
    for (uint64_t l = 0; l < g_lookupB->lookups.count; ++l) {
        const LookupEntry& entry = g_lookupB->lookups.data[l];
        if (entry.kind != kLookupPairAdjust) continue;
        for (uint64_t s = 0; s < entry.subtables.count; ++s) {
            const LabeledArray<LayoutRecord44>& pairs = entry.subtables.data[s]->pairRecords;
            for (uint64_t r = 0; r < pairs.count; ++r) {
                if (pairs.data[r].firstGlyph != a || pairs.data[r].secondGlyph != b) continue;
                const int32_t fields[4] = {static_cast<int32_t>(l), static_cast<int32_t>(s), static_cast<int32_t>(r),
                                           static_cast<int32_t>(pairs.data[r].flags)};
                Record16 record;
                std::memcpy(&record, fields, sizeof record);
                LabeledArray_PushBack(out->records, record);
            }
        }
    }
}

void LayoutRecord96_Destroy(LayoutRecord96* record) {
    NestedKeyedArrayArray_Destroy(&record->nested);
    KeyedArrayArray_Destroy(&record->flagged);
    LabeledArray_FreeAndReset(record->records);
}

void LayoutRecordAB_Destroy(LayoutRecordAB* record) { LabeledArray_FreeAndReset(record->records); }

namespace {

// The lookups a list query walks: all of the kind (index −1) or the one at
// the index when it is of the kind.
template <class Visit>
void ForLookups(uint32_t kind, int32_t lookupIndex, Visit visit) {
    if (FaceService_LayoutReady() != 0 || g_lookupB == nullptr) return;
    if (lookupIndex >= 0) {
        if (const LookupEntry* entry = LookupOfKind(lookupIndex, kind)) visit(*entry);
        return;
    }
    for (const LookupEntry& entry : g_lookupB->lookups)
        if (entry.kind == kind) visit(entry);
}

float CurrentScale() {
    FT_Face face = g_faceService.currentFace;
    return face != nullptr && face->units_per_EM != 0
               ? static_cast<float>(g_faceService.currentSize) / static_cast<float>(face->units_per_EM)
               : 0.0f;
}

}  // namespace

void FaceService_BuildLookupKinds(LabeledArray<LayoutRecord8>* out) {
    if (FaceService_LayoutReady() != 0 || g_lookupB == nullptr) return;
    for (const LookupEntry& entry : g_lookupB->lookups)
        LabeledArray_PushBack(*out, LayoutRecord8{static_cast<int32_t>(entry.kind),
                                                  static_cast<int32_t>(entry.subtables.count)});
}

void FaceService_BuildKeyedSummary(LabeledArray<LayoutRecord12>* out) {
    if (FaceService_LayoutReady() != 0 || g_lookupA == nullptr) return;
    for (const FlaggedKeyedArray& entry : g_lookupA->arrayB)
        LabeledArray_PushBack(*out, LayoutRecord12{entry.key, entry.flag, static_cast<int32_t>(entry.values.count)});
}

void FaceService_BuildPairList(int32_t lookupIndex, LabeledArray<LayoutRecord44>* out) {
    ForLookups(kLookupPairAdjust, lookupIndex, [&](const LookupEntry& entry) {
        for (const LookupSubtable* subtable : entry.subtables)
            for (const LayoutRecord44& r : subtable->pairRecords) LabeledArray_PushBack(*out, r);
    });
}

void FaceService_BuildAttachList(uint32_t kind, int32_t lookupIndex, LabeledArray<LayoutRecord24>* out) {
    ForLookups(kind, lookupIndex, [&](const LookupEntry& entry) {
        for (const LookupSubtable* subtable : entry.subtables)
            for (const LayoutRecord24& r : subtable->attachRecords) LabeledArray_PushBack(*out, r);
    });
}

namespace {
template <class T>
void BuildRecords(uint32_t kind, int32_t lookupIndex, LabeledArray<T> LookupSubtable::*records, LabeledArray<T>* out) {
    ForLookups(kind, lookupIndex < 0 ? -1 : lookupIndex, [&](const LookupEntry& entry) {
        for (const LookupSubtable* subtable : entry.subtables)
            for (const T& r : subtable->*records) AppendCopy(*out, r);
    });
}
}  // namespace

void FaceService_BuildKeyedLists(uint32_t kind, int32_t lookupIndex, LabeledArray<KeyedArray>* out) {
    BuildRecords(kind, lookupIndex, &LookupSubtable::keyedLists, out);
}
void FaceService_BuildTaggedLists(int32_t lookupIndex, LabeledArray<TaggedArray>* out) {
    BuildRecords(kLookupLigatureSubst, lookupIndex, &LookupSubtable::taggedLists, out);
}
void FaceService_BuildContextRules(int32_t lookupIndex, LabeledArray<JaggedPair>* out) {
    BuildRecords(kLookupContextSubst, lookupIndex, &LookupSubtable::pairRules, out);
}
void FaceService_BuildChainedRules(int32_t lookupIndex, LabeledArray<JaggedQuad>* out) {
    BuildRecords(kLookupChainedSubst, lookupIndex, &LookupSubtable::quadRules, out);
}
void FaceService_BuildKeyedRecords(int32_t lookupIndex, LabeledArray<KeyedArray16>* out) {
    BuildRecords(kLookupKeyedRecords, lookupIndex, &LookupSubtable::keyedRecords, out);
}

LayoutRecord44 FaceService_FindPairRecord(uint32_t firstGlyph, uint32_t secondGlyph, bool scaled) {
    LayoutRecord44 found{};
    bool done = false;
    ForLookups(kLookupPairAdjust, -1, [&](const LookupEntry& entry) {
        for (const LookupSubtable* subtable : entry.subtables) {
            for (const LayoutRecord44& r : subtable->pairRecords) {
                if (done || r.firstGlyph != firstGlyph || r.secondGlyph != secondGlyph) continue;
                found = r;
                done = true;
            }
        }
    });
    if (done && scaled) {
        const float scale = CurrentScale();
        for (float& v : found.firstValues) v *= scale;
        for (float& v : found.secondValues) v *= scale;
    }
    return found;
}

// ---- View queries over every lookup of a kind --------------------------------------

int32_t FaceService_CollectAllPairRecords(const LabeledArray<uint32_t>* glyphs, int32_t* count) {
    return CollectPairs(glyphs, kEveryLookup, true, count);
}
int32_t FaceService_CollectAllAttachRecords(const LabeledArray<uint32_t>* glyphs, int32_t* count) {
    return CollectAttach<&LayoutResultTables::r24>(kLookupAttach, glyphs, kEveryLookup, true, count);
}
int32_t FaceService_CollectAllAttachRecordsB(const LabeledArray<uint32_t>* glyphs, int32_t* count) {
    return CollectAttach<&LayoutResultTables::r24b>(kLookupAttachB, glyphs, kEveryLookup, true, count);
}
int32_t FaceService_CollectAllKeyedRecords(const LabeledArray<uint32_t>* glyphs, int32_t* count) {
    return CollectKeyed(glyphs, kEveryLookup, true, count);
}
int32_t FaceService_CollectAllSingleAdjust(const LabeledArray<uint32_t>* glyphs, int32_t* count) {
    return CollectIntoAt(kLookupSingleAdjust, &LookupSubtable::adjustRecords, &LayoutResultTables::r20, glyphs,
                         kEveryLookup, true, count);
}

void FaceService_ApplySingleSubst(LabeledArray<uint32_t>* glyphs, int32_t* replaced) {
    int32_t n = 0;
    if (FaceService_LayoutReady() == 0 && g_lookupB != nullptr) {
        for (uint64_t g = 0; g < glyphs->count && glyphs->data[g] != 0; ++g) {
            bool done = false;
            for (const LookupEntry& entry : g_lookupB->lookups) {
                if (entry.kind != kLookupSingleSubst) continue;
                for (uint64_t s = 0; !done && s < entry.subtableCount && s < entry.subtables.count; ++s) {
                    const LookupSubtable* subtable = entry.subtables.data[s];
                    auto* bucket = subtable->byGlyph.Find(glyphs->data[g]);
                    if (bucket == subtable->byGlyph.End() || bucket->value.count == 0) continue;
                    glyphs->data[g] = static_cast<uint32_t>(subtable->singleRecords.data[bucket->value.first].b);
                    done = true;
                }
                if (done) break;
            }
            if (done) ++n;
        }
    }
    *replaced = n;
}

int32_t FaceService_CollectAttachPairs(const LabeledArray<uint32_t>* firstGlyphs,
                                       const LabeledArray<uint32_t>* secondGlyphs, int32_t* count) {
    if (const int32_t status = NotReadyStatus(); status != 0) return status;
    LabeledArray<LayoutRecord24>& table = LayoutResultTables_Get().r24;
    const uint64_t n = firstGlyphs->count < secondGlyphs->count ? firstGlyphs->count : secondGlyphs->count;
    if (g_lookupB != nullptr) {
        for (uint64_t i = 0; i < n && firstGlyphs->data[i] != 0 && secondGlyphs->data[i] != 0; ++i) {
            for (const LookupEntry& entry : g_lookupB->lookups) {
                if (entry.kind != kLookupAttach) continue;
                for (uint64_t s = 0; s < entry.subtableCount && s < entry.subtables.count; ++s) {
                    const LookupSubtable* subtable = entry.subtables.data[s];
                    auto* bucket = subtable->byGlyph.Find(firstGlyphs->data[i]);
                    if (bucket == subtable->byGlyph.End()) continue;
                    for (uint32_t r = 0; r < bucket->value.count; ++r) {
                        const LayoutRecord24& record = subtable->attachRecords.data[bucket->value.first + r];
                        if (record.secondGlyph == secondGlyphs->data[i]) LabeledArray_PushBack(table, record);
                    }
                }
            }
        }
    }
    *count = static_cast<int32_t>(table.count);
    return 0;
}

}  // namespace orrery
