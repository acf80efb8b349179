// Handle registries and backend handles as scripts use them through a
// started library: counted handles per object, the many-object form, the
// selector mask, registry slots and the shared draw constants, string lists,
// and the small capability, switch and render-loop entry points beside them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "bindings/gfx/handle_registry_bindings.h"
#include "core/containers/callback_list.h"
#include "core/memory/memory_label.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/registry/handle_registry.h"
#include "gfx/registry/handle_registry_dispatch.h"
#include "gfx/render_settings.h"
#include "library/script_call_test_support.h"
#include "objects/identity/engine_object.h"
#include "render/loop/render_loop_services.h"
#include "render/loop/string_list.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "services/frame/time_service.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The tests call entry points by name through Call, as a script would, and then read the native
// records behind them to see what the call really did. HandleRegistryCallsTest holds the recording
// device, the registries and native objects a test makes, and copies of two global records that
// many calls write to. StringListCallsTest builds on it with a managed element class and one list.
// Global state outside those two records is put back in the body of the test that changes it, so a
// new test must do the same.
constexpr uint16_t kLabel = 58;

// Shared state for the registry tests. A registry or object made through the helpers is recorded
// here and destroyed in TearDown, so a test that destroys a registry early has to go through
// Destroy to keep the record true.
class HandleRegistryCallsTest : public ScriptCallTest {
protected:
    // The base SetUp runs first because the device is taken from the running library. The cast
    // gives null for any other kind of device, and the assertion then stops the test before it can
    // use one.
    void SetUp() override {
        ScriptCallTest::SetUp();
        device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
        ASSERT_NE(device, nullptr);
        savedCaps = g_capabilityRecord;
        savedLoop = g_renderLoopState;
    }
    // Runs in the reverse order of SetUp: the registries go through a script call, so the library
    // must still be up, and the base TearDown comes last. The two global records are written back
    // whole, which lets tests set their fields freely.
    void TearDown() override {
        for (HandleRegistry* registry : registries) Call<void>("HandleRegistry_Destroy", registry);
        for (EngineObject* object : made) Object_Destroy(object);
        g_capabilityRecord = savedCaps;
        g_renderLoopState = savedLoop;
        ScriptCallTest::TearDown();
    }
    // The 7 passed here comes back as the registry's userValue, which the slot test reads.
    HandleRegistry* NewRegistry() {
        registries.push_back(Call<HandleRegistry*>("HandleRegistry_Create", static_cast<ScriptObject*>(nullptr),
                                                   uint64_t{7}));
        return registries.back();
    }
    // Takes the registry off the list as well, since destroying the same address again in TearDown
    // would raise. The caller's own pointer still holds the old address afterwards.
    void Destroy(HandleRegistry* registry) {
        Call<void>("HandleRegistry_Destroy", registry);
        std::erase(registries, registry);
    }
    ScriptObject* NewWrapped() { return NewWrappedObject(made, kLabel); }
    // The array is of the runtime's 32-bit integer class, so the unsigned handles are copied in as
    // raw bits. An empty vector may have a null data pointer, hence the test before the copy.
    ScriptObject* HandleArray(std::vector<uint32_t> values) {
        ScriptObject* array =
            runtime->Keep(runtime->NewArray(runtime->int32Class(), static_cast<uint32_t>(values.size())));
        if (!values.empty()) std::memcpy(ScriptArray_Data(array), values.data(), values.size() * sizeof(uint32_t));
        return array;
    }
    // Copies the whole array out as unsigned values, so later calls on the array do not change
    // what a test has already read.
    static std::vector<uint32_t> Handles(ScriptObject* array) {
        const auto* data = reinterpret_cast<const uint32_t*>(ScriptArray_Data(array));
        return {data, data + ScriptArray_RawLength(array)};
    }
    // Starts from 0xDEAD so that a call which writes 0, as it does for a null object, can be told
    // from a call which writes nothing.
    uint32_t Resource(HandleRegistry* registry, ScriptObject* object) {
        uint32_t handle = 0xDEAD;
        Call<void>("BackendHandle_GetOrCreateResource", registry, object, &handle);
        return handle;
    }
    // Gives -1 when the handle has no record, a value that cannot be mistaken for a count of 0.
    static int32_t Count(HandleRegistry* registry, uint32_t handle) {
        const auto* record = static_cast<const BackendHandleRecord*>(HandleRegistry_LookupA(registry->resources, handle));
        return record != nullptr ? record->registrationCount : -1;
    }

    RecordingGraphicsDevice* device = nullptr;
    // Registries still to be destroyed; an entry leaves the list when a test calls Destroy.
    std::vector<HandleRegistry*> registries;
    std::vector<EngineObject*> made;
    CapabilityRecord savedCaps;
    RenderLoopServiceState savedLoop;
};

