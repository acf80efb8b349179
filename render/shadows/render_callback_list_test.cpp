/*
 * Runs the callback list with small functions that append a word to a log, so that call order,
 * arguments and removals show up as a list of strings. The fixture owns the list and the log, and
 * points two globals at them because plain function pointers cannot capture. Separate tests cover
 * the power-of-two rounding and the life of the engine object.
 */
#include "render/shadows/render_callback_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/memory/allocator_hub.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

struct CallLog {
    std::vector<std::string> calls;
};
CallLog* g_log = nullptr;
RenderCallbackList* g_list = nullptr;

// Made-up addresses that are only compared, never dereferenced.
void* const kObject = reinterpret_cast<void*>(0x10);
void* const kContext = reinterpret_cast<void*>(0x20);

void Plain(void* object, void* context) {
    g_log->calls.push_back(object == kObject && context == kContext ? "plain" : "plain-wrong-args");
}
void WithData(void* user, void* object, void* context) {
    // The user data is the address of a test's local string, which must outlive the invoke.
    g_log->calls.push_back(object == kObject && context == kContext ? *static_cast<std::string*>(user)
                                                                    : "data-wrong-args");
}
void RemovesPlain(void*, void*) {
    g_log->calls.push_back("remover");
    RenderCallbackList_Remove(g_list, Plain);
}

struct RenderCallbackListTest : ::testing::Test {
    RenderCallbackListTest() {
        // The list has to be initialised before anything is added; the globals are set again here
        // for each test, as the previous fixture is gone.
        CallbackList_Init(&list);
        g_log = &log;
        g_list = &list;
    }
    RenderCallbackList list;
    CallLog log;
};

TEST_F(RenderCallbackListTest, InvokePassesUserDataOnlyToEntriesThatHaveIt) {
    std::string name = "data";
    RenderCallbackList_Add(&list, Plain);
    RenderCallbackList_Add(&list, WithData, &name);
    RenderCallbackList_Invoke(&list, kObject, kContext);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"plain", "data"}));
}

TEST_F(RenderCallbackListTest, RemovalDuringInvokeKeepsTheLoopAndCompactsAfter) {
    std::string name = "after";
    // The remover goes first so that Plain, at index 1, is still waiting for its turn when it is
    // removed.
    RenderCallbackList_Add(&list, RemovesPlain);
    RenderCallbackList_Add(&list, Plain);
    RenderCallbackList_Add(&list, WithData, &name);
    RenderCallbackList_Invoke(&list, kObject, kContext);
    // Plain was cleared before its turn; the entry after it still ran.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"remover", "after"}));
    // Three entries less the removed one leave 2, and the cleared flag and pointer show that the
    // deferred compaction has finished.
    EXPECT_EQ(list.count, 2u);
    EXPECT_EQ(list.removalPending, 0);
    EXPECT_EQ(list.invoking, nullptr);
    log.calls.clear();
    // On this run the remover finds no Plain left to remove, which must not disturb the entries
    // that remain.
    RenderCallbackList_Invoke(&list, kObject, kContext);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"remover", "after"}));
}

TEST_F(RenderCallbackListTest, RemoveLeavesEntriesWithUserDataAlone) {
    std::string name = "data";
    // Stores Plain's address with user data, so only the data tells it apart from a plain entry.
    // It is never invoked here, because its real signature takes two arguments.
    RenderCallbackList_Add(
        &list, reinterpret_cast<RenderCallbackWithDataFn>(reinterpret_cast<void (*)()>(Plain)), &name);
    RenderCallbackList_Remove(&list, Plain);
    EXPECT_EQ(list.count, 1u);
}

TEST_F(RenderCallbackListTest, AddingPastCapacityReportsAndChangesNothing) {
    // The same function fills every slot, which also shows that duplicates are kept as separate
    // entries.
    for (uint32_t i = 0; i < kCallbackListCapacity; ++i) RenderCallbackList_Add(&list, Plain);
    // Starts after the filling, so the one report counted comes from the rejected add.
    LogCapture capture;
    // A different function from the filler, so had it been stored, "remover" would appear in the
    // log below.
    RenderCallbackList_Add(&list, RemovesPlain);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].instanceId, -1);
    EXPECT_EQ(list.count, kCallbackListCapacity);
    RenderCallbackList_Invoke(&list, kObject, kContext);
    EXPECT_EQ(log.calls, std::vector<std::string>(kCallbackListCapacity, "plain"));
}

TEST(NearestPowerOfTwoTest, RoundsToTheNearerPowerWithTiesDown) {
    // 12 lies 4 from both 8 and 16 and goes down, while 13 is 3 from 16 and 5 from 8. The last
    // case is nearest to 2^32, which does not fit, so it falls back to 2^31.
    const struct {
        uint32_t in, out;
    } cases[] = {{0, 0},
                 {1, 1},
                 {2, 2},
                 {3, 2},
                 {6, 4},
                 {7, 8},
                 {12, 8},
                 {13, 16},
                 {16, 16},
                 {0x80000000u, 0x80000000u},
                 {0xFFFFFFFFu, 0x80000000u}};
    for (const auto& c : cases) EXPECT_EQ(NearestPowerOfTwo(c.in), c.out) << c.in;
}

TEST(RenderObject432Test, CreatedZeroedWithClassBitsSetAndFreedByItsLabel) {
    constexpr uint16_t kLabel = 0x2A5;
    // Compared as a difference, since other blocks may already be live under this label.
    const int64_t before = AllocatorHub_LabelStats(kLabel).blocks;
    RenderObject432* object = RenderObject432_Create(kLabel);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, before + 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(object) % 8, 0u);
    // The label fills the low bits: 0xFFE00000 | 0x2A5 is 0xFFE002A5.
    EXPECT_EQ(object->headerWord, 0xFFE002A5u);
    EXPECT_EQ(object->instanceId, 0);
    for (const uint64_t word : object->words) EXPECT_EQ(word, 0u);
    Object_Destroy(object);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, before);
}

}  // namespace
}  // namespace orrery
