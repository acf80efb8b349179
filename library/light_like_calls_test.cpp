// The light component's entry points as scripts call them on a started
// library: write policies over the shared settings block, the ranged and
// clamped fields, the kind's refresh order, the linked texture, the extra
// floats, command lists per event and the active-light query.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "components/light_registry.h"
#include "components/light_settings.h"
#include "gfx/commands/command_stream.h"
#include "library/script_call_test_support.h"
#include "objects/identity/change_notification.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "services/hooks/change_tracking.h"
#include "services/hooks/hook_registry.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// What happened, in order: listener calls ("L") and change notifications ("N").
std::vector<std::string> g_events;
// The projection term the refresh recomputes, as each event saw it.
std::vector<float> g_projectionSeen;
// While this is null, RecordEvent logs the event name alone and g_projectionSeen stays empty.
// SetUp resets it, so a pointer left by the previous test is not read after that light is gone.
LightComponent* g_watched = nullptr;

// Samples the projection term at the moment of the call, so a value recomputed later in the same
// setter still shows up here as the old one. That is how the kind test tells the order of the
// refresh from the order of the events.
void RecordEvent(const char* what) {
    g_events.push_back(what);
    if (g_watched != nullptr) g_projectionSeen.push_back(LightSettings_Derived(g_watched->settings).projectionScale);
}

// Adding a light leaves no "L", so a recorded "L" stands for a change told to one listener.
class RecordingListener : public LightRegistryListener {
public:
    void OnLightAdded(LightComponent*) override {}
    void OnLightChanged(LightComponent*) override { RecordEvent("L"); }
};

// The flags hook returns the address of this one word for whatever object it is asked about. It
// has static storage because the hook hands out a pointer that must outlive the call.
uint32_t g_trackedFlags = 0;

// Gives each test one registered light with its own settings block, and the means to watch it or
// to make a second light share the block. Watching is off until a test calls Watch, so tests that
// look only at stored values install no hooks.
class LightLikeCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        ASSERT_NE(g_lightRegistry, nullptr);
        light = NewLight(u"light");
        ASSERT_NE(light, nullptr);
        // Adding the component may already have linked the light into the active set. The check
        // keeps it from being added a second time.
        if (!ActiveSet_IsLinked(light)) LightRegistry_Add(g_lightRegistry, light);
        // Cleared after the light exists, so nothing recorded while it was made counts towards a
        // test's expected sequence.
        g_events.clear();
        g_projectionSeen.clear();
        g_watched = nullptr;
    }
    void TearDown() override {
        // The registry holds bare pointers to the listeners, which are members of this fixture,
        // and the hooks are scoped to it too. Both are taken out while the registry still exists,
        // before the base class tears down.
        StopWatching();
        ScriptCallTest::TearDown();
    }

    // Makes the light the way a script would: a new entity, then the add-component entry point,
    // whose wrapper is resolved to the native object. The cast is unchecked, so the result relies
    // on the type name passed here.
    LightComponent* NewLight(const char16_t* name) {
        ScriptObject* entity = NewEntity(name);
        return static_cast<LightComponent*>(
            ManagedToNativeObject(Call<ScriptObject*>("GameEntity_AddComponent", entity, Type("LightComponent"))));
    }
    // Two listeners on the active set and a change-notification hook, all
    // writing into g_events.
    void Watch() {
        // With two listeners on the set, one announcement by the set shows up as two "L" entries
        // in a row. A list with a single "L" would mean that one of them was skipped.
        for (RecordingListener& listener : listeners) LabeledArray_PushBack(g_lightRegistry->listeners, static_cast<LightRegistryListener*>(&listener));
        ChangeTrackingHooks hooks;
        hooks.flags = [](void*) { return &g_trackedFlags; };
        hooks.dispatch = [](void*, uint32_t) { RecordEvent("N"); };
        // The hooks stay installed for as long as the optional holds a value; resetting it takes
        // them out again.
        tracking.emplace(g_changeTrackingHooks, hooks);
        ChangeTrackingEnabled = 1;
    }
    void StopWatching() {
        // The optional doubles as the record of whether Watch ran, so TearDown can call this after
        // tests that never watched.
        if (!tracking) return;
        ChangeTrackingEnabled = 0;
        tracking.reset();
        // Empties the whole listener list instead of removing the two by address, so a listener
        // that something else had added would go as well.
        g_lightRegistry->listeners.count = 0;
    }
    // A second light sharing this light's block, as a copy of it would.
    LightComponent* SharingLight() {
        LightComponent* other = NewLight(u"sharer");
        // The new light comes with a block of its own. Its reference is given back before the
        // pointer is overwritten, since nothing would release it afterwards.
        LightSettings_Release(other->settings);
        other->settings = light->settings;
        // The pointer was assigned by hand, so the reference that goes with it has to be counted
        // by hand: one block, two lights, a count of 2. Without this, the first light to let go
        // would drop the count to 0 while the other still pointed at the block.
        light->settings->header.count.fetch_add(1);
        return other;
    }
    // Reads the block that the light points at now. Once a write has given the light its own
    // block, this no longer says anything about the sharer's.
    int32_t SharedCount() const { return light->settings->header.count.load(); }

    LightComponent* light = nullptr;
    RecordingListener listeners[2];
    std::optional<ScopedHooks<ChangeTrackingHooks>> tracking;
};

