/*
 * Checks that a light's stored form survives a round trip and that data of older class versions is
 * upgraded while it is read. The fixture makes one owner entity and one light; Fill gives the
 * light recognisable values and SameFields compares two settings blocks. Older data comes from
 * Stored, which builds a schema tree and the matching bytes side by side and loads them through
 * the checked reader. That reader finds fields by name, so a test stores just the fields it is
 * about, and an absent field keeps what the light held unless an upgrade hook rewrites it. The
 * last test covers Float4_ApproxEqual alone.
 */
#include "components/light_component.h"
#include "components/light_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "core/memory/memory_label.h"
#include "core/numeric/numeric_conversions.h"
#include "objects/entities/game_entity.h"
#include "render/transfers/light_value_transfers.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/streams/stream_test_support.h"
#include "serialize/transfer/value_type_transfer.h"
#include "core/graphics_settings.h"

namespace orrery {
namespace {

using namespace orrery::testing;

// One label for the entity and the lights, so the sharing test can check that a copied block
// carries it.
constexpr uint16_t kLabel = 303;

// Each test gets a fresh entity and light. TearDown undoes SetUp roughly in reverse: the light
// goes before the entity that it may name as owner, and the identity tables go last.
class LightTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the entity is registered and the light is created.
        IdentityTables_Init();
        // The class record is process-wide. Its index and count are overwritten for the test, and
        // this copy lets TearDown put them back for whatever runs next.
        saved_ = *GameEntity_Class();
        GameEntity_Class()->classIndex = 1;
        GameEntity_Class()->descendantCount = 1;
        entity_ =
            new (MemoryLabel_Allocate(sizeof(GameEntity), 8, kLabel, __FILE__, __LINE__)) GameEntity(kLabel);
        // The round-trip tests expect a stored owner reference to come back as this very pointer,
        // so the entity needs an identity of its own.
        Object_RegisterNewInstance(entity_);
        light_ = LightComponent_Create(kLabel);
    }
    void TearDown() override {
        // Mirrors LightComponent_Create, which builds the object in place: the destructor runs
        // first, then the memory goes back under the same label.
        light_->~LightComponent();
        MemoryLabel_Release(light_, kLabel, __FILE__, __LINE__);
        // The colour-space test installs settings objects that are its own locals, so the global
        // pointer must not outlast the test.
        GlobalSettings_Install(nullptr);
        Object_Destroy(entity_);
        *GameEntity_Class() = saved_;
        IdentityTables_Shutdown();
    }

