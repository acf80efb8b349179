/*
 * Cuts a sprite into cells, counts the quads their tiles need and writes those quads as positions,
 * texture coordinates and 16-bit indices. SpriteSlice_BuildMesh runs first: it sizes the vertex
 * data and leaves the cells, texture range and a counted reference in a record, or writes a single
 * quad and returns false. After true, SpriteSlice_ScheduleFill copies the record to the heap with
 * a further reference and queues SpriteSlice_FillJob, which calls SpriteSlice_FillMesh and then
 * drops both. Buffers are sized before the fill, which only checks that each cell fits.
 */
#include "components/sprite_mesh.h"

#include <immintrin.h>

#include <cmath>
#include <cstring>
#include <string>

#include "image/sprite_uv.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr MemoryLabel kJobRecordLabel = 2;

// Corners run bottom-left, top-left, top-right, bottom-right for positive sizes. Indices 0, 1, 3,
// 1, 2, 3 split the quad from top-left to bottom-right, and both triangles wind clockwise with y
// up. SpriteSlice_FillMesh keeps the same winding but numbers its corners differently, so the two
// index patterns cannot be swapped.
void WriteFallbackQuad(SharedVertexData* data, const float origin[2], const float size[2],
                       const float uv[4]) {
    SharedVertexData_SetVertexCount(data, 4);
    uint32_t positionStride = 0, uvStride = 0;
    uint8_t* position = SharedVertexData_ChannelBase(data, kVertexChannelPosition, &positionStride);
    uint8_t* texCoord = SharedVertexData_ChannelBase(data, kVertexChannelTexCoord0, &uvStride);
    const float ox = origin[0], oy = origin[1], sx = size[0], sy = size[1];
    const float p[4][3] = {{ox, oy, 0}, {ox, oy + sy, 0}, {ox + sx, oy + sy, 0}, {ox + sx, oy, 0}};
    const float t[4][2] = {{uv[0], uv[1]}, {uv[0], uv[3]}, {uv[2], uv[3]}, {uv[2], uv[1]}};
    for (int i = 0; i < 4; ++i) {
        std::memcpy(position + i * positionStride, p[i], sizeof(p[i]));
        std::memcpy(texCoord + i * uvStride, t[i], sizeof(t[i]));
    }
    FloatPairArray_Resize(data, 6);
    const uint16_t indices[6] = {0, 1, 3, 1, 2, 3};
    std::memcpy(data->indexBuffer.bytes.data, indices, sizeof(indices));
    SharedVertexData_SetSingleSubMesh(data, 6, 4);
}

}  // namespace

bool SpriteSlice_BuildMesh(SharedVertexData* vertexData, const float targetSize[2], int32_t drawMode,
                           uint8_t adaptive, float tileThreshold, const SpriteRecord& sprite,
                           SpriteTilingData* out) {
    // The record is wiped without releasing what it held, so a caller reusing it must first drop
    // the reference from an earlier successful build. The wipe also leaves vertexData null when
    // false is returned.
    std::memset(static_cast<void*>(out), 0, sizeof(*out));
    // Zero, negative or non-finite pixels per unit give no geometry: the quad.
    const bool validScale = sprite.pixelsPerUnit > 0.0f && std::isfinite(sprite.pixelsPerUnit);
    // Turns pixels into units: at 100 pixels per unit, a 100 pixel side becomes 1 and a 10 pixel
    // border 0.1. An invalid scale gives factor 0 without dividing, and both counts below then
    // stay 0.
    const float f = validScale ? 1.0f / sprite.pixelsPerUnit : 0.0f;
    const float border[4] = {sprite.border[0] * f, sprite.border[1] * f, sprite.border[2] * f,
                             sprite.border[3] * f};
    const float size[2] = {sprite.rect[2] * f, sprite.rect[3] * f};
    const float origin[2] = {-(sprite.pivot[0] * targetSize[0]), -(sprite.pivot[1] * targetSize[1])};

    SpriteSlice_ComputeCells(border, origin, targetSize, size, out->cells, &out->cellCount);
    const float threshold[4] = {tileThreshold, tileThreshold, tileThreshold, tileThreshold};
    uint32_t indexCount = 0, vertexCount = 0;
    if (validScale) {
        SpriteSlice_CountGeometry(threshold, drawMode, adaptive, out->cells, out->cellCount, &indexCount,
                                  &vertexCount);
    }
    float uv[4];
    Sprite_ComputeUVRect(sprite.textureWidth, sprite.textureHeight, sprite.rect, sprite.packedOffset,
                         sprite.packedSize, (sprite.flags >> 2) & 0xFu, uv);
    out->spriteSize = Float4{size[0], size[1], 0.0f, 0.0f};
    out->tileThreshold = Float4{tileThreshold, tileThreshold, tileThreshold, tileThreshold};
    out->drawMode = drawMode;
    out->adaptive = adaptive;

    // Both limits are exclusive, and a count of zero fails too. The reference is taken only on
    // this path, so true obliges the caller to release out->vertexData and false does not.
    if (vertexCount > 0 && vertexCount < kSpriteMeshVertexLimit && indexCount > 0 &&
        indexCount < kSpriteMeshIndexLimit) {
        SharedVertexData_AddRef(vertexData);
        out->vertexData = vertexData;
        out->uvRect = Float4{uv[0], uv[1], uv[2], uv[3]};
        SharedVertexData_SetVertexCount(vertexData, vertexCount);
        FloatPairArray_Resize(vertexData, indexCount);
        return true;
    }
    if (vertexCount != 0 && indexCount != 0) {
        std::string text;
        FormatString(text, "Sprite tiling produces too many vertices or indices: %u vertices, %u indices",
                     vertexCount, indexCount);
        LogReport_Simple(text.c_str(), __FILE__, __LINE__);
    }
    WriteFallbackQuad(vertexData, origin, targetSize, uv);
    out->cellCount = 0;
    return false;
}

