// Settings scripts give components survive a copy and appear in the
// components' JSON text: each value set through an entry point reads back
// through its getter on the copied entity's component.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "components/properties/property_sheet_asset.h"
#include "components/properties/property_sheet_component.h"
#include "library/script_call_test_support.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// The helpers reach the library through the entry points a script calls, by name, and leave the
// checking of null answers to the tests.
class StoredSettingsCallsTest : public ScriptCallTest {
protected:
    ScriptObject* Component(ScriptObject* entity, const char* type) {
        return Call<ScriptObject*>("GameEntity_GetComponent", entity, Type(type));
    }
    // A null answer becomes an empty string, so a search for a JSON member fails as an ordinary
    // expectation instead of reading through a null pointer.
    std::string Json(ScriptObject* object) {
        auto* text = Call<ScriptObject*>("ScriptObject_ToJsonText", object, false);
        return text != nullptr ? StandInRuntime::StringUtf8(text) : std::string();
    }
    // A root entity with one child entity under it.
    ScriptObject* RootWithChild(ScriptObject** child) {
        ScriptObject* root = runtime->Keep(NewEntity(u"rig"));
        *child = runtime->Keep(NewEntity(u"target"));
        // Parenting works on transforms, not entities, so both are looked up first. The child's
        // transform goes first in the call and the root's second; FirstChild later walks the same
        // link downwards.
        ScriptObject* childTransform = runtime->Keep(Call<ScriptObject*>("GameEntity_GetTransform", *child));
        ScriptObject* rootTransform = runtime->Keep(Call<ScriptObject*>("GameEntity_GetTransform", root));
        Call<void>("Transform_SetParent", childTransform, rootTransform, false);
        return root;
    }
    // The first child entity of a root, null when it has none.
    ScriptObject* FirstChild(ScriptObject* root) {
        ScriptObject* transform = runtime->Keep(Call<ScriptObject*>("GameEntity_GetTransform", root));
        // The count is checked before child 0 is asked for, so a copy that lost its child gives
        // null here and the caller's assertion reports it.
        if (Call<int32_t>("Transform_GetChildCount", transform) < 1) return nullptr;
        ScriptObject* child = runtime->Keep(Call<ScriptObject*>("Transform_GetChild", transform, int32_t{0}));
        return runtime->Keep(Call<ScriptObject*>("Component_GetOwner", child));
    }
};

// Component entry points take the native component ("p" in their signature).
EngineObject* N(ScriptObject* component) { return ManagedToNativeObject(component); }

// Passed by address to entry points that read or write a pair of floats, so the two members must
// stay adjacent and in this order.
struct Vec2 {
    float x, y;
};

