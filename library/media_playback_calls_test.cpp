// The media playback component's settings as scripts call them on a started
// library: compare-store-notify setters, the reference setters with their
// reactions in order, name and text, the track count and per-track lists,
// and the time mode with its external time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "bindings/components/media_bindings.h"
#include "components/media/media_clip.h"
#include "components/media/media_playback_component.h"
#include "components/media/media_player_registry.h"
#include "library/script_call_test_support.h"
#include "objects/identity/change_notification.h"
#include "scripting/native_object_wrapper.h"
#include "services/hooks/change_tracking.h"
#include "services/logging/log_report.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// Runs the component's script entry points by name on a live component and checks both the stored
// fields and the order of what each call sets off. Two hook tables are replaced for each test:
// change tracking records "notify", and the reactions record their name and argument. Both write
// through g_calls into the fixture's list, which CallsOf empties before a call, so an expectation
// covers one call alone. Tests often write component or back end fields directly to reach a state
// without setting off reactions, then check it through the entry points.
std::vector<std::string>* g_calls = nullptr;
// The hook lambdas capture nothing, so whatever they reach has to live at namespace scope, like
// this word and g_calls.
uint32_t g_flags = 0;
void Note(const std::string& what) {
    // The pointer is null outside SetUp to TearDown, so a hook that runs while the clips and
    // wrappers are being destroyed records nothing.
    if (g_calls != nullptr) g_calls->push_back(what);
}

using Calls = std::vector<std::string>;
const std::string kNotified = "notify";

class MediaPlaybackCallsTest : public ScriptCallTest {
protected:
    // The hooks go in before the component is made, so adding it may already record calls. That
    // does no harm, because CallsOf clears the list before each call it measures.
    void SetUp() override {
        ScriptCallTest::SetUp();
        g_calls = &calls;
        g_flags = kChangeFlagTracked;
        ChangeTrackingEnabled = 1;
        // The first hook hands out the address of g_flags, so the flags set above are what change
        // tracking sees for any object, whichever pointer it passes.
        tracking.Edit() = {[](void*) { return &g_flags; }, [](void*, uint32_t) { Note(kNotified); },
                           [](void*, uint32_t) {}, nullptr, nullptr};
        // Joins the reaction and its argument into one entry, so "apply mode" with 3 is recorded
        // as "apply mode 3". A single list for reactions and notifications is what lets the tests
        // check their relative order.
        reactions.Edit() = {[](MediaPlaybackComponent*, const char* reaction, int32_t argument) {
            Note(std::string(reaction) + " " + std::to_string(argument));
        }};
        ScriptSlot_Store(&entity, Hold(NewEntity(u"screen")));
        ScriptSlot_Store(&wrapper, Hold(Call<ScriptObject*>("GameEntity_AddComponent", entity,
                                                            Type("MediaPlaybackComponent"))));
        // A borrowed pointer: the fixture never deletes the component, it just clears the slots
        // that hold its wrapper and entity.
        component = static_cast<MediaPlaybackComponent*>(ManagedToNativeObject(wrapper));
        ASSERT_NE(component, nullptr);
    }
    // Undoes SetUp from the inside out: the back end first, while the component that points at it
    // still exists, then recording, then clips and script slots, and the library last because the
    // earlier steps still call into it.
    void TearDown() override {
        // The back ends the tests made for the component are theirs to destroy.
        if (component->backend != nullptr) Call<void>("MediaPlayerBackend_Destroy", component->backend);
        ChangeTrackingEnabled = 0;
        // g_calls points at a member of this fixture, so it must be cleared before the fixture
        // goes, or a later Note would write into a dead vector.
        g_calls = nullptr;
        for (MediaClip* clip : clips) Object_Destroy(clip);
        ScriptSlot_Store(&wrapper, nullptr);
        ScriptSlot_Store(&entity, nullptr);
        ScriptCallTest::TearDown();
    }
    // Builds a clip in storage from the media memory label, sets its type index and registers it
    // as an instance, so that the component can refer to it by instanceId. The clip is remembered
    // in clips, and TearDown ends it with Object_Destroy, not delete, since the storage did not
    // come from plain new.
    MediaClip* NewClip() {
        void* storage = MemoryLabel_Allocate(sizeof(MediaClip), 8, kMemoryLabelMedia, __FILE__, __LINE__);
        auto* clip = new (storage) MediaClip(kMemoryLabelMedia);
        Object_SetTypeIndexFromClass(clip);
        Object_RegisterNewInstance(clip);
        clips.push_back(clip);
        return clip;
    }
    EngineObject* NativeEntity(const char16_t* name) {
        return static_cast<EngineObject*>(ManagedToNativeObject(Hold(NewEntity(name))));
    }
    // Clears the record, calls the entry point with the component as first argument and returns a
    // copy of what was recorded. The argument types are deduced at the call site and the name is
    // just text, so the compiler cannot check them against the entry point. That is why callers
    // spell out uint8_t{2} or a cast null pointer: a bare 2 would be passed as int and a bare
    // nullptr as std::nullptr_t.
    template <class... Args>
    Calls CallsOf(const char* name, Args... arguments) {
        calls.clear();
        Call<void>(name, component, arguments...);
        return calls;
    }

