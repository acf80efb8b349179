// The cursor's image cache, visibility and lock mode as scripts set them on
// a started library, seen through the platform's cursor calls.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/targets/cursor_image_cache.h"
#include "gfx/targets/screen_manager.h"
#include "library/script_call_test_support.h"
#include "math/geometry_constants.h"
#include "platform/cursor.h"

namespace orrery {
namespace {

// Calls the cursor's script entry points by name and compares three places with each other: the
// cache's current record, the screen manager's fields and the counters kept by the platform's
// cursor layer. The screen manager and the lock switch are global, so the fixture puts both back
// after each test. Images are wrapped engine objects gathered in a list that the fixture destroys.
// Counter checks are either totals since set-up or differences from a snapshot taken inside the
// test.
constexpr uint16_t kLabel = 58;

class CursorCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        // Runs after the base set-up, so the totals in a test body start from zero whatever the
        // library's start did.
        Platform_CursorResetState();
    }
    void TearDown() override {
        // The images go while the base fixture is still up; its own tear-down comes last.
        for (EngineObject* object : made) Object_Destroy(object);
        ScreenManager_Reset();
        g_cursorLockDisabled = 0;
        ScriptCallTest::TearDown();
    }
    // The hot spot crosses as a pointer to two floats, x first, and the array lives only for the
    // length of the call.
    void SetImage(ScriptObject* image, float x, float y, int32_t mode) {
        const float hotspot[2] = {x, y};
        Call<void>("Cursor_SetImage", image, hotspot, mode);
    }
    static CursorImageCache* Cache() { return CursorImageCache_Get(); }
    // This is the cache's choice, not what the platform shows. The two differ while the cursor is
    // hidden, and the handle is null when the default record is current.
    static void* Current() { return Cache()->currentRecord.handle; }

    std::vector<EngineObject*> made;
};

TEST_F(CursorCallsTest, AnImageKeepsItsHandleWhileTheHotSpotHolds) {
    ScriptObject* image = NewWrappedObject(made, kLabel);
    SetImage(image, 2, 3, 0);
    void* first = Current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Platform_CursorState().current, first);  // shown: the cursor is shown from the start
    EXPECT_EQ(Cache()->currentRecord.imageId, made[0]->instanceId);

    SetImage(image, 2, 3 + kAxisEpsilon / 2, 0);  // within the tolerance: the same handle
    EXPECT_EQ(Current(), first);
    EXPECT_EQ(Platform_CursorState().created, 1u);

    // Half a unit in x is beyond the tolerance, so the handle is rebuilt inside the same entry:
    // created goes from 1 to 2, destroyed to 1, and the entry count stays 1.
    SetImage(image, 2.5f, 3, 0);  // moved: a new handle replaces the old one
    EXPECT_NE(Current(), nullptr);
    EXPECT_EQ(Platform_CursorState().created, 2u);
    EXPECT_EQ(Platform_CursorState().destroyed, 1u);
    EXPECT_EQ(Cache()->entries.count, 1u);

    // The hot spot is null as well, so this path must not read through it.
    Call<void>("Cursor_SetImage", static_cast<ScriptObject*>(nullptr), static_cast<const float*>(nullptr), 0);
    EXPECT_EQ(Current(), nullptr);  // the default record: the system's arrow
    EXPECT_EQ(Platform_CursorState().current, nullptr);

    // While the cursor is not shown the choice is kept but not handed over.
    ScreenManager_Get()->cursorShown = 0;
    // Taken after the null image was handed over, so the check below sees only the next call.
    const uint32_t madeCurrent = Platform_CursorState().madeCurrent;
    SetImage(image, 2.5f, 3, 0);
    EXPECT_NE(Current(), nullptr);
    EXPECT_EQ(Platform_CursorState().madeCurrent, madeCurrent);
}

TEST_F(CursorCallsTest, AnEntryWhoseImageIsGoneIsReplacedOnlyInModeOne) {
    const struct {
        int32_t mode;
        bool replaced;
    } kCases[] = {{0, false}, {1, true}, {2, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.mode);
        std::vector<EngineObject*> gone;
        NewWrappedObject(gone, kLabel);
        const int32_t goneId = gone[0]->instanceId;
        SetImage(runtime->Keep(InstanceId_ToManagedWrapper(goneId)), 1, 1, c.mode);
        // Destroying the image leaves its cache entry behind; that stale entry is what the modes
        // treat differently.
        Object_Destroy(gone[0]);
        // A later object under the destroyed image's id and name finds its entry.
        ScriptObject* later = NewWrappedObject(made, kLabel);
        EngineObject* native = made.back();
        const int32_t ownId = native->instanceId;
        native->instanceId = goneId;
        // Copied by value because the counters keep growing over the three cases. In mode 1 both
        // differences are 1, in modes 0 and 2 both are 0.
        const PlatformCursorState before = Platform_CursorState();
        SetImage(later, 1, 1, c.mode);
        // The borrowed id is needed for one call only. The object gets its own id back before the
        // fixture destroys it.
        native->instanceId = ownId;
        EXPECT_EQ(Platform_CursorState().destroyed - before.destroyed, c.replaced ? 1u : 0u);
        EXPECT_EQ(Platform_CursorState().created - before.created, c.replaced ? 1u : 0u);
    }
}