// Follows one count by hand: two requests for a make it 2, the refreshing form makes it 3, and one
// release brings it back to 2. Object b gets its own record, which starts at 1.
TEST_F(HandleRegistryCallsTest, AnObjectKeepsOneHandleWhoseCountRisesWithEveryRequest) {
    HandleRegistry* registry = NewRegistry();
    ScriptObject* a = NewWrapped();
    ScriptObject* b = NewWrapped();
    const uint32_t first = Resource(registry, a);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(Resource(registry, a), first);
    EXPECT_EQ(Count(registry, first), 2);
    const auto* record = static_cast<const BackendHandleRecord*>(HandleRegistry_LookupA(registry->resources, first));
    // The record keeps the id unsigned while the object's is signed, so the cast makes the two
    // comparable for negative ids too.
    EXPECT_EQ(static_cast<int32_t>(record->sourceId), ManagedToNativeObject(a)->instanceId);
    const uint32_t second = Resource(registry, b);
    EXPECT_NE(second, first);
    EXPECT_EQ(Count(registry, second), 1);
    // A null object is answered with handle 0, which is really written over the 0xDEAD that
    // Resource starts from.
    EXPECT_EQ(Resource(registry, nullptr), 0u);

    // The refreshing form answers from the same entry.
    uint32_t again = 0;
    Call<void>("BackendHandle_GetOrCreateResourceRefreshed", registry, a, &again);
    EXPECT_EQ(again, first);
    EXPECT_EQ(Count(registry, first), 3);
    Call<void>("BackendHandle_ForwardReleaseResource", registry, &first);
    EXPECT_EQ(Count(registry, first), 2);

    // Without a native resource a resource handle is never live; geometry
    // handles answer their object while registered.
    EXPECT_EQ(Call<ScriptObject*>("BackendHandle_LookupResource", registry, first), nullptr);
    uint32_t geometry = 0;
    Call<void>("BackendHandle_GetOrCreateGeometry", registry, b, &geometry);
    EXPECT_NE(geometry, 0u);
    EXPECT_EQ(Call<ScriptObject*>("BackendHandle_LookupGeometry", registry, geometry), b);
    // None of these was handed out: 0 is the answer for a null object, geometry + 1 is the
    // neighbour of a live handle, and the last two are far above it. Each must give null from both
    // lookups.
    for (const uint32_t unknown : {0u, geometry + 1, 0xFFFFFu, 0x100000u}) {
        SCOPED_TRACE(unknown);
        LogCapture log;  // an out-of-range handle is reported
        EXPECT_EQ(Call<ScriptObject*>("BackendHandle_LookupGeometry", registry, unknown), nullptr);
        EXPECT_EQ(Call<ScriptObject*>("BackendHandle_LookupResource", registry, unknown), nullptr);
    }
}

// Covers three outcomes: a full write, an output array that is too short, and an element of the
// wrong type. The outputs start from known values, so that an untouched position shows.
TEST_F(HandleRegistryCallsTest, TheManyFormWritesEveryPositionOrNothing) {
    HandleRegistry* registry = NewRegistry();
    ScriptObject* a = NewWrapped();
    ScriptObject* b = NewWrapped();
    const uint32_t handleOfA = Resource(registry, a);
    ScriptObject* handles = HandleArray({9, 9, 9});
    // a already has a handle, so its position repeats that handle and its count goes from 1 to 2.
    // The null gets 0 over the 9 that was there, and b gets a new handle.
    Call<void>("BackendHandle_GetOrCreateManyResource", registry, ObjectArray({a, nullptr, b}), handles);
    const std::vector<uint32_t> written = Handles(handles);
    EXPECT_EQ(written[0], handleOfA);
    EXPECT_EQ(written[1], 0u);
    EXPECT_NE(written[2], 0u);
    EXPECT_NE(written[2], handleOfA);
    EXPECT_EQ(Count(registry, handleOfA), 2);

    {
        LogCapture log;
        // Room for two handles against three objects. The call does not raise: it logs one warning
        // and leaves both 5s in place, without filling the part that would have fitted.
        ScriptObject* short_ = HandleArray({5, 5});
        Call<void>("BackendHandle_GetOrCreateManyGeometry", registry, ObjectArray({a, b, a}), short_);
        EXPECT_EQ(Handles(short_), (std::vector<uint32_t>{5, 5}));
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].kind, kLogKindValueWarning);
    }
    // A null array of objects is an empty one.
    Call<void>("BackendHandle_GetOrCreateManyGeometry", registry, static_cast<ScriptObject*>(nullptr),
               HandleArray({}));

    ScriptObject* text = runtime->Keep(runtime->NewStringFromUtf8("not an engine object"));
    // The valid object b stands before the string, so a form that wrote as it went would leave a
    // handle in the first position before raising. Both 1s must survive.
    ScriptObject* untouched = HandleArray({1, 1});
    EXPECT_EQ(RaisedClass("BackendHandle_GetOrCreateManyResource", registry, ObjectArray({b, text}), untouched),
              "System.ArgumentException");
    EXPECT_EQ(Handles(untouched), (std::vector<uint32_t>{1, 1}));
}

