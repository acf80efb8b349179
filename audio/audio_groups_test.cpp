#include "audio/audio_groups.h"

#include <gtest/gtest.h>

#include "audio/audio_test_support.h"
#include "audio/playback_node.h"

namespace orrery {
namespace {

using testing::AudioTest;

TEST(EntryHandleTest, VersionMustMatchExactlyAndThePayloadBeSet) {
    HandleEntry entry{};
    int payload = 0;
    entry.version.store(4);
    EXPECT_FALSE(EntryHandle_IsValid(EntryHandle{&entry, 4}));  // no payload
    entry.target.store(&payload);
    EXPECT_TRUE(EntryHandle_IsValid(EntryHandle{&entry, 4}));
    EXPECT_FALSE(EntryHandle_IsValid(EntryHandle{&entry, 5}));  // bit 0 counts here
    EXPECT_FALSE(EntryHandle_IsValid(EntryHandle{nullptr, 0}));
}

class AudioGroupsTest : public AudioTest {};

TEST_F(AudioGroupsTest, MembersAreFoundByTheirExactName) {
    auto* group = Make<AudioGroup>();
    auto* a = Make<AudioGroup>();
    auto* b = Make<AudioGroup>();
    a->SetName("Drums");
    b->SetName("Drum");
    group->memberIds = {a->instanceId, -99999, b->instanceId};
    EXPECT_EQ(AudioGroup_FindIndexByName(group, "Drum"), b->instanceId);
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
    EXPECT_EQ(value, 9.0f);
    group->ready = 1;
    EXPECT_TRUE(AudioGroup_GetParameterByName(group, "cutoff", &value));
    EXPECT_EQ(value, 0.25f);
    EXPECT_FALSE(AudioGroup_GetParameterByName(group, "resonance", &value));
    EXPECT_EQ(value, 9.0f);
    EXPECT_TRUE(log.Contains("resonance"));
}

TEST_F(AudioGroupsTest, LevelTowardATargetByItsIdentifier) {
    auto* group = Make<AudioGroup>();
    auto* target = Make<AudioGroup>();
    auto* asset = Make<AudioGroupAsset>();
    BackendObject* object = backend.CreateObject(0.625f);
    asset->targets = {{{1, 7}, nullptr}, {{7, 1}, object}};
    group->assetId = asset->instanceId;
    target->identifier = {7, 1};
    EXPECT_EQ(AudioGroup_GetLevelForTarget(group, target), 0.625f);
    target->identifier = {7, 2};
    EXPECT_EQ(AudioGroup_GetLevelForTarget(group, target), kAudioGroupLevelDefault);
    group->assetId = target->instanceId;  // not an asset
    EXPECT_EQ(AudioGroup_GetLevelForTarget(group, target), kAudioGroupLevelDefault);
}

TEST_F(AudioGroupsTest, RecordsByHandleAndName) {
    PlaybackGraph* graph = PlaybackGraph_Create();
    NodeHandle handle{};
    AudioError error = AudioError::kNone;
    ASSERT_TRUE(PlaybackNode_Create(PlaybackGraph_GetHandle(graph), nullptr, false, &handle, &error));
    PlaybackNode_FromHandle(handle)->namedRecords = {{"bus", {3, 4}}};
    AudioDeviceId record{0, 0};
    EXPECT_TRUE(AudioGroup_FindByHandleAndName(handle, "bus", &record, &error));
    EXPECT_EQ(record.high, 4u);
    EXPECT_FALSE(AudioGroup_FindByHandleAndName(handle, "none", &record, &error));
    EXPECT_EQ(error, AudioError::kNone);
    EXPECT_FALSE(AudioGroup_FindByHandleAndName(kNullNodeHandle, "bus", &record, &error));
    EXPECT_EQ(error, AudioError::kNullReference);
    PlaybackGraph_Destroy(graph);
}

}  // namespace
}  // namespace orrery
