// The managed runtime a host attaches through the export table, and the
// object model's entry points driven through it the way scripts
// call them: by name, with script errors caught at the call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/numeric/numeric_conversions.h"
#include "library/export_table.h"
#include "library/script_call_test_support.h"
#include "math/transform_component.h"
#include "objects/entities/draw_order_group.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

// Adds scene-building helpers to the shared script-call fixture. They work through entry points
// called by name, so a test sets up its objects by the same path a script would use.
class ScriptHostTest : public ScriptCallTest {
protected:
    // The wrapper is made first and the native entity is then created for it. The position is set
    // before the parent, and the parent is set without keeping the world pose, so position is
    // relative to the parent: {0, 2, 0} under a root at {1, 0, 0} stands at (1, 2, 0).
    ScriptObject* Entity(const char16_t* name, Vector3f position, ScriptObject* parent = nullptr) {
        auto* entity = static_cast<ScriptObject*>(host->newObject("GameEntity"));
        const std::u16string text(name);
        // The view points into text and carries a length in UTF-16 units, so text has to stay
        // alive until the create call returns.
        const ScriptStringView view{text.data(), static_cast<int32_t>(text.size())};
        Call<void>("GameEntity_CreateWithName", entity, &view);
        ScriptObject* transform = TransformOf(entity);
        Call<void>("Transform_SetLocalPosition", transform, &position);
        if (parent != nullptr) Call<void>("Transform_SetParent", transform, TransformOf(parent), false);
        return entity;
    }
    // Tests compare the result by pointer, so they rely on one transform giving the same wrapper
    // on each call.
    ScriptObject* TransformOf(ScriptObject* entity) {
        return Call<ScriptObject*>("GameEntity_GetTransform", entity);
    }
    // The position comes back through the out pointer, not as a return value.
    Vector3f World(ScriptObject* entity) {
        Vector3f p{};
        Call<void>("Transform_GetPosition", TransformOf(entity), &p);
        return p;
    }
    // Gives null for a name that matches no class, so a misspelt name reaches the entry point as a
    // null type.
    ScriptObject* Type(const char* name) { return static_cast<ScriptObject*>(host->typeOf(name)); }
};

// A plain TEST without the fixture, because it has to see the library before initialise and runs
// start-up and shutdown itself.
TEST(ScriptHostLifecycle, AttachesOnlyWhenStartedAndShutdownDetaches) {
    const OrreryExportTable* table = orrery_GetExportTable();
    // These two checks must come before initialise: attaching then gives null and a frame reports
    // -1.
    EXPECT_EQ(table->attachScriptRuntime(), nullptr);
    EXPECT_EQ(table->runFrame(0.1), -1);
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    const OrreryScriptHost* host = table->attachScriptRuntime();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(table->attachScriptRuntime(), host);
    // Every entry point registered before the runtime came is bound with it.
    for (const char* name : {"Transform_SetParent", "Orrery.MarshalTest::CheckInt42", "EventRecord_Create"})
        EXPECT_EQ(StandInRuntime::Current()->FindInternalCall(name), table->findEntryPoint(name)) << name;
    // An unknown class name is answered with null; these two host functions return no exception to
    // look at.
    EXPECT_EQ(host->newObject("NoSuchClass"), nullptr);
    EXPECT_EQ(host->typeOf("NoSuchClass"), nullptr);
    table->shutdown();
    EXPECT_EQ(StandInRuntime::Current(), nullptr);
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);  // and a second start-up attaches afresh
    // Only checked for being non-null: the new table's address may or may not equal the earlier
    // one, so comparing it with host would prove nothing.
    EXPECT_NE(table->attachScriptRuntime(), nullptr);
    // Pairs with the second initialise and leaves the library shut down, as the test found it.
    table->shutdown();
}

