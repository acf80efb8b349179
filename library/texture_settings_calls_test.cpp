// The shared texture settings as scripts call them on a started library:
// sampler setters store only a change and apply it before notifying, the
// queries read the texture's own state, the built-in textures come back as
// their one wrapper each, and the global filtering limits take their
// defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "core/graphics_settings.h"
#include "core/memory/ref_counted.h"
#include "gfx/device/texture_service.h"
#include "gfx/textures/builtin_textures.h"
#include "gfx/registry/settings_profile_table.h"
#include "gfx/render_settings.h"
#include "gfx/textures/sampler_state.h"
#include "gfx/textures/texture_streaming.h"
#include "image/format_queries.h"
#include "image/texture_format_table.h"
#include "library/script_call_test_support.h"
#include "objects/identity/change_notification.h"
#include "scripting/native_object_wrapper.h"
#include "services/hooks/change_tracking.h"
#include "services/logging/log_report.h"
#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

// Drives the texture entry points by name through Call and checks three things after each one: the
// returned value, the texture's or manager's fields, and the letters gathered in g_events. The
// probe texture adds A when its sampler is applied, and L or W when it is applied with or without
// levels; the change-tracking hook adds N. One string thus shows both what ran and in what order.
// The base fixture installs the hook and gives the texture an instance id, and the streaming
// fixture builds on it with a reset manager and a fixed level limit. Much of the state is global,
// so tests put back what they change.
std::string g_events;
// The hook hands out this variable's address, so it has to outlive every call made while tracking
// is on, which is why it is not a local of SetUp.
uint32_t g_trackedFlags = kChangeFlagTracked;

// A texture that logs each time its sampler is sent.
class ProbeTexture : public TextureBase {
public:
    ProbeTexture() : TextureBase(58) {}
    void UpdateSampler() override { g_events += "A"; }
    // The width of 64 and the height of 32 feed the streaming byte counts checked further down, so
    // changing either changes those expected numbers.
    int32_t DataWidth() const override { return 64; }
    int32_t DataHeight() const override { return 32; }
    int32_t ElementCount() const override { return 3; }
    int32_t TextureDimension() const override { return 5; }
    bool IsReadable() const override { return readable; }
    int32_t DroppedMipCount() const override { return dropped; }
    uint32_t StoredFormat() const override { return format; }
    int32_t PropertyA() const override { return 11; }
    int32_t PropertyB() const override { return 12; }
    const char* GetName() const override { return name; }
    DeviceTextureHolder* DeviceRecord() const override { return holder; }
    void ApplyWithLevels() override { g_events += "L"; }
    void ApplyWithoutLevels() override { g_events += "W"; }
    void ClearReadable() override { readable = false; }
    // These fields stand behind the overrides above, so a test can change what the texture reports
    // between two calls without building another texture.
    int32_t dropped = 0;
    bool readable = true;
    uint32_t format = 8;  // 4 bytes a texel
    const char* name = "";
    // A plain pointer that the probe neither retains nor releases. The test that sets it has to
    // balance the reference count itself.
    DeviceTextureHolder* holder = nullptr;
};

class TextureSettingsCallsTest : public ScriptCallTest {
protected:
    // The base SetUp comes first, then the hooks, then the enabling flag, so tracking is never on
    // without hooks to answer it. The nonzero instance id is what lets a change be notified.
    // Clearing the log last drops any letters left by an earlier test.
    void SetUp() override {
        ScriptCallTest::SetUp();
        ChangeTrackingHooks hooks;
        hooks.flags = [](void*) { return &g_trackedFlags; };
        hooks.markDirty = [](void*, uint32_t) { g_events += "N"; };
        tracking.emplace(g_changeTrackingHooks, hooks);
        ChangeTrackingEnabled = 1;
        texture.instanceId = 7;
        g_events.clear();
    }
    // Undoes SetUp in reverse: tracking goes off before the hooks are taken out, and both happen
    // before the base fixture is torn down.
    void TearDown() override {
        ChangeTrackingEnabled = 0;
        tracking.reset();
        ScriptCallTest::TearDown();
    }
    // Gives the probe as a pointer to its base type, the same type the null cases cast to, so
    // calls pass a TextureBase pointer and not a ProbeTexture one.
    TextureBase* Arg() { return &texture; }

    ProbeTexture texture;
    // Held in an optional so that the hooks go in during SetUp and come out during TearDown, not
    // when the fixture object itself is built and destroyed.
    std::optional<ScopedHooks<ChangeTrackingHooks>> tracking;
};

