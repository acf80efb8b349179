/*
 * Builds the two lookup tables that lead from a pair of format codes to a row converter.
 * PixelConverters_InitOnce fills the id table first, because CellFor finds a cell through the ids
 * of both codes. The converter lists are stored next, and only then are the group fields added,
 * since StoreCells replaces whole cells and would erase them. The registration counter rises once
 * for each run of this sequence.
 */
#include "image/pixel_converter_matrix.h"

#include <atomic>

#include "image/pixel_layouts.h"
#include "image/image_services.h"
#include "image/row_converters.h"
#include "services/jobs/platform_once.h"

namespace orrery {

PixelFormatId PixelFormatIdTable[152] = {};
PixelConverterCell PixelConverterMatrix[kPixelConverterCellCount] = {};

namespace {

using namespace pixel;

// Cells with group fields; all others keep blockPixels 0, marginBytes 0 and no
// fast path. Only R32F -> ARGB8 has a fast path.
struct GroupFields {
    uint32_t srcCode;
    uint32_t dstCode;
    RowFn fastRowFn;
    uint8_t blockPixels;
    uint8_t marginBytes;
};

constexpr GroupFields kGroupFields[] = {
    {kR32F.code, kARGB8.code, &ConvertRowR32FToARGB8Fast, 4, 0},
    {kARGB8.code, kA8.code, nullptr, 4, 0},
    {kARGB8.code, kBGRA8.code, nullptr, 4, 0},
    {kARGB8.code, kRGBA8.code, nullptr, 4, 0},
    {kARGB8.code, kR8.code, nullptr, 4, 0},
    {kARGB8.code, kRGBA32F.code, nullptr, 4, 0},
    {kARGB8.code, kARGB32F.code, nullptr, 4, 0},
    {kBGRA8.code, kARGB8.code, nullptr, 4, 0},
    {kBGRA8.code, kRGBA8.code, nullptr, 4, 0},
    {kRGBA8.code, kARGB8.code, nullptr, 4, 0},
    {kR8.code, kARGB8.code, nullptr, 4, 0},
    {kRGBA32F.code, kARGB8.code, nullptr, 4, 0},
    {kARGB8.code, kRGB8.code, nullptr, 4, 4},
    {kARGB8.code, kBGR8.code, nullptr, 4, 4},
    {kRGB8.code, kARGB8.code, nullptr, 4, 4},
    {kBGR8.code, kARGB8.code, nullptr, 4, 4},
    {kRGB32F.code, kARGB8.code, nullptr, 4, 4},
    {kRG32F.code, kARGB8.code, nullptr, 4, 8},
    // R8 <-> R32F and R16 -> R32F are stored twice in registration order; the
    // later store's group fields are the ones kept (RG8 -> RG32F keeps none).
    {kR8.code, kR32F.code, nullptr, 16, 0},
    {kR32F.code, kR8.code, nullptr, 16, 0},
    {kR16.code, kR32F.code, nullptr, 8, 0},
    {kR32F.code, kR16.code, nullptr, 8, 8},
};

// Relaxed ordering is enough because the number is only reported; it does not publish the tables
// to other threads.
std::atomic<uint32_t> g_registrations{0};

PixelConverterCell& CellFor(uint32_t srcCode, uint32_t dstCode) {
    const int32_t s = PixelFormatId_Of(srcCode);
    const int32_t d = PixelFormatId_Of(dstCode);
    // Both codes must have a layout: an id of -1 would turn into a huge unsigned index. For
    // example, R32F has id 12 and ARGB8 id 0, so their cell is 12 x 36 + 0 = 432.
    return PixelConverterMatrix[static_cast<uint32_t>(s) * kPixelFormatIdLimit + static_cast<uint32_t>(d)];
}

// When a pair occurs twice, the later entry wins and resets the group fields.
void StoreCells(std::span<const PixelConverterPair> pairs) {
    for (const PixelConverterPair& pair : pairs)
        CellFor(pair.srcCode, pair.dstCode) = {pair.rowFn, nullptr, 0, 0};
}

}  // namespace

void PixelFormatIdTable_Fill() {
    // Ids start at 1 so that the zero-initialised entries mean "no layout".
    for (uint32_t i = 0; i < std::size(kAllLayouts); ++i)
        PixelFormatIdTable[kAllLayouts[i].code] = static_cast<PixelFormatId>(i + 1);
}

void RegisterPixelConverters() {
    StoreCells(IntegerRowConverterPairs());
    StoreCells(FloatRowConverterPairs());
    StoreCells(PackedFloatRowConverterPairs());
    // Changes the group fields only and leaves the rowFn stored above in place.
    for (const GroupFields& g : kGroupFields) {
        PixelConverterCell& cell = CellFor(g.srcCode, g.dstCode);
        cell.fastRowFn = g.fastRowFn;
        cell.blockPixels = g.blockPixels;
        cell.marginBytes = g.marginBytes;
    }
}

void PixelConverters_InitOnce() {
    static PlatformOnceGuard guard;
    bool pending = false;
    if (!PlatformOnceBegin(&guard, 0, &pending, nullptr)) Image_FatalExit();
    // Not pending means the tables are already filled, so there is nothing to complete either.
    if (!pending) return;
    PixelFormatIdTable_Fill();
    RegisterPixelConverters();
    g_registrations.fetch_add(1, std::memory_order_relaxed);
    if (!PlatformOnceComplete(&guard, 0, nullptr)) Image_FatalExit();
}

uint32_t PixelConverters_RegistrationCount() { return g_registrations.load(std::memory_order_relaxed); }

int32_t PixelFormatId_Of(uint32_t code) {
    // The check keeps the index inside the 152 entries. A code without a layout holds 0 and also
    // ends up as -1.
    if (code < 1 || code > 151) return -1;
    return static_cast<int32_t>(PixelFormatIdTable[code]) - 1;
}

}  // namespace orrery
