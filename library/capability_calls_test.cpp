// The capability record as scripts read it through a started library: the
// simple getters, the render, texture and graphics format queries with their
// fixed answers, table bounds and device questions, the per-kind values and
// level bits, and descriptor resolution.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "bindings/gfx/capability_record_bindings.h"
#include "core/graphics_settings.h"
#include "gfx/capability_queries.h"
#include "gfx/device/recording_device_testing.h"
#include "image/texture_format_table.h"
#include "library/script_call_test_support.h"
#include "objects/identity/engine_object.h"

namespace orrery {
namespace {

// The first format id past 0 whose flags ask (or do not ask) for the device.
uint32_t FormatNeedingDevice(bool needs) {
    // The scan starts at 1 because 0 is the answer for "none found". Entries whose blockBytes is 0
    // are skipped, so a returned id has a real block size, which the block byte test relies on for
    // its products.
    for (uint32_t id = 1; id < kTextureFormatCount; ++id)
        if (Format_NeedsDeviceQuery(id) == needs && TextureFormatTable_Entry(id).blockBytes != 0) return id;
    // Callers that build cases on the result must check it against 0 first, as FormatKindQueries
    // does with its two asserts.
    return 0;
}

// Gives each test a zeroed global capability record and a recording device whose own capabilities
// can be edited. A query can draw on either source, so tests set both and can tell which one
// answered.
class CapabilityCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        // The cast must succeed, because SetDevice edits capabilities through the recording type
        // and not through the general device interface.
        device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
        ASSERT_NE(device, nullptr);
        // The record is a global that tests overwrite freely, so the whole of it is copied here
        // and put back in TearDown. Value initialization then makes every field a test leaves
        // alone read as zero.
        savedRecord = g_capabilityRecord;
        g_capabilityRecord = CapabilityRecord{};
    }
    void TearDown() override {
        g_capabilityRecord = savedRecord;
        // Unlike the record, these two globals are not saved in SetUp; they go back to 0, meaning
        // no flag bits and no referenced object.
        g_capabilityGlobalFlags = 0;
        g_capabilityReferencedObjectId = 0;
        ScriptCallTest::TearDown();
    }
    // Writes the same word for every format, so a test can make the device offer everything with
    // 0xFFFFFFFF or nothing with 0, whichever format id it happens to use.
    void SetDevice(int32_t kind, uint32_t formatCaps) {
        EditCapabilities(*device, [&](DeviceCapabilities& caps) {
            caps.deviceKind = kind;
            caps.formatCaps.fill(formatCaps);
        });
    }
    RecordingGraphicsDevice* device = nullptr;
    CapabilityRecord savedRecord;
};

