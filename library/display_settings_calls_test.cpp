// The display settings entry points as scripts call them on a started
// library, over the engine's display object and a display table the test
// lays out.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "gfx/registry/settings_profile_table.h"
#include "gfx/render_settings.h"
#include "library/script_call_test_support.h"
#include "objects/global_settings_record.h"
#include "render/lighting/global_render_settings.h"
#include "scripting/managed_arrays.h"

namespace orrery {
namespace {

// Calls the display entry points by name through the script call path, then checks results in two
// places: the values handed back to the caller and the engine state behind them. That state is
// global (one display object, one display table, a settings record, a profile table and an
// installed manager), so tests would leak into one another without care. The fixture snapshots the
// display object and the table around each test; state outside those two is put back by the tests
// that swap it. Tests that need displays first reset the table, then fill rows and set the count,
// since the count decides which indices exist.
class DisplaySettingsCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        // Copied by value after the base setup has run, so the snapshot holds the state that setup
        // leaves behind.
        savedDisplay = *DisplayObject_Get();
        savedTable = g_displayTable;
    }
    void TearDown() override {
        *DisplayObject_Get() = savedDisplay;
        g_displayTable = savedTable;
        ScriptCallTest::TearDown();
    }
    // Builds one table row whose system size is twice its rendering size, so a check can tell
    // which of the two a call read. A row made with width 1280 answers 2560 for the system size
    // and 1280 for the rendering size.
    static DisplayRecord Entry(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t active = 1) {
        DisplayRecord e{};
        e.systemWidth = w * 2;
        e.systemHeight = h * 2;
        e.renderingWidth = w;
        e.renderingHeight = h;
        e.x = x;
        e.y = y;
        e.active = active;
        return e;
    }
    DisplayObject savedDisplay;
    DisplayTable savedTable;
};

TEST_F(DisplaySettingsCallsTest, TimeoutStoresNeverOrSystem) {
    // Only -1 reads back as itself; the other inputs, 0 included, collapse to -2, so the number of
    // seconds or units passed in is not kept.
    for (auto [value, stored] : {std::pair{5, -2}, std::pair{-1, -1}, std::pair{30, -2}, std::pair{0, -2}}) {
        Call<void>("Display_SetTimeout", int32_t{value});
        EXPECT_EQ(Call<int32_t>("Display_GetTimeout"), stored) << value;
    }
}

TEST_F(DisplaySettingsCallsTest, ModeFamilyAFollowsTheRequestedThenTheCurrentMode) {
    GlobalSettingsRecord* settings = GlobalSettingsRecord_Get();
    ASSERT_NE(settings, nullptr);
    // The settings record is not part of the fixture's snapshot, so this field is saved here and
    // written back after the loop.
    const int32_t savedPreferred = settings->preferredDisplayMode;
    DisplayObject* display = DisplayObject_Get();
    struct Case {
        int32_t requested, reported, preferred;
        uint8_t on;
        int32_t after;
    };
    // Modes 0 and 1 act as the family, 2 and 3 as outside it, and -1 as no pending request. A
    // pending request outranks the reported mode: in the first row the reported mode 1 is already
    // in the family, yet request 3 is what gets judged, so the call replaces it with 1. The
    // preferred value matters only when entering the family.
    const Case cases[] = {
        {3, 1, 7, 1, 1},    // a preferred value outside 0 and 1 asks for 1
        {3, 1, 0, 1, 0},    // the preferred mode when it is 0 or 1
        {-1, 3, 1, 1, 1},   // no request: the current mode decides
        {-1, 0, 1, 1, -1},  // already in the family: unchanged
        {1, 3, 1, 0, 3},    // leaving the family asks for mode 3
        {2, 3, 1, 0, 2},    // already outside: unchanged
    };
    // Each row sets all three inputs again, so no row depends on what the one before it left
    // behind.
    for (const Case& c : cases) {
        display->requestedMode = c.requested;
        display->reportedMode = c.reported;
        settings->preferredDisplayMode = c.preferred;
        Call<void>("Display_SetModeFamilyA", uint8_t{c.on});
        EXPECT_EQ(display->requestedMode, c.after) << c.requested << " " << c.reported;
    }
    settings->preferredDisplayMode = savedPreferred;

    display->reportedMode = 2;
    Call<void>("Display_RequestMode", int32_t{2});  // the current mode: no request
    EXPECT_EQ(display->requestedMode, 2);
    Call<void>("Display_RequestMode", int32_t{0});
    EXPECT_EQ(display->requestedMode, 0);
    // The pending request is 0 by now, a family mode, but the reported mode is still 2. The answer
    // therefore follows the reported mode alone.
    EXPECT_FALSE(Call<bool>("Display_IsReportedModeFamilyA"));
}

