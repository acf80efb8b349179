/*
 * Exercises the node pool and the checked list registration through their public functions. The
 * pool test takes one node more than a page holds, then gives two back and takes them again. The
 * list test runs a table of key states, each against a fresh list, and captures the log to see
 * that a refusal is reported.
 */
#include "render/loop/draw_nodes.h"

#include <gtest/gtest.h>

#include <set>

#include "services/logging/log_report.h"

namespace orrery {
namespace {

TEST(DrawNodePool, PagesRoundedToFourKilobytesAndFreedNodesReused) {
    DrawNodePool* pool = DrawNodePool_Create(200, 5000);
    EXPECT_EQ(pool->elementSize, 208u);  // aligned to 16
    EXPECT_EQ(pool->pageSize, 8192u);
    // 39 nodes of 208 bytes fill 8112 of the 8192 bytes; the 80 left hold no node, so the 40th
    // take opens a second page.
    EXPECT_EQ(pool->elementsPerPage, 8192u / 208u);
    std::set<void*> seen;
    std::vector<void*> taken;
    for (uint32_t i = 0; i < pool->elementsPerPage + 1; ++i) {
        void* node = DrawNodePool_Take(pool);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(node) % 16, 0u);
        EXPECT_TRUE(seen.insert(node).second);
        taken.push_back(node);
    }
    EXPECT_EQ(pool->pages.size(), 2u);
    DrawNodePool_Give(pool, taken[3]);
    DrawNodePool_Give(pool, taken[5]);
    EXPECT_EQ(DrawNodePool_Take(pool), taken[5]);  // last freed first
    EXPECT_EQ(DrawNodePool_Take(pool), taken[3]);
    EXPECT_EQ(pool->pages.size(), 2u);
    DrawNodePool_Destroy(pool);
}

TEST(DrawNodeList, RegistrationFollowsTheKeyRule) {
    StateBlock node;
    StateBlock_Init(&node);
    node.flags = (node.flags & ~0xC0u) | (2u << kStateFlagShadowShift);
    node.worldBounds = {{1, 2, 3}, {4, 5, 6}};
    const struct {
        bool listed;
        int32_t value;
        uint8_t allowUnlisted;
        bool appended;
    } cases[] = {{false, 0, 1, true}, {false, 0, 0, false}, {true, 0, 1, true},  {true, 0, 0, false},
                 {true, -1, 0, true}, {true, -1, 1, false}, {true, 5, 1, false}, {true, 5, 0, false}};
    for (const auto& c : cases) {
        DrawNodeList list;
        DrawNodeList_Init(&list);
        if (c.listed) list.registrations.FindOrInsert(7, c.value);
        list.allowUnlisted = c.allowUnlisted;
        LogCapture log;
        EXPECT_EQ(LookupAndRegisterChecked(&list, &node, 7, 99), c.appended);
        EXPECT_EQ(list.entries.count, c.appended ? 1u : 0u);
        EXPECT_EQ(log.Count(), c.appended ? 0u : 1u);
        if (c.appended) {
            EXPECT_EQ(list.entries[0].sortKey, 99u);
            // Mode 2, put in the node's flags above, must arrive in the entry's top two bits.
            EXPECT_EQ(list.entries[0].shadowWord >> 30, 2u);
            EXPECT_EQ(list.bounds[0].extent.z, 6.0f);
        }
        DrawNodeList_Destroy(&list);
    }
}

}  // namespace
}  // namespace orrery
