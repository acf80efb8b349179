/*
 * Runs the handle checks on pool entries and on a record on the stack, and compares the exception
 * class of each refusal. Every case goes through the fixture's Check, which turns an accepted
 * handle into an empty string, so one table can list accepted and refused handles side by side.
 */
#include "scripting/versioned_handle.h"

#include <gtest/gtest.h>

#include <string>

#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

constexpr MemoryLabel kPoolLabel = 91;

class VersionedHandleTest : public ::testing::Test {
protected:
    void SetUp() override { HandleEntryPool_Init(&pool, kPoolLabel); }
    void TearDown() override { HandleEntryPool_Destroy(&pool); }
    // The exception class of the check's error, empty when it passed.
    template <class Handle>
    std::string Check(Handle handle) {
        ScriptError error{};
        const bool valid = VersionedHandle_Check(&handle, &error);
        // The verdict and the error must agree; the class name below is read through the exception
        // that a refusal has to set.
        EXPECT_EQ(valid, error.exception == nullptr);
        return valid ? std::string() : StandInRuntime::ClassName(error.exception->klass);
    }
    // Constructed before the pool and destroyed after it, so the runtime exists through SetUp, the
    // test body and TearDown.
    StandInRuntime runtime;
    HandleEntryPool pool;
};

TEST_F(VersionedHandleTest, TheVersionWithoutBitZeroDecides) {
    HandleEntry* entry = HandleEntryPool_Acquire(&pool);
    // With the entry at 6, a handle version of 7 becomes 7 & ~1 = 6 and passes, while 8 and 4 are
    // already even and differ.
    entry->version = 6;
    struct Case {
        NodeHandle handle;
        const char* expected;
    };
    const Case cases[] = {
        {{entry, 6}, ""},
        {{entry, 7}, ""},  // bit 0 is the handle's own
        {{entry, 8}, "System.ArgumentException"},
        {{entry, 4}, "System.ArgumentException"},
        {kNullNodeHandle, "System.NullReferenceException"},
        {{nullptr, 6}, "System.ArgumentException"},  // never read
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check(c.handle), c.expected) << "entry " << c.handle.entry << " version " << c.handle.version;
}

TEST_F(VersionedHandleTest, SlotRecordHandlesFollowTheSameRule) {
    int object = 0;
    VersionedRecord record{&object, 6};
    struct Case {
        VersionedHandle handle;
        const char* expected;
    };
    // Version 0 with a real record is refused as an argument error: only the whole null pair
    // counts as a null reference.
    const Case cases[] = {
        {{&record, 6}, ""},
        {{&record, 7}, ""},
        {{&record, 8}, "System.ArgumentException"},
        {{&record, 0}, "System.ArgumentException"},
        {kNullVersionedHandle, "System.NullReferenceException"},
        {{nullptr, 6}, "System.ArgumentException"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check(c.handle), c.expected) << "record " << c.handle.record << " version " << c.handle.version;
}

TEST_F(VersionedHandleTest, AReleasedAndReacquiredEntryRefusesItsOldHandles) {
    HandleEntry* entry = HandleEntryPool_Acquire(&pool);
    int object = 0;
    entry->target = &object;
    const NodeHandle old = NodeHandle_FromEntry(entry);
    EXPECT_EQ(Check(old), "");
    HandleEntryPool_Release(&pool, entry);
    EXPECT_EQ(entry->target.load(), nullptr);
    HandleEntry* again = HandleEntryPool_Acquire(&pool);
    // The rest depends on getting the same address back, since only then does the version alone
    // tell the old handle from the new one.
    ASSERT_EQ(again, entry);  // recycled, not freed
    EXPECT_EQ(Check(old), "System.ArgumentException");
    EXPECT_EQ(Check(NodeHandle_FromEntry(again)), "");
    // An odd entry version could match no handle, because the comparison clears bit 0 on the
    // handle's side only.
    EXPECT_EQ(again->version % 2, 0u);
}

}  // namespace
}  // namespace orrery