TEST_F(TextureSettingsCallsTest, SamplerSettersApplyThenNotifyOnlyOnAChange) {
    struct Case {
        const char* entry;
        // A pointer to member lets one loop body read and write whichever setting the entry point
        // is meant to change.
        int32_t SamplerSettings6::*field;
    };
    for (const Case& c : {Case{"Texture_SetAxisModeU", &SamplerSettings6::addressModeU},
                          Case{"Texture_SetAxisModeV", &SamplerSettings6::addressModeV},
                          Case{"Texture_SetAxisModeW", &SamplerSettings6::addressModeW},
                          Case{"Texture_SetModeA", &SamplerSettings6::filterMode},
                          Case{"Texture_SetModeB", &SamplerSettings6::samplerLevel}}) {
        SCOPED_TRACE(c.entry);
        // The snapshot serves twice: as the base of the expected settings, and to restore the
        // texture so that the next case starts from the same values.
        const SamplerSettings6 before = texture.sampler;
        g_events.clear();
        Call<void>(c.entry, Arg(), texture.sampler.*c.field);
        EXPECT_EQ(g_events, "");  // the stored value: nothing applied, nobody told
        // The value 2 must differ from what each of the five fields holds at the start; otherwise
        // the call would count as unchanged and log nothing.
        Call<void>(c.entry, Arg(), int32_t{2});
        EXPECT_EQ(g_events, "AN");
        SamplerSettings6 expected = before;
        expected.*c.field = 2;
        // Comparing the whole struct, and not just the one field, also catches a setter that
        // writes to a neighbouring setting.
        EXPECT_EQ(std::memcmp(&texture.sampler, &expected, sizeof(expected)), 0);
        EXPECT_EQ(RaisedClass("Texture_SetAxisModeU", static_cast<TextureBase*>(nullptr), int32_t{1}),
                  "System.NullReferenceException");
        texture.sampler = before;
    }
}

TEST_F(TextureSettingsCallsTest, AllAxesApplyWhenAnyOneDiffers) {
    Call<void>("Texture_SetAxisModes", Arg(), int32_t{0});  // all three are 0 already
    EXPECT_EQ(g_events, "");
    // Written straight to the field, so nothing is logged. Only the last axis now differs from 0,
    // so a setter that compared just the first axis would wrongly skip the work. The expected log
    // is a single AN, not one for each axis.
    texture.sampler.addressModeW = 3;
    Call<void>("Texture_SetAxisModes", Arg(), int32_t{0});
    EXPECT_EQ(g_events, "AN");
    EXPECT_EQ(texture.sampler.addressModeW, 0);
    Call<void>("Texture_SetAxisModes", Arg(), int32_t{1});
    EXPECT_EQ(texture.sampler.addressModeU, 1);
    EXPECT_EQ(texture.sampler.addressModeV, 1);
    EXPECT_EQ(texture.sampler.addressModeW, 1);
}

TEST_F(TextureSettingsCallsTest, TheFloatSettingTreatsNanAsAlwaysChanged) {
    Call<void>("Texture_SetFloatSetting", Arg(), 0.0f);
    EXPECT_EQ(g_events, "");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Call<void>("Texture_SetFloatSetting", Arg(), nan);
    Call<void>("Texture_SetFloatSetting", Arg(), nan);
    // This is the pair AN twice, once for each call. NaN compares unequal even to itself, so
    // storing it a second time still counts as a change.
    EXPECT_EQ(g_events, "ANAN");
    EXPECT_TRUE(std::isnan(texture.sampler.mipBias));
    Call<void>("Texture_SetFloatSetting", Arg(), -0.5f);
    EXPECT_EQ(texture.sampler.mipBias, -0.5f);

    // A texture without an instance id applies but has nobody to tell.
    texture.instanceId = 0;
    g_events.clear();
    Call<void>("Texture_SetFloatSetting", Arg(), 1.5f);
    EXPECT_EQ(g_events, "A");
}