TEST_F(CursorCallsTest, AFullCacheEvictsFromTheFrontBeforeItInserts) {
    for (uint32_t i = 0; i < kCursorCacheLimit; ++i) SetImage(NewWrappedObject(made, kLabel), 0, 0, 2);
    ASSERT_EQ(Cache()->entries.count, kCursorCacheLimit);  // every image has a key of its own
    ASSERT_EQ(Platform_CursorState().released, 0u);
    const CursorImageMap::Bucket* front = &*Cache()->entries.begin();
    // The key is copied out now, because the next call removes this bucket from the map.
    const uint32_t frontKey = front->key;

    ScriptObject* newcomer = NewWrappedObject(made, kLabel);
    SetImage(newcomer, 0, 0, 2);
    EXPECT_EQ(Platform_CursorState().released, 1u);  // down to 499 through the eviction call
    // Eviction counts as released, while replacing a handle within an entry counts as destroyed.
    EXPECT_EQ(Platform_CursorState().destroyed, 0u);
    // 500 goes down to 499 and back to 500, so the map does not grow past its limit.
    EXPECT_EQ(Cache()->entries.count, kCursorCacheLimit);
    EXPECT_EQ(Cache()->entries.Find(frontKey), Cache()->entries.End());
    EXPECT_EQ(Platform_CursorState().current, Current());
    EXPECT_EQ(Cache()->currentRecord.imageId, made.back()->instanceId);
}

TEST_F(CursorCallsTest, VisibilityIsNormalisedAndHandedToTheSystem) {
    EXPECT_EQ(Call<uint8_t>("Cursor_GetVisible"), 1);
    Call<void>("Cursor_SetVisible", false);
    EXPECT_EQ(Call<uint8_t>("Cursor_GetVisible"), 0);
    EXPECT_FALSE(Platform_CursorState().shown);
    EXPECT_EQ(ScreenManager_Get()->cursorShown, 0);
    Call<void>("Cursor_SetVisible", true);
    EXPECT_EQ(Call<uint8_t>("Cursor_GetVisible"), 1);
    EXPECT_TRUE(Platform_CursorState().shown);
}

TEST_F(CursorCallsTest, LockRequestsApplyUnlessDisabledForcedOrLeftToAFocusedWindow) {
    // The requested column is what a script reads back, the applied one is what is in force. With
    // focus, a request for 2 reads back as 2 while 0 stays applied; when locking is disabled the
    // request is dropped and both are 0.
    const struct {
        const char* name;
        uint8_t disabled, focused;
        int32_t forced, request;
        int32_t requested, applied;  // afterwards
        bool handedOver;
    } kCases[] = {
        {"applied at once", 0, 0, 0, 1, 1, 1, true},
        {"disabled: mode 0, as applied", 1, 0, 0, 2, 0, 0, false},
        {"a focused window takes it later", 0, 1, 0, 2, 2, 0, false},
        {"forced free", 0, 0, 1, 2, 2, 0, false},
        {"forced free, focused", 0, 1, 1, 2, 2, 0, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Without a fresh start, a mode applied by one row could pass for the result of the next.
        ScreenManager_Reset();
        Platform_CursorResetState();
        ScreenManager* screen = ScreenManager_Get();
        g_cursorLockDisabled = c.disabled;
        screen->hasFocus = c.focused;
        screen->lockForced = c.forced;
        // Written straight to the field, so the platform still records the cursor as shown. Only a
        // lock change that is handed over passes the hidden state on, which makes shown turn false
        // in the first row alone.
        screen->cursorShown = 0;
        Call<void>("Cursor_SetLockMode", c.request);
        EXPECT_EQ(Call<int32_t>("Cursor_GetLockMode"), c.requested);
        EXPECT_EQ(screen->appliedLockMode, c.applied);
        EXPECT_EQ(Platform_CursorState().lockMode, c.handedOver ? c.applied : 0);
        // The visibility in force follows a lock change.
        EXPECT_EQ(Platform_CursorState().shown, !c.handedOver);
    }
    // A forced lock that is lifted applies the request made meanwhile.
    g_cursorLockDisabled = 0;
    ScreenManager* screen = ScreenManager_Get();
    // The last row left both the forced lock and the focus set, and either one would hold the
    // request back.
    screen->lockForced = 0;
    screen->hasFocus = 0;
    // The stored request is already 2 from the last row, yet the call must still act, because the
    // applied mode is 0.
    Call<void>("Cursor_SetLockMode", 2);
    EXPECT_EQ(screen->appliedLockMode, 2);
    EXPECT_EQ(Platform_CursorState().lockMode, 2);
    Call<void>("Cursor_SetLockMode", 0);
    EXPECT_EQ(Platform_CursorState().lockMode, 0);
}

}  // namespace
}  // namespace orrery
