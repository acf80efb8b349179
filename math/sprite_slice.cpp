/*
 * Splits a sprite by its border into at most nine cells and works out how large a mesh they need.
 * Each axis is cut on its own into the spans that stay visible, and the cells are all pairings of
 * a row span with a column span, so one hidden span removes a whole row or column. The counting
 * step takes those cells and divides by their source size, which the cutting step keeps above
 * zero. No state is held between calls.
 */
#include "math/sprite_slice.h"

namespace orrery {
namespace {

// index is the span's place before hidden ones are dropped (0 low, 1 centre, 2 high), so cell ids
// stay stable when the kept spans are packed together.
struct Span1D {
    float sourceOffset, sourceSize, destinationSize, destinationOffset;
    int index;
};

// The three columns (or rows) of one axis; returns how many are kept.
int SliceAxis(float low, float high, float target, float spriteSize, Span1D out[3]) {
    const float borders = low + high;
    const float size = std::fabs(target);
    // Borders too wide for the target shrink by one common factor: 0.3 and 0.1 on a target of 0.2
    // give k = 0.5, hence 0.15 and 0.05. Since size is never negative, borders is above zero
    // whenever the division runs.
    const float k = size < borders ? size / borders : 1.0f;
    const float source[3] = {low, spriteSize - borders, high};
    // The centre entry turns negative when the borders do not fit; the positive-size test in the
    // loop then drops it.
    const float destination[3] = {low * k, size - borders, high * k};
    float sourceOffset = 0.0f, destinationOffset = 0.0f;
    int kept = 0;
    for (int i = 0; i < 3; ++i) {
        if (source[i] > 0.0f && destination[i] > 0.0f) {
            out[kept++] = {sourceOffset, source[i], destination[i], destinationOffset, i};
        }
        // Offsets advance for dropped spans too, each by its own test. A centre hidden in the
        // target still occupies sprite space, so the high span keeps sampling from the sprite's
        // far edge.
        if (source[i] > 0.0f) sourceOffset += source[i];
        if (destination[i] > 0.0f) destinationOffset += destination[i];
    }
    return kept;
}

inline Float4 Twice(float x, float y) { return Float4{x, y, x, y}; }

inline uint32_t Saturate(uint64_t v) { return v > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(v); }

}  // namespace

// Cells are packed row by row from the low edge, so an id can differ from its place in outCells.
// Entries past *outCellCount are left untouched, and a zero target size on either axis gives no
// cells.
void SpriteSlice_ComputeCells(const float border[4], const float origin[2], const float targetSize[2],
                              const float spriteSize[2], SpriteSliceCell outCells[9], int32_t* outCellCount) {
    Span1D columns[3], rows[3];
    const int columnCount = SliceAxis(border[0], border[2], targetSize[0], spriteSize[0], columns);
    const int rowCount = SliceAxis(border[1], border[3], targetSize[1], spriteSize[1], rows);
    // A negative size lays the cells out over [origin + size, origin] without
    // mirroring them.
    const float shiftX = targetSize[0] < 0.0f ? targetSize[0] : 0.0f;
    const float shiftY = targetSize[1] < 0.0f ? targetSize[1] : 0.0f;
    int32_t count = 0;
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < columnCount; ++c) {
            SpriteSliceCell& cell = outCells[count++];
            cell.id = columns[c].index + 3 * rows[r].index;
            cell.sourcePosition = Twice(columns[c].sourceOffset, rows[r].sourceOffset);
            cell.sourceSize = Twice(columns[c].sourceSize, rows[r].sourceSize);
            cell.destinationSize = Twice(columns[c].destinationSize, rows[r].destinationSize);
            cell.destinationPosition = Twice(columns[c].destinationOffset + origin[0] + shiftX,
                                             rows[r].destinationOffset + origin[1] + shiftY);
        }
    }
    *outCellCount = count;
}

void SpriteSlice_CountGeometry(const float tileThreshold[4], int32_t drawMode, uint8_t adaptive,
                               const SpriteSliceCell* cells, int32_t cellCount, uint32_t* outIndexCount,
                               uint32_t* outVertexCount) {
    // Summed in 64 bits because a single cell may already contribute UINT32_MAX; a 32-bit sum
    // could wrap to a small count that passes the mesh limits.
    uint64_t indices = 0, vertices = 0;
    for (int32_t i = 0; i < cellCount; ++i) {
        const SpriteSliceCell& cell = cells[i];
        if (drawMode != kSpriteDrawTiled) {
            vertices += 4;
            indices += 6;
            continue;
        }
        const float rx = cell.destinationSize.x / cell.sourceSize.x;
        const float ry = cell.destinationSize.y / cell.sourceSize.y;
        float tx, ty;
        // For a ratio of 2.5, plain tiling rounds up to 3, while adaptive tiling picks 2 or 3
        // depending on the threshold scaled by the source size.
        if (adaptive) {
            tx = SpriteSlice_AdaptiveTiles(rx, tileThreshold[0], cell.sourceSize.x);
            ty = SpriteSlice_AdaptiveTiles(ry, tileThreshold[1], cell.sourceSize.y);
        } else {
            tx = std::ceil(rx);
            ty = std::ceil(ry);
        }
        vertices += SpriteSlice_CountFromFloat(4.0f * tx * ty);
        indices += SpriteSlice_CountFromFloat(6.0f * tx * ty);
    }
    *outIndexCount = Saturate(indices);
    *outVertexCount = Saturate(vertices);
}

}  // namespace orrery
