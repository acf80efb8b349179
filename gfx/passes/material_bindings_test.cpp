// Material bindings: name parsing with its prefix check and component
// letters, and values written into the renderer's own property block.
#include "gfx/passes/material_bindings.h"

#include <gtest/gtest.h>

#include "serialize/properties/property_sheet.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// Derives the expected property id directly from the name, so the parser is checked against
// something other than its own result.
uint32_t IdOf(const char* name) {
    int32_t id = kPropertyNameNone;
    InitGlobalFromLiteral(&id, name);
    return uint32_t(id) & kMaterialBindingPropertyMask;
}

TEST(MaterialBindingId, ParsesPlainFloatsAndComponents) {
    struct Case {
        const char* binding;
        const char* property;
        uint32_t high;  // bits 28..31
    };
    // The high values are the top four bits of the id: 0x8 is the plain-float bit alone, 0x4 the
    // colour bit, and the low two bits are the component. So "b" gives 0x4 + 2 = 0x6, while "z"
    // names the same component without the colour bit and gives 0x2.
    for (const Case& c : {Case{"material._Glossiness", "_Glossiness", 0x8},
                          Case{"material._Color.r", "_Color", 0x4}, Case{"material._Color.g", "_Color", 0x5},
                          Case{"material._Color.b", "_Color", 0x6}, Case{"material._Color.a", "_Color", 0x7},
                          Case{"material._Vec.x", "_Vec", 0x0}, Case{"material._Vec.y", "_Vec", 0x1},
                          Case{"material._Vec.z", "_Vec", 0x2}, Case{"material._Vec.w", "_Vec", 0x3}}) {
        uint32_t id = 0;
        ASSERT_TRUE(MaterialBindingId_Parse(c.binding, &id)) << c.binding;
        EXPECT_EQ(id & kMaterialBindingPropertyMask, IdOf(c.property)) << c.binding;
        EXPECT_EQ(id >> 28, c.high) << c.binding;
        // Deriving the id again from the property's name must give the same id, marks included.
        EXPECT_EQ(MaterialBindingId_GetName(id), id) << c.binding;
    }
}

TEST(MaterialBindingId, RejectsShortOrForeignNamesAndOtherForms) {
    // "material." matches the whole prefix but names no property, "material..x" has nothing before
    // its dot, and "R" fails because only lower-case letters count.
    for (const char* bad :
         {"", "mat", "material", "materia._X", "renderer._Color", "material.", "material._Color.",
          "material._Color.rg", "material._Color.q", "material._Color.R", "material..x"}) {
        // A recognisable start value shows that a refused name leaves the output untouched.
        uint32_t id = 0xDEAD;
        EXPECT_FALSE(MaterialBindingId_Parse(bad, &id)) << bad;
        EXPECT_EQ(id, 0xDEADu) << bad;
    }
    uint32_t id = 0;
    EXPECT_FALSE(MaterialBindingId_Parse(nullptr, &id));
}

TEST(BindingName, BracketIndexNeedsThePatternAndANumber) {
    struct Case {
        const char* name;
        int32_t index;
    };
    // Text after the closing bracket is ignored, as in "materials[0].x". The minus sign is refused
    // as a non-digit, and the last case exceeds the 32-bit range.
    for (const Case& c : {Case{"materials[3]", 3}, Case{"materials[0].x", 0}, Case{"materials[12]", 12},
                          Case{"material[3]", -1}, Case{"materials3]", -1}, Case{"materials[3", -1},
                          Case{"materials[]", -1}, Case{"materials[-1]", -1}, Case{"materials[x]", -1},
                          Case{"materials]3[", -1}, Case{"materials[99999999999]", -1}})
        EXPECT_EQ(BindingName_FindBracketIndex(c.name, "materials"), c.index) << c.name;
}

TEST(MaterialBinding, ValuesLiveInTheRenderersOwnBlock) {
    RendererComponent a(30), b(30);
    uint32_t gloss = 0, alpha = 0, red = 0;
    ASSERT_TRUE(MaterialBindingId_Parse("material._Glossiness", &gloss));
    ASSERT_TRUE(MaterialBindingId_Parse("material._Color.a", &alpha));
    ASSERT_TRUE(MaterialBindingId_Parse("material._Color.r", &red));
    // Nothing has been written yet, so the read falls back to 0.
    EXPECT_EQ(MaterialBinding_GetFloat(gloss, &a), 0.0f);
    MaterialBinding_SetFloat(gloss, &a, 0.25f);
    MaterialBinding_SetFloat(alpha, &a, 0.5f);
    // Alpha and red are components of one vector property, so this write must leave the alpha set
    // just before intact.
    MaterialBinding_SetFloat(red, &a, 0.75f);
    EXPECT_EQ(MaterialBinding_GetFloat(gloss, &a), 0.25f);
    EXPECT_EQ(MaterialBinding_GetFloat(alpha, &a), 0.5f);
    EXPECT_EQ(MaterialBinding_GetFloat(red, &a), 0.75f);

    // A block shared with another renderer is copied before the write.
    b.propertyBlock = a.propertyBlock;
    // The pointer was copied by hand, so the second owner has to be counted by hand too; otherwise
    // the block would not appear shared and the write could change it in place.
    RefCounted_Retain(&b.propertyBlock->refHeader);
    MaterialBinding_SetFloat(alpha, &b, 1.0f);
    EXPECT_NE(b.propertyBlock, a.propertyBlock);
    EXPECT_EQ(MaterialBinding_GetFloat(alpha, &b), 1.0f);
    EXPECT_EQ(MaterialBinding_GetFloat(alpha, &a), 0.5f);
    // The private copy keeps the values that were not written.
    EXPECT_EQ(MaterialBinding_GetFloat(gloss, &b), 0.25f);
}

}  // namespace
}  // namespace orrery