// Number n sets bit n - 1. So 2 and 7 give 0x2 + 0x40 = 0x42, and {1, 3, 0, 3} gives 0b101, since
// 0 names no bit and the second 3 sets a bit that is already set.
TEST_F(HandleRegistryCallsTest, TheSelectMaskHoldsOneBitPerSelectorNumber) {
    HandleRegistry* registry = NewRegistry();
    EXPECT_EQ(registry->passMask, kRegistryDefaultPassMask);
    const struct {
        std::vector<int32_t> numbers;
        uint32_t mask;
    } cases[] = {
        {{2, 7}, 0x42u},
        {{1, 3, 0, 3}, 0b101u},
        {{}, 0u},
        {{32, 0, -1, 33, INT_MAX, INT_MIN}, 0x80000000u},  // only 1..32 name a bit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        // 0x10 is the bit of selector 5, which no case names, so a merge with the old mask would
        // fail every case, the empty one included.
        registry->passMask = 0x10;  // replaced, never merged
        // The span's pointer is not const while the case table is, which is what the cast is for.
        // The empty case passes a length of 0 and must clear the mask.
        const ScriptArraySpan view{const_cast<int32_t*>(c.numbers.data()), static_cast<int32_t>(c.numbers.size())};
        Call<void>("HandleRegistry_SetSelectMask", registry, &view);
        EXPECT_EQ(registry->passMask, c.mask);
    }
}

// Compares slot numbers with each other and not with fixed values, so the test does not depend on
// where the first registry lands.
TEST_F(HandleRegistryCallsTest, ANewRegistryTakesTheLowestFreeSlot) {
    HandleRegistry* first = NewRegistry();
    HandleRegistry* second = NewRegistry();
    HandleRegistry* third = NewRegistry();
    EXPECT_EQ(first->userValue, 7u);
    EXPECT_LT(first->placeIndex, second->placeIndex);
    EXPECT_LT(second->placeIndex, third->placeIndex);
    // The middle registry is the one destroyed, and its slot number is read beforehand, while the
    // registry still exists. A list that only appended would place the fourth after the third;
    // here it must take the freed slot, and the number of places must not change at either step.
    const int32_t freed = second->placeIndex;
    const uint32_t places = HandleRegistryList_PlaceCount();
    Destroy(second);
    EXPECT_EQ(HandleRegistryList_PlaceCount(), places);
    HandleRegistry* fourth = NewRegistry();
    EXPECT_EQ(fourth->placeIndex, freed);
    EXPECT_EQ(HandleRegistryList_PlaceCount(), places);
    Call<void>("HandleRegistry_Destroy", static_cast<HandleRegistry*>(nullptr));  // nothing to do
}

// The buffer is shared between registries: it outlives the first destroy because second is still
// there, and goes with second. BufferBytes answers null once the device no longer holds the
// buffer.
TEST_F(HandleRegistryCallsTest, TheLastRegistryToGoReleasesTheSharedDrawConstants) {
    HandleRegistry* first = NewRegistry();
    HandleRegistry* second = NewRegistry();
    const float view[8] = {};
    const uint8_t values[112] = {};
    const BufferHandle buffer = SharedDrawConstants_Update(view, values);
    ASSERT_NE(device->BufferBytes(buffer), nullptr);
    Destroy(first);
    EXPECT_NE(device->BufferBytes(buffer), nullptr);
    Destroy(second);
    EXPECT_EQ(device->BufferBytes(buffer), nullptr);
    // The next draw makes it again.
    const BufferHandle again = SharedDrawConstants_Update(view, values);
    EXPECT_NE(device->BufferBytes(again), nullptr);
    // Both registries are gone by now, so TearDown has none left whose destruction would release
    // this second buffer.
    SharedDrawConstants_Reset();
}

// Two guards are tried in turn with the same stale address: the script call raises, while the
// direct engine call logs and returns.
TEST_F(HandleRegistryCallsTest, DestroyingARegistryTwiceFreesNothingTheSecondTime) {
    HandleRegistry* keeper = NewRegistry();  // so that the list is not emptied by the first destroy
    HandleRegistry* registry = NewRegistry();
    // Destroy takes the pointer by value and drops it from the fixture's list, so registry still
    // holds the old address for the two calls below and TearDown does not use it again.
    Destroy(registry);
    // A script's stale address is refused before the registry code sees it.
    EXPECT_EQ(RaisedClass("HandleRegistry_Destroy", registry), "System.NullReferenceException");
    // The registry's own guard catches an engine caller's: only compared, never read.
    LogCapture log;
    HandleRegistry_Destroy(registry);
    EXPECT_TRUE(log.Contains("not live"));
    EXPECT_GE(keeper->placeIndex, 0);
}

