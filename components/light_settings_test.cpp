/*
 * Tests a light's settings block from its defaults through validation, setters and the
 * registrations that follow a change. The base fixture builds one light with reset settings; the
 * registration fixture adds an active owner and a linked texture. Tests either write block fields
 * directly and call the function under test, or go through a setter, which also makes the block
 * unique and refreshes the marker entry and render record. Several tests rely on that difference:
 * a direct write becomes visible in a registration at the next setter call. Identity tables,
 * marker list, render table and tracking hooks are global, so tests undo what they register or
 * swap in.
 */
#include "components/light_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <cmath>
#include <cstring>

#include "core/numeric/numeric_conversions.h"
#include "gfx/texture_base.h"
#include "objects/identity/engine_object.h"
#include "objects/entities/game_entity.h"
#include "render/overlay/marker_component.h"
#include "render/lighting/light_render_table.h"
#include "services/hooks/change_tracking.h"
#include "objects/identity/change_notification.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The change-tracking hooks a test swaps in, restored when reset.
std::optional<ScopedHooks<ChangeTrackingHooks>> g_tracking;

constexpr uint16_t kLabel = 2;

// A texture of a chosen size and dimension under a fresh instance id.
class FakeTexture : public TextureBase {
public:
    // Tests that link the texture by id register it first and unregister it before deleting it.
    FakeTexture(int32_t w, int32_t h, int32_t dimension) : TextureBase(kLabel), w_(w), h_(h), d_(dimension) {}
    int32_t DataWidth() const override { return w_; }
    int32_t DataHeight() const override { return h_; }
    int32_t TextureDimension() const override { return d_; }

private:
    int32_t w_, h_, d_;
};

// Every test starts from a light that has been reset, because construction alone leaves most
// settings at zero.
struct LightSettingsTest : ::testing::Test {
    LightComponent* light = nullptr;
    void SetUp() override {
        IdentityTables_Init();
        light = LightComponent_Create(kLabel);
        LightSettings_Reset(light);
    }
    // The light is destroyed here whatever the test did, so a test that destroys it earlier has to
    // put a new one in its place.
    void TearDown() override { Object_Destroy(light); }
};

TEST_F(LightSettingsTest, ResetDefaultsAndDerivedValues) {
    const LightSettings& s = *light->settings;
    EXPECT_EQ(s.type, 2);
    EXPECT_EQ(s.intensity, 1.0f);
    EXPECT_EQ(s.range, 10.0f);
    EXPECT_EQ(s.spotAngle, 30.0f);
    EXPECT_GT(s.innerSpotAngle, 0.0f);
    EXPECT_LT(s.innerSpotAngle, 30.0f);
    EXPECT_EQ(s.colourTemperature, 6570.0f);
    EXPECT_EQ(s.updateMode, 4);
    EXPECT_EQ(s.outputFlagA, 1);
    EXPECT_EQ(s.shadow.shadowParam[kShadowBias], 0.05f);

    // A second, writable reference to the block that s already names, so the values checked above
    // are overwritten from here on.
    LightSettings& w = *light->settings;
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    std::memcpy(w.colour, grey, sizeof(grey));
    w.intensity = 2.0f;
    w.spotAngle = 90.0f;
    // Each channel is 0.5 × 2 = 1 and the fourth is 1 × 2 = 2. Half of the 90 degree spot angle is
    // 45 degrees, whose cotangent is 1 and whose secant is the square root of 2.
    LightSettings_RecomputeDerived(&w);  // no graphics settings: linearIntensity off
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(w.finalColour[i], 1.0f);
    EXPECT_FLOAT_EQ(w.finalColour[3], 2.0f);
    EXPECT_FLOAT_EQ(w.shaderRecord.colour[3], 2.0f);
    EXPECT_NEAR(w.spotCotangent, 1.0f, 1e-6f);
    EXPECT_NEAR(w.spotSecant, std::sqrt(2.0f), 1e-6f);

    // Linear intensity without a temperature: linear colour times intensity.
    LightSettings_ComputeColour(&w, true);
    // The channel is converted to linear before the intensity is applied; converting the product
    // 1.0 instead would give a different result.
    EXPECT_FLOAT_EQ(w.finalColour[0], Srgb_ToLinear(0.5f) * 2.0f);
}

