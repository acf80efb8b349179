/*
 * Exercises the callback lists: call order, removal at rest and during a run, argument passing,
 * the capacity limit and the global block. Callbacks append a tag to the shared g_calls, so a test
 * can compare one vector to learn which ones ran, in what order and with what data. Callbacks that
 * remove entries reach their list through g_list or their user data, as an invocation does not
 * pass them the list. SetUp clears g_calls and builds an empty list for each fixture test.
 */
#include "core/containers/callback_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "services/logging/log_report.h"

namespace orrery {
namespace {

std::vector<std::string> g_calls;

void Plain() { g_calls.push_back("plain"); }
// The user data must point at null-terminated text.
void Tagged(void* user) { g_calls.push_back(static_cast<const char*>(user)); }

class CallbackListTest : public ::testing::Test {
protected:
    void SetUp() override {
        list = std::make_unique<CallbackList>();
        CallbackList_Init(list.get());
        g_calls.clear();
    }
    std::unique_ptr<CallbackList> list;
};

TEST_F(CallbackListTest, CallsEntriesInOrderWithOrWithoutUserData) {
    char a[] = "a";
    char b[] = "b";
    CallbackList_Add(list.get(), nullptr, &Tagged, a);
    CallbackList_Add(list.get(), &Plain, nullptr, nullptr);
    CallbackList_Add(list.get(), nullptr, &Tagged, b);
    EXPECT_EQ(list->entries[0].withUserData, 1);
    EXPECT_EQ(list->entries[1].withUserData, 0);
    CallbackList_InvokeAll(list.get());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "plain", "b"}));
    EXPECT_EQ(list->invoking, nullptr);
}

TEST_F(CallbackListTest, RemovalTakesTheFirstMatchOnlyAndIgnoresAbsentEntries) {
    char a[] = "a";
    char b[] = "b";
    CallbackList_Add(list.get(), nullptr, &Tagged, a);
    CallbackList_Add(list.get(), nullptr, &Tagged, b);
    CallbackList_Add(list.get(), nullptr, &Tagged, a);
    CallbackList_Remove(list.get(), &Tagged, nullptr);  // wrong user data
    CallbackList_Remove(list.get(), &Plain, a);         // wrong function
    EXPECT_EQ(list->count, 3u);
    // Two entries match, but only index 0 goes: a, b, a becomes b, a, and the freed last slot is
    // cleared.
    CallbackList_Remove(list.get(), &Tagged, a);
    ASSERT_EQ(list->count, 2u);
    EXPECT_EQ(list->entries[0].userData, b);
    EXPECT_EQ(list->entries[1].userData, a);
    EXPECT_EQ(list->entries[2].function, nullptr);
}

CallbackList* g_list = nullptr;
// Entries match by address, so the text itself only serves the call log.
char g_victim[] = "victim";

void RemovesVictim(void*) {
    g_calls.push_back("remover");
    CallbackList_Remove(g_list, &Tagged, g_victim);
    // The slot stays until the invocation ends.
    EXPECT_EQ(g_list->count, 3u);
}

// The remover at index 0 empties slot 1, the run passes over it and calls slot 2, and the
// compaction then moves that entry to index 1.
TEST_F(CallbackListTest, RemovalDuringInvocationIsDeferredAndSkipsTheEntry) {
    g_list = list.get();
    char last[] = "last";
    CallbackList_Add(list.get(), nullptr, &RemovesVictim, nullptr);
    CallbackList_Add(list.get(), nullptr, &Tagged, g_victim);
    CallbackList_Add(list.get(), nullptr, &Tagged, last);
    CallbackList_InvokeAll(list.get());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"remover", "last"}));
    ASSERT_EQ(list->count, 2u);
    EXPECT_EQ(list->entries[1].userData, last);
    EXPECT_EQ(list->removalPending, 0);
    EXPECT_EQ(list->invoking, nullptr);
}

void ArgumentOnly(void* argument) {
    g_calls.push_back(std::string("arg:") + static_cast<const char*>(argument));
}
void ContextAndArgument(void* context, void* argument);
// Lists store every function as CallbackFn; a two-argument one passes through it.
CallbackWithDataFn AsWithData(void (*function)(void*, void*)) {
    // A function pointer may be cast to another function type and back, but must be called through
    // its own type.
    return reinterpret_cast<CallbackWithDataFn>(reinterpret_cast<CallbackFn>(function));
}
void ContextAndArgument(void* context, void* argument) {
    g_calls.push_back(std::string(static_cast<const char*>(context)) + ":" +
                      static_cast<const char*>(argument));
    // Removing an entry of the list being invoked skips none of the others.
    CallbackList_Remove(g_list, AsWithData(&ContextAndArgument), context);
}