// The first answer may be 1 or 2, so the test accepts either and then checks that it stays. The
// device kind is edited to a value picked from that answer, and neither a repeated call nor
// creating a registry may change the result.
TEST_F(HandleRegistryCallsTest, TheDeviceKindClassIsFixedByTheFirstAnswer) {
    const int32_t first = Call<int32_t>("DeviceKindClass_Get");
    EXPECT_TRUE(first == 1 || first == 2);
    const int32_t kind = GetGraphicsDeviceCapabilities().deviceKind;
    EditCapabilities(*device, [&](DeviceCapabilities& caps) { caps.deviceKind = first == 1 ? 11 : 4; });
    EXPECT_EQ(Call<int32_t>("DeviceKindClass_Get"), first);
    NewRegistry();
    EXPECT_EQ(HandleRegistry_DeviceKindClass(), first);
    // The kind was edited on the device's own capabilities, so the test writes the first value
    // back itself.
    EditCapabilities(*device, [&](DeviceCapabilities& caps) { caps.deviceKind = kind; });
}

// Adds a managed value type laid out like ScriptStringListElement and a list to fill, both made
// anew for each test.
class StringListCallsTest : public HandleRegistryCallsTest {
protected:
    void SetUp() override {
        HandleRegistryCallsTest::SetUp();
        // The text reference sits at offset 24 because six 32-bit values come before it (6 * 4 =
        // 24), and its 8 bytes bring the element to 32. Elements writes through the native struct,
        // so these numbers have to follow any change to that struct.
        elementClass = runtime->DefineValueType("Orrery", "Orrery", "StringListElement", 32, 8);
        runtime->AddFieldAt(elementClass, "text", runtime->stringClass(), 24);
        holder = Call<StringList*>("StringList_Create");
    }
    // The list is destroyed through a script call, so this has to come before the base TearDown.
    void TearDown() override {
        Call<void>("StringList_Destroy", holder);
        HandleRegistryCallsTest::TearDown();
    }
    // Short form of one element: the first of its six values, and its text, which may be null or,
    // for the failing case, not a string at all.
    struct Item {
        int32_t first;
        ScriptObject* text;
    };
    // Fills the six values with consecutive numbers, so that first = 10 gives 10 to 15 and a value
    // copied from the wrong position can be seen.
    ScriptObject* Elements(const std::vector<Item>& items) {
        ScriptObject* array = runtime->Keep(runtime->NewArray(elementClass, static_cast<uint32_t>(items.size())));
        for (size_t i = 0; i < items.size(); ++i) {
            auto& element = StandInRuntime::Element<ScriptStringListElement>(array, i);
            for (int32_t v = 0; v < 6; ++v) element.values[v] = items[i].first + v;
            element.text = items[i].text;
        }
        return array;
    }
    ScriptObject* Text(const char* text) { return runtime->Keep(runtime->NewStringFromUtf8(text)); }
    // Copies the names into strings of its own, so the result does not depend on the list's
    // storage, which later calls may empty or free.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const StringListRecord& record : holder->records) names.emplace_back(ShortString_CStr(record.name));
        return names;
    }
    ScriptClass* elementClass = nullptr;
    StringList* holder = nullptr;
};

TEST_F(StringListCallsTest, RecordsAreAppendedInOrderWithTheirValuesAndNames) {
    EXPECT_EQ(holder->word, kStringListHolderWord);
    EXPECT_EQ(holder->records.label, kStringListLabel);
    EXPECT_EQ(holder->records.count, 0u);
    // A null text is allowed and becomes an empty name. The three calls add two records, one
    // record and none, the null array counting as empty, so the count ends at 3.
    Call<void>("StringList_AddFromManaged", holder, Elements({{10, Text("alpha")}, {20, nullptr}}));
    Call<void>("StringList_AddFromManaged", holder,
               Elements({{30, Text("a name far longer than the thirty-one characters kept inline")}}));
    Call<void>("StringList_AddFromManaged", holder, static_cast<ScriptObject*>(nullptr));
    ASSERT_EQ(holder->records.count, 3u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"alpha", "", "a name far longer than the thirty-one characters kept inline"}));
    // The items start at 10, 20 and 30, so record i begins with 10 * (i + 1) and its sixth value
    // is 5 more. Checking the first and the last shows that all six positions line up.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(holder->records.data[i].values[0], static_cast<int32_t>(10 * (i + 1)));
        EXPECT_EQ(holder->records.data[i].values[5], static_cast<int32_t>(10 * (i + 1) + 5));
        EXPECT_EQ(holder->records.data[i].name.label, kStringListNameLabel);
    }

    // Op and Clear both bring the count to 0 but differ in the storage: Op keeps the capacity,
    // while Clear gives it up and leaves data null.
    Call<void>("StringList_Op", holder);
    EXPECT_EQ(holder->records.count, 0u);
    EXPECT_GE(holder->records.Capacity(), 3u);  // storage kept for the next fill
    Call<void>("StringList_AddFromManaged", holder, Elements({{1, Text("again")}}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"again"}));
    Call<void>("StringList_Clear", holder);
    EXPECT_EQ(holder->records.count, 0u);
    EXPECT_EQ(holder->records.data, nullptr);
}

