/*
 * Creates and frees text layouts and answers queries about their lines, characters and glyph
 * placements. A persistent layout is freed by its own destroy call, while temporary ones sit on a
 * shared atomic list until a drain frees them together. Most geometry queries find a line first
 * and then walk its placements, whose character numbers are relative to that line; the flag
 * queries instead count from the first line's base. The queries that check for a null or
 * ungenerated layout log the problem and return a neutral value, or leave their outputs alone.
 */
#include "text/text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "core/memory/memory_label.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Head of a list linked through next. Create pushes single layouts and the drain takes the whole
// list.
std::atomic<TextLayout*> g_temporaryLayouts{nullptr};

// Reports a query on a missing or unfinished layout, at the query's line.
void ReportLayout(const char* query, const char* problem, int32_t line) {
    std::string message;
    FormatString(message, "TextLayout.%s: %s", query, problem);
    LogRecord record;
    // The record only points into the local string, so the string has to outlive the LogReport
    // call.
    record.message = message.c_str();
    record.file = __FILE__;
    record.line = line;
    record.kind = 1;
    record.instanceId = -1;
    LogReport(record);
}
bool Usable(const TextLayout* layout, const char* query, int32_t line) {
    if (layout != nullptr) return true;
    ReportLayout(query, "the layout is null", line);
    return false;
}
// The null test comes first, so generated is read only from a real layout and a failed query logs
// one problem, not two.
bool Generated(const TextLayout* layout, const char* query, int32_t line) {
    if (!Usable(layout, query, line)) return false;
    if (layout->generated != 0) return true;
    ReportLayout(query, "the layout has not been generated", line);
    return false;
}

// Memory has to be released under the label it was allocated with; persistent records which of the
// two that was.
MemoryLabel LabelOf(const TextLayout* layout) {
    return layout->persistent ? kTextLayoutPersistentLabel : kTextLayoutTemporaryLabel;
}

}  // namespace

void TextLayout_ConstructOp(TextLayout* layout, MemoryLabel label) {
    // The memory arrives raw, so this sets generated, next, persistent and the other plain fields
    // to 0. It must run before the initialisers below, since it would wipe the labels they store.
    std::memset(static_cast<void*>(layout), 0, sizeof(*layout));
    LabeledArray_Init(layout->memberA, label);
    ShortString_InitWithLabel(layout->text, label);
    layout->buffer = {nullptr, label};
    LabeledArray_Init(layout->characterFlags, label);
    LabeledArray_Init(layout->glyphs, label);
    LabeledArray_Init(layout->runs, label);
    LabeledArray_Init(layout->memberB, label);
    LabeledArray_Init(layout->memberC, label);
    LabeledArray_Init(layout->lines, label);
    LabeledArray_Init(layout->ranges, label);
}

// Frees the members in the reverse order of their construction. The layout's own block stays
// allocated; the caller releases it.
void TextLayout_DestroyMembers(TextLayout* layout) {
    LabeledArray_FreeAndReset(layout->ranges);
    LabeledArray_FreeAndReset(layout->lines);
    LabeledArray_FreeAndReset(layout->memberC);
    LabeledArray_FreeAndReset(layout->memberB);
    LabeledArray_FreeAndReset(layout->runs);
    LabeledArray_FreeAndReset(layout->glyphs);
    LabeledArray_FreeAndReset(layout->characterFlags);
    // The buffer is a bare pointer with its own label and may never have been set.
    if (layout->buffer.data != nullptr)
        MemoryLabel_Release(layout->buffer.data, layout->buffer.label, __FILE__, __LINE__);
    layout->buffer.data = nullptr;
    ShortString_Destroy(layout->text);
    LabeledArray_FreeAndReset(layout->memberA);
}

// The view borrows the flag array, so it is valid only while the layout lives and its flags are
// not resized. Positions in it are relative to base: with base 10, character 12 is flag 2. Without
// flags lastIndex is 0, not -1.
TextLineView TextLayout_LinesOp(const TextLayout* layout) {
    TextLineView view{};
    view.base = layout->lines.count != 0 ? layout->lines.data[0].characterBase : 0;
    view.flags = layout->characterFlags.data;
    view.flagCount = static_cast<int32_t>(layout->characterFlags.count);
    view.lastIndex = view.flagCount > 0 ? view.flagCount - 1 : 0;
    return view;
}