    ScopedHooks<ChangeTrackingHooks> tracking{g_changeTrackingHooks, ChangeTrackingHooks{}};
    ScopedHooks<MediaPlaybackHooks> reactions{g_mediaPlaybackHooks, MediaPlaybackHooks{}};
    Calls calls;
    // Clips made by NewClip, owned by the fixture until TearDown destroys them.
    std::vector<MediaClip*> clips;
    ScriptObject* entity = nullptr;
    ScriptObject* wrapper = nullptr;
    MediaPlaybackComponent* component = nullptr;
};

// Lets a hook without captures read the back end while a setter is still running. It is set and
// cleared inside the one test that needs it.
StreamMediaPlayerBackend* g_backend = nullptr;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(MediaPlaybackCallsTest, ScalarSettersCompareStoreAndNotify) {
    const Calls once = {kNotified};
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetFloatSetting", 0.5f), once);
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetFloatSetting", 0.5f), Calls{});
    EXPECT_EQ(component->floatSetting, 0.5f);
    // The NaN is written straight into the field so that the old and new values are the same. A
    // NaN compares unequal to itself, so the setter still sees a change; a comparison of the bits
    // would stay silent.
    component->floatSetting = kNaN;
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetFloatSetting", kNaN), once) << "a NaN is always a change";

    // Pairs a setter's name with a pointer to the member it should write, so one loop body can
    // check the entry point and the field together.
    struct IntCase {
        const char* setter;
        int32_t MediaPlaybackComponent::*field;
    };
    for (const IntCase& c : {IntCase{"MediaPlaybackComponent_SetIntSetting1", &MediaPlaybackComponent::intSetting1},
                             IntCase{"MediaPlaybackComponent_SetIntSetting2", &MediaPlaybackComponent::intSetting2},
                             IntCase{"MediaPlaybackComponent_SetIntSetting3", &MediaPlaybackComponent::intSetting3}}) {
        SCOPED_TRACE(c.setter);
        // The field starts at 0, so setting 0 is no change. INT32_MIN then has to arrive
        // unaltered, which shows that the setter does not clamp.
        EXPECT_EQ(CallsOf(c.setter, int32_t{0}), Calls{});
        EXPECT_EQ(CallsOf(c.setter, INT32_MIN), once);
        EXPECT_EQ(component->*c.field, INT32_MIN);
    }

    struct FlagCase {
        // The getter may be null, as for flag2; the loop then checks the field alone.
        const char* setter;
        const char* getter;
        uint8_t MediaPlaybackComponent::*field;
    };
    for (const FlagCase& c :
         {FlagCase{"MediaPlaybackComponent_SetAutoFlag", "MediaPlaybackComponent_GetAutoFlag",
                   &MediaPlaybackComponent::autoFlag},
          FlagCase{"MediaPlaybackComponent_SetFlag2", nullptr, &MediaPlaybackComponent::flag2},
          FlagCase{"MediaPlaybackComponent_SetFlag3", "MediaPlaybackComponent_GetFlag3", &MediaPlaybackComponent::flag3},
          FlagCase{"MediaPlaybackComponent_SetMirroredFlag", "MediaPlaybackComponent_GetMirroredFlag",
                   &MediaPlaybackComponent::mirroredFlag}}) {
        SCOPED_TRACE(c.setter);
        // The input is normalised before it is compared. 0x80 becomes 1 and differs from the
        // initial 0, so it notifies; 3 also becomes 1 and matches. Comparing the raw 3 with the
        // stored 1 would give a second notification.
        EXPECT_EQ(CallsOf(c.setter, uint8_t{0x80}), once);
        EXPECT_EQ(component->*c.field, 1) << "stored as 1";
        EXPECT_EQ(CallsOf(c.setter, uint8_t{3}), Calls{}) << "both normalise to true";
        if (c.getter != nullptr) {
            EXPECT_TRUE(Call<bool>(c.getter, component));
        }
    }
    component->useBackendValue = 1;
    EXPECT_TRUE(Call<bool>("MediaPlaybackComponent_GetUseBackendValue", component));
    // The same 64 is the limit that SetTrackCount clamps to.
    EXPECT_EQ(Call<int32_t>("MediaPlaybackComponent_GetMaxTrackCount", component), 64);

    // Suppressed or untracked, the value is still stored.
    component->suppressNotification = 1;
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetIntSetting1", int32_t{7}), Calls{});
    EXPECT_EQ(component->intSetting1, 7);
    component->suppressNotification = 0;
    // Switches tracking off for the whole process, not just for this component; SetUp turns it on
    // again for the next test.
    ChangeTrackingEnabled = 0;
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetFloatSetting", 2.0f), Calls{});
    EXPECT_EQ(component->floatSetting, 2.0f);
}