TEST_F(TextureSettingsCallsTest, QueriesReadTheTexturesOwnState) {
    texture.mipCount = 6;
    texture.texelSize[0] = 1.0f / 64;
    texture.texelSize[1] = 1.0f / 32;
    EXPECT_EQ(Call<int32_t>("Texture_MipCount", Arg()), 6);
    EXPECT_EQ(Call<int32_t>("Texture_Width", Arg()), 64);
    EXPECT_EQ(Call<int32_t>("Texture_Height", Arg()), 32);
    EXPECT_EQ(Call<int32_t>("Texture_ElementCount", Arg()), 3);
    EXPECT_EQ(Call<int32_t>("Texture_Dimension", Arg()), 5);
    EXPECT_TRUE(Call<bool>("Texture_IsReadable", Arg()));
    float pair[2] = {0, 0};
    Call<void>("Texture_FloatPair", Arg(), pair);
    EXPECT_EQ(pair[0], 1.0f / 64);
    EXPECT_EQ(pair[1], 1.0f / 32);

    EXPECT_FALSE(Call<bool>("Texture_IsScriptLocked", Arg()));
    // The two flag words are opposites: first the tested bit with one other bit set, then every
    // bit except the tested one. A query that merely checked for a nonzero word would pass the
    // first and fail the second.
    texture.textureFlags = kTextureFlagNoCpuAccess | 1u;
    EXPECT_TRUE(Call<bool>("Texture_IsScriptLocked", Arg()));
    texture.textureFlags = ~kTextureFlagNoCpuAccess;
    EXPECT_FALSE(Call<bool>("Texture_IsScriptLocked", Arg()));

    Call<void>("Texture_IncrementUpdateCount", Arg());
    // Two increments read back as 2, which also relies on a new texture starting its count at 0.
    Call<void>("Texture_IncrementUpdateCount", Arg());
    EXPECT_EQ(Call<int32_t>("Texture_UpdateCount", Arg()), 2);
    EXPECT_EQ(RaisedClass<int32_t>("Texture_Width", static_cast<TextureBase*>(nullptr)),
              "System.NullReferenceException");
}

TEST_F(TextureSettingsCallsTest, PropertiesAndForwardersReachTheTexturesOwnOperations) {
    texture.srgbActive = 1;
    texture.applyPending = 1;
    texture.decodeMode = 5;
    texture.dropped = 2;
    EXPECT_EQ(Call<int32_t>("Texture_PropertyA", Arg()), 11);
    EXPECT_EQ(Call<int32_t>("Texture_PropertyB", Arg()), 12);
    EXPECT_EQ(Call<uint8_t>("Texture_BytePropertyGet", Arg()), 1);
    EXPECT_EQ(Call<int32_t>("Texture_IntPropertyGet", Arg()), 5);
    EXPECT_EQ(Call<int32_t>("Texture_ForwardG", Arg()), 2);
    EXPECT_FALSE(Call<bool>("Texture_ForwardF", Arg()));  // no CPU copy
    // Formats at or above kTextureFormatCount must answer as entry 0 does. The comparison is
    // unsigned, so 0xFFFFFFFF counts as a huge value and falls back to 0; taken as a signed index
    // it would be -1 and pass a plain upper-bound check.
    for (uint32_t format : {8u, 151u, 152u, 0xFFFFFFFFu}) {
        texture.format = format;
        EXPECT_EQ(Call<int32_t>("Texture_FormatClass", Arg()),
                  int32_t(FormatTable_WordA(format < kTextureFormatCount ? int32_t(format) : 0)))
            << format;
    }

    // The sRGB flag counts only in a linear project.
    EXPECT_EQ(Call<int32_t>("Texture_ModeGatedValueRaw", Arg()), 1);
    GraphicsSettingsObject settings;
    // Installing null returns the settings that were in place, which are kept for restoring. The
    // gated value is then read in three states: no settings at all gives 0, settings with their
    // initial colour space give 0, and a linear colour space gives 1.
    GraphicsSettingsObject* saved = GlobalSettings_Install(nullptr);
    EXPECT_EQ(Call<int32_t>("Texture_ModeGatedValue", Arg()), 0);
    GlobalSettings_Install(&settings);
    EXPECT_EQ(Call<int32_t>("Texture_ModeGatedValue", Arg()), 0);
    settings.colorSpace = kColorSpaceLinear;
    EXPECT_EQ(Call<int32_t>("Texture_ModeGatedValue", Arg()), 1);
    // The local settings object dies at the end of this test, so the saved pointer has to go back
    // in before then or the global would be left dangling.
    GlobalSettings_Install(saved);

    g_events.clear();
    Call<void>("Texture_ForwardA", Arg());
    Call<void>("Texture_ForwardB", Arg(), true);
    Call<void>("Texture_ForwardB", Arg(), false);
    // A comes from ForwardA, L from ForwardB with true and W from ForwardB with false.
    EXPECT_EQ(g_events, "ALW");
    Call<void>("Texture_ForwardE", Arg());
    EXPECT_FALSE(texture.readable);
    EXPECT_FALSE(Call<bool>("Texture_ForwardC", Arg(), int32_t{8}, int32_t{8}));  // the base cannot re-make
    EXPECT_FALSE(Call<bool>("Texture_ForwardD", Arg(), int32_t{8}, int32_t{8}, int32_t{8}, true, false));
    EXPECT_EQ(RaisedClass<int32_t>("Texture_PropertyA", static_cast<TextureBase*>(nullptr)),
              "System.NullReferenceException");
}