TEST_F(LightSettingsTest, EffectiveRangeByType) {
    LightSettings& s = *light->settings;
    s.range = 10.0f;
    s.areaSize[0] = 3.0f;
    s.areaSize[1] = 4.0f;
    const struct {
        int32_t type;
        float expected;
    } cases[] = {{3, 12.5f}, {4, 11.5f}, {2, 10.0f}, {1, 10.0f}};
    // The sides 3 and 4 have a diagonal of 5, so type 3 reaches 10 + 2.5 = 12.5. Type 4 adds half
    // the first side, 10 + 1.5 = 11.5, and the two other types keep the plain range.
    for (const auto& c : cases) {
        s.type = c.type;
        EXPECT_FLOAT_EQ(LightSettings_EffectiveRange(&s), c.expected) << c.type;
    }
}

TEST_F(LightSettingsTest, ValidationCorrectsLoadedValues) {
    LightSettings& s = *light->settings;
    const struct {
        int32_t type, updateMode;
        int32_t typeAfter, modeAfter;
    } cases[] = {{9, 3, 7, 4}, {-1, 1, 0, 1}, {4, 1, 4, 2}, {2, 2, 2, 2}, {3, 0, 3, 4}};
    // Types are clamped to the nearest end, 9 to 7 and -1 to 0. Update modes 3 and 0 both fall
    // back to 4, while 1 and 2 stay, except that type 4 turns 1 into 2.
    for (const auto& c : cases) {
        s.type = c.type;
        s.updateMode = c.updateMode;
        LightSettings_ValidateBlock(&s);
        EXPECT_EQ(s.type, c.typeAfter);
        EXPECT_EQ(s.updateMode, c.modeAfter);
    }
    s.type = 2;
    s.range = -3.0f;
    s.spotAngle = -3.0f;
    s.innerSpotAngle = 50.0f;
    s.shadow.shadowParam[kShadowStrength] = 2.0f;
    s.shadow.shadowParam[kShadowBias] = -1.0f;
    s.shadow.shadowParam[kShadowNearPlane] = 0.0f;
    LightSettings_ValidateBlock(&s);
    EXPECT_EQ(s.range, 0.0f);
    EXPECT_EQ(s.spotAngle, 1.0f);
    // The inner angle is limited by the corrected outer angle: 50 drops to the 1 that -3 was
    // raised to.
    EXPECT_EQ(s.innerSpotAngle, 1.0f);
    EXPECT_EQ(s.shadow.shadowParam[kShadowStrength], 1.0f);
    EXPECT_EQ(s.shadow.shadowParam[kShadowBias], 0.0f);
    EXPECT_EQ(s.shadow.shadowParam[kShadowNearPlane], 0.0f);  // range 0: the lower bound is 0
    s.type = 5;
    s.spotAngle = 30.0f;
    s.innerSpotAngle = 50.0f;
    LightSettings_ValidateBlock(&s);
    // Type 5 is exempt from that limit, so an inner angle of 50 survives next to an outer angle of
    // 30.
    EXPECT_EQ(s.innerSpotAngle, 50.0f);
}

TEST_F(LightSettingsTest, ValidationDropsTexturesOfTheWrongShape) {
    auto* cube = new FakeTexture(8, 8, 4);
    auto* wide = new FakeTexture(16, 8, 2);
    Object_RegisterNewInstance(cube);
    Object_RegisterNewInstance(wide);
    LightSettings& s = *light->settings;
    // A recognisable owner id, so the logged warning can be traced back to this block.
    s.ownerId = 77;
    const struct {
        int32_t type;
        EngineObject* texture;
        bool kept;
        bool logged;
    } cases[] = {{0, cube, false, false},
                 {2, cube, true, false},
                 {2, wide, false, false},
                 {5, wide, false, true},
                 {1, wide, true, false}};
    // Type 2 keeps only the cube (dimension 4) and type 0 rejects it, both silently. The 16 by 8
    // texture has the right dimension for type 5 but is not square, which is the one case that
    // logs; type 1 accepts it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        s.type = c.type;
        s.linkedTexture = c.texture->instanceId;
        // Created anew for each case, so the count covers that case's messages alone.
        LogCapture log;
        LightSettings_ValidateBlock(&s);
        EXPECT_EQ(s.linkedTexture != 0, c.kept);
        ASSERT_EQ(log.Count(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_EQ(log.Entries()[0].instanceId, 77);
        }
    }
    // A stale id resolves to nothing.
    s.linkedTexture = 123456;
    EXPECT_EQ(LightSettings_ResolveObjectRef(&s), nullptr);
    // The ids are removed before the textures are deleted, so the identity table is not left
    // pointing at freed objects.
    Object_UnregisterInstance(cube);
    Object_UnregisterInstance(wide);
    delete cube;
    delete wide;
}

