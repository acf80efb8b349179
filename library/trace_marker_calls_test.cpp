// Trace markers and categories as scripts reach them on a started library:
// made and found by name in their three string forms, begun, ended and
// sampled along their callback chains (and on the GPU when flagged),
// counters sampled and reset, and the records scripts read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bindings/objects/trace_marker_bindings.h"
#include "library/script_call_test_support.h"
#include "objects/trace_manager.h"

namespace orrery {
namespace {

struct Event {
    const TraceMarker* marker;
    int32_t kind;
    uint16_t count;
    std::vector<uint8_t> firstValue;  // the first metadata element's value bytes
    uint8_t firstType;
    void* user;
};
std::vector<Event> g_events;
std::vector<std::pair<const TraceMarker*, int32_t>> g_gpu;  // mode, or -1 for an end

void Record(const TraceMarker* marker, int32_t kind, uint16_t count, const TraceMetadata* metadata, void* user) {
    Event event{marker, kind, count, {}, 0, user};
    if (count > 0) {
        const auto* bytes = static_cast<const uint8_t*>(metadata[0].value);
        event.firstValue.assign(bytes, bytes + metadata[0].size);
        event.firstType = metadata[0].dataType;
    }
    g_events.push_back(event);
}
void GpuBegin(const TraceMarker* marker, int32_t mode) { g_gpu.emplace_back(marker, mode); }
void GpuEnd(const TraceMarker* marker) { g_gpu.emplace_back(marker, -1); }

class TraceMarkerCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        manager = TraceManager_Get();
        ASSERT_NE(manager, nullptr);
        g_events.clear();
        g_gpu.clear();
        gpu.emplace(g_traceGpuHooks, TraceGpuHooks{&GpuBegin, &GpuEnd});
    }
    void TearDown() override {
        gpu.reset();
        ScriptCallTest::TearDown();
    }
    TraceMarker* Make(const char* name, uint16_t category = kTraceCategoryScripts) {
        return TraceManager_GetOrCreateMarker(manager, name, std::strlen(name), category);
    }
    TraceMarker* Flagged(const std::u16string& name, uint16_t flags) {
        const ScriptStringView view = View(name);
        return Call<TraceMarker*>("TraceMarker_CreateFlagged", &view, uint16_t{kTraceCategoryScripts}, flags);
    }

    TraceManager* manager = nullptr;
    std::optional<ScopedHooks<TraceGpuHooks>> gpu;
};

TEST_F(TraceMarkerCallsTest, TheThreeStringFormsNameOneMarkerAndOneCategory) {
    const uint16_t category = 1;
    const std::u16string name = u"Physics \u00e9";
    const ScriptStringView view = View(name);
    uint64_t managed = 0, utf8 = 0, utf16 = 0;
    Call<void>("TraceMarker_Create", &category, &view, &managed);
    Call<void>("TraceMarker_CreateUtf8", &category, "Physics \xc3\xa9", int32_t{10}, &utf8);
    Call<void>("TraceMarker_CreateUtf16", &category, name.data(), static_cast<int32_t>(name.size()), &utf16);
    ASSERT_NE(managed, 0u);
    EXPECT_EQ(utf8, managed);
    EXPECT_EQ(utf16, managed);
    const auto* marker = reinterpret_cast<const TraceMarker*>(managed);
    EXPECT_STREQ(marker->name, "Physics \xc3\xa9");
    EXPECT_EQ(marker->category, category);
    EXPECT_EQ(Call<TraceMarker*>("TraceMarker_Find", &view), marker);

    const std::u16string script = u"Script";  // the default marker is hidden
    const ScriptStringView hidden = View(script);
    EXPECT_EQ(Call<TraceMarker*>("TraceMarker_Find", &hidden), nullptr);
    const std::u16string none = u"none";
    const ScriptStringView missing = View(none);
    EXPECT_EQ(Call<TraceMarker*>("TraceMarker_Find", &missing), nullptr);

    const std::u16string audio = u"Audio";
    const ScriptStringView audioView = View(audio);
    const uint16_t id = Call<uint16_t>("TraceCategory_Register", &audioView, uint16_t{5});
    EXPECT_GT(id, kTraceCategoryScripts);
    EXPECT_EQ(Call<uint16_t>("TraceCategory_RegisterUtf8", "Audio", int32_t{5}), id);
    EXPECT_EQ(Call<uint16_t>("TraceCategory_RegisterUtf16", audio.data(), int32_t{5}, uint16_t{9}), id);
    EXPECT_EQ(Call<uint16_t>("TraceCategory_Find", audio.data(), int32_t{5}), id);
    EXPECT_EQ(Call<uint16_t>("TraceCategory_Find", none.data(), int32_t{4}), 1) << "an unknown name reads as 1";
    EXPECT_EQ(Call<uint16_t>("TraceCategory_RegisterUtf8", "Net", int32_t{-3}),
              Call<uint16_t>("TraceCategory_RegisterUtf8", "", int32_t{0}))
        << "a negative length is the empty name";
}