TEST_F(TextureSettingsCallsTest, TheTextIsANewBufferAndTheHolderComesWithOneReference) {
    ScriptStringView text{};
    // The two escaped bytes are one accented letter in UTF-8, so the text has to survive the trip
    // through script strings beyond plain ASCII.
    texture.name = "Grass\xC3\xA9";
    Call<void>("Texture_GetText", Arg(), &text);
    EXPECT_EQ(TakeText(&text), "Grass\xC3\xA9");
    // A null name has to come back as empty text and not raise.
    texture.name = nullptr;
    Call<void>("Texture_GetText", Arg(), &text);
    EXPECT_EQ(TakeText(&text), "");

    EXPECT_EQ(Call<DeviceTextureHolder*>("Texture_SharedHolder", Arg()), nullptr);
    texture.holder = DeviceTextureHolder_New(7);
    EXPECT_EQ(Call<DeviceTextureHolder*>("Texture_SharedHolder", Arg()), texture.holder);
    // One reference dates from creation and one was added for the caller by the call above, hence
    // 2. The null holder asked for earlier added nothing.
    EXPECT_EQ(texture.holder->refHeader.count.load(), 2u);
    // Two releases match those two references. The field is then cleared so that the texture does
    // not keep a pointer to a released holder.
    RefCounted_Release(&texture.holder->refHeader);
    RefCounted_Release(&texture.holder->refHeader);
    texture.holder = nullptr;
}

TEST_F(TextureSettingsCallsTest, TheTextureSwitchHoldsOnlyWhereTheTierHonoursIt) {
    // The capability record is global, so the value found here is put back after the loop.
    const uint8_t allowed = g_capabilityRecord.textureSwitchAllowed;
    struct Case {
        uint8_t allowed;
        bool set, expected;
    };
    // The setter stores the request whatever the tier says, and the getter combines it with the
    // tier's permission. In the first case the stored switch is 1 yet the getter answers false,
    // because allowed is 0. The last case also leaves the switch off.
    for (const Case& c : {Case{0, true, false}, Case{1, true, true}, Case{1, false, false}}) {
        g_capabilityRecord.textureSwitchAllowed = c.allowed;
        Call<void>("TextureDevice_SetSwitch", c.set);
        EXPECT_EQ(g_textureDeviceSwitch, c.set ? 1 : 0);
        EXPECT_EQ(Call<bool>("TextureDevice_GetSwitch"), c.expected) << int(c.allowed) << c.set;
    }
    g_capabilityRecord.textureSwitchAllowed = allowed;
}

TEST_F(TextureSettingsCallsTest, BuiltinTexturesAreTheirOneWrapperEach) {
    const BuiltinTextureSet& set = BuiltinTextures_Get();
    ASSERT_NE(set.white, nullptr);  // start-up made them
    // Each entry point is paired with the exact texture it should return. Checking only for a
    // non-null wrapper would miss two entry points that were swapped.
    const std::pair<const char*, GeneratedTexture*> cases[] = {
        {"BuiltinTexture_1", set.white}, {"BuiltinTexture_2", set.clear},      {"BuiltinTexture_3", set.red},
        {"BuiltinTexture_4", set.grey},  {"BuiltinTexture_5", set.greyLinear}, {"BuiltinTexture_6", set.flatNormal}};
    for (const auto& [entry, expected] : cases) {
        SCOPED_TRACE(entry);
        ScriptObject* wrapper = runtime->Keep(Call<ScriptObject*>(entry));
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(ManagedToNativeObject(wrapper), expected);
        EXPECT_EQ(Call<ScriptObject*>(entry), wrapper);  // cached on the texture
    }
}

TEST_F(TextureSettingsCallsTest, GlobalModeLimitsTakeTheirDefaultsAndApplyOnlyOnAChange) {
    const int32_t mode = Call<int32_t>("TextureGlobalMode_Get");
    Call<void>("TextureGlobalMode_Set", int32_t{2});
    EXPECT_EQ(Call<int32_t>("TextureGlobalMode_Get"), 2);

    // A limit of -1 selects that limit's own default, 9 for the minimum and 16 for the maximum.
    // Each is resolved separately, so 2 and -1 below give 2 and 16.
    Call<void>("TextureGlobalMode_SetLimits", int32_t{-1}, int32_t{-1});
    EXPECT_EQ(AnisotropyMin, 9);
    EXPECT_EQ(AnisotropyMax, 16);
    Call<void>("TextureGlobalMode_SetLimits", int32_t{2}, int32_t{-1});
    EXPECT_EQ(AnisotropyMin, 2);
    EXPECT_EQ(AnisotropyMax, 16);
    Call<void>("TextureGlobalMode_SetLimits", int32_t{1}, int32_t{8});
    EXPECT_EQ(AnisotropyMax, 8);
    EXPECT_EQ(Call<int32_t>("TextureGlobalMode_Get"), 2);  // the limits keep the mode

    // The limits and the mode are globals that outlive the test, so explicit limits of 1 and 16
    // are set here and the mode read at the start is put back.
    Call<void>("TextureGlobalMode_SetLimits", int32_t{1}, int32_t{16});
    Call<void>("TextureGlobalMode_Set", mode);
}