// Slots 0 and 2 empty themselves as they run, so the compaction moves ArgumentOnly from index 1 to
// 0 and leaves a count of 1.
TEST_F(CallbackListTest, InvokeWithAnArgumentPassesItAndCompactsAfterwards) {
    g_list = list.get();
    char a[] = "a";
    char b[] = "b";
    char argument[] = "x";
    CallbackList_Add(list.get(), nullptr, AsWithData(&ContextAndArgument), a);
    // Registered as plain, so it is called with the argument alone; CallbackList_InvokeWith casts
    // it back to its real type first.
    CallbackList_Add(list.get(), reinterpret_cast<CallbackFn>(&ArgumentOnly), nullptr, nullptr);
    CallbackList_Add(list.get(), nullptr, AsWithData(&ContextAndArgument), b);
    CallbackList_Invoke(list.get(), argument);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:x", "arg:x", "b:x"}));
    ASSERT_EQ(list->count, 1u);
    EXPECT_EQ(list->entries[0].function, reinterpret_cast<CallbackFn>(&ArgumentOnly));
    EXPECT_EQ(list->removalPending, 0);
    EXPECT_EQ(list->invoking, nullptr);
}

void FourArguments(void* user, void* a, void* b, void* c, void* d) {
    g_calls.push_back(std::string(static_cast<const char*>(user)) + ":" + static_cast<const char*>(a) +
                      static_cast<const char*>(b) + static_cast<const char*>(c) +
                      static_cast<const char*>(d));
}
using FourArgumentHook = void (*)(void*, void*, void*, void*, void*);
CallbackWithDataFn AsWithData4(FourArgumentHook function) {
    return reinterpret_cast<CallbackWithDataFn>(reinterpret_cast<CallbackFn>(function));
}
void RemovesItself(void* user, void*, void*, void*, void*) {
    g_calls.push_back("self");
    // The list is its own user data here, so one pointer names both the list and the entry to
    // remove.
    CallbackList_Remove(static_cast<CallbackList*>(user), AsWithData4(&RemovesItself), user);
}

TEST_F(CallbackListTest, FourArgumentHookThatRemovesItselfRunsOnceAndGoesAfterTheRun) {
    char a[] = "a";
    char p[] = "p", q[] = "q", r[] = "r", t[] = "t";
    CallbackList_Add(list.get(), nullptr, AsWithData4(&RemovesItself), list.get());
    CallbackList_Add(list.get(), nullptr, AsWithData4(&FourArguments), a);
    CallbackList_Invoke4(list.get(), p, q, r, t);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"self", "a:pqrt"}));
    ASSERT_EQ(list->count, 1u);
    EXPECT_EQ(list->invoking, nullptr);
    // Only the second entry is left, so this run adds one call to the two before it.
    CallbackList_Invoke4(list.get(), p, q, r, t);
    EXPECT_EQ(g_calls.size(), 3u);
}

TEST_F(CallbackListTest, TheEntryPastTheCapacityIsLoggedAndDropped) {
    // Equal entries are all accepted: nothing looks for duplicates.
    for (uint32_t i = 0; i < kCallbackListCapacity; ++i)
        CallbackList_Add(list.get(), &Plain, nullptr, nullptr);
    // Created once the list is full, so the single record expected below comes from the 135th add.
    LogCapture log;
    CallbackList_Add(list.get(), nullptr, &Tagged, nullptr);
    EXPECT_EQ(list->count, kCallbackListCapacity);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].line, 191);
    EXPECT_EQ(log.Entries()[0].mode, 0x11u);
    // CallbackList_Add does not set this field, so 0 is the record's default.
    EXPECT_EQ(log.Entries()[0].instanceId, 0);
}

TEST(GlobalCallbacksTest, OneBlockOfClearedLists) {
    GlobalCallbacks* block = GlobalCallbacks_Get();
    EXPECT_EQ(block, GlobalCallbacks_Get());
    EXPECT_EQ(block->Group(), &block->lists[67]);
    // The block lasts for the whole process, so this holds only while no earlier test in the same
    // program leaves a callback in it.
    for (const CallbackList& l : block->lists) {
        EXPECT_EQ(l.count, 0u);
        EXPECT_EQ(l.removalPending, 0);
    }
}

}  // namespace
}  // namespace orrery