TEST_F(ScriptHostTest, NewEntityHasItsTransformFirstAndTakesComponentsByType) {
    ScriptObject* entity = Entity(u"probe", {1, 2, 3});
    // The static_cast checks nothing at run time, so it holds only because this wrapper was made
    // as a GameEntity.
    auto* native = static_cast<GameEntity*>(ManagedToNativeObject(entity));
    ASSERT_NE(native, nullptr);
    EXPECT_STREQ(native->GetName(), "probe");
    EXPECT_LT(native->instanceId, 0);
    // An ASSERT, since the next line indexes entry 0 and would read past an empty list.
    ASSERT_EQ(native->components.count, 1u);
    auto* transform = static_cast<TransformComponent*>(native->components[0].component);
    EXPECT_EQ(ManagedToNativeObject(TransformOf(entity)), transform);
    // With no parent, the transform sits in the tree it owns itself.
    EXPECT_EQ(transform->ownedTree, transform->transform.tree);

    ScriptObject* group = Call<ScriptObject*>("GameEntity_AddComponent", entity, Type("DrawOrderGroup"));
    ASSERT_NE(group, nullptr);
    EXPECT_NE(dynamic_cast<DrawOrderGroup*>(ManagedToNativeObject(group)), nullptr);
    // The lookup returns the very wrapper that AddComponent gave, so scripts can compare
    // components by reference.
    EXPECT_EQ(Call<ScriptObject*>("GameEntity_GetComponent", entity, Type("DrawOrderGroup")), group);
    EXPECT_EQ(Call<ScriptObject*>("Component_GetOwner", group), entity);
    // A type the entity has no component of gives null, not an error.
    EXPECT_EQ(Call<ScriptObject*>("GameEntity_GetComponent", entity, Type("NamedContainer")), nullptr);
}

