/*
 * Gives scripts the layout lookup data of the face service in three ways. Getters build or copy
 * records and lists for a single call, convert them for the script and destroy the native side.
 * Collects and searches pass the script's glyph indices to the service as borrowed views. Drains
 * copy entries out of the result tables that LayoutResultTables_Get returns, which live on between
 * calls. Small templates hold the shared steps, and the table at the end instantiates them with
 * the service function or result table to use.
 */
#include "bindings/text/layout_table_bindings.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "bindings/text/font_record_conversions.h"
#include "scripting/text_script_support.h"
#include "scripting/nested_array_marshal.h"
#include "scripting/nested_arrays.h"
#include "text/face_service.h"
#include "text/layout_tables.h"

namespace orrery {
namespace script {
namespace {

// A list the module builds, handed back through the script's in/out record
// with the array write-back protocol (Write: the per-size form).
template <class T, void (*Write)(LabeledArray<T>*, ScriptArrayRecord*), class Build>
void ListResult(ScriptArrayRecord* out, Build build) {
    // build receives an initialised, empty list and runs even when out is null. Write has to come
    // before the free, because it reads the elements from this list.
    LabeledArray<T> list;
    LabeledArray_Init(list, kBindingTempLabel);
    build(&list);
    if (out != nullptr) Write(&list, out);
    LabeledArray_FreeAndReset(list);
}
// Gives the three-argument write-back the two-argument shape that ListResult expects for Write.
// BindingArray_EndWrite24 already has that shape and is used directly.
template <class T>
void EndWritePlain(LabeledArray<T>* native, ScriptArrayRecord* out) {
    BindingArray_EndWrite(native, out, 0);
}

void FaceService_GetLayoutRecordByKey(int32_t key, void* managed) {
    LayoutRecord96 record;
    orrery::FaceService_FillLayoutRecordByKey(key, &record);
    if (managed != nullptr) LayoutRecord96_ToManaged(managed, &record);
    // Runs with or without a managed target, so whatever the fill put into the record is released
    // on both paths.
    LayoutRecord96_Destroy(&record);
}

void FaceService_GetLayoutRecordAB(int32_t a, int32_t b, void* managed) {
    LayoutRecordAB record;
    // The script's signed values are reinterpreted as unsigned, so -1 reaches the service as
    // 4294967295.
    orrery::FaceService_LayoutRecordOp(static_cast<uint32_t>(a), static_cast<uint32_t>(b), &record);
    if (managed != nullptr) LayoutRecordAB_ToManaged(managed, &record);
    LayoutRecordAB_Destroy(&record);
}

ScriptObject* FaceService_GetLookupArrayA() {
    LabeledArray<NestedKeyedArray> copy;
    // The conversion works on a copy, so the service's own array is not what gets destroyed below.
    FaceService_CopyLookupArrayA(&copy);
    ScriptObject* result = nullptr;
    NestedKeyedArrayArray_ToManaged(&result, &copy);
    // Released with the destroy function for this element type, where the plain lists in this file
    // use LabeledArray_FreeAndReset.
    NestedKeyedArrayArray_Destroy(&copy);
    return result;
}

// Follows the same copy, convert and destroy steps as FaceService_GetLookupArrayA, with another
// element type and so another pair of helpers.
ScriptObject* FaceService_GetLookupArrayB() {
    LabeledArray<FlaggedKeyedArray> copy;
    FaceService_CopyLookupArrayB(&copy);
    ScriptObject* result = nullptr;
    KeyedArrayArray_ToManaged(&result, &copy);
    KeyedArrayArray_Destroy(&copy);
    return result;
}

void FaceService_GetList12(ScriptArrayRecord* out) {
    ListResult<LayoutRecord12, &EndWritePlain<LayoutRecord12>>(out, &orrery::FaceService_BuildKeyedSummary);
}
void FaceService_GetList8B(ScriptArrayRecord* out) {
    ListResult<LayoutRecord8, &EndWritePlain<LayoutRecord8>>(out, &orrery::FaceService_BuildLookupKinds);
}

void FaceService_GetPairRecord(int32_t a, int32_t b, LayoutRecord44* out) {
    // The false here is the only difference from FaceService_GetPairRecordB, which passes true.
    const LayoutRecord44 r = FaceService_FindPairRecord(static_cast<uint32_t>(a), static_cast<uint32_t>(b), false);
    // Copies the whole record byte for byte, so the script's struct must have the same size and
    // layout as LayoutRecord44.
    if (out != nullptr) std::memcpy(static_cast<void*>(out), &r, sizeof r);
}
void FaceService_GetPairRecordB(int32_t a, int32_t b, LayoutRecord44* out) {
    const LayoutRecord44 r = FaceService_FindPairRecord(static_cast<uint32_t>(a), static_cast<uint32_t>(b), true);
    if (out != nullptr) std::memcpy(static_cast<void*>(out), &r, sizeof r);
}

void FaceService_GetPairListAt(int32_t lookupIndex, ScriptArrayRecord* out) {
    // Negative indices are folded into -1, the value FaceService_GetPairList passes: -7 gives the
    // same list as that call, while 3 is passed on as 3.
    ListResult<LayoutRecord44, &EndWritePlain<LayoutRecord44>>(
        out, [&](LabeledArray<LayoutRecord44>* list) { FaceService_BuildPairList(lookupIndex < 0 ? -1 : lookupIndex, list); });
}
void FaceService_GetPairList(ScriptArrayRecord* out) { FaceService_GetPairListAt(-1, out); }

// The lookup kind is fixed at compile time, so the four entry points below differ only in the kind
// and in whether they pass an index or -1. Negative indices are folded into -1 as in
// FaceService_GetPairListAt.
template <uint32_t Kind>
void AttachList(int32_t lookupIndex, ScriptArrayRecord* out) {
    ListResult<LayoutRecord24, &BindingArray_EndWrite24<LayoutRecord24>>(out, [&](LabeledArray<LayoutRecord24>* list) {
        FaceService_BuildAttachList(Kind, lookupIndex < 0 ? -1 : lookupIndex, list);
    });
}
void FaceService_GetAttachList(ScriptArrayRecord* out) { AttachList<kLookupAttach>(-1, out); }
void FaceService_GetAttachListAt(int32_t index, ScriptArrayRecord* out) { AttachList<kLookupAttach>(index, out); }
void FaceService_GetAttachListB(ScriptArrayRecord* out) { AttachList<kLookupAttachB>(-1, out); }
void FaceService_GetAttachListBAt(int32_t index, ScriptArrayRecord* out) { AttachList<kLookupAttachB>(index, out); }

// A list the module builds, as a new managed array of the kind's structs
// (the frame's finish writes the elements and destroys the list).
template <class T, class Build>
ScriptObject* StructList(const char* className, Build build) {
    StructArrayFrame<T> frame{};
    // Both arrays are set up before anything can fill them, since the finish step handles the
    // frame as a whole.
    LabeledArray_Init(frame.native, kBindingTempLabel);
    LabeledArray_Init(frame.staging, kBindingTempLabel);
    build(&frame.native);
    // Must come before the cast to 32 bits below. A count of 4294967296 would otherwise turn into
    // 0 and give an empty array; the largest count accepted is 2147483647.
    if (frame.native.count > static_cast<uint64_t>(INT32_MAX))
        ManagedArray_RaiseBadLength("Keyed list", static_cast<int64_t>(frame.native.count), INT32_MAX);
    ScriptSlot_Store(&frame.managed,
                     ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), NestedArray_FindClass(className),
                                               static_cast<uint32_t>(frame.native.count)));
    // Needs both the filled native list and the new managed array in the frame, so it cannot move
    // above either step.
    StructArrayFrame_Finish(&frame);
    ScriptObject* result = nullptr;
    // The array is taken from the frame after the finish, when its elements have been written.
    ScriptSlot_Store(&result, frame.managed);
    return result;
}
template <uint32_t Kind>
ScriptObject* KeyedLists(const char* className) {
    // Kind is a template parameter, so the lambda can use it without a capture. The class name
    // must belong to a managed struct that matches KeyedArray.
    return StructList<KeyedArray>(className, [](LabeledArray<KeyedArray>* list) {
        FaceService_BuildKeyedLists(Kind, -1, list);
    });
}
// This and the alternate form share the native element type but create arrays of different managed
// classes, so the kind and the class name have to be changed together.
ScriptObject* FaceService_GetKeyedLists() { return KeyedLists<kLookupMultipleSubst>(kKeyedArrayClassName); }
ScriptObject* FaceService_GetKeyedListsAlternate() {
    return KeyedLists<kLookupAlternateSubst>(kKeyedArrayAltClassName);
}
ScriptObject* FaceService_GetKeyedListsTagged() {
    return StructList<TaggedArray>(kTaggedArrayClassName,
                                   [](LabeledArray<TaggedArray>* list) { FaceService_BuildTaggedLists(-1, list); });
}
// The class name and the element type are chosen as a pair: JaggedPair carries the context rules,
// and JaggedQuad the chained rules in the function below.
ScriptObject* FaceService_GetKeyedListsJaggedPair() {
    return StructList<JaggedPair>(kJaggedPairClassName,
                                  [](LabeledArray<JaggedPair>* list) { FaceService_BuildContextRules(-1, list); });
}
ScriptObject* FaceService_GetKeyedListsJaggedQuad() {
    return StructList<JaggedQuad>(kJaggedQuadClassName,
                                  [](LabeledArray<JaggedQuad>* list) { FaceService_BuildChainedRules(-1, list); });
}
// Converts the list directly instead of going through StructList. The index is passed on as given,
// and the form without an index uses -1.
ScriptObject* FaceService_GetKeyedListsBAt(int32_t lookupIndex) {
    LabeledArray<KeyedArray16> list;
    LabeledArray_Init(list, kBindingTempLabel);
    FaceService_BuildKeyedRecords(lookupIndex, &list);
    ScriptObject* result = nullptr;
    KeyedArray16Array_ToManaged(&result, &list);
    // The same destroy function also serves the FlaggedKeyedArray copy in
    // FaceService_GetLookupArrayB.
    KeyedArrayArray_Destroy(&list);
    return result;
}
ScriptObject* FaceService_GetKeyedListsB() { return FaceService_GetKeyedListsBAt(-1); }

// The four collects: the script's glyph indices wrapped as a borrowed view.
template <int32_t (*Collect)(const LabeledArray<uint32_t>*, int32_t, int32_t*)>
int32_t CollectFrom(const ScriptArraySpan* glyphs, int32_t lookupIndex, int32_t* count) {
    // The view does not own the glyphs, so there is nothing to free afterwards.
    const LabeledArray<uint32_t> view = TextScript_WrapView<uint32_t>(glyphs);
    int32_t scratch = 0;
    // With a null count the service writes to the local instead, and the script still gets the
    // return value.
    return Collect(&view, lookupIndex, count != nullptr ? count : &scratch);
}

// View queries without a lookup index; the glyph views are the script's
// arrays (a substitution writes into them, never past their length).
template <int32_t (*Collect)(const LabeledArray<uint32_t>*, int32_t*)>
int32_t CollectEvery(const ScriptArraySpan* glyphs, int32_t* count) {
    // Works like CollectFrom, for service functions that take no lookup index.
    const LabeledArray<uint32_t> view = TextScript_WrapView<uint32_t>(glyphs);
    int32_t scratch = 0;
    return Collect(&view, count != nullptr ? count : &scratch);
}
void FaceService_ApplySingleSubst(const ScriptArraySpan* glyphs, int32_t* replaced) {
    // Not const like the other views, because the service replaces glyphs through it. It points at
    // the script's own elements, so no write-back step follows.
    LabeledArray<uint32_t> view = TextScript_WrapView<uint32_t>(glyphs);
    int32_t scratch = 0;
    orrery::FaceService_ApplySingleSubst(&view, replaced != nullptr ? replaced : &scratch);
}
int32_t FaceService_CollectAttachPairs(const ScriptArraySpan* firstGlyphs, const ScriptArraySpan* secondGlyphs,
                                       int32_t* count) {
    // The two arrays are wrapped separately, so one can be empty while the other is not.
    const LabeledArray<uint32_t> first = TextScript_WrapView<uint32_t>(firstGlyphs);
    const LabeledArray<uint32_t> second = TextScript_WrapView<uint32_t>(secondGlyphs);
    int32_t scratch = 0;
    return orrery::FaceService_CollectAttachPairs(&first, &second, count != nullptr ? count : &scratch);
}

void FaceService_FindAttachRecord(uint32_t first, uint32_t second, LayoutRecord24* out) {
    LayoutRecord24 r;
    // The kind constant is all that separates this from FaceService_FindAttachRecordB. The search
    // fills a local record, so a null out costs only the final copy.
    orrery::FaceService_FindAttachRecord(kLookupAttach, first, second, &r);
    if (out != nullptr) *out = r;
}
void FaceService_FindAttachRecordB(uint32_t first, uint32_t second, LayoutRecord24* out) {
    LayoutRecord24 r;
    orrery::FaceService_FindAttachRecord(kLookupAttachB, first, second, &r);
    if (out != nullptr) *out = r;
}

// Plain drains: at most the view's length copied, the table cleared.
template <class T, LabeledArray<T> LayoutResultTables::*Table>
int32_t DrainPlain(const ScriptArraySpan* view) {
    // A view without data is drained as length 0 whatever its count says: a count of 5 with null
    // data passes a null pointer and 0.
    const bool usable = view != nullptr && view->data != nullptr;
    // The table is picked by a pointer to member, which ties each instantiation to one table. The
    // script's data is cast to T unchecked, so its elements must have T's layout.
    return LayoutTable_DrainPlain(&(LayoutResultTables_Get().*Table), usable ? static_cast<T*>(view->data) : nullptr,
                                  usable ? view->count : 0);
}

// Keyed drains: the script's array marshalled in, the table's entries
// copied over the first ones (never past the script's length), written back.
template <class T, LabeledArray<T> LayoutResultTables::*Table>
void DrainKeyed(ScriptObject* managed) {
    ScriptError error{};
    StructArrayFrame<T> frame{};
    // Marshals the script's array into the frame's staging list, which the copy further down
    // reads.
    StructArrayFrame_Bind(&frame, &managed, &error);
    if (ScriptError_IsPending(error)) {
        // The frame is finished before the error is raised, so that it is not left behind if
        // FatalError does not return.
        StructArrayFrame_Finish(&frame);
        FatalError(&error);
    }
    LabeledArray<T>& table = LayoutResultTables_Get().*Table;
    if constexpr (std::is_same_v<T, KeyedArray16>) {
        // For this type the native list starts out empty and is filled from the table, so the
        // script's staged elements are not copied into it.
        LabeledArray_Init(frame.native, kBindingTempLabel);
        LayoutTable_DrainReplacing(&table, &frame.native);
    } else {
        // Starts from the script's own elements, so those beyond the table's entries keep their
        // values: with 5 script elements and 3 table entries, the first 3 are overwritten and the
        // last 2 stay.
        OwningArray_AssignRange(frame.native, frame.staging.begin(), frame.staging.end());
        LayoutTable_DrainKeyed(&table, &frame.native);
    }
    // Has to follow the drain, since this is the step that writes the native elements back to the
    // script's array.
    StructArrayFrame_Finish(&frame);
}

}  // namespace
}  // namespace script

