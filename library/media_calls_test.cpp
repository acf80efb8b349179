// The media player back-end and registry entry points as scripts call them
// on a started library: back ends made, driven and destroyed, opened and
// released through the registry on each of its three paths, and the decoder
// probe over the platform's enumeration.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "bindings/components/media_bindings.h"
#include "components/media/media_player_backend.h"
#include "components/media/media_player_registry.h"
#include "components/media/versioned_media_object.h"
#include "scripting/versioned_handle.h"
#include "library/script_call_test_support.h"
#include "platform/media_decoders.h"
#include "services/jobs/job_system.h"

namespace orrery {
namespace {

// Drives back ends and the registry through the named script entries, then looks directly at the
// library's own structures. The registry pointer is the library's; the fixture only borrows it.
class MediaCallsTest : public ScriptCallTest {
protected:
    // The base set-up has to come first, because the registry is read from a slot of the started
    // library. A failed fatal assertion here makes GoogleTest skip the test body, so tests can use
    // registry without checking it.
    void SetUp() override {
        ScriptCallTest::SetUp();
        registry = *MediaPlayerRegistry_Slot();
        ASSERT_NE(registry, nullptr);
    }
    // The entry returns the base type. The downcast is unchecked and relies on the library
    // creating this concrete type, whose stream and track fields the tests fill in by hand.
    StreamMediaPlayerBackend* Create() {
        auto* backend = Call<MediaPlayerBackend*>("MediaPlayerBackend_Create");
        return static_cast<StreamMediaPlayerBackend*>(backend);
    }
    // Opens a path with up to three managed references; shared chooses which registry lists
    // receive the back end. The entry returns the pointer as a 64-bit integer, hence the cast back
    // through uintptr_t.
    StreamMediaPlayerBackend* Open(const char16_t* path, ScriptObject* m1, ScriptObject* m2, ScriptObject* m3,
                                   uint8_t shared) {
        // The view refers to this string's characters, so the string is a named local that
        // outlives the call.
        const std::u16string text(path);
        ScriptStringView view = View(text);
        const uint64_t address = Call<uint64_t>("MediaPlayerRegistry_Open", registry, &view, m1, m2, m3, shared);
        return reinterpret_cast<StreamMediaPlayerBackend*>(static_cast<uintptr_t>(address));
    }
    ScriptObject* Managed(const char* text) { return runtime->Keep(runtime->NewStringFromUtf8(text)); }
    // Counts occurrences instead of testing for presence, so a back end listed twice shows up as
    // 2.
    static int64_t Count(const LabeledArray<MediaPlayerBackend*>& list, const MediaPlayerBackend* backend) {
        int64_t n = 0;
        for (MediaPlayerBackend* b : list) n += b == backend;
        return n;
    }
    // Back ends on their way out are tallied in two counters that job threads can change. Both are
    // read under one lock, so a back end passing from one counter to the other is not missed or
    // counted twice.
    int64_t ElsewhereUnderLock() {
        FutexMutexLock guard(registry->shared->mutex);
        return registry->shared->releasing + registry->shared->handedOver;
    }