    // Stored data of another class version: the base fields, then whatever
    // fields the test adds, each in the schema and the binary form.
    struct Stored {
        // The tree and the bytes must grow in step, since the tree is what tells the reader how
        // the bytes are laid out. The root node opened here stays open until Load closes it.
        explicit Stored(int16_t version, LightComponent* base) {
            SchemaTreeWriter_Open(&sw, &tree, 0);
            Stream_BeginNode(&sw, kClassRootFieldName, kLightComponentTypeName, nullptr, 0);
            BaseComponent_SchemaTreeTransfer(base, &sw);
            BaseComponent_BinaryWriteTransfer(base, &bw.writer);
            // The class version lives in the tree, not in the bytes. Changing it on the root node
            // is what makes LightComponent_Transfer take its branches for older data.
            tree.nodes[0].version = version;
        }
        // The type of v decides the form in both the tree and the bytes, so callers pass exactly
        // the stored type: 0.25f is a float field, while 0.25 would become a double. Calls are
        // chained in the order in which the fields are to be stored.
        template <class T>
        Stored& Value(const char* name, T v) {
            SchemaTree_ValueNode(&sw, name, v, 0);
            BinaryStreamWriter_Write(&bw.writer, v);
            return *this;
        }
        // A mode record of the given version; version 1 kept a flag word in it.
        Stored& Mode(int16_t version, const LightOutputRecord& m, const int32_t* oldFlags) {
            Stream_BeginNode(&sw, "mode", "LightOutputRecord", nullptr, 0);
            // The record has a version of its own, apart from the class version on the root node,
            // so either can be old while the other is current.
            SchemaTreeWriter_Current(&sw).version = version;
            SchemaTree_ValueNode(&sw, "first", m.first, 0);
            SchemaTree_ValueNode(&sw, "second", m.second, 0);
            Stream_BeginNode(&sw, "modes", "LightModePair", nullptr, 0);
            SchemaTree_ValueNode(&sw, "modeA", m.mode, 0);
            SchemaTree_ValueNode(&sw, "modeB", m.modeB, 0);
            Stream_EndNode(&sw);
            // The comparison turns the byte into a bool, so the node gets the bool type that the
            // transfer asks for.
            SchemaTree_ValueNode(&sw, "enabled", m.valid != 0, 0);
            // Must be matched by the Align call on the byte side. Four 4-byte values and the flag
            // byte make 17 bytes, padded to 20, so an old flag word starts at byte 20 of the
            // record.
            Stream_MarkAligned(&sw);
            if (oldFlags != nullptr) SchemaTree_ValueNode(&sw, "legacyFlags", *oldFlags, 0);
            Stream_EndNode(&sw);
            BinaryStreamWriter_Write(&bw.writer, m.first);
            BinaryStreamWriter_Write(&bw.writer, m.second);
            BinaryStreamWriter_Write(&bw.writer, m.mode);
            BinaryStreamWriter_Write(&bw.writer, m.modeB);
            BinaryStreamWriter_Write(&bw.writer, m.valid);
            BinaryStreamWriter_Align(&bw.writer);
            if (oldFlags != nullptr) BinaryStreamWriter_Write(&bw.writer, *oldFlags);
            return *this;
        }
        // Closes the root node, so it is called once, after the last field has been added.
        void Load(LightComponent* light) {
            Stream_EndNode(&sw);
            bytes = bw.Bytes();
            MemoryBlockSource source(bytes);
            CheckedFieldReader r;
            CheckedFieldReader_Open(&r, &source, &tree, 0);
            CheckedFieldReader_ClassRoot(&r, kLightComponentTypeName, light,
                                         [&] { LightComponent_CheckedRead(light, &r); });
            EXPECT_FALSE(BinaryStreamReader_Failed(&r));
        }
        // The schema writer is opened on this member and goes on adding to it, so a Stored object
        // is used where it was built; Value and Mode hand back references, not copies.
        SchemaTree tree;
        SchemaTreeWriter sw;
        WriterFixture bw;
        std::vector<uint8_t> bytes;
    };

    // The values mostly differ from one another, so that a skipped or swapped field shows up in
    // the comparison. Some fields are left as created, among them linkedTexture, shadow.resolution
    // and outputFlagA.
    void Fill(LightComponent* c) {
        LightSettings* s = c->settings;
        c->owner = entity_;
        c->enabled = 0;
        s->type = 2;
        for (int i = 0; i < 4; ++i) s->colour[i] = 0.1f * static_cast<float>(i + 1);
        s->intensity = 1.5f;
        s->range = 10.0f;
        s->spotAngle = 30.0f;
        s->innerSpotAngle = 20.0f;
        // Two different values, so a reader that put one angle into both members would be caught.
        s->shapeExtent[0] = 31.0f;
        s->shapeExtent[1] = 32.0f;
        s->shadow.shadowType = 2;
        s->shadow.customResolution = -3;
        s->shadow.shadowParam[3] = 0.5f;
        // Element i holds the number i, which lets the round-trip test read the storage order
        // straight from the bytes.
        for (int i = 0; i < 16; ++i) s->shadow.cullingMatrix[i] = static_cast<float>(i);
        s->shadow.cullingEnabled = 1;
        s->proxyEnabled = 1;
        // Field by field: assigning a braced temporary would copy its
        // indeterminate padding into the block the comparison reads.
        s->outputRecord.first = 5;
        s->outputRecord.second = 6;
        s->outputRecord.mode = 7;
        s->outputRecord.modeB = 8;
        s->outputRecord.valid = 1;
        s->auxValue = 9;
        // Bits at both ends of the word are set, so a mask cut to fewer than 32 bits would not
        // compare equal.
        s->auxIndex = 0xFFFF00FFu;
        s->auxMode = 11;
        s->updateMode = 12;
        s->auxValue2 = 13;
        s->areaSize[0] = 2.0f;
        s->areaSize[1] = 3.0f;
        s->extraFactor = 14.0f;
        s->colourTemperature = 15.0f;
        s->useColourTemperature = 1;
        for (int i = 0; i < 4; ++i) s->outputValues[i] = 20.0f + static_cast<float>(i);
        s->outputValid = 1;
        s->outputFlagB = 1;
        s->extraMode = -16;
        s->extraFactor2 = 17.0f;
        s->extraFlag = 1;
    }