TEST_F(LightSettingsTest, SettersCloneASharedBlockAndClamp) {
    LightComponent* other = LightComponent_Create(kLabel);
    // Sharing is set up by hand: the second light gives up its own block, points at the first
    // light's and adds a reference, so the count of 2 matches the two holders.
    LightSettings_Release(other->settings);
    other->settings = light->settings;
    light->settings->header.count.fetch_add(1);
    // These three values are the opposite of a fresh output state, so the checks after the clone
    // can tell a restart from a plain copy.
    light->settings->outputValid = 1;
    light->settings->outputFlagA = 0;
    light->settings->outputFlagB = 1;
    const uint8_t extra[kLightExtraDataBytes] = {1, 2, 3};
    LightSettings_SetExtraData(light->settings, extra);

    // This first write finds two holders and clones the block. The clone takes the new range, the
    // other light keeps 10, and each block ends with a count of 1.
    LightSettings_SetRange(light, -3.0f);
    ASSERT_NE(light->settings, other->settings);
    EXPECT_EQ(light->settings->range, 0.0f);
    EXPECT_EQ(other->settings->range, 10.0f);
    EXPECT_EQ(light->settings->header.count.load(), 1u);
    EXPECT_EQ(other->settings->header.count.load(), 1u);
    EXPECT_EQ(light->settings->outputValid, 0);
    EXPECT_EQ(light->settings->outputFlagA, 1);
    EXPECT_EQ(light->settings->outputFlagB, 0);
    ASSERT_NE(light->settings->extraData, nullptr);
    EXPECT_NE(light->settings->extraData, other->settings->extraData);
    EXPECT_EQ(light->settings->extraData[2], 3);

    LightSettings_SetSpotAngle(light, -3.0f);  // no clamp until validation
    EXPECT_EQ(light->settings->spotAngle, -3.0f);
    LightSettings_SetIntensity(light, -1.0f);
    EXPECT_EQ(light->settings->intensity, 0.0f);
    const struct {
        float in;
        uint8_t out;
    } flags[] = {{1.0f, 1}, {0.0f, 0}, {-1.0f, 1}, {0.25f, 0}};
    // The flag is set for values beyond 0.5 in either direction, so -1 turns it on while 0.25
    // counts as off.
    for (const auto& f : flags) {
        LightSettings_SetProxyEnabled(light, f.in);
        EXPECT_EQ(light->settings->proxyEnabled, f.out) << f.in;
    }
    // The later setters worked on the clone too, so the other light still has its default angle.
    EXPECT_EQ(other->settings->spotAngle, 30.0f);
    Object_Destroy(other);
}

TEST(LightColour, BytePacking) {
    const struct {
        float in;
        uint8_t out;
    } cases[] = {{1.5f, 255}, {-0.2f, 0}, {0.5f, 128}, {1.0f, 255}, {0.0f, 0}};
    // Rounding is by adding a half and truncating: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives
    // 255.5, cut to 255. Clamping comes first, so 1.5 cannot overflow the byte.
    for (const auto& c : cases) EXPECT_EQ(LightColour_ToByte(c.in), c.out) << c.in;
}