TEST_F(CapabilityCallsTest, SimpleGettersReadTheirOwnField) {
    CapabilityRecord& r = g_capabilityRecord;
    // Each field gets a different value, so a getter that reads a neighbour fails. cap04 has
    // unlike halves: cut to 32 bits it would read 0x55667788. cap29 and cap03 are never written
    // and must still read 0.
    r.cap01 = 0xA1;
    r.cap30 = 0xB2;
    r.cap66 = 0xC3;
    r.cap02 = 0x12345678;
    r.cap65 = 0x9ABCDEF0;
    r.cap04 = 0x1122334455667788ull;
    EXPECT_EQ(Call<uint8_t>("Capability_Get_cap01"), 0xA1);
    EXPECT_EQ(Call<uint8_t>("Capability_Get_cap30"), 0xB2);
    EXPECT_EQ(Call<uint8_t>("Capability_Get_cap66"), 0xC3);
    EXPECT_EQ(Call<uint8_t>("Capability_Get_cap29"), 0);
    EXPECT_EQ(Call<uint32_t>("Capability_Get_cap02"), 0x12345678u);
    EXPECT_EQ(Call<uint32_t>("Capability_Get_cap65"), 0x9ABCDEF0u);
    EXPECT_EQ(Call<uint32_t>("Capability_Get_cap03"), 0u);
    EXPECT_EQ(Call<uint64_t>("Capability_Get_cap04"), 0x1122334455667788ull);

    // The getters that answer a condition on their value.
    const struct {
        const char* name;
        // A pointer to member lets one loop write a different field per row; it fits only fields
        // declared uint32_t.
        uint32_t CapabilityRecord::* field;
        uint32_t value;
        bool expected;
    } conditions[] = {
        {"Capability_Get_cap32", &CapabilityRecord::cap32, 0, false},
        {"Capability_Get_cap32", &CapabilityRecord::cap32, 7, true},
        {"Capability_Get_cap60", &CapabilityRecord::cap60, 3, true},
        {"Capability_Get_cap60", &CapabilityRecord::cap60, 2, false},
        {"Capability_Get_cap61", &CapabilityRecord::cap61, 0, false},
        {"Capability_Get_cap61", &CapabilityRecord::cap61, 1, true},
    };
    // cap32 and cap61 are shown false at 0 and true at a nonzero value. cap60 is not a plain
    // nonzero test: 2 answers false while 3 answers true.
    for (const auto& c : conditions) {
        SCOPED_TRACE(std::string(c.name) + " = " + std::to_string(c.value));
        r.*c.field = c.value;
        EXPECT_EQ(Call<bool>(c.name), c.expected);
    }
    // cap48 is signed and must be above zero. The -1 case fails a getter that merely tests for
    // nonzero.
    for (const int32_t value : {-1, 0, 1}) {
        r.cap48 = value;
        EXPECT_EQ(Call<bool>("Capability_Get_cap48"), value > 0) << value;
    }

    // Bit 35 lies outside a 32-bit word, so both the shift here and the getter have to work in 64
    // bits. Bits 10 and 13 stay clear as the negative cases around bit 12.
    r.graphicsFeatures = (uint64_t{1} << 12) | (uint64_t{1} << 35);
    EXPECT_FALSE(Call<bool>("Capability_GetFeatureBit10"));
    EXPECT_TRUE(Call<bool>("Capability_GetFeatureBit12"));
    EXPECT_FALSE(Call<bool>("Capability_GetFeatureBit13"));
    EXPECT_TRUE(Call<bool>("Capability_GetFeatureBit35"));
    EXPECT_TRUE(Call<bool>("Capability_GetBothFlag"));
    // With no feature bits and cap54 still 0 the answer turns false; cap54 alone then brings it
    // back. Either source is therefore enough by itself.
    r.graphicsFeatures = 0;
    EXPECT_FALSE(Call<bool>("Capability_GetBothFlag"));
    r.cap54 = 1;
    EXPECT_TRUE(Call<bool>("Capability_GetBothFlag"));
    EXPECT_FALSE(Call<bool>("Capability_GetFalse"));
    // 0xFE sets every bit of the low byte except the lowest, so a getter that tests the whole
    // value for nonzero would wrongly answer true here.
    g_capabilityGlobalFlags = 0xFE;
    EXPECT_FALSE(Call<bool>("Capability_GetGlobalBit"));
    g_capabilityGlobalFlags = 0x01;
    EXPECT_TRUE(Call<bool>("Capability_GetGlobalBit"));
}

TEST_F(CapabilityCallsTest, OptionQueriesNeedTheProjectSettingAndTheDevicePath) {
    GraphicsSettingsObject settings;
    // The settings object lives on this test's stack, so the pointer that Install returns is kept
    // and reinstalled before the function ends.
    GraphicsSettingsObject* previous = GlobalSettings_Install(&settings);
    const struct {
        uint8_t option, cap39, cap40;
        bool a, b;
    } cases[] = {
        {1, 1, 1, true, true}, {1, 1, 0, true, false}, {0, 1, 1, false, false},
        {1, 0, 1, false, false}, {0, 0, 0, false, false},
    };
    // Option A follows the project setting together with cap39, and option B needs cap40 as well.
    // The row 1, 0, 1 shows that cap40 without cap39 turns on neither.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.option) << int(c.cap39) << int(c.cap40));
        settings.optionEnabled = c.option;
        g_capabilityRecord.cap39 = c.cap39;
        g_capabilityRecord.cap40 = c.cap40;
        EXPECT_EQ(Call<bool>("Capability_QueryOptionA"), c.a);
        EXPECT_EQ(Call<bool>("Capability_QueryOptionB"), c.b);
    }
    GlobalSettings_Install(nullptr);
    // Both record fields are set again so that the absent settings object is the one remaining
    // reason for a false answer.
    g_capabilityRecord.cap39 = g_capabilityRecord.cap40 = 1;
    EXPECT_FALSE(Call<bool>("Capability_QueryOptionA"));  // no settings: the option is off
    GlobalSettings_Install(previous);
}