TEST_F(DisplaySettingsCallsTest, OrientationBitsAreSetAndClearedByMask) {
    DisplayObject_Get()->orientationMask = 0;
    // Setting 0x5 gives binary 101; clearing 0x4 then leaves 001. Bits outside the passed mask
    // keep their value.
    Call<void>("Display_SetOrientation", uint32_t{0x5}, uint8_t{1});
    Call<void>("Display_SetOrientation", uint32_t{0x4}, uint8_t{0});
    EXPECT_EQ(DisplayObject_Get()->orientationMask, 0x1u);
    // One shared bit is enough: 0x1 and 0x3 overlap in bit 0 although bit 1 is not set, while 0x1
    // and 0x6 share nothing.
    EXPECT_TRUE(Call<bool>("Display_HasOrientation", uint32_t{0x3}));
    EXPECT_FALSE(Call<bool>("Display_HasOrientation", uint32_t{0x6}));
}

TEST_F(DisplaySettingsCallsTest, DisplaysAnswerOnlyForIndicesInsideTheTable) {
    g_displayTable = DisplayTable{};
    g_displayTable.displays[0] = Entry(0, 0, 1920, 1080);
    g_displayTable.displays[1] = Entry(1920, 0, 1280, 1024);
    g_displayTable.displays[2] = Entry(-800, 200, 800, 600, 0);  // attached, not active
    g_displayTable.count = 3;
    // Differs on purpose from row 0's 1920 by 1080, so the later size query shows whether the
    // object or the table answered.
    DisplayObject_Get()->renderingWidth = 1600;
    DisplayObject_Get()->renderingHeight = 900;
    // Index 3 equals the count and is the first one past the end. For a refused index the outputs
    // are left alone, so the caller's -7 survives both size calls.
    for (int32_t index : {3, -1, 1000}) {
        int32_t w = -7, h = -7;
        Call<void>("Displays_GetSystemSize", index, &w, &h);
        Call<void>("Displays_GetRenderingSize", index, &w, &h);
        EXPECT_EQ(w, -7) << index;
        EXPECT_EQ(h, -7) << index;
        EXPECT_FALSE(Call<bool>("Displays_IsActive", index)) << index;
    }
    int32_t w = 0, h = 0;
    Call<void>("Displays_GetSystemSize", int32_t{1}, &w, &h);
    EXPECT_EQ(w, 2560);
    Call<void>("Displays_GetRenderingSize", int32_t{0}, &w, &h);  // the main display: the object's size
    EXPECT_EQ(w, 1600);
    EXPECT_EQ(h, 900);
    Call<void>("Displays_GetRenderingSize", int32_t{1}, &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_TRUE(Call<bool>("Displays_IsActive", int32_t{0}));
    EXPECT_TRUE(Call<bool>("Displays_IsActive", int32_t{1}));
    EXPECT_FALSE(Call<bool>("Displays_IsActive", int32_t{2}));

    // Rows count upward from the main display's bottom edge.
    struct Case {
        int32_t x, y, display, outX, outY;
    };
    // The points are matched against the table's rendering sizes, not the object's 1600 by 900.
    // For the third row, the second display is 1024 high and top-aligned with a main display of
    // 1080, so its bottom edge lies 56 rows up: 1078 - 56 = 1022, and 1930 - 1920 = 10. The point
    // at 1930, 30 falls under those 56 rows. The inactive display spans rows 280 to 880, so row
    // 300 is refused only because that display is off.
    const Case cases[] = {
        {10, 20, 0, 10, 20},
        {1919, 1078, 0, 1919, 1078},
        {1930, 1078, 1, 10, 1022},
        {1930, 30, 0, 0, 0},      // below the second display, beside the main one
        {-10, 300, 0, 0, 0},      // on the inactive display
        {5000, 5000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that a miss writes zeros to the outputs. A miss also returns 0, the
        // same number as the first display.
        int32_t outX = -1, outY = -1;
        EXPECT_EQ(Call<int32_t>("Displays_LocatePoint", c.x, c.y, &outX, &outY), c.display) << c.x << "," << c.y;
        EXPECT_EQ(outX, c.outX) << c.x << "," << c.y;
        EXPECT_EQ(outY, c.outY) << c.x << "," << c.y;
    }
    // The flip of rows needs the main display's height, so without a valid main index even a point
    // inside display 0 counts as a miss.
    g_displayTable.mainScreenDisplay = 3;  // outside the table
    int32_t outX = -1, outY = -1;
    EXPECT_EQ(Call<int32_t>("Displays_LocatePoint", int32_t{10}, int32_t{10}, &outX, &outY), 0);
    EXPECT_EQ(outX, 0);
    EXPECT_EQ(outY, 0);
}

TEST_F(DisplaySettingsCallsTest, RequestsAndRecordsAreStoredAndCopiedOut) {
    // The rate travels as a fraction, 60000 / 1001 or about 59.94, so it is stored without
    // rounding.
    const DisplayRefreshRecord refresh{60000, 1001};
    Call<void>("Display_RequestResolution", int32_t{800}, int32_t{600}, int32_t{3}, &refresh);
    const DisplayObject* display = DisplayObject_Get();
    EXPECT_EQ(display->requestedWidth, 800);
    EXPECT_EQ(display->requestedHeight, 600);
    EXPECT_EQ(display->requestedMode, 3);
    EXPECT_EQ(display->requestedRefresh.denominator, 1001u);

    DisplayObject_Get()->rectangle[2] = 640;
    float rect[4] = {};
    Call<void>("Display_GetRectangle", rect);
    EXPECT_EQ(rect[2], 640.0f);
    // Reuses the array that still holds 640 from the stored rectangle; this call builds its answer
    // from the origin and the object's current width instead.
    Call<void>("Display_GetScreenRect", rect);
    EXPECT_EQ(rect[0], 0.0f);
    EXPECT_EQ(rect[2], static_cast<float>(display->Width()));

    int32_t buffer[2] = {1, 2};
    ScriptOutArray modes{buffer, 2, 0};
    Call<void>("Display_EmptyModeList", &modes);
    EXPECT_EQ(modes.length, 0);
    EXPECT_EQ(modes.status, kBindingArrayEmpty);
}

// The display description as scripts hold it.
struct ManagedDisplayInfo {
    // A reference to a runtime string, not owned text, so whoever holds this struct must keep the
    // field rooted while the runtime may need it. The struct is passed by address and filled in
    // place, so field order and widths are part of the contract.
    ScriptObject* name;
    int32_t width;
    int32_t height;
};

TEST_F(DisplaySettingsCallsTest, DisplayRecordsDescribeTheMainDisplay) {
    g_displayTable = DisplayTable{};
    // The -1 fill proves that an empty table yields written zeros rather than an untouched record.
    int32_t record16[4] = {-1, -1, -1, -1};
    Call<void>("Display_GetRecord16", record16);  // no main display in the table yet
    EXPECT_EQ(record16[0], 0);
    EXPECT_EQ(record16[3], 0);
    g_displayTable.displays[0] = Entry(0, 0, 1920, 1080);
    g_displayTable.displays[1] = Entry(1920, 40, 1280, 1024);
    g_displayTable.count = 2;
    // Picking row 1, with its nonzero origin, shows that the record follows the main index and not
    // simply the first row. Its size is the rendering size, 1280 by 1024, not the doubled system
    // size.
    g_displayTable.mainScreenDisplay = 1;
    Call<void>("Display_GetRecord16", record16);
    EXPECT_EQ(record16[0], 1920);
    EXPECT_EQ(record16[1], 40);
    EXPECT_EQ(record16[2], 1280);
    EXPECT_EQ(record16[3], 1024);

    DisplayObject* display = DisplayObject_Get();
    display->currentRefresh = {144, 1};
    DisplayRefreshRecord refresh{};
    Call<void>("Display_GetRecord8", &refresh);
    EXPECT_EQ(refresh.numerator, 144u);
    EXPECT_EQ(refresh.denominator, 1u);

    display->name = "Panel \xE2\x84\xA2";  // a name beyond ASCII crosses as UTF-16 and back
    ManagedDisplayInfo info{nullptr, -1, -1};
    // The root is the address of the field, so it also covers the string assigned to it further
    // down. It has to be removed before this stack struct goes away.
    runtime->AddRoot(&info.name);
    Call<void>("Display_GetInfoRecord", &info);
    ASSERT_NE(info.name, nullptr);
    EXPECT_EQ(StandInRuntime::StringUtf8(info.name), display->name);
    EXPECT_EQ(info.width, display->Width());
    EXPECT_EQ(info.height, display->Height());

    // Set from a record: its size and the pointed mode are requested; the
    // display's name stays its own.
    info.name = runtime->NewStringFromUtf8("Other");
    info.width = 1024;
    info.height = 768;
    const int32_t mode = 2;
    Call<void>("Display_SetFromRecord", &info, &mode);
    Call<void>("Display_SetFromRecord", &info, static_cast<const int32_t*>(nullptr));  // nothing to read: nothing changes
    runtime->RemoveRoot(&info.name);
    EXPECT_EQ(display->requestedWidth, 1024);
    EXPECT_EQ(display->requestedHeight, 768);
    EXPECT_EQ(display->requestedMode, 2);
    EXPECT_EQ(display->name, "Panel \xE2\x84\xA2");

    // A settings object needs a platform window to apply to: nothing changes.
    std::vector<EngineObject*> made;
    Call<void>("Display_SetFromManaged", NewWrappedObject(made, 58));
    Call<void>("Display_SetFromManaged", static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(display->requestedWidth, 1024);
    // The engine objects behind the wrappers were gathered in the vector, and this test destroys
    // them once the last call using them is done.
    for (EngineObject* object : made) Object_Destroy(object);
}

TEST_F(DisplaySettingsCallsTest, OverrideValueElseTheCurrentProfiles) {
    SettingsProfileTable* table = SettingsProfileTable_Global();
    ASSERT_NE(table, nullptr);
    SettingsProfileEntry* profile = SettingsProfileTable_Current(table);
    ASSERT_NE(profile, nullptr);
    profile->I1 = 3;
    DisplayObject_Get()->overrideValue = 0;
    EXPECT_EQ(Call<int32_t>("Display_GetOverrideOrProfileValue"), 3);
    // Zero means no override; a negative value still counts as one, so the test is for nonzero and
    // not for positive.
    DisplayObject_Get()->overrideValue = -5;
    EXPECT_EQ(Call<int32_t>("Display_GetOverrideOrProfileValue"), -5);

    // No usable profile: 0, read from nowhere.
    DisplayObject_Get()->overrideValue = 0;
    const int32_t savedIndex = table->currentIndex;
    // An index equal to the count is one past the last profile. The profile still holds 3, so an
    // answer of 0 shows that it was not read.
    table->currentIndex = static_cast<int32_t>(table->profiles.count);
    EXPECT_EQ(Call<int32_t>("Display_GetOverrideOrProfileValue"), 0);
    table->currentIndex = savedIndex;
    // The swap returns the previous table, which must be installed again because the fixture does
    // not restore it.
    SettingsProfileTable* saved = SettingsProfileTable_SetGlobal(nullptr);
    EXPECT_EQ(Call<int32_t>("Display_GetOverrideOrProfileValue"), 0);
    SettingsProfileTable_SetGlobal(saved);

    Call<void>("Display_ForwardSetting", int32_t{42});
    EXPECT_EQ(GlobalRenderSettings_DisplayValue(), 42);
}

// A display manager that records what it is asked.
class RecordingDisplayManager : public DisplayManager {
public:
    // Keeps the pointers without reading through them, so the test can compare the addresses that
    // were passed on.
    void Activate(int32_t display, int32_t* first, int32_t* second) override {
        activated.push_back(display);
        firstArg = first;
        secondArg = second;
    }
    void OperationA() override { ++operationsA; }
    void OperationB() override { ++operationsB; }
    std::vector<int32_t> activated;
    int32_t* firstArg = nullptr;
    int32_t* secondArg = nullptr;
    int operationsA = 0;
    int operationsB = 0;
};

TEST_F(DisplaySettingsCallsTest, SwitchOnReachesTheManagerOnlyForDisplaysOfTheTable) {
    DisplaySwitchRecord a{1, 2};
    DisplaySwitchRecord b{3, 4};
    // The three calls below cover the case without a manager, so none may be installed at this
    // point.
    ASSERT_EQ(DisplayManager_Get(), nullptr);
    Call<void>("Displays_SwitchOn", int32_t{0}, &a, &b);  // no manager: nothing to do
    Call<void>("Displays_ForwardA");
    Call<void>("Displays_ForwardB");

    RecordingDisplayManager manager;
    // The manager is a local object and only its address is installed; it must be uninstalled
    // before the test returns, or the global would point at a dead object.
    DisplayManager_Install(&manager);
    g_displayTable = DisplayTable{};
    g_displayTable.count = 2;
    // Index 2 equals the count, and 1 << 30 is so large that its byte offset into the rows would
    // not fit in 32 bits. All three must be turned away before the manager is called.
    for (int32_t index : {2, -1, 1 << 30}) Call<void>("Displays_SwitchOn", index, &a, &b);
    // The index is valid here; the missing second record alone stops the call.
    Call<void>("Displays_SwitchOn", int32_t{1}, &a, static_cast<DisplaySwitchRecord*>(nullptr));
    EXPECT_TRUE(manager.activated.empty());
    Call<void>("Displays_SwitchOn", int32_t{1}, &a, &b);
    ASSERT_EQ(manager.activated, std::vector<int32_t>{1});
    // The manager receives the address of the second field inside each caller's record, not a
    // copy, so what it writes there lands directly in a and b.
    EXPECT_EQ(manager.firstArg, &a.second);
    EXPECT_EQ(manager.secondArg, &b.second);
    // One call to A against two to B, so crossed forwarding would show in the counts.
    Call<void>("Displays_ForwardA");
    Call<void>("Displays_ForwardB");
    Call<void>("Displays_ForwardB");
    EXPECT_EQ(manager.operationsA, 1);
    EXPECT_EQ(manager.operationsB, 2);
    DisplayManager_Install(nullptr);
}

}  // namespace
}  // namespace orrery
