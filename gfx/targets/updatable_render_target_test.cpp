// Updatable render textures: zone space conversion and list registration on
// sanitising, shader-pass checks, zone generation (groups, wrap copies), the
// second buffer rules and the stored form after the render texture's.
#include "gfx/targets/updatable_render_target.h"

#include <gtest/gtest.h>

#include "gfx/material.h"
#include "gfx/device/recording_device.h"
#include "objects/identity/engine_object.h"
#include "objects/types/object_factory.h"
#include "serialize/streams/stream_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Full-depth, unrotated zone: only the x and y placement vary. The default pass of -1 falls back
// to the texture's shaderPass.
UpdateZone Zone(float x, float y, float w, float h, int32_t pass = -1, uint8_t swap = 0) {
    return UpdateZone{{x, y, 0.5f}, {w, h, 1.0f}, 0.0f, pass, swap};
}

// Members initialise in declaration order, so the recording device is already current when the
// texture is created.
struct UpdatableFixture : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    UpdatableRenderTargetTexture* texture =
        static_cast<UpdatableRenderTargetTexture*>(UpdatableRenderTargetTexture_Create(27, 0));
    UpdatableFixture() { IdentityTables_Init(); }
    ~UpdatableFixture() override {
        // The texture goes while the recording device is still current, so whatever its
        // destruction releases reaches the device it was created on.
        Object_DeleteVirtual(texture);
        SetGraphicsDevice(previous);
    }
    void Size(int32_t w, int32_t h) {
        RenderTargetTexture_SetWidth(texture, w);
        RenderTargetTexture_SetHeight(texture, h);
    }
};

using UpdatableRenderTarget = UpdatableFixture;

// Each axis is divided by its own dimension: x 256/512 = 0.5 and y 64/256 = 0.25 for the centre,
// 128/512 = 0.25 and 128/256 = 0.5 for the size. The square zone therefore ends up with unequal
// normalised sides, which would expose swapped axes.
TEST_F(UpdatableRenderTarget, SanitizeNormalisesPixelZonesOnceAndRegisters) {
    Size(512, 256);
    texture->zoneSpace = 1;
    // A negative period is brought up to zero by the sanitising.
    texture->updatePeriod = -3;
    *LabeledArray_EmplaceBack(texture->zones) = Zone(256, 64, 128, 128);
    UpdatableRenderTargetTexture_Sanitize(texture);
    const UpdateZone& z = texture->zones.data[0];
    EXPECT_FLOAT_EQ(z.center[0], 0.5f);
    EXPECT_FLOAT_EQ(z.center[1], 0.25f);
    EXPECT_FLOAT_EQ(z.size[0], 0.25f);
    EXPECT_FLOAT_EQ(z.size[1], 0.5f);
    EXPECT_EQ(texture->storedZoneSpace, 1);
    EXPECT_EQ(texture->updatePeriod, 0.0f);
    // storedZoneSpace now equals zoneSpace, which is what stops a second division. Without that
    // check the centre would shrink again, to 0.5/512.
    UpdatableRenderTargetTexture_Sanitize(texture);  // already converted
    EXPECT_FLOAT_EQ(texture->zones.data[0].center[0], 0.5f);
    // The update list membership comes from updateMode's default of 2; nothing in this test sets
    // it.
    EXPECT_TRUE(UpdatableRenderTargetList_Contains(kUpdatableUpdateList, texture));
    EXPECT_FALSE(UpdatableRenderTargetList_Contains(kUpdatableInitList, texture));  // InitMode 0
}