    // Field by field: padding bytes carry no meaning.
    static bool SameFields(const LightSettings* a, const LightSettings* b) {
        // Sizes are in bytes: 16 is four floats, 64 the whole matrix. Arrays are compared bit for
        // bit, while the single floats below use ==.
        auto same = [](const void* x, const void* y, size_t n) { return std::memcmp(x, y, n) == 0; };
        const ShadowSettings &sa = a->shadow, &sb = b->shadow;
        const LightOutputRecord &ma = a->outputRecord, &mb = b->outputRecord;
        // Covers the settings that are stored; the block's count, label and ownerId are left out.
        // A field added to the transfer has to be added here too, or the round-trip tests will not
        // notice when it is lost.
        return a->type == b->type && same(a->colour, b->colour, 16) && a->intensity == b->intensity &&
               a->range == b->range && a->spotAngle == b->spotAngle &&
               a->innerSpotAngle == b->innerSpotAngle && same(a->shapeExtent, b->shapeExtent, 8) &&
               sa.shadowType == sb.shadowType && sa.resolution == sb.resolution &&
               sa.customResolution == sb.customResolution && same(sa.shadowParam, sb.shadowParam, 16) &&
               sa.cullingEnabled == sb.cullingEnabled && same(sa.cullingMatrix, sb.cullingMatrix, 64) &&
               a->linkedTexture == b->linkedTexture && a->proxyEnabled == b->proxyEnabled &&
               ma.first == mb.first && ma.second == mb.second && ma.mode == mb.mode && ma.modeB == mb.modeB &&
               ma.valid == mb.valid && a->auxValue == b->auxValue && a->auxIndex == b->auxIndex &&
               a->auxMode == b->auxMode && a->updateMode == b->updateMode && a->auxValue2 == b->auxValue2 &&
               same(a->areaSize, b->areaSize, 8) && a->extraFactor == b->extraFactor &&
               a->colourTemperature == b->colourTemperature &&
               a->useColourTemperature == b->useColourTemperature &&
               same(a->outputValues, b->outputValues, 16) && a->outputValid == b->outputValid &&
               a->outputFlagA == b->outputFlagA && a->outputFlagB == b->outputFlagB &&
               a->extraMode == b->extraMode && a->extraFactor2 == b->extraFactor2 &&
               a->extraFlag == b->extraFlag;
    }

    // Holds the class record's contents from before SetUp changed them.
    ClassRecord saved_{};
    GameEntity* entity_ = nullptr;
    LightComponent* light_ = nullptr;
};

