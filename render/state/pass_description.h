// PassDescription: the native twin of the managed record by which a script
// describes a render pass: three lists (16-byte records, attachments, 76-byte
// records), a block of fixed render state, thirteen settings and five flags.
// Init gives the defaults; Setup fills it from attachments and derives the
// pass's sample count and two flags from the surfaces they name; the script
// bindings convert it from and to the managed record. Runs on the
// thread of the script call on a caller-owned record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "scripting/binding_array.h"

namespace orrery {

inline constexpr MemoryLabel kPassDescriptionLabel = 25;

struct PassAttachment {
    uint8_t leading[4];
    int32_t action;  // 1 and 2 take the resolve surfaces
    uint8_t middle[8];
    int32_t targetKind;  // -3 surface pointer, -2 render texture by id, 0/2/3 built-in
    uint8_t gap[4];
    int32_t instanceId;
    uint8_t gap2[4];
    void* surface;
    uint8_t trailing[80];
};
static_assert(sizeof(PassAttachment) == 120);
static_assert(offsetof(PassAttachment, action) == 4);
static_assert(offsetof(PassAttachment, targetKind) == 16);
static_assert(offsetof(PassAttachment, instanceId) == 24);
static_assert(offsetof(PassAttachment, surface) == 32);

using PassRecord76 = OpaqueRecord<76>;

struct PassTargetState {
    uint8_t bytes[8];
};

enum PassSetting : int {
    kPassSettingSecondSurfaceIndex = 8,
    kPassSettingPassSampleCount = 11,
};

struct PassDescription {
    LabeledArray<Record16> firstList;
    LabeledArray<PassAttachment> attachments;
    LabeledArray<PassRecord76> secondList;
    PassTargetState targetStates[8];
    uint32_t stateWords[8];
    uint16_t group16;
    uint8_t groupRest[6];
    int32_t settings[13];  // [8] secondSurfaceIndex, [11] passSampleCount
    uint8_t flags[5];
};
// 260 bytes of data; arrays of records step by 264.
inline constexpr size_t kPassDescriptionSize = 260;
static_assert(sizeof(PassDescription) == 264);
static_assert(offsetof(PassDescription, attachments) == 32);
static_assert(offsetof(PassDescription, secondList) == 64);
static_assert(offsetof(PassDescription, targetStates) == 96);
static_assert(offsetof(PassDescription, stateWords) == 160);
static_assert(offsetof(PassDescription, group16) == 192);
static_assert(offsetof(PassDescription, settings) == 200);
static_assert(offsetof(PassDescription, flags) == 252);
static_assert(offsetof(PassDescription, flags) + 5 <= kPassDescriptionSize);

// How the pass-state code reads the record. The render-state block sits
// whole at byte 96: its targets, its eight state words and the 8-byte group
// (stencil tail, padding, first trailing field), and its second trailing
// field is setting [0], which the initialiser leaves alone. Settings [1] to
// [8] are the eight draw parameters, [9] to [12] the first, second, fourth
// and fifth pass values (a description has no third: a pass layout built
// from one stores -1 there); flag 0 is the pass flag, flags 1 to 4 the four
// draw flag bytes.
inline constexpr size_t kPassDescBlockOffset = 96;
inline constexpr size_t kPassDescBlockSize = 108;
inline constexpr size_t kPassDescDrawValuesOffset = 204;
inline constexpr size_t kPassDescPassValuesOffset = 236;
inline constexpr size_t kPassDescPassFlagOffset = 252;
inline constexpr size_t kPassDescDrawFlagsOffset = 253;
static_assert(offsetof(PassDescription, targetStates) == kPassDescBlockOffset);
static_assert(offsetof(PassDescription, settings) + 4 == kPassDescBlockOffset + kPassDescBlockSize);
static_assert(offsetof(PassDescription, settings) + 4 * 1 == kPassDescDrawValuesOffset);
static_assert(offsetof(PassDescription, settings) + 4 * 9 == kPassDescPassValuesOffset);
static_assert(offsetof(PassDescription, flags) == kPassDescPassFlagOffset);
static_assert(kPassDescDrawFlagsOffset + 4 <= kPassDescriptionSize);
// Fields of an attachment description the pass-state code reads and writes:
// kind (the leading word), action, value (the first middle word), four
// index fields and a clear value at the start of the trailing bytes.
inline constexpr size_t kPassAttachmentKindOffset = 0;
inline constexpr size_t kPassAttachmentValueOffset = 8;
inline constexpr size_t kPassAttachmentIndexOffset = 40;
inline constexpr size_t kPassAttachmentClearOffset = 56;
static_assert(offsetof(PassAttachment, trailing) == kPassAttachmentIndexOffset);

PassDescription* PassDescription_Init(PassDescription* record);
// The script-facing pass description under the name the pass-state code uses.
using PassStateDesc = PassDescription;
inline PassStateDesc* PassStateDesc_Init(PassStateDesc* record) { return PassDescription_Init(record); }
void PassDescription_Setup(PassDescription* record, uint32_t setting12,
                           LabeledArray<PassAttachment> attachments, LabeledArray<PassRecord76> secondList,
                           int32_t setting9, int32_t secondSurfaceIndex, int32_t setting10);
// Frees the three lists.
void PassDescription_Destroy(PassDescription* record);

}  // namespace orrery