TEST_F(TraceMarkerCallsTest, EventsRunAlongTheChainAndFlaggedMarkersSampleTheGpu) {
    TraceMarker* plain = Make("plain");
    TraceMarker* gpuMarker = Flagged(u"gpu", kTraceMarkerRecorded | kTraceMarkerGpu);
    ASSERT_NE(gpuMarker, nullptr);
    ASSERT_NE(gpuMarker->gpuData, nullptr);
    int first = 0, second = 0;
    for (TraceMarker* m : {plain, gpuMarker, manager->defaultMarker}) {
        TraceManager_AddCallback(manager, m, Record, &first);
        TraceManager_AddCallback(manager, m, Record, &second);
    }

    Call<void>("CallbackList_Invoke", static_cast<TraceMarker*>(nullptr));
    ASSERT_EQ(g_events.size(), 2u);
    EXPECT_EQ(g_events[0].marker, manager->defaultMarker);
    EXPECT_EQ(g_events[0].kind, kTraceEventBegin);
    EXPECT_EQ(g_events[0].user, &first);
    EXPECT_EQ(g_events[1].user, &second);
    EXPECT_TRUE(g_gpu.empty()) << "the default marker never reaches the device";

    struct Case {
        const char* entryPoint;
        TraceMarker* marker;
        int32_t kind;
        std::vector<std::pair<const TraceMarker*, int32_t>> gpu;
    };
    const Case cases[] = {
        {"CallbackList_Invoke", plain, kTraceEventBegin, {}},
        {"TraceMarker_End", plain, kTraceEventEnd, {}},
        {"CallbackList_Invoke", gpuMarker, kTraceEventBegin, {{gpuMarker, 0}}},
        {"TraceMarker_End", gpuMarker, kTraceEventEnd, {{gpuMarker, -1}}},
        {"TraceMarker_BeginCpuOnly", gpuMarker, kTraceEventBegin, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entryPoint) + " " + c.marker->name);
        g_events.clear();
        g_gpu.clear();
        Call<void>(c.entryPoint, c.marker);
        ASSERT_EQ(g_events.size(), 2u);
        EXPECT_EQ(g_events[0].marker, c.marker);
        EXPECT_EQ(g_events[0].kind, c.kind);
        EXPECT_EQ(g_events[0].count, 0);
        EXPECT_EQ(g_gpu, c.gpu);
    }

    // Metadata goes with the begin and the sample; the sample skips the GPU.
    const uint64_t value = 0x0102030405060708;
    const TraceMetadata metadata[2] = {{5, 0, 0, 8, &value}, {4, 0, 0, 8, &value}};
    g_events.clear();
    g_gpu.clear();
    Call<void>("TraceMarker_BeginWithData", gpuMarker, uint16_t{2}, metadata);
    Call<void>("TraceMarker_EmitData", gpuMarker, uint16_t{2}, metadata);
    ASSERT_EQ(g_events.size(), 4u);
    EXPECT_EQ(g_events[0].kind, kTraceEventBegin);
    EXPECT_EQ(g_events[0].count, 2);
    EXPECT_EQ(g_events[0].firstType, 5);
    EXPECT_EQ(g_events[2].kind, kTraceEventSample);
    EXPECT_EQ(g_gpu.size(), 1u);

    // A marker without listeners and without the GPU flag does nothing; a
    // pointer the manager did not make goes nowhere.
    TraceMarker* quiet = Make("quiet");
    TraceMarker stranger{};
    stranger.flags = kTraceMarkerGpu;
    stranger.gpuData = gpuMarker->gpuData;
    g_events.clear();
    g_gpu.clear();
    for (TraceMarker* m : {quiet, &stranger}) {
        Call<void>("CallbackList_Invoke", m);
        Call<void>("TraceMarker_End", m);
        Call<void>("TraceMarker_EmitData", m, uint16_t{1}, metadata);
    }
    EXPECT_TRUE(g_events.empty());
    EXPECT_TRUE(g_gpu.empty());
}