// Writes a filled light, checks the size and a few bytes at known offsets, then reads the bytes
// into new lights and compares the fields.
TEST_F(LightTransferTest, BinaryWriteThenReadReproducesEveryField) {
    Fill(light_);
    WriterFixture w;
    LightComponent_BinaryWrite(light_, &w.writer);
    // The sizes summed below include alignment: a lone flag takes 4 bytes, and flagC, flagD and
    // flagE share 4 because the align comes only after the third. The total is 276.
    const std::vector<uint8_t> bytes = w.Bytes();
    // Base 16, kind 4, colour 16, four floats 16, pair 8, shadow 12 + 16 + 64 + 4,
    // texture 12, flagA 4, mode 20, componentRef 12, five words 20, area 8,
    // two floats 8, flagB 4, vector 16, three flags 4, int and float 8, flagF 4.
    EXPECT_EQ(bytes.size(), 16u + 4 + 16 + 16 + 8 + 96 + 12 + 4 + 20 + 12 + 20 + 8 + 8 + 4 + 16 + 4 + 8 + 4);
    // The shadow matrix by rows, then its flag and three zero bytes.
    const size_t matrix = 16 + 4 + 16 + 16 + 8 + 12 + 16;
    // The matrix starts at byte 88: 60 bytes before the shadow record, then three integers and
    // four floats. Since element i holds i, finding 0 followed by 4 shows that the stream steps
    // through the array four elements at a time.
    float first[2];
    std::memcpy(first, bytes.data() + matrix, 8);
    EXPECT_EQ(first[0], 0.0f);
    EXPECT_EQ(first[1], 4.0f);
    EXPECT_EQ(bytes[matrix + 64], 1);
    // The flag is at byte 152, and 153 to 155 pad the shadow record to its 96 bytes. They are
    // written as zeros, so equal lights give equal bytes here.
    EXPECT_EQ(bytes[matrix + 65], 0);
    EXPECT_EQ(bytes[matrix + 67], 0);

    // With blocks of 4 bytes, anything wider than one word, such as the matrix, runs across block
    // borders.
    for (uint64_t blockSize : {4u, 0u}) {
        ReaderFixture r(bytes, blockSize);
        LightComponent* read = LightComponent_Create(kLabel);
        LightComponent_BinaryRead(read, &r.reader);
        EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
        // Reading has to end exactly on the last byte; a field read too short or too long near the
        // end could otherwise go unseen.
        EXPECT_EQ(static_cast<size_t>(r.Position()), bytes.size());
        EXPECT_EQ(read->owner, entity_);
        EXPECT_EQ(read->enabled, 0);
        EXPECT_TRUE(SameFields(read->settings, light_->settings));
        read->~LightComponent();
        MemoryLabel_Release(read, kLabel, __FILE__, __LINE__);
    }
}

TEST_F(LightTransferTest, ReadersUnshareButTheWriterDoesNot) {
    Fill(light_);
    LightComponent* other = LightComponent_Create(kLabel);
    // Sets up sharing by hand: the new light gives up its own block and takes the one light_
    // holds.
    LightSettings_Release(other->settings);
    other->settings = light_->settings;
    // Raises the count to 2 for the second holder. Without it the first release would free a block
    // that the other light still uses.
    light_->settings->header.count.fetch_add(1);
    WriterFixture w;
    LightComponent_BinaryWrite(other, &w.writer);
    // Still the same pointer, so writing made no copy.
    EXPECT_EQ(other->settings, light_->settings);

    ReaderFixture r(w.Bytes());
    LightComponent_BinaryRead(other, &r.reader);
    // The read gave the light a block of its own before storing into it. The old block's count
    // fell from 2 to 1 and the copy starts at 1, so each light is now a sole holder.
    EXPECT_NE(other->settings, light_->settings);
    EXPECT_EQ(light_->settings->header.count.load(), 1u);
    EXPECT_EQ(other->settings->header.count.load(), 1u);
    EXPECT_EQ(other->settings->header.label, kLabel);
    other->~LightComponent();
    MemoryLabel_Release(other, kLabel, __FILE__, __LINE__);
}

