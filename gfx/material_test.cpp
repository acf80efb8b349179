#include "gfx/material.h"

#include <gtest/gtest.h>

#include "objects/identity/engine_object.h"

namespace orrery {
namespace {

// A pass draws with its state; a grab pass, one past the shader's count or a
// negative index draws nothing; without a shader the material's own is used.
TEST(MaterialSetPass, PassHandlesOfNormalGrabAndMissingPasses) {
    IdentityTables_Init();
    Shader shader{1};
    shader.passes = {{0x00010002u, 0x00030004u, 0x00050006u}, 3};
    shader.passKinds[1] = 2;  // a grab pass
    Material* material = Material_CreateFromShader(&shader);
    struct Case {
        const Shader* shader;
        int32_t pass;
        uint32_t handle;
    };
    Shader other{1};
    other.passes = {{0x00070008u}, 1};
    const Case cases[] = {
        {&shader, 0, 0x00010002u},
        {&shader, 2, 0x00050006u},
        {&shader, 1, kPassStateNotApplicable},
        {&shader, 3, kPassStateNotApplicable},
        {&shader, -1, kPassStateNotApplicable},
        {&other, 0, 0x00070008u},
        {nullptr, 0, 0x00010002u},  // the material's shader
    };
    for (const Case& c : cases) EXPECT_EQ(Material_SetPass(material, c.shader, c.pass), c.handle) << c.pass;
    shader.passes.count = 99;  // a corrupt count reads no further than the pass table
    EXPECT_EQ(Material_SetPass(material, nullptr, kMaterialPassLimit), kPassStateNotApplicable);
    Object_Destroy(material);
}

}  // namespace
}  // namespace orrery
