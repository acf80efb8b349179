/*
 * Checks the entry handle rules, the group lookups and the capture records kept in a group.
 * Groups, assets and emitters are made through the shared audio fixture, whose log and back end
 * let the tests count reports and supply values. Lookups are tried with near misses as well as
 * hits: swapped identifier halves, a name one letter longer, a version one higher.
 */
#include "audio/audio_groups.h"

#include <gtest/gtest.h>

#include "audio/audio_test_support.h"
#include "audio/audio_playback_node.h"

namespace orrery {
namespace {

using testing::AudioTest;

TEST(EntryHandleTest, VersionMustMatchExactlyAndThePayloadBeSet) {
    HandleEntryPool pool;
    HandleEntryPool_Init(&pool, 1);
    HandleEntry* acquired = HandleEntryPool_Acquire(&pool);
    ASSERT_NE(acquired, nullptr);
    HandleEntry& entry = *acquired;
    // Only the address of this matters: validity asks that the target be non-null and doesn't read
    // it.
    int payload = 0;
    entry.version.store(4);
    EXPECT_FALSE(EntryHandle_IsValid(EntryHandle{&entry, 4}));  // no payload
    entry.target.store(&payload);
    EXPECT_TRUE(EntryHandle_IsValid(EntryHandle{&entry, 4}));
    EXPECT_FALSE(EntryHandle_IsValid(EntryHandle{&entry, 5}));  // bit 0 counts here
    EXPECT_FALSE(EntryHandle_IsValid(EntryHandle{nullptr, 0}));
    // The same version and payload at an address no pool made.
    HandleEntry unknown{};
    unknown.version.store(4);
    unknown.target.store(&payload);
    // The pool check comes before the version and target are loaded, so an address no pool knows
    // is refused without looking at its contents.
    EXPECT_FALSE(EntryHandle_IsValid(EntryHandle{&unknown, 4}));
    HandleEntryPool_Destroy(&pool);
}

class AudioGroupsTest : public AudioTest {};

TEST_F(AudioGroupsTest, MembersAreFoundByTheirExactName) {
    auto* group = Make<AudioGroup>();
    auto* a = Make<AudioGroup>();
    auto* b = Make<AudioGroup>();
    a->SetName("Drums");
    b->SetName("Drum");
    // The longer name stands first and an id that resolves to nothing stands between, so finding
    // "Drum" means rejecting "Drums" on length and then getting past the gap.
    group->memberIds = {a->instanceId, -99999, b->instanceId};
    EXPECT_EQ(AudioGroup_FindIndexByName(group, "Drum"), b->instanceId);
    // Counted right after the first search, because the later search for "drum" walks the whole
    // list and meets the unresolved id again.
    EXPECT_EQ(log.Count(), 1u);  // the member that does not resolve
    EXPECT_EQ(AudioGroup_FindIndexByName(group, "Drums"), a->instanceId);
    EXPECT_EQ(AudioGroup_FindIndexByName(group, "drum"), kAudioGroupNoMember);
    EXPECT_EQ(AudioGroup_FindIndexByName(group, ""), kAudioGroupNoMember);
}

TEST_F(AudioGroupsTest, ParametersByName) {
    auto* group = Make<AudioGroup>();
    group->parameters = {{"cutoff", 0.25f}};
    group->parameterDefault = 9.0f;
    float value = 0.0f;
    EXPECT_FALSE(AudioGroup_GetParameterByName(group, "cutoff", &value));  // not ready
    // The output is written even when the answer is false, so the initial 0 has become the group's
    // default of 9.
    EXPECT_EQ(value, 9.0f);
    group->ready = 1;
    EXPECT_TRUE(AudioGroup_GetParameterByName(group, "cutoff", &value));
    EXPECT_EQ(value, 0.25f);
    // The group is ready by now, so this miss is reported with the name in the message, unlike the
    // one before it.
    EXPECT_FALSE(AudioGroup_GetParameterByName(group, "resonance", &value));
    EXPECT_EQ(value, 9.0f);
    EXPECT_TRUE(log.Contains("resonance"));
}

TEST_F(AudioGroupsTest, LevelTowardATargetByItsIdentifier) {
    auto* group = Make<AudioGroup>();
    auto* target = Make<AudioGroup>();
    auto* asset = Make<AudioGroupAsset>();
    BackendObject* object = backend.CreateObject(0.625f);
    // The first entry has the same two halves swapped and no object, so 0.625 comes back only if
    // each half is compared in its own place.
    asset->targets = {{{1, 7}, nullptr}, {{7, 1}, object}};
    group->assetId = asset->instanceId;
    target->identifier = {7, 1};
    EXPECT_EQ(AudioGroup_GetLevelForTarget(group, target), 0.625f);
    // Only the second half differs from the stored {7, 1}, which is enough to miss.
    target->identifier = {7, 2};
    EXPECT_EQ(AudioGroup_GetLevelForTarget(group, target), kAudioGroupLevelDefault);
    group->assetId = target->instanceId;  // not an asset
    EXPECT_EQ(AudioGroup_GetLevelForTarget(group, target), kAudioGroupLevelDefault);
}

TEST_F(AudioGroupsTest, RecordsByHandleAndName) {
    AudioPlaybackGraph* graph = AudioPlaybackGraph_Create();
    NodeHandle handle{};
    AudioError error = AudioError::kNone;
    ASSERT_TRUE(
        AudioPlaybackNode_Create(AudioPlaybackGraph_GetHandle(graph), nullptr, false, &handle, &error));
    AudioPlaybackNode_FromHandle(handle)->namedRecords = {{"bus", {3, 4}}};
    AudioDeviceId record{0, 0};
    EXPECT_TRUE(AudioGroup_FindByHandleAndName(handle, "bus", &record, &error));
    EXPECT_EQ(record.high, 4u);
    EXPECT_FALSE(AudioGroup_FindByHandleAndName(handle, "none", &record, &error));
    // A name that isn't there is no error, so the value set at the start survives; only the null
    // handle below changes it.
    EXPECT_EQ(error, AudioError::kNone);
    EXPECT_FALSE(AudioGroup_FindByHandleAndName(kNullNodeHandle, "bus", &record, &error));
    EXPECT_EQ(error, AudioError::kNullReference);
    AudioPlaybackGraph_Destroy(graph);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST_F(AudioGroupsTest, CaptureRecordsAreKeptPerEmitterInItsOutputGroup) {
    auto* group = Make<AudioGroup>();
    auto* emitter = Make<AudioEmitter>();
    auto* other = Make<AudioEmitter>();
    int value = 0;
    EXPECT_FALSE(AudioContext_AttachCaptureRecord(context, emitter, &value, 1, true));  // not capturing
    ASSERT_TRUE(AudioContext_BeginCapture(context));
    EXPECT_FALSE(AudioContext_AttachCaptureRecord(context, emitter, &value, 1, true));  // no target
    emitter->outputTargetId = -424242;
    EXPECT_FALSE(AudioContext_AttachCaptureRecord(context, emitter, &value, 1, true));  // resolves to nothing
    // The three refused calls above leave three reports in total.
    EXPECT_EQ(log.Count(), 3u);
    emitter->outputTargetId = group->instanceId;
    other->outputTargetId = group->instanceId;
    EXPECT_TRUE(AudioContext_AttachCaptureRecord(context, emitter, &value, 1, true));
    // Both emitters share one output group, so the emitter's address as key keeps the records
    // apart; the value itself may be null.
    EXPECT_TRUE(AudioContext_AttachCaptureRecord(context, other, nullptr, 2, false));
    // Marks two fields by hand to show which of them a repeated attach resets.
    group->captureRecords[0].word = 99;
    group->captureRecords[0].reserved = 5;
    // The same emitter again updates record 0 instead of adding a third: valueInt goes from 1 to
    // 3, reserved from 5 to 0 and flag from 1 to 0.
    EXPECT_TRUE(AudioContext_AttachCaptureRecord(context, emitter, &value, 3, false));
    ASSERT_EQ(group->captureRecords.count, 2u);
    EXPECT_EQ(group->captureRecords[0].valueInt, 3);
    EXPECT_EQ(group->captureRecords[0].reserved, 0);
    EXPECT_EQ(group->captureRecords[0].word, 99u);  // kept: cleared only on creation
    EXPECT_EQ(group->captureRecords[0].flag, 0);
    EXPECT_EQ(group->captureRecords[1].key, other);
    // Two appends to an empty array end with room for exactly two, so growth leaves no spare slots
    // here.
    EXPECT_EQ(group->captureRecords.Capacity(), 2u);
}

}  // namespace
}  // namespace orrery