TEST_F(LightLikeCallsTest, EachWritePolicyRunsItsOwnSequence) {
    Watch();
    struct Case {
        const char* setter;
        uint32_t value;
        std::vector<std::string> events;
    };
    // An empty list means that the value is stored without telling anyone. {"L", "L", "N"} means
    // that the set tells both listeners first and the change notification follows; a lone "N"
    // means that the set is not involved.
    const std::vector<Case> cases = {
        {"LightLike_SetCullingMask", 0x0Fu, {"N"}},
        {"LightLike_SetAuxIndex", 7u, {"N"}},
        {"LightLike_SetShadowCustomResolution", 512u, {"L", "L", "N"}},
        {"LightLike_SetExtraMode", 2u, {}},
        {"LightLike_SetOutputFlagA", 5u, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setter);
        g_events.clear();
        Call<void>(c.setter, light, c.value);
        EXPECT_EQ(g_events, c.events);
    }
    EXPECT_EQ(Call<uint32_t>("LightLike_GetCullingMask", light), 0x0Fu);
    EXPECT_EQ(Call<uint32_t>("LightLike_GetShadowCustomResolution", light), 512u);
    EXPECT_EQ(Call<uint8_t>("LightLike_GetOutputFlagA", light), 1);  // flags are stored as 0 or 1

    // The baking output updates the set without telling its listeners.
    g_events.clear();
    const LightOutputRecord output{1, 2, 2, 1, 1};
    Call<void>("LightLike_SetBakingOutput", light, &output);
    EXPECT_EQ(g_events, (std::vector<std::string>{"N"}));
    // The light is not found among the runtime lights once this record is stored, although no "L"
    // was recorded. A listener that mirrors the set would not hear of this change.
    EXPECT_FALSE(g_lightRegistry->runtimeLights.Find(light) != g_lightRegistry->runtimeLights.End());
    LightOutputRecord read{};
    Call<void>("LightLike_GetBakingOutput", light, &read);
    EXPECT_EQ(std::memcmp(&read, &output, sizeof read), 0);

    // A 64-byte matrix is plain: stored and read back whole, nothing told.
    g_events.clear();
    float matrix[16];
    // The elements run from 0 to 15, all different, so a swapped pair or a copy that stops short
    // fails the comparison.
    for (int i = 0; i < 16; ++i) matrix[i] = static_cast<float>(i);
    Call<void>("LightLike_SetShadowCullingMatrix", light, matrix);
    float back[16] = {};
    Call<void>("LightLike_GetShadowCullingMatrix", light, back);
    EXPECT_EQ(std::memcmp(back, matrix, sizeof back), 0);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(LightLikeCallsTest, RangedModesRaiseBeforeTheBlockIsTouched) {
    // A shared block makes an early write visible: a setter that separated the block before
    // checking its argument would leave the light with a different pointer and the count at 1.
    LightComponent* sharer = SharingLight();
    ASSERT_EQ(SharedCount(), 2);
    struct Case {
        const char* setter;
        int32_t value;
        bool accepted;
    };
    // The limits are probed from both sides. Shadow resolution takes -1 and 3 and refuses -2 and
    // 4, aux mode takes 2 and refuses -1 and 3, and kind takes 7 and refuses -1 and 8.
    const Case cases[] = {
        {"LightLike_SetAuxMode", 3, false},          {"LightLike_SetAuxMode", -1, false},
        {"LightLike_SetShadowKind", 3, false},       {"LightLike_SetShadowResolution", 4, false},
        {"LightLike_SetShadowResolution", -2, false}, {"LightLike_SetShadowResolution", -1, true},
        {"LightLike_SetShadowResolution", 3, true},  {"LightLike_SetAuxMode", 2, true},
        // Codes past the last kind are no light at all.
        {"LightLike_SetKind", 8, false},             {"LightLike_SetKind", -1, false},
        {"LightLike_SetKind", INT32_MAX, false},     {"LightLike_SetKind", 7, true},
    };
    // Refused values go first, in a pass of their own, because the first accepted write separates
    // the two lights and the checks on the shared pointer and count would no longer hold.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setter) + " " + std::to_string(c.value));
        if (c.accepted) continue;
        EXPECT_EQ(RaisedClass(c.setter, light, c.value), "System.ArgumentException");
        EXPECT_EQ(light->settings, sharer->settings);
        EXPECT_EQ(SharedCount(), 2);
    }
    for (const Case& c : cases) {
        if (!c.accepted) continue;
        Call<void>(c.setter, light, c.value);
        EXPECT_NE(light->settings, sharer->settings);
    }
    // The accepted cases write -1 and then 3, so the last one stands. The sharer still reads -1
    // below because those writes went to the light's own block.
    EXPECT_EQ(light->settings->shadow.resolution, 3);
    EXPECT_EQ(light->settings->auxMode, 2);
    EXPECT_EQ(sharer->settings->shadow.resolution, -1);
    EXPECT_EQ(light->settings->type, 7);
}

