// Broadcasting a value: user-data and plain entries, a callback removing
// itself during the broadcast, and the empty list; the two lazy globals.
#include "image/callback_list_broadcast.h"

#include <vector>

#include <gtest/gtest.h>

namespace orrery {
namespace {

struct Seen {
    CallbackList* list;
    std::vector<int> calls;  // tag * 100 + value
};
// Plain callbacks get no user data, so they reach the record through this pointer. It must be set
// before a broadcast, and it is cleared at the end because the Seen it points to is local to the
// test.
Seen* g_seen = nullptr;

void Tagged(void* user, uint32_t value) {
    g_seen->calls.push_back(int(reinterpret_cast<intptr_t>(user)) * 100 + int(value));
}
// 9000 lies far above the tags used here, so a plain call with 7 reads 9007 and cannot pass for a
// tagged one such as 307.
void Plain(uint32_t value) { g_seen->calls.push_back(9000 + int(value)); }
void RemovesItself(void* user, uint32_t value) {
    Tagged(user, value);
    // Runs while the broadcast is still walking the list, after the call has been recorded.
    CallbackList_RemoveU32(g_seen->list, &RemovesItself, user);
}

void* Tag(intptr_t t) { return reinterpret_cast<void*>(t); }

TEST(CallbackListInvokeAllU32, SelfRemovalDuringBroadcastKeepsTheOthersInOrder) {
    static CallbackList list;
    CallbackList_Init(&list);
    Seen seen{&list, {}};
    g_seen = &seen;
    CallbackList_AddU32(&list, nullptr, &Tagged, Tag(1));
    CallbackList_AddU32(&list, nullptr, &RemovesItself, Tag(2));
    CallbackList_AddU32(&list, &Plain, nullptr, nullptr);
    CallbackList_AddU32(&list, nullptr, &Tagged, Tag(3));
    CallbackList_InvokeAllU32(&list, 7);
    // Tag 2 still records its own call, 2 * 100 + 7 = 207, and the entries behind it are neither
    // skipped nor called twice.
    EXPECT_EQ(seen.calls, (std::vector<int>{107, 207, 9007, 307}));
    EXPECT_EQ(list.count, 3u);
    EXPECT_EQ(list.invoking, nullptr);
    seen.calls.clear();
    CallbackList_InvokeAllU32(&list, 8);
    EXPECT_EQ(seen.calls, (std::vector<int>{108, 9008, 308}));

    CallbackList_Init(&list);
    seen.calls.clear();
    CallbackList_InvokeAllU32(&list, 1);
    EXPECT_TRUE(seen.calls.empty());
    EXPECT_EQ(list.count, 0u);
    g_seen = nullptr;
}

TEST(BroadcastGlobals, MadeOnceWithTheirStartingContents) {
    BroadcastStateRecord* record = BroadcastStateRecord_Get();
    ASSERT_NE(record, nullptr);
    // Index 98 is the last of the 99 zeroed bytes.
    EXPECT_EQ(record->bytes[98], 0);
    EXPECT_EQ(BroadcastStateRecord_Get(), record);
    BroadcastConstantPairs* pairs = BroadcastConstantPairs_Get();
    for (const auto& pair : pairs->pairs) {
        EXPECT_NE(pair.constant, nullptr);
        EXPECT_EQ(pair.value, 0u);
    }
}

}  // namespace
}  // namespace orrery
