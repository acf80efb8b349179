/*
 * Tests how a 2D shape component combines layer masks, where its surface values come from, and
 * which setters rebuild its shapes. Components come from the fixture's helpers. Rebuilds and
 * notifications are read back from counters that keep running through a test, so the expected
 * numbers build on the calls above them. The hook swap and the changed settings fields act on
 * state outside the component under test.
 */
#include "physics2d/shape_component_2d.h"

#include <string>

#include "objects/types/object_factory.h"
#include "physics2d/joint_test_support.h"
#include "physics2d/static_settings.h"
#include "physics2d/surface_material_2d.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// A kind that counts its rebuilds and may allow the guarded mode.
class CountingShape : public Counted<ShapeComponent2D> {
public:
    using Counted<ShapeComponent2D>::Counted;
    // Reads a member instead of returning a constant, so one object can refuse the guarded mode
    // first and allow it later in the same test.
    int32_t SupportsGuardedMode() const override { return supports; }
    int32_t supports = 0;
};

using ShapeComponent2DTest = JointTest;

// With maskB at 0 the mask joins 0b0110 from layer 7, 0b1000 from includeMask and 0b0001 from
// maskA to 0b1111, less excludeMask 0b0100: 0b1011. Setting maskB to 0b1000 then takes away bit 3,
// although the component itself includes it, which leaves 0b0011.
TEST_F(ShapeComponent2DTest, EffectiveMaskJoinsTheBodyTheComponentAndTheLayerExcludedLayersWinning) {
    ShapeComponent2D* collider = Box(1, {0, 0}, {{1, 1}}, 7);
    g_staticSettingsObject->layerCollisionMatrix[7] = 0b0110;
    collider->includeMask = 0b1000;
    collider->excludeMask = 0b0100;
    BodyComponent2D* body = Body_Component(collider->shapes.data[0]->GetBody());
    body->maskA = 0b0001;
    body->maskB = 0;
    EXPECT_EQ(ShapeComponent2D_GetEffectiveMask(collider), 0b1011u);
    body->maskB = 0b1000;
    EXPECT_EQ(ShapeComponent2D_GetEffectiveMask(collider), 0b0011u);
}

TEST_F(ShapeComponent2DTest, SurfaceValuesComeFromTheFirstShapeElseTheDefaultRecordModesMappedOnlyFromShapes) {
    ShapeComponent2D* bare = Bare(1);
    {
        // The replaced default surface reports mode 7, the number that reads as 0 on the box's
        // shape further down, so the two checks tell the paths apart.
        ScopedHooks<ShapeSurface2DHooks> surface(
            ShapeComponent2D_DefaultSurfaceEngine,
            {[](const ShapeComponent2D*, SurfaceValues2D* out) { *out = {0.25f, 0.5f, 7, 2}; }});
        EXPECT_EQ(ShapeComponent2D_GetValueA(bare), 0.25f);
        EXPECT_EQ(ShapeComponent2D_GetValueB(bare), 0.5f);
        EXPECT_EQ(ShapeComponent2D_GetModeA(bare), 7) << "the default record's modes are not mapped";
        EXPECT_EQ(ShapeComponent2D_GetModeB(bare), 2);
    }

    ShapeComponent2D* box = Box(2, {0, 0}, {{1, 1}});
    SurfaceMaterial2D* material = SurfaceMaterial2D_CreateNamed("rubber");
    material->valueA = 0.9f;
    material->valueB = 0.6f;
    material->modeA = 7;
    material->modeB = 3;
    ShapeComponent2D_SetMaterial(box, material);
    EXPECT_EQ(box->materialId, material->instanceId);
    EXPECT_FLOAT_EQ(ShapeComponent2D_GetValueA(box), 0.9f);
    EXPECT_FLOAT_EQ(ShapeComponent2D_GetValueB(box), 0.6f);
    EXPECT_EQ(ShapeComponent2D_GetModeA(box), 0) << "a shape's mode 7 reads as 0";
    EXPECT_EQ(ShapeComponent2D_GetModeB(box), 3);

    ShapeComponent2D_SetMaterial(box, nullptr);  // id 0, and the default surface applied
    EXPECT_EQ(box->materialId, 0);
    EXPECT_FLOAT_EQ(box->shapes.data[0]->GetFriction(), SurfaceMaterial2D(1).valueA);
    Object_DeleteVirtual(material);
}

// Rebuilds go 1 for the shape flag, 2 for the accepted guarded mode and 3 for the parameter set
// under it. Notifications reach 3 before the guarded mode is tried: shape flag, plain flag and
// parameter 5.
TEST_F(ShapeComponent2DTest, FlagAndModeSettersRebuildOnlyAsTheirRulesSay) {
    colliders.push_back(std::make_unique<CountingShape>(1));
    auto* shape = static_cast<CountingShape*>(colliders.back().get());
    CountNotifications();
    ShapeComponent2D_SetShapeFlag(shape, false);  // equal: nothing
    ShapeComponent2D_SetShapeFlag(shape, true);
    EXPECT_EQ(shape->rebuilds, 1);
    EXPECT_FALSE(shape->lastOption);
    ShapeComponent2D_SetPlainFlag(shape, true);
    EXPECT_EQ(shape->rebuilds, 1);
    EXPECT_EQ(NotificationCount::marked, 2);
    ShapeComponent2D_SetModeParameter(shape, 0);  // equal: nothing
    ShapeComponent2D_SetModeParameter(shape, 5);  // guardedMode 0: store and notify only
    EXPECT_EQ(shape->modeParameter, 5);
    EXPECT_EQ(shape->rebuilds, 1);
    EXPECT_EQ(NotificationCount::marked, 3);

    shape->instanceId = 77;
    {
        LogCapture log;
        ShapeComponent2D_SetGuardedMode(shape, 2);
        EXPECT_EQ(shape->guardedMode, 0) << "refused";
        ASSERT_EQ(log.Count(), 1u);
        const LogCapture::Entry entry = log.Entries()[0];
        EXPECT_EQ(entry.line, 498);
        EXPECT_EQ(entry.kind, kLogKindError);
        EXPECT_EQ(entry.instanceId, 77);
        EXPECT_TRUE(log.Contains("ShapeComponent2D")) << entry.message;
    }

    shape->supports = 1;
    ShapeComponent2D_SetGuardedMode(shape, 2);
    EXPECT_EQ(shape->guardedMode, 2);
    EXPECT_EQ(shape->rebuilds, 2);
    ShapeComponent2D_SetModeParameter(shape, 6);
    EXPECT_EQ(shape->rebuilds, 3) << "guarded: a new parameter rebuilds";
}

TEST_F(ShapeComponent2DTest, TheFifthFlagFollowsTheTriggerDefaultsRun) {
    // 7 goes in and 1 comes out, from the getter as well as from the field, so the setter keeps a
    // yes or no and not the number passed.
    StaticSettings_SetFifthFlag(7);
    EXPECT_EQ(StaticSettings_GetFifthFlag(), 1);
    EXPECT_EQ(g_staticSettingsObject->unexposed, 1);
    g_staticSettingsObject->flagSetting1 = 0;
    EXPECT_EQ(StaticSettings_TriggerDefault(g_staticSettingsObject), 0);
}

}  // namespace
}  // namespace orrery