// A range and an intensity are kept at 0 or more (a NaN and -infinity end
// at 0 too); +infinity there, and an angle or a shadow near plane that is not
// finite, would break the light's bounds, its cone or its shadow projections
// and are refused before the block is touched.
TEST_F(LightLikeCallsTest, ValuesThatWouldBreakTheLightAreRefusedBeforeTheBlockIsTouched) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    LightComponent* sharer = SharingLight();
    struct Case {
        const char* setter;
        float value;
    };
    // Minus infinity is listed for the spot angle and the near plane but not for range or
    // intensity, where it is brought to 0 instead of being refused.
    const Case refused[] = {
        {"LightLike_SetRange", kInf},          {"LightLike_SetIntensity", kInf},
        {"LightLike_SetSpotAngle", kNaN},      {"LightLike_SetSpotAngle", kInf},
        {"LightLike_SetSpotAngle", -kInf},     {"LightLike_SetInnerSpotAngle", kNaN},
        {"LightLike_SetInnerSpotAngle", kInf}, {"LightLike_SetShadowNearPlane", kNaN},
        {"LightLike_SetShadowNearPlane", kInf}, {"LightLike_SetShadowNearPlane", -kInf},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.setter) + " " + std::to_string(c.value));
        EXPECT_EQ(RaisedClass(c.setter, light, c.value), "System.ArgumentException");
        EXPECT_EQ(light->settings, sharer->settings);
    }
    // A NaN and an infinity raise the same exception class with different texts: the first says
    // that the value is not a number, the second, checked further down, quotes the value as inf.
    EXPECT_EQ(Raised("LightLike_SetSpotAngle", light, kNaN), "The value passed as 'value' is not a number");

    // These calls succeed and store exactly 0.0. A plain comparison with 0 is false for a NaN, so
    // the NaN case shows that the clamp is written to catch it.
    for (const float bad : {kNaN, -kInf, -1.0f}) {
        SCOPED_TRACE(bad);
        Call<void>("LightLike_SetRange", light, bad);
        EXPECT_EQ(light->settings->range, 0.0f);
        Call<void>("LightLike_SetIntensity", light, bad);
        EXPECT_EQ(light->settings->intensity, 0.0f);
    }
    Call<void>("LightLike_SetSpotAngle", light, 40.0f);
    EXPECT_EQ(light->settings->spotAngle, 40.0f);
    EXPECT_EQ(Raised("LightLike_SetShadowNearPlane", light, kInf),
              "The value inf passed as 'value' is not a finite number");
    // A finite near plane is stored as given; loading brings it into range.
    Call<void>("LightLike_SetShadowNearPlane", light, -1.0f);
    EXPECT_EQ(Call<float>("LightLike_GetShadowNearPlane", light), -1.0f);
}

