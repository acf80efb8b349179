/*
 * Checks the combine path and the setters of a surface material. A spy takes the place of the
 * combine operation for each test, so the first test sees the mode and the clamped values that
 * reach the hook rather than an arithmetic result. The second test counts change notifications to
 * tell a store from a call that changed nothing.
 */
#include "physics2d/surface_material_2d.h"

#include <cmath>
#include <limits>
#include <optional>

#include "objects/types/object_factory.h"
#include "physics2d/joint_test_support.h"

namespace orrery {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Records what the combine operation is handed.
struct CombineSpy {
    // Static, because the hook is a plain function pointer and has no object to record into.
    static inline float a = 0, b = 0;
    static inline int32_t mode = -1;
    static float Combine(float x, float y, int32_t m) {
        a = x;
        b = y;
        mode = m;
        // No case yields 42 by its own arithmetic, so this result shows that the call went through
        // the hook.
        return 42.0f;
    }
};

class SurfaceMaterial2DTest : public JointTest {
protected:
    void SetUp() override {
        JointTest::SetUp();
        combine.emplace(SurfaceMaterial2D_CombineEngine, SurfaceCombine2DHooks{&CombineSpy::Combine});
    }
    void TearDown() override {
        // The scoped hook goes before the base fixture is torn down, the reverse of the order in
        // SetUp.
        combine.reset();
        JointTest::TearDown();
    }
    std::optional<ScopedHooks<SurfaceCombine2DHooks>> combine;
};

TEST_F(SurfaceMaterial2DTest, CombineMapsModesTakesTheHigherAndClampsBothValues) {
    // Keeps 0.7 below the upper bound, so that the first case may expect it unclamped.
    static_assert(kMaterialValueMax > 0.7f);
    const struct Case {
        float a, b;
        int32_t modeA, modeB;
        float clampedA, clampedB;
        int32_t mode;
    } cases[] = {
        {-0.5f, 0.7f, 1, 3, 0.0f, 0.7f, 3},
        {0.2f, 0.3f, 7, 2, 0.2f, 0.3f, 2},  // 7 counts as 0
        {0.2f, 0.3f, -1, 0, 0.2f, 0.3f, 0},
        {2 * kMaterialValueMax, 1, 4, 4, kMaterialValueMax, 1, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SurfaceMaterial2D_CombineValues(c.a, c.b, c.modeA, c.modeB), 42.0f);
        EXPECT_EQ(CombineSpy::a, c.clampedA);
        EXPECT_EQ(CombineSpy::b, c.clampedB);
        EXPECT_EQ(CombineSpy::mode, c.mode);
    }
    SurfaceMaterial2D_CombineValues(kNaN, 0.5f, 0, 0);
    EXPECT_TRUE(std::isnan(CombineSpy::a)) << "NaN is combined as NaN";
}

TEST_F(SurfaceMaterial2DTest, SettersClampValuesAndStoreModesAsGivenNotifyingOnlyOnChange) {
    SurfaceMaterial2D* material = SurfaceMaterial2D_CreateNamed(nullptr);
    EXPECT_STREQ(material->GetName(), "");
    EXPECT_NE(material->instanceId, 0);
    // Counting starts after creation, so only the setter calls below are in the totals.
    CountNotifications();
    SurfaceMaterial2D_SetValueA(material, -3);
    SurfaceMaterial2D_SetValueB(material, 2 * kMaterialValueMax);
    EXPECT_EQ(material->valueA, 0.0f);
    EXPECT_EQ(material->valueB, kMaterialValueMax);
    EXPECT_EQ(NotificationCount::marked, 2);
    SurfaceMaterial2D_SetValueA(material, 0.0f);
    EXPECT_EQ(NotificationCount::marked, 3) << "an equal value still notifies";
    SurfaceMaterial2D_SetModeA(material, 9);
    EXPECT_EQ(material->modeA, 9);
    EXPECT_EQ(NotificationCount::marked, 4);
    SurfaceMaterial2D_SetModeA(material, 9);
    // Mode B is 0 from the start, so this store is skipped just like the repeated 9.
    SurfaceMaterial2D_SetModeB(material, 0);
    EXPECT_EQ(NotificationCount::marked, 4) << "an equal mode changes nothing";
    Object_DeleteVirtual(material);
}

}  // namespace
}  // namespace orrery
