/*
 * Exercises the registry through its free functions: a test registers subscribers, reports ids as
 * noted or retired under kind 0 or 1, then takes one subscriber's sets and compares their
 * contents. The fixture gives each test a fresh registry, and Take starts from empty out sets, so
 * a mismatch comes from that test's own sequence of calls.
 */
#include "gfx/id_change_set_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace orrery {
namespace {

// Sorting makes the result independent of the hash set's iteration order, so checks can use
// literals such as {4, 9}.
std::vector<uint32_t> Ids(const DenseHashSetU32& set) {
    std::vector<uint32_t> ids;
    for (const auto& bucket : set) ids.push_back(bucket.key);
    std::sort(ids.begin(), ids.end());
    return ids;
}

using Ids_t = std::vector<uint32_t>;

class IdChangeSetRegistryTest : public ::testing::Test {
protected:
    IdChangeSetRegistry registry;
    IdChangeSets Take(uint32_t subscriber) {
        IdChangeSets out;
        IdChangeSetRegistry_TakeSets(&registry, subscriber, &out);
        return out;
    }
};

TEST_F(IdChangeSetRegistryTest, ReportsReachEverySubscriberAndRetiringMovesTheId) {
    const uint32_t a = IdChangeSetRegistry_Register(&registry);
    const uint32_t b = IdChangeSetRegistry_Register(&registry);
    ASSERT_NE(a, b);
    IdChangeSetRegistry_NoteId(&registry, 0, 7);
    // Retiring takes 7 out of the noted set, so only the retired set holds it below.
    IdChangeSetRegistry_RetireId(&registry, 0, 7);
    IdChangeSetRegistry_NoteId(&registry, 1, 9);
    IdChangeSetRegistry_RetireId(&registry, 1, 4);
    IdChangeSetRegistry_NoteId(&registry, 1, 4);  // retired then noted again: in both
    // Taking a's sets first also shows that b's are separate: b must still get the full result.
    for (uint32_t subscriber : {a, b}) {
        const IdChangeSets taken = Take(subscriber);
        EXPECT_EQ(Ids(taken.notedIds[0]), Ids_t{});
        EXPECT_EQ(Ids(taken.retiredIds[0]), Ids_t{7});
        // The parentheses keep the comma in {4, 9} from splitting the macro's arguments.
        EXPECT_EQ(Ids(taken.notedIds[1]), (Ids_t{4, 9}));
        EXPECT_EQ(Ids(taken.retiredIds[1]), Ids_t{4});
        // The registry's sets are left empty: a second take returns nothing.
        const IdChangeSets again = Take(subscriber);
        for (int kind = 0; kind < 2; ++kind) {
            EXPECT_EQ(again.notedIds[kind].count, 0u);
            EXPECT_EQ(again.retiredIds[kind].count, 0u);
        }
    }
}

TEST_F(IdChangeSetRegistryTest, TakingReplacesTheOutSetsAndCopiesAcrossLabels) {
    const uint32_t a = IdChangeSetRegistry_Register(&registry);
    IdChangeSetRegistry_NoteId(&registry, 0, 3);
    IdChangeSetRegistry_NoteId(&registry, 0, 5);
    IdChangeSets out;
    out.notedIds[0].FindOrInsert(99);  // stale content is replaced
    out.retiredIds[0].label = 1;       // another label: copied, not moved
    out.retiredIds[0].FindOrInsert(42);
    IdChangeSetRegistry_RetireId(&registry, 0, 5);
    IdChangeSetRegistry_TakeSets(&registry, a, &out);
    EXPECT_EQ(Ids(out.notedIds[0]), Ids_t{3});
    EXPECT_EQ(Ids(out.retiredIds[0]), Ids_t{5});
    // The out set keeps its own label although its content, 42, was replaced by 5.
    EXPECT_EQ(out.retiredIds[0].label, 1u);
    EXPECT_EQ(out.notedIds[0].label, kIdChangeSetLabel);
}

TEST_F(IdChangeSetRegistryTest, UnregisteredSubscribersStopReceivingAndReportsWithoutSubscribersAreFree) {
    IdChangeSetRegistry_NoteId(&registry, 0, 1);  // nobody listens: no effect
    const uint32_t a = IdChangeSetRegistry_Register(&registry);
    const uint32_t b = IdChangeSetRegistry_Register(&registry);
    EXPECT_EQ(Take(a).notedIds[0].count, 0u);
    IdChangeSetRegistry_Unregister(&registry, b);
    IdChangeSetRegistry_Unregister(&registry, b);  // repeated: changes nothing more
    // One of two subscribers is left; counting b's second removal would give 0.
    EXPECT_EQ(registry.subscriberCount.load(), 1);
    IdChangeSetRegistry_NoteId(&registry, 0, 2);
    EXPECT_EQ(Ids(Take(a).notedIds[0]), Ids_t{2});
    EXPECT_EQ(registry.subscribers.count, 1u);
    // The given-back id is reused, and the new subscriber starts empty.
    const uint32_t c = IdChangeSetRegistry_Register(&registry);
    EXPECT_EQ(c, b);
    EXPECT_EQ(Take(c).notedIds[0].count, 0u);
    IdChangeSetRegistry_Unregister(&registry, a);
    IdChangeSetRegistry_Unregister(&registry, c);
    EXPECT_EQ(registry.subscriberCount.load(), 0);
}

}  // namespace
}  // namespace orrery