TEST_F(UpdatableRenderTarget, ShaderPassBeyondTheMaterialsPassesStoresZero) {
    Shader shader{1};
    shader.passes.count = 2;
    Material* material = Material_CreateFromShader(&shader);
    texture->materialRef = material->instanceId;
    LogCapture log;
    UpdatableRenderTargetTexture_SetShaderPass(texture, 2);
    EXPECT_EQ(texture->shaderPass, 2);
    EXPECT_EQ(log.Count(), 0u);
    // A refused pass is not clamped to the nearest valid one: zero is stored, and the log message
    // names both the pass and the material's instance id.
    UpdatableRenderTargetTexture_SetShaderPass(texture, 5);
    EXPECT_EQ(texture->shaderPass, 0);
    EXPECT_TRUE(log.Contains("Shader pass 5"));
    EXPECT_TRUE(log.Contains(std::to_string(material->instanceId)));
    Object_DeleteVirtual(material);
    // The shader lives on the stack, so it is unregistered rather than destroyed, and only after
    // the material made from it is gone.
    Object_UnregisterInstance(&shader);
}

TEST_F(UpdatableRenderTarget, InvalidPassIsCorrectedOnlyWhenAMaterialChanged) {
    Shader shader{1};
    shader.passes.count = 2;
    Material* material = Material_CreateFromShader(&shader);
    Material* init = Material_CreateFromShader(&shader);
    texture->materialRef = material->instanceId;
    texture->initMaterialRef = init->instanceId;
    // Records both material versions, so that the first row below really starts with nothing
    // changed.
    UpdatableRenderTargetTexture_Update(texture);  // first snapshots
    EXPECT_EQ(texture->materialVersion, int32_t(Material_GetVersion(material)));
    struct Case {
        Material* changed;  // null: nothing changed since the last update
        int32_t passAfter;
    };
    // The rows build on each other. The third repeats the first to show that the update in the
    // second took a new snapshot: the same bad pass is left alone again. The last row shows that a
    // change to the initialising material alone also triggers the check.
    for (const Case& c : {Case{nullptr, 5}, Case{material, 0}, Case{nullptr, 5}, Case{init, 0}}) {
        // Written straight to the field, because UpdatableRenderTargetTexture_SetShaderPass would
        // correct the 5 at once and leave nothing for the update to find.
        texture->shaderPass = 5;
        // Setting a property is what moves the material's version away from the snapshot; the
        // property and its value play no part in the check.
        if (c.changed != nullptr) Material_SetFloat(c.changed, 3, 1.0f);
        LogCapture log;
        UpdatableRenderTargetTexture_Update(texture);
        EXPECT_EQ(texture->shaderPass, c.passAfter);
        EXPECT_EQ(log.Contains("Shader pass 5"), c.passAfter == 0);
    }
    EXPECT_EQ(texture->initMaterialVersion, int32_t(Material_GetVersion(init)));
    Object_Destroy(material);
    Object_Destroy(init);
    Object_UnregisterInstance(&shader);
}