// Takes and returns positions relative to the view's base, or -1 when no flag matches. Forward
// looks strictly after i and returns the position just before the match; backward includes i
// itself and returns the match. With the bit set at 0 and 4, position 1 gives 3 forward and 0
// backward.
int32_t TextLayout_BoundaryOp(const TextLineView& view, int32_t i, uint8_t bit, bool forward) {
    if (view.flags == nullptr) return -1;
    if (forward) {
        for (int32_t k = i + 1; k < view.flagCount; ++k)
            if (k >= 0 && (view.flags[k] & bit) != 0) return k - 1;
        return -1;
    }
    // A position past the end starts at the last flag, so the array is not read beyond its count.
    for (int32_t k = i < view.flagCount ? i : view.flagCount - 1; k >= 0; --k)
        if ((view.flags[k] & bit) != 0) return k;
    return -1;
}

const TextLine* TextLayout_LineRecordOp(const TextLayout* layout, int32_t index) {
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // one.
    if (index < 0 || static_cast<uint64_t>(index) >= layout->lines.count) return nullptr;
    return &layout->lines.data[index];
}

TextLayout* TextLayout_Create(bool persistent) {
    const MemoryLabel label = persistent ? kTextLayoutPersistentLabel : kTextLayoutTemporaryLabel;
    auto* layout = static_cast<TextLayout*>(MemoryLabel_Allocate(sizeof(TextLayout), 8, label, __FILE__, __LINE__));
    TextLayout_ConstructOp(layout, label);
    // Has to follow the constructor, which zeroes the whole layout.
    layout->persistent = persistent ? 1 : 0;
    if (!persistent) {
        TextLayout* head = g_temporaryLayouts.load(std::memory_order_relaxed);
        do {
            // Set again on each round: a failed exchange loads the current head into head, and
            // next must point to that one.
            layout->next = head;
        } while (!g_temporaryLayouts.compare_exchange_weak(head, layout, std::memory_order_release,
                                                           std::memory_order_relaxed));
    }
    HeldObject_Enter(layout);
    return layout;
}

void TextLayout_Destroy(TextLayout* layout) {
    if (layout == nullptr || !layout->persistent) return;  // temporaries go with the drain
    HeldObject_Leave(layout);
    TextLayout_DestroyMembers(layout);
    // The label is read from the layout as an argument, before the block is released.
    MemoryLabel_Release(layout, LabelOf(layout), __FILE__, __LINE__);
}

void TextLayout_DrainTemporaries() {
    // Takes the whole list in one step; a layout pushed meanwhile starts a new list and waits for
    // the next drain. The acquire pairs with the release in Create, so the fields written before
    // the push are visible here.
    TextLayout* layout = g_temporaryLayouts.exchange(nullptr, std::memory_order_acquire);
    while (layout != nullptr) {
        // Read before the release below, which ends the life of the layout.
        TextLayout* next = layout->next;
        HeldObject_Leave(layout);
        TextLayout_DestroyMembers(layout);
        MemoryLabel_Release(layout, kTextLayoutTemporaryLabel, __FILE__, __LINE__);
        layout = next;
    }
}

// Only looks at the newest temporary layout without taking it; the pointer is no longer valid
// after a drain.
TextLayout* TextLayout_TemporaryHead() { return g_temporaryLayouts.load(std::memory_order_acquire); }

// The range is half open: a line with base 10 and 5 characters gives {10, 15}. A null layout or an
// index outside the lines gives {-1, -1}. It does not ask for a generated layout.
TextLineRange TextLayout_GetRange(const TextLayout* layout, int32_t index) {
    if (!Usable(layout, "GetRange", 76)) return {-1, -1};
    const TextLine* line = TextLayout_LineRecordOp(layout, index);
    if (line == nullptr) return {-1, -1};
    return {line->characterBase, line->characterBase + line->characterCount};
}

int32_t TextLayout_GetCharacterTotal(const TextLayout* layout) {
    if (!Usable(layout, "GetCharacterTotal", 100)) return 0;
    int32_t total = 0;
    for (const TextLine& line : layout->lines) total += line.characterCount;
    return total;
}

// An ungenerated layout is accepted too; its bounds are the zeros of construction until something
// sets them.
TextBounds TextLayout_GetBounds(const TextLayout* layout) {
    if (!Usable(layout, "GetBounds", 50)) return {};
    return layout->bounds;
}

