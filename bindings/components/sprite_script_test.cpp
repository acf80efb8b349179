#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "bindings/components/sprite_script.h"
#include "core/memory/memory_label.h"
#include "objects/identity/engine_object.h"
#include "bindings/components/named_object_refs_script.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 31;

class SpriteScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        // Size 16, alignment 8 and the field offsets 0 and 8 have to match ScriptNamedObjectPair,
        // because Pairs writes the array elements through that struct.
        pairClass_ = runtime_.DefineValueType("Orrery", "Orrery", "NamedObject", 16, 8);
        runtime_.AddFieldAt(pairClass_, "name", runtime_.stringClass(), 0);
        runtime_.AddFieldAt(pairClass_, "object", runtime_.engineObjectClass(), 8);
        // Built in place in labelled engine memory, since TearDown hands the object to
        // Object_Destroy rather than to delete.
        target_ = new (MemoryLabel_Allocate(sizeof(EngineObject), 8, kLabel, __FILE__, __LINE__))
            EngineObject(kLabel);
        // Registration needs the identity tables initialised above, and the instance id is what
        // the tests compare with.
        Object_RegisterNewInstance(target_);
        NativeToManagedObject(&targetWrapper_, target_);
    }
    void TearDown() override {
        // The object goes before the tables it is registered in are shut down.
        Object_Destroy(target_);
        IdentityTables_Shutdown();
    }
    ScriptObject* Pairs(std::initializer_list<std::pair<const char*, ScriptObject*>> items) {
        ScriptObject* array =
            runtime_.Keep(runtime_.NewArray(pairClass_, static_cast<uint32_t>(items.size())));
        size_t i = 0;
        for (const auto& [name, object] : items) {
            auto& pair = StandInRuntime::Element<ScriptNamedObjectPair>(array, i++);
            // A null name stays a null string reference, which keeps it distinct from an empty
            // string.
            pair.name = name != nullptr ? runtime_.NewStringFromUtf8(name) : nullptr;
            pair.object = object;
        }
        return array;
    }
    static SpriteScriptArguments Arguments() {
        // The float values are exactly representable, so the tests can compare them without a
        // tolerance.
        return SpriteScriptArguments{0, {1, 2, 30, 40}, {0.5f, 0.25f}, 64.0f, 2, 1, {1, 1, 2, 2}};
    }

    StandInRuntime runtime_;
    ScriptClass* pairClass_ = nullptr;
    EngineObject* target_ = nullptr;
    ScriptObject* targetWrapper_ = nullptr;
};

TEST_F(SpriteScriptTest, CreatesAnInitialisedSpriteWithItsNamedReferences) {
    SpriteScriptArguments args = Arguments();
    // A real object's id replaces the default 0, so the texture check cannot pass on an untouched
    // field.
    args.texture = target_->instanceId;
    ScriptError error{};
    ScriptObject* result = nullptr;
    // The return value must be the slot that was passed in, not the wrapper stored there.
    EXPECT_EQ(Sprite_CreateFromScriptArguments(&result, &args,
                                               Pairs({{"body", targetWrapper_}, {"spare", nullptr}}), &error),
              &result);
    EXPECT_FALSE(ScriptError_IsPending(error));
    auto* sprite = dynamic_cast<Sprite*>(ManagedToNativeObject(result));
    ASSERT_NE(sprite, nullptr);
    // An object made at run time is expected to have a negative instance id.
    EXPECT_LT(sprite->instanceId, 0);
    EXPECT_EQ(Object_Label(sprite), g_spriteScriptLabel);
    EXPECT_EQ(sprite->renderData.mainTexture, target_->instanceId);
    EXPECT_EQ(std::memcmp(sprite->rect, args.rect, sizeof(args.rect)), 0);
    EXPECT_EQ(std::memcmp(sprite->pivot, args.pivot, sizeof(args.pivot)), 0);
    EXPECT_EQ(std::memcmp(sprite->border, args.border, sizeof(args.border)), 0);
    EXPECT_EQ(sprite->pixelsToUnits, 64.0f);
    EXPECT_EQ(sprite->extrude, 2u);
    EXPECT_EQ(sprite->isPolygon, 1);

    const LabeledArray<NamedObjectRef>& refs = sprite->renderData.namedReferences;
    // Fatal on a mismatch, because the checks below index both entries.
    ASSERT_EQ(refs.count, 2u);
    EXPECT_EQ(std::string(ShortString_CStr(refs[0].name)), "body");
    EXPECT_EQ(refs[0].reference, target_->instanceId);
    EXPECT_EQ(std::string(ShortString_CStr(refs[1].name)), "spare");
    EXPECT_EQ(refs[1].reference, 0);  // a null object
    // The test owns the created sprite and destroys it itself; the fixture cleans up only its own
    // target.
    Object_Destroy(sprite);
}

TEST_F(SpriteScriptTest, WithoutAnArrayTheSpriteHasNoNamedReferences) {
    const SpriteScriptArguments args = Arguments();
    ScriptError error{};
    ScriptObject* result = nullptr;
    Sprite_CreateFromScriptArguments(&result, &args, nullptr, &error);
    EXPECT_FALSE(ScriptError_IsPending(error));
    auto* sprite = dynamic_cast<Sprite*>(ManagedToNativeObject(result));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->renderData.namedReferences.count, 0u);
    Object_Destroy(sprite);
}

// The names before the bad one were converted already: they and the sprite
// must go (the sanitizer build reports what is left behind).
TEST_F(SpriteScriptTest, AnEmptyOrNullNameIsAnArgumentErrorWithANullResult) {
    const SpriteScriptArguments args = Arguments();
    // Both forms of a missing name run through the same body, and the trace tells which one
    // failed.
    for (const char* bad : {"", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(bad == nullptr ? "null" : "empty");
        ScriptError error{};
        // Starts as a non-null wrapper, so the null check below proves that the call cleared the
        // slot.
        ScriptObject* result = targetWrapper_;
        Sprite_CreateFromScriptArguments(&result, &args,
                                         Pairs({{"first", targetWrapper_}, {bad, targetWrapper_}}), &error);
        EXPECT_TRUE(ScriptError_IsPending(error));
        EXPECT_EQ(result, nullptr);
    }
}

}  // namespace
}  // namespace orrery