// The streaming manager as scripts reach it: records added the way the
// engine adds them, the tier's switch and the profile's level limit set.
class TextureStreamingCallsTest : public TextureSettingsCallsTest {
protected:
    // The manager and the profile are shared by all the tests, so the manager is emptied first;
    // tests rely on this when they expect the first record at index 0. The limit of 6 is the
    // number the clamping cases are worked out from, and the earlier value is kept for TearDown.
    void SetUp() override {
        TextureSettingsCallsTest::SetUp();
        manager = TextureStreaming_Manager();
        TextureStreamingManager_Reset(manager);
        profile = SettingsProfileTable_Current(SettingsProfileTable_Global());
        ASSERT_NE(profile, nullptr);
        savedLimit = profile->I15;
        profile->I15 = 6;
    }
    void TearDown() override {
        profile->I15 = savedLimit;
        g_capabilityRecord.textureStreaming = 0;
        TextureStreamingManager_Reset(manager);
        TextureSettingsCallsTest::TearDown();
    }
    // A record whose level k needs (k + 1) * 100 bytes.
    static StreamingRecord Record(float priority, int32_t loaded) {
        // The loaded level is packed into otherwise zero bits. Giving each level its own cost
        // makes sums easy to trace: loaded level 2 adds 300 bytes and level 0 adds 100.
        StreamingRecord r;
        r.priority = priority;
        r.loadedBits = StreamingLevel_Put(0, loaded);
        for (int32_t k = 0; k < kStreamingLevelCount; ++k) r.levelBytes[k] = uint32_t(k + 1) * 100;
        return r;
    }
    int64_t Total() { return Call<int64_t>("TextureStreaming_TotalMemory"); }

    TextureStreamingManager* manager = nullptr;
    SettingsProfileEntry* profile = nullptr;
    int32_t savedLimit = 0;
};

TEST_F(TextureStreamingCallsTest, TheTotalSumsCountedLoadedLevelsUnlessTheCacheCanBeTrusted) {
    TextureStreamingManager_AddRecord(manager, Record(1.0f, 2));
    TextureStreamingManager_AddRecord(manager, Record(-1.0f, 0));  // not counted
    manager->nonStreamedMemory = 1000;
    manager->cachedStreamedMemory = 77;
    EXPECT_EQ(Total(), 300 + 1000);  // streaming off: the slow sum
    EXPECT_EQ(Call<int64_t>("TextureStreaming_NonStreamedMemory"), 1000);

    TextureStreamingManager_AddRecord(manager, Record(0.0f, 9));   // beyond the levels: nothing
    TextureStreamingManager_AddRecord(manager, Record(2.0f, -3));  // counts level 0
    EXPECT_EQ(Total(), 300 + 100 + 1000);

    g_capabilityRecord.textureStreaming = 1;
    // With the tier's switch on and the manager active, the cached number is returned as it
    // stands. The 77 matches no possible sum here, and the 1000 bytes of non-streamed memory are
    // not added to it.
    manager->active = 1;
    EXPECT_EQ(Total(), 77);
    // The count covers all four records, including the one whose negative priority keeps it out of
    // the total.
    EXPECT_EQ(Call<int64_t>("TextureStreaming_CountIfActive"), 4);
    Call<void>("TextureStreaming_SetOverride", true);  // resets the cache and asks for both resets
    EXPECT_TRUE(Call<bool>("TextureStreaming_GetOverride"));
    EXPECT_EQ(manager->resetRequests[0], 1);
    EXPECT_EQ(manager->resetRequests[1], 1);
    // Turning the override on has just reset the cache, so a valid number is written back. The sum
    // that follows is then due to the override alone and not to an empty cache. Turning the
    // override off leaves the number in place, which is why 77 returns.
    manager->cachedStreamedMemory = 77;
    EXPECT_EQ(Total(), 1400);  // an override sums
    Call<void>("TextureStreaming_SetOverride", false);
    EXPECT_EQ(Total(), 77);
    // A cache of -1 means there is no cached number, so the total is summed again: 300 + 100 +
    // 1000.
    manager->cachedStreamedMemory = -1;
    EXPECT_EQ(Total(), 1400);
    manager->active = 0;
    EXPECT_EQ(Call<int64_t>("TextureStreaming_CountIfActive"), 0);

    // Counter5 reads index 4, so the entry point's number counts from one. The negative values and
    // the 1 shifted by 40 would come back changed if a call cut its result to 32 bits or widened
    // it without the sign.
    manager->counters[4] = -5;
    manager->count32 = -2;
    manager->lockedValue = int64_t{1} << 40;
    EXPECT_EQ(Call<int64_t>("TextureStreaming_Counter5"), -5);
    EXPECT_EQ(Call<int64_t>("TextureStreaming_Count32"), -2);  // sign-extended
    EXPECT_EQ(Call<int64_t>("TextureStreaming_LockedValue"), int64_t{1} << 40);
    Call<void>("TextureStreaming_SetFlag", true);
    EXPECT_TRUE(Call<bool>("TextureStreaming_GetFlag"));
}