TEST_F(LightSettingsTest, ProxyEntryFollowsTheFlagAndTheOwnersActivity) {
    alignas(GameEntity) unsigned char memory[sizeof(GameEntity)];
    // The owner is built in local storage with placement new, so its destructor has to be called
    // by hand at the end of the test.
    auto* owner = new (memory) GameEntity(kLabel);
    owner->activeCache = 1;
    owner->layer = 3;
    light->owner = owner;
    light->active = 1;
    const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    LightSettings_SetColour(light, colour);
    EXPECT_EQ(light->proxyHandle, 0u);  // proxies are off

    LightSettings_SetProxyEnabled(light, 1.0f);
    const uint32_t id = light->proxyHandle;
    ASSERT_NE(id, 0u);
    const MarkerEntry* e = MarkerList_Find(MarkerList_Get(), id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, kMarkerKindLight);
    EXPECT_EQ(e->layerMask, 1u << 3);
    // The size is still the default range of 10, since no setter has changed it yet.
    EXPECT_EQ(e->size, 10.0f);
    EXPECT_EQ(e->color & 0xFFu, 255u);        // red
    EXPECT_EQ((e->color >> 16) & 0xFFu, 0u);  // blue
    EXPECT_EQ(e->target, nullptr);            // the owner has no transform

    LightSettings_SetRange(light, -3.0f);  // refreshes the entry
    // The same id still finds the entry, so the refresh updated it in place instead of adding
    // another.
    EXPECT_EQ(MarkerList_Find(MarkerList_Get(), id)->size, 0.0f);
    LightSettings& s = *light->settings;
    s.type = kLightTypeRectangle;
    s.areaSize[0] = 2.0f;
    s.areaSize[1] = 5.0f;
    // Type and sides were written straight into the block, which refreshes nothing; this setter
    // call is what carries them to the entry.
    LightSettings_SetIntensity(light, 1.0f);
    // The range is 0 by now, so the size comes from the area alone and equals the longer side, 5.
    EXPECT_EQ(MarkerList_Find(MarkerList_Get(), id)->size, 5.0f);

    LightSettings_SetProxyEnabled(light, 0.0f);
    EXPECT_EQ(light->proxyHandle, 0u);
    EXPECT_EQ(MarkerList_Find(MarkerList_Get(), id), nullptr);
    // The owner's storage ends with this function but the light lives until tear-down, so the link
    // is cut first.
    light->owner = nullptr;
    owner->~GameEntity();
}

// An active owner on layer 5 and a registered object to link the light to.
struct LightRegistrationTest : LightSettingsTest {
    alignas(GameEntity) unsigned char memory[sizeof(GameEntity)];
    GameEntity* owner = nullptr;
    FakeTexture* linked = nullptr;
    void SetUp() override {
        LightSettingsTest::SetUp();
        owner = new (memory) GameEntity(kLabel);
        owner->activeCache = 1;
        owner->layer = 5;
        light->owner = owner;
        linked = new FakeTexture(4, 4, 2);
        Object_RegisterNewInstance(linked);
        Object_RegisterNewInstance(light);
    }
    // The light goes first, while its owner and linked texture still exist; only then are those
    // two taken down.
    void TearDown() override {
        LightSettingsTest::TearDown();
        Object_UnregisterInstance(linked);
        delete linked;
        owner->~GameEntity();
    }
    // Looked up anew on each call, so it follows the light's current slot; a light without one has
    // slot -1, for which the table returns null.
    const LightRenderRecord* Record() const {
        return LightRenderTable_At(LightRenderTable_Global(), light->renderSlot);
    }
};

TEST_F(LightRegistrationTest, RenderRecordFollowsTheLinkedObjectAndActivity) {
    light->linkedObject = linked->instanceId;
    LightSettings_SetProxyEnabled(light, 1.0f);
    // Written before activation, because the refresh during activation is what copies the type
    // into the render record.
    light->settings->type = kLightTypeDirectional;
    light->OnActivation(8);  // becomes active: owner id, full refresh
    EXPECT_EQ(light->settings->ownerId, static_cast<uint32_t>(light->instanceId));
    EXPECT_EQ(light->settings->linkedTextureInfo[0], 0u);  // the light's own texture link is empty
    ASSERT_NE(light->renderSlot, -1);
    ASSERT_NE(light->proxyHandle, 0u);
    const LightRenderRecord* r = Record();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, kLightRenderRecordKind);
    EXPECT_EQ(r->inUse, 1);
    EXPECT_EQ(r->directional, 1);
    EXPECT_EQ(r->linkedObjectId, linked->instanceId);
    EXPECT_EQ(r->layerMask, 1u << 5);
    EXPECT_EQ(r->colour[3], light->settings->shaderRecord.colour[3]);

    // A range change keeps the slot; a type change clears the directional byte.
    const int32_t slot = light->renderSlot;
    light->settings->type = kLightTypePoint;
    // The setter's refresh publishes the type written just above, and does so in the slot the
    // light already holds.
    LightSettings_SetRange(light, 4.0f);
    EXPECT_EQ(light->renderSlot, slot);
    EXPECT_EQ(Record()->directional, 0);

    // A stale link frees the record at the next refresh; the proxy stays.
    light->linkedObject = 987654;
    LightSettings_SetIntensity(light, 2.0f);
    EXPECT_EQ(light->renderSlot, -1);
    // The light no longer knows its slot, so the number saved earlier is used to inspect the freed
    // record.
    const LightRenderRecord* freed = LightRenderTable_At(LightRenderTable_Global(), slot);
    EXPECT_EQ(freed->inUse, 0);
    EXPECT_EQ(freed->linkedComponent, nullptr);
    EXPECT_NE(light->proxyHandle, 0u);

    // Losing activity removes both registrations.
    light->linkedObject = linked->instanceId;
    // Restores the link and takes a slot again, so that the loss of both registrations below is a
    // real change.
    LightSettings_SetIntensity(light, 1.0f);
    ASSERT_NE(light->renderSlot, -1);
    const uint32_t proxy = light->proxyHandle;
    owner->activeCache = 0;
    light->OnActivation(0);
    EXPECT_EQ(light->active, 0);
    EXPECT_EQ(light->renderSlot, -1);
    EXPECT_EQ(light->proxyHandle, 0u);
    EXPECT_EQ(MarkerList_Find(MarkerList_Get(), proxy), nullptr);
}