TEST_F(MediaPlaybackCallsTest, TheMirroredFlagReachesTheBackEndBeforeTheNotification) {
    auto* backend = static_cast<StreamMediaPlayerBackend*>(Call<MediaPlayerBackend*>("MediaPlayerBackend_Create"));
    component->backend = backend;
    g_backend = backend;
    // Replaces one hook and leaves the others from SetUp in place. The back end's looping value is
    // read at the moment of the notification, so the recorded text shows which of the two happened
    // first.
    tracking.Edit().markDirty = [](void*, uint32_t) { Note("notify, looping " + std::to_string(g_backend->looping)); };
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetMirroredFlag", uint8_t{2}), Calls{"notify, looping 1"});
    // The call before left looping at 1, so a notification sent ahead of the back end update would
    // be recorded here as "looping 1".
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetMirroredFlag", uint8_t{0}), Calls{"notify, looping 0"});
    // TearDown destroys the back end, so the global must not keep pointing at it.
    g_backend = nullptr;
}

TEST_F(MediaPlaybackCallsTest, SetModeNotifiesThenRefreshesAppliesAndReports) {
    // The notification comes first and the three reactions follow in a fixed order. Setting the
    // same mode again stops at the comparison, so none of the four entries appears.
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetMode", int32_t{3}),
              (Calls{kNotified, "refresh 0", "apply mode 3", "mode changed 3"}));
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetMode", int32_t{3}), Calls{});
    // Suppression removes the notification alone: the move from 3 to 4 still refreshes, applies
    // and reports.
    component->suppressNotification = 1;
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetMode", int32_t{4}),
              (Calls{"refresh 0", "apply mode 4", "mode changed 4"}))
        << "the engine calls run without the notification";
}

TEST_F(MediaPlaybackCallsTest, ReferenceSettersRunTheirReactionsInOrder) {
    MediaClip* clip = NewClip();
    // Mode 5 makes the "apply mode" entries recognisable, and the non-zero source kind makes it
    // visible when SetClip puts it back to 0.
    component->mode = 5;
    component->sourceKind = 3;
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetClip", static_cast<EngineObject*>(nullptr)), Calls{})
        << "null over no clip is no change";
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetClip", static_cast<EngineObject*>(clip)),
              (Calls{kNotified, "refresh 0", "apply mode 5", "clip changed 0", "clip set-up 0"}));
    // The component keeps the clip's instance id, not a pointer. GetClip has to find the object
    // again from that id, which the wrapper check below covers.
    EXPECT_EQ(component->clipReference, clip->instanceId);
    EXPECT_EQ(component->sourceKind, 0) << "a clip makes the clip the source";
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetClip", static_cast<EngineObject*>(clip)), Calls{});
    ScriptObject* clipWrapper = Call<ScriptObject*>("MediaPlaybackComponent_GetClip", component);
    EXPECT_EQ(ManagedToNativeObject(clipWrapper), clip);

    component->sourceKind = 2;
    // Clearing the clip is a change too and sets off as many entries as setting it did. Just the
    // number is checked here.
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetClip", static_cast<EngineObject*>(nullptr)).size(), 5u);
    EXPECT_EQ(component->clipReference, 0);
    EXPECT_EQ(component->sourceKind, 2) << "null keeps the source kind";

    // With the auto flag, a back end and the component active, re-targeting
    // starts action A before the set-up.
    component->autoFlag = 1;
    // The flag and the back end are written directly, so no reaction runs until SetClip is called.
    // These two and the active component are the conditions for "action A" to appear between "clip
    // changed" and "clip set-up".
    component->backend = Call<MediaPlayerBackend*>("MediaPlayerBackend_Create");
    ASSERT_NE(component->active, 0) << "the entity is active";
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetClip", static_cast<EngineObject*>(clip)),
              (Calls{kNotified, "refresh 0", "apply mode 5", "clip changed 0", "action A 2", "clip set-up 0"}));

    EngineObject* target = NativeEntity(u"target");
    // The three references differ in what they set off and in when they notify. References 1 and 3
    // notify first and then run one reaction; reference 2 runs its reactions first and notifies
    // last. "action A 2" shows up for reference 2 because the auto flag and the back end are still
    // set from above.
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetReference1", target), (Calls{kNotified, "mode changed 5"}));
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetReference2", target),
              (Calls{"reference 2 changed 0", "refresh 0", "apply mode 5", "action A 2", kNotified}));
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetReference3", target), (Calls{kNotified, "apply mode 5"}));
    for (const char* getter : {"MediaPlaybackComponent_GetReference1", "MediaPlaybackComponent_GetReference2",
                               "MediaPlaybackComponent_GetReference3"})
        EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>(getter, component)), target) << getter;
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetReference3", target), Calls{});

    // A stored id that names nothing reads as null and counts as null.
    component->reference1 = 0x7FFFFF00;
    EXPECT_EQ(Call<ScriptObject*>("MediaPlaybackComponent_GetReference1", component), nullptr);
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetReference1", static_cast<EngineObject*>(nullptr)), Calls{});
}