// A component class the engine's design calls by another name than its
// record's is one class under both names, as a type, as a new object and in
// a lookup by name; what its objects report is the record's name.
TEST_F(ScriptHostTest, ClassesAreFoundUnderTheirDesignNames) {
    // Pairs a design name with the record name it must lead to. Two design names may share one
    // record, as BoxProbeComponent and CaptureProbe do.
    struct Case {
        const char* name;
        const char* registered;
    };
    const Case cases[] = {
        {"BoxProbeComponent", "EnvironmentProbe"},
        {"CaptureProbe", "EnvironmentProbe"},
        {"CellGrid", "CellGridComponent"},
        {"LightLike", "LightComponent"},
        {"ProbeVolumeGrid", "ProbeGridVolume"},
        {"PropertySheet", "PropertySheetComponent"},
        {"RectLayoutTransform", "RectLayoutComponent"},
        {"Renderer", "RendererComponent"},
        {"ArrayTexture", "Texture2DArray"},
        {"CubeArrayTexture", "CubemapArray"},
        {"MeshLike", "Mesh"},
        {"ProbeSetAsset", "ProbeSet"},
        {"RenderSettingsAsset", "RenderSettings"},
        {"RenderTargetTexture", "RenderTexture"},
        {"UpdatableRenderTargetTexture", "CustomRenderTexture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptObject* type = Type(c.name);
        ASSERT_NE(type, nullptr);
        // Pointer equality: both names must give one type object, not two that describe the same
        // class.
        EXPECT_EQ(type, Type(c.registered));
        auto* made = static_cast<ScriptObject*>(host->newObject(c.name));
        ASSERT_NE(made, nullptr);
        // The managed class name carries the namespace, so an object made as LightLike reports
        // Orrery.LightComponent.
        EXPECT_EQ(StandInRuntime::ClassName(made->klass), std::string("Orrery.") + c.registered);
    }
    for (const char* unknown : {"NoSuchClass", "boxProbeComponent", "BoxProbe", ""})
        EXPECT_EQ(Type(unknown), nullptr) << unknown;

    ScriptObject* entity = Entity(u"probe", {0, 0, 0});
    // Added under one design name, then looked up by type under the other and by string under both
    // a design name and the record name; each lookup must find this same component.
    ScriptObject* probe = Call<ScriptObject*>("GameEntity_AddComponent", entity, Type("BoxProbeComponent"));
    ASSERT_NE(probe, nullptr);
    // The native descriptor's name has no namespace prefix, unlike the managed class name checked
    // above.
    EXPECT_EQ(ManagedToNativeObject(probe)->ClassDescriptor()->name, std::string("EnvironmentProbe"));
    EXPECT_EQ(Call<ScriptObject*>("GameEntity_GetComponent", entity, Type("CaptureProbe")), probe);
    for (const std::u16string name : {u"BoxProbeComponent", u"EnvironmentProbe"}) {
        const ScriptStringView view = View(name);
        EXPECT_EQ(Call<ScriptObject*>("GameEntity_GetComponentByName", entity, &view), probe);
    }
}

TEST_F(ScriptHostTest, ComponentsByPositionAndPositionsOfComponents) {
    ScriptObject* entity = Entity(u"probe", {0, 0, 0});
    ScriptObject* other = Entity(u"other", {0, 0, 0});
    // Lands at index 1, because the transform already holds index 0.
    ScriptObject* group = Call<ScriptObject*>("GameEntity_AddComponent", entity, Type("DrawOrderGroup"));
    EXPECT_EQ(Call<ScriptObject*>("GameEntity_ComponentAt", entity, int32_t{0}), TransformOf(entity));
    EXPECT_EQ(Call<ScriptObject*>("GameEntity_ComponentAt", entity, int32_t{1}), group);
    EXPECT_EQ(Call<int32_t>("Component_IndexInOwner", group), 1);
    EXPECT_EQ(Call<int32_t>("GameEntity_IndexOfComponent", entity, group), 1);
    // A component of another entity gives -1, and so does a null one: this search reports a miss
    // and does not raise.
    EXPECT_EQ(Call<int32_t>("GameEntity_IndexOfComponent", other, group), -1);
    EXPECT_EQ(Call<int32_t>("GameEntity_IndexOfComponent", entity, static_cast<ScriptObject*>(nullptr)), -1);
    // Nothing is read outside the list.
    for (int32_t index : {-1, 2, 1 << 30})
        EXPECT_EQ(RaisedClass<ScriptObject*>("GameEntity_ComponentAt", entity, index),
                  "System.IndexOutOfRangeException")
            << index;
}

// The host's own call path: words in, the result or the raised error out,
// and nothing unwinds into the caller.
TEST_F(ScriptHostTest, HostCallsReturnTheirResultOrTheErrorTheyRaised) {
    // Each argument travels as one 64-bit word, so a pointer is widened through uintptr_t first.
    auto word = [](const void* pointer) {
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
    };
    // Reads an exception's text and checks that the returned length matches the terminated string
    // in the buffer. It also accepts a null exception, which gives an empty text.
    auto text = [&](void* exception) {
        char buffer[256];
        const size_t length = host->exceptionText(exception, buffer, sizeof buffer);
        EXPECT_EQ(length, std::string(buffer).size());
        return std::string(buffer);
    };
    void* entity = host->newObject("GameEntity");
    const std::u16string name = u"called";
    const ScriptStringView view{name.data(), static_cast<int32_t>(name.size())};
    // Words follow the entry point's parameter order, with the object itself first.
    const uint64_t create[] = {word(entity), word(&view)};
    // A null return means nothing was raised. The call has no result, so the result buffer is null
    // and its size 0.
    EXPECT_EQ(host->callEntryPoint("GameEntity_CreateWithName", create, 2, nullptr, 0), nullptr);
    ScriptObject* transform = nullptr;
    const uint64_t self[] = {word(entity)};
    // The size passed must equal the size of the entry point's result, here one pointer.
    EXPECT_EQ(host->callEntryPoint("GameEntity_GetTransform", self, 1, &transform, sizeof transform),
              nullptr);
    EXPECT_EQ(transform, TransformOf(static_cast<ScriptObject*>(entity)));

    // One refused call: the words and result size to pass, and how the error text must begin.
    struct Case {
        const char* what;
        const char* name;
        std::vector<uint64_t> words;
        size_t resultSize;
        const char* raised;  // start of the exception's text
    };
    // Each row breaks one thing. The last passes a valid entity but asks for 4 bytes where a
    // pointer comes back, so only the size can be the reason for the refusal.
    const Case cases[] = {
        {"a null entity", "GameEntity_GetTransform", {0}, sizeof(void*), "System.NullReferenceException: "},
        {"an unknown name", "NoSuch_EntryPoint", {}, 0, "System.MissingMethodException: NoSuch_EntryPoint"},
        {"too few words", "GameEntity_GetTransform", {}, sizeof(void*), "System.ArgumentException: "},
        {"a result of another size",
         "GameEntity_GetTransform",
         {word(entity)},
         4,
         "System.ArgumentException: "},
    };
    for (const Case& c : cases) {
        // Filled with 7 and not 0, so that a result cleared to zero on failure would show up as
        // well.
        uint64_t result[2] = {7, 7};
        void* exception = host->callEntryPoint(c.name, c.words.data(), c.words.size(), result, c.resultSize);
        ASSERT_NE(exception, nullptr) << c.what;
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test.
        EXPECT_EQ(text(exception).rfind(c.raised, 0), 0u) << c.what << ": " << text(exception);
        EXPECT_EQ(result[0], 7u) << c.what;  // nothing written when the call raised
    }
    EXPECT_EQ(text(nullptr), "");
}

TEST_F(ScriptHostTest, BadArgumentsRaiseIntoTheScript) {
    ScriptObject* entity = Entity(u"probe", {0, 0, 0});
    struct Case {
        const char* what;
        std::string message;
    };
    // The calls run here, in row order, while the array is being built; the loop below only looks
    // at the messages they left.
    const Case cases[] = {
        {"a type that names no component class",
         Raised("GameEntity_AddComponent", entity, Type("GameEntity"))},
        {"a second transform", Raised("GameEntity_AddComponent", entity, Type("TransformComponent"))},
        {"a null type", Raised("GameEntity_AddComponent", entity, static_cast<ScriptObject*>(nullptr))},
        {"a null entity", Raised("GameEntity_GetTransform", static_cast<ScriptObject*>(nullptr))},
        {"an entity where a transform belongs", Raised("Transform_GetChildCount", entity)},
        {"child -1", Raised("Transform_GetChild", TransformOf(entity), int32_t{-1})},
        {"child 0 of none", Raised("Transform_GetChild", TransformOf(entity), int32_t{0})},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.message.empty()) << c.what;
    // The refused adds must not leave a half-added component behind: the entity still has just its
    // transform.
    EXPECT_EQ(static_cast<GameEntity*>(ManagedToNativeObject(entity))->components.count, 1u);
}

TEST_F(ScriptHostTest, ParentsPlaceChildrenAndKeepWorldOnRequest) {
    ScriptObject* root = Entity(u"root", {1, 0, 0});
    ScriptObject* arm = Entity(u"arm", {0, 2, 0}, root);
    ScriptObject* hand = Entity(u"hand", {0, 0, 3}, arm);
    // The offsets add up along the chain: (1, 0, 0) + (0, 2, 0) + (0, 0, 3) = (1, 2, 3). These
    // small whole numbers are exact in float, so plain equality is enough.
    EXPECT_EQ(World(hand).x, 1);
    EXPECT_EQ(World(hand).y, 2);
    EXPECT_EQ(World(hand).z, 3);
    EXPECT_EQ(Call<int32_t>("Transform_GetChildCount", TransformOf(root)), 1);
    EXPECT_EQ(Call<ScriptObject*>("Transform_GetChild", TransformOf(arm), int32_t{0}), TransformOf(hand));
    EXPECT_EQ(Call<ScriptObject*>("Transform_GetParent", TransformOf(hand)), TransformOf(arm));

    // A parent below the child itself changes nothing.
    Call<void>("Transform_SetParent", TransformOf(root), TransformOf(hand), false);
    // Accepting the hand as parent would close a loop from root to arm to hand and back to root;
    // the root stays without a parent.
    EXPECT_EQ(Call<ScriptObject*>("Transform_GetParent", TransformOf(root)), nullptr);
    EXPECT_EQ(World(hand).z, 3);

    // Keeping the world pose: the hand stays where it is under the root.
    Call<void>("Transform_SetParent", TransformOf(hand), TransformOf(root), true);
    // The arm and now the hand.
    EXPECT_EQ(Call<int32_t>("Transform_GetChildCount", TransformOf(root)), 2);
    EXPECT_FLOAT_EQ(World(hand).y, 2);
    Vector3f local{};
    Call<void>("Transform_GetLocalPosition", TransformOf(hand), &local);
    // The local position is worked out anew from the kept world pose: (1, 2, 3) less the root's
    // (1, 0, 0) gives (0, 2, 3).
    EXPECT_FLOAT_EQ(local.x, 0);
    EXPECT_FLOAT_EQ(local.y, 2);
    EXPECT_FLOAT_EQ(local.z, 3);
    // Keeping the local values: detached, the hand's local values become its world.
    Call<void>("Transform_SetParent", TransformOf(hand), static_cast<ScriptObject*>(nullptr), false);
    // x drops from 1 to 0 because the root's offset no longer applies.
    EXPECT_FLOAT_EQ(World(hand).x, 0);
    EXPECT_FLOAT_EQ(World(hand).y, 2);
    // Its position still follows the parent it is given later.
    Call<void>("Transform_SetParent", TransformOf(hand), TransformOf(arm), false);
    // The arm stands at (1, 2, 0), so the local (0, 2, 3) now gives (1, 4, 3).
    EXPECT_FLOAT_EQ(World(hand).x, 1);
    EXPECT_FLOAT_EQ(World(hand).y, 4);
}

// A script keeps its wrappers after the objects are gone: every call handed
// one then raises the null-reference error instead of reading freed memory.
TEST_F(ScriptHostTest, WrappersOfDestroyedObjectsReadAsGone) {
    ScriptObject* entity = Entity(u"doomed", {0, 1, 0});
    ScriptObject* transform = TransformOf(entity);
    // The root is the address of this local variable, so it must be removed again before the
    // variable goes out of scope.
    runtime->AddRoot(&transform);  // the script's own reference, once the object lets go of it
    ASSERT_NE(ManagedToNativeObject(transform), nullptr);
    Call<void>("Object_DestroyDelayed", entity, 0.0f);
    // The destroy call only files the request as far as this test relies on it; the frames give it
    // time to be carried out.
    for (int frame = 0; frame < 3; ++frame) table->runFrame(0.02);
    EXPECT_EQ(ManagedToNativeObject(entity), nullptr);
    // Only the entity was named in the destroy call; its transform goes with it.
    EXPECT_EQ(ManagedToNativeObject(transform), nullptr);

    struct Case {
        const char* name;
        ScriptObject* wrapper;
    };
    for (const Case& c : {Case{"GameEntity_GetTransform", entity}, Case{"Transform_GetChildCount", transform},
                          Case{"Component_GetOwner", transform}}) {
        // Calls the runtime directly to get the exception object itself, whose class can then be
        // checked by name.
        ScriptObject* exception = runtime->CallInternal<ScriptObject*>(c.name, c.wrapper).exception;
        ASSERT_NE(exception, nullptr) << c.name;
        EXPECT_EQ(StandInRuntime::ClassName(exception->klass), "System.NullReferenceException") << c.name;
    }
    Vector3f position{};
    EXPECT_FALSE(Raised("Transform_GetPosition", transform, &position).empty());
    // Must pass the same address that was given to AddRoot.
    runtime->RemoveRoot(&transform);
}

TEST_F(ScriptHostTest, CopiesAreRootsAndDelayedDestructionTakesTheirWholeSubtree) {
    ScriptObject* root = Entity(u"root", {1, 0, 0});
    ScriptObject* arm = Entity(u"arm", {0, 2, 0}, root);
    Entity(u"hand", {0, 0, 3}, arm);
    Call<ScriptObject*>("GameEntity_AddComponent", arm, Type("DrawOrderGroup"));

    // Copies the arm with what belongs to it: its group component and the hand below it, but not
    // its parent.
    ScriptObject* copy = Call<ScriptObject*>("Object_Instantiate", arm);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Call<ScriptObject*>("Transform_GetParent", TransformOf(copy)), nullptr);
    // The arm's local x is 0, so 1 shows that the copy took the arm's world position and not its
    // local one.
    EXPECT_EQ(World(copy).x, 1);  // where the arm stands
    EXPECT_EQ(World(copy).y, 2);
    ASSERT_EQ(Call<int32_t>("Transform_GetChildCount", TransformOf(copy)), 1);
    ScriptObject* copiedGroup = Call<ScriptObject*>("GameEntity_GetComponent", copy, Type("DrawOrderGroup"));
    ASSERT_NE(copiedGroup, nullptr);

    // Ids are collected while the copy is alive, because its native pointers must not be followed
    // once it is destroyed; an id can still be looked up then.
    std::vector<int32_t> ids;
    auto* copied = static_cast<GameEntity*>(ManagedToNativeObject(copy));
    ids.push_back(copied->instanceId);
    for (const ComponentEntry& entry : copied->components) ids.push_back(entry.component->instanceId);
    auto* copiedTransform = static_cast<TransformComponent*>(copied->components[0].component);
    // Index 0 is valid because the child count was asserted to be 1 above.
    ids.push_back(copiedTransform->children[0]->instanceId);
    ids.push_back(copiedTransform->children[0]->owner->instanceId);

    // With frames of 0.02, one frame reaches 0.02 and the copy must still live; three reach 0.06,
    // past the 0.05 delay.
    Call<void>("Object_DestroyDelayed", copy, 0.05f);
    EXPECT_EQ(table->runFrame(0.02), 0);
    for (int32_t id : ids) EXPECT_NE(ResolveInstanceId(&id), nullptr) << id;
    // The two frames together report 1 although several objects go, so the subtree counts as one
    // destruction. Which of the two calls runs first is unspecified, but they are identical, so
    // the sum does not depend on it.
    EXPECT_EQ(table->runFrame(0.02) + table->runFrame(0.02), 1);
    for (int32_t id : ids) EXPECT_EQ(ResolveInstanceId(&id), nullptr) << id;
    // The original is untouched.
    EXPECT_EQ(Call<int32_t>("Transform_GetChildCount", TransformOf(arm)), 1);
    EXPECT_EQ(World(arm).y, 2);
}

}  // namespace
}  // namespace orrery
