// The started library's light lists read the materials a mesh renderer's
// items were built with: in per-material lighting an item asks for lights
// when one of its materials draws after the transparent queues (its own
// queue, or its shader's when it sets none) or its shader has no pass.
// Nothing here is installed by hand.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gfx/material.h"
#include "gfx/passes/pass_test_support.h"
#include "gfx/shader_resource.h"
#include "library/script_call_test_support.h"
#include "objects/containers/bit_set.h"
#include "objects/identity/object_lifetime.h"
#include "render/culling/per_renderer_lists.h"
#include "render/passes/mesh_draw_callbacks.h"
#include "serialize/cloning/object_cloning.h"

namespace orrery {
namespace {

// Builds one mesh draw item per case, marks the whole list once in per-material mode and compares
// each item's bit with what the case expects. An item leads to its material through customData,
// the side block and the slot, and the material names its shader by id, so both objects are
// registered as instances. The fixture owns them and keeps them alive until teardown.
class StartedLibraryLightListTest : public ScriptCallTest {
protected:
    // Unregisters before clearing, so that no registered pointer outlives its object, and does
    // both before the base tears the library down.
    void TearDown() override {
        for (auto& material : materials) Object_UnregisterInstance(material.get());
        for (auto& shader : shaders) Object_UnregisterInstance(shader.get());
        materials.clear();
        shaders.clear();
        ScriptCallTest::TearDown();
    }
    // The shader is registered before its instanceId is copied into the material. An ownQueue of
    // -1 leaves the choice to the shader's queue. The returned pointer is owned by materials and
    // stays valid as that vector grows, because only the unique_ptr moves.
    const Material* NewMaterial(int32_t passCount, int32_t shaderQueue, int32_t ownQueue) {
        shaders.push_back(std::make_unique<Shader>(kCloneObjectLabel));
        Shader* shader = shaders.back().get();
        Shader_SetPasses(shader, passCount);
        shader->ownData.defaultOrder = shaderQueue;
        Object_RegisterNewInstance(shader);
        materials.push_back(std::make_unique<Material>(kCloneObjectLabel));
        Material* material = materials.back().get();
        material->shaderId = shader->instanceId;
        material->sortValue = ownQueue;
        Object_RegisterNewInstance(material);
        return material;
    }

    std::vector<std::unique_ptr<Shader>> shaders;
    std::vector<std::unique_ptr<Material>> materials;
};

TEST_F(StartedLibraryLightListTest, PerMaterialLightingAsksForLightsByTheItemsMaterials) {
    struct Case {
        const char* what;
        int32_t passCount, shaderQueue, ownQueue;
        bool needsLights;
    };
    // The queue that decides is 2000, 3000, 3000, 2000 and 2000 in turn; the last case still asks
    // for lights because its pass count is 0.
    const Case cases[] = {
        {"an opaque material", 1, 2000, -1, false},
        {"its own queue past the transparent ones", 1, 2000, 3000, true},
        {"its shader's queue past them", 1, 3000, -1, true},
        {"its own queue before them wins over its shader's", 1, 3000, 2000, false},
        {"a shader without a pass", 0, 2000, -1, true},
    };
    const size_t n = std::size(cases);
    // The extra element is for the item without materials. Both vectors get their full size up
    // front because the items and side blocks keep pointers into them, which a reallocation would
    // leave dangling.
    std::vector<MaterialSlotEntry> slots(n + 1);
    std::vector<MeshRendererSideBlock> sides(n + 1);
    DrawItemList list;
    LabeledArray_Init(list.items, kCloneObjectLabel);
    for (size_t i = 0; i <= n; ++i) {
        sides[i] = MeshRendererSideBlock{};
        DrawItem item{};
        item.drawCallback = &MeshRenderer_Draw;
        item.customData = &sides[i];
        item.nodeData.lightingIndexFirst = 0xFFFF;  // no static lighting
        if (i < n) {
            const Case& c = cases[i];
            slots[i] = {NewMaterial(c.passCount, c.shaderQueue, c.ownQueue), 0, 0};
            sides[i].materials = &slots[i];
            sides[i].materialCount = 1;
        }
        LabeledArray_PushBack(list.items, item);
    }
    BitSet needsLights;
    BitSet_Construct(&needsLights, 0, kCloneObjectLabel);
    LightLists_MarkItems(&list, static_cast<uint32_t>(n + 1), kLightingModePerMaterial, &needsLights, false);
    // Bit i belongs to item i, since the items were pushed in case order.
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(BitSet_Test(needsLights, i), cases[i].needsLights) << cases[i].what;
    EXPECT_FALSE(BitSet_Test(needsLights, n)) << "an item without materials";
    BitSet_Free(&needsLights);
    LabeledArray_Free(list.items);
}

}  // namespace
}  // namespace orrery