TEST_F(UpdatableRenderTarget, DependencySetsFollowTheMaterialsTextureProperties) {
    Shader shader{1};
    shader.passes.count = 1;
    // Material references and both dependency sets hold instance ids, so these textures need
    // registered ids of their own to be found by.
    const auto make = [] {
        auto* t = static_cast<UpdatableRenderTargetTexture*>(UpdatableRenderTargetTexture_Create(27, 0));
        Object_RegisterNewInstance(t);
        return t;
    };
    UpdatableRenderTargetTexture* a = make();
    UpdatableRenderTargetTexture* b = make();
    UpdatableRenderTargetTexture* c = make();
    Material* readsBAndItself = Material_CreateFromShader(&shader);
    Material* readsC = Material_CreateFromShader(&shader);
    Material* readsA = Material_CreateFromShader(&shader);
    Material_SetTexture(readsBAndItself, 1, b);
    Material_SetTexture(readsBAndItself, 2, a);       // a texture reading itself is no dependency
    Material_SetTexture(readsBAndItself, 3, readsC);  // not a texture
    Material_SetTexture(readsC, 1, c);
    a->materialRef = readsBAndItself->instanceId;
    // Textures read by the initialising material count as well: this is a's only direct link to c.
    a->initMaterialRef = readsC->instanceId;
    b->materialRef = readsC->instanceId;
    // An update edits both ends of a link, adding the texture's id to the dependents of everything
    // it reads. After the three calls c, which reads nothing, has a and b as dependents.
    for (UpdatableRenderTargetTexture* t : {a, b, c}) UpdatableRenderTargetTexture_Update(t);

    EXPECT_EQ(a->dependencies, (std::set<int32_t>{b->instanceId, c->instanceId}));
    EXPECT_EQ(b->dependencies, (std::set<int32_t>{c->instanceId}));
    EXPECT_EQ(c->dependents, (std::set<int32_t>{a->instanceId, b->instanceId}));
    EXPECT_EQ(b->dependents, (std::set<int32_t>{a->instanceId}));
    // c feeds b, so it comes first; each texture once.
    EXPECT_EQ(UpdatableRenderTargetTexture_UpdateChain(a),
              (std::vector<UpdatableRenderTargetTexture*>{c, b}));

    // A cycle back to a ends the walk; a is not listed before itself.
    c->materialRef = readsA->instanceId;
    Material_SetTexture(readsA, 1, a);
    UpdatableRenderTargetTexture_Update(c);
    EXPECT_EQ(UpdatableRenderTargetTexture_UpdateChain(a),
              (std::vector<UpdatableRenderTargetTexture*>{c, b}));
    // Seen from c the cycle yields a, and b through a. Meeting c again adds nothing, hence two
    // entries.
    EXPECT_EQ(UpdatableRenderTargetTexture_UpdateChain(c).size(), 2u);

    // Dropping a property drops the link on both sides.
    Material_SetTexture(readsBAndItself, 1, nullptr);
    // Only a is updated, yet b loses its dependent too. The link to c stays because it comes
    // through the other material.
    UpdatableRenderTargetTexture_Update(a);
    EXPECT_EQ(a->dependencies, (std::set<int32_t>{c->instanceId}));
    EXPECT_TRUE(b->dependents.empty());

    // A destroyed texture leaves the sets of the others.
    const int32_t cId = c->instanceId;
    // The id is saved beforehand because c cannot be read after this. Cleanup has to remove it
    // from both directions: a and b read c, and c read a.
    Object_Destroy(c);
    EXPECT_TRUE(a->dependencies.empty());
    EXPECT_TRUE(b->dependencies.empty());
    EXPECT_EQ(a->dependents.count(cId), 0u);
    // The materials go before the shader they were made from.
    for (EngineObject* o : std::initializer_list<EngineObject*>{a, b, readsBAndItself, readsC, readsA})
        Object_Destroy(o);
    Object_UnregisterInstance(&shader);
}

// Groups split for three reasons here. Seventeen equal zones give 16 + 1, the swap zone opens a
// third group although its pass is unchanged, and the zone with pass 3 opens a fourth.
TEST_F(UpdatableRenderTarget, ZonesFormGroupsOfAtMostSixteenAndSwapsStartGroups) {
    for (int i = 0; i < 17; ++i) *LabeledArray_EmplaceBack(texture->zones) = Zone(0.5f, 0.5f, 0.1f, 0.1f);
    *LabeledArray_EmplaceBack(texture->zones) = Zone(0.5f, 0.5f, 0.1f, 0.1f, -1, 1);
    *LabeledArray_EmplaceBack(texture->zones) = Zone(0.5f, 0.5f, 0.1f, 0.1f, 3);
    UpdatableRenderTargetTexture_GenerateZones(texture);
    ASSERT_EQ(texture->zoneGroups.count, 4u);
    EXPECT_EQ(texture->zoneGroups.data[0].count, 16);
    EXPECT_EQ(texture->zoneGroups.data[1].count, 1);
    EXPECT_EQ(texture->zoneGroups.data[2].swap, 1);
    EXPECT_EQ(texture->zoneGroups.data[3].pass, 3);
    // One index per generated zone: 17 + 1 + 1. Wrapping is off, so no copies are added.
    EXPECT_EQ(texture->zoneIndices.count, 19u);
    EXPECT_EQ(texture->zonesDirty, 0);
}