// The bad element comes second, after a good one, so the test also shows that the good one of the
// same call is not appended: the list holds just the name from the earlier call.
TEST_F(StringListCallsTest, AnElementThatFailsItsCheckLeavesTheListAsItWas) {
    Call<void>("StringList_AddFromManaged", holder, Elements({{1, Text("kept")}}));
    ScriptObject* notText = NewWrapped();
    EXPECT_EQ(RaisedClass("StringList_AddFromManaged", holder, Elements({{2, Text("dropped")}, {3, notText}})),
              "System.ArgumentException");
    EXPECT_EQ(Names(), (std::vector<std::string>{"kept"}));
}

TEST_F(HandleRegistryCallsTest, TheCapabilitySummaryReadsClampedAndWrittenBack) {
    CapabilityRecord& r = g_capabilityRecord;
    // Byte i holds 0xA0 + i, so the answer shows which index was read. Indexes below 0 read byte 0
    // and those above 8 read byte 8: 9 gives 0xA8.
    for (int i = 0; i < 9; ++i) r.summaryBytes[i] = static_cast<uint8_t>(0xA0 + i);
    for (const auto& [index, expected] : std::vector<std::pair<int32_t, uint8_t>>{
             {INT_MIN, 0xA0}, {-1, 0xA0}, {0, 0xA0}, {4, 0xA4}, {8, 0xA8}, {9, 0xA8}, {INT_MAX, 0xA8}}) {
        EXPECT_EQ(Call<uint8_t>("GraphicsCaps_GetByte", index), expected) << index;
    }
    // Level 3 separates the two questions: it is at least 1 but is not level 2, so the first test
    // is an exact match and the second a threshold.
    for (const int32_t level : {0, 1, 2, 3}) {
        r.summaryLevel = level;
        EXPECT_EQ(Call<bool>("GraphicsCaps_IsLevel2"), level == 2);
        EXPECT_EQ(Call<bool>("GraphicsCaps_AtLeastLevel1"), level >= 1);
    }
    // 0xFFFF has to arrive as 65535 in the 32-bit pair; a sign-extended copy would give -1.
    r.summarySizeA = 0xFFFF;
    r.summarySizeB = 3;
    int32_t pair[2] = {};
    Call<void>("GraphicsCaps_GetSizePair", pair);
    EXPECT_EQ(pair[0], 0xFFFF);
    EXPECT_EQ(pair[1], 3);
    r.summaryCount = 12;
    EXPECT_EQ(Call<int32_t>("GraphicsCaps_GetCount"), 12);

    r.summaryList[0] = 5;
    r.summaryList[1] = 6;
    r.summaryList[2] = 7;
    r.summaryListCount = 3;
    int32_t room[3] = {};
    // An array with enough room is filled in place. The empty record after it has none, so the
    // call marks it kBindingArrayNative and sets the length to the number of entries.
    ScriptArrayRecord fits{room, 3, 0};
    Call<void>("GraphicsCaps_GetList", &fits);
    EXPECT_EQ(fits.length, 3);
    EXPECT_EQ(room[2], 7);
    ScriptArrayRecord none{nullptr, 0, 0};
    Call<void>("GraphicsCaps_GetList", &none);
    EXPECT_EQ(none.status, kBindingArrayNative);
    EXPECT_EQ(none.length, 3);
    r.summaryListCount = 99;  // damaged: never past the list's room
    Call<void>("GraphicsCaps_GetList", &none);
    EXPECT_EQ(none.length, 16);
    // With no entries the status becomes kBindingArrayEmpty, even though the record still carries
    // what the calls before left in it.
    r.summaryListCount = 0;
    Call<void>("GraphicsCaps_GetList", &none);
    EXPECT_EQ(none.status, kBindingArrayEmpty);

    // The switch is not part of the records TearDown restores; the test leaves it off.
    Call<void>("GraphicsSwitch_Set", true);
    EXPECT_EQ(g_graphicsSwitch, 1);
    EXPECT_TRUE(Call<bool>("GraphicsSwitch_Get"));
    Call<void>("GraphicsSwitch_Set", false);
    EXPECT_FALSE(Call<bool>("GraphicsSwitch_Get"));
    EXPECT_EQ(Call<uint64_t>("ConstantMask_Get"), 0xE000000000000000ull);
    EXPECT_EQ(Call<int32_t>("ConstantSize_Get"), 0x4000);
}