// One entity collects all six component types of the table. Each is set and its JSON checked on
// the original first, then the entity is copied once and the copies are checked in a second loop.
TEST_F(StoredSettingsCallsTest, ComponentSettingsSurviveACopyAndAppearInJson) {
    ScriptObject* entity = runtime->Keep(NewEntity(u"scenario"));
    const float rect[4] = {0, 0, 64, 64}, pivot[2] = {0.5f, 0.5f};
    ScriptObject* sprite = runtime->Keep(
        Call<ScriptObject*>("Sprite_CreateQuick", rect, pivot, 64.0f, static_cast<EngineObject*>(nullptr)));
    // A null sprite must stop the test: the row below would otherwise set null, read null back and
    // count that as a sprite that survived the copy.
    ASSERT_NE(sprite, nullptr);

    // A row's three parts must agree: what set writes, expect compares and jsonMember spells out.
    // The numbers used are exact in binary, such as 0.25 and 2.5, so floats can be compared with
    // plain equality.
    const struct Case {
        const char* type;
        std::function<void(ScriptObject*)> set;
        std::function<void(ScriptObject*)> expect;
        // Matched as literal text, so spacing and number format count: no space after the colon,
        // floats with a decimal point (5.0), integers without one (7).
        const char* jsonMember;  // "name":value as the component's JSON text holds it
    } kCases[] = {
        {"SpriteDrawComponent",
         [&](ScriptObject* c) {
             const float colour[4] = {1.0f, 0.0f, 0.0f, 0.5f};
             Call<void>("SpriteDraw_SetSprite", N(c), sprite);
             Call<void>("SpriteDraw_SetColor", N(c), colour);
             Call<void>("SpriteDraw_SetThreshold", N(c), 0.25f);
         },
         [&](ScriptObject* c) {
             // Starts zeroed, so the 1.0 and 0.5 expected below can only come from the getter. The
             // third channel is compared through the JSON member, which lists all four.
             float colour[4] = {};
             Call<void>("SpriteDraw_GetColor", N(c), colour);
             EXPECT_EQ(colour[0], 1.0f);
             EXPECT_EQ(colour[1], 0.0f);
             EXPECT_EQ(colour[3], 0.5f);
             // A copy of one entity keeps the shared sprite, not a copy of it.
             EXPECT_EQ(Call<ScriptObject*>("SpriteDraw_GetSprite", N(c)), sprite);
             EXPECT_EQ(Call<float>("SpriteDraw_GetThreshold", N(c)), 0.25f);
         },
         "\"colour\":[1.0,0.0,0.0,0.5]"},
        {"SizeRadiusShapeComponent2D",
         [&](ScriptObject* c) {
             const Vec2 size{2.0f, 3.0f};
             Call<void>("SizeRadiusShapeComponent2D_SetRadius", N(c), 0.75f);
             Call<void>("SizeRadiusShapeComponent2D_SetSize", N(c), &size);
             // Bits 4 and 5, 48 in decimal. Like the size, the mask is handed over by address,
             // while the radius goes by value.
             const uint32_t mask = 0x30;
             Call<void>("ShapeComponent2D_SetIncludeMask", N(c), &mask);
         },
         [&](ScriptObject* c) {
             EXPECT_EQ(Call<float>("SizeRadiusShapeComponent2D_GetRadius", N(c)), 0.75f);
             Vec2 size{};
             Call<void>("SizeRadiusShapeComponent2D_GetSize", N(c), &size);
             EXPECT_EQ(size.x, 2.0f);
             EXPECT_EQ(size.y, 3.0f);
             uint32_t mask = 0;
             Call<void>("ShapeComponent2D_GetIncludeMask", N(c), &mask);
             EXPECT_EQ(mask, 0x30u);
         },
         "\"radius\":0.75"},
        {"AudioEmitter",
         [&](ScriptObject* c) {
             Call<void>("AudioEmitter_SetLevelA", N(c), 0.25f);
             Call<void>("AudioEmitter_SetRankValue", N(c), int32_t{7});
             Call<void>("AudioEmitter_SetRangeLow", N(c), 3.0f);
         },
         [&](ScriptObject* c) {
             EXPECT_EQ(Call<float>("AudioEmitter_GetLevelA", N(c)), 0.25f);
             EXPECT_EQ(Call<int32_t>("AudioEmitter_GetRankValue", N(c)), 7);
             EXPECT_EQ(Call<float>("AudioEmitter_GetRangeLow", N(c)), 3.0f);
         },
         "\"rankValue\":7"},
        {"WheelJointComponent2D",
         [&](ScriptObject* c) {
             // Three floats passed as one record. The last, 45, is the one this row's JSON member
             // looks for under the name axisAngle.
             const float suspension[3] = {4.0f, 0.5f, 45.0f};
             const Vec2 anchor{1.5f, -0.5f};
             Call<void>("WheelJointComponent2D_SetRecord", N(c), suspension);
             // The wheel joint is set through two families of entry points: its own for the
             // record, and the two-anchor joint's for the point and the flag.
             Call<void>("TwoAnchorJointComponent2D_SetPointA", N(c), &anchor);
             Call<void>("TwoAnchorJointComponent2D_SetAnchorFlag", N(c), int32_t{1});
         },
         [&](ScriptObject* c) {
             float suspension[3] = {};
             Call<void>("WheelJointComponent2D_GetRecord", N(c), suspension);
             EXPECT_EQ(suspension[0], 4.0f);
             EXPECT_EQ(suspension[1], 0.5f);
             EXPECT_EQ(suspension[2], 45.0f);
             Vec2 anchor{};
             Call<void>("TwoAnchorJointComponent2D_GetPointA", N(c), &anchor);
             EXPECT_EQ(anchor.x, 1.5f);
             EXPECT_EQ(anchor.y, -0.5f);
             // The flag is set as the integer 1 but read back as a bool.
             EXPECT_TRUE(Call<bool>("TwoAnchorJointComponent2D_GetAnchorFlag", N(c)));
         },
         "\"axisAngle\":45.0"},
        {"Camera", [&](ScriptObject* c) { Call<void>("Camera_SetOrderValue", N(c), 5.0f); },
         [&](ScriptObject* c) { EXPECT_EQ(Call<float>("Camera_GetOrderValue", N(c)), 5.0f); },
         "\"orderValue\":5.0"},
        {"LightComponent", [&](ScriptObject* c) { Call<void>("LightLike_SetIntensity", N(c), 2.5f); },
         [&](ScriptObject* c) { EXPECT_EQ(Call<float>("LightLike_GetIntensity", N(c)), 2.5f); },
         "\"intensity\":2.5"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.type);
        ScriptObject* component = Call<ScriptObject*>("GameEntity_AddComponent", entity, Type(c.type));
        ASSERT_NE(component, nullptr);
        c.set(component);
        // Checking the original's text before any copy exists separates a field that is never
        // written from one that the copy loses.
        EXPECT_NE(Json(component).find(c.jsonMember), std::string::npos) << Json(component);
    }

    // Must come after the whole first loop, since the copy is expected to hold the values set on
    // all the components.
    ScriptObject* copy = runtime->Keep(Call<ScriptObject*>("Object_Instantiate", entity));
    ASSERT_NE(copy, nullptr);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.type);
        ScriptObject* copied = Component(copy, c.type);
        ASSERT_NE(copied, nullptr);
        // The copy's component must be another native object. If the lookup answered the
        // original's, every getter check below would pass without testing the copy.
        ASSERT_NE(ManagedToNativeObject(copied), ManagedToNativeObject(Component(entity, c.type)));
        c.expect(copied);
        EXPECT_NE(Json(copied).find(c.jsonMember), std::string::npos) << Json(copied);
    }
}