// Expects a record from a successful SpriteSlice_BuildMesh, as its vertexData is dereferenced
// here. The caller keeps its own record and reference; the drawMode argument replaces the one in
// the copy.
bool SpriteSlice_ScheduleFill(JobSystem* jobs, int32_t drawMode, const void* /*unused*/,
                              const SpriteTilingData& prepared) {
    void* block = MemoryLabel_Allocate(sizeof(SpriteTilingData), alignof(SpriteTilingData), kJobRecordLabel,
                                       __FILE__, __LINE__);
    auto* record = static_cast<SpriteTilingData*>(block);
    std::memcpy(static_cast<void*>(record), &prepared, sizeof(SpriteTilingData));
    record->drawMode = drawMode;
    SharedVertexData* data = record->vertexData;
    SharedVertexData_AddRef(data);
    SharedVertexData_SetSingleSubMesh(data, static_cast<uint32_t>(data->indexBuffer.bytes.count / 2),
                                      data->vertexCount);
    // From here on the job owns the record and may already have freed it, so neither record nor
    // data is used again.
    JobSystem_Schedule(jobs, SpriteSlice_FillJob, record);
    return true;
}

void SpriteSlice_FillJob(void* block) {
    auto* record = static_cast<SpriteTilingData*>(block);
    SpriteSlice_FillMesh(record);
    // The pointer is read out of the record, so this has to precede freeing it. Both steps also
    // run when the fill returned early.
    SharedVertexData_Release(record->vertexData);
    MemoryLabel_Release(record, kJobRecordLabel, __FILE__, __LINE__);
}