// Both ends are inclusive, and bit 2 marks the first character of a stretch. With base 10, seven
// flags and the bit at 0 and 4, index 12 gives 10 to 13 and index 15 gives 14 to 16. The outputs
// are not written when the layout is unusable, so the caller should set them first.
void TextLayout_GetWordRange(const TextLayout* layout, int32_t index, int32_t* first, int32_t* last) {
    if (!Generated(layout, "GetWordRange", 242)) return;
    const TextLineView r = TextLayout_LinesOp(layout);
    const int32_t i = index - r.base;
    int32_t start;
    if (i >= 0 && i < r.flagCount && (r.flags[i] & 2) != 0) {
        start = i;
    } else {
        start = TextLayout_BoundaryOp(r, i, 2, false);
        if (start == -1) start = 0;
    }
    int32_t end = TextLayout_BoundaryOp(r, i, 2, true);
    // No later stretch begins, so this one runs to the last flag.
    if (end == -1) end = r.lastIndex;
    *first = r.base + start;
    *last = r.base + end;
}

namespace {

// The placements of a line that lie inside the layout's glyph table.
template <class Visit>
void ForPlacements(const TextLayout* layout, const TextLine& line, Visit visit) {
    // The visitor returns false to stop the walk. Positions are added in 64 bits so a large
    // glyphFirst cannot overflow, and one outside the table is skipped without ending the walk.
    for (int32_t g = 0; g < line.glyphCount; ++g) {
        const int64_t at = static_cast<int64_t>(line.glyphFirst) + g;
        if (at < 0 || static_cast<uint64_t>(at) >= layout->glyphs.count) continue;
        if (!visit(layout->glyphs.data[at])) return;
    }
}

// A flagged placement uses its stored advance, another the sum of its three widths: {1, 6, 1}
// gives 8.
float PlacementWidth(const GlyphPlacement& p) { return p.flagged ? p.advance : p.widths[0] + p.widths[1] + p.widths[2]; }

// The character under the point: true with its index when a placement's
// box holds it.
bool CharacterAt(const TextLayout* layout, const float point[2], int64_t* character) {
    for (const TextLine& line : layout->lines) {
        bool found = false;
        ForPlacements(layout, line, [&](const GlyphPlacement& p) {
            // The boxes are scaled before the comparison, so the point must be given in the scaled
            // units.
            const float x0 = p.x * kTextHitScale;
            const float x1 = (p.x + PlacementWidth(p)) * kTextHitScale;
            const float y0 = line.top * kTextHitScale;
            const float y1 = (line.top + line.height) * kTextHitScale;
            // Left and top edges belong to the box, right and bottom edges do not, so a point on
            // the edge between two touching boxes hits only one. Returning true here moves on to
            // the next placement.
            if (point[0] < x0 || point[0] >= x1 || point[1] < y0 || point[1] >= y1) return true;
            *character = static_cast<int64_t>(line.characterBase) + p.character;
            found = true;
            return false;
        });
        if (found) return true;
    }
    return false;
}

}  // namespace

// Any direction but 0 moves forward. With base 10, six flags and stops at 0, 2 and 5, index 12
// goes forward to 15 and back to 10; from 15 forward it reaches 16, the place after the last
// character.
int32_t TextLayout_CursorOp(const TextLayout* layout, int32_t index, int32_t direction) {
    const TextLineView view = TextLayout_LinesOp(layout);
    const int64_t i = static_cast<int64_t>(index) - view.base;
    if (direction != 0) {
        for (int64_t k = std::max<int64_t>(i + 1, 0); k < view.flagCount; ++k)
            if ((view.flags[k] & kCursorStopFlag) != 0) return static_cast<int32_t>(view.base + k);
        return view.base + view.flagCount;
    }
    // Position 0 needs no test, since the fallback returns the base in any case. An index past the
    // end starts at the last flag.
    for (int64_t k = std::min<int64_t>(i - 1, static_cast<int64_t>(view.flagCount) - 1); k > 0; --k)
        if ((view.flags[k] & kCursorStopFlag) != 0) return static_cast<int32_t>(view.base + k);
    return view.base;
}

const TextLine* TextLayout_LineOfIndexOp(const TextLayout* layout, int32_t index) {
    for (const TextLine& line : layout->lines)
        if (index >= line.characterBase && static_cast<int64_t>(index) <= static_cast<int64_t>(line.characterBase) + line.characterCount)
            return &line;
    return nullptr;
}

int32_t TextLayout_MoveCursorForward(const TextLayout* layout, int32_t index) {
    if (!Generated(layout, "MoveCursorForward", 164)) return index;
    return TextLayout_CursorOp(layout, index, 1);
}

int32_t TextLayout_MoveCursorBackward(const TextLayout* layout, int32_t index) {
    if (!Generated(layout, "MoveCursorBackward", 174)) return index;
    return TextLayout_CursorOp(layout, index, 0);
}