TEST_F(MediaPlaybackCallsTest, NameAndTextPassAsTextAndTheNameIsANameId) {
    ScriptStringView out{};
    Call<void>("MediaPlaybackComponent_GetName", component, &out);
    EXPECT_EQ(out.length, 0);
    EXPECT_NE(out.data, nullptr) << "no name reads as the empty text, not null";
    EXPECT_EQ(TakeText(&out), "");

    const std::u16string name(u"Lobby Screen");
    ScriptStringView view = View(name);
    // The mode was never set in this test, hence the 0 in "apply mode 0". The second call with the
    // same view records nothing, so the name is compared before it is applied.
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetName", &view), Calls{"apply mode 0"}) << "no notification";
    // The component stores an id in place of the characters. Converting the same text here must
    // give the same id, which is also what lets the setter detect an unchanged name.
    int32_t expected = -1;
    NameId_FromText(&expected, "Lobby Screen");
    EXPECT_EQ(component->name, expected);
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetName", &view), Calls{});
    Call<void>("MediaPlaybackComponent_GetName", component, &out);
    EXPECT_EQ(TakeText(&out), "Lobby Screen");

    // Scripts pass UTF-16 and the component stores UTF-8: the single unit 00E9 has to come out as
    // the two bytes C3 A9.
    const std::u16string text(u"caption \u00e9");
    view = View(text);
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetText", &view), Calls{"text 0"});
    EXPECT_TRUE(ShortString_EqualsCStr(component->text, "caption \xC3\xA9"));
}

TEST_F(MediaPlaybackCallsTest, TheTrackCountIsClampedAndOnlyForASourceOtherThanTheClip) {
    // With source kind 0 the request is dropped without a notification or a reaction, and the
    // count stays 0.
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetTrackCount", uint16_t{40}), Calls{}) << "the clip is the source";
    EXPECT_EQ(component->trackCount, 0);
    component->sourceKind = 1;
    // The reaction comes before the notification here, the reverse of SetMode. The per-track lists
    // are resized along with the count, so trackEnabled holds 40 entries afterwards.
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetTrackCount", uint16_t{40}),
              (Calls{"track count changed 40", kNotified}));
    EXPECT_EQ(Call<uint16_t>("MediaPlaybackComponent_GetTrackCount", component), 40);
    EXPECT_EQ(component->trackEnabled.count, 40u);
    // The reaction is given the clamped 64, not the requested 100. Clamping also comes before the
    // comparison: 0xFFFF becomes 64, equals the stored count and is no change.
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetTrackCount", uint16_t{100}),
              (Calls{"track count changed 64", kNotified}));
    EXPECT_EQ(component->trackCount, 64);
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetTrackCount", uint16_t{0xFFFF}), Calls{}) << "clamped to 64 again";
}

TEST_F(MediaPlaybackCallsTest, PerTrackSettingsStayInsideTheirLists) {
    component->sourceKind = 1;
    // Three tracks make 0 to 2 the valid indices, and 3 the first one past the end. A source kind
    // other than 0 has to be set first, or the count would stay 0.
    Call<void>("MediaPlaybackComponent_SetTrackCount", component, uint16_t{3});
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetTrackEnabled", uint16_t{2}, uint8_t{0}), Calls{kNotified});
    EXPECT_FALSE(Call<bool>("MediaPlaybackComponent_GetTrackEnabled", component, uint16_t{2}));
    // Track 1 was not touched, so this shows that new entries start out enabled.
    EXPECT_TRUE(Call<bool>("MediaPlaybackComponent_GetTrackEnabled", component, uint16_t{1}));
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetTrackEnabled", uint16_t{2}, uint8_t{0}), Calls{kNotified})
        << "no comparison";
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetTrackEnabled", uint16_t{3}, uint8_t{1}), Calls{kNotified})
        << "past the end: nothing stored, still notified";
    EXPECT_EQ(component->trackEnabled.count, 3u);
    EXPECT_FALSE(Call<bool>("MediaPlaybackComponent_GetTrackEnabled", component, uint16_t{3}));

    EngineObject* target = NativeEntity(u"speaker");
    Call<void>("MediaPlaybackComponent_SetTrackReference", component, uint16_t{1}, target);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("MediaPlaybackComponent_GetTrackReference", component,
                                                        uint16_t{1})),
              target);
    // An entry that was never set and an index past the end give the same null, so a caller cannot
    // tell the two apart.
    EXPECT_EQ(Call<ScriptObject*>("MediaPlaybackComponent_GetTrackReference", component, uint16_t{0}), nullptr);
    EXPECT_EQ(Call<ScriptObject*>("MediaPlaybackComponent_GetTrackReference", component, uint16_t{3}), nullptr);
}

TEST_F(MediaPlaybackCallsTest, TheExternalTimeIsSetOnlyInTheExternalTimeMode) {
    // This setter sends no notification, and its reaction runs again even when the mode is
    // unchanged.
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetTimeMode", int32_t{2}), Calls{"time mode 2"});
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetTimeMode", int32_t{2}), Calls{"time mode 2"}) << "no comparison";
    Call<void>("MediaPlaybackComponent_SetExternalTime", component, 12.5);
    EXPECT_EQ(Call<double>("MediaPlaybackComponent_GetExternalTime", component), 12.5);

    // Written directly to leave the external time mode without a reaction. The refused 3.0 must
    // leave the earlier 12.5 in place and log exactly one entry, so the capture starts just before
    // the call.
    component->timeMode = 1;
    LogCapture log;
    Call<void>("MediaPlaybackComponent_SetExternalTime", component, 3.0);
    EXPECT_EQ(component->externalTime, 12.5);
    const std::vector<LogCapture::Entry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].line, 1390);
    EXPECT_EQ(entries[0].kind, 0x200);
}