TEST_F(LightRegistrationTest, DestroyingARegisteredLightFreesItsRegistrations) {
    light->linkedObject = linked->instanceId;
    LightSettings_SetProxyEnabled(light, 1.0f);
    light->OnActivation(8);
    // Slot and handle are copied out now because the light that holds them is about to be
    // destroyed.
    const int32_t slot = light->renderSlot;
    const uint32_t proxy = light->proxyHandle;
    ASSERT_NE(slot, -1);
    Object_Destroy(light);
    light = LightComponent_Create(kLabel);  // for the fixture's tear-down
    EXPECT_EQ(LightRenderTable_At(LightRenderTable_Global(), slot)->inUse, 0);
    EXPECT_EQ(LightRenderTable_At(LightRenderTable_Global(), slot)->linkedComponent, nullptr);
    EXPECT_EQ(MarkerList_Find(MarkerList_Get(), proxy), nullptr);
}

// The hook lambdas capture nothing, so the state they touch lives at namespace scope.
uint32_t g_trackedFlags = 0;
int g_dispatched = 0;

TEST_F(LightSettingsTest, SettersRunTheChangeNotificationWhenTracking) {
    ChangeTrackingHooks hooks;
    hooks.flags = [](void*) { return &g_trackedFlags; };
    hooks.dispatch = [](void*, uint32_t) { ++g_dispatched; };
    g_tracking.emplace(g_changeTrackingHooks, hooks);
    const ClassIndexRange saved = ChangeTrackedClassRange;
    // The tracked range is built from the light's own class index, so this light's changes count
    // as tracked.
    ChangeTrackedClassRange = {Object_ClassIndex(light), 1};
    g_dispatched = 0;
    LightSettings_SetRange(light, 3.0f);
    EXPECT_EQ(g_dispatched, 0);  // tracking off
    ChangeTrackingEnabled = 1;
    // The range is already 3, yet the setter still notifies: setters do not skip an unchanged
    // value. With the bias change that makes two dispatches.
    LightSettings_SetRange(light, 3.0f);
    LightSettings_SetShadowBias(light, 0.1f);
    EXPECT_EQ(g_dispatched, 2);
    // Tracking is global, so the switch, the class range and the hooks are all put back before the
    // next test.
    ChangeTrackingEnabled = 0;
    ChangeTrackedClassRange = saved;
    g_tracking.reset();
}

TEST(LightRenderTable, SlotsAreReusedOnlyWhenFree) {
    LightRenderTable table;
    const int32_t a = LightRenderTable_AllocSlot(&table, 1);
    // Taking a slot is two steps, allocating and then marking it in use; the mark is what makes
    // the next allocation pick another slot.
    LightRenderTable_At(&table, a)->inUse = 1;
    const int32_t b = LightRenderTable_AllocSlot(&table, 1);
    EXPECT_NE(a, b);
    LightRenderTable_At(&table, b)->inUse = 1;
    LightRenderTable_At(&table, a)->inUse = 0;
    EXPECT_EQ(LightRenderTable_AllocSlot(&table, 1), a);
    EXPECT_EQ(LightRenderTable_AllocSlot(&table, 0), -1);
    EXPECT_EQ(LightRenderTable_At(&table, -1), nullptr);
    EXPECT_EQ(LightRenderTable_At(&table, 99), nullptr);
}

}  // namespace
}  // namespace orrery
