// The font module's settings objects and the small records scripts get:
// the face information record, the generation settings, the native settings
// object with its pair arrays, the four-integer record and the shared font
// object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"
#include "scripting/global_int_pair_setting.h"

namespace orrery {

inline constexpr MemoryLabel kFaceInfoTextLabel = 75;
inline constexpr MemoryLabel kSettingsRecordLabel = 77;
inline constexpr MemoryLabel kSharedFontObjectLabel = 51;

// Face information: a u32, two texts and eighteen 4-byte values (the one at
// managed offset 32 an integer, the others floats).
struct FaceInfoRecord {
    uint32_t faceIndex;
    ShortString familyName;
    ShortString styleName;
    float pointSize;
    float scale;
    int32_t glyphCount;
    float metrics[15];  // ascender, descender, line height, ...
};
static_assert(sizeof(FaceInfoRecord) == 8 + 40 + 40 + 72);
static_assert(offsetof(FaceInfoRecord, pointSize) == 88 && offsetof(FaceInfoRecord, metrics) == 100);

// Managed layout of FaceInfoRecord (96 bytes).
inline constexpr size_t kManagedFaceInfoSize = 96;
inline constexpr size_t kManagedFaceInfoValues = 24;  // eighteen values from 24 to 92

// Copy under the source strings' labels.
void FaceInfoRecord_CopyConstruct(FaceInfoRecord* record, const FaceInfoRecord& source);
void FaceInfoRecord_Init(FaceInfoRecord* record, MemoryLabel textLabel);
void FaceInfoRecord_Destroy(FaceInfoRecord* record);
// The current face's information; 0x21 without a face.
int32_t FaceService_FillFaceInfo(FaceInfoRecord* record);

// A 160-byte record of the generation settings' record list.
struct SettingsRecord160 {
    alignas(4) uint8_t bytes[160];
};

// The generation settings, managed field order kept.
struct GenerationSettings {
    uint64_t valueA;
    uint64_t valueB;
    ShortString text;  // label 75
    int32_t int24;
    int32_t int28;
    bool flag32;
    int32_t ints36[6];  // 36 to 56
    bool flag60;
    uint32_t words64[4];  // 64 to 76
    LabeledArray<SettingsRecord160> records;  // label 77
    uint32_t words88[5];  // 88 to 104
};
inline constexpr size_t kManagedGenerationSettingsSize = 112;
// Empty settings: the text under label 75, the record list under label 77.
void GenerationSettings_Init(GenerationSettings* settings);
void GenerationSettings_Destroy(GenerationSettings* settings);

// The settings the module generates with: a copy of what was applied last
// (the record list copied into storage of the module's own); the second
// argument is kept beside them.
void FaceService_SettingsOpA(const GenerationSettings* settings, int32_t option);
const GenerationSettings* FaceService_CurrentGenerationSettings();
int32_t FaceService_CurrentGenerationOption();
void FaceService_ReleaseGenerationSettings();

// The settings applied (as FaceService_SettingsOpA with the option), then
// their text laid out with the current face at its size: its 24-byte
// bounds (B; the third argument is received for the generator and not
// used) or its {width, height} (C). Zeros without a face.
struct TextBounds;
struct TextSize {
    float width, height;
};
static_assert(sizeof(TextSize) == 8);
TextBounds FaceService_SettingsOpB(const GenerationSettings* settings, int32_t option, int32_t reserved);
TextSize FaceService_SettingsOpC(const GenerationSettings* settings, int32_t option);

// The native settings object scripts adjust: three pair arrays and four
// consecutive fields.
class FaceSettings : public EngineObject {
public:
    explicit FaceSettings(uint16_t label);
    ~FaceSettings() override;
    const ClassRecord* ClassDescriptor() const override;
    LabeledArray<IntPair> pairsA;
    LabeledArray<IntPair> pairsB;
    LabeledArray<IntPair> pairsC;
    int32_t int0 = 0;
    uint8_t flag = 0;
    float value = 0.0f;
    int32_t int1 = 0;
    FaceInfoRecord info;
};
ClassRecord* FaceSettings_Class();
// target := copy of the pairs (target null, or the view itself: nothing).
void PairArray_AssignFromView(LabeledArray<IntPair>* target, const IntPair* data, int64_t count);
void FaceSettings_SetPairArrayA(FaceSettings* settings, const IntPair* data, int64_t count);
void FaceSettings_SetPairArrays(FaceSettings* settings, const IntPair* dataA, int64_t countA, const IntPair* dataB,
                                int64_t countB);
void FaceSettings_SetInt0(FaceSettings* settings, int32_t value);
void FaceSettings_SetFlag(FaceSettings* settings, uint8_t value);
void FaceSettings_SetFloat(FaceSettings* settings, float value);
void FaceSettings_SetInt1(FaceSettings* settings, int32_t value);
// The settings object's face information := the record.
void FaceService_SetFaceInfoOp(FaceInfoRecord* info, const FaceInfoRecord* record);

// Lays the text (its first `length` bytes of UTF-8; negative or past its
// end: all of it) out into the layout with the current face: one line per
// '\n', each character a cursor stop, a word starting at each non-space
// after a space or a line break, one placement per character advancing by
// the glyph's advance at the current size, scaled by the record's point
// size against the current size when the record is given. The pairs
// {start, length} become the layout's ranges, valued by their index; the
// mode is stored; the bounds are written to `bounds` when given. The other
// pair arrays, the flag, the float and the last integer are received for
// the generator's options and not used. 0x21 without a face, 6 without a
// layout, else 0 with the layout generated.
struct TextLayout;
int32_t FaceService_GenerateOp(const FaceInfoRecord* info, TextLayout* layout, const char* text, int32_t length,
                               const LabeledArray<IntPair>* ranges, const LabeledArray<IntPair>* pairsB,
                               const LabeledArray<IntPair>* pairsC, int32_t mode, uint8_t flag, float value,
                               int32_t option, TextBounds* bounds);
// The layout's ranges := the pairs {start, length}, valued by their index
// (null layout: nothing).
void FaceService_LayoutViewOp(const LabeledArray<IntPair>* ranges, TextLayout* layout);

struct QuadIntRecord {
    int32_t a, b, c, d;
};
static_assert(sizeof(QuadIntRecord) == 16 && alignof(QuadIntRecord) == 4);
// Allocated under the owner's label (the low 12 bits of its header word),
// or 51 without an owner.
QuadIntRecord* QuadIntRecord_Create(const int32_t* a, const int32_t* b, const int32_t* c, const int32_t* d,
                                    const EngineObject* owner);
void QuadIntRecord_Set(QuadIntRecord* record, const int32_t* a, const int32_t* b, const int32_t* c,
                       const int32_t* d);
void QuadIntRecord_Free(QuadIntRecord* record, MemoryLabel label);

// The one shared font object (1 byte, alignment 16, label 51), made on the
// first call, which hands the bytes to the module; later calls ignore them.
void* FaceService_GetSharedFontObject(const uint8_t* bytes, int64_t count);
void FaceService_ReleaseSharedFontObject();

}  // namespace orrery