// A ready back end answers while its answer is usable; then the clip while
// it is the source; then the default.
TEST_F(MediaPlaybackCallsTest, FactsComeFromAReadyBackEndThenTheClipThenTheDefault) {
    MediaClip* clip = NewClip();
    clip->width = 800;
    clip->height = 600;
    // 300 frames at a rate of 30 give the clip's length of 10.0, which is expected further down
    // once the back end stops answering.
    clip->count = 300;
    clip->rate = 30;
    clip->aspectNumerator = 4;
    clip->aspectDenominator = 3;
    // Three values in list A and one in list B: the source track count of 3 can come from list A
    // alone.
    for (uint16_t v : {uint16_t{2}, uint16_t{6}, uint16_t{1}}) LabeledArray_PushBack(clip->trackValuesA, v);
    LabeledArray_PushBack(clip->trackValuesB, uint32_t{44100});
    component->clipReference = clip->instanceId;
    auto* backend = static_cast<StreamMediaPlayerBackend*>(Call<MediaPlayerBackend*>("MediaPlayerBackend_Create"));
    component->backend = backend;
    // The stream mixes usable and unusable answers. Width -4 and height 0 are passed over for the
    // clip's 800 and 600, length 2.5 is taken, 18 over 12 reduces by 6 to 3 over 2, and a track
    // count of 0 puts every track out of range.
    backend->stream = {-4, 0, 2.5f, 25.0, 18, 12, 0, 1, 1, 1};
    // The 48000 must not be returned, because the stream's track count of 0 rules out track 0. The
    // clip's 44100 is the answer.
    backend->tracks[0] = {48000, 1.0f, 0, 0};

    EXPECT_EQ(Call<double>("MediaPlaybackComponent_GetLength", component), 2.5);
    EXPECT_EQ(Call<int32_t>("MediaPlaybackComponent_GetWidth", component), 800) << "a negative width is no answer";
    EXPECT_EQ(Call<int32_t>("MediaPlaybackComponent_GetHeight", component), 600);
    EXPECT_EQ(Call<uint32_t>("MediaPlaybackComponent_GetAspectNumerator", component), 3u);
    EXPECT_EQ(Call<uint32_t>("MediaPlaybackComponent_GetAspectDenominator", component), 2u);
    EXPECT_EQ(Call<uint16_t>("MediaPlaybackComponent_GetSourceTrackCount", component), 3) << "list A's count";
    EXPECT_EQ(Call<uint16_t>("MediaPlaybackComponent_GetTrackValueA", component, uint16_t{1}), 6);
    EXPECT_EQ(Call<uint16_t>("MediaPlaybackComponent_GetTrackValueA", component, uint16_t{3}), 0);
    EXPECT_EQ(Call<uint32_t>("MediaPlaybackComponent_GetTrackValueB", component, uint16_t{0}), 44100u)
        << "the back end's track 0 is beyond its track count";

    // The clip is no source once the source kind is not 0.
    component->sourceKind = 1;
    // The back end's width is still -4 and the clip no longer counts, so the default 0 is left.
    // The aspect stays at 3 because the back end's own answer is usable.
    EXPECT_EQ(Call<int32_t>("MediaPlaybackComponent_GetWidth", component), 0);
    EXPECT_EQ(Call<uint16_t>("MediaPlaybackComponent_GetSourceTrackCount", component), 0);
    EXPECT_EQ(Call<uint32_t>("MediaPlaybackComponent_GetAspectNumerator", component), 3u);
    component->sourceKind = 0;

    // A back end that is not ready never answers.
    backend->stream.ready = 0;
    EXPECT_EQ(Call<double>("MediaPlaybackComponent_GetLength", component), 10.0);
    EXPECT_EQ(Call<uint32_t>("MediaPlaybackComponent_GetAspectNumerator", component), 4u);
    // Without a ready back end and without a clip the defaults show: length 0 and an aspect of 1
    // over 1, so the denominator is not zero.
    component->clipReference = 0;
    EXPECT_EQ(Call<double>("MediaPlaybackComponent_GetLength", component), 0.0);
    EXPECT_EQ(Call<uint32_t>("MediaPlaybackComponent_GetAspectNumerator", component), 1u);
    EXPECT_EQ(Call<uint32_t>("MediaPlaybackComponent_GetAspectDenominator", component), 1u);
}