TEST_F(UpdatableRenderTarget, WrappedZonesGetCopiesAcrossTheEdgesTheyCross) {
    Size(200, 100);
    texture->wrapZones = 1;
    struct Case {
        float x, y;
        uint64_t generated;
        float copyX, copyY;
    };
    // A size of 0.1 reaches 0.05 to either side of the centre. At x = 0 the zone spans -0.05 to
    // 0.05 and gets one copy a full width away, at 1. At (1, 0) it crosses two edges, which makes
    // four: the original, one copy per axis and one for the opposite corner.
    for (const Case& c :
         {Case{0.0f, 0.5f, 2, 1.0f, 0.5f}, Case{0.5f, 0.5f, 1, 0, 0}, Case{1.0f, 0.0f, 4, 0.0f, 0.0f}}) {
        // Gives each row its own number in a failure message: 0.5, 5.5 and 10.
        SCOPED_TRACE(c.x * 10 + c.y);
        texture->zones.count = 0;
        *LabeledArray_EmplaceBack(texture->zones) = Zone(c.x, c.y, 0.1f, 0.1f);
        // Editing the zones directly does not mark them dirty. Without this the generation would
        // keep the previous row's arrays.
        texture->zonesDirty = 1;
        UpdatableRenderTargetTexture_GenerateZones(texture);
        ASSERT_EQ(texture->zoneCenters.count, c.generated);
        // The original comes first, so a single copy sits at index 1. The four-zone row is checked
        // by count only.
        if (c.generated == 2) {
            EXPECT_FLOAT_EQ(texture->zoneCenters.data[1].v[0], c.copyX);
            EXPECT_FLOAT_EQ(texture->zoneCenters.data[1].v[1], c.copyY);
        }
    }
    // Pixel space shifts by the size in pixels.
    texture->zoneSpace = 1;
    texture->zones.count = 0;
    *LabeledArray_EmplaceBack(texture->zones) = Zone(0, 50, 20, 10);
    // The zone spans -10 to 10 in x and 45 to 55 in y on a 200 by 100 texture, so only the left
    // edge is crossed and the copy lands at 0 + 200.
    texture->zonesDirty = 1;
    UpdatableRenderTargetTexture_GenerateZones(texture);
    ASSERT_EQ(texture->zoneCenters.count, 2u);
    EXPECT_FLOAT_EQ(texture->zoneCenters.data[1].v[0], 200.0f);
}

TEST_F(UpdatableRenderTarget, SecondBufferFollowsTheTexturesShape) {
    Size(64, 64);
    texture->doubleBuffered = 1;
    UpdatableRenderTargetTexture_Update(texture);
    RenderTargetTexture* first = texture->secondBuffer;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->desc.width, 64);
    EXPECT_TRUE(first->HasSurfaces());
    UpdatableRenderTargetTexture_Update(texture);
    // With the shape unchanged the same object is kept; a rebuild on every update would lose its
    // content.
    EXPECT_EQ(texture->secondBuffer, first);
    texture->desc.width = 128;  // as a reload would leave it
    UpdatableRenderTargetTexture_Update(texture);
    ASSERT_NE(texture->secondBuffer, nullptr);
    // Checked by width and not by comparing pointers, since a rebuilt buffer may be given the
    // freed one's address.
    EXPECT_EQ(texture->secondBuffer->desc.width, 128);
    texture->doubleBuffered = 0;
    UpdatableRenderTargetTexture_Update(texture);
    EXPECT_EQ(texture->secondBuffer, nullptr);
}

