#include "scripting/component_lookup.h"

#include <gtest/gtest.h>

#include "objects/entities/game_entity.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 303;
ClassRecord g_transform{nullptr, nullptr, "Transform", "", "", 4, 0, 5, 2, {}, {}, nullptr, 0};
ClassRecord g_rectTransform{&g_transform, nullptr, "RectTransform", "", "", 6, 0, 6, 1, {}, {}, nullptr, 0};
ClassRecord g_other{nullptr, nullptr, "Other", "", "", 7, 0, 7, 1, {}, {}, nullptr, 0};

class TestComponent : public Component {
public:
    explicit TestComponent(const ClassRecord* record) : Component(kLabel), record_(record) {}
    const ClassRecord* ClassDescriptor() const override { return record_; }

private:
    const ClassRecord* record_;
};

TEST(ComponentLookupTest, FindsTheFirstComponentOfTheTransformFamily) {
    TransformClassRange = {5, 2};
    TagListTable_Create();
    {
        GameEntity entity(kLabel);
        TestComponent other(&g_other);
        TestComponent rect(&g_rectTransform);
        TestComponent second(&g_transform);
        GameEntity_AddComponent(&entity, &other);
        EXPECT_EQ(ComponentList_FindByClass(&other), nullptr);
        GameEntity_AddComponent(&entity, &rect);
        GameEntity_AddComponent(&entity, &second);
        EXPECT_EQ(ComponentList_FindByClass(&other), &rect);  // a derived class counts, first one wins
        EXPECT_EQ(ComponentList_FindByClass(&second), &rect);
        TestComponent detached(&g_other);
        EXPECT_EQ(ComponentList_FindByClass(&detached), nullptr);
        EXPECT_EQ(ComponentList_FindByClass(nullptr), nullptr);

        // Family B: the unsigned range test rejects indices below the first one.
        g_componentFamilyB = {7, 1};
        EXPECT_EQ(ComponentList_FindByClassB(&rect), &other);
        EXPECT_EQ(EntityComponents_FindByClassB(&entity), &other);
        g_componentFamilyB = {8, 5};
        EXPECT_EQ(EntityComponents_FindByClassB(&entity), nullptr);
        EXPECT_EQ(EntityComponents_FindByClassB(nullptr), nullptr);
        g_componentFamilyB = {0, 0};
    }
    TagListTable_Destroy();
    TransformClassRange = {0, 0};
}

}  // namespace
}  // namespace orrery