// Takes the schema from the transfer itself instead of building it by hand, so tree and bytes both
// have the current form and the checked read must give back every compared field.
TEST_F(LightTransferTest, CurrentSchemaAndCheckedReadWithAnOwner) {
    Fill(light_);
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    SchemaTree_ClassRoot(&sw, kLightComponentTypeName, light_,
                         [&] { LightComponent_SchemaTransfer(light_, &sw); });
    // Stored and running version are equal, so none of the class's upgrade steps run in this read.
    EXPECT_EQ(tree.nodes[0].version, kLightComponentVersion);
    WriterFixture w;
    LightComponent_BinaryWrite(light_, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    MemoryBlockSource source(bytes);
    CheckedFieldReader r;
    CheckedFieldReader_Open(&r, &source, &tree, 0);
    LightComponent* read = LightComponent_Create(kLabel);
    CheckedFieldReader_ClassRoot(&r, kLightComponentTypeName, read,
                                 [&] { LightComponent_CheckedRead(read, &r); });
    EXPECT_FALSE(BinaryStreamReader_Failed(&r));
    // The owner comes by name, and every field after it lines up.
    EXPECT_EQ(read->owner, entity_);
    EXPECT_EQ(read->enabled, 0);
    EXPECT_TRUE(SameFields(read->settings, light_->settings));
    read->~LightComponent();
    MemoryLabel_Release(read, kLabel, __FILE__, __LINE__);
}

// For data up to version 5 the intensity is doubled first and then, in linear colour space only,
// passed through Srgb_FromLinear. The order matters because that curve is not a straight line.
TEST_F(LightTransferTest, Version5IntensityDoublesAndIsEncodedInLinearProjects) {
    GraphicsSettingsObject linear, gamma;
    linear.colorSpace = kColorSpaceLinear;
    struct Case {
        GraphicsSettingsObject* settings;
        float expected;
    };
    // The stored 0.25 becomes 0.5 in each case. With no settings installed, or with the default
    // ones, it stays there; only the linear case converts it further.
    const Case cases[] = {{nullptr, 0.5f}, {&gamma, 0.5f}, {&linear, Srgb_FromLinear(0.5f)}};
    for (const Case& c : cases) {
        // Must come before Load, because the colour space is looked up while the light is being
        // read.
        GlobalSettings_Install(c.settings);
        Stored stored(5, light_);
        stored.Value("intensity", 0.25f).Load(light_);
        EXPECT_FLOAT_EQ(light_->settings->intensity, c.expected);
        // Version 5 also falls under the rule for versions up to 7, which sets the fixed
        // temperature and switches its use off.
        EXPECT_EQ(light_->settings->colourTemperature, 6570.0f);
        EXPECT_EQ(light_->settings->useColourTemperature, 0);
    }
}

TEST_F(LightTransferTest, AnglePairFromEachOlderForm) {
    {
        // Versions 3 to 11 stored one angle, here 45, which goes into both members of the pair.
        Stored stored(4, light_);
        stored.Value("angle", 30.0f).Value("pairAngle", 45.0f).Load(light_);
        EXPECT_EQ(light_->settings->shapeExtent[0], 45.0f);
        EXPECT_EQ(light_->settings->shapeExtent[1], 45.0f);
    }
    {
        // Two different starting values, so a hook that wrote one angle to both without finding
        // the old field would show.
        light_->settings->shapeExtent[0] = 1.0f;
        light_->settings->shapeExtent[1] = 2.0f;
        Stored stored(11, light_);
        stored.Value("angle", 30.0f).Load(light_);  // no old field: both keep their values
        EXPECT_EQ(light_->settings->shapeExtent[0], 1.0f);
        EXPECT_EQ(light_->settings->shapeExtent[1], 2.0f);
    }
    {
        // Up to version 2 no pair angle is looked for: both members become twice the spot angle, 2
        // * 30 = 60. This relies on the angle being read before the pair is derived.
        Stored stored(2, light_);
        stored.Value("angle", 30.0f).Load(light_);
        EXPECT_EQ(light_->settings->shapeExtent[0], 60.0f);
        EXPECT_EQ(light_->settings->shapeExtent[1], 60.0f);
        // Up to version 8 the inner angle follows from the outer one.
        EXPECT_GT(light_->settings->innerSpotAngle, 0.0f);
        // For 30 degrees the half-angle is 15; its tangent times 46/64 belongs to about 10.9
        // degrees, so the inner angle comes out near 21.8.
        EXPECT_LT(light_->settings->innerSpotAngle, 30.0f);
    }
}

TEST_F(LightTransferTest, AreaLightRangeFromIntensityUpToVersion8) {
    struct Case {
        int32_t kind;
        float intensity;
        float expected;
    };
    // An area light of zero intensity gets range 0 by its own branch, as the root would be taken
    // of -1. Kind 2 is not an area light and keeps the stored 7. With 0.02 the result is sqrt(0.02
    // / 0.01 - 1) = 1, times the larger side 3, giving 3.
    const Case cases[] = {{3, 0.0f, 0.0f}, {2, 0.0f, 7.0f}, {3, 0.02f, 3.0f}};
    for (const Case& c : cases) {
        light_->settings->areaSize[0] = 3.0f;
        light_->settings->areaSize[1] = 1.0f;
        // Version 8 is the last that gets the new range, and it is past the intensity doubling, so
        // 0.02 is used as stored.
        Stored stored(8, light_);
        stored.Value("kind", c.kind).Value("intensity", c.intensity).Value("range", 7.0f).Load(light_);
        EXPECT_FLOAT_EQ(light_->settings->range, c.expected) << c.kind << " " << c.intensity;
    }
}

TEST_F(LightTransferTest, OldModeBooleanRewritesTheModeRecord) {
    struct Case {
        uint8_t enabled;
        LightOutputRecord expected;
    };
    // The expected values are first, second, mode, modeB and valid. The true case leaves modeB
    // alone, so the 9 set below survives; the false case sets it to 2.
    const Case cases[] = {{1, {-1, -1, 2, 9, 1}}, {0, {-1, -1, 4, 2, 0}}};
    for (const Case& c : cases) {
        // The hook starts from the record's current valid byte, so with no old boolean in the data
        // this value decides which branch is taken.
        light_->settings->outputRecord = {1, 1, 1, 9, c.enabled};
        // Version 6 is the last for which the old boolean is asked for.
        Stored stored(6, light_);
        stored.Load(light_);  // neither the record nor the old boolean is stored
        const LightOutputRecord& m = light_->settings->outputRecord;
        EXPECT_EQ(m.first, c.expected.first);
        EXPECT_EQ(m.second, c.expected.second);
        EXPECT_EQ(m.mode, c.expected.mode);
        EXPECT_EQ(m.modeB, c.expected.modeB);
        EXPECT_EQ(m.valid, c.expected.valid);
    }
}

// Runs flag words through the record's own upgrade, which tests bit 0 first, then bits 1, 2 and 3,
// and stops at the first one set.
TEST_F(LightTransferTest, ModeRecordVersion1FlagWords) {
    struct Case {
        int32_t flags;
        LightOutputRecord expected;
    };
    // The 7 in modeB is the stored value, left in place by the rules that do not set it. 0x20001
    // has bit 0 and bit 17 set, giving mode 1 with modeB 0, while bit 0 alone keeps mode 4 and
    // just sets valid.
    const Case cases[] = {
        {0x2, {-1, -1, 2, 7, 1}}, {0x8, {-1, -1, 1, 2, 1}}, {0x20001, {-1, -1, 1, 0, 1}},
        {0x1, {-1, -1, 4, 7, 1}}, {0x4, {-1, -1, 1, 1, 1}}, {0x0, {-1, -1, 4, 7, 0}},
        {0x3, {-1, -1, 4, 7, 1}},  // the first rule that matches wins
    };
    for (const Case& c : cases) {
        // The class version is the current one, so the old version of the nested record is the
        // only thing that triggers an upgrade.
        Stored stored(kLightComponentVersion, light_);
        // The stored 3, 4 and 5 must not survive: first and second become -1 for every flag word,
        // and mode is reset to 4 before the bits are tested.
        stored.Mode(1, {3, 4, 5, 7, 1}, &c.flags).Load(light_);
        const LightOutputRecord& m = light_->settings->outputRecord;
        EXPECT_EQ(m.first, c.expected.first) << std::hex << c.flags;
        EXPECT_EQ(m.second, c.expected.second) << std::hex << c.flags;
        EXPECT_EQ(m.mode, c.expected.mode) << std::hex << c.flags;
        EXPECT_EQ(m.modeB, c.expected.modeB) << std::hex << c.flags;
        EXPECT_EQ(m.valid, c.expected.valid) << std::hex << c.flags;
    }
    // Version 2 keeps what is stored.
    Stored stored(kLightComponentVersion, light_);
    // No flag word is stored or looked for here, so first stays 3 where the upgrade would have
    // made it -1.
    stored.Mode(2, {3, 4, 5, 7, 0}, nullptr).Load(light_);
    EXPECT_EQ(light_->settings->outputRecord.first, 3);
    EXPECT_EQ(light_->settings->outputRecord.modeB, 7);
}

TEST(Float4ApproxEqual, ComponentsWithinEpsilon) {
    const float a[4] = {1, 2, 3, 4};
    const float b[4] = {1, 2, 3, 4.0000001f};
    // One component that is 0.1 off is enough to fail, even though the other three are equal.
    const float c[4] = {1, 2.1f, 3, 4};
    // The difference with NaN is NaN, which is not <= the epsilon, so the arrays count as
    // different.
    const float n[4] = {1, 2, 3, NAN};
    EXPECT_TRUE(Float4_ApproxEqual(a, b));
    EXPECT_FALSE(Float4_ApproxEqual(a, c));
    EXPECT_FALSE(Float4_ApproxEqual(a, n));
}

}  // namespace
}  // namespace orrery