TEST_F(TraceMarkerCallsTest, AFlaggedMarkerIsMadeOnlyWhenItIsToBeRecorded) {
    const uint32_t before = manager->markerCount.load();
    EXPECT_EQ(Flagged(u"skipped", kTraceMarkerGpu), nullptr);
    EXPECT_EQ(Call<TraceMarker*>("TraceMarker_CreateFlaggedUtf8", "skipped", int32_t{7}, uint16_t{1}, uint16_t{0}),
              nullptr);
    const std::u16string skipped = u"skipped";
    EXPECT_EQ(Call<TraceMarker*>("TraceMarker_CreateFlaggedUtf16", skipped.data(), int32_t{7}, uint16_t{1},
                                 uint16_t{0x8000}),
              nullptr);
    EXPECT_EQ(manager->markerCount.load(), before);
    TraceMarker* made = Call<TraceMarker*>("TraceMarker_CreateFlaggedUtf8", "made", int32_t{4}, uint16_t{1},
                                           uint16_t{kTraceMarkerRecorded});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->flags, kTraceMarkerRecorded | kTraceMarkerScriptFlag);
    EXPECT_EQ(made->gpuData, nullptr);
}

uint64_t g_getterValue = 0;
void Getter(void* slot) { std::memcpy(slot, &g_getterValue, 8); }