namespace {

using script::CollectEvery;
using script::CollectFrom;
using script::DrainKeyed;
using script::DrainPlain;

// Names ending in (int) keep the indexed forms apart from those without an index, so they need not
// match the C++ names. In the drain entries the record type must equal the element type of the
// table member, otherwise the instantiation does not compile; r24 and r24b share a type, so there
// the compiler cannot tell a mix-up.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(FaceService_GetLayoutRecordByKey),
    ORRERY_SCRIPT_ENTRY(FaceService_GetLayoutRecordAB),
    ORRERY_SCRIPT_ENTRY(FaceService_GetLookupArrayA),
    ORRERY_SCRIPT_ENTRY(FaceService_GetLookupArrayB),
    ORRERY_SCRIPT_ENTRY(FaceService_GetList12),
    ORRERY_SCRIPT_ENTRY(FaceService_GetList8B),
    ORRERY_SCRIPT_ENTRY(FaceService_GetPairRecord),
    ORRERY_SCRIPT_ENTRY(FaceService_GetPairRecordB),
    ORRERY_SCRIPT_ENTRY(FaceService_GetPairList),
    Binding("FaceService_GetPairList(int)", &script::FaceService_GetPairListAt),
    ORRERY_SCRIPT_ENTRY(FaceService_GetAttachList),
    Binding("FaceService_GetAttachList(int)", &script::FaceService_GetAttachListAt),
    ORRERY_SCRIPT_ENTRY(FaceService_GetAttachListB),
    Binding("FaceService_GetAttachListB(int)", &script::FaceService_GetAttachListBAt),
    ORRERY_SCRIPT_ENTRY(FaceService_GetKeyedLists),
    ORRERY_SCRIPT_ENTRY(FaceService_GetKeyedListsAlternate),
    ORRERY_SCRIPT_ENTRY(FaceService_GetKeyedListsTagged),
    ORRERY_SCRIPT_ENTRY(FaceService_GetKeyedListsJaggedPair),
    ORRERY_SCRIPT_ENTRY(FaceService_GetKeyedListsJaggedQuad),
    ORRERY_SCRIPT_ENTRY(FaceService_GetKeyedListsB),
    Binding("FaceService_GetKeyedListsB(int)", &script::FaceService_GetKeyedListsBAt),
    Binding("FaceService_CollectPairRecords", &CollectFrom<&FaceService_CollectPairRecords>),
    Binding("FaceService_CollectAttachRecords", &CollectFrom<&FaceService_CollectAttachRecords>),
    Binding("FaceService_CollectAttachRecordsB", &CollectFrom<&FaceService_CollectAttachRecordsB>),
    Binding("FaceService_CollectKeyedRecords", &CollectFrom<&FaceService_CollectKeyedRecords>),
    Binding("FaceService_CollectSingleAdjust", &CollectFrom<&FaceService_CollectSingleAdjust>),
    Binding("FaceService_CollectSingleSubst", &CollectFrom<&FaceService_CollectSingleSubst>),
    Binding("FaceService_CollectMultipleSubst", &CollectFrom<&FaceService_CollectMultipleSubst>),
    Binding("FaceService_CollectAlternateSubst", &CollectFrom<&FaceService_CollectAlternateSubst>),
    Binding("FaceService_CollectLigatureSubst", &CollectFrom<&FaceService_CollectLigatureSubst>),
    Binding("FaceService_CollectContextSubst", &CollectFrom<&FaceService_CollectContextSubst>),
    Binding("FaceService_CollectChainedSubst", &CollectFrom<&FaceService_CollectChainedSubst>),
    Binding("FaceService_CollectAllPairRecords", &CollectEvery<&FaceService_CollectAllPairRecords>),
    Binding("FaceService_CollectAllAttachRecords", &CollectEvery<&FaceService_CollectAllAttachRecords>),
    Binding("FaceService_CollectAllAttachRecordsB", &CollectEvery<&FaceService_CollectAllAttachRecordsB>),
    Binding("FaceService_CollectAllKeyedRecords", &CollectEvery<&FaceService_CollectAllKeyedRecords>),
    Binding("FaceService_CollectAllSingleAdjust", &CollectEvery<&FaceService_CollectAllSingleAdjust>),
    ORRERY_SCRIPT_ENTRY(FaceService_ApplySingleSubst),
    ORRERY_SCRIPT_ENTRY(FaceService_CollectAttachPairs),
    ORRERY_SCRIPT_ENTRY(FaceService_FindAttachRecord),
    ORRERY_SCRIPT_ENTRY(FaceService_FindAttachRecordB),
    Binding("FaceService_DrainR8", &DrainPlain<LayoutRecord8, &LayoutResultTables::r8>),
    Binding("FaceService_DrainR20", &DrainPlain<LayoutRecord20, &LayoutResultTables::r20>),
    Binding("FaceService_DrainR44", &DrainPlain<LayoutRecord44, &LayoutResultTables::r44>),
    Binding("FaceService_DrainR24", &DrainPlain<LayoutRecord24, &LayoutResultTables::r24>),
    Binding("FaceService_DrainR24B", &DrainPlain<LayoutRecord24, &LayoutResultTables::r24b>),
    Binding("FaceService_DrainKeyed", &DrainKeyed<KeyedArray, &LayoutResultTables::keyed>),
    Binding("FaceService_DrainKeyedB", &DrainKeyed<KeyedArray, &LayoutResultTables::keyedB>),
    Binding("FaceService_DrainTagged", &DrainKeyed<TaggedArray, &LayoutResultTables::tagged>),
    Binding("FaceService_DrainJaggedPair", &DrainKeyed<JaggedPair, &LayoutResultTables::jaggedPairs>),
    Binding("FaceService_DrainJaggedQuad", &DrainKeyed<JaggedQuad, &LayoutResultTables::jaggedQuads>),
    Binding("FaceService_DrainKeyed16", &DrainKeyed<KeyedArray16, &LayoutResultTables::keyed16>),
};

}  // namespace

// The array behind the returned table exists for the whole run of the program.
BindingTable LayoutTableBindings_Table() { return kBindings; }

void LayoutTableBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