// Lives at namespace scope because the callback has to convert to a plain function pointer, which
// a lambda that captured a local counter could not do.
int g_modeCallbacks = 0;

TEST_F(HandleRegistryCallsTest, TheModeRunsItsCallbacksAndTheLoopAdvancesInWholeSteps) {
    CallbackList* list = &GlobalCallbacks_Get()->lists[kGraphicsModeListIndex];
    auto callback = [] { ++g_modeCallbacks; };
    CallbackList_Add(list, callback, nullptr, nullptr);
    g_modeCallbacks = 0;
    // The counter belongs to global state that other calls may already have moved, so the test
    // checks the difference and not a fixed value.
    const uint64_t refreshes = g_renderLoopState.refreshes;
    Call<void>("GraphicsState_SetMode", 2);
    // Removal matches on the function, and the same lambda converts to the same pointer that was
    // added. Without it the callback would stay in the global list after the test.
    CallbackList_Remove(list, static_cast<CallbackFn>(callback), nullptr);
    EXPECT_EQ(g_renderLoopState.mode, 2);
    EXPECT_EQ(g_modeCallbacks, 1);
    EXPECT_EQ(g_renderLoopState.refreshes, refreshes + 1);
    Call<void>("RenderLoop_ForwardModeTest");
    EXPECT_EQ(g_renderLoopState.lowMode, 0);
    g_renderLoopState.mode = 1;
    Call<void>("RenderLoop_ForwardModeTest");
    EXPECT_EQ(g_renderLoopState.lowMode, 1);
    Call<void>("RenderLoop_Forward", 17);
    EXPECT_EQ(g_renderLoopState.lastRequest, 17);

    // Steps are taken while the time left is at least one step. With 0.25, a time of 0.6 goes to
    // 0.35 and then 0.1, so two steps and a leftover. Halted mode and a negative time take no step
    // and record no leftover, while a step of 0 takes none and leaves the whole time over.
    const struct {
        int32_t mode;
        float step, dt;
        uint64_t steps;
        bool endsOnLeftover;
    } cases[] = {
        {0, 0.25f, 1.0f, 4, true},   // the last 0 is less than a step
        {0, 0.25f, 0.6f, 2, true},
        {0, 0.25f, 0.1f, 0, true},
        {kRenderLoopModeHalted, 0.25f, 1.0f, 0, false},
        {0, 0.25f, -1.0f, 0, false},
        {0, 0.0f, 1.0f, 0, true},  // a step of 0 would never use the time up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        g_renderLoopState.mode = c.mode;
        g_renderLoopState.stepLength = c.step;
        // -1.0 marks secondTime as unwritten, and the cleared begin argument shows that the call
        // began even in the cases that take no step.
        g_renderLoopState.secondTime = -1.0;
        g_renderLoopState.lastBeginArgument = 0;
        const uint64_t steps = g_renderLoopState.stepsAdvanced;
        Call<void>("RenderLoop_AdvanceTime", c.dt);
        EXPECT_EQ(g_renderLoopState.lastBeginArgument, 1);
        EXPECT_EQ(g_renderLoopState.stepsAdvanced - steps, c.steps);
        // An upper bound, not an equality: the clock is read again after the call and may have
        // moved on since the call read it.
        EXPECT_LE(g_renderLoopState.firstTime, Time_SecondsSinceStart() - c.dt);
        EXPECT_EQ(g_renderLoopState.secondTime != -1.0, c.endsOnLeftover);
    }
    // A time no step can change in floats would be stepped for ever: the
    // range error, before anything is advanced or recorded.
    g_renderLoopState.mode = 0;
    g_renderLoopState.stepLength = 0.25f;
    // Floats near 1e8 are 8 apart, so 1e8 - 0.25 rounds back to 1e8; 1e38 and infinity do not
    // change either. The loop's time left would therefore never fall below a step.
    for (const float dt : {1e38f, std::numeric_limits<float>::infinity(), 1e8f}) {
        SCOPED_TRACE(dt);
        g_renderLoopState.secondTime = -1.0;
        g_renderLoopState.firstTime = -1.0;
        g_renderLoopState.lastBeginArgument = 0;
        const uint64_t steps = g_renderLoopState.stepsAdvanced;
        EXPECT_EQ(RaisedClass("RenderLoop_AdvanceTime", dt), "System.ArgumentOutOfRangeException");
        EXPECT_EQ(g_renderLoopState.stepsAdvanced, steps);
        EXPECT_EQ(g_renderLoopState.lastBeginArgument, 0);
        EXPECT_EQ(g_renderLoopState.firstTime, -1.0);
        EXPECT_EQ(g_renderLoopState.secondTime, -1.0);
    }

    // Either source is enough: with running at 0 a single nonzero active flag makes the loop
    // active, and with the flags cleared running does it alone.
    g_renderLoopState.running = 0;
    EXPECT_FALSE(Call<bool>("RenderLoop_IsActive"));
    g_renderLoopSettings.activeFlags[4] = 1;
    EXPECT_TRUE(Call<bool>("RenderLoop_IsActive"));
    // Cleared by hand, because TearDown restores the loop state but not these settings.
    g_renderLoopSettings.activeFlags[4] = 0;
    g_renderLoopState.running = 1;
    EXPECT_TRUE(Call<bool>("RenderLoop_IsActive"));
}