// A copied hierarchy's objects point at the copies of what they pointed at
// inside it and keep what lies outside: a light's linked object, a property
// sheet's object property and its asset go through the copy's remap.
TEST_F(StoredSettingsCallsTest, ACopiedHierarchysReferencesPointAtTheCopiesInsideIt) {
    ScriptObject* child = nullptr;
    ScriptObject* root = RootWithChild(&child);
    ScriptObject* light = runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", root, Type("LightComponent")));
    ASSERT_NE(light, nullptr);
    Call<void>("LightLike_SetLinkedObject", N(light), N(child));

    ScriptObject* sheetWrapper =
        runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", root, Type("PropertySheetComponent")));
    // The asset link and the property are set on the native object directly, so the wrapper's
    // object is cast to its concrete class; the cast gives null if the class is another.
    auto* sheet = dynamic_cast<PropertySheetComponent*>(N(sheetWrapper));
    ASSERT_NE(sheet, nullptr);
    PropertySheetAsset* asset = PropertySheetAsset_New();
    // The sheet keeps the address of a link inside the asset, so the asset has to outlive the
    // original sheet and its copy.
    sheet->assetLink = &asset->link;
    constexpr int32_t kTargetId = 41;
    // The property has to exist before a value can be set under its id. The number 41 has no
    // meaning beyond being the same in the add, set and get calls.
    PropertySheetComponent_AddProperty(sheet, kTargetId, SheetKind(SheetPropertyKind::Object));
    Call<void>("PropertySheet_SetObject", sheet, kTargetId, N(child));

    ScriptObject* copy = runtime->Keep(Call<ScriptObject*>("Object_Instantiate", root));
    ASSERT_NE(copy, nullptr);
    ScriptObject* copiedChild = FirstChild(copy);
    ASSERT_NE(copiedChild, nullptr);
    // If the copied child were the original one, a link that was never remapped would still pass
    // the comparisons below.
    ASSERT_NE(N(copiedChild), N(child));
    ScriptObject* copiedLight = Component(copy, "LightComponent");
    ASSERT_NE(copiedLight, nullptr);
    EXPECT_EQ(N(Call<ScriptObject*>("LightLike_GetLinkedObject", N(copiedLight))), N(copiedChild));
    // The copy's remap did not write into the original's links.
    EXPECT_EQ(N(Call<ScriptObject*>("LightLike_GetLinkedObject", N(light))), N(child));

    ScriptObject* copiedSheet = Component(copy, "PropertySheetComponent");
    ASSERT_NE(copiedSheet, nullptr);
    EXPECT_EQ(N(Call<ScriptObject*>("PropertySheet_GetObject", N(copiedSheet), kTargetId)), N(copiedChild));
    EXPECT_EQ(N(Call<ScriptObject*>("PropertySheet_GetAsset", N(copiedSheet))), asset) << "the asset is shared";
    // The same check for the sheet: remapping the copy's property must leave the original's
    // pointing at the original child.
    EXPECT_EQ(N(Call<ScriptObject*>("PropertySheet_GetObject", sheet, kTargetId)), N(child));
    Call<void>("Object_DestroyImmediate", copy);
    Call<void>("Object_DestroyImmediate", root);
    // Destroyed last, once both entities whose sheets refer to it are gone. It was made natively
    // and belongs to neither hierarchy, so the test releases it itself.
    Object_Destroy(asset);
}