TEST_F(MediaPlaybackCallsTest, TheAspectIsReducedOnUnsignedValues) {
    auto* backend = static_cast<StreamMediaPlayerBackend*>(Call<MediaPlayerBackend*>("MediaPlayerBackend_Create"));
    component->backend = backend;
    // Without ready set, the back end would be passed over and, with no clip either, each case
    // would read as 1 over 1.
    backend->stream.ready = 1;
    struct Case {
        uint32_t n, d, numerator, denominator;
    };
    // A zero denominator gives 1 over 1, as in 0/0 and 7/0, while 0/8 is a real answer and reduces
    // to 0/1. The large values need unsigned arithmetic: 0xFFFFFFFE and 0xFFFFFFFF share no
    // factor, but read as signed they would be -2 and -1. 0x80000000 over 4 divides to 0x20000000
    // over 1.
    for (const Case& c : {Case{4, 6, 2, 3}, Case{5, 1, 5, 1}, Case{0, 8, 0, 1}, Case{0, 0, 1, 1},
                          Case{0xFFFFFFFEu, 0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu}, Case{0x80000000u, 4, 0x20000000u, 1},
                          Case{7, 0, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.n) + "/" + std::to_string(c.d));
        backend->stream.aspectNumerator = c.n;
        backend->stream.aspectDenominator = c.d;
        EXPECT_EQ(Call<uint32_t>("MediaPlaybackComponent_GetAspectNumerator", component), c.numerator);
        EXPECT_EQ(Call<uint32_t>("MediaPlaybackComponent_GetAspectDenominator", component), c.denominator);
    }
}

TEST_F(MediaPlaybackCallsTest, BackEndQueriesHaveTheirAnswersWithoutABackEnd) {
    // With no back end there is nothing to wait for, so the component counts as settled. The other
    // yes or no queries answer false and the frame is -1, which cannot be mistaken for the first
    // frame, 0.
    EXPECT_TRUE(Call<bool>("MediaPlaybackComponent_IsSettled", component));
    for (const char* query : {"MediaPlaybackComponent_IsPlaying", "MediaPlaybackComponent_IsPaused",
                              "MediaPlaybackComponent_IsLooping", "MediaPlaybackComponent_CanSeek",
                              "MediaPlaybackComponent_HasAudio"})
        EXPECT_FALSE(Call<bool>(query, component)) << query;
    EXPECT_EQ(Call<int64_t>("MediaPlaybackComponent_GetCurrentFrame", component), -1);
    component->value = 4.0;
    EXPECT_EQ(Call<double>("MediaPlaybackComponent_GetPlaybackValue", component), 0.0);

    auto* backend = static_cast<StreamMediaPlayerBackend*>(Call<MediaPlayerBackend*>("MediaPlayerBackend_Create"));
    component->backend = backend;
    backend->stream = {0, 0, 10.0f, 10.0, 1, 1, 1, 1, 1, 1};
    // Frame 25 at the stream's rate of 10.0 gives the 2.5 expected once useBackendValue is set.
    backend->currentFrame = 25;
    Call<void>("MediaPlaybackComponent_Play", component);
    EXPECT_TRUE(Call<bool>("MediaPlaybackComponent_IsPlaying", component));
    EXPECT_TRUE(Call<bool>("MediaPlaybackComponent_CanSeek", component));
    EXPECT_TRUE(Call<bool>("MediaPlaybackComponent_HasAudio", component));
    EXPECT_EQ(Call<int64_t>("MediaPlaybackComponent_GetCurrentFrame", component), 25);
    EXPECT_EQ(Call<double>("MediaPlaybackComponent_GetPlaybackValue", component), 2.5) << "the component's value";
    component->useBackendValue = 1;
    EXPECT_EQ(Call<double>("MediaPlaybackComponent_GetPlaybackValue", component), 2.5);
    // A requested seek is enough to make the component unsettled, even though the back end is
    // ready.
    backend->State()->seekRequested = 1;
    EXPECT_FALSE(Call<bool>("MediaPlaybackComponent_IsSettled", component));
}

TEST_F(MediaPlaybackCallsTest, TheOutputIsShownOnlyWhileAvailableAndNotBlocked) {
    EngineObject* output = NativeEntity(u"frame");
    component->outputReference = output->instanceId;
    component->outputAvailable = 1;
    // HasOutput does not need a back end, but GetOutput does: it returns null until one is
    // attached, although the reference and the available flag are already set.
    EXPECT_TRUE(Call<bool>("MediaPlaybackComponent_HasOutput", component));
    EXPECT_EQ(Call<ScriptObject*>("MediaPlaybackComponent_GetOutput", component), nullptr) << "no back end";
    component->backend = Call<MediaPlayerBackend*>("MediaPlayerBackend_Create");
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("MediaPlaybackComponent_GetOutput", component)), output);
    // Blocking hides the output from both queries while the reference and the available flag stay
    // as they were.
    Call<void>("MediaPlaybackComponent_SetBackendBlocked", component, uint8_t{1});
    EXPECT_FALSE(Call<bool>("MediaPlaybackComponent_HasOutput", component));
    EXPECT_EQ(Call<ScriptObject*>("MediaPlaybackComponent_GetOutput", component), nullptr);
}