TEST_F(HandleRegistryCallsTest, SmallRecordsAreWrittenWhereTheirCallersLookForThem) {
    // One byte more than the record, filled with 0xCC, so that a clear which runs one byte past
    // the end is caught by the last check.
    uint8_t settings[kRenderSettingsRecordBytes + 1];
    std::memset(settings, 0xCC, sizeof(settings));
    Call<void>("RenderSettings_Clear", static_cast<void*>(settings));
    EXPECT_EQ(settings[0], 0);
    EXPECT_EQ(settings[kRenderSettingsRecordBytes - 1], 0);
    EXPECT_EQ(settings[kRenderSettingsRecordBytes], 0xCC);

    float m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Vector3f add{10, 20, 30};
    // The diagonal of a 3 by 3 matrix is at positions 0, 4 and 8: 1 + 10, 5 + 20 and 9 + 30. The
    // other six values must stay as they are.
    Call<void>("RenderSettings_AddDiagonal", m, &add);
    EXPECT_EQ(std::vector<float>(m, m + 9), (std::vector<float>{11, 2, 3, 4, 25, 6, 7, 8, 39}));

    FeatureFlagsObject flags;
    Call<void>("FeatureFlags_SetA", &flags, true);
    EXPECT_EQ(flags.flagA, 1);
    EXPECT_EQ(flags.flagB, 0);
    EXPECT_TRUE(Call<bool>("FeatureFlags_GetA", &flags));
    // B is switched on before A is switched off, so a setter that touched the other flag would
    // fail one of the two checks below.
    Call<void>("FeatureFlags_SetB", &flags, true);
    Call<void>("FeatureFlags_SetA", &flags, false);
    EXPECT_FALSE(Call<bool>("FeatureFlags_GetA", &flags));
    EXPECT_TRUE(Call<bool>("FeatureFlags_GetB", &flags));

    HandleRegistry* registry = NewRegistry();
    const ScriptCentreExtentBox bounds{{1, 2, 3}, {4, 5, 6}};
    Call<void>("Registry_StoreBlock24", registry, &bounds);
    // The last value of the centre and the first of the extent lie next to each other in the
    // block, so these two show that it was split at the right place.
    EXPECT_EQ(registry->boundsCentre.z, 3.0f);
    EXPECT_EQ(registry->boundsExtent.x, 4.0f);

    Vector3f point{1, 0, 0};
    // The components are x, y, z, w, with the sine and cosine of 45 degrees, half the turn.
    // Rotating (1, 0, 0) by 90 degrees about Z gives (0, 1, 0).
    const Quaternionf quarterTurnAboutZ{0, 0, 0.70710678f, 0.70710678f};
    Call<void>("MathLib_PointRotationOp", &point, &quarterTurnAboutZ);
    EXPECT_NEAR(point.x, 0.0f, 1e-6f);
    EXPECT_NEAR(point.y, 1.0f, 1e-6f);
    // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8) in place.
    Vector3f vectors[2] = {{3, 0, 4}, {0, 0, 0}};
    ScriptArrayRecord array{vectors, 2, 0};
    Call<void>("MathLib_ArrayOp12", &array);
    EXPECT_NEAR(vectors[0].x, 0.6f, 1e-6f);
    EXPECT_NEAR(vectors[0].z, 0.8f, 1e-6f);
    EXPECT_EQ(vectors[1].x, 0.0f);  // too short to normalise: kept
    EXPECT_EQ(array.length, 2);

    PendingJobRecord jobs;
    jobs.countA = 4;
    jobs.countB = 9;
    PendingJobOwner owner{&jobs};
    EXPECT_EQ(Call<int32_t>("PendingJob_WaitCountA", &owner), 4);
    EXPECT_EQ(Call<int32_t>("PendingJob_WaitCountB", &owner), 9);
}

// Keeps what it was asked and answers false, the opposite of the answer given without a scene, so
// a false result proves that the scene was consulted.
struct RecordingScene : BoundsQueryScene {
    bool QueryBounds(EngineObject* object, const Vector3f& min, const Vector3f& max) override {
        asked = object;
        lo = min;
        hi = max;
        return false;
    }
    EngineObject* asked = nullptr;
    Vector3f lo{}, hi{};
};