    MediaPlayerRegistry* registry = nullptr;
};

TEST_F(MediaCallsTest, BackEndsAreMadeDrivenAndDestroyed) {
    StreamMediaPlayerBackend* backend = Create();
    ASSERT_NE(backend, nullptr);
    // Stands in for an opened file: the later checks depend on the 16:9 aspect, and 4 seconds at
    // 25 frames per second gives 100 frames, which leaves frame 40 inside the stream.
    backend->stream = {640, 360, 4.0f, 25.0, 16, 9, 2, 1, 1, 1};
    backend->tracks[0] = {48000, 1.0f, 2, 0};
    backend->tracks[1] = {22050, 0.5f, 1, 0};

    Call<void>("MediaPlayerBackend_Play", backend);
    EXPECT_TRUE(backend->IsPlaying());
    Call<void>("MediaPlayerBackend_Pause", backend);
    EXPECT_TRUE(backend->IsPaused());
    Call<void>("MediaPlayerBackend_Stop", backend);
    EXPECT_FALSE(backend->IsPlaying());
    // SetPlaybackSpeed and SetSpeed act on the same value: the first is read back through
    // GetSpeed, the second through the field.
    Call<void>("MediaPlayerBackend_SetPlaybackSpeed", backend, 1.5f);
    EXPECT_EQ(Call<float>("MediaPlayerBackend_GetSpeed", backend), 1.5f);
    Call<void>("MediaPlayerBackend_SetSpeed", backend, 0.25f);
    EXPECT_EQ(backend->speed, 0.25f);
    EXPECT_EQ(Call<uint32_t>("MediaPlayerBackend_GetAspectNumerator", backend), 16u);

    // Flags arrive as any nonzero byte and are stored as 1.
    Call<void>("MediaPlayerBackend_SetLooping", backend, uint8_t{0x80});
    EXPECT_EQ(backend->looping, 1);
    Call<void>("MediaPlayerBackend_SetMuted", backend, uint8_t{2});
    EXPECT_EQ(backend->muted, 1);
    Call<void>("MediaPlayerBackend_SetScriptFlag", backend, uint8_t{0x40});
    EXPECT_EQ(backend->scriptFlag, 1);
    Call<void>("MediaPlayerBackend_SetScriptFlag", backend, uint8_t{0});
    EXPECT_EQ(backend->scriptFlag, 0);
    // Addresses track 1 only; track 0 is read afterwards to show that its muting was left alone.
    Call<void>("MediaPlayerBackend_SetTrackFlags", backend, uint16_t{1}, uint8_t{4}, uint8_t{1});
    EXPECT_TRUE(backend->TrackMuted(1));
    EXPECT_FALSE(backend->TrackMuted(0));

    // The requested output size replaces the stream's own 640 by 360 in what Width and Height
    // report.
    Call<void>("MediaPlayerBackend_SetOutputSize", backend, int32_t{320}, int32_t{180});
    EXPECT_EQ(backend->Width(), 320);
    EXPECT_EQ(backend->Height(), 180);

    // Moves off frame 0 first, since otherwise the check that Halt rewinds would pass without Halt
    // doing anything. The null target shows that a seek needs no managed callback.
    Call<void>("MediaPlayerBackend_SeekToFrame", backend, int64_t{40}, static_cast<ScriptObject*>(nullptr));
    Call<void>("MediaPlayerBackend_Halt", backend);
    EXPECT_EQ(backend->currentFrame, 0);
    Call<void>("MediaPlayerBackend_Destroy", backend);
    // Destroying null is accepted and does nothing.
    Call<void>("MediaPlayerBackend_Destroy", static_cast<MediaPlayerBackend*>(nullptr));
}

TEST_F(MediaCallsTest, TrackTextsArriveAsUtf16AndTracksPastTheEndAreEmpty) {
    StreamMediaPlayerBackend* backend = Create();
    backend->stream.trackCount = 2;
    struct Case {
        uint16_t track;
        const char* text;
    };
    // Track indices start at 0 while the texts count from 1, so index 0 reads "Track 1". With two
    // tracks, index 2 is the first one past the end and 0xFFFF is the largest a script can pass;
    // both give an empty text.
    for (const Case& c : {Case{0, "Track 1"}, Case{1, "Track 2"}, Case{2, ""}, Case{0xFFFF, ""}}) {
        SCOPED_TRACE(c.track);
        ScriptStringView out{};
        Call<void>("MediaPlayerBackend_GetTrackText", backend, c.track, &out);
        EXPECT_EQ(TakeText(&out), c.text);
    }
    Call<void>("MediaPlayerBackend_Destroy", static_cast<MediaPlayerBackend*>(backend));
}

TEST_F(MediaCallsTest, ScriptSeeksHoldTheirTargetAndLandWithinTheStream) {
    StreamMediaPlayerBackend* backend = Create();
    // Ten seconds at 30 frames per second make 300 frames, so valid frames run from 0 to 299.
    backend->stream.length = 10.0f;
    backend->stream.frameRate = 30.0;
    ScriptObject* target = Managed("target");
    struct Case {
        bool byTime;
        int64_t frame;
        double time;
        int64_t landed;
    };
    // Time is converted to a frame and then limited: 2.5 * 30 = 75. INT64_MAX and 1e300 both land
    // on 299, the last frame, while -5 and NaN land on 0. The limit must be applied before any
    // narrowing to an integer, as 1e300 fits in none.
    for (const Case& c : {Case{false, 120, 0, 120}, Case{false, INT64_MAX, 0, 299}, Case{false, -5, 0, 0},
                          Case{true, 0, 2.5, 75}, Case{true, 0, 1e300, 299}, Case{true, 0, std::nan(""), 0}}) {
        SCOPED_TRACE(c.landed);
        // Cleared on each pass so that the pending flag checked below was set by this seek and is
        // not left over from the one before.
        backend->seekPending = 0;
        backend->State()->seekRequested = 0;
        if (c.byTime)
            Call<void>("MediaPlayerBackend_SeekToTime", static_cast<MediaPlayerBackend*>(backend), c.time, target);
        else
            Call<void>("MediaPlayerBackend_SeekToFrame", static_cast<MediaPlayerBackend*>(backend), c.frame, target);
        EXPECT_EQ(backend->currentFrame, c.landed);
        EXPECT_EQ(backend->seekPending, 1);
        EXPECT_EQ(backend->State()->seekRequested, 0) << "the seek callback ran";
        EXPECT_EQ(backend->completionCallback, &MediaPlayerBackend_OnScriptSeekDone);
        // Fatal on purpose: the checks that follow use this handle to look up the target.
        ASSERT_NE(backend->managedCallbackTarget, 0u);
        // The callback context carries the handle's value itself, not an address of the managed
        // object. The callback can thus find the target through the runtime for as long as the
        // handle is held.
        EXPECT_EQ(backend->callbackContext, reinterpret_cast<void*>(backend->managedCallbackTarget));
        EXPECT_EQ(runtime->HandleTarget(backend->managedCallbackTarget), target);
    }
    // A collection keeps the target only through the back end's handle.
    const ManagedHandle handle = backend->managedCallbackTarget;
    // The handle was copied beforehand because Finish zeroes the field; the copy is what proves
    // that the runtime's handle was freed as well.
    Call<void>("MediaPlayerBackend_Finish", static_cast<MediaPlayerBackend*>(backend));
    EXPECT_EQ(backend->managedCallbackTarget, 0u);
    EXPECT_EQ(runtime->HandleTarget(handle), nullptr) << "the handle is let go";
    Call<void>("MediaPlayerBackend_Destroy", static_cast<MediaPlayerBackend*>(backend));
}

TEST_F(MediaCallsTest, OpenHoldsTheReferencesInOrderAndListsTheBackEndByItsFlag) {
    ScriptObject* m1 = Managed("one");
    ScriptObject* m3 = Managed("three");
    // The log is emptied and recording is switched on only around Open, so the first entries are
    // the stores that Open makes.
    runtime->ClearBarrierLog();
    runtime->SetBarrierRecording(true);
    StreamMediaPlayerBackend* direct = Open(u"clips/intro.webm", m1, nullptr, m3, 0);
    runtime->SetBarrierRecording(false);
    const std::vector<StandInRuntime::BarrierStore> stores = runtime->BarrierLog();
    // Open may record further stores, so only a minimum is required. The first three must be the
    // references in argument order, including the null one, which is stored like the others.
    ASSERT_GE(stores.size(), 3u);
    EXPECT_EQ(stores[0].value, m1);
    EXPECT_EQ(stores[1].value, nullptr);
    EXPECT_EQ(stores[2].value, m3);

    ASSERT_NE(direct, nullptr);
    EXPECT_TRUE(direct->IsReady());
    // The handles are kept in a block that the registry finds by back end pointer. A null
    // reference gets handle 0 in its own position, so the third reference stays at index 2.
    MediaHandleBlock* block = MediaPlayerRegistry_FindHandles(registry, direct);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(runtime->HandleTarget(block->handles[0]), m1);
    EXPECT_EQ(block->handles[1], 0u);
    EXPECT_EQ(runtime->HandleTarget(block->handles[2]), m3);
    // A zero flag puts the back end in the direct list alone; the nonzero flag used next puts it
    // in both active and secondary.
    EXPECT_EQ(Count(registry->direct, direct), 1);

    // \xD800 is a high surrogate with no low one after it. The escape ends at the "l", which is
    // not a hex digit. The flag 0x10 again has bit 0 clear, so any nonzero byte has to count as
    // shared.
    StreamMediaPlayerBackend* shared = Open(u"clips/\xD800loop.webm", nullptr, nullptr, nullptr, 0x10);
    EXPECT_TRUE(shared->IsReady()) << "a lone surrogate is replaced, not refused";
    EXPECT_EQ(Count(registry->active, shared), 1);
    EXPECT_EQ(Count(registry->secondary, shared), 1);
    EXPECT_EQ(Call<int32_t>("MediaPlayerRegistry_GetSecondaryCount"), 1);
    // One direct and one shared back end make two. The shared one is in two lists but counts once.
    EXPECT_EQ(Call<int32_t>("MediaPlayerRegistry_CountOpen", registry), 2);
    EXPECT_EQ(Call<int64_t>("MediaPlayerRegistry_GetLiveCount", registry), 2);

    // An empty path still yields a back end, but one that is not ready. It has to be released like
    // any other.
    StreamMediaPlayerBackend* empty = Open(u"", nullptr, nullptr, nullptr, 0);
    EXPECT_FALSE(empty->IsReady());

    // Copied now because Release discards the handle block, after which block must not be read.
    const ManagedHandle first = block->handles[0];
    Call<void>("MediaPlayerRegistry_Release", registry, static_cast<MediaPlayerBackend*>(direct));
    EXPECT_EQ(runtime->HandleTarget(first), nullptr) << "the runtime's handles are released";
    EXPECT_EQ(MediaPlayerRegistry_FindHandles(registry, direct), nullptr);
    EXPECT_EQ(Count(registry->direct, direct), 0) << "a back end in no other list is destroyed at once";
    Call<void>("MediaPlayerRegistry_Release", registry, static_cast<MediaPlayerBackend*>(empty));
    Call<void>("MediaPlayerRegistry_Release", registry, static_cast<MediaPlayerBackend*>(nullptr));
    // Only the shared back end is left: the direct and the empty one have been released, and
    // releasing null changed nothing.
    EXPECT_EQ(Call<int64_t>("MediaPlayerRegistry_GetLiveCount", registry), 1);
}

TEST_F(MediaCallsTest, ABackEndThatMayNotGoYetWaitsOnceAndGoesOnALaterRelease) {
    StreamMediaPlayerBackend* backend = Open(u"a.webm", nullptr, nullptr, nullptr, 0);
    // Makes the back end refuse immediate release. Playing it first gives the deferred path
    // something visible to stop.
    backend->stream.mayReleaseNow = 0;
    backend->Play();
    // The second release must find the back end already waiting and not add it again; a duplicate
    // entry could lead to it being destroyed twice.
    for (int i = 0; i < 2; ++i)
        Call<void>("MediaPlayerRegistry_Release", registry, static_cast<MediaPlayerBackend*>(backend));
    EXPECT_EQ(Count(registry->waiting, backend), 1);
    EXPECT_FALSE(backend->IsPlaying()) << "the deferred release was prepared";
    // While it waits, the back end stays in its original list too, so it has to be taken out of
    // both when it finally goes.
    EXPECT_EQ(Count(registry->direct, backend), 1);

    backend->stream.mayReleaseNow = 1;
    // The condition is looked at again on each release. Now that it allows release, this call
    // empties both the waiting and the direct list.
    Call<void>("MediaPlayerRegistry_Release", registry, static_cast<MediaPlayerBackend*>(backend));
    EXPECT_EQ(registry->waiting.count, 0u);
    EXPECT_EQ(registry->direct.count, 0u);
}

TEST_F(MediaCallsTest, ABackEndNeverOpenedIsReleasedWithoutTouchingTheRuntime) {
    // Made directly, so it is in no registry list and has no handle block. Releasing it must leave
    // the live count as it was and add nothing to the handle map.
    StreamMediaPlayerBackend* backend = Create();
    const int64_t live = Call<int64_t>("MediaPlayerRegistry_GetLiveCount", registry);
    Call<void>("MediaPlayerRegistry_Release", registry, static_cast<MediaPlayerBackend*>(backend));
    EXPECT_EQ(Call<int64_t>("MediaPlayerRegistry_GetLiveCount", registry), live);
    EXPECT_EQ(registry->handleMap.count, 0u);
}

// A back end whose destruction waits for the test, so the deferred path is
// seen half-way.
std::atomic<bool> g_letGo{false};
// Atomic, like the gate above, because the destructor runs on a job thread while the test thread
// reads and writes them.
std::atomic<int> g_gatedDestroyed{0};
class GatedBackend : public StreamMediaPlayerBackend {
public:
    // Yields in a loop until the test opens the gate. The count goes up before the base destructor
    // runs, so a count of 1 alone does not mean the object is completely gone.
    ~GatedBackend() override {
        while (!g_letGo.load()) std::this_thread::yield();
        g_gatedDestroyed.fetch_add(1);
    }
};

TEST_F(MediaCallsTest, AnActiveBackEndIsHandedOverAndCountedUntilTheDeferredPathLetsItGo) {
    // Uses the library's labelled allocator and placement new, as the registry takes ownership on
    // release and the test does not delete the object itself.
    void* storage = MemoryLabel_Allocate(sizeof(GatedBackend), 8, kMemoryLabelMedia, __FILE__, __LINE__);
    auto* backend = new (storage) GatedBackend();
    MediaPlayerBackend* other = Open(u"b.webm", nullptr, nullptr, nullptr, 1);
    // Open would create its own back end type, so the gated one is put into the lists by hand, as
    // a shared open would do.
    LabeledArray_PushBack(registry->active, static_cast<MediaPlayerBackend*>(backend));
    LabeledArray_PushBack(registry->secondary, static_cast<MediaPlayerBackend*>(backend));
    LabeledArray_PushBack(registry->secondary, other);
    // Open already listed other once, so secondary now holds other, backend, other, backend.
    // Release must remove both copies of backend and leave the two entries for other.
    LabeledArray_PushBack(registry->secondary, static_cast<MediaPlayerBackend*>(backend));
    // Reset before the release, since the destructor may start on another thread as soon as
    // Release hands the back end over.
    g_letGo = false;
    g_gatedDestroyed = 0;

    Call<void>("MediaPlayerRegistry_Release", registry, static_cast<MediaPlayerBackend*>(backend));
    EXPECT_EQ(Count(registry->active, backend), 0);
    EXPECT_EQ(Count(registry->secondary, backend), 0);
    ASSERT_EQ(registry->secondary.count, 2u);
    EXPECT_EQ(registry->secondary.data[0], other) << "the others keep their order";
    // The job may or may not have started by now, so the back end can be in either counter. Only
    // their sum is predictable.
    EXPECT_EQ(ElsewhereUnderLock(), 1) << "handed over or being released, counted once";
    // The live count is the one on its way out plus the direct and active lists: 1 + 0 + 1 = 2.
    // Secondary is left out, because its entry for other is already counted in active.
    EXPECT_EQ(Call<int64_t>("MediaPlayerRegistry_GetLiveCount", registry),
              1 + static_cast<int64_t>(registry->direct.count + registry->active.count));
    EXPECT_EQ(g_gatedDestroyed.load(), 0);

    // The gate has to open before the wait; the other way round, WaitIdle would wait for a
    // destructor that is itself waiting for the gate.
    g_letGo = true;
    JobSystem_WaitIdle(JobSystem_Global());
    EXPECT_EQ(g_gatedDestroyed.load(), 1);
    EXPECT_EQ(ElsewhereUnderLock(), 0);
    // What remains is other, which was not released.
    EXPECT_EQ(Call<int64_t>("MediaPlayerRegistry_GetLiveCount", registry), 1);
}

TEST_F(MediaCallsTest, WithoutARegistryTheSecondaryCountIsZero) {
    // The slot is emptied for this one call and refilled straight after it, so the rest of the
    // library gets its registry back before teardown.
    MediaPlayerRegistry* kept = std::exchange(*MediaPlayerRegistry_Slot(), nullptr);
    EXPECT_EQ(Call<int32_t>("MediaPlayerRegistry_GetSecondaryCount"), 0);
    *MediaPlayerRegistry_Slot() = kept;
}

// An enumerator that hands out counted activation objects.
struct CountingEnumerator {
    // The settings and counters are static because the enumerator table holds plain function
    // pointers, which carry no object. They persist between cases, so each case has to set them
    // again.
    static inline int32_t result = kMediaResultOk;
    static inline uint32_t objects = 0;
    static inline int32_t activation = kMediaResultOk;
    static inline int enumerations = 0, activations = 0, released = 0, arraysFreed = 0, decodersReleased = 0;