void SpriteSlice_FillMesh(SpriteTilingData* record) {
    SharedVertexData* data = record->vertexData;
    uint32_t positionStride = 0, uvStride = 0;
    uint8_t* position = SharedVertexData_ChannelBase(data, kVertexChannelPosition, &positionStride);
    uint8_t* texCoord = SharedVertexData_ChannelBase(data, kVertexChannelTexCoord0, &uvStride);
    if (!position || !texCoord) return;
    const uint64_t vertexCount = data->vertexCount;
    const uint64_t indexCapacity = data->indexBuffer.bytes.count / (data->indexBuffer.is32Bit ? 4 : 2);
    auto* indices = reinterpret_cast<uint16_t*>(data->indexBuffer.bytes.data);
    // A 20-byte vertex holds three position floats (12 bytes) followed directly by two texture
    // floats (8 bytes). Other layouts take the branch that copies each attribute by its own
    // stride.
    const bool interleaved = positionStride == 20 && uvStride == 20 && texCoord == position + 12;

    const bool adaptive = record->adaptive != 0;
    const Float4 A{record->uvRect.x, record->uvRect.y, 0, 0};
    const Float4 Z{record->uvRect.z, record->uvRect.w, 0, 0};
    const float ux = record->spriteSize.x, uy = record->spriteSize.y;
    uint64_t vi = 0, ii = 0;
    for (int32_t c = 0; c < record->cellCount; ++c) {
        const SpriteSliceCell& cell = record->cells[c];
        float tx = 1.0f, ty = 1.0f;
        float tileW = cell.destinationSize.x, tileH = cell.destinationSize.y;
        if (record->drawMode == kSpriteDrawTiled) {
            if (adaptive) {
                tx = SpriteSlice_AdaptiveTiles(cell.destinationSize.x / cell.sourceSize.x,
                                               record->tileThreshold.x, cell.sourceSize.x);
                ty = SpriteSlice_AdaptiveTiles(cell.destinationSize.y / cell.sourceSize.y,
                                               record->tileThreshold.y, cell.sourceSize.y);
                tileW = cell.destinationSize.x / tx;
                tileH = cell.destinationSize.y / ty;
            } else {
                // The count may be fractional here: a destination of 2.0 over a source of 0.8
                // gives 2.5, which makes two full tiles and a half one, so three columns.
                tx = cell.destinationSize.x / cell.sourceSize.x;
                ty = cell.destinationSize.y / cell.sourceSize.y;
                tileW = cell.sourceSize.x;
                tileH = cell.sourceSize.y;
            }
        }
        // The loops below emit ceil(tx)·ceil(ty) tiles, a cut last tile
        // included, so that is what must fit.
        const uint64_t columns = SpriteSlice_CountFromFloat(std::ceil(tx));
        const uint64_t rows = SpriteSlice_CountFromFloat(std::ceil(ty));
        // Either axis past the 16-bit range can never fit; keep the sums exact.
        const uint64_t tiles = (columns > 0xFFFF || rows > 0xFFFF) ? (1ull << 40) : columns * rows;
        // The check covers the whole cell before its first tile is written, so a shortfall leaves
        // earlier cells complete and this one untouched.
        if (vi + 4 * tiles > vertexCount || ii + 6 * tiles > indexCapacity) {
            std::string text;
            FormatString(text,
                         "Sprite tiling needs %llu vertices and %llu indices but the mesh holds %llu "
                         "vertices and %llu indices",
                         static_cast<unsigned long long>(vi + 4 * tiles),
                         static_cast<unsigned long long>(ii + 6 * tiles),
                         static_cast<unsigned long long>(vertexCount),
                         static_cast<unsigned long long>(indexCapacity));
            LogReport_Simple(text.c_str(), __FILE__, __LINE__);
            return;
        }
        // Maps the cell's source range into the sprite's texture range. With u from 0 to 0.5 and a
        // sprite 1 unit wide, a cell at 0.1 with width 0.8 gets loU 0.05 and hiU 0.45.
        const float loU = A.x + (Z.x - A.x) * (cell.sourcePosition.x / ux);
        const float loV = A.y + (Z.y - A.y) * (cell.sourcePosition.y / uy);
        const float hiU = A.x + (Z.x - A.x) * ((cell.sourcePosition.x + cell.sourceSize.x) / ux);
        const float hiV = A.y + (Z.y - A.y) * ((cell.sourcePosition.y + cell.sourceSize.y) / uy);
        const float px = cell.destinationPosition.x, py = cell.destinationPosition.y;
        // Float counters step exactly: the tile counts are far below 2^24.
        float j = 0.0f;
        for (uint64_t row = 0; row < rows; ++row, j += 1.0f) {
            // h is the share of the tile that is kept: for ty 2.5, rows 0 and 1 give 1 and row 2
            // gives 0.5. Height and texture range shrink by the same share, so the last tile is
            // cut, not squashed.
            const float h = (ty - j > 1.0f || adaptive) ? 1.0f : ty - j;
            const float vTop = (1.0f - h) * loV + h * hiV;
            const float y0 = py + j * tileH, y1 = py + (j + h) * tileH;
            float i = 0.0f;
            for (uint64_t column = 0; column < columns; ++column, i += 1.0f) {
                const float w = (tx - i > 1.0f || adaptive) ? 1.0f : tx - i;
                const float uRight = (1.0f - w) * loU + w * hiU;
                const float x0 = px + i * tileW, x1 = px + (i + w) * tileW;
                if (interleaved) {
                    // Position and texture coordinate back to back, written in place
                    // (the vertex bytes are heap storage, so float stores are fine).
                    float* v = reinterpret_cast<float*>(position + vi * 20);
                    // Five 16-byte stores cover exactly four 20-byte vertices, so vertices
                    // straddle the stores but nothing beyond the quad is touched. Corners run (x0,
                    // y0), (x1, y0), (x1, y1), (x0, y1).
                    _mm_storeu_ps(v, _mm_setr_ps(x0, y0, 0.0f, loU));
                    _mm_storeu_ps(v + 4, _mm_setr_ps(loV, x1, y0, 0.0f));
                    _mm_storeu_ps(v + 8, _mm_setr_ps(uRight, loV, x1, y1));
                    _mm_storeu_ps(v + 12, _mm_setr_ps(0.0f, uRight, vTop, x0));
                    _mm_storeu_ps(v + 16, _mm_setr_ps(y1, 0.0f, loU, vTop));
                } else {
                    const float p[4][3] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
                    const float t[4][2] = {{loU, loV}, {uRight, loV}, {uRight, vTop}, {loU, vTop}};
                    for (int k = 0; k < 4; ++k) {
                        std::memcpy(position + (vi + k) * positionStride, p[k], sizeof(p[k]));
                        std::memcpy(texCoord + (vi + k) * uvStride, t[k], sizeof(t[k]));
                    }
                }
                // vi, vi+2, vi+1, vi, vi+3, vi+2 as one 8-byte and one 4-byte store.
                const uint64_t base = vi;
                // Multiplying copies base into each 16-bit lane and the addend supplies the
                // offsets, lowest lane first: base 8 gives 8, 10, 9, 8, then 11, 10. This relies
                // on little-endian order and on base + 3 fitting in 16 bits, or a carry would
                // spill into the next lane.
                const uint64_t first4 = base * 0x0001000100010001ull + 0x0000000100020000ull;
                const uint32_t last2 = static_cast<uint32_t>(base * 0x00010001u + 0x00020003u);
                std::memcpy(indices + ii, &first4, 8);
                std::memcpy(indices + ii + 4, &last2, 4);
                vi += 4;
                ii += 6;
            }
        }
    }
}

}  // namespace orrery
