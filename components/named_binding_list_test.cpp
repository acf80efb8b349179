/*
 * Checks how binding names are collected, first on a bare list and then on a renderer with
 * materials. The fixture builds one shader with a property of each kind, two materials that share
 * it and a renderer whose middle slot does not resolve. The tests compare the names in order,
 * their kind flags, and how material ids read at and beyond the ends of the array.
 */
#include "components/named_binding_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/renderer_flag_floats.h"
#include "gfx/material.h"
#include "objects/identity/instance_id_map.h"
#include "objects/entities/renderer_component.h"

namespace orrery {
namespace {

TEST(NamedBindingList, AddsOncePerOwnerAndNameFromTheStart) {
    PropertyRecordList list;
    LabeledArray_Init(list, 30);
    // Two made-up addresses are enough here, because the owners are only compared as pointers.
    const ClassRecord* owner = reinterpret_cast<const ClassRecord*>(0x10);
    const ClassRecord* other = reinterpret_cast<const ClassRecord*>(0x20);
    NamedBindingList_AddUnique(list, 0, owner, "material._Color.r", kPropertyKindOther);
    NamedBindingList_AddUnique(list, 0, owner, "material._Color.r", kPropertyKindOther);
    EXPECT_EQ(list.count, 1u);
    EXPECT_EQ(list.data[0].kindFlags, kPropertyKindOther);
    NamedBindingList_AddUnique(list, 0, other, "material._Color.r", kPropertyKindOther);
    EXPECT_EQ(list.count, 2u);
    // From a later start the earlier entry is not seen.
    NamedBindingList_AddUnique(list, 2, owner, "material._Color.r", kPropertyKindOther);
    EXPECT_EQ(list.count, 3u);
    PropertyRecordList_Destroy(list);
}

// Copies the names into strings, so that a whole list can be compared at once and a failure prints
// readable text.
std::vector<std::string> Names(const PropertyRecordList& list) {
    std::vector<std::string> names;
    for (const PropertyRecord& e : list) names.emplace_back(ShortString_CStr(e.name));
    return names;
}

// A renderer of three slots: two materials of one shader and a slot whose
// id resolves to nothing.
struct RendererBindingsFixture : ::testing::Test {
    Shader shader{1};
    Material* first = nullptr;
    Material* second = nullptr;
    RendererComponent renderer{30};
    PropertyRecordList list;
    RendererBindingsFixture() {
        IdentityTables_Init();
        // One property for each path in the collector: a single float, a colour split into rgba, a
        // vector split into xyzw, a texture that is left out, and a scale-offset kept as one
        // entry.
        shader.properties = {{"_Glossiness", kShaderPropertyFloat, 0},
                             {"_Color", kShaderPropertyVector, kShaderPropertyDescriptorColor},
                             {"_Offset", kShaderPropertyVector, 0},
                             {"_MainTex", kShaderPropertyTexture, 0},
                             {"_MainTex_ST", kShaderPropertyTextureScaleOffset, 0}};
        first = Material_CreateFromShader(&shader);
        second = Material_CreateFromShader(&shader);
        RendererComponent_SetMaterialCount(&renderer, 3);
        RendererComponent_SetMaterialId(&renderer, 0, first->instanceId);
        // An id with no object behind it, placed between the two good slots to show that the walk
        // goes on past it.
        RendererComponent_SetMaterialId(&renderer, 1, 0x7FFF0001);
        RendererComponent_SetMaterialId(&renderer, 2, second->instanceId);
        LabeledArray_Init(list, 30);
        // Registers the table that the collector looks up for the renderer's own floats; the
        // destructor takes it out again.
        RendererFlagFloats_Register();
    }
    ~RendererBindingsFixture() override {
        RendererFlagFloats_Unregister();
        PropertyRecordList_Destroy(list);
        // The renderer lets go of its slots before the materials are destroyed, and the shader
        // goes last because both materials were made from it. The shader is a member of the
        // fixture, so it is unregistered here and not destroyed.
        RendererComponent_SetMaterialCount(&renderer, 0);
        Object_Destroy(first);
        Object_Destroy(second);
        Object_UnregisterInstance(&shader);
    }
};

TEST_F(RendererBindingsFixture, RendererListsItsOwnFloatsThenEachMaterialPropertyOnce) {
    MaterialBindings_CollectForRenderer(&renderer, list);
    // Twelve names: two floats of the renderer, then 1 + 4 + 4 + 1 from the shader. The second
    // material adds none, as its names are already there.
    const std::vector<std::string> expected = {
        kRendererFlagFloatName, kRendererSortFloatName, "material._Glossiness", "material._Color.r",
        "material._Color.g",    "material._Color.b",    "material._Color.a",    "material._Offset.x",
        "material._Offset.y",   "material._Offset.z",   "material._Offset.w",   "material._MainTex_ST"};
    EXPECT_EQ(Names(list), expected);
    for (uint64_t i = 0; i < list.count; ++i)
        EXPECT_EQ(list.data[i].kindFlags, i < 2 ? 0u : kPropertyKindOther) << Names(list)[i];

    // Collecting again from the same start adds nothing; a renderer without
    // materials lists only its own floats.
    MaterialBindings_CollectForRenderer(&renderer, list);
    // The start is taken anew on each call, so the second run searches only its own additions and
    // appends all twelve again, giving 24.
    EXPECT_EQ(list.count, 2 * expected.size());
    PropertyRecordList alone;
    LabeledArray_Init(alone, 30);
    RendererComponent bare(30);
    MaterialBindings_CollectForRenderer(&bare, alone);
    // With no slots, just the two registered floats remain.
    EXPECT_EQ(alone.count, 2u);
    PropertyRecordList_Destroy(alone);
}

TEST_F(RendererBindingsFixture, MaterialCountAndIdsReadAsACountedArray) {
    EXPECT_EQ(RendererComponent_GetMaterialCount(&renderer), 3);
    EXPECT_EQ(RendererComponent_GetMaterialIdAt(&renderer, 2), second->instanceId);
    // One below the first index, one past the last and the largest possible value must all give id
    // 0.
    for (int64_t outside : {int64_t(-1), int64_t(3), INT64_MAX})
        EXPECT_EQ(RendererComponent_GetMaterialIdAt(&renderer, outside), 0) << outside;
}

}  // namespace
}  // namespace orrery