namespace {

// Where a cursor before the character stands along its line: the start of
// its placement, else the right edge of the last placement before it.
float CursorX(const TextLayout* layout, const TextLine& line, int32_t index) {
    // Stays 0 when the line has no placement at or before the index.
    float x = 0.0f;
    ForPlacements(layout, line, [&](const GlyphPlacement& p) {
        const int64_t character = static_cast<int64_t>(line.characterBase) + p.character;
        // A character may have no placement of its own. With character 0 at x 0 and 8 wide and the
        // next placement for character 2, index 1 gives 8.
        if (character == index) {
            x = p.x;
            return false;
        }
        if (character < index) x = p.x + PlacementWidth(p);  // past the last placement: its right edge
        return true;
    });
    return x;
}

}  // namespace

float TextLayout_GetCursorPosition(const TextLayout* layout, int32_t index) {
    if (!Generated(layout, "GetCursorPosition", 664)) return 0.0f;
    const TextLine* line = TextLayout_LineOfIndexOp(layout, index);
    return line != nullptr ? CursorX(layout, *line, index) : 0.0f;
}

// The top of the cursor's line. It picks the line the same way as GetCursorPosition, so the two
// values belong together.
float TextLayout_GetCursorPositionB(const TextLayout* layout, int32_t index) {
    if (!Generated(layout, "GetCursorPositionB", 674)) return 0.0f;
    const TextLine* line = TextLayout_LineOfIndexOp(layout, index);
    return line != nullptr ? line->top : 0.0f;
}

bool TextLayout_IsMode1(const TextLayout* layout) { return layout != nullptr && layout->mode == 1; }

int32_t TextLayout_GetCharacterCount(const TextLayout* layout) {
    if (layout == nullptr) return 0;
    // A word that is not negative holds the count above its low five bits, so 160 gives 5. A
    // negative word means the count is in characterCountLong.
    return layout->characterCountWord >= 0 ? layout->characterCountWord >> 5 : layout->characterCountLong;
}


// Finds the character under the point, then the first range in array order that holds it; with
// overlapping ranges the earlier one answers. Start 3 with length 2 covers characters 3 and 4. A
// null layout gives -1 without a log entry.
int32_t TextLayout_HitTestRange(const float point[2], const TextLayout* layout) {
    if (layout == nullptr) return -1;
    int64_t character = 0;
    if (!CharacterAt(layout, point, &character)) return -1;
    for (const TextRange& range : layout->ranges)
        if (character >= range.start && character < static_cast<int64_t>(range.start) + range.length)
            return range.value;
    return -1;
}

int32_t TextLayout_PointOp(const TextLayout* layout, const float point[2]) {
    int64_t character = 0;
    if (layout == nullptr || !CharacterAt(layout, point, &character)) return -1;
    return static_cast<int32_t>(character);
}

// The index counts characters of the text, not placements; if several placements share a
// character, the first is returned. The result points into the layout's glyph table, and lineOut
// is written only on a match.
const GlyphPlacement* TextLayout_GlyphOp(const TextLayout* layout, int32_t index, const TextLine** lineOut) {
    if (layout == nullptr) return nullptr;
    for (const TextLine& line : layout->lines) {
        const GlyphPlacement* found = nullptr;
        ForPlacements(layout, line, [&](const GlyphPlacement& p) {
            if (static_cast<int64_t>(line.characterBase) + p.character != index) return true;
            found = &p;
            return false;
        });
        if (found != nullptr) {
            if (lineOut != nullptr) *lineOut = &line;
            return found;
        }
    }
    return nullptr;
}

TextPoint TextLayout_IndexPointOp(const TextLayout* layout, int32_t index) {
    const TextLine* line = nullptr;
    const GlyphPlacement* p = TextLayout_GlyphOp(layout, index, &line);
    // GlyphOp sets line whenever it returns a placement, so line can be read here. A miss gives
    // (0, 0), which a real placement can also have.
    return p != nullptr ? TextPoint{p->x, line->top} : TextPoint{0.0f, 0.0f};
}

// Here first and last are line indices, both inclusive and cut to the existing lines: with three
// lines, -2 to 9 covers 0 to 2. The rectangles are appended to out, which the caller must have
// initialised.
void TextLayout_RectsOp(const TextLayout* layout, int32_t first, int32_t last, LabeledArray<TextRect>* out) {
    if (layout == nullptr || layout->lines.count == 0) return;
    const int64_t lastLine = static_cast<int64_t>(layout->lines.count) - 1;
    const int64_t from = first < 0 ? 0 : first;
    const int64_t to = last > lastLine ? lastLine : last;
    for (int64_t i = from; i <= to; ++i) {
        const TextLine& line = layout->lines.data[i];
        float x0 = 0.0f, x1 = 0.0f;
        bool any = false;
        ForPlacements(layout, line, [&](const GlyphPlacement& p) {
            const float right = p.x + PlacementWidth(p);
            // Takes the extremes instead of the first and last placement, so the placements need
            // not be ordered by x.
            x0 = any ? std::min(x0, p.x) : p.x;
            x1 = any ? std::max(x1, right) : right;
            any = true;
            return true;
        });
        // A line without placements still adds a rectangle, of width 0 at x 0, so the output keeps
        // one entry per line.
        LabeledArray_PushBack(*out, TextRect{x0, line.top, x1 - x0, line.height});
    }
}

