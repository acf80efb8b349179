/*
 * Checks both draw orders with tables of small cases. In the record table the keys ahead of the
 * one under test are equal, or a later key pulls the other way, so each row shows one key
 * deciding. The word table does the same for set and unset sort words.
 */
#include "render/passes/pass_draw_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace orrery {
namespace {

// Returns record indices in draw order. std::sort is not stable, but the comparison ends on the
// index, so only one result is possible.
std::vector<int32_t> Sorted(const std::vector<PassDrawRecord>& records, const std::vector<DrawItem>& items) {
    const PassDrawSortContext context{items.data(), records.data()};
    std::vector<int32_t> order(records.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int32_t a, int32_t b) { return PassDrawRecord_Less(&context, a, b); });
    return order;
}

TEST(PassDrawOrder, KeysApplyInTheirOrder) {
    std::vector<DrawItem> items(3);
    items[0].sortKeyLow = 5;
    items[1].sortKeyLow = 9;
    // Shares its key with item 0 so that the last row falls through to the record index.
    items[2].sortKeyLow = 5;
    struct Case {
        const char* what;
        std::vector<PassDrawRecord> records;
        std::vector<int32_t> order;
    };
    // Both records carry the same bits, so their coarse class ties as well; neither > nor < holds,
    // and the items' keys 9 and 5 decide.
    const float nan = std::nanf("");
    const Case cases[] = {
        {"primary key ascending", {{0, 0, 1, 0, 2}, {0, 0, 1, 0, 1}}, {1, 0}},
        {"priority signed ascending", {{0, 1, 1, 0, 1}, {0, -1, 1, 0, 1}}, {1, 0}},
        {"coarse distance ascending", {{0, 0, 1000.0f, 0, 1}, {0, 0, 1.0f, 0, 1}}, {1, 0}},
        // 2.0 and 3.0 share their top 8 bits (1.0 does not: 0x3F against
        // 0x40): the secondary key comes first, then the farther record.
        {"secondary key descending", {{0, 0, 3.0f, 1, 1}, {0, 0, 2.0f, 2, 1}}, {1, 0}},
        {"farther first", {{0, 0, 2.0f, 1, 1}, {0, 0, 3.0f, 1, 1}}, {1, 0}},
        {"coarse class before secondary key", {{0, 0, 3.0f, 9, 1}, {0, 0, 1.0f, 1, 1}}, {1, 0}},
        {"batching key descending", {{0, 0, 2.0f, 1, 1}, {1, 0, 2.0f, 1, 1}}, {1, 0}},
        {"record index last", {{2, 0, 2.0f, 1, 1}, {0, 0, 2.0f, 1, 1}, {2, 0, 2.0f, 1, 1}}, {0, 1, 2}},
        {"unordered distances fall through", {{0, 0, nan, 1, 1}, {1, 0, nan, 1, 1}}, {1, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Sorted(c.records, items), c.order) << c.what;

    const PassDrawRecord same[] = {{0, 0, 2.0f, 1, 1}, {0, 0, 2.0f, 1, 1}};
    const PassDrawSortContext context{items.data(), same};
    // Identical records still have an order, by index, and a record never comes before itself;
    // std::sort requires the latter.
    EXPECT_TRUE(PassDrawRecord_Less(&context, 0, 1));
    EXPECT_FALSE(PassDrawRecord_Less(&context, 1, 0));
    EXPECT_FALSE(PassDrawRecord_Less(&context, 0, 0));
}

TEST(PassDrawOrder, UnsetSortWordsCompareEqual) {
    struct Case {
        uint32_t a, b;
        int result;
    };
    // 0xFFFFE000 has bit 12 clear, so it counts as a set word and sorts below the unset one.
    const Case cases[] = {
        {0xFFFFF000u, 0xFFFFFABCu, 0},                                  // both unset, whatever the low bits
        {0xFFFFF123u, 0xFFFFF123u, 0},  {0xFFFFF000u, 0x00000005u, 1},  // unset against set: plain unsigned
        {0x00000005u, 0xFFFFF000u, -1}, {0xFFFFE000u, 0xFFFFF000u, -1}, {7u, 7u, 0}, {8u, 7u, 1},
    };
    for (const Case& c : cases) {
        SortKey32 a{}, b{};
        a.words[1] = c.a;
        b.words[1] = c.b;
        // Makes the first words differ, so a comparison that read them would break the rows that
        // expect 0.
        a.words[0] = 1;  // other words play no part
        EXPECT_EQ(SortKey32_CompareSecondWord(&a, &b), c.result) << std::hex << c.a << " " << c.b;
    }
}

}  // namespace
}  // namespace orrery
