/*
 * Adapts script calls to the engine's face settings, text generation and text layout functions.
 * Script arrays are wrapped as pointer-and-count views and managed objects are converted to native
 * records, which live for a single call and are destroyed before the wrapper returns. Results go
 * through the caller's out pointers, and a null one drops the result while the engine call still
 * runs. The wrappers have internal linkage, so scripts reach them through the table at the end,
 * which the register function hands to the binding system.
 */
#include "bindings/text/font_settings_bindings.h"

#include <cstdint>

#include "bindings/text/font_record_conversions.h"
#include "scripting/text_script_support.h"
#include "text/face_settings.h"
#include "text/layout_tables.h"
#include "text/text_layout.h"

namespace orrery {
namespace script {
namespace {

// A script's array of 8-byte pairs as {data, count} (missing or negative: none).
LabeledArray<IntPair> Pairs(const ScriptArraySpan* view) { return TextScript_WrapView<IntPair>(view); }

// The settings entry points change nothing without their object.
void FaceSettings_SetPairArrayA(FaceSettings* settings, const ScriptArraySpan* view) {
    if (settings == nullptr) return;
    const LabeledArray<IntPair> pairs = Pairs(view);
    // The orrery:: qualifier names the engine function instead of this wrapper, which has the same
    // name inside namespace script.
    orrery::FaceSettings_SetPairArrayA(settings, pairs.data, static_cast<int64_t>(pairs.count));
}
void FaceSettings_SetPairArrays(FaceSettings* settings, const ScriptArraySpan* viewA, const ScriptArraySpan* viewB) {
    if (settings == nullptr) return;
    const LabeledArray<IntPair> a = Pairs(viewA), b = Pairs(viewB);
    orrery::FaceSettings_SetPairArrays(settings, a.data, static_cast<int64_t>(a.count), b.data,
                                       static_cast<int64_t>(b.count));
}
// The target is passed on untested, unlike the settings object in the setters above. A missing
// view arrives at the engine as zero pairs.
void PairArray_AssignFromView(LabeledArray<IntPair>* target, const ScriptArraySpan* view) {
    const LabeledArray<IntPair> pairs = Pairs(view);
    orrery::PairArray_AssignFromView(target, pairs.data, static_cast<int64_t>(pairs.count));
}
// Set is a template argument, so each setter yields its own plain function with the null test
// built in, and the table can store that function's address.
template <class T, void (*Set)(FaceSettings*, T)>
void SetField(FaceSettings* settings, T value) {
    if (settings != nullptr) Set(settings, value);
}

// The record is converted and destroyed whether or not there is a settings object; only the store
// depends on it.
void FaceService_ApplyFaceInfo(FaceSettings* settings, const void* managed) {
    FaceInfoRecord record;
    FaceInfoRecord_FromManaged(&record, managed);
    // The null test must come before &settings->info is formed, because the address of a member of
    // a null object is not a usable pointer.
    if (settings != nullptr) FaceService_SetFaceInfoOp(&settings->info, &record);
    FaceInfoRecord_Destroy(&record);
}


// The record converted under label 75, the text as a temporary; the
// third argument is the script side's own and not forwarded.
int32_t FaceService_GenerateWithInfo(const void* managedInfo, TextLayout* layout, void*, const ScriptStringView* text,
                                     const int32_t* length, const ScriptArraySpan* a6, const ScriptArraySpan* a7,
                                     const ScriptArraySpan* a8, int32_t a9, uint8_t a10, float a11, int32_t a12,
                                     TextBounds* a13) {
    FaceInfoRecord record;
    FaceInfoRecord_FromManaged(&record, managedInfo);
    // Must stay a named local: get() lends the converted text to the engine call below, so the
    // object has to outlive that call.
    const TextScriptArg utf8(text);
    // The engine takes these by address, so a missing script array reaches it as an empty view and
    // not as a null pointer.
    const LabeledArray<IntPair> pairsA = Pairs(a6), pairsB = Pairs(a7), pairsC = Pairs(a8);
    // A null length is passed as -1, while a pointer to 12 passes 12. The status is held in a
    // local so the record can be destroyed before returning.
    const int32_t status = FaceService_GenerateOp(&record, layout, utf8.get(), length != nullptr ? *length : -1,
                                                  &pairsA, &pairsB, &pairsC, a9, a10, a11, a12, a13);
    FaceInfoRecord_Destroy(&record);
    return status;
}

// The settings converted for one engine call and destroyed after it.
template <class Op>
void WithSettings(const void* managed, Op op) {
    GenerationSettings settings;
    // Initialisation comes first so that the conversion, and later the destroy, work on a set-up
    // object.
    GenerationSettings_Init(&settings);
    GenerationSettings_FromManaged(&settings, managed);
    // op runs to its end before the settings are destroyed, which is why the lambdas below may
    // capture their caller's parameters by reference. It must not keep the pointer it receives.
    op(&settings);
    GenerationSettings_Destroy(&settings);
}
void FaceService_ApplySettings(void*, const void* managed, int32_t option) {
    WithSettings(managed, [&](const GenerationSettings* settings) { FaceService_SettingsOpA(settings, option); });
}
void FaceService_ApplySettingsGetRect(void*, const void* managed, int32_t a3, int32_t a4, TextBounds* out) {
    WithSettings(managed, [&](const GenerationSettings* settings) {
        // Taken by value while the settings still exist, so the copy to out does not depend on
        // them.
        const TextBounds bounds = FaceService_SettingsOpB(settings, a3, a4);
        if (out != nullptr) *out = bounds;
    });
}
void FaceService_ApplySettingsGetPair(void*, const void* managed, int32_t a3, TextSize* out) {
    WithSettings(managed, [&](const GenerationSettings* settings) {
        const TextSize size = FaceService_SettingsOpC(settings, a3);
        if (out != nullptr) *out = size;
    });
}
void FaceService_LayoutFromView(const ScriptArraySpan* view, TextLayout* layout) {
    // A local view whose address is lent to the engine for this call alone.
    const LabeledArray<IntPair> pairs = Pairs(view);
    FaceService_LayoutViewOp(&pairs, layout);
}

void* FaceService_GetSharedFontObject(const ScriptArraySpan* view) {
    const LabeledArray<uint8_t> bytes = TextScript_WrapView<uint8_t>(view);
    return orrery::FaceService_GetSharedFontObject(bytes.data, static_cast<int64_t>(bytes.count));
}

// Records made for scripts: missing values read as 0.
int32_t Value(const int32_t* value) { return value != nullptr ? *value : 0; }
// The engine takes four pointers, and the script may leave some null. Copying the values into a
// local array gives it four valid addresses: a pointing to 5, c pointing to 7 and null for b and d
// make 5, 0, 7, 0.
QuadIntRecord* QuadIntRecord_Create(const int32_t* a, const int32_t* b, const int32_t* c, const int32_t* d,
                                    const EngineObject* owner) {
    const int32_t values[4] = {Value(a), Value(b), Value(c), Value(d)};
    return orrery::QuadIntRecord_Create(&values[0], &values[1], &values[2], &values[3], owner);
}
// A null argument is sent as 0, not as a request to leave that value unchanged.
void QuadIntRecord_Set(QuadIntRecord* record, const int32_t* a, const int32_t* b, const int32_t* c, const int32_t* d) {
    const int32_t values[4] = {Value(a), Value(b), Value(c), Value(d)};
    orrery::QuadIntRecord_Set(record, &values[0], &values[1], &values[2], &values[3]);
}

// Any nonzero byte counts as true. Without the qualifier this call would find the wrapper itself
// and recurse without end.
TextLayout* TextLayout_Create(uint8_t persistent) { return orrery::TextLayout_Create(persistent != 0); }

// out must have room for two integers: the start goes to out[0] and the end to out[1].
void TextLayout_GetRange(const TextLayout* layout, int32_t index, int32_t* out) {
    const TextLineRange range = orrery::TextLayout_GetRange(layout, index);
    if (out == nullptr) return;
    out[0] = range.start;
    out[1] = range.end;
}
void TextLayout_GetBounds(const TextLayout* layout, TextBounds* out) {
    const TextBounds bounds = orrery::TextLayout_GetBounds(layout);
    if (out != nullptr) *out = bounds;
}
void TextLayout_GetWordRange(const TextLayout* layout, int32_t index, int32_t* first, int32_t* last) {
    int32_t a = 0, b = 0;
    // Each pointer is replaced on its own, so a script may ask for just one end of the range and
    // the local takes the other.
    orrery::TextLayout_GetWordRange(layout, index, first != nullptr ? first : &a, last != nullptr ? last : &b);
}
// A null point gives -1 without asking the layout, as in TextLayout_HitTestRange.
int32_t TextLayout_PointToIndex(const TextLayout* layout, const float* point) {
    if (point == nullptr) return -1;
    return TextLayout_PointOp(layout, point);
}
void TextLayout_IndexToPoint(const TextLayout* layout, int32_t index, TextPoint* out) {
    const TextPoint at = TextLayout_IndexPointOp(layout, index);
    if (out != nullptr) *out = at;
}
void TextLayout_GetLineRects(const TextLayout* layout, int32_t first, int32_t last, ScriptArrayRecord* out) {
    LabeledArray<TextRect> rects;
    LabeledArray_Init(rects, kBindingTempLabel);
    // The engine fills a temporary list, which is written to the script's record before it is
    // freed. The free also runs when out is null, so the list does not leak.
    TextLayout_RectsOp(layout, first, last, &rects);
    if (out != nullptr) BindingArray_EndWrite(&rects, out, 0);
    LabeledArray_FreeAndReset(rects);
}
int32_t TextLayout_HitTestRange(const float* point, const TextLayout* layout) {
    if (point == nullptr) return -1;
    return orrery::TextLayout_HitTestRange(point, layout);
}

}  // namespace
}  // namespace script

namespace {

using script::SetField;

// The numbers after a name are zero-based parameter positions and must follow a change of
// signature: for FaceService_GenerateWithInfo, 12 is a13, and 1, the layout, is not listed.
// Template instantiations are entered with Binding, which takes the script-facing name as a
// string.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY_WITH(FaceSettings_SetPairArrayA, ArrayArgument<1, IntPair>{}),
    ORRERY_SCRIPT_ENTRY_WITH(FaceSettings_SetPairArrays, ArrayArgument<1, IntPair>{},
                             ArrayArgument<2, IntPair>{}),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(PairArray_AssignFromView, 0),
    Binding("FaceSettings_SetInt0", &SetField<int32_t, &FaceSettings_SetInt0>),
    Binding("FaceSettings_SetFlag", &SetField<uint8_t, &FaceSettings_SetFlag>),
    Binding("FaceSettings_SetFloat", &SetField<float, &FaceSettings_SetFloat>),
    Binding("FaceSettings_SetInt1", &SetField<int32_t, &FaceSettings_SetInt1>),
    ORRERY_SCRIPT_ENTRY(FaceService_ApplyFaceInfo),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(FaceService_GenerateWithInfo, 0, 2, 3, 4, 5, 6, 7, 12),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(FaceService_ApplySettings, 0),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(FaceService_ApplySettingsGetRect, 0),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(FaceService_ApplySettingsGetPair, 0, 3),
    ORRERY_SCRIPT_ENTRY(FaceService_LayoutFromView),
    ORRERY_SCRIPT_ENTRY(FaceService_GetSharedFontObject),
    Binding("FaceService_ForwardA", &ScriptForwarder<&FaceService_LayoutRecordOp>::Call),
    Binding("FaceService_ForwardB", &ScriptForwarder<&FaceService_SetFaceInfoOp>::Call),
    ORRERY_SCRIPT_ENTRY(QuadIntRecord_Create),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(QuadIntRecord_Set, 0),
    ORRERY_SCRIPT_ENTRY(TextLayout_Create),
    ORRERY_TEXT_FORWARD(TextLayout_Destroy),
    ORRERY_TEXT_FORWARD(TextLayout_DrainTemporaries),
    ORRERY_SCRIPT_ENTRY(TextLayout_GetRange),
    ORRERY_TEXT_FORWARD(TextLayout_GetCharacterTotal),
    ORRERY_SCRIPT_ENTRY(TextLayout_GetBounds),
    ORRERY_SCRIPT_ENTRY(TextLayout_GetWordRange),
    ORRERY_TEXT_FORWARD(TextLayout_IsMode1),
    ORRERY_TEXT_FORWARD(TextLayout_GetCharacterCount),
    ORRERY_TEXT_FORWARD(TextLayout_MoveCursorForward),
    ORRERY_TEXT_FORWARD(TextLayout_MoveCursorBackward),
    ORRERY_TEXT_FORWARD(TextLayout_GetCursorPosition),
    ORRERY_TEXT_FORWARD(TextLayout_GetCursorPositionB),
    ORRERY_TEXT_FORWARD(TextLayout_QueryA),
    ORRERY_TEXT_FORWARD(TextLayout_QueryACursorUp),
    ORRERY_TEXT_FORWARD(TextLayout_QueryACursorDown),
    ORRERY_TEXT_FORWARD(TextLayout_QueryALineOfIndex),
    ORRERY_TEXT_FORWARD(TextLayout_QueryAGlyphCount),
    ORRERY_TEXT_FORWARD(TextLayout_QueryALineTop),
    ORRERY_TEXT_FORWARD(TextLayout_QueryALineHeight),
    ORRERY_TEXT_FORWARD(TextLayout_QueryAGlyphAdvance),
    ORRERY_SCRIPT_ENTRY(TextLayout_PointToIndex),
    ORRERY_SCRIPT_ENTRY(TextLayout_IndexToPoint),
    ORRERY_SCRIPT_ENTRY(TextLayout_GetLineRects),
    ORRERY_SCRIPT_ENTRY(TextLayout_HitTestRange),
};

}  // namespace

// kBindings has static storage, so the returned table stays usable after the call.
BindingTable FontSettingsBindings_Table() { return kBindings; }

void FontSettingsBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
