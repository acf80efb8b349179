// A laid-out text block: its lines, glyph placements, character ranges and
// bounds, with the queries scripts make of it (ranges, word boundaries, hit
// tests). Temporary layouts live on a list the module drains once per frame;
// persistent ones are destroyed by their owner.
//
// Queries of a null layout (or, for those that need it, one not yet
// generated) report the problem once through LogReport and answer a default.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/identity/held_objects.h"

namespace orrery {

inline constexpr MemoryLabel kTextLayoutPersistentLabel = 75;
inline constexpr MemoryLabel kTextLayoutTemporaryLabel = 2;

struct TextLine {
    int32_t characterBase;   // index of the line's first character
    int32_t characterCount;
    int32_t glyphFirst;      // the line's placements in the glyph table
    int32_t glyphCount;
    float top;
    float height;
};
struct GlyphPlacement {
    int32_t character;  // relative to the line's base
    float x;
    float advance;
    float widths[3];  // the parts of an unflagged placement
    uint8_t flagged;
};
struct TextRange {
    int32_t start;
    int32_t length;
    int32_t reserved;
    int32_t value;
};
// A start and an end character.
struct TextLineRange {
    int32_t start;
    int32_t end;
};
struct TextBounds {
    float x, y, width, height, baseline, lineHeight;
};
static_assert(sizeof(TextBounds) == 24);

// A buffer with the label it was allocated under.
struct LabeledBuffer {
    void* data;
    MemoryLabel label;
};

// Scripts hold the layouts they make by address: a persistent one until its
// destroy, a temporary one until the module's drain frees it. Every query
// answers a null layout itself (reported), so a null one reaches it; an
// address that names no live layout is refused before it is read.
inline constexpr HeldKind kTextLayoutHeld{"text layout", /*entryPointsTakeNull=*/true};

struct TextLayout {
    static constexpr const HeldKind& kHeldByScripts = kTextLayoutHeld;
    TextLayout* next;  // the module's list of temporary layouts
    uint8_t persistent;
    LabeledArray<int32_t> memberA;
    ShortString text;
    LabeledBuffer buffer;
    LabeledArray<uint8_t> characterFlags;  // bit 1: a word starts here
    LabeledArray<GlyphPlacement> glyphs;
    LabeledArray<int32_t> runs;
    LabeledArray<int32_t> memberB;
    LabeledArray<int32_t> memberC;
    uint8_t generated;
    LabeledArray<TextLine> lines;
    // count × 32 while not negative, else the count is `characterCountLong`.
    int16_t characterCountWord;
    int32_t characterCountLong;
    int32_t mode;
    LabeledArray<TextRange> ranges;
    TextBounds bounds;
    uint8_t reserved[64];  // the generator's working state
};
static_assert(sizeof(TextLayout) == 440 && alignof(TextLayout) == 8);
static_assert(offsetof(TextLayout, characterCountLong) == offsetof(TextLayout, characterCountWord) + 4);

// Engine operations.
void TextLayout_ConstructOp(TextLayout* layout, MemoryLabel label);
void TextLayout_DestroyMembers(TextLayout* layout);
// The view of a layout's characters the boundary search works on.
struct TextLineView {
    int32_t base;
    const uint8_t* flags;
    int32_t flagCount;
    int32_t lastIndex;
};
TextLineView TextLayout_LinesOp(const TextLayout* layout);
// The next (forward) or previous index from i whose flag has the bit; −1
// when none.
int32_t TextLayout_BoundaryOp(const TextLineView& view, int32_t i, uint8_t bit, bool forward);
// The line's {start, end}; null outside the line array.
const TextLine* TextLayout_LineRecordOp(const TextLayout* layout, int32_t index);

// The character index (line base + placement character) of the placement
// whose box holds the point; −1 when none does or the layout is null.
int32_t TextLayout_PointOp(const TextLayout* layout, const float point[2]);
// Where the character's placement starts: {x, line top}; zeros when no
// placement holds it.
struct TextPoint {
    float x, y;
};
TextPoint TextLayout_IndexPointOp(const TextLayout* layout, int32_t index);
// The placement of the character index and, when asked, its line; null
// when no placement holds it or the layout is null.
const GlyphPlacement* TextLayout_GlyphOp(const TextLayout* layout, int32_t index, const TextLine** line);
// One rectangle {x, top, width, height} per line from first to last (both
// included, clamped to the lines), spanning the line's placements.
struct TextRect {
    float x, y, width, height;
};
static_assert(sizeof(TextRect) == 16);
void TextLayout_RectsOp(const TextLayout* layout, int32_t first, int32_t last, LabeledArray<TextRect>* out);

// Cursor stops are the characters whose flag has bit 0 (a cursor may stand
// before them) and the end of the text: the next (direction 1) or previous
// (0) stop from the index.
inline constexpr uint8_t kCursorStopFlag = 1;
int32_t TextLayout_CursorOp(const TextLayout* layout, int32_t index, int32_t direction);
// The line holding the character index (its end counts as in it); null
// outside the lines.
const TextLine* TextLayout_LineOfIndexOp(const TextLayout* layout, int32_t index);

// Life.
TextLayout* TextLayout_Create(bool persistent);
void TextLayout_Destroy(TextLayout* layout);
void TextLayout_DrainTemporaries();
TextLayout* TextLayout_TemporaryHead();

// Queries.
TextLineRange TextLayout_GetRange(const TextLayout* layout, int32_t index);
int32_t TextLayout_GetCharacterTotal(const TextLayout* layout);
TextBounds TextLayout_GetBounds(const TextLayout* layout);
void TextLayout_GetWordRange(const TextLayout* layout, int32_t index, int32_t* first, int32_t* last);
// The next or previous cursor stop; the index unchanged for a layout that
// is null or not generated (reported).
int32_t TextLayout_MoveCursorForward(const TextLayout* layout, int32_t index);
int32_t TextLayout_MoveCursorBackward(const TextLayout* layout, int32_t index);
// Where a cursor before the character stands: x along its line (A) and the
// line's top (B); 0 outside the lines, or for a layout that is null or not
// generated (reported).
float TextLayout_GetCursorPosition(const TextLayout* layout, int32_t index);
float TextLayout_GetCursorPositionB(const TextLayout* layout, int32_t index);
// Line and placement queries of a generated layout (a null or unbuilt one
// is reported and answers the default in brackets): the line count [0];
// the character of the line above or below whose cursor stands nearest the
// index's [the index; also on the first or last line]; the line holding
// the index [−1]; the placement count [0]; a line's top and height [0,
// also outside the lines]; the width of the character's placement [0, also
// without one].
int32_t TextLayout_QueryA(const TextLayout* layout);
int32_t TextLayout_QueryACursorUp(const TextLayout* layout, int32_t index);
int32_t TextLayout_QueryACursorDown(const TextLayout* layout, int32_t index);
int32_t TextLayout_QueryALineOfIndex(const TextLayout* layout, int32_t index);
int32_t TextLayout_QueryAGlyphCount(const TextLayout* layout);
float TextLayout_QueryALineTop(const TextLayout* layout, int32_t line);
float TextLayout_QueryALineHeight(const TextLayout* layout, int32_t line);
float TextLayout_QueryAGlyphAdvance(const TextLayout* layout, int32_t index);
bool TextLayout_IsMode1(const TextLayout* layout);
int32_t TextLayout_GetCharacterCount(const TextLayout* layout);
// The value of the range holding the character under the point, else −1.
int32_t TextLayout_HitTestRange(const float point[2], const TextLayout* layout);
inline constexpr float kTextHitScale = 1.0f;

}  // namespace orrery