// Built in the caller's memory and taken down there: the destruction leaves
// both lists and frees the second buffer (asan sees a leak otherwise).
TEST_F(UpdatableRenderTarget, ConstructAndDestroyInTheCallersMemory) {
    alignas(8) static unsigned char memory[sizeof(UpdatableRenderTargetTexture)];
    UpdatableRenderTargetTexture* own = UpdatableRenderTargetTexture_Construct(memory, 27);
    EXPECT_EQ(static_cast<void*>(own), static_cast<void*>(memory));
    EXPECT_EQ(Object_Label(own), 27);
    RenderTargetTexture_SetWidth(own, 32);
    RenderTargetTexture_SetHeight(own, 32);
    // Registration goes by these modes, and initMode starts at 0, so both are set to get the
    // texture onto both lists.
    own->initMode = own->updateMode = 1;
    UpdatableRenderTargetTexture_Register(own);
    RenderTargetTexture* second = UpdatableRenderTargetTexture_CreateSecondBuffer(own);
    EXPECT_EQ(second->desc.width, 32);
    EXPECT_TRUE(second->HasSurfaces());
    // Hands the buffer over: from here the texture's destruction frees it.
    own->secondBuffer = second;
    ASSERT_TRUE(UpdatableRenderTargetList_Contains(kUpdatableInitList, own));
    ASSERT_TRUE(UpdatableRenderTargetList_Contains(kUpdatableUpdateList, own));
    UpdatableRenderTargetTexture_Destroy(own);
    // The memory outlives the object, so an entry left in either list would still point at a
    // destroyed texture.
    EXPECT_FALSE(UpdatableRenderTargetList_Contains(kUpdatableInitList, own));
    EXPECT_FALSE(UpdatableRenderTargetList_Contains(kUpdatableUpdateList, own));
}

// The values written differ from a new texture's defaults, so a field the reader skipped would
// show up.
TEST_F(UpdatableRenderTarget, StoredFormRoundTripsAndRefusesZoneCountsPastTheStream) {
    texture->initColor[1] = 0.25f;
    texture->shaderPass = 3;
    texture->wrapZones = 1;
    texture->zoneSpace = 1;
    *LabeledArray_EmplaceBack(texture->zones) = Zone(1, 2, 3, 4, 7, 1);
    testing::WriterFixture w;
    UpdatableRenderTargetTexture_BinaryWrite(texture, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    EXPECT_EQ(bytes.size() % 4, 0u);
    testing::ReaderFixture r(bytes, 8);
    auto* back = static_cast<UpdatableRenderTargetTexture*>(UpdatableRenderTargetTexture_Create(27, 0));
    UpdatableRenderTargetTexture_BinaryRead(back, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(back->initColor[1], 0.25f);
    EXPECT_EQ(back->shaderPass, 3);
    EXPECT_EQ(back->wrapZones, 1);
    ASSERT_EQ(back->zones.count, 1u);
    EXPECT_EQ(back->zones.data[0].pass, 7);
    EXPECT_EQ(back->zones.data[0].swap, 1);
    Object_DeleteVirtual(back);

    // A zone count far past the stream is a read error, not an allocation.
    std::vector<uint8_t> bad = bytes;
    // Counted back from the end: five trailing four-byte fields, one 36-byte zone, then the four
    // bytes of the count itself, 60 in total.
    const size_t countAt = bytes.size() - 4 * 5 - 36 - 4;  // before the one zone and the trailing fields
    // Sets the top byte of the little-endian count, turning 1 into 0x40000001, over a billion
    // zones of 36 bytes each.
    bad[countAt + 3] = 0x40;
    testing::ReaderFixture br(bad);
    auto* broken = static_cast<UpdatableRenderTargetTexture*>(UpdatableRenderTargetTexture_Create(27, 0));
    UpdatableRenderTargetTexture_BinaryRead(broken, &br.reader);
    EXPECT_TRUE(BinaryStreamReader_Failed(&br.reader));
    // The refused count leaves the array empty, so the half-read texture can still be deleted
    // normally.
    EXPECT_EQ(broken->zones.count, 0u);
    Object_DeleteVirtual(broken);
}

}  // namespace
}  // namespace orrery
