/*
 * Keeps the font module's settings and lays text out with the face service's current face. The
 * settings applied last live in one heap copy made on first use; measuring applies them there,
 * then generates into a temporary layout and returns only its bounds. Generation decodes the text
 * once, building cursor flags, glyph placements and lines in the same pass. Records holding
 * strings are initialised, copied and destroyed by hand, since they are handled as raw memory.
 */
#include "text/face_settings.h"

#include <algorithm>
#include <cstring>

#include "core/memory/memory_label.h"
#include "objects/types/class_declaration.h"
#include "core/strings/utf8.h"
#include "text/face_service.h"
#include "text/text_layout.h"

#include FT_ADVANCES_H

namespace orrery {

ORRERY_ENGINE_CLASS(FaceSettings, RootClassDescriptor_Get(), 3711, kClassStored)
namespace {

void* g_sharedFontObject = nullptr;
// Label 51 is kSharedFontObjectLabel written out, so the bytes and the shared object are accounted
// under the same label.
LabeledArray<uint8_t> g_sharedFontBytes{nullptr, 51, 0, 1};

}  // namespace

// Expects raw memory: the strings are set up after the zeroing, which would otherwise wipe their
// labels.
void FaceInfoRecord_Init(FaceInfoRecord* record, MemoryLabel textLabel) {
    std::memset(static_cast<void*>(record), 0, sizeof(*record));
    ShortString_InitWithLabel(record->familyName, textLabel);
    ShortString_InitWithLabel(record->styleName, textLabel);
}

// The byte copy brings over the numbers, and the two strings are then constructed afresh over
// their copied bytes. The target must hold no live strings, as they would be overwritten without
// being destroyed.
void FaceInfoRecord_CopyConstruct(FaceInfoRecord* record, const FaceInfoRecord& source) {
    std::memcpy(static_cast<void*>(record), &source, sizeof(*record));
    ShortString_CopyConstruct(record->familyName, source.familyName);
    ShortString_CopyConstruct(record->styleName, source.styleName);
}

void FaceInfoRecord_Destroy(FaceInfoRecord* record) {
    ShortString_Destroy(record->styleName);
    ShortString_Destroy(record->familyName);
}

// Works from the face and size current at the call. Without a face it returns before touching the
// record, whose strings must already be initialised because they are assigned, not constructed.
int32_t FaceService_FillFaceInfo(FaceInfoRecord* record) {
    FT_Face face = g_faceService.currentFace;
    if (g_faceService.library == nullptr || face == nullptr) return kFaceStatusInvalidLibrary;
    record->faceIndex = static_cast<uint32_t>(face->face_index);
    const char* family = face->family_name != nullptr ? face->family_name : "";
    const char* style = face->style_name != nullptr ? face->style_name : "";
    ShortString_Assign(record->familyName, family, std::strlen(family));
    ShortString_Assign(record->styleName, style, std::strlen(style));
    // A face reporting zero units per em gets 1, which avoids a division by zero below. With size
    // 16 and 2048 units the scale is 0.0078125, so an ascender of 1536 units becomes 12.
    const float unitsPerEm = face->units_per_EM != 0 ? static_cast<float>(face->units_per_EM) : 1.0f;
    const float scale = static_cast<float>(g_faceService.currentSize) / unitsPerEm;
    record->pointSize = static_cast<float>(g_faceService.currentSize);
    record->scale = scale;
    record->glyphCount = static_cast<int32_t>(face->num_glyphs);
    // The order here is the order of the record's metrics and the length must match it. The first
    // eleven values are scaled from font units; the last four, units per em and three counts, are
    // stored as they are.
    const float values[15] = {face->ascender * scale,
                              face->descender * scale,
                              face->height * scale,
                              face->max_advance_width * scale,
                              face->max_advance_height * scale,
                              face->underline_position * scale,
                              face->underline_thickness * scale,
                              static_cast<float>(face->bbox.xMin) * scale,
                              static_cast<float>(face->bbox.yMin) * scale,
                              static_cast<float>(face->bbox.xMax) * scale,
                              static_cast<float>(face->bbox.yMax) * scale,
                              unitsPerEm,
                              static_cast<float>(face->num_faces),
                              static_cast<float>(face->num_fixed_sizes),
                              static_cast<float>(face->num_charmaps)};
    std::memcpy(record->metrics, values, sizeof(values));
    return 0;
}

void GenerationSettings_Init(GenerationSettings* settings) {
    std::memset(static_cast<void*>(settings), 0, sizeof(*settings));
    ShortString_InitWithLabel(settings->text, kFaceInfoTextLabel);
    LabeledArray_Init(settings->records, kSettingsRecordLabel);
}

void GenerationSettings_Destroy(GenerationSettings* settings) {
    LabeledArray_FreeAndReset(settings->records);
    ShortString_Destroy(settings->text);
}

namespace {
GenerationSettings* g_generationSettings = nullptr;
int32_t g_generationOption = 0;
}  // namespace

// Copies field by field because the text and the record list own storage: a plain struct copy
// would leave two owners of one buffer.
void FaceService_SettingsOpA(const GenerationSettings* settings, int32_t option) {
    if (g_generationSettings == nullptr) {
        void* memory = MemoryLabel_Allocate(sizeof(GenerationSettings), alignof(GenerationSettings),
                                            kSettingsRecordLabel, __FILE__, __LINE__);
        g_generationSettings = static_cast<GenerationSettings*>(memory);
        // The allocation is raw memory, so the string and the list have to be initialised before
        // the assignments below can use them.
        GenerationSettings_Init(g_generationSettings);
    }
    GenerationSettings& kept = *g_generationSettings;
    if (&kept == settings) return;
    kept.valueA = settings->valueA;
    kept.valueB = settings->valueB;
    ShortString_CopyFrom(kept.text, settings->text);
    kept.int24 = settings->int24;
    kept.int28 = settings->int28;
    kept.flag32 = settings->flag32;
    std::memcpy(kept.ints36, settings->ints36, sizeof kept.ints36);
    kept.flag60 = settings->flag60;
    std::memcpy(kept.words64, settings->words64, sizeof kept.words64);
    LabeledArray_AssignRange(kept.records, settings->records.data, settings->records.data + settings->records.count);
    std::memcpy(kept.words88, settings->words88, sizeof kept.words88);
    g_generationOption = option;
}

const GenerationSettings* FaceService_CurrentGenerationSettings() { return g_generationSettings; }
int32_t FaceService_CurrentGenerationOption() { return g_generationOption; }

// The members go first, while the block holding them still exists. Clearing the pointer lets a
// second call return at once and the next apply allocate again.
void FaceService_ReleaseGenerationSettings() {
    if (g_generationSettings == nullptr) return;
    GenerationSettings_Destroy(g_generationSettings);
    MemoryLabel_Release(g_generationSettings, kSettingsRecordLabel, __FILE__, __LINE__);
    g_generationSettings = nullptr;
    g_generationOption = 0;
}

// The pair arrays use the object's own label, while the face record's strings use the fixed text
// label.
FaceSettings::FaceSettings(uint16_t label) : EngineObject(label) {
    LabeledArray_Init(pairsA, label);
    LabeledArray_Init(pairsB, label);
    LabeledArray_Init(pairsC, label);
    FaceInfoRecord_Init(&info, kFaceInfoTextLabel);
}

FaceSettings::~FaceSettings() {
    FaceInfoRecord_Destroy(&info);
    LabeledArray_FreeAndReset(pairsC);
    LabeledArray_FreeAndReset(pairsB);
    LabeledArray_FreeAndReset(pairsA);
}

void PairArray_AssignFromView(LabeledArray<IntPair>* target, const IntPair* data, int64_t count) {
    if (target == nullptr) return;
    // A null view or a negative count means an empty list, so {null, 5} is treated as zero pairs.
    if (count < 0 || data == nullptr) count = 0;
    if (data == target->data && static_cast<uint64_t>(count) == target->count) return;
    // A view's lender is never written: copies go into storage of our own.
    if (target->IsBorrowed()) LabeledArray_Init(*target, target->label);
    LabeledArray_AssignRange(*target, data, data + count);
}

void FaceSettings_SetPairArrayA(FaceSettings* settings, const IntPair* data, int64_t count) {
    PairArray_AssignFromView(&settings->pairsA, data, count);
}
// The parameter letters are one behind the fields: dataA fills pairsB and dataB fills pairsC.
// pairsA has its own setter and stays unchanged here.
void FaceSettings_SetPairArrays(FaceSettings* settings, const IntPair* dataA, int64_t countA, const IntPair* dataB,
                                int64_t countB) {
    PairArray_AssignFromView(&settings->pairsB, dataA, countA);
    PairArray_AssignFromView(&settings->pairsC, dataB, countB);
}
void FaceSettings_SetInt0(FaceSettings* settings, int32_t value) { settings->int0 = value; }
void FaceSettings_SetFlag(FaceSettings* settings, uint8_t value) { settings->flag = value; }
void FaceSettings_SetFloat(FaceSettings* settings, float value) { settings->value = value; }
void FaceSettings_SetInt1(FaceSettings* settings, int32_t value) { settings->int1 = value; }

void FaceService_SetFaceInfoOp(FaceInfoRecord* info, const FaceInfoRecord* record) {
    // The old strings are destroyed before the copy, so a record assigned to itself would lose its
    // source.
    if (info == record) return;
    FaceInfoRecord_Destroy(info);
    FaceInfoRecord_CopyConstruct(info, *record);
}

QuadIntRecord* QuadIntRecord_Create(const int32_t* a, const int32_t* b, const int32_t* c, const int32_t* d,
                                    const EngineObject* owner) {
    const MemoryLabel label =
        owner != nullptr ? static_cast<MemoryLabel>(owner->headerWord & kObjectLabelMask) : kSharedFontObjectLabel;
    auto* record = static_cast<QuadIntRecord*>(MemoryLabel_Allocate(sizeof(QuadIntRecord), 4, label, __FILE__, 7));
    *record = {*a, *b, *c, *d};
    return record;
}

void QuadIntRecord_Set(QuadIntRecord* record, const int32_t* a, const int32_t* b, const int32_t* c,
                       const int32_t* d) {
    if (record != nullptr) *record = {*a, *b, *c, *d};
}

// The record does not store its label, so the caller passes it: the owner's label, or 51 when it
// was created without an owner.
void QuadIntRecord_Free(QuadIntRecord* record, MemoryLabel label) {
    if (record != nullptr) MemoryLabel_Release(record, label, __FILE__, __LINE__);
}

// The one-byte allocation serves as an identity, not as a container: the font's bytes sit in
// g_sharedFontBytes. The object is also made when no bytes are given, and later calls then return
// it without loading.
void* FaceService_GetSharedFontObject(const uint8_t* bytes, int64_t count) {
    if (g_sharedFontObject != nullptr) return g_sharedFontObject;
    g_sharedFontObject = MemoryLabel_Allocate(1, 16, kSharedFontObjectLabel, __FILE__, 45);
    // The shared object's font: the bytes are kept and opened as a face.
    if (bytes != nullptr && count > 0) {
        LabeledArray_AssignRange(g_sharedFontBytes, bytes, bytes + count);
        FaceService_LoadFromBytes(&g_sharedFontBytes, 0, 0);
    }
    return g_sharedFontObject;
}

void FaceService_ReleaseSharedFontObject() {
    if (g_sharedFontObject != nullptr) MemoryLabel_Release(g_sharedFontObject, kSharedFontObjectLabel, __FILE__, __LINE__);
    g_sharedFontObject = nullptr;
    LabeledArray_FreeAndReset(g_sharedFontBytes);
}

// ---- Generation --------------------------------------------------------------------

namespace {

// The layout's arrays emptied for a new generation (storage kept).
void ResetLayout(TextLayout* layout) {
    // Zeroing the counts keeps the storage for reuse. The text, the mode and the character count
    // are left alone, as generation writes them itself.
    layout->characterFlags.count = 0;
    layout->glyphs.count = 0;
    layout->lines.count = 0;
    layout->ranges.count = 0;
    layout->bounds = {};
    layout->generated = 0;
}

bool IsSpace(uint32_t c) { return c == ' ' || c == '\t'; }

}  // namespace

// Both argument checks come before the reset, so a refused call leaves the layout's previous
// content in place.
int32_t FaceService_GenerateOp(const FaceInfoRecord* info, TextLayout* layout, const char* text, int32_t length,
                               const LabeledArray<IntPair>* ranges, const LabeledArray<IntPair>*,
                               const LabeledArray<IntPair>*, int32_t mode, uint8_t, float, int32_t, TextBounds* bounds) {
    FT_Face face = g_faceService.currentFace;
    if (g_faceService.library == nullptr || face == nullptr) return kFaceStatusInvalidLibrary;
    if (layout == nullptr) return kFaceStatusInvalidArgument;
    if (text == nullptr) text = "";
    const size_t whole = std::strlen(text);
    // For "hello world", length 5 uses 5 bytes, while -1 or 50 uses all 11. The sign is tested
    // first because a negative value cast to size_t would be huge.
    const size_t used = length >= 0 && static_cast<size_t>(length) < whole ? static_cast<size_t>(length) : whole;
    ResetLayout(layout);
    ShortString_Assign(layout->text, text, used);
    layout->mode = mode;

    // A record of point size 24 with the current size at 12 gives 2. A missing record or a size
    // that is not positive gives 1, which also keeps the division from zero.
    const float scale = info != nullptr && info->pointSize > 0.0f && g_faceService.currentSize > 0
                            ? info->pointSize / static_cast<float>(g_faceService.currentSize)
                            : 1.0f;
    const float lineHeight = face->size != nullptr ? face->size->metrics.height * kGlyphAdvanceScale * scale : 0.0f;
    const float ascender = face->size != nullptr ? face->size->metrics.ascender * kGlyphAdvanceScale * scale : 0.0f;

    TextLine line{0, 0, 0, 0, 0.0f, lineHeight};
    float x = 0.0f, widest = 0.0f;
    int32_t character = 0;
    // Starting as if after a space makes a non-space first character count as a word start.
    uint32_t previous = ' ';
    // Closes the current line by working out its glyph count from the glyphs added since
    // glyphFirst. It must run before x and line are reset, since it reads both.
    auto endLine = [&] {
        line.glyphCount = static_cast<int32_t>(layout->glyphs.count) - line.glyphFirst;
        LabeledArray_PushBack(layout->lines, line);
        widest = std::max(widest, x);
    };
    const char* cursor = text;
    const char* end = text + used;
    while (cursor < end) {
        const uint32_t code = Utf8DecodeCodePoint(&cursor, end);
        uint8_t flags = kCursorStopFlag;
        if (!IsSpace(code) && code != '\n' && (IsSpace(previous) || previous == '\n')) flags |= 2;  // a word starts
        LabeledArray_PushBack(layout->characterFlags, flags);
        // A line break gets a flag entry but no placement, and belongs to no line's character
        // count. For "ab\ncd" there are five flags, four placements and two lines; the second line
        // starts at character 3 but glyph 2, so the two indexes must not be mixed.
        if (code == '\n') {
            endLine();
            x = 0.0f;
            // The index is still that of the line break here, so the next line begins one further
            // on.
            line = {character + 1, 0, static_cast<int32_t>(layout->glyphs.count), 0, line.top + lineHeight,
                    lineHeight};
        } else {
            FT_Fixed advance = 0;
            const FT_UInt glyph = FT_Get_Char_Index(face, code);
            // A character the face lacks keeps advance 0: it still gets a placement, of zero
            // width, so character and placement counts within a line agree.
            if (glyph != 0) FT_Get_Advance(face, glyph, FT_LOAD_DEFAULT, &advance);
            // FreeType gives the advance in 16.16 fixed point: 589824 / 65536 is 9 pixels, or 18
            // at scale 2.
            const float width = static_cast<float>(advance) / 65536.0f * scale;
            LabeledArray_PushBack(layout->glyphs,
                                  GlyphPlacement{character - line.characterBase, x, width, {width, 0, 0}, 1});
            x += width;
            ++line.characterCount;
        }
        previous = code;
        ++character;
    }
    // The last line has no break to close it. Empty text therefore still yields one line without
    // glyphs, and text ending in a break yields an empty line after it.
    endLine();

    if (ranges != nullptr)
        for (uint64_t i = 0; i < ranges->count; ++i)
            LabeledArray_PushBack(layout->ranges,
                                  TextRange{ranges->data[i].first, ranges->data[i].second, 0, static_cast<int32_t>(i)});
    // The short form holds the count times 32 in 16 bits: 5 becomes 160, and 1023 becomes 32736,
    // which still fits. 1024 would give 32768, past the signed limit of 32767, so from there the
    // word is -1 and the full count goes in characterCountLong.
    if (character < 1024) {
        layout->characterCountWord = static_cast<int16_t>(character * 32);
    } else {
        layout->characterCountWord = -1;
        layout->characterCountLong = character;
    }
    // The width is that of the widest line, and the height counts lines, empty ones included:
    // three lines of height 20 give 60.
    layout->bounds = {0.0f, 0.0f, widest, lineHeight * static_cast<float>(layout->lines.count), ascender, lineHeight};
    layout->generated = 1;
    if (bounds != nullptr) *bounds = layout->bounds;
    return 0;
}

namespace {

// The bounds of the settings' text laid out with the current face (zeros
// without one), after the settings are applied.
TextBounds MeasureSettingsText(const GenerationSettings* settings, int32_t option) {
    // Measuring has a lasting effect: these settings stay the current ones afterwards.
    FaceService_SettingsOpA(settings, option);
    TextLayout layout;
    TextLayout_ConstructOp(&layout, kTextLayoutTemporaryLabel);
    // Zeroed first because generation returns without writing the bounds when no face is current.
    TextBounds bounds{};
    // No face record is passed, so the scale is 1 and the text is measured at the current size; -1
    // takes the whole text.
    FaceService_GenerateOp(nullptr, &layout, ShortString_CStr(settings->text), -1, nullptr, nullptr, nullptr, 0, 0,
                           0.0f, 0, &bounds);
    TextLayout_DestroyMembers(&layout);
    return bounds;
}

}  // namespace

TextBounds FaceService_SettingsOpB(const GenerationSettings* settings, int32_t option, int32_t) {
    return MeasureSettingsText(settings, option);
}

TextSize FaceService_SettingsOpC(const GenerationSettings* settings, int32_t option) {
    const TextBounds bounds = MeasureSettingsText(settings, option);
    return {bounds.width, bounds.height};
}

// Replaces only the ranges and leaves characters, glyphs and lines as generated. Once a layout is
// given, the pair list must not be null, unlike in generation.
void FaceService_LayoutViewOp(const LabeledArray<IntPair>* ranges, TextLayout* layout) {
    if (layout == nullptr) return;
    layout->ranges.count = 0;
    for (uint64_t i = 0; i < ranges->count; ++i)
        LabeledArray_PushBack(layout->ranges,
                              TextRange{ranges->data[i].first, ranges->data[i].second, 0, static_cast<int32_t>(i)});
}

}  // namespace orrery