TEST_F(LightLikeCallsTest, TheShadowBiasIsClampedAndAChangedValueIsLogged) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value;
        float stored;
        bool logged;
    };
    // A NaN ends at the upper bound here, unlike range and intensity, where it ends at 0. The last
    // row lies on the lower bound and logs nothing: what counts is whether the clamp changed the
    // value, not whether it touches a limit.
    const Case cases[] = {{-5.0f, 0.0f, true}, {nan, kMaxShadowBias, true}, {50.0f, kMaxShadowBias, true},
                          {0.5f, 0.5f, false}, {0.0f, 0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // One capture per case, so the count starts from 0 and an entry from the previous value
        // cannot pass for this one.
        LogCapture log;
        Call<void>("LightLike_SetShadowBias", light, c.value);
        EXPECT_EQ(Call<float>("LightLike_GetShadowBias", light), c.stored);
        // Asserted rather than expected, because the first entry is read below and must exist.
        ASSERT_EQ(log.Count(), c.logged ? 1u : 0u);
        if (!c.logged) continue;
        const LogCapture::Entry entry = log.Entries()[0];
        EXPECT_EQ(entry.kind, 0x200);
        EXPECT_EQ(entry.line, 26);
        EXPECT_EQ(entry.instanceId, light->instanceId);
    }
}

TEST_F(LightLikeCallsTest, KindFourSetsTheUpdateModeThenTellsTheSetAndRefreshesLast) {
    // Seeded with 4 because kind 4 stores 2: a setter that wrote the mode for another kind would
    // show up as a changed value.
    light->settings->updateMode = 4;
    Call<void>("LightLike_SetKind", light, int32_t{1});
    EXPECT_EQ(light->settings->updateMode, 4);  // only kind 4 touches it

    // Shared only after the kind became 1, so the sharer's block must still say 1 once the light
    // has moved on to kind 4.
    LightComponent* sharer = SharingLight();
    // A stale projection term: the refresh recomputes it after the set and
    // the notification have run.
    LightDerivedState state = LightSettings_Derived(light->settings);
    // The derived state lives in the block as raw storage, so it is read out, altered and copied
    // back with memcpy. The -1 here and in the spot cotangent are markers that the refresh has to
    // overwrite.
    state.projectionScale = -1.0f;
    std::memcpy(light->settings->registryState, &state, sizeof state);
    light->settings->spotCotangent = -1.0f;
    // Set before the watched call and after the markers, so each of the three events samples the
    // projection term of this light.
    g_watched = light;
    Watch();
    Call<void>("LightLike_SetKind", light, int32_t{4});
    EXPECT_NE(light->settings, sharer->settings);  // made unique first
    EXPECT_EQ(Call<int32_t>("LightLike_GetKind", light), 4);
    EXPECT_EQ(light->settings->updateMode, 2);
    EXPECT_EQ(sharer->settings->type, 1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"L", "L", "N"}));
    // One sample per event, all still -1: the refresh had not run when the listeners and the hook
    // were called. The next check finds the term changed once the setter has returned.
    EXPECT_EQ(g_projectionSeen, (std::vector<float>{-1.0f, -1.0f, -1.0f}));
    EXPECT_NE(LightSettings_Derived(light->settings).projectionScale, -1.0f);
    EXPECT_NE(light->settings->spotCotangent, -1.0f);

    // The effective range follows the kind: kind 4 adds half the width.
    const float size[2] = {4.0f, 2.0f};
    Call<void>("LightLike_SetAreaSize", light, size);
    Call<void>("LightLike_SetRange", light, 10.0f);
    // The range of 10 plus half the width of 4 gives 12. Using the second size component by
    // mistake would give 11.
    EXPECT_FLOAT_EQ(Call<float>("LightLike_GetEffectiveRange", light), 12.0f);
}

