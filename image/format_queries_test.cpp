// Texture-format queries: entry 0 for codes out of range, the fixed code sets
// against their listed members, the canonical mapping and the forwarders.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/format_queries.h"
#include "image/texture_format_table.h"
#include "core/memory/memory_label.h"
#include "image/format_service_call.h"

namespace orrery {
namespace {

using Query = uint32_t (*)(int32_t);
using Predicate = bool (*)(int32_t);

// Codes are tried just past the last entry, far past it, at -1 and at the lowest int32_t.
// Comparing with each getter's own answer for 0 keeps the test independent of what entry 0 holds.
TEST(FormatQueries, OutOfRangeCodesReadEntryZero) {
    const Query getters[] = {
        &FormatTable_UnitBytes,      &FormatTable_UnitPixels,     &FormatTable_UnitExtra,
        &FormatTable_ChannelSource0, &FormatTable_ChannelSource1, &FormatTable_ChannelSource2,
        &FormatTable_ChannelSource3, &FormatTable_WordA,          &FormatTable_ImageFormat,
        &FormatTable_WordB,          &FormatTable_WordC,          &FormatTable_WordD,
        &FormatTable_ColorChannels,  &FormatTable_AlphaChannels,  &FormatTable_ChannelCount};
    for (Query q : getters)
        for (int32_t code : {152, 1000, -1, int32_t(0x80000000)}) EXPECT_EQ(q(code), q(0)) << code;
    // Some of these combine several fields or bits, so each read inside them has to fall back to
    // entry 0.
    const Predicate predicates[] = {&FormatTable_FlagBit7, &FormatTable_FlagPair3And5, &FormatTable_HasAlpha,
                                    &FormatTable_IsAlphaOnly, &FormatTable_HasSwizzle};
    for (Predicate p : predicates)
        for (int32_t code : {152, -1}) EXPECT_EQ(p(code), p(0)) << code;
}

// Pins a few entries by value, so a table edit that changes or shifts them fails here. Where a
// predicate is tried both ways, one that is stuck on a single answer is caught.
TEST(FormatQueries, TableFieldsOfKnownLayouts) {
    EXPECT_EQ(FormatTable_UnitBytes(52), 16u);
    EXPECT_EQ(FormatTable_ChannelCount(88), 4u);
    EXPECT_EQ(FormatTable_ImageFormat(88), 88u);
    EXPECT_TRUE(FormatTable_FlagBit7(49));
    EXPECT_FALSE(FormatTable_FlagBit7(88));
    EXPECT_TRUE(FormatTable_FlagPair3And5(12));
    EXPECT_TRUE(FormatTable_IsAlphaOnly(54));
    EXPECT_FALSE(FormatTable_IsAlphaOnly(88));
    EXPECT_TRUE(FormatTable_HasAlpha(8));
    EXPECT_FALSE(FormatTable_HasAlpha(7));
    EXPECT_TRUE(FormatTable_IsPacked16(69));
    EXPECT_FALSE(FormatTable_IsPacked16(141));  // code 141 and above never, whatever the entry
    EXPECT_FALSE(FormatTable_HasSwizzle(8));    // (0, 1, 2, 3)
    EXPECT_FALSE(FormatTable_HasSwizzle(5));    // (0, 4, 4, 5)
    EXPECT_TRUE(FormatTable_HasSwizzle(59));    // (2, 1, 0, 3)
    EXPECT_EQ(FormatTable_WordC(51), 0u);
}

// Probes 0-299, well past 150, the largest code the sets below list, so a stray member above a
// range shows up in the result.
std::set<uint32_t> Members(Predicate p) {
    std::set<uint32_t> out;
    for (uint32_t c = 0; c < 300; ++c)
        if (p(int32_t(c))) out.insert(c);
    return out;
}
// Both ends of a pair are included, so {6, 6} stands for the single code 6.
std::set<uint32_t> Ranges(std::initializer_list<std::pair<uint32_t, uint32_t>> ranges) {
    std::set<uint32_t> out;
    for (auto [a, b] : ranges)
        for (uint32_t c = a; c <= b; ++c) out.insert(c);
    return out;
}

// Comparing whole sets catches a missing code as well as an extra one. For InRangeJ that covers
// the hole at 21, and for the bit set the codes between its two masks, 18 and 19.
TEST(FormatQueries, FixedCodeSets) {
    EXPECT_EQ(Members(&FormatCode_InRangeA), Ranges({{10, 12}, {24, 34}, {41, 53}, {64, 71}}));
    EXPECT_EQ(Members(&FormatCode_InRangeB), Ranges({{96, 109}}));
    EXPECT_EQ(Members(&FormatCode_InRangeI), Ranges({{129, 140}, {145, 150}}));
    EXPECT_EQ(Members(&FormatCode_InRangeJ), Ranges({{6, 6}, {15, 20}, {22, 24}, {66, 71}}));
    EXPECT_EQ(Members(&FormatCode_InRangeK), Ranges({{28, 29}, {64, 65}}));
    EXPECT_EQ(Members(&FormatCode_InBitSet), Ranges({{1, 2},
                                                     {4, 6},
                                                     {11, 14},
                                                     {17, 17},
                                                     {20, 20},
                                                     {25, 25},
                                                     {29, 29},
                                                     {31, 31},
                                                     {33, 33},
                                                     {46, 53},
                                                     {65, 71},
                                                     {74, 74},
                                                     {78, 78},
                                                     {82, 82}}));
    // Members starts at 0, so the negative case needs its own check.
    EXPECT_FALSE(FormatCode_InBitSet(-1));
    EXPECT_EQ(Members(&FormatCode_IsOne), Ranges({{1, 1}}));
    EXPECT_TRUE(FormatCode_IsSpecialChannelWidth(21));
    EXPECT_TRUE(FormatCode_IsSpecialChannelWidth(49));
    EXPECT_TRUE(FormatCode_IsSpecialChannelWidth(106));
    EXPECT_TRUE(FormatCode_IsSpecialChannelWidth(73));
    EXPECT_FALSE(FormatCode_IsSpecialChannelWidth(88));
}

TEST(FormatQueries, CanonicalMapsIntoTheBitSet) {
    EXPECT_EQ(FormatCode_Canonical(81), 82);
    EXPECT_EQ(FormatCode_Canonical(82), 82);
    EXPECT_EQ(FormatCode_Canonical(0), 0);
    EXPECT_EQ(FormatCode_Canonical(3), 4);
    EXPECT_EQ(FormatCode_Canonical(64), 47);
    // Runs from negative codes to well past the table. Codes that map to themselves are skipped
    // because they need not be in the set, as 0 shows; each code that moves must land in it.
    for (int32_t code = -5; code < 200; ++code)
        if (FormatCode_Canonical(code) != code) {
            EXPECT_TRUE(FormatCode_InBitSet(FormatCode_Canonical(code))) << code;
        }
}

// The array is static because the handler is a plain function pointer, so the lambda can capture
// nothing. The 42 differs from the 0 given when no handler is installed, so it shows that the
// handler's result comes back.
TEST(FormatQueries, ForwardersPassTheirArguments) {
    static int32_t seen[5];
    const FormatServiceHandler previous =
        FormatServiceCall_Install([](int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
            seen[0] = a, seen[1] = b, seen[2] = c, seen[3] = d, seen[4] = e;
            return 42;
        });
    EXPECT_EQ(FormatCode_ServiceCall4(7, 8, 9, 10), 42);
    EXPECT_EQ((std::vector<int32_t>(seen, seen + 5)), (std::vector<int32_t>{7, 8, 1, 9, 10}));
    EXPECT_EQ(FormatCode_ServiceCall5(1, 2, 3, 4, 5), 42);
    EXPECT_EQ((std::vector<int32_t>(seen, seen + 5)), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    // EXPECT checks do not stop the test, so this line is reached even after a mismatch and later
    // tests get the earlier handler back.
    FormatServiceCall_Install(previous);
    // Neither call uses the handler; 24 lies inside 21-28 and 52 is the last code of 49-52.
    EXPECT_TRUE(FormatCode_Has16BitChannels(24));
    EXPECT_TRUE(FormatCode_Has32BitChannels(52));
}

}  // namespace
}  // namespace orrery