TEST_F(MediaPlaybackCallsTest, PerTrackControlsGoToTheBackEndAndStayInsideTheLists) {
    component->sourceKind = 1;
    Call<void>("MediaPlaybackComponent_SetTrackCount", component, uint16_t{2});
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetTrackFloat", uint16_t{1}, 0.25f), Calls{kNotified});
    EXPECT_EQ(Call<float>("MediaPlaybackComponent_GetTrackFloat", component, uint16_t{1}), 0.25f);
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetTrackFloat", uint16_t{1}, 0.25f), Calls{kNotified})
        << "no comparison";
    // SetTrackFloat drops an index past the end completely, unlike SetTrackEnabled, which still
    // notifies for one.
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetTrackFloat", uint16_t{2}, 0.5f), Calls{})
        << "past the end: nothing at all";
    EXPECT_EQ(Call<float>("MediaPlaybackComponent_GetTrackFloat", component, uint16_t{2}), 0.0f);
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetTrackFlag", uint16_t{0}, uint8_t{9}), Calls{kNotified});
    EXPECT_EQ(component->trackFlags.data[0], 1);
    EXPECT_FALSE(Call<bool>("MediaPlaybackComponent_GetTrackFlag", component, uint16_t{5}));

    auto* backend = static_cast<StreamMediaPlayerBackend*>(Call<MediaPlayerBackend*>("MediaPlayerBackend_Create"));
    component->backend = backend;
    // The back end's own track count has to cover the index as well: a track at or beyond it is
    // not used for an answer, whatever the component's lists hold.
    backend->stream.trackCount = 2;
    Call<void>("MediaPlaybackComponent_SetTrackFloat", component, uint16_t{1}, 0.75f);
    EXPECT_EQ(backend->tracks[1].volume, 0.75f);
    Call<void>("MediaPlaybackComponent_SetTrackFlag", component, uint16_t{1}, uint8_t{1});
    EXPECT_EQ(backend->tracks[1].muted, 1);
    // Changed behind the component's back, so the list and the back end now disagree and the
    // getter shows which of them it reads.
    backend->tracks[0].volume = 0.125f;
    EXPECT_EQ(Call<float>("MediaPlaybackComponent_GetTrackFloat", component, uint16_t{0}), 0.125f)
        << "the back end answers, not the list";
    ScriptStringView out{};
    Call<void>("MediaPlaybackComponent_GetTrackText", component, uint16_t{1}, &out);
    // The text counts tracks from 1, so index 1 reads as "Track 2".
    EXPECT_EQ(TakeText(&out), "Track 2");
}

TEST_F(MediaPlaybackCallsTest, ASeekGoesToAFreeBackEndOrWaitsAsPending) {
    // Without a back end the frame is kept as a pending seek, with the position stored as a
    // floating-point number.
    Call<void>("MediaPlaybackComponent_SeekToFrame", component, int64_t{90});
    EXPECT_EQ(component->pendingSeekKind, 0);
    EXPECT_EQ(component->pendingSeekPosition, 90.0);

    auto* backend = static_cast<StreamMediaPlayerBackend*>(Call<MediaPlayerBackend*>("MediaPlayerBackend_Create"));
    component->backend = backend;
    backend->stream = {0, 0, 10.0f, 30.0, 1, 1, 0, 1, 1, 1};
    // A blocked back end is treated like a missing one. The new request replaces the pending one,
    // so 120 takes the place of 90 and just the latest seek is remembered.
    component->backendBlocked = 1;
    Call<void>("MediaPlaybackComponent_SeekToFrame", component, int64_t{120});
    EXPECT_EQ(component->pendingSeekPosition, 120.0);
    EXPECT_EQ(backend->currentFrame, 0) << "blocked: the back end is not asked";

    component->backendBlocked = 0;
    // Once unblocked, the seek goes straight to the back end and the pending position is cleared,
    // so the older 120 is dropped and not replayed.
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SeekToFrame", int64_t{150}), Calls{"seek done 0"});
    EXPECT_EQ(backend->currentFrame, 150);
    EXPECT_EQ(backend->seekPending, 1);
    EXPECT_EQ(backend->completionCallback, &MediaPlaybackComponent_OnSeekDone);
    // The back end passes this context to the completion callback, so it has to be the component
    // that asked for the seek.
    EXPECT_EQ(backend->callbackContext, component);
    EXPECT_EQ(component->pendingSeekPosition, kMediaNoPendingSeek);
    // Length 10.0 at rate 30.0 makes 300 frames, numbered 0 to 299, so the largest possible
    // request is clamped to 299.
    Call<void>("MediaPlaybackComponent_SeekToFrame", component, INT64_MAX);
    EXPECT_EQ(backend->currentFrame, 299) << "a huge frame lands on the last";
}

TEST_F(MediaPlaybackCallsTest, HaltStopsAPlayingBackEndAndMarksAShownOutput) {
    // With no back end Halt leaves the release mark at 0.
    Call<void>("MediaPlaybackComponent_Halt", component);
    EXPECT_EQ(component->outputReleaseMark, 0);
    auto* backend = static_cast<StreamMediaPlayerBackend*>(Call<MediaPlayerBackend*>("MediaPlayerBackend_Create"));
    component->backend = backend;
    backend->currentFrame = 40;
    component->outputAvailable = 1;
    // Halting a back end that is not playing still rewinds it from frame 40 to 0 and marks the
    // shown output, but records no action.
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_Halt"), Calls{}) << "not playing: no action B";
    EXPECT_EQ(component->outputReleaseMark, 1);
    EXPECT_EQ(backend->currentFrame, 0);
    backend->Play();
    component->outputReleaseMark = 0;
    // Blocking does not prevent the stop, as "action B" shows. It just means that no output is on
    // show, so the mark stays 0.
    component->backendBlocked = 1;
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_Halt"), Calls{"action B 2"});
    EXPECT_FALSE(backend->IsPlaying());
    EXPECT_EQ(component->outputReleaseMark, 0) << "a blocked output is not shown";

    EXPECT_EQ(CallsOf("MediaPlaybackComponent_ActionA"), Calls{"action A 2"});
    // Called directly, action B is recorded even though Halt has already stopped the back end; the
    // check for playing belongs to Halt.
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_ActionB"), Calls{"action B 2"});
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_OnClipChanged"), Calls{"clip changed 0"});
    // The 4 is normalised to 1 for both the reaction and the back end, and no notification is
    // sent.
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetLoopFlag", uint8_t{4}), Calls{"loop 1"});
    EXPECT_EQ(backend->looping, 1);
}