// ---- Line and placement queries ---------------------------------------------------

namespace {

const TextLine* LineAt(const TextLayout* layout, int32_t line) {
    return line >= 0 && static_cast<uint64_t>(line) < layout->lines.count ? &layout->lines.data[line] : nullptr;
}

// The character of the neighbouring line (step −1 or +1) whose cursor stands
// nearest the index's; the index unchanged on the first or last line.
int32_t CursorToLine(const TextLayout* layout, int32_t index, int32_t step) {
    const TextLine* from = TextLayout_LineOfIndexOp(layout, index);
    if (from == nullptr) return index;
    // from points into the line array, so the subtraction gives its index; LineAt turns a step off
    // either end into null.
    const TextLine* to = LineAt(layout, static_cast<int32_t>(from - layout->lines.data) + step);
    if (to == nullptr) return index;
    const float x = CursorX(layout, *from, index);
    int32_t best = to->characterBase;
    // A negative distance means that no candidate has been measured yet.
    float bestDistance = -1.0f;
    // Includes the place after the last character, so the cursor can land at the end of the line.
    for (int64_t c = to->characterBase; c <= static_cast<int64_t>(to->characterBase) + to->characterCount; ++c) {
        const float d = std::abs(CursorX(layout, *to, static_cast<int32_t>(c)) - x);
        // The strict comparison keeps the earlier character on a tie. For x 10 and candidates at
        // 0, 8 and 16 the distances are 10, 2 and 6, so the second is chosen.
        if (bestDistance < 0.0f || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int32_t>(c);
        }
    }
    return best;
}

}  // namespace

int32_t TextLayout_QueryA(const TextLayout* layout) {
    if (!Generated(layout, "QueryA", 454)) return 0;
    return static_cast<int32_t>(layout->lines.count);
}

int32_t TextLayout_QueryACursorUp(const TextLayout* layout, int32_t index) {
    if (!Generated(layout, "QueryACursorUp", 184)) return index;
    return CursorToLine(layout, index, -1);
}

int32_t TextLayout_QueryACursorDown(const TextLayout* layout, int32_t index) {
    if (!Generated(layout, "QueryACursorDown", 194)) return index;
    return CursorToLine(layout, index, 1);
}

// An index at the end of a line counts as that line; one that no line covers gives -1.
int32_t TextLayout_QueryALineOfIndex(const TextLayout* layout, int32_t index) {
    if (!Generated(layout, "QueryALineOfIndex", 757)) return -1;
    const TextLine* line = TextLayout_LineOfIndexOp(layout, index);
    return line != nullptr ? static_cast<int32_t>(line - layout->lines.data) : -1;
}

// Counts the whole glyph table, whether or not a line refers to each placement.
int32_t TextLayout_QueryAGlyphCount(const TextLayout* layout) {
    if (!Generated(layout, "QueryAGlyphCount", 783)) return 0;
    return static_cast<int32_t>(layout->glyphs.count);
}

float TextLayout_QueryALineTop(const TextLayout* layout, int32_t line) {
    if (!Generated(layout, "QueryALineTop", 812)) return 0.0f;
    const TextLine* record = LineAt(layout, line);
    return record != nullptr ? record->top : 0.0f;
}

float TextLayout_QueryALineHeight(const TextLayout* layout, int32_t line) {
    if (!Generated(layout, "QueryALineHeight", 849)) return 0.0f;
    const TextLine* record = LineAt(layout, line);
    return record != nullptr ? record->height : 0.0f;
}

// Looks up by character index, not by place in the glyph table; a character without a placement of
// its own gives 0.
float TextLayout_QueryAGlyphAdvance(const TextLayout* layout, int32_t index) {
    if (!Generated(layout, "QueryAGlyphAdvance", 895)) return 0.0f;
    const GlyphPlacement* p = TextLayout_GlyphOp(layout, index, nullptr);
    return p != nullptr ? PlacementWidth(*p) : 0.0f;
}

}  // namespace orrery