TEST_F(TraceMarkerCallsTest, CountersSampleTheirValueAndResetInsideIt) {
    TraceMarker* counter = Make("counter");
    TraceManager_AddCallback(manager, counter, Record, nullptr);
    TraceMarker* silent = Make("silent");
    g_getterValue = 0xAABBCCDD11223344;
    struct Case {
        const char* what;
        TraceMarker* marker;
        uint8_t options;
        uint8_t size;
        uint64_t dispatched;  // the first 8 bytes listeners see (none when the chain is empty)
        size_t clearedBytes;
    };
    const uint64_t word = 0x8877665544332211;
    const Case cases[] = {
        {"64-bit", counter, 0, 8, word, 0},
        {"32-bit", counter, kTraceCounter32, 4, 0x44332211, 0},
        {"32-bit flag at size 8", counter, kTraceCounter32, 8, word, 0},
        {"getter", counter, kTraceCounterGetter, 8, 0xAABBCCDD11223344, 0},
        {"reset size 4", counter, kTraceCounterReset | kTraceCounter32, 4, 0x44332211, 8},
        {"reset size 16", counter, kTraceCounterReset, 16, word, 16},
        {"reset with an oversized size", counter, kTraceCounterReset, 200, word, 16},
        {"reset without listeners", silent, kTraceCounterReset, 8, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_events.clear();
        TraceCounterValue record{};
        if ((c.options & kTraceCounterGetter) != 0) {
            TraceCounterGetter getter = &Getter;
            std::memcpy(record.value, &getter, sizeof getter);
        } else {
            std::memcpy(record.value, &word, 8);
        }
        std::memset(record.value + 8, 0x5A, 8);
        record.marker = c.marker;
        record.options = c.options;
        record.dataType = 7;
        record.size = c.size;
        const TraceCounterValue before = record;
        Call<void>("TraceCounter_Sample", &record);
        if (c.marker == silent) {
            EXPECT_TRUE(g_events.empty());
        } else {
            ASSERT_EQ(g_events.size(), 1u);
            EXPECT_EQ(g_events[0].kind, kTraceEventSample);
            EXPECT_EQ(g_events[0].count, 1);
            EXPECT_EQ(g_events[0].firstType, 7);
            ASSERT_GE(g_events[0].firstValue.size(), 4u);
            uint64_t seen = 0;
            std::memcpy(&seen, g_events[0].firstValue.data(), std::min<size_t>(8, g_events[0].firstValue.size()));
            EXPECT_EQ(seen, c.dispatched);
        }
        for (size_t i = 0; i < sizeof record.value; ++i)
            EXPECT_EQ(record.value[i], i < c.clearedBytes ? 0 : before.value[i]) << "byte " << i;
        EXPECT_EQ(record.marker, c.marker) << "the record's own fields are never cleared";
        EXPECT_EQ(record.size, c.size);
    }
    Call<void>("TraceCounter_Sample", static_cast<TraceCounterValue*>(nullptr));
}

TEST_F(TraceMarkerCallsTest, InfoRecordsDescribeMarkersAndCategories) {
    TraceMarker* plain = Make("plain");
    TraceMarker* typed = Make("typed");
    TraceManager_SetMetadata(manager, typed, 6, 3);
    TraceMarker* undescribed = Make("undescribed");
    undescribed->flags |= kTraceMarkerHasMetadata;
    struct Case {
        TraceMarker* marker;
        uint8_t type;
        uint8_t unit;
    };
    for (const Case& c : {Case{plain, 4, 1}, Case{typed, 6, 3}, Case{undescribed, 2, 0}}) {
        SCOPED_TRACE(c.marker->name);
        const NativePtrHandle handle{c.marker};
        TraceMarkerInfo info{};
        std::memset(&info, 0xEE, sizeof info);
        Call<void>("TraceMarker_GetInfo", &handle, &info);
        EXPECT_EQ(info.category, kTraceCategoryScripts);
        EXPECT_EQ(info.flags, c.marker->flags);
        EXPECT_EQ(info.dataType, c.type);
        EXPECT_EQ(info.unit, c.unit);
        EXPECT_EQ(info.zero, 0u);
        EXPECT_EQ(info.nameLength, std::strlen(c.marker->name));
        EXPECT_EQ(info.name, c.marker->name);
    }
    TraceMarker stranger{};
    const NativePtrHandle unknown{&stranger};
    TraceMarkerInfo none{};
    none.flags = 9;
    Call<void>("TraceMarker_GetInfo", &unknown, &none);
    EXPECT_EQ(none.flags, 0);
    EXPECT_EQ(none.name, nullptr);

    const std::u16string audio = u"Audio";
    const ScriptStringView view = View(audio);
    const uint16_t id = Call<uint16_t>("TraceCategory_Register", &view, uint16_t{5});
    TraceCategoryInfo info{};
    Call<void>("TraceCategory_GetInfo", id, &info);
    EXPECT_EQ(info.id, id);
    EXPECT_EQ(info.colour, CategoryColourTable[5].colour);
    EXPECT_EQ(info.nameLength, 5u);
    EXPECT_STREQ(info.name, "Audio");
    Call<void>("TraceCategory_GetInfo", uint16_t{999}, &info);
    EXPECT_EQ(info.id, 999) << "the id asked for";
    EXPECT_STREQ(info.name, "Scripts") << "described as category 1";
    EXPECT_EQ(info.colour, CategoryColourTable[1].colour);

    for (const auto& [index, entry] : {std::pair{3, 3}, std::pair{16, 16}, std::pair{17, 0}, std::pair{0xFFFF, 0}}) {
        uint32_t colour = 0;
        Call<void>("TraceCategory_GetColour", static_cast<uint16_t>(index), &colour);
        EXPECT_EQ(colour, CategoryColourTable[entry].colour) << index;
    }
}

TEST_F(TraceMarkerCallsTest, ListingLeavesHiddenMarkersOut) {
    TraceMarker* buffer[8] = {};
    ScriptOutArray out{buffer, 8, 0};
    Call<void>("TraceMarker_ListAll", &out);
    EXPECT_EQ(out.length, 0) << "only the hidden default marker exists";
    EXPECT_EQ(out.status, kBindingArrayEmpty);

    TraceMarker* first = Make("first");
    Make("hidden")->flags |= kTraceMarkerHidden;
    TraceMarker* last = Make("last", kTraceCategoryEngine);
    out = {buffer, 8, 0};
    Call<void>("TraceMarker_ListAll", &out);
    ASSERT_EQ(out.length, 2);
    EXPECT_EQ(buffer[0], first);
    EXPECT_EQ(buffer[1], last);
}

}  // namespace
}  // namespace orrery