TEST_F(MediaPlaybackCallsTest, TheSourceKindRunsTheRetargetingReactions) {
    component->mode = 2;
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetSourceKind", int32_t{0}), Calls{});
    // The same start as SetClip but without the closing "clip set-up". With the auto flag and a
    // back end, as below, "action A" comes last.
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetSourceKind", int32_t{1}),
              (Calls{kNotified, "refresh 0", "apply mode 2", "clip changed 0"}));
    component->autoFlag = 1;
    component->backend = Call<MediaPlayerBackend*>("MediaPlayerBackend_Create");
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetSourceKind", int32_t{3}),
              (Calls{kNotified, "refresh 0", "apply mode 2", "clip changed 0", "action A 2"}));

    // Written straight into the field, so the reads below depend on the source kind alone: kind 3
    // returns the text, and kind 0 hides it without erasing it.
    ShortString_AssignCString(component->sourceText, "rtsp://camera/1");
    ScriptStringView out{};
    Call<void>("MediaPlaybackComponent_GetSourceText", component, &out);
    EXPECT_EQ(TakeText(&out), "rtsp://camera/1");
    component->sourceKind = 0;
    Call<void>("MediaPlaybackComponent_GetSourceText", component, &out);
    EXPECT_EQ(TakeText(&out), "") << "the clip is the source";
}

TEST_F(MediaPlaybackCallsTest, SettingFourNeedsASettledBackEnd) {
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetSetting4", int32_t{5}), Calls{kNotified}) << "no back end to ask";
    EXPECT_EQ(component->intSetting4, 5);
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetSetting4", int32_t{5}), Calls{});
    auto* backend = static_cast<StreamMediaPlayerBackend*>(Call<MediaPlayerBackend*>("MediaPlayerBackend_Create"));
    component->backend = backend;
    // With a settled back end the value is applied before the notification goes out. The earlier 5
    // had no back end to go to and was stored and notified alone.
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetSetting4", int32_t{7}), (Calls{"apply setting 4 7", kNotified}));

    // An unsettled back end refuses the change. Neither the requested 9 nor the earlier 7
    // survives: the setting becomes 2, nothing is applied, one entry is logged and the
    // notification is still sent.
    backend->state.seekRequested = 1;
    LogCapture log;
    EXPECT_EQ(CallsOf("MediaPlaybackComponent_SetSetting4", int32_t{9}), Calls{kNotified});
    EXPECT_EQ(component->intSetting4, 2) << "refused: the setting falls back to 2";
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].line, 1467);
    EXPECT_EQ(log.Entries()[0].kind, 0x200);
}

TEST_F(MediaPlaybackCallsTest, TheRegistryCountNeedsABackEnd) {
    MediaPlayerRegistry* registry = *MediaPlayerRegistry_Slot();
    const std::u16string path(u"loop.webm");
    ScriptStringView view = View(path);
    // Open returns the player as a 64-bit integer, which is turned back into a pointer below to
    // attach it to the component.
    const uint64_t shared = Call<uint64_t>("MediaPlayerRegistry_Open", registry, &view, static_cast<ScriptObject*>(nullptr),
                                           static_cast<ScriptObject*>(nullptr), static_cast<ScriptObject*>(nullptr),
                                           uint8_t{1});
    // The registry already has an open player, yet the answer is 0 because the component has no
    // back end.
    EXPECT_EQ(Call<int32_t>("MediaPlaybackComponent_GetRegistryCount", component), 0);
    component->backend = reinterpret_cast<MediaPlayerBackend*>(static_cast<uintptr_t>(shared));
    EXPECT_EQ(Call<int32_t>("MediaPlaybackComponent_GetRegistryCount", component), 1);
    // Takes the registry away for one call to show that a missing registry also reads as 0, then
    // puts it back so that the library finds it again.
    MediaPlayerRegistry* kept = std::exchange(*MediaPlayerRegistry_Slot(), nullptr);
    EXPECT_EQ(Call<int32_t>("MediaPlaybackComponent_GetRegistryCount", component), 0);
    *MediaPlayerRegistry_Slot() = kept;
    // TearDown destroys whatever back end the component still points at, so the pointer has to be
    // cleared here.
    component->backend = nullptr;  // the registry's
}

}  // namespace
}  // namespace orrery
