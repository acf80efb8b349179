/*
 * Checks how a pass description gets its defaults, how setup derives its sample count and flags
 * from the attachments, and how attachments named by instance id lead to render texture surfaces.
 * Small builders make the attachment and record arrays that are handed to setup, and the results
 * are read straight from the settings and flags. The sample-count tests run setup several times on
 * one record, so later checks depend on what earlier calls left there. The render texture test
 * also needs the identity tables and a recording graphics device in place before its texture is
 * registered.
 */
#include "render/state/pass_description.h"

#include <gtest/gtest.h>

#include "gfx/device/recording_device.h"

#include <cstring>
#include <new>

#include "gfx/render_target_texture.h"
#include "objects/identity/instance_id_map.h"

namespace orrery {
namespace {

// Value initialisation leaves the surface pointer null and the instance id 0, so a test sets only
// the source it needs: a surface for kind -3, an id for kind -2.
PassAttachment Attachment(int32_t kind, int32_t action = 0) {
    PassAttachment a{};
    a.targetKind = kind;
    a.action = action;
    return a;
}

// An empty list still gives an initialised array with count 0, which the case where nothing
// contributes relies on.
LabeledArray<PassAttachment> Attachments(std::initializer_list<PassAttachment> list) {
    LabeledArray<PassAttachment> array;
    LabeledArray_Init(array, 1);
    for (const PassAttachment& a : list) LabeledArray_PushBack(array, a);
    return array;
}

LabeledArray<PassRecord76> NoRecords() {
    LabeledArray<PassRecord76> array;
    LabeledArray_Init(array, 1);
    return array;
}

TEST(PassDescriptionTest, InitDefaults) {
    PassDescription record;
    // The fill makes a field that initialisation forgets read as 0xCDCDCDCD instead of passing as
    // a lucky zero.
    std::memset(static_cast<void*>(&record), 0xCD, sizeof record);
    PassDescription_Init(&record);
    uint32_t first;
    uint32_t second;
    std::memcpy(&first, record.targetStates[7].bytes, 4);
    std::memcpy(&second, record.targetStates[7].bytes + 4, 4);
    EXPECT_EQ(first, 0x0100010Fu);
    EXPECT_EQ(second, 0u);
    const uint32_t words[8] = {0, 2, 0, 0, 1, 0xFF000201u, 0x000800FFu, 0x00080000u};
    EXPECT_EQ(std::memcmp(record.stateWords, words, sizeof words), 0);
    EXPECT_EQ(record.group16, 0);
    const int32_t settings[12] = {0, -1, -1, 0, 0, 0, 0, 0, -1, 0, -1, 0};
    // The comparison starts at 1, so the table's first 0 claims nothing about setting 0.
    for (int i = 1; i < 12; ++i) EXPECT_EQ(record.settings[i], settings[i]) << i;
    EXPECT_EQ(record.settings[12], 0);
    for (uint8_t flag : record.flags) EXPECT_EQ(flag, 0);
    EXPECT_EQ(record.attachments.data, nullptr);
    EXPECT_EQ(record.attachments.capacityWord, 1u);
    EXPECT_EQ(record.attachments.label, kPassDescriptionLabel);
}

TEST(PassDescriptionTest, SetupTakesTheLargestMultisampleCount) {
    auto surface = [](uint32_t flags, uint16_t samples, uint8_t extra) {
        RenderSurface s;
        s.flags = flags;
        s.dimension = kSurfaceKindMultisampled;
        s.sampleCount = samples;
        s.extra = extra;
        return s;
    };
    // One surface carries bit 0x200 and the other 0x400, so either bit has to be enough for a
    // surface to count; the result is then the larger of 4 and 2.
    RenderSurface four = surface(kSurfaceMultisampleBits & 0x200, 4, 0);
    RenderSurface two = surface(0x400 | kSurfaceSrgbBit, 2, 1);
    PassAttachment a = Attachment(-3);
    a.surface = &four;
    PassAttachment b = Attachment(-3);
    b.surface = &two;
    PassDescription record;
    PassDescription_Init(&record);
    // The 7, 3 and 5 differ so that swapped arguments would show: they must land in settings 12, 9
    // and 10.
    PassDescription_Setup(&record, 7, Attachments({a, b}), NoRecords(), 3, -1, 5);
    EXPECT_EQ(record.settings[kPassSettingPassSampleCount], 4);
    EXPECT_EQ(record.settings[12], 7);
    EXPECT_EQ(record.settings[9], 3);
    EXPECT_EQ(record.settings[10], 5);
    EXPECT_EQ(record.flags[0], 1);  // bit 11 of the second surface
    EXPECT_EQ(record.flags[4], 0);  // the last surface has its extra byte set
    ASSERT_EQ(record.attachments.count, 2u);

    struct Case {
        RenderSurface surface;
        int32_t samples;
    };
    // Each case breaks one condition and must give 0. The last two have 8 samples, so a count
    // taken without checking the flags or the kind would be noticed.
    const Case cases[] = {
        {{0x600, kSurfaceKindMultisampled, 1, 0}, 0},  // one sample
        {{0, kSurfaceKindMultisampled, 8, 0}, 0},      // neither 0x600 bit
        {{0x200, 4, 8, 0}, 0},                         // another kind
    };
    // The record still holds 4 from the setup above, so the first 0 also proves that an old count
    // is overwritten.
    for (const Case& c : cases) {
        PassAttachment only = Attachment(-3);
        only.surface = const_cast<RenderSurface*>(&c.surface);
        PassDescription_Setup(&record, 0, Attachments({only}), NoRecords(), 0, -1, 0);
        EXPECT_EQ(record.settings[kPassSettingPassSampleCount], c.samples);
        EXPECT_EQ(record.flags[4], 1);
    }
    // A value that no surface here supplies tells "left alone" apart from "reset to 0": an empty
    // list keeps the 6, while the two attachments without a surface in the next call replace it
    // with 0.
    record.settings[kPassSettingPassSampleCount] = 6;
    PassDescription_Setup(&record, 0, Attachments({}), NoRecords(), 0, -1, 0);
    EXPECT_EQ(record.settings[kPassSettingPassSampleCount], 6);  // nothing contributed
    PassDescription_Setup(&record, 0, Attachments({Attachment(0), Attachment(2)}), NoRecords(), 0, -1, 0);
    EXPECT_EQ(record.settings[kPassSettingPassSampleCount], 0);
    EXPECT_EQ(record.flags[4], 0);
    PassDescription_Destroy(&record);
}

TEST(PassDescriptionTest, RenderTexturesByInstanceId) {
    IdentityTables_Init();
    auto* texture = new (MemoryLabel_Allocate(sizeof(RenderTargetTexture), 8, 27, __FILE__, __LINE__))
        RenderTargetTexture(27);
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    // A multi-sampled 2D array texture with a usage mode: its surfaces carry
    // kind 5 and flag 0x200, and it resolves into single-sample surfaces.
    texture->desc.dimension = kSurfaceKindMultisampled;
    texture->desc.sampleCount = 8;
    texture->desc.usageMode = 1;
    Object_RegisterNewInstance(texture);
    PassAttachment plain = Attachment(-2);
    plain.instanceId = texture->instanceId;
    PassAttachment resolved = Attachment(-2, 1);
    resolved.instanceId = texture->instanceId;
    // An id that nothing registered, next to an attachment whose id stays 0: setup has to pass
    // over both and still handle the one after them.
    PassAttachment missing = Attachment(-2);
    missing.instanceId = -424242;
    PassAttachment none = Attachment(-2);
    PassDescription record;
    PassDescription_Init(&record);
    PassDescription_Setup(&record, 0, Attachments({none, missing, resolved}), NoRecords(), 0, -1, 0);
    EXPECT_EQ(record.settings[kPassSettingPassSampleCount], 0);  // the resolve surface has one sample
    ASSERT_TRUE(RenderSurface_IsCreated(texture->colorResolveSurface.get()));
    // Same texture and kind as before; only the action differs, 0 instead of 1, and the count goes
    // from 0 to 8.
    PassDescription_Setup(&record, 0, Attachments({plain}), NoRecords(), 0, -1, 0);
    EXPECT_EQ(record.settings[kPassSettingPassSampleCount], 8);
    PassDescription_Destroy(&record);
    // The texture goes first, while the recording device and the identity tables it was registered
    // with are still in place.
    Object_Destroy(texture);
    SetGraphicsDevice(previous);
    IdentityTables_Shutdown();
}

}  // namespace
}  // namespace orrery