TEST_F(LightLikeCallsTest, TheLinkedTextureIsStoredOnlyWhenItChanges) {
    LightComponent* sharer = SharingLight();
    // Setting null over no texture counts as no change, so the block is not separated and both
    // lights go on sharing it.
    Call<void>("LightLike_SetLinkedTexture", light, static_cast<EngineObject*>(nullptr));  // none already
    EXPECT_EQ(light->settings, sharer->settings);
    EXPECT_EQ(SharedCount(), 2);

    // The sharer, a light, is passed where a texture is expected. Its id is stored and the flag is
    // set all the same, but the texture info stays 0.
    Call<void>("LightLike_SetLinkedTexture", light, static_cast<EngineObject*>(sharer));
    EXPECT_NE(light->settings, sharer->settings);
    EXPECT_EQ(light->settings->linkedTexture, sharer->instanceId);
    EXPECT_EQ(light->settings->hasLinkedTexture, 1);
    EXPECT_EQ(light->settings->linkedTextureInfo[0], 0u);  // not a texture: no info
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("LightLike_GetLinkedTexture", light)), sharer);

    // The light's own linked object is a separate id.
    Call<void>("LightLike_SetLinkedObject", light, static_cast<EngineObject*>(sharer));
    // This id is a field of the component itself, not of the settings block, so lights that share
    // a block can differ in it.
    EXPECT_EQ(light->linkedObject, sharer->instanceId);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("LightLike_GetLinkedObject", light)), sharer);
    Call<void>("LightLike_SetLinkedObject", light, static_cast<EngineObject*>(nullptr));
    EXPECT_EQ(Call<ScriptObject*>("LightLike_GetLinkedObject", light), nullptr);
}

TEST_F(LightLikeCallsTest, ExtraFloatsTakeExactlyThirtyTwoOrNone) {
    // The storage holds 33 elements, and the records below pass shorter lengths over it. The
    // length in the record decides how much is taken, not the size of what lies behind the
    // pointer.
    std::span<float> values = runtime->KeepElements<float>(33);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i) + 0.5f;
    const ScriptArrayRecord wrong{values.data(), 31, 0};
    EXPECT_EQ(RaisedClass("LightLike_SetExtraFloats", light, &wrong), "System.ArgumentException");
    EXPECT_EQ(light->settings->extraData, nullptr);

    const ScriptArrayRecord exact{values.data(), 32, 0};
    Call<void>("LightLike_SetExtraFloats", light, &exact);
    std::span<float> read = runtime->KeepElements<float>(32);
    ScriptArrayRecord out{read.data(), 32, 0};
    Call<void>("LightLike_GetExtraFloats", light, &out);
    EXPECT_EQ(out.length, 32);
    EXPECT_EQ(std::memcmp(read.data(), values.data(), 32 * sizeof(float)), 0);

    // The data pointer is still valid here. A length of 0 alone is what frees the light of its
    // floats and sets extraData back to null.
    const ScriptArrayRecord none{values.data(), 0, 0};
    Call<void>("LightLike_SetExtraFloats", light, &none);
    EXPECT_EQ(light->settings->extraData, nullptr);
    // The capacity is put back to 32 first, so the 0 and the status checked below are written by
    // the call and are not left over.
    out = {read.data(), 32, 0};
    Call<void>("LightLike_GetExtraFloats", light, &out);
    EXPECT_EQ(out.length, 0);
    EXPECT_EQ(out.status, kBindingArrayEmpty);
}