    // Release only counts. The object is part of a static activation, so nothing is freed and
    // returning 0 does not end its lifetime.
    struct Decoder final : MediaObject {
        uint32_t Release() override {
            ++decodersReleased;
            return 0;
        }
    };
    struct Activation final : MediaActivation {
        uint32_t Release() override {
            ++released;
            return 0;
        }
        // A negative code means failure and hands out no object, so the probe must not release a
        // decoder in that case.
        int32_t ActivateObject(uint32_t, MediaObject** object) override {
            ++activations;
            *object = activation >= 0 ? &decoder : nullptr;
            return activation;
        }
        Decoder decoder;
    };
    // Static storage for the objects and for the array handed out. A case can ask for at most
    // three objects.
    static inline Activation pool[3];
    static inline MediaActivation* array[3];

    // A failing enumeration still hands out an array, with a count of 0, to show that the probe
    // frees the array even then. A successful one that finds nothing hands out null, and there is
    // nothing to free.
    static int32_t Enumerate(uint32_t, uint32_t flags, const MediaTypePair*, const MediaTypePair*,
                             MediaActivation*** out, uint32_t* count) {
        ++enumerations;
        EXPECT_EQ(flags, 0x51u);
        for (uint32_t i = 0; i < 3; ++i) array[i] = &pool[i];
        *out = objects != 0 || result < 0 ? array : nullptr;
        *count = objects;
        return result;
    }
    static void FreeArray(MediaActivation**) { ++arraysFreed; }
    static constexpr MediaDecoderEnumerator kTable{&Enumerate, &FreeArray};
};

TEST_F(MediaCallsTest, TheDecoderProbeAsksTheEnumerationAndReleasesWhatItGot) {
    const int64_t live = MediaDecoders_LiveObjects();
    // Runs against the platform's own enumerator before any replacement is installed, comparing
    // the count of live objects before and after.
    EXPECT_TRUE(Call<bool>("MediaDecoderProbe")) << "libvpx's decoders";
    EXPECT_EQ(MediaDecoders_LiveObjects(), live) << "every activation object and the array released";

    struct Case {
        const char* what;
        int32_t result;
        uint32_t objects;
        int32_t activation;
        bool found;
        int activations, released, arrays, decoders;
    };
    // Three found: the first activation succeeds, so the probe stops at 1 activation but still
    // releases all 3 objects, the array and the decoder. With a failing activation and 2 objects,
    // only the first is tried and both are released, with no decoder to let go.
    const Case cases[] = {
        {"three decoders", kMediaResultOk, 3, kMediaResultOk, true, 1, 3, 1, 1},
        {"none found", kMediaResultOk, 0, kMediaResultOk, false, 0, 0, 0, 0},
        {"the enumeration fails", kMediaResultFail, 0, kMediaResultOk, false, 0, 0, 1, 0},
        {"the activation fails", kMediaResultOk, 2, kMediaResultFail, false, 1, 2, 1, 0},
    };
    // Installing an enumerator returns the previous one, which is kept because the setting is
    // global and has to be put back for later tests.
    const MediaDecoderEnumerator* kept = MediaDecoders_SetEnumerator(&CountingEnumerator::kTable);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingEnumerator::result = c.result;
        CountingEnumerator::objects = c.objects;
        CountingEnumerator::activation = c.activation;
        // The counters only ever go up, so without this reset each case would also see the calls
        // of the cases before it.
        CountingEnumerator::enumerations = CountingEnumerator::activations = CountingEnumerator::released = 0;
        CountingEnumerator::arraysFreed = CountingEnumerator::decodersReleased = 0;
        EXPECT_EQ(Call<bool>("MediaDecoderProbe"), c.found);
        EXPECT_EQ(CountingEnumerator::enumerations, 1);
        EXPECT_EQ(CountingEnumerator::activations, c.activations);
        EXPECT_EQ(CountingEnumerator::released, c.released);
        EXPECT_EQ(CountingEnumerator::arraysFreed, c.arrays);
        EXPECT_EQ(CountingEnumerator::decodersReleased, c.decoders);
    }
    // A null enumerator is a valid setting: the probe then answers false instead of calling
    // through it.
    MediaDecoders_SetEnumerator(nullptr);
    EXPECT_FALSE(Call<bool>("MediaDecoderProbe")) << "no framework loaded";
    MediaDecoders_SetEnumerator(kept);
}


class MediaClipCallsTest : public MediaCallsTest {
protected:
    // Construction takes three steps: placement new in labelled memory, setting the type index
    // from the class, and registering the instance. Each test ends by passing its clip to
    // Object_Destroy.
    MediaClip* NewClip() {
        void* storage = MemoryLabel_Allocate(sizeof(MediaClip), 8, kMemoryLabelMedia, __FILE__, __LINE__);
        auto* clip = new (storage) MediaClip(kMemoryLabelMedia);
        Object_SetTypeIndexFromClass(clip);
        Object_RegisterNewInstance(clip);
        return clip;
    }
};

TEST_F(MediaClipCallsTest, ClipFactsTracksAndTexts) {
    MediaClip* clip = NewClip();
    struct LengthCase {
        uint64_t count;
        double rate;
        double length;
    };
    // Length is count divided by rate: 300 / 30 = 10. A zero, negative or NaN rate gives 0 instead
    // of an infinite, negative or NaN length. The count 2^63 must be converted as unsigned, since
    // a signed conversion would make the length negative.
    for (const LengthCase& c : {LengthCase{300, 30, 10.0}, LengthCase{300, 0, 0.0}, LengthCase{300, -30, 0.0},
                                LengthCase{uint64_t{1} << 63, 1, 9223372036854775808.0},
                                LengthCase{300, std::nan(""), 0.0}}) {
        clip->count = c.count;
        clip->rate = c.rate;
        EXPECT_EQ(Call<double>("MediaClip_GetLength", clip), c.length) << c.count << " / " << c.rate;
    }
    // The rate is still NaN from the last case and comes back unchanged: only the length is
    // guarded, not the rate itself.
    EXPECT_TRUE(std::isnan(Call<double>("MediaClip_GetRate", clip)));
    // The two value lists get different sizes on purpose. The track count is 2, matching list A,
    // but each getter is bounded by its own list, so track 1 has a value in A and reads 0 from B.
    for (uint16_t v : {uint16_t{2}, uint16_t{6}}) LabeledArray_PushBack(clip->trackValuesA, v);
    LabeledArray_PushBack(clip->trackValuesB, uint32_t{48000});
    EXPECT_EQ(Call<uint16_t>("MediaClip_GetTrackCount", clip), 2);
    EXPECT_EQ(Call<uint16_t>("MediaClip_GetTrackValueA", clip, uint16_t{1}), 6);
    EXPECT_EQ(Call<uint16_t>("MediaClip_GetTrackValueA", clip, uint16_t{2}), 0) << "the list's count is past the end";
    EXPECT_EQ(Call<uint32_t>("MediaClip_GetTrackValueB", clip, uint16_t{0}), 48000u);
    EXPECT_EQ(Call<uint32_t>("MediaClip_GetTrackValueB", clip, uint16_t{1}), 0u);

    // Long enough to leave the short string's inline storage, so the copy out to the script must
    // follow the pointer to the longer text.
    ShortString_AssignCString(clip->text, "A clip with a description longer than the inline text");
    ScriptStringView out{};
    Call<void>("MediaClip_GetText", clip, &out);
    EXPECT_EQ(TakeText(&out), "A clip with a description longer than the inline text");
    ShortString commentary;
    ShortString_AssignCString(commentary, "Director's commentary, second take, full length");
    LabeledArray_PushBack(clip->trackTexts, commentary);
    Call<void>("MediaClip_GetTrackText", clip, uint16_t{0}, &out);
    EXPECT_EQ(TakeText(&out), "Director's commentary, second take, full length");
    // Only track 0 has a text. Index 1 must replace what the previous call left in out with an
    // empty text.
    Call<void>("MediaClip_GetTrackText", clip, uint16_t{1}, &out);
    EXPECT_EQ(TakeText(&out), "");
    Object_Destroy(clip);
}

TEST_F(MediaClipCallsTest, VersionedMediaObjectsWorkOnlyThroughALiveHandle) {
    MediaClip* clip = NewClip();
    clip->count = 90;
    clip->rate = 30;
    VersionedMediaObject object;
    // A handle with version 5 is accepted while the record holds 4, so the two numbers are not
    // simply compared for equality. Later the record moves to 6, and the same handle turns stale.
    VersionedRecord record{&object, 4};
    const VersionedHandle live{&record, 5};

    // The clip is remembered by its instance ID, not by pointer, and its length is worked out at
    // this moment: 90 / 30 = 3.
    Call<void>("VersionedMediaObject_SetClip", &live, static_cast<EngineObject*>(clip));
    EXPECT_EQ(object.clipReference, clip->instanceId);
    EXPECT_EQ(object.clipLength, 3.0);
    Call<void>("VersionedMediaObject_SetValue1", &live, 1.5);
    Call<void>("VersionedMediaObject_SetValue2", &live, -2.0);
    EXPECT_EQ(Call<double>("VersionedMediaObject_GetValue1", &live), 1.5);
    EXPECT_EQ(Call<double>("VersionedMediaObject_GetValue2", &live), -2.0);
    EXPECT_FALSE(Call<bool>("VersionedMediaObject_IsActive", &live)) << "no back end";

    auto* backend = static_cast<StreamMediaPlayerBackend*>(Create());
    // Takes the object itself instead of a handle. It attaches the back end and passes on the loop
    // flag, with the byte 2 stored as 1.
    EXPECT_TRUE(Call<bool>("VersionedMediaObject_CallChecked", &object, static_cast<MediaPlayerBackend*>(backend),
                           uint8_t{2}));
    EXPECT_EQ(object.backend, backend);
    EXPECT_EQ(backend->looping, 1);
    // A null object raises a managed exception; RaisedClass yields the name of the class that was
    // raised.
    EXPECT_EQ(RaisedClass<bool>("VersionedMediaObject_CallChecked", static_cast<VersionedMediaObject*>(nullptr),
                                static_cast<MediaPlayerBackend*>(nullptr), uint8_t{0}),
              "System.NullReferenceException");
    Call<void>("VersionedMediaObject_SetLoop", &live, uint8_t{0});
    EXPECT_FALSE(Call<bool>("VersionedMediaObject_GetLoop", &live));
    EXPECT_EQ(backend->looping, 0) << "the loop flag is mirrored to the back end";
    // Only states 1 and 2 count as active, so both neighbours, 0 and 3, are tried as well.
    for (const int32_t state : {0, 1, 2, 3}) {
        backend->state.state = state;
        EXPECT_EQ(Call<bool>("VersionedMediaObject_IsActive", &live), state == 1 || state == 2) << state;
    }
    *ReferenceValue_Get() = static_cast<uint32_t>(clip->instanceId);
    // The shared reference value is compared with the clip's instance ID that SetClip stored. It
    // is set back to 0 afterwards, which no longer matches.
    EXPECT_TRUE(Call<bool>("VersionedMediaObject_MatchesReference", &live));
    *ReferenceValue_Get() = 0;
    EXPECT_FALSE(Call<bool>("VersionedMediaObject_MatchesReference", &live));

    // Clearing the clip resets both the reference and the length. It also prepares the final
    // check: a refused SetClip below would otherwise go unnoticed, as the reference would already
    // hold this clip's ID.
    Call<void>("VersionedMediaObject_SetClip", &live, static_cast<EngineObject*>(nullptr));
    EXPECT_EQ(object.clipReference, 0);
    EXPECT_EQ(object.clipLength, 0.0);

    // Stale, null and emptied handles raise the check's error and do no work.
    record.version = 6;
    struct Case {
        const char* what;
        VersionedHandle handle;
        const char* raised;
    };
    VersionedRecord emptied{nullptr, 6};
    // The null handle raises a different class from the other two: it has no record at all, while
    // the stale and emptied handles point to a record that no longer gives access to the object.
    for (const Case& c : {Case{"stale", live, "System.ArgumentException"},
                          Case{"null", kNullVersionedHandle, "System.NullReferenceException"},
                          Case{"emptied", {&emptied, 6}, "System.ArgumentException"}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RaisedClass<bool>("VersionedMediaObject_GetLoop", &c.handle), c.raised);
        EXPECT_EQ(RaisedClass("VersionedMediaObject_SetValue1", &c.handle, 9.0), c.raised);
        EXPECT_EQ(RaisedClass("VersionedMediaObject_SetClip", &c.handle, static_cast<EngineObject*>(clip)), c.raised);
    }
    // Still the value from the live handle, not the 9.0 sent through the refused ones: the check
    // comes before any write.
    EXPECT_EQ(object.value1, 1.5);
    EXPECT_EQ(object.clipReference, 0);
    Object_Destroy(clip);
}

}  // namespace
}  // namespace orrery
