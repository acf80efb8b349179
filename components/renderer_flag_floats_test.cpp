// The renderer's two float properties: keys, getters and setters, and the
// CRC-32 keys against zlib's.
#include "components/renderer_flag_floats.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "core/hashing/crc32.h"
#include "objects/entities/renderer_component.h"
#include "components/float_bindings.h"

namespace orrery {
namespace {

// The length leaves out the terminating zero, so the key covers the name's characters alone.
uint32_t ZlibCrc(const char* text) {
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text), uInt(std::strlen(text))));
}

TEST(RendererFlagFloats, KeysAreTheReflectedCrc32OfTheNames) {
    // 0xCBF43926 is the standard CRC-32 check value for these nine digits; both implementations
    // must give it before zlib's serves as reference for the names.
    EXPECT_EQ(Crc32_Hash("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(ZlibCrc("123456789"), 0xCBF43926u);
    PropertyBindingTable16* table = RendererFlagFloats_Register();
    EXPECT_EQ(RendererFlagFloats_Register(), table);
    ASSERT_EQ(table->count, 2u);
    EXPECT_EQ(std::strlen(kRendererFlagFloatName), 16u);
    EXPECT_EQ(std::strlen(kRendererSortFloatName), 14u);
    EXPECT_EQ(table->nameHashes[0], ZlibCrc(kRendererFlagFloatName));
    EXPECT_EQ(table->nameHashes[1], ZlibCrc(kRendererSortFloatName));
    EXPECT_EQ(FloatBindings_Lookup(kRendererFloatTableKind), table);
    EXPECT_NE(FloatBindings_Lookup(kRendererFlagTypeKind), nullptr);
    // The table is shared by the whole process; dropping it lets the next test register its own.
    RendererFlagFloats_Unregister();
    EXPECT_EQ(FloatBindings_Lookup(kRendererFloatTableKind), nullptr);
}

TEST(RendererFlagFloats, SettersChangeTheFlagBitAndTheSortingOrder) {
    PropertyBindingTable16* table = RendererFlagFloats_Register();
    RendererComponent r(30);
    // Cleared first so the next check proves the setter turned the bit on, whatever the
    // constructor left.
    r.rendererFlags &= ~0x100u;
    table->setters[0](&r, 2.0f);
    EXPECT_NE(r.rendererFlags & 0x100u, 0u);
    table->setters[0](&r, 0.0f);
    EXPECT_EQ(r.rendererFlags & 0x100u, 0u);
    EXPECT_EQ(table->getters[0](&r, nullptr), 0.0f);

    struct Case {
        float value;
        int16_t stored;
    };
    for (const Case& c : {Case{-3.7f, -3}, Case{12.9f, 12}, Case{70000.0f, int16_t(70000)}}) {
        table->setters[1](&r, c.value);
        EXPECT_EQ(r.sortValueLow, c.stored) << c.value;
        EXPECT_EQ(table->getters[1](&r, nullptr), float(c.stored));
        // Subtracting 0x7FFF8000 modulo 2^32 is adding 0x80008000, so -3 gives 0x80007FFD and 12
        // gives 0x8000800C; unsigned comparison of keys then follows the signed order.
        EXPECT_EQ(r.packedSortKey, uint32_t(int64_t(c.stored) - 0x7FFF8000LL)) << c.value;
    }
    RendererFlagFloats_Unregister();
}

}  // namespace
}  // namespace orrery