TEST_F(CapabilityCallsTest, FormatKindQueries) {
    // The two formats differ in whether the device may be consulted. With the same empty usage
    // word and a device that offers everything, the first is accepted and the second refused.
    const uint32_t deviceFormat = FormatNeedingDevice(true);
    const uint32_t ownFormat = FormatNeedingDevice(false);
    ASSERT_NE(deviceFormat, 0u);
    ASSERT_NE(ownFormat, 0u);
    const uint32_t all = kFormatUsageRenderTarget | kFormatUsageBlended | kFormatUsageRandomWrite;
    const struct {
        const char* what;
        int32_t kind;
        uint32_t format;  // placed as default format A (kind 7) or B (kind 9)
        uint32_t usage;
        uint32_t deviceCaps;
        // Expected answers of the three queries in the order they are called below. Full needs
        // more than the render target bit: the row with that bit alone passes render and fails
        // full.
        bool render, full, andBit;
    } cases[] = {
        {"kind 1 fixed", 1, 0, 0, 0, true, false, false},
        {"kind 3 fixed", 3, 0, 0, 0, true, false, false},
        {"the record offers everything", 7, deviceFormat, all, 0, true, true, true},
        {"render target only", 7, deviceFormat, kFormatUsageRenderTarget, 0, true, false, false},
        // The random-write bit must be in the record's own word: the device answers the rest.
        {"the device answers for the format", 7, deviceFormat, 0, 0xFFFFFFFF, true, true, false},
        {"the device answers, the record has the bit", 7, deviceFormat, kFormatUsageRandomWrite, 0xFFFFFFFF, true,
         true, true},
        {"the device offers nothing", 7, deviceFormat, 0, 0, false, false, false},
        {"a format the device is never asked about", 7, ownFormat, 0, 0xFFFFFFFF, false, false, false},
        {"the bit without the device", 7, deviceFormat, kFormatUsageRandomWrite, 0, false, false, false},
        {"no format", 9, 0, 0, 0xFFFFFFFF, false, false, false},
        {"a format past the table", 9, 200, 0, 0xFFFFFFFF, false, false, false},
        {"a negative kind", -1, 0, 0, 0xFFFFFFFF, false, false, false},
        {"a kind past the table", kRenderFormatKindCount, 0, 0, 0xFFFFFFFF, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record per row removes the default format and usage word of the row before.
        // Kinds other than 7 write their format into B, which for the rows with format 0 just
        // repeats the cleared value.
        g_capabilityRecord = CapabilityRecord{};
        (c.kind == 7 ? g_capabilityRecord.defaultFormatA : g_capabilityRecord.defaultFormatB) = c.format;
        // The row with format 200 lies past the table, and indexing formatCapabilities with it
        // would write outside the array.
        if (c.format < kTextureFormatCount) g_capabilityRecord.formatCapabilities[c.format] = c.usage;
        SetDevice(0, c.deviceCaps);
        EXPECT_EQ(Call<bool>("Capability_SupportsRenderFormat", c.kind), c.render);
        EXPECT_EQ(Call<bool>("Capability_SupportsRenderFormatFull", c.kind), c.full);
        EXPECT_EQ(Call<bool>("Capability_SupportsRenderFormatAndBit", c.kind), c.andBit);
    }
}

TEST_F(CapabilityCallsTest, TextureKindQueryHasNoFixedKinds) {
    // The device offers nothing, so a true answer below has to come from the record's own usage
    // word.
    SetDevice(0, 0);
    // Kinds 1 and 3 are the ones the render query accepts without looking at a format. Here the
    // same numbers must follow the sampled bit, false without it and true with it.
    for (int32_t kind : {1, 3}) {
        const uint32_t format = kTextureKindFormats[kind];
        ASSERT_NE(format, 0u);
        g_capabilityRecord.formatCapabilities[format] = 0;
        EXPECT_EQ(Call<bool>("Capability_SupportsTextureFormat", kind), false) << kind;
        g_capabilityRecord.formatCapabilities[format] = kFormatUsageSampled;
        EXPECT_EQ(Call<bool>("Capability_SupportsTextureFormat", kind), true) << kind;
    }
    EXPECT_FALSE(Call<bool>("Capability_SupportsTextureFormat", int32_t{0}));  // no format
    // A negative kind and the first kind past the end must be refused before they are used as an
    // index into kTextureKindFormats.
    EXPECT_FALSE(Call<bool>("Capability_SupportsTextureFormat", int32_t{-5}));
    EXPECT_FALSE(Call<bool>("Capability_SupportsTextureFormat", kTextureKindCount));
}

TEST_F(CapabilityCallsTest, GraphicsFormatsByDeviceKind) {
    const uint32_t f = 20;
    CapabilityRecord& r = g_capabilityRecord;
    // Format 20 is entered in A1 and B2 only, while A2 and B1 keep 0. Of the four kind and variant
    // pairs tested later, two must therefore answer true and two false.
    r.formatTableA1[f] = 1;
    r.formatTableB2[f] = 1;
    for (uint32_t id = 0; id < kTextureFormatCount; ++id)
        r.formatCapabilities[id] = kFormatUsageRenderTarget | kFormatUsageRandomWrite;
    // 93 and 141 are entered in all four tables and, through the loop above, hold both usage bits.
    // Their refusal below can then not be explained by an empty entry.
    r.formatTableA1[93] = r.formatTableA2[93] = r.formatTableB1[93] = r.formatTableB2[93] = 1;
    r.formatTableA1[141] = r.formatTableA2[141] = r.formatTableB1[141] = r.formatTableB2[141] = 1;
    for (int32_t kind : {0, 2, 18}) {
        SCOPED_TRACE(kind);
        SetDevice(kind, 0xFFFFFFFF);
        // These ids are refused for all three device kinds and both variants, although the device
        // offers everything.
        for (int32_t never : {90, 93, 95, 141, 151}) {
            EXPECT_FALSE(Call<bool>("Capability_SupportsGraphicsFormat", never, true)) << never;
            EXPECT_FALSE(Call<bool>("Capability_SupportsGraphicsFormat", never, false)) << never;
        }
        EXPECT_FALSE(Call<bool>("Capability_SupportsGraphicsFormat", int32_t{-1}, true));
        EXPECT_FALSE(Call<bool>("Capability_SupportsGraphicsFormat", int32_t{400}, false));
    }
    const struct {
        int32_t kind;
        bool variant, expected;
    } tables[] = {{2, true, true}, {2, false, false}, {18, true, false}, {18, false, true}};
    // Kind 2 accepts the format with the variant and kind 18 without it. A lookup that ignored the
    // kind or the variant would give one answer to two rows that expect different ones.
    for (const auto& c : tables) {
        SetDevice(c.kind, 0xFFFFFFFF);
        EXPECT_EQ(Call<bool>("Capability_SupportsGraphicsFormat", int32_t(f), c.variant), c.expected)
            << c.kind << " " << c.variant;
    }
    // Any other device: usable as a render target, not format 0, and random write.
    SetDevice(0, 0);
    EXPECT_TRUE(Call<bool>("Capability_SupportsGraphicsFormat", int32_t(f), false));
    // Format 0 was given both usage bits by the loop as well, so it is refused for its id and not
    // for lacking a usage.
    EXPECT_FALSE(Call<bool>("Capability_SupportsGraphicsFormat", int32_t{0}, false));
    // Each of the two bits is now taken away in turn. The device was set to offer nothing, so it
    // cannot supply the one that is lacking.
    r.formatCapabilities[f] = kFormatUsageRenderTarget;
    EXPECT_FALSE(Call<bool>("Capability_SupportsGraphicsFormat", int32_t(f), false));
    r.formatCapabilities[f] = kFormatUsageRandomWrite;  // and the device offers nothing either
    EXPECT_FALSE(Call<bool>("Capability_SupportsGraphicsFormat", int32_t(f), false));
}

TEST_F(CapabilityCallsTest, KindValuesAndLevelBitsStayInsideTheirTables) {
    g_capabilityRecord.kindValues[5] = 77;
    // Levels count from 1, so level n tests bit n - 1. The value 0b101 has bits 0 and 2 set, which
    // makes levels 1 and 3 true and level 2 false.
    g_capabilityRecord.kindBitsets[5] = 0b101;
    g_capabilityRecord.kindBitsets[6] = 0x80000000u;
    EXPECT_EQ(Call<uint32_t>("Capability_GetKindValue", int32_t{5}), 77u);
    // Kinds outside the table yield 0 and false instead of reading beyond the arrays;
    // kCapabilityKindCount is the first such index.
    for (int32_t kind : {-1, kCapabilityKindCount, 1000}) {
        EXPECT_EQ(Call<uint32_t>("Capability_GetKindValue", kind), 0u) << kind;
        EXPECT_FALSE(Call<bool>("Capability_TestKindBit", kind, uint8_t{1})) << kind;
    }
    const struct {
        int32_t kind;
        uint8_t level;
        bool expected;
    } cases[] = {{5, 1, true}, {5, 2, false}, {5, 3, true}, {5, 0, false}, {6, 32, true}, {6, 33, false}, {6, 255, false}};
    // Level 32 reaches bit 31, the last of the word. Levels 0, 33 and 255 have no bit and must
    // answer false, not wrap round to a bit inside the word.
    for (const auto& c : cases)
        EXPECT_EQ(Call<bool>("Capability_TestKindBit", c.kind, c.level), c.expected) << c.kind << " " << int(c.level);
}

TEST_F(CapabilityCallsTest, DescriptorsMapTheirFormatsUnlessAskedToKeepThem) {
    // A format that needs no device query is chosen so that the record's usage word decides. The
    // id after it keeps an empty word, and the device is set to offer nothing, so it is not
    // usable.
    const uint32_t usable = FormatNeedingDevice(false);
    const uint32_t unusable = usable + 1;
    g_capabilityRecord.formatCapabilities[usable] = kFormatUsageRenderTarget;
    SetDevice(0, 0);
    const struct {
        uint32_t format, flags, expectedFormat;
    } cases[] = {
        {usable, 0, usable},
        {unusable, 0, 0},
        {unusable, kRenderTextureDescKeepFormats, unusable},
        {300, 0, 0},
    };
    for (const auto& c : cases) {
        // 11, 22 and 33 are distinct so that swapped fields would show. They must reach the
        // request unchanged whatever happens to the format.
        const ScriptRenderTextureDesc desc{11, c.format, 22, 33, c.flags};
        const uint64_t before = Call<uint64_t>("Capability_ResolveDescriptor", &desc);
        EXPECT_EQ(g_lastRenderTextureDescRequest.format, c.expectedFormat) << c.format;
        EXPECT_EQ(g_lastRenderTextureDescRequest.a, 11u);
        EXPECT_EQ(g_lastRenderTextureDescRequest.companion, 22u);
        EXPECT_EQ(g_lastRenderTextureDescRequest.c, 33u);
        // Resolving the same descriptor a second time must return a larger value, so equal
        // contents do not give back the earlier result.
        EXPECT_GT(Call<uint64_t>("Capability_ResolveDescriptor", &desc), before);
    }
    // The format is returned when its usage word holds the requested bit, and 0 when it does not.
    EXPECT_EQ(Call<uint32_t>("Capability_MapFormat", int32_t(usable), int32_t(kFormatUsageRenderTarget)), usable);
    EXPECT_EQ(Call<uint32_t>("Capability_MapFormat", int32_t(usable), int32_t(kFormatUsageRandomWrite)), 0u);
}

TEST_F(CapabilityCallsTest, BlockBytesDeviceKindAndForwardedQuery) {
    const uint32_t format = FormatNeedingDevice(true);
    // The overflow check further down multiplies as unsigned, because signed overflow is undefined
    // in C++. With a block of 4 bytes, 4 times 0x7FFFFFFF wraps to 0xFFFFFFFC, which is -4.
    const int32_t bytes = TextureFormatTable_Entry(format).blockBytes;
    EXPECT_EQ(Call<int32_t>("Capability_GetFormatBlockBytes", int32_t(format), int32_t{3}), bytes * 3);
    // A count no product fits: 32-bit wrap-around, as the script side computes it.
    EXPECT_EQ(Call<int32_t>("Capability_GetFormatBlockBytes", int32_t(format), INT32_MAX),
              static_cast<int32_t>(static_cast<uint32_t>(bytes) * 0x7FFFFFFFu));
    // Ids outside the table, both above and below it, are answered from entry 0, so the expected
    // product is built from that entry's block size.
    const int32_t zeroBytes = TextureFormatTable_Entry(0).blockBytes;
    EXPECT_EQ(Call<int32_t>("Capability_GetFormatBlockBytes", int32_t{200}, int32_t{4}), zeroBytes * 4);
    EXPECT_EQ(Call<int32_t>("Capability_GetFormatBlockBytes", int32_t{-1}, int32_t{4}), zeroBytes * 4);

    SetDevice(14, 0);
    EXPECT_FALSE(Call<bool>("Capability_IsDeviceKindNot14"));
    SetDevice(2, 0);
    EXPECT_TRUE(Call<bool>("Capability_IsDeviceKindNot14"));

    // The argument is a bit index into the 64-bit feature word. Bit 40 is set and 41 is not; 64 is
    // past the last bit, where a plain shift would be undefined, and must answer false.
    g_capabilityRecord.graphicsFeatures = uint64_t{1} << 40;
    EXPECT_TRUE(Call<bool>("Capability_ForwardQuery", int32_t{40}));
    EXPECT_FALSE(Call<bool>("Capability_ForwardQuery", int32_t{41}));
    EXPECT_FALSE(Call<bool>("Capability_ForwardQuery", int32_t{64}));
}

TEST_F(CapabilityCallsTest, ReferencedObjectNeedsALiveObjectAndTheFlag) {
    // The flag is set from the start, so the first two refusals come from the id alone: first 0,
    // then a value that names no object.
    g_capabilityRecord.flagsB = 1u << 4;
    EXPECT_FALSE(Call<bool>("Capability_QueryReferencedObject"));  // no id
    g_capabilityReferencedObjectId = -0x7FFFFF00;                  // an id nothing holds
    EXPECT_FALSE(Call<bool>("Capability_QueryReferencedObject"));
    ScriptObject* entity = NewEntity(u"referenced");
    // The native object's pointer is read straight out of the wrapper, 16 bytes from its start, so
    // this line depends on the wrapper's layout.
    EngineObject* native = *reinterpret_cast<EngineObject**>(reinterpret_cast<char*>(entity) + 16);
    g_capabilityReferencedObjectId = native->instanceId;
    EXPECT_TRUE(Call<bool>("Capability_QueryReferencedObject"));
    // All bits except bit 4 are set while the object is still referenced, so the false answer
    // depends on that single bit.
    g_capabilityRecord.flagsB = ~(1u << 4);
    EXPECT_FALSE(Call<bool>("Capability_QueryReferencedObject"));
}

}  // namespace
}  // namespace orrery
