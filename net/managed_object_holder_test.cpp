/*
 * Tests the managed object holders against a fake runtime. The fixture swaps four entries of the
 * global runtime table for lambdas that record handles in a map, so a live handle is an entry in
 * g_handles and an empty map means the holders gave back what they took. The tests create holders,
 * check their fields and Target, then release them and look at the map again.
 */
#include "net/managed_object_holder.h"

#include <gtest/gtest.h>

#include <map>

namespace orrery {
namespace {

// Just the handle calls of a runtime: handles are numbers, each names the
// object it was made for until it is freed.
std::map<ManagedHandle, ScriptObject*> g_handles;
// Incremented before use, so the fake never issues 0 and a handle field of 0 can mean that none is
// held.
ManagedHandle g_nextHandle = 0;
ScriptContext* const kContext = reinterpret_cast<ScriptContext*>(0x7700);

class Holders : public ::testing::Test {
protected:
    void SetUp() override {
        // The table is global: all of it is saved here and put back in TearDown, or later tests
        // would call these fakes.
        saved_ = g_scriptRuntime;
        g_handles.clear();
        g_scriptRuntime.ScriptRuntime_NewHandle = [](ScriptObject* object, int32_t) {
            g_handles[++g_nextHandle] = object;
            return g_nextHandle;
        };
        g_scriptRuntime.ScriptRuntime_HandleTarget = [](ManagedHandle handle) {
            auto it = g_handles.find(handle);
            return it != g_handles.end() ? it->second : nullptr;
        };
        g_scriptRuntime.ScriptRuntime_FreeHandle = [](ManagedHandle handle) { g_handles.erase(handle); };
        g_scriptRuntime.ScriptRuntime_CurrentContext = [] { return kContext; };
    }
    void TearDown() override { g_scriptRuntime = saved_; }

    ScriptRuntimeApi saved_{};
    ScriptObject* object_ = reinterpret_cast<ScriptObject*>(0x1230);
};

// The count goes 1, 2, 1, 0: the handle is still in the map after the first release and gone after
// the second.
TEST_F(Holders, SmallHolderKeepsAHandleUntilTheLastRelease) {
    ManagedObjectHolder* holder = ManagedObjectHolder_Create(object_);
    EXPECT_EQ(1, holder->refCount.load());
    EXPECT_EQ(99, holder->label);
    EXPECT_EQ(kContext, holder->runtimeToken);
    EXPECT_EQ(object_, holder->Target());
    ManagedObjectHolder_Retain(holder);
    ManagedObjectHolder_Release(holder);
    EXPECT_EQ(1u, g_handles.size());
    ManagedObjectHolder_Release(holder);
    EXPECT_TRUE(g_handles.empty());
}

struct Counting : ManagedObjectHolderLarge {
    using ManagedObjectHolderLarge::ManagedObjectHolderLarge;
    // Declaring SetUp here gives &Counting::SetUp a different type from the base's, which is what
    // makes Create call it.
    void SetUp(ScriptObject* object) override {
        seen = object;
        ++calls;
    }
    ScriptObject* seen = nullptr;
    int calls = 0;
};
// Declares no SetUp, so &Plain::SetUp keeps the base's type and Create leaves the call out at
// compile time.
struct Plain : ManagedObjectHolderLarge {
    using ManagedObjectHolderLarge::ManagedObjectHolderLarge;
    int marker = 5;
};

TEST_F(Holders, LargeHolderRunsOnlyADeclaredSetUp) {
    Counting* counting = ManagedObjectHolderLarge_Create<Counting>(object_);
    EXPECT_EQ(1, counting->calls);
    EXPECT_EQ(object_, counting->seen);
    EXPECT_TRUE(ShortString_IsEmpty(counting->text));
    EXPECT_EQ(99, counting->text.label);
    EXPECT_EQ(99, counting->ids.label);
    EXPECT_EQ(0u, counting->ids.size());
    EXPECT_EQ(object_, counting->Target());
    Plain* plain = ManagedObjectHolderLarge_Create<Plain>(object_);
    EXPECT_EQ(5, plain->marker);
    EXPECT_EQ(2u, g_handles.size());
    ManagedObjectHolderLarge_Destroy(counting);
    ManagedObjectHolderLarge_Destroy(plain);
    EXPECT_TRUE(g_handles.empty());
}

TEST_F(Holders, NullObjectHoldsNothing) {
    ManagedObjectHolder* holder = ManagedObjectHolder_Create(nullptr);
    EXPECT_EQ(0u, holder->handle);
    EXPECT_EQ(nullptr, holder->Target());
    ManagedObjectHolder_Release(holder);
    EXPECT_TRUE(g_handles.empty());
}

}  // namespace
}  // namespace orrery