TEST_F(TextureStreamingCallsTest, RequestedLevelsAreClampedAndKeepTheFlagBits) {
    StreamingRecord r = Record(1.0f, 0);
    // The bits under the mask 0xE0 are flags and the level sits below them, so this record starts
    // at level 3 with two flags set.
    r.requestedBits = 0xA0 | 3;
    texture.streamingIndex = TextureStreamingManager_AddRecord(manager, r);
    texture.mipCount = 5;
    EXPECT_EQ(Call<int32_t>("TextureStreaming_GetRequestedLevel", Arg()), 3);
    struct Case {
        int32_t level, dropped, expected;
    };
    // The limit is the profile's 6 less the levels the texture drops, and the
    // last mip.
    for (const Case& c : {Case{-4, 0, 0}, Case{2, 0, 2}, Case{9, 0, 4}, Case{9, 3, 3}, Case{2, 7, 0}}) {
        SCOPED_TRACE(std::to_string(c.level) + " dropping " + std::to_string(c.dropped));
        texture.dropped = c.dropped;
        Call<void>("TextureStreaming_SetRequestedLevel", Arg(), c.level);
        EXPECT_EQ(Call<int32_t>("TextureStreaming_GetRequestedLevel", Arg()), c.expected);
        EXPECT_EQ(manager->table->records[0].requestedBits & 0xE0, 0xA0);
    }
    Call<void>("TextureStreaming_ClearRequestedLevel", Arg());
    // Clearing stores 8 as the level and leaves the flags alone.
    EXPECT_EQ(manager->table->records[0].requestedBits, 0xA0 | 8);

    // With a single record, index 1 is the first one out of range. Reads answer -1 and writes are
    // ignored; the checks after the loop show that the table neither grew nor changed.
    for (int32_t index : {-1, 1, 1000}) {
        SCOPED_TRACE(index);
        texture.streamingIndex = index;
        EXPECT_EQ(Call<int32_t>("TextureStreaming_GetRequestedLevel", Arg()), -1);
        Call<void>("TextureStreaming_SetRequestedLevel", Arg(), 1);
    }
    EXPECT_EQ(manager->table->records.size(), 1u);
    EXPECT_EQ(manager->table->records[0].requestedBits, 0xA0 | 8);
    EXPECT_EQ(RaisedClass("TextureStreaming_SetRequestedLevel", static_cast<TextureBase*>(nullptr), int32_t{1}),
              "System.NullReferenceException");
}

