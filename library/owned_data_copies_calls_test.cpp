// Objects that own bytes copied in (a rig asset's blob, a font object's
// font file, a named bitset object's names and words) are copied with
// Object_Instantiate through the export table: the copy holds bytes of its
// own that outlive the original, and its JSON text holds them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "animation/rig_blob_test_builder.h"
#include "animation/rig_description.h"
#include "library/script_call_test_support.h"
#include "scripting/binding_support.h"
#include "scripting/native_object_wrapper.h"
#include "text/face_service.h"

namespace orrery {
namespace {

// Copies engine objects that own separately allocated data and checks that each copy stands on its
// own. A test fills an original, copies it through its managed wrapper with CopyOf, compares
// storage pointers while both objects are alive, and then destroys the original. The copy's
// content is read only after that, so a copy sharing the original's storage could not pass
// unnoticed as a real one.
class OwnedDataCopiesCallsTest : public ScriptCallTest {
protected:
    // The native object of a copy made as scripts make one.
    template <class T>
    T* CopyOf(ScriptObject* original) {
        // The cast gives null when the copy is not a T, so callers assert the result before they
        // dereference it.
        ScriptObject* copy = runtime->Keep(Call<ScriptObject*>("Object_Instantiate", original));
        return dynamic_cast<T*>(ManagedToNativeObject(copy));
    }
    std::string Json(EngineObject* object) {
        // No text becomes an empty string, so a search for a key fails as an expectation instead
        // of dereferencing null.
        auto* text = Call<ScriptObject*>("ScriptObject_ToJsonText", Wrap(object), false);
        return text != nullptr ? StandInRuntime::StringUtf8(text) : std::string();
    }
    void Destroy(EngineObject* object) { Call<void>("Object_DestroyImmediate", Wrap(object)); }
    std::vector<EngineObject*> made;
};

TEST_F(OwnedDataCopiesCallsTest, ARigAssetCopyKeepsItsBlobAndSettingsAfterTheOriginalGoes) {
    // The root bone (id 0) alone, no mapping, no skeleton data.
    const std::vector<uint8_t> blob =
        RigBlob_Build({.bones = {{0, RigBone({0, 0, 0, 3}, {0, 0, 0, 0}, {7, 8, 9}, 2.5f)}},
                       .sideIndexA = kRigNoBone,
                       .sideIndexB = kRigNoBone,
                       .rigScale = 1.0f,
                       .settings = {},
                       .defaultPose = nullptr,
                       .mapping = {},
                       .parents = {}});
    auto* asset = NewEngineObject<RigAsset>(made, 1);
    RigAsset_AssignBlob(asset, blob.data(), blob.size());
    Call<void>("RigAsset_SetSetting", asset, 6u, 4.0f);

    auto* copy = CopyOf<RigAsset>(Wrap(asset));
    ASSERT_NE(copy, nullptr);
    // Compared while both blobs exist; once the original is destroyed its address could be reused
    // and prove nothing.
    ASSERT_NE(copy->rigBlob, asset->rigBlob);
    // Taken from the asset after the setting was written, not from the local blob, so the
    // comparison covers the bytes the asset really held when it was copied.
    const std::vector<uint8_t> expected(asset->rigBlob, asset->rigBlob + asset->rigBlobSize);
    EXPECT_NE(Json(copy).find("\"rigBlob\""), std::string::npos);
    Destroy(asset);
    ASSERT_EQ(std::vector<uint8_t>(copy->rigBlob, copy->rigBlob + copy->rigBlobSize), expected);
    EXPECT_TRUE(Call<bool>("RigAsset_HasBones", copy));
    EXPECT_EQ(Call<float>("RigAsset_GetBoneValue", copy), 2.5f);
    Destroy(copy);
}

TEST_F(OwnedDataCopiesCallsTest, AFontObjectCopyHoldsTheFontBytesOfItsOwn) {
    // The zero bytes matter: a copy that stopped at the first zero, as a string copy does, would
    // hold nothing.
    const uint8_t bytes[] = {0x00, 0x01, 0x00, 0x00, 0x7F, 0xFE};
    auto* font = NewEngineObject<FontObject>(made, 1);
    FontObject_AssignBytes(font, bytes, sizeof bytes);
    auto* copy = CopyOf<FontObject>(Wrap(font));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->fontData, nullptr);
    EXPECT_NE(copy->fontData, font->fontData);
    Destroy(font);
    // Asserted before memcmp, which would otherwise read past the end of a shorter copy.
    ASSERT_EQ(copy->fontData->bytes.count, sizeof bytes);
    EXPECT_EQ(std::memcmp(copy->fontData->bytes.data, bytes, sizeof bytes), 0);
    Destroy(copy);

    // A font object without bytes copies as one without bytes.
    auto* empty = NewEngineObject<FontObject>(made, 1);
    auto* emptyCopy = CopyOf<FontObject>(Wrap(empty));
    ASSERT_NE(emptyCopy, nullptr);
    EXPECT_EQ(emptyCopy->fontData, nullptr);
    EXPECT_EQ(Call<int32_t>("FaceService_LoadFaceFromFontObject", emptyCopy), kFaceStatusInvalidFileFormat);
    Destroy(empty);
    Destroy(emptyCopy);
}

TEST_F(OwnedDataCopiesCallsTest, ANamedBitsetObjectCopyListsTheSameMembers) {
    auto* object = NewEngineObject<NamedBitsetObject>(made, 1);
    // 130 names need three 64-bit words, 64 + 64 + 2, so the last member lies in a partly used
    // word.
    std::vector<ShortString> names(130);
    for (ShortString& n : names) ShortString_InitWithLabel(n, kMemoryLabelString);
    ShortString_Assign(names[1], "UI", 2);
    ShortString_Assign(names[129], "Last", 4);
    NamedBitsetObject_AssignNames(object, names.data(), names.size());
    for (ShortString& n : names) ShortString_Destroy(n);
    // Bit 1 of word 0 is index 1, and bit 1 of word 2 is 2 * 64 + 1 = 129, the two indexes that
    // were given names above.
    const uint64_t words[3] = {0b10, 0, 0b10};
    NamedBitsetObject_AssignBits(object, false, words, 130);

    auto* copy = CopyOf<NamedBitsetObject>(Wrap(object));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->bits.names, object->bits.names);
    Destroy(object);
    LabeledArray<NamedEntry> members;
    NamedBitset_ListMembers(&members, &copy->instanceId);
    // Exactly two members may be listed; the assertion also guards the indexing below.
    ASSERT_EQ(members.count, 2u);
    EXPECT_STREQ(ShortString_CStr(members[0].name), "UI");
    EXPECT_EQ(members[1].index, 129u);
    EXPECT_STREQ(ShortString_CStr(members[1].name), "Last");
    OwningArray_Destroy(members);
    Destroy(copy);
}

}  // namespace
}  // namespace orrery