// Without an object, or without a scene, the bounds query answers true. The rest follows objects
// into the loop's last-call records and through two id sets, one local and one global.
TEST_F(HandleRegistryCallsTest, ObjectsReachTheLoopAndTheScene) {
    ScriptObject* a = NewWrapped();
    ScriptObject* b = NewWrapped();
    EngineObject* nativeA = ManagedToNativeObject(a);
    const ScriptCentreExtentBox box{{1, 1, 1}, {0.5f, 2, 0}};
    EXPECT_TRUE(Call<bool>("BoundsQuery_Test", static_cast<EngineObject*>(nullptr), &box));
    EXPECT_TRUE(Call<bool>("BoundsQuery_Test", nativeA, &box));  // no scene to ask
    RecordingScene scene;
    BoundsQueryScene* previous = BoundsQueryScene_Install(&scene);
    EXPECT_FALSE(Call<bool>("BoundsQuery_Test", nativeA, &box));
    // The scene is a local object, so the earlier one is put back before it can go out of scope
    // and leave the engine with a dead pointer.
    BoundsQueryScene_Install(previous);
    EXPECT_EQ(scene.asked, nativeA);
    // Centre and extent turn into corners: x is 1 - 0.5 = 0.5, y runs from 1 - 2 = -1 to 1 + 2 =
    // 3, and an extent of 0 leaves z at 1.
    EXPECT_EQ(scene.lo.x, 0.5f);
    EXPECT_EQ(scene.lo.y, -1.0f);
    EXPECT_EQ(scene.hi.y, 3.0f);
    EXPECT_EQ(scene.hi.z, 1.0f);

    Call<void>("ManagedObjects_Forward4", a, static_cast<ScriptObject*>(nullptr), b, a, true);
    EXPECT_EQ(g_renderLoopState.lastObjects[2], b);
    EXPECT_EQ(g_renderLoopState.lastObjectsFlag, 1);
    const uint64_t notified = g_renderLoopState.listedNotified;
    Call<void>("ManagedObjects_ForwardArray", ObjectArray({a, nullptr, b}));
    EXPECT_EQ(g_renderLoopState.lastListCount, 3u);
    EXPECT_EQ(g_renderLoopState.listedNotified, notified + 2);  // the null element is skipped
    // This form records the length of the list but notifies no object, so the counter stays where
    // the first form left it.
    Call<void>("ManagedObjects_ForwardArrayB", ObjectArray({a}));
    EXPECT_EQ(g_renderLoopState.lastListCount, 1u);
    EXPECT_EQ(g_renderLoopState.listedNotified, notified + 2);

    InstanceIdSet set;
    const int32_t ids[] = {ManagedToNativeObject(b)->instanceId, 77};
    const ScriptArraySpan idView{const_cast<int32_t*>(ids), 2};
    // The result is the number of ids newly added: 0 while the set is disabled or the span is
    // null, 2 for the first real insert, and 0 when both ids are already there.
    EXPECT_EQ(Call<int32_t>("InstanceIdSet_InsertIfEnabled", &set, &idView), 0);  // not enabled
    set.enabled = 1;
    EXPECT_EQ(Call<int32_t>("InstanceIdSet_InsertIfEnabled", &set, static_cast<const ScriptArraySpan*>(nullptr)), 0);
    EXPECT_EQ(Call<int32_t>("InstanceIdSet_InsertIfEnabled", &set, &idView), 2);
    EXPECT_EQ(Call<int32_t>("InstanceIdSet_InsertIfEnabled", &set, &idView), 0);  // known already

    // A count of 1 takes just the first id, that of b, into the scene's set.
    InstanceIdSet_Insert(&g_sceneInstanceIdSet, ids, 1);
    const int32_t value = InstanceIdSet_ValueFor(&g_sceneInstanceIdSet, ManagedToNativeObject(b));
    EngineObject* objects[] = {nativeA, ManagedToNativeObject(b), nullptr};
    const int32_t pairIds[] = {101, 102, 103};
    const ScriptArraySpan pairIdView{const_cast<int32_t*>(pairIds), 3};
    const ScriptArraySpan objectView{objects, 3};
    int32_t kept[3] = {-9, -9, -9};
    int32_t moved[3] = {-9, -9, -9};
    // Objects outside the set have their ids packed into kept, and the result counts those: 101
    // for a and 103 for the null object land at 0 and 1. The value found for b goes into moved at
    // b's own position, 1, so moved[0] is not written.
    EXPECT_EQ(Call<int32_t>("InstanceIdSet_Partition", &pairIdView, &objectView, kept, moved), 2);
    EXPECT_EQ(kept[0], 101);
    EXPECT_EQ(kept[1], 103);
    EXPECT_EQ(moved[1], value);
    EXPECT_EQ(moved[0], -9);
    // The scene's set is global and TearDown does not restore it, so b's id has to be taken out
    // here.
    g_sceneInstanceIdSet.values.Clear();
}

}  // namespace
}  // namespace orrery