// An entity's and a transform's content blobs carry their state: read into
// another entity and its transform, they give it the name and the place.
TEST_F(StoredSettingsCallsTest, EntityAndTransformBlobsCarryTheirState) {
    ScriptObject* source = runtime->Keep(NewEntity(u"lantern"));
    ScriptObject* target = runtime->Keep(NewEntity(u"blank"));
    ScriptObject* sourceTransform = Call<ScriptObject*>("GameEntity_GetTransform", source);
    ScriptObject* targetTransform = Call<ScriptObject*>("GameEntity_GetTransform", target);
    // Three different values, one of them negative, so a swapped axis or a lost sign shows up in
    // the comparison.
    const float place[3] = {1.5f, -2.0f, 4.0f};
    Call<void>("Transform_SetLocalPosition", sourceTransform, place);

    // The entity and its transform are separate objects with a blob each: the first pair carries
    // the name across, the second the position.
    const struct Case {
        ScriptObject* from;
        ScriptObject* into;
    } kCases[] = {{source, target}, {sourceTransform, targetTransform}};
    for (const Case& c : kCases) {
        uint8_t blob[256] = {};
        const int32_t used = Call<int32_t>("ContentBlob_Write", N(c.from), blob, int32_t{sizeof blob});
        // A blob of exactly 8 bytes is only a header and would carry no state.
        EXPECT_GT(used, 8) << "the blob holds the header alone";
        // The read is given the number of bytes written, not the buffer's 256, so the zeros after
        // the data are not offered as content.
        EXPECT_TRUE(Call<bool>("ContentBlob_Read", N(c.into), blob, used));
    }
    // The pointer may be null, and building a std::string from null is undefined, so null is
    // replaced before the comparison and simply fails it.
    const char* name = Call<const char*>("Object_GetNameText", target);
    EXPECT_EQ(std::string(name != nullptr ? name : ""), "lantern");
    float read[3] = {};
    Call<void>("Transform_GetLocalPosition", targetTransform, read);
    EXPECT_EQ(read[0], 1.5f);
    EXPECT_EQ(read[1], -2.0f);
    EXPECT_EQ(read[2], 4.0f);
}

// Assets write their stored fields too: a sprite and a render texture made
// and set through entry points.
TEST_F(StoredSettingsCallsTest, AssetSettingsAppearInJson) {
    const float rect[4] = {0, 0, 64, 64}, pivot[2] = {0.5f, 0.5f};
    ScriptObject* sprite = runtime->Keep(
        Call<ScriptObject*>("Sprite_CreateQuick", rect, pivot, 50.0f, static_cast<EngineObject*>(nullptr)));
    ASSERT_NE(sprite, nullptr);
    // No setter is involved here: the 50 is the value passed when the sprite was created.
    EXPECT_NE(Json(sprite).find("\"pixelsToUnits\":50.0"), std::string::npos) << Json(sprite);

    // Only an empty wrapper is made here. RenderTexture_Create then gives it its native object,
    // which the assertion confirms before the width is set through it.
    ScriptObject* texture = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
    Call<void>("RenderTexture_Create", texture);
    ASSERT_NE(ManagedToNativeObject(texture), nullptr);
    Call<void>("RenderTexture_SetWidth", N(texture), int32_t{96});
    EXPECT_NE(Json(texture).find("\"m_Width\":96"), std::string::npos) << Json(texture);
    Call<void>("Object_DestroyImmediate", texture);
}

}  // namespace
}  // namespace orrery