TEST_F(TextureStreamingCallsTest, ALevelWriteCopiesASharedTableAndTheOldHolderKeepsItsLevel) {
    texture.streamingIndex = TextureStreamingManager_AddRecord(manager, Record(1.0f, 0));
    // Eight mips and the limit of 6 leave levels up to 6 free, so the 1, 4 and 2 requested below
    // are stored without clamping.
    texture.mipCount = 8;
    Call<void>("TextureStreaming_SetRequestedLevel", Arg(), 1);
    // The second reference makes the table shared, which forces the next level write to copy it.
    // The block count is taken after this, so it includes just the one table.
    StreamingRecordTable* held = StreamingRecordTable_Retain(manager->table);
    const MemoryLabelStats before = AllocatorHub_LabelStats(kStreamingRecordTableLabel);

    {
        // A copy the allocator refuses leaves the shared table and its level as they were.
        ScopedAllocationRefusal refusal(kStreamingRecordTableLabel, 1);
        LogCapture log;
        Call<void>("TextureStreaming_SetRequestedLevel", Arg(), 4);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_EQ(manager->table, held);
        EXPECT_EQ(held->referenceCount.load(), 2);
        EXPECT_EQ(Call<int32_t>("TextureStreaming_GetRequestedLevel", Arg()), 1);
        EXPECT_EQ(AllocatorHub_LabelStats(kStreamingRecordTableLabel).blocks, before.blocks);
    }

    Call<void>("TextureStreaming_SetRequestedLevel", Arg(), 4);
    ASSERT_NE(manager->table, held);
    EXPECT_EQ(AllocatorHub_BlockSize(manager->table), kStreamingRecordTableBytes);
    const MemoryLabelStats after = AllocatorHub_LabelStats(kStreamingRecordTableLabel);
    // The copy is one block more while both tables live. The old holder still reads level 1, and
    // the new table reads 4.
    EXPECT_EQ(after.blocks, before.blocks + 1);
    EXPECT_EQ(StreamingLevel_Get(held->records[0].requestedBits), 1);
    EXPECT_EQ(Call<int32_t>("TextureStreaming_GetRequestedLevel", Arg()), 4);
    EXPECT_EQ(held->referenceCount.load(), 1);  // the manager let go of it

    StreamingRecordTable* current = manager->table;
    Call<void>("TextureStreaming_SetRequestedLevel", Arg(), 2);  // unshared now: written in place
    EXPECT_EQ(manager->table, current);
    // This drops the last reference to the old table, so the block count falls back to its
    // starting value.
    StreamingRecordTable_Release(held);
    EXPECT_EQ(AllocatorHub_LabelStats(kStreamingRecordTableLabel).blocks, before.blocks);
}

TEST_F(TextureStreamingCallsTest, TheSecondLevelIsReadOnlyWhileStreamingRuns) {
    // The texture's streamingIndex picks the entry, so index 1 reads 7. The streaming switch and
    // the active flag are turned on one at a time to show that either one missing gives -1.
    manager->loadedLevels = {{3, 0, 0}, {7, 1, 1}};
    texture.streamingIndex = 1;
    EXPECT_EQ(Call<int32_t>("TextureStreaming_GetLoadedLevelB", Arg()), -1);  // off
    g_capabilityRecord.textureStreaming = 1;
    EXPECT_EQ(Call<int32_t>("TextureStreaming_GetLoadedLevelB", Arg()), -1);  // not active
    manager->active = 1;
    EXPECT_EQ(Call<int32_t>("TextureStreaming_GetLoadedLevelB", Arg()), 7);
    // With two entries, 2 is the first index past the end, and the negative ones must be refused
    // before they are used as an offset.
    for (int32_t index : {-1, 2, -7}) {
        texture.streamingIndex = index;
        EXPECT_EQ(Call<int32_t>("TextureStreaming_GetLoadedLevelB", Arg()), -1) << index;
    }
}

TEST_F(TextureStreamingCallsTest, StreamingLevelsOnlyAReadableTextureChangesJoinOrLeaveTheManager) {
    texture.mipCount = 3;
    texture.readable = false;
    // A texture that is not readable ignores the request entirely: no property, no record and no
    // notification, as the single N expected further down confirms.
    Call<void>("Texture_SetPairedProperty", Arg(), true);
    EXPECT_FALSE(Call<bool>("Texture_PairedPropertyGet", Arg()));
    EXPECT_EQ(texture.streamingIndex, -1);

    texture.readable = true;
    Call<void>("Texture_SetPairedProperty", Arg(), true);
    EXPECT_TRUE(Call<bool>("Texture_PairedPropertyGet", Arg()));
    EXPECT_EQ(g_events, "N");
    ASSERT_EQ(texture.streamingIndex, 0);
    // 64 x 32 texels of 4 bytes, halved per level.
    EXPECT_EQ(manager->table->records[0].levelBytes[0], 8192u);
    EXPECT_EQ(manager->table->records[0].levelBytes[2], 512u);
    EXPECT_EQ(manager->table->records[0].levelBytes[3], 0u);
    EXPECT_EQ(manager->registeredCount, 1);
    Call<void>("Texture_SetPairedProperty", Arg(), true);  // unchanged: nothing
    EXPECT_EQ(g_events, "N");
    EXPECT_EQ(manager->table->records.size(), 1u);

    Call<void>("Texture_SetPairedProperty", Arg(), false);
    EXPECT_EQ(g_events, "NN");
    EXPECT_EQ(texture.streamingIndex, -1);
    EXPECT_EQ(manager->registeredCount, 0);
    // Streaming is off here, so this is a real sum over the records and not a cached number.
    EXPECT_EQ(Total(), 0);  // the record stays but is no longer counted
}