TEST_F(LightLikeCallsTest, CommandListsAreHeldPerEventAndSurviveACopyOfTheBlock) {
    // A new stream starts with one reference, which belongs to the test. The counts below are that
    // 1 plus one for each list entry or wrapper, and the test gives its own back at the very end.
    CommandStream* first = CommandStream_Create();
    CommandStream* second = CommandStream_Create();
    {
        LogCapture log;
        // A null stream is logged against the light and does not raise, whereas an event index out
        // of range does.
        Call<void>("LightLike_AddCommandBuffer", light, int32_t{0}, static_cast<CommandStream*>(nullptr),
                   uint32_t{1});
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, 125);
        EXPECT_EQ(log.Entries()[0].kind, 1);
        EXPECT_EQ(log.Entries()[0].instanceId, light->instanceId);
    }
    // kLightSlotCount is the first index past the end, so this is the smallest value that is too
    // large.
    EXPECT_EQ(RaisedClass("LightLike_AddCommandBuffer", light, kLightSlotCount, first, uint32_t{1}),
              "System.ArgumentException");
    Call<void>("LightLike_AddCommandBuffer", light, int32_t{0}, first, uint32_t{1});
    EXPECT_EQ(first->executionFlags, 3u);
    Call<void>("LightLike_AddCommandBufferWithMode", light, int32_t{4}, second, uint32_t{2}, uint32_t{1});
    EXPECT_EQ(second->executionFlags, 1u);
    Call<void>("LightLike_AddCommandBuffer", light, int32_t{4}, first, uint32_t{8});
    EXPECT_EQ(Call<int32_t>("LightLike_GetCommandBufferCount", light), 3);
    // The test's own reference plus two entries, one at event 0 and one at event 4, make 3.
    EXPECT_EQ(first->referenceCount.load(), 3);

    // A copy of the block takes its own references; the sharer keeps the lists.
    LightComponent* sharer = SharingLight();
    // Removing is a write, so the light first gets its own copy of the shared block. The copy
    // takes the first stream from 3 references to 5, and dropping its entry at event 4 leaves the
    // 4 checked below.
    Call<void>("LightLike_RemoveCommandBuffers", light, int32_t{4});
    EXPECT_EQ(Call<int32_t>("LightLike_GetCommandBufferCount", light), 1);
    EXPECT_EQ(Call<int32_t>("LightLike_GetCommandBufferCount", sharer), 3);
    EXPECT_EQ(first->referenceCount.load(), 4);

    ScriptObject* items = nullptr;
    ScriptSlot_Store(&items, Call<ScriptObject*>("LightLike_GetCommandBuffers", sharer, int32_t{4}));
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(ManagedArray_CheckedLength(items, sizeof(ScriptObject*)), 2u);
    // Event 4 holds the second stream and then the first, in the order they were added, so index 1
    // is the first stream.
    ScriptObject* wrapper = *ScriptArray_ReferenceSlot(items, 1);
    EXPECT_EQ(*static_cast<CommandStream**>(ScriptObject_FirstField(wrapper)), first);
    EXPECT_EQ(first->referenceCount.load(), 5);  // each wrapper holds one
    EXPECT_EQ(second->referenceCount.load(), 3);
    CommandStream_Release(first);  // as the wrappers' disposal does
    CommandStream_Release(second);

    // Takes out this stream at event 4 only. The sharer keeps the first stream at event 0 and the
    // second at event 4, hence 2.
    Call<void>("LightLike_RemoveCommandBuffer", sharer, int32_t{4}, first);
    EXPECT_EQ(Call<int32_t>("LightLike_GetCommandBufferCount", sharer), 2);
    Call<void>("LightLike_RemoveAllCommandBuffers", sharer);
    Call<void>("LightLike_RemoveAllCommandBuffers", light);
    EXPECT_EQ(Call<int32_t>("LightLike_GetCommandBufferCount", light), 0);
    // Both lights have dropped their entries and the wrappers' references were given back above,
    // so just the test's own is left. A higher count would mean a leaked reference.
    EXPECT_EQ(first->referenceCount.load(), 1);
    EXPECT_EQ(second->referenceCount.load(), 1);
    CommandStream_Release(first);
    CommandStream_Release(second);
}

TEST_F(LightLikeCallsTest, TheQueryKeepsActiveLightsOfTheKindOnTheLayer) {
    LightComponent* other = NewLight(u"other");
    if (!ActiveSet_IsLinked(other)) LightRegistry_Add(g_lightRegistry, other);
    Call<void>("LightLike_SetKind", light, int32_t{2});
    Call<void>("LightLike_SetKind", other, int32_t{2});
    // One light is on bit 3 and the other on bit 31, the highest bit of the mask, so a layer picks
    // out one of them at most.
    Call<void>("LightLike_SetCullingMask", light, uint32_t{1u << 3});
    Call<void>("LightLike_SetCullingMask", other, uint32_t{1u << 31});
    struct Case {
        int32_t kind;
        int32_t layer;
        std::vector<LightComponent*> found;
    };
    // The last three layers are outside 0 to 31. A shift that wrapped at 32 bits would turn 35
    // into 3 and -1 into 31 and find a light; the query has to return nothing instead.
    const std::vector<Case> cases = {
        {2, 3, {light}}, {2, 31, {other}}, {1, 3, {}}, {2, 32, {}}, {2, -1, {}}, {2, 35, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.layer));
        ScriptObject* array = nullptr;
        ScriptSlot_Store(&array, Call<ScriptObject*>("LightLike_GetLights", c.kind, c.layer));
        // A query that finds nothing still gives an array, of length 0, so a script can loop over
        // the result without a null check.
        ASSERT_NE(array, nullptr);
        const uint32_t length = ManagedArray_CheckedLength(array, sizeof(ScriptObject*));
        ASSERT_EQ(length, c.found.size());
        for (uint32_t i = 0; i < length; ++i)
            EXPECT_EQ(ManagedToNativeObject(*ScriptArray_ReferenceSlot(array, i)), c.found[i]);
    }
}

}  // namespace
}  // namespace orrery