TEST_F(TextureStreamingCallsTest, PerTextureServicesWriteOnlyTheTexturesOwnRecord) {
    texture.mipCount = 3;
    // Unknown to the manager: neutral answers, nothing written.
    EXPECT_EQ(Call<float>("TextureStreaming_ForTexture4", Arg()), -1.0f);
    EXPECT_EQ(Call<int32_t>("TextureStreaming_ForTexture5", Arg()), -1);
    EXPECT_FALSE(Call<bool>("TextureStreaming_ForTexture8", Arg()));
    EXPECT_EQ(Call<int64_t>("TextureStreaming_ForTexture9", Arg()), 0);
    Call<void>("TextureStreaming_ForTexture6", Arg(), int32_t{1});
    Call<void>("TextureStreaming_ForTexture2", Arg());
    EXPECT_EQ(texture.streamingIndex, -1);

    // This record takes index 0, so the texture lands at index 1. A service that wrote to the
    // first record by mistake would show up in the checks at the end.
    TextureStreamingManager_AddRecord(manager, Record(1.0f, 0));  // another texture's
    Call<void>("TextureStreaming_ForTexture1", Arg());
    Call<void>("TextureStreaming_ForTexture1", Arg());  // has one already
    ASSERT_EQ(texture.streamingIndex, 1);
    EXPECT_EQ(manager->table->records.size(), 2u);

    Call<void>("TextureStreaming_ForTexture3", Arg(), 2.5f);
    EXPECT_EQ(Call<float>("TextureStreaming_ForTexture4", Arg()), 2.5f);
    // A negative priority would take the record out of the total, so it is stored as 0. NaN has to
    // be caught as well, though a plain test for less than zero is false for it.
    for (float refused : {-3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        Call<void>("TextureStreaming_ForTexture3", Arg(), refused);
        EXPECT_EQ(Call<float>("TextureStreaming_ForTexture4", Arg()), 0.0f);  // stays counted
    }
    struct Case {
        int32_t level, expected;
        int64_t bytes;
    };
    // Levels are clamped to the texture's 3 mips: -2 becomes 0 and 7 becomes 2. The bytes follow
    // the clamped level, so level 1 is 32 * 16 * 4 = 2048.
    for (const Case& c : {Case{1, 1, 2048}, Case{-2, 0, 8192}, Case{7, 2, 512}}) {
        Call<void>("TextureStreaming_ForTexture6", Arg(), c.level);
        EXPECT_EQ(Call<int32_t>("TextureStreaming_ForTexture5", Arg()), c.expected) << c.level;
        EXPECT_EQ(Call<int64_t>("TextureStreaming_ForTexture9", Arg()), c.bytes) << c.level;
    }

    Call<void>("TextureStreaming_SetRequestedLevel", Arg(), int32_t{1});
    Call<void>("TextureStreaming_ForTexture7", Arg(), true);
    EXPECT_TRUE(Call<bool>("TextureStreaming_ForTexture8", Arg()));
    EXPECT_EQ(Call<int32_t>("TextureStreaming_GetRequestedLevel", Arg()), 1);  // the level keeps
    Call<void>("TextureStreaming_ClearRequestedLevel", Arg());
    EXPECT_TRUE(Call<bool>("TextureStreaming_ForTexture8", Arg()));  // a flag clearing keeps
    Call<void>("TextureStreaming_ForTexture7", Arg(), false);
    EXPECT_FALSE(Call<bool>("TextureStreaming_ForTexture8", Arg()));
    EXPECT_EQ(manager->table->records[0].requestedBits, 0);  // the other record untouched
    EXPECT_EQ(manager->table->records[0].priority, 1.0f);
}

TEST_F(TextureStreamingCallsTest, TheCacheIsRecountedOnRequestAndForgottenOnReset) {
    TextureStreamingManager_AddRecord(manager, Record(1.0f, 2));
    TextureStreamingManager_AddRecord(manager, Record(-1.0f, 0));
    manager->nonStreamedMemory = 1000;
    g_capabilityRecord.textureStreaming = 1;
    manager->active = 1;
    Call<void>("TextureStreaming_Op1");
    // The recount covers only counted streamed records: 300 from the first, nothing from the
    // negative priority, and not the 1000 bytes of non-streamed memory.
    EXPECT_EQ(manager->cachedStreamedMemory, 300);
    EXPECT_EQ(manager->lockedValue, 0);
    Call<void>("TextureStreaming_Op2", int32_t{-9});
    EXPECT_EQ(Call<int64_t>("TextureStreaming_LockedValue"), -9);
    EXPECT_EQ(Total(), 300);  // the trusted cache
    Call<void>("TextureStreaming_Op0");
    EXPECT_EQ(manager->cachedStreamedMemory, -1);
    // The reset leaves -1 in the cache, so the total falls back to the sum, which does include
    // non-streamed memory: 300 + 1000.
    EXPECT_EQ(Total(), 1300);
}

}  // namespace
}  // namespace orrery
